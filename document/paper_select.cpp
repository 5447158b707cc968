// The document's selections: queries of the mask list, the marching ants, the two mask
// switches and the events that make, combine, move, rename, reorder and delete masks.  Each
// event records itself and its undo record only with undo (a user's command); playback passes
// undo false.

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "base/appprofile.h"
#include "document/fill/ellipsefiller.h"
#include "document/fill/figurefill.h"
#include "document/fill/polygonfiller.h"
#include "document/geometry/layergeometry.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "document/pen/paperpixelput.h"
#include "foundation/blockvch.h"
#include "foundation/byteimage.h"
#include "paint/stroke.h"
#include "platform/cursor.h"
#include "platform/keyboard.h"

namespace {

// The mask's unique id, -1 without a mask.
int32_t uidOf(const CMaskData* md) {
    return md != nullptr ? md->uniqueID : -1;
}

}  // namespace

// ---- queries and views ---------------------------------------------------------------------

int32_t TPaper::getMaskCount() const {
    return m_lists.maskMngr ? m_lists.maskMngr->getMaskCount() : 0;
}

CMaskData* TPaper::getMaskData(int32_t idx) const {
    return m_lists.maskMngr ? m_lists.maskMngr->getMask(idx) : nullptr;
}

bool TPaper::hasActiveMask() const {
    return m_lists.maskMngr && m_lists.maskMngr->hasActiveMask();
}

bool TPaper::hasActiveMaskImage() const {
    return hasMask(getActiveMaskData());
}

bool TPaper::isActiveMaskExtend() const {
    return m_lists.maskMngr && m_lists.maskMngr->hasExtendSize(-1);
}

// pos is a window position, converted by the owner before the lookup. The result -1 means that
// there is no active mask image or no owner window to ask, as opposed to a value of 0 in the mask.
int32_t TPaper::getViewMaskValue(const sPos& pos) const {
    const CMaskData* md = getActiveMaskData();
    if (!hasMask(md) || m_ownerDW == nullptr) return -1;
    sPos p;
    m_ownerDW->convToCanvasPos(p, pos);
    return md->getMaskValue(p.X, p.Y);
}

// Chooses the combine mode from the keys held at this moment. With the old shortcuts Shift adds,
// Ctrl subtracts and both intersect; otherwise Alt takes the place of Ctrl. Without an active mask
// image there is nothing to combine with, so the keys are ignored.
eMaskAddType TPaper::getMaskAddType() const {
    if (!hasActiveMaskImage()) return matNew;
    const platform::KeyState& keys = platform::keyState();
    auto down = [&](int32_t vk) { return (keys.asyncKeyState(vk) & 0x8000) != 0; };
    const bool old = AppProfile().UseOldShortCut;
    const bool ctrl = down(platform::VK_CONTROL);
    const bool alt = down(platform::VK_MENU);
    if (down(platform::VK_SHIFT)) {
        if (old && ctrl) return matAnd;
        return (old || !alt) ? matAdd : matAnd;
    }
    return ((old && ctrl) || (!old && alt)) ? matSub : matNew;
}

bool TPaper::showAnts(IAntDC* dc, const sSize& sz) {
    return m_selection.bVisMask && m_lists.maskMngr && m_lists.maskMngr->showAnts(dc, sz);
}

// A negative midx stands for the active mask. updateSelectWindowAll refreshes the list as a whole,
// which eventSelectActivate needs because the old and the new active entry both change there.
void TPaper::updateSelectWindow(int32_t midx) {
    IPaperToolPalette* tool = toolPalette();
    if (tool == nullptr) return;
    tool->UpdateMaskView(midx < 0 ? getActiveMaskIndex() : midx);
}

void TPaper::updateSelectWindowAll() {
    if (IPaperToolPalette* tool = toolPalette()) tool->UpdateMaskView();
}

void TPaper::updateMaskPreview() {
    if (m_lists.maskMngr) m_lists.maskMngr->updatePreviewAll();
    updateSelectWindowAll();
}

bool TPaper::createAnts(const sSize* psz) {
    if (!m_lists.maskMngr) return false;
    return psz != nullptr ? m_lists.maskMngr->createAnts(*psz, -1)
                          : m_lists.maskMngr->createAntsEx(-1);
}

bool TPaper::walkAnts() {
    return m_lists.maskMngr && m_lists.maskMngr->walkAnts();
}

void TPaper::setAntsOfs(const TPoint& ofs) {
    if (m_lists.maskMngr) m_lists.maskMngr->setAntsOfs(ofs);
}

void TPaper::getAntsOfs(TPoint& ofs) const {
    if (m_lists.maskMngr) m_lists.maskMngr->getAntsOfs(ofs);
}

// Both switches are stored before the redraw is asked for, because showAnts tests bVisMask and
// would otherwise go by the old state.
void TPaper::updateAnts(bool enb, bool vis) {
    m_selection.bEnbMask = enb;
    m_selection.bVisMask = vis;
    createAnts(&m_canvas.m_paperSize);
    invalidateView(false);
}

