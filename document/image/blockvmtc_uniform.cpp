// A copy from a flat image that leaves blocks of one colour without memory: followed by
// shrinkMemory, what bltFrom at opacity 255 followed by shrinkMemory leaves, without committing
// the blocks that the shrink would give back at once.

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/image/blockvmtc_view.h"
#include "foundation/parallel.h"
#include "foundation/tmtc.h"

namespace {

// Whether the w x h pixels of src at (x, y) all hold one colour, which col receives.
bool uniformArea(const TMTC& src, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t& col) {
    std::memcpy(&col, src.seek(x, y), 4);
    for (int32_t j = 0; j < h; ++j) {
        const uint8_t* row = src.seek(x, y + j);
        for (int32_t i = 0; i < w; ++i) {
            uint32_t v;
            std::memcpy(&v, row + 4 * size_t(i), 4);
            if (v != col) return false;
        }
    }
    return true;
}

}  // namespace

bool CBlockVMTC::copyFromFlatUniform(const TMTC& src, sPos dpos, sBox box) {
    if (!isEnable() || !src.isEnable()) return false;
    if (!clipBltArea(imageSize, src.size(), dpos, box)) return false;
    const int32_t sx = box.x - dpos.X, sy = box.y - dpos.Y;
    const int32_t bx0 = dpos.X >> kUnitShift, by0 = dpos.Y >> kUnitShift;
    const int32_t nbx = ((dpos.X + box.w - 1) >> kUnitShift) - bx0 + 1;
    const int32_t nby = ((dpos.Y + box.h - 1) >> kUnitShift) - by0 + 1;
    // Per block: 1 when the box covers its whole unit square (inside the image) with one
    // colour, kept in cols; such a block would be filled whole and given back by the shrink.
    std::vector<uint8_t> uniform(size_t(nbx) * size_t(nby), 0);
    std::vector<uint32_t> cols(uniform.size(), 0);
    parallelFor(0, nbx * nby, rowGrain(kUnit * kUnit), [&](int32_t b, int32_t e) {
        for (int32_t k = b; k < e; ++k) {
            const int32_t x = (bx0 + k % nbx) << kUnitShift;
            const int32_t y = (by0 + k / nbx) << kUnitShift;
            if (x < dpos.X || y < dpos.Y || x + kUnit > dpos.X + box.w ||
                y + kUnit > dpos.Y + box.h || x + kUnit > imageSize.x || y + kUnit > imageSize.y)
                continue;
            uint32_t c = 0;
            if (uniformArea(src, x + sx, y + sy, kUnit, kUnit, c)) {
                uniform[size_t(k)] = 1;
                cols[size_t(k)] = c;
            }
        }
    });
    COpScope op(*this);
    for (int32_t k = 0; k < nbx * nby; ++k) {
        SBlockPack* p = seekBlockBP(bx0 + k % nbx, by0 + k / nbx, false);
        if (p == nullptr) continue;
        if (uniform[size_t(k)] != 0) {
            if (p->commit) decommitBlock(p);
            p->bgCol = sBGRA::fromWord(cols[size_t(k)]);
            continue;
        }
        // The block's part of the box, copied as bltFrom copies it.
        const int32_t x0 = std::max(p->bpos.X << kUnitShift, dpos.X);
        const int32_t y0 = std::max(p->bpos.Y << kUnitShift, dpos.Y);
        const int32_t x1 = std::min((p->bpos.X + 1) << kUnitShift, dpos.X + box.w);
        const int32_t y1 = std::min((p->bpos.Y + 1) << kUnitShift, dpos.Y + box.h);
        if (!commitBlock(p) || view(p) == nullptr) continue;
        src.bltEx(*view(p), sPos{x0 & kUnitMask, y0 & kUnitMask},
                  sBox{x0 + sx, y0 + sy, x1 - x0, y1 - y0}, 255);
    }
    return !op.failed();
}
