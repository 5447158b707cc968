#pragma once

// Integer and single-precision rectangles, boxes, points and ranges; clamps, swaps and
// fractions.  Everything here is a plain routine without state; nothing allocates.
//
// Rectangles (sRect) exclude their right column x1 and their bottom row y1; boxes (sBox) are a
// position plus a width and a height.  Routines that change their first argument "in place"
// take it by reference; the ones that build a record return it.
//
// Conversions from float to int32_t saturate at the int32 range (NaN gives 0), so a wild
// coordinate never becomes undefined behaviour.

#include <algorithm>
#include <cstdint>

#include "base/records.h"

// ---- rectangles and boxes -------------------------------------------------------------------

// A negative w (h) is made positive and x (y) moved back by it.
void normalizeBox(sBox& b);
// (x, y) = start, (w, h) = end - start, then normalizeBox.
sBox pointsToBox(sPos start, sPos end);
sBox setBox(sPos pos, sSize size);
sRect sizeToRect(sSize s);
TRect sizeToTRect(sSize s);
sBox sizeToBox(sSize s);
// (x, y, x + w, y + h).
sRect boxToRect(const sBox& b);
sRect boxToRect2(const sBox& b);
// (x0, y0, x1 - x0, y1 - y0).
sBox rectToBox(const sRect& r);
sBox tRectToBox(const TRect& r);
sSize rectToSize(const sRect& r);
sFRect boxToFRect(const sBox& b);
// (floor x0, floor y0, ceil x1, ceil y1).
sRect fRectToRect(const sFRect& r);
sBox fRectToBox(const sFRect& r);

// Intersects a with b in place, x first, then y.  True when the result is not empty.  A false
// result may leave a partly changed: use a only after true.
bool clipRect(sRect& a, const sRect& b);
bool clipFRect(sFRect& a, const sFRect& b);
// clipRect against (0, 0, w, h).
bool clipRectToSize(sRect& a, sSize s);
bool clipRectToSize(sRect& a, int32_t w, int32_t h);
// The box as a rectangle clipped against r, (0, 0, w, h) or another box, written back as a box.
bool clipBox(sBox& a, const sRect& r);
bool clipBoxToSize(sBox& a, sSize s);
bool clipBoxToSize(sBox& a, int32_t w, int32_t h);
bool clipBoxToBox(sBox& a, const sBox& b);

void deflateBox(sBox& b, int32_t n);     // x += n, y += n, w -= 2n, h -= 2n
void deflateRect(sRect& r, int32_t n);   // x0 += n, y0 += n, x1 -= n, y1 -= n
void inflateRect2(sRect& r, int32_t n);  // x0 -= n, y0 -= n, x1 += n, y1 += n
void moveRect(sRect& r, int32_t dx, int32_t dy);
void moveBox(sBox& b, int32_t dx, int32_t dy);

// Grows r to include pixel (x, y): x below x0 sets x0 = x, else x at or beyond x1 sets
// x1 = x + 1; the same for y.
void extendRectToPoint(sRect& r, int32_t x, int32_t y);
// a becomes the smallest rectangle holding a and b (empty rectangles are not special).
void unionRect2(sRect& a, const sRect& b);
void unionRect(sRect& a, const sRect& b);
// extendRectToPoint of r with the four corner pixels of other (a rectangle, not a box).
void extendRectToBox(sRect& r, const sRect& other);
// a becomes the union of a and b by extendRectToBox of their rectangles.
void unionBox(sBox& a, const sBox& b);
void clearRect(sRect& r);
// (X, Y, X + w, Y + h).
sRect setRect(sPos p, sSize s);
// The smaller coordinates, and the larger plus 1.0.
sFRect pointsToFRect(sFPos a, sFPos b);

bool rectContains(const sRect& r, int32_t X, int32_t Y);
bool rectContains(const sRect& r, sPos p);
bool boxContains(const sBox& b, int32_t X, int32_t Y);
bool boxContains(const sBox& b, sPos p);
// a.x >= b.x and a.y >= b.y.
bool sizeContains(sSize a, sSize b);
// x >= 0, y >= 0, x + w <= size.x and y + h <= size.y.
bool isBoxInSize(const sBox& b, sSize size);
// When w > 0, X is kept within x .. x + w - 1; when w <= 0, X becomes x; the same for Y.
void clampPointToBox(sPos& p, const sBox& b);
// Moves a inside b: false, a unchanged, when a is wider or taller than b; otherwise a's
// position is clamped into (b.x, b.y, b.w - a.w, b.h - a.h) and true.
bool fitBoxInBox(sBox& a, const sBox& b);
// The parts of b outside a (a inside b): the band above a (b's width), the bands left and right
// of a (a's rows), the band below a (b's width).  Writes only the non-empty ones, in that order,
// to out and returns how many (0 to 4).
int32_t subtractRect(const sRect& a, const sRect& b, sRect out[4]);
// Squared gap between two rectangles (0 on an axis where they overlap or touch); 64-bit so
// that far-apart rectangles do not overflow.
int64_t rectGapDistSq(const sRect& a, const sRect& b);
// (x1 - x0) * (y1 - y0), in 64 bits (saturated for the few rectangles whose area does not fit).
int64_t rectArea(const sRect& r);

