#pragma once

// At most four rectangles that together cover everything added to them.  A rectangle that
// overlaps or touches a held one (also at a single corner) is merged into it; with four held, a
// new separate one is merged into the nearest.  After every add the held rectangles lie inside
// (0, 0, allSize) and no two of them overlap or touch, so a pixel inside them is visited once
// when they are walked in turn.  The layer image uses it to know where it has content.
//
// The merge steps answer whether they merged something: mergeTracerFrom and compactTracer are
// true when they joined a pair, false when there was nothing to join.  So "while
// (compactTracer(t)) {}" compacts the tracer completely.

#include <cstdint>

#include "base/records.h"

struct SRectTracer {
    static constexpr int32_t kMaxRects = 4;

    sSize allSize;  // the area the rectangles are clipped to
    int32_t cnt = 0;
    sRect rects[kMaxRects];
};

// All fields zero (no rectangle, and an allSize of 0 that takes none until set).
void zeroRectTracer(SRectTracer& t);
void initRectTracer(SRectTracer& t);
void clearRectTracer(SRectTracer& t);
// Zero, then allSize = size.
void setRectTracerSize(SRectTracer& t, sSize size);

// r clipped to (0, 0, allSize); false, nothing changed, when that leaves nothing.  Otherwise r
// is merged into the first held rectangle it overlaps or touches, appended when it touches none
// and fewer than four are held, or merged into the nearest; every merge is followed by full
// compaction.  True.
bool addTracerRect(SRectTracer& t, const sRect& r);
// Index of the first held rectangle with a gap distance of 0 to r (overlapping or touching,
// also at a corner); -1 when none.
int32_t findTouchingRect(const SRectTracer& t, const sRect& r);
// -1 when none is held; else the index with the smallest squared gap distance to r, on equal
// distance the smaller area, on equal area the first.
int32_t findNearestRect(const SRectTracer& t, const sRect& r);
// Joins r into held rectangle idx (idx < 0: the nearest; none held: r becomes the only one), then
// compacts completely.  False for an idx that names no held rectangle.
bool mergeTracerRect(SRectTracer& t, int32_t idx, const sRect& r);
// One compaction step: for i from 0, mergeTracerFrom(t, i) until one merged.  True when a pair
// was joined (call again), false when no two held rectangles overlap or touch (fewer than two
// are held, for one).
bool compactTracer(SRectTracer& t);
// Joins the first rectangle after i that overlaps or touches rectangle i into it (rectangle i
// becomes their union, the other is removed and the later ones move down).  True when it joined
// one, false when none (or i names no held rectangle).
bool mergeTracerFrom(SRectTracer& t, int32_t i);
