#include "document/pen/dabraster5.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "document/pen/dabedgelist5.h"
#include "document/pen/dabfalloff5.h"
#include "document/pen/dabputs5.h"
#include "document/pen/dabspans5.h"
#include "document/pen/dabspanswide5.h"
#include "foundation/fixedpoint.h"
#include "foundation/geometry.h"

namespace {

// floor(v) and ceil(v) held to lo..hi before the conversion, so that no value overflows.
int32_t floorIn(float v, int32_t lo, int32_t hi) {
    const float f = std::floor(v);
    if (f <= float(lo)) return lo;
    if (f >= float(hi)) return hi;
    return int32_t(f);
}
int32_t ceilIn(float v, int32_t lo, int32_t hi) {
    const float f = std::ceil(v);
    if (f <= float(lo)) return lo;
    if (f >= float(hi)) return hi;
    return int32_t(f);
}

// The dab's box round (cx, cy) with half sizes (hx, hy), clipped to w x h; right and bottom
// are exclusive.  False when nothing is left.
struct SDabBox {
    int32_t l = 0, t = 0, r = 0, b = 0;
};
bool dabBox(float cx, float cy, float hx, float hy, int32_t w, int32_t h, SDabBox& box) {
    box.l = floorIn(cx - hx, 0, w);
    box.r = ceilIn(cx + hx, 0, w);
    box.t = floorIn(cy - hy, 0, h);
    box.b = ceilIn(cy + hy, 0, h);
    return box.l < box.r && box.t < box.b;
}

bool finiteDab(const SDab5& d) {
    return std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.p) && std::isfinite(d.sx) &&
           std::isfinite(d.sy) && std::isfinite(d.k);
}

// std::min and std::max of two floats (the same choice on ties), by value, so that the loops
// keep them in registers without branches.
float minOf(float a, float b) {
    return b < a ? b : a;
}
float maxOf(float a, float b) {
    return a < b ? b : a;
}

// The steps of a row in the wide form (spans, covers, edge values and puts eight at a time) or
// the narrow one.
template <bool kWide>
struct SDabRowSteps5 {
    static bool spans(SDabSpans5& sp, int32_t j, const SDabRowSetup5& s, float& lowL6,
                      float& highR6) {
        return dabRowSpans5(sp, j, s, lowL6, highR6);
    }
    static SDabCover5 cover(const SDabSpans5& sp, int32_t i, float sy) {
        return dabCover5(sp, i, sy);
    }
    static void sideEnds(SDabSpans5& sp) { dabSideEnds5(sp); }
    static SDabCover5 left(const SDabSpans5& sp, int32_t i, float sy) {
        return dabCoverLeft5(sp, i, sy);
    }
    static SDabCover5 right(const SDabSpans5& sp, int32_t i, float sy) {
        return dabCoverRight5(sp, i, sy);
    }
    template <class Put>
    static void putEdges(const SDabEdgeTables5& t, SDabEdgeList5& e, const Put& put) {
        dabEdgeValues5(t, e);
        putScattered(put, e.x, e.y, e.value, e.n);
    }
};
#if PV_DABSPANS5_WIDE
template <>
struct SDabRowSteps5<true> {
    [[gnu::target("avx2")]] static bool spans(SDabSpans5& sp, int32_t j, const SDabRowSetup5& s,
                                              float& lowL6, float& highR6) {
        return dabRowSpansWide5(sp, j, s, lowL6, highR6);
    }
    [[gnu::target("avx2")]] static SDabCover5 cover(const SDabSpans5& sp, int32_t i, float sy) {
        return dabCoverWide5(sp, i, sy);
    }
    [[gnu::target("avx2")]] static void sideEnds(SDabSpans5& sp) { dabSideEndsWide5(sp); }
    [[gnu::target("avx2")]] static SDabCover5 left(const SDabSpans5& sp, int32_t i, float sy) {
        return dabCoverLeftWide5(sp, i, sy);
    }
    [[gnu::target("avx2")]] static SDabCover5 right(const SDabSpans5& sp, int32_t i, float sy) {
        return dabCoverRightWide5(sp, i, sy);
    }
    template <class Put>
    [[gnu::target("avx2")]] static void putEdges(const SDabEdgeTables5& t, SDabEdgeList5& e,
                                                 const Put& put) {
        dabEdgeValuesWide5(t, e);
        putScatteredWide(put, e.x, e.y, e.value, e.n);
    }
};
#endif

