// Box-filter reductions, nearest-neighbour stretching and the rotated and mirrored blits of
// the views.  Each works out every destination row from its own index, so the passes run by
// bands of rows on every core with the result of one pass.

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/fixedpoint.h"
#include "foundation/geometry.h"
#include "foundation/parallel.h"
#include "foundation/scaleimage.h"
#include "foundation/tmtc.h"
#include "foundation/tmtcglobals.h"

namespace {

inline psBGRA rowOf(const TMTC& img, int32_t x, int32_t y) {
    return reinterpret_cast<psBGRA>(img.seek(x, y));
}

inline int32_t clampIndex(int64_t v, int32_t size) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, size - 1));
}

// Source pixels per destination pixel in 1/1024 (sizes are positive).
inline int64_t step1024(int32_t src, int32_t dst) {
    return int64_t(src) * 1024 / dst;
}

// The box average of FilterSmallen over the destination rectangle r (already clipped).
void smallenRect(const TMTC& src, TMTC& dest, const sRect& r) {
    const int32_t sw = src.m_dwWidth, sh = src.m_dwHeight;
    const int32_t dw = dest.m_dwWidth, dh = dest.m_dwHeight;
    const int64_t stepX = step1024(sw, dw), stepY = step1024(sh, dh);
    const int32_t kx = sw / dw + 1, ky = sh / dh + 1;
    const uint64_t count = uint64_t(kx) * uint64_t(ky);

    auto band = [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            const int64_t sy = (stepY * y) >> 10;
            psBGRA d = rowOf(dest, 0, y);
            for (int32_t x = r.x0; x < r.x1; ++x) {
                const int64_t sx = (stepX * x) >> 10;
                uint64_t b = 0, g = 0, rr = 0, a = 0;
                for (int32_t j = 0; j < ky; ++j) {
                    const sBGRA* s = rowOf(src, 0, clampIndex(sy + j, sh));
                    for (int32_t i = 0; i < kx; ++i) {
                        const sBGRA& p = s[clampIndex(sx + i, sw)];
                        b += p.B;
                        g += p.G;
                        rr += p.R;
                        a += p.A;
                    }
                }
                d[x] = {uint8_t(b / count), uint8_t(g / count), uint8_t(rr / count),
                        uint8_t(a / count)};
            }
        }
    };
    const int64_t perRow = int64_t(r.x1 - r.x0) * int64_t(count);
    parallelFor(r.y0, r.y1, passRowGrain(perRow, pixelsMeet(&src, &dest)), band);
}

// The whole-box rectangle (x, y, x + w, y + h) without overflow, clipped to img.
bool clipPartRect(const TMTC& img, int32_t x, int32_t y, int32_t w, int32_t h, sRect& r) {
    if (w <= 0 || h <= 0) return false;
    r = {x, y, clampToInt32(int64_t(x) + w), clampToInt32(int64_t(y) + h)};
    return img.clipping(r);
}

// 16.16 value of a position computed in floating point; floatToFix saturates.
inline int64_t toFix(double v) {
    return floatToFix(static_cast<float>(v));
}

