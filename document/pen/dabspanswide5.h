/*
 * Finds where a dab's outline starts and ends on the six sub-rows of a pixel row, then counts how
 * many of a pixel's 6 x 6 cells those spans cover. dabRowSpansWide5 fills SDabSpans5 first and
 * marks rejected slots with infinities, which the later functions use to drop them without
 * branching. The Left and Right covers also read lf and rc, so dabSideEndsWide5 must run on the
 * same spans before them.
 */
#pragma once

// The spans and covers of dabspans5.h eight slots at a time, for code built for AVX2 (its
// callers run only where dabWide5 holds).  The same operations lane by lane and the same order
// of the largest and smallest, so the same results as the four-slot forms.

#include "document/pen/dabspans5.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define PV_DABSPANS5_WIDE 1

// The target attribute allows AVX2 intrinsics in a build with a lower baseline; forced inlining
// means the calling function must be compiled for AVX2 too.
#define PV_WIDE5 [[gnu::target("avx2"), gnu::always_inline]] inline

namespace dabspanswide5 {
// The largest and smallest of eight lanes, as the four-slot forms take them: slots s and s + 4
// first, then the four-lane steps.
PV_WIDE5 float maxLanes(__m256 a) {
    __m128 m = _mm_max_ps(_mm256_castps256_ps128(a), _mm256_extractf128_ps(a, 1));
    m = _mm_max_ps(m, _mm_shuffle_ps(m, m, 0x4E));
    return _mm_cvtss_f32(_mm_max_ps(m, _mm_shuffle_ps(m, m, 0xB1)));
}
PV_WIDE5 float minLanes(__m256 a) {
    __m128 m = _mm_min_ps(_mm256_castps256_ps128(a), _mm256_extractf128_ps(a, 1));
    m = _mm_min_ps(m, _mm_shuffle_ps(m, m, 0x4E));
    return _mm_cvtss_f32(_mm_min_ps(m, _mm_shuffle_ps(m, m, 0xB1)));
}
PV_WIDE5 float sumLanes(__m256 a) {
    __m128 m = _mm_add_ps(_mm256_castps256_ps128(a), _mm256_extractf128_ps(a, 1));
    m = _mm_add_ps(m, _mm_shuffle_ps(m, m, 0x4E));
    return _mm_cvtss_f32(_mm_add_ps(m, _mm_shuffle_ps(m, m, 0xB1)));
}
PV_WIDE5 int32_t sumLanes(__m256i a) {
    __m128i m = _mm_add_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
    m = _mm_add_epi32(m, _mm_shuffle_epi32(m, 0x4E));
    return _mm_cvtsi128_si32(_mm_add_epi32(m, _mm_shuffle_epi32(m, 0xB1)));
}
}  // namespace dabspanswide5

// dabRowSpans5.
PV_WIDE5 bool dabRowSpansWide5(SDabSpans5& sp, int32_t j, const SDabRowSetup5& s, float& lowL6,
                               float& highR6) {
    using namespace dabspanswide5;
    const __m256 inf = _mm256_set1_ps(INFINITY), minf = _mm256_set1_ps(-INFINITY);
    const __m256 sy2 = _mm256_set1_ps(s.sy2), six = _mm256_set1_ps(6.0f);
    const __m256 cx = _mm256_set1_ps(s.cx), off = _mm256_set1_ps(s.off);
    const __m256 v =
        _mm256_sub_ps(_mm256_add_ps(_mm256_set1_ps(float(j)), _mm256_load_ps(kDabSubRows5)),
                      _mm256_set1_ps(s.cy));
    const __m256 v2 = _mm256_mul_ps(v, v);
    // Strict, so a sub-row that just touches the outline's top or bottom is dropped. Lanes 6 and 7
    // are masked off, as are lanes whose root below would be NaN.
    __m256 ok = _mm256_and_ps(_mm256_cmp_ps(sy2, v2, _CMP_GT_OS),
                              _mm256_castsi256_ps(_mm256_setr_epi32(-1, -1, -1, -1, -1, -1, 0, 0)));
    // Half the chord at height v: sx 4, sy 5, sy2 25 and v 3 give sqrt(16) x 4 / 5 = 3.2.
    const __m256 c =
        _mm256_div_ps(_mm256_mul_ps(_mm256_sqrt_ps(_mm256_sub_ps(sy2, v2)), _mm256_set1_ps(s.sx)),
                      _mm256_set1_ps(s.sy));
    const __m256 l =
        _mm256_max_ps(_mm256_sub_ps(_mm256_sub_ps(cx, c), off), _mm256_set1_ps(s.boxL));
    const __m256 rr = _mm256_sub_ps(_mm256_add_ps(cx, c), off);
    const __m256 r = _mm256_min_ps(rr, _mm256_set1_ps(s.capR));
    const __m256 l6 = _mm256_mul_ps(l, six);
    const __m256 r6 = _mm256_min_ps(_mm256_mul_ps(rr, six), _mm256_set1_ps(s.capR6));
    ok = _mm256_and_ps(ok, _mm256_cmp_ps(l6, _mm256_set1_ps(s.limitL6), _CMP_LE_OS));
    ok = _mm256_and_ps(ok, _mm256_cmp_ps(r6, _mm256_setzero_ps(), _CMP_GE_OS));
    ok = _mm256_and_ps(ok, _mm256_cmp_ps(l6, r6, _CMP_LE_OS));
    // A rejected slot becomes a span from +inf to -inf, which fails the touch tests of the covers
    // and cannot win a minimum or maximum. l and r are stored without this marking.
    const __m256 l6s = _mm256_blendv_ps(inf, l6, ok);
    const __m256 r6s = _mm256_blendv_ps(minf, r6, ok);
    _mm256_store_ps(sp.l, l);
    _mm256_store_ps(sp.r, r);
    _mm256_store_ps(sp.l6, l6s);
    _mm256_store_ps(sp.r6, r6s);
    _mm256_store_ps(sp.v, v);
    sp.n = __builtin_popcount(uint32_t(_mm256_movemask_ps(ok)));
    sp.lowL = minLanes(_mm256_blendv_ps(inf, l, ok));
    sp.highR = maxLanes(_mm256_blendv_ps(minf, r, ok));
    // The inner limits: what lies between highL6 and lowR6 is inside all the kept spans, while
    // lowL6 and highR6 give the outer reach.
    sp.highL6 = maxLanes(_mm256_blendv_ps(minf, l6, ok));
    sp.lowR6 = minLanes(_mm256_blendv_ps(inf, r6, ok));
    lowL6 = minLanes(l6s);
    highR6 = maxLanes(r6s);
    return sp.n != 0;
}

