// Complex records of layer groups and clipping groups (levels changed, a head deleted, members
// removed, a group moved or shifted), of a merge of all layers and of a layer split by a mask.
//
// The pushes that name a layer by an index and the low 16 bits of its unique id check that the
// layer at the index has those bits and keep its full id: a record always finds its layers
// again by the whole id.

#include <algorithm>
#include <memory>
#include <utility>

#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/masks/maskmngr.h"
#include "document/undo/undolayerops.h"
#include "document/undo/undomngrex.h"
#include "document/undo/undopaper.h"

namespace {

// The layer at idx when the low 16 bits of its unique id are low.
CLayerData* layerWithLowId(const CLayerMngr& lm, int32_t idx, uint16_t low) {
    CLayerData* ld = lm.getLayer(idx);
    // An index outside the list and a layer with other bits both give null. The bits only confirm
    // the layer at idx: ids 5 and 65541 share the low bits 5, so callers store the full uniqueID
    // afterwards.
    return (ld != nullptr && uint16_t(ld->uniqueID) == low) ? ld : nullptr;
}

// The layer moved by ofs on the paper: its position reduced by ofs.
void shiftLayer(CLayerData& ld, int32_t dx, int32_t dy) {
    // The sign carries the direction: a redo with dx 5 takes X from 20 to 15, and the undo passes
    // -5 and brings it back to 20.
    ld.viewPos.X -= dx;
    ld.viewPos.Y -= dy;
}

// The box of the layer at idx with pos (0, 0) and its image size stored in the record.
void takeBoxOf(CUndoData& rec, const CLayerMngr& lm, int32_t idx, sBox& box) {
    // When there is no layer at idx the record gets the size of a default box instead of failing,
    // because the callers have already changed the list by then.
    const CLayerData* ld = lm.getLayer(idx);
    const sBox b = ld != nullptr ? undoLayerBox(*ld) : sBox{};
    rec.setPos(0, 0);
    rec.setSize({b.w, b.h});
    rec.getBox(box);
}

}  // namespace