bool TPaper::canSplitLayerWithMask() const {
    const CLayerData* ld = getActiveLayerData();
    return m_ownerDW != nullptr && m_ownerDW->canAcceptEditCmd(false, false, false) &&
           m_selection.bEnbMask && ld != nullptr && ld->visible && hasActiveMaskImage();
}

// Previews and ants depend on the mask positions, so both are remade after a move; a refused move
// leaves them untouched.
bool TPaper::moveMask(const sPos& pos) {
    if (!m_lists.maskMngr || !m_lists.maskMngr->moveMasks(pos)) return false;
    m_lists.maskMngr->updatePreviewAll();
    remakeAnts();
    return true;
}

// ---- helpers ------------------------------------------------------------------------------

bool TPaper::pushMaskRecord(CUndoObj& obj, udCmdName cn, int32_t n0, int32_t n1, int32_t n2,
                            int32_t n3, SUndoPushData* data) {
    if (data == nullptr) return pushUndo(obj, cn, n0, n1, n2, n3);
    return pushUndo(obj, cn, n0, n1, n2, n3, *data);
}

int32_t TPaper::maskStateWord() const {
    // Packs both switches into one number, visible in the first word and enabled in the second, so
    // that one undo record can carry the state before and after a change.
    return LDATA::fromWords(m_selection.bVisMask ? 1 : 0, m_selection.bEnbMask ? 1 : 0).all;
}

void TPaper::activateAfter(TFlowImage* flow, int32_t idx, int32_t midx) {
    // Passing undo false keeps the activation from being recorded by itself: the caller's own
    // record already describes the change, and a single undo step must take back both.
    eventSelectActivate(flow, idx, midx, false);
}

// ---- the switches --------------------------------------------------------------------------

bool TPaper::eventMaskVisible(bool sw, bool undo) {
    // The returned value is the switch as it stands afterwards, not success: with no active mask
    // the request is ignored and the old state comes back.
    setMaskSwitch(m_selection.bVisMask, sw, 13, undo);
    invalidateView(false);
    return m_selection.bVisMask;
}

bool TPaper::eventMaskEnable(bool sw, bool undo) {
    setMaskSwitch(m_selection.bEnbMask, sw, 14, undo);
    return m_selection.bEnbMask;
}

void TPaper::setMaskSwitch(bool& flag, bool sw, uint8_t code, bool undo) {
    // flag is a reference into m_selection, so maskStateWord sees the assignment, and the first
    // word must be taken before it. Showing a mask that was enabled but hidden goes from the words
    // 0, 1 to 1, 1.
    const int32_t before = maskStateWord();
    if (hasActiveMask()) flag = sw;
    if (!undo) return;
    const int32_t after = maskStateWord();
    const int32_t idx = ActiveLayer();
    const int32_t cur = getActiveMaskIndex();
    if (m_lists.eventMngr)
        m_lists.eventMngr->pushEventSelectCmdData2(idx, cur, before, after, code);
    CUndoObj none;
    pushMaskRecord(none, udcnMaskState, idx, cur, before, after);
}

// ---- whole-mask events ---------------------------------------------------------------------

bool TPaper::eventSelectAll(TFlowImage* flow, int32_t idx, bool undo) {
    const CLayerData* ld = getLayerData(idx);
    if (flow == nullptr || !m_lists.maskMngr || ld == nullptr || !ld->imageTC) return false;
    platform::WaitCursorScope wait;
    TChannel& alpha = flow->Alpha();
    const sBox whole{0, 0, alpha.FPSZ().x, alpha.FPSZ().y};
    // The flow's alpha serves as a scratch plane: filled solid for the mask and cleared right
    // after, before the result is checked, so that a failure leaves no full coverage for a later
    // stroke.
    alpha.fillBox(whole, 255);
    const int32_t cur = getActiveMaskIndex();
    std::unique_ptr<CMaskData> replaced;
    const bool made = m_lists.maskMngr->replaceMask(
        cur, alpha, {ld->imageTC->width(), ld->imageTC->height()}, ld->viewPos, replaced, matNew);
    alpha.fillBox(whole, 0);
    if (!made) return false;
    if (undo) {
        if (m_lists.eventMngr) m_lists.eventMngr->pushEventSelectCmd(idx, cur, 20);
        // The mask that left the list is moved into the undo object, which owns it from here;
        // without undo it is destroyed at the end of this method.
        CUndoObj obj;
        obj.hold(std::move(replaced));
        pushMaskRecord(obj, udcnMaskReplace, idx, cur, uidOf(getActiveMaskData()), 0);
    }
    m_selection.bEnbMask = true;
    m_selection.bVisMask = true;
    const bool ok = createAnts(&m_canvas.m_paperSize);
    invalidateView(false);
    updateSelectWindow(-1);
    return ok;
}

