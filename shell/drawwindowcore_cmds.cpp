// The document commands of the window: whole-image and layer commands, the canvas size and
// resolution, layers and their properties, fill and delete inside the selection, the
// clipboard's copy, cut and paste, undo and redo.

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "base/appprofile.h"
#include "base/warningbox.h"
#include "docio/clipformats.h"
#include "document/drawwindowcmds.h"
#include "document/geometry/layergeometry.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/masks/maskdata.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "document/pen/paperpixelput.h"
#include "foundation/tmtc.h"
#include "foundation/ttc.h"
#include "paint/stroke.h"
#include "palette/toolformstate.h"
#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "shell/documentdialogs.h"
#include "shell/drawwindowcore.h"
#include "shell/drawwindowview.h"
#include "shell/playbackdriver.h"

namespace {

constexpr const char* kMsgAskDisposeUndo = "すべての 取り消し/やり直し を破棄してよろしいですか?";
constexpr const char* kMsgNoBitmap = "ビットマップデータがクリップボードにありません!";
// The longest name a layer or mask keeps from its dialog.
constexpr size_t kMaxNameLength = 32766;

// The first kMaxNameLength characters of a UTF-8 name (never a part of one).
std::string cutName(const std::string& s) {
    // A byte of the form 10xxxxxx continues a character, so the loop counts the other bytes, one
    // per character. The cut falls on the first byte of character 32767, which keeps a multi-byte
    // character whole. A name of exactly 32766 characters ends the loop without a cut and comes
    // back unchanged.
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (chars == kMaxNameLength) return s.substr(0, i);
        ++chars;
    }
    return s;
}

// The document's pen state prepared for its document's puts again (after the layer list
// changed).
void preparePen(TPaper& paper) {
    // The cast gives null both when no stroke is active and when the active stroke is of another
    // kind; in either case there is nothing to prepare.
    if (auto* stroke = dynamic_cast<TStroke*>(paper.getActiveStroke()))
        prepareStrokePixelFuncs(*stroke, paper.strokePutTarget());
}

// The window's view and the palette refreshed after a command that succeeded; its result.
bool refreshedIf(CDrawWindowCore& w, bool ok) {
    // A command that failed leaves the view alone. Callers that must refresh even after a failure
    // call refreshAfterEvent themselves.
    if (ok) w.refreshAfterEvent(false, true, true);
    return ok;
}

// The document's active flow image, or own when none is named.
TFlowImage* activeFlowOr(const TPaper& paper, TFlowImage* own) {
    TFlowImage* f = paper.getActiveFlow();
    return f != nullptr ? f : own;
}

}  // namespace

// The id is an address used as an identity: windows that share one m_app give the same id, and a
// window without one gives its own address. The copy and paste commands below get their id from
// here, so they agree on the owner.
platform::WindowId CDrawWindowCore::clipboardWindow() const {
    const void* owner = m_app != nullptr ? static_cast<const void*>(m_app) : this;
    return reinterpret_cast<platform::WindowId>(owner);
}

// A window may run without a palette; the call then does nothing, so callers need no test of their
// own.
void CDrawWindowCore::refreshPaletteViews() {
    if (m_palette == nullptr) return;
    m_palette->UpdateLayerView();
    m_palette->UpdateMaskView();
}

// ---- whole image and layers ----

bool CDrawWindowCore::doPaperCmd(ePaperCmd cmd, bool refresh) {
    if (!canAcceptEditCmd(false, false, true)) return false;
    const platform::WaitCursorScope wait;
    TFlowImage* f = m_flow.get();
    switch (cmd) {
        case cmdFlipTB:
            m_paper->EventEditUpsideDown(f, true);
            break;
        case cmdFlipLR:
            m_paper->EventEditMirror(f, true);
            break;
        case cmdRot90:
            m_paper->EventEditRotate(f, true, true);
            // A quarter turn exchanges the paper's width and height, which the flips and the half
            // turn do not, so only the two quarter turns renew the caption.
            updateCaption(false);
            break;
        case cmdRot180:
            m_paper->EventEdit180(f, true);
            break;
        case cmdRot270:
            m_paper->EventEditRotate(f, false, true);
            updateCaption(false);
            break;
        case cmdNeg:
            m_paper->EventEditNegaPosi(f, true);
            break;
        default:
            // Commands meant for a single layer, such as cmdFlipTBEx, end here, before the undo is
            // disposed of and the view refreshed, so a refused command changes nothing.
            return false;
    }
    // Without the new undo, the undo is disposed of once the whole-image command has run. This has
    // to stay after the switch, so that a command refused there does not cost the user the undo.
    if (!m_paper->isUsingNewUndo()) m_paper->EventEditUndoDispose();
    refreshAfterEvent(refresh, true, true);
    return true;
}

