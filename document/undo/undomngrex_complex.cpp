// Complex records: changes of the layer structure (layers added, deleted, moved, merged,
// replaced, their visibility saved as a whole).  A record holds the layer objects that left the
// document; undo and redo exchange them with the ones in the document.  A layer is found again
// by its full unique id, never by its index alone.
//
// Protocol of the pushes that hand a layer to the record after the push (udcnComplexDelLayer:
// the deleted layer; udcnComplexBindLayer: the replaced lower layer in dataObj and the upper
// layer in dataSubObj): the push only refers to the layer; the document then takes it out of
// its list and passes it to the newest undo record with dataObj.hold (dataSubObj.hold).

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "base/warningbox.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/undo/undolayerops.h"
#include "document/undo/undomngrex.h"
#include "document/undorec/undotarget.h"

namespace {

// undo: the merged layers of the record's list put back at layerIdx .. and the merged layer
// (above them) taken into the list; redo: the other way.  Everything is checked before the list
// changes, so a failure changes nothing.
bool exchangeBoundLayers(CLayerMngr& lm, CUndoData& rec, bool undo) {
    TLayerList* list = rec.dataObj.get<TLayerList>();
    const int32_t at = rec.layerIdx;
    const int32_t cnt = rec.dataVal0.all;
    if (list == nullptr || !rec.dataObj.isOwned() || cnt < 1 || !lm.chkIndex(at)) return false;
    if (undo) {
        // The merged layer ends up just above the layers put back.
        if (int32_t(list->size()) != cnt || !insertLayersFrom(lm, at, *list)) return false;
        return removeLayersInto(lm, at + cnt, 1, *list);
    }
    // The merged layer goes in first, so that nothing has changed when it cannot.
    if (list->size() != 1 || int64_t(at) + cnt > lm.getLayerCount() ||
        !insertLayersFrom(lm, at, *list))
        return false;
    return removeLayersInto(lm, at + 1, cnt, *list);
}

bool isVisCmd(udCmdName cn) {
    return cn >= udcnComplexVisOnlyLayer && cn <= udcnComplexVisLayerGroup;
}

}  // namespace

