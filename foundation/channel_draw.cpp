// Anti-aliased drawing into 8-bit channels: filled circles at sub-pixel centres, runs along a
// row or a column, filled polygons, thick straight lines and grids of dots.  The results are
// coverage masks, so most routines can run in only-raise mode, where a pixel is written only
// when the new value exceeds the stored one.
//
// Circles sample coverage in fifths of a pixel (5 x 5 points a pixel), runs in sixty-fourths
// (64 points along the run).  Conversions from float to integer truncate toward zero.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/channel.h"
#include "foundation/geometry.h"

namespace {

fptrChannelExPut g_channelExPut = &channelExPutDefault;

// v clamped into -limit..limit and truncated toward zero; NaN gives 0.  Keeps hostile coordinates
// from undefined conversions and the products below from overflowing.
int64_t truncClamped(double v, double limit) {
    if (std::isnan(v)) return 0;
    return static_cast<int64_t>(std::clamp(v, -limit, limit));
}

constexpr double kInt32Limit = 2147483647.0;
// Coordinates in fifths or sixty-fourths of a pixel are kept within 2^40: far beyond any
// image, and small enough that squared distances times 255 fit the wide type.
constexpr double kSubLimit = 1099511627776.0;

int32_t truncI32(double v) {
    return static_cast<int32_t>(truncClamped(v, kInt32Limit));
}

// The pixel range lo..hi (inclusive) clipped to 0..n - 1; false when nothing is left.
bool clipRange(int64_t& lo, int64_t& hi, int32_t n) {
    lo = std::max<int64_t>(lo, 0);
    hi = std::min<int64_t>(hi, int64_t(n) - 1);
    return lo <= hi;
}

__extension__ typedef __int128 int128;

// A circle set up for its pixel walk.
struct CircleSetup {
    int64_t x0, x1, y0, y1;  // clipped pixel range, inclusive
    int64_t cx, cy, k;       // centre and radius in fifths
    bool smallR;             // r <= 3: every pixel is an edge pixel
};

// Visits the pixels of a circle (shared by both circle routines): classifies each pixel of the
// clipped range as interior or edge (skipped pixels are not visited), counts the edge pixel's
// covered samples w (0..25) and, when needO, the radial fall-off o = 255 - d² x 255 div R2 at
// least 0 of the pixel's top-left corner.  W is the integer type of the squared distances.
template <typename W, typename Visit>
void circlePixels(const CircleSetup& cs, bool needO, Visit visit) {
    const W R2 = W(cs.k) * W(cs.k);
    const auto out = [R2](W a, W b) { return a * a + b * b >= R2; };
    for (int64_t y = cs.y0; y <= cs.y1; ++y) {
        const W t = W(5 * y - cs.cy);
        for (int64_t x = cs.x0; x <= cs.x1; ++x) {
            const W v = W(5 * x - cs.cx);
            bool interior = false;
            if (!cs.smallR) {
                const int n = int(out(v, t)) + int(out(v + 5, t)) + int(out(v, t + 5)) +
                              int(out(v + 5, t + 5));
                if (n == 4) continue;
                interior = n == 0;
            }
            int32_t w = 25;
            if (!interior) {
                w = 0;
                for (int j = 0; j < 5; ++j) {
                    const W tj = t + j;
                    const W tj2 = tj * tj;
                    for (int i = 0; i < 5; ++i) {
                        const W vi = v + i;
                        if (vi * vi + tj2 < R2) ++w;
                    }
                }
            }
            int32_t o = 0;
            if (needO && R2 > 0) {
                const W f = W(255) - (v * v + t * t) * W(255) / R2;
                o = f < 0 ? 0 : static_cast<int32_t>(f);
            }
            visit(static_cast<int32_t>(x), static_cast<int32_t>(y), interior, w, o);
        }
    }
}

// Sets up the circle of (mx, my, r) on a channel of w x h pixels; false when nothing of it
// can touch the channel (or r <= 0).
bool setupCircle(float mx, float my, float r, int32_t w, int32_t h, CircleSetup& cs) {
    if (!(r > 0) || std::isnan(mx) || std::isnan(my)) return false;
    const double dmx = mx, dmy = my, dr = r;
    cs.x0 = truncClamped(dmx - dr, kSubLimit);
    cs.x1 = truncClamped(dmx + dr, kSubLimit);
    cs.y0 = truncClamped(dmy - dr, kSubLimit);
    cs.y1 = truncClamped(dmy + dr, kSubLimit);
    if (!clipRange(cs.x0, cs.x1, w) || !clipRange(cs.y0, cs.y1, h)) return false;
    cs.k = truncClamped(5.0 * dr, kSubLimit);
    cs.cx = truncClamped(5.0 * dmx, kSubLimit);
    cs.cy = truncClamped(5.0 * dmy, kSubLimit);
    cs.smallR = dr <= 3.0;
    return true;
}

// True when every squared distance (times 255) of the circle fits 64 bits.
bool circleFits64(const CircleSetup& cs) {
    constexpr int64_t kLimit = int64_t(1) << 26;
    const int64_t m =
        std::max({std::abs(5 * cs.x0 - cs.cx), std::abs(5 * cs.x1 + 5 - cs.cx),
                  std::abs(5 * cs.y0 - cs.cy), std::abs(5 * cs.y1 + 5 - cs.cy), cs.k});
    return m < kLimit;
}

template <typename Visit>
void forCirclePixels(const CircleSetup& cs, bool needO, Visit visit) {
    if (circleFits64(cs)) {
        circlePixels<int64_t>(cs, needO, visit);
    } else {
        circlePixels<int128>(cs, needO, visit);
    }
}

// Coverage of a run's pixel x for the value val, the run centred at c with half-length half
// (all in sixty-fourths): val when the pixel lies wholly inside, else n x val shifted right by
// 6, n the number of i in 0..63 with |64x + i - c| < half.
int64_t runCoverage(int64_t x, int64_t c, int64_t half, int64_t val) {
    const int64_t e = c - 64 * x;
    if (std::abs(e) + 64 < half) return val;
    // |64x + i - c| = |i - e| < half  <=>  e - half < i < e + half.
    const int64_t lo = std::max<int64_t>(e - half + 1, 0);
    const int64_t hi = std::min<int64_t>(e + half - 1, 63);
    const int64_t n = hi >= lo ? hi - lo + 1 : 0;
    return (n * val) >> 6;
}

// A run along one axis of n pixels, set up for its pixel walk: the clipped pixel range lo..hi
// (inclusive) and the run's centre c and half length half in sixty-fourths.
struct RunSetup {
    int64_t lo, hi, c, half;

