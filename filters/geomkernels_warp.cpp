// The warping kernels: polar coordinates, twirl and wave.

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "base/warningbox.h"
#include "document/image/blockvmtc.h"
#include "filters/areasample.h"
#include "filters/fltobj.h"
#include "filters/fltpixel.h"
#include "filters/fltrecord.h"
#include "filters/fltscan.h"
#include "filters/geomframe.h"
#include "filters/geomkernels.h"
#include "filters/kernelsample.h"
#include "foundation/fixedpoint.h"
#include "foundation/scaleimage.h"
#include "foundation/tmtc.h"

namespace {

constexpr double kPi = std::numbers::pi;

// ---- polar coordinates ----

// The source point of pixel (x, y) in 16.16.  Direction 0 maps the rectangle onto a disc
// around its centre (angle across, radius down); any other direction maps it back.
sFXPos polarSource(const sRect& m, bool toPolar, int32_t x, int32_t y) {
    const double w = m.x1 - m.x0, h = m.y1 - m.y0;
    const double hw = w / 2, hh = h / 2;
    if (toPolar) {
        const double nx = (x - (m.x0 + hw - 0.5)) / hw, ny = (y - (m.y0 + hh - 0.5)) / hh;
        const double angle = std::atan2(ny, nx);
        return {roundFix(angle * hw / kPi) + roundFix(m.x0 + hw),
                roundFix(std::sqrt(nx * nx + ny * ny) * h) + roundFix(m.y0)};
    }
    const double dy = y - (m.y0 - 0.5);
    const double angle = (x - (m.x0 - 0.5 + hw)) * kPi / hw;
    return {roundFix(std::sin(angle) * dy * hw / h) + roundFix(m.x0 + hw),
            roundFix(std::cos(angle) * dy * hh / h) + roundFix(m.y0 + hh)};
}

bool polarKernel(psFlt4Params param, const void* obj, int32_t len, bool alphaWeighted) {
    sFlt4Params p;
    sFltObj2 rec;
    if (!readFltRecord(obj, len, rec) || !geomParams(param, p)) return false;
    if ((rec.data0.b1() != 0) != p.layerPrt) {
        showWarningMsg(std::string());
        return false;
    }
    const bool toPolar = rec.data0.b0() == 0;
    const sRect bounds = fixRect(p.maskRect);
    const fptrPixelPut4core put = geomPut(p);
    return scanCoveredPixels(p, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        const sFXPos src = polarSource(p.maskRect, toPolar, x, y);
        // The part of the sample inside the rectangle, faded by itself: an average of what
        // lies inside.
        CScaleImageTMTC scaler(p.flowTC);
        sBGRA col = *px;
        if (alphaWeighted)
            sampleFadeAlpha(col, scaler, mixColor, bounds, src);
        else
            sampleFade(col, scaler, mixColor, bounds, src);
        put(px, col.word(), cov);
    });
}

// ---- twirl ----

int64_t limit(int64_t v, int64_t hi) {
    return v < 0 ? 0 : (v > hi ? hi : v);
}

// Each pixel inside the ellipse of maskRect turns about the centre by t (1 - r)^2, r its
// distance from the centre relative to the ellipse; the centre itself and what lies on or
// outside the ellipse stay.
bool twirlKernel(psFlt4Params param, const void* obj, int32_t len) {
    sFlt4Params p;
    sFltObj2 rec;
    if (!readFltRecord(obj, len, rec) || !geomParams(param, p)) return false;
    // The turn at the centre, a float.
    const float t = float(-double(rec.data0.s0()) * kPi / 180.0);
    if (t == 0) return true;
    const fptrFltSampler sample = rec.data0.b2() != 0 ? sampleClamp : sampleClampLegacy;
    const sRect& m = p.maskRect;
    const int64_t cx = int64_t(m.x0 + m.x1) * 32768 - 32768;
    const int64_t cy = int64_t(m.y0 + m.y1) * 32768 - 32768;
    const int64_t rx = int64_t(m.x1 - m.x0) * 32768, ry = int64_t(m.y1 - m.y0) * 32768;
    const int32_t u = fixDivF(int32_t(rx), int32_t(ry)), v = fixDivF(int32_t(ry), int32_t(rx));
    // Limited to the layer's last column and row: a neighbour past them has weight 0, so a flow
    // image larger than the layer is never read beyond it.
    const int64_t maxX = int64_t(p.layerTC->width() - 1) * 65536;
    const int64_t maxY = int64_t(p.layerTC->height() - 1) * 65536;
    const fptrPixelPut4core put = geomPut(p);
    return scanCoveredPixels(p, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        const int64_t ox = int64_t(x) * 65536 - cx, oy = int64_t(y) * 65536 - cy;
        if (ox <= -rx || ox >= rx || oy <= -ry || oy >= ry) return;
        // The distance and the turn are floats; what is computed from them is in double.
        const double fx = double(ox) / double(rx), fy = double(oy) / double(ry);
        const float r = float(std::sqrt(fx * fx + fy * fy));
        if (!(r > 0 && r < 1)) return;
        const float q = float(double(t) * ((1.0 - r) * (1.0 - r)));
        const double cq = std::cos(double(q)), sq = std::sin(double(q));
        const double ou = double((oy * u) >> 16), ov = double((ox * v) >> 16);
        const int64_t sx = limit(int64_t(std::nearbyint(double(ox) * cq - sq * ou)) + cx, maxX);
        const int64_t sy = limit(int64_t(std::nearbyint(sq * ov + cq * double(oy))) + cy, maxY);
        put(px, sample(*p.flowTC, uint32_t(sx), uint32_t(sy)), cov);
    });
}

