#pragma once

// The ordered list of the layers of one document.  Index 0 is the bottom layer; higher indices
// lie above.  Besides the layers the list keeps the current layer, the running number of
// default captions, the paper size and thumbnail size new layers receive, and a cache of the
// group levels.
//
// Layer groups and clipping groups are not objects of their own: they are computed from two
// values every layer carries.  A group is a head layer followed, above it, by the layers of a
// deeper group level (0..250); a clipping group is a base layer followed by the layers whose
// underLyrClip is set.
//
// The list owns its layers.  Operations that take a layer out (popAt, removeAt,
// __replaceLayerData, bindLayer with undo) hand it to the caller; operations that put one in
// take it only when they succeed, so a caller whose insertion failed still holds its layer.
// Every index that comes from outside is checked: an invalid one gives false, -1 or nullptr and
// changes nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/records.h"
#include "document/layers/layerdata.h"
#include "document/undorec/undodata.h"
#include "document/undorec/undotarget.h"
#include "foundation/dynarray.h"
#include "foundation/layermode.h"

// The texts the list shows through the warning box.
extern const char* const kMsgBadLayerIndex;    // a negative insertion index
extern const char* const kMsgLayerInitFailed;  // a new layer's image could not be made
extern const char* const kMsgLayerAddFailed;   // inserting a new layer failed
extern const char* const kMsgLayerMoveFailed;  // moving layers failed
extern const char* const kMsgLayerBindResize;  // a merge could not make the resized layer
extern const char* const kMsgUndoFailed;       // an undo record could not be applied
// The word of the default captions ("レイヤ" followed by a number).
extern const char* const kDefaultLayerCaption;

// The most layers a document may hold.
inline constexpr int32_t kLayerLimit = 10000;
// Bit 17 of a merge version: the merged layer takes every attribute of the lower layer.
inline constexpr uint32_t kBindVerCopyAttr = 0x20000;

class CLayerMngr : public IUndoLayerList {
  public:
    // An empty list with room for limit layers (a capacity only; at most kLayerLimit).
    // curIndex -1, totalNum 0, the thumbnail size from the layer list view's PreviewMax.
    explicit CLayerMngr(int32_t limit = 24);
    // deleteAll.
    ~CLayerMngr() override;

    CLayerMngr(const CLayerMngr&) = delete;
    CLayerMngr& operator=(const CLayerMngr&) = delete;

    // wholeSize := (w, h): the viewSize new layers receive.
    void setPaperSize(int32_t w, int32_t h);
    const sSize& getPaperSize() const { return wholeSize; }
    const sSize& getPreviewSize() const { return prevSize; }
    void setPreviewSize(const sSize& s) { prevSize = s; }
    int32_t getLimitNum() const { return limitNum; }

    // ---- captions ----
    // "レイヤ" followed by the decimal number totalNum + d.
    std::string makeDefaultCaption(int32_t d) const;
    // makeDefaultCaption(1); totalNum unchanged.
    std::string getNextCaption() const;
    // totalNum += d and layer idx's title := makeDefaultCaption(0); false for an invalid index.
    bool setDefaultCaption(int32_t idx, int32_t d);
    // The title of layer src copied to layer dst; false unless both indices are valid.
    bool copyCaption(int32_t dst, int32_t src);
    int32_t getTotalNum() const { return totalNum; }
    // Sets the running number (documents restore it when loaded); the old value.
    int32_t resetTotalNum(int32_t v);

    // ---- indices and access ----
    int32_t getLayerCount() const override { return static_cast<int32_t>(m_layers.size()); }
    int32_t getMaxIndex() const { return getLayerCount() - 1; }
    // 0 <= idx <= count - 1.
    bool chkIndex(int32_t idx) const { return idx >= 0 && idx < getLayerCount(); }
    // count < limitNum.
    bool canAddLayer() const { return getLayerCount() < limitNum; }
    // The layer; nullptr for an invalid index.
    CLayerData* getLayer(int32_t idx) const;
    CLayerData* getUndoLayer(int32_t idx) override { return getLayer(idx); }
    int32_t getCurIndex() const { return curIndex; }
    // Sets curIndex when idx is valid; returns curIndex.
    int32_t setCurIndex(int32_t idx);
    // curIndex := count - 1 when it is at or beyond count.
    void chkCurIndex();
    // Every layer's index := its position.
    void renumberIndex();
    // The layer's uniqueID; -1 for an invalid index.
    int32_t index2id(int32_t idx) const;
    // The index of the layer with that uniqueID; -1 when none.
    int32_t findLayer(int32_t id) const;
    // The same with the layer (nullptr when none).
    bool findLayer(int32_t id, int32_t& idx, CLayerData*& ld) const;
    // False unless idx is valid and cnt > 0; cnt := min(cnt, count - idx).
    bool clampCount(int32_t idx, int32_t& cnt) const;

