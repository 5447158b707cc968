#include "filters/huesatmap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/colorconv.h"
#include "foundation/pixelword.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define PV_HUESAT_AVX2 1
#define PV_AVX2 [[gnu::target("avx2")]] inline
#endif

namespace {

// The byte shares and the saturation byte of every largest and smallest channel, made once.
struct SHLSTables {
    int32_t share[256];
    // Three bytes more than the table, which the eight-pixel form reads four bytes at a time.
    std::vector<uint8_t> satIndex = std::vector<uint8_t>(256 * 256 + 3, 0);

    SHLSTables() {
        for (uint32_t x = 0; x < 256; ++x) share[x] = int32_t((x << 16) / 255u);
        // The saturation of a pixel depends on its largest and smallest channel only: the
        // pixel of those two as red and blue, green the smallest, has it.
        for (int32_t mx = 0; mx < 256; ++mx) {
            for (int32_t mn = 0; mn <= mx; ++mn) {
                sHLS hls;
                bgraToHLS(sBGRA{uint8_t(mn), uint8_t(mn), uint8_t(mx), 0}, hls);
                satIndex[size_t(mx) << 8 | size_t(mn)] =
                    uint8_t(std::clamp(hls.saturation >> 16, 0, 255));
            }
        }
    }
};

const SHLSTables& hlsTables() {
    static const SHLSTables t;
    return t;
}

// The weight of the ramp m1 -> m2 at the whole-degree hue h (16.16, any value) as the
// conversion back to RGB reads it: h is first brought into 0 < h <= 360 (0 stays 0); the
// channel is m1 + (m2 - m1) * weight / 60.
uint8_t rampWeight(int64_t h) {
    constexpr int64_t k360 = 360 << 16;
    if (h > k360)
        h = ((h - 1) % k360) + 1;
    else if (h < 0)
        h = k360 - ((k360 - h) % k360);
    const int32_t deg = int32_t(h >> 16);
    if (deg < 60) return uint8_t(deg);
    if (deg < 180) return 60;
    if (deg < 240) return uint8_t(240 - deg);
    return 0;
}

#if PV_HUESAT_AVX2

using V8 = __m256i;

PV_AVX2 V8 set8(int32_t v) {
    return _mm256_set1_epi32(v);
}

// The byte share (x << 16) / 255 of each lane: x * 257, and 1 more for 255 (65536 is
// 255 * 257 + 1).
PV_AVX2 V8 shareWide(V8 x) {
    return _mm256_sub_epi32(_mm256_add_epi32(_mm256_slli_epi32(x, 8), x),
                            _mm256_cmpeq_epi32(x, set8(255)));
}

// CHueSatMap::shareQuotient on four lanes, in double as there.
PV_AVX2 __m128i shareQuotientHalf(__m128i num, __m128i d) {
    const __m256d q = _mm256_div_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(num), _mm256_set1_pd(65536.0)),
                                    _mm256_cvtepi32_pd(d));
    return _mm256_cvttpd_epi32(_mm256_add_pd(q, _mm256_set1_pd(double(1 << 20) + 0.5)));
}
PV_AVX2 V8 shareQuotientWide(V8 num, V8 d) {
    const __m128i lo = shareQuotientHalf(_mm256_castsi256_si128(num), _mm256_castsi256_si128(d));
    const __m128i hi =
        shareQuotientHalf(_mm256_extracti128_si256(num, 1), _mm256_extracti128_si256(d, 1));
    return _mm256_sub_epi32(_mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1),
                            set8(1 << 20));
}

// (a * b) >> 16 of lanes 0..0x20000 (fixMul), the product in 64 bits.
PV_AVX2 V8 fixMulWide(V8 a, V8 b) {
    const V8 even = _mm256_srli_epi64(_mm256_mul_epu32(a, b), 16);
    const V8 odd =
        _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(a, 32), _mm256_srli_epi64(b, 32)), 16);
    return _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
}

// One channel: m1 + a * weight / 60 (a * weight is below 2^23, so the float quotient, which
// is whole when the exact one is and otherwise within 2^-7 of it, truncates to the integer
// one), as a byte ((v * 255) >> 16), or flat where none is set.
PV_AVX2 V8 channelWide(V8 m1, V8 a, V8 weight, V8 none, V8 flat) {
    const V8 x = _mm256_mullo_epi32(a, weight);
    const V8 q = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(x), _mm256_set1_ps(60.0f)));
    const V8 v = _mm256_add_epi32(m1, q);
    const V8 byte = _mm256_and_si256(
        _mm256_srai_epi32(_mm256_sub_epi32(_mm256_slli_epi32(v, 8), v), 16), set8(255));
    return _mm256_blendv_epi8(byte, flat, none);
}

