// The kernels that paint generated fields: the rock and clouds texture (octaves of random
// grids, smoothed and tiled from the layer origin), clouds and plasma (a plasma field of the
// size of maskRect, read from its top-left).

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/image/blendtables.h"
#include "document/image/paintputs.h"
#include "filters/filterutil4.h"
#include "filters/fltobj.h"
#include "filters/fltpixel.h"
#include "filters/fltrecord.h"
#include "filters/fltscan.h"
#include "filters/kernelsample.h"
#include "filters/plasma.h"
#include "filters/texturekernels.h"
#include "filters/texturescan.h"
#include "foundation/channel.h"
#include "foundation/parallel.h"
#include "foundation/pixelput.h"
#include "foundation/random.h"
#include "paint/paintparam.h"

namespace {

// ---- the rock and clouds texture ----

constexpr int32_t kOctaves = 6;
constexpr int32_t kOctaveDivisor[kOctaves] = {64, 32, 16, 8, 3, 1};
constexpr int32_t kOctaveAmplitude[kOctaves] = {2, 3, 4, 8, 12, 8};
constexpr double kTextureSigma = 1.5;

// One octave added to the field: a grid of max(1, side / divisor) random bytes per axis,
// stretched over the field with wrap-around and cosine interpolation.
void addOctave(TChannel& field, SRand& rnd, int32_t divisor, double weight) {
    const int32_t g = field.m_dwWidth, c = field.m_dwHeight;
    const int32_t gw = std::max(1, g / divisor), gh = std::max(1, c / divisor);
    std::vector<uint8_t> grid(size_t(gw) * size_t(gh));
    for (uint8_t& v : grid) v = uint8_t(nextRand(rnd));
    const int64_t stepX = (int64_t(gw) << 16) / g, stepY = (int64_t(gh) << 16) / c;
    const TCosineRamp& ramp = cosineRamp();
    parallelFor(0, c, rowGrain(g), [&](int32_t b, int32_t e) {
        for (int32_t j = b; j < e; ++j) {
            const int64_t py = j * stepY;
            const int32_t gy = int32_t(py >> 16), gy1 = gy + 1 == gh ? 0 : gy + 1;
            const float fy = ramp[size_t((py >> 8) & 255)];
            const uint8_t* top = &grid[size_t(gy) * size_t(gw)];
            const uint8_t* bottom = &grid[size_t(gy1) * size_t(gw)];
            uint8_t* row = field.seek(0, j);
            for (int32_t i = 0; i < g; ++i) {
                const int64_t px = i * stepX;
                const int32_t gx = int32_t(px >> 16), gx1 = gx + 1 == gw ? 0 : gx + 1;
                const float fx = ramp[size_t((px >> 8) & 255)];
                const int32_t o = top[gx], r = top[gx1], t = bottom[gx], u = bottom[gx1];
                const double v = double(u + o - t - r) * fx * fy + double(fy) * (t - o) +
                                 double(fx) * (r - o) + o - 128;
                row[i] = clampByte(row[i] + int32_t(std::trunc(weight * v + 0.5)));
            }
        }
    });
}

// The taps of the smoothing along a table of n: weights exp(-(i - c)^2 / (2 sigma^2)) around
// c = n / 2, normalised over the n values, stored as 16.16; the window reaches one beyond the
// last offset whose weight is at least 0.01.  w[d + reach] is the weight of offset d (0 where
// the table ends).
struct SSmoothTaps {
    int32_t reach = 0;
    std::vector<int64_t> w;
};

SSmoothTaps smoothTaps(int32_t n) {
    const int32_t c = n / 2;
    std::vector<double> w(static_cast<size_t>(n));
    double sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double d = double(i - c);
        w[size_t(i)] = std::exp(-(d * d) / (2.0 * kTextureSigma * kTextureSigma));
        sum += w[size_t(i)];
    }
    int32_t largest = 0;
    for (int32_t i = 0; i < n; ++i) {
        w[size_t(i)] /= sum;
        if (w[size_t(i)] >= 0.01) largest = std::max(largest, std::abs(i - c));
    }
    SSmoothTaps taps;
    taps.reach = largest + 1;
    for (int32_t d = -taps.reach; d <= taps.reach; ++d) {
        const int32_t j = c + d;
        taps.w.push_back(j < 0 || j >= n ? 0 : int64_t(std::trunc(w[size_t(j)] * 65536.0 + 0.5)));
    }
    return taps;
}

// One pass of the smoothing, along y (vertical) or x: each value := sum(w v v) / sum(w v) over
// the taps with wrap-around; 0 where every tap is 0.
void smoothPass(const TChannel& src, TChannel& dst, bool vertical) {
    const int32_t g = src.m_dwWidth, c = src.m_dwHeight;
    const SSmoothTaps taps = smoothTaps(vertical ? c : g);
    const int32_t n = vertical ? c : g;
    parallelFor(0, c, rowGrain(g), [&](int32_t b, int32_t e) {
        for (int32_t y = b; y < e; ++y) {
            uint8_t* out = dst.seek(0, y);
            for (int32_t x = 0; x < g; ++x) {
                int64_t num = 0, den = 0;
                for (int32_t d = -taps.reach; d <= taps.reach; ++d) {
                    const int64_t w = taps.w[size_t(d + taps.reach)];
                    if (w == 0) continue;
                    const int32_t at = posMod((vertical ? y : x) + d, n);
                    const int64_t v = vertical ? src.getColor(x, at) : src.getColor(at, y);
                    num += w * v * v;
                    den += w * v;
                }
                out[x] = den == 0 ? 0 : uint8_t(num / den);
            }
        }
    });
}