    // ---- adding, removing, moving ----
    // A new layer of w x h in mode lm (with its own undo manager when undo) inserted at idx
    // (appended when idx is past the end): opacity trans (clamped to 0..255), visibility vis,
    // viewSize the paper size, clipped when the layer above it clips; curIndex 0 when it was
    // -1.  The position, or -1 with a warning: a negative idx, a full list, an image that
    // cannot be made, memory running out.
    int32_t insertLayer(int32_t idx, int32_t w, int32_t h, TLayerMode lm, bool undo, int32_t trans,
                        bool vis);
    // insertLayer on top.
    int32_t addLayer(int32_t w, int32_t h, TLayerMode lm, bool undo, int32_t trans, bool vis);
    int32_t addLayerAt(int32_t idx, int32_t w, int32_t h, TLayerMode lm, bool undo, int32_t trans,
                       bool vis);
    // ld inserted at idx (insertAt), chkCurIndex, renumberIndex; the position.  A negative idx
    // warns; it, a full list or a null ld give -1 and leave ld with the caller.
    int32_t insertLayer(int32_t idx, std::unique_ptr<CLayerData>&& ld);
    // ld inserted at idx when 0 <= idx <= count - 1, else appended; the position.  -1, ld left
    // with the caller, for a null ld, a full list or when memory runs out.
    int32_t insertAt(int32_t idx, std::unique_ptr<CLayerData>&& ld);
    // Frees and removes layer idx, chkCurIndex, renumberIndex; false for an invalid index.
    bool deleteLayer(int32_t idx);
    // Frees and removes layer idx, nothing more; false for an invalid index.
    bool deleteAt(int32_t idx);
    // Removes and frees every layer from the bottom, chkCurIndex; the former count.
    int32_t deleteAll();
    // Layer idx taken out without freeing it; nullptr for an invalid index.
    std::unique_ptr<CLayerData> popAt(int32_t idx);
    // popAt, chkCurIndex, renumberIndex.
    std::unique_ptr<CLayerData> removeAt(int32_t idx);
    // ld put at idx and the layer that was there handed back; renumberIndex.  nullptr, ld left
    // with the caller, for an invalid index or a null ld.
    std::unique_ptr<CLayerData> __replaceLayerData(int32_t idx, std::unique_ptr<CLayerData>&& ld);
    // Exchanges layer idx0 of this list with layer idx1 of mngr (both valid); this list is
    // renumbered, mngr only when renum.
    bool swapLayer(int32_t idx0, CLayerMngr& mngr, int32_t idx1, bool renum);
    // Layer dst becomes a copy of layer src (CLayerData.copy); both indices valid.
    bool copyLayer(int32_t dst, int32_t src);
    // -1 when dst = src or src is invalid; else dst := clamp(dst, 0, count - 1), layer src is
    // taken out and inserted at dst (an index of the list without it); renumbered; dst.
    int32_t moveLayer(int32_t dst, int32_t src);
    // src valid, 0 <= dst <= count, cnt = 1 + the member count of src, dst not within
    // src .. src + cnt.
    bool canMoveLayers(int32_t dst, int32_t src, int32_t cnt, bool mk);
    // The group of cnt layers from src moved to sit below the layer now at dst, its levels
    // shifted to fit the new place; the group's new first index, -1 when not allowed.
    int32_t moveLayers(int32_t dst, int32_t src, int32_t cnt);

    // ---- visibility ----
    int32_t getVisibleCount() const;
    // The lowest visible layer; -1 when none.
    int32_t getFirstVisIndex() const;
    // ptr := one byte per layer, 1 for a visible layer, 0 for a hidden one; false when the list
    // is empty or memory is short.  bk has no effect.
    bool makeVisBackup(std::vector<uint8_t>& ptr, bool bk) const;
    // Inverts every layer's visibility.
    void visFlip();
    // Every layer's visibility := vis.
    void visAll(bool vis);
    // Only layer idx visible; false for an invalid index.
    bool visOnly(int32_t idx);
    // cnt layers from idx (clampCount) take vis; how many were set.
    int32_t changeVis(int32_t idx, int32_t cnt, bool vis);

