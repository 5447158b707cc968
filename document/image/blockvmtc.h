#pragma once

// The image of one layer: a 32-bit BGRA image kept as a block image of 32 x 32-pixel blocks.
// Each block carries a TVMTC whose pixels are the block's memory, so every TMTC routine runs
// inside one block.  A block never written costs no memory and shows its fill colour (bgCol); a
// rectangle tracer keeps up to four rectangles covering every block that is committed or whose
// fill colour has alpha, so that composition skips empty areas.
//
// Pixel coordinates are image coordinates, (0, 0) at the top left; the block is
// (x shr 5, y shr 5), the offset inside it (x and 31, y and 31).  The shifts are logical, so a
// negative coordinate lands outside the grid.
//
// Reads (getColor, PixelGet, findRect, the reductions, the turns) never commit a block.  A block
// that cannot get memory is warned about once per operation, is left untouched, and makes the
// operation's result false.

#include <cstdint>
#include <string>
#include <vector>

#include "base/records.h"
#include "foundation/blockimage.h"
#include "foundation/dynarray.h"
#include "foundation/layermode.h"
#include "foundation/pixelputfn.h"
#include "foundation/recttracer.h"

class TChannel;
class TMTC;
class TVMTC;
struct SByteImage;
struct SLayerBltAttr;
struct SLayerParam;
struct sTCMixParam;

class CBlockVMTC : public CBlockImage {
  public:
    static constexpr int32_t kUnitShift = 5;
    static constexpr int32_t kUnit = 1 << kUnitShift;
    static constexpr int32_t kUnitMask = kUnit - 1;
    // The fill colour of the blocks of a new grid: white, alpha 0.
    static constexpr uint32_t kInitColor = 0x00FFFFFF;

    // An empty image of w x h (every block uncommitted with the fill colour kInitColor).  Sides
    // outside 1..kMaxSide or a failed allocation leave it not enabled.
    CBlockVMTC(int32_t w, int32_t h);
    // An image of src's size holding a block-by-block copy of src (memory and fill colours).
    explicit CBlockVMTC(const CBlockVMTC& src);
    ~CBlockVMTC() override;

    CBlockVMTC& operator=(const CBlockVMTC&) = delete;

    // ---- block slots ----
    // Enabled and the row table present.
    bool isEnable() const override;
    // The base commit; on success the block's view gets the memory, every pixel is set to the
    // block's bgCol and the block is added to the tracer.
    bool commitBlock(SBlockPack* pack) override;
    // The base commit for a block copy: the view gets the memory and the block is traced, the
    // pixels are left to the copy.
    bool commitBlockForCopy(SBlockPack* pack) override;
    bool decommitBlock(SBlockPack* pack) override;
    bool initBlock(SBlockPack* pack) override;
    // Uniform blocks given back (see CBlockImage), then the tracer rebuilt; the number released.
    int32_t shrinkMemory() override;

    // Discards every block and builds an empty grid of w x h, tracer included; the new enable.
    bool Resize(int32_t w, int32_t h);

    // ---- tracer ----
    // Adds the pack's box to the tracer when the block is committed or its bgCol has alpha;
    // false otherwise.
    bool traceBlock(const SBlockPack* pack);
    // The tracer emptied, sized to the image and fed every block in grid order; the number of
    // rectangles (0 to 4).
    int32_t setupTraceRect();
    // box intersected with traced rectangle idx: when not empty, dpos moves by as much as the
    // box's top-left corner moved and box becomes the intersection; false (nothing changed)
    // when empty or idx names no rectangle.
    bool intersectTraceRect(int32_t idx, sPos& dpos, sBox& box) const;
    const SRectTracer& getRectTrace() const { return rectTrace; }

    // The walkers of the block image followed by setupTraceRect.
    bool filterAreaRetrace(sBox& box, uintptr_t v0, uintptr_t v1, fptrBlkFlt fnFlt);
    bool effectAreaFromRetrace(const CDibCore* src, sPos& dstPos, sBox& srcBox, uintptr_t v0,
                               uintptr_t v1, fptrBlkEfctFrom fnEffectFrom);
    bool effectAreaRetrace(const CBlockImage* src, sPos& dstPos, sBox& srcBox, uintptr_t v0,
                           uintptr_t v1, fptrBlkEfct fnEffect);
    // The block copies of the block image followed by setupTraceRect.
    bool simpleCopy(const CBlockImage& src);
    bool simpleCopy(const CBlockImage& src, sPos& dpos, sBox& box);

