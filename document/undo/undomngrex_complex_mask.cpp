// Mask records: changes of the document's mask list (masks inserted, removed, replaced, made
// current, moved, inverted, shifted).  A record belongs to the active layer (layerIdx, layerID)
// and finds its mask again by index and full unique id.

#include <memory>
#include <new>
#include <utility>

#include "base/warningbox.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "document/undo/undomngrex.h"
#include "document/undo/undopaper.h"
#include "document/undorec/undotarget.h"

namespace {

sBox layerBoxOf(const CLayerData* ld) {
    if (ld == nullptr || !ld->imageTC) return {};
    return {0, 0, ld->imageTC->width(), ld->imageTC->height()};
}

// The mask at idx when it exists and has that unique id.
CMaskData* maskWithId(CMaskMngr& mm, int32_t idx, int32_t id) {
    CMaskData* md = mm.getMask(idx);
    return (md != nullptr && md->uniqueID == id) ? md : nullptr;
}

// The mask of the holder put in at idx; renumbered when it landed there.  False, the holder
// keeping the mask, when it holds none or idx is beyond the end.
bool insertHeldMask(CMaskMngr& mm, CUndoObj& holder, int32_t idx) {
    if (holder.get<CMaskData>() == nullptr || !holder.isOwned()) return false;
    if (idx < 0 || idx > mm.getMaskCount()) return false;
    std::unique_ptr<CMaskData> md = holder.take<CMaskData>();
    const int32_t pos = mm.insertAt(idx, std::move(md));
    if (pos < 0) {
        // insertAt frees a mask it could not place: the record no longer has it.
        holder.forget();
        return false;
    }
    if (pos == idx) mm.renumberIndex();
    return true;
}

// The mask at idx taken out into the holder; the last mask of the list stays (removeMask).
bool removeIntoHolder(CMaskMngr& mm, CUndoObj& holder, int32_t idx) {
    std::unique_ptr<CMaskData> md;
    if (!mm.removeMask(idx, md) || !md) return false;
    holder.hold(std::move(md));
    return true;
}

// A valid index made current; setCurIndex would append a mask for the index just past the end.
void makeCurrent(CMaskMngr& mm, int32_t idx) {
    if (mm.chkIndex(idx)) mm.setCurIndex(idx);
}

}  // namespace