// The row rasteriser in the coordinates of its rows: centre (cx, cy), half sizes (sx, sy),
// target w x h; put(i, j, value) for pixel i of row j and put.run(i0, i1, j, value) for a run
// of one value.  The column rasteriser runs it with the axes exchanged.  With kWide (only
// through rasterRowsWide) the steps take their wide forms, and a short interior's values are
// worked out with its row and put later with those of other rows (when 32 rows wait, and at
// the dab's end).
//
// The right end of every span is held to box right - 1/6.  The counts are taken in sixths, where
// that cap is the whole number 6 x box right - 1: the last pixel of the box gets exactly five
// sixths from a sub-row that reaches the cap, so it always stays an edge pixel.
template <bool kWide, class Put>
void rasterRowsCore(const SDab5& d, float cx, float cy, float sx, float sy, int32_t w, int32_t h,
                    const Put& put) {
    using Steps = SDabRowSteps5<kWide>;
    if (d.alphaMap == nullptr || d.distance == nullptr) return;
    if (!(sx > 0.0f)) sx = kDab5ThinHalfSize;
    if (!(sy > 0.0f)) sy = kDab5ThinHalfSize;
    SDabBox box;
    if (!dabBox(cx, cy, sx + std::fabs(d.k * sy), sy, w, h, box)) return;
    // Held in locals, so that the opaque put calls do not make the loops read them again.  A
    // map without a table gives alpha 0 everywhere, as a table of one 0 does.
    static constexpr uint32_t kNoMap[1] = {0};
    const uint32_t* mapT = d.alphaMap->FMapTable.items<uint32_t>();
    int32_t mapMax = d.alphaMap->FMaxIndex;
    if (mapT == nullptr) {
        mapT = kNoMap;
        mapMax = 0;
    }
    const float* const distT = d.distance->data();
    const float p = d.p;
    const bool antiOff = d.antiOff;
    const uint32_t full = dabPutValue5(255, p);
    // A p of 0..1 keeps alpha x p within 0..255, where the rounding needs no range checks.
    const bool unitP = p >= 0.0f && p <= 1.0f;
    const float capR = float(box.r) - 1.0f / 6.0f;
    const float capR6 = float(box.r) * 6.0f - 1.0f;
    const float limitL6 = float(w) * 6.0f - 7.0f;  // (w - 1) - 1/6 in sixths
    const float sy2 = sy * sy;
    const float dyCap = std::trunc(sy) + (sy - std::trunc(sy)) / 2.0f;
    const float invX = 512.0f / sx;

    // The edge pixels are put once their values are worked out, a list at a time (each pixel
    // is put once, so the order of the puts does not matter).
    const SDabEdgeTables5 tables{sx, sy, p, distT, mapT, mapMax, antiOff};
    SDabEdgeList5 edges;
    auto putEdges = [&]() {
        Steps::putEdges(tables, edges, put);
        edges.n = 0;
    };

    // Short interiors gathered, in the wide form.
    [[maybe_unused]] SDabInteriors5 interiors;
    [[maybe_unused]] auto putInteriors = [&]() { putDabInteriors5(interiors, put); };

    SDabSpans5 sp;
    SDabRowSetup5 rowSetup{cx, cy, sx, sy, sy2, 0.0f, float(box.l), capR, capR6, limitL6};
    for (int32_t j = box.t; j < box.b; ++j) {
        const float off = d.k * (cy - float(j));
        rowSetup.off = off;
        float lowL6 = INFINITY;
        float highR6 = -INFINITY;
        if (!Steps::spans(sp, j, rowSetup, lowL6, highR6)) continue;
        // The row's first and last pixels: floor of a sixth keeps the order of its arguments.
        const SDabRowEnds5 ends = dabRowEnds5(sp, lowL6, highR6);
        const int32_t first = ends.first;
        const int32_t last = ends.last;
        // A pixel not covered whole that sub-rows touch goes on the list with its count in sixths
        // and the sums of its extents.  The extents are taken on the span ends and moved to the
        // centre once: x - cx + off keeps the order of its arguments, so the largest (smallest)
        // of them comes from the largest (smallest) end.
        auto edge = [&](int32_t i, const SDabCover5& cover) {
            const int32_t count = cover.count;
            if (count == 0) return;
            const float hmax = maxOf(-sx, cover.rMax - cx + off);
            const float hmin = minOf(sx, cover.lMin - cx + off);
            if (edges.full()) putEdges();
            edges.add(i, j, count, hmax + hmin, cover.vmax + cover.vmin);
        };

        int32_t stopL = 0;
        int32_t stopR = 0;
        if (!dabWholeRun5(sp, ends, stopL, stopR)) {
            for (int32_t i = first; i <= last; ++i) edge(i, Steps::cover(sp, i, sy));
            continue;
        }
        // Beside the run covered whole the counts come from the spans' ends in whole sixths.
        Steps::sideEnds(sp);
        int32_t i = first;
        if (i == 0 && i < stopL) edge(i++, Steps::cover(sp, 0, sy));
        for (; i < stopL; ++i) edge(i, Steps::left(sp, i, sy));
        for (i = stopR + 1; i <= last; ++i) edge(i, Steps::right(sp, i, sy));

        // The interior: table values from both ends until the fall-off reaches 255, then full.
        const int32_t b =
            ADistanceTable::index(std::min(std::fabs(float(j) + 0.5f - cy), dyCap), sy);
        const SDabFallOff5 fall{b, mapT, mapMax, cx, off, sx, invX, p, unitP, j};
        auto scale = [p](uint32_t alpha) { return dabPutValue5(alpha, p); };
        int32_t il = stopL;
        int32_t ir = stopR;
        if (!antiOff && stopR - stopL < kDabFallOffWhole5) {
            // A short interior is worked out in one pass, and put with it (in the wide form
            // with those of other rows).
            const int32_t n = stopR - stopL + 1;
            if constexpr (kWide) {
                if (interiors.full()) putInteriors();
                dabFallOffWholeValues5(fall, stopL, n, interiors.next(), scale, full);
                interiors.add(j, stopL, n);
            } else {
                putDabFallOffWhole5(fall, put, stopL, n, scale, full);
            }
            continue;
        }
        if (!antiOff) {
            il += putDabFallOff5(fall, put, stopL, stopR - stopL + 1, 1, scale);
            if (il > stopR) continue;
            ir -= putDabFallOff5(fall, put, stopR, stopR - il, -1, scale);
        }
        put.run(il, ir, j, full);
    }
    if constexpr (kWide) putInteriors();
    putEdges();
}

