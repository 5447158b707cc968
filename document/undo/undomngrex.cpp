// The document's undo manager: limits, the layer pushes of image, alpha and command records,
// and the undo and redo dispatch with the image, alpha and command steps.

#include "document/undo/undomngrex.h"

#include <algorithm>
#include <new>
#include <utility>

#include "base/appprofile.h"
#include "base/warningbox.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/layers/layerimagecmd.h"
#include "document/undo/undopaper.h"
#include "document/undorec/undotarget.h"
#include "platform/physicalmemory.h"

// Keeps a document's undo and redo history within count and byte limits and replays it. A push
// turns the coming change into a record, which pushRecord adds to the undo list before it clears
// the redo list. Undo and redo share applyStep, which picks a handler by the kind of the newest
// record, the one at index 0. Alpha steps save the current bytes as a new record for the other
// list, while command records move across unchanged. A record whose kind or layer does not allow a
// step is deleted, so it cannot block the ones below it.
uint64_t undoMemoryBudget(const CAppProfile& profile) {
    // Widening before the shift matters: 4096 MB becomes 4294967296 bytes, which 32 bits could not
    // hold.
    if (profile.undoMemoryMB > 0) return uint64_t(profile.undoMemoryMB) << 20;
    return platform::physicalMemoryBytes() / 4;
}

CUndoMngrEx::CUndoMngrEx(IUndoPaper* pp, IUndoLayerList* obj, int32_t undo, int32_t redo,
                         int32_t ext)
    : CUndoMngr(undo, redo), ownerPaper(pp), ownerObj(obj), autoExtCnt(ext < 0 ? 0 : ext) {
    // The heavy-record limits below do the trimming; the lists' own capacity must not.
    undoList.changeLimit(undoMaxCnt, true);
    redoList.changeLimit(redoMaxCnt, true);
}

CUndoMngrEx::~CUndoMngrEx() = default;

// The manager holds a plain pointer and does not free the list, so whoever owns the list must keep
// it alive while records can still be applied.
IUndoLayerList* CUndoMngrEx::__replaceOwner(IUndoLayerList* obj) {
    IUndoLayerList* old = ownerObj;
    ownerObj = obj;
    return old;
}

// ---- virtual operations -----------------------------------------------------------------------

int32_t CUndoMngrEx::cleanUndoLimit() {
    // This limit counts light and heavy records alike: with undoMaxCnt 20 and autoExtCnt 32, the
    // 53rd record pushes the oldest out. The sum is 64-bit so that large limits cannot overflow.
    const int64_t total = int64_t(undoMaxCnt > 0 ? undoMaxCnt : 0) + int64_t(autoExtCnt);
    int32_t n = 0;
    while (int64_t(undoList.getCount()) > total && undoList.deleteBottom()) ++n;
    return n;
}

bool CUndoMngrEx::copy(const CUndoMngr& src) {
    if (&src == this) return true;
    const bool ok = CUndoMngr::copy(src);
    // Only the layer list is taken over here; ownerPaper, autoExtCnt and m_memLimit keep this
    // manager's own values.
    if (const auto* ex = dynamic_cast<const CUndoMngrEx*>(&src)) ownerObj = ex->ownerObj;
    return ok;
}

void CUndoMngrEx::addUndo(std::unique_ptr<CUndoData> rec) {
    // A limit of 0 keeps nothing: insertWithLimit then empties the list and drops rec.
    undoList.insertWithLimit(undoMaxCnt, std::move(rec));
    // The byte check follows the insert because the new record's size counts too.
    cleanUndoMemory();
}

void CUndoMngrEx::setMemoryLimit(uint64_t bytes) {
    m_memLimit = bytes;
    cleanUndoMemory();
}

void CUndoMngrEx::cleanUndoMemory() {
    if (m_memLimit == 0) return;
    // The newest record survives even when it alone exceeds the budget. With a budget of 100 MB
    // and a new record of 150 MB, all older records go and that one stays, so the last change can
    // still be undone.
    while (undoList.getCount() > 1 && undoList.getUsedMemSize() > m_memLimit &&
           undoList.deleteBottom()) {
    }
}

void CUndoMngrEx::addRedo(std::unique_ptr<CUndoData> rec) {
    redoList.insertWithLimit(redoMaxCnt, std::move(rec));
}

// ---- limits and queries -----------------------------------------------------------------------