bool TPaper::eventSelectDelete(TFlowImage* flow, int32_t idx, bool undo) {
    (void)flow;
    if (!hasActiveMaskImage()) return false;
    const int32_t cur = getActiveMaskIndex();
    std::unique_ptr<CMaskData> deleted;
    const bool ok = m_lists.maskMngr->deleteMask(cur, deleted);
    if (ok && undo) {
        if (m_lists.eventMngr) m_lists.eventMngr->pushEventSelectCmd(idx, cur, 1);
        // Recorded like a replacement, with the id of whatever mask is active now, or -1 when
        // there is none; eventSelectRemove, which takes an entry out of the list, has its own
        // record.
        CUndoObj obj;
        obj.hold(std::move(deleted));
        pushMaskRecord(obj, udcnMaskReplace, idx, cur, uidOf(getActiveMaskData()), 0);
    } else {
        // No record can describe the change: none may refer to the list as it was.
        disposeUndoAll();
    }
    m_lists.maskMngr->deleteAnts();
    invalidateView(false);
    updateSelectWindow(-1);
    return ok;
}

bool TPaper::eventSelectInvert(TFlowImage* flow, int32_t idx, bool undo) {
    (void)flow;
    if (!hasActiveMaskImage()) return false;
    platform::WaitCursorScope wait;
    const int32_t cur = getActiveMaskIndex();
    std::unique_ptr<CMaskData> old;
    const bool ok = m_lists.maskMngr->invertMaskEx(cur, old);
    if (ok && undo) {
        if (m_lists.eventMngr) m_lists.eventMngr->pushEventSelectCmd(idx, cur, 3);
        const int32_t uid = uidOf(getActiveMaskData());
        CUndoObj obj;
        // invertMaskEx may hand back the old mask or nothing. A mask handed back is held, so undo
        // can put it in place again; otherwise there is nothing to keep and the record just names
        // the inversion.
        if (old) {
            obj.hold(std::move(old));
            pushMaskRecord(obj, udcnMaskReplace, idx, cur, uid, 0);
        } else {
            pushMaskRecord(obj, udcnMaskInvert, idx, cur, uid, 0);
        }
    }
    m_lists.maskMngr->updatePreview();
    createAnts(&m_canvas.m_paperSize);
    invalidateView(false);
    updateSelectWindow(-1);
    return ok;
}

bool TPaper::eventMoveActiveMask(const sPos& ofs, bool undo) {
    CMaskData* md = getActiveMaskData();
    // A zero offset is refused, so a move by nothing leaves no event or undo record behind.
    if (!hasMask(md) || (ofs.X == 0 && ofs.Y == 0)) return false;
    // viewPos is subtracted when mapping to the paper, so moving right lowers it: an offset of 10
    // turns viewPos.X 5 into -5 and shows mask x 0 at paper x 5 instead of -5.
    md->viewPos.X -= ofs.X;
    md->viewPos.Y -= ofs.Y;
    if (undo) {
        const int32_t idx = ActiveLayer();
        const int32_t cur = getActiveMaskIndex();
        if (m_lists.eventMngr)
            m_lists.eventMngr->pushEventSelectCmdData2(idx, cur, ofs.X, ofs.Y, 8);
        CUndoObj none;
        pushMaskRecord(none, udcnMaskMovePos, idx, cur, ofs.X, ofs.Y);
    }
    m_lists.maskMngr->updatePreview(md);
    const bool ok = createAnts(&m_canvas.m_paperSize);
    updateSelectWindow(-1);
    invalidateView(false);
    return ok;
}

// ---- list events ---------------------------------------------------------------------------

bool TPaper::eventSelectActivate(TFlowImage* flow, int32_t idx, int32_t midx, bool undo) {
    (void)flow;
    if (!m_lists.maskMngr) return false;
    const int32_t old = getActiveMaskIndex();
    // setCurIndex reports the index now in force, which need not be the one asked for. The event
    // keeps the request, the undo record the resulting and the previous index, and the return
    // value tells whether the request was met.
    const int32_t now = m_lists.maskMngr->setCurIndex(midx);
    if (undo) {
        if (m_lists.eventMngr) m_lists.eventMngr->pushEventSelectCmd(idx, midx, 5);
        CUndoObj none;
        pushMaskRecord(none, udcnMaskActivate, idx, now, uidOf(getActiveMaskData()), old);
    }
    createAnts(&m_canvas.m_paperSize);
    invalidateView(false);
    updateSelectWindowAll();
    return now == midx;
}

bool TPaper::eventSelectName(TFlowImage* flow, int32_t idx, int32_t midx, const std::string& name,
                             bool undo) {
    (void)flow;
    // Resolved before the event is pushed, so the event names a definite mask even when the caller
    // passed -1.
    if (midx < 0) midx = getActiveMaskIndex();
    CMaskData* md = getMaskData(midx);
    if (md == nullptr) return false;
    if (undo) {
        if (m_lists.eventMngr) m_lists.eventMngr->pushEventSelectName(midx, name);
        SUndoPushData data;
        data.name0 = md->title;
        data.name1 = name;
        CUndoObj none;
        pushMaskRecord(none, udcnMaskName, idx, midx, 0, 0, &data);
    }
    md->title = name;
    updateSelectWindow(-1);
    return true;
}