// The steps of mapped() and hueDegree() on eight lanes; the saturation, the curve and the
// weights come from the same tables, by gathers.
[[gnu::target("avx2")]] void mapWide(const uint32_t* weight, const uint8_t* satIndex,
                                     const int32_t* satPacked, const int32_t* lightPacked,
                                     bool curve, uint8_t* px, int32_t n) {
    const V8 byteMask = set8(255);
    for (int32_t i = 0; i + 8 <= n; i += 8) {
        const V8 p = _mm256_loadu_si256(reinterpret_cast<const V8*>(px + 4 * i));
        const V8 b = _mm256_and_si256(p, byteMask);
        const V8 g = _mm256_and_si256(_mm256_srli_epi32(p, 8), byteMask);
        const V8 r = _mm256_and_si256(_mm256_srli_epi32(p, 16), byteMask);
        const V8 mx = _mm256_max_epi32(_mm256_max_epi32(r, g), b);
        const V8 mn = _mm256_min_epi32(_mm256_min_epi32(r, g), b);
        const V8 fMax = shareWide(mx), fMin = shareWide(mn);
        const V8 d = _mm256_sub_epi32(fMax, fMin);
        const V8 grey = _mm256_cmpeq_epi32(d, _mm256_setzero_si256());

        // The hue.
        const V8 fr = shareWide(r), fg = shareWide(g), fb = shareWide(b);
        const V8 isRed = _mm256_cmpeq_epi32(r, mx);
        const V8 isGreen = _mm256_andnot_si256(isRed, _mm256_cmpeq_epi32(g, mx));
        const V8 num = _mm256_blendv_epi8(
            _mm256_blendv_epi8(_mm256_sub_epi32(fr, fg), _mm256_sub_epi32(fb, fr), isGreen),
            _mm256_sub_epi32(fg, fb), isRed);
        const V8 sixth =
            _mm256_or_si256(_mm256_and_si256(isGreen, set8(2 << 16)),
                            _mm256_andnot_si256(_mm256_or_si256(isRed, isGreen), set8(4 << 16)));
        const V8 t = _mm256_add_epi32(shareQuotientWide(num, _mm256_sub_epi32(d, grey)), sixth);
        V8 hue = _mm256_sub_epi32(_mm256_slli_epi32(t, 6), _mm256_slli_epi32(t, 2));
        hue = _mm256_add_epi32(hue, _mm256_and_si256(_mm256_srai_epi32(hue, 31), set8(360 << 16)));
        const V8 degree = _mm256_andnot_si256(grey, _mm256_srai_epi32(hue, 16));
        const V8 w = _mm256_i32gather_epi32(reinterpret_cast<const int*>(weight), degree, 4);

        // Saturation and lightness.
        const V8 si = _mm256_and_si256(
            _mm256_i32gather_epi32(reinterpret_cast<const int*>(satIndex),
                                   _mm256_or_si256(_mm256_slli_epi32(mx, 8), mn), 1),
            byteMask);
        const V8 sp = _mm256_i32gather_epi32(satPacked, si, 4);
        const V8 S = _mm256_and_si256(sp, set8(0x7FFFFFFF));
        const V8 none = _mm256_srai_epi32(sp, 31);
        const V8 half = _mm256_srai_epi32(_mm256_add_epi32(fMax, fMin), 1);
        const V8 lightByte = _mm256_blendv_epi8(
            _mm256_srai_epi32(_mm256_sub_epi32(_mm256_slli_epi32(half, 8), half), 16), mx, grey);
        V8 L = half, flat = lightByte;
        if (curve) {
            const V8 lp = _mm256_i32gather_epi32(lightPacked, lightByte, 4);
            L = _mm256_and_si256(lp, set8(0xFFFFF));
            flat = _mm256_srli_epi32(lp, 20);
        }
        const V8 P = fixMulWide(L, S);
        const V8 low = _mm256_cmpgt_epi32(set8(0x8001), L);
        const V8 m2 = _mm256_blendv_epi8(_mm256_sub_epi32(_mm256_add_epi32(L, S), P),
                                         _mm256_add_epi32(L, P), low);
        const V8 m1 = _mm256_sub_epi32(_mm256_add_epi32(L, L), m2);
        const V8 a = _mm256_sub_epi32(m2, m1);

        const V8 cr = channelWide(m1, a, _mm256_and_si256(w, byteMask), none, flat);
        const V8 cg =
            channelWide(m1, a, _mm256_and_si256(_mm256_srli_epi32(w, 8), byteMask), none, flat);
        const V8 cb =
            channelWide(m1, a, _mm256_and_si256(_mm256_srli_epi32(w, 16), byteMask), none, flat);
        const V8 out =
            _mm256_or_si256(_mm256_and_si256(p, set8(int32_t(0xFF000000u))),
                            _mm256_or_si256(_mm256_slli_epi32(cr, 16),
                                            _mm256_or_si256(_mm256_slli_epi32(cg, 8), cb)));
        _mm256_storeu_si256(reinterpret_cast<V8*>(px + 4 * i), out);
    }
}

