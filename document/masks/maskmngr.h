#pragma once

// The mask list of a document: an ordered, owning list of masks, one of them current, and the
// marching ants showing the outline of one mask.  The list starts with one mask without an image
// (no selection); the document never lets its last mask be removed.
//
// Selection commands make an 8-bit channel of the new shape and combine it with a mask in one of
// four ways (eMaskAddType); masks can also be inverted, cut to the paper, shrunk to what they
// hold, duplicated, moved, merged into one another, and scaled for a resolution change.
//
// Masks handed out through reference parameters (old masks replaced or removed) belong to the
// caller, who gives them to an undo record or frees them.  Index arguments are range-checked:
// an invalid one makes the operation fail without change.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/records.h"
#include "document/masks/antpoints.h"
#include "document/masks/antview.h"
#include "document/masks/maskdata.h"
#include "foundation/blockvch.h"
#include "foundation/channel.h"
#include "foundation/docenums.h"
#include "foundation/scaleimage.h"

// The menu caption of a combine mode; empty for any other value.
std::string getMaskAddTypeCaption(int32_t mat);

// What the mask list needs of its document: the paper size and the document window's view, on
// which the ants are drawn.
class IMaskOwner {
  public:
    virtual ~IMaskOwner() = default;
    // The paper's width and height in pixels.
    virtual sSize maskPaperSize() const = 0;
    // The view the ants are drawn through; nullptr when there is none.
    virtual IAntView* maskAntView() const = 0;
};

// Area-averaging scaler from one mask image to another.  The source is read without committing
// anything (an uncommitted block answers with its fill value); destination blocks are committed
// as they are written.
class CScaleMaskImage final : public CScaleImage8 {
  public:
    CScaleMaskImage(const CBlockVCH* src, CBlockVCH* dst);

    // The addresses of pixel (x, y), clamped into the image.
    uint8_t* seekSrc(int32_t x, int32_t y) const override;
    uint8_t* seekDst(int32_t x, int32_t y) const override;
    // A destination block could not get memory (its pixels went nowhere).
    bool failed() const { return m_failed; }

    const CBlockVCH* srcImg = nullptr;
    CBlockVCH* dstImg = nullptr;

  protected:
    bool sourceReady() const override;
    bool destReady() const override;

  private:
    mutable uint8_t m_sink = 0;
    mutable bool m_failed = false;
};

class CMaskMngr {
  public:
    // The dash pattern of the ants.
    static constexpr uint8_t kAntPattern = CAntPoints::kDefaultPattern;

    // obj is the document (nullptr: a paper of 0 x 0 and no view); cap the room reserved (the list
    // grows beyond it).  The list holds one mask without an image, titled "マスク1", current.
    CMaskMngr(IMaskOwner* obj, int32_t cap);
    ~CMaskMngr();

    CMaskMngr(const CMaskMngr&) = delete;
    CMaskMngr& operator=(const CMaskMngr&) = delete;

    // ---- list ----
    // totalNum := n; the old value.
    int32_t resetTotalNum(int32_t n);
    int32_t getTotalNum() const { return totalNum; }
    // When a mask exists at idx: totalNum += d, its title := "マスク<totalNum>".
    bool setDefaultCaption(int32_t idx, int32_t d);
    // 0 <= idx <= count - 1.
    bool chkIndex(int32_t idx) const;
    // idx = count first appends a mask without image or title; a valid idx becomes current.  The
    // current index.
    int32_t setCurIndex(int32_t idx);
    int32_t getMaskCount() const { return static_cast<int32_t>(list.size()); }
    int32_t getMaxIndex() const { return getMaskCount() - 1; }
    // nullptr out of range.
    CMaskData* getMask(int32_t idx) const;
    CMaskData* getActiveMask() const { return getMask(curIndex); }
    // A mask object exists at idx (an image is not required).
    bool hasMask(int32_t idx) const { return getMask(idx) != nullptr; }
    bool hasActiveMask() const { return hasMask(curIndex); }
    // The list holds at least one mask.
    bool hasMask() const { return !list.empty(); }
    // The highest index whose mask has an image; -1 when none.
    int32_t findLastIndexMaskImage() const;
    // (idx < 0: the current mask) the mask has an image wider or taller than the paper.
    bool hasExtendSize(int32_t idx) const;
    // The committed image bytes of every mask.
    uint64_t calcMemSize() const;
    // Every mask's index := its position.
    void renumberIndex();
    // A current index beyond the last becomes count - 1.
    void chkCurIndex();
    // Takes out (and frees) the mask at idx; nullptr / nothing out of range.
    std::unique_ptr<CMaskData> removeAt(int32_t idx);
    void deleteAt(int32_t idx);
    // Frees every mask; chkCurIndex; the old count.
    int32_t deleteAll();
    // md inserted at a valid index or appended at idx = count; idx, or -1 (md freed) otherwise
    // and for a null md.
    int32_t insertAt(int32_t idx, std::unique_ptr<CMaskData> md);
    // At a valid index md takes the place and the old mask is given back; at an invalid index
    // md is appended and nullptr given back.  A null md changes nothing.
    std::unique_ptr<CMaskData> replaceAt(int32_t idx, std::unique_ptr<CMaskData> md);
    // md's thumbnail for the paper at the mask list's preview size; false for nullptr.
    bool updatePreview(CMaskData* md) const;
    bool updatePreview() const { return updatePreview(getActiveMask()); }
    void updatePreviewAll() const;

