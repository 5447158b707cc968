#pragma once

// The undo manager of a document.  Besides the image records of its base it makes alpha,
// command, value, complex and mask records; the command table (getUndoCmdInfo) gives every
// command its record kind and the view updates that undoing it needs.
//
// Limits: only heavy records (holding an image, or of a command marked udutHeavy) count against
// undoMaxCnt and redoMaxCnt; the undo list holds at most undoMaxCnt + autoExtCnt records in
// total.  Both lists are extensible, so the lists' own capacity never drops a record here.
//
// A list whose limit is 0 is never given a record: such a record is dropped.
//
// Beside the counts the undo list has a byte budget (setMemoryLimit): while its records hold
// more bytes (getUsedMemSize) than that, its oldest records go, down to the newest one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/records.h"
#include "document/undo/undolayerops.h"
#include "document/undorec/undodata.h"
#include "document/undorec/undomngr.h"
#include "foundation/byteimage.h"

class CBlockVMTC;
class CLayerData;
class CLayerMngr;
class CMaskMngr;
class IUndoLayerList;
class IUndoPaper;

// The saved alpha of a split counts its bytes against the undo memory.
inline uint64_t undoObjMemSize(const SByteImage& img) {
    return uint64_t(byteImageBytes(img));
}

// What the pushes of complex and mask records carry besides the four integers: the blocks,
// texts, offsets and boxes the integers cannot hold.  The record takes what its command uses
// only when the push succeeds; otherwise everything stays with the caller.
struct SUndoPushData {
    // udcnComplexLayerGroup: the group levels before and after (one byte per layer);
    // udcnComplexDelLayerGroup: the copy of the group levels in table0.
    std::vector<uint8_t> table0;
    std::vector<uint8_t> table1;
    // udcnMaskName: the old title and the new one.
    std::string name0;
    std::string name1;
    // udcnComplexMoveLayerGroupPos, udcnComplexMoveLayerGroupSelPos: the move offset.
    sPos offset;
    // udcnComplexCrop: the crop box.
    sBox box;
    // udcnComplexSplitWithMask: the alpha of the whole source image before the split.
    SByteImage alpha;
    // udcnComplexReso: the mask list before the change, a CMaskMngr held (may be empty).
    CUndoObj masks;
    // udcnComplexMoveLayerSelectPos: the whole unique ids of the layer and the mask that n0
    // and n1 name by index and the low 16 bits of their ids.
    int32_t layerID = -1;
    int32_t maskID = -1;
    // udcnMaskInsert: the mask list's caption counter after an insert that took the next
    // default caption; -1 for one that took none (a duplicate).
    int32_t caption = -1;
};

// The total the undo list may hold beyond its limit, as the document creates its manager.
inline constexpr int32_t kUndoAutoExtCnt = 32;

class CAppProfile;

// The byte budget of a document's undo list that the settings ask for: undoMemoryMB megabytes,
// or, for 0 (or less), a quarter of the physical memory (0, no budget, when that is not known).
uint64_t undoMemoryBudget(const CAppProfile& profile);

class CUndoMngrEx : public CUndoMngr {
  public:
    // pp: the document; obj: its layer list; both lists made extensible.
    CUndoMngrEx(IUndoPaper* pp, IUndoLayerList* obj, int32_t undo, int32_t redo,
                int32_t ext = kUndoAutoExtCnt);
    ~CUndoMngrEx() override;

    // Sets the layer list the records act on and gives back the old one.
    IUndoLayerList* __replaceOwner(IUndoLayerList* obj);
    IUndoPaper* getOwnerPaper() const { return ownerPaper; }
    IUndoLayerList* getOwnerObj() const { return ownerObj; }
    int32_t getAutoExtCnt() const { return autoExtCnt; }