template <class Put>
void rasterSmallCore(const SDab5& d, int32_t w, int32_t h, const Put& put) {
    if (d.alphaMap == nullptr && !d.antiOff) return;
    const float sx = std::fabs(d.sx);
    const float sy = std::fabs(d.sy);
    const float sx2 = sx * sx;
    const float sy2 = sy * sy;
    if (sx2 == 0.0f || sy2 == 0.0f) return;
    const float cx = d.x + 0.5f;
    const float cy = d.y + 0.5f;
    SDabBox box;
    if (!dabBox(cx, cy, sx + std::fabs(d.k * sy), sy, w, h, box)) return;
    auto inside = [&](float dx, float dy) { return dx * dx / sx2 + dy * dy / sy2 <= 1.0f; };
    for (int32_t j = box.t; j < box.b; ++j) {
        const float ccx = cx - d.k * (cy - float(j));
        for (int32_t i = box.l; i < box.r; ++i) {
            int32_t count = 0;
            float dxmin = sx, dxmax = -sx, dymin = sy, dymax = -sy;
            for (int32_t m = 0; m < 6; ++m) {
                const float dy = (float(j) + kDabSubRows5[m]) - cy;
                int32_t nl = 0;
                while (nl < 6 && !inside((float(i) + kDabSubRows5[nl]) - ccx, dy)) ++nl;
                if (nl == 6) continue;
                int32_t nr = 5;
                while (nr > nl && !inside((float(i) + kDabSubRows5[nr]) - ccx, dy)) --nr;
                count += nr - nl + 1;
                dxmin = std::min(dxmin, (float(i) + kDabSubRows5[nl]) - ccx);
                dxmax = std::max(dxmax, (float(i) + kDabSubRows5[nr]) - ccx);
                dymin = std::min(dymin, dy);
                dymax = std::max(dymax, dy);
            }
            if (count == 0) continue;
            uint32_t alpha = 255;
            if (!d.antiOff) {
                const float g = std::fabs(dxmin + dxmax) / 2.0f;
                const float hh = std::fabs(dymin + dymax) / 2.0f;
                float ratio;
                if (g != 0.0f) {
                    const float s = hh / g;
                    const float l = std::sqrt(sy2 + sx2 * (s * s));
                    const float ri = sx * sy / l;
                    const float rj = s * ri;
                    ratio = std::fabs(ri) >= std::fabs(rj) ? g / ri : hh / rj;
                } else {
                    ratio = hh / sy;
                }
                alpha = dabEdgeAlpha5(count, d.alphaMap->getAlpha(std::min(1.0f, ratio)));
            }
            put(i, j, dabPutValue5(alpha, d.p));
        }
    }
}

#if PV_DABSPANS5_WIDE
// rasterRowsCore in its wide form, with everything it calls in line and built for AVX2: the same
// operations on the same values (no fused products), so the same pixels.  Only where dabWide5
// holds.
template <class Put>
[[gnu::target("avx2"), gnu::flatten]] void rasterRowsWide(const SDab5& d, float cx, float cy,
                                                          float sx, float sy, int32_t w, int32_t h,
                                                          const Put& put) {
    rasterRowsCore<true>(d, cx, cy, sx, sy, w, h, put);
}
#define PV_DABRASTER5_WIDE 1
#endif

