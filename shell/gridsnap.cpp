/*
 * Does the arithmetic of a paper grid: its colours, which lines are drawn at a zoom, which lines a
 * point snaps to, and which line to highlight. When lines would crowd together, a cropping count
 * thins them to one in so many, and the other routines take that count so that they agree on the
 * drawn lines. A count of 0 means no thinning. Nothing is stored; callers pass the previous
 * highlight back in.
 */
#include "shell/gridsnap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// int(c x a / 255 + (255 - a)) for c and a in 0..255, exactly: (c x a + 255 x (255 - a)) /
// 255 is never negative, so the division truncates as the formula does.
uint8_t mixWithWhite(uint32_t c, uint32_t a) {
    return uint8_t((c * a + 255u * (255u - a)) / 255u);
}

// The colour is inverted before it is mixed, so both variants fade to white as the top byte, the
// opacity, falls to 0.
sBGRA mixedColor(uint32_t gridColor, bool invert) {
    const uint32_t a = gridColor >> 24;
    const auto byte = [&](int shift) {
        const uint32_t c = (gridColor >> shift) & 0xFFu;
        return mixWithWhite(invert ? 255u - c : c, a);
    };
    return sBGRA{byte(0), byte(8), byte(16), 0};
}

int32_t clampToInt(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

sBGRA gridLineColor(uint32_t gridColor) {
    return mixedColor(gridColor, false);
}

sBGRA gridHighlightColor(uint32_t gridColor) {
    return mixedColor(gridColor, true);
}

uint32_t gridPixelWord(const sBGRA& c) {
    return uint32_t(c.B) | (uint32_t(c.G) << 8) | (uint32_t(c.R) << 16);
}

int32_t gridCroppingCount(int32_t step, float zoom) {
    if (step <= 0 || !(zoom > 0.0f) || !std::isfinite(zoom)) return 0;
    // int((x - last) x zoom) for lines k steps apart.
    const auto spacing = [&](int64_t k) { return std::trunc(double(k * step) * double(zoom)); };
    if (spacing(1) >= kGridMinSpacing) return 0;
    // The answer is at most ceil(4 / (step x zoom)); started just below it, the walk is short.
    const double bound = std::ceil(kGridMinSpacing / (double(step) * double(zoom)));
    // The cap keeps step x count within 32 bits, and stops the huge bound of a tiny zoom before it
    // is converted to an integer.
    if (bound >= double(INT32_MAX / step)) return INT32_MAX / step;
    int64_t k = std::max<int64_t>(2, int64_t(bound) - 2);
    while (k > 2 && spacing(k - 1) >= kGridMinSpacing) --k;
    while (spacing(k) < kGridMinSpacing) ++k;
    return clampToInt(k);
}

int64_t gridDrawnStep(int32_t step, int32_t cropping) {
    return cropping > 0 ? int64_t(step) * cropping : int64_t(step);
}

bool isDrawnGridLine(int64_t pos, int32_t step, int32_t cropping) {
    const int64_t s = gridDrawnStep(step, cropping);
    return s > 0 && pos >= 0 && pos % s == 0;
}

SGridCandidate nearGridCandidate(int32_t p, int32_t step, int32_t cropping) {
    SGridCandidate c;
    if (step <= 0) return c;
    const int64_t s = gridDrawnStep(step, cropping);
    // Division truncating toward zero, as the position's div.
    const int64_t lower = s * (int64_t(p) / s);
    const int64_t upper = lower + s;
    const int64_t half = step / 2;
    if (!(p < lower + half || p > upper - half)) return c;
    const int64_t toLower = std::llabs(p - lower);
    const int64_t toUpper = std::llabs(upper - p);
    c.found = true;
    if (toUpper <= toLower) {
        c.pos = clampToInt(upper);
        c.dist = clampToInt(toUpper);
    } else {
        c.pos = clampToInt(lower);
        c.dist = clampToInt(toLower);
    }
    return c;
}

SSnapLines chooseSnapLines(const sPos& p, const sSize& grid, int32_t cropX, int32_t cropY,
                           bool brush) {
    SSnapLines out;
    const SGridCandidate cx = nearGridCandidate(p.X, grid.x, cropX);
    const SGridCandidate cy = nearGridCandidate(p.Y, grid.y, cropY);
    // Near a crossing, within a quarter step on both axes, both lines are taken. With a 16 x 16
    // unthinned grid, (19, 14) snaps to (16, 16); a brush gets only the nearer line, y = 16.
    if (!brush && cx.found && cy.found && cx.dist <= grid.x / 4 && cy.dist <= grid.y / 4) {
        out.x = cx.pos;
        out.y = cy.pos;
        return out;
    }
    if (cy.found && (!cx.found || cy.dist < cx.dist)) {
        out.y = cy.pos;
    } else if (cx.found) {
        out.x = cx.pos;
    }
    return out;
}

// A line coordinate of 0 or less counts as no line, and that axis keeps the source position.
void snapToLines(sPos& dpos, const sPos& spos, const SSnapLines& lines) {
    dpos.X = lines.x > 0 ? lines.x : spos.X;
    dpos.Y = lines.y > 0 ? lines.y : spos.Y;
}

bool chooseGridHighlight(const sPos& p, const sSize& grid, int32_t cropX, int32_t cropY,
                         int32_t oldX, int32_t oldY, int32_t& zx, int32_t& zy, bool& gridX,
                         bool& gridY) {
    gridX = gridY = false;
    if (grid.x <= 0 || grid.y <= 0) return false;
    // zx and zy are line numbers, not pixels, rounded to the nearest line: with step 16, position
    // 23 gives 1 and 24 gives 2.
    zx = clampToInt((int64_t(p.X) + grid.x / 2) / grid.x);
    zy = clampToInt((int64_t(p.Y) + grid.y / 2) / grid.y);
    // A line that thinning leaves undrawn cannot become the highlight; the axis keeps its previous
    // number, so this axis alone reports no change.
    if (cropX > 0 && zx % cropX != 0) zx = oldX;
    if (cropY > 0 && zy % cropY != 0) zy = oldY;
    if (zx == oldX && zy == oldY) return false;
    const int64_t dx = std::llabs(int64_t(p.X) - int64_t(grid.x) * zx);
    const int64_t dy = std::llabs(int64_t(p.Y) - int64_t(grid.y) * zy);
    // One axis is highlighted, the one whose line is nearer, with ties going to x.
    gridX = dx <= dy;
    gridY = !gridX;
    return true;
}
