#pragma once

// One layer of a document: its attributes (title, opacity, blend mode, dither, visibility,
// group level, clipping to the layer below), its block image, its thumbnail and, when asked, an
// undo manager of its own.  The layer list owns the layers; a layer owns its image, thumbnail
// and undo manager.
//
// A layer pixel is the paper pixel plus viewPos; the image may be larger than the paper
// (viewSize).  The blend mode is one byte that may come from a file: every lookup of a mode's
// row goes through getLayerModeParam, and an operation that finds no row does nothing and
// answers false.

#include <cstdint>
#include <memory>
#include <string>

#include "base/records.h"
#include "document/image/blockvmtc.h"
#include "document/image/layerblt.h"
#include "document/image/layermodetable.h"
#include "foundation/layermode.h"

class CUndoMngr;
class TMTC;

// The process-wide counter of layer ids: the id the next new layer takes, as an unsigned value
// that wraps (the id is its 32 bits read as an int32_t).  Starts at 0; tests may set it.
uint32_t& layerUniqueIDCounter();

// The highest group level.
inline constexpr int32_t kMaxGroupLevel = 250;
// The limits of the layer's own undo manager.
inline constexpr int32_t kLayerUndoLimit = 8;

class CLayerData {
  public:
    // Position idx in the list, the next unique id, and an undo manager of limits 8 and 8 when
    // undo is true.  No image, invisible; dizRand seeded from the clock with range 0..255.
    CLayerData(int32_t idx, bool undo);
    ~CLayerData();

    CLayerData(const CLayerData&) = delete;
    CLayerData& operator=(const CLayerData&) = delete;

    // The next id of the process-wide counter (taken, then incremented).
    static int32_t newUniqueID();

    // ---- lifetime ----
    // visible := false; image and thumbnail freed; disposeUndo.
    void destroyLayer();
    // Empties the lists of the layer's undo manager, when it has one.
    void disposeUndo();
    bool hasUndo() const { return undoMngr != nullptr; }
    // Frees the undo manager.
    void freeUndo();
    // destroyLayer, then a new image of w x h in mode lm: viewPos (0, 0), viewSize (w, h),
    // visible, not protected, opacity 255, every block's fill colour lm's fill colour (nothing
    // committed), an empty thumbnail sized to the layer list's PreviewMax, not clipped.  False,
    // the layer left without image, when lm is not a mode, the image cannot be made or memory
    // runs out.
    bool createLayer(int32_t w, int32_t h, TLayerMode lm);
    // createLayer with ld's image size and mode, then copy(ld).  False when ld has no image.
    bool createLayer(const CLayerData& ld);
    // A new layer of the same index (with an undo manager when this one has one) and mode, of
    // the given size; viewPos = pos + this viewPos, viewSize = this viewSize; this image copied
    // into it at pos.  nullptr on failure.
    std::unique_ptr<CLayerData> createResizeLayer(const sSize& size, const sPos& pos) const;
    // Stores tc as the image and gives back the previous one.
    std::unique_ptr<CBlockVMTC> replaceImage(std::unique_ptr<CBlockVMTC> tc);

    // ---- attributes ----
    // title, visible, trans, maskProtected, mode, groupLevel, dither, ditherEnable, dizRand and
    // underLyrClip copied.
    void copyAttr(const CLayerData& src);
    // The image (blocks and fill colours), the thumbnail (at opacity 255), copyAttr, viewPos and
    // viewSize; when both layers have undo managers, src's lists are copied into this one's.
    // False when an image copy could not be made.
    bool copy(const CLayerData& src);
    // groupLevel := v clamped to 0..250; the stored value.
    int32_t setGroupLevel(int32_t v);
    // setGroupLevel(groupLevel + d).
    int32_t addGroupLevel(int32_t d);
    // dizRand := seed val, range 0..255, count 0, value val.
    void setDitherState(uint32_t val);
    // Sets underLyrClip; the old value.
    bool ChangeUnderLyrClip(bool clip);
    bool getUnderLyrClip() const { return underLyrClip; }
    // Plain setters, used by file loading and renumbering.
    void __setUniqueID(int32_t id) { uniqueID = id; }
    void __setIndex(int32_t idx) { index = idx; }
    // mode := m when m is one of the 22 modes (a value read from a file or an event is
    // checked here before it is stored); false, the mode unchanged, otherwise.
    bool setLayerMode(uint32_t m);
    // The mode's table row; nullptr when mode holds no valid mode.
    const SLayerParam* modeParam() const { return getLayerModeParam(mode); }

    // ---- geometry ----
    // The image in paper coordinates: (-viewPos.x, -viewPos.y, width - viewPos.x,
    // height - viewPos.y); the image size counts 0 without an image.
    void getLayerRect(sRect& r) const;
    // The image is wider or taller than viewSize.
    bool hasExtendSize() const;
    // 0 <= viewPos.x <= width - viewSize.x and likewise for y; with correct, viewPos is clamped
    // into those ranges (to 0 where a range is empty).
    bool checkViewPos(bool correct);
    // viewPos := viewPos - ofs, updatePreview; checkViewPos(false).
    bool moveParallel(const sPos& ofs);