bool TPaper::eventSelectInsert(TFlowImage* flow, int32_t idx, int32_t midx, bool undo) {
    if (!m_lists.maskMngr) return false;
    // The active index is read before the insertion, because a new entry may shift it. A negative
    // midx places the new mask right after the active one: active 2 gives index 3.
    const int32_t old = getActiveMaskIndex();
    return recordInserted(flow, idx, m_lists.maskMngr->insertMask(midx < 0 ? old + 1 : midx), 0,
                          old, undo);
}

bool TPaper::eventSelectDuplicate(TFlowImage* flow, int32_t idx, int32_t midx, bool undo) {
    if (!m_lists.maskMngr) return false;
    const int32_t old = getActiveMaskIndex();
    return recordInserted(flow, idx, m_lists.maskMngr->duplicateMask(midx < 0 ? old : midx), 4, old,
                          undo);
}

// Shared end of insertion and duplication: r is the manager's result, negative when it refused, in
// which case nothing is recorded or activated.
bool TPaper::recordInserted(TFlowImage* flow, int32_t idx, int32_t r, uint8_t code, int32_t old,
                            bool undo) {
    if (r < 0) return false;
    if (undo) {
        if (m_lists.eventMngr) m_lists.eventMngr->pushEventSelectCmd(idx, r, code);
        CUndoObj none;
        // A new mask (code 0) takes the next default caption, a duplicate none.
        SUndoPushData data;
        if (code == 0) data.caption = m_lists.maskMngr->getTotalNum();
        // The words hold the active index before and after, such as 2 and 3, so that undo can
        // return to the earlier mask. An old index of -1 becomes 65535 in its word.
        pushMaskRecord(none, udcnMaskInsert, idx, r, uidOf(getMaskData(r)),
                       LDATA::fromWords(uint16_t(old), uint16_t(r)).all, &data);
    }
    activateAfter(flow, idx, r);
    return true;
}

bool TPaper::eventSelectRemove(TFlowImage* flow, int32_t idx, int32_t midx, bool undo) {
    // The last mask cannot be removed; the test also stops the call when there is no mask list, as
    // the count is then 0.
    if (getMaskCount() < 2) return false;
    const int32_t old = getActiveMaskIndex();
    if (midx < 0) midx = old;
    std::unique_ptr<CMaskData> removed;
    if (!m_lists.maskMngr->removeMask(midx, removed)) return false;
    // Which mask follows is the manager's choice, so its index is read back after the removal,
    // both for the record and for activateAfter.
    const int32_t now = getActiveMaskIndex();
    if (undo) {
        if (m_lists.eventMngr) m_lists.eventMngr->pushEventSelectCmd(idx, midx, 2);
        const int32_t uid = uidOf(removed.get());
        CUndoObj obj;
        obj.hold(std::move(removed));
        pushMaskRecord(obj, udcnMaskRemove, idx, midx, uid,
                       LDATA::fromWords(uint16_t(old), uint16_t(now)).all);
    }
    activateAfter(flow, idx, now);
    return true;
}

bool TPaper::eventSelectCutOutside(TFlowImage* flow, int32_t idx, int32_t midx, bool undo) {
    if (!m_lists.maskMngr) return false;
    if (midx < 0) midx = getActiveMaskIndex();
    std::unique_ptr<CMaskData> replaced;
    // A refused cut ends here without a record. After a successful one the cut mask becomes the
    // active one, whichever was active before.
    if (!m_lists.maskMngr->cutOutside(midx, replaced)) return false;
    if (undo) {
        if (m_lists.eventMngr) m_lists.eventMngr->pushEventSelectCmd(idx, midx, 6);
        const int32_t cur = getActiveMaskIndex();
        CUndoObj obj;
        obj.hold(std::move(replaced));
        pushMaskRecord(obj, udcnMaskReplace, idx, cur, uidOf(getActiveMaskData()), 0);
    }
    activateAfter(flow, idx, midx);
    return true;
}

bool TPaper::eventSelectMove(TFlowImage* flow, int32_t idx, int32_t midxDst, int32_t midxSrc,
                             bool undo) {
    if (!m_lists.maskMngr) return false;
    // moveMask takes the destination first, while the event and the undo record below take the
    // source first. A negative result means that nothing moved.
    const int32_t r = m_lists.maskMngr->moveMask(midxDst, midxSrc);
    if (r < 0) return false;
    if (undo) {
        if (m_lists.eventMngr)
            m_lists.eventMngr->pushEventSelectCmdData2(idx, midxSrc, midxDst, 0, 7);
        CUndoObj none;
        pushMaskRecord(none, udcnMaskMove, idx, midxSrc, midxDst, uidOf(getMaskData(midxDst)));
    }
    activateAfter(flow, idx, r);
    return true;
}

