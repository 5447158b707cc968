// Copies, blits and mixes from one layer image into another.  Each walks the tiles that lie in
// one block of both images; a fill colour that covers a whole uncommitted destination block is
// applied to that block's bgCol only, so uniform areas stay uncommitted.  The tracer is rebuilt
// after each.
//
// The blits and mixes run on every core: the destination blocks they write are committed first,
// on the calling thread, and then the bands of destination rows are put in chunks, each chunk
// writing only the pixels and fill colours of its own destination blocks.

#include <memory>

#include "document/image/blockvmtc.h"
#include "document/image/blockvmtc_view.h"
#include "document/image/blockvmtc_walk.h"
#include "document/image/layerblt.h"
#include "document/image/layermodetable.h"
#include "foundation/parallel.h"
#include "foundation/tcmix.h"
#include "foundation/tmtc.h"

namespace {

// The tile of the destination block at d, in block coordinates.
inline sBox destTile(const sPos& d, const sBox& tile) {
    return sBox{d.X & CBlockVMTC::kUnitMask, d.Y & CBlockVMTC::kUnitMask, tile.w, tile.h};
}

// Every destination alpha of the tile (block coordinates) multiplied by dA (product table).
void fadeTile(SBlockPack* dp, const sBox& t, uint32_t dA) {
    if (dA >= 255) return;
    const auto& fade = mulTable[dA];
    for (int32_t j = 0; j < t.h; ++j) {
        psBGRA d = blockPixelAt(dp, t.x, t.y + j);
        for (int32_t i = 0; i < t.w; ++i) d[i].A = fade[d[i].A];
    }
}

// The tiles of effectAreaWith over an area already clipped, without an operation scope: src
// walked along its blocks, each of its tiles cut along the destination's blocks by walking the
// destination onto itself.  f(destination point, source tile).
template <class F>
void walkTiles(const CBlockVMTC& dst, const CBlockVMTC& src, const sPos& dpos, const sBox& box,
               F&& f) {
    sPos d = dpos;
    sBox s = box;
    src.walkAreaTo(dst.getImageSize(), d, s, [&](const sPos& dp, const sBox& st) {
        sPos q = dp;
        sBox area{dp.X, dp.Y, st.w, st.h};
        dst.walkAreaTo(dst.getImageSize(), q, area, [&](const sPos&, const sBox& dt) {
            f(sPos{dt.x, dt.y}, sBox{st.x + dt.x - dp.X, st.y + dt.y - dp.Y, dt.w, dt.h});
        });
    });
}

// The walk of effectAreaWith from src into self in two passes.  visit(true, d, tile) over every
// tile in the walk's order commits the destination blocks the tile will write and writes nothing
// else; then visit(false, d, tile) writes into the blocks committed already (a block whose commit
// failed is left untouched), over the bands of destination rows on every core, or in one chunk
// in the walk's order when ordered is set.  A tile's decisions must depend only on its own
// destination block, so that both passes take the same ones.  The result of effectAreaWith; the
// tracer rebuilt after.
template <class V>
bool plannedWalk(CBlockVMTC& self, const CBlockVMTC& src, sPos& dpos, sBox& box, bool ordered,
                 V&& visit) {
    bool ok = false;
    if (self.isEnable() && src.isEnable() &&
        clipBltArea(self.getImageSize(), src.getImageSize(), dpos, box)) {
        ok = self.effectAreaWith(src, dpos, box,
                                 [&](const sPos& d, const sBox& tile) { visit(true, d, tile); });
        const int32_t n = CBlockVMTC::bandCount(dpos.Y, box.h);
        parallelFor(0, n, ordered ? n : CBlockVMTC::bandGrain(box.w), [&](int32_t b, int32_t e) {
            sPos d = dpos;
            sBox s = box;
            CBlockVMTC::bandPart(d, s, true, b, e);
            walkTiles(self, src, d, s,
                      [&](const sPos& dp, const sBox& tile) { visit(false, dp, tile); });
        });
    }
    self.setupTraceRect();
    return ok;
}

}  // namespace

bool CBlockVMTC::ownsPack(const SBlockPack* p) const {
    return p != nullptr && !blkArray.empty() && p >= blkArray.data() &&
           p < blkArray.data() + blkArray.size();
}

// ---- copies -----------------------------------------------------------------------------------

bool CBlockVMTC::copyArea(const CBlockVMTC& src) {
    sPos d{0, 0};
    sBox b{0, 0, src.width(), src.height()};
    return copyArea(src, d, b);
}