template <class Put>
void rasterRowsTo(const SDab5& d, int32_t w, int32_t h, const Put& put) {
    if (!finiteDab(d)) return;
#if PV_DABRASTER5_WIDE
    if (dabWide5()) {
        rasterRowsWide(d, d.x + 0.5f, d.y + 0.5f, d.sx, d.sy, w, h, put);
        return;
    }
#endif
    rasterRowsCore<false>(d, d.x + 0.5f, d.y + 0.5f, d.sx, d.sy, w, h, put);
}
template <class Put>
void rasterColsTo(const SDab5& d, int32_t w, int32_t h, const Put& put) {
    if (!finiteDab(d)) return;
#if PV_DABRASTER5_WIDE
    if (dabWide5()) {
        rasterRowsWide(d, d.y + 0.5f, d.x + 0.5f, d.sy, d.sx, h, w, SDabPutExchanged<Put>{put});
        return;
    }
#endif
    rasterRowsCore<false>(d, d.y + 0.5f, d.x + 0.5f, d.sy, d.sx, h, w, SDabPutExchanged<Put>{put});
}
template <class Put>
void rasterSmallTo(const SDab5& d, int32_t w, int32_t h, const Put& put) {
    if (!finiteDab(d)) return;
    rasterSmallCore(d, w, h, put);
}

template <class Put>
void stampBitmapTo(const SBitmapDab5& d, int32_t w, int32_t h, const Put& put) {
    if (d.shape == nullptr || !std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.pres))
        return;
    const int32_t l = std::max(d.box.x0, 0);
    const int32_t t = std::max(d.box.y0, 0);
    const int32_t r = std::min(d.box.x1, w);
    const int32_t b = std::min(d.box.y1, h);
    const int64_t x16 = floatToFix(d.x);
    const int64_t y16 = floatToFix(d.y);
    const int64_t pres = floatToFix(d.pres);
    for (int32_t j = t; j < b; ++j) {
        const int32_t dy = clampToInt32((int64_t(j) << 16) - y16 + 0x8000);
        for (int32_t i = l; i < r; ++i) {
            const int32_t dx = clampToInt32((int64_t(i) << 16) - x16 + 0x8000);
            const int32_t v = d.shape->getCenterValue(dx, dy);
            if (v == 0) continue;
            const int64_t full = d.antiOff ? 0xFF0000 : int64_t(v) * 255;
            const int64_t hv = (full * pres) >> 16;
            if (hv > 0xFFFF) put(i, j, uint32_t(std::min<int64_t>(hv >> 16, 255)));
        }
    }
}

}  // namespace

void stampBitmap1ch(TChannel& ch, const SBitmapDab5& dab) {
    if (!ch.isEnable()) return;
    withDabPut8(ch, dab.color,
                [&](const auto& put) { stampBitmapTo(dab, ch.m_dwWidth, ch.m_dwHeight, put); });
}
void stampBitmap4ch(TMTC& tc, const SBitmapDab5& dab) {
    if (!tc.isEnable()) return;
    withDabPut32(tc, dab.color,
                 [&](const auto& put) { stampBitmapTo(dab, tc.m_dwWidth, tc.m_dwHeight, put); });
}

void rasterSmall1ch(TChannel& ch, const SDab5& dab) {
    if (!ch.isEnable()) return;
    withDabPut8(ch, dab.color,
                [&](const auto& put) { rasterSmallTo(dab, ch.m_dwWidth, ch.m_dwHeight, put); });
}
void rasterSmall4ch(TMTC& tc, const SDab5& dab) {
    if (!tc.isEnable()) return;
    withDabPut32(tc, dab.color,
                 [&](const auto& put) { rasterSmallTo(dab, tc.m_dwWidth, tc.m_dwHeight, put); });
}
void rasterRows1ch(TChannel& ch, const SDab5& dab) {
    if (!ch.isEnable()) return;
    withDabPut8(ch, dab.color,
                [&](const auto& put) { rasterRowsTo(dab, ch.m_dwWidth, ch.m_dwHeight, put); });
}
void rasterRows4ch(TMTC& tc, const SDab5& dab) {
    if (!tc.isEnable()) return;
    withDabPut32(tc, dab.color,
                 [&](const auto& put) { rasterRowsTo(dab, tc.m_dwWidth, tc.m_dwHeight, put); });
}
void rasterCols1ch(TChannel& ch, const SDab5& dab) {
    if (!ch.isEnable()) return;
    withDabPut8(ch, dab.color,
                [&](const auto& put) { rasterColsTo(dab, ch.m_dwWidth, ch.m_dwHeight, put); });
}
void rasterCols4ch(TMTC& tc, const SDab5& dab) {
    if (!tc.isEnable()) return;
    withDabPut32(tc, dab.color,
                 [&](const auto& put) { rasterColsTo(dab, tc.m_dwWidth, tc.m_dwHeight, put); });
}
