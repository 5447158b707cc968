#include "document/geometry/freetransformmap.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "document/image/blockvmtc.h"
#include "foundation/channel.h"
#include "foundation/geometry.h"
#include "foundation/imagereduce.h"
#include "foundation/parallel.h"
#include "foundation/pixelput.h"
#include "foundation/tmtc.h"

namespace {

// The frame relative to corner 0, every component rounded to whole pixels, with the terms of
// the inverse mapping that depend only on the frame.
struct FrameEdges {
    sFPos c0;
    BilinearEdges be;
};

float roundF(float v) {
    return float(roundSingle(v));
}

FrameEdges frameEdges(const TransformFrame& f) {
    const sFPos c0 = f[0], c1 = f[1], c2 = f[2], c3 = f[3];
    return {c0,
            bilinearEdges({roundF(c1.x - c0.x), roundF(c1.y - c0.y)},
                          {roundF(c2.x - c1.x - c3.x + c0.x), roundF(c2.y - c1.y - c3.y + c0.y)},
                          {roundF(c3.x - c0.x), roundF(c3.y - c0.y)})};
}

// The terms of destination row y.
BilinearRow frameRow(const FrameEdges& fe, int32_t y) {
    return bilinearRow(fe.be, roundF(float(y) - fe.c0.y));
}

bool frameParams(const FrameEdges& fe, const BilinearRow& row, int32_t x, float& s, float& t) {
    return solveInverseBilinear(fe.be, row, roundF(float(x) - fe.c0.x), s, t);
}

int32_t nearestIndex(float v, int32_t n) {
    return std::clamp(roundSingle(v), 0, n - 1);
}

}  // namespace

bool frameDestBox(const TransformFrame& f, int32_t w, int32_t h, sRect& r) {
    r = frameBounds(f);
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, w);
    r.y1 = std::min(r.y1, h);
    return r.x0 < r.x1 && r.y0 < r.y1;
}

void compositeOverPixel(sBGRA& d, sBGRA s) {
    if (d.A == 0) {
        d = s;
        return;
    }
    const int32_t a = s.A;
    auto mix = [a](uint8_t dv, uint8_t sv) {
        return clampByte(int32_t(dv) * (255 - a) / 255 + a * int32_t(sv) / 255);
    };
    d.B = mix(d.B, s.B);
    d.G = mix(d.G, s.G);
    d.R = mix(d.R, s.R);
    d.A = clampByte(a + int32_t(d.A) * (255 - a) / 255);
}

namespace {

// Commits the box of dst on the calling thread, then runs over its rows on every core: for
// row y, pixel := rowBody(y), then pixel(x, d) for each pixel of the row, d its destination
// pixel.  False when the box could not get memory.
template <class RowBody>
bool forDestRows(CBlockVMTC& dst, const sRect& r, RowBody&& rowBody) {
    const sBox box{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    if (!dst.commitArea(box)) return false;
    const int32_t unit = 1 << dst.getBlockShift();
    std::atomic<bool> missing{false};
    parallelFor(r.y0, r.y1, rowGrain(box.w), [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            auto pixel = rowBody(y);
            // Block by block: the pixels of one block row lie side by side.
            for (int32_t x0 = r.x0; x0 < r.x1;) {
                const int32_t x1 = std::min(r.x1, (x0 | (unit - 1)) + 1);
                auto* row = reinterpret_cast<sBGRA*>(dst.seekPixelAddr(x0, y, false));
                if (row == nullptr) {
                    missing.store(true, std::memory_order_relaxed);
                } else {
                    for (int32_t x = x0; x < x1; ++x) pixel(x, row[x - x0]);
                }
                x0 = x1;
            }
        }
    });
    return !missing.load();
}

}  // namespace

namespace {

// The pixels of r in dst sampled from src at the frame parameters (s, t) that solverFor(y)(x,
// s, t) gives for each pixel (false: the pixel stays as it is).
template <class RowSolver>
bool sampleIntoRows(CBlockVMTC& dst, const TMTC& src, const sRect& r, bool aa,
                    RowSolver&& solverFor) {
    const int32_t w = src.m_dwWidth, h = src.m_dwHeight;
    const TCDataStruct ds = src.FTCDS();
    // The source area one destination pixel averages, in whole source pixels.  Enlarged more
    // than twofold it would round to nothing and leave the layer transparent there: it is
    // one source pixel at least.
    const float areaW = std::max(1.0f, std::trunc(float(w - 2) / float(r.x1 - r.x0) + 0.5f));
    const float areaH = std::max(1.0f, std::trunc(float(h - 2) / float(r.y1 - r.y0) + 0.5f));
    return forDestRows(dst, r, [&](int32_t y) {
        return [&, solve = solverFor(y)](int32_t x, sBGRA& d) {
            float s = 0, t = 0;
            if (!solve(x, s, t)) return;
            if (aa) {
                const float u = s * float(w - 1), v = t * float(h - 1);
                blendAreaSample(d, src, sFRect{u, v, u + areaW, v + areaH});
            } else {
                const int32_t sx = nearestIndex(1.0f + s * float(w - 2), w);
                const int32_t sy = nearestIndex(1.0f + t * float(h - 2), h);
                compositeOverPixel(d, *reinterpret_cast<const sBGRA*>(getPixelAddr32(ds, sx, sy)));
            }
        };
    });
}

bool canMapImage(const CBlockVMTC& dst, const TMTC& src) {
    return dst.isEnable() && src.isEnable() && src.m_dwWidth >= 2 && src.m_dwHeight >= 2;
}

}  // namespace