// ---- wave ----

// The displacement tables of the wave, 16.16: per column of maskRect (dxc, dyc) and per row
// (dxr, dyr).
struct SWaveTables {
    std::vector<int64_t> dxc, dyc, dxr, dyr;
};

void waveTables(SWaveTables& t, int32_t type, const uint8_t (&b)[4], double phase, int32_t w,
                int32_t h, int32_t W, int32_t H) {
    const double twoPi = 2 * kPi;
    const double M = type == 0 ? W : H, N = type == 0 ? H : W;
    t.dxc.resize(size_t(w));
    t.dyc.resize(size_t(w));
    for (int32_t i = 0; i < w; ++i) {
        const double phi = floatModPositive(twoPi, phase + i * twoPi / (w - 1) * b[0]);
        t.dxc[size_t(i)] = roundFix(floatModPositive(W, std::sin(phi) * b[2]));
        t.dyc[size_t(i)] = roundFix(floatModPositive(M, std::cos(phi) * b[2]));
    }
    t.dxr.resize(size_t(h));
    t.dyr.resize(size_t(h));
    for (int32_t j = 0; j < h; ++j) {
        const double phi = floatModPositive(twoPi, j * twoPi / (h - 1) * b[1] + phase);
        t.dxr[size_t(j)] = roundFix(floatModPositive(N, std::cos(phi) * b[3]));
        t.dyr[size_t(j)] = roundFix(floatModPositive(H, std::sin(phi) * b[3]));
    }
}

int64_t posMod64(int64_t a, int64_t b) {
    const int64_t r = a % b;
    return r < 0 ? r + b : r;
}

bool waveKernel(psFlt4Params param, const void* obj, int32_t len, int32_t type) {
    sFlt4Params p;
    sFltObj2 rec;
    if (!readFltRecord(obj, len, rec) || !geomParams(param, p)) return false;
    const float phase = rec.data1._float();
    if (!std::isfinite(phase)) return false;
    const uint8_t b[4] = {rec.data0.b0(), rec.data0.b1(), rec.data0.b2(), rec.data0.b3()};
    if (!((b[0] != 0 && b[2] != 0) || (b[1] != 0 && b[3] != 0))) return true;
    const sRect& m = p.maskRect;
    const int32_t w = m.x1 - m.x0, h = m.y1 - m.y0;
    // The tables spread one period over w - 1 columns and h - 1 rows: a rectangle one pixel
    // wide or high has no wave.
    if (w < 2 || h < 2) return true;
    const int32_t W = p.layerTC->width(), H = p.layerTC->height();
    std::unique_ptr<TMTC> scratch;
    const TMTC* source = layerSizedSource(p, scratch);
    if (source == nullptr) return false;
    SWaveTables t;
    waveTables(t, type, b, double(phase), w, h, W, H);
    const fptrFltSampler sample = type == 2 ? sampleWrap : sampleWrapLegacy;
    const int64_t spanX = int64_t(W) * 65536, spanY = int64_t(H) * 65536;
    const fptrPixelPut4core put = geomPut(p);
    return scanCoveredPixels(p, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        const size_t i = size_t(x - m.x0), j = size_t(y - m.y0);
        const int64_t sx = posMod64(int64_t(x) * 65536 + t.dxr[j] + t.dxc[i], spanX);
        const int64_t sy = posMod64(int64_t(y) * 65536 + t.dyr[j] + t.dyc[i], spanY);
        put(px, sample(*source, uint32_t(sx), uint32_t(sy)), cov);
    });
}

}  // namespace

bool filterPolarOld(psFlt4Params param, const void* obj, int32_t len) {
    return polarKernel(param, obj, len, false);
}

bool filterPolar(psFlt4Params param, const void* obj, int32_t len) {
    return polarKernel(param, obj, len, true);
}

bool filterTwirl(psFlt4Params param, const void* obj, int32_t len) {
    return twirlKernel(param, obj, len);
}

bool filterWaveOld0(psFlt4Params param, const void* obj, int32_t len) {
    return waveKernel(param, obj, len, 0);
}

bool filterWaveOld1(psFlt4Params param, const void* obj, int32_t len) {
    return waveKernel(param, obj, len, 1);
}

bool filterWave(psFlt4Params param, const void* obj, int32_t len) {
    return waveKernel(param, obj, len, 2);
}
