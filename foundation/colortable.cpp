/*
 * Blends pairs of colours and builds, alters, compares and searches colour tables supplied by the
 * caller. Nothing is allocated or remembered, so the caller must provide room for n entries; a
 * count of zero or less touches no entry. The searches measure with colorDistance2 and therefore
 * ignore the top byte, whereas the blends treat all four bytes alike.
 */
#include "foundation/colortable.h"

#include "foundation/colormath.h"

uint32_t lerpColor(uint32_t p, uint32_t q, int32_t a, int32_t b) {
    if (b == 0) return p;
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int64_t pc = (p >> shift) & 255;
        const int64_t qc = (q >> shift) & 255;
        // The quotient truncates toward zero, so a falling blend leans toward p: from 20 to 10
        // with a / b = 1 / 3 the step is -3 and the result 17.
        const int64_t v = pc + (qc - pc) * a / b;
        result |= (uint32_t(uint64_t(v)) & 255u) << shift;
    }
    return result;
}

uint32_t lerpColorFix(uint32_t p, uint32_t q, int32_t a, int32_t b) {
    if (b == 0) return p;
    const int64_t w = (int64_t(a) << 16) / b;
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int64_t pc = (p >> shift) & 255;
        const int64_t qc = (q >> shift) & 255;
        // The shift acts on the whole sum and rounds down: the same 20 to 10 blend at 1 / 3 gives
        // 16.67, hence 16 rather than 17.
        const int64_t v = ((pc << 16) + (qc - pc) * w) >> 16;
        result |= (uint32_t(uint64_t(v)) & 255u) << shift;
    }
    return result;
}

void makeGreyRamp(sBGRA* table, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        // A one-entry ramp has no step; its only entry is black.
        const uint8_t g = n > 1 ? uint8_t(int64_t(i) * 255 / (n - 1)) : 0;
        table[i].B = table[i].G = table[i].R = g;
    }
}

void tableToGrey(sBGRA* table, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        sBGRA& e = table[i];
        const uint8_t g =
            uint8_t((uint32_t(e.B) * 299 + uint32_t(e.G) * 587 + uint32_t(e.R) * 114) / 1000);
        e.B = e.G = e.R = g;
    }
}

void fillLinearLUT(uint8_t* lut, int32_t n, uint8_t a, int32_t d) {
    // The unsigned sum wraps harmlessly, so a negative d counts down: a = 1, d = -1 gives 1, 0,
    // 255.
    uint32_t v = a;
    for (int32_t i = 0; i < n; ++i, v += uint32_t(d)) lut[i] = uint8_t(v);
}

void applyLUTs(sBGRA* table, int32_t n, const uint8_t* lut0, const uint8_t* lut1,
               const uint8_t* lut2) {
    for (int32_t i = 0; i < n; ++i) {
        table[i].B = lut0[table[i].B];
        table[i].G = lut1[table[i].G];
        table[i].R = lut2[table[i].R];
    }
}

void rampColorTable(sBGRA* table, int32_t n, int32_t i, int32_t j) {
    if (j < i) {
        const int32_t t = i;
        i = j;
        j = t;
    }
    if (i < 0 || j >= n || int64_t(j) - i < 2) return;
    const int32_t span = j - i;
    uint8_t* first = &table[i].B;
    const uint8_t* last = &table[j].B;
    // The channel index k relies on B, G and R being consecutive bytes. Going from 0 to 255 over a
    // span of 4 steps by 63.75 and writes 63, 127, 191; the end entries are only read.
    for (int k = 0; k < 3; ++k) {
        const int32_t step = ((int32_t(last[k]) - int32_t(first[k])) << 16) / span;
        int32_t v = int32_t(first[k]) << 16;
        for (int32_t e = i + 1; e < j; ++e) {
            v += step;
            (&table[e].B)[k] = uint8_t(v >> 16);
        }
    }
}

void fillColors(uint32_t* table, int32_t n, uint32_t col) {
    for (int32_t i = 0; i < n; ++i) table[i] = col;
}

void copyColors(uint32_t* dst, const uint32_t* src, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = src[i];
}

int32_t colorsEqual(const uint32_t* a, const uint32_t* b, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (((a[i] ^ b[i]) & 0x00FFFFFFu) != 0) return 0;
    return 1;
}

int32_t nearestColor(const uint32_t* table, int32_t n, uint32_t col) {
    int32_t best = 0;
    // Starts above the largest possible distance, 3 x 255 x 255 = 195075, so the first entry is
    // always accepted.
    uint32_t bestDist = 0xFFFFFFFFu;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t d = colorDistance2(table[i], col);
        if (d == 0) return i;
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

int32_t farthestColor(const uint32_t* table, int32_t n, uint32_t col) {
    int32_t best = 0;
    uint32_t bestDist = 0;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t d = colorDistance2(table[i], col);
        if (i == 0 || d > bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}
