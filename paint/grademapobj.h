#pragma once

// The density fall-off table of a level-4 pen tip: for a normalised distance from the tip's
// centre (entry i stands for i / mapMaxIdx) the dab's opacity in 8.16 form.  The owner sizes it
// once (2048 entries for the level-4 renderer) and hands it new parameters; the table is rebuilt
// only when they change.

#include <cstdint>

#include "base/records.h"
#include "foundation/dynarray.h"
#include "paint/grademap.h"

class TMTC;

using PAfixp = int32_t*;

class CGradeMapObj {
  public:
    // Disabled with an empty table and the default parameters, then start(max).
    explicit CGradeMapObj(int32_t max);
    CGradeMapObj(const CGradeMapObj&) = delete;
    CGradeMapObj& operator=(const CGradeMapObj&) = delete;

    // Allocates max entries; on success mapMaxIdx = max - 1, enable and buildMap.  False (and
    // disabled) when the table cannot be allocated or max is not positive.
    bool start(int32_t max);
    PAfixp getMapTable() const { return mapAry.items<int32_t>(); }
    // Rebuilds the table when enabled; returns enable.
    bool buildMap();
    // Copies prm and rebuilds when it differs from the current parameters; whether it did.
    bool setParam(const SGradeMapParam* prm);

    // The fall-off as a bar graph over the whole image, or over box (clipped to the image):
    // the rim at the box's edges and the centre in its middle.  False, nothing drawn, when the
    // object is disabled, the clipped box is empty or not wider than 2 pixels.
    bool makeImage(TMTC& tc, uint32_t col) const;
    bool makeImage(TMTC& tc, const sBox* box, uint32_t col) const;

    bool enable = false;
    SDynArray mapAry;
    SGradeMapParam mapParam;
    int32_t mapMaxIdx = 0;
};

// Copies prm into dst when it differs (a null prm changes nothing); whether it differed.
bool takeGradeMapParam(SGradeMapParam& dst, const SGradeMapParam* prm);
