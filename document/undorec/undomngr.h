#pragma once

// The undo and redo lists of one image together with their count limits.  By itself the
// manager handles image records only: a saved rectangle of a layer image, taken before the image
// changes and written back on undo, with the pixels it overwrites kept for redo.  A layer may own
// one for its own image; the document's manager derives from it and adds the other kinds.

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "base/records.h"
#include "document/undorec/undodata.h"
#include "document/undorec/undolist.h"

class CBlockVMTC;

// Shown when an undo record cannot be made for lack of memory.
extern const char* const kMsgUndoSaveFailed;

class CUndoMngr {
  public:
    // Both limits stored; two lists that cannot extend, with those limits.
    CUndoMngr(int32_t undo, int32_t redo);
    virtual ~CUndoMngr();

    CUndoMngr(const CUndoMngr&) = delete;
    CUndoMngr& operator=(const CUndoMngr&) = delete;

    bool isUndoEnable() const { return undoMaxCnt > 0; }
    bool isRedoEnable() const { return redoMaxCnt > 0; }
    bool canUndo() const { return undoList.getCount() > 0; }
    bool canRedo() const { return redoList.getCount() > 0; }
    int32_t getUndoCnt() const { return undoList.getCount(); }
    int32_t getRedoCnt() const { return redoList.getCount(); }
    int32_t getUndoMaxCnt() const { return undoMaxCnt; }
    int32_t getRedoMaxCnt() const { return redoMaxCnt; }

    // Delete every record of the list; the number deleted.
    int32_t cleanUndoAll();
    int32_t cleanRedoAll();
    void cleanAll();

    // ---- virtual operations, in slot order ----
    // Deletes the oldest undo record while the undo count exceeds undoMaxCnt; the number
    // deleted.
    virtual int32_t cleanUndoLimit();
    // Takes both limits, then copies the undo list and, when that succeeded, the redo list (deep
    // copies of the images); true when both succeeded.
    virtual bool copy(const CUndoMngr& src);
    // Inserts rec as the newest undo record; with an undo limit of 0 rec is freed instead.
    virtual void addUndo(std::unique_ptr<CUndoData> rec);
    // Inserts rec as the newest redo record and deletes the oldest while more than redoMaxCnt
    // are held; with a redo limit of 0 rec is freed instead.
    virtual void addRedo(std::unique_ptr<CUndoData> rec);

    // Saves the pixels of box of tc before they change: the box is widened in place to the
    // 32-pixel grid, the record (layer index idx, unique id id, command cn) becomes the newest
    // undo record, the undo list is cut to its limit and the redo list emptied.  False when the
    // undo limit is 0, the box is empty, or memory is short (which shows kMsgUndoSaveFailed).
    bool pushUndo(int32_t idx, int32_t id, const CBlockVMTC& tc, sBox& box,
                  udCmdName cn = udcnNothing);
    // The same for a change that touches only the blocks at (column, row) of tc's grid listed
    // in at: the record keeps those blocks alone (its box, widened in place, is still the box
    // the view refreshes), and its undo and redo write back those blocks alone.
    bool pushUndoBlocks(int32_t idx, int32_t id, const CBlockVMTC& tc, sBox& box,
                        const std::vector<TPoint>& at, udCmdName cn);
    // Undoes the newest image record into tc; box receives the changed area.  The pixels it
    // overwrites become the newest redo record; when that record cannot be made the step is
    // still applied and kMsgUndoSaveFailed is shown.  False when the list is empty.
    bool popUndo(CBlockVMTC& tc, sBox& box);
    // The same from the redo list to the undo list.
    bool popRedo(CBlockVMTC& tc, sBox& box);

    // Undo list plus redo list, in 64 bits.
    uint64_t getUsedMemSize() const;

    const CUndoList& getUndoList() const { return undoList; }
    const CUndoList& getRedoList() const { return redoList; }

    // Test hook: the next n image records this manager makes fail as if memory were short.
    void failNextRecords(int32_t n) { m_failRecords = n < 0 ? 0 : n; }

  protected:
    // Hands rec (nothing when nullptr) to the redo list (toRedo) or the undo list.
    void toOther(bool toRedo, std::unique_ptr<CUndoData> rec);
    // The record of the opposite step of a record taken off its list: made by make() (which
    // answers nullptr or throws std::bad_alloc when it cannot) only when the other list keeps
    // records.  One that cannot be made is warned about; the step itself still applies.  The
    // inverse keeps the list index of rec.
    template <class Make>
    std::unique_ptr<CUndoData> makeInverse(bool toRedo, const CUndoData& rec, Make make) {
        if (!(toRedo ? isRedoEnable() : isUndoEnable())) return nullptr;
        std::unique_ptr<CUndoData> inverse;
        try {
            inverse = make();
        } catch (const std::bad_alloc&) {
            inverse.reset();
        }
        if (inverse) {
            inverse->layerIdx = rec.layerIdx;
        } else {
            warnInverseFailed();
        }
        return inverse;
    }
    static void warnInverseFailed();

    // One image step: the newest record of from is written into tc and its inverse handed to
    // addRedo (toRedo) or addUndo.
    bool popImage(CUndoList& from, bool toRedo, CBlockVMTC& tc, sBox& box);
    // A new image record of box of tc (box widened in place) for layer id and command cn;
    // nullptr when the box is empty; throws std::bad_alloc when memory is short.
    std::unique_ptr<CUndoData> makeImageRecord(int32_t id, const CBlockVMTC& tc, sBox& box,
                                               udCmdName cn);
    // The same keeping only the blocks at (column, row) listed in at.
    std::unique_ptr<CUndoData> makeBlocksRecord(int32_t id, const CBlockVMTC& tc, sBox& box,
                                                const std::vector<TPoint>& at, udCmdName cn);
    // rec (made by make(), which throws std::bad_alloc when memory is short) pushed as the
    // newest undo record with list index idx, the list cut to its limit, the redo list
    // emptied; false (kMsgUndoSaveFailed shown) when it could not be made.
    template <class Make>
    bool pushImageRecord(int32_t idx, Make make);

    int32_t undoMaxCnt = 0;
    int32_t redoMaxCnt = 0;
    CUndoList undoList;
    CUndoList redoList;

  private:
    int32_t m_failRecords = 0;
};