    // f(k, coverage of pixel k for the value val) along the range.
    template <class F>
    void each(int64_t val, F&& f) const {
        for (int64_t k = lo; k <= hi; ++k) f(static_cast<int32_t>(k), runCoverage(k, c, half, val));
    }
};

// The run from a1 to a2 (a pixel of margin at each end); false for NaN or when nothing is
// left.
bool spanRun(float a1, float a2, int32_t n, RunSetup& run) {
    if (std::isnan(a1) || std::isnan(a2)) return false;
    run.lo = truncClamped(double(a1) - 1.0, kSubLimit);
    run.hi = truncClamped(double(a2) + 1.0, kSubLimit);
    if (!clipRange(run.lo, run.hi, n)) return false;
    run.half = truncClamped((double(a2) - a1) / 2.0 * 64.0, kSubLimit);
    run.c = truncClamped((double(a1) + a2) / 2.0 * 64.0, kSubLimit);
    return true;
}

// The run of radius r around m; false when nothing is left.
bool radiusRun(float m, float r, int32_t n, RunSetup& run) {
    run.lo = truncClamped(double(m) - r, kSubLimit);
    run.hi = truncClamped(double(m) + r, kSubLimit);
    if (!clipRange(run.lo, run.hi, n)) return false;
    run.half = truncClamped(64.0 * r, kSubLimit);
    run.c = truncClamped(64.0 * m, kSubLimit);
    return true;
}

// The cross coordinate of an ex run (m truncated) inside 0..n - 1, or -1.
int32_t runLine(float m, int32_t n) {
    const int64_t v = truncClamped(m, kSubLimit);
    return v >= 0 && v < n ? static_cast<int32_t>(v) : -1;
}

// One crossing of a polygon edge with a row (or column) of the polygon passes.
struct Crossing {
    float at = 0;
    bool shallow = false;
    float slope = 0;
};

// The crossings of the edges of pts with the line u (a row when rows, else a column),
// averaged over the four sub-lines u, u + 0.25, u + 0.5 and u + 0.75, sorted.
void polyCrossings(const std::vector<sPos>& pts, int32_t u, bool rows, std::vector<Crossing>& out) {
    out.clear();
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        // a: the coordinate along the line, b: the one across it.
        float a0 = float(rows ? pts[i].X : pts[i].Y), b0 = float(rows ? pts[i].Y : pts[i].X);
        float a1 = float(rows ? pts[i + 1].X : pts[i + 1].Y);
        float b1 = float(rows ? pts[i + 1].Y : pts[i + 1].X);
        if (b0 == b1) continue;
        // The far end is pulled back a little so that a vertex on a line is counted once.
        if (b0 > b1) {
            b0 = float(double(b0) - 0.01);
        } else {
            b1 = float(double(b1) - 0.01);
        }
        const double lo = std::min(b0, b1), hi = std::max(b0, b1);
        double sum = 0;
        int cnt = 0;
        for (int s = 0; s < 4; ++s) {
            const double bs = double(u) + 0.25 * s;
            if (bs < lo || bs > hi) continue;
            sum += double(a0) + (bs - b0) * (double(a1) - a0) / (double(b1) - b0);
            ++cnt;
        }
        if (cnt == 0) continue;
        Crossing c;
        c.at = float(sum / cnt);
        const double dx = rows ? double(a1) - a0 : double(b1) - b0;
        const double dy = rows ? double(b1) - b0 : double(a1) - a0;
        c.shallow = std::abs(dx) >= std::abs(dy);
        c.slope = float(std::abs((double(a1) - a0) / (double(b1) - b0)));
        out.push_back(c);
    }
    // Neighbours exchanged while out of order: a stable sort by position.
    std::stable_sort(out.begin(), out.end(),
                     [](const Crossing& p, const Crossing& q) { return p.at < q.at; });
}

}  // namespace

