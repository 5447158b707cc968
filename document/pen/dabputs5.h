#pragma once

// The puts the level-5 dab rasterisers hand their pixels to, one kind per put chain, so that a
// dab chooses its kind once and its loops call the routine in line.  Each kind has
//     put(i, j, value)          pixel i of row j
//     run(i0, i1, j, value)     pixels i0..i1 of row j, all with one value
// and addresses the target through its row table (what the target's seek does, without the
// call).  The kinds: the stroke's positional put (any mask, tone or gradient), the colour put
// alone when the positional put adds nothing, paint that builds up alpha (the usual normal mode)
// in line, and for a channel the largest coverage in line.

#include <atomic>
#include <cstdint>

#include "document/pen/dabputswide5.h"
#include "document/pen/paperpixelput.h"
#include "foundation/channel.h"
#include "foundation/dibcore.h"
#include "foundation/pixelword.h"
#include "foundation/tmtc.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A run as single puts, for the kinds with nothing quicker.
template <class Put>
struct SDabPutEach {
    void run(int32_t i0, int32_t i1, int32_t j, uint32_t value) const {
        for (int32_t i = i0; i <= i1; ++i) static_cast<const Put&> (*this)(i, j, value);
    }
};

// Every pixel through the stroke's positional 32-bit put.
struct SDabPutChain32 : SDabPutEach<SDabPutChain32> {
    TCDataStruct ds;
    uint32_t col;
    void operator()(int32_t i, int32_t j, uint32_t value) const {
        strokePut32(reinterpret_cast<psBGRA>(getPixelAddr32(ds, i, j)), i, j, col, value);
    }
};

// The positional put is the plain one: the colour put directly.
struct SDabPutColor32 : SDabPutEach<SDabPutColor32> {
    TCDataStruct ds;
    uint32_t col;
    fptrPixelPut4core colorPut;
    void operator()(int32_t i, int32_t j, uint32_t value) const {
        colorPut(reinterpret_cast<psBGRA>(getPixelAddr32(ds, i, j)), col, value);
    }
};

// putAlphaOverAt on the pixel read and written as one word, the same bytes: the colour is
// blended at the coverage c (coverage x 255 div A', or the coverage itself into an opaque
// pixel), and the blend is exact at 0 and 255, so no case of c needs a branch of its own.
inline void putAlphaOverWord(uint8_t* dst, uint32_t col, uint32_t a) {
    a &= 255;
    if (a == 0) return;
    if (a == 255) {
        storeWord(dst, (col & 0x00FFFFFF) | 0xFF000000);
        return;
    }
    const uint32_t px = loadWord(dst);
    const uint32_t alpha = px >> 24;
    uint32_t na = 255;
    uint32_t c = a;
    if (alpha != 255) {
        na = alpha + mulDiv255(a, 255 - alpha);
        c = divByByte(a * 255, na);
    }
    const uint32_t ck = c * kDiv255Mul;
    const uint32_t dk = kDiv255One - ck;
    const uint32_t b = ((col & 255) * ck + (px & 255) * dk) >> 23;
    const uint32_t g = ((col >> 8 & 255) * ck + (px >> 8 & 255) * dk) >> 23;
    const uint32_t r = ((col >> 16 & 255) * ck + (px >> 16 & 255) * dk) >> 23;
    storeWord(dst, b | g << 8 | r << 16 | na << 24);
}

// Paint that builds up alpha (putAlphaOver) in line; a run at full coverage is the colour with
// alpha 255 stored as whole words.
struct SDabPutOver32 {
    TCDataStruct ds;
    uint32_t col;
    void operator()(int32_t i, int32_t j, uint32_t value) const {
        putAlphaOverWord(getPixelAddr32(ds, i, j), col, value);
    }
    void run(int32_t i0, int32_t i1, int32_t j, uint32_t value) const {
        if (i1 < i0) return;
        if ((value & 255) == 255) {
            uint32_t* const row = reinterpret_cast<uint32_t*>(getPixelAddr32(ds, i0, j));
            const uint32_t word = (col & 0x00FFFFFF) | 0xFF000000;
            for (int32_t n = 0; n <= i1 - i0; ++n) row[n] = word;
            return;
        }
        uint8_t* const row = getPixelAddr32(ds, i0, j);
        for (int32_t n = 0; n <= i1 - i0; ++n) putAlphaOverWord(row + 4 * n, col, value);
    }
};

// Every pixel through the stroke's positional 8-bit put.
struct SDabPutChain8 : SDabPutEach<SDabPutChain8> {
    TCDataStruct ds;
    uint32_t col;
    void operator()(int32_t i, int32_t j, uint32_t value) const {
        strokePut8(getPixelAddr8(ds, i, j), i, j, col, value);
    }
};

