// The block walkers with routine callbacks, the block copies and the valid-block rectangle.

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "foundation/blockimage.h"
#include "foundation/memutil.h"
#include "foundation/parallel.h"

// ---- walkers --------------------------------------------------------------------------------

bool CBlockImage::filterArea(sBox& box, uintptr_t v0, uintptr_t v1, fptrBlkFlt fnFlt) {
    // A missing callback makes the walk fail before any tile is visited. Otherwise the return
    // value is that of the templated walker, and v0 and v1 reach the callback untouched.
    if (fnFlt == nullptr) return false;
    return filterAreaWith(box, [&](const sBox& tile) { fnFlt(this, &tile, v0, v1); });
}

// This image is the source and dst the target, the reverse of effectAreaFrom. The callback gets d
// as the position in dst and tile as the box to read here.
bool CBlockImage::effectAreaTo(CDibCore* dst, sPos& dstPos, sBox& srcBox, uintptr_t v0,
                               uintptr_t v1, fptrBlkEfctTo fnEffectTo) {
    if (dst == nullptr || fnEffectTo == nullptr) return false;
    return effectAreaToWith(*dst, dstPos, srcBox, [&](const sPos& d, const sBox& tile) {
        fnEffectTo(dst, this, &d, &tile, v0, v1);
    });
}

bool CBlockImage::effectAreaFrom(const CDibCore* src, sPos& dstPos, sBox& srcBox, uintptr_t v0,
                                 uintptr_t v1, fptrBlkEfctFrom fnEffectFrom) {
    if (src == nullptr || fnEffectFrom == nullptr) return false;
    return effectAreaFromWith(*src, dstPos, srcBox, [&](const sPos& d, const sBox& tile) {
        fnEffectFrom(this, src, &d, &tile, v0, v1);
    });
}

bool CBlockImage::effectArea(const CBlockImage* src, sPos& dstPos, sBox& srcBox, uintptr_t v0,
                             uintptr_t v1, fptrBlkEfct fnEffect) {
    if (src == nullptr || fnEffect == nullptr) return false;
    return effectAreaWith(*src, dstPos, srcBox, [&](const sPos& d, const sBox& tile) {
        fnEffect(this, src, &d, &tile, v0, v1);
    });
}

// ---- copies ---------------------------------------------------------------------------------

bool CBlockImage::copyBlockPack(SBlockPack* dst, const SBlockPack* src) {
    if (dst == nullptr || src == nullptr) return false;
    bool ok = true;
    if (src->commit && src->vAddr) {
        // The copy replaces the new memory whole, so the descendant need not fill it first.
        ok = commitBlockForCopy(dst);
        // Checked on the block rather than through ok, because a failed commit can leave no memory
        // to copy into. The shorter of the two lengths bounds the copy, and the fill colour is
        // taken over even after a failure.
        if (dst->commit && dst->vAddr) {
            copyMemory(dst->vAddr.get(), src->vAddr.get(), std::min(dst->vLength, src->vLength));
        }
    } else {
        decommitBlock(dst);
    }
    dst->bgCol = src->bgCol;
    return ok;
}

namespace {

// Compares the block layout only, not the image sizes, so callers must still limit the block range
// themselves.
bool sameBlockFormat(const CBlockImage& a, const CBlockImage& b) {
    return a.getUnitSize().x == b.getUnitSize().x && a.getUnitSize().y == b.getUnitSize().y &&
           a.getPixelBytes() == b.getPixelBytes() && a.getUnitBytes() == b.getUnitBytes();
}

}  // namespace

