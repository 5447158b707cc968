// The Gaussian blur: separable, a vertical pass of the layer into a scratch image over
// dstRect's rows (its columns grown by the horizontal reach), then a horizontal pass of the
// scratch image into the layer.  Colour is weighted by alpha; alpha is the plain mean of the
// alphas of the taps inside the image.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "document/blockvmtc.h"
#include "filters/blurkernels.h"
#include "filters/filterutil4.h"
#include "filters/fltobj.h"
#include "filters/fltrecord.h"
#include "filters/fltscan.h"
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

// q / d for 0 <= q / d < 256 (d > 0), exactly: the quotient in double, then put right.
uint8_t quotient(int32_t q, int32_t d) {
    int32_t r = int32_t(double(q) / double(d));
    if (r * d > q)
        --r;
    else if ((r + 1) * d <= q)
        ++r;
    return uint8_t(r);
}

// The sums of a run of up to kRun output pixels, one per lane.  A tap of weight w (16.16) on
// a pixel of alpha a adds t = a x (w >> 5) to the weight sum, t x c to each colour sum, a to
// the alpha sum and 1 to the count, whatever w is.  The weights >> 5 of all the taps add up to
// at most 2048 plus the table's rounding (half a unit for each of up to 10000 entries, >> 5),
// so every sum fits 32 bits.
constexpr int32_t kRun = 256;

struct SGaussRun {
    int32_t b[kRun], g[kRun], r[kRun], t[kRun], a[kRun], count[kRun];

    void clear(int32_t n) {
        for (int32_t* v : {b, g, r, t, a, count}) std::fill(v, v + n, 0);
    }
    // Lanes [i0, i1) take the pixels px[i0 ..] with weight w16.
    void add(const uint8_t* px, int32_t i0, int32_t i1, int32_t w16) {
        const int32_t w = w16 >> 5;
        for (int32_t i = i0; i < i1; ++i) {
            const uint32_t c = loadWord(px + 4 * size_t(i - i0));
            const int32_t alpha = int32_t(c >> 24);
            const int32_t tw = alpha * w;
            b[i] += tw * int32_t(c & 0xFF);
            g[i] += tw * int32_t((c >> 8) & 0xFF);
            r[i] += tw * int32_t((c >> 16) & 0xFF);
            t[i] += tw;
            a[i] += alpha;
            ++count[i];
        }
    }
    // Lane i's colour into out; false (out untouched) when its weight sum or count is 0.
    bool colour(int32_t i, uint32_t& out) const {
        if (t[i] == 0 || count[i] == 0) return false;
        out = sBGRA{quotient(b[i], t[i]), quotient(g[i], t[i]), quotient(r[i], t[i]),
                    uint8_t(a[i] / count[i])}
                  .word();
        return true;
    }
};

// The taps around position pos, of the 2 reach + 1 at pos - reach + k: tap k uses weight
// c - reach + k of the table (c = its centre), skipped outside the table.  fn(offset from pos,
// weight) for the others.
template <class F>
void eachGaussTap(int32_t reach, const std::vector<int32_t>& w, F&& fn) {
    const int32_t n = int32_t(w.size()), c = n / 2;
    for (int32_t k = std::max(0, reach - c); k <= std::min(2 * reach, n - 1 - (c - reach)); ++k)
        fn(k - reach, w[size_t(c - reach + k)]);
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
    // The layer's rows the vertical pass reads and the scratch image's columns.
    const int32_t sx0 = std::max(0, d.x0 - rh), sx1 = std::min(W, d.x1 + rh);
    const int32_t ry0 = std::max(0, d.y0 - rv), ry1 = std::min(H, d.y1 + rv);
    const int32_t sw = sx1 - sx0, sh = d.y1 - d.y0, dw = d.x1 - d.x0;
    TMTC source, scratch, out;
    std::vector<uint8_t> written;
    if (!makeBlurScratch(source, sw, ry1 - ry0) || !makeBlurScratch(scratch, sw, sh) ||
        !makeBlurScratch(out, dw, sh) || !makeBlurTable(written, size_t(dw) * size_t(sh)))
        return false;
    sPos at{0, 0};
    sBox box{sx0, ry0, sw, ry1 - ry0};
    if (!layer.bltTo(source, at, box, 255, false)) return false;
    scratch.fillAll(0);

    // Vertical: each scratch row takes its taps row by row across runs of its columns; a pixel
    // it does not write stays transparent black.
    const TCDataStruct src = source.FTCDS(), mid = scratch.FTCDS(), res = out.FTCDS();
    parallelFor(0, sh, rowGrain(sw), [&](int32_t b, int32_t e) {
        SGaussRun run;
        for (int32_t row = b; row < e; ++row) {
            const int32_t y = d.y0 + row;
            for (int32_t c0 = 0; c0 < sw; c0 += kRun) {
                const int32_t n = std::min(kRun, sw - c0);
                run.clear(n);
                eachGaussTap(rv, wv, [&](int32_t o, int32_t w16) {
                    if (y + o < 0 || y + o >= H) return;
                    run.add(getPixelAddr32(src, c0, y + o - ry0), 0, n, w16);
                });
                uint32_t c = 0;
                for (int32_t i = 0; i < n; ++i)
                    if (run.colour(i, c)) storeWord(getPixelAddr32(mid, c0 + i, row), c);
            }
        }
    });

    // Horizontal, over the scratch columns, into the result.
    parallelFor(0, sh, rowGrain(dw), [&](int32_t b, int32_t e) {
        SGaussRun run;
        for (int32_t row = b; row < e; ++row) {
            for (int32_t x0 = d.x0; x0 < d.x1; x0 += kRun) {
                const int32_t n = std::min(kRun, d.x1 - x0);
                run.clear(n);
                eachGaussTap(rh, wh, [&](int32_t o, int32_t w16) {
                    // Lanes whose tap x + o lies in the scratch image.
                    const int32_t i0 = std::max(0, sx0 - o - x0);
                    const int32_t i1 = std::min(n, sx1 - o - x0);
                    if (i0 < i1) run.add(getPixelAddr32(mid, x0 + i0 + o - sx0, row), i0, i1, w16);
                });
                uint32_t c = 0;
                for (int32_t i = 0; i < n; ++i) {
                    const size_t k = size_t(row) * size_t(dw) + size_t(x0 - d.x0 + i);
                    written[k] = run.colour(i, c);
                    if (written[k]) storeWord(getPixelAddr32(res, x0 - d.x0 + i, row), c);
                }
            }
        }
    });

    const bool protect = param->layerPrt;
    return scanCoveredPixels(*param, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        const int32_t i = x - d.x0, row = y - d.y0;
        if (!written[size_t(row) * size_t(dw) + size_t(i)]) return;
        const uint32_t c = loadWord(getPixelAddr32(res, i, row));
        if (protect)
            pixelPutBlend(px, c, cov);
        else
            putAlphaMerge(px, c, cov);
    });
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