bool TPaper::eventSelectBind(TFlowImage* flow, int32_t idx, int32_t dst, int32_t src,
                             eMaskAddType mat, bool undo) {
    if (!m_lists.maskMngr) return false;
    platform::WaitCursorScope wait;
    std::unique_ptr<CMaskData> replaced;
    // dst takes the combination and becomes active, and what it replaced goes to the undo record.
    // The event and the record name src before dst, the reverse of the order in this call.
    if (!m_lists.maskMngr->bindMask(dst, src, replaced, mat)) return false;
    if (undo) {
        if (m_lists.eventMngr)
            m_lists.eventMngr->pushEventSelectCmdData2(idx, src, dst, int32_t(mat), 9);
        CUndoObj obj;
        obj.hold(std::move(replaced));
        pushMaskRecord(obj, udcnMaskBind, idx, src, dst, int32_t(mat));
    }
    activateAfter(flow, idx, dst);
    return true;
}

// ---- masks made from a layer or from the current mask ----------------------------------------

bool TPaper::eventSelectFromLayer(TFlowImage* flow, int32_t idx, int32_t midx, eMaskLayerConv mlc,
                                  eMaskAddType mad, bool undo) {
    // Every caller passes matNew, and the event keeps no combine mode.
    (void)mad;
    const CLayerData* ld = getLayerData(idx);
    if (!m_lists.maskMngr || ld == nullptr) return false;
    const int32_t old = getActiveMaskIndex();
    if (midx < 0) midx = old;
    // The mask is built outside the list, so a layer that yields no mask, or an mlc other than the
    // two handled, leaves the list as it was.
    auto md = std::make_unique<CMaskData>(getMaskCount());
    bool made = false;
    switch (mlc) {
        case mlcValue:
            made = md->createMaskFromValue(*ld, true);
            break;
        case mlcMask:
            made = md->createMaskFromLayerMask(*ld);
            break;
        default:
            break;
    }
    if (!made) return false;
    CMaskData* added = md.get();
    const int32_t r = m_lists.maskMngr->insertMask(midx + 1, std::move(md));
    if (r < 0) return false;
    if (undo) {
        if (m_lists.eventMngr)
            m_lists.eventMngr->pushEventSelectCmdData2(idx, midx, int32_t(mlc), 0, 22);
        CUndoObj obj;
        // refer instead of hold: the new mask belongs to the list, and the undo object only points
        // to it.
        obj.refer(added);
        pushMaskRecord(obj, udcnMaskInsert2, idx, r, added->uniqueID,
                       LDATA::fromWords(uint16_t(old), uint16_t(r)).all);
    }
    activateAfter(flow, idx, r);
    // activateAfter leaves the two switches alone, so they are turned on here, which makes the
    // ants again.
    updateAnts(true, true);
    return true;
}

// Puts the finished mask in place for both inflate events, with ver 0 for the one that keeps the
// size and 1 for the one that adds room. The event keeps midx as given, possibly -1, while the
// undo record takes the resolved index m.
bool TPaper::replaceInflated(int32_t idx, int32_t midx, std::unique_ptr<CMaskData> made, bool inf,
                             int32_t ver, bool undo) {
    const int32_t m = midx < 0 ? getActiveMaskIndex() : midx;
    made->makePreview(m_canvas.m_paperSize.x, m_canvas.m_paperSize.y);
    const int32_t uid = made->uniqueID;
    // made receives the mask it replaced.
    if (!m_lists.maskMngr->replaceMask(m, made)) return false;
    if (undo) {
        if (m_lists.eventMngr)
            m_lists.eventMngr->pushEventSelectCmdData2(idx, midx, inf ? 1 : 0, ver, 10);
        CUndoObj obj;
        obj.hold(std::move(made));
        pushMaskRecord(obj, udcnMaskReplace, idx, m, uid, 0);
    }
    updateAnts(true, true);
    return true;
}

bool TPaper::eventSelectInflate(TFlowImage* flow, int32_t idx, int32_t midx, bool inf, bool undo) {
    (void)flow;
    const CMaskData* old = getMaskData(midx < 0 ? getActiveMaskIndex() : midx);
    if (!hasActiveMaskImage() || !hasMask(old)) return false;
    platform::WaitCursorScope wait;
    // The result goes into a second mask of the same size as old, so nothing can spread past the
    // edges of its image; eventSelectInflate2 adds room for that.
    auto md = std::make_unique<CMaskData>(old->index, old->maskTC->width(), old->maskTC->height());
    if (!md->hasMask()) return false;
    const bool ok = inf ? md->maskTC->makeInflateFast_Old(*old->maskTC)
                        : md->maskTC->makeDeflateFast(*old->maskTC);
    if (!ok) return false;
    md->viewPos = old->viewPos;
    md->title = old->title;
    return replaceInflated(idx, midx, std::move(md), inf, 0, undo);
}