// Runs write once for each index whose pack exists and has or gets memory. Both callbacks run on
// worker threads at the same time, so they must tolerate that, and two indices must not name the
// same pack. packOf is asked again in the commit loop and has to give the same answer for the same
// k. The last argument of write is true when the memory is new, in which case its old content
// means nothing.
bool CBlockImage::writeBlocks(int32_t n, fptrBlockOf packOf, fptrBlockWrite write, void* ctx) {
    if (n <= 0 || packOf == nullptr || write == nullptr) return true;
    COpScope op(*this);
    // One slot per index, so the workers store their buffers without a lock.
    std::vector<std::unique_ptr<uint8_t[]>> fresh;
    try {
        fresh.resize(size_t(n));
    } catch (const std::bad_alloc&) {
        // Without room for the list, block by block on this thread.
        for (int32_t k = 0; k < n; ++k) {
            SBlockPack* p = packOf(ctx, k);
            if (p == nullptr) continue;
            const bool had = p->commit && p->vAddr;
            if (had || commitBlockForCopy(p)) write(ctx, k, p, p->vAddr.get(), !had);
        }
        return !op.failed();
    }
    // The bytes on every core: in place, or into new memory that first touches its pages there.
    parallelFor(0, n, rowGrain(unitSize.x * unitSize.y), [&](int32_t b, int32_t e) {
        for (int32_t k = b; k < e; ++k) {
            SBlockPack* p = packOf(ctx, k);
            if (p == nullptr) continue;
            if (p->commit && p->vAddr) {
                write(ctx, k, p, p->vAddr.get(), false);
                continue;
            }
            // The buffer is left uninitialised, so write has to fill all of it. A failed
            // allocation only leaves the slot null, and the commit loop then tries that block
            // again.
            fresh[size_t(k)].reset(new (std::nothrow) uint8_t[p->vLength]);
            if (fresh[size_t(k)]) write(ctx, k, p, fresh[size_t(k)].get(), true);
        }
    });
    // The commits in order on this thread.
    for (int32_t k = 0; k < n; ++k) {
        SBlockPack* p = packOf(ctx, k);
        // Blocks that already had memory were written in place by the workers and need no commit.
        if (p == nullptr || p->commit) continue;
        const bool filled = fresh[size_t(k)] != nullptr;
        // The filled buffer is handed to the commit through this member, which is why the commits
        // cannot run in parallel. The reset after it keeps an unused buffer from being picked up
        // by the next block.
        m_prepared = std::move(fresh[size_t(k)]);
        const bool ok = commitBlockForCopy(p);
        m_prepared.reset();
        // Memory that could not be had on the worker came from the heap here.
        if (ok && !filled) write(ctx, k, p, p->vAddr.get(), true);
    }
    return !op.failed();
}

// source returns the bytes for index k and sets the pack they go to; null skips the index. It is
// called several times per block, so its answers must stay the same during the run, and the bytes
// must cover the whole vLength of the pack.
bool CBlockImage::putBlockBytes(int32_t n, fptrBlockBytes source, void* ctx) {
    if (source == nullptr) return true;
    // Captureless lambdas are needed to fit the function pointer types, so both values travel
    // through the single ctx pointer.
    struct SPut {
        fptrBlockBytes source;
        void* ctx;
    } put{source, ctx};
    return writeBlocks(
        n,
        [](void* c, int32_t k) -> SBlockPack* {
            const SPut& u = *static_cast<const SPut*>(c);
            SBlockPack* p = nullptr;
            return u.source(u.ctx, k, &p) != nullptr ? p : nullptr;
        },
        [](void* c, int32_t k, SBlockPack*, uint8_t* mem, bool) {
            const SPut& u = *static_cast<const SPut*>(c);
            SBlockPack* p = nullptr;
            // Not tested for null, because the first lambda already dropped the indices without a
            // source.
            const uint8_t* s = u.source(u.ctx, k, &p);
            std::memcpy(mem, s, p->vLength);
        },
        &put);
}