    // Every block under box (clipped to the image) committed, in one operation; false when one
    // could not be or nothing is left.  A pass that then writes the box on every core only
    // looks its blocks up.
    bool commitArea(const sBox& box);

    // ---- pixel access ----
    // Address of pixel (x, y), committing its block; nullptr outside the image or when the block
    // could not get memory.
    psBGRA seekPixelNC(int32_t x, int32_t y);
    // The same after clamping x to 0..w - 1 and y to 0..h - 1.
    psBGRA seekPixel(int32_t x, int32_t y);
    // The pixel; the block's bgCol when it is not committed; 0 outside the grid.
    uint32_t getColor(int32_t x, int32_t y) const;
    // getColor of the point clamped into the image.
    uint32_t PixelGet(int32_t x, int32_t y) const;
    // getColor inside the image, initColor outside.
    uint32_t getColor2(int32_t x, int32_t y) const;
    // The grey value (calcGray) of the pixel; 0 outside the grid.
    uint8_t PixelGetY(int32_t x, int32_t y) const;
    // Commits the block and stores col; false outside the image or when the block could not get
    // memory.
    bool setPixel(int32_t x, int32_t y, uint32_t col);

    // ---- whole-image and box edits (box clipped to the image and written back) ----
    // pixel := (pixel and not mask) or (data and mask).  A block the tile covers whole that is
    // not committed has the rule applied to its bgCol only.
    bool maskImage(sBox& box, uint32_t mask, uint32_t data);
    // Colour replaced, alpha kept.
    bool fillImage(sBox& box, uint32_t color);
    bool fillImageAll(uint32_t color);
    // Colour reset to the layer mode's fill colour, alpha kept.
    bool clearImage(sBox& box, TLayerMode lm);
    bool clearImage(TLayerMode lm);
    // Alpha := the low byte of val.
    bool setAlpha(sBox& box, uint32_t val);
    bool setAlphaAll(uint32_t val);
    // pixel := pixel xor mask (0xFF000000 inverts the alpha).
    bool effectXor(sBox& box, uint32_t mask);
    bool FilterXor(uint32_t mask);
    // Every pixel := val: committed blocks filled, the others' bgCol set; nothing committed.
    void PixelFill(uint32_t val);

    // ---- line transfer (channel ch: 0 B, 1 G, 2 R, 3 A) ----
    // len bytes of src (at most to the right edge) into byte ch of the pixels of row y from x,
    // block by block (each committed); the number written (0 for ch outside 0..3 or a point
    // outside the image; short when a block could not get memory).
    int32_t copyLine(int32_t x, int32_t y, int32_t ch, const uint8_t* src, int32_t len);
    // The reverse, reading byte ch into dst; commits nothing.
    int32_t getLine(int32_t x, int32_t y, int32_t ch, uint8_t* dst, int32_t len) const;
    // A row of 1-bit pixels, most significant bit first, from x rounded down to a multiple of 8:
    // a set bit makes B, G, R 0, a clear bit 255, alpha kept.  At most blen and at most
    // (w + 7) div 8 - x div 8 bytes are used; pixels past the right edge are not written.  The
    // number of bytes used.
    int32_t copyLine1(int32_t x, int32_t y, const uint8_t* src, int32_t blen);