bool CUndoMngrEx::makeComplexUndo(CUndoObj& obj, udCmdName cn, int32_t n0, int32_t n1, int32_t n2,
                                  int32_t n3, SUndoPushData& data) {
    CLayerMngr* lm = undoLayerMngrOf(ownerObj);
    if (lm == nullptr) return false;
    try {
        checkFailHook();
        auto rec = std::make_unique<CUndoData>(-1);
        rec->reset(uddtComplex, cn);
        rec->enable = true;
        rec->layerIdx = -1;
        int32_t idx = -1;
        CLayerData* ld = nullptr;
        bool takeObj = cn == udcnComplexMoveLayerPos || cn == udcnComplexReplaceLayer ||
                       cn == udcnComplexLayerBindClippingGroup || cn == udcnComplexBindLayerGroup;
        switch (cn) {
            case udcnComplexAddLayer:
            case udcnComplexDupLayer:
            case udcnComplexPasteLayer:
            case udcnComplexDelLayer:
                if (!lm->findLayer(n1, idx, ld)) return false;
                rec->setBox(undoLayerBox(*ld));
                rec->layerID = n1;
                rec->dataVal0 = n0;
                rec->dataVal1 = n2;
                rec->dataVal2 = n3;
                // A new layer took the next default caption: the counter after it, which its
                // undo takes back, so that the layer added next is captioned as in a replay.
                if (cn == udcnComplexAddLayer || cn == udcnComplexPasteLayer)
                    rec->dataVal3 = lm->getTotalNum();
                rec->dataObj.refer(ld);
                break;
            case udcnComplexMoveLayer:
                if (!lm->findLayer(n2, idx, ld)) return false;
                rec->setBox(undoLayerBox(*ld));
                rec->layerID = n2;
                rec->dataVal0 = n0;
                rec->dataVal1 = n1;
                break;
            case udcnComplexBindLayer: {
                if (!lm->findLayer(n2, idx, ld)) return false;
                CLayerData* lower = lm->getLayer(n1);
                if (lower == nullptr || lower == ld || n0 < 0 || n0 > 0xFFFF || n1 < 0 ||
                    n1 > 0xFFFF)
                    return false;
                rec->setBox(undoLayerBox(*ld));
                rec->layerID = n2;
                rec->dataVal0 = LDATA::fromWords(uint16_t(n0), uint16_t(n1));
                rec->dataVal1 = lower->uniqueID;
                rec->dataVal3 = n3;
                rec->dataSubObj.refer(ld);
                rec->dataObj.refer(lower);
                break;
            }
            case udcnComplexMoveLayerPos:
            case udcnComplexReplaceLayer:
                // obj: the layer object that was replaced, handed over by the caller.
                if (!lm->findLayer(n1, idx, ld) || n2 == 0) return false;
                if (obj.get<CLayerData>() == nullptr || !obj.isOwned()) return false;
                rec->setBox(undoLayerBox(*ld));
                rec->layerID = n1;
                rec->dataVal0 = n0;
                rec->dataVal1 = n2;
                break;
            case udcnComplexLayerBindClippingGroup:
            case udcnComplexBindLayerGroup: {
                // obj: the layers that were merged, bottom first, handed over by the caller.
                ld = lm->getLayer(n0);
                const TLayerList* list = obj.get<TLayerList>();
                if (ld == nullptr || list == nullptr || !obj.isOwned() || n1 < 1 ||
                    int32_t(list->size()) != n1)
                    return false;
                for (const auto& item : *list) {
                    if (!item) return false;
                }
                rec->setBox(undoLayerBox(*ld));
                rec->layerIdx = n0;
                rec->layerID = n3;
                rec->dataVal0 = n1;
                rec->dataVal1 = n2;
                break;
            }
            case udcnComplexVisOnlyLayer:
            case udcnComplexVisAllLayer:
            case udcnComplexVisFlipLayer:
            case udcnComplexVisLayerGroup:
                ld = lm->getLayer(n0);
                if (ld == nullptr) return false;
                if (!lm->makeVisBackup(rec->dataPtr, cn == udcnComplexVisLayerGroup)) return false;
                rec->setBox(undoLayerBox(*ld));
                rec->layerID = ld->uniqueID;
                rec->dataVal0 = n0;
                rec->dataVal1 = lm->getLayerCount();
                rec->dataVal2 = n1;
                rec->dataVal3 = n2;
                break;
            default:
                if (!fillGroupRecord(*rec, *lm, obj, data, n0, n1, n2, n3, takeObj) &&
                    !fillDocRecord(*rec, *lm, obj, data, n0, n1, n2, n3, takeObj))
                    return false;
                break;
        }
        // The record takes the caller's object only once nothing can fail any more.
        if (takeObj) rec->dataObj = std::move(obj);
        pushRecord(std::move(rec));
        return true;
    } catch (const std::bad_alloc&) {
        showWarningMsg(kMsgUndoSaveFailed);
        return false;
    }
}