// The largest coverage (putMaxScaled behind the plain positional put) in line.
struct SDabPutMax8 {
    TCDataStruct ds;
    uint32_t col;
    void operator()(int32_t i, int32_t j, uint32_t value) const {
        putMaxScaledAt(getPixelAddr8(ds, i, j), col, value);
    }
    // A run of one value: the largest of each byte and the one scaled value, as whole vectors.
    void run(int32_t i0, int32_t i1, int32_t j, uint32_t value) const {
        if (i1 < i0) return;
        uint8_t* const row = getPixelAddr8(ds, i0, j);
        const uint8_t m = mulTable[value & 255][col & 255];
        for (int32_t n = 0; n <= i1 - i0; ++n) row[n] = row[n] < m ? m : row[n];
    }
};

// The same for the largest coverage, the values scaled by a x c div 255 (what mulTable holds, as
// x div 255 = (x x kDiv255Mul) >> 23 for every product of two bytes), so that the loop runs on
// whole vectors.
inline void putValues(const SDabPutMax8& put, int32_t at, int32_t step, int32_t j,
                      const uint32_t* v, int32_t n) {
    if (n <= 0) return;
    uint8_t* const row = getPixelAddr8(put.ds, step > 0 ? at : at - (n - 1), j);
    const uint32_t k = (put.col & 255) * kDiv255Mul;
    auto largest = [k](uint8_t d, uint32_t a) {
        const uint8_t m = uint8_t(((a & 255) * k) >> 23);
        return d < m ? m : d;
    };
    if (step > 0) {
        for (int32_t q = 0; q < n; ++q) row[q] = largest(row[q], v[q]);
    } else {
        for (int32_t q = 0; q < n; ++q) row[q] = largest(row[q], v[n - 1 - q]);
    }
}

// The puts of a column rasteriser, which works in exchanged axes: its pixel i of row j is the
// target's pixel (j, i), and a run goes down a column.
template <class Put>
struct SDabPutExchanged {
    Put put;
    void operator()(int32_t i, int32_t j, uint32_t value) const { put(j, i, value); }
    void run(int32_t i0, int32_t i1, int32_t j, uint32_t value) const {
        for (int32_t i = i0; i <= i1; ++i) put(j, i, value);
    }
};

// Whether the level-5 dab loops may take their wide forms (eight pixels at a time): the machine
// has AVX2 and useWideDab5 has not turned them off.  On by default; tests turn it off to hold
// the narrow forms to the same pixels.  The state behind it: -1 until asked (the machine not yet
// looked at), then 1 (wide) or 0.
extern std::atomic<int8_t> dabWideState5;
int8_t settleDabWide5();
inline bool dabWide5() {
    const int8_t s = dabWideState5.load(std::memory_order_relaxed);
    return (s < 0 ? settleDabWide5() : s) != 0;
}
void useWideDab5(bool on);

// The values v[0..n) put at pixels at, at + step, .. of row j, step +1 or -1.
template <class Put>
void putValues(const Put& put, int32_t at, int32_t step, int32_t j, const uint32_t* v, int32_t n) {
    for (int32_t q = 0; q < n; ++q) put(at + q * step, j, v[q]);
}

#if defined(__SSE2__)
// putAlphaOverWord on the four pixels at px (a, their coverages 0..255 in 32-bit lanes), the
// colour in the 16-bit lanes of two pixels: every case of putAlphaOver comes from its general
// step (coverage 0 leaves the pixel as it was, 255 stores the colour, an opaque pixel takes a
// plain blend).  A' = A + a x (255 - A) div 255 and the colour's coverage a x 255 div A' are
// worked out in the 32-bit lanes: the products stay within 16 bits, and the quotient, at most
// 255, is taken as a float quotient truncated: it is within 2^-17 of the exact one, whose
// distance from the next whole number is at least 1 / A' >= 1 / 255, so the truncation is
// exact (A' is 0 only when a is, and the divisor is then held to 1).  The blend
// (s x c + d x (255 - c)) x kDiv255Mul >> 23 goes lane by lane in 16-bit arithmetic, its sum
// being at most 255 x 255.
// The colour col (0x00RRGGBB) as alphaOver4 takes it: B, G, R, 0 in 16-bit lanes, twice.
inline __m128i alphaOverColour(uint32_t col) {
    return _mm_set_epi16(0, short(col >> 16 & 255), short(col >> 8 & 255), short(col & 255), 0,
                         short(col >> 16 & 255), short(col >> 8 & 255), short(col & 255));
}

