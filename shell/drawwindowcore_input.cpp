/*
 * Turns mouse, key and tablet input into calls on the handler record of the current tool, and
 * feeds freehand samples to the paper's strokes. A press sets a button flag in m_input, may put in
 * a temporary tool chosen by the held keys, and then calls the record; moves go by that flag, and
 * the release clears it and gives the old tool back. Handlers run under a guard that ends the
 * action when one throws. The stroke methods take a sample through position correction, then
 * begin, add or end by the paint level. Cursor, grabber and auto scroll work from the same m_input
 * state.
 */
#include "shell/drawwindowcore.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <tuple>

#include "base/appprofile.h"
#include "base/warningbox.h"
#include "document/geometry/freetransformer.h"
#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "document/pen/paperstrokemngr.h"
#include "events/eventmngr.h"
#include "foundation/helpers.h"
#include "palette/toolformstate.h"
#include "platform/keyboard.h"
#include "platform/tickclock.h"
#include "platform/wintab32.h"
#include "shell/mainformcore.h"

namespace {

// The freehand stroke ends by itself above this many samples.
constexpr uint32_t kMaxStrokeSamples = 60000;

bool tabletRecognised(const TWinTab32* t) {
    return t != nullptr && t->isEnable() && t->recognition();
}

// Reads the keyboard itself, since doPaint gets no shift bits with its samples.
bool modifierHeld() {
    using namespace platform;
    return isKeyPressed(VK_SHIFT) || isKeyPressed(VK_SPACE) || isKeyPressed(VK_CONTROL) ||
           isKeyPressed(VK_MENU);
}

// Runs a handler; one that fails is reported and the action stopped.
template <class F>
void guardedRun(CDrawWindowCore& w, F&& f) {
    try {
        f();
        return;
    } catch (const std::bad_alloc&) {
        showWarningMsg("メモリ不足のため実行できませんでした！");
    } catch (...) {
        showWarningMsg("例外発生のため実行できません！");
    }
    // The stop releases the button without a point, so the release handler is not run on a
    // half-done action.
    w.stopCurrentEvent();
}

}  // namespace

// ---- the handler record ----

const SEventProcs& CDrawWindowCore::eventProcs() const {
    // Falls back to an empty record, so callers need to test only the single entry for null, not
    // the record.
    return m_input.eventProcs != nullptr ? *m_input.eventProcs : emptyEventProcs();
}

// Chooses the record by the class of the palette's sub tool, or of tskDrawLocus without a palette.
// Once noInput is set the record stays as it is, though a forced end still runs.
void CDrawWindowCore::updateEventProcs(bool forceEnd) {
    // Must come before the record is replaced: the old tool's own forceEnd has to end the old
    // tool's action.
    if (forceEnd && m_input.eventProcs != nullptr) callForceEnd(&m_input.clientPos);
    if (m_input.noInput) return;
    const TToolSubKind sk = m_palette != nullptr ? m_palette->FToolSubMode() : tskDrawLocus;
    m_input.eventProcs = &eventProcsOfClass(toolSubKindClass(sk));
    // The cursor follows the tool.
    UpdateControls();
}

void CDrawWindowCore::installNoInputProcs() {
    m_input.noInput = true;
    m_input.eventProcs = &emptyEventProcs();
}

// Runs the record's forceEnd with stForceEnd set, which makes keyDown hold back its handler
// meanwhile.
void CDrawWindowCore::callForceEnd(const sPos* pt) {
    const FnEndProc end = eventProcs().forceEnd;
    if (end == nullptr) return;
    // The earlier value is put back afterwards, so a nested call does not clear the flag of the
    // outer one.
    const bool was = m_input.drawState.has(stForceEnd);
    m_input.drawState.include(stForceEnd);
    guardedRun(*this, [&] { end(*this, pt); });
    m_input.drawState.set(stForceEnd, was);
}

// While events play back, only tools of a non-editing class may take input; otherwise everything
// may.
bool CDrawWindowCore::inputAllowed() const {
    if (!eventPlaying()) return true;
    const TToolSubKind sk = m_palette != nullptr ? m_palette->FToolSubMode() : tskDrawLocus;
    return !isEditingToolClass(toolSubKindClass(sk));
}