bool channelExPutDefault(TChannel* ch, int32_t x, int32_t y, uint32_t col, uint32_t a) {
    return ch != nullptr && ch->setColor(x, y, col, a);
}

fptrChannelExPut channelExPut() {
    return g_channelExPut;
}

fptrChannelExPut setChannelExPut(fptrChannelExPut fn) {
    fptrChannelExPut old = g_channelExPut;
    g_channelExPut = fn != nullptr ? fn : &channelExPutDefault;
    return old;
}

void TChannel::exDrawCircle8(float mx, float my, float r, uint8_t color, float alpha,
                             bool antialias, bool ifAboveOnly) {
    CircleSetup cs;
    if (!isEnable() || !setupCircle(mx, my, r, m_dwWidth, m_dwHeight, cs)) return;
    const int64_t a255 = truncClamped(double(alpha) * 255.0, kInt32Limit);
    const int64_t m = truncClamped(double(color) * double(alpha), kInt32Limit);
    const fptrChannelExPut put = channelExPut();
    forCirclePixels(cs, false, [&](int32_t x, int32_t y, bool interior, int32_t w, int32_t) {
        if (interior) {
            if (!ifAboveOnly) {
                put(this, x, y, color, uint32_t(a255));
            } else if (PixelGet(x, y) < m) {
                put(this, x, y, uint32_t(m), 255);
            }
        } else if (antialias) {
            const int64_t A = a255 * w / 25;
            if (!ifAboveOnly) {
                put(this, x, y, color, uint32_t(A));
            } else if (PixelGet(x, y) < A) {
                put(this, x, y, uint32_t(A), 255);
            }
        } else {
            put(this, x, y, color, uint32_t(a255));
        }
    });
}

