#include "foundation/scaleimage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <typeinfo>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/channel.h"
#include "foundation/fixedpoint.h"
#include "foundation/geometry.h"
#include "foundation/parallel.h"
#include "foundation/tmtc.h"

namespace {

constexpr int64_t kOne = 0x10000;
constexpr int64_t kFracMask = 0xFFFF;

// trunc(v) limited to 0..255; NaN gives 0.
uint8_t truncClamp255(double v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint8_t>(v);
}

// The split of [a0, a1) (16.16, a0 < a1) along one axis; negative positions split the same
// way (the shifts and masks round toward minus infinity).
sScaleSpan splitAxis(int64_t a0, int64_t a1) {
    const int64_t ceil0 = (a0 + kFracMask) & ~kFracMask;
    const int64_t floor1 = a1 & ~kFracMask;
    sScaleSpan s;
    s.start = a0 >> 16;
    s.lead = static_cast<int32_t>(ceil0 - a0);
    s.tail = static_cast<int32_t>(a1 & kFracMask);
    s.whole = (floor1 - ceil0) >> 16;  // arithmetic: -1 inside one pixel
    s.len = a1 - a0;
    return s;
}

// A 16.16 part of a pixel as a weight; exact in a float.
float partWeight(int32_t v) {
    return static_cast<float>(v) / 65536.0f;
}
float lenWeight(int64_t len) {
    return static_cast<float>(static_cast<double>(len) / 65536.0);
}
float mulWeight(float a, float b) {
    return static_cast<float>(static_cast<double>(a) * static_cast<double>(b));
}
int32_t saturate32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// ---- operation sets the scan calls ----
// kStep is the distance in bytes between neighbouring source pixels of a row for kinds whose
// rows are plain runs of pixels, 0 for kinds that must be asked for every pixel (blocked
// images, filter sources).

template <bool Alpha>
struct VirtualOps {
    CScaleImage* s;
    static constexpr ptrdiff_t kStep = 0;
    void add(sScaleAcc& acc, const uint8_t* p) const {
        if constexpr (Alpha)
            s->addPixelAlpha(acc, p);
        else
            s->addPixel(acc, p);
    }
    void addPart(sScaleAcc& acc, const uint8_t* p, float w) const {
        if constexpr (Alpha)
            s->addPixelAlphaPart(acc, p, w);
        else
            s->addPixelPart(acc, p, w);
    }
    void put(uint8_t* d, const sScaleAcc& acc, float w) const {
        if constexpr (Alpha)
            s->putPixelAlpha(d, acc, w);
        else
            s->putPixel(d, acc, w);
    }
    const uint8_t* src(int64_t x, int64_t y) const {
        return s->seekSrc(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
    uint8_t* dst(int32_t x, int32_t y) const { return s->seekDst(x, y); }
};

// The same with the calls bound to kind K (qualified calls do not dispatch).
template <class K, bool Alpha, ptrdiff_t Step>
struct DirectOps {
    const K* k;
    static constexpr ptrdiff_t kStep = Step;
    void add(sScaleAcc& acc, const uint8_t* p) const {
        if constexpr (Alpha)
            k->K::addPixelAlpha(acc, p);
        else
            k->K::addPixel(acc, p);
    }
    void addPart(sScaleAcc& acc, const uint8_t* p, float w) const {
        if constexpr (Alpha)
            k->K::addPixelAlphaPart(acc, p, w);
        else
            k->K::addPixelPart(acc, p, w);
    }
    void put(uint8_t* d, const sScaleAcc& acc, float w) const {
        if constexpr (Alpha)
            k->K::putPixelAlpha(d, acc, w);
        else
            k->K::putPixel(d, acc, w);
    }
    const uint8_t* src(int64_t x, int64_t y) const {
        return k->K::seekSrc(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
    uint8_t* dst(int32_t x, int32_t y) const { return k->K::seekDst(x, y); }
};

// The 32-bit kind with its pixel operations (those of CScaleImage) worked on all four channels
// at once.  Each lane does what the single-channel operations do: a whole pixel adds its value
// as a float; a part forms acc + w x value in double and stores it as a float.
#if defined(__SSE2__)
static_assert(sizeof(sScaleAcc) == 4 * sizeof(float));

__m128 loadAcc(const sScaleAcc& a) {
    float f[4];
    std::memcpy(f, &a, sizeof f);
    return _mm_loadu_ps(f);
}
void storeAcc(sScaleAcc& a, __m128 v) {
    float f[4];
    _mm_storeu_ps(f, v);
    std::memcpy(&a, f, sizeof f);
}
// B, G, R, A of the pixel as four int32 lanes; with Alpha, B x A, G x A, R x A, A.
template <bool Alpha>
__m128i pixelLanes(const uint8_t* p) {
    int32_t w;
    std::memcpy(&w, p, sizeof w);
    const __m128i zero = _mm_setzero_si128();
    __m128i x = _mm_unpacklo_epi8(_mm_cvtsi32_si128(w), zero);  // 16-bit lanes
    if constexpr (Alpha) {
        // Products of two bytes fit 16 bits unsigned.
        const __m128i a = _mm_insert_epi16(_mm_shufflelo_epi16(x, 0xFF), 1, 3);
        x = _mm_mullo_epi16(x, a);
    }
    return _mm_unpacklo_epi16(x, zero);
}
__m128 addWhole4(__m128 acc, __m128i px) {
    return _mm_add_ps(acc, _mm_cvtepi32_ps(px));
}
__m128 addPart4(__m128 acc, __m128i px, float w) {
    const __m128d wd = _mm_set1_pd(double(w));
    __m128d lo = _mm_cvtps_pd(acc);
    __m128d hi = _mm_cvtps_pd(_mm_movehl_ps(acc, acc));
    lo = _mm_add_pd(lo, _mm_mul_pd(wd, _mm_cvtepi32_pd(px)));
    hi = _mm_add_pd(hi, _mm_mul_pd(wd, _mm_cvtepi32_pd(_mm_shuffle_epi32(px, 0xEE))));
    return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
}

template <bool Alpha>
struct Simd32Ops {
    const CScaleImageTMTC* k;
    static constexpr ptrdiff_t kStep = 4;
    static constexpr bool kSimd32 = true;
    static constexpr bool kAlpha = Alpha;
    void add(sScaleAcc& acc, const uint8_t* p) const {
        storeAcc(acc, addWhole4(loadAcc(acc), pixelLanes<Alpha>(p)));
    }
    void addPart(sScaleAcc& acc, const uint8_t* p, float w) const {
        storeAcc(acc, addPart4(loadAcc(acc), pixelLanes<Alpha>(p), w));
    }
    void put(uint8_t* d, const sScaleAcc& acc, float w) const {
        if constexpr (Alpha)
            k->CScaleImage::putPixelAlpha(d, acc, w);
        else
            k->CScaleImage::putPixel(d, acc, w);
    }
    const uint8_t* src(int64_t x, int64_t y) const {
        return k->CScaleImageTMTC::seekSrc(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
    uint8_t* dst(int32_t x, int32_t y) const { return k->CScaleImageTMTC::seekDst(x, y); }
};

// rowSum of the 32-bit kind with the sums held in a register.
template <bool Alpha>
void rowSum32(sScaleAcc& accRef, const uint8_t* p, const sScaleSpan& sx) {
    __m128 acc = loadAcc(accRef);
    if (sx.lead > 0) {
        acc = addPart4(acc, pixelLanes<Alpha>(p), partWeight(sx.lead));
        p += 4;
    }
    for (int64_t i = 0; i < sx.whole; ++i, p += 4) acc = addWhole4(acc, pixelLanes<Alpha>(p));
    if (sx.tail > 0) acc = addPart4(acc, pixelLanes<Alpha>(p), partWeight(sx.tail));
    storeAcc(accRef, acc);
}
#endif

template <class Ops>
constexpr bool isSimd32() {
    if constexpr (requires { Ops::kSimd32; })
        return Ops::kSimd32;
    else
        return false;
}

// One row of the split rectangle added to acc: the covered part of the first column, the
// whole columns, the covered part of the last.
template <class Ops>
void rowSum(const Ops& ops, sScaleAcc& acc, const sScaleSpan& sx, int64_t row) {
#if defined(__SSE2__)
    if constexpr (isSimd32<Ops>()) {
        rowSum32<Ops::kAlpha>(acc, ops.src(sx.start, row), sx);
        return;
    }
#endif
    int64_t c = sx.start;
    const uint8_t* p = nullptr;
    if constexpr (Ops::kStep != 0) p = ops.src(c, row);
    auto at = [&](int64_t col) {
        if constexpr (Ops::kStep != 0) {
            (void)col;
            return p;
        } else {
            return ops.src(col, row);
        }
    };
    auto next = [&]() {
        ++c;
        if constexpr (Ops::kStep != 0) p += Ops::kStep;
    };
    if (sx.lead > 0) {
        ops.addPart(acc, at(c), partWeight(sx.lead));
        next();
    }
    for (int64_t i = 0; i < sx.whole; ++i) {
        ops.add(acc, at(c));
        next();
    }
    if (sx.tail > 0) ops.addPart(acc, at(c), partWeight(sx.tail));
}

// A partly covered row: its row sum on its own, then the sum times the row's coverage rw
// added to acc (each product and sum formed in double and stored as a float).  Weighing each
// pixel by its column part times rw instead would round differently.
template <class Ops>
void addRowPart(const Ops& ops, sScaleAcc& acc, const sScaleSpan& sx, int64_t row, float rw) {
    sScaleAcc sum;
    rowSum(ops, sum, sx, row);
    addWeightedSums(acc, rw, sum);
}

// The area average of one split rectangle into d.
template <class Ops>
void areaT(const Ops& ops, uint8_t* d, const sScaleSpan& sx, const sScaleSpan& sy) {
    sScaleAcc acc;
    if (sx.whole < 0 && sy.whole < 0) {
        // Inside one pixel.
        ops.add(acc, ops.src(sx.start, sy.start));
        ops.put(d, acc, 1.0f);
        return;
    }
    if (sx.whole < 0) {
        // Inside one column: the horizontal coverage is not used.
        int64_t r = sy.start;
        if (sy.lead > 0) {
            ops.addPart(acc, ops.src(sx.start, r), partWeight(sy.lead));
            ++r;
        }
        for (int64_t i = 0; i < sy.whole; ++i, ++r) ops.add(acc, ops.src(sx.start, r));
        if (sy.tail > 0) ops.addPart(acc, ops.src(sx.start, r), partWeight(sy.tail));
        ops.put(d, acc, lenWeight(sy.len));
        return;
    }
    if (sy.whole < 0) {
        // Inside one row.
        rowSum(ops, acc, sx, sy.start);
        ops.put(d, acc, lenWeight(sx.len));
        return;
    }
    int64_t r = sy.start;
    if (sy.lead > 0) {
        addRowPart(ops, acc, sx, r, partWeight(sy.lead));
        ++r;
    }
    for (int64_t i = 0; i < sy.whole; ++i, ++r) rowSum(ops, acc, sx, r);
    if (sy.tail > 0) addRowPart(ops, acc, sx, r, partWeight(sy.tail));
    ops.put(d, acc, mulWeight(lenWeight(sx.len), lenWeight(sy.len)));
}

// [a0, a0 + step) of the scan, its end lowered to the source's edge lim.  Rounding of the rate
// accumulates along a row, so when enlarging the last positions may begin at or beyond the
// edge; those take the last whole pixel instead of reading past it.
sScaleSpan scanSpan(int64_t a0, int64_t step, int64_t lim) {
    if (a0 >= lim) return splitAxis(lim - kOne, lim);
    return splitAxis(a0, std::min(a0 + step, lim));
}

// One destination row, source row by source row across all its pixels.  Every pixel
// receives its additions in the same order as areaT gives them (rows top to bottom, columns
// left to right), so the sums are the same to the bit; working across the row keeps many
// independent sums in flight instead of waiting on one.
template <class Ops>
void scanRowAcross(const Ops& ops, const std::vector<sScaleSpan>& cols, const sScaleSpan& sy,
                   std::vector<sScaleAcc>& acc) {
    const size_t n = cols.size();
    std::fill(acc.begin(), acc.end(), sScaleAcc{});
    if (sy.whole < 0) {
        for (size_t i = 0; i < n; ++i) {
            const sScaleSpan& sx = cols[i];
            if (sx.whole < 0)
                ops.add(acc[i], ops.src(sx.start, sy.start));
            else
                rowSum(ops, acc[i], sx, sy.start);
        }
        return;
    }
    auto weightedRow = [&](int64_t r, float rw) {
        for (size_t i = 0; i < n; ++i) {
            const sScaleSpan& sx = cols[i];
            if (sx.whole < 0)
                ops.addPart(acc[i], ops.src(sx.start, r), rw);
            else
                addRowPart(ops, acc[i], sx, r, rw);
        }
    };
    int64_t r = sy.start;
    if (sy.lead > 0) weightedRow(r++, partWeight(sy.lead));
    for (int64_t k = 0; k < sy.whole; ++k, ++r) {
        for (size_t i = 0; i < n; ++i) {
            const sScaleSpan& sx = cols[i];
            if (sx.whole < 0)
                ops.add(acc[i], ops.src(sx.start, r));
            else
                rowSum(ops, acc[i], sx, r);
        }
    }
    if (sy.tail > 0) weightedRow(r, partWeight(sy.tail));
}

// The weight areaT puts a pixel with.
float putWeight(const sScaleSpan& sx, const sScaleSpan& sy) {
    if (sx.whole < 0) return sy.whole < 0 ? 1.0f : lenWeight(sy.len);
    if (sy.whole < 0) return lenWeight(sx.len);
    return mulWeight(lenWeight(sx.len), lenWeight(sy.len));
}

// The scan of the prepared boxes, by bands of destination rows.  Row j's source position is
// srcBox.y + j x rateY (16.16, 64 bits), worked out from j, so a band that starts anywhere
// gets the spans the single pass gives; each band writes only its own rows.  With everyCore
// false (kinds whose address operations keep state, a destination that shares the source's
// pixels) the whole box is one band on the calling thread.
template <class Ops>
void scanT(const Ops& ops, const CScaleImage& s, int64_t rateX, int64_t rateY, bool everyCore) {
    const int64_t limX = int64_t(s.srcSize.x) << 16;
    const int64_t limY = int64_t(s.srcSize.y) << 16;
    // Every row of the destination splits its columns the same way.
    std::vector<sScaleSpan> cols(static_cast<size_t>(s.dstBox.w));
    int64_t sx = int64_t(s.srcBox.x) << 16;
    for (auto& c : cols) {
        c = scanSpan(sx, rateX, limX);
        sx += rateX;
    }
    const int64_t sy0 = int64_t(s.srcBox.y) << 16;
    auto band = [&](int32_t j0, int32_t j1) {
        // Kinds that must be asked for every pixel get the pixels one after the other; the
        // plain kinds are worked across the row.
        std::vector<sScaleAcc> acc;
        if constexpr (Ops::kStep != 0) acc.resize(cols.size());
        for (int32_t j = j0; j < j1; ++j) {
            const sScaleSpan rowSpan = scanSpan(sy0 + int64_t(j) * rateY, rateY, limY);
            const int32_t y = s.dstBox.y + j;
            if constexpr (Ops::kStep != 0) {
                scanRowAcross(ops, cols, rowSpan, acc);
                for (int32_t i = 0; i < s.dstBox.w; ++i) {
                    const sScaleSpan& c = cols[static_cast<size_t>(i)];
                    ops.put(ops.dst(s.dstBox.x + i, y), acc[static_cast<size_t>(i)],
                            putWeight(c, rowSpan));
                }
            } else {
                for (int32_t i = 0; i < s.dstBox.w; ++i)
                    areaT(ops, ops.dst(s.dstBox.x + i, y), cols[static_cast<size_t>(i)], rowSpan);
            }
        }
    };
    // A destination row reads about srcBox.w + dstBox.w columns of srcBox.h / dstBox.h + 1
    // source rows.
    const int64_t perRow =
        (int64_t(s.srcBox.w) + s.dstBox.w) * (int64_t(s.srcBox.h) / s.dstBox.h + 1);
    parallelFor(0, s.dstBox.h, passRowGrain(perRow, !everyCore), band);
}

template <class K, ptrdiff_t Step>
void scanDirect(const K* k, bool alpha, int64_t rx, int64_t ry, bool everyCore) {
    if (alpha)
        scanT(DirectOps<K, true, Step>{k}, *k, rx, ry, everyCore);
    else
        scanT(DirectOps<K, false, Step>{k}, *k, rx, ry, everyCore);
}

template <class K, ptrdiff_t Step>
void areaDirect(const K* k, uint8_t* d, const sScaleSpan& sx, const sScaleSpan& sy, bool alpha) {
    if (alpha)
        areaT(DirectOps<K, true, Step>{k}, d, sx, sy);
    else
        areaT(DirectOps<K, false, Step>{k}, d, sx, sy);
}

// An image that is there and holds at least size pixels.
bool holds(const CDibCore* img, const sSize& size) {
    return img != nullptr && img->isEnable() && size.x >= 0 && size.y >= 0 &&
           size.x <= img->m_dwWidth && size.y <= img->m_dwHeight;
}

sSize sizeOf(const CDibCore* img) {
    if (img == nullptr || !img->isEnable()) return {};
    return img->FPSZ();
}

}  // namespace

float addWeighted(float acc, float w, double v) {
    return static_cast<float>(static_cast<double>(acc) + static_cast<double>(w) * v);
}

void addAlphaWeighted(sScaleAcc& acc, const uint8_t* p, float w) {
    const int32_t a = p[3];
    acc.B = addWeighted(acc.B, w, p[0] * a);
    acc.G = addWeighted(acc.G, w, p[1] * a);
    acc.R = addWeighted(acc.R, w, p[2] * a);
    acc.A = addWeighted(acc.A, w, a);
}

void addWeightedSums(sScaleAcc& acc, float w, const sScaleAcc& sum) {
    acc.B = addWeighted(acc.B, w, sum.B);
    acc.G = addWeighted(acc.G, w, sum.G);
    acc.R = addWeighted(acc.R, w, sum.R);
    acc.A = addWeighted(acc.A, w, sum.A);
}

// ---- CScaleImage ----------------------------------------------------------------------------

CScaleImage::CScaleImage() {
    rate = {0x10000, 0x10000};
}

bool CScaleImage::scale(const sBox* src, const sBox* dst) {
    return prepareAndScan(src, dst, false);
}

bool CScaleImage::scale2(const sBox* src, const sBox* dst) {
    return prepareAndScan(src, dst, true);
}

bool CScaleImage::prepareAndScan(const sBox* src, const sBox* dst, bool alpha) {
    try {
        if (src == nullptr || dst == nullptr) return false;
        srcBox = *src;
        dstBox = *dst;
        if (srcBox.w <= 0 || srcBox.h <= 0 || dstBox.w <= 0 || dstBox.h <= 0) return false;
        if (!clipBoxToBox(srcBox, sBox{0, 0, srcSize.x, srcSize.y})) return false;
        if (!clipBoxToBox(dstBox, sBox{0, 0, dstSize.x, dstSize.y})) return false;
        if (!sourceReady() || !destReady()) return false;
        const int64_t rx = fixDiv64(srcBox.w, dstBox.w);
        const int64_t ry = fixDiv64(srcBox.h, dstBox.h);
        rate = {saturate32(rx), saturate32(ry)};
        // A destination so much wider than its source that a step rounds to 0 would give
        // rectangles of no area.
        if (rx <= 0 || ry <= 0) return false;
        scanBoxes(alpha, rx, ry);
        return true;
    } catch (...) {
        return false;
    }
}

void CScaleImage::scanBoxes(bool alpha, int64_t rateX, int64_t rateY) {
    const bool everyCore = scansEveryCore();
    if (alpha)
        scanT(VirtualOps<true>{this}, *this, rateX, rateY, everyCore);
    else
        scanT(VirtualOps<false>{this}, *this, rateX, rateY, everyCore);
}

void CScaleImage::areaAt(uint8_t* dst, const sScaleSpan& sx, const sScaleSpan& sy, bool alpha) {
    if (alpha)
        areaT(VirtualOps<true>{this}, dst, sx, sy);
    else
        areaT(VirtualOps<false>{this}, dst, sx, sy);
}

bool CScaleImage::calcSrcArea(uint8_t* dst, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                              bool alpha) {
    if (dst == nullptr || !sourceReady()) return false;
    const int64_t limX = int64_t(srcSize.x) << 16;
    const int64_t limY = int64_t(srcSize.y) << 16;
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min(x1, limX);
    y1 = std::min(y1, limY);
    if (x0 >= x1 || y0 >= y1) return false;
    areaAt(dst, splitAxis(x0, x1), splitAxis(y0, y1), alpha);
    return true;
}

bool CScaleImage::calcSrcAreaUnclipped(uint8_t* dst, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                                       bool alpha) {
    if (dst == nullptr || x0 >= x1 || y0 >= y1 || !sourceReady()) return false;
    areaAt(dst, splitAxis(x0, x1), splitAxis(y0, y1), alpha);
    return true;
}

bool CScaleImage::srcRectClipped(uint8_t* dst, const sRect* r, bool alpha) {
    if (r == nullptr) return false;
    return calcSrcArea(dst, r->x0, r->y0, r->x1, r->y1, alpha);
}

bool CScaleImage::srcRectNoClip(uint8_t* dst, const sRect* r, bool alpha) {
    if (r == nullptr || r->x0 < 0 || r->y0 < 0) return false;
    return calcSrcArea(dst, r->x0, r->y0, r->x1, r->y1, alpha);
}

bool CScaleImage::calcSrcRect(uint8_t* dst, const sRect* r) {
    return srcRectClipped(dst, r, false);
}
bool CScaleImage::calcSrcRectNC(uint8_t* dst, const sRect* r) {
    return srcRectNoClip(dst, r, false);
}
bool CScaleImage::calcSrcRect2(uint8_t* dst, const sRect* r) {
    return srcRectClipped(dst, r, true);
}
bool CScaleImage::calcSrcRectNC2(uint8_t* dst, const sRect* r) {
    return srcRectNoClip(dst, r, true);
}

// Pixels are sBGRA: byte 0 B, 1 G, 2 R, 3 A.
void CScaleImage::addPixel(sScaleAcc& acc, const uint8_t* p) const {
    acc.B += static_cast<float>(p[0]);
    acc.G += static_cast<float>(p[1]);
    acc.R += static_cast<float>(p[2]);
    acc.A += static_cast<float>(p[3]);
}

void CScaleImage::addPixelPart(sScaleAcc& acc, const uint8_t* p, float w) const {
    acc.B = addWeighted(acc.B, w, p[0]);
    acc.G = addWeighted(acc.G, w, p[1]);
    acc.R = addWeighted(acc.R, w, p[2]);
    acc.A = addWeighted(acc.A, w, p[3]);
}

void CScaleImage::putPixel(uint8_t* dst, const sScaleAcc& acc, float weight) const {
    if (!(weight > 0)) return;
    const double w = weight;
    if (w >= 1) {
        dst[0] = truncClamp255((double(acc.B) + 0.01) / w);
        dst[1] = truncClamp255((double(acc.G) + 0.01) / w);
        dst[2] = truncClamp255((double(acc.R) + 0.01) / w);
        dst[3] = truncClamp255((double(acc.A) + 0.01) / w);
    } else {
        dst[0] = truncClamp255(double(acc.B) / w + 0.01);
        dst[1] = truncClamp255(double(acc.G) / w + 0.01);
        dst[2] = truncClamp255(double(acc.R) / w + 0.01);
        dst[3] = truncClamp255(double(acc.A) / w + 0.01);
    }
}

void CScaleImage::addPixelAlpha(sScaleAcc& acc, const uint8_t* p) const {
    const int32_t a = p[3];
    acc.B += static_cast<float>(p[0] * a);
    acc.G += static_cast<float>(p[1] * a);
    acc.R += static_cast<float>(p[2] * a);
    acc.A += static_cast<float>(a);
}

void CScaleImage::addPixelAlphaPart(sScaleAcc& acc, const uint8_t* p, float w) const {
    addAlphaWeighted(acc, p, w);
}

void CScaleImage::putPixelAlpha(uint8_t* dst, const sScaleAcc& acc, float weight) const {
    if (!(weight > 0)) return;
    if (acc.A == 0) {
        dst[0] = dst[1] = dst[2] = 255;
        dst[3] = 0;
        return;
    }
    const double a = acc.A;
    dst[0] = truncClamp255(double(acc.B) / a + 0.01);
    dst[1] = truncClamp255(double(acc.G) / a + 0.01);
    dst[2] = truncClamp255(double(acc.R) / a + 0.01);
    dst[3] = truncClamp255(a / double(weight) + 0.01);
}

// ---- CScaleImageTMTC ------------------------------------------------------------------------

CScaleImageTMTC::CScaleImageTMTC(const TMTC* src, TMTC* dst) {
    reset(src, dst);
}

void CScaleImageTMTC::reset(const TMTC* src, TMTC* dst) {
    srcImg = src;
    dstImg = dst;
    srcSize = sizeOf(src);
    dstSize = sizeOf(dst);
}

uint8_t* CScaleImageTMTC::seekSrc(int32_t x, int32_t y) const {
    return srcImg->m_pBuffer + srcImg->m_pTable[y] + 4 * ptrdiff_t(x);
}
uint8_t* CScaleImageTMTC::seekDst(int32_t x, int32_t y) const {
    return dstImg->m_pBuffer + dstImg->m_pTable[y] + 4 * ptrdiff_t(x);
}
bool CScaleImageTMTC::sourceReady() const {
    return holds(srcImg, srcSize);
}
bool CScaleImageTMTC::destReady() const {
    return holds(dstImg, dstSize);
}
void CScaleImageTMTC::scanBoxes(bool alpha, int64_t rateX, int64_t rateY) {
    const bool everyCore = !pixelsMeet(srcImg, dstImg);
#if defined(__SSE2__)
    if (alpha)
        scanT(Simd32Ops<true>{this}, *this, rateX, rateY, everyCore);
    else
        scanT(Simd32Ops<false>{this}, *this, rateX, rateY, everyCore);
#else
    scanDirect<CScaleImageTMTC, 4>(this, alpha, rateX, rateY, everyCore);
#endif
}
void CScaleImageTMTC::areaAt(uint8_t* dst, const sScaleSpan& sx, const sScaleSpan& sy, bool alpha) {
#if defined(__SSE2__)
    if (alpha)
        areaT(Simd32Ops<true>{this}, dst, sx, sy);
    else
        areaT(Simd32Ops<false>{this}, dst, sx, sy);
#else
    areaDirect<CScaleImageTMTC, 4>(this, dst, sx, sy, alpha);
#endif
}

// ---- CScaleImageCH2TMTC ---------------------------------------------------------------------

CScaleImageCH2TMTC::CScaleImageCH2TMTC(const TChannel* src, TMTC* dst) {
    reset(src, dst);
}

void CScaleImageCH2TMTC::reset(const TChannel* src, TMTC* dst) {
    srcImg = src;
    dstImg = dst;
    srcSize = sizeOf(src);
    dstSize = sizeOf(dst);
}

void CScaleImageCH2TMTC::addPixel(sScaleAcc& acc, const uint8_t* p) const {
    acc.R += static_cast<float>(p[0]);
}
void CScaleImageCH2TMTC::addPixelPart(sScaleAcc& acc, const uint8_t* p, float w) const {
    acc.R = addWeighted(acc.R, w, p[0]);
}
void CScaleImageCH2TMTC::putPixel(uint8_t* dst, const sScaleAcc& acc, float weight) const {
    if (!(weight > 0)) return;
    const uint8_t v = truncClamp255(double(acc.R) / double(weight));
    dst[0] = dst[1] = dst[2] = v;
    dst[3] = 255;
}
void CScaleImageCH2TMTC::addPixelAlpha(sScaleAcc& acc, const uint8_t* p) const {
    CScaleImageCH2TMTC::addPixel(acc, p);
}
void CScaleImageCH2TMTC::addPixelAlphaPart(sScaleAcc& acc, const uint8_t* p, float w) const {
    CScaleImageCH2TMTC::addPixelPart(acc, p, w);
}
void CScaleImageCH2TMTC::putPixelAlpha(uint8_t* dst, const sScaleAcc& acc, float weight) const {
    CScaleImageCH2TMTC::putPixel(dst, acc, weight);
}
uint8_t* CScaleImageCH2TMTC::seekSrc(int32_t x, int32_t y) const {
    return srcImg->m_pBuffer + srcImg->m_pTable[y] + x;
}
uint8_t* CScaleImageCH2TMTC::seekDst(int32_t x, int32_t y) const {
    return dstImg->m_pBuffer + dstImg->m_pTable[y] + 4 * ptrdiff_t(x);
}
bool CScaleImageCH2TMTC::sourceReady() const {
    return holds(srcImg, srcSize);
}
bool CScaleImageCH2TMTC::destReady() const {
    return holds(dstImg, dstSize);
}
void CScaleImageCH2TMTC::scanBoxes(bool alpha, int64_t rateX, int64_t rateY) {
    scanDirect<CScaleImageCH2TMTC, 1>(this, alpha, rateX, rateY, !pixelsMeet(srcImg, dstImg));
}
void CScaleImageCH2TMTC::areaAt(uint8_t* dst, const sScaleSpan& sx, const sScaleSpan& sy,
                                bool alpha) {
    areaDirect<CScaleImageCH2TMTC, 1>(this, dst, sx, sy, alpha);
}

// ---- CScaleImage8 ---------------------------------------------------------------------------

void CScaleImage8::addPixel(sScaleAcc& acc, const uint8_t* p) const {
    acc.R += static_cast<float>(p[0]);
}
void CScaleImage8::addPixelPart(sScaleAcc& acc, const uint8_t* p, float w) const {
    acc.R = addWeighted(acc.R, w, p[0]);
}
void CScaleImage8::putPixel(uint8_t* dst, const sScaleAcc& acc, float weight) const {
    if (!(weight > 0)) return;
    dst[0] = truncClamp255(double(acc.R) / double(weight));
}
void CScaleImage8::addPixelAlpha(sScaleAcc& acc, const uint8_t* p) const {
    addPixel(acc, p);
}
void CScaleImage8::addPixelAlphaPart(sScaleAcc& acc, const uint8_t* p, float w) const {
    addPixelPart(acc, p, w);
}
void CScaleImage8::putPixelAlpha(uint8_t* dst, const sScaleAcc& acc, float weight) const {
    putPixel(dst, acc, weight);
}

// ---- CScaleImageCH --------------------------------------------------------------------------

CScaleImageCH::CScaleImageCH(const TChannel* src, TChannel* dst) : srcImg(src), dstImg(dst) {
    srcSize = sizeOf(src);
    dstSize = sizeOf(dst);
}

uint8_t* CScaleImageCH::seekSrc(int32_t x, int32_t y) const {
    return srcImg->m_pBuffer + srcImg->m_pTable[y] + x;
}
uint8_t* CScaleImageCH::seekDst(int32_t x, int32_t y) const {
    return dstImg->m_pBuffer + dstImg->m_pTable[y] + x;
}
bool CScaleImageCH::sourceReady() const {
    return holds(srcImg, srcSize);
}
bool CScaleImageCH::destReady() const {
    return holds(dstImg, dstSize);
}
void CScaleImageCH::scanBoxes(bool alpha, int64_t rateX, int64_t rateY) {
    // Kinds derived elsewhere may replace the pixel operations: they take the dispatching scan.
    if (typeid(*this) != typeid(CScaleImageCH)) {
        CScaleImage::scanBoxes(alpha, rateX, rateY);
        return;
    }
    scanDirect<CScaleImageCH, 1>(this, alpha, rateX, rateY, !pixelsMeet(srcImg, dstImg));
}
void CScaleImageCH::areaAt(uint8_t* dst, const sScaleSpan& sx, const sScaleSpan& sy, bool alpha) {
    if (typeid(*this) != typeid(CScaleImageCH)) {
        CScaleImage::areaAt(dst, sx, sy, alpha);
        return;
    }
    areaDirect<CScaleImageCH, 1>(this, dst, sx, sy, alpha);
}

// ---- CScaleImageCH_fixp ---------------------------------------------------------------------

CScaleImageCH_fixp::CScaleImageCH_fixp(const TChannel* src) : CScaleImageCH(src, nullptr) {}

void CScaleImageCH_fixp::putPixel(uint8_t* dst, const sScaleAcc& acc, float weight) const {
    if (!(weight > 0)) return;
    const double q = double(acc.R) / (double(weight) * 255.0);
    int32_t v = floatToFix(static_cast<float>(q));
    v = std::clamp<int32_t>(v, 0, 0x10000);
    std::memcpy(dst, &v, sizeof v);
}
void CScaleImageCH_fixp::putPixelAlpha(uint8_t* dst, const sScaleAcc& acc, float weight) const {
    CScaleImageCH_fixp::putPixel(dst, acc, weight);
}
uint8_t* CScaleImageCH_fixp::seekDst(int32_t, int32_t) const {
    return nullptr;
}
void CScaleImageCH_fixp::scanBoxes(bool, int64_t, int64_t) {
    // Never reached: destReady is false, so scale refuses before scanning.
}
void CScaleImageCH_fixp::areaAt(uint8_t* dst, const sScaleSpan& sx, const sScaleSpan& sy,
                                bool alpha) {
    areaDirect<CScaleImageCH_fixp, 1>(this, dst, sx, sy, alpha);
}

// ---- CScaleImageBYTE ------------------------------------------------------------------------

CScaleImageBYTE::CScaleImageBYTE(const uint8_t* src, uint8_t* dst, sSize srcSz, sSize dstSz)
    : srcImg(src), dstImg(dst) {
    srcSize = src != nullptr ? srcSz : sSize{};
    dstSize = dst != nullptr ? dstSz : sSize{};
}

uint8_t* CScaleImageBYTE::seekSrc(int32_t x, int32_t y) const {
    return const_cast<uint8_t*>(srcImg) + x + ptrdiff_t(y) * srcSize.x;
}
uint8_t* CScaleImageBYTE::seekDst(int32_t x, int32_t y) const {
    return dstImg + x + ptrdiff_t(y) * dstSize.x;
}
bool CScaleImageBYTE::sourceReady() const {
    return srcImg != nullptr && srcSize.x >= 0 && srcSize.y >= 0;
}
bool CScaleImageBYTE::destReady() const {
    return dstImg != nullptr && dstSize.x >= 0 && dstSize.y >= 0;
}
void CScaleImageBYTE::scanBoxes(bool alpha, int64_t rateX, int64_t rateY) {
    const bool meet = bytesMeet(srcImg, uint64_t(srcSize.x) * uint64_t(srcSize.y), dstImg,
                                uint64_t(dstSize.x) * uint64_t(dstSize.y));
    scanDirect<CScaleImageBYTE, 1>(this, alpha, rateX, rateY, !meet);
}
void CScaleImageBYTE::areaAt(uint8_t* dst, const sScaleSpan& sx, const sScaleSpan& sy, bool alpha) {
    areaDirect<CScaleImageBYTE, 1>(this, dst, sx, sy, alpha);
}

// ---- helpers --------------------------------------------------------------------------------

int32_t passRowGrain(int64_t perRow, bool inOrder) {
    if (inOrder) return INT32_MAX;
    return rowGrain(static_cast<int32_t>(std::clamp<int64_t>(perRow, 1, INT32_MAX)));
}

bool bytesMeet(const void* a, uint64_t aBytes, const void* b, uint64_t bBytes) {
    if (a == nullptr || b == nullptr || aBytes == 0 || bBytes == 0) return false;
    const uintptr_t pa = reinterpret_cast<uintptr_t>(a);
    const uintptr_t pb = reinterpret_cast<uintptr_t>(b);
    return pa < pb ? pb - pa < aBytes : pa - pb < bBytes;
}

bool pixelsMeet(const CDibCore* a, const CDibCore* b) {
    if (a == nullptr || b == nullptr) return false;
    return bytesMeet(a->m_pBuffer, a->getImageDataBytes(), b->m_pBuffer, b->getImageDataBytes());
}

bool scaleImageToImage(TMTC& dst, const TMTC& src, bool fit, uint32_t color) {
    if (!dst.isEnable()) return false;
    dst.fillAll(color);
    if (!src.isEnable()) return false;
    sBox box{0, 0, dst.m_dwWidth, dst.m_dwHeight};
    if (fit) centreBox(box, dst.size(), src.size());
    CScaleImageTMTC sc(&src, &dst);
    return sc.scale(sBox{0, 0, src.m_dwWidth, src.m_dwHeight}, box);
}

bool scaleChannelToImage(TMTC& dst, const TChannel& src, bool fit, uint32_t color) {
    if (!dst.isEnable()) return false;
    dst.fillAll(color);
    if (!src.isEnable()) return false;
    sBox box{0, 0, dst.m_dwWidth, dst.m_dwHeight};
    if (fit) centreBox(box, dst.size(), src.size());
    CScaleImageCH2TMTC sc(&src, &dst);
    return sc.scale(sBox{0, 0, src.m_dwWidth, src.m_dwHeight}, box);
}

std::unique_ptr<TMTC> createScaledTMTC(sSize size, const TMTC& src, bool shrink, uint32_t color,
                                       bool aspect) {
    try {
        if (!src.isEnable() || size.x <= 0 || size.y <= 0) return nullptr;
        sBox box;
        if (aspect)
            fitBoxAspect(box, size, src.size());
        else
            centreBox(box, size, src.size());
        sSize imgSize = size;
        if (shrink) {
            imgSize = box._size();
            box.x = 0;
            box.y = 0;
        }
        auto img = std::make_unique<TMTC>(imgSize);
        if (!img->isEnable()) return nullptr;
        img->fillAll(color);
        CScaleImageTMTC sc(&src, img.get());
        if (!sc.scale(sBox{0, 0, src.m_dwWidth, src.m_dwHeight}, box)) return nullptr;
        return img;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