bool CUndoMngrEx::changeLimit(int32_t undo, int32_t redo) {
    if (undo <= 0) {
        undo = 0;
        redo = 0;
    }
    // The two clamps turn (10, 30) into 10 and 10, and (10, -5) into 10 and 0.
    if (undo < redo) redo = undo;
    if (redo < 0) redo = 0;
    bool changed = false;
    if (undo != undoMaxCnt) {
        undoMaxCnt = undo;
        // Only heavy records are counted, but deletion runs strictly from the oldest end, so light
        // records in the way go as well. With light, heavy, heavy from the bottom and a limit of
        // 1, the first two are deleted. Removing a record from the middle would break the chain of
        // steps.
        while (undoList.countHeavyRecords() > undo && undoList.deleteBottom()) {
        }
        changed = true;
    }
    if (redo != redoMaxCnt) {
        redoMaxCnt = redo;
        while (redoList.countHeavyRecords() > redo && redoList.deleteBottom()) {
        }
        changed = true;
    }
    return changed;
}

bool CUndoMngrEx::getTopUndo(CUndoData*& undo) const {
    // The list keeps owning the record, so the pointer is good only until that record is removed
    // or applied.
    undo = undoList.getAt(0);
    return undo != nullptr;
}

bool CUndoMngrEx::getTopRedo(CUndoData*& redo) const {
    redo = redoList.getAt(0);
    return redo != nullptr;
}

int32_t CUndoMngrEx::getTopUndoLayerID() const {
    const CUndoData* r = undoList.getAt(0);
    return r != nullptr ? r->layerID : -1;
}

int32_t CUndoMngrEx::getTopRedoLayerID() const {
    const CUndoData* r = redoList.getAt(0);
    return r != nullptr ? r->layerID : -1;
}

// ---- pushes -----------------------------------------------------------------------------------

void CUndoMngrEx::checkFailHook() {
    if (m_failExRecords > 0) {
        // Counting down before the throw makes a request for 2 failures hit exactly the next two
        // calls.
        --m_failExRecords;
        throw std::bad_alloc();
    }
}

void CUndoMngrEx::pushRecord(std::unique_ptr<CUndoData> rec) {
    // The order matters on failure: an exception from addUndo leaves before the redo list is
    // cleared. addUndo trims by heavy count and bytes, then cleanUndoLimit trims by total count.
    addUndo(std::move(rec));
    cleanUndoLimit();
    // A new change ends the redo history.
    cleanRedoAll();
}

bool CUndoMngrEx::pushUndoBlocks(CLayerData* ld, sBox& box, const std::vector<TPoint>& at,
                                 udCmdName cn) {
    if (!isUndoEnable() || ld == nullptr || !ld->imageTC) return false;
    return CUndoMngr::pushUndoBlocks(ld->index, ld->uniqueID, *ld->imageTC, box, at, cn);
}

bool CUndoMngrEx::pushUndo(CLayerData* ld, sBox& box, udCmdName cn) {
    if (!isUndoEnable() || ld == nullptr || !ld->imageTC) return false;
    switch (getUndoCmdKind(cn)) {
        case uddtImage:
            // The base class builds image records, so checkFailHook does not act on this path.
            return CUndoMngr::pushUndo(ld->index, ld->uniqueID, *ld->imageTC, box, cn);
        case uddtAlpha:
            try {
                // The hook sits inside the try block so that a simulated shortage takes the same
                // path as a real one: a warning, false, and no record.
                checkFailHook();
                auto rec = std::make_unique<CUndoData>(ld->uniqueID);
                // An empty box or bytes that cannot be had: nothing to push.
                if (!rec->setAlpha(ld->uniqueID, *ld->imageTC, box, cn)) return false;
                rec->layerIdx = ld->index;
                pushRecord(std::move(rec));
                return true;
            } catch (const std::bad_alloc&) {
                showWarningMsg(kMsgUndoSaveFailed);
                return false;
            }
        case uddtCmd:
            try {
                checkFailHook();
                auto rec = std::make_unique<CUndoData>(ld->uniqueID);
                rec->setCmd(ld->uniqueID, box, cn);
                rec->layerIdx = ld->index;
                // The record refers to the layer without owning it, because the layer stays in the
                // document. No pixels are saved either; undoing runs the command again.
                rec->dataObj.refer(ld);
                pushRecord(std::move(rec));
                return true;
            } catch (const std::bad_alloc&) {
                showWarningMsg(kMsgUndoSaveFailed);
                return false;
            }
        default:
            return false;
    }
}