bool CUndoMngrEx::makeMaskUndo(CUndoObj& obj, udCmdName cn, int32_t n0, int32_t n1, int32_t n2,
                               int32_t n3, SUndoPushData& data) {
    if (cn < udcnMaskInsert || cn > udcnMaskName || ownerObj == nullptr) return false;
    CLayerData* ld = ownerObj->getUndoLayer(n0);
    // A mask command given on a layer outside the list (the recorder keeps the index it was
    // given) changes the masks all the same: its record belongs to the active layer, so that
    // the step is kept.
    if (ld == nullptr && ownerPaper != nullptr) {
        ld = ownerPaper->getUndoActiveLayer();
        if (ld != nullptr) n0 = ld->index;
    }
    if (ld == nullptr) return false;
    CMaskMngr* mm = ownerPaper != nullptr ? ownerPaper->getUndoMaskMngr() : nullptr;
    try {
        checkFailHook();
        auto rec = std::make_unique<CUndoData>(-1);
        rec->reset(uddtMask, cn);
        rec->enable = true;
        rec->setBox(layerBoxOf(ld));
        rec->layerIdx = n0;
        rec->layerID = ld->uniqueID;
        bool takeObj = false;
        switch (cn) {
            case udcnMaskInsert:
                rec->dataVal0 = n1;
                rec->dataVal1 = n2;
                rec->dataVal2 = n3;
                rec->dataVal3 = data.caption;
                break;
            case udcnMaskInsert2:
                // The inserted mask, still in the list: referred to.
                if (obj.get<CMaskData>() == nullptr) return false;
                rec->dataVal0 = n1;
                rec->dataVal1 = n2;
                rec->dataVal2 = n3;
                rec->dataObj.refer(obj.get<CMaskData>());
                break;
            case udcnMaskRemove:
            case udcnMaskReplace:
                // The removed mask, or the mask as it was before: handed over by the caller.
                if (obj.get<CMaskData>() == nullptr || !obj.isOwned()) return false;
                rec->dataVal0 = n1;
                rec->dataVal1 = n2;
                if (cn == udcnMaskRemove) rec->dataVal2 = n3;
                takeObj = true;
                break;
            case udcnMaskActivate:
            case udcnMaskMove:
                rec->dataVal0 = n1;
                rec->dataVal1 = n2;
                rec->dataVal2 = n3;
                break;
            case udcnMaskInvert:
                rec->dataVal0 = n1;
                rec->dataVal1 = n2;
                break;
            case udcnMaskMovePos: {
                CMaskData* md = mm != nullptr ? mm->getMask(n1) : nullptr;
                if (md == nullptr) return false;
                rec->dataVal0 = n1;
                rec->dataVal1 = md->uniqueID;
                rec->dataVal2 = n2;
                rec->dataVal3 = n3;
                break;
            }
            case udcnMaskState:
                rec->dataVal0 = n2;
                rec->dataVal1 = n3;
                rec->dataVal2 = n1;
                break;
            case udcnMaskBind: {
                // The destination mask as it was before, handed over by the caller.
                const CMaskData* src = mm != nullptr ? mm->getMask(n1) : nullptr;
                const CMaskData* old = obj.get<CMaskData>();
                if (src == nullptr || old == nullptr || !obj.isOwned()) return false;
                rec->dataVal0 = n1;
                rec->dataVal1 = n2;
                rec->dataVal2 = LDATA::fromWords(uint16_t(src->uniqueID), uint16_t(old->uniqueID));
                rec->dataVal3 = n3;
                rec->dataID0 = src->uniqueID;
                rec->dataID1 = old->uniqueID;
                takeObj = true;
                break;
            }
            case udcnMaskName:
                rec->dataVal0 = n1;
                rec->dataName0 = data.name0;
                rec->dataName1 = data.name1;
                break;
            default:
                return false;
        }
        if (takeObj) rec->dataObj = std::move(obj);
        addUndo(std::move(rec));
        cleanRedoAll();
        return true;
    } catch (const std::bad_alloc&) {
        showWarningMsg(kMsgUndoSaveFailed);
        return false;
    }
}

