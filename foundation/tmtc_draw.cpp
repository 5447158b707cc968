// Lines, frames, checkerboards, bitwise effects, flips, quarter turns and the bounding
// rectangle of the 32-bit image.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/geometry.h"
#include "foundation/pixelput.h"
#include "foundation/tmtc.h"

namespace {

inline psBGRA rowOf(const TMTC& img, int32_t x, int32_t y) {
    return reinterpret_cast<psBGRA>(img.seek(x, y));
}

// The range of steps e in 0..n at which a coordinate start + sgn * e lies in 0..size - 1;
// false when there is none.
bool visibleSteps(int64_t start, int64_t sgn, int64_t size, int64_t n, int64_t& lo, int64_t& hi) {
    if (sgn > 0) {
        lo = -start;
        hi = size - 1 - start;
    } else {
        lo = start - (size - 1);
        hi = start;
    }
    lo = std::max<int64_t>(lo, 0);
    hi = std::min<int64_t>(hi, n);
    return lo <= hi;
}

// The sub-pixel lines work in 16.16 positions; coordinates are kept where those fit (far
// beyond any image side), and a NaN draws nothing.
constexpr float kLineCoordLimit = 32767.0f;

inline bool clampLineCoord(float& v) {
    if (std::isnan(v)) return false;
    v = std::clamp(v, -kLineCoordLimit, kLineCoordLimit);
    return true;
}

constexpr float kAlphaLimit = 1.0e6f;

// A value already known to be in range, truncated toward zero.
inline int64_t truncTo64(double v) {
    return static_cast<int64_t>(v);
}

// An alpha value computed in floating point, truncated and kept to 0..255.
inline uint32_t alphaByte(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return static_cast<uint32_t>(v);
}

// One walk of DrawLine / DrawALine along the axis p (the other axis q).  The alpha, when
// withAlpha, starts at aStart and steps by (aEnd - aStart) / (span + 1).
template <typename Put>
void walkLine(float pStart, float qStart, float pEnd, float qEnd, float span, bool antialias,
              bool withAlpha, float aStart, float aEnd, Put put) {
    const int64_t slope =
        span == 0.0f ? 0 : truncTo64((double(qEnd) - qStart) / (double(span) + 1.0) * 65536.0);
    int64_t pos = truncTo64(double(qStart) * 65536.0);
    float alpha = aStart;
    const float aStep = static_cast<float>((double(aEnd) - aStart) / (double(span) + 1.0));
    const int64_t p0 = truncTo64(pStart), p1 = truncTo64(pEnd);
    for (int64_t p = p0; p <= p1; ++p) {
        const int32_t q = static_cast<int32_t>(pos >> 16);  // floor, also below 0
        const uint32_t f = static_cast<uint32_t>(pos >> 8) & 255;
        const uint32_t a255 = withAlpha ? alphaByte(double(alpha) * 255.0) : 255;
        if (antialias) {
            const uint32_t aNear = withAlpha ? alphaByte(double(alpha) * (255 - f)) : 255 - f;
            const uint32_t aFar = withAlpha ? alphaByte(double(alpha) * f) : f;
            put(static_cast<int32_t>(p), q, aNear);
            put(static_cast<int32_t>(p), q + 1, aFar);
        } else {
            put(static_cast<int32_t>(p), q, a255);
        }
        pos += slope;
        if (withAlpha) alpha += aStep;
    }
}

// DrawLine and DrawALine: the walk runs along x when |x1 - x2| > |y1 - y2|, else along y,
// from the end with the smaller coordinate on that axis.
void subPixelLine(TMTC& img, float x1, float y1, float a1, float x2, float y2, float a2,
                  uint32_t color, bool antialias, bool withAlpha) {
    if (!clampLineCoord(x1) || !clampLineCoord(y1) || !clampLineCoord(x2) || !clampLineCoord(y2))
        return;
    if (withAlpha) {
        // Alphas mean 0..1; far-off values are kept where their steps stay finite.
        if (std::isnan(a1) || std::isnan(a2)) return;
        a1 = std::clamp(a1, -kAlphaLimit, kAlphaLimit);
        a2 = std::clamp(a2, -kAlphaLimit, kAlphaLimit);
    }
    const float spanX = std::fabs(x1 - x2), spanY = std::fabs(y1 - y2);
    if (spanX > spanY) {
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            std::swap(a1, a2);
        }
        walkLine(x1, y1, x2, y2, spanX, antialias, withAlpha, a1, a2,
                 [&](int32_t x, int32_t y, uint32_t a) { img.setColor(x, y, color, a); });
    } else {
        if (y2 < y1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            std::swap(a1, a2);
        }
        walkLine(y1, x1, y2, x2, spanY, antialias, withAlpha, a1, a2,
                 [&](int32_t y, int32_t x, uint32_t a) { img.setColor(x, y, color, a); });
    }
}

