// The layer-list moves of the complex undo records.

#include "document/undo/undolayerops.h"

#include <algorithm>
#include <utility>

#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/undorec/undodata.h"
#include "document/undorec/undotarget.h"

// Moves layers between a document's layer list and an undo record, single ones through a CUndoObj
// holder and runs of them through a TLayerList. Each move transfers ownership by unique_ptr. The
// run functions test their arguments before the first move and settle the current index and the
// numbering once at the end.
CLayerMngr* undoLayerMngrOf(IUndoLayerList* obj) {
    return dynamic_cast<CLayerMngr*>(obj);
}

sBox undoLayerBox(const CLayerData& ld) {
    if (!ld.imageTC) return {};
    return {0, 0, ld.imageTC->width(), ld.imageTC->height()};
}

int32_t insertHeldLayer(CLayerMngr& lm, CUndoObj& holder, int32_t idx) {
    // The take yields null when the holder does not own a layer, and the list is then left
    // untouched.
    std::unique_ptr<CLayerData> ld = holder.take<CLayerData>();
    if (!ld) return -1;
    const int32_t pos = lm.insertLayer(idx, std::move(ld));
    if (pos < 0) holder.hold(std::move(ld));
    return pos;
}

bool exchangeHeldLayer(CLayerMngr& lm, CUndoObj& holder, int32_t idx) {
    std::unique_ptr<CLayerData> ld = holder.take<CLayerData>();
    if (!ld) return false;
    std::unique_ptr<CLayerData> old = lm.__replaceLayerData(idx, std::move(ld));
    if (!old) {
        holder.hold(std::move(ld));
        return false;
    }
    holder.hold(std::move(old));
    return true;
}

bool removeIntoHolder(CLayerMngr& lm, CUndoObj& holder, int32_t idx) {
    std::unique_ptr<CLayerData> ld = lm.removeAt(idx);
    if (!ld) return false;
    holder.hold(std::move(ld));
    return true;
}

void setPushedValues(CUndoData& rec, const CLayerData& ld, int32_t n0, int32_t n1, int32_t n2,
                     int32_t n3) {
    // The box is the layer's whole image, and n3 goes into both layerID and dataVal2.
    rec.setBox(undoLayerBox(ld));
    rec.layerIdx = n0;
    rec.layerID = n3;
    rec.dataVal0 = n1;
    rec.dataVal1 = n2;
    rec.dataVal2 = n3;
}

bool allSet(const TLayerList& list) {
    return std::all_of(list.begin(), list.end(), [](const auto& p) { return p != nullptr; });
}

bool removeLayersInto(CLayerMngr& lm, int32_t at, int32_t cnt, TLayerList& list) {
    // The sum is made in 64 bits so that a large cnt cannot wrap past the test. With 5 layers, at
    // 3 allows cnt 2 but not 3.
    if (cnt < 1 || at < 0 || int64_t(at) + cnt > lm.getLayerCount()) return false;
    // Each popAt closes the gap, so at stays fixed: at 2 with cnt 3 takes the former layers 2, 3
    // and 4, bottom first.
    for (int32_t k = 0; k < cnt; ++k) list.push_back(lm.popAt(at));
    lm.chkCurIndex();
    lm.renumberIndex();
    return true;
}

bool insertLayersFrom(CLayerMngr& lm, int32_t at, TLayerList& list) {
    const int32_t cnt = int32_t(list.size());
    // Here at may equal the layer count, which puts the run on top.
    if (cnt < 1 || !allSet(list) || at < 0 || at > lm.getLayerCount() ||
        int64_t(lm.getLayerCount()) + cnt > lm.getLimitNum())
        return false;
    for (int32_t k = 0; k < cnt; ++k) {
        if (lm.insertAt(at + k, std::move(list[size_t(k)])) < 0) return false;
    }
    // The moves left null entries behind, so they are dropped.
    list.clear();
    lm.chkCurIndex();
    lm.renumberIndex();
    return true;
}
