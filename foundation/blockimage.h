#pragma once

// An image kept as a grid of square blocks of equal size.  A block gets pixel memory only when
// something is written into it ("committed"); until then one fill colour (bgCol) stands for all
// of its pixels, so an empty or uniformly filled image of any size costs only the grid.
//
// This class holds no pixel format of its own: it keeps the grid, commits and releases block
// memory, finds blocks and pixel addresses, walks a rectangle block by block for callbacks,
// copies blocks between images and gives uniform blocks back.  Descendants choose the unit
// (block edge, a power of two), the bytes per pixel, the fill colour of a new block and the
// view object of a block (for the kinds whose blocks carry views the base keeps the row table
// the views share and attaches and detaches them).
//
// Layout contract shared by every descendant: a block's memory is unit height rows of unit width
// pixels, top-down, pixelBytes bytes each (unitBytes in all, also for the blocks at the right
// and bottom edges, whose pixels beyond the image exist in memory but are not part of it).
//
// Block memory that cannot be had is reported by the warning box once per operation (an
// operation is whatever runs inside a COpScope; a lone commit outside any scope is one
// operation by itself) and makes that operation's result false; the block stays uncommitted.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "base/records.h"
#include "foundation/dibcore.h"
#include "foundation/dynarray.h"
#include "foundation/geometry.h"

class CBlockImage;

// The texts of the two memory warnings.
extern const char* const kMsgBlockCommitFailed;
extern const char* const kMsgBlockReleaseFailed;

// One block of the grid.
struct SBlockPack {
    // Block column and row.
    TPoint bpos;
    // The unit size: always the full block, also at the right and bottom edges.
    sSize size;
    // The block's pixels in image coordinates, clipped to the image.
    sBox box;
    // The block has pixel memory (exactly when vAddr holds vLength bytes).
    bool commit = false;
    // Stands for every pixel while the block is not committed.
    sBGRA bgCol;
    // The block's pixel memory; empty while not committed.
    std::unique_ptr<uint8_t[]> vAddr;
    // Length of that memory in bytes (the image's unitBytes).
    uint32_t vLength = 0;
    // The block's own image object (the view a descendant makes in initBlock, or, for a kind
    // that makes views when first used, at the first commit or read of the view).
    mutable std::unique_ptr<CDibCore> obj;
};
using psBlockPack = SBlockPack*;

// Callbacks of the block walkers.  v0 and v1 are handed through unchanged from the caller; they
// are wide enough to hold a pointer.  The walkers ignore the result.
using fptrBlkFlt = bool (*)(CBlockImage* dst, const sBox* box, uintptr_t v0, uintptr_t v1);
using fptrBlkEfctTo = bool (*)(CDibCore* dst, CBlockImage* src, const sPos* dpos, const sBox* box,
                               uintptr_t v0, uintptr_t v1);
using fptrBlkEfctFrom = bool (*)(CBlockImage* dst, const CDibCore* src, const sPos* dpos,
                                 const sBox* box, uintptr_t v0, uintptr_t v1);
using fptrBlkEfct = bool (*)(CBlockImage* dst, const CBlockImage* src, const sPos* dpos,
                             const sBox* box, uintptr_t v0, uintptr_t v1);

class CBlockImage {
  public:
    // Image sides outside 1..kMaxSide are refused before any grid is made.
    static constexpr int32_t kMaxSide = 10000;
    // The unit of the base: blocks of 32 x 32 pixels.
    static constexpr int32_t kDefaultShift = 5;

    // Marks one operation: commit failures inside it are warned about once and recorded, so the
    // operation can report false.  Scopes nest; only the outermost one starts a new operation.
    class COpScope {
      public:
        explicit COpScope(CBlockImage& img);
        ~COpScope();
        COpScope(const COpScope&) = delete;
        COpScope& operator=(const COpScope&) = delete;
        // A block commit failed since the outermost scope began.
        bool failed() const;

      private:
        CBlockImage& m_img;
    };

