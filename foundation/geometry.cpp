/*
 * Does the arithmetic on rectangles, boxes, points, ranges and fractions. A rectangle holds two
 * corners, the second one exclusive, and a box holds a corner and its extents; clipping and
 * joining boxes converts them to rectangles and back. Coordinates that are stored mostly wrap
 * through add32 and sub32, whereas containment, gap and area tests widen to 64 bits to compare
 * true sums. Floating-point results return to integers through saturateToInt32.
 */
#include "foundation/geometry.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

// Sums and differences of coordinates wrap like the 32-bit registers they were written for
// instead of being undefined on overflow.
inline int32_t add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t sub32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t neg32(int32_t a) {
    // INT32_MIN has no positive counterpart and comes back unchanged, so normalizeBox can leave
    // that one negative extent.
    return sub32(0, a);
}

}  // namespace

int32_t saturateToInt32(double v) {
    // NaN fails both limit comparisons and would reach the cast, where its conversion is
    // undefined. The cast truncates, so callers that want another rounding apply it first.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// ---- rectangles and boxes -------------------------------------------------------------------

void normalizeBox(sBox& b) {
    if (b.w < 0) {
        // The origin moves while w is still negative: x = 10 with w = -4 becomes x = 6 with w = 4.
        b.x = add32(b.x, b.w);
        b.w = neg32(b.w);
    }
    if (b.h < 0) {
        b.y = add32(b.y, b.h);
        b.h = neg32(b.h);
    }
}

sBox pointsToBox(sPos start, sPos end) {
    // The extent is the plain difference, without adding one: X values 2 and 5 give x = 2 and w =
    // 3, in either order.
    sBox b{start.X, start.Y, sub32(end.X, start.X), sub32(end.Y, start.Y)};
    normalizeBox(b);
    return b;
}

sBox setBox(sPos pos, sSize size) {
    return {pos.X, pos.Y, size.x, size.y};
}
sRect sizeToRect(sSize s) {
    return {0, 0, s.x, s.y};
}
TRect sizeToTRect(sSize s) {
    return {0, 0, s.x, s.y};
}
sBox sizeToBox(sSize s) {
    return {0, 0, s.x, s.y};
}

sRect boxToRect(const sBox& b) {
    return {b.x, b.y, add32(b.x, b.w), add32(b.y, b.h)};
}
sRect boxToRect2(const sBox& b) {
    return boxToRect(b);
}

sBox rectToBox(const sRect& r) {
    return {r.x0, r.y0, sub32(r.x1, r.x0), sub32(r.y1, r.y0)};
}
sBox tRectToBox(const TRect& r) {
    return {r.Left, r.Top, sub32(r.Right, r.Left), sub32(r.Bottom, r.Top)};
}
sSize rectToSize(const sRect& r) {
    return {sub32(r.x1, r.x0), sub32(r.y1, r.y0)};
}

sFRect boxToFRect(const sBox& b) {
    // The sums in 64 bits, so that they cannot wrap, then to float.
    return {static_cast<float>(b.x), static_cast<float>(b.y),
            static_cast<float>(int64_t(b.x) + b.w), static_cast<float>(int64_t(b.y) + b.h)};
}

sRect fRectToRect(const sFRect& r) {
    // Rounds outward so that the result covers the whole input: 1.2 to 3.1 becomes 1 to 4.
    return {saturateToInt32(std::floor(double(r.x0))), saturateToInt32(std::floor(double(r.y0))),
            saturateToInt32(std::ceil(double(r.x1))), saturateToInt32(std::ceil(double(r.y1)))};
}

sBox fRectToBox(const sFRect& r) {
    return rectToBox(fRectToRect(r));
}

namespace {

template <typename T>
bool clipAxis(T& a0, T& a1, T b0, T b1) {
    // Clips a0..a1 to b0..b1, so 2..12 against 5..10 gives 5..10. A failure may come after a0 has
    // been changed: 1..3 against 5..10 leaves 5..3.
    if (a0 < b0)
        a0 = b0;
    else if (a0 > b1)
        return false;
    if (a1 > b1)
        a1 = b1;
    else if (a1 < b0)
        return false;
    return true;
}

}  // namespace

bool clipRect(sRect& a, const sRect& b) {
    // When this fails the y edges are still unclipped, so a must not be used as a clipped
    // rectangle after a false result.
    if (!clipAxis(a.x0, a.x1, b.x0, b.x1)) return false;
    if (!clipAxis(a.y0, a.y1, b.y0, b.y1)) return false;
    // Intervals that merely touch pass clipAxis: 10..20 against 0..10 becomes 10..10, which has no
    // width and is rejected here.
    return a.x0 < a.x1 && a.y0 < a.y1;
}

bool clipFRect(sFRect& a, const sFRect& b) {
    if (!clipAxis(a.x0, a.x1, b.x0, b.x1)) return false;
    if (!clipAxis(a.y0, a.y1, b.y0, b.y1)) return false;
    return a.x0 < a.x1 && a.y0 < a.y1;
}

bool clipRectToSize(sRect& a, sSize s) {
    return clipRect(a, sizeToRect(s));
}
bool clipRectToSize(sRect& a, int32_t w, int32_t h) {
    return clipRect(a, sRect{0, 0, w, h});
}

bool clipBox(sBox& a, const sRect& r) {
    sRect t = boxToRect(a);
    bool ok = clipRect(t, r);
    // Written back even when the clip failed, in which case the extents may be zero or negative.
    a = rectToBox(t);
    return ok;
}

bool clipBoxToSize(sBox& a, sSize s) {
    return clipBox(a, sizeToRect(s));
}
bool clipBoxToSize(sBox& a, int32_t w, int32_t h) {
    return clipBox(a, sRect{0, 0, w, h});
}
bool clipBoxToBox(sBox& a, const sBox& b) {
    return clipBox(a, boxToRect(b));
}

void deflateBox(sBox& b, int32_t n) {
    b.x = add32(b.x, n);
    b.y = add32(b.y, n);
    // The origin has moved in by n, so the extent loses 2n to bring the far edge in by n as well.
    // Nothing stops at zero: w = 3 with n = 2 gives -1.
    b.w = sub32(b.w, add32(n, n));
    b.h = sub32(b.h, add32(n, n));
}

void deflateRect(sRect& r, int32_t n) {
    r.x0 = add32(r.x0, n);
    r.y0 = add32(r.y0, n);
    r.x1 = sub32(r.x1, n);
    r.y1 = sub32(r.y1, n);
}

void inflateRect2(sRect& r, int32_t n) {
    deflateRect(r, neg32(n));
}

void moveRect(sRect& r, int32_t dx, int32_t dy) {
    r.x0 = add32(r.x0, dx);
    r.y0 = add32(r.y0, dy);
    r.x1 = add32(r.x1, dx);
    r.y1 = add32(r.y1, dy);
}

void moveBox(sBox& b, int32_t dx, int32_t dy) {
    b.x = add32(b.x, dx);
    b.y = add32(b.y, dy);
}

void extendRectToPoint(sRect& r, int32_t x, int32_t y) {
    // The far edge is exclusive, so it goes one past the point: 0..5 extended to 7 becomes 0..8.
    // One edge moves per axis at most, which is enough when x0 <= x1.
    if (x < r.x0)
        r.x0 = x;
    else if (x >= r.x1)
        r.x1 = add32(x, 1);
    if (y < r.y0)
        r.y0 = y;
    else if (y >= r.y1)
        r.y1 = add32(y, 1);
}

void unionRect2(sRect& a, const sRect& b) {
    // Edges are compared without regard to emptiness, so an all-zero b still pulls a towards the
    // origin.
    if (b.x0 < a.x0) a.x0 = b.x0;
    if (b.y0 < a.y0) a.y0 = b.y0;
    if (b.x1 > a.x1) a.x1 = b.x1;
    if (b.y1 > a.y1) a.y1 = b.y1;
}

void unionRect(sRect& a, const sRect& b) {
    unionRect2(a, b);
}

void extendRectToBox(sRect& r, const sRect& other) {
    // extendRectToPoint takes contained points, hence the last column and row rather than the
    // exclusive edges. For 3..9 the columns are 3 and 8, and adding one restores the edge 9.
    const int32_t xr = sub32(other.x1, 1);
    const int32_t yb = sub32(other.y1, 1);
    extendRectToPoint(r, other.x0, other.y0);
    extendRectToPoint(r, xr, other.y0);
    extendRectToPoint(r, other.x0, yb);
    extendRectToPoint(r, xr, yb);
}

void unionBox(sBox& a, const sBox& b) {
    sRect ra = boxToRect(a);
    extendRectToBox(ra, boxToRect(b));
    a = rectToBox(ra);
}

void clearRect(sRect& r) {
    r = sRect{};
}

sRect setRect(sPos p, sSize s) {
    return {p.X, p.Y, add32(p.X, s.x), add32(p.Y, s.y)};
}

sFRect pointsToFRect(sFPos a, sFPos b) {
    sFRect r;
    r.x0 = a.x < b.x ? a.x : b.x;
    r.y0 = a.y < b.y ? a.y : b.y;
    // Adding 1 puts the farther point inside the exclusive edge: 2 and 5 give 2..6.
    r.x1 = (a.x < b.x ? b.x : a.x) + 1.0f;
    r.y1 = (a.y < b.y ? b.y : a.y) + 1.0f;
    return r;
}

bool rectContains(const sRect& r, int32_t X, int32_t Y) {
    return r.x0 <= X && X < r.x1 && r.y0 <= Y && Y < r.y1;
}
bool rectContains(const sRect& r, sPos p) {
    return rectContains(r, p.X, p.Y);
}

bool boxContains(const sBox& b, int32_t X, int32_t Y) {
    // With x = 2147483640 and w = 100 a 32-bit sum would turn negative and exclude every point; in
    // 64 bits the end is 2147483740.
    return b.x <= X && int64_t(X) < int64_t(b.x) + b.w && b.y <= Y &&
           int64_t(Y) < int64_t(b.y) + b.h;
}
bool boxContains(const sBox& b, sPos p) {
    return boxContains(b, p.X, p.Y);
}

bool sizeContains(sSize a, sSize b) {
    return a.x >= b.x && a.y >= b.y;
}

bool isBoxInSize(const sBox& b, sSize size) {
    return b.x >= 0 && b.y >= 0 && int64_t(b.x) + b.w <= size.x && int64_t(b.y) + b.h <= size.y;
}

namespace {

int32_t clampAxisToBox(int32_t v, int32_t org, int32_t len) {
    if (len <= 0) return org;
    const int64_t last = int64_t(org) + len - 1;
    if (v < org) return org;
    // v is above last and last is at least org, so last fits 32 bits here even though the sum is
    // formed in 64.
    if (v > last) return static_cast<int32_t>(last);
    return v;
}

}  // namespace

void clampPointToBox(sPos& p, const sBox& b) {
    p.X = clampAxisToBox(p.X, b.x, b.w);
    p.Y = clampAxisToBox(p.Y, b.y, b.h);
}

bool fitBoxInBox(sBox& a, const sBox& b) {
    if (a.w > b.w || a.h > b.h) return false;
    sPos p = a._pos();
    // The size test above keeps these differences from being negative for ordinary extents. Equal
    // extents give a length of 0, for which clampAxisToBox returns b's own origin.
    clampPointToBox(p, sBox{b.x, b.y, sub32(b.w, a.w), sub32(b.h, a.h)});
    a.x = p.X;
    a.y = p.Y;
    return true;
}

int32_t subtractRect(const sRect& a, const sRect& b, sRect out[4]) {
    int32_t n = 0;
    // The pieces are the parts of b around a: strips of full width above and below, and side
    // pieces of a's height. For b = (0, 0, 10, 10) and a = (2, 3, 6, 7) they are (0, 0, 10, 3),
    // (0, 3, 2, 7), (6, 3, 10, 7) and (0, 7, 10, 10). The side pieces use a's rows unclipped, so a
    // must lie inside b.
    if (b.y0 < a.y0) out[n++] = sRect{b.x0, b.y0, b.x1, a.y0};
    if (b.x0 < a.x0) out[n++] = sRect{b.x0, a.y0, a.x0, a.y1};
    if (a.x1 < b.x1) out[n++] = sRect{a.x1, a.y0, b.x1, a.y1};
    if (a.y1 < b.y1) out[n++] = sRect{b.x0, a.y1, b.x1, b.y1};
    return n;
}

int64_t rectGapDistSq(const sRect& a, const sRect& b) {
    // An axis on which the rectangles overlap or touch keeps a gap of 0. Gaps of 3 and 4 give 25.
    uint64_t dx = 0, dy = 0;
    if (b.x1 < a.x0)
        dx = uint64_t(int64_t(a.x0) - b.x1);
    else if (a.x1 < b.x0)
        dx = uint64_t(int64_t(b.x0) - a.x1);
    if (b.y1 < a.y0)
        dy = uint64_t(int64_t(a.y0) - b.y1);
    else if (a.y1 < b.y0)
        dy = uint64_t(int64_t(b.y0) - a.y1);
    // Each gap is below 2^32, so each square fits 64 unsigned bits; the sum saturates.
    constexpr uint64_t kMax = uint64_t(std::numeric_limits<int64_t>::max());
    const uint64_t sx = dx * dx, sy = dy * dy;
    // sx is tested first, so that kMax - sx cannot wrap in the second test.
    if (sx > kMax || sy > kMax - sx) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(sx + sy);
}

int64_t rectArea(const sRect& r) {
    // Sides up to 2^32 - 1 each; the one product that does not fit saturates.
    const int64_t w = int64_t(r.x1) - r.x0, h = int64_t(r.y1) - r.y0;
    // A rectangle inverted on one axis has a negative area; inverted on both, a positive one.
    int64_t area = 0;
    if (__builtin_mul_overflow(w, h, &area))
        return (w < 0) != (h < 0) ? std::numeric_limits<int64_t>::min()
                                  : std::numeric_limits<int64_t>::max();
    return area;
}

bool fitBoxAspect(sBox& box, sSize c, sSize s) {
    if (s.x <= 0 || s.y <= 0 || c.x <= 0 || c.y <= 0) {
        // An empty size on either side yields an empty box, still reported as true.
        box = sBox{};
        return true;
    }
    // The ratios: a division in extended precision, stored as float.
    const float ratioS = static_cast<float>(static_cast<long double>(s.x) / s.y);
    const float ratioC = static_cast<float>(static_cast<long double>(c.x) / c.y);
    // Ratios that differ by less than a float can hold count as equal and fill c completely.
    if (ratioS == ratioC) {
        box = sBox{0, 0, c.x, c.y};
    } else if (ratioS > ratioC) {
        // s is relatively wider, so the width fills c and the height follows: s = 200 x 100 in c =
        // 100 x 100 gives h = 50 and the box (0, 25, 100, 50). The product needs 64 bits.
        int32_t h = static_cast<int32_t>(int64_t(s.y) * c.x / s.x);
        // A very flat s would vanish: 1000 x 1 in a width of 100 divides to 0 and is raised to 1.
        if (h < 1) h = 1;
        box = sBox{0, (c.y - h) / 2, c.x, h};
    } else {
        int32_t w = static_cast<int32_t>(int64_t(s.x) * c.y / s.y);
        if (w < 1) w = 1;
        box = sBox{(c.x - w) / 2, 0, w, c.y};
    }
    return true;
}

bool centreBox(sBox& box, sSize c, sSize s) {
    // An s that fits keeps its size: 40 x 30 in 100 x 80 lands at (30, 25). One that is too large
    // on either axis is scaled down instead.
    if (c.x >= s.x && c.y >= s.y) {
        box = sBox{static_cast<int32_t>((int64_t(c.x) - s.x) / 2),
                   static_cast<int32_t>((int64_t(c.y) - s.y) / 2), s.x, s.y};
        return true;
    }
    return fitBoxAspect(box, c, s);
}

bool sizeFits(int32_t w, int32_t h, int32_t W, int32_t H) {
    return uint32_t(w) <= uint32_t(W) && uint32_t(h) <= uint32_t(H);
}

bool inBounds(int32_t x, int32_t y, int32_t w, int32_t h) {
    // As unsigned, a negative coordinate becomes at least 2^31 and fails against a non-negative
    // size, so one comparison covers both ends. sizeFits relies on the same conversion.
    return uint32_t(x) < uint32_t(w) && uint32_t(y) < uint32_t(h);
}

namespace {

int32_t clampAxisToMax(int32_t v, int32_t max) {
    if (v < 0) v = 0;
    // Tested last, so a negative max wins over 0: clampPointToSize with a size of 0 gives -1.
    if (v > max) v = max;
    return v;
}

}  // namespace

void clampPointToSize(sPos& p, sSize s) {
    p.X = clampAxisToMax(p.X, sub32(s.x, 1));
    p.Y = clampAxisToMax(p.Y, sub32(s.y, 1));
}

void clampPointToMax(sPos& p, sPos max) {
    p.X = clampAxisToMax(p.X, max.X);
    p.Y = clampAxisToMax(p.Y, max.Y);
}

sFPos pointToFPos(sPos p) {
    return {static_cast<float>(p.X), static_cast<float>(p.Y)};
}

sPos fposToPoint(sFPos p) {
    // The 0.01 lifts values just short of a whole number over it: 2.995 gives 3, while 2.98 gives
    // 2.
    return {saturateToInt32(std::floor(double(p.x) + 0.01)),
            saturateToInt32(std::floor(double(p.y) + 0.01))};
}

// ---- ranges, values and swaps ---------------------------------------------------------------

sRange setRange(int32_t a, int32_t b) {
    return a <= b ? sRange{a, b} : sRange{b, a};
}

void extendRange(sRange& r, int32_t v) {
    // Both ends are inclusive, and testing one end at a time relies on min <= max.
    if (v < r.min)
        r.min = v;
    else if (v > r.max)
        r.max = v;
}

bool inRangeRec(const sRange& r, int32_t v) {
    return r.min <= v && v <= r.max;
}
bool inRange(int32_t v, int32_t lo, int32_t hi) {
    return lo <= v && v <= hi;
}
bool inRangeSingle(float v, float lo, float hi) {
    return lo <= v && v <= hi;
}

float clampSingle(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    // A NaN fails both comparisons and is returned as it is.
    return v;
}

void clampVar(int32_t& v, int32_t lo, int32_t hi) {
    v = clamp(v, lo, hi);
}

void minMax3(int32_t& p, int32_t& q, int32_t v) {
    // p and q may arrive in either order: 7, 2 and v = 5 leave p = 2 and q = 7.
    int32_t lo = p, hi = p;
    if (q < lo) lo = q;
    if (q > hi) hi = q;
    if (v < lo) lo = v;
    if (v > hi) hi = v;
    p = lo;
    q = hi;
}

void swapInt(int32_t& a, int32_t& b) {
    std::swap(a, b);
}
void swapSingle(float& a, float& b) {
    std::swap(a, b);
}
void swapPointer(void*& a, void*& b) {
    std::swap(a, b);
}
void swapByte(uint8_t& a, uint8_t& b) {
    std::swap(a, b);
}
void swapByte2(uint8_t& a, uint8_t& b) {
    swapByte(a, b);
}

void swapWord(uint16_t& w) {
    // The shifts are done in int, and the cast drops what moves past 16 bits: 0x1234 becomes
    // 0x3412.
    w = static_cast<uint16_t>((w >> 8) | (w << 8));
}

float hypotSingle(float a, float b) {
    // Squares are formed in double because a float square overflows early: 1e20 squared is beyond
    // the float range.
    const double da = a, db = b;
    return static_cast<float>(std::sqrt(da * da + db * db));
}

int32_t roundSingle(float v) {
    // In the default rounding mode halves go to even: 2.5 gives 2 and 3.5 gives 4.
    return saturateToInt32(std::nearbyint(double(v)));
}

// ---- fractions ------------------------------------------------------------------------------

namespace {

uint32_t magnitude(int32_t v) {
    // Negating as unsigned gives INT32_MIN its true size, 2147483648.
    return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
}

}  // namespace

int32_t gcd(int32_t a, int32_t b) {
    uint32_t x = magnitude(a), y = magnitude(b);
    while (y != 0) {
        const uint32_t t = x % y;
        x = y;
        y = t;
    }
    // Two zeros give 0. A divisor of 2^31, as for INT32_MIN and 0, turns negative here, which is
    // why sameFraction reads the result back as unsigned.
    return static_cast<int32_t>(x);
}

bool sameFraction(const TFraction& a, const TFraction& b) {
    // Reduced in 64 bits: the quotient of INT32_MIN by -1 does not fit 32.
    auto reduce = [](const TFraction& f, int64_t& n, int64_t& d) {
        const int64_t g = static_cast<uint32_t>(gcd(f.Numerator, f.Denominator));
        n = f.Numerator;
        d = f.Denominator;
        // g is 0 for 0/0 alone. 2/4 and 3/6 both reduce to 1/2; signs stay where they are, so 1/-2
        // and -1/2 count as different.
        if (g != 0) {
            n /= g;
            d /= g;
        }
    };
    int64_t an, ad, bn, bd;
    reduce(a, an, ad);
    reduce(b, bn, bd);
    return an == bn && ad == bd;
}

float fractionToFloat(const TFraction& f) {
    // A zero denominator gives this value whatever the numerator, including 0.
    if (f.Denominator == 0) return 32767.0f;
    return static_cast<float>(static_cast<long double>(f.Numerator) / f.Denominator);
}

bool isWholeFraction(const TFraction& f) {
    if (f.Denominator == 0) return false;
    // The 64-bit remainder keeps INT32_MIN with -1 defined, whose quotient does not fit 32 bits.
    return int64_t(f.Numerator) % f.Denominator == 0;
}

bool isFractionOne(const TFraction& f) {
    return f.Numerator == f.Denominator;
}
bool isFractionAtLeastOne(const TFraction& f) {
    // Comparing the terms avoids a division, but it matches the fraction's value only for a
    // positive denominator.
    return f.Numerator >= f.Denominator;
}
