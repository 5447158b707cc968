/*
 * Implements two kernels that scatter pixels at random: one shifts the channel values, the other
 * fetches the colour from a random place nearby. Both check the parameters and the record before
 * touching a pixel, then hand scanDrawnPixels a seed, a number of draws per pixel and a function
 * that computes and puts one pixel. That function must take exactly the announced number of draws,
 * in a fixed order, for a replay to give the same picture.
 */
#include "filters/texturekernels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/image/paintputs.h"
#include "filters/areasample.h"
#include "filters/filterutil4.h"
#include "filters/fltobj.h"
#include "filters/fltpixel.h"
#include "filters/fltrecord.h"
#include "filters/kernelsample.h"
#include "filters/texturescan.h"
#include "foundation/pixelput.h"
#include "foundation/scaleimage.h"
#include "foundation/tmtc.h"

namespace {

// The largest noise amount and diffuse distance a record may give: the draw ranges
// 2 x amount + 1 and amount x 65536 + 1 stay inside 32 bits.
constexpr int32_t kMaxAmount = 65535;

// Taking amount off centres the draw around zero. With amount 10 and c = 250, a draw of 0 gives
// 240 and a draw of 15 gives 255, held there by the clamp.
uint8_t offsetChannel(uint8_t c, int32_t draw, int32_t amount) {
    return clampByte(int32_t(c) + draw - amount);
}

enum eDiffuseMode : int32_t { dmNone, dmDarken, dmLighten };

// Darken and lighten choose per channel, alpha included, so the result can mix channels of both
// colours and equal neither.
sBGRA applyDiffuseMode(sBGRA n, sBGRA o, int32_t mode) {
    if (mode == dmNone) return n;
    auto pick = [mode](uint8_t a, uint8_t b) {
        return mode == dmDarken ? std::min(a, b) : std::max(a, b);
    };
    return {pick(n.B, o.B), pick(n.G, o.G), pick(n.R, o.R), pick(n.A, o.A)};
}

}  // namespace

bool filterNoise(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj4 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    const int32_t amount = rec.data0.all;
    if (amount < 0 || amount > kMaxAmount) return false;
    const bool mono = rec.data1.all != 0;
    const uint32_t range = 2u * uint32_t(amount);
    return scanDrawnPixels(*param, rec.data2.bits(), mono ? 1 : 3,
                           [&](psBGRA px, int32_t, int32_t, uint32_t cov, uint32_t& seed) {
                               sFltOffset d;
                               if (mono)
                                   randomGrayOffset(d, seed, range);
                               else
                                   randomColorOffset(d, seed, range);
                               // Starting from a copy keeps the pixel's own alpha in the colour
                               // that is put; only R, G and B are shifted.
                               sBGRA c = *px;
                               c.R = offsetChannel(c.R, d.R, amount);
                               c.G = offsetChannel(c.G, d.G, amount);
                               c.B = offsetChannel(c.B, d.B, amount);
                               pixelPutBlend(px, c.word(), cov);
                           });
}

bool filterDiffuse(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj4 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    const int32_t amount = rec.data0.all, mode = rec.data1.all;
    if (mode < dmNone || mode > dmLighten) return false;
    // The flag decides which put is used below, so a record made under the other setting could not
    // be replayed faithfully.
    if ((rec.data3.b2() != 0) != param->layerPrt) return false;
    if (amount < 0 || amount > kMaxAmount) return false;
    const bool subPixel = rec.data3.b0() != 0;
    const TMTC& flow = *param->flowTC;
    const int32_t W = param->layerTC->width(), H = param->layerTC->height();
    const fptrPixelPut4core put = param->layerPrt ? pixelPutBlend : putAlphaMerge;
    // The sub-pixel samples stay inside (0, 0) - (W - 1, H - 1), in 16.16.
    const sRect bounds = {0, 0, (W - 1) * 65536, (H - 1) * 65536};
    // The extra 1 makes both ends reachable: amount 3 gives a range of 7 and offsets from -3 to 3.
    // The sub-pixel range at amount 65535 is 4294901761, which still fits 32 bits.
    const uint32_t wholeRange = 2u * uint32_t(amount) + 1u;
    const uint32_t subRange = uint32_t(amount) * 65536u + 1u;
    return scanDrawnPixels(
        *param, rec.data2.bits(), 2,
        [&](psBGRA px, int32_t x, int32_t y, uint32_t cov, uint32_t& seed) {
            sBGRA n;
            if (!subPixel) {
                // The draw is widened before the subtraction; in unsigned arithmetic a draw of 0
                // less 3 would wrap to a huge value instead of -3.
                const int64_t dx = int64_t(fltRandom(seed, wholeRange)) - amount;
                const int64_t dy = int64_t(fltRandom(seed, wholeRange)) - amount;
                const int32_t sx = int32_t(std::clamp<int64_t>(x + dx, 0, W - 1));
                const int32_t sy = int32_t(std::clamp<int64_t>(y + dy, 0, H - 1));
                n = sBGRA::fromWord(flow.PixelGet(sx, sy));
            } else {
                // Distance first, then a direction in whole degrees: two draws, as many as the
                // whole-pixel branch takes.
                const double d = double(fltRandom(seed, subRange));
                const double angle = double(fltRandom(seed, 360)) * std::numbers::pi / 180.0;
                // A point beyond the bounds samples as the bound itself: clamped there first.
                const int64_t px = int64_t(x) * 65536 + 0x8000 + int64_t(std::cos(angle) * d);
                // 0x8000 is half a pixel in 16.16, so the offset starts from the pixel's centre.
                // The sum can pass 32 bits, hence int64_t until the clamp has brought it back.
                const int64_t py = int64_t(y) * 65536 + 0x8000 + int64_t(std::sin(angle) * d);
                const sFXPos pos = {int32_t(std::clamp<int64_t>(px, bounds.x0, bounds.x1)),
                                    int32_t(std::clamp<int64_t>(py, bounds.y0, bounds.y1))};
                // Bounds of less than half a pixel (a layer one pixel wide or high) sample
                // nothing: the pixel keeps its own colour.
                n = sBGRA::fromWord(flow.PixelGet(x, y));
                CScaleImageTMTC scaler(&flow);
                sampleFade(n, scaler, mixColor, bounds, pos);
            }
            // The mode compares the sample with the layer's present colour, so *px has to be read
            // before the put overwrites it.
            put(px, applyDiffuseMode(n, *px, mode).word(), cov);
        });
}
