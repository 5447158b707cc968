/*
 * Small pixel and number helpers for the filters: averaging an area, mixing colours, random
 * offsets, rounding and bounds tests. Colour results are rounded and clamped through roundByte,
 * except in averageColor, which truncates. The bounds tests all end in insideSize.
 */
#include "filters/fltpixel.h"

#include <algorithm>
#include <cmath>

#include "document/image/blockvmtc.h"
#include "filters/kernelsample.h"
#include "foundation/tmtc.h"

void averageColor(sBGRA& out, const TMTC& image, const sRect& rect) {
    out = {};
    if (!image.isEnable()) return;
    const int32_t x0 = std::max(rect.x0, 0), x1 = std::min(rect.x1, image.m_dwWidth);
    const int32_t y0 = std::max(rect.y0, 0), y1 = std::min(rect.y1, image.m_dwHeight);
    if (x0 >= x1 || y0 >= y1) return;
    double sr = 0, sg = 0, sb = 0;
    uint64_t totalA = 0;
    for (int32_t y = y0; y < y1; ++y) {
        uint64_t rowA = 0, rr = 0, rg = 0, rb = 0;
        for (int32_t x = x0; x < x1; ++x) {
            const sBGRA p = sBGRA::fromWord(image.getColor(x, y));
            rowA += p.A;
            rr += uint64_t(p.R) * p.A;
            rg += uint64_t(p.G) * p.A;
            rb += uint64_t(p.B) * p.A;
        }
        // A fully transparent row has no colour to weigh and would divide by zero.
        if (rowA == 0) continue;
        sr += double(rr) / double(rowA);
        sg += double(rg) / double(rowA);
        sb += double(rb) / double(rowA);
        totalA += rowA;
    }
    if (totalA == 0) return;
    // Colours are the mean of the row means, and skipped rows still count in the height. An opaque
    // row of red 200 above a transparent row gives red 100 and alpha 127.
    const double h = double(y1 - y0);
    const uint64_t area = uint64_t(x1 - x0) * uint64_t(y1 - y0);
    out = {uint8_t(sb / h), uint8_t(sg / h), uint8_t(sr / h), uint8_t(totalA / area)};
}

namespace {

uint8_t roundByte(float v) {
    // Clamped before the cast, since converting an out-of-range float to a byte is undefined.
    return uint8_t(std::clamp(std::nearbyint(v), 0.0f, 255.0f));
}

}  // namespace

void mixColor(sBGRA& colour, sBGRA other, float t) {
    // t is the share colour keeps: 200 mixed with 100 at t = 0.25 gives 125. Alpha stays.
    const float u = 1.0f - t;
    colour.R = roundByte(t * float(colour.R) + u * float(other.R));
    colour.G = roundByte(t * float(colour.G) + u * float(other.G));
    colour.B = roundByte(t * float(colour.B) + u * float(other.B));
}

void scaleAlpha(sBGRA& colour, float t) {
    colour.A = roundByte(float(colour.A) * t);
}

void randomColorOffset(sFltOffset& out, uint32_t& seed, uint32_t range) {
    out.R = int32_t(fltRandom(seed, range));
    out.G = int32_t(fltRandom(seed, range));
    out.B = int32_t(fltRandom(seed, range));
}

void randomGrayOffset(sFltOffset& out, uint32_t& seed, uint32_t range) {
    out.R = out.G = out.B = int32_t(fltRandom(seed, range));
}

int32_t roundToInt(double x) {
    if (std::isnan(x)) return 0;
    // Halves go away from zero: 2.5 gives 3, -2.5 gives -3. Clamping happens in double, before the
    // cast could overflow.
    const double r = std::trunc(x >= 0 ? x + 0.5 : x - 0.5);
    return int32_t(std::clamp(r, double(INT32_MIN), double(INT32_MAX)));
}

int32_t posMod(int32_t a, int32_t b) {
    if (b <= 0) return 0;
    const int32_t r = a % b;
    // The remainder takes the sign of a, so -1 over 5 gives -1 and is lifted to 4.
    return r < 0 ? r + b : r;
}

bool insideSize(int32_t w, int32_t h, int32_t x, int32_t y) {
    return x >= 0 && x < w && y >= 0 && y < h;
}

bool insideBlockImage(const CBlockVMTC& image, int32_t x, int32_t y) {
    return insideSize(image.width(), image.height(), x, y);
}

bool insideImage(const TMTC& image, int32_t x, int32_t y) {
    return insideSize(image.m_dwWidth, image.m_dwHeight, x, y);
}
