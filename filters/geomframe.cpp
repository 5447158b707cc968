/*
 * Prepares a geometric filter run: kernels pass their block through geomParams first, then work
 * from the cropped copy, which also decides the put function and the source image. The remaining
 * helpers turn coordinates into 16.16 values that saturate instead of wrapping.
 */
#include "filters/geomframe.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "document/image/blockvmtc.h"
#include "document/image/paintputs.h"
#include "filters/filterutil4.h"
#include "foundation/tmtc.h"

bool geomParams(const sFlt4Params* p, sFlt4Params& q) {
    if (!checkFlt4Params(p)) return false;
    if (p->flowTC->m_dwWidth < p->layerTC->width() || p->flowTC->m_dwHeight < p->layerTC->height())
        return false;
    // The crop goes into the copy, so the caller's block keeps its dstRect; q is already
    // overwritten when an empty intersection returns false.
    q = *p;
    sRect& d = q.dstRect;
    const sRect& m = p->maskRect;
    d.x0 = std::max(d.x0, m.x0);
    d.y0 = std::max(d.y0, m.y0);
    d.x1 = std::min(d.x1, m.x1);
    d.y1 = std::min(d.y1, m.y1);
    return d.x0 < d.x1 && d.y0 < d.y1;
}

TMTC* layerSizedSource(const sFlt4Params& p, std::unique_ptr<TMTC>& scratch) {
    const TMTC& flow = *p.flowTC;
    const int32_t w = p.layerTC->width(), h = p.layerTC->height();
    if (flow.m_dwWidth == w && flow.m_dwHeight == h) return p.flowTC;
    scratch.reset(new (std::nothrow) TMTC(w, h));
    if (scratch == nullptr || scratch->m_dwWidth != w || scratch->m_dwHeight != h) return nullptr;
    // Copied row by row, since a wider flow image has pixels past w to skip.
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(scratch->seek(0, y), flow.seek(0, y), size_t(w) * 4);
    return scratch.get();
}

fptrPixelPut4core geomPut(const sFlt4Params& p) {
    return p.layerPrt ? pixelPutBlend : putAlphaMerge;
}

sRect fixRect(const sRect& r) {
    // Widened before multiplying: 40000 x 65536 = 2621440000 exceeds int32 and becomes 2147483647.
    return {clampToInt(int64_t(r.x0) * 65536), clampToInt(int64_t(r.y0) * 65536),
            clampToInt(int64_t(r.x1) * 65536), clampToInt(int64_t(r.y1) * 65536)};
}

int32_t roundFix(double v) {
    const double r = std::nearbyint(v * 65536.0);
    // NaN passes through clamp unchanged, and converting it to int32_t is undefined.
    if (std::isnan(r)) return 0;
    return int32_t(std::clamp(r, double(INT32_MIN), double(INT32_MAX)));
}

int32_t clampToInt(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