    // ---- transforms ----
    // The box (clipped; false when empty) mirrored left to right, top to bottom, or turned by
    // 180 degrees, then shrinkMemory.  False, the image unchanged, when the work image or a block
    // cannot be had.
    bool flipLR(const sBox& box);
    bool flipTB(const sBox& box);
    bool rot180(const sBox& box);
    // dst (at least h x w) gets the image turned by 90 degrees: right: dst(i, j) :=
    // PixelGet(j, h - 1 - i); left: dst(i, j) := PixelGet(w - 1 - j, i) (dst column i, row j).
    // False when dst is smaller or empty.
    bool rot90(TMTC& dst, bool right) const;
    bool makeRotateRight(TMTC& dst) const;
    bool makeRotateLeft(TMTC& dst) const;
    // The same into another layer image with the turned image's top-left at ofs; pixels that
    // fall outside dst are left out.  On every core.  A block of dst without memory that the
    // turn would fill with one fill colour (whole, or with its own fill colour) keeps no
    // memory and takes that colour, as shrinkMemory would leave it.  False when nothing falls
    // inside, dst is this image or a block of dst could not get memory.
    bool rot90(const sPos& ofs, CBlockVMTC& dst, bool right) const;

    // ---- bounds searches (sRect: right and bottom excluded) ----
    // The union of the full 32 x 32 squares of the blocks that are committed or whose bgCol has
    // alpha (may reach past the right and bottom edges); false when there is none.
    bool findBlockRect(sRect& r) const;
    // The same over the blocks that show something: committed with a pixel of alpha in any of
    // its 1024 pixels, or uncommitted with a bgCol of alpha.
    bool findVisibleRect(sRect& r) const;
    // The tight bounding rectangle of the image's pixels with alpha; false when there is none.
    bool findRect(sRect& r) const;

    // ---- reductions and previews ----
    // Each pixel (x, y) of the box (dx, dy, dw, dh) clipped to dst := PixelGet(x x docw div dst
    // width, y x doch div dst height); sx and sy are not used.  False when nothing is left.
    bool makePreview(TMTC& dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx,
                     int32_t sy, int32_t docw, int32_t doch) const;
    // Area average of the simgW x simgH area at (sx, sy), per channel, into the box (dx, dy, dw,
    // dh) of dst clipped to dst.  False when nothing is left or a size is not positive.
    bool FilterSmallenPart(TMTC& dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx,
                           int32_t sy, int32_t simgW, int32_t simgH) const;
    // The whole image reduced into dst by the mean of 4 x 4 samples per pixel, then
    // dst.shrinkMemory.  False when either is not enabled, dst is this image or a block of dst
    // could not get memory.
    bool FilterSmallenHQ(CBlockVMTC& dst) const;

    // ---- saving, for inspection ----
    // The image as a 24-bit BMP.
    bool saveBmp(const std::string& path) const;
    // The alpha bytes as an 8-bit grey BMP.
    bool saveBmpAlpha(const std::string& path) const;

    // ---- blits with a flat image ----
    // box of this image into dst at dpos: committed blocks through TMTC.bltEx (255 copies, 0
    // does nothing, others blend); uncommitted blocks store their bgCol unchanged, except that
    // with fast the blocks whose bgCol has no alpha are skipped.
    bool bltTo(TMTC& dst, sPos& dpos, sBox& box, uint32_t alpha, bool fast) const;
    bool bltTo(TMTC& dst, int32_t dx, int32_t dy, uint32_t alpha, bool fast) const;
    // box of src into this image at dpos through TMTC.bltEx, committing the blocks written.
    bool bltFrom(const TMTC& src, sPos& dpos, sBox& box, uint32_t alpha);
    bool bltFrom(const TMTC& src, int32_t dx, int32_t dy, uint32_t alpha);
    // bltFrom at opacity 255 with the same pixels, except that a block whose whole square lies
    // inside the image and under the box, and which src covers with one colour, takes that
    // colour as its fill colour instead of being committed (its memory given back when it had
    // some): after shrinkMemory the memory and fill colours are those bltFrom and shrinkMemory
    // leave.  False when nothing is left after clipping or a block could not get memory.
    bool copyFromFlatUniform(const TMTC& src, sPos dpos, sBox box);
    // The blocks (column, row) under box of src put at dpos (both clipped as bltFrom clips
    // them) where a pixel of src differs from this image's pixel (its block's fill colour when
    // the block is not committed), in grid order; the blocks a copy of the box changes.  Reads
    // only, on every core.  False when nothing is left after clipping.
    bool findChangedBlocks(const TMTC& src, sPos dpos, sBox box, std::vector<TPoint>& blocks) const;
    // bltFrom at opacity 255 (a copy) limited to the tiles of box in the given blocks: the
    // other blocks are left as they are, and none of them is committed.  With the blocks of
    // findChangedBlocks this gives every pixel the copy of the whole box gives.
    bool copyBlocksFrom(const TMTC& src, sPos dpos, sBox box, const std::vector<TPoint>& blocks);

