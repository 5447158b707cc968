#pragma once

// The older filter kernels: events recorded by earlier editions of the event stream replay
// through them to the pixels they produced, so each keeps its own arithmetic.
//
// The kernels that take a source read it (a copy of the layer made before the run; reads clamp
// into the image) and write the layer's own block image; the colour kernels (posterize, levels,
// greyscale, hue/saturation/lightness, brightness and contrast) work on the layer in place.
// The amount of a pixel comes from the active mask (see filters/legacycanvas.h); a pixel of
// amount 0 is left alone.  Unless stated otherwise a kernel works over the filter rectangle
// (cut to clip when one is given; the cut is written back into clip) and answers false, the
// layer unchanged, when that is empty.  Parameters that ask for no change give true with the
// layer unchanged.  A record value a kernel cannot use (a zero divisor, a table index out of
// range, a size beyond the limits) is refused: false and the layer unchanged.  A block that
// cannot get memory stops a kernel with false (the layer may then be partly written; the
// replay puts it back from its backup).

#include <cstdint>

#include "base/records.h"

class CBlockVMTC;
class CLayerData;
class CMaskData;
class TChannel;

// 3 x 3 sharpen over the whole image (false on an empty filter rectangle): only the pixels
// above and below take part: (9c - a - b) / 7 and 3c - a - b, truncated and limited to 0..255,
// blended with the amount.
bool sharpenLayer(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask);
bool sharpenLayerMore(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask);

// Motion blur over the whole image: trunc(3 d) + 1 samples from +(cos a, sin a) d to the
// opposite side, alpha-weighted colour, mean alpha; blend with keepAlpha, else merge.  A
// distance not above 0 gives true and no change; one that is not finite or above
// kLegacyMaxDistance, or an angle that is not finite, is refused.
inline constexpr float kLegacyMaxDistance = 20000.0f;
bool legacyFilterA(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask,
                   bool keepAlpha, float angle, float distance);
// Radial blur over the whole image around (cx, cy): trunc(2 s) + 1 samples along the line to
// the centre.  An amount not above 0, or a 1 x 1 image (no half diagonal to divide by), gives
// true and no change; one that is not finite or above kLegacyMaxDistance is refused.
bool legacyFilterB(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask,
                   bool keepAlpha, int32_t cx, int32_t cy, float amount);
// Noise: per pixel of alpha (row by row) one draw Random(range) - range div 2 for R, and for G
// and B unless monochrome, added to the source colour; blend.  The draws come from a
// generator of its own, seeded with seed at each call, so a replay is reproducible whatever ran
// before or beside it.
bool legacyFilterC(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask, sRect* clip,
                   uint32_t seed, bool monochrome, int32_t range);
// Mosaic of n x n cells aligned to the image origin: the alpha-weighted average of each cell's
// source pixels (clamped at the edges); blend with keepAlpha, else merge.  A cell below 2 or
// above kLegacyMaxCell is refused.  With clip, clip becomes the cell-aligned rectangle
// (n x first column, n x first row, n x (last column + 1) - 1, n x (last row + 1) - 1).
inline constexpr int32_t kLegacyMaxCell = 10000;
bool legacyFilterD(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask, sRect* clip,
                   bool keepAlpha, int32_t cell);
// Posterize to levels 2..254 (others refused).
bool legacyFilterE(CLayerData& layer, const CMaskData* mask, int32_t levels, sRect* clip);
// Levels: input black, middle, white, output black, white.  A record whose curve would divide
// by zero (middle equal to black or to white where the curve reaches it) is refused.
bool legacyFilterF(CLayerData& layer, const CMaskData* mask, int32_t black, int32_t middle,
                   int32_t white, int32_t outBlack, int32_t outWhite, sRect* clip);
// Greyscale over the whole image (false on an empty filter rectangle): the luminance byte
// (R 19595 + G 38469 + B 7472) >> 16 into B, G, R of every pixel with alpha, blended.
bool legacyFilterG(CLayerData& layer, const CMaskData* mask);
// Hue shift in degrees, saturation -100..100 and lightness -127..127 (others refused: the
// saturation table divides by 256 - trunc(2.55 s) and the lightness table is exact only there).
bool legacyFilterH(CLayerData& layer, const CMaskData* mask, int32_t hue, int32_t saturation,
                   int32_t lightness, sRect* clip);
// Brightness and contrast; a brightness that is not finite is refused.
bool legacyFilterI(CLayerData& layer, const CMaskData* mask, int32_t contrast, float brightness,
                   sRect* clip);

// Separable Gaussian blur of sigma (vertical pass into an intermediate image, then horizontal);
// a sigma not above 0 gives true and no change, one that is not finite is refused.
bool legacyGaussianBlur(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask,
                        float sigma);
// Custom sharpen of amount x over the whole image: the cross 0, -1, 0 / -1, k, -1 / 0, -1, 0
// with k = (1 - x)^3 15.9 + 4.1, normalised by its sum.  x not above 0 gives true and no
// change; one that is not finite is refused.
bool legacySharpenCustom(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask,
                         float amount);
// Twist of turns about (cx W, cy H); turns 0 gives true and no change.  Non-finite values are
// refused.
bool legacyTwist(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask, float turns,
                 bool squareLimit, float cx, float cy);
// Wave; both products amplitude x frequency 0 give true and no change.  Non-finite values are
// refused.
bool legacyWave(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask, float ampX,
                float ampY, float freqX, float freqY, float phase);
// Emboss along (0, 1) turned by angle, times distance; a distance not above 0 gives true and no
// change.  Non-finite values are refused.
bool legacyEmboss(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask, float angle,
                  float distance);

// The older tile record.
struct SLegacyTileRecord {
    int32_t count = 1;  // colours used, 1..3
    int32_t shape = 0;  // 0 squares, 1 triangles
    int32_t size = 0;   // tile width in pixels
    sBGRA color1, color2, color3;
};
// Tiles of colours 1..count.  A size of 0 (or triangles of size 1) gives true and no change;
// a count outside 1..3, a shape other than 0 and 1, a negative size, or triangles wider than
// kLegacyMaxTriangle are refused.
inline constexpr int32_t kLegacyMaxTriangle = 2048;
bool legacyTiles(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask,
                 const SLegacyTileRecord& rec);

// The older cloud record (the seventh field is not read).
struct SLegacyCloudRecord {
    sBGRA foreColor, backColor;
    int32_t seed = 0;
    int32_t amount = 0;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    int32_t reserved = 0;
};
// Cloud and rock textures of one tile min(tileWidth, W) x min(tileHeight, H) stamped over the
// layer.  The tile is built in scratch (its top-left part) when scratch is at least that large,
// else in a channel of its own; either gives the same pixels.  An amount not above 0 gives true
// and no change; a tile side of 0 is refused.
bool legacyClouds(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask,
                  const SLegacyCloudRecord& rec, TChannel* scratch);
bool legacyRocks(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask,
                 const SLegacyCloudRecord& rec, TChannel* scratch, int32_t ridge);
