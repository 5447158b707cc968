// Clipping blits: a source painted onto a layer image only where that image (the layer below,
// the base of a clipping group) has alpha.  Destination blocks are committed only when
// something is put into them; a block without alpha anywhere is never touched.

#include <algorithm>
#include <cstdint>

#include "document/image/blockvmtc.h"
#include "document/image/blockvmtc_walk.h"
#include "document/image/layerblt.h"
#include "document/image/layermodetable.h"
#include "foundation/tmtc.h"

namespace {

constexpr int32_t kUnit = CBlockVMTC::kUnit;

// a div kUnit rounded toward minus infinity, for any 64-bit a.
inline int64_t floorDivUnit(int64_t a) {
    return a >= 0 ? a / kUnit : -((-a + kUnit - 1) / kUnit);
}

// The source pixel of a block: its memory, or its fill colour when not committed.
inline uint32_t packColor(const SBlockPack* p, int32_t bx, int32_t by) {
    return p->commit ? blockPixelAt(p, bx, by)->word() : p->bgCol.word();
}

// Block-to-block put of the w x h area: source (sx, sy), destination (dx, dy), both in block
// coordinates and already limited to the blocks.  clip: only where the destination alpha is
// not 0.
void putBlockArea(SBlockPack* dp, const SBlockPack* sp, int32_t dx, int32_t dy, int32_t sx,
                  int32_t sy, int32_t w, int32_t h, uint32_t alpha, fptrPixelPut4core fnPut,
                  bool clip) {
    for (int32_t j = 0; j < h; ++j) {
        psBGRA d = blockPixelAt(dp, dx, dy + j);
        for (int32_t i = 0; i < w; ++i) {
            if (clip && d[i].A == 0) continue;
            fnPut(d + i, packColor(sp, sx + i, sy + j), alpha);
        }
    }
}

// The source pixel (x, y) of a layer image read clamped into it, for coordinates of any size.
inline uint32_t clampedColor(const CBlockVMTC& src, int64_t x, int64_t y) {
    const int64_t cx = std::clamp<int64_t>(x, 0, src.width() - 1);
    const int64_t cy = std::clamp<int64_t>(y, 0, src.height() - 1);
    return src.getColor(int32_t(cx), int32_t(cy));
}

// work(put, lo, hi) over the bands [0, n) on every core (parallelPutBands); a dithering put's
// draws of a band are counted by running the band with the counting put, which writes nothing.
// The walks put only through their put once their blocks are committed, and test a pixel's
// alpha before its own put only, so the count is the one of the pass.
template <class Work>
void runClipBands(int32_t n, int32_t grain, fptrPixelPut4core fnPut, Work&& work) {
    parallelPutBands(
        n, grain, fnPut,
        [&](int32_t k) {
            return countPutCalls([&](fptrPixelPut4core count) { work(count, k, k + 1); });
        },
        work);
}

// A clipping blit of layer obj: nothing (false) at opacity 0; else blit(fn) with the layer's
// put, dithered as its view composition is, when its mode has one; true.
template <class F>
bool clipWithLayerPut(const SLayerBltAttr& obj, bool part, F&& blit) {
    if (obj.trans == 0) return false;
    const SLayerPut put = prepareLayerPut(obj, part);
    if (put.fn != nullptr) blit(put.fn);
    return true;
}

}  // namespace

// ---- flat source ------------------------------------------------------------------------------

bool CBlockVMTC::ClipBltTcToLyr(const TMTC& src, const SLayerBltAttr& obj, const sPos& dpos,
                                const sBox& box, bool part) {
    return clipWithLayerPut(
        obj, part, [&](fptrPixelPut4core fn) { clipBltTcFrom(src, dpos, box, obj.trans, fn); });
}

