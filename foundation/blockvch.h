#pragma once

// The 8-bit image of every mask: a block image of 64 x 64-pixel blocks of one byte per pixel, a
// value being the selection strength 0..255 of a pixel.  A block that was never written, or
// whose pixels were found to be all equal, is stored as one fill value (the low byte of its
// bgCol).  Each block carries a view, TVChannel, that presents the block's memory as an ordinary
// TChannel, so the channel routines run on a block unchanged.
//
// Areas are clipped first (boxes and points written back); an area that clips to nothing gives
// false and changes nothing.  A block that cannot get memory is skipped and makes the
// operation's result false (the warning is given once per operation).

#include <cstdint>
#include <string>

#include "base/records.h"
#include "foundation/blockimage.h"
#include "foundation/blockview.h"
#include "foundation/channel.h"
#include "foundation/dynarray.h"
#include "foundation/pixelputfn.h"

class TMTC;

// A TChannel showing one block's memory (see TBlockView).
class TVChannel : public TBlockView<TChannel> {
  public:
    using TBlockView::TBlockView;
};

class CBlockVCH : public CBlockImage {
  public:
    static constexpr int32_t kUnitShift = 6;
    static constexpr int32_t kUnit = 1 << kUnitShift;

    // An empty mask (every block uncommitted with fill value 0).  Sides outside 1..kMaxSide or
    // a failed allocation leave it disabled.
    CBlockVCH(int32_t w, int32_t h);
    // A mask of src's size holding a block-by-block copy of src.
    explicit CBlockVCH(const CBlockVCH& src);
    ~CBlockVCH() override;

    CBlockVCH& operator=(const CBlockVCH&) = delete;

    // ---- block slots ----
    bool isEnable() const override;
    // The base commit; on success the view gets the memory, filled with the fill value.
    bool commitBlock(SBlockPack* pack) override;
    // The base commit for a block copy: the view gets the memory, the bytes are left to the
    // copy.
    bool commitBlockForCopy(SBlockPack* pack) override;
    bool decommitBlock(SBlockPack* pack) override;
    bool initBlock(SBlockPack* pack) override;

    // ---- pixel and line access (x, y in image pixels) ----
    // The byte at (x, y): the block's fill value when it is not committed; 0 outside the grid.
    uint8_t getColor(int32_t x, int32_t y) const;
    // (x, y) clamped into the image, then getColor.
    uint8_t PixelGet(int32_t x, int32_t y) const;
    // 0 outside the image, else getColor.
    uint8_t pixelGet2(int32_t x, int32_t y) const;
    // Commits the block and stores the low byte of col; false outside the image or when the
    // block could not get memory.
    bool setPixel(int32_t x, int32_t y, uint32_t col);
    // Address of the byte, committing the block; nullptr outside the image or when the block
    // could not get memory.
    uint8_t* seekPixelNC(int32_t x, int32_t y);
    // (x, y) clamped into the image, then seekPixelNC.
    uint8_t* seekPixel(int32_t x, int32_t y);
    // min(len, width - x) bytes from src into row y from x, block by block (each committed);
    // the number written (0 when y or x lies outside the image; short when a block could not
    // get memory).
    int32_t copyLine(int32_t x, int32_t y, const uint8_t* src, int32_t len);
    // The same in the other direction, reading into dst; commits nothing.
    int32_t getLine(int32_t x, int32_t y, uint8_t* dst, int32_t len) const;

    // ---- copies ----
    // box of src into this mask at dpos.
    bool copy(const TChannel& src, sPos& dpos, sBox& box);
    bool copy(const TChannel& src, int32_t dx, int32_t dy);
    // box of this mask into dst at dpos; an uncommitted block fills its part of dst with its
    // fill value, except when fast is true and the value is 0 (dst is then taken to be cleared).
    bool copyTo(TChannel& dst, sPos& dpos, sBox& box, bool fast) const;
    bool copyTo(TChannel& dst, int32_t dx, int32_t dy, bool fast) const;
    // box of src mixed into this mask at dpos with fnPut per pixel; an uncommitted source block
    // covering a whole uncommitted destination block mixes into its fill value only.
    bool copyArea(const CBlockVCH& src, sPos& dpos, sBox& box, fptrMixPixel1 fnPut);
    bool copyArea(const CBlockVCH& src, sPos& dpos, sBox& box);
    bool copyArea(const CBlockVCH& src, int32_t dx, int32_t dy);

