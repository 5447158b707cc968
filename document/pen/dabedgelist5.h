#pragma once

// The edge pixels of a level-5 dab, gathered while the rows are scanned and given their values
// together: the pixels that the sub-row spans cover only in part, each with its count of covered
// sixths (1..35) and the sums hmax + hmin and vmax + vmin of its covered part's extents.  The
// value of such a pixel is
//     round(max(1, ceil(count x table(distance[b][a]) / 36)) x p)
// with a and b the distance table's indices of half the sums, and the alpha table read at
// round(max x min(1, distance)).  Four pixels are worked out at a time where the machine has
// SSE2, with the same arithmetic lane by lane, so that their table reads overlap.

#include <cmath>
#include <cstdint>

#include "document/pen/dabindex5.h"
#include "foundation/geometry.h"
#include "paint/distancetable.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

// round(alpha x p), halves to even, held to 0..255.
inline uint32_t dabPutValue5(uint32_t alpha, float p) {
    const float v = float(alpha) * p;
    if (v >= 0.0f && v <= 255.0f) return uint32_t(roundSmallSingle(v));
    return uint32_t(clamp(roundSingle(v), 0, 255));
}

// max(1, ceil(count x alpha / 36)).
inline uint32_t dabEdgeAlpha5(int32_t count, uint32_t alpha) {
    const uint32_t a = (uint32_t(count) * alpha + 35) / 36;
    return a < 1 ? 1 : a;
}

// What every edge pixel's value is made of: the half sizes, the opacity, the distance table, the
// alpha table (max + 1 entries, never null) and whether every touched pixel takes alpha 255.
struct SDabEdgeTables5 {
    float sx, sy, p;
    const float* distT;
    const uint32_t* mapT;
    int32_t mapMax;
    bool antiOff;
};

// The value of one edge pixel.
inline uint32_t dabEdgeValue5(const SDabEdgeTables5& t, int32_t count, float hsum, float vsum) {
    uint32_t alpha = 255;
    if (!t.antiOff) {
        const int32_t a = ADistanceTable::index(std::fabs(hsum) / 2.0f, t.sx);
        const int32_t b = ADistanceTable::index(std::fabs(vsum) / 2.0f, t.sy);
        const float d = ADistanceTable::rowIn(t.distT, b)[a];
        const uint32_t map = t.mapT[roundSmallSingle(float(t.mapMax) * (d < 1.0f ? d : 1.0f))];
        alpha = dabEdgeAlpha5(count, map);
    }
    return dabPutValue5(alpha, t.p);
}

// Up to kMax gathered edge pixels: where they are, their counts and sums, and their values once
// dabEdgeValues5 has worked them out.
struct SDabEdgeList5 {
    static constexpr int32_t kMax = 64;
    int32_t n = 0;
    alignas(16) int32_t x[kMax];
    alignas(16) int32_t y[kMax];
    alignas(32) int32_t count[kMax + 7];
    alignas(32) float hsum[kMax + 7];
    alignas(32) float vsum[kMax + 7];
    alignas(32) uint32_t value[kMax + 7];

    bool full() const { return n == kMax; }
    void add(int32_t px, int32_t py, int32_t c, float h, float v) {
        x[n] = px;
        y[n] = py;
        count[n] = c;
        hsum[n] = h;
        vsum[n] = v;
        ++n;
    }
};

#if defined(__SSE2__)
namespace dabedgelist5 {
// ADistanceTable::index of half of |sum| lane by lane: the quick product (dabindex5.h) where it
// holds in every lane, else the quotient itself in all four.
inline __m128i tableIndices(__m128 sum, float s, float inv) {
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 shift = _mm_set1_ps(12582912.0f);
    const __m128 d = _mm_mul_ps(_mm_and_ps(sum, absMask), _mm_set1_ps(0.5f));
    __m128 safe;
    const __m128 rounded = dabQuickIndices5(_mm_mul_ps(d, _mm_set1_ps(inv)), safe);
    if (_mm_movemask_ps(safe) == 15) return _mm_cvttps_epi32(rounded);
    const __m128 v = _mm_div_ps(_mm_mul_ps(d, _mm_set1_ps(512.0f)), _mm_set1_ps(s));
    const __m128 in = _mm_cmple_ps(v, _mm_set1_ps(float(ADistanceTable::kSide - 1)));
    const __m128i n = _mm_cvttps_epi32(_mm_sub_ps(_mm_add_ps(v, shift), shift));
    return _mm_or_si128(
        _mm_and_si128(_mm_castps_si128(in), n),
        _mm_andnot_si128(_mm_castps_si128(in), _mm_set1_epi32(ADistanceTable::kSide - 1)));
}
}  // namespace dabedgelist5
#endif