    // Sets the unit (blocks of 2^unitShift pixels; 2..8) and the sizes; the grid is not built
    // here: the descendant's constructor calls setupBlocks after its own preparation.
    CBlockImage(int32_t w, int32_t h, uint32_t b, int32_t unitShift = kDefaultShift);
    // Releases every block, its object and the grid.  The base's decommitBlock runs here, so a
    // descendant whose views need detaching calls freeAll in its own destructor.
    virtual ~CBlockImage();

    CBlockImage(const CBlockImage&) = delete;
    CBlockImage& operator=(const CBlockImage&) = delete;

    // ---- virtual operations ----
    virtual bool isEnable() const { return enable; }
    // Gives the block memory of vLength bytes (not initialised here).  An already committed
    // block gives true at once.  On failure the warning is given (once per operation), the
    // block stays uncommitted and the result is false.
    virtual bool commitBlock(SBlockPack* pack);
    // The same for a block whose memory is about to be overwritten whole (a block copy): the
    // new memory is left as it is.  The base gives the base commit, without the descendant's
    // filling; a descendant whose commit does more than fill the memory (views, tracing)
    // overrides this too.
    virtual bool commitBlockForCopy(SBlockPack* pack) { return CBlockImage::commitBlock(pack); }
    // Releases the block's memory; true in every case.
    virtual bool decommitBlock(SBlockPack* pack);
    // Prepares one block of a new grid (its fill colour, its object); false stops the build.
    virtual bool initBlock(SBlockPack* pack) = 0;
    // Address of pixel (x, y) inside its block, committing the block when need is true;
    // nullptr outside the grid or when the block has no memory (seekPixelAddr).
    virtual uint8_t* seekBlockPixel(int32_t x, int32_t y, bool need) {
        return seekPixelAddr(x, y, need);
    }
    // The block holding pixel (x, y), committed when need is true; nullptr outside the grid
    // (seekPixelBlock).
    virtual SBlockPack* seekBlock(int32_t x, int32_t y, bool need) {
        return seekPixelBlock(x, y, need);
    }
    // Gives back every committed block whose pixels (all of its memory, also beyond the image
    // edge) equal its first pixel: bgCol takes that pixel and the block is released.  The
    // number released.
    virtual int32_t shrinkMemory();

    // ---- grid ----
    // Discards every block and builds an empty grid of w x h; the new enable.
    bool Resize(int32_t w, int32_t h);
    // Every block released, every object freed, the grid freed; size 0, not enabled.
    void freeAll();
    // unitBytes x the number of committed blocks, in 64 bits.
    uint64_t getImageDataBytes() const;
    // The number of blocks that carry a view object.
    int32_t getViewCount() const;
    // The bytes of the grid itself (its packs and the views' row table), without the blocks'
    // memory and the views.
    uint64_t getGridBytes() const;
    // The number of committed blocks.
    int32_t getCommitCount() const;
    // The number of blocks of the grid (repSize.x x repSize.y when enabled, else 0).
    int32_t getBlockCount() const { return static_cast<int32_t>(blkArray.size()); }

    // r (box) intersected in place with (0, 0, w, h); true when not empty.
    bool clipping(sRect& r) const;
    bool clipping(sBox& box) const;