// Fills rec for the group commands. False means either a refused push or a command of another
// family; makeComplexUndo then tries fillDocRecord, which refuses the group commands too. obj is
// never moved here: takeObj only asks the caller to move it once everything has succeeded, so a
// refused push leaves the layers with their owner.
bool CUndoMngrEx::fillGroupRecord(CUndoData& rec, CLayerMngr& lm, CUndoObj& obj,
                                  SUndoPushData& data, int32_t n0, int32_t n1, int32_t n2,
                                  int32_t n3, bool& takeObj) {
    const udCmdName cn = rec.cmdName;
    int32_t idx = -1;
    CLayerData* ld = nullptr;
    switch (cn) {
        case udcnComplexLayerReleaseClippingGroup:
            ld = lm.getLayer(n0);
            if (ld == nullptr || n2 < 0) return false;
            setPushedValues(rec, *ld, n0, n1, n2, n3);
            return true;
        case udcnComplexLayerGroup:
            // Both tables are needed, since undo applies table0 and redo table1. They are moved
            // out of data only after this check, so a refused push leaves them intact.
            if (!lm.findLayer(n1, idx, ld) || data.table0.empty() || data.table1.empty())
                return false;
            rec.setBox(undoLayerBox(*ld));
            rec.layerIdx = n0;
            rec.layerID = n1;
            // The layer count at the time of the push limits how many table entries a later step
            // applies.
            rec.dataVal0 = lm.getLayerCount();
            rec.dataTable0 = std::move(data.table0);
            rec.dataTable1 = std::move(data.table1);
            return true;
        case udcnComplexDelLayerGroup: {
            // The head is still at n0: the document takes it out after the push.
            const LDATA ids(n1);
            const LDATA counts(n2);
            ld = layerWithLowId(lm, n0, ids.w0());
            if (ld == nullptr) return false;
            rec.setBox(undoLayerBox(*ld));
            rec.layerIdx = n0;
            rec.layerID = ld->uniqueID;
            rec.dataVal0 = int32_t(ids.w1());
            rec.dataVal1 = int32_t(counts.w0());
            rec.dataVal2 = int32_t(counts.w1());
            // The document's list still owns the head, so the record may only refer to it. Undo
            // needs a held layer to insert, which is why the head must be handed over with hold
            // once it has left the list.
            rec.dataObj.refer(ld);
            rec.dataPtr = std::move(data.table0);
            return true;
        }
        case udcnComplexDelGroupLayers: {
            const LDATA at(n3);
            ld = layerWithLowId(lm, at.w0(), at.w1());
            const TLayerList* list = obj.get<TLayerList>();
            // The size must agree with n1 because undo compares it again with dataVal1, and an
            // empty slot could not be put back as a layer.
            if (ld == nullptr || list == nullptr || !obj.isOwned() || n1 < 1 ||
                int32_t(list->size()) != n1 || !allSet(*list))
                return false;
            rec.setBox(undoLayerBox(*ld));
            rec.layerIdx = at.w0();
            rec.layerID = ld->uniqueID;
            // dataVal0 is the place of the lowest removed layer and dataVal1 their number;
            // layerIdx, set above, names the layer that redo reports as the affected one.
            rec.dataVal0 = n0;
            rec.dataVal1 = n1;
            rec.dataVal2 = n2;
            takeObj = true;
            return true;
        }
        case udcnComplexMoveLayerGroup: {
            // The head has arrived at n3.
            ld = layerWithLowId(lm, n3, LDATA(n2).w0());
            if (ld == nullptr) return false;
            rec.setBox(undoLayerBox(*ld));
            // n0 packs the head's old index with the destination given to the move, and n2 the low
            // id bits with the number of layers moved. layerIdx therefore keeps the old place and
            // dataVal3 the new one, and the two steps check the head against them.
            rec.layerIdx = LDATA(n0).w0();
            rec.layerID = ld->uniqueID;
            rec.dataVal0 = int32_t(LDATA(n0).w1());
            rec.dataVal1 = n1;
            rec.dataVal2 = int32_t(LDATA(n2).w1());
            rec.dataVal3 = n3;
            return true;
        }
        case udcnComplexMoveLayerGroupPos:
        case udcnComplexMoveLayerGroupSelPos: {
            ld = lm.getLayer(n0);
            const TLayerList* list = obj.get<TLayerList>();
            // Empty slots are allowed in this list, unlike in the other group lists: a null entry
            // marks a layer that was only shifted and needs no saved copy. Only the number of
            // slots has to match.
            if (ld == nullptr || list == nullptr || !obj.isOwned() || n1 < 1 ||
                int32_t(list->size()) != n1)
                return false;
            rec.setBox(undoLayerBox(*ld));
            rec.layerIdx = n0;
            rec.layerID = ld->uniqueID;
            rec.dataVal0 = n1;
            rec.dataVal1 = data.offset.X;
            rec.dataVal2 = data.offset.Y;
            rec.dataVal3 = n3;
            takeObj = true;
            return true;
        }
        case udcnComplexBindAllLayers: {
            const TLayerList* list = obj.get<TLayerList>();
            if (!lm.findLayer(n1, idx, ld) || list == nullptr || !obj.isOwned() || list->empty() ||
                !allSet(*list))
                return false;
            rec.setBox(undoLayerBox(*ld));
            rec.layerID = n1;
            rec.dataVal0 = n0;
            // For this command dataVal1 is the state: 0 while the layers are merged, 1 after an
            // undo has put them back.
            rec.dataVal1 = 0;
            takeObj = true;
            return true;
        }
        case udcnComplexSplitWithMask: {
            // obj: the new layer, already in the list; the record refers to it.
            CLayerData* part = obj.get<CLayerData>();
            // Finding the id is not enough: the layer found must be the very object passed in,
            // because the record keeps a pointer to it and undo compares that pointer again.
            const int32_t partIdx = part != nullptr ? lm.findLayer(part->uniqueID) : -1;
            if (!lm.findLayer(n1, idx, ld) || partIdx < 0 || lm.getLayer(partIdx) != part ||
                !isByteImageValid(data.alpha))
                return false;
            rec.setBox(undoLayerBox(*ld));
            rec.layerIdx = n0;
            rec.layerID = n1;
            rec.dataVal0 = partIdx;
            rec.dataVal1 = n2;
            rec.dataID0 = part->uniqueID;
            rec.dataObj.refer(part);
            // The saved alpha belongs to the record from here on, while the new layer stays owned
            // by the list until an undo takes it out.
            rec.dataSubObj.hold(std::make_unique<SByteImage>(std::move(data.alpha)));
            return true;
        }
        default:
            return false;
    }
}

