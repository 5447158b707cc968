#pragma once

// The fall-off pixels of a level-5 row rasteriser: the interior pixels of a row, from one end
// inwards, whose alpha from the distance and alpha tables is still below 255.  They are worked
// out in runs, four pixels at a time where the machine has SSE2, and handed to the put's
// putValues; the run stops at the first pixel whose alpha is 255.  The distance table's entries
// are worked out in the lanes as the table makes them (ADistanceTable::entry), the same values
// without the reads, which for a large dab reach across much of the table.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "document/pen/dabindex5.h"
#include "document/pen/dabputs5.h"
#include "paint/distancetable.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

// What the fall-off of one row needs.  Pixel i lies at the scaled offset
// |i + 0.5 - cx + off| x invX from the centre, invX = 512 / sx; b is the row's vertical index
// into the distance table (0..512); the alpha table mapT has mapMax + 1 entries.  With unitP
// (0 <= p <= 1) the value of an alpha is round(alpha x p) without range checks, else scale(alpha).
struct SDabFallOff5 {
    int32_t b;
    const uint32_t* mapT;
    int32_t mapMax;
    float cx, off, sx, invX, p;
    bool unitP;
    int32_t j;
};

namespace dabfalloff5 {

inline constexpr float kShift = 12582912.0f;  // see roundSmallSingle

// The distance table's index of pixel i by the quotient, where the quick product (dabindex5.h)
// does not hold.
inline int32_t exactIndex(const SDabFallOff5& f, int32_t i) {
    return ADistanceTable::index(float(i) + 0.5f - f.cx + f.off, f.sx);
}

// The lanes of the bits of slow in a (lane l is pixel at + (k + l) x step) settled by exactIndex.
inline void settleSlowLanes(const SDabFallOff5& f, int32_t at, int32_t k, int32_t step,
                            uint32_t slow, float* a) {
    for (; slow != 0; slow &= slow - 1) {
        const int32_t l = __builtin_ctz(slow);
        a[l] = float(exactIndex(f, at + (k + l) * step));
    }
}

#if defined(__SSE2__)
// ADistanceTable::entry(a, b) in each lane, a the lane's whole number 0..512 and b2 = b x b: the
// sum a x a + b x b is exact (below 2^24), the root rounded once, and the scaling by 1 / 512 as
// exact as the division.
inline __m128 distances4(__m128 a, __m128 b2) {
    return _mm_mul_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(a, a), b2)), _mm_set1_ps(1.0f / 512.0f));
}
#endif