bool TPaper::eventSelectInflate2(TFlowImage* flow, int32_t idx, int32_t midx, bool inf, bool undo) {
    (void)flow;
    const CMaskData* old = getMaskData(midx < 0 ? getActiveMaskIndex() : midx);
    sRect enb;
    // An empty mask has no content rectangle and is refused: there is no edge to move.
    if (!hasMask(old) || !old->getMaskEnbRect(enb)) return false;
    sRect whole;
    old->getMaskRect(whole);
    platform::WaitCursorScope wait;
    // A side the content reaches gets one more pixel, so that it can spread past it.
    const int32_t l = enb.x0 == whole.x0 ? 1 : 0;
    const int32_t t = enb.y0 == whole.y0 ? 1 : 0;
    const int32_t r = enb.x1 == whole.x1 ? 1 : 0;
    const int32_t b = enb.y1 == whole.y1 ? 1 : 0;
    const CBlockVCH& src = *old->maskTC;
    // Example: a 100 by 80 mask whose content touches only the left side gets l = 1, so w = 101
    // and h = 80, and the old pixels are copied one column to the right.
    const int32_t w = src.width() + l + r;
    const int32_t h = src.height() + t + b;
    std::unique_ptr<CBlockVCH> work;
    if (l + t + r + b > 0) {
        work = std::make_unique<CBlockVCH>(w, h);
        if (!work->isEnable() || !work->copyArea(src, l, t)) return false;
    }
    const CBlockVCH& from = work ? *work : src;
    auto md = std::make_unique<CMaskData>(old->index, w, h);
    if (!md->hasMask()) return false;
    const bool ok = inf ? md->maskTC->makeInflateFast(from) : md->maskTC->makeDeflateFast(from);
    if (!ok) return false;
    // An added column or row on the left or top shifts the content, and viewPos follows: old x 0
    // at viewPos.X 5 lay on paper x -5, and so does new x 1 at viewPos.X 6.
    md->viewPos = {old->viewPos.X + l, old->viewPos.Y + t};
    md->title = old->title;
    return replaceInflated(idx, midx, std::move(md), inf, 1, undo);
}

// Common net for edits that allocate: an exception is reported and becomes false. Nothing done
// before the throw is taken back here, so a body must order its steps or use scope objects
// accordingly.
bool TPaper::guardedEdit(const std::function<bool()>& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        err_memHandler();
    } catch (...) {
        err_stdHandler();
    }
    return false;
}

// ---- figures ---------------------------------------------------------------------------------

namespace {

// The stroke's opacity kept and set to 1 while a figure is filled.
class COpaqueScope {
  public:
    // Restoring in the destructor gives the stroke its opacity back on early returns and on
    // exceptions caught by guardedEdit too.
    explicit COpaqueScope(TStroke& s) : m_stroke(s), m_old(s.getOpaque()) { s.setOpaque(1.0f); }
    ~COpaqueScope() { m_stroke.setOpaque(m_old); }
    COpaqueScope(const COpaqueScope&) = delete;
    COpaqueScope& operator=(const COpaqueScope&) = delete;

  private:
    TStroke& m_stroke;
    float m_old;
};

}  // namespace

// Frame for the figure selections: make builds and initialises the filler, fill writes its
// coverage into the alpha and returns 0 for nothing, and record pushes the event. The callers'
// lambdas capture by reference, which holds because all three run before this method returns.
bool TPaper::selectFigure(
    TFlowImage* flow, int32_t idx, eMaskAddType mat, bool undo,
    const std::function<std::unique_ptr<CFillMngr>(const SStrokePutTarget&, TStroke&)>& make,
    const std::function<int32_t(CFillMngr&, TChannel&)>& fill,
    const std::function<void(int32_t cur)>& record) {
    if (idx < 0 || idx > MaxLayer()) return false;
    setFlow(flow, idx, false);
    sBox box;
    if (!makeSelectFigure(flow, idx, mat, undo, make, fill, box)) {
        // A figure that fills nothing or cannot be combined leaves no coverage in the flow's
        // alpha for the next stroke to paint with (its replay never saw it).
        if (flow != nullptr) flow->clearAlpha();
        return false;
    }
    // The event follows the undo record.
    if (undo && m_lists.eventMngr) record(getActiveMaskIndex());
    m_selection.bEnbMask = true;
    m_selection.bVisMask = true;
    refreshView(flow, idx, box, true);
    updateSelectWindow(-1);
    return true;
}

