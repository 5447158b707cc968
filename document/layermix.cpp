// Copies, blits and mixes from one layer image into another.  Each walks the tiles that lie in
// one block of both images; a fill colour that covers a whole uncommitted destination block is
// applied to that block's bgCol only, so uniform areas stay uncommitted.  The tracer is rebuilt
// after each.

#include <memory>

#include "document/blockvmtc.h"
#include "document/blockvmtc_walk.h"
#include "document/layerblt.h"
#include "document/layerdata.h"
#include "document/layermodetable.h"
#include "foundation/tcmix.h"
#include "foundation/tmtc.h"

namespace {

// The tile of the destination block at d, in block coordinates.
inline sBox destTile(const sPos& d, const sBox& tile) {
    // The mask keeps only the offset inside the block, so a tile that begins on a block edge
    // starts at 0.
    return sBox{d.X & CBlockVMTC::kUnitMask, d.Y & CBlockVMTC::kUnitMask, tile.w, tile.h};
}

// Every destination alpha of the tile (block coordinates) multiplied by dA (product table).
void fadeTile(SBlockPack* dp, const sBox& t, uint32_t dA) {
    // A factor of 255 changes nothing, and leaving here also keeps larger values from indexing
    // past the 256 rows of the product table.
    if (dA >= 255) return;
    const auto& fade = mulTable[dA];
    for (int32_t j = 0; j < t.h; ++j) {
        psBGRA d = blockPixelAt(dp, t.x, t.y + j);
        for (int32_t i = 0; i < t.w; ++i) d[i].A = fade[d[i].A];
    }
}

}  // namespace

// Tests by address alone whether p lies in this image's block array; p is not dereferenced, and
// one past the last element counts as outside.
bool CBlockVMTC::ownsPack(const SBlockPack* p) const {
    return p != nullptr && !blkArray.empty() && p >= blkArray.data() &&
           p < blkArray.data() + blkArray.size();
}

// ---- copies -----------------------------------------------------------------------------------

bool CBlockVMTC::copyArea(const CBlockVMTC& src) {
    // Named locals are needed because the other overload takes position and box by non-const
    // reference.
    sPos d{0, 0};
    sBox b{0, 0, src.width(), src.height()};
    return copyArea(src, d, b);
}

bool CBlockVMTC::copyArea(const CBlockVMTC& src, sPos& dpos, sBox& box) {
    if (&src == this) {
        // A copy inside one image could read blocks it has already written: go through a copy.
        CBlockVMTC tmp(src);
        // An empty or failed temporary ends the call before anything is written. Since tmp is a
        // different object, the call below does not come back into this branch.
        if (!tmp.isEnable()) return false;
        return copyArea(tmp, dpos, box);
    }
    const bool ok = effectAreaWith(src, dpos, box, [&](const sPos& d, const sBox& tile) {
        const SBlockPack* sp = src.getPixelBlock(tile.x, tile.y);
        SBlockPack* dp = seekBlock(d.X, d.Y, false);
        // Unlike layerBlt there is no test for content: this is a copy, so a fully transparent
        // source colour also replaces what the destination held.
        if (sp == nullptr || dp == nullptr) return;
        const sBox dt = destTile(d, tile);
        if (sp->commit && view(sp) != nullptr) {
            if (!commitBlock(dp) || view(dp) == nullptr) return;
            view(dp)->copyArea(*view(sp), dt._pos(), inBlock(tile));
            return;
        }
        // The colour can stand for the block only if the tile covers all of it; with a partial
        // tile the rest of the block would change colour as well.
        if (!dp->commit && isWholeBlockBox(dp, sBox{d.X, d.Y, tile.w, tile.h})) {
            dp->bgCol = sp->bgCol;
            return;
        }
        // Here the source is one colour but the destination either has pixels already or is
        // covered only in part, so it needs memory and a fill of just the tile.
        if (!commitBlock(dp) || view(dp) == nullptr) return;
        view(dp)->fillBoxNC(dt, sp->bgCol.word());
    });
    // Runs whatever ok says, since some tiles may have been written before a failure.
    setupTraceRect();
    return ok;
}

// ---- blit with a layer's put ------------------------------------------------------------------

