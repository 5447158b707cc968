/*
 * Fills figures as horizontal spans with soft edges, and boxes directly from such spans. For each
 * row planSpan clips the span and lays its edge ramps into a coverage array, SpanPlan::value turns
 * these into bytes, and colorSpan or alphaSpan hands them to the stroke's put routines. Those
 * routines are shared state which the constructor and dispatchMode prepare for the target, so they
 * must still be set when a fill runs. A box's rows may run in parallel, each band with its own
 * coverage array.
 */
#include "document/fill/figurefill.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/pen/dabputs5.h"
#include "document/pen/paperpixelput.h"
#include "foundation/dibcore.h"
#include "foundation/geometry.h"
#include "foundation/parallel.h"
#include "foundation/pixelput.h"
#include "paint/stroke.h"
#include "paint/tonemngrlink.h"

namespace {

// Beyond this many pixels cut off before the written part, a ramp's running sum is taken as
// one product instead of being summed pixel by pixel.
constexpr int64_t kMaxRampSkip = 65536;

int32_t floorToInt(float v) {
    return saturateToInt32(std::floor(double(v)));
}
int32_t ceilToInt(float v) {
    return saturateToInt32(std::ceil(double(v)));
}

// A coverage 0..255 truncated toward zero (NaN and values below 0 give 0).
uint32_t truncCoverage(double v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return uint32_t(v);
}

// The ramp of one span edge into the coverages of the written pixels first .. first + count - 1:
// the walk starts at pixel start and goes by dir (+1 from the left, -1 from the right); g0 is
// the running sum of f before a pixel, g1 = g0 + f after it, and the walk stops at the first
// pixel whose g0 >= 1.
void walkRamp(float* efct, int32_t first, int32_t count, int64_t start, int32_t dir, float f) {
    float g0 = 0;
    int64_t k = 0;
    // Pixels the walk passes before the first written one. From the right this is at least 1, as
    // the walk starts at the span's exclusive end.
    const int64_t skip = dir > 0 ? int64_t(first) - start : start - (int64_t(first) + count - 1);
    if (skip > kMaxRampSkip) {
        g0 = float(double(skip) * f);
        k = skip;
    } else {
        // A ramp that reaches 1 within the cut-off part ends here and leaves the written coverages
        // as they were.
        while (k < skip && g0 < 1) {
            g0 = g0 + f;
            ++k;
        }
    }
    while (g0 < 1) {
        const int64_t p = start + dir * k;
        if (p < first || p >= int64_t(first) + count) break;
        const float g1 = g0 + f;
        const float m = g0 + g1;
        float v = std::clamp(m / 2.0f, 0.0f, 1.0f);
        // With f 0.4 from the left the pixels get 0.2, 0.6 and 0.9: the third has g0 0.8 and g1
        // 1.2, so its clamped 1.0 loses 0.2 x 0.2 / 0.4 = 0.1.
        if (g1 > 1) v = float(double(v) - (double(g1) - 1.0) * (double(g1) - 1.0) / f);
        efct[p - first] = v;
        g0 = g1;
        ++k;
    }
}

// 1 / |run|, 1000 for a run of 0.
float rampStep(float run) {
    const float r = std::fabs(run);
    // A run of 4 gives 0.25 per pixel. Results of 1 or more, as for runs up to 1, mean no ramp to
    // planSpan.
    return r == 0 ? 1000.0f : float(1.0 / double(r));
}

}  // namespace

CFillMngr::CFillMngr(const SStrokePutTarget& dst, TStroke& strk)
    : target(dst), paper(dst.doc), stroke(strk) {
    // Without an active layer image the clip area stays 0 x 0.
    const CLayerData* ld = paper != nullptr ? paper->getActiveLayerData() : nullptr;
    sSize size{0, 0};
    if (ld != nullptr && ld->imageTC != nullptr)
        size = {ld->imageTC->width(), ld->imageTC->height()};
    clipBox = {0, 0, size.x, size.y};
    clipRect = boxToRect(clipBox);
    clipFRect = boxToFRect(clipBox);
    fillScanLine = &CFillMngr::colorScanLine;
    prepareStrokePixelFuncs(stroke, target);
}

CFillMngr::~CFillMngr() = default;

// Goes back to colour spans, so setAlphaMode has to come after this and after dispatchMode.
void CFillMngr::setPattern(const CPatObj* pt) {
    pat = pt;
    fillScanLine = &CFillMngr::colorScanLine;
}