    // ---- list commands (idx < 0 means the current mask where noted) ----
    // (idx < 0: current) a new mask without image inserted at idx with the next default
    // caption; its index, -1 on failure.
    int32_t insertMask(int32_t idx);
    // (idx < 0: current) md inserted at idx; -1 on failure (md freed).
    int32_t insertMask(int32_t idx, std::unique_ptr<CMaskData> md);
    // (idx < 0: current) a copy of the mask at idx inserted at idx, before it; idx or -1.
    int32_t duplicateMask(int32_t idx);
    // Both valid and different: the mask at src taken out and inserted at dst; dst, else -1.
    int32_t moveMask(int32_t dst, int32_t src);
    // A new mask without image, with the old title, in place of the mask at idx; md := the old.
    bool deleteMask(int32_t idx, std::unique_ptr<CMaskData>& md);
    // The mask at idx taken out into md.  The last mask of the list is never removed.
    bool removeMask(int32_t idx, std::unique_ptr<CMaskData>& md);
    // The mask at idx exchanged with md (md not nullptr).
    bool replaceMask(int32_t idx, std::unique_ptr<CMaskData>& md);
    // The mask at dst replaced by a copy of the mask at src; md := the old one.
    bool copyMask(int32_t dst, int32_t src, std::unique_ptr<CMaskData>& md);
    // r := md's rectangle on the paper; true when md has an image and both corner pixels of the
    // rectangle lie on the paper.
    bool getMaskRect(const CMaskData* md, sRect& r) const;
    // ar grown to take in the rectangle of every mask with an image; the number of such masks.
    int32_t findMaxRect(sRect& ar) const;

    // ---- making and combining ----
    // A new mask (index idx, no title) from the area sz of src, which lies on the paper at
    // (-ofs.X, -ofs.Y), combined with the mask at idx by mat; shrunk, thumbnail made.  nullptr on
    // failure (also for matSub and matAnd without an image at idx, and for any other mat).  The
    // list is not changed.
    std::unique_ptr<CMaskData> createMask(int32_t idx, const TChannel& src, const sSize& sz,
                                          const sPos& ofs, eMaskAddType mat) const;
    std::unique_ptr<CMaskData> createNewMask(int32_t idx, const TChannel& src, const sSize& sz,
                                             const sPos& ofs) const;
    std::unique_ptr<CMaskData> createAddMask(int32_t idx, const TChannel& src, const sSize& sz,
                                             const sPos& ofs) const;
    std::unique_ptr<CMaskData> createSubMask(int32_t idx, const TChannel& src, const sSize& sz,
                                             const sPos& ofs) const;
    std::unique_ptr<CMaskData> createAndMask(int32_t idx, const TChannel& src, const sSize& sz,
                                             const sPos& ofs) const;
    // createMask, and the result inserted at idx.
    bool insertMask(int32_t idx, const TChannel& src, const sSize& sz, const sPos& ofs,
                    eMaskAddType mat);
    // createMask; the result replaces the mask at idx (mask := the old one) and takes its
    // title; with matAdd then shrinkSize(idx).
    bool replaceMask(int32_t idx, const TChannel& src, const sSize& sz, const sPos& ofs,
                     std::unique_ptr<CMaskData>& mask, eMaskAddType mat);
    // The mask at src (which must have an image) combined into the mask at dst by mat; md := the
    // old dst mask; dst keeps its title.
    bool bindMask(int32_t dst, int32_t src, std::unique_ptr<CMaskData>& md, eMaskAddType mat);
    // The mask at idx (with an image) inverted and shrunk.
    bool invertMask(int32_t idx);
    // The inverted selection covers everything on the paper outside the old shape: a mask not
    // covering the whole paper is first grown to do so (makeExtendMask) and the grown mask takes
    // its place (omd := the old one).
    bool invertMaskEx(int32_t idx, std::unique_ptr<CMaskData>& omd);
    // A new mask covering the union of the paper and md's rectangle with md's image in its place,
    // md's title and index.  A failure shows "makeExtendMask: exception!" and gives false.
    bool makeExtendMask(const CMaskData& md, std::unique_ptr<CMaskData>& nmd) const;
    // For a mask with an image not lying on the paper: a paper-sized mask holding the paper's
    // part replaces it (md := the old one).
    bool cutOutside(int32_t idx, std::unique_ptr<CMaskData>& md);
    bool cutOutside(int32_t idx);
    // For a mask with an image not lying on the paper: cutOutside when it holds nothing, else a
    // mask placed at the corner of its non-zero area, at least paper-sized, replaces it.
    bool shrinkSize(int32_t idx, std::unique_ptr<CMaskData>& md);
    bool shrinkSize(int32_t idx);

