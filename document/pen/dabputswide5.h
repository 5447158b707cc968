#pragma once

// The put of paint that builds up alpha (dabputs5.h) eight pixels at a time, for AVX2.  Defined
// in line with its target, so that code built for AVX2 takes it in line and other code calls
// it, only where dabWide5 holds.

#include <cstdint>

#include "foundation/pixelput.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>

#define PV_PUTS_WIDE5 [[gnu::target("avx2")]] inline

// (s x c + d x (255 - c)) x kDiv255Mul >> 23 in 16-bit lanes.
PV_PUTS_WIDE5 __m256i dabBlend16Wide5(__m256i s, __m256i d, __m256i c) {
    const __m256i sum =
        _mm256_add_epi16(_mm256_mullo_epi16(s, c),
                         _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), c)));
    return _mm256_srli_epi16(_mm256_mulhi_epu16(sum, _mm256_set1_epi16(short(kDiv255Mul))), 7);
}

// alphaOver4 on eight pixels: the 16-bit unpacks and the pack work within each half of the
// register, so the coverage of pixel t meets pixel t's bytes as in the narrow form.
PV_PUTS_WIDE5 __m256i dabAlphaOver8Wide5(__m256i px, __m256i a, __m256i colour) {
    const __m256i byte = _mm256_set1_epi32(255);
    const __m256i div255 = _mm256_set1_epi32(int32_t(kDiv255Mul));
    a = _mm256_and_si256(a, byte);
    const __m256i alpha = _mm256_srli_epi32(px, 24);
    const __m256i gain = _mm256_srli_epi32(
        _mm256_mulhi_epu16(_mm256_mullo_epi16(a, _mm256_sub_epi32(byte, alpha)), div255), 7);
    const __m256i na = _mm256_add_epi32(alpha, gain);
    const __m256 q = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_mullo_epi16(a, byte)),
                                   _mm256_cvtepi32_ps(_mm256_max_epi16(na, _mm256_set1_epi32(1))));
    __m256i c = _mm256_cvttps_epi32(q);
    c = _mm256_or_si256(c, _mm256_slli_epi32(c, 16));
    const __m256i cLo = _mm256_unpacklo_epi32(c, c);
    const __m256i cHi = _mm256_unpackhi_epi32(c, c);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = dabBlend16Wide5(colour, _mm256_unpacklo_epi8(px, zero), cLo);
    const __m256i hi = dabBlend16Wide5(colour, _mm256_unpackhi_epi8(px, zero), cHi);
    const __m256i bgr =
        _mm256_and_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(0x00FFFFFF));
    return _mm256_or_si256(bgr, _mm256_slli_epi32(na, 24));
}

// The colour col (0x00RRGGBB) as dabAlphaOver8Wide5 takes it: B, G, R, 0 in 16-bit lanes.
PV_PUTS_WIDE5 __m256i dabAlphaOverColourWide5(uint32_t col) {
    const short b = short(col & 255), g = short(col >> 8 & 255), r = short(col >> 16 & 255);
    return _mm256_set_epi16(0, r, g, b, 0, r, g, b, 0, r, g, b, 0, r, g, b);
}

// putValues for paint that builds up alpha in the wide form, on the pixels from row (the
// leftmost), eight at a time; the count of pixels put (all n).  Only where dabWide5 holds.
PV_PUTS_WIDE5 int32_t putAlphaOverRunWide(uint8_t* row, uint32_t col, const uint32_t* v, int32_t n,
                                          int32_t step) {
    const __m256i colour = dabAlphaOverColourWide5(col);
    const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    int32_t t = 0;
    for (; t + 8 <= n; t += 8) {
        __m256i a;
        if (step > 0) {
            a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + t));
        } else {
            a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + (n - 8 - t)));
            a = _mm256_permutevar8x32_epi32(a, reverse);
        }
        uint8_t* const p = row + 4 * t;
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), dabAlphaOver8Wide5(px, a, colour));
    }
    // The last one to seven pixels through masked loads and stores, which touch nothing beyond.
    const int32_t rest = n - t;
    if (rest <= 0) return t;
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(rest), lane);
    __m256i a;
    if (step > 0) {
        a = _mm256_maskload_epi32(reinterpret_cast<const int*>(v + t), mask);
    } else {
        // Pixel t + l takes v[rest - 1 - l].
        a = _mm256_maskload_epi32(reinterpret_cast<const int*>(v), mask);
        a = _mm256_permutevar8x32_epi32(a, _mm256_sub_epi32(_mm256_set1_epi32(rest - 1), lane));
    }
    int* const p = reinterpret_cast<int*>(row + 4 * t);
    const __m256i px = _mm256_maskload_epi32(p, mask);
    _mm256_maskstore_epi32(p, mask, dabAlphaOver8Wide5(px, a, colour));
    return n;
}

#undef PV_PUTS_WIDE5
#else
// No wide form: never called, as dabWide5 does not hold.
inline int32_t putAlphaOverRunWide(uint8_t*, uint32_t, const uint32_t*, int32_t, int32_t) {
    return 0;
}
#endif
