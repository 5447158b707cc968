#pragma once

// The sub-row spans of one pixel row of a level-5 dab and what they cover of one pixel: the
// count of covered sixths and the extent of the covered part, the edge pixels' whole input.
// Four spans are taken at once where the machine has SSE2; the results are the same either
// way (the largest and smallest of a set do not depend on the order they are taken in).

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__SSE2__)
namespace dabspans5 {
// The number of bits set in each value of 4 bits.
inline constexpr int8_t kBitsIn[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
inline float maxLanes(__m128 a) {
    a = _mm_max_ps(a, _mm_shuffle_ps(a, a, 0x4E));
    return _mm_cvtss_f32(_mm_max_ps(a, _mm_shuffle_ps(a, a, 0xB1)));
}
inline float minLanes(__m128 a) {
    a = _mm_min_ps(a, _mm_shuffle_ps(a, a, 0x4E));
    return _mm_cvtss_f32(_mm_min_ps(a, _mm_shuffle_ps(a, a, 0xB1)));
}
// t ? a : b lane by lane, t all ones or all zeros.
inline __m128 select(__m128 t, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(t, a), _mm_andnot_ps(t, b));
}
}  // namespace dabspans5
#endif

// The counting sub-rows of one pixel row: their ends in pixels (for the extents) and in sixths
// of a pixel (for the counts), and their offsets from the centre, one array per field.  The
// slots from n on touch nothing.
//
// Every end is worked out from the sub-row's half chord by steps that keep order, so the spans
// of a row are nested: the widest one has the smallest left and the largest right end of all,
// in pixels and in sixths, and it touches every pixel any span touches.  lowL and highR are its
// ends in pixels.
struct SDabSpans5 {
    static constexpr int32_t kSlots = 8;
    int32_t n = 0;
    float lowL = INFINITY;
    float highR = -INFINITY;
    // The narrowest span's ends in sixths: the largest left and the smallest right end.
    float highL6 = -INFINITY;
    float lowR6 = INFINITY;
    alignas(32) float l[kSlots] = {};  // pixels
    alignas(32) float r[kSlots] = {};
    alignas(32) float l6[kSlots] = {};  // sixths
    alignas(32) float r6[kSlots] = {};
    alignas(32) float v[kSlots] = {};
    // The ends as whole sixths, for the pixels beside a run covered whole (dabSideEnds5): the
    // floor of each left end and the ceiling of each right end, the empty slots far outside.
    alignas(32) float lf[kSlots] = {};
    alignas(32) float rc[kSlots] = {};

    void add(float pl, float pr, float pl6, float pr6, float pv) {
        l[n] = pl;
        r[n] = pr;
        l6[n] = pl6;
        r6[n] = pr6;
        v[n] = pv;
        ++n;
    }
    // The slots from n on: a span from plus infinity to minus infinity touches no pixel (what
    // else they hold is never taken).
    void close() {
        for (int32_t s = n; s < kSlots; ++s) {
            l6[s] = INFINITY;
            r6[s] = -INFINITY;
        }
    }
};

// What a row's spans are made of: the dab's centre, half sizes (sy2 = sy x sy) and the row's
// shear offset; the box's left end and the caps of the right ends (in pixels and in sixths);
// the largest left end in sixths a span may have (the target's last pixel less a sixth).
struct SDabRowSetup5 {
    float cx, cy, sx, sy, sy2;
    float off;
    float boxL, capR, capR6, limitL6;
};

// The offsets of the six sub-rows from a pixel's top edge: 1/12 + m/6 (two unused slots).
alignas(32) inline constexpr float kDabSubRows5[SDabSpans5::kSlots] = {
    1.0f / 12.0f, 3.0f / 12.0f,  5.0f / 12.0f, 7.0f / 12.0f,
    9.0f / 12.0f, 11.0f / 12.0f, 0.0f,         0.0f};

