/*
 * Rewrites the covered part of a layer from neighbourhoods of the source flowTC: fixed blurs and
 * sharpens, a caller's 5 x 5 matrix, edge finding and emboss. The table filters only choose
 * weights and leave the work to the shared convolutions, while edges and emboss compute each pixel
 * in a scanCoveredPixels callback and blend it in by coverage. Parameter block and record are
 * checked first, so a refusal made here comes before any pixel is written. The scratch helpers
 * pass through one gate, whose two counters can make allocations fail on demand.
 */
#include "filters/blurkernels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "filters/areasample.h"
#include "filters/filterutil4.h"
#include "filters/fltconvolve.h"
#include "filters/fltobj.h"
#include "filters/fltpixel.h"
#include "filters/fltrecord.h"
#include "filters/fltscan.h"
#include "foundation/pixelput.h"
#include "foundation/pixelword.h"
#include "foundation/scaleimage.h"
#include "foundation/tmtc.h"

namespace {

// The requests still to grant before refusing, and the refusals.  Requests come from the
// calling thread of a kernel only.
std::atomic<int32_t> g_grantScratch{0};
std::atomic<int32_t> g_failScratch{0};

// A fixed table through the alpha-weighted convolution.
template <size_t N>
bool fixedTable(psFlt4Params param, int32_t len, const int32_t (&w)[N], const sBox& box) {
    if (!checkFlt4Params(param) || len != 0) return false;
    return weightedConvolveRect(param, w, box, 0);
}

const sBox k3x3{-1, -1, 3, 3};

uint8_t clampByte(int64_t v) {
    return uint8_t(std::clamp<int64_t>(v, 0, 255));
}

}  // namespace

void failNextBlurScratch(int32_t n, int32_t after) {
    g_grantScratch = after < 0 ? 0 : after;
    g_failScratch = n < 0 ? 0 : n;
}

// Grants are counted down only while refusals are pending: after failNextBlurScratch(1, 2) two
// requests pass, the third is refused and later ones pass again.
bool takeBlurScratch() {
    if (g_failScratch.load() <= 0) return true;
    if (g_grantScratch.load() > 0) {
        --g_grantScratch;
        return true;
    }
    --g_failScratch;
    return false;
}

bool filterBlurOld(psFlt4Params param, const void*, int32_t len) {
    static const int32_t w[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    return fixedTable(param, len, w, k3x3);
}

bool filterBlurStrongOld(psFlt4Params param, const void*, int32_t len) {
    static const int32_t w[25] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    return fixedTable(param, len, w, sBox{-2, -2, 5, 5});
}

bool filterBlur(psFlt4Params param, const void*, int32_t len) {
    // The centre carries 4 of the total weight 8, the direct neighbours 1 each and the diagonals
    // nothing.
    static const int32_t w[9] = {0, 1, 0, 1, 4, 1, 0, 1, 0};
    return fixedTable(param, len, w, k3x3);
}

bool filterBlurStrong(psFlt4Params param, const void*, int32_t len) {
    static const int32_t w[9] = {1, 2, 1, 2, 2, 2, 1, 2, 1};
    return fixedTable(param, len, w, k3x3);
}

bool filterSharpen(psFlt4Params param, const void*, int32_t len) {
    // The weights sum to 8 - 4 = 4; the strong table also keeps 4, as 12 - 8, but subtracts the
    // diagonals too.
    static const int32_t w[9] = {0, -1, 0, -1, 8, -1, 0, -1, 0};
    return fixedTable(param, len, w, k3x3);
}

bool filterSharpenStrong(psFlt4Params param, const void*, int32_t len) {
    static const int32_t w[9] = {-1, -1, -1, -1, 12, -1, -1, -1, -1};
    return fixedTable(param, len, w, k3x3);
}

int32_t sharpenCustomWeight(float amount) {
    // Amount 0 gives 0.5^(2/3) = 0.63, so k = 0; amount 0.5 gives 151; amount 1 gives just over
    // 240, so k = 240 and the weight sum is still 999 - 960 = 39. The added 0.5 keeps rounding
    // errors from truncating that last case to 239.
    const double t = std::pow(240.0, 1.5) * double(amount) + 0.5;
    return int32_t(std::pow(t, 2.0 / 3.0));
}

bool filterSharpenCustom(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj2 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    // The dialog's range: above 1 the weight sum 999 - 4k soon turns negative.
    const float amount = rec.data0._float();
    // The negated form also refuses NaN, which fails both comparisons. A negative amount could
    // make the base of the outer pow negative, and its NaN result has no defined conversion to
    // int.
    if (!(amount >= 0.0f && amount <= 1.0f)) return false;
    const int32_t k = sharpenCustomWeight(amount);
    const int32_t w[9] = {0, -k, 0, -k, 999, -k, 0, -k, 0};
    return weightedConvolveRect(param, w, k3x3, 0);
}

bool filterCustom55(psFlt4Params param, const void* obj, int32_t len) {
    if (!checkFlt4Params(param) || obj == nullptr || len != kFltObjComplexLen) return false;
    const auto* rec = static_cast<const sFltObjComplex*>(obj);
    if (rec->data == nullptr) return false;
    SFltCustom c;
    // Copied into a local, so data need not be aligned for SFltCustom. It must hold
    // cFltCustomBytes bytes; len covers only the outer record.
    std::copy_n(rec->data, cFltCustomBytes, reinterpret_cast<uint8_t*>(&c));
    if (c.scale == 0) return false;
    return convolveRect(param, c.matrix, sBox{-2, -2, 5, 5}, c.offset, c.scale);
}

bool filterFindEdge(psFlt4Params param, const void*, int32_t len) {
    if (!checkFlt4Params(param) || len != 0) return false;
    const TMTC& src = *param->flowTC;
    const int32_t w = src.m_dwWidth, h = src.m_dwHeight;
    if (!src.isEnable() || w <= 0 || h <= 0) return false;
    const TCDataStruct ds = src.FTCDS();
    // Coordinates are clamped, so a neighbour beyond the border repeats the nearest border pixel.
    auto at = [&](int32_t x, int32_t y) {
        return sBGRA::fromWord(
            loadWord(getPixelAddr32(ds, std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1))));
    };
    return scanCoveredPixels(*param, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        // Layer pixels beyond the source's right or bottom edge stay as they are.
        if (x >= w || y >= h) return;
        const sBGRA c = at(x, y);
        int32_t s[3] = {0, 0, 0};
        for (int32_t dy = -1; dy <= 1; ++dy) {
            for (int32_t dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0) continue;
                // Direct neighbours weigh 3 and diagonals 2. Beside a straight vertical edge with
                // a step of 100, one direct and two diagonal neighbours differ: (3 + 2 + 2) x 100
                // / 5 = 140, giving 255 - 140 = 115. Flat areas give 255.
                const int32_t wt = dx == 0 || dy == 0 ? 3 : 2;
                const sBGRA n = at(x + dx, y + dy);
                s[0] += wt * std::abs(int32_t(c.B) - n.B);
                s[1] += wt * std::abs(int32_t(c.G) - n.G);
                s[2] += wt * std::abs(int32_t(c.R) - n.R);
            }
        }
        // The sum can reach 20 x 255 / 5 = 1020, so the difference may be far below 0 and needs
        // the clamp.
        const sBGRA out{clampByte(255 - s[0] / 5), clampByte(255 - s[1] / 5),
                        clampByte(255 - s[2] / 5), c.A};
        pixelPutBlend(px, out.word(), cov);
    });
}

