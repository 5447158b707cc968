/*
 * Splits a count of milliseconds since 1970 into UTC calendar fields. The machine clock only reads
 * the system time and passes it to systemTimeFromUnixMs(), so live and fixed times go through the
 * same arithmetic.
 */
#include "platform/systemtime.h"

#include <chrono>

namespace platform {

namespace {

class CMachineClock final : public ISystemClock {
  public:
    SYSTEMTIME getSystemTime() const override {
        const auto now = std::chrono::system_clock::now();
        const int64_t ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
        return systemTimeFromUnixMs(ms);
    }
};

// Floor division and its remainder, for times before 1970.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

const ISystemClock& systemClock() {
    // Built on the first call and shared by every caller; it holds no state.
    static const CMachineClock clock;
    return clock;
}

SYSTEMTIME systemTimeFromUnixMs(int64_t ms) {
    using namespace std::chrono;
    // The range a SYSTEMTIME can hold.
    constexpr int64_t kMinMs = -11644473600000LL;  // 1601-01-01
    constexpr int64_t kMaxMs = 910670515199999LL;  // 30827-12-31 23:59:59.999
    // Clamped before the split, so that the year fits its 16-bit field.
    if (ms < kMinMs) ms = kMinMs;
    if (ms > kMaxMs) ms = kMaxMs;
    // Plain division would truncate toward zero and leave a negative time of day. For ms = -1 the
    // floor gives day -1 and msOfDay 86399999, which is 1969-12-31 23:59:59.999.
    const int64_t days = floorDiv(ms, 86400000);
    const int64_t msOfDay = ms - days * 86400000;
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    const weekday wd{sys_days{std::chrono::days{days}}};
    SYSTEMTIME t;
    t.wYear = uint16_t(int(ymd.year()));
    t.wMonth = uint16_t(unsigned(ymd.month()));
    t.wDay = uint16_t(unsigned(ymd.day()));
    t.wDayOfWeek = uint16_t(wd.c_encoding());
    t.wHour = uint16_t(msOfDay / 3600000);
    t.wMinute = uint16_t(msOfDay / 60000 % 60);
    t.wSecond = uint16_t(msOfDay / 1000 % 60);
    t.wMilliseconds = uint16_t(msOfDay % 1000);
    return t;
}

}  // namespace platform