// ---- temporary tools ----

TToolSubKind CDrawWindowCore::heldTempTool(bool askSelectMove, const sPos& pt) const {
    using namespace platform;
    STempToolQuery q;
    q.current = m_palette != nullptr ? m_palette->FToolSubMode() : tskDrawLocus;
    q.ctrl = isKeyPressed(VK_CONTROL);
    q.alt = isKeyPressed(VK_MENU);
    q.shift = isKeyPressed(VK_SHIFT);
    q.space = isKeyPressed(VK_SPACE);
    q.oldScheme = AppProfile().UseOldShortCut;
    const CMaskMngr* masks = m_paper->maskMngr();
    const CMaskData* mask = masks != nullptr ? masks->getActiveMask() : nullptr;
    // The mask test is part of hasSelection, so a true value also guarantees that mask is not null
    // below.
    q.hasSelection = m_paper->getEnbMask() && mask != nullptr && mask->hasMask();
    const TSelectTransform* ft = m_paper->freeTransformer();
    q.freeTransform = ft != nullptr && ft->isFreeTransform();
    // The mask is read only for a left press with a class 8 tool, without Shift and without Ctrl
    // (old scheme) or Alt (new scheme). In other cases overSelection keeps its initial value.
    if (askSelectMove && q.hasSelection && toolSubKindClass(q.current) == 8 && !q.shift &&
        !(q.oldScheme ? q.ctrl : q.alt)) {
        sPos at;
        m_view->convToCanvasPos(at, pt);
        q.overSelection = mask->getMaskValue(at.X, at.Y) > 0;
    }
    return temporaryToolOf(q);
}

// Returns true only when the palette really changed to kind; only then is stHookSysMode set, which
// removeTempTool needs before it gives the old tool back.
bool CDrawWindowCore::installTempTool(TToolSubKind kind) {
    // A second temporary tool is refused while one is in, as it would overwrite FOldToolSubKind
    // with the first temporary one and lose the user's tool.
    if (kind == tskNone || m_palette == nullptr || m_input.drawState.has(stHookSysMode))
        return false;
    if (eventPlaying() && isEditingToolClass(toolSubKindClass(kind))) return false;
    m_input.FOldToolSubKind = m_palette->FToolSubMode();
    m_palette->ChangeToolSubMode(kind, false);
    if (m_palette->FToolSubMode() != kind) return false;
    m_input.drawState.include(stHookSysMode);
    return true;
}

void CDrawWindowCore::removeTempTool(bool endAction) {
    if (!m_input.drawState.has(stHookSysMode)) return;
    // The flags go first, so that the end of the action the palette asks for does not remove
    // the tool again.
    m_input.drawState.exclude(stHookSysMode);
    m_input.drawState.exclude(stShowGlyph);
    if (m_palette != nullptr) m_palette->ChangeToolSubMode(m_input.FOldToolSubKind, endAction);
}

// ---- press, move, release ----

void CDrawWindowCore::snapPress(sPos& pt) {
    if (!snapApplies()) return;
    getNearGrid(pt);
    // setSnapPos writes pt, so it reads from a copy.
    const sPos src = pt;
    setSnapPos(pt, src);
}

