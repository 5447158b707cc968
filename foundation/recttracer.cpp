/*
 * Keeps a short list of separate rectangles whose union covers whatever was added within allSize.
 * addTracerRect clips the newcomer, then either appends it or hands it to mergeTracerRect, which
 * grows a held rectangle and repeats compaction until no pair touches. The size must be set before
 * adding, since a zero allSize leaves nothing after clipping.
 */
#include "foundation/recttracer.h"

#include "foundation/geometry.h"

void zeroRectTracer(SRectTracer& t) {
    t = SRectTracer{};
}
void initRectTracer(SRectTracer& t) {
    zeroRectTracer(t);
}
void clearRectTracer(SRectTracer& t) {
    zeroRectTracer(t);
}

void setRectTracerSize(SRectTracer& t, sSize size) {
    zeroRectTracer(t);
    t.allSize = size;
}

bool addTracerRect(SRectTracer& t, const sRect& r) {
    sRect c = r;
    if (!clipRectToSize(c, t.allSize)) return false;
    const int32_t touching = findTouchingRect(t, c);
    if (touching >= 0) return mergeTracerRect(t, touching, c);
    if (t.cnt < SRectTracer::kMaxRects) {
        t.rects[t.cnt++] = c;
        return true;
    }
    return mergeTracerRect(t, -1, c);
}

int32_t findTouchingRect(const SRectTracer& t, const sRect& r) {
    for (int32_t i = 0; i < t.cnt; ++i)
        if (rectGapDistSq(t.rects[i], r) == 0) return i;
    return -1;
}

int32_t findNearestRect(const SRectTracer& t, const sRect& r) {
    int32_t best = -1;
    int64_t bestDist = 0, bestArea = 0;
    for (int32_t i = 0; i < t.cnt; ++i) {
        const int64_t d = rectGapDistSq(t.rects[i], r);
        const int64_t a = rectArea(t.rects[i]);
        if (best < 0 || d < bestDist || (d == bestDist && a < bestArea)) {
            best = i;
            bestDist = d;
            bestArea = a;
        }
    }
    return best;
}

bool mergeTracerRect(SRectTracer& t, int32_t idx, const sRect& r) {
    if (idx < 0) idx = findNearestRect(t, r);
    if (idx < 0) {
        t.cnt = 1;
        t.rects[0] = r;
        return true;
    }
    if (idx >= t.cnt) return false;
    unionRect(t.rects[idx], r);
    // The grown union may now reach rectangles it did not touch before. With (0,0,10,10) and
    // (20,0,30,10) held, adding (10,0,20,10) makes the first (0,0,20,10), which touches the
    // second, so one step leaves (0,0,30,10). Each successful step lowers cnt, so the loop ends.
    while (compactTracer(t)) {
    }
    return true;
}

bool compactTracer(SRectTracer& t) {
    if (t.cnt < 2) return false;
    for (int32_t i = 0; i < t.cnt; ++i)
        if (mergeTracerFrom(t, i)) return true;
    return false;
}

bool mergeTracerFrom(SRectTracer& t, int32_t i) {
    if (i < 0 || i >= t.cnt) return false;
    for (int32_t j = i + 1; j < t.cnt; ++j) {
        if (rectGapDistSq(t.rects[i], t.rects[j]) != 0) continue;
        unionRect(t.rects[i], t.rects[j]);
        for (int32_t k = j + 1; k < t.cnt; ++k) t.rects[k - 1] = t.rects[k];
        --t.cnt;
        t.rects[t.cnt] = sRect{};
        // Stops after one join because the larger rectangle i may now touch one already passed
        // over; the caller starts again from 0.
        return true;
    }
    return false;
}