    // The pack of block column bx, row by; nullptr outside the grid (compared unsigned) or when
    // no grid is built.  need commits it first (the pack is returned even when that failed:
    // callers test pack->commit).
    SBlockPack* seekBlockBP(int32_t bx, int32_t by, bool need);
    // The same for reading: never commits.
    const SBlockPack* getBlockPack(int32_t bx, int32_t by) const;
    // The pack holding pixel (x, y) for reading, by this image's own unit.
    const SBlockPack* getPixelBlock(int32_t x, int32_t y) const;
    // The pixel (x, y) as a word of pixelBytes bytes (little-endian, at most 4): its block's
    // memory, or bgCol's low pixelBytes bytes for an uncommitted block; 0 outside the grid.
    // Never commits.
    uint32_t peekColor(int32_t x, int32_t y) const;
    // Address of pixel (x, y) in committed memory; nullptr outside the grid or uncommitted.
    const uint8_t* peekPixelAddr(int32_t x, int32_t y) const;
    // The block holding pixel (x, y), by this image's own unit (logical shifts, so a negative
    // coordinate lands outside the grid), committed when need is true; nullptr outside the grid.
    // Not virtual, for the pixel loops of the kinds.
    SBlockPack* seekPixelBlock(int32_t x, int32_t y, bool need) {
        return seekBlockBP(static_cast<int32_t>(uint32_t(x) >> BLOCK_SHIFT),
                           static_cast<int32_t>(uint32_t(y) >> BLOCK_SHIFT), need);
    }
    // Address of pixel (x, y) inside the block seekPixelBlock gives; nullptr outside the grid or
    // when the block has no memory (also when need asked for a commit that failed).
    uint8_t* seekPixelAddr(int32_t x, int32_t y, bool need) {
        SBlockPack* p = seekPixelBlock(x, y, need);
        if (p == nullptr || !p->commit || !p->vAddr) return nullptr;
        return p->vAddr.get() + pixelOffset(x, y);
    }

    // ---- block walkers ----
    // Each clips first (box and point written back) and returns false, calling nothing, when
    // nothing is left or the image is not enabled; else it cuts the area into tiles that each
    // lie inside one block and calls fn for each, rows of tiles from the top, tiles from the
    // left.  The result is also false when a block commit failed during the walk.
    bool filterArea(sBox& box, uintptr_t v0, uintptr_t v1, fptrBlkFlt fnFlt);
    // This image is the source, walked along its own blocks; dst the destination.
    bool effectAreaTo(CDibCore* dst, sPos& dstPos, sBox& srcBox, uintptr_t v0, uintptr_t v1,
                      fptrBlkEfctTo fnEffectTo);
    // This image is the destination, cut along its blocks at the destination point.
    bool effectAreaFrom(const CDibCore* src, sPos& dstPos, sBox& srcBox, uintptr_t v0, uintptr_t v1,
                        fptrBlkEfctFrom fnEffectFrom);
    // Cut along src's blocks, then each tile along this image's blocks, so each call's source
    // tile lies in one source block and its destination in one destination block.
    bool effectArea(const CBlockImage* src, sPos& dstPos, sBox& srcBox, uintptr_t v0, uintptr_t v1,
                    fptrBlkEfct fnEffect);

    // The same walks with any callable: f(tile) for filterAreaWith, f(dpos, tile) for the
    // others (tile in source coordinates, dpos its destination point).
    template <class F>
    bool filterAreaWith(sBox& box, F&& f);
    template <class F>
    bool effectAreaToWith(const CDibCore& dst, sPos& dstPos, sBox& srcBox, F&& f);
    template <class F>
    bool effectAreaFromWith(const CDibCore& src, sPos& dstPos, sBox& srcBox, F&& f);
    template <class F>
    bool effectAreaWith(const CBlockImage& src, sPos& dstPos, sBox& srcBox, F&& f);
    // The walk of effectAreaToWith for reading only, into a destination of dstSize: the result
    // is false only when nothing is left to walk, and nothing is committed by the walk.
    template <class F>
    bool walkAreaTo(const sSize& dstSize, sPos& dstPos, sBox& srcBox, F&& f) const;

    // ---- row runs ----
    // Row y from x, at most len pixels and at most to the right edge, cut at block borders.
    // Nothing (0) when the image is not enabled, len is not positive or (x, y) lies outside the
    // image.  For writing, in one operation: f(addr, done, run) for each run, addr the first
    // pixel of the run in its block's memory (committed first), done the pixels before it;
    // stops at a block that cannot get memory.  The number of pixels passed to f.
    template <class F>
    int32_t writeRowRuns(int32_t x, int32_t y, int32_t len, F&& f);
    // The same for reading, committing nothing: f(addr, pack, done, run), addr nullptr when the
    // block is not committed (pack.bgCol then stands for its pixels).
    template <class F>
    int32_t readRowRuns(int32_t x, int32_t y, int32_t len, F&& f) const;