// The values of the pixels at, at + step, .. (len of them, len >= 1) into values, which has room
// for len rounded up to four; the count before the first pixel of alpha 255 (or len).  The
// table index of an offset is at most 512, so the distance is entry(a, b).
//
// Every pixel reached lies between two pixels that all six sub-rows cover, so its offset is
// within the half size (plus a pixel) and the scaled one far below 2^22, where adding and
// taking away 1.5 x 2^23 rounds it.  The alpha table's index of a distance d is
// min(round(max x d), max), the same as round(max x min(1, d)).
//
// With kWhole every pixel is worked out: the count before the first pixel of alpha 255 is still
// the answer, and *last255 becomes the index of the last one (-1 when none).
template <bool kWhole = false, class Scale>
int32_t alphas(const SDabFallOff5& f, int32_t at, int32_t step, int32_t len, uint32_t* values,
               const Scale& scale, int32_t* last255 = nullptr) {
    [[maybe_unused]] int32_t first = len;
    [[maybe_unused]] int32_t last = -1;
#if defined(__SSE2__)
    const __m128 shift = _mm_set1_ps(kShift);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 cx = _mm_set1_ps(f.cx);
    const __m128 off = _mm_set1_ps(f.off);
    const __m128 inv = _mm_set1_ps(f.invX);
    const __m128 mapScale = _mm_set1_ps(float(f.mapMax));
    const __m128 p = _mm_set1_ps(f.p);
    const __m128 b2 = _mm_set1_ps(float(f.b * f.b));
    const __m128i full = _mm_set1_epi32(255);
    const __m128i step4 = _mm_set1_epi32(4 * step);
    __m128i pos = _mm_add_epi32(
        _mm_set1_epi32(at), step > 0 ? _mm_setr_epi32(0, 1, 2, 3) : _mm_setr_epi32(0, -1, -2, -3));
    for (int32_t k = 0; k < len; k += 4, pos = _mm_add_epi32(pos, step4)) {
        const int32_t lanes = (1 << std::min(len - k, 4)) - 1;
        const __m128 dx = _mm_add_ps(_mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(pos), half), cx), off);
        const __m128 q = _mm_mul_ps(_mm_and_ps(dx, absMask), inv);
        __m128 ok;
        const __m128 r = dabQuickIndices5(q, ok);
        // The rounded offsets, 0 where the quick path does not hold; those lanes that count
        // are then settled by the exact step.
        __m128 fa = _mm_and_ps(r, ok);
        const int32_t slow = ~_mm_movemask_ps(ok) & lanes;
        if (slow != 0) {
            alignas(16) float a[4];
            _mm_store_ps(a, fa);
            settleSlowLanes(f, at, k, step, uint32_t(slow), a);
            fa = _mm_load_ps(a);
        }
        const __m128 d = distances4(fa, b2);
        const __m128 m = _mm_min_ps(_mm_sub_ps(_mm_add_ps(_mm_mul_ps(mapScale, d), shift), shift),
                                    _mm_cvtepi32_ps(_mm_set1_epi32(f.mapMax)));
        alignas(16) int32_t mi[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(mi), _mm_cvttps_epi32(m));
        const __m128i alpha = _mm_setr_epi32(int32_t(f.mapT[mi[0]]), int32_t(f.mapT[mi[1]]),
                                             int32_t(f.mapT[mi[2]]), int32_t(f.mapT[mi[3]]));
        const int32_t stop =
            _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(alpha, full))) & lanes;
        if (f.unitP) {
            const __m128 v =
                _mm_sub_ps(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(alpha), p), shift), shift);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(values + k), _mm_cvttps_epi32(v));
        } else {
            alignas(16) uint32_t al[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(al), alpha);
            for (int32_t l = 0; l < 4; ++l) values[k + l] = scale(al[l]);
        }
        if constexpr (kWhole) {
            if (stop != 0) {
                if (first == len) first = k + __builtin_ctz(uint32_t(stop));
                last = k + 31 - __builtin_clz(uint32_t(stop));
            }
        } else {
            if (stop != 0) return k + __builtin_ctz(uint32_t(stop));
        }
    }
    if constexpr (kWhole) {
        *last255 = last;
        return first;
    }
    return len;
#else
    for (int32_t k = 0; k < len; ++k) {
        const int32_t i = at + k * step;
        const float q = std::fabs(float(i) + 0.5f - f.cx + f.off) * f.invX;
        int32_t a = int32_t((q + kShift) - kShift);
        if (!dabQuickIndexHolds5(q, float(a))) a = exactIndex(f, i);
        const int32_t m =
            int32_t((float(f.mapMax) * ADistanceTable::entry(a, f.b) + kShift) - kShift);
        const uint32_t alpha = f.mapT[std::min(m, f.mapMax)];
        if (alpha == 255) {
            if constexpr (!kWhole) return k;
            if (first == len) first = k;
            last = k;
        }
        values[k] =
            f.unitP ? uint32_t(int32_t((float(alpha) * f.p + kShift) - kShift)) : scale(alpha);
    }
    if constexpr (kWhole) {
        *last255 = last;
        return first;
    }
    return len;
#endif
}

}  // namespace dabfalloff5