void CDrawWindowCore::FormMouseDown(TMouseButton button, int32_t shift, sPos pt) {
    BDrawState& st = m_input.drawState;
    if (st.has(stIgnore)) return;
    const bool dbl = (shift & SHIFT_BIT_DOUBLE) != 0;
    if (!dbl) {
        // A second button is ignored while left or right is held; a held middle button instead
        // gives way, and the new press goes on below.
        if (st.has(stLBtn) || st.has(stRBtn)) return;
        if (st.has(stMBtn)) {
            // The middle-button action ends as a left release without a point.
            st.exclude(stMBtn);
            removeTempTool(false);
            st.exclude(stFirst);
            st.exclude(stIgnore);
            beep();
        }
    }
    const auto pressOf = [&](TDrawStateFlag held) {
        for (TDrawStateFlag f : {stLBtn, stRBtn, stMBtn, stDirty}) st.exclude(f);
        st.include(held);
        st.include(stFirst);
        // A multi-step selection keeps the point of its first press.
        if (!st.has(stMultiSelect)) m_input.firstPos = pt;
    };
    // The record's entry when input is allowed; else the window beeps, the action ended first
    // as a release of the button pressed (none for a double click).
    const auto handle = [&](FnMouseProc SEventProcs::*entry, std::optional<TMouseButton> held) {
        if (inputAllowed()) {
            // The record is looked up here, after any temporary tool was put in, and pt is taken
            // by reference, so the handler gets the record now in force and the snapped point.
            if (const FnMouseProc f = eventProcs().*entry)
                guardedRun(*this, [&] { f(*this, shift, pt); });
            return;
        }
        // The press has set its flag by now, so this release finds it and also takes out the
        // temporary tool.
        if (held) releaseButton(*held, shift, nullptr);
        beep();
    };
    if (button == mbtMiddle) {
        if (st.has(stMBtn)) return;
        pressOf(stMBtn);
        // The middle button has no entries of its own: it puts in the tool set in the profile and
        // then acts through the left button's handlers.
        installTempTool(middleButtonTool(AppProfile().mouseMBtnFunc));
        handle(&SEventProcs::onLDown, mbtMiddle);
        return;
    }
    if (button == mbtRight) {
        if (dbl) {
            handle(&SEventProcs::onRDblClk, std::nullopt);
            return;
        }
        if (st.has(stLBtn)) return;
        pressOf(stRBtn);
        const TToolSubKind t = heldTempTool(false, pt);
        const uint8_t c = toolSubKindClass(t);
        // Of the tools chosen by held keys, only classes 1 to 3 work with the right button; for
        // others the current tool gets the press.
        if (c >= 1 && c <= 3) installTempTool(t);
        handle(&SEventProcs::onRDown, mbtRight);
        return;
    }
    // With Ctrl, a double click counts as an ordinary left press, so quick repeated Ctrl clicks
    // are not lost to onLDblClk.
    if (!dbl || (shift & SHIFT_BIT_CTRL) != 0) {
        if (st.has(stRBtn)) return;
        pressOf(stLBtn);
        installTempTool(heldTempTool(true, pt));
        if (snapApplies()) {
            snapPress(pt);
            // pressOf stored the raw point; the start must be the snapped one that the handler
            // receives.
            if (!st.has(stMultiSelect)) m_input.firstPos = pt;
        }
        handle(&SEventProcs::onLDown, mbtLeft);
        return;
    }
    // A plain double click sets no button flag and puts in no tool, so there is nothing to release
    // if input is refused.
    snapPress(pt);
    handle(&SEventProcs::onLDblClk, std::nullopt);
}

// Picks one handler by the held button, right before left before middle, and the hover handler
// only when neither the middle nor the double bit is set.
void CDrawWindowCore::FormMouseMove(int32_t shift, sPos pt) {
    const BDrawState& st = m_input.drawState;
    if (st.has(stIgnore)) return;
    if (snapApplies()) {
        // Compared before pt is snapped: a move reported at the press point itself is dropped.
        if (pt.X == m_input.firstPos.X && pt.Y == m_input.firstPos.Y) return;
        drawNearGrid(pt);
        if (st.has(stLBtn)) {
            // A tool chooses the nearest line anew at every move; a brush keeps the press's.
            if (canSnapWithTool()) getNearGrid(pt);
            const sPos src = pt;
            setSnapPos(pt, src);
        }
    }
    const SEventProcs& p = eventProcs();
    FnMouseProc f = nullptr;
    if (st.has(stRBtn)) {
        f = p.onRHold;
    } else if (st.has(stLBtn)) {
        f = p.onLHold;
    } else if ((shift & SHIFT_BIT_MBUTTON) != 0) {
        // A middle drag needs its temporary tool; without one the left handler would run for the
        // user's own tool, so the move is ignored.
        if (st.has(stMBtn) && st.has(stHookSysMode)) f = p.onLHold;
    } else if ((shift & SHIFT_BIT_DOUBLE) == 0) {
        f = p.onMouseMove;
    }
    if (f != nullptr) guardedRun(*this, [&] { f(*this, shift, pt); });
}