// Applies fn to every pixel of the clipped box.
template <typename Fn>
bool forEachInBox(TMTC& img, const sBox& box, Fn fn) {
    sBox b = box;
    if (!img.isEnable() || !img.clipping(b)) return false;
    for (int32_t y = b.y; y < b.y + b.h; ++y) {
        psBGRA p = rowOf(img, b.x, y);
        for (int32_t i = 0; i < b.w; ++i) fn(p[i]);
    }
    return true;
}

inline sBox wholeBox(const TMTC& img) {
    return {0, 0, img.m_dwWidth, img.m_dwHeight};
}

// Every pixel of the clipped r whose A is not 255 laid over the colour cellColour(x, y)
// gives; the pixel then takes that colour's whole word.
template <typename Cell>
bool mixInvOver(TMTC& img, const sRect& r, Cell cellColour) {
    sRect rr = r;
    if (!img.isEnable() || !img.clipping(rr)) return false;
    for (int32_t y = rr.y0; y < rr.y1; ++y) {
        psBGRA p = rowOf(img, 0, y);
        for (int32_t x = rr.x0; x < rr.x1; ++x) {
            const uint32_t a = p[x].A;
            if (a == 255) continue;
            sBGRA cc = sBGRA::fromWord(cellColour(x, y));
            pixelPutBlend(&cc, p[x].word(), a);
            p[x] = cc;
        }
    }
    return true;
}

}  // namespace

// ---- lines and frames -----------------------------------------------------------------------

void TMTC::drawLine(int32_t x0, int32_t y0, int32_t a0, int32_t x1, int32_t y1, int32_t a1,
                    uint32_t col, fptrPixelPut4core fnPut) {
    if (fnPut == nullptr || !isEnable()) return;
    const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
    if (dx == 0 && dy == 0) {
        if (inside(x0, y0)) fnPut(pixelAt(x0, y0), col, static_cast<uint32_t>(a0));
        return;
    }
    const bool alongY = std::llabs(dx) < std::llabs(dy);
    const int64_t n = alongY ? std::llabs(dy) : std::llabs(dx);
    // Along the longer axis the coordinate moves by exactly one a step, so only the steps
    // where it lies inside the image need visiting.
    int64_t lo = 0, hi = 0;
    if (alongY ? !visibleSteps(y0, dy > 0 ? 1 : -1, m_dwHeight, n, lo, hi)
               : !visibleSteps(x0, dx > 0 ? 1 : -1, m_dwWidth, n, lo, hi))
        return;
    // Products of two 33-bit values: formed in 128 bits.
    const __int128 da = __int128(a1) - a0;
    for (int64_t e = lo; e <= hi; ++e) {
        const int64_t X = x0 + static_cast<int64_t>(__int128(e) * dx / n);
        const int64_t Y = y0 + static_cast<int64_t>(__int128(e) * dy / n);
        if (X < 0 || X >= m_dwWidth || Y < 0 || Y >= m_dwHeight) continue;
        const int64_t alpha = a0 + static_cast<int64_t>(da * e / n);
        fnPut(pixelAt(int32_t(X), int32_t(Y)), col, static_cast<uint32_t>(alpha));
    }
}

void TMTC::frameBox(const sBox& box, uint32_t colTL, uint32_t colBR, uint32_t a,
                    fptrPixelPut4core fnPut) {
    if (box.w <= 0 || box.h <= 0) return;
    const int64_t x = box.x, y = box.y, w = box.w, h = box.h;
    const int32_t ia = static_cast<int32_t>(a);
    // End coordinates may lie far outside; they are kept to 32 bits (a clamped end is outside
    // the image either way).
    auto line = [&](int64_t xa, int64_t ya, int64_t xb, int64_t yb, uint32_t col) {
        drawLine(clampToInt32(xa), clampToInt32(ya), ia, clampToInt32(xb), clampToInt32(yb), ia,
                 col, fnPut);
    };
    if (w == 1) {
        line(x, y, x, y + h - 1, colTL);
    } else if (h == 1) {
        line(x, y, x + w - 1, y, colTL);
    } else {
        line(x, y, x + w - 2, y, colTL);                      // top, owns the top-left corner
        line(x + w - 1, y, x + w - 1, y + h - 2, colBR);      // right, the top-right corner
        line(x + w - 1, y + h - 1, x + 1, y + h - 1, colBR);  // bottom, the bottom-right
        line(x, y + h - 1, x, y + 1, colTL);                  // left, the bottom-left
    }
}