// The colour of a texture value: colour 2 mixed toward colour 1 by v (clouds) or, for rock,
// by the distance of v from 128 against the ridge.
uint32_t textureColour(uint8_t v, sBGRA c1, sBGRA c2, int32_t ridge) {
    uint32_t o = v;
    if (ridge > 0) {
        const int32_t m = std::abs(int32_t(v) - 128);
        o = 2 * m >= ridge ? 255u : uint32_t(std::trunc(m * 510.0 / ridge + 0.5));
    }
    sBGRA col = c2;
    pixelPutBlend(&col, c1.word(), o);
    return col.word();
}

// ---- clouds and plasma ----

struct SCloudsParams {
    sBGRA c1;
    sBGRA c2;
    int32_t seed = 0;
    uint16_t roughness = 0;
    uint32_t mode = 0;
    uint32_t opacity = 0;
};

// The blend of the layer's transparency protection and mode; nullptr for a mode outside the
// table.
fptrPixelPut4core cloudsBlend(const sFlt4Params& p, uint32_t mode) {
    if (mode >= uint32_t(kBlendModeCount)) return nullptr;
    return fltBlendTable[p.layerPrt ? 1 : 0][mode];
}

bool paintClouds(const sFlt4Params& p, const SCloudsParams& c) {
    const fptrPixelPut4core blend = cloudsBlend(p, c.mode);
    if (blend == nullptr || !dstInsideMask(p)) return false;
    const sRect& m = p.maskRect;
    TPlasma plasma;
    const TChannel* field =
        plasma.Generate(m.x1 - m.x0, m.y1 - m.y0, c.seed, float(c.roughness) / 256.0f);
    if (field == nullptr) return false;
    return scanCoveredPixels(p, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        const uint32_t op = mulDiv255(cov, c.opacity);
        if (op == 0) return;
        sBGRA col = c.c1;
        pixelPutBlend(&col, c.c2.word(), field->getColor(x - m.x0, y - m.y0));
        blend(px, col.word(), op);
    });
}

}  // namespace

bool filterRockClouds(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj6 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    const sBGRA c1 = sBGRA::fromWord(rec.data0.bits()), c2 = sBGRA::fromWord(rec.data1.bits());
    const int32_t detail = rec.data4.w0(), ridge = rec.data4.w1();
    if (detail == 0) return true;
    if (rec.data3.w0() == 0 || rec.data3.w1() == 0) return false;
    const int32_t g = std::min<int32_t>(rec.data3.w0(), param->layerTC->width());
    const int32_t c = std::min<int32_t>(rec.data3.w1(), param->layerTC->height());
    if (g < 1 || c < 1) return false;
    const double k = ridge > 0 ? detail * 0.005 : detail * 0.01;

    TChannel field, smooth, texture;
    if (!field.Resize(g, c) || !smooth.Resize(g, c) || !texture.Resize(g, c)) return false;
    if (!field.isEnable() || !smooth.isEnable() || !texture.isEnable()) return false;
    field.PixelFill(128);
    SRand rnd;
    initRand(rnd, rec.data2.bits(), 0, 255);
    for (int32_t o = 0; o < kOctaves; ++o) {
        const double weight = o == kOctaves - 1 ? 1.0 / 8.0 : k / kOctaveAmplitude[o];
        addOctave(field, rnd, kOctaveDivisor[o], weight);
    }
    smoothPass(field, smooth, true);
    smoothPass(smooth, texture, false);

    const fptrPixelPut4core put = param->layerPrt ? pixelPutBlend : putAlphaOver;
    return scanCoveredPixels(*param, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        put(px, textureColour(texture.getColor(x % g, y % c), c1, c2, ridge), cov);
    });
}

bool filterClouds(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj4 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    SCloudsParams c;
    c.c1 = sBGRA::fromWord(rec.data0.bits());
    c.c2 = sBGRA::fromWord(rec.data1.bits());
    c.seed = rec.data2.all;
    c.roughness = rec.data3.w0();
    c.mode = rec.data3.b2() & 127u;
    c.opacity = rec.data3.b3();
    return paintClouds(*param, c);
}

bool filterPlasma(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj4 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    const int32_t seed = rec.data0.all;
    const uint16_t roughness = rec.data1.w1();
    const uint32_t mode = rec.data2.b0(), opacity = rec.data2.b1();
    if (rec.data1.b0() != 0) {
        SCloudsParams c;
        c.c1 = sBGRA::fromWord(0xFF000000u);
        c.c2 = sBGRA::fromWord(0xFFFFFFFFu);
        c.seed = seed;
        c.roughness = roughness;
        c.mode = mode;
        c.opacity = opacity;
        return paintClouds(*param, c);
    }
    const fptrPixelPut4core blend = cloudsBlend(*param, mode);
    if (blend == nullptr || !dstInsideMask(*param)) return false;
    const sRect& m = param->maskRect;
    TPlasma3 plasma;
    if (plasma.Generate(m.x1 - m.x0, m.y1 - m.y0, seed, float(roughness) / 256.0f) == nullptr)
        return false;
    const TChannel &b = plasma.Channel1(), &g = plasma.Channel2(), &r = plasma.Channel3();
    return scanCoveredPixels(*param, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        const uint32_t op = mulDiv255(cov, opacity);
        if (op == 0) return;
        const int32_t fx = x - m.x0, fy = y - m.y0;
        const sBGRA col = {b.getColor(fx, fy), g.getColor(fx, fy), r.getColor(fx, fy), 255};
        blend(px, col.word(), op);
    });
}