inline __m128i alphaOver4(__m128i px, __m128i a, __m128i colour) {
    const __m128i byte = _mm_set1_epi32(255);
    const __m128i div255 = _mm_set1_epi32(int32_t(kDiv255Mul));
    a = _mm_and_si128(a, byte);
    const __m128i alpha = _mm_srli_epi32(px, 24);
    const __m128i gain =
        _mm_srli_epi32(_mm_mulhi_epu16(_mm_mullo_epi16(a, _mm_sub_epi32(byte, alpha)), div255), 7);
    const __m128i na = _mm_add_epi32(alpha, gain);
    const __m128 q = _mm_div_ps(_mm_cvtepi32_ps(_mm_mullo_epi16(a, byte)),
                                _mm_cvtepi32_ps(_mm_max_epi16(na, _mm_set1_epi32(1))));
    __m128i c = _mm_cvttps_epi32(q);
    c = _mm_or_si128(c, _mm_slli_epi32(c, 16));
    const __m128i c01 = _mm_unpacklo_epi32(c, c);  // c of pixel 0 in four lanes, then pixel 1
    const __m128i c23 = _mm_unpackhi_epi32(c, c);
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i div255w = _mm_set1_epi16(short(kDiv255Mul));
    auto blend = [&](__m128i d, __m128i cc) {
        const __m128i sum =
            _mm_add_epi16(_mm_mullo_epi16(colour, cc), _mm_mullo_epi16(d, _mm_sub_epi16(full, cc)));
        return _mm_srli_epi16(_mm_mulhi_epu16(sum, div255w), 7);
    };
    const __m128i lo = blend(_mm_unpacklo_epi8(px, zero), c01);
    const __m128i hi = blend(_mm_unpackhi_epi8(px, zero), c23);
    const __m128i bgr = _mm_and_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(0x00FFFFFF));
    return _mm_or_si128(bgr, _mm_slli_epi32(na, 24));
}
#endif

// The same for paint that builds up alpha, four pixels at a time where the machine has SSE2
// (see alphaOver4); a run's last one to three pixels are read and written as parts of a
// vector, so that nothing beyond the run is touched.
inline void putValues(const SDabPutOver32& put, int32_t at, int32_t step, int32_t j,
                      const uint32_t* v, int32_t n) {
#if defined(__SSE2__)
    if (n <= 0) return;
    uint8_t* const row = getPixelAddr32(put.ds, step > 0 ? at : at - (n - 1), j);
    const uint32_t col = put.col;
    const __m128i colour = alphaOverColour(col);
    if (dabWide5()) {
        putAlphaOverRunWide(row, col, v, n, step);
        return;
    }
    int32_t t = 0;
    for (; t + 4 <= n; t += 4) {
        // The values of the four pixels from the left.
        __m128i a;
        if (step > 0) {
            a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + t));
        } else {
            a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + (n - 4 - t)));
            a = _mm_shuffle_epi32(a, _MM_SHUFFLE(0, 1, 2, 3));
        }
        uint8_t* const p = row + 4 * t;
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), alphaOver4(px, a, colour));
    }
    const int32_t rest = n - t;
    if (rest == 0) return;
    auto valueAt = [v, n, step](int32_t u) { return int32_t(step > 0 ? v[u] : v[n - 1 - u]); };
    uint8_t* const p = row + 4 * t;
    const __m128i a =
        _mm_setr_epi32(valueAt(t), rest > 1 ? valueAt(t + 1) : 0, rest > 2 ? valueAt(t + 2) : 0, 0);
    __m128i px;
    if (rest == 1) {
        px = _mm_cvtsi32_si128(int32_t(loadWord(p)));
    } else {
        px = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        if (rest == 3) px = _mm_unpacklo_epi64(px, _mm_cvtsi32_si128(int32_t(loadWord(p + 8))));
    }
    const __m128i out = alphaOver4(px, a, colour);
    if (rest == 1) {
        storeWord(p, uint32_t(_mm_cvtsi128_si32(out)));
    } else {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), out);
        if (rest == 3) storeWord(p + 8, uint32_t(_mm_cvtsi128_si32(_mm_unpackhi_epi64(out, out))));
    }
#else
    for (int32_t q = 0; q < n; ++q) put(at + q * step, j, v[q]);
#endif
}

// The values v[0..n) put at pixels (x[k], y[k]), each pixel at most once.
template <class Put>
void putScattered(const Put& put, const int32_t* x, const int32_t* y, const uint32_t* v,
                  int32_t n) {
    for (int32_t k = 0; k < n; ++k) put(x[k], y[k], v[k]);
}

