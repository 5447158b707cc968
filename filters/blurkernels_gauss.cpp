// The Gaussian blur: separable, a vertical pass over a copy of the layer, then a horizontal
// pass over the vertical pass's pixels into the layer.  Colour is weighted by alpha; alpha is
// the plain mean of the alphas of the taps inside the image.
//
// The two passes run row by row: each row of dstRect gets its vertical pass over dstRect's
// columns grown by the horizontal reach, then its horizontal pass over that row, then is put
// into the layer.  Rows are independent of one another (they read the copy and write only
// themselves), so bands of them go to every core.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/blockvmtc.h"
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

// The rows the vertical pass makes together, and the columns it takes at a time over them.
constexpr int32_t kGroup = 16;
constexpr int32_t kStrip = 256;

// c put into the layer pixel at px with coverage cov: pixelPutBlend when the layer's alpha is
// protected, else putAlphaMerge.  At full coverage both come to a copy: of the colour bytes
// (pixelPutBlend), of the whole pixel (putAlphaMerge with alpha not 0) or of alpha 0 alone.
inline void putResult(psBGRA px, uint32_t c, uint32_t cov, bool protect) {
    if (cov == 255) {
        // The bytes of the layer pixel that stay.
        const uint32_t keep = protect ? 0xFF000000u : ((c >> 24) == 0 ? 0x00FFFFFFu : 0u);
        storeWord(px, (px->word() & keep) | (c & ~keep));
        return;
    }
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
    for (int32_t i = 0; i < dw; ++i) {
        const int32_t x = d.x0 + i;
        for (int32_t k = 0; k < th; ++k) countH[i] += x + offH[k] >= sx0 && x + offH[k] < sx1;
    }

    // The rows go out in bands, each with its own rows: kGroup rows of the vertical pass,
    // each with rh transparent pixels either side (the horizontal taps past its ends read
    // those), the output row and the written flags of either pass; and its tap pointers.
    const int32_t bands = std::min(sh, 4 * parallelThreads());
    const int32_t bandRows = (sh + bands - 1) / bands;
    const size_t midLen = size_t(sw) + 2 * size_t(rh);
    const size_t rowLen = kGroup * midLen + size_t(dw) + size_t(sw);
    const size_t tapLen = kGroup * size_t(tv) + size_t(th);
    TMTC source;
    std::vector<uint32_t> rows;
    std::vector<const uint8_t*> taps;
    if (!makeBlurScratch(source, sw, ry1 - ry0) || !makeBlurTable(rows, size_t(bands) * rowLen) ||
        !makeBlurTable(taps, size_t(bands) * tapLen))
        return false;
    sPos at{0, 0};
    sBox box{sx0, ry0, sw, ry1 - ry0};
    if (!layer.bltTo(source, at, box, 255, false)) return false;

    SCoveredBlocks blocks;
    const bool committed = commitCoveredBlocks(*param, d, blocks);
    const TCDataStruct src = source.FTCDS();
    const bool protect = param->layerPrt;
    parallelFor(0, bands, 1, [&](int32_t b, int32_t e) {
        for (int32_t band = b; band < e; ++band) {
            uint32_t* mid = rows.data() + size_t(band) * rowLen;
            uint32_t* res = mid + kGroup * midLen;
            uint32_t* written = res + dw;  // sw flags
            const uint8_t** tapV = taps.data() + size_t(band) * tapLen;
            const uint8_t** tapH = tapV + kGroup * size_t(tv);
            SGaussRow vertical[kGroup];
            const int32_t bandEnd = std::min(sh, (band + 1) * bandRows);
            for (int32_t g0 = band * bandRows; g0 < bandEnd; g0 += kGroup) {
                const int32_t g = std::min(kGroup, bandEnd - g0);
                // Vertical: the taps inside the layer, k0 .. k1 - 1.
                for (int32_t j = 0; j < g; ++j) {
                    const int32_t y = d.y0 + g0 + j;
                    int32_t k0 = 0, k1 = tv;
                    while (k0 < tv && y + offV[k0] < 0) ++k0;
                    while (k1 > k0 && y + offV[k1 - 1] >= H) --k1;
                    const uint8_t** t = tapV + size_t(j) * size_t(tv);
                    for (int32_t k = k0; k < k1; ++k)
                        t[k - k0] = getPixelAddr32(src, 0, y + offV[k] - ry0);
                    vertical[j] = {t, wtV + k0, k1 - k0, 0, 0, nullptr};
                }
                // In strips of columns, so that the rows the group reads stay in the cache; a
                // pixel the pass does not write stays transparent black.
                for (int32_t c0 = 0; c0 < sw; c0 += kStrip) {
                    for (int32_t j = 0; j < g; ++j) {
                        vertical[j].begin = c0;
                        vertical[j].end = std::min(sw, c0 + kStrip);
                        blurGaussRow(vertical[j], mid + size_t(j) * midLen + rh, written);
                    }
                }
                // Horizontal, then into the layer.
                for (int32_t j = 0; j < g; ++j) {
                    const int32_t y = d.y0 + g0 + j;
                    const uint8_t* midAt = reinterpret_cast<const uint8_t*>(
                        mid + size_t(j) * midLen + (d.x0 - sx0) + rh);
                    for (int32_t k = 0; k < th; ++k) tapH[k] = midAt + 4 * ptrdiff_t(offH[k]);
                    blurGaussRow({tapH, wtH, th, 0, dw, countH}, res, written);
                    scanCoveredRow(*param, blocks, d, y,
                                   [&](psBGRA px, int32_t x, int32_t, uint32_t cov) {
                                       const int32_t i = x - d.x0;
                                       if (written[i] != 0) putResult(px, res[i], cov, protect);
                                   });
                }
            }
        }
    });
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