    // ---- block copies ----
    // Both images enabled and of the same unit and pixel size, else false.  Every block of the
    // common part of the two grids copied (memory and bgCol; an uncommitted source block makes
    // an uncommitted destination block).  False also when a destination commit failed.
    bool simpleCopy(const CBlockImage& src);
    // The blocks under box of src copied whole to the blocks under dpos.  box and dpos are
    // clipped (clipBltArea, written back); the point must have the same offset inside a block
    // as the box (else false, nothing copied).  Whole blocks move, so pixels of the destination
    // blocks outside the box are overwritten too.
    bool simpleCopy(const CBlockImage& src, sPos& dpos, sBox& box);
    // One block: memory (when src is committed) and bgCol.  False when the destination could
    // not be committed.
    bool copyBlockPack(SBlockPack* dst, const SBlockPack* src);
    // nx x ny blocks of src from block (sbx, sby) copied as copyBlockPack onto the blocks of
    // this image from (dbx, dby) (blocks outside either grid are left out); src is another
    // image of the same format.  Through putBlockBytes: the memory is copied on every core when
    // the blocks are many.  False when a destination commit failed.
    bool copyBlockRect(const CBlockImage& src, int32_t sbx, int32_t sby, int32_t dbx, int32_t dby,
                       int32_t nx, int32_t ny);
    // Gives n blocks their whole memory: source(ctx, k, &pack) names item k's block of this
    // image (each block at most once) and returns the unitBytes bytes it is to hold (nullptr:
    // item k is left out); it is called from several threads at once and must only read.  A block
    // that has memory gets the bytes in place; for one without, memory is had and filled on every
    // core, then committed on the calling thread in the order of k (commitBlockForCopy), inside one
    // operation, so a refused commit warns there and leaves the block as it was.  False when a
    // commit failed.
    using fptrBlockBytes = const uint8_t* (*)(void* ctx, int32_t k, SBlockPack** pack);
    bool putBlockBytes(int32_t n, fptrBlockBytes source, void* ctx);
    // The same with the writing left to the caller: packOf(ctx, k) names item k's block (each
    // block at most once; nullptr: item k is left out) and write(ctx, k, pack, mem, fresh)
    // writes the block's memory mem: the block's own (fresh false), or new memory of unitBytes
    // bytes that holds nothing yet (fresh true), which write must fill whole.  Both are called
    // from several threads at once; packOf must only read, and write only mem.  The commits
    // are those of putBlockBytes.
    using fptrBlockOf = SBlockPack* (*)(void* ctx, int32_t k);
    using fptrBlockWrite = void (*)(void* ctx, int32_t k, SBlockPack* pack, uint8_t* mem,
                                    bool fresh);
    bool writeBlocks(int32_t n, fptrBlockOf packOf, fptrBlockWrite write, void* ctx);

    // The bounding rectangle, in block units, of the committed blocks; (repSize.x, repSize.y,
    // 0, 0) when there is none.
    sRect getValidateBlock() const;
    // box widened in place to whole blocks of this image's unit.
    void alignBoxToBlocks(sBox& box) const;

    // ---- sizes ----
    sSize FPSZ() const { return imageSize; }
    sSize getImageSize() const { return imageSize; }
    int32_t width() const { return imageSize.x; }
    int32_t height() const { return imageSize.y; }
    sSize getRepSize() const { return repSize; }
    sSize getUnitSize() const { return unitSize; }
    int32_t getBlockUnit() const { return BLOCK_UNIT; }
    int32_t getBlockUnitMask() const { return BLOCK_UNIT_MASK; }
    int32_t getBlockShift() const { return BLOCK_SHIFT; }
    uint32_t getPixelBytes() const { return pixelBytes; }
    uint32_t getUnitBytes() const { return unitBytes; }

    // Test hook: the next n block commits fail as if the memory could not be had.
    void failNextCommits(int32_t n) { m_failCommits = n < 0 ? 0 : n; }

