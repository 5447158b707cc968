// The layer's construction and its own undo manager (the older scheme, limits 8 and 8).

#include <new>

#include "document/layers/layerdata.h"
#include "document/undorec/undomngr.h"
#include "foundation/random.h"
#include "foundation/tmtc.h"

// Ties a layer's image to an optional undo manager of its own. The push methods hand a box of
// imageTC to the manager together with the layer's index and uniqueID; doUndo and doRedo let it
// write the stored area back into imageTC, and showRestored then carries that area to the view.
// Without a manager, because undo was false or after freeUndo, pushes, steps and queries answer
// false or 0. disposeUndo keeps the manager, so later pushes still work.
CLayerData::CLayerData(int32_t idx, bool undo) : index(idx), uniqueID(newUniqueID()) {
    initRand(dizRand, layerSeedClock(), 0, 255);
    if (undo) undoMngr = std::make_unique<CUndoMngr>(kLayerUndoLimit, kLayerUndoLimit);
}

CLayerData::~CLayerData() {
    destroyLayer();
    undoMngr.reset();
}

void CLayerData::disposeUndo() {
    if (undoMngr != nullptr) undoMngr->cleanAll();
}

void CLayerData::freeUndo() {
    undoMngr.reset();
}

bool CLayerData::copyUndoFrom(const CLayerData& src) {
    try {
        return undoMngr->copy(*src.undoMngr);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool CLayerData::pushImageAll() {
    if (undoMngr == nullptr || imageTC == nullptr) return false;
    sBox b{0, 0, imageTC->width(), imageTC->height()};
    return undoMngr->pushUndo(index, uniqueID, *imageTC, b);
}

bool CLayerData::pushImagePart(const sBox& box) {
    if (undoMngr == nullptr || imageTC == nullptr) return false;
    sBox b = box;
    return undoMngr->pushUndo(index, uniqueID, *imageTC, b);
}

namespace {

// Runs after the pop has filled b. The view is optional: with nullptr just the rectangle is
// reported. r holds edges, not a size, so a box at 10,20 of 30 x 40 gives 10,20,40,60.
bool showRestored(const CBlockVMTC& img, TMTC* view, const sBox& b, TRect& r) {
    if (view != nullptr) {
        sPos d{b.x, b.y};
        sBox bb = b;
        img.bltTo(*view, d, bb, 255, true);
    }
    r = TRect{b.x, b.y, b.x + b.w, b.y + b.h};
    return true;
}

}  // namespace

bool CLayerData::doUndo(TMTC* view, TRect& r) {
    if (undoMngr == nullptr || imageTC == nullptr) return false;
    sBox b;
    if (!undoMngr->popUndo(*imageTC, b)) return false;
    return showRestored(*imageTC, view, b, r);
}

bool CLayerData::doRedo(TMTC* view, TRect& r) {
    if (undoMngr == nullptr || imageTC == nullptr) return false;
    sBox b;
    if (!undoMngr->popRedo(*imageTC, b)) return false;
    return showRestored(*imageTC, view, b, r);
}

bool CLayerData::canUndo() const {
    return undoMngr != nullptr && undoMngr->canUndo();
}

bool CLayerData::canRedo() const {
    return undoMngr != nullptr && undoMngr->canRedo();
}

uint64_t CLayerData::calcUndoMemSize() const {
    return undoMngr != nullptr ? undoMngr->getUsedMemSize() : 0;
}
