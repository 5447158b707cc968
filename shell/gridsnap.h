#pragma once

// The arithmetic of the document window's grid and snap, without the window: the colours of
// the grid lines and of the highlighted line, the thinning of lines that would lie closer than
// 4 pixels on the screen, the choice of the snap lines near a point and the snapped point, and
// the choice of the line to highlight.  Positions are whole paper pixels; a grid step is the
// document's grid width or height.

#include <cstdint>

#include "base/records.h"

// Lines closer than this many client pixels are thinned out.
inline constexpr int32_t kGridMinSpacing = 4;

// The grid line colour of a grid colour (its top byte the opacity A, its low three bytes the
// colour in sBGRA order): each colour byte c mixed with white by A / 255, int(c x A / 255 +
// (255 - A)), worked exactly on whole numbers; alpha 0.
sBGRA gridLineColor(uint32_t gridColor);
// The highlight colour: the inverted bytes 255 - c mixed the same way.
sBGRA gridHighlightColor(uint32_t gridColor);
// The word a drawing call leaves in a display image for colour c: 0x00RRGGBB.
uint32_t gridPixelWord(const sBGRA& c);

// The thinning factor of lines step apart at a zoom: 0 when int(step x zoom) is at least 4
// pixels (every line drawn), else the smallest k with int(k x step x zoom) >= 4; lines are then
// drawn only at the multiples of k x step.  0 for a step or zoom that is not above 0.
int32_t gridCroppingCount(int32_t step, float zoom);
// The distance between drawn lines: step, or step x cropping when thinned.
int64_t gridDrawnStep(int32_t step, int32_t cropping);
// Whether the line at paper position pos (a multiple of step) is drawn.
bool isDrawnGridLine(int64_t pos, int32_t step, int32_t cropping);

// The snap candidate of one axis for a position: the nearer of the two drawn lines around it
// (ties to the upper one) when the position lies within half a step (step div 2) of either;
// otherwise none.
struct SGridCandidate {
    bool found = false;
    int32_t pos = 0;
    int32_t dist = 0;
};
SGridCandidate nearGridCandidate(int32_t p, int32_t step, int32_t cropping);

// The snap lines chosen for a point, 0 for none on an axis (so the line at 0 is never one).
// A tool (not brush) takes both lines when both candidates lie within a quarter of their step
// (a crossing); otherwise, and always for the brush, one line: the horizontal one when its
// distance is smaller than the vertical one's, else the vertical one.
struct SSnapLines {
    int32_t x = 0;
    int32_t y = 0;
};
SSnapLines chooseSnapLines(const sPos& p, const sSize& grid, int32_t cropX, int32_t cropY,
                           bool brush);

// dpos := spos with each axis whose snap line is above 0 moved onto it.
void snapToLines(sPos& dpos, const sPos& spos, const SSnapLines& lines);

// The line to highlight near point p: the nearest indices zx = (p.x + step div 2) div step
// and zy alike; an index that is not a multiple of its thinning factor stays the highlighted
// one (oldX, oldY).  False when both indices equal the highlighted ones.  Otherwise gridX
// (the vertical line) when |p.x - step x zx| <= |p.y - height x zy|, else gridY.
bool chooseGridHighlight(const sPos& p, const sSize& grid, int32_t cropX, int32_t cropY,
                         int32_t oldX, int32_t oldY, int32_t& zx, int32_t& zy, bool& gridX,
                         bool& gridY);