// Works on the active layer only and returns the event's own result. The quarter turns have no
// layer form here: cmdRot90 and cmdRot270 fall to the default and are refused. The palette and the
// view are renewed even when the event reports failure.
bool CDrawWindowCore::doLayerCmd(ePaperCmd cmd) {
    if (!canAcceptEditCmd(true, false, true)) return false;
    const platform::WaitCursorScope wait;
    TFlowImage* f = m_flow.get();
    const int32_t idx = m_paper->ActiveLayer();
    bool ok = false;
    switch (cmd) {
        case cmdFlipTB:
            ok = m_paper->orgEventLayerUpsideDown(f, idx, true);
            break;
        case cmdFlipLR:
            ok = m_paper->orgEventLayerMirror(f, idx, true);
            break;
        case cmdRot180:
            ok = m_paper->orgEventLayer180(f, idx, true);
            break;
        case cmdNeg:
            ok = m_paper->eventLayerNega(f, idx, true);
            break;
        case cmdFlipTBEx:
            ok = m_paper->eventLayerFlipTB(f, idx, true);
            break;
        case cmdFlipLREx:
            ok = m_paper->eventLayerFlipLR(f, idx, true);
            break;
        case cmdRot180Ex:
            ok = m_paper->eventLayerRot180(f, idx, true);
            break;
        default:
            return false;
    }
    refreshPaletteViews();
    m_view->UpdateView(true);
    return ok;
}

void CDrawWindowCore::changePaperColor(uint32_t cc) {
    m_paper->EventEditPC(cc, true);
    refreshAfterEvent(false, true, true);
}

// Shared by resizePaper and changeReso, and to be called after the event, since it reads the new
// paper size. The zoom or the window size is settled first, then everything is redrawn, and last
// the palette learns the size and renews its lists.
void CDrawWindowCore::afterPaperResize() {
    updateCaption(false);
    if (m_view->CheckZoomAuto()) {
        // With automatic zoom on, the zoom follows the new paper size; otherwise the window's size
        // is corrected instead. The second argument is true when bit 4 of EnbAutoSize is clear.
        m_view->ZoomAuto(false, (AppProfile().EnbAutoSize & 4) == 0);
    } else {
        formSizeCorrect(false);
    }
    UpdateAll();
    if (m_palette != nullptr) {
        const sSize ps = m_paper->paperSize();
        m_palette->SetDisplaySize(this, ps.x, ps.y);
    }
    refreshPaletteViews();
}

bool CDrawWindowCore::resizePaper() {
    if (!canAcceptEditCmd(false, false, true)) return false;
    const sSize ps = m_paper->paperSize();
    SImageSizeValue v{ps.x, ps.y, 4, m_paper->paperDPI()};
    if (!documentDialogs().execImageSizeDialog(v)) return false;
    // Accepting the dialog with the same width and height counts as no change, even if another
    // anchor cell was picked, so no event is raised.
    if (v.width == ps.x && v.height == ps.y) return false;
    // Pending painting is done before the resize starts, so that it does not wait behind the work.
    m_shell.paintNow();
    const platform::WaitCursorScope wait;
    const bool ok = m_paper->eventEditResize(m_flow.get(), v.width, v.height,
                                             anchorOfCell(v.anchorCell), 1, true);
    afterPaperResize();
    return ok;
}

