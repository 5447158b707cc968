/*
 * Keeps eight reduced copies of the composed image in step with it and answers the tests by which
 * a view picks its path. One fraction table drives the level sizes, the changed boxes and the
 * lookup by display fraction. The levels must be sized by resizeZoomCache before updateZoomCache
 * carries boxes into them; from level 2 on, pixels come from an earlier level, not from the image.
 */
#include "document/view/zoomcache.h"

#include <cmath>

#include "document/view/viewstate.h"
#include "foundation/geometry.h"
#include "foundation/imagereduce.h"
#include "foundation/tmtc.h"

namespace {

// The order matters: from index 2 on, each entry must be half the entry two places before it, as
// 1/6 is half of 1/3, because updateZoomCache fills those levels by halving. Index 1 must stay
// 1/2, which zoomCacheBox treats apart.
constexpr TFraction kLevelFractions[kZoomCacheCount] = {{2, 3}, {1, 2}, {1, 3},  {1, 4},
                                                        {1, 6}, {1, 8}, {1, 12}, {1, 16}};

// trunc(v x f) with the product in double.
int32_t truncScaled(int32_t v, float f) {
    return saturateToInt32(double(v) * double(f));
}

}  // namespace

TFraction zoomCacheFraction(int32_t i) {
    if (i < 0 || i >= kZoomCacheCount) return TFraction{0, 0};
    return kLevelFractions[i];
}

float zoomCacheFactor(int32_t i) {
    const TFraction f = zoomCacheFraction(i);
    if (f.Denominator == 0) return 0;
    return float(f.Numerator) / float(f.Denominator);
}

sSize zoomCacheLevelSize(int32_t w, int32_t h, int32_t i) {
    const float f = zoomCacheFactor(i);
    return sSize{truncScaled(w, f), truncScaled(h, f)};
}

sBox zoomCacheBox(const sBox& srcBox, int32_t i) {
    const double f = zoomCacheFactor(i);
    if (i == 1) {
        return sBox{
            saturateToInt32(std::floor(srcBox.x * f)), saturateToInt32(std::floor(srcBox.y * f)),
            saturateToInt32(std::ceil(srcBox.w * f)), saturateToInt32(std::ceil(srcBox.h * f))};
    }
    // Adding 0.9 before truncating rounds a partial pixel up, so a width of 10 at 1/4 gives 3.4
    // and then 3. The single nearest 2/3 lies slightly above it, so a ceil would turn a width of 3
    // into 3 instead of 2.
    return sBox{saturateToInt32(srcBox.x * f), saturateToInt32(srcBox.y * f),
                saturateToInt32(srcBox.w * f + 0.9), saturateToInt32(srcBox.h * f + 0.9)};
}

bool resizeZoomCache(TZoomCacheList& caches, int32_t w, int32_t h) {
    bool ok = true;
    for (int32_t i = 0; i < kZoomCacheCount; ++i) {
        const sSize s = zoomCacheLevelSize(w, h, i);
        std::unique_ptr<TMTC>& level = caches[size_t(i)];
        if (level == nullptr) level = std::make_unique<TMTC>();
        // Resize stands before ok so that it still runs for the later levels after one has failed.
        ok = level->Resize(s.x, s.y) && ok;
    }
    return ok;
}

void clearZoomCache(TZoomCacheList& caches) {
    for (const std::unique_ptr<TMTC>& level : caches) {
        if (level != nullptr && level->isEnable()) level->fillAll(0xFFFFFFFF);
    }
}

void updateZoomCache(TZoomCacheList& caches, const TMTC& src, const sBox& srcBox,
                     const SPaperViewState& vs) {
    // All levels are checked before the first is written, so a missing one leaves the whole set
    // unchanged.
    for (const std::unique_ptr<TMTC>& level : caches) {
        if (level == nullptr) return;
    }
    const bool t = !vs.bVisCanvasCol;
    const uint32_t o = vs.rotateBackColor;
    twoThirdsTMTC(*caches[0], src, zoomCacheBox(srcBox, 0), t, o);
    halveTMTC(*caches[1], src, zoomCacheBox(srcBox, 1), t, o);
    // Ascending order is required: level 4 reads level 2, which must already hold the new pixels.
    for (int32_t i = 2; i < kZoomCacheCount; ++i)
        halveTMTC(*caches[size_t(i)], *caches[size_t(i - 2)], zoomCacheBox(srcBox, i), t, o);
}

void updateZoomCache(TZoomCacheList& caches, const TMTC& src, const SPaperViewState& vs) {
    updateZoomCache(caches, src, sBox{0, 0, src.m_dwWidth, src.m_dwHeight}, vs);
}

int32_t getUseZoomCacheIndex(const TFraction& f) {
    for (int32_t i = 0; i < kZoomCacheCount; ++i) {
        if (sameFraction(kLevelFractions[i], f)) return i;
    }
    return -1;
}

bool NeedZoomCache(const TFraction& f) {
    return getUseZoomCacheIndex(f) >= 0;
}

float viewZoomScale(const SPaperViewState& vs) {
    return fractionToFloat(vs.FDisplayFraction);
}

bool isZoomSimple(const SPaperViewState& vs) {
    const TFraction& f = vs.FDisplayFraction;
    if (!isWholeFraction(f)) return false;
    const uint32_t side = uint32_t(std::max(vs.m_paperSize.x, vs.m_paperSize.y));
    // For a side of 10000, a zoom of 3/1 gives 30000 >> 15 = 0, which is below 1 and simple; 4/1
    // gives 1 and is not.
    const uint32_t zoomed = (side * uint32_t(f.Numerator)) >> 15;
    return int64_t(zoomed) < int64_t(f.Denominator);
}

bool isRotSimple(const SPaperViewState& vs) {
    const float d = std::fabs(vs.m_degree);
    // The comparison is exact: -90 passes through fabs, while 360 and 89.5 do not count as simple.
    return d == 0.0f || d == 90.0f || d == 180.0f || d == 270.0f;
}

bool nowSmoothZoom(const SPaperViewState& vs) {
    if (isZoomSimple(vs) && vs.m_vr == 0.0f) return false;
    return vs.m_bSmoothZoom;
}

bool NeedAntiAliasing(const SPaperViewState& vs) {
    if (!vs.m_bSmoothZoom) return false;
    return !(isZoomSimple(vs) && isRotSimple(vs));
}
