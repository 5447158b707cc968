#include "filters/geomkernels.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

#include "document/image/blockvmtc.h"
#include "document/image/layermodetable.h"
#include "filters/areasample.h"
#include "filters/filterutil4.h"
#include "filters/fltobj.h"
#include "filters/fltpixel.h"
#include "filters/fltrecord.h"
#include "filters/fltscan.h"
#include "filters/geomframe.h"
#include "filters/scaleimagefilter.h"
#include "foundation/fixedpoint.h"
#include "foundation/geometry.h"
#include "foundation/scaleimage.h"
#include "foundation/tmtc.h"

namespace {

// The largest side a scaling target may have either way.
constexpr int64_t kMaxTargetSide = 10000;

// ---- flips and half turn ----

// Each pixel takes the pixel mirrored inside maskRect (across the columns, the rows or both).
// A source pixel inside dstRect has its alpha first weighed by its own strength, so that the
// part of the layer outside the selection does not travel into it; one outside dstRect (a
// preview of part of the rectangle reads beyond what it writes) keeps its alpha.
bool mirrorKernel(psFlt4Params param, int32_t len, bool acrossColumns, bool acrossRows) {
    sFlt4Params p;
    if (len != 0 || !geomParams(param, p)) return false;
    const sRect m = p.maskRect;
    const sRect d = p.dstRect;
    const TMTC& flow = *p.flowTC;
    const fptrPixelPut4core put = geomPut(p);
    return scanCoveredPixels(p, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        const int32_t sx = acrossColumns ? m.x0 + m.x1 - 1 - x : x;
        const int32_t sy = acrossRows ? m.y0 + m.y1 - 1 - y : y;
        sBGRA c = sBGRA::fromWord(flow.getColor(sx, sy));
        if (rectContains(d, sx, sy)) {
            const uint32_t s = p.fnEffectMask(p.maskData, &p.layerPos, sx, sy) & 0xFF;
            c.A = uint8_t(uint32_t(c.A) * s / 255);
        }
        put(px, c.word(), cov);
    });
}

// ---- shared by rotation and scaling ----

// The centre of maskRect in 16.16: (x0 + w / 2, y0 + h / 2).
sFXPos rectCentre(const sRect& m) {
    return {clampToInt(int64_t(m.x0) * 65536 + int64_t(m.x1 - m.x0) * 32768),
            clampToInt(int64_t(m.y0) * 65536 + int64_t(m.y1 - m.y0) * 32768)};
}

// The 16.16 product in 64 bits (fixMul without the cut to 32 bits).
int64_t mul16(int64_t a, int64_t b) {
    return (a * b) >> 16;
}

// The colour at a 16.16 point or over a 16.16 box.  The older method samples flowTC limited
// to maskRect, where what lies outside counts as the layer mode's fill colour (made opaque):
// with the protection the colour is mixed toward it by the outside share, without it the alpha
// is scaled by the inside share.  The newer one averages the resampling source over the
// layer under the selection (undefined outside: the opaque fill colour with the protection,
// transparent without), plain or alpha-weighted.
void scaleAlphaBy(sBGRA& colour, sBGRA, float t) {
    scaleAlpha(colour, t);
}
struct SGeomSample {
    SGeomSample(const sFlt4Params& p, bool newerMethod, bool alphaWeighted)
        : param(p),
          newer(newerMethod),
          alpha(alphaWeighted),
          undef(sBGRA::fromWord(getLayerModeBgColor(p.layerMode) | 0xFF000000u)),
          bounds(fixRect(p.maskRect)),
          fn(p.layerPrt ? mixColor : scaleAlphaBy) {}
    // One resampling source for each call: it keeps the pixel it reads between its steps.
    CScaleImageFilter source() const {
        return CScaleImageFilter(param, param.layerPrt ? UndefOutside : NoOutside, false);
    }
    template <class Where>
    sBGRA at(const Where& where) const {
        sBGRA c;
        if (!newer) {
            CScaleImageTMTC scaler(param.flowTC);
            sampleBlend(c, undef, scaler, fn, bounds, where);
        } else if (alpha) {
            source().GetColorAA2(c, where);
        } else {
            source().GetColorAA(c, where);
        }
        return c;
    }
    const sFlt4Params& param;
    bool newer;
    bool alpha;
    sBGRA undef;
    sRect bounds;
    fptrSampleMix fn;
};

// ---- rotation ----

bool rotateKernel(psFlt4Params param, const void* obj, int32_t len, bool alphaWeighted) {
    sFlt4Params p;
    sFltObj2 rec;
    if (!readFltRecord(obj, len, rec) || !geomParams(param, p)) return false;
    const float angle = rec.data0._float();
    if (!std::isfinite(angle)) return false;
    // -360 < a < 360.
    const double a = double(angle) - 360.0 * std::trunc(double(angle) / 360.0);
    if (a == 0) return copyFlowRect(&p, false);
    if (std::fabs(a) == 180) return filterRotate180(&p, nullptr, 0);
    if ((rec.data1.b0() != 0) != p.layerPrt) return false;
    const SGeomSample sample(p, rec.data1.b1() != 0, alphaWeighted);
    const sFXPos c0 = rectCentre(p.maskRect);
    const double rad = -a * std::numbers::pi / 180.0;
    const int64_t c = roundFix(std::cos(rad)), s = roundFix(std::sin(rad));
    const fptrPixelPut4core put = geomPut(p);
    return scanCoveredPixels(p, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        const int64_t dx = int64_t(x) * 65536 - c0.x + 32768,
                      dy = int64_t(y) * 65536 - c0.y + 32768;
        const sFXPos src{clampToInt(mul16(dx, c) - mul16(dy, s) + c0.x),
                         clampToInt(mul16(dx, s) + mul16(dy, c) + c0.y)};
        put(px, sample.at(src).word(), cov);
    });
}

