/*
 * Backs the tick interface with the standard steady clock and thread sleep, through one shared
 * instance made on first use.
 */
#include "platform/tickclock.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {

class CSteadyTickClock final : public ITickClock {
  public:
    uint32_t nowMs() const override {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        // Keeps the low 32 bits: 4294967301 ms reads as 5.
        return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }
    void sleepMs(uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

}  // namespace

ITickClock& tickClock() {
    static CSteadyTickClock clock;
    return clock;
}

}  // namespace platform