    // ---- virtual operations, in slot order ----
    // Deletes the oldest undo record while the undo count exceeds undoMaxCnt + autoExtCnt.
    int32_t cleanUndoLimit() override;
    // The base copy, then the owner list of src when src is a CUndoMngrEx.
    bool copy(const CUndoMngr& src) override;
    // Inserts rec keeping at most undoMaxCnt (redoMaxCnt) heavy records.
    void addUndo(std::unique_ptr<CUndoData> rec) override;
    void addRedo(std::unique_ptr<CUndoData> rec) override;

    // undo <= 0 makes both 0; redo is at most undo.  A changed limit is stored and the oldest
    // records of its list deleted while the list holds more heavy records than it allows.  True
    // when a limit changed.  The lists' capacities stay.
    bool changeLimit(int32_t undo, int32_t redo);
    // The byte budget of the undo list (0: none); the oldest records go at once while the list
    // holds more.
    void setMemoryLimit(uint64_t bytes);
    uint64_t getMemoryLimit() const { return m_memLimit; }

    // The newest record without removing it; nullptr and false when the list is empty.
    bool getTopUndo(CUndoData*& undo) const;
    bool getTopRedo(CUndoData*& redo) const;
    // The layerID of the newest record; -1 when the list is empty.
    int32_t getTopUndoLayerID() const;
    int32_t getTopRedoLayerID() const;

    // ---- pushes (all false at once when the undo limit is 0) ----
    using CUndoMngr::pushUndo;
    // For a layer, by the kind of cn: image (the pixels of box, widened in place to the 32-pixel
    // grid), alpha (the alpha bytes of box clipped to the image) or command record.
    bool pushUndo(CLayerData* ld, sBox& box, udCmdName cn);
    // An image record of box (widened in place) that keeps only the blocks at (column, row) of
    // the layer's grid listed in at (CUndoMngr::pushUndoBlocks).
    bool pushUndoBlocks(CLayerData* ld, sBox& box, const std::vector<TPoint>& at, udCmdName cn);
    // A command record of the whole list (udcnCmdVisFlipLR .. udcnCmdVisRot180) for the active
    // layer ld that undoes the command only on the layers of ids (their unique ids).  False
    // for another command.
    bool pushUndoCmdLayers(CLayerData* ld, udCmdName cn, const std::vector<int32_t>& ids);
    // A value record of a layer: val1, val2 as the table of each command says (the current
    // value is captured here).  False when ld is nullptr or cn is not a value command; for
    // udcnValuePaperColor use the document form.
    bool pushUndo(CLayerData* ld, int32_t val1, int32_t val2, udCmdName cn);
    // A value record of the document (udcnValuePaperColor only): the canvas colour before.
    bool pushUndo(IUndoPaper* paper, int32_t val1, int32_t val2, udCmdName cn);
    // The rename of a layer: the record keeps both names.
    bool pushUndo(CLayerData* ld, const std::string& oldName, const std::string& newName,
                  udCmdName cn);
    // By the kind of cn: an image record from a whole-layer backup held in obj (n0 the layer
    // index, n1 its unique id; on success the record owns the image and obj is left empty, on
    // failure obj keeps it), a value record of the layer (or document) in obj with val1 = n0,
    // val2 = n1, a complex or a mask record.
    bool pushUndo(CUndoObj& obj, udCmdName cn, int32_t n0, int32_t n1, int32_t n2, int32_t n3);
    // The same for the complex and mask records that carry more than integers (data).
    bool pushUndo(CUndoObj& obj, udCmdName cn, int32_t n0, int32_t n1, int32_t n2, int32_t n3,
                  SUndoPushData& data);

    // ---- undo and redo ----
    using CUndoMngr::popRedo;
    using CUndoMngr::popUndo;
    // Removes and frees the newest record without applying it; false when the list is empty.
    bool popUndo();
    bool popRedo();
    // Applies the newest record.  idx, ld: the index and object of the layer whose unique id is
    // the record's layerID (ld may be nullptr only for complex records); box receives the changed
    // area; for complex and mask records idx receives the layer to make active.  A record that
    // cannot be applied is removed and freed and false returned.
    bool popUndo(int32_t& idx, CLayerData* ld, sBox& box);
    bool popRedo(int32_t& idx, CLayerData* ld, sBox& box);

