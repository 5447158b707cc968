#pragma once

// A tick clock for tests: time moves only when the test moves it.

#include <cstdint>

#include "platform/tickclock.h"

class TStillClock final : public platform::ITickClock {
  public:
    uint32_t nowMs() const override { return now; }
    void sleepMs(uint32_t ms) override { now += ms; }
    uint32_t now = 0;
};
