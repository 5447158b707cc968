// Flips, turns and bounds searches of the layer image.

#include <algorithm>
#include <exception>

#include "document/image/blockvmtc.h"
#include "foundation/geometry.h"
#include "foundation/pixelword.h"
#include "foundation/tmtc.h"

// ---- flips and turns ------------------------------------------------------------------------

bool CBlockVMTC::commitArea(const sBox& box) {
    sBox b = box;
    return filterAreaWith(b, [&](const sBox& tile) { seekBlock(tile.x, tile.y, true); });
}

bool CBlockVMTC::flipThroughWork(const sBox& box, int32_t kind) {
    sBox b = box;
    if (!isEnable() || !clipping(b)) return false;
    try {
        // Only the box changes, so a work image of the box's size is enough.
        TMTC work(b.w, b.h);
        if (!work.isEnable()) return false;
        // Every block written back is committed first, so a refused commit leaves the whole
        // image as it was instead of half turned.
        if (!commitArea(b)) {
            shrinkMemory();
            return false;
        }
        sPos d0{0, 0};
        sBox s0 = b;
        bltTo(work, d0, s0, 255, false);
        switch (kind) {
            case 0:
                work.flipLR();
                break;
            case 1:
                work.flipTB();
                break;
            default:
                work.rot180();
                break;
        }
        sPos d1{b.x, b.y};
        sBox s1{0, 0, b.w, b.h};
        const bool ok = bltFrom(work, d1, s1, 255);
        shrinkMemory();
        return ok;
    } catch (const std::exception&) {
        shrinkMemory();
        return false;
    }
}

bool CBlockVMTC::flipLR(const sBox& box) {
    return flipThroughWork(box, 0);
}

bool CBlockVMTC::flipTB(const sBox& box) {
    return flipThroughWork(box, 1);
}

bool CBlockVMTC::rot180(const sBox& box) {
    return flipThroughWork(box, 2);
}

bool CBlockVMTC::rot90(TMTC& dst, bool right) const {
    if (!isEnable() || !dst.isEnable()) return false;
    const int32_t w = imageSize.x;
    const int32_t h = imageSize.y;
    if (dst.m_dwWidth < h || dst.m_dwHeight < w) return false;
    for (int32_t j = 0; j < w; ++j) {
        uint8_t* row = dst.seek(0, j);
        for (int32_t i = 0; i < h; ++i) {
            const uint32_t c = right ? getColor(j, h - 1 - i) : getColor(w - 1 - j, i);
            storeWord(row + 4 * size_t(i), c);
        }
    }
    return true;
}

bool CBlockVMTC::makeRotateRight(TMTC& dst) const {
    return rot90(dst, true);
}

bool CBlockVMTC::makeRotateLeft(TMTC& dst) const {
    return rot90(dst, false);
}

// ---- bounds searches ------------------------------------------------------------------------

bool CBlockVMTC::findBlockRect(sRect& r) const {
    return unionBlockSquares(r, [](const SBlockPack& p) { return p.commit || p.bgCol.A != 0; });
}

bool CBlockVMTC::findVisibleRect(sRect& r) const {
    return unionBlockSquares(r, [](const SBlockPack& p) {
        if (!p.commit || !p.vAddr) return p.bgCol.A != 0;
        // All of the block's memory, also the pixels beyond the image edge.
        const uint8_t* m = p.vAddr.get();
        for (uint32_t i = 3; i < p.vLength; i += 4) {
            if (m[i] != 0) return true;
        }
        return false;
    });
}

bool CBlockVMTC::findRect(sRect& r) const {
    sRect br;
    if (!findBlockRect(br) || !clipping(br)) return false;
    // Content is where the alpha byte is not 0.
    return findContentRect(r, 3);
}
