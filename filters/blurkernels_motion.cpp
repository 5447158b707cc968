// Motion and zoom blur: passes of two samples each, the distance halved after every pass.
// The passes write scratch images of the layer's size (copies of flowTC); the layer gets the
// result only after the last pass.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "filters/areasample.h"
#include "filters/blurkernels.h"
#include "filters/filterutil4.h"
#include "filters/fltobj.h"
#include "filters/fltpixel.h"
#include "filters/fltrecord.h"
#include "filters/fltscan.h"
#include "filters/kernelsample.h"
#include "foundation/parallel.h"
#include "foundation/pixelput.h"
#include "foundation/pixelword.h"
#include "foundation/scaleimage.h"
#include "foundation/tmtc.h"

namespace {

// A copy of flowTC; false when it cannot be had.
bool copyOfFlow(const TMTC& flow, TMTC& img) {
    if (!makeBlurScratch(img, flow.m_dwWidth, flow.m_dwHeight)) return false;
    img.copyBuffer(flow);
    return true;
}

// r grown by gx columns and gy rows, limited to the w x h layer.
sRect grown(const sRect& r, int32_t gx, int32_t gy, int32_t w, int32_t h) {
    return {std::max(0, r.x0 - gx), std::max(0, r.y0 - gy), std::min(w, r.x1 + gx),
            std::min(h, r.y1 + gy)};
}

// A 16.16 length rounded up to whole pixels.
int32_t ceilPixels(int32_t v) {
    return int32_t((int64_t(std::abs(int64_t(v))) + 0xFFFF) >> 16);
}

// fn(x, y) for every pixel of r, rows on every core.
template <class F>
void eachPixel(const sRect& r, F&& fn) {
    parallelFor(r.y0, r.y1, rowGrain(r.x1 - r.x0), [&](int32_t b, int32_t e) {
        for (int32_t y = b; y < e; ++y)
            for (int32_t x = r.x0; x < r.x1; ++x) fn(x, y);
    });
}

psBGRA pixelOf(const TMTC& img, int32_t x, int32_t y) {
    return reinterpret_cast<psBGRA>(img.seek(x, y));
}

// The pixels of img over r into the layer: pixelPutBlend with layerPrt, else putAlphaMerge.
bool writeResult(const sFlt4Params& p, const TMTC& img, const sRect& r) {
    const bool protect = p.layerPrt;
    return scanCoveredPixels(p, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        if (x < r.x0 || x >= r.x1 || y < r.y0 || y >= r.y1) return;
        if (x >= img.m_dwWidth || y >= img.m_dwHeight) return;
        const uint32_t c = loadWord(img.seek(x, y));
        if (protect)
            pixelPutBlend(px, c, cov);
        else
            putAlphaMerge(px, c, cov);
    });
}

uint32_t clampFx(int64_t v, int32_t side) {
    return uint32_t(std::clamp<int64_t>(v, 0, (int64_t(side) << 16) - 1));
}

// The passes of the pair-sampled blurs: source flowTC's copy B, target A; pass while d >= 0.5,
// each over the work rectangle grown by grow(d), each target pixel := pair(source, points(x,
// y, d)); then the two exchange and d halves.  The layer receives A.
template <class Grow, class Points>
bool pairPasses(const sFlt4Params& p, const sRect& work, double d, fptrFltPairSampler pair,
                Grow&& grow, Points&& points) {
    const TMTC& flow = *p.flowTC;
    const int32_t w = flow.m_dwWidth, h = flow.m_dwHeight;
    TMTC a, b;
    if (!copyOfFlow(flow, a) || !copyOfFlow(flow, b)) return false;
    TMTC* source = &b;
    TMTC* target = &a;
    const bool protect = p.layerPrt;
    while (d >= 0.5) {
        const sRect region = grow(work, d, w, h);
        const TMTC& src = *source;
        TMTC& dst = *target;
        eachPixel(region, [&](int32_t x, int32_t y) {
            uint32_t p1[2], p2[2];
            points(x, y, d, p1, p2);
            const uint32_t c = pair(src, p1, p2);
            psBGRA t = pixelOf(dst, x, y);
            const uint8_t keep = t->A;
            *t = sBGRA::fromWord(c);
            if (protect) t->A = keep;
        });
        std::swap(source, target);
        d /= 2;
    }
    return writeResult(p, a, work);
}