// ---- scaling ----

// The source box along one axis of a destination pixel whose corner lies at q (16.16,
// relative to the centre c), for the step f: the pixel's own span when shrinking, else one
// source pixel around the mapped centre; ordered.
void sourceSpan(int64_t q, int64_t f, int64_t c, int32_t& lo, int32_t& hi) {
    int64_t a, b;
    if (std::llabs(f) > 0xFFFF) {
        a = mul16(q, f) + c;
        b = mul16(q + 65536, f) + c;
    } else {
        const int64_t m = mul16(q + 32768, f) + c;
        a = m - 32768;
        b = m + 32768;
    }
    if (a > b) std::swap(a, b);
    lo = clampToInt(a);
    hi = clampToInt(b);
}

bool scaleKernel(psFlt4Params param, const void* obj, int32_t len, bool alphaWeighted) {
    sFlt4Params p;
    sFltObj4 rec;
    if (!readFltRecord(obj, len, rec) || !geomParams(param, p)) return false;
    const int64_t tw = rec.data0.all, th = rec.data1.all;
    if (std::llabs(tw) > kMaxTargetSide || std::llabs(th) > kMaxTargetSide) return false;
    if ((rec.data2.b0() != 0) != p.layerPrt) return false;
    const bool newer = rec.data2.b1() != 0;
    const sRect& m = p.maskRect;
    if (tw == 0 || th == 0) return clearRect(&p, false);

    // The older method compares the target with the layer's size, the newer one with the
    // filter rectangle's.
    const int64_t w = newer ? m.x1 - m.x0 : p.layerTC->width();
    const int64_t h = newer ? m.y1 - m.y0 : p.layerTC->height();
    if (std::llabs(tw) == w && std::llabs(th) == h) {
        if (tw > 0 && th > 0) return true;
        if (th > 0) return filterFlipLR(&p, nullptr, 0);
        if (tw > 0) return filterFlipTB(&p, nullptr, 0);
        return filterRotate180(&p, nullptr, 0);
    }

    // Source pixels per target pixel (negative for a mirrored axis); the older method takes the
    // filter rectangle's right and bottom edges for its size.
    const int64_t fx = fixDivF(newer ? m.x1 - m.x0 : m.x1, int32_t(tw));
    const int64_t fy = fixDivF(newer ? m.y1 - m.y0 : m.y1, int32_t(th));
    const sFXPos c0 = rectCentre(m);
    // The target rectangle centred on 0, right and bottom edges excluded.
    const int64_t bx = roundFix(double(std::llabs(tw)) / 2.0 + 0.5);
    const int64_t by = roundFix(double(std::llabs(th)) / 2.0 + 0.5);
    const fptrPixelPut4core put = geomPut(p);
    const SGeomSample sample(p, newer, alphaWeighted);
    const sBGRA undef = sample.source().FUndefCol;
    return scanCoveredPixels(p, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        const int64_t qx = int64_t(x) * 65536 - c0.x, qy = int64_t(y) * 65536 - c0.y;
        sBGRA col = *px;
        if (qx >= -bx && qx < bx && qy >= -by && qy < by) {
            sRect box;
            sourceSpan(qx, fx, c0.x, box.x0, box.x1);
            sourceSpan(qy, fy, c0.y, box.y0, box.y1);
            col = sample.at(box);
        } else if (p.layerPrt) {
            col.B = undef.B;
            col.G = undef.G;
            col.R = undef.R;
        } else {
            col.A = 0;
        }
        put(px, col.word(), cov);
    });
}

}  // namespace

bool filterFlipLR(psFlt4Params param, const void*, int32_t len) {
    return mirrorKernel(param, len, true, false);
}

bool filterFlipTB(psFlt4Params param, const void*, int32_t len) {
    return mirrorKernel(param, len, false, true);
}

bool filterRotate180(psFlt4Params param, const void*, int32_t len) {
    return mirrorKernel(param, len, true, true);
}

bool filterRotateOld(psFlt4Params param, const void* obj, int32_t len) {
    return rotateKernel(param, obj, len, false);
}

bool filterRotate(psFlt4Params param, const void* obj, int32_t len) {
    return rotateKernel(param, obj, len, true);
}

bool filterScaleOld(psFlt4Params param, const void* obj, int32_t len) {
    return scaleKernel(param, obj, len, false);
}

bool filterScale(psFlt4Params param, const void* obj, int32_t len) {
    return scaleKernel(param, obj, len, true);
}
