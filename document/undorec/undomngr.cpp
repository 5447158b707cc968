// The undo and redo lists of an image, and the image undo and redo.

#include "document/undorec/undomngr.h"

#include <new>
#include <utility>

#include "base/warningbox.h"
#include "document/image/blockvmtc.h"
#include "document/undorec/undoblocks.h"

// Keeps an image's history in two lists and moves steps between them. A push saves the pixels of a
// box before the caller changes them, lists the record as the newest undo step and empties the
// redo list. An undo or redo takes the newest record off one list, saves the pixels it will
// overwrite as an inverse, writes the record into the image and hands the inverse to the other
// list. The functions that make records report short memory by std::bad_alloc, which their callers
// turn into a warning.
const char* const kMsgUndoSaveFailed = "メモリ不足によりアンドゥ情報の保存に失敗しました！";

CUndoMngr::CUndoMngr(int32_t undo, int32_t redo)
    : undoMaxCnt(undo), redoMaxCnt(redo), undoList(undo, false), redoList(redo, false) {}

CUndoMngr::~CUndoMngr() = default;

int32_t CUndoMngr::cleanUndoAll() {
    return undoList.deleteAll();
}

int32_t CUndoMngr::cleanRedoAll() {
    return redoList.deleteAll();
}

void CUndoMngr::cleanAll() {
    cleanUndoAll();
    cleanRedoAll();
}

// The list itself holds up to 4 records even for a smaller limit, so the smaller limit is enforced
// here. With undoMaxCnt 2 and three records held, one is deleted and 1 returned.
int32_t CUndoMngr::cleanUndoLimit() {
    const int32_t limit = undoMaxCnt > 0 ? undoMaxCnt : 0;
    int32_t n = 0;
    while (undoList.getCount() > limit && undoList.deleteBottom()) ++n;
    return n;
}

bool CUndoMngr::copy(const CUndoMngr& src) {
    if (&src == this) return true;
    undoMaxCnt = src.undoMaxCnt;
    redoMaxCnt = src.redoMaxCnt;
    if (!undoList.copy(src.undoList)) return false;
    return redoList.copy(src.redoList);
}

void CUndoMngr::addUndo(std::unique_ptr<CUndoData> rec) {
    // A list whose limit is 0 is never given a record.
    if (undoMaxCnt <= 0) return;
    undoList.addTop(std::move(rec));
}

void CUndoMngr::addRedo(std::unique_ptr<CUndoData> rec) {
    if (redoMaxCnt <= 0) return;
    redoList.addTop(std::move(rec));
    while (redoList.getCount() > redoMaxCnt && redoList.deleteBottom()) {
    }
}

std::unique_ptr<CUndoData> CUndoMngr::makeImageRecord(int32_t id, const CBlockVMTC& tc, sBox& box,
                                                      udCmdName cn) {
    if (box.w <= 0 || box.h <= 0) return nullptr;
    // The countdown comes after the empty box test, so an empty box does not use up a requested
    // failure.
    if (m_failRecords > 0) {
        --m_failRecords;
        throw std::bad_alloc();
    }
    auto rec = std::make_unique<CUndoData>(id, box, cn);
    // Both failures become std::bad_alloc, so pushImageRecord and makeInverse handle them like a
    // failed allocation.
    if (!rec->hasImage() || !rec->copy(tc, box)) throw std::bad_alloc();
    return rec;
}

std::unique_ptr<CUndoData> CUndoMngr::makeBlocksRecord(int32_t id, const CBlockVMTC& tc, sBox& box,
                                                       const std::vector<TPoint>& at,
                                                       udCmdName cn) {
    if (box.w <= 0 || box.h <= 0) return nullptr;
    if (m_failRecords > 0) {
        --m_failRecords;
        throw std::bad_alloc();
    }
    auto rec = std::make_unique<CUndoData>(id);
    rec->reset(uddtImage, cn);
    rec->layerID = id;
    rec->saveBlocks(tc, box, at);
    return rec;
}

template <class Make>
bool CUndoMngr::pushImageRecord(int32_t idx, Make make) {
    try {
        // The record is made before either list is touched, so when make throws, the undo and redo
        // steps are all still there.
        std::unique_ptr<CUndoData> rec = make();
        rec->layerIdx = idx;
        addUndo(std::move(rec));
        cleanUndoLimit();
        // A new change ends the redo history.
        cleanRedoAll();
        return true;
    } catch (const std::bad_alloc&) {
        showWarningMsg(kMsgUndoSaveFailed);
        return false;
    }
}

bool CUndoMngr::pushUndo(int32_t idx, int32_t id, const CBlockVMTC& tc, sBox& box, udCmdName cn) {
    if (!isUndoEnable()) return false;
    // The make functions answer nullptr for an empty box, and pushImageRecord uses the record
    // without a test, so empty boxes must be turned away here.
    if (box.w <= 0 || box.h <= 0) return false;
    return pushImageRecord(idx, [&] { return makeImageRecord(id, tc, box, cn); });
}

bool CUndoMngr::pushUndoBlocks(int32_t idx, int32_t id, const CBlockVMTC& tc, sBox& box,
                               const std::vector<TPoint>& at, udCmdName cn) {
    if (!isUndoEnable()) return false;
    if (box.w <= 0 || box.h <= 0) return false;
    return pushImageRecord(idx, [&] { return makeBlocksRecord(id, tc, box, at, cn); });
}

bool CUndoMngr::popImage(CUndoList& from, bool toRedo, CBlockVMTC& tc, sBox& box) {
    if (from.getCount() == 0) return false;
    std::unique_ptr<CUndoData> rec = from.popAt(0);
    rec->getBox(box);

    // The pixels about to be overwritten, kept for the opposite step.  Not made when the other
    // list keeps nothing.
    std::unique_ptr<CUndoData> inverse;
    if (box.w > 0 && box.h > 0) {
        inverse = makeInverse(toRedo, *rec, [&] {
            // The make functions widen the box they are given, so they get a copy and the caller's
            // box stays the area of the applied record.
            sBox ibox = box;
            // The blocks a touched-blocks record writes back are the only ones that change.
            if (rec->hasBlocks())
                return makeBlocksRecord(rec->layerID, tc, ibox, rec->blocks->positions(),
                                        rec->cmdName);
            return makeImageRecord(rec->layerID, tc, ibox, rec->cmdName);
        });
    }

    // This must follow the making of the inverse: once tc is overwritten, the pixels needed for
    // the opposite step are gone.
    rec->copyTo(tc);
    rec.reset();
    toOther(toRedo, std::move(inverse));
    return true;
}

void CUndoMngr::toOther(bool toRedo, std::unique_ptr<CUndoData> rec) {
    // Without an inverse the other list stays as it is, though the step has been applied.
    if (!rec) return;
    if (toRedo) {
        addRedo(std::move(rec));
    } else {
        addUndo(std::move(rec));
    }
}

void CUndoMngr::warnInverseFailed() {
    showWarningMsg(kMsgUndoSaveFailed);
}

bool CUndoMngr::popUndo(CBlockVMTC& tc, sBox& box) {
    return popImage(undoList, true, tc, box);
}

bool CUndoMngr::popRedo(CBlockVMTC& tc, sBox& box) {
    return popImage(redoList, false, tc, box);
}

uint64_t CUndoMngr::getUsedMemSize() const {
    return undoList.getUsedMemSize() + redoList.getUsedMemSize();
}
