// The hue and saturation kernel.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "filters/colorkernels.h"
#include "filters/filterutil4.h"
#include "filters/fltobj.h"
#include "filters/fltrecord.h"
#include "filters/fltscan.h"
#include "foundation/colorconv.h"
#include "foundation/pixelput.h"

namespace {

// Lightness beyond this makes the curve's 1 - |L| * 0.007 zero or negative.
constexpr int32_t kLightLimit = 143;

struct SHueSatTables {
    int32_t hue[360];
    int32_t sat[256];
    int32_t light[256];  // 16.16 lightness of the curve, or bytes of the linear table
};

bool validHueSat(int32_t h, int32_t s, int32_t l, bool linear) {
    if (h < -360 || h > 359 || s < -100 || s > 100) return false;
    if (l <= -kLightLimit || l >= kLightLimit) return false;
    // The curve has 128 - L entries below the middle and L + 127 above: both within the
    // table, and not 0 below.
    if (!linear && (l == 128 || l >= 130 || l <= -128)) return false;
    return true;
}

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

// Hue and saturation of the pixel replaced through the tables (the lightness too when curve
// is set); B, G, R written back, alpha kept.
void mapHLS(const SHueSatTables& t, sBGRA& px, bool curve) {
    sHLS hls;
    bgraToHLS(px, hls);
    // A hue of a full turn is hue 0.
    hls.hue = t.hue[std::max(hls.hue >> 16, 0) % 360];
    hls.saturation = t.sat[std::clamp(hls.saturation >> 16, 0, 255)];
    if (curve) hls.lightness = t.light[std::clamp(hls.lightness >> 16, 0, 255)];
    hlsToBGRA(hls, px);
}

}  // namespace

bool filterHueSaturation(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj4 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    const int32_t S = rec.data1.all, L = rec.data2.all;
    const bool colorize = rec.data3.b0() != 0, linear = rec.data3.b1() != 0;
    if (!validHueSat(rec.data0.all, S, L, linear)) return false;
    const int32_t h = (rec.data0.all + 360) % 360;
    if (h == 0 && S == 0 && L == 0 && !colorize) return copyFlowRect(param, false);

    auto t = std::make_unique<SHueSatTables>();
    buildHueSat(*t, h, S, colorize);
    if (linear) {
        buildLinearLight(*t, L);
        const bool lightOnly = h == 0 && S == 0 && !colorize;
        return scanCoveredPixels(*param, [&](psBGRA px, int32_t, int32_t, uint32_t cov) {
            sBGRA c = *px;
            if (!lightOnly) mapHLS(*t, c, false);
            c.B = uint8_t(t->light[c.B]);
            c.G = uint8_t(t->light[c.G]);
            c.R = uint8_t(t->light[c.R]);
            pixelPutBlend(px, c.word(), cov);
        });
    }
    buildLightCurve(*t, L);
    return scanCoveredPixels(*param, [&](psBGRA px, int32_t, int32_t, uint32_t cov) {
        sBGRA c = *px;
        mapHLS(*t, c, true);
        pixelPutBlend(px, c.word(), cov);
    });
}
