/*
 * Works out which document commands the main window offers, as a set of flags computed afresh on
 * each call. The clipboard and the free-transform state are read first, because they settle the
 * one flag that needs no document window. Without a window, or during a transform, the rest keep
 * their false defaults. Otherwise they combine two edit gates, which differ in whether network
 * mode is allowed, with checks on the paper.
 */
#include "shell/editmenustate.h"

#include "docio/clipformats.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "shell/drawwindowcore.h"
#include "shell/mainformcore.h"

namespace {

int32_t visibleLayerCount(const TPaper& p) {
    int32_t n = 0;
    for (int32_t i = 0; i < p.getLayerCount(); ++i) {
        const CLayerData* ld = p.getLayerData(i);
        if (ld != nullptr && ld->visible) ++n;
    }
    return n;
}

}  // namespace

SEditMenuState editMenuState(CMainFormCore& main) {
    SEditMenuState s;
    CDrawWindowCore* ac = main.AC();
    // Also true without a document window, so that an image on the clipboard still enables
    // newFromClipboard.
    const bool noTf = ac == nullptr || ac->paper().freeTransformer() == nullptr;
    const bool clip = canPasteImage(main.clipboardWindow());
    s.newFromClipboard = clip && noTf;
    if (ac == nullptr || !noTf) return s;
    TPaper& p = ac->paper();
    const bool edit = ac->canAcceptEditCmd(false, false, true);
    const bool editNet = ac->canAcceptEditCmd(true, false, true);
    const bool undo = ac->canUndo();
    const bool redo = ac->canRedo();
    s.undo = undo;
    s.redo = redo;
    s.undoClear = undo || redo;
    s.cut = edit && ac->isMaskEnable(-1);
    const CLayerData* ld = p.getActiveLayerData();
    s.copyLayer = editNet && ld != nullptr && ld->imageTC != nullptr;
    s.copyImage = editNet;
    s.paste = edit && clip;
    s.fill = editNet;
    s.del = ac->canDeleteWithSelect() || editNet;
    s.selectAll = edit;
    s.selectCancel = edit && p.hasActiveMaskImage() && ac->canChangeView();
    s.imageSize = s.imageReso = s.imageFlipH = s.imageFlipV = edit;
    s.imageRot90 = s.imageRot180 = s.imageRot270 = s.imageInvert = edit;
    s.layerNew = !ac->eventPlaying() && p.state().m_paperMode != PM_NETWORK && p.CanLayerAdd(-1);
    s.layerDup = editNet;
    s.layerDel = edit && p.CanLayerDelete();
    s.layerMergeDown = edit && p.CanLayerCombLower(p.ActiveLayer());
    s.layerFlipH = s.layerFlipV = s.layerRot180 = s.layerRotate = s.layerScale = editNet;
    s.layerOptions = edit;
    // With 3 of 5 layers shown both commands are enabled, with 5 of 5 only hiding.
    const int32_t shown = visibleLayerCount(p);
    s.showAllLayers = edit && shown < p.getLayerCount();
    s.hideAllLayers = edit && shown > 0;
    return s;
}
