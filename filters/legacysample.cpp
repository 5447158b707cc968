/*
 * Provides bilinear pixel reads, two small curve functions and Gaussian weight tables. Both image
 * classes share the template sampleOf through overloaded size helpers, and both table builders
 * share buildKernels, differing only in how a weight is stored. No state is kept between calls.
 */
#include "filters/legacysample.h"

#include <cmath>

#include "document/image/blockvmtc.h"
#include "foundation/tmtc.h"

namespace {

constexpr int32_t kMaxKernelLength = 10000;

int32_t width(const TMTC& image) {
    return image.m_dwWidth;
}
int32_t height(const TMTC& image) {
    return image.m_dwHeight;
}
// Zero sizes must be refused here, because wrapInto divides by the side.
bool usable(const TMTC& image) {
    return image.isEnable() && image.m_dwWidth > 0 && image.m_dwHeight > 0;
}
int32_t width(const CBlockVMTC& image) {
    return image.width();
}
int32_t height(const CBlockVMTC& image) {
    return image.height();
}
bool usable(const CBlockVMTC& image) {
    return image.isEnable() && image.width() > 0 && image.height() > 0;
}

// v mod side, up by side when negative.
int32_t wrapInto(int32_t v, int32_t side) {
    const int32_t r = v % side;
    return r < 0 ? r + side : r;
}

// Positions are in 1/65536 pixel: x = 98304 is 1.5 pixels, giving ix 1 and fx 128.
template <class Image>
sBGRA sampleOf(const Image& image, int32_t x, int32_t y, bool wrap) {
    if (!usable(image)) return sBGRA{};
    const int32_t w = width(image), h = height(image);
    int32_t ix = x / 65536, iy = y / 65536;
    const uint32_t fx = (uint32_t(x) >> 8) & 0xFF, fy = (uint32_t(y) >> 8) & 0xFF;
    int32_t nx = ix + 1, ny = iy + 1;
    if (wrap) {
        ix = wrapInto(ix, w);
        iy = wrapInto(iy, h);
        // Taken from the wrapped ix, so the neighbour of the last column is column 0.
        nx = ix + 1 == w ? 0 : ix + 1;
        ny = iy + 1 == h ? 0 : iy + 1;
    }
    const int32_t px[4] = {ix, nx, ix, nx};
    const int32_t py[4] = {iy, iy, ny, ny};
    // The four weights add up to 255 x 255 = 65025; with fx 128 and fy 0 they are 32385, 32640, 0
    // and 0.
    const uint32_t wt[4] = {(255 - fx) * (255 - fy), fx * (255 - fy), (255 - fx) * fy, fx * fy};
    uint64_t sum[4] = {0, 0, 0, 0};
    uint64_t total = 0;
    for (int32_t i = 0; i < 4; ++i) {
        // Without wrap, corners outside the image are left out of both sum and total, so edges are
        // not darkened.
        if (px[i] < 0 || px[i] >= w || py[i] < 0 || py[i] >= h) continue;
        const uint32_t c = image.getColor(px[i], py[i]);
        for (int32_t ch = 0; ch < 4; ++ch) sum[ch] += uint64_t((c >> (8 * ch)) & 0xFF) * wt[i];
        total += wt[i];
    }
    // Also reached when the only corners inside have weight 0, for example ix -1 with fx 0.
    if (total == 0) return sBGRA{};
    return {uint8_t(sum[0] / total), uint8_t(sum[1] / total), uint8_t(sum[2] / total),
            uint8_t(sum[3] / total)};
}

// The outputs are cleared first, so a refused call leaves empty tables and default radii.
template <class Weight, class Store>
bool buildKernels(std::vector<Weight>& wx, std::vector<Weight>& wy, int32_t lenX, int32_t lenY,
                  float sigma, SGaussRadii& radii, Store store) {
    wx.clear();
    wy.clear();
    radii = SGaussRadii{};
    if (lenX < 1 || lenX > kMaxKernelLength || lenY < 1 || lenY > kMaxKernelLength) return false;
    if (!std::isfinite(sigma) || !(sigma > 0.0f)) return false;
    const double s = double(sigma);
    auto axis = [&](std::vector<Weight>& out, int32_t n) {
        std::vector<double> w(size_t(n), 0.0);
        const int32_t half = n / 2;
        double total = 0.0;
        for (int32_t k = 0; k < n; ++k) {
            // The centre is n / 2: length 5 covers -2..2, length 4 covers -2..1. The centre adds
            // 1, so total is never 0.
            const double d = double(k - half);
            w[size_t(k)] = std::exp(-(d * d) / (2.0 * s * s));
            total += w[size_t(k)];
        }
        int32_t last = -1;
        for (int32_t k = 0; k < n; ++k) {
            w[size_t(k)] /= total;
            if (w[size_t(k)] >= 0.01) last = k;
        }
        out.resize(size_t(n));
        for (int32_t k = 0; k < n; ++k) out[size_t(k)] = store(w[size_t(k)]);
        // The radius counts the centre: length 5 with sigma 1 has an end weight of about 0.054, so
        // last is 4 and the radius 3. It is 0 when every weight is below 0.01.
        return last < 0 ? 0 : last - half + 1;
    };
    radii.x = axis(wx, lenX);
    radii.y = axis(wy, lenY);
    return true;
}

}  // namespace

sBGRA sampleBilinear(const TMTC& image, int32_t x, int32_t y, bool wrap) {
    return sampleOf(image, x, y, wrap);
}

sBGRA sampleBilinear(const CBlockVMTC& image, int32_t x, int32_t y, bool wrap) {
    return sampleOf(image, x, y, wrap);
}

bool putBilinear(const CBlockVMTC& src, CBlockVMTC& dst, int32_t x, int32_t y, int32_t sx,
                 int32_t sy) {
    // Only the target must lie inside; the source position wraps.
    if (x < 0 || y < 0 || x >= dst.width() || y >= dst.height()) return false;
    return dst.setPixel(x, y, sampleBilinear(src, sx, sy, true).word());
}

float gammaPower(float base, float exponent) {
    return std::pow(base, exponent);
}

float contrastCurveK(float v) {
    // v = 100 gives 1 / 0.3, about 3.33, v = -100 gives 0.3, and 0 gives 1.
    const float a = float(1.0 - 0.007 * double(std::fabs(v)));
    return v >= 0.0f ? float(1.0 / double(a)) : a;
}

bool buildGaussKernels(std::vector<double>& weightsX, std::vector<double>& weightsY, int32_t lenX,
                       int32_t lenY, float sigma, SGaussRadii& radii) {
    return buildKernels(weightsX, weightsY, lenX, lenY, sigma, radii, [](double w) { return w; });
}

bool buildGaussKernelsFix(std::vector<int32_t>& weightsX, std::vector<int32_t>& weightsY,
                          int32_t lenX, int32_t lenY, float sigma, SGaussRadii& radii) {
    // Each weight is rounded by itself, so a table need not add up to 65536: three weights of 1/3
    // give 3 x 21845 = 65535.
    return buildKernels(weightsX, weightsY, lenX, lenY, sigma, radii,
                        [](double w) { return int32_t(w * 65536.0 + 0.5); });
}
