// The turn by 90 degrees of one layer image into another, on every core.
//
// Every destination tile (the part of one destination block the turned image covers) reads a
// square of at most 2 x 2 source blocks.  The tiles are looked up on the calling thread; a
// block the turn would fill whole with one fill colour only takes that colour.  Then each tile
// is written by one task, which writes only its own block (into new memory had there, for a
// block without any), the source read one source block at a time so that both stay in cache;
// the new memory is committed in grid order on the calling thread (writeBlocks), so a refused
// commit is warned about once and leaves out the same blocks on any thread count.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "document/image/blockvmtc.h"
#include "foundation/pixelword.h"

namespace {

constexpr int32_t kUnit = CBlockVMTC::kUnit;
constexpr int32_t kMask = CBlockVMTC::kUnitMask;

// A source coordinate along a destination axis: s0 at the tile's first pixel, moving by step
// (1 or -1) with each destination pixel.
struct SAxis {
    int32_t s0;
    int32_t step;
};

// The pixels from source coordinate s on, moving by step, that stay in one block; at most n.
int32_t runInBlock(int32_t s, int32_t step, int32_t n) {
    return std::min(n, step > 0 ? kUnit - (s & kMask) : (s & kMask) + 1);
}

// One destination tile: its pack, its box, and where its source lies.  The source column
// follows the destination row (sx), the source row the destination column (sy).
struct STurnTile {
    SBlockPack* pack;
    sBox box;
    SAxis sx;
    SAxis sy;
};

// f(piece, sx, sy) for the pieces of the tile whose source lies in one source block, (sx, sy)
// the source pixel of the piece's top-left pixel.
template <class F>
void forSourcePieces(const STurnTile& t, F&& f) {
    for (int32_t y = 0; y < t.box.h;) {
        const int32_t sx = t.sx.s0 + t.sx.step * y;
        const int32_t ny = runInBlock(sx, t.sx.step, t.box.h - y);
        for (int32_t x = 0; x < t.box.w;) {
            const int32_t sy = t.sy.s0 + t.sy.step * x;
            const int32_t nx = runInBlock(sy, t.sy.step, t.box.w - x);
            f(sBox{t.box.x + x, t.box.y + y, nx, ny}, sx, sy);
            x += nx;
        }
        y += ny;
    }
}

const SBlockPack* sourcePack(const CBlockVMTC& src, int32_t sx, int32_t sy) {
    return src.getBlockPack(sx >> CBlockVMTC::kUnitShift, sy >> CBlockVMTC::kUnitShift);
}

// The fill colour every source pixel of the tile shows when all of its source blocks are
// uncommitted with the same one; false otherwise.
bool uniformSource(const CBlockVMTC& src, const STurnTile& t, uint32_t& col) {
    bool first = true, same = true;
    forSourcePieces(t, [&](const sBox&, int32_t sx, int32_t sy) {
        const SBlockPack* p = sourcePack(src, sx, sy);
        if (p == nullptr || p->commit) {
            same = false;
        } else if (first) {
            col = p->bgCol.word();
            first = false;
        } else if (p->bgCol.word() != col) {
            same = false;
        }
    });
    return same && !first;
}

// The tile's pixels written from the source into mem, the memory of its block.
void turnTile(const CBlockVMTC& src, const STurnTile& t, uint8_t* mem) {
    const auto rowOf = [&](int32_t x, int32_t y) {
        return mem + (size_t(y & kMask) * kUnit + size_t(x & kMask)) * 4;
    };
    forSourcePieces(t, [&](const sBox& piece, int32_t sx, int32_t sy) {
        const SBlockPack* sp = sourcePack(src, sx, sy);
        if (sp == nullptr) return;
        if (!sp->commit || !sp->vAddr) {
            const uint32_t c = sp->bgCol.word();
            for (int32_t r = 0; r < piece.h; ++r)
                fillWords(rowOf(piece.x, piece.y + r), piece.w, c);
            return;
        }
        // Source pixel (sx + step x r, sy + step y c) for destination row r, column c.
        const uint8_t* base = sp->vAddr.get();
        const ptrdiff_t colStep = ptrdiff_t(t.sy.step) * kUnit * 4;
        for (int32_t r = 0; r < piece.h; ++r) {
            uint8_t* out = rowOf(piece.x, piece.y + r);
            const uint8_t* in =
                base + (size_t(sy & kMask) * kUnit + size_t((sx + t.sx.step * r) & kMask)) * 4;
            for (int32_t c = 0; c < piece.w; ++c)
                storeWord(out + 4 * size_t(c), loadWord(in + c * colStep));
        }
    });
}

struct STurnJob {
    const CBlockVMTC& src;
    const std::vector<STurnTile>& tiles;
};

}  // namespace

bool CBlockVMTC::rot90(const sPos& ofs, CBlockVMTC& dst, bool right) const {
    if (&dst == this || !isEnable() || !dst.isEnable()) return false;
    const int32_t w = imageSize.x;
    const int32_t h = imageSize.y;
    // The turned image is h wide and w high with its top-left at ofs; only what falls inside dst
    // is written.  Destination (X, Y) is turned pixel (i, j) = (X - ofs.X, Y - ofs.Y): turning
    // right it shows source (j, h - 1 - i), turning left (w - 1 - j, i).
    sBox area{ofs.X, ofs.Y, h, w};
    std::vector<STurnTile> tiles;
    const bool inside = dst.filterAreaWith(area, [&](const sBox& tile) {
        const int32_t i = tile.x - ofs.X;
        const int32_t j = tile.y - ofs.Y;
        STurnTile t{dst.seekBlock(tile.x, tile.y, false), tile,
                    right ? SAxis{j, 1} : SAxis{w - 1 - j, -1},
                    right ? SAxis{h - 1 - i, -1} : SAxis{i, 1}};
        if (t.pack == nullptr) return;
        uint32_t col = 0;
        if (!t.pack->commit && uniformSource(*this, t, col)) {
            // The block would be filled with one colour: it keeps no memory and takes the
            // colour as its fill, as shrinkMemory would leave it.
            if (tile.w == kUnit && tile.h == kUnit) {
                t.pack->bgCol = sBGRA::fromWord(col);
                dst.traceBlock(t.pack);
                return;
            }
            if (t.pack->bgCol.word() == col) return;
        }
        tiles.push_back(t);
    });
    if (!inside) return false;
    // Each task writes the blocks of its own tiles only; the blocks are committed in grid
    // order.
    STurnJob job{*this, tiles};
    return dst.writeBlocks(
        int32_t(tiles.size()),
        [](void* c, int32_t k) { return static_cast<const STurnJob*>(c)->tiles[size_t(k)].pack; },
        [](void* c, int32_t k, SBlockPack* p, uint8_t* mem, bool fresh) {
            const STurnJob& jb = *static_cast<const STurnJob*>(c);
            const STurnTile& t = jb.tiles[size_t(k)];
            // New memory under a tile that does not cover the block holds the block's fill
            // colour first, as a commit gives it.
            if (fresh && (t.box.w != kUnit || t.box.h != kUnit))
                fillWords(mem, p->vLength / 4, p->bgCol.word());
            turnTile(jb.src, t, mem);
        },
        &job);
}