// Runs one step of a group record in either direction. handled = false sends applyComplex on to
// applyDocRecord, while handled = true with a false result is a real failure. Cases that leave the
// switch with break share the bNowRedo flip at the end.
bool CUndoMngrEx::applyGroupRecord(CUndoData& rec, CLayerMngr& lm, bool undo, int32_t& idx,
                                   sBox& box, bool& handled) {
    handled = true;
    switch (rec.cmdName) {
        case udcnComplexLayerReleaseClippingGroup: {
            // Undo puts the base's own flag back and clips the members again; redo clears the
            // base's flag and the members' exactly as the release did.
            CLayerData* base = lm.getLayer(rec.layerIdx);
            if (base == nullptr) return false;
            base->underLyrClip = undo && rec.dataVal0.all != 0;
            // end is exclusive and cut to the list: a base at 2 with 3 members gives layers 3 to
            // 5, but in a list of 5 layers the loop stops after 4, so getLayer(i) is not asked for
            // a missing layer.
            const int32_t end = std::min(rec.layerIdx + 1 + rec.dataVal1.all, lm.getLayerCount());
            for (int32_t i = rec.layerIdx + 1; i < end; ++i) lm.getLayer(i)->underLyrClip = undo;
            lm.chkCurIndex();
            lm.renumberIndex();
            takeBoxOf(rec, lm, rec.layerIdx, box);
            idx = rec.layerIdx;
            break;
        }
        case udcnComplexLayerGroup: {
            if (lm.findLayer(rec.layerID) < 0) return false;
            // The tables are applied, not exchanged. Both stay in the record, so the step can be
            // repeated in either direction; idx is left as the caller set it.
            const std::vector<uint8_t>& tbl = undo ? rec.dataTable0 : rec.dataTable1;
            const int32_t cnt = std::min(rec.dataVal0.all, lm.getLayerCount());
            if (!lm.changeGroupLevel(tbl, 0, cnt)) return false;
            rec.getBox(box);
            break;
        }
        case udcnComplexDelLayerGroup: {
            rec.getBox(box);
            const int32_t members = rec.dataVal2.all;
            if (undo) {
                // The head goes in first, so its members start just above it: a head put back at 4
                // with 2 members raises layers 5 and 6.
                const int32_t a = insertHeldLayer(lm, rec.dataObj, rec.layerIdx);
                if (a < 0) return false;
                if (members > 0) lm.modifyGroup(a + 1, members, +1, true);
                idx = a;
            } else {
                const int32_t i = lm.findLayer(rec.layerID);
                if (i < 0) return false;
                // The levels are lowered while the head is still in the list. After its removal
                // the members would start at i, and i + 1 would miss the first one and reach one
                // layer too far.
                if (members > 0) lm.modifyGroup(i + 1, members, -1, true);
                if (!removeIntoHolder(lm, rec.dataObj, i)) return false;
                idx = lm.getCurIndex();
            }
            break;
        }
        case udcnComplexDelGroupLayers: {
            TLayerList* list = rec.dataObj.get<TLayerList>();
            if (list == nullptr || !rec.dataObj.isOwned()) return false;
            if (undo) {
                // A full list is the undoable state and an empty one the redoable state, so a step
                // run twice in the same direction is refused instead of duplicating or losing
                // layers.
                if (int32_t(list->size()) != rec.dataVal1.all ||
                    !insertLayersFrom(lm, rec.dataVal0.all, *list))
                    return false;
                idx = rec.dataVal0.all;
            } else {
                if (!list->empty() ||
                    !removeLayersInto(lm, rec.dataVal0.all, rec.dataVal1.all, *list))
                    return false;
                idx = rec.layerIdx;
            }
            takeBoxOf(rec, lm, idx, box);
            break;
        }
        case udcnComplexMoveLayerGroup: {
            const int32_t head = rec.layerIdx;
            const int32_t dst = rec.dataVal0.all;
            const int32_t cnt = rec.dataVal2.all;
            const int32_t now = rec.dataVal3.all;
            // The head must be the record's where the step takes it from.
            if (lm.findLayer(rec.layerID) != (undo ? now : head)) return false;
            int32_t a = -1;
            if (undo) {
                // The target depends on the direction of the original move. With head 1, cnt 2,
                // dst 5 and now 3 it is 1, the old place itself. With head 5, cnt 2, dst 1 and now
                // 1 it is 7, the gap above the old place, counted while the block still lies below
                // it.
                a = lm.moveLayers(head + now + cnt - dst, now, cnt);
                if (a != head) return false;
                // The whole block is shifted by the head's difference, so levels nested inside the
                // group keep their distance: a saved level 0 and a present level 1 give -1 for all
                // cnt layers.
                const int32_t diff = int32_t(rec.dataVal1.w0()) - lm.getLayer(a)->groupLevel;
                if (diff != 0) lm.modifyGroup(a, cnt, diff, true);
            } else {
                a = lm.moveLayers(dst, head, cnt);
                if (a != now) return false;
            }
            idx = a;
            rec.getBox(box);
            break;
        }
        case udcnComplexMoveLayerGroupPos:
        case udcnComplexMoveLayerGroupSelPos: {
            TLayerList* list = rec.dataObj.get<TLayerList>();
            const int32_t cnt = rec.dataVal0.all;
            // The sum is formed in 64 bits so that it cannot overflow, and the check covers every
            // index the loop below uses without testing.
            if (list == nullptr || int32_t(list->size()) != cnt || !lm.chkIndex(rec.layerIdx) ||
                int64_t(rec.layerIdx) + cnt > lm.getLayerCount())
                return false;
            const int32_t sign = undo ? -1 : 1;
            const int32_t dx = sign * rec.dataVal1.all;
            const int32_t dy = sign * rec.dataVal2.all;
            bool ok = true;
            // The selection moves before the layers because moveSelect can refuse; at this point
            // no layer has changed yet.
            if (rec.cmdName == udcnComplexMoveLayerGroupSelPos) {
                ok = ownerPaper != nullptr &&
                     ownerPaper->moveSelect(rec.dataVal3.all, {dx, dy}, false);
                if (!ok) return false;
            }
            for (int32_t k = 0; k < cnt; ++k) {
                std::unique_ptr<CLayerData>& saved = (*list)[size_t(k)];
                if (saved) {
                    // The replaced layer lands in the same slot, so the slot stays filled and the
                    // next step exchanges it back. Null slots stay null and are shifted by the
                    // opposite offset instead.
                    saved = lm.__replaceLayerData(rec.layerIdx + k, std::move(saved));
                } else {
                    shiftLayer(*lm.getLayer(rec.layerIdx + k), dx, dy);
                }
            }
            takeBoxOf(rec, lm, rec.layerIdx, box);
            idx = rec.layerIdx;
            break;
        }
        case udcnComplexBindAllLayers: {
            TLayerList* list = rec.dataObj.get<TLayerList>();
            // Only slot 0 is filled in both states. After an undo the other slots are null, but
            // the list keeps its size, so n is right for the redo as well.
            if (list == nullptr || list->empty() || !(*list)[0]) return false;
            const int32_t n = int32_t(list->size());
            if (undo) {
                if (lm.findLayer(rec.layerID) != 0) return false;
                for (int32_t k = 1; k < n; ++k) {
                    if (!(*list)[size_t(k)]) return false;
                }
                // The exchange at 0 adds nothing and the other n - 1 layers do: 1 layer in the
                // document and n = 4 need room for 4.
                if (int64_t(lm.getLayerCount()) + n - 1 > lm.getLimitNum()) return false;
                (*list)[0] = lm.__replaceLayerData(0, std::move((*list)[0]));
                rec.dataIDs.assign(size_t(n), -1);
                for (int32_t k = 1; k < n; ++k) {
                    std::unique_ptr<CLayerData>& item = (*list)[size_t(k)];
                    // The id and the index are read before the item is moved into the document.
                    // The ids let redo find the layers wherever they lie by then; slot 0 keeps -1
                    // because its layer is exchanged in place.
                    rec.dataIDs[size_t(k)] = item->uniqueID;
                    const int32_t at = item->index;
                    lm.insertAt(at, std::move(item));
                }
                rec.dataVal1 = 1;
            } else {
                // dataIDs is filled by undo and cleared by redo, so a record that has not been
                // undone is refused here.
                if (int32_t(rec.dataIDs.size()) != n) return false;
                for (int32_t k = 1; k < n; ++k) {
                    // Index 0 is refused along with a missing layer, since the layer there is the
                    // one to be exchanged. All ids are checked before the first change.
                    if (lm.findLayer(rec.dataIDs[size_t(k)]) <= 0) return false;
                }
                (*list)[0] = lm.__replaceLayerData(0, std::move((*list)[0]));
                for (int32_t k = n - 1; k >= 1; --k) {
                    (*list)[size_t(k)] = lm.popAt(lm.findLayer(rec.dataIDs[size_t(k)]));
                }
                rec.dataIDs.clear();
                rec.dataVal1 = 0;
                idx = 0;
            }
            rec.getBox(box);
            // Inserting or removing layers can leave the current index out of range and the stored
            // indexes stale, and a later undo uses each layer's index as the place to put it back.
            lm.chkCurIndex();
            lm.renumberIndex();
            // The state lives in dataVal1: bNowRedo is left alone.
            return true;
        }
        case udcnComplexSplitWithMask: {
            const int32_t src = lm.findLayer(rec.layerID);
            if (src < 0) return false;
            if (undo) {
                const int32_t i = lm.findLayer(rec.dataID0);
                if (i < 0 || lm.getLayer(i) != rec.dataObj.get<CLayerData>() ||
                    !removeIntoHolder(lm, rec.dataObj, i))
                    return false;
                // Looked up again, because taking out the new layer may have moved the source to
                // another index.
                idx = lm.findLayer(rec.layerID);
            } else {
                const int32_t pos = insertHeldLayer(lm, rec.dataObj, rec.dataVal0.all);
                if (pos < 0) return false;
                idx = pos;
            }
            CLayerData* ld = lm.getLayer(lm.findLayer(rec.layerID));
            SByteImage* saved = rec.dataSubObj.get<SByteImage>();
            if (saved != nullptr && ld->imageTC) {
                // Being an exchange, the same call serves both directions: the record always ends
                // up with the alpha that the layer had before the step.
                swapAlpha(*saved, *ld->imageTC);
                ld->updatePreview();
            }
            rec.getBox(box);
            break;
        }
        default:
            handled = false;
            return false;
    }
    // Reached only by the cases that succeeded; a failed step returns earlier and leaves the
    // record's direction as it was.
    rec.bNowRedo = !rec.bNowRedo;
    return true;
}