bool TPaper::makeSelectFigure(
    TFlowImage* flow, int32_t idx, eMaskAddType mat, bool undo,
    const std::function<std::unique_ptr<CFillMngr>(const SStrokePutTarget&, TStroke&)>& make,
    const std::function<int32_t(CFillMngr&, TChannel&)>& fill, sBox& box) {
    TStroke* stroke = getActiveTStroke();
    const CLayerData* ld = getLayerData(idx);
    if (stroke == nullptr || flow == nullptr || !m_lists.maskMngr || ld == nullptr || !ld->imageTC)
        return false;
    return guardedEdit([&] {
        platform::WaitCursorScope wait;
        // The opacity must be 1 before make runs, since the filler is built from the stroke.
        COpaqueScope opaque(*stroke);
        std::unique_ptr<CFillMngr> filler = make(strokePutTarget(), *stroke);
        if (!filler) return false;
        filler->tones = false;
        filler->getUpdateBox(box);
        filler->dispatchMode();
        filler->setAlphaMode(255);
        TChannel& alpha = flow->Alpha();
        // The alpha is cleared before the fill, so that replaceMask receives the figure alone.
        alpha.fillBox({0, 0, alpha.FPSZ().x, alpha.FPSZ().y}, 0);
        if (fill(*filler, alpha) == 0) return false;
        const int32_t cur = getActiveMaskIndex();
        std::unique_ptr<CMaskData> replaced;
        if (!m_lists.maskMngr->replaceMask(cur, alpha,
                                           {ld->imageTC->width(), ld->imageTC->height()},
                                           ld->viewPos, replaced, mat))
            return false;
        if (undo) {
            CUndoObj obj;
            obj.hold(std::move(replaced));
            pushMaskRecord(obj, udcnMaskReplace, idx, cur, uidOf(getActiveMaskData()), 0);
        }
        m_lists.maskMngr->createAnts(m_canvas.m_paperSize, -1);
        return true;
    });
}

bool TPaper::eventSelectRect(TFlowImage* flow, int32_t idx, const sFPos& p0, const sFPos& p1,
                             eMaskAddType mat, bool undo) {
    return selectFigure(
        flow, idx, mat, undo,
        [&](const SStrokePutTarget& t, TStroke& s) -> std::unique_ptr<CFillMngr> {
            auto f = std::make_unique<CFillMngr>(t, s);
            return f->initBoxFill(p0, p1) ? std::move(f) : nullptr;
        },
        [](CFillMngr& f, TChannel& a) { return f.boxFill(a); },
        [&](int32_t cur) { m_lists.eventMngr->pushEventSelectDrawCmd(idx, cur, p0, p1, mat, 16); });
}

bool TPaper::eventSelectPolygon(TFlowImage* flow, int32_t idx, const sFPos* plist, int32_t n,
                                eMaskAddType mat, bool undo) {
    if (plist == nullptr || n < 1) return false;
    return selectFigure(
        flow, idx, mat, undo,
        [&](const SStrokePutTarget& t, TStroke& s) -> std::unique_ptr<CFillMngr> {
            // The fill lambda casts back to CPolygonFiller, which is valid only because this
            // lambda builds exactly that type; the two must be changed together.
            auto f = std::make_unique<CPolygonFiller>(t, s);
            return f->initPolygonFill(plist, n) ? std::move(f) : nullptr;
        },
        [](CFillMngr& f, TChannel& a) { return static_cast<CPolygonFiller&>(f).polygonFill(a); },
        [&](int32_t cur) { m_lists.eventMngr->pushEventSelectPoly(idx, cur, n, plist, mat); });
}

bool TPaper::eventSelectEllipse(TFlowImage* flow, int32_t idx, int32_t ver, const sFPos& p0,
                                const sFPos& p1, eMaskAddType mat, bool undo) {
    return selectFigure(
        flow, idx, mat, undo,
        [&](const SStrokePutTarget& t, TStroke& s) -> std::unique_ptr<CFillMngr> {
            // The type built here must match the cast in the fill lambda. Codes 16 and 19 separate
            // the rectangle from the ellipse, which share one event call.
            auto f = std::make_unique<CEllipseFiller>(t, s, ver);
            return f->initEllipseFill(p0, p1) ? std::move(f) : nullptr;
        },
        [](CFillMngr& f, TChannel& a) { return static_cast<CEllipseFiller&>(f).ellipseFill(a); },
        [&](int32_t cur) { m_lists.eventMngr->pushEventSelectDrawCmd(idx, cur, p0, p1, mat, 19); });
}

// ---- layers and masks ------------------------------------------------------------------------