void CFillMngr::dispatchMode() {
    if (stroke.getUseTone()) {
        const IStrokeToneMngr* tone =
            tones && target.window != nullptr ? target.window->toneMngr() : nullptr;
        setPattern(tone != nullptr ? tone->currentPattern() : nullptr);
    }
    fillScanLine = &CFillMngr::colorScanLine;
    prepareStrokePixelFuncs(stroke, target);
}

// cc is the colour alphaSpan passes on; colorSpan takes the stroke's draw colour instead.
void CFillMngr::setAlphaMode(uint32_t cc) {
    color = cc;
    fillScanLine = &CFillMngr::alphaScanLine;
}

bool CFillMngr::setFillExtent() {
    fillBox = fRectToBox(fillFRect);
    // The :: picks the clipping function, which the member clipBox hides here.
    if (!std::isfinite(fillFRect.x0) || !std::isfinite(fillFRect.y0) ||
        !std::isfinite(fillFRect.x1) || !std::isfinite(fillFRect.y1) ||
        !::clipBox(fillBox, clipRect)) {
        fillBox = {};
        return false;
    }
    return allocDynArray(efctArray, int32_t(sizeof(float)), fillBox.w + 5);
}

bool CFillMngr::initBoxFill(sFPos p0, sFPos p1) {
    fillFRect = pointsToFRect(p0, p1);
    initOk = setFillExtent();
    return initOk;
}

// How much of row y the figure covers: y0 2.25 gives row 2 a share of 0.75, y1 5.5 gives row 5 a
// share of 0.5. A figure within one row takes the first-row rule.
float CFillMngr::rowCoverage(int32_t y, int32_t firstRow, int32_t lastRow, float y0, float y1) {
    if (y == firstRow) return float(double(firstRow) + 1.0 - y0);
    if (y == lastRow) return float(1.0 - (std::ceil(double(y1)) - y1));
    return 1.0f;
}

int32_t CFillMngr::boxFill(CDibCore& tc) {
    if (!initOk) return 0;
    imageTC = &tc;
    // The bands all read these four fields through planSpan, so they are set before any band
    // starts and stay fixed until the last ends.
    scanFX0 = fillFRect.x0;
    scanFX1 = fillFRect.x1;
    // A run of 0.01 makes a step of about 100, so a box has no ramps, only the partial coverage of
    // its border pixels.
    scanDY0 = 0.01f;
    scanDY1 = 0.01f;
    const int32_t firstRow = floorToInt(fillFRect.y0);
    const int32_t lastRow = ceilToInt(fillFRect.y1) - 1;
    const bool colour = fillScanLine == &CFillMngr::colorScanLine;
    const int32_t y0 = fillBox.y, y1 = fillBox.y + fillBox.h;
    // Rows y0 .. y1 - 1 cut into bands; each band writes its rows with an edge array of its
    // own and adds its pixel count.
    std::atomic<int64_t> written{0};
    auto band = [&](int32_t b, int32_t e) {
        SDynArray own;
        // Bands may run at once and cannot share one array; only the band that starts at y0 uses
        // the member.
        SDynArray& efct = b == y0 ? efctArray : own;
        int64_t n = 0;
        for (int32_t y = b; y < e; ++y) {
            const float fa = rowCoverage(y, firstRow, lastRow, fillFRect.y0, fillFRect.y1);
            n += colour ? colorSpan(y, fa, efct) : alphaSpan(y, fa, efct);
        }
        written.fetch_add(n, std::memory_order_relaxed);
    };
    // Puts through pixelPutRandom keep to one band, which fixes their order from the top row down.
    const bool dithers = colour && strokeColorPut == pixelPutRandom;
    if (dithers || fillBox.h <= 0) {
        band(y0, y1);
    } else {
        parallelFor(y0, y1, rowGrain(fillBox.w), band);
    }
    if (fillBox.h > 0) {
        // The bands leave the scan fields alone, so the last row's values are set here as a
        // row-by-row walk would leave them.
        scanIY = y1 - 1;
        scanFA = rowCoverage(scanIY, firstRow, lastRow, fillFRect.y0, fillFRect.y1);
    }
    return int32_t(written.load());
}