// The same for paint that builds up alpha, four pixels at a time where the machine has SSE2
// (see alphaOver4; as no pixel comes twice, the four are always apart).  v is 16-byte aligned.
inline void putScattered(const SDabPutOver32& put, const int32_t* x, const int32_t* y,
                         const uint32_t* v, int32_t n) {
    int32_t k = 0;
#if defined(__SSE2__)
    const __m128i colour = alphaOverColour(put.col);
    for (; k + 4 <= n; k += 4) {
        uint8_t* const p0 = getPixelAddr32(put.ds, x[k], y[k]);
        uint8_t* const p1 = getPixelAddr32(put.ds, x[k + 1], y[k + 1]);
        uint8_t* const p2 = getPixelAddr32(put.ds, x[k + 2], y[k + 2]);
        uint8_t* const p3 = getPixelAddr32(put.ds, x[k + 3], y[k + 3]);
        const __m128i px = _mm_setr_epi32(int32_t(loadWord(p0)), int32_t(loadWord(p1)),
                                          int32_t(loadWord(p2)), int32_t(loadWord(p3)));
        const __m128i out =
            alphaOver4(px, _mm_load_si128(reinterpret_cast<const __m128i*>(v + k)), colour);
        storeWord(p0, uint32_t(_mm_cvtsi128_si32(out)));
        storeWord(p1, uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(out, 1))));
        storeWord(p2, uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(out, 2))));
        storeWord(p3, uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(out, 3))));
    }
#endif
    for (; k < n; ++k) put(x[k], y[k], v[k]);
}

// putScattered in the wide form: eight pixels at a time for paint that builds up alpha, the
// narrow form for the rest and for the other kinds.  Only where dabWide5 holds.
template <class Put>
void putScatteredWide(const Put& put, const int32_t* x, const int32_t* y, const uint32_t* v,
                      int32_t n) {
    putScattered(put, x, y, v, n);
}
#if defined(__GNUC__) && defined(__x86_64__)
[[gnu::target("avx2")]] inline void putScatteredWide(const SDabPutOver32& put, const int32_t* x,
                                                     const int32_t* y, const uint32_t* v,
                                                     int32_t n) {
    const __m256i colour = dabAlphaOverColourWide5(put.col);
    int32_t k = 0;
    for (; k + 8 <= n; k += 8) {
        uint8_t* p[8];
        for (int32_t l = 0; l < 8; ++l) p[l] = getPixelAddr32(put.ds, x[k + l], y[k + l]);
        const __m256i px = _mm256_setr_epi32(int32_t(loadWord(p[0])), int32_t(loadWord(p[1])),
                                             int32_t(loadWord(p[2])), int32_t(loadWord(p[3])),
                                             int32_t(loadWord(p[4])), int32_t(loadWord(p[5])),
                                             int32_t(loadWord(p[6])), int32_t(loadWord(p[7])));
        const __m256i out = dabAlphaOver8Wide5(
            px, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + k)), colour);
        const __m128i lo = _mm256_castsi256_si128(out);
        const __m128i hi = _mm256_extracti128_si256(out, 1);
        storeWord(p[0], uint32_t(_mm_cvtsi128_si32(lo)));
        storeWord(p[1], uint32_t(_mm_extract_epi32(lo, 1)));
        storeWord(p[2], uint32_t(_mm_extract_epi32(lo, 2)));
        storeWord(p[3], uint32_t(_mm_extract_epi32(lo, 3)));
        storeWord(p[4], uint32_t(_mm_cvtsi128_si32(hi)));
        storeWord(p[5], uint32_t(_mm_extract_epi32(hi, 1)));
        storeWord(p[6], uint32_t(_mm_extract_epi32(hi, 2)));
        storeWord(p[7], uint32_t(_mm_extract_epi32(hi, 3)));
    }
    putScattered(put, x + k, y + k, v + k, n - k);
}
#endif

// Calls f with the put kind of the current 32-bit (image) or 8-bit (channel) put chain.
template <class F>
void withDabPut32(TMTC& tc, uint32_t col, F f) {
    const TCDataStruct ds = tc.FTCDS();
    if (strokePut32 != put32Plain)
        f(SDabPutChain32{{}, ds, col});
    else if (strokeColorPut == putAlphaOver)
        f(SDabPutOver32{ds, col});
    else
        f(SDabPutColor32{{}, ds, col, strokeColorPut});
}
template <class F>
void withDabPut8(TChannel& ch, uint32_t col, F f) {
    const TCDataStruct ds = ch.FTCDS();
    if (strokePut8 == put8Plain && strokeValuePut8 == putMaxScaled)
        f(SDabPutMax8{ds, col});
    else
        f(SDabPutChain8{{}, ds, col});
}