namespace {

// srcbox of src to dpos (image coordinates) clipped to the pixels of block p and to src; the
// destination point comes back in block coordinates.
bool clipToBlock(const SBlockPack* p, const TMTC& src, const sPos& dpos, const sBox& srcbox,
                 sPos& d, sBox& s) {
    d = sPos{int32_t(int64_t(dpos.X) - p->box.x), int32_t(int64_t(dpos.Y) - p->box.y)};
    s = srcbox;
    return clipBltArea(sSize{p->box.w, p->box.h}, src.size(), d, s);
}

void putImageIntoBlock(SBlockPack* p, const TMTC& src, const sPos& d, const sBox& s, uint32_t alpha,
                       fptrPixelPut4core fnPut, bool clip) {
    for (int32_t j = 0; j < s.h; ++j) {
        psBGRA dr = blockPixelAt(p, d.X, d.Y + j);
        const sBGRA* sr = reinterpret_cast<const sBGRA*>(src.seek(s.x, s.y + j));
        for (int32_t i = 0; i < s.w; ++i) {
            if (clip && dr[i].A == 0) continue;
            fnPut(dr + i, sr[i].word(), alpha);
        }
    }
}

}  // namespace

bool CBlockVMTC::clipBltTcFrom(const TMTC& src, TPoint dpos, sBox box, uint32_t alpha,
                               fptrPixelPut4core fnPut) {
    if (!src.isEnable() || fnPut == nullptr) return false;
    if (!isEnable() || !clipBltArea(imageSize, src.size(), dpos, box)) return false;
    // The blocks of visible fill that take the source are committed first, here: committed,
    // every pixel holds the fill, whose alpha is not 0, so from then on every block is put into
    // only where its alpha is not 0.
    const bool ok = effectAreaFromWith(src, dpos, box, [&](const sPos& d, const sBox& tile) {
        SBlockPack* p = seekBlock(d.X, d.Y, false);
        if (p == nullptr || p->commit || p->bgCol.A == 0) return;
        sPos bd;
        sBox bs;
        if (clipToBlock(p, src, d, tile, bd, bs)) commitBlock(p);
    });
    // Then the bands of destination rows on every core, committing nothing.
    auto work = [&](fptrPixelPut4core fn, int32_t lo, int32_t hi) {
        sPos d = dpos;
        sBox s = box;
        bandPart(d, s, true, lo, hi);
        cutTiles(sBox{d.X, d.Y, s.w, s.h}, kUnitMask, [&](const sBox& dt) {
            SBlockPack* p = seekBlock(dt.x, dt.y, false);
            if (p == nullptr || !p->commit) return;
            const sBox st{s.x + dt.x - d.X, s.y + dt.y - d.Y, dt.w, dt.h};
            ClipBltImageToBlk(p, src, sPos{dt.x, dt.y}, st, alpha, fn);
        });
    };
    runClipBands(bandCount(dpos.Y, box.h), bandGrain(box.w), fnPut, work);
    return ok;
}

bool CBlockVMTC::ClipBltImageToBlk(SBlockPack* dstBlock, const TMTC& src, const sPos& dpos,
                                   const sBox& srcbox, uint32_t alpha, fptrPixelPut4core fnPut) {
    if (!ownsPack(dstBlock) || !dstBlock->commit || !dstBlock->vAddr || fnPut == nullptr ||
        !src.isEnable())
        return false;
    sPos d;
    sBox s;
    if (!clipToBlock(dstBlock, src, dpos, srcbox, d, s)) return false;
    putImageIntoBlock(dstBlock, src, d, s, alpha, fnPut, true);
    return true;
}

bool CBlockVMTC::BltImageToBlk(SBlockPack* dstBlock, const TMTC& src, const sPos& dpos,
                               const sBox& srcbox, uint32_t alpha, fptrPixelPut4core fnPut) {
    if (!ownsPack(dstBlock) || fnPut == nullptr || !src.isEnable()) return false;
    sPos d;
    sBox s;
    if (!clipToBlock(dstBlock, src, dpos, srcbox, d, s)) return false;
    // Committed, the block holds its fill colour in every pixel.
    if (!commitBlock(dstBlock) || !dstBlock->vAddr) return false;
    putImageIntoBlock(dstBlock, src, d, s, alpha, fnPut, false);
    return true;
}

