#include "filters/gaussrows.h"

#include <algorithm>
#include <atomic>

#include "foundation/pixelword.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define PV_GAUSSROWS_AVX2 1
#define PV_AVX2 __attribute__((target("avx2")))
#endif

namespace {

std::atomic<bool> wideAllowed{true};

// ---- plain form ---------------------------------------------------------------------------------

// q / d for 0 <= q / d < 256 (d > 0), exactly: the quotient in double, then put right.
uint32_t quotient(int32_t q, int32_t d) {
    int32_t r = int32_t(double(q) / double(d));
    if (r * d > q)
        --r;
    else if ((r + 1) * d <= q)
        ++r;
    return uint32_t(r);
}

// Lanes [i0, i1), a block of lanes at a time: the taps run over the block, one lane after
// another, so that the compiler can take several lanes at once.
void rowPlain(const SGaussRow& row, int32_t i0, int32_t i1, uint32_t* out, uint32_t* written) {
    constexpr int32_t kBlock = 64;
    for (int32_t b0 = i0; b0 < i1; b0 += kBlock) {
        const int32_t n = std::min(kBlock, i1 - b0);
        int32_t sb[kBlock] = {}, sg[kBlock] = {}, sr[kBlock] = {}, st[kBlock] = {}, sa[kBlock] = {};
        for (int32_t k = 0; k < row.taps; ++k) {
            const uint8_t* px = row.tap[k] + 4 * b0;
            const int32_t w = row.weight[k];
            for (int32_t i = 0; i < n; ++i) {
                const uint32_t c = loadWord(px + 4 * i);
                const int32_t a = int32_t(c >> 24);
                const int32_t t = a * w;
                sb[i] += t * int32_t(c & 0xFF);
                sg[i] += t * int32_t((c >> 8) & 0xFF);
                sr[i] += t * int32_t((c >> 16) & 0xFF);
                st[i] += t;
                sa[i] += a;
            }
        }
        for (int32_t i = 0; i < n; ++i) {
            const int32_t count = row.count != nullptr ? row.count[b0 + i] : row.taps;
            const bool on = st[i] != 0 && count != 0;
            out[b0 + i] = on ? quotient(sb[i], st[i]) | quotient(sg[i], st[i]) << 8 |
                                   quotient(sr[i], st[i]) << 16 | uint32_t(sa[i] / count) << 24
                             : 0u;
            written[b0 + i] = on ? ~0u : 0u;
        }
    }
}

// ---- AVX2 form ----------------------------------------------------------------------------------

#if PV_GAUSSROWS_AVX2

// n / d in each lane where 0 <= n / d < 256 and d > 0, exactly: q estimates it to within a
// unit (the single-precision quotient is off by far less than one), then the remainder puts
// it right.  Lanes with d 0 come out undefined.
PV_AVX2 inline __m256i exactQuotient(__m256i n, __m256i d, __m256 q) {
    __m256i r = _mm256_cvttps_epi32(q);
    const __m256i e = _mm256_sub_epi32(n, _mm256_mullo_epi32(r, d));
    // e < 0: one less; e >= d: one more.
    r = _mm256_add_epi32(r, _mm256_cmpgt_epi32(_mm256_setzero_si256(), e));
    return _mm256_sub_epi32(r, _mm256_cmpgt_epi32(e, _mm256_sub_epi32(d, _mm256_set1_epi32(1))));
}

// A colour sum over S_t, inv being 1 / S_t.
PV_AVX2 inline __m256i colourQuotient(__m256i s, __m256i st, __m256 inv) {
    return exactQuotient(s, st, _mm256_mul_ps(_mm256_cvtepi32_ps(s), inv));
}

// Lanes [i, i + 8).
PV_AVX2 inline void lanes8(const SGaussRow& row, int32_t i, uint32_t* out, uint32_t* written) {
    const __m256i byte = _mm256_set1_epi32(0xFF);
    __m256i sb = _mm256_setzero_si256(), sg = sb, sr = sb, st = sb, sa = sb;
    for (int32_t k = 0; k < row.taps; ++k) {
        const __m256i c =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.tap[k] + 4 * size_t(i)));
        const __m256i a = _mm256_srli_epi32(c, 24);
        const __m256i t = _mm256_mullo_epi32(a, _mm256_set1_epi32(row.weight[k]));
        sb = _mm256_add_epi32(sb, _mm256_mullo_epi32(t, _mm256_and_si256(c, byte)));
        sg = _mm256_add_epi32(
            sg, _mm256_mullo_epi32(t, _mm256_and_si256(_mm256_srli_epi32(c, 8), byte)));
        sr = _mm256_add_epi32(
            sr, _mm256_mullo_epi32(t, _mm256_and_si256(_mm256_srli_epi32(c, 16), byte)));
        st = _mm256_add_epi32(st, t);
        sa = _mm256_add_epi32(sa, a);
    }
    const __m256i count = row.count != nullptr
                              ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.count + i))
                              : _mm256_set1_epi32(row.taps);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i off =
        _mm256_or_si256(_mm256_cmpeq_epi32(st, zero), _mm256_cmpeq_epi32(count, zero));
    const __m256 inv = _mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_cvtepi32_ps(st));
    const __m256i alpha =
        exactQuotient(sa, count, _mm256_div_ps(_mm256_cvtepi32_ps(sa), _mm256_cvtepi32_ps(count)));
    __m256i px = _mm256_or_si256(colourQuotient(sb, st, inv),
                                 _mm256_slli_epi32(colourQuotient(sg, st, inv), 8));
    px = _mm256_or_si256(px, _mm256_slli_epi32(colourQuotient(sr, st, inv), 16));
    px = _mm256_or_si256(px, _mm256_slli_epi32(alpha, 24));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_andnot_si256(off, px));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(written + i),
                        _mm256_xor_si256(off, _mm256_set1_epi32(-1)));
}

// Eight lanes at a time; a last part short of eight is done from eight lanes before the end
// (those before it get the same values again), or plainly when the row is shorter than eight.
PV_AVX2 void rowAvx2(const SGaussRow& row, uint32_t* out, uint32_t* written) {
    if (row.end < 8) {
        rowPlain(row, row.begin, row.end, out, written);
        return;
    }
    int32_t i = row.begin;
    for (; i + 8 <= row.end; i += 8) lanes8(row, i, out, written);
    if (i < row.end) lanes8(row, row.end - 8, out, written);
}

bool haveAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#endif

}  // namespace

void blurGaussRow(const SGaussRow& row, uint32_t* out, uint32_t* written) {
#if PV_GAUSSROWS_AVX2
    static const bool avx2 = haveAvx2();
    if (avx2 && wideAllowed.load(std::memory_order_relaxed)) {
        rowAvx2(row, out, written);
        return;
    }
#endif
    rowPlain(row, row.begin, row.end, out, written);
}

void useWideGaussRows(bool on) {
    wideAllowed.store(on, std::memory_order_relaxed);
}