  protected:
    // Address of pixel (x, y) of the image, committing its block; nullptr outside the image or
    // when the block could not get memory.
    uint8_t* seekImagePixel(int32_t x, int32_t y) {
        if (!inBounds(x, y, imageSize.x, imageSize.y)) return nullptr;
        return seekPixelAddr(x, y, true);
    }
    // The same after clamping (x, y) into the image; nullptr for an image without pixels.
    uint8_t* seekClampedPixel(int32_t x, int32_t y);
    // peekColor of (x, y) clamped into the image; 0 for an image without pixels.
    uint32_t peekClampedColor(int32_t x, int32_t y) const;

    // Byte offset of pixel (x, y) inside its block's memory: (x and BLOCK_UNIT_MASK,
    // y and BLOCK_UNIT_MASK) in rows of unit width pixels of pixelBytes each.
    size_t pixelOffset(int32_t x, int32_t y) const {
        return (size_t(y & BLOCK_UNIT_MASK) * size_t(unitSize.x) + size_t(x & BLOCK_UNIT_MASK)) *
               pixelBytes;
    }

    // ---- blocks that carry a view ----
    // For the kinds whose every block carries a view of type View (a TBlockView) on the block's
    // memory and on the row table.
    // The row table of a block's memory: unit height entries, entry i = i x unit width x
    // pixelBytes (the byte offset of row i); false when it cannot be had.
    bool allocRowTable();
    bool hasRowTable() const { return isDynArrayValid(ytblArray); }
    // initBlock of such a kind: a pack that has its view already is kept; else bgCol := fill and
    // the view is made (false when it cannot be).
    template <class View>
    bool initViewBlock(SBlockPack* pack, sBGRA fill);
    // commitBlock of such a kind: an already committed block gives true at once; else the base
    // commit and the view (made now when the block has none; when it cannot be, the commit
    // fails as a refused one does), which shows the new memory, and fill(pack, view) sets its
    // pixels.
    template <class View, class F>
    bool commitViewBlock(SBlockPack* pack, F&& fill);
    // decommitBlock of such a kind: the view of a committed block forgets the memory, then the
    // base release.
    template <class View>
    bool decommitViewBlock(SBlockPack* pack);

    // The union of the full unit squares of the blocks for which shows(pack) is true, in pixels
    // (the squares at the right and bottom edges are not cut to the image); false when there is
    // none (r unchanged).
    template <class P>
    bool unionBlockSquares(sRect& r, P&& shows) const;
    // The tight rectangle of the pixels whose byte at byteOfs (within a pixel) is not 0: the
    // union of each block's own tight rectangle, read in place so that no block is committed.
    // An uncommitted block counts whole when that byte of its fill colour is not 0.  False
    // when there is no such pixel (r unchanged).
    bool findContentRect(sRect& r, uint32_t byteOfs) const;

    // The unit: BLOCK_UNIT = 2^shift, BLOCK_UNIT_MASK = BLOCK_UNIT - 1, unitSize square.
    void initUnit(int32_t shift);
    // enable false, pixelBytes, unitBytes, imageSize ((0, 0) unless both sides are 1..kMaxSide),
    // repSize; a grid held is freed first.
    void setImageSize(int32_t w, int32_t h, uint32_t b);
    // Builds the grid (allocBlocks) and sets enable to its result.
    bool setupBlocks();
    bool allocBlocks();
    // Records a commit failure and gives the warning unless this operation already gave it.
    void reportCommitFailure();

    template <class F>
    static void cutTiles(const sBox& area, int32_t mask, F&& f);

    // The grid is set up and usable.
    bool enable = false;
    // Bytes of one block's memory: unit width x unit height x pixelBytes.
    uint32_t unitBytes = 0;
    uint32_t pixelBytes = 0;
    sSize unitSize;
    int32_t BLOCK_UNIT = 32;
    int32_t BLOCK_UNIT_MASK = 31;
    int32_t BLOCK_SHIFT = 5;
    sSize imageSize;
    // Block columns and rows.
    sSize repSize;
    // repSize.x x repSize.y packs, rows from the top, columns from the left.  Never resized
    // while blocks exist, so pack addresses stay valid for the views that hold them.
    std::vector<SBlockPack> blkArray;
    // The row table shared by the block views (allocRowTable); empty for a kind without views.
    SDynArray ytblArray;

