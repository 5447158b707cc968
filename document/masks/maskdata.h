#pragma once

// One selection mask of a document: an 8-bit block image placed on the paper with an offset,
// a title and a small grey thumbnail for the palette's mask list.
//
// Coordinates: mask pixel (mx, my) lies on the paper at (mx - viewPos.X, my - viewPos.Y); the
// paper point (x, y) reads the mask at (x + viewPos.X, y + viewPos.Y).  A mask without an image
// (maskTC nullptr, or an image that is not enabled) selects nothing.
//
// Every mask takes a new unique id from one process-wide counter, copies included; undo records
// find masks again by it.

#include <cstdint>
#include <memory>
#include <string>

#include "base/records.h"
#include "document/masks/maskspan.h"
#include "foundation/blockvch.h"

class CLayerData;
class TMTC;
class TTC;

// The process-wide counter of mask ids: the id the next new mask takes, as an unsigned value
// that wraps (the id is its 32 bits read as an int32_t).  Starts at 0; tests may set it.
uint32_t& maskUniqueIDCounter();

class CMaskData {
  public:
    // No image; an empty thumbnail; index idx; a new unique id; viewPos (0, 0); no title.
    explicit CMaskData(int32_t idx);
    // The same with an empty w x h image (not enabled for sides outside 1..kMaxSide).
    CMaskData(int32_t idx, int32_t w, int32_t h);
    // A copy of src with a new unique id: the image when src has one, the thumbnail, index,
    // viewPos and title.
    explicit CMaskData(const CMaskData& src);
    ~CMaskData();

    CMaskData& operator=(const CMaskData&) = delete;

    // The image, thumbnail, title and view position exchanged with other's; index and id stay.
    void swapContent(CMaskData& other);

    // The next id of the process-wide counter (taken, then incremented).
    static int32_t newUniqueID();

    // ---- making the image ----
    // The image replaced by a new empty w x h one.  When it cannot be made the warning box says
    // so and the mask is left without an image.  The result is hasMask.
    bool createMask(int32_t w, int32_t h);
    // A mask of the layer image's size from its grey values weighted by alpha (inv: 255 - grey),
    // placed where the layer is, titled "明度(<layer title>)".  False when the layer has no image
    // or the mask cannot be made.
    bool createMaskFromValue(const CLayerData& ld, bool inv);
    // The same from the layer's alpha, titled "マスク(<layer title>)".
    bool createMaskFromLayerMask(const CLayerData& ld);

    // ---- applying ----
    // Every alpha of the layer image becomes 0; then, with an image, the layer pixels under the
    // mask take the mask value as alpha.  True without an image; false when the layer has no
    // image or nothing overlaps.
    bool copyTo(CLayerData& ld) const;
    // Without an image true, nothing changed.  Else the alpha of every pixel of tc (a paper-
    // positioned image) that the mask covers := alpha x mask div 255; false when nothing
    // overlaps.
    bool effectTo(TMTC& tc) const;

    // ---- queries ----
    // maskTC exists and is enabled.
    bool hasMask() const { return maskTC != nullptr && maskTC->isEnable(); }
    void __setUniqueID(int32_t id) { uniqueID = id; }
    void __setIndex(int32_t idx) { index = idx; }
    // The committed block bytes of the image; 0 without one.
    uint64_t calcMemSize() const;
    // The mask's rectangle on the paper (-viewPos.X, -viewPos.Y, width - viewPos.X,
    // height - viewPos.Y); the image size counts 0 without an image.  Coordinates that would
    // leave the 32-bit range are saturated.
    void getMaskRect(sRect& r) const;
    // The smallest rectangle holding every non-zero pixel, on the paper; false when there is
    // none (or no image).
    bool getMaskEnbRect(sRect& r) const;
    // The union of the blocks holding anything, right and bottom limited to the image, on the
    // paper; false when there is none.
    bool getMaskEnbBlkRect(sRect& r) const;
    // The mask value at paper point (x, y); -1 outside the image or without one.
    int32_t getMaskValue(int32_t x, int32_t y) const;
    // At mask pixel (x, y), no offset applied: mulTable[a][value] (the low byte of a counts);
    // 0 outside the image or without one.
    uint32_t effectMask(int32_t x, int32_t y, uint32_t a) const;
    // The same for callers that keep (x, y) inside; a point outside the image still reads 0.
    uint32_t effectMaskNC(int32_t x, int32_t y, uint32_t a) const;

    // ---- thumbnail ----
    // makePreview(pw, ph, PreviewMax, PreviewMax) with the mask list's PreviewMax.
    bool makePreview(int32_t pw, int32_t ph);
    // The thumbnail fitted to a paper of pw x ph inside w x h: when pw > ph it is w wide and
    // max(1, ph x w div pw) high, otherwise h high and max(1, pw x h div ph) wide.  A size
    // change resizes it and clears it to 0; then, when the size is right, updatePreview(pw, ph).
    // False for sides that are not positive or when the resize fails.
    bool makePreview(int32_t pw, int32_t ph, int32_t w, int32_t h);
    // With an image: the paper's part of the mask, the area (viewPos, pw x ph), scaled
    // bilinearly into the whole thumbnail as opaque grey (where the area leaves the image the
    // thumbnail shows 0).  False without an image or thumbnail.
    bool updatePreview(int32_t pw, int32_t ph);

    // ---- fields, in declaration order ----
    int32_t index = 0;
    int32_t uniqueID = 0;
    std::unique_ptr<CBlockVCH> maskTC;
    std::unique_ptr<TTC> previewTC;
    std::string title;
    TPoint viewPos;

  private:
    bool createFromLayer(const CLayerData& ld, bool fromValue, bool inv);
};
using pCMaskData = CMaskData*;

// md is not nullptr and holds an image.
inline bool hasMask(const CMaskData* md) {
    return md != nullptr && md->hasMask();
}

// The mask's rectangle; the image size counts 0 without an image.
inline SSpan maskSpan(const CMaskData& md) {
    const int64_t w = md.maskTC != nullptr ? md.maskTC->width() : 0;
    const int64_t h = md.maskTC != nullptr ? md.maskTC->height() : 0;
    return viewSpan(md.viewPos, w, h);
}
