#pragma once

// The distance table's index round(|d| x 512 / s) of an offset d in a dab of half size s, taken
// by the quick product q = |d| x (512 / s) where that cannot round apart from the quotient: the
// product lies within a few units in the last place of the quotient, so its rounding is the
// quotient's wherever q is below kDabQuickEnd5 and farther than kDabQuickMargin5 from a half.
// Elsewhere (near a half, or near the table's end) the caller takes ADistanceTable::index.

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

inline constexpr float kDabQuickEnd5 = 511.0f;
inline constexpr float kDabQuickMargin5 = 0.499f;

// Whether the rounded product r of q is the index.
inline bool dabQuickIndexHolds5(float q, float r) {
    return q < kDabQuickEnd5 && std::fabs(q - r) < kDabQuickMargin5;
}

#if defined(__SSE2__)
// q rounded lane by lane (q not negative and below 2^22), and in ok the lanes where that is the
// index.
inline __m128 dabQuickIndices5(__m128 q, __m128& ok) {
    const __m128 shift = _mm_set1_ps(12582912.0f);  // see roundSmallSingle
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 r = _mm_sub_ps(_mm_add_ps(q, shift), shift);
    ok = _mm_and_ps(
        _mm_cmplt_ps(q, _mm_set1_ps(kDabQuickEnd5)),
        _mm_cmplt_ps(_mm_and_ps(_mm_sub_ps(q, r), absMask), _mm_set1_ps(kDabQuickMargin5)));
    return r;
}
#endif

#if defined(__GNUC__) && defined(__x86_64__)
// dabQuickIndices5 eight lanes at a time, for code built for AVX2.
[[gnu::target("avx2")]] inline __m256 dabQuickIndicesWide5(__m256 q, __m256& ok) {
    const __m256 shift = _mm256_set1_ps(12582912.0f);
    const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const __m256 r = _mm256_sub_ps(_mm256_add_ps(q, shift), shift);
    ok = _mm256_and_ps(_mm256_cmp_ps(q, _mm256_set1_ps(kDabQuickEnd5), _CMP_LT_OS),
                       _mm256_cmp_ps(_mm256_and_ps(_mm256_sub_ps(q, r), absMask),
                                     _mm256_set1_ps(kDabQuickMargin5), _CMP_LT_OS));
    return r;
}
#endif