sRect intersect(const sRect& a, const sRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// The older motion blur: area samples at both ends, alpha-weighted, passes over dstRect grown.
bool motionOld(const sFlt4Params& p, double d, double angle) {
    const TMTC& flow = *p.flowTC;
    const int32_t w = flow.m_dwWidth, h = flow.m_dwHeight;
    sRect dst;
    if (!clipDstRect(p, dst)) return false;
    TMTC source, scratch;
    if (!copyOfFlow(flow, source) || !copyOfFlow(flow, scratch)) return false;
    const sRect bounds{0, 0, w << 16, h << 16};
    const double rad = angle * std::numbers::pi / 180.0;
    const bool protect = p.layerPrt;
    while (d >= 0.5) {
        const int32_t dx = roundToInt(d * std::cos(rad) * 65536.0);
        const int32_t dy = roundToInt(d * std::sin(rad) * 65536.0);
        const sRect region = grown(dst, ceilPixels(dx), ceilPixels(dy), w, h);
        eachPixel(region, [&](int32_t x, int32_t y) {
            CScaleImageTMTC scaler(&source, nullptr);
            sBGRA s1 = sBGRA::fromWord(0), s2 = sBGRA::fromWord(0);
            const int32_t cx = (x << 16) + 0x8000, cy = (y << 16) + 0x8000;
            sampleFade(s1, scaler, mixColor, bounds, sFXPos{cx + dx, cy + dy});
            sampleFade(s2, scaler, mixColor, bounds, sFXPos{cx - dx, cy - dy});
            psBGRA t = pixelOf(scratch, x, y);
            const int32_t a1 = s1.A, a2 = s2.A, sa = a1 + a2;
            if (!protect) t->A = uint8_t(sa >> 1);
            if (sa != 0) {
                auto mix = [&](uint8_t c1, uint8_t c2) {
                    return uint8_t(std::min(255, (a1 * c1 + a2 * c2) / sa));
                };
                t->B = mix(s1.B, s2.B);
                t->G = mix(s1.G, s2.G);
                t->R = mix(s1.R, s2.R);
            }
        });
        // The next pass reads this one's result; outside the region both already agree.
        for (int32_t y = region.y0; y < region.y1; ++y)
            std::memcpy(source.seek(region.x0, y), scratch.seek(region.x0, y),
                        4 * size_t(region.x1 - region.x0));
        d /= 2;
    }
    return writeResult(p, scratch, dst);
}

}  // namespace

bool filterMotionBlur(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj2 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    const int32_t method = rec.data0.b1();
    const float oldAngle = rec.data1._float();
    if (method > 2 || (method == 0 && !std::isfinite(oldAngle))) return false;
    if (!param->flowTC->isEnable()) return false;
    const double d = double(rec.data0.b0()) / 2.0;
    if (d == 0) return true;
    if (method == 0) return motionOld(*param, d, double(oldAngle));
    const double rad = -double(rec.data0.s1()) * std::numbers::pi / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    const int32_t w = param->flowTC->m_dwWidth, h = param->flowTC->m_dwHeight;
    const sRect work = intersect(param->dstRect, param->maskRect);
    if (work.x0 >= work.x1 || work.y0 >= work.y1) return false;
    // The offsets of the pass at distance d.
    auto offsets = [c, s](double dd, int32_t& dx, int32_t& dy) {
        dx = roundToInt(dd * c * 65536.0);
        dy = roundToInt(dd * s * 65536.0);
    };
    return pairPasses(
        *param, work, d, method == 1 ? samplePairLegacy : samplePair,
        [&](const sRect& r, double dd, int32_t iw, int32_t ih) {
            int32_t dx, dy;
            offsets(dd, dx, dy);
            return grown(r, ceilPixels(dx), ceilPixels(dy), iw, ih);
        },
        [&](int32_t x, int32_t y, double dd, uint32_t* p1, uint32_t* p2) {
            int32_t dx, dy;
            offsets(dd, dx, dy);
            const int64_t X = int64_t(x) << 16, Y = int64_t(y) << 16;
            p1[0] = clampFx(X + dx, w);
            p1[1] = clampFx(Y + dy, h);
            p2[0] = clampFx(X - dx, w);
            p2[1] = clampFx(Y - dy, h);
        });
}

bool filterZoomBlur(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj2 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    if (!param->flowTC->isEnable()) return false;
    const sRect& m = param->maskRect;
    const int64_t cx = (int64_t(rec.data0.s0()) << 16) + (int64_t(m.x0) + m.x1 - 1) * 0x8000;
    const int64_t cy = (int64_t(rec.data0.s1()) << 16) + (int64_t(m.y0) + m.y1 - 1) * 0x8000;
    const double mw = double(m.x1 - m.x0), mh = double(m.y1 - m.y0);
    const double diag = std::sqrt(mw * mw + mh * mh);
    if (diag == 0) return true;
    const double d = double(rec.data1.b0()) / 2.0;
    if (d < 0.5) return true;
    const sRect work = intersect(param->dstRect, m);
    if (work.x0 >= work.x1 || work.y0 >= work.y1) return false;
    const int32_t w = param->flowTC->m_dwWidth, h = param->flowTC->m_dwHeight;
    return pairPasses(
        *param, work, d, rec.data1.b2() == 1 ? samplePair : samplePairLegacy,
        [](const sRect& r, double dd, int32_t iw, int32_t ih) {
            const int32_t n = int32_t(std::ceil(dd));
            return grown(r, n, n, iw, ih);
        },
        [&](int32_t x, int32_t y, double dd, uint32_t* p1, uint32_t* p2) {
            const int64_t u = roundToInt(dd * 65536.0 / diag);
            const int64_t X = int64_t(x) << 16, Y = int64_t(y) << 16;
            const int64_t qx = ((X - cx) * u) >> 16, qy = ((Y - cy) * u) >> 16;
            p1[0] = clampFx(X + qx, w);
            p1[1] = clampFx(Y + qy, h);
            p2[0] = clampFx(X - qx, w);
            p2[1] = clampFx(Y - qy, h);
        });
}