bool CBlockVMTC::copyArea(const CBlockVMTC& src, sPos& dpos, sBox& box) {
    if (&src == this) {
        // A copy inside one image could read blocks it has already written: go through a copy.
        CBlockVMTC tmp(src);
        if (!tmp.isEnable()) return false;
        return copyArea(tmp, dpos, box);
    }
    const bool ok = effectAreaWith(src, dpos, box, [&](const sPos& d, const sBox& tile) {
        const SBlockPack* sp = src.getPixelBlock(tile.x, tile.y);
        SBlockPack* dp = seekBlock(d.X, d.Y, false);
        if (sp == nullptr || dp == nullptr) return;
        const sBox dt = destTile(d, tile);
        if (sp->commit && view(sp) != nullptr) {
            if (!commitBlock(dp) || view(dp) == nullptr) return;
            view(dp)->copyArea(*view(sp), dt._pos(), inBlock(tile));
            return;
        }
        if (!dp->commit && isWholeBlockBox(dp, sBox{d.X, d.Y, tile.w, tile.h})) {
            dp->bgCol = sp->bgCol;
            return;
        }
        if (!commitBlock(dp) || view(dp) == nullptr) return;
        view(dp)->fillBoxNC(dt, sp->bgCol.word());
    });
    setupTraceRect();
    return ok;
}

// ---- blit with a layer's put ------------------------------------------------------------------

bool CBlockVMTC::layerBlt(const CBlockVMTC& src, const SLayerBltAttr& obj, sPos& dpos, sBox& box) {
    const SLayerParam* lp = getLayerModeParam(obj.mode);
    if (lp == nullptr || lp->fnPutA == nullptr) return false;
    if (&src == this) {
        CBlockVMTC tmp(src);
        if (!tmp.isEnable()) return false;
        return layerBlt(tmp, obj, dpos, box);
    }
    const SLayerPut put = makeLayerPut(lp->fnPutA);
    const uint32_t trans = obj.trans;
    const bool ordered = putFollowsOrder(lp->fnPutA);
    return plannedWalk(
        *this, src, dpos, box, ordered, [&](bool plan, const sPos& d, const sBox& tile) {
            const SBlockPack* sp = src.getPixelBlock(tile.x, tile.y);
            SBlockPack* dp = seekBlock(d.X, d.Y, false);
            if (!hasContent(sp) || dp == nullptr) return;
            if (!sp->commit && !dp->commit && isWholeBlockBox(dp, sBox{d.X, d.Y, tile.w, tile.h})) {
                if (!plan) lp->fnPutA(&dp->bgCol, sp->bgCol.word(), trans);
                return;
            }
            if (plan) {
                commitBlock(dp);
                return;
            }
            if (!dp->commit || !dp->vAddr) return;
            const sBox dt = destTile(d, tile);
            if (sp->commit) {
                // As TMTC.bltPartEx2: an opacity of 0 puts nothing.
                if (!sp->vAddr || trans == 0) return;
                for (int32_t j = 0; j < tile.h; ++j) {
                    putLayerRow(put, blockPixelAt(dp, dt.x, dt.y + j),
                                blockPixel(sp, tile.x, tile.y + j), tile.w, trans);
                }
                return;
            }
            for (int32_t j = 0; j < tile.h; ++j)
                fillLayerRow(put, blockPixelAt(dp, dt.x, dt.y + j), sp->bgCol.word(), tile.w,
                             trans);
        });
}

bool CBlockVMTC::layerBlt(const CBlockVMTC& src, const SLayerBltAttr& obj, int32_t dx, int32_t dy) {
    sPos d{dx, dy};
    sBox b{0, 0, src.width(), src.height()};
    return layerBlt(src, obj, d, b);
}

// ---- mixes ------------------------------------------------------------------------------------

namespace {

// The shared walk of mixWith and mixWithEx.  Ops supplies the three per-tile mixes:
//   withImage(dst view, src view, dst point, src tile), withFill(dst view, tile, colour),
//   onColour(bgCol, colour) (after the fade).
template <class Ops>
bool mixWalk(CBlockVMTC& self, const CBlockVMTC& src, sPos& dpos, sBox& box, uint32_t dA,
             uint32_t sA, bool ordered, Ops&& ops) {
    return plannedWalk(
        self, src, dpos, box, ordered, [&](bool plan, const sPos& d, const sBox& tile) {
            const SBlockPack* sp = src.getPixelBlock(tile.x, tile.y);
            SBlockPack* dp = self.seekBlock(d.X, d.Y, false);
            if (sp == nullptr || dp == nullptr) return;
            // With sA 0 nothing of the source is put; only the destination alpha takes dA.
            if (sA == 0 && dA >= 255) return;
            const bool image = sA != 0 && sp->commit && CBlockVMTC::view(sp) != nullptr;
            if (!image && !dp->commit && isWholeBlockBox(dp, sBox{d.X, d.Y, tile.w, tile.h})) {
                if (plan) return;
                dp->bgCol.A = mulTable[dp->bgCol.A][dA];
                if (sA != 0) ops.onColour(&dp->bgCol, sp->bgCol.word());
                return;
            }
            if (plan) {
                self.commitBlock(dp);
                return;
            }
            TVMTC* dv = CBlockVMTC::view(dp);
            if (!dp->commit || !dp->vAddr || dv == nullptr) return;
            const sBox dt = destTile(d, tile);
            if (sA == 0) {
                fadeTile(dp, dt, dA);
            } else if (image) {
                ops.withImage(*dv, *CBlockVMTC::view(sp), dt._pos(), inBlock(tile));
            } else {
                ops.withFill(*dv, dt, sp->bgCol.word());
            }
        });
}

}  // namespace