// The largest box of the aspect of s inside a container of size c, centred; always true.
// A source or a container with a side of 0 (or below) has no aspect to keep and nothing to
// show: the box is then (0, 0, 0, 0), still with true.
bool fitBoxAspect(sBox& box, sSize c, sSize s);
// s centred in c when it fits, else fitBoxAspect.  True in both cases.
bool centreBox(sBox& box, sSize c, sSize s);
// w <= W and h <= H, compared as unsigned.
bool sizeFits(int32_t w, int32_t h, int32_t W, int32_t H);
// x < w and y < h, compared as unsigned (a negative coordinate is outside).
bool inBounds(int32_t x, int32_t y, int32_t w, int32_t h);
// X into 0 .. w - 1 and Y into 0 .. h - 1, a negative value becoming 0 first.
void clampPointToSize(sPos& p, sSize s);
// X into 0 .. max.X and Y into 0 .. max.Y, a negative value becoming 0 first.
void clampPointToMax(sPos& p, sPos max);
sFPos pointToFPos(sPos p);
// floor(v + 0.01) on each axis.
sPos fposToPoint(sFPos p);

// ---- ranges, values and swaps ---------------------------------------------------------------

// The smaller value as min.
sRange setRange(int32_t a, int32_t b);
// v below min sets min = v, else v above max sets max = v.
void extendRange(sRange& r, int32_t v);
bool inRangeRec(const sRange& r, int32_t v);
bool inRange(int32_t v, int32_t lo, int32_t hi);
bool inRangeSingle(float v, float lo, float hi);
inline int32_t clamp(int32_t v, int32_t lo, int32_t hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}
float clampSingle(float v, float lo, float hi);
void clampVar(int32_t& v, int32_t lo, int32_t hi);
// p becomes the smallest and q the largest of p, q and v.
void minMax3(int32_t& p, int32_t& q, int32_t v);
void swapInt(int32_t& a, int32_t& b);
void swapSingle(float& a, float& b);
void swapPointer(void*& a, void*& b);
void swapByte(uint8_t& a, uint8_t& b);
void swapByte2(uint8_t& a, uint8_t& b);
// Reverses the two bytes of a 16-bit value in place (big-endian to little-endian).
void swapWord(uint16_t& w);
float hypotSingle(float a, float b);
// Nearest integer, halves to even; saturated to the int32 range, NaN gives 0.
int32_t roundSingle(float v);
// roundSingle for 0 <= v < 2^22 without a call: adding 1.5 x 2^23 leaves a sum whose unit in
// the last place is 1, so the addition itself rounds to the nearest integer, halves to even.
inline int32_t roundSmallSingle(float v) {
    constexpr float kShift = 12582912.0f;
    const float r = (v + kShift) - kShift;
    return static_cast<int32_t>(r);
}

// ---- fractions ------------------------------------------------------------------------------

// Greatest common divisor of the absolute values; gcd(x, 0) = abs(x).  Computed unsigned, so
// gcd(INT32_MIN, 0) is the one value that does not fit and comes back as INT32_MIN.
int32_t gcd(int32_t a, int32_t b);
// Both reduced by their gcd, then compared term by term.  A fraction 0/0 is compared as it is.
bool sameFraction(const TFraction& a, const TFraction& b);
// Numerator / Denominator; 32767.0 when Denominator is 0.
float fractionToFloat(const TFraction& f);
// Numerator mod Denominator = 0; false for a Denominator of 0.
bool isWholeFraction(const TFraction& f);
bool isFractionOne(const TFraction& f);
bool isFractionAtLeastOne(const TFraction& f);

// ---- saturating conversions (shared by the fixed-point routines) ----------------------------

// v when it lies in the int32 range, else the range's nearer end.
inline int32_t clampToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// (-x, -y), each saturated to the int32 range (so INT32_MIN gives INT32_MAX).
inline sPos negatedPos(int32_t x, int32_t y) {
    return {clampToInt32(-int64_t(x)), clampToInt32(-int64_t(y))};
}

// v truncated toward zero when it lies in the int32 range, else the range's nearer end; 0 for
// NaN.  Round, floor or ceil first as the caller's rule says.
int32_t saturateToInt32(double v);