// Size and resolution change independently. Going from 100 x 100 at 72 dpi to 200 x 200 at 144
// resamples the image and then sets the dpi; changing only the dpi leaves the pixels alone and
// skips afterPaperResize. Accepting the dialog without any change returns true.
bool CDrawWindowCore::changeReso() {
    if (!canAcceptEditCmd(false, false, true)) return false;
    const sSize ps = m_paper->paperSize();
    const int32_t dpi = m_paper->paperDPI();
    SResolutionValue v{ps.x, ps.y, dpi, 0};
    if (!documentDialogs().execResolutionDialog(v)) return false;
    bool ok = true;
    if (v.width != ps.x || v.height != ps.y) {
        m_shell.paintNow();
        const platform::WaitCursorScope wait;
        ok = m_paper->eventEditResolutionHQ2(m_flow.get(), v.width, v.height, 1, true);
        afterPaperResize();
    }
    // This comes after the resampling and does not depend on its result.
    if (v.dpi != dpi) m_paper->setPaperDPI(v.dpi);
    return ok;
}

bool CDrawWindowCore::createLayer(TLayerMode lm) {
    // The accelerator reaches here without the menu's test: no layer is added while an event
    // file plays into the document.
    if (!canAcceptEditCmd(false, false, true)) return false;
    const bool can = m_paper->CanLayerAdd(-1);
    if (!can) return false;
    TFlowImage* f = activeFlowOr(*m_paper, m_flow.get());
    if (m_paper->eventLayerAdd(f, lm, true)) {
        preparePen(*m_paper);
        refreshAfterEvent(false, true, true);
    }
    // The result is CanLayerAdd's answer; whether eventLayerAdd succeeded decides only the pen
    // preparation and the refresh above.
    return can;
}

bool CDrawWindowCore::createLayerDlg() {
    if (!canAcceptEditCmd(false, false, true) || !m_paper->CanLayerAdd(-1)) return false;
    const CLayerMngr* lm = m_paper->layerMngr();
    TNewLayerValue v;
    v.Name = lm != nullptr ? lm->getNextCaption() : std::string();
    // The proposal is copied before the dialog runs, because the dialog writes the user's entry
    // into the same v.Name.
    const std::string proposed = v.Name;
    if (!documentDialogs().execNewLayerDialog(v)) return false;
    if (isInKeyOnly()) updateEventProcs(true);
    // A name left as proposed is passed on as an empty string, and only a name the user changed
    // travels with the event. If "Layer 3" is proposed and kept, the event gets ""; if it is
    // changed to "Sky", it gets "Sky".
    const std::string name = v.Name == proposed ? std::string() : v.Name;
    TFlowImage* f = activeFlowOr(*m_paper, m_flow.get());
    const sSize ps = m_paper->paperSize();
    // The clamp has to come before the cast: a negative value would otherwise wrap to a huge
    // unsigned one. An entry of 300 becomes 255 and one of -5 becomes 0.
    const uint32_t opaque = static_cast<uint32_t>(std::clamp(v.Opaque, 0, 255));
    // The position passed is one past the active layer's index, and the layer takes the full paper
    // size.
    const bool ok = m_paper->eventLayerAddEx(f, m_paper->ActiveLayer() + 1, ps.x, ps.y, v.LayerMode,
                                             opaque, v.Color, name, true, true);
    if (ok) {
        m_paper->UpdateVRAM(true, true);
        preparePen(*m_paper);
        refreshAfterEvent(false, true, true);
    }
    return ok;
}

bool CDrawWindowCore::deleteCurLayer() {
    if (!canAcceptEditCmd(false, false, true) || !m_paper->CanLayerDelete()) return false;
    return refreshedIf(*this, m_paper->doLayerDelete(m_flow.get(), m_paper->ActiveLayer(), true));
}

bool CDrawWindowCore::duplicateLayer() {
    if (!canAcceptEditCmd(false, false, true)) return false;
    const bool ok = m_paper->eventLayerCopy(m_flow.get(), m_paper->ActiveLayer(), true);
    refreshAfterEvent(false, true, true);
    return ok;
}

bool CDrawWindowCore::bindLayerLower(int32_t ver) {
    const int32_t idx = m_paper->ActiveLayer();
    // The combine test is made for the same idx that the event then gets. A non-zero ver selects
    // eventLayerBindBelow and is handed on to it; 0 selects EventLayerCombLower, which takes no
    // version.
    if (!canAcceptEditCmd(false, false, true) || !m_paper->CanLayerCombLower(idx)) return false;
    const bool ok = ver != 0 ? m_paper->eventLayerBindBelow(m_flow.get(), idx, ver, true)
                             : m_paper->EventLayerCombLower(m_flow.get(), idx, true);
    refreshAfterEvent(false, true, true);
    return ok;
}

