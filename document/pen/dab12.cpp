/*
 * Computes the coverage and colour of each pixel of a single round dab and hands both to a put
 * routine chosen elsewhere, so the blending rule is not decided here. The soft dabs walk a clipped
 * rectangle, and the channel discs are cut into one-pixel-wide spans. The blur dabs share a row
 * walk that tests each pixel against the disc while a window of running sums follows it over the
 * layer. Sizes and positions are checked for finite values and clamped before they become
 * integers. Put routines such as strokePut32, strokePut8 and the tmtcExPut hook must be in place
 * before a dab is drawn.
 */
#include "document/pen/dab12.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/pen/paperpixelput.h"
#include "foundation/channel.h"
#include "foundation/fixedpoint.h"
#include "foundation/pentipimage.h"
#include "foundation/pixelput.h"
#include "foundation/tmtc.h"
#include "foundation/tmtcglobals.h"

namespace {

// Bounds are clamped to this before the cast because converting an out-of-range double to int32_t
// is undefined. The difference of two clamped values can reach 2^31, which is why span lengths are
// held in int64_t.
constexpr double kCoordLimit = 1 << 30;

// A coordinate as an integer, kept well inside the 32-bit range.
int32_t clampCoord(double v) {
    // std::clamp lets NaN through, so callers must have rejected non-finite input first.
    return static_cast<int32_t>(std::clamp(v, -kCoordLimit, kCoordLimit));
}

bool finite3(float a, float b, float c) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

// The comparison r >= 0 admits a radius of exactly 0; each dab has to cope with that case itself.
bool validDab(float r, float cy, float cx) {
    return finite3(r, cy, cx) && r >= 0.0f;
}

// A byte value of a coverage: trunc(v), limited to 0..255.
uint32_t coverageByte(float v) {
    // Written as a negated test so that NaN also ends here as 0 instead of reaching the cast.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint32_t>(v);
}

// The (2k + 1)^2 window of layer pixels round a centre, kept as running column sums so that a
// step one pixel right reads one new column only.
class BlurWindow {
  public:
    // weighted: colour sums of R x A, G x A, B x A (mulTable) over the pixels with alpha, and
    // the alpha sum; else plain R, G, B sums.
    BlurWindow(const CBlockVMTC& layer, int32_t k, bool weighted)
        : m_layer(layer), m_k(k), m_weighted(weighted), m_cols(size_t(2 * k + 1)) {}

    // All columns of the window centred on (x, y) summed from scratch.
    void fill(int32_t x, int32_t y) {
        m_total = {};
        for (int32_t i = 0; i <= 2 * m_k; ++i) {
            // Columns go in from left to right, so slot 0 holds the leftmost one and m_head can
            // start there.
            m_cols[size_t(i)] = column(x - m_k + i, y);
            add(m_cols[size_t(i)], 1);
        }
        m_head = 0;
    }
    // The window moved from centre x - 1 to x on row y.
    void slide(int32_t x, int32_t y) {
        // The sums stored for the leftmost column are subtracted, not read again, so the total
        // stays exact. With k = 1, fill at x = 5 holds columns 4, 5, 6; sliding to 6 overwrites
        // column 4 with column 7 and moves m_head to column 5. It is valid only straight after a
        // fill or slide at x - 1 on the same row.
        add(m_cols[m_head], -1);
        m_cols[m_head] = column(x + m_k, y);
        add(m_cols[m_head], 1);
        m_head = (m_head + 1) % m_cols.size();
    }

    uint64_t r() const { return m_total.r; }
    uint64_t g() const { return m_total.g; }
    uint64_t b() const { return m_total.b; }
    uint64_t a() const { return m_total.a; }
    // Both fill and slide finish with the rightmost column, read downwards, so this is the alpha
    // of the window's bottom right pixel, (x + k, y + k).
    uint32_t lastAlpha() const { return m_lastA; }
    uint64_t pixelCount() const { return uint64_t(2 * m_k + 1) * uint64_t(2 * m_k + 1); }

  private:
    // A window of 2001 x 2001 bytes can sum to 1,021,020,255, and drawBlurDab multiplies its
    // colour sums by 255 afterwards, which 32 bits could not hold.
    struct Sums {
        uint64_t r = 0, g = 0, b = 0, a = 0;
    };