bool CBlockVMTC::mixWith(const CBlockVMTC& src, sPos& dpos, sBox& box, uint32_t dA, uint32_t sA,
                         fptrPixelPut4core fnPut) {
    if (fnPut == nullptr || dA > 255) return false;
    if (&src == this) {
        CBlockVMTC tmp(src);
        if (!tmp.isEnable()) return false;
        return mixWith(tmp, dpos, box, dA, sA, fnPut);
    }
    struct Ops {
        uint32_t dA, sA;
        fptrPixelPut4core fn;
        void withImage(TMTC& d, const TMTC& s, const sPos& p, const sBox& t) const {
            d.mixWith(s, p, t, dA, sA, fn);
        }
        void withFill(TMTC& d, const sBox& t, uint32_t col) const { d.mixFill(t, col, dA, sA, fn); }
        void onColour(psBGRA c, uint32_t col) const { fn(c, col, sA); }
    };
    return mixWalk(*this, src, dpos, box, dA, sA, putFollowsOrder(fnPut), Ops{dA, sA, fnPut});
}

bool CBlockVMTC::mixWithEx(const CBlockVMTC& src, sPos& dpos, sBox& box, uint32_t dA, uint32_t sA,
                           const sTCMixParam& mix) {
    if (dA > 255) return false;
    if (&src == this) {
        CBlockVMTC tmp(src);
        if (!tmp.isEnable()) return false;
        return mixWithEx(tmp, dpos, box, dA, sA, mix);
    }
    struct Ops {
        uint32_t dA, sA;
        const sTCMixParam& mix;
        void withImage(TMTC& d, const TMTC& s, const sPos& p, const sBox& t) const {
            d.mixWithEx(s, p, t, dA, sA, mix);
        }
        void withFill(TMTC& d, const sBox& t, uint32_t col) const {
            d.mixFillEx(t, col, dA, sA, mix);
        }
        void onColour(psBGRA c, uint32_t col) const { mixPixelParam(c, col, sA, mix); }
    };
    const bool ordered = putFollowsOrder(mix.fnPut1) || putFollowsOrder(mix.fnPut2);
    return mixWalk(*this, src, dpos, box, dA, sA, ordered, Ops{dA, sA, mix});
}

// ---- old composition into another layer image -------------------------------------------------

bool CBlockVMTC::oldBltTo(CBlockVMTC& dst, const SLayerBltAttr& obj, sPos& dpos, sBox& box) const {
    const SOldBltParam* ob = getOldBltParam(obj.mode);
    if (ob == nullptr || ob->fnBlt == nullptr || ob->fnPut == nullptr) return false;
    if (&dst == this) {
        const CBlockVMTC tmp(*this);
        if (!tmp.isEnable()) return false;
        return tmp.oldBltTo(dst, obj, dpos, box);
    }
    const uint32_t trans = obj.trans;
    const bool ordered = putFollowsOrder(ob->fnPut);
    return plannedWalk(
        dst, *this, dpos, box, ordered, [&](bool plan, const sPos& d, const sBox& tile) {
            const SBlockPack* sp = getPixelBlock(tile.x, tile.y);
            SBlockPack* dp = dst.seekBlock(d.X, d.Y, false);
            if (!hasContent(sp) || dp == nullptr) return;
            if (!sp->commit && !dp->commit && isWholeBlockBox(dp, sBox{d.X, d.Y, tile.w, tile.h})) {
                if (plan) return;
                ob->fnPut(&dp->bgCol, sp->bgCol.word(), trans);
                // Opaque like every other painted tile of this composition.
                dp->bgCol.A = 255;
                return;
            }
            if (plan) {
                dst.commitBlock(dp);
                return;
            }
            if (!dp->commit || view(dp) == nullptr) return;
            const sBox dt = destTile(d, tile);
            if (sp->commit && view(sp) != nullptr) {
                const sBox st = inBlock(tile);
                ob->fnBlt(*view(sp), *view(dp), st.x, st.y, st.w, st.h, dt.x, dt.y, trans);
            } else {
                view(dp)->fillBoxNC(dt, sp->bgCol.word(), trans, ob->fnPut);
            }
            view(dp)->setAlphaPart(dt, 255);
        });
}