bool rotatedBlit(const TMTC& src, TMTC& dest, const sPos& cp, const sBox& box, float rot,
                 float zoom, bool mirrored) {
    // Turning an image into itself would read pixels already overwritten.
    if (!src.isEnable() || !dest.isEnable() || &src == &dest) return false;
    if (!std::isfinite(rot) || !std::isfinite(zoom) || zoom == 0.0f) return false;
    sRect r = boxToRect(box);
    if (!dest.clipping(r)) return false;

    const double s = std::sin(double(rot)), c = std::cos(double(rot));
    const double z = zoom;
    const double ox = dest.m_dwWidth / 2 - 0.5, oy = dest.m_dwHeight / 2 - 0.5;
    int64_t du = toFix(c * z), dv = toFix(s * z);
    if (mirrored) {
        du = -du;
        dv = -dv;
    }
    const int64_t limU = int64_t(src.m_dwWidth) << 16, limV = int64_t(src.m_dwHeight) << 16;
    const uint32_t back = rotateBackColor();

    // Each row starts from its own y; the walk along it is the row's alone.
    auto band = [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            const double X = mirrored ? -(r.x0 - ox) : r.x0 - ox;
            const double Y = y - oy;
            // 64-bit walk: the steps never wrap, and a negative position is simply outside.
            int64_t u = toFix(cp.X + 0.5 + z * (c * X - s * Y));
            int64_t v = toFix(cp.Y + 0.5 + z * (s * X + c * Y));
            psBGRA d = rowOf(dest, 0, y);
            for (int32_t x = r.x0; x < r.x1; ++x, u += du, v += dv) {
                if (u >= 0 && u < limU && v >= 0 && v < limV)
                    d[x] = *rowOf(src, int32_t(u >> 16), int32_t(v >> 16));
                else
                    d[x] = sBGRA::fromWord(back);
            }
        }
    };
    parallelFor(r.y0, r.y1, passRowGrain(r.x1 - r.x0, pixelsMeet(&src, &dest)), band);
    return true;
}

// One axis of stretchImage: source box (s0, sl) in an image sz wide, destination box (d0, dl)
// in an image dz wide.  The walk takes rate = fixDivF(sl, dl) per destination pixel and reads
// source pixel s0 + ((j x rate) >> 16) while j x rate < sl x 65536; a rate rounded up can end
// the walk early, and the pixels after its end repeat the last one it read.  Fills src with the
// source index of each destination pixel that lies on its image and reads a pixel of the
// source image, and returns the first such destination index (the source index never falls
// along the walk, so these pixels are one run); src stays empty when there is none.
int32_t stretchAxis(int32_t s0, int32_t sl, int32_t sz, int32_t d0, int32_t dl, int32_t dz,
                    std::vector<int32_t>& src) {
    const int64_t rate = fixDivF(sl, dl);
    const int64_t end = int64_t(sl) << 16;
    const int64_t reached = rate > 0 ? std::min<int64_t>(dl, (end + rate - 1) / rate) : dl;
    const int64_t j0 = std::max<int64_t>(0, -int64_t(d0));
    const int64_t j1 = std::min<int64_t>(dl, int64_t(dz) - d0);
    int64_t first = 0;
    if (j1 > j0) src.reserve(size_t(j1 - j0));
    for (int64_t j = j0; j < j1; ++j) {
        const int64_t at = int64_t(s0) + ((std::min(j, reached - 1) * rate) >> 16);
        if (at < 0) continue;
        if (at >= sz) break;
        if (src.empty()) first = d0 + j;
        src.push_back(int32_t(at));
    }
    return int32_t(first);
}

}  // namespace

// ---- reductions -----------------------------------------------------------------------------

bool TMTC::FilterSmallenHQ(TMTC& dest) const {
    if (!isEnable() || !dest.isEnable()) return false;
    const int32_t sw = m_dwWidth, sh = m_dwHeight;
    const int32_t dw = dest.m_dwWidth, dh = dest.m_dwHeight;
    const int64_t stepX = step1024(sw, dw), stepY = step1024(sh, dh);

    std::vector<int32_t> cols(size_t(dw) * 4);
    for (int32_t x = 0; x < dw; ++x)
        for (int32_t j = 0; j < 4; ++j)
            cols[size_t(x) * 4 + j] = clampIndex((stepX * x + (stepX / 4) * j) >> 10, sw);
    auto band = [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            const sBGRA* rows[4];
            for (int32_t i = 0; i < 4; ++i)
                rows[i] = pixelAt(0, clampIndex((stepY * y + (stepY / 4) * i) >> 10, sh));
            psBGRA d = dest.pixelAt(0, y);
            for (int32_t x = 0; x < dw; ++x) {
                uint32_t b = 0, g = 0, r = 0, a = 0;
                for (int32_t i = 0; i < 4; ++i)
                    for (int32_t j = 0; j < 4; ++j) {
                        const sBGRA& p = rows[i][cols[size_t(x) * 4 + j]];
                        b += p.B;
                        g += p.G;
                        r += p.R;
                        a += p.A;
                    }
                d[x] = {uint8_t(b >> 4), uint8_t(g >> 4), uint8_t(r >> 4), uint8_t(a >> 4)};
            }
        }
    };
    // Sixteen taps a pixel.
    parallelFor(0, dh, passRowGrain(int64_t(dw) * 16, pixelsMeet(this, &dest)), band);
    return true;
}

