/*
 * Maps a tool class to a table of plain function pointers through which the window handles its
 * input, and holds the stateless rules for temporary tools, middle-button tools and auto
 * scrolling. The tables are built together on first use and then handed out by constant reference,
 * so they hold no state of a particular window; each handler gets its window as an argument. Class
 * 0 adds freehand painting to the shared entries, passing mouse points to the window's stroke
 * routines unless a tablet is in charge.
 */
#include "shell/eventprocs.h"

#include <algorithm>

#include "base/appprofile.h"
#include "document/paper.h"
#include "foundation/helpers.h"
#include "palette/toolformstate.h"
#include "platform/wintab32.h"
#include "shell/drawwindowcore.h"

namespace {

// ---- the entries the records share ----

// The plain mouse move: the position noted once the document is ready.
void plainMouseMove(CDrawWindowCore& w, int32_t, const sPos& pt) {
    if (w.paper().isReady()) w.updateMousePos(pt);
}

// The plain key, show and execute entries: nothing of their own.
void plainKeyDown(CDrawWindowCore&, int32_t, uint32_t) {}
void plainShow(CDrawWindowCore&, platform::DeviceContext*) {}
bool plainExe(CDrawWindowCore&, const sPos&, const sPos&) {
    return false;
}

void plainForceEnd(CDrawWindowCore& w, const sPos* pt) {
    w.plainForceEnd(pt);
}

// A double click gives the grabber control its scale 1 back when it is shown.
void resetGrabberScale(CDrawWindowCore& w, int32_t, const sPos&) {
    CToolFormState* palette = w.palette();
    if (palette != nullptr && palette->grabberVisible()) palette->setGrabberScale(1.0f);
}

// The right-button colour pick, when the settings ask for it; the pick itself comes with the
// colour picker's handlers.
void rightButtonPick(CDrawWindowCore&, int32_t, const sPos&) {
    if (!AppProfile().useRBtnPicker) return;
}

// ---- the freehand tool ----

bool tabletTakesThePen(const CDrawWindowCore& w) {
    const TWinTab32* t = w.tablet();
    return t != nullptr && t->isEnable() && t->recognition();
}

// When the tablet is enabled and recognised, the mouse press paints nothing, so the stroke is not
// begun from the mouse as well.
void freehandLDown(CDrawWindowCore& w, int32_t, const sPos& pt) {
    if (tabletTakesThePen(w) || w.palette() == nullptr) return;
    w.doPaint(float(pt.X), float(pt.Y), 1.0f, w.palette()->FStroke(), false);
}

// The position is noted before the tablet test, so it follows the cursor even while the mouse
// paints nothing. The auto-scroll timer is set only after a mouse paint.
void freehandLHold(CDrawWindowCore& w, int32_t, const sPos& pt) {
    w.updateMousePos(pt);
    if (tabletTakesThePen(w) || w.input().nowTabletPaint || w.palette() == nullptr) return;
    w.doPaint(float(pt.X), float(pt.Y), 1.0f, w.palette()->FStroke(), false);
    w.setAutoScrollTimer(true);
}

// Unlike press and hold, the release has no tablet test, and smooth zoom is restored even without
// a palette.
void freehandLUp(CDrawWindowCore& w, int32_t, const sPos& pt) {
    if (w.palette() != nullptr)
        w.chkStrokeEnd(float(pt.X), float(pt.Y), w.palette()->FStroke(), false, true);
    w.view().restoreSmoothZoom();
}

// A record with the shared entries of its class: the double click of classes 0 to 5 and 9,
// the right-button pick of classes 0, 4 and 9, the plain mouse move of classes 0, 1, 3 and 9.
SEventProcs sharedRecord(uint8_t cls) {
    SEventProcs p;
    if (cls <= 5 || cls == 9) p.onLDblClk = resetGrabberScale;
    if (cls == 0 || cls == 4 || cls == 9) p.onRDown = rightButtonPick;
    if (cls == 0 || cls == 1 || cls == 3 || cls == 9) p.onMouseMove = plainMouseMove;
    p.onKeyDown = plainKeyDown;
    p.showProc = plainShow;
    p.exeProc = plainExe;
    p.forceEnd = plainForceEnd;
    return p;
}

// The shared entries go in first and class 0 is filled in afterwards; the other order would wipe
// out the freehand handlers. The record named empty keeps its null entries, which callers must
// skip.
struct SRecords {
    SEventProcs byClass[kToolClassCount];
    SEventProcs empty;
    SRecords() {
        for (uint8_t c = 0; c < kToolClassCount; ++c) byClass[c] = sharedRecord(c);
        byClass[0].onLDown = freehandLDown;
        byClass[0].onLHold = freehandLHold;
        byClass[0].onLUp = freehandLUp;
    }
};

const SRecords& records() {
    static const SRecords r;
    return r;
}

// Indexed directly by the setting's value, so the order is fixed, and the length must agree with
// the range test in middleButtonTool.
constexpr TToolSubKind kMiddleButtonTools[11] = {
    tskGrabberPosition, tskGrabberRotation, tskChangePenSize, tskLayerDragMove,
    tskGradient,        tskFillRectangle,   tskFillLasso,     tskSeedFill,
    tskSelectRectangle, tskSelectLasso,     tskMagicWand,
};

}  // namespace