  private:
    int32_t m_opDepth = 0;
    bool m_opWarned = false;
    bool m_opFailed = false;
    int32_t m_failCommits = 0;
    // Memory had and filled on a worker thread for the next base commit, which takes it instead
    // of asking the heap (set only inside writeBlocks).
    std::unique_ptr<uint8_t[]> m_prepared;
};

// box widened in place to whole blocks of edge unit (a power of two): x := x and not (unit - 1),
// y likewise, w := (old x + w - new x + unit - 1) and not (unit - 1), h likewise.
void alignBoxToBlocks(sBox& box, int32_t unit);
// True when box is exactly the pack's (edge-clipped) box, that is when it covers the whole
// block.
bool isWholeBlockBox(const SBlockPack* pack, const sBox& box);

// ---- template members ----

template <class F>
void CBlockImage::cutTiles(const sBox& area, int32_t mask, F&& f) {
    int32_t y = area.y;
    int32_t rowsLeft = area.h;
    while (rowsLeft > 0) {
        const int32_t th = std::min(mask + 1 - (y & mask), rowsLeft);
        int32_t x = area.x;
        int32_t colsLeft = area.w;
        while (colsLeft > 0) {
            const int32_t tw = std::min(mask + 1 - (x & mask), colsLeft);
            f(sBox{x, y, tw, th});
            x += tw;
            colsLeft -= tw;
        }
        y += th;
        rowsLeft -= th;
    }
}

template <class F>
bool CBlockImage::filterAreaWith(sBox& box, F&& f) {
    if (!isEnable() || !clipping(box)) return false;
    COpScope op(*this);
    cutTiles(box, BLOCK_UNIT_MASK, [&](const sBox& tile) { f(tile); });
    return !op.failed();
}

template <class F>
bool CBlockImage::walkAreaTo(const sSize& dstSize, sPos& dstPos, sBox& srcBox, F&& f) const {
    if (!isEnable() || !clipBltArea(dstSize, imageSize, dstPos, srcBox)) return false;
    const sPos d0 = dstPos;
    const sBox s0 = srcBox;
    cutTiles(s0, BLOCK_UNIT_MASK, [&](const sBox& tile) {
        f(sPos{d0.X + tile.x - s0.x, d0.Y + tile.y - s0.y}, tile);
    });
    return true;
}

template <class F>
bool CBlockImage::effectAreaToWith(const CDibCore& dst, sPos& dstPos, sBox& srcBox, F&& f) {
    COpScope op(*this);
    return walkAreaTo(dst.size(), dstPos, srcBox, f) && !op.failed();
}

template <class F>
int32_t CBlockImage::writeRowRuns(int32_t x, int32_t y, int32_t len, F&& f) {
    if (!isEnable() || len <= 0 || !inBounds(x, y, imageSize.x, imageSize.y)) return 0;
    const int32_t n = std::min(len, imageSize.x - x);
    COpScope op(*this);
    int32_t done = 0;
    while (done < n) {
        const int32_t cx = x + done;
        const int32_t run = std::min(BLOCK_UNIT - (cx & BLOCK_UNIT_MASK), n - done);
        uint8_t* d = seekPixelAddr(cx, y, true);
        if (d == nullptr) break;
        f(d, done, run);
        done += run;
    }
    return done;
}

template <class F>
int32_t CBlockImage::readRowRuns(int32_t x, int32_t y, int32_t len, F&& f) const {
    if (!isEnable() || len <= 0 || !inBounds(x, y, imageSize.x, imageSize.y)) return 0;
    const int32_t n = std::min(len, imageSize.x - x);
    int32_t done = 0;
    while (done < n) {
        const int32_t cx = x + done;
        const int32_t run = std::min(BLOCK_UNIT - (cx & BLOCK_UNIT_MASK), n - done);
        const SBlockPack* p = getPixelBlock(cx, y);
        if (p == nullptr) break;
        const uint8_t* s = p->commit && p->vAddr ? p->vAddr.get() + pixelOffset(cx, y) : nullptr;
        f(s, *p, done, run);
        done += run;
    }
    return done;
}