    // ---- thumbnails ----
    // Every layer's updatePreview; the count.
    int32_t updatePreviewAll();
    // Layer idx's thumbnail resized to the list's thumbnail size, or to w x h.
    bool resizeLayerPreview(int32_t idx);
    bool resizeLayerPreview(int32_t idx, int32_t w, int32_t h);

    // ---- layer groups ----
    // With mk the group array is rebuilt from the layers first; without, the array is used as
    // it is and the query fails when it has no storage or does not match the layer count.
    bool initGroupAry(bool mk);
    // array sized for one byte per layer and filled with each layer's level (low byte); false
    // for an empty list or when memory is short.
    bool makeGroupAry(SDynArray& array) const;
    SDynArray& __getGroupAry() { return groupAry; }
    // The largest level (array rebuilt); -1 when that fails.
    int32_t getMaxGroupLevel();
    // The members of layer idx: the layers idx + 1, idx + 2, ... while their level is greater
    // than that of idx.  -1 when the array fails or idx is invalid; 0 for the top layer.
    int32_t countGroupMember(int32_t idx, bool mk);
    // The group head of idx: the nearest layer below with a lower level; -1 when none.  When
    // found and lvlmax is given, lvlmax := the largest level from the head + 1 up to idx.
    int32_t findGroupParent(int32_t idx, int32_t* lvlmax, bool mk);
    // idx valid and above 0, the largest level below 249, and L[idx - 1] >= L[idx] when the
    // layer has a head.
    bool canGroupIn(int32_t idx, bool mk);
    // idx valid and above 0 and the layer's level above 0.
    bool canGroupOut(int32_t idx, bool mk);
    // When allowed (canGroupIn, or canGroupOut with a rebuilt array) the levels of layer idx
    // and all its members go up by 1 (in) or down by 1 (out), in the array and in the layers.
    bool doGroup(int32_t idx, bool _in, bool mk);
    // Layers idx .. idx + cnt - 1 (cnt clamped to the list and to the table) take their levels
    // from tbl, which holds one level per layer of the list (at most 250 is stored); false for
    // a null table or an invalid range.
    bool changeGroupLevel(const uint8_t* tbl, int32_t tblNum, int32_t idx, int32_t cnt);
    bool changeGroupLevel(const std::vector<uint8_t>& tbl, int32_t idx, int32_t cnt);
    bool changeGroupLevel(const SDynArray& tbl, int32_t idx, int32_t cnt);
    // Adds d to the levels of cnt layers from idx in the array, each kept within 0..250, and
    // writes them back to the layers; cnt (clamped), 0 on failure.
    int32_t modifyGroup(int32_t idx, int32_t cnt, int32_t d, bool mk);
    // The nearest visible group head above idx in the nesting; -1 when none.
    int32_t findGroupVisibleParent(int32_t idx, bool mk);
    // Walking up the heads: false at the first hidden one, true on reaching a visible one of
    // level 0; false for a layer without a head.
    bool isTopParentVis(int32_t idx, bool mk);
    // 1 <= idx <= count - 1, the layer has no members, and the layer below has the same level
    // or one less.
    bool canBindBelow(int32_t idx);

    // ---- clipping groups ----
    // 0 when idx is the top layer, invalid or clips itself; else the number of consecutive
    // clipping layers directly above it.
    int32_t countClipMember(int32_t idx) const;
    // The first index at or below idx (idx clamped to the list) whose layer does not clip; 0
    // when every layer down to 0 clips, idx is negative or the list is empty.
    int32_t getClipParent(int32_t idx) const;
    // The layer's underLyrClip; false for an invalid index.
    bool isUnderLayerClip(int32_t idx) const;
    bool isClippingLayer(int32_t idx) const { return isUnderLayerClip(idx); }
    // A layer idx + 1 exists and clips.
    bool isClippingOfUpperLayer(int32_t idx) const;
    // False for an invalid index or when the base found by getClipParent itself clips; else
    // whether the layer above that base clips.
    bool isClippingGroup(int32_t idx) const;
    // Clears underLyrClip of every member of the base of idx; true when there was one.
    bool releaseClipGroup(int32_t idx);
    // A new layer holding base idx with its visible clipping members painted in where the base
    // has alpha; the list is unchanged.  nullptr on failure (warned when the layer cannot be
    // made).
    std::unique_ptr<CLayerData> bindClipGroup(int32_t idx);