bool CUndoMngrEx::pushUndoCmdLayers(CLayerData* ld, udCmdName cn, const std::vector<int32_t>& ids) {
    if (!isUndoEnable() || ld == nullptr || !ld->imageTC) return false;
    // The range test relies on the whole-list commands lying next to each other in udCmdName.
    if (cn < udcnCmdVisFlipLR || cn > udcnCmdVisRot180) return false;
    try {
        checkFailHook();
        auto rec = std::make_unique<CUndoData>(ld->uniqueID);
        sBox box{0, 0, ld->imageTC->width(), ld->imageTC->height()};
        rec->setCmd(ld->uniqueID, box, cn);
        rec->layerIdx = ld->index;
        rec->dataObj.refer(ld);
        rec->dataIDs = ids;
        // This mark makes doCmdOnLayers honour dataIDs. Without it the command would reach every
        // layer with an image; with it, an empty ids reaches none.
        rec->dataVal3 = 1;
        pushRecord(std::move(rec));
        return true;
    } catch (const std::bad_alloc&) {
        showWarningMsg(kMsgUndoSaveFailed);
        return false;
    }
}

bool CUndoMngrEx::pushUndo(CUndoObj& obj, udCmdName cn, int32_t n0, int32_t n1, int32_t n2,
                           int32_t n3) {
    if (!isUndoEnable()) return false;
    switch (getUndoCmdKind(cn)) {
        case uddtImage: {
            // A whole-layer backup the caller made before the change; the record takes it over.
            std::unique_ptr<CBlockVMTC> img = obj.take<CBlockVMTC>();
            if (!img) return false;
            obj.forget();
            std::unique_ptr<CUndoData> rec;
            try {
                checkFailHook();
                rec = std::make_unique<CUndoData>(n1);
            } catch (const std::bad_alloc&) {
                // The caller keeps (and frees) its image.
                obj.hold(std::move(img));
                showWarningMsg(kMsgUndoSaveFailed);
                return false;
            }
            // The size has to be read here, since the next statement moves img into the record.
            const sBox box{0, 0, img->width(), img->height()};
            rec->setImage(n0, n1, std::move(img), box, cn);
            try {
                pushRecord(std::move(rec));
            } catch (const std::bad_alloc&) {
                showWarningMsg(kMsgUndoSaveFailed);
                return false;
            }
            return true;
        }
        case uddtValue:
            // The command decides what obj is expected to hold: the document for the paper colour,
            // a layer for the other value commands.
            if (cn == udcnValuePaperColor) {
                return pushUndo(obj.get<IUndoPaper>(), n0, n1, cn);
            }
            return pushUndo(obj.get<CLayerData>(), n0, n1, cn);
        case uddtComplex:
        case uddtMask: {
            // Commands that need only the four integers share the path of the larger form with
            // default data. It lives only for this call, so a record must not keep a pointer into
            // it.
            SUndoPushData none;
            return pushUndo(obj, cn, n0, n1, n2, n3, none);
        }
        default:
            return false;
    }
}

bool CUndoMngrEx::pushUndo(CUndoObj& obj, udCmdName cn, int32_t n0, int32_t n1, int32_t n2,
                           int32_t n3, SUndoPushData& data) {
    if (!isUndoEnable()) return false;
    switch (getUndoCmdKind(cn)) {
        case uddtComplex:
            return makeComplexUndo(obj, cn, n0, n1, n2, n3, data);
        case uddtMask:
            return makeMaskUndo(obj, cn, n0, n1, n2, n3, data);
        default:
            return false;
    }
}

// ---- undo and redo ----------------------------------------------------------------------------

bool CUndoMngrEx::popUndo() {
    return undoList.deleteAt(0);
}

bool CUndoMngrEx::popRedo() {
    return redoList.deleteAt(0);
}

bool CUndoMngrEx::popUndo(int32_t& idx, CLayerData* ld, sBox& box) {
    // The flag names the destination: a record applied from the undo list goes on to the redo
    // list, and the reverse for popRedo.
    return applyStep(undoList, true, idx, ld, box);
}

bool CUndoMngrEx::popRedo(int32_t& idx, CLayerData* ld, sBox& box) {
    return applyStep(redoList, false, idx, ld, box);
}