    // ---- blits, mixes and clipping blits ----
    // Every walk clips its box and point first (false, nothing changed, when nothing is left);
    // a block that is not committed is handled through its fill colour, and a fill that covers
    // a whole uncommitted block changes only that block's bgCol.  Puts are fptrPixelPut4core
    // routines; opacities and alphas are 0..255.

    // The box of src into this image at dpos: each block written is committed (a refused
    // commit skips its tile) and gets fnPut(pixel, col, channel byte) (TMTC.copyArea from a
    // channel with a colour).
    bool bltFromCH(const TChannel& src, sPos& dpos, sBox& box, uint32_t col,
                   fptrPixelPut4core fnPut);
    // The box of this image mixed into dst at dpos: committed blocks through TMTC.mixWith,
    // uncommitted blocks through TMTC.mixFill with their fill colour (dst alpha faded by dA,
    // then the source put with sA; sA 0 changes nothing).
    bool mixTo(TMTC& dst, sPos& dpos, sBox& box, uint32_t dA, uint32_t sA,
               fptrPixelPut4core fnPut) const;
    // The same with the compositing mix, over the traced rectangles only; true when no walk ran.
    bool mixToEx(TMTC& dst, const sPos& dpos, const sBox& box, uint32_t dA, uint32_t sA,
                 const sTCMixParam& mix) const;
    // View composition of the layer obj (whose image this is) into dst: nothing (false) at
    // opacity 0 or for a mode without a row; else over each traced rectangle a committed tile is
    // put through the layer's put (fnPutA of its mode, dithered when the layer dithers; part
    // seeds the dither from the clock) at its opacity, a tile of visible fill is filled through
    // it and a tile without content is skipped.  The result of the last walk, true when none ran.
    bool layerBltTo(TMTC& dst, const SLayerBltAttr& obj, const sPos& dpos, const sBox& box,
                    bool part) const;
    // The same as layerBltTo.
    bool clipLayerBltTo(TMTC& dst, const SLayerBltAttr& obj, const sPos& dpos, const sBox& box,
                        bool part) const;
    // Old composition into dst with the old-blend entry of the layer's mode at its opacity:
    // committed tiles part-blitted, tiles of visible fill filled through the entry's put, tiles
    // without content skipped.
    bool layerOldBltTo(TMTC& dst, const SLayerBltAttr& ld, const sPos& dpos, const sBox& box) const;
    // Changes nothing.
    void clipBltImageTo(TMTC& dst, const TPoint& dpos, const sBox& box, const TPoint& viewPos,
                        uint32_t alpha, fptrPixelPut4core fnPut) const;

    // Between two layer images: this image is the destination; the tracer is rebuilt after each.
    // The whole of src at (0, 0), or box of src to dpos: blocks and fill colours copied, an
    // uncommitted source over a whole uncommitted destination block copies only the bgCol.
    bool copyArea(const CBlockVMTC& src);
    bool copyArea(const CBlockVMTC& src, sPos& dpos, sBox& box);
    // src painted onto this image with the put fnPutA of obj's mode at obj's opacity: source
    // tiles without content skipped, committed ones put pixel by pixel, visible fills put onto
    // a whole uncommitted destination block's bgCol or else filled into the committed tile.
    bool layerBlt(const CBlockVMTC& src, const SLayerBltAttr& obj, sPos& dpos, sBox& box);
    bool layerBlt(const CBlockVMTC& src, const SLayerBltAttr& obj, int32_t dx, int32_t dy);
    // src mixed into this image: the destination alpha faded by dA (product table), then the
    // source put with sA through fnPut.  Two uncommitted blocks with the tile covering the
    // destination block whole change only its bgCol.  With sA 0 every block is only faded, so
    // committed and uncommitted blocks give the same result.
    bool mixWith(const CBlockVMTC& src, sPos& dpos, sBox& box, uint32_t dA, uint32_t sA,
                 fptrPixelPut4core fnPut);
    // The same with the compositing mix of one pixel.
    bool mixWithEx(const CBlockVMTC& src, sPos& dpos, sBox& box, uint32_t dA, uint32_t sA,
                   const sTCMixParam& mix);
    // Old composition of this image (the layer obj's) into dst: as layerOldBltTo, then the
    // painted tile made opaque; a visible fill over a whole uncommitted destination block is put
    // onto its bgCol, which is made opaque too.
    bool oldBltTo(CBlockVMTC& dst, const SLayerBltAttr& obj, sPos& dpos, sBox& box) const;