// dabCover5.
PV_WIDE5 SDabCover5 dabCoverWide5(const SDabSpans5& sp, int32_t i, float sy) {
    const float i6 = float(i) * 6.0f;
    const __m256 vi6 = _mm256_set1_ps(i6);
    const __m256 vi6e = _mm256_set1_ps(i6 + 6.0f);
    const __m256 l6 = _mm256_load_ps(sp.l6);
    const __m256 r6 = _mm256_load_ps(sp.r6);
    const __m256 t =
        _mm256_and_ps(_mm256_cmp_ps(l6, vi6e, _CMP_LE_OS), _mm256_cmp_ps(r6, vi6, _CMP_GE_OS));
    // The overlap in sixths, rounded up: up is -1 where truncation lost a fraction, so subtracting
    // it adds 1. For i = 2 the pixel is 12 to 18; a span from 13.5 to 30 overlaps 4.5, truncates
    // to 4 and counts 5. Untouched slots are zeroed by t.
    const __m256 part = _mm256_sub_ps(_mm256_min_ps(r6, vi6e), _mm256_max_ps(l6, vi6));
    const __m256i whole = _mm256_cvttps_epi32(part);
    const __m256i up =
        _mm256_castps_si256(_mm256_cmp_ps(_mm256_cvtepi32_ps(whole), part, _CMP_LT_OS));
    SDabCover5 c;
    c.count = dabspanswide5::sumLanes(
        _mm256_and_si256(_mm256_sub_epi32(whole, up), _mm256_castps_si256(t)));
    dabCoverExtents5(sp, i, sy, uint32_t(_mm256_movemask_ps(t)), c);
    return c;
}

// dabSideEnds5.
PV_WIDE5 void dabSideEndsWide5(SDabSpans5& sp) {
    // 2^24 brings the infinities of rejected slots into int32 range before the conversion and is
    // exact as a float.
    const __m256 far = _mm256_set1_ps(16777216.0f);
    const __m256 l6 = _mm256_min_ps(_mm256_load_ps(sp.l6), far);
    const __m256 r6 = _mm256_max_ps(_mm256_load_ps(sp.r6), _mm256_sub_ps(_mm256_setzero_ps(), far));
    _mm256_store_ps(sp.lf, _mm256_cvtepi32_ps(_mm256_cvttps_epi32(l6)));
    const __m256 t = _mm256_cvtepi32_ps(_mm256_cvttps_epi32(r6));
    _mm256_store_ps(sp.rc, _mm256_add_ps(t, _mm256_and_ps(_mm256_cmp_ps(t, r6, _CMP_LT_OS),
                                                          _mm256_set1_ps(1.0f))));
}

// dabCoverLeft5 and dabCoverRight5.
PV_WIDE5 SDabCover5 dabCoverLeftWide5(const SDabSpans5& sp, int32_t i, float sy) {
    // The count ignores r6, so it holds where the spans reach the pixel's right edge. With lf
    // already rounded down, the difference is the rounded-up overlap: for i = 2 and l6 13.5, 18 -
    // 13 = 5, as in dabCoverWide5.
    const __m256 vi6e = _mm256_set1_ps(float(i) * 6.0f + 6.0f);
    const __m256 part = _mm256_min_ps(
        _mm256_max_ps(_mm256_sub_ps(vi6e, _mm256_load_ps(sp.lf)), _mm256_setzero_ps()),
        _mm256_set1_ps(6.0f));
    SDabCover5 c;
    c.count = int32_t(dabspanswide5::sumLanes(part));
    dabCoverExtents5(
        sp, i, sy,
        uint32_t(_mm256_movemask_ps(_mm256_cmp_ps(_mm256_load_ps(sp.l6), vi6e, _CMP_LE_OS))), c);
    return c;
}
PV_WIDE5 SDabCover5 dabCoverRightWide5(const SDabSpans5& sp, int32_t i, float sy) {
    // The mirror case, for spans that start at or before the pixel's left edge: for i = 2 and r6
    // 15.2, rc is 16 and the count 16 - 12 = 4.
    const __m256 vi6 = _mm256_set1_ps(float(i) * 6.0f);
    const __m256 part =
        _mm256_min_ps(_mm256_max_ps(_mm256_sub_ps(_mm256_load_ps(sp.rc), vi6), _mm256_setzero_ps()),
                      _mm256_set1_ps(6.0f));
    SDabCover5 c;
    c.count = int32_t(dabspanswide5::sumLanes(part));
    dabCoverExtents5(
        sp, i, sy,
        uint32_t(_mm256_movemask_ps(_mm256_cmp_ps(_mm256_load_ps(sp.r6), vi6, _CMP_GE_OS))), c);
    return c;
}

#undef PV_WIDE5
#endif