void TChannel::pv11_DrawCircle(float mx, float my, float r, uint8_t color, float alpha,
                               bool ifAboveOnly, bool doSmooth) {
    CircleSetup cs;
    if (!isEnable() || !setupCircle(mx, my, r, m_dwWidth, m_dwHeight, cs)) return;
    // With a radius below a fifth no sample is covered: every put would have alpha 0.
    if (cs.k == 0) return;
    const int64_t m = truncClamped(double(color) * double(alpha), kInt32Limit);
    forCirclePixels(cs, doSmooth, [&](int32_t x, int32_t y, bool interior, int32_t w, int32_t o) {
        if (interior) {
            const int64_t A = doSmooth ? m * o / 256 : m;
            if (!ifAboveOnly || PixelGet(x, y) < A) pv11_PixelPut(x, y, uint32_t(A), 255);
        } else {
            const int64_t B = doSmooth ? m * o * w / 6400 : m * w / 25;
            if (!ifAboveOnly) {
                pv11_PixelPut(x, y, color, uint32_t(B));
            } else if (PixelGet(x, y) < B) {
                pv11_PixelPut(x, y, uint32_t(B), 255);
            }
        }
    });
}

void TChannel::pv61DrawAntiXLine(float x1, float x2, int32_t y, uint8_t color, float alpha,
                                 bool ifAboveOnly) {
    RunSetup run;
    if (!isEnable() || y < 0 || y >= m_dwHeight || !spanRun(x1, x2, m_dwWidth, run)) return;
    const int64_t val = uint8_t(truncClamped(double(color) * double(alpha), kInt32Limit));
    run.each(val, [&](int32_t x, int64_t cov) {
        if (!ifAboveOnly || PixelGet(x, y) < cov) pv11_PixelPut(x, y, uint32_t(cov), 255);
    });
}

void TChannel::pv61DrawAntiYLine(float y1, float y2, int32_t x, uint8_t color, float alpha,
                                 bool ifAboveOnly) {
    RunSetup run;
    if (!isEnable() || x < 0 || x >= m_dwWidth || !spanRun(y1, y2, m_dwHeight, run)) return;
    const int64_t val = uint8_t(truncClamped(double(color) * double(alpha), kInt32Limit));
    run.each(val, [&](int32_t y, int64_t cov) {
        if (!ifAboveOnly || PixelGet(x, y) < cov) pv11_PixelPut(x, y, uint32_t(cov), 255);
    });
}

void TChannel::exDrawAntiXLine(float mx, float my, float r, uint8_t /*color*/, float alpha,
                               bool /*ifAboveOnly*/) {
    if (!isEnable() || std::isnan(mx) || std::isnan(my) || std::isnan(r)) return;
    const int32_t y = runLine(my, m_dwHeight);
    RunSetup run;
    if (y < 0 || !radiusRun(mx, r, m_dwWidth, run)) return;
    const fptrChannelExPut put = channelExPut();
    run.each(truncClamped(double(alpha) * 255.0, kInt32Limit), [&](int32_t x, int64_t cov) {
        if (PixelGet(x, y) < cov) put(this, x, y, uint32_t(cov), 255);
    });
}

void TChannel::exDrawAntiYLine(float mx, float my, float r, uint8_t /*color*/, float alpha,
                               bool /*ifAboveOnly*/) {
    if (!isEnable() || std::isnan(mx) || std::isnan(my) || std::isnan(r)) return;
    const int32_t x = runLine(mx, m_dwWidth);
    RunSetup run;
    if (x < 0 || !radiusRun(my, r, m_dwHeight, run)) return;
    const fptrChannelExPut put = channelExPut();
    run.each(truncClamped(double(alpha) * 255.0, kInt32Limit), [&](int32_t y, int64_t cov) {
        if (PixelGet(x, y) < cov) put(this, x, y, uint32_t(cov), 255);
    });
}