// A null pt means a release without a position: the flags and the tool are cleared, but the
// release handler is not called.
void CDrawWindowCore::FormMouseUp(TMouseButton button, int32_t shift, const sPos* pt) {
    sPos at = pt != nullptr ? *pt : sPos{};
    if (pt != nullptr && snapApplies()) {
        if (canSnapWithTool()) getNearGrid(at);
        const sPos src = at;
        setSnapPos(at, src);
    }
    clearSnapLines();
    releaseButton(button, shift, pt != nullptr ? &at : nullptr);
}

// Ends the action of one button: handler, flag, temporary tool, then auto scroll. If that button
// is not held, only auto scroll is ended.
void CDrawWindowCore::releaseButton(TMouseButton button, int32_t shift, const sPos* pt) {
    BDrawState& st = m_input.drawState;
    const SEventProcs& p = eventProcs();
    TDrawStateFlag held = stLBtn;
    // Taken before the temporary tool goes, so the release reaches the record that handled the
    // press.
    FnMouseProc up = p.onLUp;
    if (button == mbtRight) {
        held = stRBtn;
        up = p.onRUp;
    } else if (button == mbtMiddle) {
        // The middle button acts as the left one.
        held = stMBtn;
    }
    if (st.has(held)) {
        if (pt != nullptr && up != nullptr) guardedRun(*this, [&] { up(*this, shift, *pt); });
        // The flag goes before the tool, so that ending the tool's action finds no button.
        st.exclude(held);
        // The palette is asked to end the tool's action only for a real release, one that has a
        // point.
        removeTempTool(pt != nullptr);
        st.exclude(stFirst);
        st.exclude(stIgnore);
    }
    endAutoScroll();
}

// ---- ending an action ----

void CDrawWindowCore::plainForceEnd(const sPos* pt) {
    // Works without knowing which button is down, and clears the multi-select and glyph flags too,
    // which releaseButton leaves to its callers.
    BDrawState& st = m_input.drawState;
    const SEventProcs& p = eventProcs();
    // Left, right, then middle: the first held is released (the middle one as the left).
    for (const auto& [held, up, bits] : {std::tuple{stLBtn, p.onLUp, SHIFT_BIT_LBUTTON},
                                         std::tuple{stRBtn, p.onRUp, SHIFT_BIT_RBUTTON},
                                         std::tuple{stMBtn, p.onLUp, SHIFT_BIT_LBUTTON}}) {
        if (!st.has(held)) continue;
        if (pt != nullptr && up != nullptr) {
            // Copied because a lambda cannot capture structured bindings before C++20.
            const auto handler = up;
            const auto shift = bits;
            guardedRun(*this, [&] { handler(*this, shift, *pt); });
        }
        st.exclude(held);
        break;
    }
    // Read first, because removeTempTool clears stShowGlyph and the repaint would then be skipped.
    const bool glyph = st.has(stShowGlyph);
    removeTempTool(false);
    for (TDrawStateFlag f : {stFirst, stDirty, stIgnore, stMultiSelect, stShowGlyph}) st.exclude(f);
    endAutoScroll();
    if (glyph) repaintNow();
    if (pt != nullptr) {
        UpdateControls(pt->X, pt->Y);
    } else {
        UpdateControls();
    }
}

// Drops the action in progress without its release handler. With no button held, only a key-only
// action is left to end, through the record's forceEnd.
void CDrawWindowCore::stopCurrentEvent() {
    BDrawState& st = m_input.drawState;
    TMouseButton held = mbtLeft;
    if (st.has(stLBtn)) {
        held = mbtLeft;
    } else if (st.has(stMBtn)) {
        held = mbtMiddle;
    } else if (st.has(stRBtn)) {
        held = mbtRight;
    } else {
        if (st.has(stKeyOnly)) callForceEnd(nullptr);
        return;
    }
    // Kept before the release, which may clear the flag along with the temporary tool.
    const bool glyph = st.has(stShowGlyph);
    releaseButton(held, 0, nullptr);
    for (TDrawStateFlag f : {stIgnore, stMultiSelect, stShowGlyph}) st.exclude(f);
    if (glyph) m_view->updateViewNow(true, nullptr);
}

