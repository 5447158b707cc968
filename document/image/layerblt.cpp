// Row routines of layer composition and the choice of a layer's put.
//
// The row routines reproduce the integer arithmetic of the puts exactly.  Every division by 255
// in those puts is of a product of two bytes (or a sum of two such products that stays within
// 255 x 255) and is done as (x x 32897) shr 23; in 16-bit lanes that is the high half of
// x x 32897 shifted right by 7 more, which SSE2 and AVX2 compute without rounding.  The blend,
// mulTable and invMulTable all agree with that division for every x up to 65025.
//
// The SSE2 forms are built whenever the compiler targets SSE2 (every x86-64 build); the AVX2
// forms, eight pixels at a time, are built with a target attribute and chosen at run time when
// the processor has AVX2.

#include "document/image/layerblt.h"

#include <chrono>

#include "document/image/layermodetable.h"
#include "foundation/random.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define PV_LAYERBLT_SSE2 1
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define PV_LAYERBLT_AVX2 1
#define PV_AVX2 __attribute__((target("avx2")))
#endif

namespace {

// ---- plain forms --------------------------------------------------------------------------------

void rowStdAPlain(psBGRA dst, const sBGRA* src, int32_t w, uint32_t alpha) {
    for (int32_t i = 0; i < w; ++i) {
        const uint32_t s = src[i].word();
        if ((s >> 24) != 0) pixelPutBlend(dst + i, s, mulDiv255(alpha, s >> 24));
    }
}

void rowMulAPlain(psBGRA dst, const sBGRA* src, int32_t w, uint32_t alpha) {
    for (int32_t i = 0; i < w; ++i) {
        const uint32_t s = src[i].word();
        if ((s >> 24) != 0) pixelPutMultiply(dst + i, s, mulDiv255(alpha, s >> 24));
    }
}

// ---- SSE2 forms ---------------------------------------------------------------------------------

#if PV_LAYERBLT_SSE2

// x div 255 in each 16-bit lane, for x up to 65025.
inline __m128i div255x8(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(int16_t(kDiv255Mul))), 7);
}

// The alpha of each pixel of a lane group in all four of its lanes.
inline __m128i spreadAlpha(__m128i px16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, 0xFF), 0xFF);
}

// True when the four pixels all have alpha 0.
inline bool allTransparent(__m128i s) {
    const __m128i a = _mm_and_si128(s, _mm_set1_epi32(int32_t(0xFF000000u)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xFFFF;
}

// The effective alpha of each pixel, div255(alpha x As), in its B, G and R lanes, 0 in its A
// lane, so that the A byte of the destination comes out unchanged.
inline __m128i effectiveAlpha(__m128i s16, __m128i alpha16, __m128i rgbMask) {
    const __m128i e = div255x8(_mm_mullo_epi16(spreadAlpha(s16), alpha16));
    return _mm_and_si128(e, rgbMask);
}

// pixelPutBlend of 2 pixels (16-bit lanes) at the effective alphas e: div255(s e + d (255 - e)).
struct Blend2 {
    static __m128i apply(__m128i s16, __m128i d16, __m128i e) {
        const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), e);
        return div255x8(_mm_add_epi16(_mm_mullo_epi16(s16, e), _mm_mullo_epi16(d16, inv)));
    }
};

// pixelPutMultiply of 2 pixels at the effective alphas e:
// mulTable[d][invMulTable[e][s]] = div255(d x (255 - div255(e x (255 - s)))).
struct Multiply2 {
    static __m128i apply(__m128i s16, __m128i d16, __m128i e) {
        const __m128i k255 = _mm_set1_epi16(255);
        const __m128i t = div255x8(_mm_mullo_epi16(e, _mm_sub_epi16(k255, s16)));
        return div255x8(_mm_mullo_epi16(d16, _mm_sub_epi16(k255, t)));
    }
};

// Four pixels at a time; the number of pixels done.
template <class Op>
inline int32_t putRow4(psBGRA dst, const sBGRA* src, int32_t w, uint32_t alpha) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha16 = _mm_set1_epi16(int16_t(alpha));
    const __m128i rgbMask = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    int32_t i = 0;
    for (; i + 4 <= w; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // Alpha 0 makes the effective alpha 0, which leaves these pixels as they are.
        if (allTransparent(s)) continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i sl = _mm_unpacklo_epi8(s, zero);
        const __m128i sh = _mm_unpackhi_epi8(s, zero);
        const __m128i dl = _mm_unpacklo_epi8(d, zero);
        const __m128i dh = _mm_unpackhi_epi8(d, zero);
        const __m128i rl = Op::apply(sl, dl, effectiveAlpha(sl, alpha16, rgbMask));
        const __m128i rh = Op::apply(sh, dh, effectiveAlpha(sh, alpha16, rgbMask));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(rl, rh));
    }
    return i;
}

