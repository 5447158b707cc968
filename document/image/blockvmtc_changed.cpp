// The blocks a copy from a flat image changes, and the copy limited to them: a stroke's flow
// lands in the layer only where it left something, so blocks it never reached stay without
// memory, and its undo step keeps only those blocks.

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/image/blockvmtc_view.h"
#include "document/image/blockvmtc_walk.h"
#include "foundation/parallel.h"
#include "foundation/tmtc.h"

namespace {

// The area (dpos, box) clipped as the flat-image blits clip it, as the destination area and
// the offset from destination to source coordinates.
struct SCopyArea {
    sBox dst;
    int32_t sx;
    int32_t sy;
};

bool clipCopyArea(const CBlockVMTC& img, const TMTC& src, sPos dpos, sBox box, SCopyArea& a) {
    if (!img.isEnable() || !src.isEnable()) return false;
    if (!clipBltArea(img.FPSZ(), src.size(), dpos, box)) return false;
    a.dst = sBox{dpos.X, dpos.Y, box.w, box.h};
    a.sx = box.x - dpos.X;
    a.sy = box.y - dpos.Y;
    return true;
}

// The part of area in block (bx, by).
sBox blockTile(const sBox& area, int32_t bx, int32_t by) {
    const int32_t s = CBlockVMTC::kUnitShift;
    const int32_t x0 = std::max(bx << s, area.x);
    const int32_t y0 = std::max(by << s, area.y);
    const int32_t x1 = std::min((bx + 1) << s, area.x + area.w);
    const int32_t y1 = std::min((by + 1) << s, area.y + area.h);
    return sBox{x0, y0, x1 - x0, y1 - y0};
}

// Whether the source pixels of tile t differ from the block's.
bool tileDiffers(const SBlockPack* p, const TMTC& src, const SCopyArea& a, const sBox& t) {
    const bool committed = p->commit && p->vAddr;
    const uint32_t fill = p->bgCol.word();
    for (int32_t y = t.y; y < t.y + t.h; ++y) {
        const uint8_t* s = src.seek(t.x + a.sx, y + a.sy);
        if (committed) {
            if (std::memcmp(blockPixel(p, t.x, y), s, 4 * size_t(t.w)) != 0) return true;
            continue;
        }
        for (int32_t x = 0; x < t.w; ++x) {
            uint32_t w;
            std::memcpy(&w, s + 4 * size_t(x), 4);
            if (w != fill) return true;
        }
    }
    return false;
}

}  // namespace

bool CBlockVMTC::findChangedBlocks(const TMTC& src, sPos dpos, sBox box,
                                   std::vector<TPoint>& blocks) const {
    blocks.clear();
    SCopyArea a;
    if (!clipCopyArea(*this, src, dpos, box, a)) return false;
    const int32_t bx0 = a.dst.x >> kUnitShift;
    const int32_t by0 = a.dst.y >> kUnitShift;
    const int32_t nbx = ((a.dst.x + a.dst.w - 1) >> kUnitShift) - bx0 + 1;
    const int32_t nby = ((a.dst.y + a.dst.h - 1) >> kUnitShift) - by0 + 1;
    std::vector<uint8_t> differs(size_t(nbx) * size_t(nby), 0);
    parallelFor(0, nbx * nby, rowGrain(kUnit * kUnit), [&](int32_t b, int32_t e) {
        for (int32_t k = b; k < e; ++k) {
            const int32_t bx = bx0 + k % nbx;
            const int32_t by = by0 + k / nbx;
            const SBlockPack* p = getBlockPack(bx, by);
            if (p != nullptr && tileDiffers(p, src, a, blockTile(a.dst, bx, by)))
                differs[size_t(k)] = 1;
        }
    });
    for (int32_t k = 0; k < nbx * nby; ++k) {
        if (differs[size_t(k)] != 0) blocks.push_back(TPoint{bx0 + k % nbx, by0 + k / nbx});
    }
    return true;
}

bool CBlockVMTC::copyBlocksFrom(const TMTC& src, sPos dpos, sBox box,
                                const std::vector<TPoint>& blocks) {
    SCopyArea a;
    if (!clipCopyArea(*this, src, dpos, box, a)) return false;
    COpScope op(*this);
    for (const TPoint& b : blocks) {
        const sBox t = blockTile(a.dst, b.X, b.Y);
        if (t.w <= 0 || t.h <= 0) continue;
        SBlockPack* p = seekBlockBP(b.X, b.Y, true);
        if (p == nullptr || !p->commit || view(p) == nullptr) continue;
        view(p)->copyArea(src, sPos{t.x & kUnitMask, t.y & kUnitMask},
                          sBox{t.x + a.sx, t.y + a.sy, t.w, t.h});
    }
    return !op.failed();
}