// The spans of pixel row j: for each sub-row m at v = j + 1/12 + m/6 - cy inside the ellipse
// (sy2 > v^2), the half chord c = sqrt(sy2 - v^2) x sx / sy and the span from
// max(box left, cx - c - off) to min(capR, cx + c - off), which counts when its left end in
// sixths is at most limitL6, its right end (capped at capR6) at least 0 and the left end not
// past the right.  lowL6 and highR6 become the smallest left and largest right end in sixths
// of the counting spans; false when none counts.  The slots of the spans that do not count
// touch no pixel.
[[gnu::always_inline]] inline bool dabRowSpans5(SDabSpans5& sp, int32_t j, const SDabRowSetup5& s,
                                                float& lowL6, float& highR6) {
#if defined(__SSE2__)
    using namespace dabspans5;
    const __m128 fj = _mm_set1_ps(float(j));
    const __m128 cy = _mm_set1_ps(s.cy), cx = _mm_set1_ps(s.cx), off = _mm_set1_ps(s.off);
    const __m128 sy2 = _mm_set1_ps(s.sy2), sx = _mm_set1_ps(s.sx), sy = _mm_set1_ps(s.sy);
    const __m128 six = _mm_set1_ps(6.0f);
    const __m128 inf = _mm_set1_ps(INFINITY), minf = _mm_set1_ps(-INFINITY);
    __m128 low = inf, high = minf, lowL = inf, highR = minf, highL6 = minf, lowR6 = inf;
    int32_t n = 0;
    for (int32_t h = 0; h < SDabSpans5::kSlots; h += 4) {
        const __m128 v = _mm_sub_ps(_mm_add_ps(fj, _mm_load_ps(kDabSubRows5 + h)), cy);
        const __m128 v2 = _mm_mul_ps(v, v);
        __m128 ok = _mm_cmpgt_ps(sy2, v2);
        if (h == 4) ok = _mm_and_ps(ok, _mm_castsi128_ps(_mm_set_epi32(0, 0, -1, -1)));
        const __m128 c = _mm_div_ps(_mm_mul_ps(_mm_sqrt_ps(_mm_sub_ps(sy2, v2)), sx), sy);
        const __m128 l = _mm_max_ps(_mm_sub_ps(_mm_sub_ps(cx, c), off), _mm_set1_ps(s.boxL));
        const __m128 rr = _mm_sub_ps(_mm_add_ps(cx, c), off);
        const __m128 r = _mm_min_ps(rr, _mm_set1_ps(s.capR));
        const __m128 l6 = _mm_mul_ps(l, six);
        const __m128 r6 = _mm_min_ps(_mm_mul_ps(rr, six), _mm_set1_ps(s.capR6));
        ok = _mm_and_ps(ok, _mm_cmple_ps(l6, _mm_set1_ps(s.limitL6)));
        ok = _mm_and_ps(ok, _mm_cmpge_ps(r6, _mm_setzero_ps()));
        ok = _mm_and_ps(ok, _mm_cmple_ps(l6, r6));
        const __m128 l6s = select(ok, l6, inf);
        const __m128 r6s = select(ok, r6, minf);
        _mm_store_ps(sp.l + h, l);
        _mm_store_ps(sp.r + h, r);
        _mm_store_ps(sp.l6 + h, l6s);
        _mm_store_ps(sp.r6 + h, r6s);
        _mm_store_ps(sp.v + h, v);
        low = _mm_min_ps(low, l6s);
        high = _mm_max_ps(high, r6s);
        lowL = _mm_min_ps(lowL, select(ok, l, inf));
        highR = _mm_max_ps(highR, select(ok, r, minf));
        highL6 = _mm_max_ps(highL6, select(ok, l6, minf));
        lowR6 = _mm_min_ps(lowR6, select(ok, r6, inf));
        n += kBitsIn[_mm_movemask_ps(ok)];
    }
    sp.n = n;
    sp.lowL = minLanes(lowL);
    sp.highR = maxLanes(highR);
    sp.highL6 = maxLanes(highL6);
    sp.lowR6 = minLanes(lowR6);
    lowL6 = minLanes(low);
    highR6 = maxLanes(high);
    return n != 0;
#else
    sp.n = 0;
    sp.lowL = INFINITY;
    sp.highR = -INFINITY;
    sp.highL6 = -INFINITY;
    sp.lowR6 = INFINITY;
    lowL6 = INFINITY;
    highR6 = -INFINITY;
    for (int32_t m = 0; m < 6; ++m) {
        const float v = (float(j) + kDabSubRows5[m]) - s.cy;
        const float v2 = v * v;
        if (!(s.sy2 > v2)) continue;
        const float c = std::sqrt(s.sy2 - v2) * s.sx / s.sy;
        const float l = std::fmax(s.boxL, s.cx - c - s.off);
        const float rr = s.cx + c - s.off;
        const float r = std::fmin(s.capR, rr);
        const float l6 = l * 6.0f;
        const float r6 = std::fmin(s.capR6, rr * 6.0f);
        if (!(l6 <= s.limitL6 && r6 >= 0.0f && l6 <= r6)) continue;
        sp.add(l, r, l6, r6, v);
        lowL6 = std::fmin(lowL6, l6);
        highR6 = std::fmax(highR6, r6);
        sp.lowL = std::fmin(sp.lowL, l);
        sp.highR = std::fmax(sp.highR, r);
        sp.highL6 = std::fmax(sp.highL6, l6);
        sp.lowR6 = std::fmin(sp.lowR6, r6);
    }
    sp.close();
    return sp.n != 0;
#endif
}