// The values of the list's pixels.
inline void dabEdgeValues5(const SDabEdgeTables5& t, SDabEdgeList5& e) {
#if defined(__SSE2__)
    if (t.antiOff) {
        const uint32_t v = dabPutValue5(255, t.p);
        for (int32_t k = 0; k < e.n; ++k) e.value[k] = v;
        return;
    }
    using namespace dabedgelist5;
    // The lanes past the end are worked out as well, from sums and counts of 0.
    for (int32_t k = e.n; k < e.n + 3; ++k) {
        e.count[k] = 0;
        e.hsum[k] = 0.0f;
        e.vsum[k] = 0.0f;
    }
    const __m128 shift = _mm_set1_ps(12582912.0f);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 mapScale = _mm_set1_ps(float(t.mapMax));
    const __m128 p = _mm_set1_ps(t.p);
    const float invX = 512.0f / t.sx;
    const float invY = 512.0f / t.sy;
    for (int32_t k = 0; k < e.n; k += 4) {
        // The distance table's entry [b][a] worked out in the lanes as the table has it: the
        // sum of squares is exact in a float, its root rounded once and scaled exactly.
        const __m128 a = _mm_cvtepi32_ps(tableIndices(_mm_load_ps(e.hsum + k), t.sx, invX));
        const __m128 b = _mm_cvtepi32_ps(tableIndices(_mm_load_ps(e.vsum + k), t.sy, invY));
        const __m128 d = _mm_mul_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(a, a), _mm_mul_ps(b, b))),
                                    _mm_set1_ps(1.0f / 512.0f));
        alignas(16) int32_t m[4];
        // The alpha table's index: round(max x min(1, d)), within 0..max as d is not negative.
        const __m128 mf =
            _mm_sub_ps(_mm_add_ps(_mm_mul_ps(mapScale, _mm_min_ps(d, one)), shift), shift);
        _mm_store_si128(reinterpret_cast<__m128i*>(m), _mm_cvttps_epi32(mf));
        const __m128i map = _mm_setr_epi32(int32_t(t.mapT[m[0]]), int32_t(t.mapT[m[1]]),
                                           int32_t(t.mapT[m[2]]), int32_t(t.mapT[m[3]]));
        // max(1, (count x alpha + 35) div 36): the product stays below 2^16 (a 16-bit product
        // in each lane's low half), and x div 36 = (x x 58255) >> 21 for every x below 2^14.
        const __m128i count = _mm_load_si128(reinterpret_cast<const __m128i*>(e.count + k));
        const __m128i sum = _mm_add_epi32(_mm_mullo_epi16(count, map), _mm_set1_epi32(35));
        __m128i alpha = _mm_srli_epi32(_mm_mulhi_epu16(sum, _mm_set1_epi32(58255)), 5);
        const __m128i ione = _mm_set1_epi32(1);
        const __m128i above = _mm_cmpgt_epi32(alpha, ione);
        alpha = _mm_or_si128(_mm_and_si128(above, alpha), _mm_andnot_si128(above, ione));
        // round(alpha x p) held to 0..255: holding first and rounding then is the same.
        const __m128 v =
            _mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_cvtepi32_ps(alpha), p), _mm_setzero_ps()),
                       _mm_set1_ps(255.0f));
        _mm_store_si128(reinterpret_cast<__m128i*>(e.value + k),
                        _mm_cvttps_epi32(_mm_sub_ps(_mm_add_ps(v, shift), shift)));
    }
#else
    for (int32_t k = 0; k < e.n; ++k)
        e.value[k] = dabEdgeValue5(t, e.count[k], e.hsum[k], e.vsum[k]);
#endif
}