bool haveAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#endif

}  // namespace

void buildHueSat(SHueSatTables& t, int32_t h, int32_t s, bool colorize) {
    for (int32_t i = 0; i < 360; ++i) t.hue[i] = (colorize ? h : (h + i) % 360) << 16;
    const int32_t as = s < 0 ? -s : s;
    for (int32_t i = 0; i < 256; ++i) {
        if (colorize) {
            t.sat[i] = std::clamp((s * 255 + 50) / 100, 0, 255) << 16;
            continue;
        }
        const double v = double(i << 16);
        double r = v;
        if (s < 0)
            r = v - v * as / 100.0;
        else if (s > 0)
            r = v / (255.0 - as * 253.0 / 100.0) * 255.0 + 0.5;
        t.sat[i] = int32_t(std::clamp(std::trunc(r), 0.0, double(0xFF0000)));
    }
}

void buildLinearLight(SHueSatTables& t, int32_t l) {
    const int32_t a = ((l < 0 ? -l : l) * 255 + 50) / 100;
    for (int32_t i = 0; i < 256; ++i)
        t.light[i] = std::clamp(i - (a * i + 127) / 255 + (l > 0 ? a : 0), 0, 255);
}

void buildLightCurve(SHueSatTables& t, int32_t l) {
    const double b = 1.0 - (l < 0 ? -l : l) * 0.007, c = 1.0 / b;
    const int32_t n = 128 - l;
    for (int32_t i = 0; i <= n && i < 256; ++i)
        t.light[i] = int32_t(std::pow(double(i) / n, c) * 128.0 * 65536.0);
    const int32_t m = l + 127;
    for (int32_t j = 1; j <= m; ++j) {
        if (n + j < 0 || n + j > 255) continue;
        t.light[n + j] = int32_t((std::pow(double(j) / m, b) * 127.0 + 128.0) * 65536.0);
    }
}

CHueSatMap::CHueSatMap(const SHueSatTables& t, bool curve) : m_curve(curve) {
    const SHLSTables& hls = hlsTables();
    m_share = hls.share;
    m_satIndex = hls.satIndex.data();
    for (int32_t i = 0; i < 256; ++i) {
        m_sat[i] = t.sat[i];
        m_satShare[i] = t.sat[i] / 255;
        m_lightShare[i] = curve ? t.light[i] / 255 : 0;
        m_lightByte[i] = curve ? uint8_t(t.light[i] >> 16) : 0;
        m_satPacked[i] = m_satShare[i] | (t.sat[i] == 0 ? int32_t(0x80000000u) : 0);
        m_lightPacked[i] = m_lightShare[i] | int32_t(m_lightByte[i]) << 20;
    }
    // The new hue of each old one, and the weights of red (a third of a turn ahead), green
    // and blue (a third behind) there.
    constexpr int64_t k120 = 120 << 16;
    for (int32_t i = 0; i < 360; ++i) {
        const int64_t h = t.hue[i];
        m_weight[i] = uint32_t(rampWeight(h + k120)) | uint32_t(rampWeight(h)) << 8 |
                      uint32_t(rampWeight(h - k120)) << 16;
    }
}

void CHueSatMap::applyRun(uint8_t* px, int32_t n) const {
    for (int32_t i = applyRunWide(px, n); i < n; ++i)
        storeWord(px + 4 * i, apply(loadWord(px + 4 * i)));
}

#if PV_HUESAT_AVX2

int32_t CHueSatMap::applyRunWide(uint8_t* px, int32_t n) const {
    static const bool avx2 = haveAvx2();
    if (!avx2) return 0;
    mapWide(m_weight, m_satIndex, m_satPacked, m_lightPacked, m_curve, px, n);
    return n - n % 8;
}

#else

int32_t CHueSatMap::applyRunWide(uint8_t*, int32_t) const {
    return 0;
}

#endif