    // ---- marching ants ----
    bool hasAnts() const;
    // (idx < 0: current) the outline of the mask, traced on a channel of size sz in paper
    // coordinates; a mask without an image clears the ants.
    bool createAnts(const sSize& sz, int32_t idx);
    // The same on a channel of the mask image's own size, the ants' offset := -viewPos.
    bool createAntsEx(int32_t idx);
    // Empties the outline; whether there was one.
    bool deleteAnts();
    void setAntsOfs(const TPoint& ofs);
    void getAntsOfs(TPoint& ofs) const;
    // Draws the outline into dc clipped to (0, 0, sz); false without an outline.
    bool showAnts(IAntDC* dc, const sSize& sz);
    // Advances the dash pattern one step; false without an outline.
    bool walkAnts();

    // ---- scaling for a resolution change (the paper still has its old size) ----
    // kind 1 (block reduction) or 2 (area averaging): a new mask for the paper scaled to size.
    std::unique_ptr<CMaskData> makeResizeMask(int32_t idx, const sSize& size, int32_t kind) const;
    std::unique_ptr<CMaskData> makeResizeMaskOld(int32_t idx, const sSize& size) const;
    std::unique_ptr<CMaskData> makeResizeMaskHQ(int32_t idx, const sSize& size) const;
    // Every mask replaced by its scaled form.  The scaled masks are all made first: when one
    // cannot be, false and the list is left as it was.
    bool changeResolution(const sSize& size, int32_t kind);
    bool changeResolutionOld(const sSize& size);
    bool changeResolutionHQ(const sSize& size);
    // A new list of the scaled masks (this list unchanged); nullptr on failure.
    std::unique_ptr<CMaskMngr> makeZoomMask(const sSize& size, int32_t kind) const;
    std::unique_ptr<CMaskMngr> makeZoomMaskOld(const sSize& size) const;
    std::unique_ptr<CMaskMngr> makeZoomMaskHQ(const sSize& size) const;
    // The whole src scaled into the whole dst by area averaging, then dst.shrinkMemory.
    static bool scaleMaskImage(const CBlockVCH& src, CBlockVCH& dst);

    // ---- moving ----
    // Every mask's viewPos reduced by pos (the paper's origin moved by pos, as after a canvas
    // resize that puts the old canvas at pos); false when the list holds no mask.
    bool moveMasks(const sPos& pos);

    // The paper size of the owner, (0, 0) without one.
    sSize paperSize() const;

    // ---- fields, in declaration order ----
    IMaskOwner* ownerObj = nullptr;
    int32_t curIndex = -1;
    int32_t totalNum = 0;
    int32_t idxAnts = -1;
    std::unique_ptr<CAntPoints> curAnts;

  private:
    int32_t currentOr(int32_t idx) const { return idx < 0 ? curIndex : idx; }
    // The old mask's part of the paper, or what it holds, as a new mask (index, title, thumbnail).
    std::unique_ptr<CMaskData> makeCutMask(const CMaskData& old) const;
    std::unique_ptr<CMaskData> makeShrunkMask(const CMaskData& old) const;
    // md has an image that does not lie on the paper (what cutOutside and shrinkSize act on).
    bool isOffPaper(const CMaskData* md) const;
    // The mask at idx replaced by (this->*make)(it) (md := the old one); false, nothing changed,
    // when that gives nothing or memory is short.
    bool replaceByMade(int32_t idx, std::unique_ptr<CMaskData>& md,
                       std::unique_ptr<CMaskData> (CMaskMngr::*make)(const CMaskData&) const);

    std::vector<std::unique_ptr<CMaskData>> list;
};
