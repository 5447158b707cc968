#include "filters/gaussrows.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "foundation/pixelword.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define PV_GAUSSROWS_AVX2 1
#define PV_AVX2 __attribute__((target("avx2")))
#endif

namespace {

std::atomic<bool> wideAllowed{true};

// The 16-bit values of one plane of a span's scratch.
inline size_t spanPlane(int32_t lanes, int32_t taps) {
    return (size_t(lanes) + size_t(taps) + 31) & ~size_t(15);
}

// The most weight pairs the wide form of a span takes (a table's taps are far fewer: at most
// 100 of its weights reach a hundredth).
constexpr int32_t kMaxSpanPairs = 64;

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

// The pixels of eight lanes from their sums and counts into out and their flags into written.
PV_AVX2 inline void finish8(__m256i sb, __m256i sg, __m256i sr, __m256i st, __m256i sa,
                            __m256i count, uint32_t* out, uint32_t* written) {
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
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_andnot_si256(off, px));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(written),
                        _mm256_xor_si256(off, _mm256_set1_epi32(-1)));
}

// Sixteen outputs from their sums: b, g, r and t each in two halves (s[0], s[1] for b and so
// on), which are the even and odd outputs when interleaved, else lanes 0-3 and 8-11 and lanes
// 4-7 and 12-15 (unpacked pairs); the colours less 32768 x the weights, which bias gives back;
// the alphas' sum in 16-bit lanes in order; the counts of the two groups of eight.
PV_AVX2 inline void finish16(const __m256i (&s)[8], __m256i sa, int32_t bias, bool interleaved,
                             __m256i count0, __m256i count1, uint32_t* out, uint32_t* written) {
    const __m256i back = _mm256_set1_epi32(bias);
    __m256i v[4][2], a[2];
    for (int32_t c = 0; c < 4; ++c) {
        const __m256i x = c < 3 ? _mm256_add_epi32(s[2 * c], back) : s[2 * c];
        const __m256i y = c < 3 ? _mm256_add_epi32(s[2 * c + 1], back) : s[2 * c + 1];
        if (interleaved) {
            const __m256i l = _mm256_unpacklo_epi32(x, y), h = _mm256_unpackhi_epi32(x, y);
            v[c][0] = _mm256_permute2x128_si256(l, h, 0x20);
            v[c][1] = _mm256_permute2x128_si256(l, h, 0x31);
        } else {
            v[c][0] = _mm256_permute2x128_si256(x, y, 0x20);
            v[c][1] = _mm256_permute2x128_si256(x, y, 0x31);
        }
    }
    a[0] = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(sa));
    a[1] = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(sa, 1));
    finish8(v[0][0], v[1][0], v[2][0], v[3][0], a[0], count0, out, written);
    finish8(v[0][1], v[1][1], v[2][1], v[3][1], a[1], count1, out + 8, written + 8);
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
    finish8(sb, sg, sr, st, sa, count, out + i, written + i);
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

// ---- AVX2 form of a span ------------------------------------------------------------------------
// The taps of a span are consecutive pixels, so two of them side by side are one 32-bit load
// of 16-bit values, which vpmaddwd multiplies by the two weights and adds.  The pixels go first
// into 16-bit planes: a x c for each colour less 32768 (a x c fits 16 bits unsigned; the sum
// gets 32768 x the sum of the weights back), and a.  A load at m serves the outputs m, m + 2,
// ... of the tap pair; one at m + 1 the outputs between.  An odd last tap is paired with a
// weight of 0 over the plane's end, which holds transparent black.

// 16 values of 32 bits (two vectors of eight pixels), each below 65536, as 16 bits in order.
PV_AVX2 inline __m256i pack16(__m256i lo, __m256i hi) {
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), 0xD8);
}

// 16 16-bit values at p + k.
PV_AVX2 inline __m256i load16(const int16_t* p, int32_t k) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k));
}

