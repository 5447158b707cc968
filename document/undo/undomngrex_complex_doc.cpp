// Complex records of changes that reach beyond the layer list: a layer moved together with the
// active mask, a free transform of a layer and a mask, the canvas turned, resized, cropped or
// resampled.  These put the document's own state back through IUndoPaper.

#include <memory>
#include <utility>

#include "document/image/anchoroffset.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "document/undo/undolayerops.h"
#include "document/undo/undomngrex.h"
#include "document/undo/undopaper.h"
#include "foundation/geometry.h"

namespace {

bool isCanvasCmd(udCmdName cn) {
    return cn == udcnComplexResize || cn == udcnComplexReso || cn == udcnComplexCrop;
}

}  // namespace

bool CUndoMngrEx::fillDocRecord(CUndoData& rec, CLayerMngr& lm, CUndoObj& obj, SUndoPushData& data,
                                int32_t n0, int32_t n1, int32_t n2, int32_t n3, bool& takeObj) {
    const udCmdName cn = rec.cmdName;
    CLayerData* ld = nullptr;
    switch (cn) {
        case udcnComplexMoveLayerSelectPos: {
            // n0: the layer's index and the low 16 bits of its id; n1: the same of the mask.
            // The low bits alone cannot tell apart ids that differ by a multiple of 65536: the
            // layer and the mask there must have the whole ids the caller gives.
            const LDATA li(n0);
            const LDATA mi(n1);
            ld = lm.getLayer(li.w0());
            CMaskMngr* mm = ownerPaper != nullptr ? ownerPaper->getUndoMaskMngr() : nullptr;
            const CMaskData* md = mm != nullptr ? mm->getMask(mi.w0()) : nullptr;
            if (ld == nullptr || ld->uniqueID != data.layerID ||
                uint16_t(data.layerID) != li.w1() || md == nullptr || md->uniqueID != data.maskID ||
                uint16_t(data.maskID) != mi.w1() || obj.get<CLayerData>() == nullptr ||
                !obj.isOwned())
                return false;
            rec.setBox(undoLayerBox(*ld));
            rec.layerID = ld->uniqueID;
            rec.dataVal0 = n0;
            rec.dataVal1 = n1;
            rec.dataVal2 = n2;
            rec.dataVal3 = n3;
            rec.dataID1 = md->uniqueID;
            takeObj = true;
            return true;
        }
        case udcnComplexLayerAndMaskFreeTransform: {
            // obj: the mask at n1 before the transform; the record keeps a copy of the layer
            // image as it is now.
            ld = lm.getLayer(n0);
            CMaskMngr* mm = ownerPaper != nullptr ? ownerPaper->getUndoMaskMngr() : nullptr;
            const CMaskData* md = obj.get<CMaskData>();
            if (ld == nullptr || !ld->imageTC || mm == nullptr || !mm->chkIndex(n1) ||
                md == nullptr)
                return false;
            if (!obj.isOwned() && mm->getMask(n1) != md) return false;
            setPushedValues(rec, *ld, n0, n1, n2, n3);
            rec.image = std::make_unique<CBlockVMTC>(*ld->imageTC);
            if (obj.isOwned()) {
                takeObj = true;
            } else {
                rec.dataObj.refer(obj.get<CMaskData>());
            }
            return true;
        }
        case udcnComplexRot90All:
            ld = lm.getLayer(n0);
            if (ld == nullptr || ownerPaper == nullptr) return false;
            rec.setBox(undoLayerBox(*ld));
            rec.layerID = ld->uniqueID;
            rec.dataVal0 = n0;
            rec.dataVal1 = n1;
            rec.dataPaper = ownerPaper;
            return true;
        case udcnComplexResize:
        case udcnComplexReso:
        case udcnComplexCrop:
            // obj: the layer list before the change; the layer at n0 is of the new list.
            ld = lm.getLayer(n0);
            if (ld == nullptr || ownerPaper == nullptr || obj.get<CLayerMngr>() == nullptr ||
                !obj.isOwned())
                return false;
            if (cn == udcnComplexReso && data.masks.isSet() &&
                (data.masks.get<CMaskMngr>() == nullptr || !data.masks.isOwned()))
                return false;
            rec.setBox(undoLayerBox(*ld));
            rec.layerIdx = n0;
            rec.layerID = ld->uniqueID;
            rec.dataPaper = ownerPaper;
            if (cn == udcnComplexCrop) {
                rec.dataVal0 = data.box.x;
                rec.dataVal1 = data.box.y;
                rec.dataVal2 = data.box.w;
                rec.dataVal3 = data.box.h;
            } else {
                rec.dataVal0 = cn == udcnComplexResize ? n3 : 0;
                rec.dataVal1 = n1;
                rec.dataVal2 = n2;
                if (cn == udcnComplexReso) rec.dataSubObj = std::move(data.masks);
            }
            takeObj = true;
            return true;
        default:
            return false;
    }
}

