/*
 * Runs a free transform of a layer's pixels and its selection mask, from the first frame to the
 * applied or cancelled result. FTransPoints is the frame before its turn; computeViewPoints makes
 * the shown FViewPoints by turning it by FFrameAngle about FDatumPos. createFreeTransform comes
 * first, and setTransMask must precede setTransImage, which reads its results. Drags go through
 * dragStart, transform and dragEnd, typed values through changeTransformParam, and transformMask
 * and transformImage map the lifted content into the shown frame. transformApply or
 * transformCancel ends the session and frees the content.
 */
#include "document/geometry/freetransformer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/geometry/freetransformmap.h"
#include "document/geometry/transformwindow.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "foundation/blockvch.h"
#include "foundation/channel.h"
#include "foundation/geometry.h"
#include "foundation/parallel.h"
#include "foundation/ttc.h"

namespace {

constexpr float kRadToDeg = 57.295779513082320877f;

sFPos add(sFPos a, sFPos b) {
    return {a.x + b.x, a.y + b.y};
}
sFPos sub(sFPos a, sFPos b) {
    return {a.x - b.x, a.y - b.y};
}
sFPos mulv(sFPos a, float k) {
    return {a.x * k, a.y * k};
}
float dist(sFPos a, sFPos b) {
    return hypotSingle(a.x - b.x, a.y - b.y);
}

// The vector v turned by angle (plain float arithmetic).
sFPos turnVector(sFPos v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// The box b grown to hold o (an empty box takes o).
void unionInto(sBox& b, const sBox& o) {
    if (o.w <= 0 || o.h <= 0) return;
    if (b.w <= 0 || b.h <= 0) {
        b = o;
        return;
    }
    unionBox(b, o);
}

// The corners of an edge midpoint (4 top, 5 right, 6 bottom, 7 left), in frame order.
void edgeCorners(int32_t m, int32_t& a, int32_t& b) {
    // 4 gives 0 and 1, 5 gives 1 and 2, 6 gives 2 and 3, and 7 gives 3 and 0, where the remainder
    // closes the ring.
    a = m - 4;
    b = (m - 3) % 4;
}

// The corner next to c that is not d.
int32_t otherNeighbour(int32_t c, int32_t d) {
    const int32_t n1 = (c + 1) % 4, n3 = (c + 3) % 4;
    return n1 == d ? n3 : n1;
}

// The frame moved by (dx, dy).
TransformFrame movedFrame(const TransformFrame& f, int32_t dx, int32_t dy) {
    TransformFrame g = f;
    for (sFPos& p : g) p = {p.x + float(dx), p.y + float(dy)};
    return g;
}

}  // namespace

TSelectTransform::TSelectTransform(ITransformWindow* wnd) : m_wnd(wnd) {}

TSelectTransform::~TSelectTransform() = default;

void TSelectTransform::initParam() {
    FScaleW = FScaleH = 100;
    FRotateAngle = 0;
    FLastOptAngle = 0;
    FDistortionH = 0;
    FDistortionV = 0;
}

void TSelectTransform::setTarget(CLayerData* layer, CMaskData* mask) {
    m_layer = layer;
    m_mask = mask;
}

bool TSelectTransform::createFreeTransform(CLayerData* layer, CMaskData* mask) {
    if (layer == nullptr || !layer->imageTC) return false;
    setTarget(layer, mask);
    sRect r;
    // The mask's rectangle is already in paper coordinates; the layer's is in image pixels and
    // loses viewPos to match: image x 30 with viewPos 10 is paper x 20.
    if (!(hasMask(mask) && mask->getMaskEnbRect(r))) {
        if (!layer->imageTC->findRect(r)) return false;
        moveRect(r, -layer->viewPos.X, -layer->viewPos.Y);
    }
    FViewPoints = frameFromRect({float(r.x0), float(r.y0), float(r.x1), float(r.y1)});
    FTransPoints = FFirstPoints = FDragStartTransPoints = FViewPoints;
    FFirstWidth = r.x1 - r.x0;
    FFirstHeight = r.y1 - r.y0;
    initParam();
    FFrameAngle = FLastAngle = 0;
    FMarkerTypeOnAnchor = kMarkerCentre;
    FIsMovedAnchor = false;
    FDatumPos = FLastDatumPos = FViewPoints[kMarkerCentre];
    drawDc();
    FIsFreeTransform = true;
    return true;
}

// Replaces the frame by four given corners with no turn. FFirstPoints is left alone, so the
// content is still mapped from where it was lifted. Nothing is redrawn here.
void TSelectTransform::setTransformPoints(sFPos topLeft, sFPos topRight, sFPos bottomRight,
                                          sFPos bottomLeft) {
    FTransPoints[0] = topLeft;
    FTransPoints[1] = topRight;
    FTransPoints[2] = bottomRight;
    FTransPoints[3] = bottomLeft;
    updateFrameMidpoints(FTransPoints);
    FTransPoints[kMarkerAnchor] = FTransPoints[kMarkerCentre];
    FViewPoints = FTransPoints;
    FFrameAngle = FRotateAngle = 0;
    FMarkerTypeOnAnchor = kMarkerCentre;
    FIsMovedAnchor = false;
    FDatumPos = FLastDatumPos = FTransPoints[kMarkerCentre];
}

void TSelectTransform::initOptionFormValue() {
    if (m_wnd == nullptr) return;
    m_wnd->setTransDat(FViewPoints[kMarkerAnchor].x, FViewPoints[kMarkerAnchor].y);
    m_wnd->setTransScale(100, 100);
    m_wnd->setTransAngle(0);
}

// ---- pointer and keys -------------------------------------------------------------------------

void TSelectTransform::setMarkerTypeInPos(sFPos pos) {
    const float zoom = m_wnd != nullptr ? m_wnd->zoomScale() : 1.0f;
    FMarkerTypeNow = hitTestFrame(FViewPoints, pos, zoom);
}

int32_t TSelectTransform::operationForMarker(int32_t marker) {
    if (marker == kMarkerAnchor) return kTransAnchor;
    if (marker >= 0 && marker < 8) return kTransMarker;
    if (marker == kMarkerInside) return kTransMove;
    if (marker == kMarkerOutside) return kTransRotate;
    return kTransNone;
}

sFPos TSelectTransform::getMarkerPoints(int32_t markerType) const {
    if (markerType < 0 || markerType > kMarkerCentre) return {};
    return FViewPoints[size_t(markerType)];
}

bool TSelectTransform::getAngle(float& angle, sFPos pos1, sFPos pos2) const {
    // The direction from pos2 to pos1. Two equal points give 0, and angle keeps its old value when
    // the result is not finite.
    const float a = std::atan2(pos1.y - pos2.y, pos1.x - pos2.x);
    if (!std::isfinite(a)) return false;
    angle = a;
    return true;
}

bool TSelectTransform::getAngle(float& angle, sFPos pos) const {
    return getAngle(angle, pos, FViewPoints[kMarkerAnchor]);
}

bool TSelectTransform::getCurAngle(int32_t markerType1, int32_t markerType2, float& angle) const {
    float a = 0;
    if (!getAngle(a, getMarkerPoints(markerType1), getMarkerPoints(markerType2))) return false;
    // The sign is turned because y grows downwards: a direction pointing up the page comes out
    // positive.
    angle = -a;
    return true;
}

void TSelectTransform::saveTransStartPoints() {
    FDragStartTransPoints = FTransPoints;
}

// Finds where the top and bottom edges meet and where the right and left edges meet. markerDrag
// uses the two points only when both exist; with a parallel pair, as in a rectangle, it follows
// the starting edge directions instead.
void TSelectTransform::computeVanishingPoints() {
    const TransformFrame& f = FDragStartTransPoints;
    const bool a = intersectLines(f[0], f[1], f[3], f[2], FVanishingPoint1);
    const bool b = intersectLines(f[1], f[2], f[0], f[3], FVanishingPoint2);
    FIsVanishingPoint = a && b;
}

void TSelectTransform::dragStart(int32_t op, int32_t marker, sFPos pos) {
    FTransformType = op;
    FLastPressMarker = marker;
    float a = 0;
    if (getAngle(a, pos)) FLastAngle = a;
    FMoveDx = FMoveDy = 0;
    FRotateAngle = 0;
    // The copy must be taken before computeVanishingPoints, which reads it. Moves and marker drags
    // start from it at each step and apply the whole movement so far, so rounding does not build
    // up.
    saveTransStartPoints();
    computeVanishingPoints();
    m_dragAnchor = FViewPoints[kMarkerAnchor];
    m_dragDatum = FDatumPos;
}

// Rebuilds the shown frame: a point is turned by the settled angle about the datum and then,
// during a rotation, by the drag's angle about the anchor as it was at the start. The order
// matters, because that anchor is a position in the already turned frame.
void TSelectTransform::computeViewPoints() {
    const sFPos anchor = FViewPoints[kMarkerAnchor];
    for (size_t i = 0; i < FViewPoints.size(); ++i) {
        if (i == size_t(kMarkerAnchor)) continue;
        sFPos v = FTransPoints[i];
        if (FFrameAngle != 0) v = rotatePoint(v, FDatumPos, FFrameAngle);
        if (FTransformType == kTransRotate && FRotateAngle != 0)
            v = rotatePoint(v, m_dragAnchor, FRotateAngle);
        FViewPoints[i] = v;
    }
    // An anchor tied to a marker follows it; a free one keeps its place.
    FViewPoints[kMarkerAnchor] =
        FMarkerTypeOnAnchor == kMarkerNone ? anchor : FViewPoints[size_t(FMarkerTypeOnAnchor)];
}

void TSelectTransform::placeAnchor(sFPos pos) {
    // Within 8 screen pixels the anchor snaps to a marker, the centre being tried first. Only an
    // anchor on the centre counts as not moved.
    const float r = 8.0f / (m_wnd != nullptr ? m_wnd->zoomScale() : 1.0f);
    if (markerHit(pos, FViewPoints[kMarkerCentre], r)) {
        FMarkerTypeOnAnchor = kMarkerCentre;
        FIsMovedAnchor = false;
    } else {
        FMarkerTypeOnAnchor = kMarkerNone;
        for (int32_t i = 0; i < 8; ++i)
            if (markerHit(pos, FViewPoints[size_t(i)], r)) {
                FMarkerTypeOnAnchor = i;
                break;
            }
        FIsMovedAnchor = true;
    }
    FViewPoints[kMarkerAnchor] =
        FMarkerTypeOnAnchor == kMarkerNone ? pos : FViewPoints[size_t(FMarkerTypeOnAnchor)];
}

// Gives the anchor in the frame before its turn, where corners are scaled. A tied anchor is read
// from the starting frame; a free one is turned back about the datum of the drag's start.
sFPos TSelectTransform::unturnedAnchor() const {
    if (FMarkerTypeOnAnchor != kMarkerNone)
        return FDragStartTransPoints[size_t(FMarkerTypeOnAnchor)];
    if (FFrameAngle == 0) return m_dragAnchor;
    return rotatePoint(m_dragAnchor, m_dragDatum, -FFrameAngle);
}

void TSelectTransform::scaleAboutAnchor(float sx, float sy) {
    const sFPos a = unturnedAnchor();
    // The starting corners are scaled, not the current ones, so the steps of a drag do not
    // multiply.
    for (size_t i = 0; i < 4; ++i)
        FTransPoints[i] = scaleRotatePoint(FDragStartTransPoints[i], a, sy, sx, 0);
    updateFrameMidpoints(FTransPoints);
}

// Rebuilds FTransPoints from the starting frame and the total movement, in the frame before its
// turn. A corner pulls its two neighbours along unless Ctrl is held; an edge marker slides its two
// corners along the adjoining edges. Shift restricts the direction, and Alt brings in the far side
// or the anchor.
void TSelectTransform::markerDrag(TransformKeys keys) {
    const TransformFrame& st = FDragStartTransPoints;
    TransformFrame& t = FTransPoints;
    t = st;
    const int32_t m = FLastPressMarker;
    sFPos d{FMoveDx, FMoveDy};
    const sFPos anchor = unturnedAnchor();
    if (m >= 0 && m < 4) {
        const sFPos c = st[size_t(m)];
        const int32_t opp = (m + 2) % 4;
        const int32_t hn = m ^ 1;        // the neighbour on the same horizontal edge
        const int32_t vn = 3 - m;        // the neighbour on the same vertical edge
        if (keys.shift && !keys.ctrl) {  // held to the diagonal (or the line to the anchor)
            const sFPos o = keys.alt ? anchor : st[size_t(opp)];
            const sFPos dir = sub(o, c);
            const float len2 = dir.x * dir.x + dir.y * dir.y;
            // Projects the movement on the diagonal: d (10,0) with dir (100,100) gives 1000 /
            // 20000 = 0.05 and a movement of (5,5).
            if (len2 > 0) d = mulv(dir, (d.x * dir.x + d.y * dir.y) / len2);
        }
        if (keys.alt && !keys.ctrl) {  // scaled about the anchor
            auto scaleOf = [](float moved, float old) {
                // The old distance is rounded to tenths, so a corner level with the anchor gives 0
                // and keeps factor 1 instead of dividing by nearly nothing. A distance of 50 moved
                // by 10 gives 1.2.
                const float o = float(roundSingle(old * 10.0f)) / 10.0f;
                return o == 0 ? 1.0f : (o + moved) / o;
            };
            const float sx = scaleOf(d.x, c.x - anchor.x), sy = scaleOf(d.y, c.y - anchor.y);
            FScaleW = FScaleH = 100;
            scaleAboutAnchor(sx, sy);
            // Marks this step as a scaling; transform sets the type back to kTransMarker before
            // the next one, so letting go of Alt resumes the plain drag.
            FTransformType = kTransSymScale;
            return;
        }
        if (keys.shift && keys.ctrl) {  // slid along an edge
            const bool horiz = std::fabs(d.x) >= std::fabs(d.y);
            const sFPos e = sub(st[size_t(horiz ? hn : vn)], c);
            const float along = horiz ? e.x : e.y;
            // Scales the edge vector until its main component equals the movement's: e (100,20)
            // and d (10,3) give (10,2).
            if (along != 0) d = mulv(e, (horiz ? d.x : d.y) / along);
        }
        t[size_t(m)] = add(c, d);
        if (!keys.ctrl) {
            for (int32_t n : {hn, vn}) {
                const bool top = n == hn;  // horizontal edges meet at the first vanishing point
                // The new edge runs from the moved corner towards the vanishing point, or parallel
                // to its old direction, and the neighbour lands where it meets the side that
                // stays. In a rectangle (0,0)-(100,50), moving corner 2 to (110,55) puts corner 3
                // at (0,55) and corner 1 at (110,0).
                const sFPos far = FIsVanishingPoint ? (top ? FVanishingPoint1 : FVanishingPoint2)
                                                    : add(t[size_t(m)], sub(st[size_t(n)], c));
                sFPos p;
                if (!intersectLines(t[size_t(m)], far, st[size_t(opp)], st[size_t(n)], p)) return;
                t[size_t(n)] = p;
            }
        }
        // Reached with Alt only when Ctrl is held too, since Alt without Ctrl returned above. With
        // Shift the neighbour on the sliding edge goes the other way, which narrows or widens that
        // edge evenly; without it the opposite corner does.
        if (keys.alt) {
            const sFPos back = mulv(d, -1.0f);
            if (keys.shift) {
                const int32_t n = std::fabs(d.x) >= std::fabs(d.y) ? hn : vn;
                t[size_t(n)] = add(st[size_t(n)], back);
            } else {
                t[size_t(opp)] = add(st[size_t(opp)], back);
            }
        }
    } else if (m >= 4 && m < 8) {
        const bool topBottom = m == 4 || m == 6;
        if (keys.shift && keys.ctrl) {  // held to the edge's own line
            int32_t a = 0, b = 0;
            edgeCorners(m, a, b);
            const sFPos e = sub(st[size_t(b)], st[size_t(a)]);
            const float along = topBottom ? e.x : e.y;
            if (along != 0) d = mulv(e, (topBottom ? d.x : d.y) / along);
        }
        // One edge moved by delta: its corners slide along the neighbouring edges' lines, or
        // with Ctrl both move by it.
        auto moveEdge = [&](int32_t edge, sFPos delta) {
            int32_t a = 0, b = 0;
            edgeCorners(edge, a, b);
            if (keys.ctrl) {
                t[size_t(a)] = add(t[size_t(a)], delta);
                t[size_t(b)] = add(t[size_t(b)], delta);
                return true;
            }
            const sFPos p0 = add(st[size_t(edge)], delta);
            const bool tb = edge == 4 || edge == 6;
            const sFPos far = FIsVanishingPoint ? (tb ? FVanishingPoint1 : FVanishingPoint2)
                                                : add(p0, sub(st[size_t(b)], st[size_t(a)]));
            sFPos pa, pb;
            const int32_t na = otherNeighbour(a, b), nb = otherNeighbour(b, a);
            // Both crossings are found before either corner is written, so a failure leaves this
            // edge as it was. The side lines run through t and not the starting frame, because the
            // opposite edge may be moved after this one.
            if (!intersectLines(p0, far, t[size_t(na)], t[size_t(a)], pa)) return false;
            if (!intersectLines(p0, far, t[size_t(nb)], t[size_t(b)], pb)) return false;
            t[size_t(a)] = pa;
            t[size_t(b)] = pb;
            return true;
        };
        if (!moveEdge(m, d)) return;
        if (keys.alt) {
            const int32_t om = getSymmetricMarker(m);
            const float near = dist(st[size_t(m)], anchor);
            // The opposite edge moves in proportion to its distance from the anchor: with the
            // anchor 25 from the dragged edge and 75 from the other, pulling the first out by 10
            // moves the other out by 30. With the anchor on the dragged edge's midpoint the factor
            // is 0 and the other edge stays.
            const float f = near == 0 ? 0 : dist(st[size_t(om)], anchor) / near;
            sFPos od;
            if (topBottom) {
                od = {keys.ctrl ? -f * d.x : 0.0f, keys.shift ? 0.0f : -f * d.y};
            } else {
                od = {keys.shift ? 0.0f : -f * d.x, keys.ctrl && !keys.shift ? -f * d.y : 0.0f};
            }
            if (!moveEdge(om, od)) return;
        }
    }
    updateFrameMidpoints(t);
}

void TSelectTransform::transform(sFPos pos, float dx, float dy, TransformKeys keys) {
    if (dx == 0 && dy == 0) return;
    sFPos d = m_wnd != nullptr ? m_wnd->viewDeltaToPaper(dx, dy) : sFPos{dx, dy};
    // markerDrag works in the frame before its turn, so the movement is turned back to match.
    if ((FTransformType == kTransMarker || FTransformType == kTransSymScale) && FFrameAngle != 0)
        d = turnVector(d, -FFrameAngle);
    FMoveDx += d.x;
    FMoveDy += d.y;
    const bool anchorOnly = FTransformType == kTransAnchor;
    // The frame is drawn by XOR, so this call erases the old one and the call after the switch
    // shows the new one. Both need the same anchorOnly value, and no path between them may leave
    // the method.
    drawFrame(anchorOnly);
    switch (FTransformType) {
        case kTransMove:
            for (size_t i = 0; i < FTransPoints.size(); ++i)
                FTransPoints[i] = add(FDragStartTransPoints[i], {FMoveDx, FMoveDy});
            // The datum moves along, or a turned frame would swing about the place it left.
            FDatumPos = add(m_dragDatum, {FMoveDx, FMoveDy});
            break;
        case kTransMarker:
        case kTransSymScale:
            FTransformType = kTransMarker;
            markerDrag(keys);
            break;
        case kTransRotate: {
            float a = 0;
            if (!getAngle(a, pos)) break;
            // Wrapping takes out the jump at half a turn: going from 3.1 to -3.1 adds -6.2, which
            // becomes about 0.083.
            FRotateAngle = wrapTransformAngle(FRotateAngle + (a - FLastAngle));
            FLastAngle = a;
            break;
        }
        case kTransAnchor:
            placeAnchor(pos);
            break;
        default:
            break;
    }
    if (!anchorOnly) computeViewPoints();
    drawFrame(anchorOnly);
    setOptionFormValue(FMoveDx, FMoveDy);
    // Once the frame has been scaled or turned, a whole-pixel copy can no longer give the result.
    if (FTransformType != kTransMove && FTransformType != kTransAnchor) FIsSimpleMove = false;
}

// Settles a drag: its rotation is added to FFrameAngle, and the shown corners are turned back
// about their own centre to become the new FTransPoints, with that centre as datum. The shown
// frame stays in place, up to rounding, and no rotation is left pending. FViewPoints must be up to
// date before the call.
void TSelectTransform::finishOperation() {
    FFrameAngle = wrapTransformAngle(FFrameAngle + FRotateAngle);
    FRotateAngle = 0;
    // The shown frame, re-expressed about its own centre.
    const sFPos centre = FViewPoints[kMarkerCentre];
    for (size_t i = 0; i < 4; ++i)
        FTransPoints[i] =
            FFrameAngle == 0 ? FViewPoints[i] : rotatePoint(FViewPoints[i], centre, -FFrameAngle);
    updateFrameMidpoints(FTransPoints);
    FDatumPos = FLastDatumPos = centre;
    const int32_t op = FTransformType;
    FTransformType = kTransNone;  // the shown frame as it stands, no drag rotation
    computeViewPoints();
    FTransformType = op;
}

void TSelectTransform::dragEnd() {
    FMoveDx = FMoveDy = 0;
    finishOperation();
    FLastTransformType = FTransformType;
}

void TSelectTransform::setTransformOfs(sPos ofs) {
    drawFrame(false);
    const sFPos o{float(ofs.X), float(ofs.Y)};
    for (sFPos& p : FTransPoints) p = add(p, o);
    FDatumPos = add(FDatumPos, o);
    FLastDatumPos = add(FLastDatumPos, o);
    computeViewPoints();
    drawFrame(false);
}

// ---- tool window ------------------------------------------------------------------------------

void TSelectTransform::setOptionFormValue(float /*dx*/, float /*dy*/) {
    if (m_wnd == nullptr) return;
    switch (FTransformType) {
        case kTransMove:
        case kTransAnchor:
            m_wnd->setTransDat(FViewPoints[kMarkerAnchor].x, FViewPoints[kMarkerAnchor].y);
            break;
        case kTransMarker:
        case kTransSymScale: {
            const sFPos a = FViewPoints[kMarkerAnchor];
            // The corners are turned back about the anchor before measuring, or a turned frame
            // would report the size of its upright bounding box.
            TransformFrame g = FViewPoints;
            for (size_t i = 0; i < 4; ++i)
                if (FFrameAngle != 0) g[i] = rotatePoint(FViewPoints[i], a, -FFrameAngle);
            const sRect r = frameBounds(g);
            const int32_t w = r.x1 - r.x0, h = r.y1 - r.y0;
            if (w == FFirstWidth && h == FFirstHeight) break;
            // Percent to one decimal: a width of 100 from a first width of 300 gives 333 / 10 =
            // 33.3. A first size of 0 leaves the scale as it was.
            if (FFirstWidth > 0)
                FScaleW = float(roundSingle(float(w) / float(FFirstWidth) * 1000.0f)) / 10.0f;
            if (FFirstHeight > 0)
                FScaleH = float(roundSingle(float(h) / float(FFirstHeight) * 1000.0f)) / 10.0f;
            m_wnd->setTransScale(FScaleW, FScaleH);
            break;
        }
        case kTransRotate: {
            const float sum = wrapTransformAngle(FFrameAngle + FRotateAngle);
            // Kept in radians while the window gets degrees; changeTransformParam takes a typed
            // angle relative to it.
            FLastOptAngle = sum;
            m_wnd->setTransAngle(sum * kRadToDeg);
            break;
        }
        default:
            break;
    }
}

// Applies a typed value as a complete small drag. dx and dy are percentages for kTransMarker and a
// paper position for kTransAnchor; angle is in radians. The starting copies are set up as in
// dragStart, because scaleAboutAnchor and computeViewPoints read them.
void TSelectTransform::changeTransformParam(int32_t activeType, float dx, float dy, float angle) {
    FMoveDx = FMoveDy = 0;
    FRotateAngle = 0;
    saveTransStartPoints();
    computeVanishingPoints();
    m_dragAnchor = FViewPoints[kMarkerAnchor];
    m_dragDatum = FDatumPos;
    const bool anchorOnly = activeType == kTransAnchor;
    drawFrame(anchorOnly);
    switch (activeType) {
        case kTransMarker:
            // Only the change from the current scale is applied: going from 120 to 150 percent
            // scales by 1.25. A current scale of 0 has no such ratio and is skipped.
            if (FScaleW != 0 && FScaleH != 0) scaleAboutAnchor(dx / FScaleW, dy / FScaleH);
            FScaleW = dx;
            FScaleH = dy;
            FTransformType = kTransMarker;
            FIsSimpleMove = false;
            break;
        case kTransRotate:
            // Turns by the difference from the last angle, so giving the same value twice turns
            // nothing the second time.
            FRotateAngle = wrapTransformAngle(angle - FLastOptAngle);
            FLastOptAngle = angle;
            FTransformType = kTransRotate;
            FIsSimpleMove = false;
            break;
        case kTransDistort:
            // The typed skew is not kept (the two distortion fields stay 0): the frame is only
            // re-derived.
            FTransformType = kTransDistort;
            FIsSimpleMove = false;
            break;
        case kTransAnchor:
            FTransformType = kTransAnchor;
            placeAnchor({dx, dy});
            break;
        default:
            break;
    }
    if (activeType == kTransMarker || activeType == kTransRotate || activeType == kTransDistort) {
        // finishOperation reads the shown corners, so they must be rebuilt first.
        computeViewPoints();
        finishOperation();
    }
    drawFrame(anchorOnly);
}

// ---- frame ------------------------------------------------------------------------------------

void TSelectTransform::drawDc() {
    drawFrame(false);
}

void TSelectTransform::drawWnd(ITransformWindow* wnd) const {
    if (wnd != nullptr) drawFrameInto(*wnd, false);
}

void TSelectTransform::drawFrame(bool anchorOnly) {
    if (m_wnd != nullptr) drawFrameInto(*m_wnd, anchorOnly);
}

// XOR drawing makes a second identical call remove the first, which the methods that move or end
// the frame rely on. With anchorOnly the frame lines are left untouched, so it fits only where no
// corner moves.
void TSelectTransform::drawFrameInto(ITransformWindow& wnd, bool anchorOnly) const {
    sPos v[9];
    for (size_t i = 0; i < 9; ++i) {
        const sFPos p = wnd.paperToView(FViewPoints[i]);
        v[i] = {roundSingle(p.x), roundSingle(p.y)};
    }
    const uint32_t col = kTransformFrameColour;
    if (!anchorOnly) {
        for (int32_t i = 0; i < 4; ++i) wnd.xorLine(v[i], v[(i + 1) % 4], col);
        for (int32_t i = 0; i < 8; ++i)
            wnd.xorRect({v[i].X - 5, v[i].Y - 5, v[i].X + 6, v[i].Y + 6}, col);
    }
    const sPos a = v[kMarkerAnchor];
    wnd.xorEllipse({a.X - 5, a.Y - 5, a.X + 6, a.Y + 6}, col);
    wnd.xorLine({a.X - 9, a.Y}, {a.X + 10, a.Y}, col);
    wnd.xorLine({a.X, a.Y - 9}, {a.X, a.Y + 10}, col);
}

bool TSelectTransform::calcTransParam(ProjectiveParams& p) const {
    return calcProjectiveParams(FViewPoints, FFirstPoints, p);
}

bool TSelectTransform::checkCanTransform() const {
    return isConvexFrame(FViewPoints);
}

bool TSelectTransform::transformImage2(CBlockVMTC& dst, const TMTC& src, bool aa) const {
    ProjectiveParams p{};
    return calcTransParam(p) && mapImageProjective(dst, src, FViewPoints, FFirstPoints, p, aa);
}

sRect TSelectTransform::getTransformRect() const {
    return frameBounds(FViewPoints);
}

sBox TSelectTransform::getUpdateBox() const {
    return frameBox(FViewPoints);
}

sBox TSelectTransform::getUpdateBox(const sBox& nowBox, const sBox& lastBox) {
    sBox b = nowBox;
    unionInto(b, lastBox);
    return b;
}

sBox TSelectTransform::getTransformBox() const {
    return getUpdateBox(frameBox(FFirstPoints), FLastUdtBox);
}

// ---- content ----------------------------------------------------------------------------------

void TSelectTransform::setTransMask() {
    if (!hasMask(m_mask)) return;
    // The untransformed mask is kept: setTransImage reads the selection from it, and
    // transformApply and transformCancel put it back.
    FBaseMask = std::make_unique<CMaskData>(*m_mask);
    FTrnsMaskViewPos = m_mask->viewPos;
    sRect r;
    // A mask with nothing in it is not lifted and keeps its place: nothing would record or
    // undo a change of it (and a replay, which lifts no mask then, leaves it alone).
    if (!m_mask->getMaskEnbRect(r)) return;
    // transformMask writes its result in paper coordinates, so the mask's offset becomes 0; the
    // old one stays in FTrnsMaskViewPos and FBaseMask.
    m_mask->viewPos = {0, 0};
    FBeforeMaskRect = r;
    FTrnsMaskRect = {0, 0, r.x1 - r.x0, r.y1 - r.y0};
    FTrnsMaskPos = {r.x0, r.y0};
    FTrnsChannel = std::make_unique<TChannel>(r.x1 - r.x0, r.y1 - r.y0);
    FTrnsChannel->PixelFill(0);
    sPos dpos{0, 0};
    // Paper to mask pixels: the old offset is added, so paper x 20 with an offset of 4 is read at
    // mask x 24.
    sBox box{r.x0 + FTrnsMaskViewPos.X, r.y0 + FTrnsMaskViewPos.Y, r.x1 - r.x0, r.y1 - r.y0};
    FBaseMask->maskTC->copyTo(*FTrnsChannel, dpos, box, false);
    FTrnsResultChannel =
        std::make_unique<TChannel>(m_mask->maskTC->width(), m_mask->maskTC->height());
    FTrnsResultChannel->PixelFill(0);
    FIsTransformSelect = true;
}

bool TSelectTransform::setTransImage() {
    if (m_layer == nullptr || !m_layer->imageTC || !m_layer->imageTC->isEnable()) return false;
    CBlockVMTC& img = *m_layer->imageTC;
    const TPoint vp = m_layer->viewPos;
    sRect r;
    if (FIsTransformSelect) {
        r = FBeforeMaskRect;
        moveRect(r, vp.X, vp.Y);
    } else if (!img.findRect(r)) {
        return false;
    }
    if (r.x1 <= r.x0 || r.y1 <= r.y0) return false;
    // Worked out in 64 bits so that neither the difference nor the border's 2 extra pixels can
    // overflow.
    const int64_t w = int64_t(r.x1) - r.x0, h = int64_t(r.y1) - r.y0;
    if (w + 2 > INT32_MAX || h + 2 > INT32_MAX) return false;
    // Leaves one pixel of border on each side; it and the parts outside the image stay white with
    // alpha 0.
    auto lifted = std::make_unique<TTC>(int32_t(w + 2), int32_t(h + 2), false);
    if (!lifted->isEnable()) return false;
    lifted->fillAll(0x00FFFFFF);
    auto base = std::make_unique<CLayerData>(m_layer->index, false);
    if (!base->createLayer(*m_layer)) return false;
    // What stays under the moving content: without a mask nothing (a transparent layer
    // like the active one), with a mask the layer less the selected pixels.
    auto del = std::make_unique<CLayerData>(m_layer->index, false);
    const int32_t iw = img.width(), ih = img.height();
    if (FIsTransformSelect) {
        if (!del->createLayer(*m_layer)) return false;
    } else {
        if (!del->createLayer(iw, ih, TLayerMode(m_layer->mode))) return false;
        del->copyAttr(*m_layer);
        del->viewPos = m_layer->viewPos;
        del->viewSize = m_layer->viewSize;
        del->imageTC->setAlphaAll(0);
    }
    CBlockVMTC& delImg = *del->imageTC;
    // Row y of the region (clipped to the image) into the lifted image, block run by block
    // run; each pixel goes through keep(x, y, pixel), which gives what is lifted.
    const int32_t cx0 = std::max(r.x0, 0), cx1 = std::min(r.x1, iw);
    auto liftRows = [&](int32_t y0, int32_t y1, auto keep) {
        if (cx0 >= cx1) return;
        for (int32_t y = y0; y < y1; ++y) {
            // Skips the border row and column and the part left of the image: with r.x0 -3 and cx0
            // 0 the first pixel goes to column 4.
            uint32_t* row =
                reinterpret_cast<uint32_t*>(lifted->seek(0, y - r.y0 + 1)) + 1 + (cx0 - r.x0);
            img.readRowRuns(cx0, y, cx1 - cx0,
                            [&](const uint8_t* s, const SBlockPack& p, int32_t done, int32_t run) {
                                for (int32_t i = 0; i < run; ++i) {
                                    // A run without pixel data takes the block's background
                                    // colour.
                                    uint32_t px = p.bgCol.word();
                                    if (s != nullptr) std::memcpy(&px, s + 4 * size_t(i), 4);
                                    row[done + i] = keep(cx0 + done + i, y, px);
                                }
                            });
        }
    };
    const int32_t cy0 = std::max(r.y0, 0), cy1 = std::min(r.y1, ih);
    if (FIsTransformSelect) {
        // Serial: the selected pixels are cleared in the remaining layer, which commits blocks.
        liftRows(cy0, cy1, [&](int32_t x, int32_t y, uint32_t px) {
            // Image to paper to mask: x 30 with layer offset 10 and mask offset 4 reads mask x 24.
            // A non-zero mask byte lifts the pixel whole and clears it in the remaining layer; a
            // partial value is not applied to its alpha.
            const uint8_t m = FBaseMask->maskTC->pixelGet2(x - vp.X + FTrnsMaskViewPos.X,
                                                           y - vp.Y + FTrnsMaskViewPos.Y);
            if (m == 0) return px & 0x00FFFFFFu;
            delImg.setPixel(x, y, px & 0x00FFFFFFu);
            return px;
        });
    } else {
        parallelFor(cy0, cy1, rowGrain(cx1 - cx0), [&](int32_t y0, int32_t y1) {
            liftRows(y0, y1, [](int32_t, int32_t, uint32_t px) { return px; });
        });
    }
    // The fields are set only after every allocation has succeeded, so a failure above leaves them
    // as they were.
    FTrnsImage = std::move(lifted);
    FBaseLayer = std::move(base);
    FDelLayer = std::move(del);
    FTrnsImagePos = {r.x0, r.y0};
    FTrnsImageViewPos = vp;
    FLyrTrans = m_layer->trans;
    FIsTransformImage = true;
    return true;
}

bool TSelectTransform::transformMask() {
    if (FTransformType == kTransAnchor || !FIsTransformSelect || !FTrnsChannel ||
        !FTrnsResultChannel || !hasMask(m_mask))
        return false;
    // Cleared so that nothing of the previous preview remains outside the new frame.
    FTrnsResultChannel->PixelFill(0);
    if (FIsSimpleMove)
        simpleMoveMask(*FTrnsResultChannel, *FTrnsChannel, FViewPoints);
    else
        mapMask(*FTrnsResultChannel, *FTrnsChannel, FViewPoints);
    m_mask->maskTC->copy(*FTrnsResultChannel, 0, 0);
    m_mask->viewPos = {0, 0};
    FModify = true;
    if (m_wnd != nullptr) m_wnd->updateAnts();
    return true;
}

void TSelectTransform::transformImage(bool aa) {
    if (FTransformType == kTransAnchor || !FIsTransformImage || !FTrnsImage || !FDelLayer ||
        m_layer == nullptr || !m_layer->imageTC)
        return;
    CBlockVMTC& img = *m_layer->imageTC;
    const TPoint vp = m_layer->viewPos;
    const TransformFrame f = movedFrame(FViewPoints, vp.X, vp.Y);
    const TransformFrame first = movedFrame(FFirstPoints, vp.X, vp.Y);
    // The shown frame, the first frame (where the lifted pixels were) and the last preview,
    // each clamped to the image first.
    sBox box = FLastUdtBox;
    for (const TransformFrame* g : {&f, &first}) {
        sRect r;
        if (frameDestBox(*g, img.width(), img.height(), r))
            unionInto(box, {r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    }
    if (!clipBoxToSize(box, img.width(), img.height())) return;
    sPos dpos{box.x, box.y};
    sBox sbox = box;
    // Puts back what lies under the content before drawing it again, which wipes the last preview
    // and the pixels at their old place.
    img.copyArea(*FDelLayer->imageTC, dpos, sbox);
    if (FIsSimpleMove && aa)
        simpleMoveImage(img, *FTrnsImage, f);
    else
        mapImageIntoFrame(img, *FTrnsImage, f, aa);
    m_layer->trans = FLyrTrans;
    // Includes the earlier boxes, so the next pass also restores the places that previous passes
    // drew on.
    FLastUdtBox = box;
    FModify = true;
    if (m_wnd != nullptr) m_wnd->layerChanged(box);
}

// Seeds the update box with the bounds of the layer's present content, so the next transformImage
// restores that area too. An empty layer leaves the box as it was.
bool TSelectTransform::setLastUdtBox() {
    if (m_layer == nullptr || !m_layer->imageTC) return false;
    sRect r;
    if (!m_layer->imageTC->findRect(r)) return false;
    FLastUdtBox = {r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    return true;
}

// Drops the lifted content and the base copies without touching the layer or the mask, so anything
// to be restored from them has to be put back before this call.
void TSelectTransform::freeContent() {
    FTrnsChannel.reset();
    FTrnsResultChannel.reset();
    FBaseMask.reset();
    FTrnsImage.reset();
    FBaseLayer.reset();
    FDelLayer.reset();
    FIsFreeTransform = FIsTransformSelect = FIsTransformImage = false;
    if (m_wnd != nullptr) m_wnd->updateOptionView();
}

void TSelectTransform::transformApply(bool undo) {
    // The whole-pixel path stays only when the first frame sits on whole pixels.
    auto whole = [](float v) { return std::floor(std::fabs(v - std::trunc(v)) * 10.0f) == 0; };
    if (!(whole(FFirstPoints[0].x) && whole(FFirstPoints[0].y))) FIsSimpleMove = false;
    if (undo) drawDc();
    const std::array<sFPos, 4> corners{FViewPoints[0], FViewPoints[1], FViewPoints[2],
                                       FViewPoints[3]};
    auto record = [&](int32_t code) {
        if (undo && m_wnd != nullptr) m_wnd->recordFreeTransform(code, corners, FIsSimpleMove);
    };
    // The result is mapped whatever the last operation was (an anchor drag maps nothing).
    FTransformType = kTransNone;
    std::unique_ptr<CBlockVCH> newMask;
    if (FIsTransformSelect && hasMask(m_mask) && FBaseMask) {
        // With undo the mask is taken as the last transformMask left it, so that call has to
        // follow the last change of the frame.
        if (!undo) transformMask();
        // The result aside and the untransformed mask in while the operation is recorded; the
        // base mask is dropped afterwards, so both move rather than copy.
        newMask = std::move(m_mask->maskTC);
        m_mask->maskTC = std::move(FBaseMask->maskTC);
        m_mask->viewPos = FBaseMask->viewPos;
        // A mask transformed alone is recorded here; together with the image it waits for the
        // single record below, with 57 instead of 56.
        if (!FIsTransformImage) record(32);
    }
    if (FIsTransformImage && m_layer != nullptr && m_layer->imageTC && FBaseLayer) {
        m_layer->viewPos = FTrnsImageViewPos;
        transformImage(true);
        m_layer->imageTC->shrinkMemory();
        if (undo) {
            // Recorded while the layer holds the untransformed pixels: the base copy goes in
            // for that moment (it is not needed afterwards) and the result back.
            auto result = m_layer->replaceImage(std::move(FBaseLayer->imageTC));
            record(newMask ? 57 : 56);
            m_layer->replaceImage(std::move(result));
        }
        if (m_wnd != nullptr)
            m_wnd->layerChanged({0, 0, m_layer->imageTC->width(), m_layer->imageTC->height()});
    }
    // The new mask goes in last, because the records above are made while the mask holds its
    // untransformed state.
    if (newMask) {
        m_mask->maskTC = std::move(newMask);
        m_mask->viewPos = {0, 0};
        if (m_wnd != nullptr) m_wnd->updateAnts();
    }
    freeContent();
}

void TSelectTransform::transformCancel() {
    drawDc();
    // The mask returns with its old offset, which setTransMask had set to 0; both this and the
    // layer's copy must be used before freeContent drops them.
    if (FBaseMask && FBaseMask->maskTC && m_mask != nullptr) {
        m_mask->maskTC = std::move(FBaseMask->maskTC);
        m_mask->viewPos = FBaseMask->viewPos;
        if (m_wnd != nullptr) m_wnd->updateAnts();
    }
    if (FBaseLayer && m_layer != nullptr) {
        m_layer->copy(*FBaseLayer);
        if (m_wnd != nullptr && m_layer->imageTC)
            m_wnd->layerChanged({0, 0, m_layer->imageTC->width(), m_layer->imageTC->height()});
    }
    freeContent();
}
