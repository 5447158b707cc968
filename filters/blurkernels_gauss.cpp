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

// The sums of one output pixel over its taps.
struct SGaussSum {
    int64_t b = 0, g = 0, r = 0, t = 0, a = 0, count = 0;

    void add(uint32_t px, int32_t w16) {
        const sBGRA p = sBGRA::fromWord(px);
        const int64_t tw = int64_t(p.A) * (w16 >> 5);
        b += tw * p.B;
        g += tw * p.G;
        r += tw * p.R;
        t += tw;
        a += p.A;
        ++count;
    }
    bool done() const { return t != 0 && count != 0; }
    uint32_t colour() const {
        return sBGRA{uint8_t(b / t), uint8_t(g / t), uint8_t(r / t), uint8_t(a / count)}.word();
    }
};

// Tap k of the 2 reach + 1 around position pos uses weight c - reach + k, skipped outside the
// table; taps outside [lo, hi) are skipped too.  fn(position, weight) for the others.
template <class F>
void eachGaussTap(int32_t pos, int32_t lo, int32_t hi, int32_t reach, const std::vector<int32_t>& w,
                  F&& fn) {
    const int32_t n = int32_t(w.size()), c = n / 2;
    for (int32_t k = 0; k <= 2 * reach; ++k) {
        const int32_t at = pos - reach + k;
        const int32_t j = c - reach + k;
        if (at < lo || at >= hi || j < 0 || j >= n) continue;
        fn(at, w[size_t(j)]);
    }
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
    const int32_t sw = sx1 - sx0, sh = d.y1 - d.y0;
    TMTC source, scratch;
    if (!makeBlurScratch(source, sw, ry1 - ry0) || !makeBlurScratch(scratch, sw, sh)) return false;
    sPos at{0, 0};
    sBox box{sx0, ry0, sw, ry1 - ry0};
    if (!layer.bltTo(source, at, box, 255, false)) return false;
    scratch.fillAll(0);

    // Vertical: each scratch row takes its taps row by row across a run of its columns.
    const TCDataStruct src = source.FTCDS(), dst = scratch.FTCDS();
    parallelFor(0, sh, rowGrain(sw), [&](int32_t b, int32_t e) {
        constexpr int32_t kRun = 256;
        SGaussSum sums[kRun];
        for (int32_t row = b; row < e; ++row) {
            for (int32_t c0 = 0; c0 < sw; c0 += kRun) {
                const int32_t n = std::min(kRun, sw - c0);
                std::fill(sums, sums + n, SGaussSum{});
                eachGaussTap(d.y0 + row, 0, H, rv, wv, [&](int32_t ty, int32_t w16) {
                    const uint8_t* p = getPixelAddr32(src, c0, ty - ry0);
                    for (int32_t i = 0; i < n; ++i) sums[i].add(loadWord(p + 4 * size_t(i)), w16);
                });
                for (int32_t i = 0; i < n; ++i)
                    if (sums[i].done())
                        storeWord(getPixelAddr32(dst, c0 + i, row), sums[i].colour());
            }
        }
    });

    // Horizontal, into the layer.
    const bool protect = param->layerPrt;
    return scanCoveredPixels(*param, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        SGaussSum sum;
        const uint8_t* row = getPixelAddr32(dst, 0, y - d.y0);
        eachGaussTap(x, sx0, sx1, rh, wh, [&](int32_t tx, int32_t w16) {
            sum.add(loadWord(row + 4 * size_t(tx - sx0)), w16);
        });
        if (!sum.done()) return;
        if (protect)
            pixelPutBlend(px, sum.colour(), cov);
        else
            putAlphaMerge(px, sum.colour(), cov);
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