#if defined(__GNUC__) && defined(__x86_64__)
namespace dabfalloff5 {
// alphas in the wide form for 0 <= p <= 1 (values has room for len rounded up to eight), eight
// pixels at a time: the same operations on the same values lane by lane (the comparisons
// ordered as the narrow ones, no fused products), the alpha table read by a gather.  With
// kWhole (len at most 64) every pixel is worked out and those from the first to the last of
// alpha 255 take the value full, as putDabFallOffWhole5 puts them; the answer is then 0.
// Defined in line with its target, so that code built for AVX2 takes it in line.
template <bool kWhole>
[[gnu::target("avx2")]] inline int32_t alphasWide(const SDabFallOff5& f, int32_t at, int32_t step,
                                                  int32_t len, uint32_t* values,
                                                  [[maybe_unused]] uint32_t full = 0) {
    [[maybe_unused]] uint64_t at255 = 0;
    [[maybe_unused]] uint64_t below = 0;
    const __m256 shift = _mm256_set1_ps(kShift);
    const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 cx = _mm256_set1_ps(f.cx);
    const __m256 off = _mm256_set1_ps(f.off);
    const __m256 inv = _mm256_set1_ps(f.invX);
    const __m256 mapScale = _mm256_set1_ps(float(f.mapMax));
    const __m256 p = _mm256_set1_ps(f.p);
    const __m256 b2 = _mm256_set1_ps(float(f.b * f.b));
    const __m256 tableScale = _mm256_set1_ps(1.0f / 512.0f);
    const __m256i full255 = _mm256_set1_epi32(255);
    const __m256i step8 = _mm256_set1_epi32(8 * step);
    __m256i pos = _mm256_add_epi32(
        _mm256_set1_epi32(at),
        _mm256_mullo_epi32(_mm256_set1_epi32(step), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    const int* const mapT = reinterpret_cast<const int*>(f.mapT);
    for (int32_t k = 0; k < len; k += 8, pos = _mm256_add_epi32(pos, step8)) {
        const int32_t lanes = (1 << std::min(len - k, 8)) - 1;
        const __m256 dx =
            _mm256_add_ps(_mm256_sub_ps(_mm256_add_ps(_mm256_cvtepi32_ps(pos), half), cx), off);
        const __m256 q = _mm256_mul_ps(_mm256_and_ps(dx, absMask), inv);
        __m256 ok;
        const __m256 r = dabQuickIndicesWide5(q, ok);
        __m256 fa = _mm256_and_ps(r, ok);
        const int32_t slow = ~_mm256_movemask_ps(ok) & lanes;
        if (slow != 0) {
            alignas(32) float a[8];
            _mm256_store_ps(a, fa);
            settleSlowLanes(f, at, k, step, uint32_t(slow), a);
            fa = _mm256_load_ps(a);
        }
        const __m256 d =
            _mm256_mul_ps(_mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(fa, fa), b2)), tableScale);
        const __m256 m = _mm256_min_ps(
            _mm256_sub_ps(_mm256_add_ps(_mm256_mul_ps(mapScale, d), shift), shift), mapScale);
        const __m256i alpha = _mm256_i32gather_epi32(mapT, _mm256_cvttps_epi32(m), 4);
        const int32_t stop =
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(alpha, full255))) & lanes;
        const __m256 v =
            _mm256_sub_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(alpha), p), shift), shift);
        __m256i out = _mm256_cvttps_epi32(v);
        if constexpr (kWhole)
            out = _mm256_blendv_epi8(out, _mm256_set1_epi32(int32_t(full)),
                                     _mm256_cmpeq_epi32(alpha, full255));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(values + k), out);
        if constexpr (kWhole) {
            at255 |= uint64_t(uint32_t(stop)) << k;
            below |= uint64_t(uint32_t(~stop & lanes)) << k;
        } else if (stop != 0) {
            return k + __builtin_ctz(uint32_t(stop));
        }
    }
    if constexpr (kWhole) {
        // Only the pixels below 255 between the first and last of 255 change (none where the
        // table does not fall back).
        if (at255 == 0) return 0;
        const int32_t last = 63 - __builtin_clzll(at255);
        const uint64_t upTo = last == 63 ? ~uint64_t(0) : (uint64_t(1) << (last + 1)) - 1;
        uint64_t fix = below & upTo & ~((at255 & -at255) - 1);
        for (; fix != 0; fix &= fix - 1) values[__builtin_ctzll(fix)] = full;
        return 0;
    }
    return len;
}
}  // namespace dabfalloff5

// dabfalloff5::alphas for 0 <= p <= 1 in the wide form; only where dabWide5 holds.
[[gnu::target("avx2")]] inline int32_t dabFallOffAlphasWide5(const SDabFallOff5& f, int32_t at,
                                                             int32_t step, int32_t len,
                                                             uint32_t* values) {
    return dabfalloff5::alphasWide<false>(f, at, step, len, values);
}

