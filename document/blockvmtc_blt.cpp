// Copies between the layer image and a flat 32-bit image.

#include "document/blockvmtc.h"
#include "foundation/tmtc.h"

bool CBlockVMTC::bltTo(TMTC& dst, sPos& dpos, sBox& box, uint32_t alpha, bool fast) const {
    if (!isEnable() || !dst.isEnable()) return false;
    if (!clipBltArea(dst.size(), imageSize, dpos, box)) return false;
    const sPos d0 = dpos;
    const sBox s0 = box;
    cutTiles(s0, kUnitMask, [&](const sBox& tile) {
        const sPos d{d0.X + tile.x - s0.x, d0.Y + tile.y - s0.y};
        const SBlockPack* p = getPixelBlock(tile.x, tile.y);
        if (p == nullptr) return;
        if (p->commit && view(p) != nullptr) {
            view(p)->bltEx(dst, d, sBox{tile.x & kUnitMask, tile.y & kUnitMask, tile.w, tile.h},
                           alpha);
            return;
        }
        if (fast && p->bgCol.A == 0) return;
        // The fill colour goes over unchanged, all four bytes.
        dst.fillBoxNC(sBox{d.X, d.Y, tile.w, tile.h}, p->bgCol.word());
    });
    return true;
}

bool CBlockVMTC::bltTo(TMTC& dst, int32_t dx, int32_t dy, uint32_t alpha, bool fast) const {
    sPos d{dx, dy};
    sBox b{0, 0, imageSize.x, imageSize.y};
    return bltTo(dst, d, b, alpha, fast);
}

bool CBlockVMTC::bltFrom(const TMTC& src, sPos& dpos, sBox& box, uint32_t alpha) {
    // Opacity 0 writes nothing; no block is committed for it.
    if (!src.isEnable() || alpha == 0) return false;
    return effectAreaFromWith(src, dpos, box, [&](const sPos& d, const sBox& tile) {
        SBlockPack* p = seekBlock(d.X, d.Y, true);
        if (p == nullptr || !p->commit || view(p) == nullptr) return;
        src.bltEx(*view(p), sPos{d.X & kUnitMask, d.Y & kUnitMask}, tile, alpha);
    });
}

bool CBlockVMTC::bltFrom(const TMTC& src, int32_t dx, int32_t dy, uint32_t alpha) {
    sPos d{dx, dy};
    sBox b{0, 0, src.m_dwWidth, src.m_dwHeight};
    return bltFrom(src, d, b, alpha);
}