bool CUndoMngrEx::applyStep(CUndoList& from, bool toRedo, int32_t& idx, CLayerData* ld, sBox& box) {
    // The record is only looked at here and still belongs to its list. Each case that breaks out
    // of the switch reaches the deletion at the end.
    CUndoData* top = from.getAt(0);
    if (top == nullptr) return false;
    const bool hasImage = ld != nullptr && ld->imageTC != nullptr;
    switch (top->dataType) {
        case uddtImage:
            if (!hasImage) break;
            return popImage(from, toRedo, *ld->imageTC, box);
        case uddtAlpha:
            if (!hasImage) break;
            return applyAlpha(from, toRedo, *ld, box);
        case uddtCmd:
            // The whole-list forms act on every layer and need no layer of their own.
            if (!hasImage &&
                !(top->cmdName >= udcnCmdVisFlipLR && top->cmdName <= udcnCmdVisRot180))
                break;
            return applyCmd(from, toRedo, ld, box);
        case uddtValue:
            return applyValue(from, toRedo, ld, box);
        case uddtComplex:
        case uddtMask: {
            // The record leaves its list before the handler runs. The pointer top stays valid
            // because rec now owns the same record.
            std::unique_ptr<CUndoData> rec = from.popAt(0);
            bool keep = false;
            const bool ok = top->dataType == uddtComplex
                                ? applyComplex(*rec, toRedo, idx, box, keep)
                                : applyMask(*rec, toRedo, idx, box, keep);
            // Unless the handler sets keep, the record is freed on return and there is no opposite
            // step for it.
            if (keep) toOther(toRedo, std::move(rec));
            return ok;
        }
        default:
            break;
    }
    // No handler can apply the record (or its layer is gone): it is dropped.
    from.deleteAt(0);
    return false;
}

bool CUndoMngrEx::applyAlpha(CUndoList& from, bool toRedo, CLayerData& ld, sBox& box) {
    std::unique_ptr<CUndoData> rec = from.popAt(0);
    rec->getBox(box);
    CBlockVMTC& img = *ld.imageTC;

    // The alpha about to be overwritten, kept for the opposite step.
    std::unique_ptr<CUndoData> inverse = makeInverse(toRedo, *rec, [&] {
        checkFailHook();
        auto r = std::make_unique<CUndoData>(rec->layerID);
        // setAlpha takes its box by reference, so it gets a copy and the caller's box stays the
        // area of the applied record.
        sBox ibox = box;
        if (!r->setAlpha(rec->layerID, img, ibox, rec->cmdName)) r.reset();
        return r;
    });
    rec->doAlpha(img);
    // The applied bytes are released before the inverse is added, so both need not be held during
    // the insert.
    rec.reset();
    toOther(toRedo, std::move(inverse));
    return true;
}

namespace {

// Kind uddtCmd only: the command applied to the whole image of every layer of the list, each
// thumbnail rebuilt; true.  False for another kind.
bool doCmdOnLayers(const CUndoData& rec, IUndoLayerList& layers) {
    if (rec.dataType != uddtCmd) return false;
    const int32_t n = layers.getLayerCount();
    for (int32_t i = 0; i < n; ++i) {
        CLayerData* ld = layers.getUndoLayer(i);
        // Empty slots and layers without an image are passed over, and the rest are still
        // processed.
        if (ld == nullptr || !ld->imageTC) continue;
        // A record that lists its layers reaches only those.
        if (rec.dataVal3.all == 1 &&
            std::find(rec.dataIDs.begin(), rec.dataIDs.end(), ld->uniqueID) == rec.dataIDs.end())
            continue;
        // Each layer uses its own image size instead of the record's box, which was taken from one
        // layer and may not fit the others.
        const sBox whole{0, 0, ld->imageTC->width(), ld->imageTC->height()};
        doLayerImageCmd(ld, rec.cmdName, *ld->imageTC, whole);
        ld->updatePreview();
    }
    return true;
}

// Kind uddtCmd only: the command applied to tc inside the record's box, for the layer held in
// dataObj (its position follows the flips); the result of doLayerImageCmd.
bool doCmdOnImage(const CUndoData& rec, CBlockVMTC& tc) {
    if (rec.dataType != uddtCmd) return false;
    return doLayerImageCmd(rec.dataObj.get<CLayerData>(), rec.cmdName, tc, rec.getBox());
}

}  // namespace

bool CUndoMngrEx::applyCmd(CUndoList& from, bool toRedo, CLayerData* ld, sBox& box) {
    std::unique_ptr<CUndoData> rec = from.popAt(0);
    // The caller gets the box stored at push time, also for the whole-list commands.
    rec->getBox(box);
    const udCmdName cn = rec->cmdName;
    // The commands fall into two ranges: the first changes the one layer passed in, the second
    // walks the owner's list and ignores ld.
    if (cn >= udcnCmdFlipLR && cn <= udcnCmdNotAlpha) {
        // The layer may have been replaced since the push: act on the one found now.
        rec->dataObj.refer(ld);
        if (ld != nullptr && ld->imageTC) doCmdOnImage(*rec, *ld->imageTC);
    } else if (cn >= udcnCmdVisFlipLR && cn <= udcnCmdVisRot180) {
        if (ownerObj != nullptr) doCmdOnLayers(*rec, *ownerObj);
    }
    // Every such command is its own inverse: the same record goes to the other list.
    toOther(toRedo, std::move(rec));
    return true;
}
