/*
 * Works out the alphas of a row of dab pixels eight at a time with AVX2. Each pixel's distance
 * from the centre becomes a rounded index, with dabfalloff5::exactIndex settling the lanes whose
 * rounding is in doubt, and that index leads through the alpha table to a value scaled by p. The
 * result tells where alpha 255 first occurs, and last255, when given, where it last does. Where
 * the AVX2 code is not built, the public function returns 0 and writes nothing.
 */
#include "document/dabfalloff5.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define PV_DABFALLOFF5_AVX2 1
// Lets a single function use AVX2 in a build for plain x86-64; its caller must know that the
// processor has it.
#define PV_AVX2 __attribute__((target("avx2")))
#endif

namespace {

#if PV_DABFALLOFF5_AVX2

// dabfalloff5::alphas for 0 <= p <= 1, eight pixels at a time: the same operations on the same
// values lane by lane (the comparisons ordered as the narrow ones, no fused products), the alpha
// table read by a gather.
PV_AVX2 int32_t alphasAvx2(const SDabFallOff5& f, int32_t at, int32_t step, int32_t len,
                           uint32_t* values, int32_t* last255) {
    int32_t first = len;
    int32_t last = -1;
    using dabfalloff5::kShift;
    const __m256 shift = _mm256_set1_ps(kShift);
    const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 cx = _mm256_set1_ps(f.cx);
    const __m256 off = _mm256_set1_ps(f.off);
    const __m256 inv = _mm256_set1_ps(f.invX);
    const __m256 tableEnd = _mm256_set1_ps(kDabQuickEnd5);
    const __m256 nearHalf = _mm256_set1_ps(kDabQuickMargin5);
    const __m256 mapScale = _mm256_set1_ps(float(f.mapMax));
    const __m256 p = _mm256_set1_ps(f.p);
    const __m256 b2 = _mm256_set1_ps(float(f.b * f.b));
    const __m256 tableScale = _mm256_set1_ps(1.0f / 512.0f);
    const __m256i full = _mm256_set1_epi32(255);
    const __m256i step8 = _mm256_set1_epi32(8 * step);
    // With at 10 and step -1 the lanes hold 10, 9, .. 3, and step8 then moves them to 2 .. -5.
    __m256i pos = _mm256_add_epi32(
        _mm256_set1_epi32(at),
        _mm256_mullo_epi32(_mm256_set1_epi32(step), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    const int* const mapT = reinterpret_cast<const int*>(f.mapT);
    for (int32_t k = 0; k < len; k += 8, pos = _mm256_add_epi32(pos, step8)) {
        // One bit per pixel that counts: 3 pixels left give 7. The store below still writes eight
        // entries, so values needs room for len rounded up to a multiple of 8.
        const int32_t lanes = (1 << std::min(len - k, 8)) - 1;
        const __m256 dx =
            _mm256_add_ps(_mm256_sub_ps(_mm256_add_ps(_mm256_cvtepi32_ps(pos), half), cx), off);
        const __m256 q = _mm256_mul_ps(_mm256_and_ps(dx, absMask), inv);
        const __m256 r = _mm256_sub_ps(_mm256_add_ps(q, shift), shift);
        const __m256 ok = _mm256_and_ps(
            _mm256_cmp_ps(q, tableEnd, _CMP_LT_OS),
            _mm256_cmp_ps(_mm256_and_ps(_mm256_sub_ps(q, r), absMask), nearHalf, _CMP_LT_OS));
        __m256 fa = _mm256_and_ps(r, ok);
        // Lanes past len are masked out; their index stays 0 or r, and the table is still read
        // within mapMax.
        const int32_t slow = ~_mm256_movemask_ps(ok) & lanes;
        if (slow != 0) {
            alignas(32) float a[8];
            _mm256_store_ps(a, fa);
            for (int32_t l = 0; l < 8; ++l)
                if (slow >> l & 1) a[l] = float(dabfalloff5::exactIndex(f, at + (k + l) * step));
            fa = _mm256_load_ps(a);
        }
        const __m256 d =
            _mm256_mul_ps(_mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(fa, fa), b2)), tableScale);
        const __m256 m = _mm256_min_ps(
            _mm256_sub_ps(_mm256_add_ps(_mm256_mul_ps(mapScale, d), shift), shift), mapScale);
        const __m256i alpha = _mm256_i32gather_epi32(mapT, _mm256_cvttps_epi32(m), 4);
        const int32_t stop =
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(alpha, full))) & lanes;
        const __m256 v =
            _mm256_sub_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(alpha), p), shift), shift);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(values + k), _mm256_cvttps_epi32(v));
        if (stop != 0) {
            // Without last255 the walk ends here, with the values of this whole block already
            // stored.
            if (last255 == nullptr) return k + __builtin_ctz(uint32_t(stop));
            // Stop bits 0x2C (lanes 2, 3 and 5) give first k + 2 and last k + 5.
            if (first == len) first = k + __builtin_ctz(uint32_t(stop));
            last = k + 31 - __builtin_clz(uint32_t(stop));
        }
    }
    if (last255 == nullptr) return len;
    *last255 = last;
    return first;
}

#endif

}  // namespace

int32_t dabFallOffAlphasWide5(const SDabFallOff5& f, int32_t at, int32_t step, int32_t len,
                              uint32_t* values, int32_t* last255) {
#if PV_DABFALLOFF5_AVX2
    return alphasAvx2(f, at, step, len, values, last255);
#else
    (void)f, (void)at, (void)step, (void)len, (void)values, (void)last255;
    return 0;
#endif
}