    // ---- fills and inversion ----
    // A block covered whole that is not committed only takes color as its fill value.
    bool fillArea(sBox& box, uint32_t color);
    bool fillArea(sRect& r, uint32_t color);
    // Bytes XORed with the low byte of mask (fill values of uncommitted blocks covered whole).
    bool effectXor(sBox& box, uint32_t mask);
    bool FilterXor(uint32_t mask);
    // Fills with val the bands above, below, left and right of r over the full width / height,
    // each when not empty; true when any band was filled.
    bool fillOutside(const sRect& r, uint32_t val);
    bool fillOutside(const sBox& box, uint32_t val);

    // ---- bounding rectangles (right and bottom excluded) ----
    // The union of the full 64 x 64 squares of the blocks that are committed or whose fill
    // value is not 0 (not cut to the image); false when there is none.
    bool findBlockRect(sRect& r) const;
    // The smallest rectangle holding every non-zero pixel of the image; false when there is
    // none.
    bool findRect(sRect& r) const;
    // getValidateBlock in pixels: (x0 x 64, y0 x 64, min(x1 x 64, width), min(y1 x 64, height)).
    sRect getValidateRect() const;
    // blockPos = dstPos divided by 64, truncating.
    static void getBlockPos(const sPos& dstPos, sPos& blockPos);

    // ---- reductions ----
    // Area average of the simgW x simgH area at (sx, sy) into the rectangle (dx, dy, dw, dh) of
    // dst (clipped to dst), as grey with alpha 0.  False when nothing is left or the sizes are
    // not positive.
    bool FilterSmallenPart(TMTC& dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx,
                           int32_t sy, int32_t simgW, int32_t simgH) const;
    // srcBox of the mask scaled bilinearly into dstBox of dst as opaque grey.
    bool makePreviewImg(TMTC& dst, sBox dstBox, sBox srcBox) const;
    // The whole mask reduced into dst by 4 x 4 samples per pixel, then dst.shrinkMemory.
    bool FilterSmallenHQ(CBlockVCH& dst) const;

    // ---- growing and shrinking by one pixel (this mask written from src) ----
    bool makeInflate(const CBlockVCH& src);
    bool makeDeflate(const CBlockVCH& src);
    bool makeInflateFast_Old(const CBlockVCH& src);
    bool makeInflateFast(const CBlockVCH& src);
    bool makeDeflateFast(const CBlockVCH& src);

    // ---- from a 32-bit layer image (a block image of 4 bytes per pixel) ----
    // pixel = alpha x grey / 255 (255 - grey when inv).
    bool makeFromValue(const CBlockImage& tc, bool inv);
    // pixel = the alpha byte.
    bool makeFromMask(const CBlockImage& tc);

    // The mask as an 8-bit grey BMP file (for inspection).
    bool saveBmp(const std::string& path) const;

  protected:
    static TVChannel* view(const SBlockPack* pack) {
        return static_cast<TVChannel*>(pack->obj.get());
    }
    // The area grown or shrunk: src's findBlockRect (widened by grow), clipped to this mask.
    bool morphArea(const CBlockVCH& src, int32_t grow, sRect& area) const;
    bool morphPlain(const CBlockVCH& src, int32_t grow, bool takeMax);
    bool morphFast(const CBlockVCH& src, int32_t grow, bool takeMax);
    bool makeFromLayer(const CBlockImage& tc, int32_t kind);

    // Fill value of every block of a new grid.
    uint32_t initAlpha = 0;
};