bool TChannel::DrawPolyRect(const sPos* p, int32_t num) {
    if (p == nullptr || num < 4 || !isEnable()) return false;
    std::vector<sPos> pts(p, p + num);
    pts.erase(std::unique(pts.begin(), pts.end(),
                          [](const sPos& a, const sPos& b) { return a.X == b.X && a.Y == b.Y; }),
              pts.end());
    // A closed triangle has four points.
    if (pts.size() < 4) return false;

    int32_t minX = 10000, minY = 10000, maxX = 0, maxY = 0;
    for (const sPos& q : pts) {
        minX = std::min(minX, q.X);
        minY = std::min(minY, q.Y);
        maxX = std::max(maxX, q.X);
        maxY = std::max(maxY, q.Y);
    }
    minX = std::max(minX, 0);
    minY = std::max(minY, 0);
    maxX = std::min(maxX, m_dwWidth);
    maxY = std::min(maxY, m_dwHeight);

    std::vector<Crossing> cr;
    for (int32_t y = minY; y <= maxY; ++y) {
        polyCrossings(pts, y, true, cr);
        for (size_t k = 0; k + 1 < cr.size(); k += 2) {
            float A = std::max(cr[k].at, 0.0f);
            float B = std::min(cr[k + 1].at, float(m_dwWidth));
            if (cr[k].shallow) A = float(double(A) + cr[k].slope / 2.0);
            if (cr[k + 1].shallow) B = float(double(B) - cr[k + 1].slope / 2.0);
            if (B > A) pv61DrawAntiXLine(A, B, y, 255, 1.0f, true);
        }
    }
    for (int32_t x = minX; x <= maxX; ++x) {
        polyCrossings(pts, x, false, cr);
        for (size_t k = 0; k + 1 < cr.size(); k += 2) {
            float A = std::max(cr[k].at, 0.0f);
            float B = std::min(cr[k + 1].at, float(m_dwHeight));
            if (!cr[k].shallow) A = float(double(A) + cr[k].slope / 2.0);
            if (!cr[k + 1].shallow) B = float(double(B) - cr[k + 1].slope / 2.0);
            if (B > A) pv61DrawAntiYLine(A, B, x, 255, 1.0f, true);
        }
    }
    return true;
}

bool TChannel::DrawPolygon(const sPos* p, int32_t num) {
    if (p == nullptr || num < 3) return false;
    std::vector<sPos> closed(p, p + num);
    closed.push_back(p[0]);
    return DrawPolyRect(closed.data(), num + 1);
}

void TChannel::DrawNLine(float x1, float y1, float x2, float y2, float n, uint8_t /*color*/) {
    const double half = double(n) / 2.0;
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    const double len = std::sqrt(dx * dx + dy * dy);
    double ox = 0, oy = 0;
    if (len != 0) {
        ox = -dy / len * half;
        oy = dx / len * half;
    }
    const sPos c[5] = {
        {truncI32(x1 + ox), truncI32(y1 + oy)}, {truncI32(x2 + ox), truncI32(y2 + oy)},
        {truncI32(x2 - ox), truncI32(y2 - oy)}, {truncI32(x1 - ox), truncI32(y1 - oy)},
        {truncI32(x1 + ox), truncI32(y1 + oy)},
    };
    DrawPolyRect(c, 5);
}

bool TChannel::drawPattern(float ofsX, float ofsY, float w, float h, float pitX, float pitY,
                           float r) {
    // A pitch of 0 or less (or not a number) would never end the walk.
    if (!(pitX > 0) || !(pitY > 0)) return false;
    if (!isEnable()) return false;
    const float xmax = clampSingle(w, 2, float(m_dwWidth));
    const float ymax = clampSingle(h, 2, float(m_dwHeight));
    for (float y = ofsY; y <= ymax;) {
        for (float x = ofsX; x <= xmax;) {
            exDrawCircle8(x, y, r, 255, 1.0f, true, false);
            const float nx = x + pitX;
            if (!(nx > x)) break;  // a pitch too small to move x any more
            x = nx;
        }
        const float ny = y + pitY;
        if (!(ny > y)) break;
        y = ny;
    }
    return true;
}
