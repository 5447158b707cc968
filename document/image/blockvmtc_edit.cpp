// Whole-image and box edits of the layer image.  Each walks the box block by block; a block the
// tile covers whole that is not committed gets the rule applied to its fill colour only, so
// uniform areas stay without memory.

#include "document/image/blockvmtc.h"
#include "document/image/blockvmtc_view.h"
#include "document/image/layermodetable.h"

bool CBlockVMTC::maskImage(sBox& box, uint32_t mask, uint32_t data) {
    const bool ok = filterAreaWith(box, [&](const sBox& tile) {
        SBlockPack* p = seekBlock(tile.x, tile.y, false);
        if (p == nullptr) return;
        if (!p->commit && isWholeBlockBox(p, tile)) {
            p->bgCol = sBGRA::fromWord((data & mask) | (p->bgCol.word() & ~mask));
            return;
        }
        if (!commitBlock(p)) return;
        view(p)->maskImage(sBox{tile.x & kUnitMask, tile.y & kUnitMask, tile.w, tile.h}, mask,
                           data);
    });
    setupTraceRect();
    return ok;
}

bool CBlockVMTC::fillImage(sBox& box, uint32_t color) {
    return maskImage(box, 0x00FFFFFF, color);
}

bool CBlockVMTC::fillImageAll(uint32_t color) {
    sBox b{0, 0, imageSize.x, imageSize.y};
    return fillImage(b, color);
}

bool CBlockVMTC::clearImage(sBox& box, TLayerMode lm) {
    return maskImage(box, 0x00FFFFFF, getLayerModeBgColor(lm));
}

bool CBlockVMTC::clearImage(TLayerMode lm) {
    sBox b{0, 0, imageSize.x, imageSize.y};
    return clearImage(b, lm);
}

bool CBlockVMTC::setAlpha(sBox& box, uint32_t val) {
    return maskImage(box, 0xFF000000, val << 24);
}

bool CBlockVMTC::setAlphaAll(uint32_t val) {
    sBox b{0, 0, imageSize.x, imageSize.y};
    return setAlpha(b, val);
}

bool CBlockVMTC::effectXor(sBox& box, uint32_t mask) {
    const bool ok = filterAreaWith(box, [&](const sBox& tile) {
        SBlockPack* p = seekBlock(tile.x, tile.y, false);
        if (p == nullptr) return;
        if (!p->commit && isWholeBlockBox(p, tile)) {
            p->bgCol = sBGRA::fromWord(p->bgCol.word() ^ mask);
            return;
        }
        if (!commitBlock(p)) return;
        view(p)->effectXor(sBox{tile.x & kUnitMask, tile.y & kUnitMask, tile.w, tile.h}, mask);
    });
    setupTraceRect();
    return ok;
}

bool CBlockVMTC::FilterXor(uint32_t mask) {
    sBox b{0, 0, imageSize.x, imageSize.y};
    return effectXor(b, mask);
}

void CBlockVMTC::PixelFill(uint32_t val) {
    for (SBlockPack& p : blkArray) {
        if (p.commit) {
            if (TVMTC* v = view(&p)) v->PixelFill(val);
        } else {
            p.bgCol = sBGRA::fromWord(val);
        }
    }
    // The fill colours' alpha may have changed which blocks show something.
    setupTraceRect();
}