bool CBlockVMTC::layerBlt(const CBlockVMTC& src, const CLayerData& obj, sPos& dpos, sBox& box) {
    // The mode's row is looked up before any tile is touched, so a mode without a row or without a
    // put fails with both images unchanged.
    const SLayerParam* lp = getLayerModeParam(obj.mode);
    if (lp == nullptr || lp->fnPutA == nullptr) return false;
    if (&src == this) {
        CBlockVMTC tmp(src);
        if (!tmp.isEnable()) return false;
        return layerBlt(tmp, obj, dpos, box);
    }
    // The row routine is looked up once for the whole blit instead of per tile or per row.
    const SLayerPut put = makeLayerPut(lp->fnPutA);
    const uint32_t trans = obj.trans;
    const bool ok = effectAreaWith(src, dpos, box, [&](const sPos& d, const sBox& tile) {
        const SBlockPack* sp = src.getPixelBlock(tile.x, tile.y);
        SBlockPack* dp = seekBlock(d.X, d.Y, false);
        // A source block without content is skipped before the destination is committed, so empty
        // parts of a layer cost no memory in the target.
        if (!hasContent(sp) || dp == nullptr) return;
        const sBox dt = destTile(d, tile);
        if (sp->commit) {
            if (!commitBlock(dp) || !dp->vAddr || !sp->vAddr) return;
            // As TMTC.bltPartEx2: an opacity of 0 puts nothing.
            if (trans == 0) return;
            for (int32_t j = 0; j < tile.h; ++j) {
                putLayerRow(put, blockPixelAt(dp, dt.x, dt.y + j),
                            blockPixel(sp, tile.x, tile.y + j), tile.w, trans);
            }
            return;
        }
        const uint32_t col = sp->bgCol.word();
        // Source and destination are each one colour over the whole block, so a single put on
        // bgCol gives what the same put on every pixel would, without committing the block.
        if (!dp->commit && isWholeBlockBox(dp, sBox{d.X, d.Y, tile.w, tile.h})) {
            lp->fnPutA(&dp->bgCol, col, trans);
            return;
        }
        if (!commitBlock(dp) || !dp->vAddr) return;
        for (int32_t j = 0; j < tile.h; ++j)
            fillLayerRow(put, blockPixelAt(dp, dt.x, dt.y + j), col, tile.w, trans);
    });
    setupTraceRect();
    return ok;
}

// Places the whole of src with its top left corner at (dx, dy); the position and box that the walk
// works on are dropped afterwards.
bool CBlockVMTC::layerBlt(const CBlockVMTC& src, const CLayerData& obj, int32_t dx, int32_t dy) {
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
             uint32_t sA, Ops&& ops) {
    // Each tile takes the cheapest path that gives the right bytes: alpha fade alone, image into
    // image, colour into colour, or colour into pixels. Ops is called straight from the walk, and
    // the callers have already made sure that src is not self and that dA is at most 255.
    const bool ok = self.effectAreaWith(src, dpos, box, [&](const sPos& d, const sBox& tile) {
        const SBlockPack* sp = src.getPixelBlock(tile.x, tile.y);
        SBlockPack* dp = self.seekBlock(d.X, d.Y, false);
        if (sp == nullptr || dp == nullptr) return;
        const sBox dt = destTile(d, tile);
        const bool whole = isWholeBlockBox(dp, sBox{d.X, d.Y, tile.w, tile.h});
        if (sA == 0) {
            // Nothing of the source is put; only the destination alpha takes dA.
            if (dA >= 255) return;
            // An uncommitted block that is wholly covered is faded through its one colour: an
            // alpha of 200 with dA = 128 becomes 100.
            if (!dp->commit && whole) {
                dp->bgCol.A = mulTable[dp->bgCol.A][dA];
                return;
            }
            if (!self.commitBlock(dp) || !dp->vAddr) return;
            fadeTile(dp, dt, dA);
            return;
        }
        if (sp->commit && CBlockVMTC::view(sp) != nullptr) {
            if (!self.commitBlock(dp) || CBlockVMTC::view(dp) == nullptr) return;
            ops.withImage(*CBlockVMTC::view(dp), *CBlockVMTC::view(sp), dt._pos(), inBlock(tile));
            return;
        }
        const uint32_t col = sp->bgCol.word();
        if (!dp->commit && whole) {
            // The fade has to come before the put, because the put must see the already reduced
            // destination alpha. onColour therefore gets no dA; applying it there again would fade
            // twice.
            dp->bgCol.A = mulTable[dp->bgCol.A][dA];
            ops.onColour(&dp->bgCol, col);
            return;
        }
        if (!self.commitBlock(dp) || CBlockVMTC::view(dp) == nullptr) return;
        // No fade is done here: withFill and withImage hand dA on to the mix routines of the view
        // together with sA.
        ops.withFill(*CBlockVMTC::view(dp), dt, col);
    });
    self.setupTraceRect();
    return ok;
}

}  // namespace