    // Clipping blits: a source painted only where this image (the layer below) has alpha.
    // The layer obj's put (dithered as in layerBltTo) and clipBltTcFrom at its opacity; whether
    // the opacity is not 0.
    bool ClipBltTcToLyr(const TMTC& src, const SLayerBltAttr& obj, const sPos& dpos,
                        const sBox& box, bool part);
    // The box of src walked along this image's blocks at dpos: committed blocks through
    // ClipBltImageToBlk, uncommitted blocks of visible fill through BltImageToBlk, others
    // skipped.
    bool clipBltTcFrom(const TMTC& src, TPoint dpos, sBox box, uint32_t alpha,
                       fptrPixelPut4core fnPut);
    // srcbox of src put at dpos (image coordinates) into the committed block dstBlock of this
    // image, clipped to the block and to src: ClipBltImageToBlk only where the destination
    // alpha is not 0, BltImageToBlk (which commits the block first) everywhere.
    bool ClipBltImageToBlk(SBlockPack* dstBlock, const TMTC& src, const sPos& dpos,
                           const sBox& srcbox, uint32_t alpha, fptrPixelPut4core fnPut);
    bool BltImageToBlk(SBlockPack* dstBlock, const TMTC& src, const sPos& dpos, const sBox& srcbox,
                       uint32_t alpha, fptrPixelPut4core fnPut);
    // As ClipBltTcToLyr with a layer-image source.
    bool clipBltBlkTCToLyr(const CBlockVMTC& src, const SLayerBltAttr& obj, const sPos& dpos,
                           const sBox& box, bool part);
    // A negative dpos or box position clipped (the other moved by as much, the size shrunk),
    // then walked like clipBltTcFrom; the source is read through PixelGet (clamped to it).
    bool clipBltBlkTCFrom(const CBlockVMTC& src, TPoint dpos, sBox box, uint32_t alpha,
                          fptrPixelPut4core fnPut);
    // Block to block (dstPos and srcBox in block coordinates): false when either block has no
    // content, a position is negative or the area is empty; the area limited to both blocks;
    // two uncommitted blocks with the area covering the destination block whole from (0, 0)
    // in both: fnPut(destination bgCol, source bgCol, alpha) where the bgCol has alpha;
    // otherwise clipBltBlkToBlk into a committed destination, bltBlkToBlk after committing it.
    bool clipBltBlkToBlkCheckAndBlt(SBlockPack* dstBlk, const SBlockPack* srcBlk,
                                    const TPoint& dstPos, const sBox& srcBox, uint32_t alpha,
                                    fptrPixelPut4core fnPut);
    // Into a committed destination block (else nothing, false): the source pixels, or the
    // source fill colour, put with alpha: the first only where the destination alpha is not 0.
    bool clipBltBlkToBlk(SBlockPack* dstBlk, const SBlockPack* srcBlk, const TPoint& dstPos,
                         const sBox& srcBox, uint32_t alpha, fptrPixelPut4core fnPut);
    bool bltBlkToBlk(SBlockPack* dstBlk, const SBlockPack* srcBlk, const TPoint& dstPos,
                     const sBox& srcBox, uint32_t alpha, fptrPixelPut4core fnPut);
    // A whole clipping layer src composed onto this base layer where it has alpha.  dstBox and
    // srcBox hold each layer's view position (x, y) and image size (w, h); v0's fnPutA puts at
    // alpha.  Every destination block is visited, also the partial ones at the right and bottom
    // edges and those of a base smaller than one block.  False when either image is not enabled.
    bool clipBltTo(const CBlockVMTC& src, const sBox& dstBox, const sBox& srcBox, uint32_t alpha,
                   const SLayerParam& v0);
    // One destination block from one source block of src: srcBox gives columns x .. w - 1 and
    // rows y .. h - 1 of the source block (end coordinates), put at dstPos in the destination
    // block; the area is limited to both blocks' pixels.  Each source pixel (or the fill colour
    // of an uncommitted source with visible fill) is put only where the destination alpha is
    // not 0; the destination block is committed only when something is put.
    void clippingBlockBlt(SBlockPack* dstBlock, const SBlockPack* srcBlock, const TPoint& dstPos,
                          const sBox& srcBox, uint32_t alpha, fptrPixelPut4core fnPut);