// What the spans that touch pixel i (reach [6i, 6i + 6] in sixths) cover of it: the sum of
// ceil(min(r6, 6i + 6) - max(l6, 6i)), the largest min(r, i + 1) and smallest max(l, i), and
// the largest and smallest offset (vmax starting at -sy, vmin at sy).  A pixel no span touches
// has count 0 and the other fields unset.
struct SDabCover5 {
    int32_t count = 0;
    float rMax = -INFINITY;
    float lMin = INFINITY;
    float vmax = 0.0f;
    float vmin = 0.0f;
};

// The extents of pixel i's cover from the set of slots that touch it (bit s for slot s): the
// widest span's ends held to the pixel, the offsets of the first and last touching slot.
inline void dabCoverExtents5(const SDabSpans5& sp, int32_t i, float sy, uint32_t touched,
                             SDabCover5& c) {
    if (touched == 0) return;
    const float left = float(i);
    const float right = float(i + 1);
    c.rMax = sp.highR < right ? sp.highR : right;
    c.lMin = sp.lowL > left ? sp.lowL : left;
    const float vLast = sp.v[31 - __builtin_clz(touched)];
    const float vFirst = sp.v[__builtin_ctz(touched)];
    c.vmax = -sy < vLast ? vLast : -sy;
    c.vmin = vFirst < sy ? vFirst : sy;
}

// Only the count is summed span by span.  The widest span touches the pixel whenever any does,
// so the extents are its ends held to the pixel; the offsets grow with the slot, so the largest
// and smallest are those of the last and first touching slot.
inline SDabCover5 dabCover5(const SDabSpans5& sp, int32_t i, float sy) {
    const float i6 = float(i) * 6.0f;
    const float i6e = i6 + 6.0f;
    SDabCover5 c;
#if defined(__SSE2__)
    const __m128 vi6 = _mm_set1_ps(i6);
    const __m128 vi6e = _mm_set1_ps(i6e);
    __m128i count = _mm_setzero_si128();
    uint32_t touched = 0;
    for (int32_t h = 0; h < SDabSpans5::kSlots; h += 4) {
        const __m128 l6 = _mm_load_ps(sp.l6 + h);
        const __m128 r6 = _mm_load_ps(sp.r6 + h);
        const __m128 t = _mm_and_ps(_mm_cmple_ps(l6, vi6e), _mm_cmpge_ps(r6, vi6));
        // ceil of a part of 0..6: its truncation, plus 1 where that is below it.
        const __m128 part = _mm_sub_ps(_mm_min_ps(r6, vi6e), _mm_max_ps(l6, vi6));
        const __m128i whole = _mm_cvttps_epi32(part);
        const __m128i up = _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(whole), part));
        count = _mm_add_epi32(count, _mm_and_si128(_mm_sub_epi32(whole, up), _mm_castps_si128(t)));
        touched |= uint32_t(_mm_movemask_ps(t)) << h;
    }
    count = _mm_add_epi32(count, _mm_shuffle_epi32(count, 0x4E));
    count = _mm_add_epi32(count, _mm_shuffle_epi32(count, 0xB1));
    c.count = _mm_cvtsi128_si32(count);
#else
    uint32_t touched = 0;
    for (int32_t s = 0; s < sp.n; ++s) {
        if (!(sp.l6[s] <= i6e && sp.r6[s] >= i6)) continue;
        c.count += int32_t(std::ceil(std::fmin(sp.r6[s], i6e) - std::fmax(sp.l6[s], i6)));
        touched |= 1u << s;
    }
#endif
    dabCoverExtents5(sp, i, sy, touched, c);
    return c;
}

// Whether all six sub-rows cover pixel i whole, so that dabCover5 would count 36: each span's
// part then exceeds 5 sixths, and as the spans are nested the narrowest one's part is the
// smallest.
inline bool dabCoveredWhole5(const SDabSpans5& sp, int32_t i) {
    if (sp.n != 6) return false;
    const float i6 = float(i) * 6.0f;
    const float i6e = i6 + 6.0f;
    const float right = sp.lowR6 < i6e ? sp.lowR6 : i6e;
    const float left = sp.highL6 > i6 ? sp.highL6 : i6;
    return right - left > 5.0f;
}