bool TPaper::eventSelectSplitLayer(TFlowImage* flow, int32_t idx, int32_t midx, int32_t ver,
                                   bool copy, bool undo) {
    const int32_t m = midx < 0 ? getActiveMaskIndex() : midx;
    const CMaskData* md = getMaskData(m);
    CLayerData* ld = getLayerData(idx);
    if (!hasMask(md) || !m_selection.bEnbMask || ld == nullptr || !ld->visible || !ld->imageTC)
        return false;
    // A full list refuses the new layer: found out before the layer is cut.
    if (!m_lists.layerMngr->canAddLayer()) return false;
    return guardedEdit([&] {
        platform::WaitCursorScope wait;
        SUndoPushData data;
        // The complete alpha is saved first, as both the undo record and the failed insertion
        // below depend on it. A failed save is thrown as bad_alloc to reach the memory handler of
        // guardedEdit.
        if (!saveAlphaArea(data.alpha, *ld->imageTC,
                           {0, 0, ld->imageTC->width(), ld->imageTC->height()}))
            throw std::bad_alloc();
        // The part must be taken before the cut, while the layer still has its alpha under the
        // mask; with copy the layer is not cut at all.
        std::unique_ptr<CLayerData> part = makeMaskedLayer(*ld, md);
        if (!part) return false;
        if (!copy) applyMaskToLayerAlpha(*ld, md, ver);
        CLayerData* partPtr = part.get();
        const int32_t pos = m_lists.layerMngr->insertLayer(idx + 1, std::move(part));
        if (pos < 0) {
            // Puts the saved alpha back, so that a refused insertion leaves the source layer
            // uncut.
            swapAlpha(data.alpha, *ld->imageTC);
            return false;
        }
        if (undo) {
            if (m_lists.eventMngr && ver == 0) m_lists.eventMngr->pushEventSelectCmd(idx, midx, 11);
            if (m_lists.eventMngr && ver == 1) {
                // Bit 16 carries copy above the version: ver 1 gives 1 for a split and 65537 for a
                // copy.
                const int32_t v = (ver & 0xFFFF) | (copy ? 1 << 16 : 0);
                m_lists.eventMngr->pushEventSelectCmdData2(idx, midx, v, 0, 24);
            }
            CUndoObj obj;
            obj.refer(partPtr);
            pushMaskRecord(obj, udcnComplexSplitWithMask, idx, ld->uniqueID, midx, 0, &data);
        }
        EventLayerActive(flow, pos);
        dispatchView(pos);
        return true;
    });
}

bool TPaper::eventEditCutLayer(TFlowImage* flow, int32_t idx, int32_t midx, bool undo) {
    const CMaskData* md = getMaskData(midx < 0 ? getActiveMaskIndex() : midx);
    CLayerData* ld = getLayerData(idx);
    if (!hasMask(md) || !m_selection.bEnbMask || ld == nullptr) return false;
    return guardedEdit([&] {
        platform::WaitCursorScope wait;
        // Copying comes first: when the clipboard copy fails, the layer is still whole and nothing
        // has been recorded.
        if (undo) {
            // Playback leaves the clipboard alone.
            if (m_ownerDW == nullptr || !m_ownerDW->copyLayerToClipboardWithMask(idx, midx))
                return false;
            if (m_lists.eventMngr) m_lists.eventMngr->pushEventLayerCmd(idx, midx, 9);
            // Stocked before the alpha changes, while the layer still has the state that undo has
            // to bring back.
            UndoStock(idx, udcnAlphaFill);
        }
        applyMaskToLayerAlpha(*ld, md, 0);
        EventLayerActive(flow, idx);
        dispatchView(idx);
        return true;
    });
}

// Frame for the layer mask commands: callers supply the event, the undo name and the change
// itself. record is called only when an event manager exists, so the lambdas need no check.
bool TPaper::changeLayerAlpha(TFlowImage* flow, int32_t idx, bool undo,
                              const std::function<void()>& record, udCmdName cn,
                              const std::function<void(CLayerData&)>& change) {
    CLayerData* ld = getLayerData(idx);
    if (ld == nullptr || !ld->imageTC) return false;
    setFlow(flow, idx, false);
    if (undo) {
        if (m_lists.eventMngr) record();
        UndoStock(idx, cn);
    }
    change(*ld);
    // The change went to the layer directly, so the flow's copy is out of date and is loaded
    // afresh before the view is updated.
    setFlow(flow, idx, true);
    dispatchView(idx);
    return true;
}

bool TPaper::eventLayerMaskFill(TFlowImage* flow, int32_t idx, uint32_t cc, bool undo) {
    // Code 24 belongs to pushEventLayerCmd here and is unrelated to the 24 of the split event,
    // which goes through another call.
    return changeLayerAlpha(
        flow, idx, undo, [&] { m_lists.eventMngr->pushEventLayerCmd(idx, int32_t(cc), 24); },
        udcnAlphaFill, [&](CLayerData& ld) { ld.fillAlpha(cc); });
}

bool TPaper::eventLayerMaskNega(TFlowImage* flow, int32_t idx, bool undo) {
    return changeLayerAlpha(
        flow, idx, undo, [&] { m_lists.eventMngr->pushEventLayerCmd(idx, 0, 25); }, udcnCmdNotAlpha,
        [](CLayerData& ld) { ld.notAlpha(); });
}

bool TPaper::eventSelectCopyLayerMask(TFlowImage* flow, int32_t idx, int32_t midx, bool undo) {
    const CMaskData* md = getMaskData(midx < 0 ? getActiveMaskIndex() : midx);
    if (md == nullptr) return false;
    // md is captured by value and copyTo runs inside this call, so the pointer stays valid. The
    // event keeps midx as given, -1 included.
    return changeLayerAlpha(
        flow, idx, undo, [&] { m_lists.eventMngr->pushEventSelectCmd(idx, midx, 21); },
        udcnAlphaFill, [md](CLayerData& ld) { md->copyTo(ld); });
}
