#pragma once

// One sample of a stroke, and the colour state the watercolour engines carry from dab to dab
// with the few steps they share: the colour picked up where the stroke begins and the mixes of
// that colour toward the drawing colour.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "base/records.h"
#include "foundation/pixelput.h"

class TMTC;

// One stroke sample in document pixels.
struct SStrokeData {
    float x = 0;
    float y = 0;
    float p = 0;  // pen pressure 0..1; 0 means the pen is up
};
using PStrokeData = SStrokeData*;
static_assert(sizeof(SStrokeData) == 12);

// A pressure (or any fraction) held in 0..1; not a number gives 0.
inline float clampUnit(float p) {
    return p >= 0 ? std::min(p, 1.0f) : 0.0f;
}

// Colour channels as floating-point values, red first.
struct sfRGBA {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};
static_assert(sizeof(sfRGBA) == 16);

struct SWaterColorWork {
    // The colour picked up where the stroke began.
    sBGRA firstCol;
    // [0]: the stroke's blend colour, firstCol mixed toward the drawing colour at stroke start;
    // [1]: the working colour of the current dab, [0] mixed toward the drawing colour by the
    // stroke's progress.
    sBGRA blendCol[2];
    // The running picked-up colour, channels 0..255 (r, g, b; a is never read).
    sfRGBA penCol;
};
static_assert(offsetof(SWaterColorWork, firstCol) == 0);
static_assert(offsetof(SWaterColorWork, blendCol) == 4);
static_assert(offsetof(SWaterColorWork, penCol) == 12);
static_assert(sizeof(SWaterColorWork) == 28);

// Half the side of the square the watercolour picks its start colour from (11 x 11 pixels).
constexpr int32_t kWaterColorPickR = 5;

// The sums of R, G and B (in r, g, b; a stays 0) of the 11 x 11 pixels whose x runs
// cx - 5 .. cx + 5 and y runs cy - 5 .. cy + 5, each read clamped into img (a position
// outside reads the nearest edge pixel).  An empty image gives zero sums.
sdRGBA waterColorSum(const TMTC& img, int32_t cx, int32_t cy);

// The start colour of a stroke at (x, y): with the sums of waterColorSum at
// (int(x), int(y)), firstCol's B, G and R become each sum div 121 (its alpha byte stays
// as it was) and penCol's r, g and b those bytes as floats (its a stays as it was).
void waterColorPickUp(SWaterColorWork& wc, const TMTC& img, float x, float y);

// The weight that mixes the picked colour toward the drawing colour for an effect amount
// 0..100: 255 - int(effect x 255 / 100).  Amounts outside 0..100 count as the nearest end
// (a not-a-number as 0), so the weight always lies in 0..255.
uint32_t waterColorEffectWeight(float effect);

// blendCol[0] := firstCol, then put(&blendCol[0], drawColor, waterColorEffectWeight(effect)).
// Effect 0 gives the drawing colour, effect 100 the picked colour; the alpha byte is
// firstCol's.  The pen state mixes with pixelPutHalfDelta, the level-4 renderer with
// pixelPutBlend; a null put leaves the plain copy.
void waterColorStartBlend(SWaterColorWork& wc, uint32_t drawColor, float effect,
                          fptrPixelPut4core put = pixelPutHalfDelta);

// blendCol[1] := blendCol[0], then put(&blendCol[1], drawColor, weight), weight above 255
// counting as 255.  The caller gives the stroke's progress as the weight (int(f x 255) for
// a fade f of 0..1).  A null put leaves the plain copy.
void waterColorWorkColor(SWaterColorWork& wc, uint32_t drawColor, uint32_t weight,
                         fptrPixelPut4core put = pixelPutHalfDelta);

// The running pen colour pulled toward the canvas round a dab, then mixed into the work colour:
// each of penCol's r, g and b moves to sum div 4 (sum[0..2] the R, G and B sums of four
// samples) when it lies within step of it (exactly step counting as within when stepInclusive,
// as beyond otherwise), else by step toward it.  The three channels, truncated and limited to
// 0..255, are then put(&blendCol[1], picked, weight); the result is blendCol[1].
uint32_t waterColorFollowAround(SWaterColorWork& wc, const int64_t sum[3], float step,
                                bool stepInclusive, uint32_t weight, fptrPixelPut4core put);
