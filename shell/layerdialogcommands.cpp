/*
 * Fills the layer and mask dialogs' records from the document and turns their answers into
 * operations on the paper. The two option functions compare the answer with the present data and
 * issue an operation for a name, setting or position only where it differs, while a crop runs
 * whenever it is asked for. Operations can replace the data behind a pointer, so it is fetched
 * again before later steps rely on it.
 */
#include "shell/layerdialogcommands.h"

#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/masks/maskdata.h"
#include "document/paper.h"

namespace {

std::string cutName(const std::string& name) {
    return name.size() > kLayerNameMax ? name.substr(0, kLayerNameMax) : name;
}

}  // namespace

TNewLayerValue newLayerValueOf(const TPaper& paper) {
    TNewLayerValue v;
    // Without a layer manager the name stays empty.
    if (paper.layerMngr() != nullptr) v.Name = paper.layerMngr()->getNextCaption();
    return v;
}

bool applyNewLayer(TPaper& paper, TFlowImage* flow, const TNewLayerValue& v,
                   const std::string& proposed) {
    if (!paper.CanLayerAdd(-1)) return false;
    const std::string name = v.Name == proposed ? std::string() : cutName(v.Name);
    const sSize size = paper.paperSize();
    if (!paper.eventLayerAddEx(flow, paper.ActiveLayer() + 1, size.x, size.y, v.LayerMode,
                               uint32_t(v.Opaque), v.Color, name, true, true))
        return false;
    paper.UpdateVRAM(true, true);
    return true;
}

TLayerOptionValue layerOptionValueOf(const CLayerData& ld) {
    TLayerOptionValue v;
    v.X = ld.viewPos.X;
    v.Y = ld.viewPos.Y;
    v.Crop = false;
    v.Name = ld.title;
    v.LayerMode = TLayerMode(ld.mode);
    v.Opaque = ld.trans;
    v.Dither = ld.ditherEnable;
    v.DitherDensity = ld.dither;
    return v;
}

bool applyLayerOption(TPaper& paper, TFlowImage* flow, int32_t idx, const TLayerOptionValue& v) {
    CLayerData* ld = paper.getLayerData(idx);
    if (ld == nullptr) return false;
    // Cut before the comparison, so an overlong name whose cut form equals the present title
    // causes no rename.
    const std::string name = cutName(v.Name);
    if (name != ld->title) paper.eventLayerName(flow, idx, name, true);
    if (v.Opaque != ld->trans) paper.EventLayerTrans(idx, uint8_t(v.Opaque), true);
    // The switch and the density travel in one operation, so a change of either sends both.
    if (v.Dither != ld->ditherEnable || v.DitherDensity != ld->dither)
        paper.eventLayerDither(idx, v.Dither, uint8_t(v.DitherDensity), true);
    if (v.LayerMode != ld->mode) paper.EventLayerMode(idx, v.LayerMode, true);
    if (v.Crop) paper.eventLayerCutOutside(flow, idx, true);
    // The crop may have replaced the layer and moved its view position.
    ld = paper.getLayerData(idx);
    // The operation takes an offset, present minus wanted: a view position of 10 with 4 wanted
    // passes 6. It is worked out after the crop, from the position the crop left.
    if (ld != nullptr && (v.X != ld->viewPos.X || v.Y != ld->viewPos.Y))
        paper.eventLayerMove(flow, idx, ld->viewPos.X - v.X, ld->viewPos.Y - v.Y, true);
    return true;
}

TMaskOptionValue maskOptionValueOf(const CMaskData& md) {
    TMaskOptionValue v;
    v.X = md.viewPos.X;
    v.Y = md.viewPos.Y;
    v.Crop = false;
    v.Name = md.title;
    return v;
}

bool applyMaskOption(TPaper& paper, TFlowImage* flow, int32_t idx, const TMaskOptionValue& v) {
    // The mask is always the active one; idx is only handed on to the operations.
    CMaskData* md = paper.getActiveMaskData();
    if (md == nullptr) return false;
    const std::string name = cutName(v.Name);
    if (name != md->title) paper.eventSelectName(flow, idx, paper.getActiveMaskIndex(), name, true);
    md = paper.getActiveMaskData();
    // A mask without an image has nothing to crop or move, so the answer is complete once the name
    // is handled, and that counts as success.
    if (md == nullptr || !md->hasMask()) return true;
    if (v.Crop) paper.eventSelectCutOutside(flow, idx, -1, true);
    md = paper.getActiveMaskData();
    if (md == nullptr) return true;
    const sPos ofs{md->viewPos.X - v.X, md->viewPos.Y - v.Y};
    // A zero offset issues no move, and the view is invalidated only when the move reports
    // success.
    if ((ofs.X != 0 || ofs.Y != 0) && paper.eventMoveActiveMask(ofs, true))
        paper.invalidateView(false);
    return true;
}