bool mapImageIntoFrame(CBlockVMTC& dst, const TMTC& src, const TransformFrame& f, bool aa) {
    if (!canMapImage(dst, src)) return false;
    sRect r;
    if (!frameDestBox(f, dst.width(), dst.height(), r)) return false;
    const FrameEdges fe = frameEdges(f);
    return sampleIntoRows(dst, src, r, aa, [&](int32_t y) {
        return [&fe, row = frameRow(fe, y)](int32_t x, float& s, float& t) {
            return frameParams(fe, row, x, s, t);
        };
    });
}

bool mapImageProjective(CBlockVMTC& dst, const TMTC& src, const TransformFrame& shown,
                        const TransformFrame& first, const ProjectiveParams& p, bool aa) {
    if (!canMapImage(dst, src)) return false;
    const float fw = first[1].x - first[0].x, fh = first[3].y - first[0].y;
    if (!(fw > 0) || !(fh > 0)) return false;
    sRect r;
    if (!frameDestBox(shown, dst.width(), dst.height(), r)) return false;
    const sFPos o = first[0];
    return sampleIntoRows(dst, src, r, aa, [&](int32_t y) {
        return [&, Y = float(y) - o.y](int32_t x, float& s, float& t) {
            float u = 0, v = 0;
            if (!applyProjective(p, float(x) - o.x, Y, u, v)) return false;
            s = u / fw;
            t = v / fh;
            return s >= 0 && s <= 1 && t >= 0 && t <= 1;
        };
    });
}

bool mapMask(TChannel& dst, const TChannel& src, const TransformFrame& f) {
    if (!dst.isEnable() || !src.isEnable()) return false;
    sRect r;
    if (!frameDestBox(f, dst.m_dwWidth, dst.m_dwHeight, r)) return false;
    const FrameEdges fe = frameEdges(f);
    const int32_t w = src.m_dwWidth, h = src.m_dwHeight;
    parallelFor(r.y0, r.y1, rowGrain(r.x1 - r.x0), [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            const BilinearRow row = frameRow(fe, y);
            for (int32_t x = r.x0; x < r.x1; ++x) {
                float s = 0, t = 0;
                if (!frameParams(fe, row, x, s, t)) continue;
                *dst.seek(x, y) =
                    *src.seek(nearestIndex(s * float(w), w), nearestIndex(t * float(h), h));
            }
        }
    });
    return true;
}

bool simpleMoveImage(CBlockVMTC& dst, const TMTC& src, const TransformFrame& f) {
    if (!dst.isEnable() || !src.isEnable()) return false;
    sRect r;
    if (!frameDestBox(f, dst.width(), dst.height(), r)) return false;
    const sRect fb = frameBounds(f);
    const TCDataStruct ds = src.FTCDS();
    const int32_t w = src.m_dwWidth, h = src.m_dwHeight;
    return forDestRows(dst, r, [&](int32_t y) {
        const int64_t sy = int64_t(y) - fb.y0 + 1;
        return [&, sy](int32_t x, sBGRA& d) {
            const int64_t sx = int64_t(x) - fb.x0 + 1;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) return;
            compositeOverPixel(
                d, *reinterpret_cast<const sBGRA*>(getPixelAddr32(ds, int32_t(sx), int32_t(sy))));
        };
    });
}

bool simpleMoveMask(TChannel& dst, const TChannel& src, const TransformFrame& f) {
    if (!dst.isEnable() || !src.isEnable()) return false;
    sRect r;
    if (!frameDestBox(f, dst.m_dwWidth, dst.m_dwHeight, r)) return false;
    const sRect fb = frameBounds(f);
    const int32_t w = src.m_dwWidth, h = src.m_dwHeight;
    for (int32_t y = r.y0; y < r.y1; ++y)
        for (int32_t x = r.x0; x < r.x1; ++x) {
            const int64_t sx = int64_t(x) - fb.x0, sy = int64_t(y) - fb.y0;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
            *dst.seek(x, y) = *src.seek(int32_t(sx), int32_t(sy));
        }
    return true;
}