    // ---- passes on every core ----
    // Whole-image blits, mixes and compositions cut their area into bands, the rows of one row
    // of blocks each, and hand chunks of whole bands to every core; each chunk writes only the
    // destination rows of its own bands.
    // The bands of rows y .. y + h - 1 (0 when h is not positive).
    static int32_t bandCount(int32_t y, int32_t h);
    // The area box at dpos cut to its rows in bands b .. e - 1, the bands counted along the
    // destination rows (byDst) or along the source rows.
    static void bandPart(sPos& dpos, sBox& box, bool byDst, int32_t b, int32_t e);
    // The least bands of one chunk for rows of width pixels (rowGrain rounded up to whole bands).
    static int32_t bandGrain(int32_t width);

    uint32_t getInitColor() const { return initColor.word(); }
    // The view of a block (defined in vmtc.h), made when first asked for (or at the block's
    // first commit): one of this kind's packs; nullptr only when it cannot be made.  Views of
    // blocks without memory are made on the calling thread, so a pass on several threads asks
    // only for those of committed blocks.
    static inline TVMTC* view(const SBlockPack* pack);
    // The bytes the image holds besides its blocks' memory: the grid and the views made.
    uint64_t getBookkeepingBytes() const;

  protected:
    // The row table of a block's memory, shared by the views made on first read.
    static const int32_t* unitRowTable();
    // A view made for the pack; nullptr when it cannot be had.
    static TVMTC* makeView(const SBlockPack* pack);

    // The box flipped or turned through a work image of its size (kind 0 LR, 1 TB, 2 180).
    bool flipThroughWork(const sBox& box, int32_t kind);

    // ---- blits, mixes and clipping blits ----
    // p is one of this image's own packs.
    bool ownsPack(const SBlockPack* p) const;
    // The area (w x h) clippingBlockBlt puts: false when nothing is put.  A destination block
    // not committed is committed when commit is set, else it takes nothing.
    bool clippingBlockArea(SBlockPack* dstBlock, const SBlockPack* srcBlock, const TPoint& dstPos,
                           const sBox& srcBox, bool commit, int32_t& w, int32_t& h);

    // The fill colour of new blocks.
    sBGRA initColor = sBGRA::fromWord(kInitColor);
    // Up to four rectangles covering every block that is committed or whose bgCol has alpha.
    SRectTracer rectTrace;
};

// ---- alpha save and restore ----
// The box clipped to src (false when empty); img becomes box.w x box.h bytes, img(x, y) := the
// alpha of src.PixelGet(box.x + x, box.y + y).  Commits nothing.
bool saveAlphaArea(SByteImage& img, const CBlockVMTC& src, sBox box);
// The box at (box.x, box.y) of img's size, clipped to dst: each pixel's alpha := the matching
// byte of img, colour kept; then shrinkMemory.  False without data, when nothing is inside or a
// block could not get memory.
bool restoreAlphaArea(const SByteImage& img, CBlockVMTC& dst, const sBox& box);
// Only when img has data of exactly dst's size: the alpha of every pixel and the matching byte
// of img exchanged; then shrinkMemory.
bool swapAlpha(SByteImage& img, CBlockVMTC& dst);
