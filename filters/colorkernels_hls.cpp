// The hue and saturation kernel.

#include <cstdint>
#include <memory>

#include "filters/colorkernels.h"
#include "filters/filterutil4.h"
#include "filters/fltobj.h"
#include "filters/fltrecord.h"
#include "filters/fltscan.h"
#include "filters/huesatmap.h"
#include "foundation/pixelput.h"
#include "foundation/pixelword.h"

namespace {

// Lightness beyond this makes the curve's 1 - |L| * 0.007 zero or negative.
constexpr int32_t kLightLimit = 143;

bool validHueSat(int32_t h, int32_t s, int32_t l, bool linear) {
    if (h < -360 || h > 359 || s < -100 || s > 100) return false;
    if (l <= -kLightLimit || l >= kLightLimit) return false;
    // The curve has 128 - L entries below the middle and L + 127 above: both within the
    // table, and not 0 below.
    if (!linear && (l == 128 || l >= 130 || l <= -128)) return false;
    return true;
}

// fn(pixel, x, y, cov) for the covered pixels of dstRect as scanCoveredPixels hands them
// over, except that at full strength each run of a block's row goes whole to run(first pixel,
// count): the map takes many pixels at once.
template <class R, class F>
bool scanPixelRuns(const sFlt4Params& p, R&& run, F&& fn) {
    sRect r;
    if (!clipDstRect(p, r)) return false;
    SCoveredBlocks blocks;
    const bool committed = commitCoveredBlocks(p, r, blocks);
    auto words = [&run](uint8_t* row, int32_t x0, int32_t x1, int32_t) { run(row, x1 - x0); };
    parallelFor(r.y0, r.y1, rowGrain(r.x1 - r.x0),
                [&](int32_t b, int32_t e) { scanCoveredRows(p, blocks, r, b, e, words, fn); });
    return committed;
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
        const auto map = std::make_unique<CHueSatMap>(*t, false);
        auto light = [&](uint32_t w) {
            const sBGRA c = sBGRA::fromWord(w);
            return sBGRA{uint8_t(t->light[c.B]), uint8_t(t->light[c.G]), uint8_t(t->light[c.R]),
                         c.A}
                .word();
        };
        return scanPixelRuns(
            *param,
            [&](uint8_t* px, int32_t n) {
                if (!lightOnly) map->applyRun(px, n);
                for (int32_t i = 0; i < n; ++i) storeWord(px + 4 * i, light(loadWord(px + 4 * i)));
            },
            [&](psBGRA px, int32_t, int32_t, uint32_t cov) {
                const uint32_t w = px->word();
                pixelPutBlendAt(px, light(lightOnly ? w : map->apply(w)), cov);
            });
    }
    buildLightCurve(*t, L);
    const auto map = std::make_unique<CHueSatMap>(*t, true);
    return scanPixelRuns(
        *param, [&](uint8_t* px, int32_t n) { map->applyRun(px, n); },
        [&](psBGRA px, int32_t, int32_t, uint32_t cov) {
            pixelPutBlendAt(px, map->apply(px->word()), cov);
        });
}
