#pragma once

// The calendar clock: the current date and time in UTC, split into its fields the way the
// event stream stores them.  Code that records a time takes an ISystemClock, so tests can give
// it a fixed one.

#include <cstdint>

namespace platform {

// Year, month (1..12), day of week (0 Sunday .. 6), day (1..31), hour, minute, second and
// milliseconds.
struct SYSTEMTIME {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};

class ISystemClock {
  public:
    virtual ~ISystemClock() = default;
    // The current time in UTC.
    virtual SYSTEMTIME getSystemTime() const = 0;
};

// The clock of the machine.
const ISystemClock& systemClock();

// The UTC time ms milliseconds after 1970-01-01 00:00:00 UTC (negative: before it).  Years
// outside 1601 .. 30827 are clamped to that range.
SYSTEMTIME systemTimeFromUnixMs(int64_t ms);

}  // namespace platform