bool CUndoMngrEx::applyMask(CUndoData& rec, bool toRedo, int32_t& idx, sBox& box, bool& keep) {
    keep = false;
    CMaskMngr* mm = ownerPaper != nullptr ? ownerPaper->getUndoMaskMngr() : nullptr;
    if (mm == nullptr || rec.dataType != uddtMask) return false;
    const bool undo = toRedo;
    box = layerBoxOf(ownerObj != nullptr ? ownerObj->getUndoLayer(idx) : nullptr);
    const int32_t i0 = rec.dataVal0.all;
    switch (rec.cmdName) {
        case udcnMaskInsert:
        case udcnMaskInsert2:
        case udcnMaskRemove: {
            // Taking the mask out for an undone insert, a redone remove; putting it back else.
            const bool takeOut = (rec.cmdName == udcnMaskRemove) ? !undo : undo;
            if (takeOut) {
                if (rec.cmdName == udcnMaskInsert2) {
                    CMaskData* md = mm->getMask(i0);
                    if (md == nullptr || md != rec.dataObj.get<CMaskData>()) return false;
                } else if (maskWithId(*mm, i0, rec.dataVal1.all) == nullptr) {
                    return false;
                }
                if (!removeIntoHolder(*mm, rec.dataObj, i0)) return false;
                makeCurrent(*mm, undo ? rec.dataVal2.w0() : rec.dataVal2.w1());
            } else {
                if (!insertHeldMask(*mm, rec.dataObj, i0)) return false;
                makeCurrent(*mm, undo ? rec.dataVal2.w0() : rec.dataVal2.w1());
                // The mask is the list's again; the plain forms keep no reference to it.
                if (rec.cmdName != udcnMaskInsert2) rec.dataObj.forget();
            }
            // An inserted mask that took the next default caption gives it back when undone.
            if (rec.cmdName == udcnMaskInsert && rec.dataVal3.all >= 0)
                mm->resetTotalNum(takeOut ? rec.dataVal3.all - 1 : rec.dataVal3.all);
            break;
        }
        case udcnMaskReplace: {
            CMaskData* held = rec.dataObj.get<CMaskData>();
            if (held == nullptr || !rec.dataObj.isOwned()) return false;
            if (mm->hasMask(i0) && maskWithId(*mm, i0, rec.dataVal1.all) == nullptr) return false;
            // A kept copy of the mask itself (a transform changes the mask in place): the mask
            // takes the copy's content and stays the same mask, which older records refer to.
            if (CMaskData* now = mm->getMask(i0);
                now != nullptr && now->uniqueID == held->uniqueID) {
                now->swapContent(*held);
                rec.dataVal1 = now->uniqueID;
                break;
            }
            std::unique_ptr<CMaskData> md = rec.dataObj.take<CMaskData>();
            std::unique_ptr<CMaskData> old = mm->replaceAt(i0, std::move(md));
            rec.dataObj.forget();
            if (old) rec.dataObj.hold(std::move(old));
            CMaskData* now = mm->getMask(i0);
            rec.dataVal1 = now != nullptr ? now->uniqueID : -1;
            break;
        }
        case udcnMaskActivate:
            makeCurrent(*mm, undo ? rec.dataVal2.all : i0);
            break;
        case udcnMaskMove: {
            const int32_t dst = undo ? i0 : rec.dataVal1.all;
            const int32_t src = undo ? rec.dataVal1.all : i0;
            if (mm->moveMask(dst, src) < 0) return false;
            makeCurrent(*mm, dst);
            break;
        }
        case udcnMaskInvert: {
            CMaskData* md = maskWithId(*mm, i0, rec.dataVal1.all);
            if (md == nullptr || !mm->invertMask(i0)) return false;
            mm->updatePreview(md);
            break;
        }
        case udcnMaskMovePos: {
            CMaskData* md = maskWithId(*mm, i0, rec.dataVal1.all);
            if (md == nullptr) return false;
            const int32_t dx = undo ? rec.dataVal2.all : -rec.dataVal2.all;
            const int32_t dy = undo ? rec.dataVal3.all : -rec.dataVal3.all;
            md->viewPos.X += dx;
            md->viewPos.Y += dy;
            mm->updatePreview(md);
            break;
        }
        case udcnMaskState: {
            if (ownerPaper == nullptr) return false;
            const LDATA state = rec.dataVal0;
            ownerPaper->eventMaskEnable(state.w1() != 0, false);
            ownerPaper->eventMaskVisible(state.w0() != 0, false);
            rec.swapValue01();
            break;
        }
        case udcnMaskBind: {
            // The destination must still be a mask of the list: replaceAt would append.
            if (!mm->chkIndex(rec.dataVal1.all) || rec.dataObj.get<CMaskData>() == nullptr ||
                !rec.dataObj.isOwned())
                return false;
            std::unique_ptr<CMaskData> md = rec.dataObj.take<CMaskData>();
            rec.dataObj.forget();
            rec.dataObj.hold(mm->replaceAt(rec.dataVal1.all, std::move(md)));
            break;
        }
        case udcnMaskName: {
            CMaskData* md = mm->getMask(i0);
            if (md == nullptr) return false;
            md->title = undo ? rec.dataName0 : rec.dataName1;
            break;
        }
        default:
            return false;
    }
    rec.getBox(box);
    rec.bNowRedo = !rec.bNowRedo;
    keep = true;
    return true;
}