bool CFillMngr::planSpan(uint32_t pixelBytes, int32_t y, float fa, SDynArray& efctBuf,
                         SpanPlan& plan) const {
    if (imageTC == nullptr || !imageTC->isEnable() || imageTC->getPixelBytes() != pixelBytes)
        return false;
    // Written this way to turn away NaN as well as 0.
    if (!(fa > 0)) return false;
    sRect clip = clipRect;
    if (!clipRectToSize(clip, imageTC->size())) return false;
    if (y < clip.y0 || y >= clip.y1) return false;
    // Pixels a .. b - 1 touch the span: 2.25 to 6.5 gives a 2 and b 7, five pixels.
    const int32_t a = floorToInt(scanFX0);
    const int32_t b = ceilToInt(scanFX1);
    if (b < clip.x0 || a >= clip.x1) return false;
    const int32_t first = std::max(a, clip.x0);
    const int32_t end = std::min(clip.x1, b);
    const int32_t count = end - first;
    if (count <= 0) return false;
    if (efctBuf.num < count && !resizeDynArray(efctBuf, int32_t(sizeof(float)), count))
        return false;

    float* efct = efctBuf.items<float>();
    std::fill(efct, efct + count, 1.0f);
    const float f0 = rampStep(scanDY0);
    if (f0 < 1) walkRamp(efct, first, count, a, 1, f0);
    const float f1 = rampStep(scanDY1);
    // Stored over the left ramp, not multiplied with it: where the two meet in a narrow span, the
    // right one's value stands.
    if (f1 < 1) walkRamp(efct, first, count, b, -1, f1);

    plan.first = first;
    plan.count = count;
    plan.opaque = float(double(stroke.getOpaque()) * fa);
    // An end cut off by the clip area is an inner pixel of the span and keeps factor 1; otherwise
    // 2.25 gives 0.75 here and 6.5 gives 0.5 below.
    plan.firstFactor = first == a ? float(double(a) + 1.0 - scanFX0) : 1.0f;
    plan.lastFactor = end == b ? float(1.0 - (double(b) - scanFX1)) : 1.0f;
    return true;
}

// At full opacity a first factor of 0.75 gives 191 (191.25 truncated). A span of one pixel takes
// the first factor only.
uint32_t CFillMngr::SpanPlan::value(const float* efct, int32_t i, double innerScale) const {
    if (i == 0) return truncCoverage(double(opaque) * efct[i] * firstFactor * 255.0);
    if (i == count - 1) return truncCoverage(double(opaque) * efct[i] * lastFactor * 255.0);
    return truncCoverage(innerScale * efct[i]);
}

int32_t CFillMngr::colorSpan(int32_t y, float fa, SDynArray& efctBuf) const {
    SpanPlan plan;
    if (!planSpan(4, y, fa, efctBuf, plan)) return 0;
    const TCDataStruct ds = imageTC->FTCDS();
    const float* efct = efctBuf.items<float>();
    const uint32_t col = stroke.getDrawColor();
    const double inner = double(plan.opaque) * 255.0;
    if (strokePut32 == put32Plain && strokeColorPut == putAlphaOver) {
        // The usual normal mode: the coverages of a piece of the row at once, put as the dabs
        // put theirs.
        const SDabPutOver32 over{ds, col};
        // A span of 600 pixels goes out as 256, 256 and 88. The index c0 + c counts from the
        // span's start, so the border factors do not recur at each piece.
        constexpr int32_t kChunk = 256;
        uint32_t values[kChunk];
        for (int32_t c0 = 0; c0 < plan.count; c0 += kChunk) {
            const int32_t n = std::min(kChunk, plan.count - c0);
            for (int32_t c = 0; c < n; ++c) values[c] = plan.value(efct, c0 + c, inner);
            putValues(over, plan.first + c0, 1, y, values, n);
        }
        return plan.count;
    }
    for (int32_t i = 0; i < plan.count; ++i) {
        const int32_t x = plan.first + i;
        strokePut32(reinterpret_cast<psBGRA>(getPixelAddr32(ds, x, y)), x, y, col,
                    plan.value(efct, i, inner));
    }
    // Counts the pixels handed to the put, those with coverage 0 included.
    return plan.count;
}

// As colorSpan for one-byte pixels, except for the inner scale: at opacity 0.5 it is 127 instead
// of 127.5, so an edge coverage of 0.8 gives 101 where colorSpan gives 102.
int32_t CFillMngr::alphaSpan(int32_t y, float fa, SDynArray& efctBuf) const {
    SpanPlan plan;
    if (!planSpan(1, y, fa, efctBuf, plan)) return 0;
    const TCDataStruct ds = imageTC->FTCDS();
    const float* efct = efctBuf.items<float>();
    // Inner pixels take the edge coverage of the whole-pixel coverage byte.
    const double inner = double(truncCoverage(double(plan.opaque) * 255.0));
    for (int32_t i = 0; i < plan.count; ++i) {
        const int32_t x = plan.first + i;
        strokePut8(getPixelAddr8(ds, x, y), x, y, color, plan.value(efct, i, inner));
    }
    return plan.count;
}