// floor(v6 / 6) for a non-negative v6 below 2^24, exact at multiples of 6: the truncated product
// with a sixth is within one of it, and the products of 6 that settle it are exact.
inline int32_t dabFloorSixths5(float v6) {
    int32_t f = int32_t(v6 * (1.0f / 6.0f));
    if (float(f) * 6.0f > v6) --f;
    if (float(f + 1) * 6.0f <= v6) ++f;
    return f;
}

// What a row's pixels are found from: its first and last pixel, floor(lowL6 / 6) and
// floor(highR6 / 6), and the floors that bound the run covered whole, floor((highL6 - 1) / 6) and
// floor((5 - lowR6) / 6), all four at once (dabFloorSixths5 lane by lane).  For a row with spans.
struct SDabRowEnds5 {
    int32_t first, last, floorL, floorR;
};
inline SDabRowEnds5 dabRowEnds5(const SDabSpans5& sp, float lowL6, float highR6) {
    // The floors of values below 0 as well: the truncated product is then above the floor, and
    // the first step takes it down.
#if defined(__SSE2__)
    const __m128 v = _mm_setr_ps(lowL6, highR6, sp.highL6 - 1.0f, 5.0f - sp.lowR6);
    const __m128 six = _mm_set1_ps(6.0f);
    __m128i f = _mm_cvttps_epi32(_mm_mul_ps(v, _mm_set1_ps(1.0f / 6.0f)));
    f = _mm_add_epi32(f, _mm_castps_si128(_mm_cmpgt_ps(_mm_mul_ps(_mm_cvtepi32_ps(f), six), v)));
    f = _mm_sub_epi32(
        f, _mm_castps_si128(_mm_cmple_ps(
               _mm_mul_ps(_mm_cvtepi32_ps(_mm_add_epi32(f, _mm_set1_epi32(1))), six), v)));
    alignas(16) int32_t e[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(e), f);
    return {e[0], e[1], e[2], e[3]};
#else
    return {dabFloorSixths5(lowL6), dabFloorSixths5(highR6), dabFloorSixths5(sp.highL6 - 1.0f),
            dabFloorSixths5(5.0f - sp.lowR6)};
#endif
}

// The pixels of first..last that all six sub-rows cover whole (dabCoveredWhole5): one run, from
// the narrowest span's ends.  For a pixel i > 0 the test's difference
// min(lowR6, 6i + 6) - max(highL6, 6i) is exact wherever it is not negative (both ends lie
// within 6i..6i + 6), so it exceeds 5 just where lowR6 - highL6 > 5, 6i > highL6 - 1 and
// 6i < lowR6 - 5: from floorL + 1 to -floorR - 1, highL6 - 1 and 5 - lowR6 being exact wherever
// that reaches a pixel past 0.  Pixel 0 is put to the test itself.  False when the row has no
// such pixel.
inline bool dabWholeRun5(const SDabSpans5& sp, const SDabRowEnds5& e, int32_t& from, int32_t& to) {
    if (sp.n != 6) return false;
    int32_t lo = e.first > 1 ? e.first : 1;
    if (e.floorL + 1 > lo) lo = e.floorL + 1;
    int32_t hi = -1;
    if (sp.lowR6 - sp.highL6 > 5.0f) {
        hi = -e.floorR - 1;
        if (hi > e.last) hi = e.last;
    }
    if (e.first == 0 && dabCoveredWhole5(sp, 0)) {
        lo = 0;
        if (hi < 0) hi = 0;
    }
    if (lo > hi) return false;
    from = lo;
    to = hi;
    return true;
}

// The ends of the counting spans in whole sixths (SDabSpans5::lf and rc) for a row of six spans.
[[gnu::always_inline]] inline void dabSideEnds5(SDabSpans5& sp) {
    constexpr float kFar = 16777216.0f;  // 2^24, far outside every pixel
#if defined(__SSE2__)
    for (int32_t h = 0; h < SDabSpans5::kSlots; h += 4) {
        const __m128 l6 = _mm_min_ps(_mm_load_ps(sp.l6 + h), _mm_set1_ps(kFar));
        const __m128 r6 = _mm_max_ps(_mm_load_ps(sp.r6 + h), _mm_set1_ps(-kFar));
        // The ends are not negative, where truncation is the floor.
        _mm_store_ps(sp.lf + h, _mm_cvtepi32_ps(_mm_cvttps_epi32(l6)));
        const __m128 t = _mm_cvtepi32_ps(_mm_cvttps_epi32(r6));
        _mm_store_ps(sp.rc + h, _mm_add_ps(t, _mm_and_ps(_mm_cmplt_ps(t, r6), _mm_set1_ps(1.0f))));
    }
#else
    for (int32_t s = 0; s < SDabSpans5::kSlots; ++s) {
        sp.lf[s] = std::floor(std::fmin(sp.l6[s], kFar));
        sp.rc[s] = std::ceil(std::fmax(sp.r6[s], -kFar));
    }
#endif
}