bool CDrawWindowCore::doLayerVisAll(bool vis) {
    if (!canAcceptEditCmd(false, false, true)) return false;
    return refreshedIf(*this, m_paper->eventLayerVisAll(m_paper->ActiveLayer(), vis, true));
}

bool CDrawWindowCore::doLayerRotate() {
    if (!canAcceptEditCmd(true, false, true)) return false;
    float angle = 0;
    if (!documentDialogs().execRotationDialog(angle)) return false;
    // The angle goes on as the dialog left it; an accepted angle of 0 still raises the event.
    return m_paper->eventLayerRotate2(m_flow.get(), m_paper->ActiveLayer(), angle, true);
}

bool CDrawWindowCore::doLayerZoom() {
    if (!canAcceptEditCmd(true, false, true)) return false;
    const CLayerData* ld = m_paper->getActiveLayerData();
    if (ld == nullptr || ld->imageTC == nullptr) return false;
    // The dialog starts from the size of the layer's stored image, not from the paper's, so a
    // layer without an image is refused above. Of the values returned, only width and height are
    // used; the dpi is not written back.
    SResolutionValue v{ld->imageTC->width(), ld->imageTC->height(), m_paper->paperDPI(), 1};
    if (!documentDialogs().execResolutionDialog(v)) return false;
    return m_paper->eventLayerZoom2(m_flow.get(), m_paper->ActiveLayer(), v.width, v.height, true);
}

// Each property that differs from the layer becomes an event of its own, so accepting the dialog
// unchanged raises none, though the view is still refreshed and the result is true. The values are
// compared with ld, the layer itself rather than a copy, so ld must stay valid until the mode has
// been handled.
bool CDrawWindowCore::doLayerInfoWin() {
    if (!canAcceptEditCmd(false, false, true)) return false;
    const int32_t idx = m_paper->ActiveLayer();
    const CLayerData* ld = m_paper->getLayerData(idx);
    if (ld == nullptr) return false;
    TLayerOptionValue v;
    v.X = ld->viewPos.X;
    v.Y = ld->viewPos.Y;
    v.Name = ld->title;
    v.LayerMode = ld->mode;
    v.Opaque = ld->trans;
    v.Dither = ld->ditherEnable;
    v.DitherDensity = ld->dither;
    if (!documentDialogs().execLayerOptionDialog(v, ld->imageTC.get(), ld->viewSize.x,
                                                 ld->viewSize.y))
        return false;
    TFlowImage* f = m_flow.get();
    const std::string name = cutName(v.Name);
    if (name != ld->title) m_paper->eventLayerName(f, idx, name, true);
    // The value is clamped before it is compared, so an entry of 300 on a layer already at 255
    // raises no event.
    const auto opaque = static_cast<uint8_t>(std::clamp(v.Opaque, 0, 255));
    if (opaque != ld->trans) m_paper->EventLayerTrans(idx, opaque, true);
    const auto density = static_cast<uint8_t>(std::clamp(v.DitherDensity, 0, 255));
    if (v.Dither != ld->ditherEnable || density != ld->dither)
        m_paper->eventLayerDither(idx, v.Dither, density, true);
    if (v.LayerMode != ld->mode) m_paper->EventLayerMode(idx, v.LayerMode, true);
    // The crop comes before the move because it may shift the layer's position. The wanted
    // position is absolute, so the move below takes its distance from the position read afresh.
    // That distance is current minus wanted: from X 10 to X 25 it passes -15.
    if (v.Crop) m_paper->eventLayerCutOutside(f, idx, true);
    // The layer as the earlier steps left it.
    if (const CLayerData* now = m_paper->getLayerData(idx);
        now != nullptr && (v.X != now->viewPos.X || v.Y != now->viewPos.Y))
        m_paper->eventLayerMove(f, idx, now->viewPos.X - v.X, now->viewPos.Y - v.Y, true);
    refreshAfterEvent(false, true, true);
    return true;
}