bool CBlockImage::copyBlockRect(const CBlockImage& src, int32_t sbx, int32_t sby, int32_t dbx,
                                int32_t dby, int32_t nx, int32_t ny) {
    // An image cannot be its own source here: the first pass may free or recolour a block that is
    // still to be read. simpleCopy handles that case with an ordered loop.
    if (&src == this || !sameBlockFormat(*this, src)) return false;
    if (nx <= 0 || ny <= 0) return true;
    COpScope op(*this);
    // The fill colours, and the blocks whose source has no memory given back ...
    for (int32_t j = 0; j < ny; ++j) {
        for (int32_t i = 0; i < nx; ++i) {
            const SBlockPack* s = src.getBlockPack(sbx + i, sby + j);
            SBlockPack* d = seekBlockBP(dbx + i, dby + j, false);
            if (s == nullptr || d == nullptr) continue;
            if (!s->commit || !s->vAddr) decommitBlock(d);
            d->bgCol = s->bgCol;
        }
    }
    // ... then the memory of the others, in the same grid order.
    struct SRect {
        const CBlockImage& src;
        CBlockImage& dst;
        int32_t sbx, sby, dbx, dby, nx;
    } rect{src, *this, sbx, sby, dbx, dby, nx};
    putBlockBytes(
        int32_t(std::min<int64_t>(int64_t(nx) * ny, INT32_MAX)),
        [](void* c, int32_t k, SBlockPack** pack) -> const uint8_t* {
            const SRect& r = *static_cast<const SRect*>(c);
            // Turns the running index back into a grid position: with nx = 3, k = 5 gives column 2
            // of row 1.
            const SBlockPack* s = r.src.getBlockPack(r.sbx + k % r.nx, r.sby + k / r.nx);
            *pack = r.dst.seekBlockBP(r.dbx + k % r.nx, r.dby + k / r.nx, false);
            if (s == nullptr || *pack == nullptr || !s->commit || !s->vAddr) return nullptr;
            return s->vAddr.get();
        },
        &rect);
    return !op.failed();
}

bool CBlockImage::simpleCopy(const CBlockImage& src) {
    if (!isEnable() || !src.isEnable() || !sameBlockFormat(*this, src)) return false;
    if (&src == this) return true;
    // Images of different sizes share only the top left blocks, and blocks of this image beyond
    // them keep their content.
    return copyBlockRect(src, 0, 0, 0, 0, std::min(repSize.x, src.repSize.x),
                         std::min(repSize.y, src.repSize.y));
}

bool CBlockImage::simpleCopy(const CBlockImage& src, sPos& dpos, sBox& box) {
    if (!isEnable() || !src.isEnable() || !sameBlockFormat(*this, src)) return false;
    if (!clipBltArea(imageSize, src.imageSize, dpos, box)) return false;
    // Whole blocks are moved: the data lands in the right place only when the point sits at the
    // same offset inside its block as the box does.
    if ((dpos.X & BLOCK_UNIT_MASK) != (box.x & BLOCK_UNIT_MASK) ||
        (dpos.Y & BLOCK_UNIT_MASK) != (box.y & BLOCK_UNIT_MASK))
        return false;
    // The box grows outward to block borders, so the pixels of its edge blocks that lie outside
    // the box are copied too.
    sBox wide = box;
    alignBoxToBlocks(wide);
    const int32_t sbx = wide.x >> BLOCK_SHIFT;
    const int32_t sby = wide.y >> BLOCK_SHIFT;
    const int32_t dbx = dpos.X >> BLOCK_SHIFT;
    const int32_t dby = dpos.Y >> BLOCK_SHIFT;
    const int32_t nx = wide.w >> BLOCK_SHIFT;
    const int32_t ny = wide.h >> BLOCK_SHIFT;
    if (&src != this) return copyBlockRect(src, sbx, sby, dbx, dby, nx, ny);
    if (sbx == dbx && sby == dby) return true;
    // Within one image the blocks are visited so that a block is read before it is written.
    const bool backX = dbx > sbx;
    // Moving right from column 0 to 1 with nx = 3 copies 2 to 3, then 1 to 2, then 0 to 1. Going
    // forward would overwrite column 1 before it was read. The same holds for rows moving down.
    const bool backY = dby > sby;
    COpScope op(*this);
    for (int32_t jj = 0; jj < ny; ++jj) {
        const int32_t j = backY ? ny - 1 - jj : jj;
        for (int32_t ii = 0; ii < nx; ++ii) {
            const int32_t i = backX ? nx - 1 - ii : ii;
            const SBlockPack* s = src.getBlockPack(sbx + i, sby + j);
            SBlockPack* d = seekBlockBP(dbx + i, dby + j, false);
            if (s != nullptr && d != nullptr) copyBlockPack(d, s);
        }
    }
    return !op.failed();
}

// ---- rectangles -----------------------------------------------------------------------------

