// The tiles kernel: squares in a checkerboard of two or three colours, or rows of triangles
// whose neighbours share their side colour.  The grid starts at the top-left of maskRect.

#include <algorithm>
#include <cmath>

#include "document/image/paintputs.h"
#include "filters/filterutil4.h"
#include "filters/fltobj.h"
#include "filters/fltrecord.h"
#include "filters/fltscan.h"
#include "filters/texturekernels.h"
#include "foundation/pixelput.h"

namespace {

constexpr int32_t kMinTileSize = 8;

struct STileColour {
    double B = 0;
    double G = 0;
    double R = 0;
    double A = 0;
};

STileColour tileColour(sBGRA c) {
    return {double(c.B), double(c.G), double(c.R), double(c.A)};
}

// The triangle tile's pixel: C inside the middle triangle, the side colour D in the side
// triangles (f = 1), a one-pixel soft edge between; alpha-weighted.  False when nothing is
// written.
bool triangleColour(const STileColour& C, const STileColour& D, double f, uint32_t& colour,
                    double& alphaMix) {
    const double wc = C.A * (1.0 - f) / 255.0, wd = D.A * f / 255.0;
    alphaMix = C.A * (1.0 - f) + D.A * f;
    if (alphaMix == 0.0 || wc + wd == 0.0) return false;
    auto channel = [&](double c, double d) {
        return uint32_t(std::trunc((c * wc + d * wd) / (wc + wd) + 0.5));
    };
    colour = 0xFF000000u | (channel(C.R, D.R) << 16) | (channel(C.G, D.G) << 8) | channel(C.B, D.B);
    return true;
}

}  // namespace

bool filterTiles(psFlt4Params param, const void* obj, int32_t len) {
    sFltObj4 rec;
    if (!checkFlt4Params(param) || !readFltRecord(obj, len, rec)) return false;
    const uint8_t kind = rec.data0.b0();
    const int32_t n = int32_t(rec.data0.b1()) + 2;
    const int32_t S = rec.data0.w1();
    if (kind > 1 || n > 3 || S < kMinTileSize) return false;
    const sBGRA colours[3] = {sBGRA::fromWord(rec.data1.bits()), sBGRA::fromWord(rec.data2.bits()),
                              sBGRA::fromWord(rec.data3.bits())};
    const fptrPixelPut4core put = param->layerPrt ? pixelPutBlend : putAlphaMerge;
    const int32_t x0 = param->maskRect.x0, y0 = param->maskRect.y0;

    if (kind == 1) {
        return scanCoveredPixels(*param, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
            const sBGRA c = colours[((x - x0) / S + (y - y0) / S) % n];
            put(px, 0xFF000000u | c.word(), cov * c.A / 255);
        });
    }

    const int32_t Hr = int32_t(std::trunc(S * 0.8660254 + 0.5));
    return scanCoveredPixels(*param, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        const int32_t row = (y - y0) / Hr, col = (x - x0) / S;
        // Row r starts at colour r mod n, and each tile starts two colours after the last.
        const int32_t i = (row + 2 * col) % n;
        const STileColour A = tileColour(colours[i]), C = tileColour(colours[(i + 1) % n]),
                          B = tileColour(colours[(i + 2) % n]);
        const int32_t u = (x - x0) - col * S, t = (y - y0) - row * Hr;
        const int32_t ty = row % 2 == 0 ? t : Hr - 1 - t;
        const double half = S / 2.0;
        double f = S * (((ty + 0.5) * 0.5) / Hr + (std::fabs(half - u) + 0.5) / S - 0.5);
        f = std::clamp(f, 0.0, 1.0);
        STileColour D = u < half ? A : B;
        if (2 * u - 1 == S)
            D = {(A.B + B.B) / 2.0, (A.G + B.G) / 2.0, (A.R + B.R) / 2.0, (A.A + B.A) / 2.0};
        uint32_t colour = 0;
        double alphaMix = 0;
        if (!triangleColour(C, D, f, colour, alphaMix)) return;
        put(px, colour, uint32_t(std::trunc(cov * alphaMix / 255.0 + 0.5)));
    });
}