// Edits the active mask in the same way as doLayerInfoWin edits a layer. The active layer is
// needed too, because its view size is given to the dialog.
bool CDrawWindowCore::DoMaskInfoWin() {
    const int32_t idx = m_paper->ActiveLayer();
    const int32_t midx = m_paper->getActiveMaskIndex();
    const CMaskData* md = m_paper->getMaskData(midx);
    const CLayerData* ld = m_paper->getLayerData(idx);
    if (md == nullptr || ld == nullptr) return false;
    TMaskOptionValue v;
    v.X = md->viewPos.X;
    v.Y = md->viewPos.Y;
    v.Name = md->title;
    if (!documentDialogs().execMaskOptionDialog(v, md->maskTC.get(), ld->viewSize.x,
                                                ld->viewSize.y))
        return false;
    TFlowImage* f = m_flow.get();
    const std::string name = cutName(v.Name);
    if (name != md->title) m_paper->eventSelectName(f, idx, midx, name, true);
    // The mask is fetched again after the rename, and cropping and moving are tried only if it
    // holds a mask. A mask without one can still be renamed.
    if (const CMaskData* now = m_paper->getMaskData(midx); hasMask(now)) {
        if (v.Crop) m_paper->eventSelectCutOutside(f, idx, -1, true);
        const CMaskData* after = m_paper->getMaskData(midx);
        if (after != nullptr) {
            // The offset is current minus wanted, read after the crop: a mask at X 40 that should
            // go to X 30 gives 10. A zero offset raises no event, and the view is invalidated only
            // when the move succeeds.
            const sPos ofs{after->viewPos.X - v.X, after->viewPos.Y - v.Y};
            if ((ofs.X != 0 || ofs.Y != 0) && m_paper->eventMoveActiveMask(ofs, true))
                m_paper->invalidateView(false);
        }
    }
    return true;
}

bool CDrawWindowCore::doLayerClipping() {
    return refreshedIf(*this, m_paper->eventLayerClipping(m_paper->ActiveLayer(), true));
}

bool CDrawWindowCore::doReleaseClippingGroup() {
    return refreshedIf(*this, m_paper->eventReleaseClippingGroup(m_paper->ActiveLayer(), true));
}

bool CDrawWindowCore::doBindClippingGroup() {
    return refreshedIf(*this, m_paper->eventBindClippingGroup(m_paper->ActiveLayer(), true));
}

bool CDrawWindowCore::notLayerMask() {
    if (!canAcceptEditCmd(true, false, true)) return false;
    return m_paper->eventLayerMaskNega(m_flow.get(), m_paper->ActiveLayer(), true);
}

bool CDrawWindowCore::fillLayerMask(uint32_t cc) {
    if (!canAcceptEditCmd(true, false, true)) return false;
    return m_paper->eventLayerMaskFill(m_flow.get(), m_paper->ActiveLayer(), cc, true);
}

// ---- the selection ----

bool CDrawWindowCore::isMaskEnable(int32_t midx) const {
    // A negative midx means the active mask. Both conditions are needed: a mask that exists counts
    // as disabled while the document's mask switch is off.
    return m_paper->getEnbMask() &&
           hasMask(m_paper->getMaskData(midx < 0 ? m_paper->getActiveMaskIndex() : midx));
}

bool CDrawWindowCore::canDeleteWithSelect() const {
    // The leading :: reaches the free function; without it the member of the same name would hide
    // it.
    return ::canDeleteWithSelect(*m_paper) && !isInKeyOnly();
}

bool CDrawWindowCore::doSelectFill(int32_t idx, uint32_t color, bool undo, bool rec) {
    return ::doSelectFill(*m_paper, m_flow.get(), idx, color, undo, rec);
}

bool CDrawWindowCore::doSelectDelete(int32_t idx, uint32_t color, bool undo, bool rec) {
    if (!canDeleteWithSelect()) return false;
    // The base class does the deleting once this window's own test has passed. The call must stay
    // qualified, or the method would call itself.
    return CHeadlessSelectOwner::doSelectDelete(idx, color, undo, rec);
}