// ---- layer-image source -----------------------------------------------------------------------

bool CBlockVMTC::clipBltBlkTCToLyr(const CBlockVMTC& src, const SLayerBltAttr& obj,
                                   const sPos& dpos, const sBox& box, bool part) {
    return clipWithLayerPut(
        obj, part, [&](fptrPixelPut4core fn) { clipBltBlkTCFrom(src, dpos, box, obj.trans, fn); });
}

bool CBlockVMTC::clipBltBlkTCFrom(const CBlockVMTC& src, TPoint dpos, sBox box, uint32_t alpha,
                                  fptrPixelPut4core fnPut) {
    if (!isEnable() || !src.isEnable() || fnPut == nullptr) return false;
    // In 64 bits: hostile positions and sizes cannot wrap.
    int64_t dx = dpos.X, dy = dpos.Y, sx = box.x, sy = box.y, w = box.w, h = box.h;
    if (dx < 0) {
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (sx < 0) {
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    if (w <= 0 || h <= 0) return false;
    // The destination is this image: the area ends at its edges.  The source is read clamped.
    if (dx >= imageSize.x || dy >= imageSize.y) return false;
    w = std::min<int64_t>(w, imageSize.x - dx);
    h = std::min<int64_t>(h, imageSize.y - dy);
    const sBox area{int32_t(dx), int32_t(dy), int32_t(w), int32_t(h)};
    // As clipBltTcFrom: the blocks of visible fill committed first, then every committed block
    // put into where its alpha is not 0, band by band on every core.
    bool ok = true;
    {
        COpScope op(*this);
        cutTiles(area, kUnitMask, [&](const sBox& t) {
            SBlockPack* p = seekBlock(t.x, t.y, false);
            if (p != nullptr && !p->commit && p->bgCol.A != 0) commitBlock(p);
        });
        ok = !op.failed();
    }
    auto work = [&](fptrPixelPut4core fn, int32_t lo, int32_t hi) {
        sPos bd{area.x, area.y};
        sBox band = area;
        bandPart(bd, band, true, lo, hi);
        cutTiles(band, kUnitMask, [&](const sBox& t) {
            SBlockPack* p = seekBlock(t.x, t.y, false);
            if (p == nullptr || !p->commit || !p->vAddr) return;
            const int64_t ox = sx + (t.x - dx), oy = sy + (t.y - dy);
            for (int32_t j = 0; j < t.h; ++j) {
                psBGRA d = blockPixel(p, t.x, t.y + j);
                for (int32_t i = 0; i < t.w; ++i) {
                    if (d[i].A == 0) continue;
                    fn(d + i, clampedColor(src, ox + i, oy + j), alpha);
                }
            }
        });
    };
    runClipBands(bandCount(area.y, area.h), bandGrain(area.w), fnPut, work);
    return ok;
}

// ---- block to block ---------------------------------------------------------------------------

namespace {

// The area of srcBox (x, y, w, h in block coordinates) at dstPos, limited to the pixels of both
// blocks; false when a position is negative or nothing is left.
bool limitBlockArea(const SBlockPack* dp, const SBlockPack* sp, const TPoint& dstPos,
                    const sBox& srcBox, int32_t& w, int32_t& h) {
    if (dstPos.X < 0 || dstPos.Y < 0 || srcBox.x < 0 || srcBox.y < 0) return false;
    const int64_t w64 =
        std::min({int64_t(srcBox.w), int64_t(dp->box.w) - dstPos.X, int64_t(sp->box.w) - srcBox.x});
    const int64_t h64 =
        std::min({int64_t(srcBox.h), int64_t(dp->box.h) - dstPos.Y, int64_t(sp->box.h) - srcBox.y});
    if (w64 <= 0 || h64 <= 0) return false;
    w = int32_t(w64);
    h = int32_t(h64);
    return true;
}

// The block-to-block put into a committed destination block: false unless dp is one of the
// image's packs (owned), committed with its memory, sp is there (with its memory when
// committed) and the area is not empty.
bool putBlockToBlock(bool owned, SBlockPack* dp, const SBlockPack* sp, const TPoint& dstPos,
                     const sBox& srcBox, uint32_t alpha, fptrPixelPut4core fnPut, bool clip) {
    if (!owned || !dp->commit || !dp->vAddr || sp == nullptr || fnPut == nullptr) return false;
    if (sp->commit && !sp->vAddr) return false;
    int32_t w = 0, h = 0;
    if (!limitBlockArea(dp, sp, dstPos, srcBox, w, h)) return false;
    putBlockArea(dp, sp, dstPos.X, dstPos.Y, srcBox.x, srcBox.y, w, h, alpha, fnPut, clip);
    return true;
}

}  // namespace

bool CBlockVMTC::clipBltBlkToBlkCheckAndBlt(SBlockPack* dstBlk, const SBlockPack* srcBlk,
                                            const TPoint& dstPos, const sBox& srcBox,
                                            uint32_t alpha, fptrPixelPut4core fnPut) {
    if (!ownsPack(dstBlk) || fnPut == nullptr) return false;
    if (!hasContent(dstBlk) || !hasContent(srcBlk)) return false;
    int32_t w = 0, h = 0;
    if (!limitBlockArea(dstBlk, srcBlk, dstPos, srcBox, w, h)) return false;
    if (!dstBlk->commit && !srcBlk->commit && dstPos.X == 0 && dstPos.Y == 0 && srcBox.x == 0 &&
        srcBox.y == 0 && w == dstBlk->box.w && h == dstBlk->box.h) {
        // The destination fill has alpha (it has content), so the whole block takes the put.
        fnPut(&dstBlk->bgCol, srcBlk->bgCol.word(), alpha);
        traceBlock(dstBlk);
        return true;
    }
    const sBox area{srcBox.x, srcBox.y, w, h};
    if (dstBlk->commit) return clipBltBlkToBlk(dstBlk, srcBlk, dstPos, area, alpha, fnPut);
    if (!commitBlock(dstBlk)) return false;
    return bltBlkToBlk(dstBlk, srcBlk, dstPos, area, alpha, fnPut);
}

bool CBlockVMTC::clipBltBlkToBlk(SBlockPack* dstBlk, const SBlockPack* srcBlk, const TPoint& dstPos,
                                 const sBox& srcBox, uint32_t alpha, fptrPixelPut4core fnPut) {
    return putBlockToBlock(ownsPack(dstBlk), dstBlk, srcBlk, dstPos, srcBox, alpha, fnPut, true);
}

bool CBlockVMTC::bltBlkToBlk(SBlockPack* dstBlk, const SBlockPack* srcBlk, const TPoint& dstPos,
                             const sBox& srcBox, uint32_t alpha, fptrPixelPut4core fnPut) {
    return putBlockToBlock(ownsPack(dstBlk), dstBlk, srcBlk, dstPos, srcBox, alpha, fnPut, false);
}

bool CBlockVMTC::clippingBlockArea(SBlockPack* dstBlock, const SBlockPack* srcBlock,
                                   const TPoint& dstPos, const sBox& srcBox, bool commit,
                                   int32_t& w, int32_t& h) {
    if (!ownsPack(dstBlock) || srcBlock == nullptr) return false;
    if (dstPos.X < 0 || dstPos.Y < 0 || srcBox.x < 0 || srcBox.y < 0 || srcBox.w < 0 ||
        srcBox.h < 0)
        return false;
    // srcBox holds end coordinates; the area ends at the pixels of both blocks.
    const int32_t x1 = std::min(srcBox.w, srcBlock->box.w);
    const int32_t y1 = std::min(srcBox.h, srcBlock->box.h);
    w = std::min(x1 - srcBox.x, dstBlock->box.w - dstPos.X);
    h = std::min(y1 - srcBox.y, dstBlock->box.h - dstPos.Y);
    if (w <= 0 || h <= 0) return false;
    if (!hasContent(srcBlock)) return false;
    if (srcBlock->commit && !srcBlock->vAddr) return false;
    if (!dstBlock->commit) {
        // A fill without alpha: no pixel of the block may be painted.
        if (dstBlock->bgCol.A == 0 || !commit) return false;
        if (!commitBlock(dstBlock)) return false;
    }
    return dstBlock->vAddr != nullptr;
}

void CBlockVMTC::clippingBlockBlt(SBlockPack* dstBlock, const SBlockPack* srcBlock,
                                  const TPoint& dstPos, const sBox& srcBox, uint32_t alpha,
                                  fptrPixelPut4core fnPut) {
    if (fnPut == nullptr) return;
    int32_t w = 0, h = 0;
    if (!clippingBlockArea(dstBlock, srcBlock, dstPos, srcBox, true, w, h)) return;
    // The destination alpha is tested for a committed source and for a fill colour alike.
    putBlockArea(dstBlock, srcBlock, dstPos.X, dstPos.Y, srcBox.x, srcBox.y, w, h, alpha, fnPut,
                 true);
}

// ---- a whole clipping layer onto its base -----------------------------------------------------

namespace {

// One axis of the source blocks that fall on a destination block: up to two parts, each a
// source block offset (0 or 1 past the first), the source start and end inside that block and
// the destination start.
struct SAxisPart {
    int32_t blockOfs;
    int32_t srcStart;
    int32_t srcEnd;
    int32_t dstStart;
};

int32_t axisParts(int32_t sub, SAxisPart parts[2]) {
    if (sub == 0) {
        parts[0] = {0, 0, kUnit, 0};
        return 1;
    }
    parts[0] = {0, sub, kUnit, 0};
    parts[1] = {1, 0, sub, kUnit - sub};
    return 2;
}

// The destination pixels 0 .. covered - 1 of one axis that the parts put source pixels onto,
// given each part's source block extent (its pixels inside the source image).
int32_t axisCovered(const SAxisPart* parts, int32_t n, const int32_t* extent) {
    int32_t covered = 0;
    for (int32_t k = 0; k < n; ++k) {
        if (parts[k].dstStart != covered) break;
        const int32_t end = std::min(parts[k].srcEnd, extent[k]);
        if (end <= parts[k].srcStart) break;
        covered = parts[k].dstStart + (end - parts[k].srcStart);
        if (end < parts[k].srcEnd) break;
    }
    return covered;
}

}  // namespace

bool CBlockVMTC::clipBltTo(const CBlockVMTC& src, const sBox& dstBox, const sBox& srcBox,
                           uint32_t alpha, const SLayerParam& v0) {
    if (!isEnable() || !src.isEnable()) return false;
    const fptrPixelPut4core fnPut = v0.fnPutA;
    if (fnPut == nullptr) return false;
    if (&src == this) {
        const CBlockVMTC tmp(src);
        if (!tmp.isEnable()) return false;
        return clipBltTo(tmp, dstBox, srcBox, alpha, v0);
    }
    // A paper pixel p is destination pixel p + dstBox.pos and source pixel p + srcBox.pos, so
    // destination pixel x shows source pixel x + delta.
    const int64_t deltaX = int64_t(srcBox.x) - dstBox.x;
    const int64_t deltaY = int64_t(srcBox.y) - dstBox.y;
    const int64_t blockX = floorDivUnit(deltaX), blockY = floorDivUnit(deltaY);
    const int32_t subX = int32_t(deltaX - blockX * kUnit);
    const int32_t subY = int32_t(deltaY - blockY * kUnit);
    // Every block the base covers, the partial ones at its right and bottom edges included.
    const int64_t nbx =
        std::min<int64_t>((int64_t(std::max(dstBox.w, 0)) + kUnit - 1) / kUnit, repSize.x);
    const int64_t nby =
        std::min<int64_t>((int64_t(std::max(dstBox.h, 0)) + kUnit - 1) / kUnit, repSize.y);
    SAxisPart px[2], py[2];
    const int32_t npx = axisParts(subX, px);
    const int32_t npy = axisParts(subY, py);
    const sSize srep = src.getRepSize();

    // One destination block (column j, row i).  plan: the blocks the source is put into are
    // committed, nothing is put; else the puts through fn, into blocks committed already.
    auto block = [&](int32_t i, int32_t j, fptrPixelPut4core fn, bool plan) {
        SBlockPack* dp = seekBlockBP(j, i, false);
        // A block without alpha anywhere takes nothing from a clipping layer.
        if (dp == nullptr || (!dp->commit && dp->bgCol.A == 0)) return;
        // The source blocks on this destination block, row by row (nullptr when outside the
        // source grid).
        const SBlockPack* sp[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
        bool allThere = true;
        for (int32_t v = 0; v < npy; ++v) {
            for (int32_t u = 0; u < npx; ++u) {
                const int64_t sbx = j + blockX + px[u].blockOfs;
                const int64_t sby = i + blockY + py[v].blockOfs;
                if (sbx >= 0 && sby >= 0 && sbx < srep.x && sby < srep.y)
                    sp[v][u] = src.getBlockPack(int32_t(sbx), int32_t(sby));
                if (sp[v][u] == nullptr) allThere = false;
            }
        }
        // Uniform: every part there, nothing committed, one visible fill colour, and the
        // parts' pixels cover the whole destination block.
        bool uniform = allThere && !dp->commit;
        const uint32_t fill = sp[0][0] != nullptr ? sp[0][0]->bgCol.word() : 0;
        for (int32_t v = 0; uniform && v < npy; ++v) {
            for (int32_t u = 0; uniform && u < npx; ++u) {
                const SBlockPack* s = sp[v][u];
                if (s->commit || s->bgCol.word() != fill || s->bgCol.A == 0) uniform = false;
            }
        }
        if (uniform) {
            int32_t ex[2], ey[2];
            for (int32_t u = 0; u < npx; ++u) ex[u] = sp[0][u]->box.w;
            for (int32_t v = 0; v < npy; ++v) ey[v] = sp[v][0]->box.h;
            uniform =
                axisCovered(px, npx, ex) >= dp->box.w && axisCovered(py, npy, ey) >= dp->box.h;
        }
        if (uniform) {
            if (!plan) fn(&dp->bgCol, fill, alpha);
            return;
        }
        for (int32_t v = 0; v < npy; ++v) {
            for (int32_t u = 0; u < npx; ++u) {
                if (sp[v][u] == nullptr) continue;
                const TPoint at{px[u].dstStart, py[v].dstStart};
                const sBox part{px[u].srcStart, py[v].srcStart, px[u].srcEnd, py[v].srcEnd};
                int32_t w = 0, h = 0;
                if (!clippingBlockArea(dp, sp[v][u], at, part, plan, w, h) || plan) continue;
                putBlockArea(dp, sp[v][u], at.X, at.Y, part.x, part.y, w, h, alpha, fn, true);
            }
        }
    };

    // The commits first, here; then the rows of blocks on every core, each block's puts
    // touching only that block.
    bool ok = true;
    {
        COpScope op(*this);
        for (int32_t i = 0; i < int32_t(nby); ++i)
            for (int32_t j = 0; j < int32_t(nbx); ++j) block(i, j, fnPut, true);
        ok = !op.failed();
    }
    runClipBands(int32_t(nby), bandGrain(int32_t(nbx * kUnit)), fnPut,
                 [&](fptrPixelPut4core fn, int32_t lo, int32_t hi) {
                     for (int32_t i = lo; i < hi; ++i)
                         for (int32_t j = 0; j < int32_t(nbx); ++j) block(i, j, fn, false);
                 });
    setupTraceRect();
    return ok;
}
