// Mixing with a source alpha and a destination alpha (plain puts and the parameterised
// compositing mix), and the anti-aliased filled circles of the 32-bit image.

#include <algorithm>
#include <cmath>

#include "foundation/pixelput.h"
#include "foundation/tcmix.h"
#include "foundation/tmtc.h"
#include "foundation/tmtcglobals.h"

namespace {

inline psBGRA rowOf(const TMTC& img, int32_t x, int32_t y) {
    return reinterpret_cast<psBGRA>(img.seek(x, y));
}

inline bool mixArgsValid(uint32_t dA, uint32_t sA) {
    return sA != 0 && dA <= 255;
}

// Per pixel of the clipped area: A = mulTable[A][dA], then put(pixel, source word).
template <typename Put>
bool mixFromImage(TMTC& dst, const TMTC& src, sPos dpos, sBox box, uint32_t dA, Put put) {
    if (!dst.isEnable() || !src.isEnable()) return false;
    if (!clipBltArea(dst.size(), src.size(), dpos, box)) return false;
    const auto& fade = mulTable[dA];
    for (int32_t j = 0; j < box.h; ++j) {
        psBGRA d = rowOf(dst, dpos.X, dpos.Y + j);
        const sBGRA* s = rowOf(src, box.x, box.y + j);
        for (int32_t i = 0; i < box.w; ++i) {
            d[i].A = fade[d[i].A];
            put(&d[i], s[i].word());
        }
    }
    return true;
}

template <typename Put>
bool mixIntoBox(TMTC& dst, const sBox& box, uint32_t dA, Put put) {
    sBox b = box;
    if (!dst.isEnable() || !dst.clipping(b)) return false;
    const auto& fade = mulTable[dA];
    for (int32_t j = 0; j < b.h; ++j) {
        psBGRA d = rowOf(dst, b.x, b.y + j);
        for (int32_t i = 0; i < b.w; ++i) {
            d[i].A = fade[d[i].A];
            put(&d[i]);
        }
    }
    return true;
}

// Centres and radii beyond this many pixels are refused: far beyond any image side, and it
// keeps every quarter-pixel square below 2^62.
constexpr double kCircleLimit = double(1 << 28);

// A value known to be within +-2^31 (the callers bound it first), truncated toward zero.
inline int64_t trunc64(double v) {
    return static_cast<int64_t>(v);
}

// The filled circle: pixel range, quarter-pixel corner tests and the 16-point coverage, all in
// 64 bits (squares of quarter-pixel distances overflow 32 bits from a radius of about 11585).
// put(x, y, alpha) is called for the pixels of the range that lie inside the image.
template <typename Put>
void drawCircleCore(const TMTC& img, float mx, float my, float r, float alpha, bool antialias,
                    bool doSmooth, Put put) {
    if (!img.isEnable()) return;
    if (!(std::fabs(mx) <= kCircleLimit) || !(std::fabs(my) <= kCircleLimit) ||
        !(std::fabs(r) <= kCircleLimit) || std::isnan(alpha))
        return;
    const double dmx = mx, dmy = my, dr = r;
    // Only the part of the pixel range inside the image is visited.
    const int64_t x0 = std::max<int64_t>(trunc64(dmx - dr), 0);
    const int64_t x1 = std::min<int64_t>(trunc64(dmx + dr), img.m_dwWidth - 1);
    const int64_t y0 = std::max<int64_t>(trunc64(dmy - dr), 0);
    const int64_t y1 = std::min<int64_t>(trunc64(dmy + dr), img.m_dwHeight - 1);
    if (x0 > x1 || y0 > y1) return;

    const int64_t r4 = trunc64(4.0 * dr);
    const int64_t R2 = r4 * r4;
    const int64_t cx = trunc64(4.0 * dmx), cy = trunc64(4.0 * dmy);
    const double a = double(alpha) * 255.0;
    const int64_t a255 = a > 0.0 ? (a >= 255.0 ? 255 : trunc64(a)) : 0;
    const bool smooth = doSmooth && r >= 3.0f;
    auto in = [R2](int64_t u, int64_t v) { return u * u + v * v < R2; };

    for (int64_t y = y0; y <= y1; ++y) {
        const int64_t v = 4 * y - cy;
        for (int64_t x = x0; x <= x1; ++x) {
            const int64_t u = 4 * x - cx;
            const int corners =
                int(in(u, v)) + int(in(u + 4, v)) + int(in(u, v + 4)) + int(in(u + 4, v + 4));
            if (corners == 0) continue;
            int64_t w = 255;
            if (smooth) {
                // R2 > 0 here (r >= 3); a distance at or beyond the radius weighs 0.
                const int64_t d = u * u + v * v;
                w = d >= R2 ? 0 : 255 - static_cast<int64_t>(__int128(d) * 255 / R2);
                w = std::max<int64_t>(w, 0);
            }
            int64_t out;
            if (corners == 4) {
                out = smooth ? (a255 * w) >> 8 : a255;
            } else if (antialias) {
                int64_t n = 0;
                for (int64_t i = 0; i < 4; ++i)
                    for (int64_t j = 0; j < 4; ++j) n += in(u + i, v + j) ? 1 : 0;
                out = smooth ? (a255 * w * n) >> 12 : a255 * n / 16;
            } else {
                out = a255;
            }
            put(int32_t(x), int32_t(y), static_cast<uint32_t>(out & 255));
        }
    }
}

}  // namespace