void rowStdASse2(psBGRA dst, const sBGRA* src, int32_t w, uint32_t alpha) {
    const int32_t i = putRow4<Blend2>(dst, src, w, alpha);
    rowStdAPlain(dst + i, src + i, w - i, alpha);
}

void rowMulASse2(psBGRA dst, const sBGRA* src, int32_t w, uint32_t alpha) {
    const int32_t i = putRow4<Multiply2>(dst, src, w, alpha);
    rowMulAPlain(dst + i, src + i, w - i, alpha);
}

#endif

// ---- AVX2 forms ---------------------------------------------------------------------------------
// The same steps on eight pixels; the unpacks and the pack work within each 128-bit half, so
// the pixels come back in their order.

#if PV_LAYERBLT_AVX2

PV_AVX2 inline __m256i div255x16(__m256i x) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(int16_t(kDiv255Mul))), 7);
}

PV_AVX2 inline __m256i effectiveAlpha16(__m256i s16, __m256i alpha16, __m256i rgbMask) {
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
    return _mm256_and_si256(div255x16(_mm256_mullo_epi16(a, alpha16)), rgbMask);
}

struct Blend16 {
    PV_AVX2 static __m256i apply(__m256i s16, __m256i d16, __m256i e) {
        const __m256i inv = _mm256_sub_epi16(_mm256_set1_epi16(255), e);
        return div255x16(
            _mm256_add_epi16(_mm256_mullo_epi16(s16, e), _mm256_mullo_epi16(d16, inv)));
    }
};

struct Multiply16 {
    PV_AVX2 static __m256i apply(__m256i s16, __m256i d16, __m256i e) {
        const __m256i k255 = _mm256_set1_epi16(255);
        const __m256i t = div255x16(_mm256_mullo_epi16(e, _mm256_sub_epi16(k255, s16)));
        return div255x16(_mm256_mullo_epi16(d16, _mm256_sub_epi16(k255, t)));
    }
};

// Eight pixels at a time, then the narrower form Rest for what is left.
template <class Op, fptrPutRow Rest>
PV_AVX2 void rowAvx2(psBGRA dst, const sBGRA* src, int32_t w, uint32_t alpha) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha16 = _mm256_set1_epi16(int16_t(alpha));
    const __m256i rgbMask =
        _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
    const __m256i alphaBits = _mm256_set1_epi32(int32_t(0xFF000000u));
    int32_t i = 0;
    for (; i + 8 <= w; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alphaBits), zero)) == -1)
            continue;
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        const __m256i sl = _mm256_unpacklo_epi8(s, zero);
        const __m256i sh = _mm256_unpackhi_epi8(s, zero);
        const __m256i dl = _mm256_unpacklo_epi8(d, zero);
        const __m256i dh = _mm256_unpackhi_epi8(d, zero);
        const __m256i rl = Op::apply(sl, dl, effectiveAlpha16(sl, alpha16, rgbMask));
        const __m256i rh = Op::apply(sh, dh, effectiveAlpha16(sh, alpha16, rgbMask));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(rl, rh));
    }
    if (i < w) Rest(dst + i, src + i, w - i, alpha);
}

#if PV_LAYERBLT_SSE2
constexpr fptrPutRow kStdRest = rowStdASse2;
constexpr fptrPutRow kMulRest = rowMulASse2;
#else
constexpr fptrPutRow kStdRest = rowStdAPlain;
constexpr fptrPutRow kMulRest = rowMulAPlain;
#endif

void rowStdAAvx2(psBGRA dst, const sBGRA* src, int32_t w, uint32_t alpha) {
    rowAvx2<Blend16, kStdRest>(dst, src, w, alpha);
}

void rowMulAAvx2(psBGRA dst, const sBGRA* src, int32_t w, uint32_t alpha) {
    rowAvx2<Multiply16, kMulRest>(dst, src, w, alpha);
}

bool haveAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#endif

// The best form this machine runs.
ERowIsa bestIsa() {
#if PV_LAYERBLT_AVX2
    static const bool avx2 = haveAvx2();
    if (avx2) return ERowIsa::kAvx2;
#endif
#if PV_LAYERBLT_SSE2
    return ERowIsa::kSse2;
#else
    return ERowIsa::kPlain;
#endif
}

}  // namespace

fptrPutRow putRowStdAFor(ERowIsa isa) {
    switch (isa) {
        case ERowIsa::kPlain:
            return rowStdAPlain;
#if PV_LAYERBLT_SSE2
        case ERowIsa::kSse2:
            return rowStdASse2;
#endif
#if PV_LAYERBLT_AVX2
        case ERowIsa::kAvx2:
            return bestIsa() == ERowIsa::kAvx2 ? rowStdAAvx2 : nullptr;
#endif
        default:
            return nullptr;
    }
}