// ---- keys ----

void CDrawWindowCore::keyDown(int32_t vk, uint32_t keyData, bool taken) {
    if (!taken && !m_input.drawState.has(stForceEnd)) {
        if (const FnKeyProc f = eventProcs().onKeyDown)
            guardedRun(*this, [&] { f(*this, vk, keyData); });
    }
    // Done even for a key already taken: a modifier alone can change the temporary tool and with
    // it the cursor.
    UpdateControls();
}

void CDrawWindowCore::keyUp() {
    UpdateControls();
}

// ---- the freehand stroke ----

uint32_t CDrawWindowCore::getStrokingCount() const {
    // The event manager's count wins while it is stroking; otherwise the window's own counter is
    // used, a negative one read as 0.
    const CEventMngr* em = m_paper->eventMngr();
    if (em != nullptr && em->isStroking()) return em->StrokeCount();
    return uint32_t(std::max(strokingCount, 0));
}

void CDrawWindowCore::noteCursorPos(float x, float y) {
    if (auto* main = dynamic_cast<CMainFormCore*>(m_app))
        main->csrPos = sPos{int32_t(std::trunc(x)), int32_t(std::trunc(y))};
}

// Changes x and y in place to the position the stroke uses. Tablet points come in screen pixels:
// with the client origin at (100, 50), (340.7, 210.2) becomes (240.7, 160.2), and snapping then
// works on the whole pixel (240, 160).
void CDrawWindowCore::correctPosition(float& x, float& y, bool tablet) {
    if (tablet) {
        x -= float(m_clientOrigin.X);
        y -= float(m_clientOrigin.Y);
    }
    if (snapApplies()) {
        sPos p{int32_t(std::trunc(x)), int32_t(std::trunc(y))};
        // A brush picks its grid line only before the stroke begins and then stays on it; a tool
        // picks anew for each sample.
        if (!isStrokingNow() || canSnapWithTool()) getNearGrid(p);
        const sPos src = p;
        setSnapPos(p, src);
        x = float(p.X);
        y = float(p.Y);
    }
    // A brush's snap position is on the paper already.
    if (!canSnapWithBrush()) {
        const sSize cs = m_view->clnSize();
        m_paper->CursorCorrection(cs.x, cs.y, x, y);
    }
}

void CDrawWindowCore::strokeAdd(TStroke& strk, float x, float y, float prs) {
    switch (m_paper->getActPaintLevel()) {
        // Begin, add and end must branch on the paint level in the same way, as each level has its
        // own set of stroke calls.
        case PAINT_LEVEL_pV4:
            m_paper->eventStrokeAdd4(*m_flow, strk, x, y, prs, nullptr, true);
            break;
        case PAINT_LEVEL_pV5:
            m_paper->eventStrokeAdd5(*m_flow, strk, x, y, prs, nullptr, true);
            break;
        default:
            m_paper->EventStrokeAdd(*m_flow, strk, x, y, prs, nullptr, true);
            break;
    }
}

void CDrawWindowCore::strokeEnd(TStroke& strk) {
    sBox box;
    switch (m_paper->getActPaintLevel()) {
        case PAINT_LEVEL_pV4:
            m_paper->eventStrokeEnd4(*m_flow, strk, nullptr, box, true);
            break;
        case PAINT_LEVEL_pV5:
            m_paper->eventStrokeEnd5(*m_flow, strk, nullptr, box, true);
            break;
        default:
            m_paper->EventStrokeEnd(*m_flow, strk, nullptr, box, true);
            break;
    }
    // Refreshes the box passed to the end call, on the layer the stroke was drawn to.
    m_paper->PreviewRefresh(false, strk.getDrawLayer(), box);
    if (auto* main = dynamic_cast<CMainFormCore*>(m_app)) main->m_lastStroke = m_clock.nowMs();
}

