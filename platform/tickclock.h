#pragma once

// The millisecond tick of the machine for waits and elapsed times: a free-running 32-bit count
// (it wraps after about 49 days, so callers compare differences, never two readings), and a
// sleep that gives the processor away.  Code that waits takes an ITickClock, so tests can give
// it one that only counts.

#include <cstdint>

namespace platform {

class ITickClock {
  public:
    virtual ~ITickClock() = default;
    // Milliseconds since an arbitrary start, modulo 2^32.
    virtual uint32_t nowMs() const = 0;
    // Returns after at least ms milliseconds, without spinning.
    virtual void sleepMs(uint32_t ms) = 0;
};

// The clock of the machine (a steady clock, not the calendar).
ITickClock& tickClock();

}  // namespace platform