bool CBlockVMTC::mixWith(const CBlockVMTC& src, sPos& dpos, sBox& box, uint32_t dA, uint32_t sA,
                         fptrPixelPut4core fnPut) {
    // dA indexes the product table in mixWalk without a mask, so anything above 255 has to be
    // refused here.
    if (fnPut == nullptr || dA > 255) return false;
    if (&src == this) {
        // Mixing an image into itself reads from a snapshot, so tiles already mixed are not read
        // again as source.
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
        // Takes sA alone, since mixWalk has applied dA to the block colour by this point.
        void onColour(psBGRA c, uint32_t col) const { fn(c, col, sA); }
    };
    return mixWalk(*this, src, dpos, box, dA, sA, Ops{dA, sA, fnPut});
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
        // Held by reference: the Ops object lives only for the mixWalk call below, during which
        // the caller's mix stays valid.
        const sTCMixParam& mix;
        void withImage(TMTC& d, const TMTC& s, const sPos& p, const sBox& t) const {
            d.mixWithEx(s, p, t, dA, sA, mix);
        }
        void withFill(TMTC& d, const sBox& t, uint32_t col) const {
            d.mixFillEx(t, col, dA, sA, mix);
        }
        // The single-colour counterpart of mixFillEx, working from the same mix parameters, so
        // uniform blocks need not be committed to be mixed.
        void onColour(psBGRA c, uint32_t col) const { mixPixelParam(c, col, sA, mix); }
    };
    return mixWalk(*this, src, dpos, box, dA, sA, Ops{dA, sA, mix});
}

// ---- old composition into another layer image -------------------------------------------------

bool CBlockVMTC::oldBltTo(CBlockVMTC& dst, const CLayerData& obj, sPos& dpos, sBox& box) const {
    // The entry carries two forms of one blend: fnBlt for tiles with source pixels and fnPut for
    // tiles whose source is a single colour. Both must be present, because which one is needed
    // changes from tile to tile.
    const SOldBltParam* ob = getOldBltParam(obj.mode);
    if (ob == nullptr || ob->fnBlt == nullptr || ob->fnPut == nullptr) return false;
    if (&dst == this) {
        // The snapshot takes the place of the source while dst stays the real image, so the result
        // still lands in this object.
        const CBlockVMTC tmp(*this);
        if (!tmp.isEnable()) return false;
        return tmp.oldBltTo(dst, obj, dpos, box);
    }
    const uint32_t trans = obj.trans;
    const bool ok = dst.effectAreaWith(*this, dpos, box, [&](const sPos& d, const sBox& tile) {
        const SBlockPack* sp = getPixelBlock(tile.x, tile.y);
        SBlockPack* dp = dst.seekBlock(d.X, d.Y, false);
        if (!hasContent(sp) || dp == nullptr) return;
        const sBox dt = destTile(d, tile);
        // The colour-only path needs both blocks uncommitted and the tile covering the whole
        // destination block; otherwise the destination gets memory.
        if (!sp->commit && !dp->commit && isWholeBlockBox(dp, sBox{d.X, d.Y, tile.w, tile.h})) {
            ob->fnPut(&dp->bgCol, sp->bgCol.word(), trans);
            // Opaque like every other painted tile of this composition.
            dp->bgCol.A = 255;
            return;
        }
        if (!dst.commitBlock(dp) || view(dp) == nullptr) return;
        if (sp->commit && view(sp) != nullptr) {
            const sBox st = inBlock(tile);
            // st is the tile inside the source block and dt the tile inside the destination block;
            // the two offsets differ whenever the images are not aligned to the same block grid.
            ob->fnBlt(*view(sp), *view(dp), st.x, st.y, st.w, st.h, dt.x, dt.y, trans);
        } else {
            view(dp)->fillBoxNC(dt, sp->bgCol.word(), trans, ob->fnPut);
        }
        // Comes after the blend, so whatever alpha the put left is overwritten with 255 over the
        // whole tile, even where the source pixels were transparent. Skipped source blocks return
        // earlier and keep their destination alpha.
        view(dp)->setAlphaPart(dt, 255);
    });
    dst.setupTraceRect();
    return ok;
}