    Sums column(int32_t x, int32_t y) {
        Sums s;
        for (int32_t j = y - m_k; j <= y + m_k; ++j) {
            const uint32_t p = m_layer.PixelGet(x, j);
            const uint32_t A = p >> 24, R = (p >> 16) & 255, G = (p >> 8) & 255, B = p & 255;
            m_lastA = A;
            if (m_weighted) {
                if (A > 0) {
                    s.r += mulTable[R][A];
                    s.g += mulTable[G][A];
                    s.b += mulTable[B][A];
                }
            } else {
                s.r += R;
                s.g += G;
                s.b += B;
            }
            s.a += A;
        }
        return s;
    }
    void add(const Sums& s, int sign) {
        if (sign > 0) {
            m_total.r += s.r, m_total.g += s.g, m_total.b += s.b, m_total.a += s.a;
        } else {
            m_total.r -= s.r, m_total.g -= s.g, m_total.b -= s.b, m_total.a -= s.a;
        }
    }

    // Held by reference, so the layer must outlive the window.
    const CBlockVMTC& m_layer;
    int32_t m_k;
    bool m_weighted;
    // A ring of 2k + 1 column sums, with m_head at the leftmost column, which is the next to be
    // replaced.
    std::vector<Sums> m_cols;
    size_t m_head = 0;
    Sums m_total;
    uint32_t m_lastA = 0;
};

uint32_t packColor(uint64_t r, uint64_t g, uint64_t b, uint64_t a) {
    // Limits each part to a byte so that an average above 255 cannot spill into the neighbouring
    // channel.
    auto byte = [](uint64_t v) { return uint32_t(std::min<uint64_t>(v, 255)); };
    return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

// Walks the rows y0..y1 - 1 and columns x0..x1 - 1: inside(x, y) tells whether a pixel belongs
// to the disc (a row ends when it leaves the disc after entering it); for each pixel that does,
// the window is filled or slid and put(x, y, window) is called.
template <class Inside, class Put>
void walkDisc(BlurWindow& win, int32_t x0, int32_t y0, int32_t x1, int32_t y1, Inside inside,
              Put put) {
    for (int32_t y = y0; y < y1; ++y) {
        bool started = false;
        for (int32_t x = x0; x < x1; ++x) {
            if (!inside(x, y)) {
                // A disc meets a row in one unbroken run, so nothing further right can belong to
                // it. The same fact lets slide assume that its last position was x - 1.
                if (started) break;
                continue;
            }
            if (started) {
                win.slide(x, y);
            } else {
                // The window is summed afresh at the start of each row's run, since the sums of
                // the row above cover other layer rows.
                win.fill(x, y);
                started = true;
            }
            // Called directly after inside for the same pixel; blurDab depends on this order for
            // its shared distance.
            put(x, y, win);
        }
    }
}

// The shared walk of the two blur dabs of level 2; colourOf(window, colour) gives false when
// nothing is put.
template <class ColourOf>
bool blurDab(TMTC& target, const CBlockVMTC& layer, int32_t k, float density, float r, float cy,
             float cx, bool weighted, ColourOf colourOf) {
    if (!validDab(r, cy, cx) || !std::isfinite(density) || k > kMaxBlurHalfSize) return false;
    k = std::max(k, 1);
    sRect rect;
    sPos ofs;
    if (!dabBounds(target, rect, ofs, r, cy, cx)) return false;
    const int64_t fcx = floatToFix(cx), fcy = floatToFix(cy), fr = floatToFix(r);
    const uint32_t d255 = coverageByte(density * 255.0f);
    // Written by inside and read by the put callback, so it holds the distance of the pixel being
    // put.
    int32_t dist = 0;
    auto inside = [&](int32_t x, int32_t y) {
        // Distances are in 16.16 fixed point, where 0x8000 is the half pixel that moves the sample
        // to the pixel's centre. The difference is formed in 64 bits and limited to the 32-bit
        // range that is passed to fixHypot.
        const int64_t dx = int64_t(x) * 65536 - fcx + 0x8000;
        const int64_t dy = int64_t(y) * 65536 - fcy + 0x8000;
        dist = fixHypot(static_cast<int32_t>(std::clamp<int64_t>(dx, INT32_MIN, INT32_MAX)),
                        static_cast<int32_t>(std::clamp<int64_t>(dy, INT32_MIN, INT32_MAX)));
        // The strict test also guards the division by fr below: with a radius of 0 no distance
        // passes it, so nothing is put, though the dab still returns true.
        return dist < fr;
    };
    const fptrTMTCExPut hook = tmtcExPut();
    BlurWindow win(layer, k, weighted);
    walkDisc(win, rect.x0, rect.y0, rect.x1, rect.y1, inside,
             [&](int32_t x, int32_t y, const BlurWindow& w) {
                 uint32_t col = 0;
                 if (!colourOf(w, col)) return;
                 // Falls linearly from 255 at the centre to 1 just inside the rim. With r = 2, fr
                 // is 131072, and a distance of one pixel, 65536, gives 255 - 127 = 128.
                 const uint32_t edge = uint32_t(255 - int64_t(dist) * 255 / fr);
                 hook(target, x, y, col, mulDiv255(edge, d255));
             });
    return true;
}

// The span routine of both directions: along == true walks a row (x varies).
void putAASpan(TChannel& ch, uint32_t value, float coverage, float halfWidth, float line,
               float centre, bool alongRow) {
    if (!finite3(coverage, halfWidth, line) || !std::isfinite(centre) || coverage == 0.0f) return;
    const int32_t lineLen = alongRow ? ch.m_dwWidth : ch.m_dwHeight;
    const int32_t lines = alongRow ? ch.m_dwHeight : ch.m_dwWidth;
    const double fl = std::floor(double(line));
    if (fl < 0 || fl >= lines) return;
    const int32_t li = int32_t(fl);
    const double left = double(centre) - halfWidth, right = double(centre) + halfWidth;
    int64_t l = clampCoord(std::floor(left));
    // The number of pixels touched, whole or in part. A span from 3.75 to 6.25 has l = 3 and count
    // = 7 - 3 = 4; a span of no width on a pixel boundary has count 0 and is dropped below.
    int64_t count = int64_t(clampCoord(std::ceil(right))) - l;
    double firstFrac, lastFrac;
    if (count == 1) {
        // Both ends lie in the same pixel, so its fraction is the span's width: 5.25 to 5.75
        // covers 0.5.
        firstFrac = lastFrac = right - left;
    } else {
        // For 3.75 to 6.25 both end fractions are 0.25, so at coverage 1 pixels 3 to 6 get 63,
        // 255, 255, 63.
        firstFrac = double(l + 1) - left;
        lastFrac = 1.0 - (std::ceil(right) - right);
    }
    const uint32_t full = coverageByte(coverage * 255.0f);
    uint32_t first = coverageByte(float(coverage * firstFrac * 255.0));
    const uint32_t last = coverageByte(float(coverage * lastFrac * 255.0));
    if (l < 0) {
        count += l;
        l = 0;
        // The partly covered end was cut away, so the first visible pixel is an inner one. If only
        // one pixel remains, it is the span's right end and takes last instead: -2.5 to 0.5 leaves
        // pixel 0 at half coverage.
        first = full;
    }
    if (l >= lineLen || count <= 0) return;
    auto put = [&](int64_t p, uint32_t a) {
        const int32_t x = alongRow ? int32_t(p) : li, y = alongRow ? li : int32_t(p);
        strokePut8(ch.seek(x, y), x, y, value, a);
    };
    int64_t p = l;
    if (count > 1) {
        put(p++, first);
        --count;
        // Stops at the channel's far edge as well; p then equals lineLen and the final put is
        // skipped, because the span's true end is outside.
        while (p < lineLen && count > 1) {
            put(p++, full);
            --count;
        }
    }
    // Also the only put for a span of one pixel, for which first is not used.
    if (p < lineLen) put(p, last);
}

void fillAADisc(TChannel& ch, uint32_t value, float density, float r, float cy, float cx,
                bool rows) {
    if (!validDab(r, cy, cx) || !std::isfinite(density) || !(density > 0.0f)) return;
    // Rows stands for the lines the spans lie on: rows of y for Rows, columns of x for Cols.
    const float c = rows ? cy : cx, along = rows ? cx : cy;
    auto span = [&](float cov, float hw, float line) {
        if (rows) {
            putAASpanH(ch, value, cov, hw, line, along);
        } else {
            putAASpanV(ch, value, cov, hw, line, along);
        }
    };
    // A disc less than one pixel across is drawn on the single line that holds its centre.
    if (r < 0.5f) {
        span(density * 0.5f, r, c);
        return;
    }
    const int64_t y0 = clampCoord(std::floor(double(c) - r));
    // The last line that the disc touches, inclusive. With c = 10 and r = 2.25 the lower edge is
    // at 12.25, so y1 = 12 and its covered fraction is 0.25.
    const int64_t y1 = int64_t(clampCoord(std::ceil(double(c) + r))) - 1;
    const float topFrac = float(double(y0 + 1) - (double(c) - r));
    const float botFrac = float((double(c) + r) - double(y1));
    const int64_t lines = rows ? ch.m_dwHeight : ch.m_dwWidth;
    // Only the loop is clipped; y0 and y1 keep their unclipped values, so a line at the channel's
    // edge is not mistaken for the disc's own end line.
    for (int64_t y = std::max<int64_t>(y0, 0); y <= std::min<int64_t>(y1, lines - 1); ++y) {
        const double dy = double(y) - c;
        const double w2 = double(r) * r - dy * dy;
        if (!(w2 > 0)) continue;
        float cov = density;
        if (y == y0) {
            cov = density * topFrac;
        } else if (y == y1) {
            cov = density * botFrac;
        }
        span(cov, float(std::sqrt(w2)), float(y));
    }
}

}  // namespace

// The rectangle is half open: x1 and y1 are one past the last pixel. Both results are written only
// on success. With cx = 2.5 and r = 4 the columns are -2 to 7, clipped to 0 to 7, and ofs.X is 2.
bool dabBounds(const TMTC& img, sRect& rect, sPos& ofs, float r, float cy, float cx) {
    if (!validDab(r, cy, cx)) return false;
    const int32_t x0 = clampCoord(std::floor(double(cx) - r));
    const int32_t y0 = clampCoord(std::floor(double(cy) - r));
    const int32_t x1 = clampCoord(std::ceil(double(cx) + r));
    const int32_t y1 = clampCoord(std::ceil(double(cy) + r));
    sRect c{std::max(x0, 0), std::max(y0, 0), std::min(x1, img.m_dwWidth),
            std::min(y1, img.m_dwHeight)};
    if (c.x0 >= c.x1 || c.y0 >= c.y1) return false;
    rect = c;
    ofs = {c.x0 - x0, c.y0 - y0};
    return true;
}

namespace {

// The soft dab's walk; colourAt(x, y, col) gives the colour of a pixel of the rectangle.
template <class ColourAt>
void softDab(TMTC& img, float density, float r, float cy, float cx, const sRect& rect,
             ColourAt colourAt) {
    // Density as 16.16 fixed point, with 65536 standing for full strength.
    const int32_t g = floatToFix(std::min(density, 1.0f));
    for (int32_t y = rect.y0; y < rect.y1; ++y) {
        for (int32_t x = rect.x0; x < rect.x1; ++x) {
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            int32_t m = 0;
            // With a radius of 0 this is false for every pixel, which keeps the division by r from
            // being reached.
            if (d < r) {
                // Maps the distance to a profile entry, so half the radius reads entry 1023. The
                // clamp keeps the index within the table whatever the rounding of the float
                // product.
                const int32_t i = std::clamp(int32_t(d * 2047.0f / r), 0, kAirProfileSize - 1);
                m = int32_t(airBrushProfile[size_t(i)]);
            }
            strokePut32(reinterpret_cast<psBGRA>(img.seek(x, y)), x, y, colourAt(x, y),
                        uint32_t(fixMul(m, g) >> 16));
        }
    }
}

}  // namespace

void drawSoftDab(TMTC& img, uint32_t col, float density, float r, float cy, float cx) {
    sRect rect;
    sPos ofs;
    if (!std::isfinite(density) || !(density > 0.0f) || !dabBounds(img, rect, ofs, r, cy, cx))
        return;
    softDab(img, density, r, cy, cx, rect, [col](int32_t, int32_t) { return col; });
}

void drawSoftDabPicked(TMTC& img, uint32_t col, const CPenTC& picked, float density, float r,
                       float cy, float cx) {
    sRect rect;
    sPos ofs;
    if (!std::isfinite(density) || !(density > 0.0f) || !dabBounds(img, rect, ofs, r, cy, cx))
        return;
    sSize start;
    if (!picked.isEnable() || !picked.getOffset(start, r)) return;
    // Folds the clipping and the rectangle's position into one shift from target to picked
    // coordinates. With start.x = 10, ofs.X = 2 and rect.x0 = 0, target column 0 reads picked
    // column 12.
    const int64_t sx = int64_t(start.x) + ofs.X - rect.x0;
    const int64_t sy = int64_t(start.y) + ofs.Y - rect.y0;
    softDab(img, density, r, cy, cx, rect, [&](int32_t x, int32_t y) {
        const int64_t px = sx + x, py = sy + y;
        // A position outside the picked square falls back to the dab's own colour, so getColor is
        // called only with coordinates inside it.
        if (px < 0 || py < 0 || px >= picked.m_dwWidth || py >= picked.m_dwHeight) return col;
        const uint32_t p = picked.getColor(int32_t(px), int32_t(py));
        return (p >> 24) != 0 ? p : col;
    });
}

void fillAADiscRows(TChannel& ch, uint32_t value, float density, float r, float cy, float cx) {
    fillAADisc(ch, value, density, r, cy, cx, true);
}

void fillAADiscCols(TChannel& ch, uint32_t value, float density, float r, float cy, float cx) {
    fillAADisc(ch, value, density, r, cy, cx, false);
}

void putAASpanH(TChannel& ch, uint32_t value, float coverage, float halfWidth, float row,
                float centre) {
    putAASpan(ch, value, coverage, halfWidth, row, centre, true);
}

void putAASpanV(TChannel& ch, uint32_t value, float coverage, float halfWidth, float col,
                float centre) {
    putAASpan(ch, value, coverage, halfWidth, col, centre, false);
}

bool drawBlurDab(TMTC& target, const CBlockVMTC& layer, int32_t k, float density, float r, float cy,
                 float cx) {
    return blurDab(
        target, layer, k, density, r, cy, cx, true, [](const BlurWindow& w, uint32_t& col) {
            const uint64_t s = w.a();
            // A fully transparent window has no colour to average, and the divisions below would
            // be by zero.
            if (s == 0) return false;
            // Colour is divided by the alpha sum but alpha by the pixel count, so clear pixels
            // thin the result without tinting it. With k = 1 and three of nine pixels at alpha
            // 255, s is 765 and the alpha becomes 85, while the colour comes from those three
            // alone.
            col = packColor(w.r() * 255 / s, w.g() * 255 / s, w.b() * 255 / s, s / w.pixelCount());
            return true;
        });
}

bool drawBlurDabProtected(TMTC& target, const CBlockVMTC& layer, int32_t k, float density, float r,
                          float cy, float cx) {
    return blurDab(target, layer, k, density, r, cy, cx, false,
                   [](const BlurWindow& w, uint32_t& col) {
                       const uint64_t n = w.pixelCount();
                       // The division cannot be by zero: blurDab raises k to at least 1, so a
                       // window has 9 pixels or more.
                       col = packColor(w.r() / n, w.g() / n, w.b() / n, w.lastAlpha());
                       return true;
                   });
}

void drawBlurDab1(TMTC& target, const CBlockVMTC& layer, int32_t k, float r, float cy, float cx) {
    if (!validDab(r, cy, cx) || k > kMaxBlurHalfSize) return;
    k = std::max(k, 1);
    const int64_t r4 = clampCoord(std::trunc(4.0 * r));
    const int64_t r4sq = r4 * r4;
    // A radius below a quarter pixel truncates to 0 here, which would leave a zero divisor for the
    // coverage.
    if (r4sq == 0) return;
    const int64_t x4 = clampCoord(std::trunc(4.0 * cx)), y4 = clampCoord(std::trunc(4.0 * cy));
    // Pixels outside the target take nothing from pv11_PixelPut, so the walk keeps to it.
    const int32_t x0 = std::max(clampCoord(std::trunc(double(cx) - r)), 0);
    const int32_t y0 = std::max(clampCoord(std::trunc(double(cy) - r)), 0);
    // The box is deliberately roomy, reaching past the right edge; the corner test in inside
    // decides which pixels are painted.
    const int32_t x1 = std::min(clampCoord(std::trunc(double(cx) + r + 1)) + 1, target.m_dwWidth);
    const int32_t y1 = std::min(clampCoord(std::trunc(double(cy) + r + 1)) + 1, target.m_dwHeight);
    auto sq = [](int64_t dx, int64_t dy) { return dx * dx + dy * dy; };
    auto inside = [&](int32_t x, int32_t y) {
        // A pixel is 4 quarter units wide, so its other corners lie at + 4. With r = 2 and centre
        // (4, 4), r4sq is 64 and pixel (3, 3) passes, while (5, 4) fails because its right corners
        // are exactly 8 away.
        const int64_t ax = 4 * int64_t(x) - x4, ay = 4 * int64_t(y) - y4;
        return sq(ax, ay) < r4sq && sq(ax + 4, ay) < r4sq && sq(ax, ay + 4) < r4sq &&
               sq(ax + 4, ay + 4) < r4sq;
    };
    BlurWindow win(layer, k, false);
    walkDisc(win, x0, y0, x1, y1, inside, [&](int32_t x, int32_t y, const BlurWindow& w) {
        const uint64_t n = w.pixelCount();
        const int64_t d = sq(4 * int64_t(x) - x4, 4 * int64_t(y) - y4);
        // Since d is below r4sq for a pixel that passed inside, the result stays within 1 to 255.
        // In the same example pixel (4, 4) has d = 0 and gets 255, and (3, 3) has d = 32 and gets
        // 128.
        const uint32_t cov = uint32_t(255 - d * 255 / r4sq);
        target.pv11_PixelPut(x, y, packColor(w.r() / n, w.g() / n, w.b() / n, 0), cov);
    });
}