    // Test hook: the next n alpha, command and value records this manager makes fail as if
    // memory were short (image records: failNextRecords).
    void failNextExRecords(int32_t n) { m_failExRecords = n < 0 ? 0 : n; }

  protected:
    // Records of the layer structure and of the mask list, built and applied by the complex and
    // mask record handlers.  Commands they do not handle push nothing (false) and such a record
    // is not applied (false, the record is dropped by the caller).
    bool makeComplexUndo(CUndoObj& obj, udCmdName cn, int32_t n0, int32_t n1, int32_t n2,
                         int32_t n3, SUndoPushData& data);
    bool makeMaskUndo(CUndoObj& obj, udCmdName cn, int32_t n0, int32_t n1, int32_t n2, int32_t n3,
                      SUndoPushData& data);
    // Apply rec (taken off its list); true with keep set hands the record to the other list.
    bool applyComplex(CUndoData& rec, bool toRedo, int32_t& idx, sBox& box, bool& keep);
    bool applyMask(CUndoData& rec, bool toRedo, int32_t& idx, sBox& box, bool& keep);

    // The records of groups, clipping groups, splits and merges of all layers
    // (undomngrex_complex_group.cpp) and of whole-document changes (undomngrex_complex_doc.cpp).
    // fill: the record's values from the push; false, nothing taken, when a layer it needs is
    // missing or the command is not one of theirs.  takeObj tells that the record takes obj.
    bool fillGroupRecord(CUndoData& rec, CLayerMngr& lm, CUndoObj& obj, SUndoPushData& data,
                         int32_t n0, int32_t n1, int32_t n2, int32_t n3, bool& takeObj);
    bool fillDocRecord(CUndoData& rec, CLayerMngr& lm, CUndoObj& obj, SUndoPushData& data,
                       int32_t n0, int32_t n1, int32_t n2, int32_t n3, bool& takeObj);
    // apply: one step; undo tells the direction.  Each sets box and idx and flips the record
    // itself; handled tells that the command is one of theirs.
    bool applyGroupRecord(CUndoData& rec, CLayerMngr& lm, bool undo, int32_t& idx, sBox& box,
                          bool& handled);
    bool applyDocRecord(CUndoData& rec, CLayerMngr& lm, bool undo, int32_t& idx, sBox& box,
                        bool& handled);

  private:
    // The push tail shared by alpha, command, value and complex records: addUndo,
    // cleanUndoLimit, cleanRedoAll.
    void pushRecord(std::unique_ptr<CUndoData> rec);
    // Throws std::bad_alloc while the test hook asks for failures.
    void checkFailHook();
    // The value record pushes, with the layer the record belongs to.
    bool pushValue(CLayerData* ld, IUndoPaper* paper, udCmdName cn, LDATA val1, LDATA val2,
                   const std::string* names);

    bool applyStep(CUndoList& from, bool toRedo, int32_t& idx, CLayerData* ld, sBox& box);
    bool applyAlpha(CUndoList& from, bool toRedo, CLayerData& ld, sBox& box);
    bool applyCmd(CUndoList& from, bool toRedo, CLayerData* ld, sBox& box);
    bool applyValue(CUndoList& from, bool toRedo, CLayerData* ld, sBox& box);

    IUndoPaper* ownerPaper = nullptr;
    IUndoLayerList* ownerObj = nullptr;
    int32_t autoExtCnt = kUndoAutoExtCnt;
    int32_t m_failExRecords = 0;
    uint64_t m_memLimit = 0;

    // The oldest undo records deleted while the list holds more than m_memLimit bytes and more
    // than one record.
    void cleanUndoMemory();
};