fptrPutRow putRowMulAFor(ERowIsa isa) {
    switch (isa) {
        case ERowIsa::kPlain:
            return rowMulAPlain;
#if PV_LAYERBLT_SSE2
        case ERowIsa::kSse2:
            return rowMulASse2;
#endif
#if PV_LAYERBLT_AVX2
        case ERowIsa::kAvx2:
            return bestIsa() == ERowIsa::kAvx2 ? rowMulAAvx2 : nullptr;
#endif
        default:
            return nullptr;
    }
}

void putRowStdA(psBGRA dst, const sBGRA* src, int32_t w, uint32_t alpha) {
    alpha &= 255;
    // pixelPutBlend does nothing at an effective alpha of 0.
    if (alpha == 0 || w <= 0) return;
    static const fptrPutRow impl = putRowStdAFor(bestIsa());
    impl(dst, src, w, alpha);
}

void putRowMulA(psBGRA dst, const sBGRA* src, int32_t w, uint32_t alpha) {
    alpha &= 255;
    // At an effective alpha of 0 the multiply takes d x 255 div 255 = d.
    if (alpha == 0 || w <= 0) return;
    static const fptrPutRow impl = putRowMulAFor(bestIsa());
    impl(dst, src, w, alpha);
}

fptrPutRow findPutRow(fptrPixelPut4core fn) {
    if (fn == nullptr) return nullptr;
    const SLayerParam* std = getLayerModeParam(LM_STD);
    const SLayerParam* mul = getLayerModeParam(LM_MUL);
    // The best form itself, not the dispatching routine: composition calls it once per row of
    // a block.
    static const fptrPutRow bestStd = putRowStdAFor(bestIsa());
    static const fptrPutRow bestMul = putRowMulAFor(bestIsa());
    if (std != nullptr && fn == std->fnPutA) return bestStd;
    if (mul != nullptr && fn == mul->fnPutA) return bestMul;
    return nullptr;
}

SLayerPut makeLayerPut(fptrPixelPut4core fn) {
    return SLayerPut{fn, findPutRow(fn)};
}

void putLayerRow(const SLayerPut& put, psBGRA dst, const sBGRA* src, int32_t w, uint32_t alpha) {
    if (put.row != nullptr) {
        // Only the low byte of an alpha counts for a put; the row routines take 0..255.
        put.row(dst, src, w, alpha & 255);
        return;
    }
    if (put.fn == nullptr) return;
    for (int32_t i = 0; i < w; ++i) put.fn(dst + i, src[i].word(), alpha);
}

void fillLayerRow(const SLayerPut& put, psBGRA dst, uint32_t col, int32_t w, uint32_t alpha) {
    if (put.row != nullptr) {
        // Rows of a block are at most 32 pixels; longer rows go in pieces.
        sBGRA run[32];
        const sBGRA c = sBGRA::fromWord(col);
        for (sBGRA& p : run) p = c;
        for (int32_t i = 0; i < w; i += 32)
            put.row(dst + i, run, w - i < 32 ? w - i : 32, alpha & 255);
        return;
    }
    if (put.fn == nullptr) return;
    for (int32_t i = 0; i < w; ++i) put.fn(dst + i, col, alpha);
}

namespace {

uint32_t steadyMs() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

fptrMsClock g_clock = nullptr;

}  // namespace

uint32_t layerSeedClock() {
    return g_clock != nullptr ? g_clock() : steadyMs();
}

fptrMsClock setLayerSeedClock(fptrMsClock fn) {
    fptrMsClock old = g_clock;
    g_clock = fn;
    return old;
}

SLayerPut prepareLayerPut(const SLayerBltAttr& ld, bool part) {
    const SLayerParam* lp = getLayerModeParam(ld.mode);
    if (lp == nullptr || lp->fnPutA == nullptr) return SLayerPut{};
    if (!ld.ditherEnable) return makeLayerPut(lp->fnPutA);
    SRand r;
    if (part) {
        initRand(r, layerSeedClock(), 0, 255);
    } else {
        // A copy: every full composition starts the same pattern.
        r = ld.dizRand;
    }
    setRandomPut(lp->fnPutA, r, ld.dither);
    return SLayerPut{pixelPutRandom, nullptr};
}

// ---- passes on every core -------------------------------------------------------------------

namespace {

thread_local uint64_t t_putCalls = 0;

}  // namespace

void pixelPutCount(psBGRA /*dst*/, uint32_t /*col*/, uint32_t /*a*/) {
    ++t_putCalls;
}

uint64_t takePutCount() {
    const uint64_t n = t_putCalls;
    t_putCalls = 0;
    return n;
}

SDitherState currentDither() {
    SDitherState st;
    getRandomPut(st.fn, st.rand, st.density);
    return st;
}

void installDither(const SDitherState& st, uint64_t draws) {
    SRand r = st.rand;
    skipRand(r, draws);
    setRandomPut(st.fn, r, st.density);
}
