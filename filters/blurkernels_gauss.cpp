// The Gaussian blur: separable, a vertical pass over a copy of the layer, then a horizontal
// pass over the vertical pass's pixels into the layer.  Colour is weighted by alpha; alpha is
// the plain mean of the alphas of the taps inside the image.
//
// The two passes run row by row: each row of dstRect gets its vertical pass over dstRect's
// columns grown by the horizontal reach, then its horizontal pass over that row, then is put
// into the layer.  Rows are independent of one another (they read the copy and write only
// themselves), so groups of them go to every core, a stripe of rows after another.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "document/image/blockvmtc.h"
#include "filters/blurkernels.h"
#include "filters/filterutil4.h"
#include "filters/fltobj.h"
#include "filters/fltrecord.h"
#include "filters/fltscan.h"
#include "filters/gaussrows.h"
#include "foundation/parallel.h"
#include "foundation/pixelput.h"
#include "foundation/pixelword.h"
#include "foundation/tmtc.h"

bool gaussianWeights(double sigma, int32_t n, std::vector<int32_t>& weights, int32_t& reach) {
    if (n <= 0 || !(sigma > 0)) return false;
    std::vector<double> w;
    std::vector<int32_t> fixed;
    if (!makeBlurTable(w, size_t(n)) || !makeBlurTable(fixed, size_t(n))) return false;
    const int32_t c = n / 2;
    const double den = 2.0 * sigma * sigma;
    double sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double d = double(i - c);
        w[size_t(i)] = std::exp(-(d * d) / den);
        sum += w[size_t(i)];
    }
    int32_t far = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double v = w[size_t(i)] / sum;
        if (v >= 0.01) far = std::max(far, std::abs(i - c));
        fixed[size_t(i)] = int32_t(v * 65536.0 + 0.5);
    }
    weights = std::move(fixed);
    reach = far + 1;
    return true;
}

namespace {

// The taps of one pass around a position, of the 2 reach + 1 at offsets -reach .. reach: the
// one at offset o uses weight c + o of the table (c = its centre), skipped outside the table;
// each weight is the table's >> 5.  Offsets go to offset, weights to weight (room for
// 2 reach + 1 each); the number of taps kept.
int32_t gaussTaps(int32_t reach, const std::vector<int32_t>& w, int32_t* offset, int32_t* weight) {
    const int32_t n = int32_t(w.size()), c = n / 2;
    int32_t taps = 0;
    for (int32_t o = std::max(-reach, -c); o <= std::min(reach, n - 1 - c); ++o) {
        offset[taps] = o;
        weight[taps++] = w[size_t(c + o)] >> 5;
    }
    return taps;
}

// The rows the vertical pass makes together, the columns it takes at a time over them, the
// fewest rows of a stripe and the groups of each worker in a stripe.
constexpr int32_t kGroup = 16;
constexpr int32_t kStrip = 256;
constexpr int32_t kStripe = 512;
constexpr int32_t kGroupsEach = 8;

// The pixels from one row of a worker's scratch to the next for rows of n pixels: an odd
// number of cache lines, so that a column of the rows does not crowd into the same sets of the
// cache.
size_t spacedRow(size_t n) {
    const size_t lines = (n + 15) / 16;
    return 16 * (lines | 1);
}

// Rows y0 to y1 of the layer, w columns from x, as they are, into to (w pixels a row), on
// every core: a band of block rows at a time, block by block, so that each block is read
// through in one go.
void copyLayerRows(const CBlockVMTC& layer, int32_t x, int32_t w, int32_t y0, int32_t y1,
                   uint32_t* to) {
    if (y1 <= y0) return;
    const int32_t shift = layer.getBlockShift(), unit = 1 << shift;
    const int32_t band0 = y0 >> shift, bands = ((y1 - 1) >> shift) - band0 + 1;
    parallelFor(0, bands, std::max(1, rowGrain(w) >> shift), [&](int32_t b, int32_t e) {
        const int32_t top = std::max(y0, (band0 + b) << shift);
        const int32_t bottom = std::min(y1, (band0 + e) << shift);
        for (int32_t x0 = x; x0 < x + w;) {
            const int32_t x1 = std::min(x + w, (x0 | (unit - 1)) + 1);
            for (int32_t y = top; y < bottom; ++y) {
                uint32_t* row = to + size_t(y - y0) * size_t(w) + size_t(x0 - x);
                const int32_t done = layer.readRowRuns(
                    x0, y, x1 - x0,
                    [&](const uint8_t* px, const SBlockPack& p, int32_t at, int32_t n) {
                        if (px != nullptr)
                            std::memcpy(row + at, px, 4 * size_t(n));
                        else
                            std::fill(row + at, row + at + n, p.bgCol.word());
                    });
                std::fill(row + std::max(0, done), row + (x1 - x0), 0u);
            }
            x0 = x1;
        }
    });
}

// The layer pixel px after c is put at full coverage when written is ~0u (px itself when it is
// 0): pixelPutBlend (layer's alpha protected) and putAlphaMerge both come to a copy, of the
// colour bytes (pixelPutBlend), of the whole pixel (putAlphaMerge with alpha not 0) or of
// alpha 0 alone.  Without a branch, so that the compiler can take several pixels at once.
inline uint32_t fullPut(uint32_t px, uint32_t c, uint32_t written, bool protect) {
    // The bytes of the layer pixel that stay.
    const uint32_t keep = (protect ? 0xFF000000u : ((c >> 24) == 0 ? 0x00FFFFFFu : 0u)) | ~written;
    return (px & keep) | (c & ~keep);
}

// fullPut over n pixels side by side from row.
void putFullRun(uint8_t* row, const uint32_t* c, const uint32_t* written, int32_t n, bool protect) {
    for (int32_t i = 0; i < n; ++i)
        storeWord(row + 4 * size_t(i),
                  fullPut(loadWord(row + 4 * size_t(i)), c[i], written[i], protect));
}

// c put into the layer pixel at px with coverage cov when written is ~0u (nothing when it is
// 0): pixelPutBlend when the layer's alpha is protected, else putAlphaMerge.
inline void putResult(psBGRA px, uint32_t c, uint32_t written, uint32_t cov, bool protect) {
    if (cov == 255) {
        storeWord(px, fullPut(px->word(), c, written, protect));
        return;
    }
    if (written == 0) return;
    if (protect)
        pixelPutBlend(px, c, cov);
    else
        putAlphaMerge(px, c, cov);
}

}  // namespace