// m pixels from px into the planes of stride n; the rest of each plane transparent black.
PV_AVX2 void toPlanes(const uint8_t* px, int32_t m, int16_t* plane, size_t n) {
    const __m256i byte = _mm256_set1_epi32(0xFF), bias = _mm256_set1_epi16(int16_t(0x8000));
    int16_t *pb = plane, *pg = pb + n, *pr = pg + n, *pa = pr + n;
    int32_t i = 0;
    for (; i + 16 <= m; i += 16) {
        __m256i c[2], a[2], b[2], g[2], r[2];
        for (int32_t h = 0; h < 2; ++h) {
            c[h] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(px + 4 * size_t(i + 8 * h)));
            a[h] = _mm256_srli_epi32(c[h], 24);
            b[h] = _mm256_mullo_epi32(a[h], _mm256_and_si256(c[h], byte));
            g[h] = _mm256_mullo_epi32(a[h], _mm256_and_si256(_mm256_srli_epi32(c[h], 8), byte));
            r[h] = _mm256_mullo_epi32(a[h], _mm256_and_si256(_mm256_srli_epi32(c[h], 16), byte));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pb + i),
                            _mm256_xor_si256(pack16(b[0], b[1]), bias));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pg + i),
                            _mm256_xor_si256(pack16(g[0], g[1]), bias));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pr + i),
                            _mm256_xor_si256(pack16(r[0], r[1]), bias));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pa + i), pack16(a[0], a[1]));
    }
    for (; i < m; ++i) {
        const uint32_t c = loadWord(px + 4 * size_t(i));
        const uint32_t a = c >> 24;
        pb[i] = int16_t(uint16_t((a * (c & 0xFF)) ^ 0x8000));
        pg[i] = int16_t(uint16_t((a * ((c >> 8) & 0xFF)) ^ 0x8000));
        pr[i] = int16_t(uint16_t((a * ((c >> 16) & 0xFF)) ^ 0x8000));
        pa[i] = int16_t(a);
    }
    for (size_t j = size_t(m); j < n; ++j) {
        pb[j] = pg[j] = pr[j] = int16_t(-32768);
        pa[j] = 0;
    }
}

// The weights of a span's taps by pairs: pair q's two 16-bit weights in w[q] (the second 0
// for a last odd tap, when two[q] is false), and 32768 x the sum of the weights.
struct SSpanPairs {
    int32_t w[kMaxSpanPairs];
    bool two[kMaxSpanPairs];
    int32_t n = 0, bias = 0;
};

// Outputs [i, i + 16) of a span whose planes are made.
PV_AVX2 inline void span16(const SGaussRow& row, const int16_t* plane, size_t n,
                           const SSpanPairs& pairs, int32_t i, uint32_t* out, uint32_t* written) {
    const int16_t *pb = plane + i, *pg = pb + n, *pr = pg + n, *pa = pr + n;
    __m256i eb = _mm256_setzero_si256(), eg = eb, er = eb, et = eb;
    __m256i ob = eb, og = eb, orr = eb, ot = eb;
    // The alphas' sum in 16-bit lanes, in order (at most 2 kMaxSpanPairs x 255).
    __m256i sa = eb;
    for (int32_t q = 0; q < pairs.n; ++q) {
        const int32_t k = 2 * q;
        const __m256i w = _mm256_set1_epi32(pairs.w[q]);
        eb = _mm256_add_epi32(eb, _mm256_madd_epi16(load16(pb, k), w));
        ob = _mm256_add_epi32(ob, _mm256_madd_epi16(load16(pb, k + 1), w));
        eg = _mm256_add_epi32(eg, _mm256_madd_epi16(load16(pg, k), w));
        og = _mm256_add_epi32(og, _mm256_madd_epi16(load16(pg, k + 1), w));
        er = _mm256_add_epi32(er, _mm256_madd_epi16(load16(pr, k), w));
        orr = _mm256_add_epi32(orr, _mm256_madd_epi16(load16(pr, k + 1), w));
        const __m256i ae = load16(pa, k), ao = load16(pa, k + 1);
        et = _mm256_add_epi32(et, _mm256_madd_epi16(ae, w));
        ot = _mm256_add_epi32(ot, _mm256_madd_epi16(ao, w));
        sa = _mm256_add_epi16(sa, pairs.two[q] ? _mm256_add_epi16(ae, ao) : ae);
    }
    __m256i count[2] = {_mm256_set1_epi32(row.taps), _mm256_set1_epi32(row.taps)};
    for (int32_t h = 0; h < 2 && row.count != nullptr; ++h)
        count[h] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.count + i + 8 * h));
    finish16({eb, ob, eg, og, er, orr, et, ot}, sa, pairs.bias, true, count[0], count[1], out + i,
             written + i);
}