// Takes one sample. Returns 1 while the stroke goes on, even if the sample was too close to be
// added, and -1 when it was refused, began the stroke or hit the sample limit.
int32_t CDrawWindowCore::doPaint(float x, float y, float prs, TStroke& strk, bool tb) {
    // A shape drawn as a stroke is exempt, since it may run during playback or with modifier keys
    // down.
    if (!strk.m_bDrawShape && (eventPlaying() || modifierHeld())) return -1;
    correctPosition(x, y, tb);
    noteCursorPos(x, y);
    if (!isStrokingNow()) {
        // The layer is fixed at the first sample.
        strk.SetDrawLayer(m_paper->ActiveLayer());
        switch (m_paper->getActPaintLevel()) {
            case PAINT_LEVEL_pV4:
                m_paper->eventStrokeBegin4(*m_flow, strk, x, y, prs, true);
                break;
            case PAINT_LEVEL_pV5:
                m_paper->eventStrokeBegin5(*m_flow, strk, x, y, prs, true);
                break;
            default:
                m_paper->eventStrokeBegin(*m_flow, strk, x, y, prs, true);
                break;
        }
        if (auto* main = dynamic_cast<CMainFormCore*>(m_app)) main->m_lastStroke = m_clock.nowMs();
        return -1;
    }
    const uint32_t count = getStrokingCount();
    // The sample that finds the count above the limit is itself dropped; it only ends the stroke.
    if (count > kMaxStrokeSamples) {
        strokeEnd(strk);
        if (m_bSnap) changeSnap();
        return -1;
    }
    setModified(true);
    const ePaintLevel level = m_paper->getActPaintLevel();
    // This level takes every sample, with no minimum distance.
    if (level == PAINT_LEVEL_pV5) {
        strokeAdd(strk, x, y, prs);
        return 1;
    }
    const double zoom = m_paper->GetZoomScale();
    double minMove = 2.0;
    SStrokeData last{};
    bool hasLast = true;
    if (level == PAINT_LEVEL_pV4) {
        // Closer samples are let in at high zoom: 4.0 / 8 gives 0.5 at zoom 8, while zoom 2 and
        // below use 1.0.
        minMove = zoom > 2.0 ? 4.0 / zoom : 1.0;
        const IPaperStrokeMngr* m = m_paper->strokeMngr();
        hasLast = m != nullptr && m->getLast(last);
    } else {
        // The comparisons are exact, which works as 0.25 and 0.5 have exact binary forms; a zoom
        // of 0.3 gets 2.0.
        minMove = zoom == 0.25 ? 4.0 : (zoom == 0.5 ? 3.0 : 2.0);
        strk.getLastSD(last);
    }
    // The distance counts only from a count of 2 on, and only with a last sample to measure from.
    // At zoom 1 below pV4's rule, from (10, 10) a sample at (11, 11) is 1.41 away and skipped, one
    // at (12, 11) is 2.24 away and added.
    if (hasLast && count >= 2) {
        const double dx = double(x) - double(last.x);
        const double dy = double(y) - double(last.y);
        if (std::sqrt(dx * dx + dy * dy) <= minMove) return 1;
    }
    strokeAdd(strk, x, y, prs);
    return 1;
}

void CDrawWindowCore::chkStrokeEnd(float x, float y, TStroke& strk, bool tb, bool add) {
    if (!strk.m_bDrawShape && eventPlaying()) return;
    correctPosition(x, y, tb);
    noteCursorPos(x, y);
    // Cleared even when no stroke is running, so the tablet mark does not outlive the pen's lift.
    m_input.nowTabletPaint = false;
    if (!isStrokingNow()) return;
    // The closing sample has zero pressure.
    if (add) strokeAdd(strk, x, y, 0.0f);
    strokeEnd(strk);
}

// ---- mouse position, cursor and grabber ----

void CDrawWindowCore::updateMousePos(const sPos& pos) {
    // The client position is kept as well, for the cursor update and for the scroll timer, which
    // get no position of their own.
    m_input.clientPos = pos;
    m_view->convToCanvasPos(m_input.vramPos, pos);
}