const SEventProcs& eventProcsOfClass(uint8_t cls) {
    return cls < kToolClassCount ? records().byClass[cls] : records().empty;
}

const SEventProcs& emptyEventProcs() {
    return records().empty;
}

TToolSubKind middleButtonTool(int32_t func) {
    return func >= 0 && func <= 10 ? kMiddleButtonTools[func] : tskGrabberPosition;
}

TToolSubKind temporaryToolOf(const STempToolQuery& q) {
    const uint8_t c = toolSubKindClass(q.current);
    // These tools keep some modifier combinations for themselves, so the pen-size and colour-pick
    // rules below pass them over. Class 4 with shape 3 counts only while a selection exists.
    const bool selectionLike =
        c == 8 || (c == 4 && toolSubKindShape(q.current) == 3 && q.hasSelection);
    const bool ft = q.freeTransform;
    // Tested first, so Ctrl+Alt+Space zooms out instead of reaching a later rule.
    if (q.ctrl && q.space) return q.alt ? tskZoomOut : tskZoomIn;
    if (q.ctrl && q.alt && !q.space && !selectionLike && !ft) return tskChangePenSize;
    if (q.space && !q.ctrl && !q.alt) return tskGrabberPosition;
    if (q.oldScheme) {
        if (q.alt && !q.ctrl && !q.shift && !q.space && !ft) return tskGrabberRotation;
        if (q.shift && !q.ctrl && !q.alt && !q.space && !selectionLike && c != 1 && c != 3 && !ft)
            return tskSpuitForeground;
        // Ctrl+Alt without Space has normally been taken by the pen-size rule by now; during a
        // free transform that rule is off and the combination zooms out here.
        if (c == 1 && q.ctrl) return tskZoomOut;
    } else {
        if (q.alt && q.space && !q.ctrl) return tskGrabberRotation;
        if (q.alt && !q.ctrl && !q.space && !selectionLike && c != 1 && !ft)
            return tskSpuitForeground;
        // Class 1 is left out of the colour pick just above so that Alt alone gets this far.
        if (c == 1 && q.alt) return tskZoomOut;
    }
    // Comes last, so a key combination matched above wins over dragging the selection.
    if (c == 8 && q.overSelection) return tskSelectDragMove;
    return tskNone;
}

// With a width of 200 the quiet range is 16 to 183. Position 190 gives 4 x (183 - 190) = -28,
// position 10 gives 4 x (16 - 10) = 24, and anything 16 or more pixels outside the range gives the
// full 64.
sPos autoScrollStep(const sPos& pos, int32_t w, int32_t h) {
    constexpr int32_t kBorder = 16;
    const auto axis = [](int32_t p, int32_t side) {
        const int32_t lo = kBorder;
        // For a side under 33 pixels the range shrinks to the single position 16; without the max,
        // clamp would get a lower bound above its upper one, which is undefined.
        const int32_t hi = std::max(lo, side - kBorder - 1);
        if (p >= lo && p <= hi) return int64_t(0);
        const int32_t inner = std::clamp(p, lo, hi);
        return 4 * std::clamp(int64_t(inner) - p, int64_t(-16), int64_t(16));
    };
    const int32_t sx = int32_t(axis(pos.X, w));
    const int32_t sy = int32_t(axis(pos.Y, h));
    return sPos{sx, sy};
}