PV_AVX2 void spanAvx2(const SGaussRow& row, int16_t* scratch, uint32_t* out, uint32_t* written) {
    SSpanPairs pairs;
    pairs.n = (row.taps + 1) / 2;
    int32_t sum = 0;
    for (int32_t q = 0; q < pairs.n; ++q) {
        const bool two = 2 * q + 1 < row.taps;
        const int32_t w0 = row.weight[2 * q], w1 = two ? row.weight[2 * q + 1] : 0;
        pairs.w[q] = int32_t(uint32_t(w0) | uint32_t(w1) << 16);
        pairs.two[q] = two;
        sum += w0 + w1;
    }
    pairs.bias = 32768 * sum;
    const size_t n = spanPlane(row.end, row.taps);
    toPlanes(row.tap[0], row.end + row.taps - 1, scratch, n);
    int32_t i = 0;
    for (; i + 16 <= row.end; i += 16) span16(row, scratch, n, pairs, i, out, written);
    if (i < row.end) span16(row, scratch, n, pairs, row.end - 16, out, written);
}

// ---- AVX2 form of columns -----------------------------------------------------------------------
// The source rows go into 16-bit planes as for a span, a row of four planes after another; the
// taps of an output row pair up two source rows, whose values side by side (unpacked) vpmaddwd
// multiplies by the two weights and adds.  An odd last tap is paired with itself at weight 0.

// The 16-bit values of one plane of the columns' scratch, and of one source row's four planes
// (a cache line more, so that the rows a column of lanes reads do not crowd into the same sets
// of the cache).
inline size_t columnPlane(int32_t lanes) {
    return (size_t(lanes) + 15) & ~size_t(15);
}
inline size_t columnRow(int32_t lanes) {
    return 4 * columnPlane(lanes) + 32;
}

// The 16 values at r1 and at r2 side by side, times the weight pair w, into lo and hi.
PV_AVX2 inline void pairSums(const int16_t* r1, const int16_t* r2, __m256i w, __m256i& lo,
                             __m256i& hi) {
    const __m256i a = load16(r1, 0), b = load16(r2, 0);
    lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), w));
    hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), w));
}

// Output row j's lanes [i, i + 16) (relative to begin) from the planes of the source rows
// from row `first` of the scratch.
PV_AVX2 inline void columns16(const SGaussColumns& c, const int16_t* plane, size_t n, int32_t j,
                              int32_t first, int32_t i, uint32_t* out, uint32_t* flags) {
    const int32_t k0 = c.k0[j], k1 = c.k1[j];
    const size_t rowLen = columnRow(c.end - c.begin);
    __m256i lb = _mm256_setzero_si256(), lg = lb, lr = lb, lt = lb;
    __m256i hb = lb, hg = lb, hr = lb, ht = lb;
    // The alphas' sum in 16-bit lanes, in order (at most kMaxGaussTaps x 255).
    __m256i sa = lb;
    int32_t sum = 0;
    for (int32_t k = k0; k < k1; k += 2) {
        const bool two = k + 1 < k1;
        const int32_t w0 = c.weight[k], w1 = two ? c.weight[k + 1] : 0;
        sum += w0 + w1;
        const __m256i w = _mm256_set1_epi32(int32_t(uint32_t(w0) | uint32_t(w1) << 16));
        const int16_t* r1 = plane + size_t(c.base + j + k - first) * rowLen + i;
        const int16_t* r2 = two ? r1 + rowLen : r1;
        pairSums(r1, r2, w, lb, hb);
        pairSums(r1 + n, r2 + n, w, lg, hg);
        pairSums(r1 + 2 * n, r2 + 2 * n, w, lr, hr);
        const __m256i a = load16(r1 + 3 * n, 0), b = load16(r2 + 3 * n, 0);
        lt = _mm256_add_epi32(lt, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), w));
        ht = _mm256_add_epi32(ht, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), w));
        sa = _mm256_add_epi16(sa, two ? _mm256_add_epi16(a, b) : a);
    }
    const __m256i count = _mm256_set1_epi32(k1 - k0);
    finish16({lb, hb, lg, hg, lr, hr, lt, ht}, sa, 32768 * sum, false, count, count,
             out + c.begin + i, flags + c.begin + i);
}