void CDrawWindowCore::UpdateControls() {
    UpdateControls(m_input.clientPos.X, m_input.clientPos.Y);
}

void CDrawWindowCore::UpdateControls(int32_t x, int32_t y) {
    if (m_palette == nullptr) return;
    const CAppProfile& prof = AppProfile();
    // A tool called up by held keys shows its cursor before any button is pressed, ahead of the
    // palette's tool.
    const TToolSubKind held = heldTempTool(false, sPos{x, y});
    const TToolSubKind tool = held != tskNone ? held : m_palette->FToolSubMode();
    if (tool != tskDrawLocus) {
        m_input.cursorSlot = m_palette->subKindCursor(tool);
        if (tool != tskChangePenSize) EraseBrushGhost();
    } else if (prof.BrushGhost && !prof.ShowGhostCenter) {
        // Slot -1 stands in when the brush ghost is shown without its centre.
        m_input.cursorSlot = -1;
    } else {
        m_input.cursorSlot = m_palette->toolDetailCursor(m_palette->FToolMode());
    }
    const bool want = tool == tskGrabberPosition && prof.UseGrabCtrl &&
                      !m_input.drawState.has(stMBtn) && !eventPlaying();
    // Nothing moves while the state is unchanged, so a visible grabber stays where it first
    // appeared instead of following the mouse.
    if (want == m_palette->grabberVisible()) return;
    if (!want) {
        m_palette->setGrabberVisible(false);
        EraseBrushGhost();
        return;
    }
    constexpr int32_t side = CToolFormState::kGrabberSide;
    // Chosen in the palette, the grabber opens in the middle of the view; called by a held key, it
    // is centred on the cursor.
    if (m_palette->FToolMode() == tdGrabberPosition && held == tskNone) {
        const sSize cs = m_view->clnSize();
        m_input.grabberPos = sPos{(cs.x - side) / 2, (cs.y - side) / 2};
    } else {
        m_input.grabberPos = sPos{x - side / 2, y - side / 2};
    }
    m_palette->setGrabberVisible(true);
}

// ---- auto scroll ----

bool CDrawWindowCore::doAutoScroll(const sPos& pos, bool tablet, bool screen) {
    if (!AppProfile().useAutoScroll) return false;
    sPos p = pos;
    // The step is worked out in client pixels, so a screen position is shifted first.
    if (screen) p = sPos{pos.X - m_clientOrigin.X, pos.Y - m_clientOrigin.Y};
    int32_t w = 0;
    int32_t h = 0;
    m_view->getTrueClientSize(w, h);
    const sPos step = autoScrollStep(p, w, h);
    if (step.X == 0 && step.Y == 0) return false;
    m_view->disableSmoothZoom();
    m_input.autoScrolled = true;
    m_view->scrollViewBy(step.X, step.Y);
    // The press point moves with the view: with a step of (-8, 0), (50, 60) becomes (42, 60).
    // Otherwise the scroll would count as mouse travel.
    m_input.firstPos.X += step.X;
    m_input.firstPos.Y += step.Y;
    if (tablet) {
        m_input.tabletOfs.X += step.X;
        m_input.tabletOfs.Y += step.Y;
    }
    return true;
}

bool CDrawWindowCore::doAutoScroll(const sPos& pos) {
    return doAutoScroll(pos, tabletRecognised(m_tablet), false);
}

void CDrawWindowCore::TimerAutoScrollTimer() {
    // Uses the last noted position, so scrolling goes on while the mouse rests at the edge.
    doAutoScroll(m_input.clientPos);
}

void CDrawWindowCore::endAutoScroll() {
    // Tested before the flag is cleared below; a view that never scrolled needs no update here.
    if (m_input.autoScrolled && m_view->isNeedToUpdateRotVram())
        m_view->updateViewNow(true, nullptr);
    m_input.autoScrolled = false;
    setAutoScrollTimer(false);
    m_input.tabletOfs = sPos{};
}

void CDrawWindowCore::setAutoScrollTimer(bool on) {
    // Only records the state; no timer is started or stopped here.
    m_input.autoScrollTimer = on;
}