#if defined(__GNUC__) && defined(__x86_64__)
namespace dabedgelist5 {
// tableIndices eight lanes at a time.
[[gnu::target("avx2")]] inline __m256i tableIndicesWide(__m256 sum, float s, float inv) {
    const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const __m256 shift = _mm256_set1_ps(12582912.0f);
    const __m256 d = _mm256_mul_ps(_mm256_and_ps(sum, absMask), _mm256_set1_ps(0.5f));
    __m256 safe;
    const __m256 rounded = dabQuickIndicesWide5(_mm256_mul_ps(d, _mm256_set1_ps(inv)), safe);
    if (_mm256_movemask_ps(safe) == 255) return _mm256_cvttps_epi32(rounded);
    const __m256 end = _mm256_set1_ps(float(ADistanceTable::kSide - 1));
    const __m256 v = _mm256_div_ps(_mm256_mul_ps(d, _mm256_set1_ps(512.0f)), _mm256_set1_ps(s));
    const __m256 n = _mm256_sub_ps(_mm256_add_ps(v, shift), shift);
    return _mm256_cvttps_epi32(_mm256_blendv_ps(end, n, _mm256_cmp_ps(v, end, _CMP_LE_OS)));
}
}  // namespace dabedgelist5

// dabEdgeValues5 eight pixels at a time (a dab without anti-aliasing takes the one full value
// as there); only where dabWide5 holds.
[[gnu::target("avx2")]] inline void dabEdgeValuesWide5(const SDabEdgeTables5& t, SDabEdgeList5& e) {
    if (t.antiOff) {
        dabEdgeValues5(t, e);
        return;
    }
    using namespace dabedgelist5;
    const int32_t n = e.n;
    const __m256 shift = _mm256_set1_ps(12582912.0f);
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 mapScale = _mm256_set1_ps(float(t.mapMax));
    const __m256 p = _mm256_set1_ps(t.p);
    const float invX = 512.0f / t.sx;
    const float invY = 512.0f / t.sy;
    for (int32_t k = 0; k < n; k += 8) {
        // The lanes past the end are worked out as well, from sums and counts of 0.
        const __m256i in =
            _mm256_cmpgt_epi32(_mm256_set1_epi32(n - k), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256 inF = _mm256_castsi256_ps(in);
        const __m256 a = _mm256_cvtepi32_ps(
            tableIndicesWide(_mm256_and_ps(_mm256_loadu_ps(e.hsum + k), inF), t.sx, invX));
        const __m256 b = _mm256_cvtepi32_ps(
            tableIndicesWide(_mm256_and_ps(_mm256_loadu_ps(e.vsum + k), inF), t.sy, invY));
        const __m256 d =
            _mm256_mul_ps(_mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(a, a), _mm256_mul_ps(b, b))),
                          _mm256_set1_ps(1.0f / 512.0f));
        alignas(32) int32_t m[8];
        const __m256 mf = _mm256_sub_ps(
            _mm256_add_ps(_mm256_mul_ps(mapScale, _mm256_min_ps(d, one)), shift), shift);
        _mm256_store_si256(reinterpret_cast<__m256i*>(m), _mm256_cvttps_epi32(mf));
        const __m256i map =
            _mm256_setr_epi32(int32_t(t.mapT[m[0]]), int32_t(t.mapT[m[1]]), int32_t(t.mapT[m[2]]),
                              int32_t(t.mapT[m[3]]), int32_t(t.mapT[m[4]]), int32_t(t.mapT[m[5]]),
                              int32_t(t.mapT[m[6]]), int32_t(t.mapT[m[7]]));
        const __m256i c =
            _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(e.count + k)), in);
        const __m256i sum = _mm256_add_epi32(_mm256_mullo_epi16(c, map), _mm256_set1_epi32(35));
        const __m256i alpha = _mm256_max_epi32(
            _mm256_srli_epi32(_mm256_mulhi_epu16(sum, _mm256_set1_epi32(58255)), 5),
            _mm256_set1_epi32(1));
        const __m256 v = _mm256_min_ps(
            _mm256_max_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(alpha), p), _mm256_setzero_ps()),
            _mm256_set1_ps(255.0f));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(e.value + k),
                            _mm256_cvttps_epi32(_mm256_sub_ps(_mm256_add_ps(v, shift), shift)));
    }
}
#endif
