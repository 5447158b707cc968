#pragma once

// The point correction of paint level 4: a history of three samples, newest first.  Raw
// correction draws from the previous to the newest sample; averaging puts every corrected
// point halfway between the newest sample and the previous corrected point.

#include <cstdint>
#include <vector>

#include "foundation/strokedata.h"

enum eCorrectType : uint8_t { corRaw, corAvr, corMaxNum };

class CCorrect {
  public:
    // Averaging, no history until start.
    CCorrect() = default;

    // True when the type changed.
    bool setType(eCorrectType type);
    eCorrectType getType() const { return genType; }
    // Three zero entries, no sample counted; false when they cannot be had.
    bool start();
    // The type is corRaw or corAvr and the history is there.
    bool isEnable() const;
    // The first sample fills all three entries with (x, y, pressure 0); later ones shift the
    // history and, averaging, replace entry 1 by the mean of entries 0 and 2.  False when not
    // enabled.
    bool add(const SStrokeData& sd);
    // Entry 0; the segment's end (entry 0 raw, entry 1 averaging); its start (entry 1 raw,
    // entry 2 averaging).  False, sd untouched, when not enabled.
    bool getLast(SStrokeData& sd) const;
    bool getP1(SStrokeData& sd) const;
    bool getP0(SStrokeData& sd) const;

    // ---- fields ----
    eCorrectType genType = corAvr;
    std::vector<SStrokeData> dataAry;  // newest at index 0
    int32_t count = 0;

  private:
    bool getEntry(SStrokeData& sd, size_t raw, size_t avr) const;
};