bool CUndoMngrEx::applyDocRecord(CUndoData& rec, CLayerMngr& lm, bool undo, int32_t& idx, sBox& box,
                                 bool& handled) {
    handled = true;
    const udCmdName cn = rec.cmdName;
    CMaskMngr* mm = ownerPaper != nullptr ? ownerPaper->getUndoMaskMngr() : nullptr;
    switch (cn) {
        case udcnComplexMoveLayerSelectPos: {
            const int32_t i = lm.findLayer(rec.layerID);
            CLayerData* saved = rec.dataObj.get<CLayerData>();
            const int32_t midx = rec.dataVal1.w0();
            const CMaskData* md = mm != nullptr ? mm->getMask(midx) : nullptr;
            // Everything checked before anything changes.
            if (i < 0 || saved == nullptr || !rec.dataObj.isOwned() || !hasMask(md) ||
                md->uniqueID != rec.dataID1 || ownerPaper == nullptr)
                return false;
            const int32_t savedId = saved->uniqueID;
            rec.dataVal0.setW1(uint16_t(lm.getLayer(i)->uniqueID));
            if (!exchangeHeldLayer(lm, rec.dataObj, i)) return false;
            rec.layerID = savedId;
            const int32_t sign = undo ? -1 : 1;
            ownerPaper->moveSelect(midx, {sign * rec.dataVal2.all, sign * rec.dataVal3.all}, false);
            const CLayerData* replaced = rec.dataObj.get<CLayerData>();
            const sBox rb = replaced != nullptr ? undoLayerBox(*replaced) : sBox{};
            rec.setPos(0, 0);
            rec.setSize({rb.w, rb.h});
            rec.getBox(box);
            idx = i;
            break;
        }
        case udcnComplexLayerAndMaskFreeTransform: {
            CLayerData* ld = lm.getLayer(rec.layerIdx);
            if (ld == nullptr || !ld->imageTC || !rec.image || mm == nullptr ||
                !mm->chkIndex(rec.dataVal0.all) || rec.dataObj.get<CMaskData>() == nullptr ||
                !rec.dataObj.isOwned())
                return false;
            // The layer image and the saved one exchange the record's box through a copy.
            const sBox rb = rec.getBox();
            CBlockVMTC tmp(*ld->imageTC);
            sPos p0{rb.x, rb.y};
            sBox b0 = rb;
            ld->imageTC->copyArea(*rec.image, p0, b0);
            sPos p1{rb.x, rb.y};
            sBox b1 = rb;
            rec.image->copyArea(tmp, p1, b1);
            ld->updatePreview();
            // A kept copy of the mask itself (the document's transform changes the mask in
            // place) and the mask exchange their content: the mask stays the one its older
            // records refer to.  Another mask is exchanged whole.
            CMaskData* now = mm->getMask(rec.dataVal0.all);
            if (now->uniqueID == rec.dataObj.get<CMaskData>()->uniqueID) {
                now->swapContent(*rec.dataObj.get<CMaskData>());
            } else {
                std::unique_ptr<CMaskData> md = rec.dataObj.take<CMaskData>();
                rec.dataObj.forget();
                rec.dataObj.hold(mm->replaceAt(rec.dataVal0.all, std::move(md)));
            }
            ownerPaper->updateAnts(true, true);
            rec.getBox(box);
            idx = rec.layerIdx;
            break;
        }
        case udcnComplexRot90All: {
            IUndoPaper* paper = rec.dataPaper;
            if (paper == nullptr) return false;
            const bool ok = paper->doRot90(rec.dataVal1.all == 0);
            const sBox b = rec.getBox();
            rec.setBox({b.x, b.y, b.h, b.w});
            rec.dataVal1 = rec.dataVal1.all == 0 ? 1 : 0;
            rec.getBox(box);
            // The state lives in dataVal1: bNowRedo is left alone.
            return ok;
        }
        default:
            if (!isCanvasCmd(cn)) {
                handled = false;
                return false;
            }
            break;
    }
    if (!isCanvasCmd(cn)) {
        rec.bNowRedo = !rec.bNowRedo;
        return true;
    }

    // The canvas records: the saved layer list installed, the current one kept.
    IUndoPaper* paper = rec.dataPaper;
    CLayerMngr* saved = rec.dataObj.get<CLayerMngr>();
    if (paper == nullptr || saved == nullptr || !rec.dataObj.isOwned()) return false;
    CUndoObj* savedMasks = cn == udcnComplexReso ? &rec.dataSubObj : nullptr;
    if (savedMasks != nullptr && savedMasks->isSet() &&
        (savedMasks->get<CMaskMngr>() == nullptr || !savedMasks->isOwned()))
        return false;
    const sSize installedSize = saved->getPaperSize();
    std::unique_ptr<CLayerMngr> list = rec.dataObj.take<CLayerMngr>();
    if (!paper->__replaceLayerMngr(installedSize.x, installedSize.y, list)) {
        rec.dataObj.forget();
        rec.dataObj.hold(std::move(list));
        return false;
    }
    // list now holds the list taken out of the document.
    const sSize takenSize = list->getPaperSize();
    rec.dataObj.forget();
    rec.dataObj.hold(std::move(list));
    CLayerMngr* installed = undoLayerMngrOf(ownerObj);
    if (installed == nullptr) installed = &lm;

    if (cn == udcnComplexResize) {
        const pgType place = pgType(rec.dataVal0.b0());
        sPos out;
        if (undo) {
            out = getAnchorOffset({rec.dataVal1.all, rec.dataVal2.all}, installedSize, place);
            paper->moveMask({-out.X, -out.Y});
        } else {
            out = getAnchorOffset(rec.size, takenSize, place);
            paper->moveMask(out);
        }
    } else if (cn == udcnComplexCrop) {
        const int32_t x = rec.dataVal0.all;
        const int32_t y = rec.dataVal1.all;
        paper->moveMask(undo ? sPos{x, y} : negatedPos(x, y));
    } else if (savedMasks != nullptr && savedMasks->isSet()) {
        // masks receives the list taken out, or keeps the saved one when the document refuses.
        std::unique_ptr<CMaskMngr> masks = savedMasks->take<CMaskMngr>();
        paper->__replaceMaskMngr(installedSize.x, installedSize.y, masks);
        savedMasks->forget();
        savedMasks->hold(std::move(masks));
    }
    if (cn != udcnComplexCrop) {
        const sSize was = rec.size;
        rec.setSize({rec.dataVal1.all, rec.dataVal2.all});
        rec.dataVal1 = was.x;
        rec.dataVal2 = was.y;
    }
    rec.getBox(box);
    rec.bNowRedo = !rec.bNowRedo;
    idx = installed->getCurIndex();
    return true;
}
