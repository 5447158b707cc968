#pragma once

// Gradients: the attributes of a gradient and the colour slots of its ramp.

#include <cstdint>

#include "foundation/colormath.h"

enum eGradType : uint8_t { gtLinear, gtRot, gtGrade };
enum eGradMap : uint8_t { gmNormal, gmReturn };
enum eGradRep : uint8_t { grTimes, grEndless };

// Gradient attributes.
struct SGradAttr {
    bool enbAttr = false;
    eGradType gradType = gtLinear;
    eGradMap gradMap = gmNormal;
    eGradRep gradRep = grTimes;
    int32_t gradRepCnt = 1;
};

// One colour slot of a gradient ramp (24 bytes in a stream): col is red, green, blue and a
// type byte (0 foreground, 1 background, 255 own colour); width, left and rate are 16.16
// fractions of the gradient length.
struct sCRSlot {
    uint8_t enable = 0;
    uint8_t used = 0;
    uint8_t union_ = 0;  // "union" in the stream
    uint8_t opaque = 0;
    int32_t id = 0;
    sRGBA col;
    int32_t width = 0;
    int32_t left = 0;
    int32_t rate = 0;

    bool operator==(const sCRSlot& o) const {
        return enable == o.enable && used == o.used && union_ == o.union_ && opaque == o.opaque &&
               id == o.id && col.word() == o.col.word() && width == o.width && left == o.left &&
               rate == o.rate;
    }
};
