#pragma once

// The puts the level-5 dab rasterisers hand their pixels to, one kind per put chain, so that a
// dab chooses its kind once and its loops call the routine in line.  Each kind has
//     put(i, j, value)          pixel i of row j
//     run(i0, i1, j, value)     pixels i0..i1 of row j, all with one value
// and addresses the target through its row table (what the target's seek does, without the
// call).  The kinds: the stroke's positional put (any mask, tone or gradient), the colour put
// alone when the positional put adds nothing, paint that builds up alpha (the usual normal mode)
// in line, and for a channel the largest coverage in line.

#include <cstdint>
#include <cstring>

#include "document/paperpixelput.h"
#include "foundation/channel.h"
#include "foundation/dibcore.h"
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
        const uint32_t word = (col & 0x00FFFFFF) | 0xFF000000;
        std::memcpy(dst, &word, 4);
        return;
    }
    uint32_t px;
    std::memcpy(&px, dst, 4);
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
    px = b | g << 8 | r << 16 | na << 24;
    std::memcpy(dst, &px, 4);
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
    void run(int32_t i0, int32_t i1, int32_t j, uint32_t value) const {
        if (i1 < i0) return;
        uint8_t* const row = getPixelAddr8(ds, i0, j);
        for (int32_t n = 0; n <= i1 - i0; ++n) putMaxScaledAt(row + n, col, value);
    }
};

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

// The values v[0..n) put at pixels at, at + step, .. of row j, step +1 or -1.
template <class Put>
void putValues(const Put& put, int32_t at, int32_t step, int32_t j, const uint32_t* v, int32_t n) {
    for (int32_t q = 0; q < n; ++q) put(at + q * step, j, v[q]);
}

// The same for paint that builds up alpha, two pixels at a time where the machine has SSE2.
// Every case of putAlphaOver comes from its general step (see putAlphaOverWord: coverage 0
// leaves the pixel as it was, 255 stores the colour, an opaque pixel takes a plain blend), and
// blend255(s, d, c) is (s x c + d x (255 - c)) x kDiv255Mul >> 23, whose sum stays within 16
// bits: the colours are blended lane by lane in 16-bit arithmetic, the alpha worked out per
// pixel.
inline void putValues(const SDabPutOver32& put, int32_t at, int32_t step, int32_t j,
                      const uint32_t* v, int32_t n) {
#if defined(__SSE2__)
    if (n <= 0) return;
    uint8_t* const row = getPixelAddr32(put.ds, step > 0 ? at : at - (n - 1), j);
    // The value of the t-th pixel from the left.
    auto valueAt = [v, n, step](int32_t t) { return (step > 0 ? v[t] : v[n - 1 - t]) & 255; };
    const uint32_t col = put.col;
    const __m128i colour =
        _mm_set_epi16(0, short(col >> 16 & 255), short(col >> 8 & 255), short(col & 255), 0,
                      short(col >> 16 & 255), short(col >> 8 & 255), short(col & 255));
    const __m128i div255 = _mm_set1_epi16(short(kDiv255Mul));
    const __m128i full = _mm_set1_epi16(255);
    const __m128i zero = _mm_setzero_si128();
    int32_t t = 0;
    for (; t + 1 < n; t += 2) {
        uint8_t* const p = row + 4 * t;
        const uint32_t a0 = valueAt(t);
        const uint32_t a1 = valueAt(t + 1);
        const uint32_t alpha0 = p[3];
        const uint32_t alpha1 = p[7];
        const uint32_t na0 = alpha0 + mulDiv255(a0, 255 - alpha0);
        const uint32_t na1 = alpha1 + mulDiv255(a1, 255 - alpha1);
        const uint32_t c0 = divByByte(a0 * 255, na0);
        const uint32_t c1 = divByByte(a1 * 255, na1);
        __m128i c = _mm_cvtsi32_si128(int32_t(c0 | c1 << 16));
        c = _mm_unpacklo_epi16(c, c);
        c = _mm_unpacklo_epi32(c, c);  // c0 in the first pixel's four lanes, c1 in the other's
        const __m128i d =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
        const __m128i sum =
            _mm_add_epi16(_mm_mullo_epi16(colour, c), _mm_mullo_epi16(d, _mm_sub_epi16(full, c)));
        const __m128i blended = _mm_srli_epi16(_mm_mulhi_epu16(sum, div255), 7);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(blended, blended));
        p[3] = uint8_t(na0);
        p[7] = uint8_t(na1);
    }
    if (t < n) putAlphaOverWord(row + 4 * t, col, valueAt(t));
#else
    for (int32_t q = 0; q < n; ++q) put(at + q * step, j, v[q]);
#endif
}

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