#if defined(__SSE2__)
namespace dabspans5 {
// The sum of min(6, max(0, x)) over the eight slots' x, in whole numbers.
inline int32_t sumParts(__m128 x0, __m128 x1) {
    const __m128 zero = _mm_setzero_ps(), six = _mm_set1_ps(6.0f);
    __m128 sum =
        _mm_add_ps(_mm_min_ps(_mm_max_ps(x0, zero), six), _mm_min_ps(_mm_max_ps(x1, zero), six));
    sum = _mm_add_ps(sum, _mm_shuffle_ps(sum, sum, 0x4E));
    sum = _mm_add_ps(sum, _mm_shuffle_ps(sum, sum, 0xB1));
    return _mm_cvttss_si32(sum);
}
}  // namespace dabspans5
#endif

// dabCover5 of pixel i left of a run covered whole (0 < i < from), once dabSideEnds5 has run.
// Every span reaches past the pixel's right edge (the run's first pixel lies within it), so a
// touching span's part is 6i + 6 - max(l6, 6i), exact for i > 0, whose ceiling is
// 6i + 6 - floor(max(l6, 6i)): min(6, max(0, 6i + 6 - lf)) in whole numbers.
inline SDabCover5 dabCoverLeft5(const SDabSpans5& sp, int32_t i, float sy) {
    const float i6e = float(i) * 6.0f + 6.0f;
    SDabCover5 c;
#if defined(__SSE2__)
    const __m128 vi6e = _mm_set1_ps(i6e);
    c.count = dabspans5::sumParts(_mm_sub_ps(vi6e, _mm_load_ps(sp.lf)),
                                  _mm_sub_ps(vi6e, _mm_load_ps(sp.lf + 4)));
    const uint32_t touched = uint32_t(_mm_movemask_ps(_mm_cmple_ps(_mm_load_ps(sp.l6), vi6e))) |
                             uint32_t(_mm_movemask_ps(_mm_cmple_ps(_mm_load_ps(sp.l6 + 4), vi6e)))
                                 << 4;
#else
    uint32_t touched = 0;
    for (int32_t s = 0; s < SDabSpans5::kSlots; ++s) {
        c.count += int32_t(std::fmin(std::fmax(i6e - sp.lf[s], 0.0f), 6.0f));
        if (sp.l6[s] <= i6e) touched |= 1u << s;
    }
#endif
    dabCoverExtents5(sp, i, sy, touched, c);
    return c;
}

// dabCover5 of pixel i right of a run covered whole (i > to), once dabSideEnds5 has run: every
// span reaches past the pixel's left edge, so a touching span's part is min(r6, 6i + 6) - 6i,
// exact, whose ceiling is min(6, max(0, rc - 6i)) in whole numbers.
inline SDabCover5 dabCoverRight5(const SDabSpans5& sp, int32_t i, float sy) {
    const float i6 = float(i) * 6.0f;
    SDabCover5 c;
#if defined(__SSE2__)
    const __m128 vi6 = _mm_set1_ps(i6);
    const __m128 zero = _mm_setzero_ps(), six = _mm_set1_ps(6.0f);
    const __m128 part0 = _mm_min_ps(_mm_max_ps(_mm_sub_ps(_mm_load_ps(sp.rc), vi6), zero), six);
    const __m128 part1 = _mm_min_ps(_mm_max_ps(_mm_sub_ps(_mm_load_ps(sp.rc + 4), vi6), zero), six);
    __m128 sum = _mm_add_ps(part0, part1);
    sum = _mm_add_ps(sum, _mm_shuffle_ps(sum, sum, 0x4E));
    sum = _mm_add_ps(sum, _mm_shuffle_ps(sum, sum, 0xB1));
    c.count = _mm_cvttss_si32(sum);
    const uint32_t touched = uint32_t(_mm_movemask_ps(_mm_cmpge_ps(_mm_load_ps(sp.r6), vi6))) |
                             uint32_t(_mm_movemask_ps(_mm_cmpge_ps(_mm_load_ps(sp.r6 + 4), vi6)))
                                 << 4;
#else
    uint32_t touched = 0;
    for (int32_t s = 0; s < SDabSpans5::kSlots; ++s) {
        c.count += int32_t(std::fmin(std::fmax(sp.rc[s] - i6, 0.0f), 6.0f));
        if (sp.r6[s] >= i6) touched |= 1u << s;
    }
#endif
    dabCoverExtents5(sp, i, sy, touched, c);
    return c;
}