bool CUndoMngrEx::applyComplex(CUndoData& rec, bool toRedo, int32_t& idx, sBox& box, bool& keep) {
    keep = false;
    CLayerMngr* lm = undoLayerMngrOf(ownerObj);
    if (lm == nullptr || rec.dataType != uddtComplex) return false;
    // toRedo: this step undoes the change (the record then goes to the redo list).
    const bool undo = toRedo;
    const udCmdName cn = rec.cmdName;
    switch (cn) {
        case udcnComplexAddLayer:
        case udcnComplexDupLayer:
        case udcnComplexPasteLayer:
        case udcnComplexDelLayer: {
            // Taking out the layer for an undone add, a redone delete; putting it back else.
            const bool takeOut = (cn == udcnComplexDelLayer) ? !undo : undo;
            if (takeOut) {
                const int32_t i = lm->findLayer(rec.layerID);
                if (i < 0) return false;
                std::unique_ptr<CLayerData> ld = lm->removeAt(i);
                if (!ld) return false;
                rec.dataObj.hold(std::move(ld));
                if (cn != udcnComplexDelLayer) lm->setCurIndex(rec.dataVal1.all);
                idx = lm->getCurIndex();
            } else {
                const int32_t pos = insertHeldLayer(*lm, rec.dataObj, rec.dataVal0.all);
                if (pos < 0) return false;
                idx = pos;
            }
            if (cn == udcnComplexAddLayer || cn == udcnComplexPasteLayer)
                lm->resetTotalNum(takeOut ? rec.dataVal3.all - 1 : rec.dataVal3.all);
            break;
        }
        case udcnComplexMoveLayer: {
            if (lm->findLayer(rec.layerID) < 0) return false;
            const int32_t i = lm->moveLayer(rec.dataVal0.all, rec.dataVal1.all);
            if (i < 0) return false;
            idx = i;
            rec.swapValue01();
            break;
        }
        case udcnComplexBindLayer: {
            const int32_t upperIdx = rec.dataVal0.w0();
            const int32_t lowerIdx = rec.dataVal0.w1();
            const int32_t lowerId = rec.dataVal1.all;
            if (lm->findLayer(lowerId) < 0) return false;
            if (undo) {
                // Both saved layers must be the record's before anything changes.
                if (rec.dataSubObj.get<CLayerData>() == nullptr || !rec.dataSubObj.isOwned() ||
                    rec.dataObj.get<CLayerData>() == nullptr || !rec.dataObj.isOwned() ||
                    !lm->chkIndex(lowerIdx) || lm->findLayer(lowerId) != lowerIdx)
                    return false;
                const int32_t b = insertHeldLayer(*lm, rec.dataSubObj, upperIdx);
                if (b < 0) return false;
                if (!exchangeHeldLayer(*lm, rec.dataObj, lowerIdx)) return false;
                rec.dataVal0.setW0(uint16_t(b));
                rec.bNowRedo = true;
                idx = b;
            } else {
                if (rec.dataObj.get<CLayerData>() == nullptr || !rec.dataObj.isOwned() ||
                    !lm->chkIndex(upperIdx) || upperIdx == lowerIdx ||
                    lm->findLayer(lowerId) != lowerIdx)
                    return false;
                std::unique_ptr<CLayerData> upper = lm->removeAt(upperIdx);
                if (!upper) return false;
                rec.dataSubObj.hold(std::move(upper));
                if (!exchangeHeldLayer(*lm, rec.dataObj, lowerIdx)) return false;
                rec.bNowRedo = false;
                idx = lm->findLayer(lowerId);
            }
            rec.getBox(box);
            keep = true;
            return true;
        }
        case udcnComplexMoveLayerPos:
        case udcnComplexReplaceLayer: {
            const int32_t i = lm->findLayer(rec.layerID);
            CLayerData* saved = rec.dataObj.get<CLayerData>();
            if (i < 0 || rec.dataVal1.all == 0 || saved == nullptr || !rec.dataObj.isOwned())
                return false;
            box = undoLayerBox(*saved);
            const int32_t savedId = saved->uniqueID;
            if (!exchangeHeldLayer(*lm, rec.dataObj, i)) return false;
            rec.layerID = savedId;
            CLayerData* replaced = rec.dataObj.get<CLayerData>();
            rec.setPos(0, 0);
            const sBox rb = replaced ? undoLayerBox(*replaced) : sBox{};
            rec.setSize({rb.w, rb.h});
            rec.dataVal2 = rec.dataVal2.all == 0 ? 1 : 0;
            idx = i;
            keep = true;
            return true;
        }
        case udcnComplexLayerBindClippingGroup:
        case udcnComplexBindLayerGroup:
            if (!exchangeBoundLayers(*lm, rec, undo)) return false;
            // Both forms renumber, so that every layer's index matches its place again.
            lm->chkCurIndex();
            lm->renumberIndex();
            {
                const sBox b = undoLayerBox(*lm->getLayer(rec.layerIdx));
                rec.setPos(0, 0);
                rec.setSize({b.w, b.h});
            }
            idx = rec.layerIdx;
            break;
        default:
            if (isVisCmd(cn)) {
                if (lm->findLayer(rec.layerID) < 0 || rec.dataPtr.empty()) return false;
                const int32_t n = std::min<int32_t>(
                    {rec.dataVal1.all, lm->getLayerCount(), int32_t(rec.dataPtr.size())});
                for (int32_t i = 0; i < n; ++i) {
                    CLayerData* ld = lm->getLayer(i);
                    const bool was = ld->visible;
                    ld->visible = rec.dataPtr[size_t(i)] != 0;
                    rec.dataPtr[size_t(i)] = was ? 1 : 0;
                }
                rec.getBox(box);
                keep = true;
                return true;
            }
            {
                bool handled = false;
                bool ok = applyGroupRecord(rec, *lm, undo, idx, box, handled);
                if (!handled) ok = applyDocRecord(rec, *lm, undo, idx, box, handled);
                keep = handled && ok;
                return keep;
            }
    }
    rec.getBox(box);
    rec.bNowRedo = !rec.bNowRedo;
    keep = true;
    return true;
}