bool CDrawWindowCore::deleteCommand() {
    // A pending free transform keeps the keys for itself.
    if (m_paper->freeTransformer() != nullptr) return false;
    const int32_t idx = m_paper->ActiveLayer();
    // A selection that can be deleted takes precedence and is filled using the canvas colour. Only
    // without one does the command go on to clear the whole active layer.
    if (canDeleteWithSelect()) return doSelectDelete(idx, m_paper->getCanvasColor(), true, true);
    if (!canAcceptEditCmd(true, false, true)) return false;
    m_paper->EventLayerClear(m_flow.get(), idx, true);
    refreshAfterEvent(false, true, true);
    return true;
}

// ---- the clipboard ----

bool CDrawWindowCore::pasteStd() {
    if (!canAcceptEditCmd(true, false, true)) return false;
    // The image is read in full before the document is touched, so an unusable clipboard ends in
    // the warning with the layer unchanged.
    std::unique_ptr<TMTC> img = getClipboardImage(clipboardWindow());
    if (img == nullptr) {
        showWarningMsg(kMsgNoBitmap);
        return false;
    }
    m_paper->eventLayerPaste(m_flow.get(), m_paper->ActiveLayer(), *img, nullptr, std::string(),
                             true);
    updateCaption(false);
    m_view->UpdateView(true);
    return true;
}

bool CDrawWindowCore::pasteNewLayer() {
    if (!canAcceptEditCmd(false, false, true)) return false;
    // Only the presence of an image is tested here; the reading happens in the paste below. A
    // paste that fails there returns false without the warning.
    if (!canPasteImage(clipboardWindow())) {
        showWarningMsg(kMsgNoBitmap);
        return false;
    }
    const bool ok =
        eventPasteNewLayerFromClipboard(*m_paper, clipboardWindow(), m_flow.get(), true);
    if (ok) {
        preparePen(*m_paper);
        refreshAfterEvent(false, true, true);
    }
    return ok;
}