PV_AVX2 void columnsAvx2(const SGaussColumns& c, int16_t* scratch, uint32_t* const* out,
                         uint32_t* flags) {
    // The source rows any output row reads.
    int32_t first = INT32_MAX, last = INT32_MIN;
    for (int32_t j = 0; j < c.rows; ++j) {
        if (c.k1[j] <= c.k0[j]) continue;
        first = std::min(first, c.base + j + c.k0[j]);
        last = std::max(last, c.base + j + c.k1[j] - 1);
    }
    const int32_t lanes = c.end - c.begin;
    const size_t n = columnPlane(lanes);
    for (int32_t y = first; y <= last; ++y)
        toPlanes(c.src + size_t(y) * c.stride + 4 * size_t(c.begin), lanes,
                 scratch + size_t(y - first) * columnRow(lanes), n);
    // Sixteen lanes of every output row in turn: the rows they read stay in the first cache.
    for (int32_t j = 0; j < c.rows; ++j)
        if (c.k1[j] <= c.k0[j]) std::fill(out[j] + c.begin, out[j] + c.end, 0u);
    for (int32_t i = 0; i < lanes; i += 16) {
        const int32_t at = std::min(i, lanes - 16);
        for (int32_t j = 0; j < c.rows; ++j)
            if (c.k1[j] > c.k0[j]) columns16(c, scratch, n, j, first, at, out[j], flags);
    }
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

size_t gaussSpanScratch(int32_t lanes, int32_t taps) {
    return 4 * spanPlane(lanes, taps);
}

void blurGaussSpan(const SGaussRow& row, int16_t* scratch, uint32_t* out, uint32_t* written) {
#if PV_GAUSSROWS_AVX2
    static const bool avx2 = haveAvx2();
    if (avx2 && wideAllowed.load(std::memory_order_relaxed) && row.begin == 0 && row.end >= 16 &&
        row.taps <= 2 * kMaxSpanPairs) {
        spanAvx2(row, scratch, out, written);
        return;
    }
#endif
    blurGaussRow(row, out, written);
}

size_t gaussColumnsScratch(int32_t rows, int32_t taps, int32_t lanes) {
#if PV_GAUSSROWS_AVX2
    return size_t(rows + taps) * columnRow(lanes);
#else
    (void)rows, (void)taps, (void)lanes;
    return 0;
#endif
}

void blurGaussColumns(const SGaussColumns& c, int16_t* scratch, uint32_t* const* out,
                      uint32_t* flags) {
#if PV_GAUSSROWS_AVX2
    static const bool avx2 = haveAvx2();
    if (avx2 && wideAllowed.load(std::memory_order_relaxed) && c.end - c.begin >= 16 &&
        c.rows <= kMaxGaussRows) {
        columnsAvx2(c, scratch, out, flags);
        return;
    }
#endif
    (void)scratch;
    const uint8_t* tap[kMaxGaussTaps];
    for (int32_t j = 0; j < c.rows; ++j) {
        const int32_t taps = c.k1[j] - c.k0[j];
        for (int32_t k = 0; k < taps; ++k)
            tap[k] = c.src + size_t(c.base + j + c.k0[j] + k) * c.stride;
        blurGaussRow({tap, c.weight + c.k0[j], taps, c.begin, c.end, nullptr}, out[j], flags);
    }
}

void useWideGaussRows(bool on) {
    wideAllowed.store(on, std::memory_order_relaxed);
}
