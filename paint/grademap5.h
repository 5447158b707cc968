#pragma once

// The alpha table of the level-5 pen renderer: alpha 0..255 by normalised distance from the
// dab's centre (entry i stands for i / FMaxIndex), full in the flat core and then falling along
// the inverse of the chosen curve down to just above the floor.  The renderer's table has 1024
// entries; it is rebuilt only when the fall-off parameters change.

#include <cstdint>

#include "foundation/dynarray.h"
#include "foundation/geometry.h"
#include "paint/grademap.h"

class CGradeMapObj5 {
  public:
    // Parameters GMAP_LINEAR, 0, 0; a table of max entries (none when max is not positive or
    // the allocation fails), built.
    explicit CGradeMapObj5(int32_t max);
    CGradeMapObj5(const CGradeMapObj5&) = delete;
    CGradeMapObj5& operator=(const CGradeMapObj5&) = delete;

    // Copies prm and rebuilds when it differs; whether it did.
    bool setParam(const SGradeMapParam* prm);
    // Rebuilds the table from FMapParam; false without a table.
    bool buildMap();
    // The entry round(FMaxIndex x ratio) (halves to even); a ratio outside 0..1 reads the
    // nearer end.  0 without a table.
    uint32_t getAlpha(float ratio) const {
        return alphaIn(FMapTable.items<uint32_t>(), FMaxIndex, ratio);
    }
    // getAlpha on the table t of max + 1 entries (nullptr: none), for loops that hold the table.
    static uint32_t alphaIn(const uint32_t* t, int32_t max, float ratio) {
        if (t == nullptr) return 0;
        const float v = float(max) * ratio;
        if (v >= 0.0f && v <= float(max)) return t[roundSmallSingle(v)];
        return t[clamp(roundSingle(v), 0, max)];
    }
    // flatRate div 10, addRate div 10.
    int32_t getFlatRate() const { return FMapParam.flatRate / 10; }
    int32_t getAddRate() const { return FMapParam.addRate / 10; }
    const SGradeMapParam& getParam() const { return FMapParam; }
    // The entry at index i (unchecked); for readers that walk the table.
    uint32_t entry(int32_t i) const { return FMapTable.items<uint32_t>()[i]; }

    SDynArray FMapTable;
    SGradeMapParam FMapParam;
    int32_t FMaxIndex = 0;
};

// The 254 increasing curve samples that shape the alpha table of mapType (masked with 0x7F).
void gradeMap5Curve(uint8_t mapType, float c[254]);