namespace {

// Layer ld's whole stored image onto the clipboard as the DIB.
bool putLayerImage(platform::WindowId wnd, const CLayerData& ld) {
    if (ld.imageTC == nullptr) return false;
    const int32_t w = ld.imageTC->width();
    const int32_t h = ld.imageTC->height();
    // The temporary image is as large as the layer, so running out of memory is treated as an
    // ordinary failed copy instead of leaving the command as an exception.
    try {
        TMTC img(w, h);
        if (!ld.imageTC->bltTo(img, 0, 0, 255, false)) return false;
        return putClipboardImage(wnd, img, sBox{0, 0, w, h});
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

bool CDrawWindowCore::copyLayerToClipboardWithMask(int32_t idx, int32_t midx,
                                                   std::unique_ptr<CLayerData>* newld) {
    if (!isMaskEnable(midx)) return false;
    const CLayerData* ld = m_paper->getLayerData(idx < 0 ? m_paper->ActiveLayer() : idx);
    const CMaskData* md = m_paper->getMaskData(midx < 0 ? m_paper->getActiveMaskIndex() : midx);
    if (ld == nullptr || md == nullptr) return false;
    const platform::WaitCursorScope wait;
    std::unique_ptr<CLayerData> nl = makeMaskedLayer(*ld, md);
    if (nl == nullptr) return false;
    const platform::WindowId wnd = clipboardWindow();
    // The clipboard is cleared only after the masked layer has been made, so a copy refused by one
    // of the tests above leaves the old contents in place.
    const bool emptied = clearClipboard(wnd, false);
    putClipLayerAttr(wnd, *nl);
    sRect mr;
    sRect lr;
    ld->getLayerRect(lr);
    if (md->getMaskEnbRect(mr) && mr.x0 < lr.x1 && lr.x0 < mr.x1 && mr.y0 < lr.y1 &&
        lr.y0 < mr.y1) {
        // The rectangles exclude x1 and y1, so ones that merely touch do not overlap. A mask from
        // (10,20) to (60,70) over a layer from (0,0) to (50,100) meets it in (10,20) to (50,70),
        // stored as the box at 10,20 with width 40 and height 50.
        const sRect r{std::max(mr.x0, lr.x0), std::max(mr.y0, lr.y0), std::min(mr.x1, lr.x1),
                      std::min(mr.y1, lr.y1)};
        putClipBox(wnd, sBox{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    } else if (!emptied) {
        // Reached only when the mask and the layer do not overlap, so no box was written, and the
        // clear above reported failure. After a successful clear no mark is made.
        markClipBox(wnd);
    }
    // The masked layer goes through an image of its own, so that the flow image keeps the
    // active layer's pixels.
    const bool ok = putLayerImage(wnd, *nl);
    // The caller receives the masked layer only if the image was stored; on failure *newld keeps
    // its value. The move must follow putLayerImage, which still reads nl.
    if (ok && newld != nullptr) *newld = std::move(nl);
    return ok;
}

bool CDrawWindowCore::copyLayerToClipboardWithMask(int32_t idx, int32_t midx) {
    return copyLayerToClipboardWithMask(idx, midx, nullptr);
}

bool CDrawWindowCore::copyLayerToClipboard(int32_t idx) {
    const CLayerData* ld = m_paper->getLayerData(idx < 0 ? m_paper->ActiveLayer() : idx);
    // Tested before the clear, so a layer without an image does not empty the clipboard. Unlike
    // the masked copy, this one takes the whole layer and writes no box.
    if (ld == nullptr || ld->imageTC == nullptr) return false;
    const platform::WaitCursorScope wait;
    const platform::WindowId wnd = clipboardWindow();
    clearClipboard(wnd, false);
    putClipLayerAttr(wnd, *ld);
    return putLayerImage(wnd, *ld);
}

// Copies the document's view image over the full paper size rather than a single layer, so no
// layer attributes go with it.
bool CDrawWindowCore::copyVramToClipboard() {
    const TTC* vram = m_paper->viewImage();
    if (vram == nullptr) return false;
    const platform::WaitCursorScope wait;
    const platform::WindowId wnd = clipboardWindow();
    clearClipboard(wnd, true);
    const sSize ps = m_paper->paperSize();
    return putClipboardImage(wnd, *vram, sBox{0, 0, ps.x, ps.y});
}

bool CDrawWindowCore::cutCommand() {
    // Cutting needs an enabled active mask; without one the command is refused rather than falling
    // back to the whole layer as deleteCommand does.
    if (!canAcceptEditCmd(false, false, true) || !isMaskEnable(-1)) return false;
    return refreshedIf(*this,
                       m_paper->eventEditCutLayer(m_flow.get(), m_paper->ActiveLayer(), -1, true));
}

// ---- undo and redo ----

bool CDrawWindowCore::canUndo() {
    // The answer concerns the active layer, so it can change when another layer is selected.
    return canAcceptEditCmd(true, false, true) && m_paper->CanLayerUndo(m_paper->ActiveLayer());
}

bool CDrawWindowCore::canRedo() {
    return canAcceptEditCmd(true, false, true) && m_paper->canLayerRedo(m_paper->ActiveLayer());
}

bool CDrawWindowCore::Undo() {
    // The stroke is tested here and not in canUndo, so canUndo by itself does not tell whether
    // Undo will run during a stroke.
    if (!canUndo() || isStrokingNow()) return false;
    // The event requires a rectangle argument; its contents are not used here.
    TRect r{};
    TFlowImage* f = activeFlowOr(*m_paper, m_flow.get());
    return m_paper->eventLayerUndo(f, m_paper->ActiveLayer(), r);
}

bool CDrawWindowCore::Redo() {
    // The same guard as in Undo: the layer's history is not stepped while a stroke is being drawn.
    if (!canRedo() || isStrokingNow()) return false;
    TRect r{};
    TFlowImage* f = activeFlowOr(*m_paper, m_flow.get());
    return m_paper->eventLayerRedo(f, m_paper->ActiveLayer(), r);
}

// The result tells whether the question could be asked, not what was answered: true comes back
// after a No as well. While a stroke is drawn or the driver is playing, the user is not asked and
// nothing is disposed of.
bool CDrawWindowCore::disposeUndoAll() {
    if (isStrokingNow() || (m_driver != nullptr && m_driver->isPlaying())) return false;
    if (askConfirm(kMsgAskDisposeUndo, mbYes | mbNo) == mrYes) m_paper->disposeUndoAll();
    return true;
}
