// Flips, turns and bounds searches of the layer image.

#include <algorithm>
#include <cstring>
#include <exception>

#include "document/blockvmtc.h"
#include "foundation/geometry.h"
#include "foundation/tmtc.h"

namespace {

void storePixel(uint8_t* p, uint32_t w) {
    std::memcpy(p, &w, 4);
}

// The rectangle grown to hold the block square of pack.
void extendBySquare(bool& found, sRect& u, const SBlockPack& p, int32_t unit) {
    const int32_t x = p.bpos.X * unit;
    const int32_t y = p.bpos.Y * unit;
    const sRect sq{x, y, x + unit, y + unit};
    if (!found) {
        u = sq;
        found = true;
        return;
    }
    u.x0 = std::min(u.x0, sq.x0);
    u.y0 = std::min(u.y0, sq.y0);
    u.x1 = std::max(u.x1, sq.x1);
    u.y1 = std::max(u.y1, sq.y1);
}

}  // namespace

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
            storePixel(row + 4 * size_t(i), c);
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

bool CBlockVMTC::rot90(const sPos& ofs, CBlockVMTC& dst, bool right) const {
    if (&dst == this || !isEnable() || !dst.isEnable()) return false;
    const int32_t w = imageSize.x;
    const int32_t h = imageSize.y;
    // The turned image is h wide and w high with its top-left at ofs; only what falls inside dst
    // is written.
    sBox area{ofs.X, ofs.Y, h, w};
    const sPos o = ofs;
    return dst.filterAreaWith(area, [&](const sBox& tile) {
        SBlockPack* p = dst.seekBlock(tile.x, tile.y, true);
        if (p == nullptr || !p->commit) return;
        for (int32_t Y = tile.y; Y < tile.y + tile.h; ++Y) {
            uint8_t* row =
                p->vAddr.get() + (size_t(Y & kUnitMask) * kUnit + size_t(tile.x & kUnitMask)) * 4;
            const int32_t j = Y - o.Y;
            for (int32_t X = tile.x; X < tile.x + tile.w; ++X) {
                const int32_t i = X - o.X;
                const uint32_t c = right ? getColor(j, h - 1 - i) : getColor(w - 1 - j, i);
                storePixel(row + 4 * size_t(X - tile.x), c);
            }
        }
    });
}

// ---- bounds searches ------------------------------------------------------------------------

bool CBlockVMTC::findBlockRect(sRect& r) const {
    bool found = false;
    sRect u;
    for (const SBlockPack& p : blkArray) {
        if (!p.commit && p.bgCol.A == 0) continue;
        extendBySquare(found, u, p, kUnit);
    }
    if (found) r = u;
    return found;
}

bool CBlockVMTC::findVisibleRect(sRect& r) const {
    bool found = false;
    sRect u;
    for (const SBlockPack& p : blkArray) {
        bool shows = false;
        if (p.commit && p.vAddr) {
            // All of the block's memory, also the pixels beyond the image edge.
            const uint8_t* m = p.vAddr.get();
            for (uint32_t i = 3; i < p.vLength; i += 4) {
                if (m[i] != 0) {
                    shows = true;
                    break;
                }
            }
        } else {
            shows = p.bgCol.A != 0;
        }
        if (shows) extendBySquare(found, u, p, kUnit);
    }
    if (found) r = u;
    return found;
}

bool CBlockVMTC::findRect(sRect& r) const {
    sRect br;
    if (!findBlockRect(br) || !clipping(br)) return false;
    // Content is where the alpha byte is not 0.
    return findContentRect(r, 3);
}