sRect CBlockImage::getValidateBlock() const {
    sRect r{repSize.x, repSize.y, 0, 0};
    for (const SBlockPack& p : blkArray) {
        if (!p.commit) continue;
        r.x0 = std::min(r.x0, p.bpos.X);
        r.y0 = std::min(r.y0, p.bpos.Y);
        r.x1 = std::max(r.x1, p.bpos.X + 1);
        r.y1 = std::max(r.y1, p.bpos.Y + 1);
    }
    return r;
}

void CBlockImage::alignBoxToBlocks(sBox& box) const {
    ::alignBoxToBlocks(box, BLOCK_UNIT);
}

// The mask works only for a unit that is a power of two; a unit below 1 leaves the box alone. With
// unit 16, x = 5 and w = 20 become x = 0 and w = 32, since (5 + 20 - 0 + 15) & ~15 is 32. A
// negative x rounds down too, so -3 becomes -16. The sums are 64-bit so that they cannot overflow
// before the cast.
void alignBoxToBlocks(sBox& box, int32_t unit) {
    if (unit < 1) return;
    const int32_t mask = unit - 1;
    const int32_t nx = box.x & ~mask;
    const int32_t ny = box.y & ~mask;
    box.w = static_cast<int32_t>((int64_t(box.x) + box.w - nx + mask) & ~int64_t(mask));
    box.h = static_cast<int32_t>((int64_t(box.y) + box.h - ny + mask) & ~int64_t(mask));
    box.x = nx;
    box.y = ny;
}

bool isWholeBlockBox(const SBlockPack* pack, const sBox& box) {
    return pack != nullptr && box.x == pack->box.x && box.y == pack->box.y &&
           box.w == pack->box.w && box.h == pack->box.h;
}

namespace {

// Picks the channel stored at a byte offset in B, G, R, A order; offsets from 3 up give A.
uint8_t fillByte(const sBGRA& c, uint32_t ofs) {
    switch (ofs) {
        case 0:
            return c.B;
        case 1:
            return c.G;
        case 2:
            return c.R;
        default:
            return c.A;
    }
}

}  // namespace

// Finds the smallest pixel rectangle holding every nonzero value of the byte at byteOfs within
// each pixel. Returns false and leaves r untouched when there is none, or when the offset lies
// outside the pixel.
bool CBlockImage::findContentRect(sRect& r, uint32_t byteOfs) const {
    if (byteOfs >= pixelBytes) return false;
    const size_t rowBytes = size_t(unitSize.x) * pixelBytes;
    bool found = false;
    sRect u;
    // The first rectangle is taken as it is, since u has no meaningful start value to merge with.
    auto extend = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        if (!found) {
            u = {x0, y0, x1, y1};
            found = true;
            return;
        }
        u.x0 = std::min(u.x0, x0);
        u.y0 = std::min(u.y0, y0);
        u.x1 = std::max(u.x1, x1);
        u.y1 = std::max(u.y1, y1);
    };
    for (const SBlockPack& p : blkArray) {
        const sBox& b = p.box;
        if (b.w <= 0 || b.h <= 0) continue;
        if (!p.commit || !p.vAddr) {
            // A block without memory shows its fill colour everywhere, so it counts either as a
            // whole or not at all.
            if (fillByte(p.bgCol, byteOfs) != 0) extend(b.x, b.y, b.x + b.w, b.y + b.h);
            continue;
        }
        int32_t bx0 = INT32_MAX, by0 = INT32_MAX, bx1 = -1, by1 = -1;
        for (int32_t j = 0; j < b.h; ++j) {
            // Rows are a full unit wide in memory even where the box of the block is narrower, so
            // the step uses rowBytes and not b.w.
            const uint8_t* row = p.vAddr.get() + size_t(j) * rowBytes + byteOfs;
            for (int32_t i = 0; i < b.w; ++i) {
                if (row[size_t(i) * pixelBytes] == 0) continue;
                bx0 = std::min(bx0, i);
                bx1 = std::max(bx1, i);
                by0 = std::min(by0, j);
                by1 = std::max(by1, j);
            }
        }
        // bx1 still at -1 means that no nonzero byte was seen. The 1 added makes the end
        // exclusive: a block at x = 64 with hits in columns 3 to 10 gives 67 to 75.
        if (bx1 >= 0) extend(b.x + bx0, b.y + by0, b.x + bx1 + 1, b.y + by1 + 1);
    }
    if (found) r = u;
    return found;
}