template <class F>
bool CBlockImage::effectAreaFromWith(const CDibCore& src, sPos& dstPos, sBox& srcBox, F&& f) {
    if (!isEnable() || !clipBltArea(imageSize, src.size(), dstPos, srcBox)) return false;
    COpScope op(*this);
    const sPos d0 = dstPos;
    const sBox s0 = srcBox;
    cutTiles(sBox{d0.X, d0.Y, s0.w, s0.h}, BLOCK_UNIT_MASK, [&](const sBox& dt) {
        f(sPos{dt.x, dt.y}, sBox{s0.x + dt.x - d0.X, s0.y + dt.y - d0.Y, dt.w, dt.h});
    });
    return !op.failed();
}

template <class F>
bool CBlockImage::effectAreaWith(const CBlockImage& src, sPos& dstPos, sBox& srcBox, F&& f) {
    if (!isEnable() || !src.isEnable() || !clipBltArea(imageSize, src.imageSize, dstPos, srcBox))
        return false;
    COpScope op(*this);
    const sPos d0 = dstPos;
    const sBox s0 = srcBox;
    cutTiles(s0, src.BLOCK_UNIT_MASK, [&](const sBox& st) {
        const int32_t dx = d0.X + st.x - s0.x;
        const int32_t dy = d0.Y + st.y - s0.y;
        cutTiles(sBox{dx, dy, st.w, st.h}, BLOCK_UNIT_MASK, [&](const sBox& dt) {
            f(sPos{dt.x, dt.y}, sBox{st.x + dt.x - dx, st.y + dt.y - dy, dt.w, dt.h});
        });
    });
    return !op.failed();
}

template <class View>
bool CBlockImage::initViewBlock(SBlockPack* pack, sBGRA fill) {
    if (pack->obj) return true;
    pack->bgCol = fill;
    try {
        pack->obj = std::make_unique<View>(pack, ytblArray.items<int32_t>());
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

template <class View, class F>
bool CBlockImage::commitViewBlock(SBlockPack* pack, F&& fill) {
    if (pack == nullptr) return false;
    if (pack->commit) return true;
    if (!CBlockImage::commitBlock(pack)) return false;
    if (!pack->obj) {
        // A committed block always has its view, so that passes on several threads only look
        // views up; without one the commit is refused.
        try {
            pack->obj = std::make_unique<View>(pack, ytblArray.items<int32_t>());
        } catch (const std::bad_alloc&) {
            CBlockImage::decommitBlock(pack);
            reportCommitFailure();
            return false;
        }
    }
    View* v = static_cast<View*>(pack->obj.get());
    if (v != nullptr) v->commit(pack->vAddr.get());
    fill(pack, v);
    return true;
}

template <class View>
bool CBlockImage::decommitViewBlock(SBlockPack* pack) {
    if (pack == nullptr) return true;
    if (pack->commit) {
        if (View* v = static_cast<View*>(pack->obj.get())) v->decommit();
    }
    return CBlockImage::decommitBlock(pack);
}

template <class P>
bool CBlockImage::unionBlockSquares(sRect& r, P&& shows) const {
    bool found = false;
    sRect u;
    for (const SBlockPack& p : blkArray) {
        if (!shows(p)) continue;
        const int32_t x = p.bpos.X * unitSize.x;
        const int32_t y = p.bpos.Y * unitSize.y;
        const sRect sq{x, y, x + unitSize.x, y + unitSize.y};
        if (!found) {
            u = sq;
            found = true;
            continue;
        }
        u.x0 = std::min(u.x0, sq.x0);
        u.y0 = std::min(u.y0, sq.y0);
        u.x1 = std::max(u.x1, sq.x1);
        u.y1 = std::max(u.y1, sq.y1);
    }
    if (found) r = u;
    return found;
}