bool filterEmboss(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj4 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    const int32_t angle = rec.data0.all;
    const float dist = rec.data1._float();
    const int32_t amount = rec.data2.all;
    // The dialog's ranges: a height of at most 100 pixels, an amount of at most 500 percent.
    if (!(std::fabs(dist) <= 100.0f) || amount < 0 || amount > 500) return false;
    const TMTC& src = *param->flowTC;
    const int32_t w = src.m_dwWidth, h = src.m_dwHeight;
    if (!src.isEnable() || w <= 0 || h <= 0) return false;
    const double k = double(amount) / 100.0;
    sFXPos off[2];
    for (int32_t i = 0; i < 2; ++i) {
        // Reducing the angle before adding 180 keeps the sum from overflowing; posMod then handles
        // negatives: -450 becomes -90, then 270, and its opposite 90.
        const double a = double(posMod(i == 0 ? angle % 360 : angle % 360 + 180, 360)) *
                         std::numbers::pi / 180.0;
        // Each sample lies half the distance from the pixel's centre, which 0x8000 adds to its
        // corner. Distance 2 at angle 0 gives x offsets of 1.5 and -0.5 pixels, the centres of the
        // pixels to the right and left.
        off[i].x = roundToInt(double(dist) / 2.0 * std::cos(a) * 65536.0) + 0x8000;
        off[i].y = roundToInt(double(dist) / 2.0 * std::sin(a) * 65536.0) + 0x8000;
    }
    const sRect bounds{0, 0, w << 16, h << 16};
    return scanCoveredPixels(*param, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        // The scaler keeps no state between samples; one per pixel costs next to nothing.
        CScaleImageTMTC scaler(&src, nullptr);
        sBGRA s[2];
        for (int32_t i = 0; i < 2; ++i) {
            s[i] = sBGRA::fromWord(0);
            // Near the border sampleFade takes the nearest half pixel of the source, so no
            // undefined colour enters the difference.
            sampleFade(s[i], scaler, mixColor, bounds,
                       sFXPos{(x << 16) + off[i].x, (y << 16) + off[i].y});
        }
        auto ch = [&](uint8_t c1, uint8_t c2) {
            // Equal samples give the mid grey 127; 200 against 150 at 100 percent gives 177.
            return clampByte(int64_t((double(c1) - double(c2)) * k + 127.5));
        };
        const sBGRA out{ch(s[0].B, s[1].B), ch(s[0].G, s[1].G), ch(s[0].R, s[1].R), px->A};
        pixelPutBlend(px, out.word(), cov);
    });
}

bool makeBlurScratch(TMTC& img, int32_t w, int32_t h) {
    // The gate is asked first, so a request with an empty size still uses up a grant or a refusal.
    if (!takeBlurScratch() || w <= 0 || h <= 0) return false;
    try {
        return img.Resize(w, h) && img.isEnable();
    } catch (const std::bad_alloc&) {
        return false;
    }
}