void TMTC::frameBox(const sBox& box, uint32_t col, uint32_t a, fptrPixelPut4core fnPut) {
    frameBox(box, col, col, a, fnPut);
}

void TMTC::drawBox(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t col, uint32_t a) {
    frameBox(sBox{x, y, w, h}, col, col, a, pixelPutBlend);
}

void TMTC::drawBox(const sBox& box, uint32_t col, uint32_t a) {
    frameBox(box, col, col, a, pixelPutBlend);
}

void TMTC::drawBox(const sBox& box, uint32_t colTL, uint32_t colBR, uint32_t a) {
    frameBox(box, colTL, colBR, a, pixelPutBlend);
}

void TMTC::drawEdge(uint32_t colTL, uint32_t colBR, uint32_t a) {
    frameBox(wholeBox(*this), colTL, colBR, a, pixelPutBlend);
}

void TMTC::drawTextBox(const sBox& box, uint32_t bg, uint32_t edge, uint32_t a) {
    sBox b = box;
    if (!fillBox(b, bg)) return;  // nothing of the box is inside
    drawBox(b, edge, a);
}

void TMTC::DrawLine(float x1, float y1, float x2, float y2, uint32_t color, bool antialias) {
    subPixelLine(*this, x1, y1, 1.0f, x2, y2, 1.0f, color, antialias, false);
}

void TMTC::DrawALine(float x1, float y1, float a1, float x2, float y2, float a2, uint32_t color,
                     bool antialias) {
    subPixelLine(*this, x1, y1, a1, x2, y2, a2, color, antialias, true);
}

// ---- checkerboards and backdrops ------------------------------------------------------------

bool TMTC::fillCheckBoard(const sBox& box, const sSize& sz, uint32_t c0, uint32_t c1) {
    if (sz.x <= 0 || sz.y <= 0) return false;
    sBox b = box;
    if (!isEnable() || !clipping(b)) return false;
    for (int32_t j = 0; j < b.h; ++j) {
        psBGRA p = pixelAt(b.x, b.y + j);
        const int32_t cj = j / sz.y;
        for (int32_t i = 0; i < b.w; ++i)
            p[i] = sBGRA::fromWord(((i / sz.x + cj) & 1) != 0 ? c1 : c0);
    }
    return true;
}

bool TMTC::fillCheckBoardEx(const sBox& box, const sSize& sz, uint32_t c0, uint32_t c1) {
    if (sz.x <= 0 || sz.y <= 0) return false;
    sBox b = box;
    if (!isEnable() || !clipping(b)) return false;
    for (int32_t y = b.y; y < b.y + b.h; ++y) {
        psBGRA p = pixelAt(0, y);
        const int32_t cy = y / sz.y;
        for (int32_t x = b.x; x < b.x + b.w; ++x)
            p[x] = sBGRA::fromWord(((x / sz.x + cy) & 1) != 0 ? c1 : c0);
    }
    return true;
}

bool TMTC::mixInvCheckBoard(const sRect& r, const sPos& cp, const sSize& sz, uint32_t c0,
                            uint32_t c1) {
    if (sz.x <= 0 || sz.y <= 0) return false;
    return mixInvOver(*this, r, [&](int32_t x, int32_t y) {
        // Truncating divisions: the cells either side of cp are one wider.
        const int64_t cell = (int64_t(y) - cp.Y) / sz.y + (int64_t(x) - cp.X) / sz.x;
        return cell % 2 != 0 ? c1 : c0;
    });
}

bool TMTC::mixInvFill(const sRect& r, uint32_t col) {
    return mixInvOver(*this, r, [col](int32_t, int32_t) { return col; });
}

// ---- bitwise effects ------------------------------------------------------------------------

bool TMTC::effectOr(const sBox& box, uint32_t mask) {
    return forEachInBox(*this, box, [mask](sBGRA& p) { p = sBGRA::fromWord(p.word() | mask); });
}

bool TMTC::effectAnd(const sBox& box, uint32_t mask) {
    return forEachInBox(*this, box, [mask](sBGRA& p) { p = sBGRA::fromWord(p.word() & mask); });
}

bool TMTC::effectXor(const sBox& box, uint32_t mask) {
    return forEachInBox(*this, box, [mask](sBGRA& p) { p = sBGRA::fromWord(p.word() ^ mask); });
}

void TMTC::effectXorAll(uint32_t mask) {
    effectXor(wholeBox(*this), mask);
}

void TMTC::FilterAnd(uint32_t mask) {
    effectAnd(wholeBox(*this), mask);
}