#else
// No wide form: never called, as dabWide5 does not hold.
inline int32_t dabFallOffAlphasWide5(const SDabFallOff5&, int32_t, int32_t, int32_t, uint32_t*) {
    return 0;
}
namespace dabfalloff5 {
template <bool kWhole>
int32_t alphasWide(const SDabFallOff5&, int32_t, int32_t, int32_t, uint32_t*, uint32_t = 0) {
    return 0;
}
}  // namespace dabfalloff5
#endif

// The fall-off of row f.j from pixel from on, n pixels in the direction step (+1 or -1): each
// pixel whose alpha is below 255 is put with its value, up to the first of alpha 255.  The count
// of pixels put (n when none reached 255).  scale(alpha) is the value of an alpha when p is not
// within 0..1.
template <class Put, class Scale>
int32_t putDabFallOff5(const SDabFallOff5& f, const Put& put, int32_t from, int32_t n, int32_t step,
                       const Scale& scale) {
    constexpr int32_t kRun = 64;
    alignas(32) uint32_t values[kRun + 8];
    int32_t done = 0;
    while (done < n) {
        const int32_t len = std::min(kRun, n - done);
        const int32_t at = from + done * step;
        // The wide form for runs that fill more than a group of four.
        const int32_t k = len > 4 && f.unitP && dabWide5()
                              ? dabFallOffAlphasWide5(f, at, step, len, values)
                              : dabfalloff5::alphas(f, at, step, len, values, scale);
        putValues(put, at, step, f.j, values, k);
        done += k;
        if (k < len) break;
    }
    return done;
}

// The whole interior of row f.j at once, pixels from .. from + n - 1 (n at most
// kDabFallOffWhole5), as putDabFallOff5 from both ends and a run of full between them put it:
// the pixels from the left up to the first of alpha 255 and from the right down to the last one
// with their values, those from the first to the last such pixel with full, all in one put of
// the row's values.
inline constexpr int32_t kDabFallOffWhole5 = 32;

// The values of that interior into values (room for kDabFallOffWhole5 + 8), the wide form
// where it runs.
template <class Scale>
void dabFallOffWholeValues5(const SDabFallOff5& f, int32_t from, int32_t n, uint32_t* values,
                            const Scale& scale, uint32_t full) {
    if (n > 4 && f.unitP && dabWide5()) {
        dabfalloff5::alphasWide<true>(f, from, 1, n, values, full);
        return;
    }
    int32_t last = -1;
    const int32_t first = dabfalloff5::alphas<true>(f, from, 1, n, values, scale, &last);
    for (int32_t k = first; k <= last; ++k) values[k] = full;
}

template <class Put, class Scale>
void putDabFallOffWhole5(const SDabFallOff5& f, const Put& put, int32_t from, int32_t n,
                         const Scale& scale, uint32_t full) {
    alignas(32) uint32_t values[kDabFallOffWhole5 + 8];
    dabFallOffWholeValues5(f, from, n, values, scale, full);
    putValues(put, from, 1, f.j, values, n);
}

// Short interiors of several rows gathered, their values worked out row by row
// (dabFallOffWholeValues5) and put together, so that the chains of one row's blends overlap with
// the next row's.
struct SDabInteriors5 {
    static constexpr int32_t kRows = 32;
    static constexpr int32_t kStride = kDabFallOffWhole5 + 8;
    struct SRow {
        int32_t j, from, n;
    };
    int32_t rows = 0;
    SRow row[kRows];
    alignas(32) uint32_t values[kRows * kStride];

    bool full() const { return rows == kRows; }
    // Where the values of the row added next go.
    uint32_t* next() { return values + rows * kStride; }
    void add(int32_t j, int32_t from, int32_t n) { row[rows++] = {j, from, n}; }
};

// The gathered interiors put.
template <class Put>
void putDabInteriors5(SDabInteriors5& in, const Put& put) {
    for (int32_t r = 0; r < in.rows; ++r) {
        const SDabInteriors5::SRow& row = in.row[r];
        putValues(put, row.from, 1, row.j, in.values + r * SDabInteriors5::kStride, row.n);
    }
    in.rows = 0;
}