bool TMTC::FilterSmallen(TMTC& dest) const {
    if (!isEnable() || !dest.isEnable()) return false;
    smallenRect(*this, dest, sRect{0, 0, dest.m_dwWidth, dest.m_dwHeight});
    return true;
}

bool TMTC::FilterSmallenPart(TMTC& dest, int32_t dx, int32_t dy, int32_t dw, int32_t dh) const {
    if (!isEnable() || !dest.isEnable()) return false;
    sRect r;
    if (!clipPartRect(dest, dx, dy, dw, dh, r)) return false;
    smallenRect(*this, dest, r);
    return true;
}

// ---- stretching -----------------------------------------------------------------------------

bool TMTC::stretchImage(const TMTC& srcTC, const sBox& dbx, const sBox& sbx) {
    if (!isEnable() || !srcTC.isEnable()) return false;
    if (sbx.w <= 0 || sbx.h <= 0 || dbx.w <= 0 || dbx.h <= 0) return false;
    // The whole boxes set the mapping; clipping only drops the destination pixels that fall off
    // this image or whose source pixel lies off the source image.
    std::vector<int32_t> cols;
    std::vector<int32_t> rows;
    const int32_t x0 = stretchAxis(sbx.x, sbx.w, srcTC.m_dwWidth, dbx.x, dbx.w, m_dwWidth, cols);
    const int32_t y0 = stretchAxis(sbx.y, sbx.h, srcTC.m_dwHeight, dbx.y, dbx.h, m_dwHeight, rows);
    if (cols.empty() || rows.empty()) return false;
    const int32_t w = int32_t(cols.size());
    parallelFor(0, int32_t(rows.size()), passRowGrain(w, pixelsMeet(this, &srcTC)),
                [&](int32_t i0, int32_t i1) {
                    for (int32_t i = i0; i < i1; ++i) {
                        const sBGRA* srow = srcTC.pixelAt(0, rows[size_t(i)]);
                        psBGRA drow = pixelAt(x0, y0 + i);
                        for (int32_t j = 0; j < w; ++j) drow[j] = srow[cols[size_t(j)]];
                    }
                });
    return true;
}

// ---- rotated blits --------------------------------------------------------------------------

bool TMTC::BltRotationPart(TMTC& dest, const sPos& cp, const sBox& box, float rot,
                           float zoom) const {
    return rotatedBlit(*this, dest, cp, box, rot, zoom, false);
}

bool TMTC::BltRotation(TMTC& dest, const sPos& cp, float rot, float zoom) const {
    return rotatedBlit(*this, dest, cp, sBox{0, 0, dest.m_dwWidth, dest.m_dwHeight}, rot, zoom,
                       false);
}

bool TMTC::BltReversePart(TMTC& dest, const sPos& cp, const sBox& box, float rot,
                          float zoom) const {
    return rotatedBlit(*this, dest, cp, box, rot, zoom, true);
}

bool TMTC::BltReverse(TMTC& dest, const sPos& cp, float rot, float zoom) const {
    return rotatedBlit(*this, dest, cp, sBox{0, 0, dest.m_dwWidth, dest.m_dwHeight}, rot, zoom,
                       true);
}