void TMTC::FilterOr(uint32_t mask) {
    effectOr(wholeBox(*this), mask);
}

void TMTC::FilterXor(uint32_t mask) {
    effectXor(wholeBox(*this), mask);
}

void TMTC::FilterNot() {
    effectXor(wholeBox(*this), 0x00FFFFFF);
}

// ---- flips and turns ------------------------------------------------------------------------

bool TMTC::flipTB(const sBox& box) {
    sBox b = box;
    if (!isEnable() || !clipping(b)) return false;
    for (int32_t top = b.y, bottom = b.y + b.h - 1; top < bottom; ++top, --bottom) {
        psBGRA t = pixelAt(b.x, top);
        psBGRA u = pixelAt(b.x, bottom);
        std::swap_ranges(t, t + b.w, u);
    }
    return true;
}

void TMTC::flipTB() {
    flipTB(wholeBox(*this));
}

void TMTC::FilterUpsideDown() {
    flipTB(wholeBox(*this));
}

bool TMTC::flipLR(const sBox& box) {
    sBox b = box;
    if (!isEnable() || !clipping(b)) return false;
    for (int32_t y = b.y; y < b.y + b.h; ++y) {
        psBGRA p = pixelAt(b.x, y);
        std::reverse(p, p + b.w);
    }
    return true;
}

void TMTC::flipLR() {
    flipLR(wholeBox(*this));
}

void TMTC::FilterMirror() {
    flipLR(wholeBox(*this));
}

bool TMTC::rot180(const sBox& box) {
    sBox b = box;
    if (!isEnable() || !clipping(b)) return false;
    int32_t top = b.y, bottom = b.y + b.h - 1;
    for (; top < bottom; ++top, --bottom) {
        psBGRA t = pixelAt(b.x, top);
        psBGRA u = pixelAt(b.x, bottom);
        for (int32_t i = 0; i < b.w; ++i) std::swap(t[i], u[b.w - 1 - i]);
    }
    if (top == bottom) {  // the middle row of an odd height
        psBGRA p = pixelAt(b.x, top);
        std::reverse(p, p + b.w);
    }
    return true;
}

void TMTC::rot180() {
    rot180(wholeBox(*this));
}

bool TMTC::FilterRotate180(TMTC& dst) const {
    if (!isEnable() || !dst.isEnable()) return false;
    if (dst.m_dwWidth < m_dwWidth || dst.m_dwHeight < m_dwHeight) return false;
    if (&dst == this) {
        dst.rot180();
        return true;
    }
    const int32_t w = m_dwWidth, h = m_dwHeight;
    for (int32_t y = 0; y < h; ++y) {
        psBGRA d = dst.pixelAt(0, y);
        const sBGRA* s = pixelAt(0, h - 1 - y);
        for (int32_t x = 0; x < w; ++x) d[x] = s[w - 1 - x];
    }
    return true;
}

bool TMTC::FilterRotateRight(TMTC& dest) const {
    if (!isEnable() || !dest.isEnable() || &dest == this) return false;
    const int32_t w = m_dwWidth, h = m_dwHeight;
    if (dest.m_dwWidth < h || dest.m_dwHeight < w) return false;
    for (int32_t i = 0; i < w; ++i) {
        psBGRA d = dest.pixelAt(0, i);
        for (int32_t k = 0; k < h; ++k) d[k] = *pixelAt(i, h - 1 - k);
    }
    return true;
}

bool TMTC::FilterRotateLeft(TMTC& dest) const {
    if (!isEnable() || !dest.isEnable() || &dest == this) return false;
    const int32_t w = m_dwWidth, h = m_dwHeight;
    if (dest.m_dwWidth < h || dest.m_dwHeight < w) return false;
    for (int32_t i = 0; i < w; ++i) {
        psBGRA d = dest.pixelAt(0, i);
        for (int32_t k = 0; k < h; ++k) d[k] = *pixelAt(w - 1 - i, k);
    }
    return true;
}

bool TMTC::findRect(sRect& r) const {
    if (!isEnable()) return false;
    bool found = false;
    sRect out{};
    for (int32_t y = 0; y < m_dwHeight; ++y) {
        const sBGRA* p = pixelAt(0, y);
        int32_t first = -1, last = -1;
        for (int32_t x = 0; x < m_dwWidth; ++x) {
            if (p[x].A == 0) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        if (!found) {
            out = {first, y, last + 1, y + 1};
            found = true;
        } else {
            out.x0 = std::min(out.x0, first);
            out.x1 = std::max(out.x1, last + 1);
            out.y1 = y + 1;
        }
    }
    if (found) r = out;
    return found;
}