bool gaussianBlurRect(psFlt4Params param, double sigma) {
    if (!checkFlt4Params(param) || !(sigma > 0)) return false;
    CBlockVMTC& layer = *param->layerTC;
    const int32_t W = layer.width(), H = layer.height();
    sRect d;
    if (!clipDstRect(*param, d)) return false;

    std::vector<int32_t> wh, wv;
    int32_t rh = 0, rv = 0;
    if (!gaussianWeights(sigma, W, wh, rh) || !gaussianWeights(sigma, H, wv, rv)) return false;
    // A centre weight that the taps' >> 5 takes to 0 would write nothing.
    if ((wh[size_t(W / 2)] >> 5) == 0 || (wv[size_t(H / 2)] >> 5) == 0) return false;
    // The layer's rows the vertical pass reads and the columns of the rows it makes.
    const int32_t sx0 = std::max(0, d.x0 - rh), sx1 = std::min(W, d.x1 + rh);
    const int32_t ry0 = std::max(0, d.y0 - rv), ry1 = std::min(H, d.y1 + rv);
    const int32_t sw = sx1 - sx0, sh = d.y1 - d.y0, dw = d.x1 - d.x0;

    // The taps of both passes, and for each output column how many of its horizontal taps lie
    // in the columns the vertical pass makes.
    const int32_t nv = 2 * rv + 1, nh = 2 * rh + 1;
    std::vector<int32_t> table;
    if (!makeBlurTable(table, 2 * size_t(nv) + 2 * size_t(nh) + size_t(dw))) return false;
    int32_t* offV = table.data();
    int32_t* wtV = offV + nv;
    int32_t* offH = wtV + nv;
    int32_t* wtH = offH + nh;
    int32_t* countH = wtH + nh;
    const int32_t tv = gaussTaps(rv, wv, offV, wtV), th = gaussTaps(rh, wh, offH, wtH);
    // At most 100 weights of a table reach a hundredth, so the reach stays near 50.
    if (tv > kMaxGaussTaps) return false;
    for (int32_t i = 0; i < dw; ++i) {
        const int32_t x = d.x0 + i;
        for (int32_t k = 0; k < th; ++k) countH[i] += x + offH[k] >= sx0 && x + offH[k] < sx1;
    }

    // The work goes in stripes, one after another, each stripe's groups of kGroup rows on
    // every core, several groups to each so that they finish close together.  The layer's copy
    // holds the rows a stripe reads, as they were: the rows the previous stripe read too come from
    // its copy (the stripe has written over the layer's), the others from the layer, which is not
    // yet written there.
    const int32_t workers = std::max(1, parallelThreads());
    const int32_t stripe = std::min(sh, std::max(kStripe, kGroup * kGroupsEach * workers));
    const int32_t copyRows = std::min(ry1 - ry0, stripe + 2 * rv);
    // Each worker's rows: kGroup rows of the vertical pass, each with rh transparent pixels
    // either side (the horizontal taps past its ends read those), the vertical pass's written
    // flags, kGroup output rows and their written flags; the scratch of its horizontal pass;
    // and its tap pointers.
    const size_t midLen = spacedRow(size_t(sw) + 2 * size_t(rh)), resLen = spacedRow(size_t(dw));
    const size_t rowLen = kGroup * (midLen + 2 * resLen) + size_t(sw);
    const size_t tapLen = size_t(th);
    const size_t spanLen = gaussSpanScratch(dw, th);
    const size_t planeLen = spanLen + gaussColumnsScratch(kGroup, tv, kStrip);
    std::unique_ptr<uint32_t[]> source, scratch;
    std::unique_ptr<int16_t[]> spans;
    std::vector<const uint8_t*> taps;
    if (!makeBlurBuffer(source, size_t(sw) * size_t(copyRows)) ||
        !makeBlurBuffer(scratch, size_t(workers) * rowLen) ||
        !makeBlurBuffer(spans, size_t(workers) * planeLen) ||
        !makeBlurTable(taps, size_t(workers) * tapLen))
        return false;
    for (int32_t w = 0; w < workers; ++w) {
        uint32_t* mid = scratch.get() + size_t(w) * rowLen;
        for (size_t j = 0; j < kGroup; ++j) {
            std::fill(mid + j * midLen, mid + j * midLen + rh, 0u);
            std::fill(mid + j * midLen + rh + sw, mid + j * midLen + sw + 2 * rh, 0u);
        }
    }

    SCoveredBlocks blocks;
    const bool committed = commitCoveredBlocks(*param, d, blocks);
    const bool protect = param->layerPrt;
    // The copy holds rows from held0 to held1 of the layer as they were.
    int32_t held0 = ry0, held1 = ry0;
    for (int32_t s0 = d.y0; s0 < d.y1; s0 += stripe) {
        const int32_t s1 = std::min(d.y1, s0 + stripe);
        const int32_t r0 = std::max(0, s0 - rv), r1 = std::min(H, s1 + rv);
        const int32_t kept = std::max(0, held1 - r0);
        if (kept > 0 && r0 > held0)
            std::memmove(source.get(), source.get() + size_t(r0 - held0) * size_t(sw),
                         4 * size_t(kept) * size_t(sw));
        copyLayerRows(layer, sx0, sw, r0 + kept, r1, source.get() + size_t(kept) * size_t(sw));
        held0 = r0;
        held1 = r1;

        const int32_t groups = (s1 - s0 + kGroup - 1) / kGroup;
        std::atomic<int32_t> next{0};
        parallelFor(0, std::min(workers, groups), 1, [&](int32_t b, int32_t e) {
            for (int32_t w = b; w < e; ++w) {
                uint32_t* mid = scratch.get() + size_t(w) * rowLen;
                uint32_t* res = mid + kGroup * midLen;
                uint32_t* written = res + kGroup * resLen;
                uint32_t* flags = written + kGroup * resLen;
                const uint8_t** tapH = taps.data() + size_t(w) * tapLen;
                int16_t* span = spans.get() + size_t(w) * planeLen;
                for (int32_t grp; (grp = next.fetch_add(1)) < groups;) {
                    const int32_t y0 = s0 + grp * kGroup, g = std::min(kGroup, s1 - y0);
                    // Vertical: the taps inside the layer, k0 .. k1 - 1; in strips of
                    // columns, so that the rows the group reads stay in the cache.  A pixel
                    // the pass does not write stays transparent black.
                    int32_t k0[kGroup], k1[kGroup];
                    uint32_t* to[kGroup];
                    for (int32_t j = 0; j < g; ++j) {
                        const int32_t y = y0 + j;
                        k0[j] = 0;
                        k1[j] = tv;
                        while (k0[j] < tv && y + offV[k0[j]] < 0) ++k0[j];
                        while (k1[j] > k0[j] && y + offV[k1[j] - 1] >= H) --k1[j];
                        to[j] = mid + size_t(j) * midLen + rh;
                    }
                    SGaussColumns columns{reinterpret_cast<const uint8_t*>(source.get()),
                                          4 * size_t(sw),
                                          y0 + offV[0] - r0,
                                          g,
                                          k0,
                                          k1,
                                          wtV,
                                          0,
                                          0};
                    for (int32_t c0 = 0; c0 < sw; c0 += kStrip) {
                        columns.begin = c0;
                        columns.end = std::min(sw, c0 + kStrip);
                        blurGaussColumns(columns, span + spanLen, to, flags);
                    }
                    // Horizontal, then into the layer, a column of blocks at a time.
                    for (int32_t j = 0; j < g; ++j) {
                        const uint8_t* midAt = reinterpret_cast<const uint8_t*>(
                            mid + size_t(j) * midLen + (d.x0 - sx0) + rh);
                        for (int32_t k = 0; k < th; ++k) tapH[k] = midAt + 4 * ptrdiff_t(offH[k]);
                        blurGaussSpan({tapH, wtH, th, 0, dw, countH}, span,
                                      res + size_t(j) * resLen, written + size_t(j) * resLen);
                    }
                    scanCoveredRows(
                        *param, blocks, d, y0, y0 + g,
                        [&](uint8_t* row, int32_t x0, int32_t x1, int32_t y) {
                            const size_t i = size_t(y - y0) * resLen + size_t(x0 - d.x0);
                            putFullRun(row, res + i, written + i, x1 - x0, protect);
                        },
                        [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
                            const size_t i = size_t(y - y0) * resLen + size_t(x - d.x0);
                            putResult(px, res[i], written[i], cov, protect);
                        });
                }
            }
        });
    }
    return committed;
}

bool filterGaussianBlur(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj2 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    const float s = rec.data0._float();
    if (std::isnan(s)) return false;
    if (!(s > 0.0f)) return true;
    // The dialog's range.
    if (s < 0.1f || s > 10.0f) return false;
    return gaussianBlurRect(param, double(s));
}