    // ---- merging ----
    // Layer src merged into layer dst (the layer below): dst is replaced by a copy grown to the
    // union of both layers' rectangles with src composed in by the merge version ver (low 16
    // bits 0: the compositing puts, 1..3: the mode-pair puts of that version, other: nothing;
    // bit 16: transparent source pixels leave the copy unchanged; bit 17: the copy takes all of
    // dst's attributes, else only its title and opacity).  A clipping src is painted only where
    // the copy has alpha.  The replaced dst goes to *replaced when undo is true and replaced is
    // given (for the caller's undo record), else it is freed.  src stays in the list.  False
    // for invalid or equal indices or layers without image (nothing changed), when the copy
    // cannot be made (warned, nothing changed) and when nothing could be merged (a version
    // other than 0..3 for a layer that does not clip; nothing changed either: the copy is
    // composed before it replaces dst).
    bool bindLayer(int32_t dst, int32_t src, uint32_t ver, bool undo,
                   std::unique_ptr<CLayerData>* replaced = nullptr);

    // ---- undo and redo of the list ----
    // The newest undo (redo) record of the document's undo manager applied to the layer whose
    // unique id it names: idx receives the index the document should make active, rect the
    // restored area, ut the record's update set.  A record whose layer is gone is dropped
    // (false), unless it is a complex record, which carries its layers itself.  A failed undo
    // warns and empties every undo and redo list; a failed redo only answers false.
    //
    // The manager provides: bool getTopUndo(CUndoData*&), bool popUndo(),
    // bool popUndo(int32_t& idx, CLayerData* obj, sBox& box), void cleanAll(), and the same
    // with Redo.
    template <class TUndoMngrEx>
    bool doUndo(TUndoMngrEx& um, int32_t& idx, TRect& rect, udUpdateType& ut);
    template <class TUndoMngrEx>
    bool doRedo(TUndoMngrEx& um, int32_t& idx, TRect& rect, udUpdateType& ut);

    // ---- memory and the layers' own undo ----
    // Some layer has its own undo manager.
    bool hasUndoMngr() const;
    // Every layer's own undo manager freed.
    void freeUndoMngrAll();
    // Sum of the layers' own undo memory, in 64 bits.
    uint64_t calcUndoMemSize() const;
    // Sum of the layers' calcMemSize, in 64 bits.
    uint64_t calcMemSize() const;

  private:
    // The levels of the group array; nullptr when it fails (see initGroupAry).
    const uint8_t* groupLevels(bool mk);
    // countGroupMember over a level array of count entries.
    int32_t membersOf(const uint8_t* lv, int32_t idx) const;
    int32_t parentOf(const uint8_t* lv, int32_t idx) const;
    // The layer a record names and whether the record should be applied: a record whose layer
    // is gone is applied only when it is a complex record.
    bool findUndoTarget(const CUndoData& rec, int32_t& idx, CLayerData*& ld,
                        udUpdateType& ut) const;
    static TRect boxToTRect(const sBox& b);

    // ---- fields, in declaration order ----
    int32_t limitNum = kLayerLimit;
    int32_t curIndex = -1;
    sSize wholeSize;
    sSize prevSize;
    int32_t totalNum = 0;
    SDynArray groupAry;
    std::vector<std::unique_ptr<CLayerData>> m_layers;
};

// Shows kMsgUndoFailed (the undo step could not be applied and every record is dropped).
void showLayerUndoFailed();

template <class TUndoMngrEx>
bool CLayerMngr::doUndo(TUndoMngrEx& um, int32_t& idx, TRect& rect, udUpdateType& ut) {
    CUndoData* top = nullptr;
    if (!um.getTopUndo(top) || top == nullptr) return false;
    CLayerData* ld = nullptr;
    if (!findUndoTarget(*top, idx, ld, ut)) {
        um.popUndo();
        return false;
    }
    sBox box;
    if (!um.popUndo(idx, ld, box)) {
        showLayerUndoFailed();
        um.cleanAll();
        return false;
    }
    rect = boxToTRect(box);
    return true;
}

template <class TUndoMngrEx>
bool CLayerMngr::doRedo(TUndoMngrEx& um, int32_t& idx, TRect& rect, udUpdateType& ut) {
    CUndoData* top = nullptr;
    if (!um.getTopRedo(top) || top == nullptr) return false;
    CLayerData* ld = nullptr;
    if (!findUndoTarget(*top, idx, ld, ut)) {
        um.popRedo();
        return false;
    }
    sBox box;
    if (!um.popRedo(idx, ld, box)) return false;
    rect = boxToTRect(box);
    return true;
}