// ---- mixing ---------------------------------------------------------------------------------

bool TMTC::mixWith(const TMTC& srcTC, sPos dpos, sBox box, uint32_t dA, uint32_t sA,
                   fptrPixelPut4core fnPut) {
    if (!mixArgsValid(dA, sA) || fnPut == nullptr) return false;
    return mixFromImage(*this, srcTC, dpos, box, dA,
                        [&](psBGRA d, uint32_t s) { fnPut(d, s, sA); });
}

bool TMTC::mixFill(const sBox& box, uint32_t col, uint32_t dA, uint32_t sA,
                   fptrPixelPut4core fnPut) {
    if (!mixArgsValid(dA, sA) || fnPut == nullptr) return false;
    return mixIntoBox(*this, box, dA, [&](psBGRA d) { fnPut(d, col, sA); });
}

bool TMTC::mixWithEx(const TMTC& srcTC, sPos dpos, sBox box, uint32_t dA, uint32_t sA,
                     const sTCMixParam& mix) {
    if (!mixArgsValid(dA, sA)) return false;
    return mixFromImage(*this, srcTC, dpos, box, dA,
                        [&](psBGRA d, uint32_t s) { mixPixelParam(d, s, sA, mix); });
}

bool TMTC::mixFillEx(const sBox& box, uint32_t col, uint32_t dA, uint32_t sA,
                     const sTCMixParam& mix) {
    if (!mixArgsValid(dA, sA)) return false;
    return mixIntoBox(*this, box, dA, [&](psBGRA d) { mixPixelParam(d, col, sA, mix); });
}

// ---- circles --------------------------------------------------------------------------------

void TMTC::exDrawCircle(float mx, float my, float r, uint32_t color, float alpha, bool antialias,
                        bool doSmooth) {
    const fptrTMTCExPut fn = tmtcExPut();
    drawCircleCore(*this, mx, my, r, alpha, antialias, doSmooth,
                   [&](int32_t x, int32_t y, uint32_t a) { fn(*this, x, y, color, a); });
}

void TMTC::pv11_DrawCircle(float mx, float my, float r, uint32_t color, float alpha, bool antialias,
                           bool doSmooth) {
    drawCircleCore(*this, mx, my, r, alpha, antialias, doSmooth,
                   [&](int32_t x, int32_t y, uint32_t a) { pv11_PixelPut(x, y, color, a); });
}