    // ---- thumbnail ----
    // resizePreview(PreviewMax, PreviewMax) with the layer list's PreviewMax.
    bool resizePreview();
    // Keeps the aspect of viewSize (the shorter side at least 1); the thumbnail is resized (its
    // result returned) and filled with 0x00FFFFFF.  False without a thumbnail, for sides that
    // are not positive or an empty viewSize.
    bool resizePreview(int32_t w, int32_t h);
    // The thumbnail rebuilt from the paper area of the image by area average.
    bool updatePreview();
    // The part (dx, dy, dw, dh) of the thumbnail rebuilt by nearest samples.
    bool updatePreview(int32_t dx, int32_t dy, int32_t dw, int32_t dh);
    // The thumbnail filled with the mode's fill colour, alpha 0 when tp, else 255.
    void initPreview(bool tp);

    // ---- pixels ----
    // Every alpha := cc.
    bool fillAlpha(uint32_t cc);
    // Alpha inverted.
    bool notAlpha();
    // Colour reset to the mode's fill colour, alpha kept.
    bool clearImage();
    // The image (or the box) copied into dst at the same position (opacity 255, blocks without
    // content skipped).
    bool copyTo(TMTC& dst) const;
    bool copyTo(TMTC& dst, const sBox& box) const;
    // View composition of the whole image at (x, y) (part false), or of the box (x, y, w, h)
    // to (x, y) (part true: the dither pattern seeded from the clock).
    bool bltTo(TMTC& dst, int32_t x, int32_t y) const;
    bool bltPartTo(TMTC& dst, int32_t x, int32_t y, int32_t w, int32_t h) const;
    // Old composition into a flat image, and of the whole image into another layer image.
    bool oldBltTo(TMTC& dst, int32_t x, int32_t y) const;
    bool oldBltPartTo(TMTC& dst, int32_t x, int32_t y, int32_t w, int32_t h) const;
    bool oldBltTo(CBlockVMTC& dst, int32_t x, int32_t y) const;

    // ---- undo of the layer's own manager (false without one) ----
    bool pushImageAll();
    bool pushImagePart(const sBox& box);
    // The newest record restored into the image; with view, the restored box is copied into
    // view at the same position; r := the box as a rectangle.
    bool doUndo(TMTC* view, TRect& r);
    bool doRedo(TMTC* view, TRect& r);
    bool canUndo() const;
    bool canRedo() const;
    // The bytes the undo manager holds; 0 without one.
    uint64_t calcUndoMemSize() const;
    // The image's committed block bytes plus the thumbnail's bytes.
    uint64_t calcMemSize() const;

    // ---- merging and composing ----
    // ld merged into this layer with the compositing put of ld's mode at the two opacities;
    // then trans := 255.  The whole image at (0, 0), or box of ld's image to pos.
    bool mixWith(const CLayerData& ld);
    bool mixWith(const CLayerData& ld, const sPos& pos, const sBox& box);
    // The merge of a merge version: a mode-pair put of version (ver and 0xFFFF), else the
    // compositing mix of the two modes (bit 16 of ver: transparent source pixels leave the
    // destination); then trans := 255 and, for a negating lower mode, the colours inverted.
    bool mixWithEx(const CLayerData& ld, const sPos& pos, const sBox& box, uint32_t ver);
    // This layer composed onto a flat image that counts as a normal layer.
    bool mixToEx(TMTC& dst, const sPos& pos, const sBox& box, uint32_t ver) const;
    // src_ld painted onto this layer only where this layer has alpha.
    bool clipBltToLayer(const CLayerData& src_ld);

    // ---- fields, in declaration order ----
    int32_t index = 0;
    int32_t uniqueID = 0;
    std::string title;
    TPoint viewPos;
    sSize viewSize;
    bool maskProtected = false;
    uint8_t trans = 255;
    TLayerMode mode = LM_MUL;
    bool ditherEnable = false;
    uint8_t dither = 255;
    bool visible = false;
    SRand dizRand;
    int32_t groupLevel = 0;
    std::unique_ptr<CBlockVMTC> imageTC;
    std::unique_ptr<TMTC> previewTC;
    uint32_t previewPos = 0;
    std::unique_ptr<CUndoMngr> undoMngr;
    bool underLyrClip = false;

  private:
    // src's undo lists copied into this layer's manager (both exist).
    bool copyUndoFrom(const CLayerData& src);
};
using pCLayerData = CLayerData*;

// ---- free routines ----

// The attributes of ld that composing it reads.
SLayerBltAttr layerBltAttr(const CLayerData& ld);

// Composes box of src (a flat image holding ld's pixels) into target at dpos with ld's mode
// put, opacity and dither (part: the dither pattern seeded from the clock, else ld's own).
bool bltLayerToTC(TMTC& target, const TMTC& src, const sPos& dpos, const sBox& box,
                  const CLayerData& ld, bool part);
// mixToEx for a flat source image holding ld's pixels, into dst with dA 255 and sA ld's trans.
bool mixLayerImageTo(TMTC& dst, const TMTC& src, const CLayerData& ld, const sPos& dpos,
                     const sBox& box, uint32_t ver);
