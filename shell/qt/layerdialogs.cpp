/*
 * Each function reads the active layer or mask into a value or starts an angle at 0, lets an
 * overload of the same name edit it modally, and hands the answer with the active flow back to the
 * paper. A missing layer or mask, or a dialog that answers false, returns before anything is
 * applied.
 */
#include "shell/qt/layerdialogs.h"

#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "document/paper.h"
#include "shell/layerdialogcommands.h"
#include "shell/qt/layeroptionform.h"
#include "shell/qt/newlayerform.h"
#include "shell/qt/rotationform.h"

bool execNewLayerDialog(QWidget* owner, TPaper& paper) {
    if (!paper.CanLayerAdd(-1)) return false;
    TNewLayerValue v = newLayerValueOf(paper);
    // Kept from before the dialog, because v.Name may be edited there; applyNewLayer() gets both
    // names to compare.
    const std::string proposed = v.Name;
    if (!execNewLayerDialog(owner, v)) return false;
    return applyNewLayer(paper, paper.getActiveFlow(), v, proposed);
}

bool execLayerOptionDialog(QWidget* owner, TPaper& paper) {
    const int32_t idx = paper.ActiveLayer();
    const CLayerData* ld = paper.getLayerData(idx);
    if (ld == nullptr) return false;
    TLayerOptionValue v = layerOptionValueOf(*ld);
    if (!execLayerOptionDialog(owner, v, ld->imageTC.get(), ld->viewSize)) return false;
    const bool done = applyLayerOption(paper, paper.getActiveFlow(), idx, v);
    paper.UpdateVRAM(true, true);
    return done;
}

bool execMaskOptionDialog(QWidget* owner, TPaper& paper) {
    const int32_t idx = paper.ActiveLayer();
    const CLayerData* ld = paper.getLayerData(idx);
    const CMaskData* md = paper.getActiveMaskData();
    if (ld == nullptr || md == nullptr) return false;
    TMaskOptionValue v = maskOptionValueOf(*md);
    // A mask without an image still gets its dialog, with a null image standing for that case.
    const CBlockVCH* image = md->hasMask() ? md->maskTC.get() : nullptr;
    if (!execMaskOptionDialog(owner, v, image, ld->viewSize)) return false;
    return applyMaskOption(paper, paper.getActiveFlow(), idx, v);
}

bool execRotationDialog(QWidget* owner, TPaper& paper) {
    float angle = 0.0f;
    if (!execRotationDialog(owner, angle)) return false;
    return paper.eventLayerRotate2(paper.getActiveFlow(), paper.ActiveLayer(), angle, true);
}
