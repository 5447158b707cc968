// Blits and mixes between the layer image and a flat 32-bit image, and the view composition of
// a layer.

#include <vector>

#include "document/blockvmtc.h"
#include "document/blockvmtc_walk.h"
#include "document/layerblt.h"
#include "document/layerdata.h"
#include "document/layermodetable.h"
#include "foundation/channel.h"
#include "foundation/tmtc.h"

namespace {

// One block's part of a row of blocks that a composition visits.
struct SRowPiece {
    // Columns from the area's left edge, and the width.
    int32_t dx;
    int32_t w;
    // The piece's first pixel in the block's first row, and the pixels from one row to the
    // next: kUnit for a committed block, 0 for a run of its fill colour.
    const sBGRA* src;
    int32_t step;
};

// Asks the processor to bring the w pixels at p into the cache.  Block memory is not aligned to
// cache lines, so a row of 32 pixels may touch three.
inline void prefetchRun(const sBGRA* p, int32_t w) {
    __builtin_prefetch(p);
    __builtin_prefetch(p + w / 2);
    __builtin_prefetch(p + w - 1);
}

// box of img put into dst at dpos through a row routine, clipped first (false when nothing is
// left).  The destination is written row by row across each row of blocks rather than block by
// block: every pixel is independent of the others for a row routine, and whole destination rows
// stay in the cache and the prefetcher's stream.
bool composeRows(const CBlockVMTC& img, TMTC& dst, const SLayerPut& put, uint32_t trans, sPos dpos,
                 sBox box) {
    if (!clipBltArea(dst.size(), img.getImageSize(), dpos, box)) return false;
    constexpr int32_t kUnit = CBlockVMTC::kUnit;
    constexpr int32_t kPrefetchRows = 2;
    const size_t maxPieces = size_t(box.w) / kUnit + 2;
    std::vector<SRowPiece> pieces;
    pieces.reserve(maxPieces);
    // Runs of fill colours, one per piece at most; never reallocated while pieces point in.
    std::vector<sBGRA> runs(maxPieces * kUnit);
    for (int32_t y = box.y, th = 0; y < box.y + box.h; y += th) {
        th = std::min(kUnit - (y & (kUnit - 1)), box.y + box.h - y);
        pieces.clear();
        size_t nruns = 0;
        for (int32_t x = box.x, tw = 0; x < box.x + box.w; x += tw) {
            tw = std::min(kUnit - (x & (kUnit - 1)), box.x + box.w - x);
            const SBlockPack* p = img.getPixelBlock(x, y);
            if (p == nullptr) continue;
            if (p->commit && p->vAddr) {
                const sBGRA* first = blockPixel(p, x, y);
                // The first rows are asked for now; the others while the rows before them run.
                for (int32_t j = 0; j < kPrefetchRows && j < th; ++j)
                    prefetchRun(first + j * kUnit, tw);
                pieces.push_back(SRowPiece{x - box.x, tw, first, kUnit});
            } else if (p->bgCol.A != 0) {
                sBGRA* run = runs.data() + nruns++ * kUnit;
                for (int32_t i = 0; i < tw; ++i) run[i] = p->bgCol;
                pieces.push_back(SRowPiece{x - box.x, tw, run, 0});
            }
        }
        if (pieces.empty()) continue;
        for (int32_t j = 0; j < th; ++j) {
            psBGRA row = reinterpret_cast<psBGRA>(dst.seek(dpos.X, dpos.Y + (y - box.y) + j));
            for (const SRowPiece& pc : pieces) {
                // Each row of a block is a short run of its own, too many at once for the
                // processor's stream prefetcher: ask for the block's row two rows ahead.
                if (pc.step != 0 && j + kPrefetchRows < th)
                    prefetchRun(pc.src + size_t(j + kPrefetchRows) * size_t(pc.step), pc.w);
                put.row(row + pc.dx, pc.src + size_t(j) * size_t(pc.step), pc.w, trans);
            }
        }
    }
    return true;
}

}  // namespace

bool CBlockVMTC::bltTo(TMTC& dst, sPos& dpos, sBox& box, uint32_t alpha, bool fast) const {
    if (!dst.isEnable()) return false;
    return walkAreaTo(dst.size(), dpos, box, [&](const sPos& d, const sBox& tile) {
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

bool CBlockVMTC::bltFromCH(const TChannel& src, sPos& dpos, sBox& box, uint32_t col,
                           fptrPixelPut4core fnPut) {
    if (!src.isEnable() || fnPut == nullptr) return false;
    return effectAreaFromWith(src, dpos, box, [&](const sPos& d, const sBox& tile) {
        SBlockPack* p = seekBlock(d.X, d.Y, true);
        if (p == nullptr || !p->commit || view(p) == nullptr) return;
        view(p)->copyArea(src, sPos{d.X & kUnitMask, d.Y & kUnitMask}, tile, col, fnPut);
    });
}

bool CBlockVMTC::mixTo(TMTC& dst, sPos& dpos, sBox& box, uint32_t dA, uint32_t sA,
                       fptrPixelPut4core fnPut) const {
    // The flat image's mixes change nothing for these; neither does the walk.
    if (sA == 0 || dA > 255 || fnPut == nullptr) return false;
    if (!isEnable() || !dst.isEnable()) return false;
    return walkAreaTo(dst.size(), dpos, box, [&](const sPos& d, const sBox& tile) {
        const SBlockPack* p = getPixelBlock(tile.x, tile.y);
        if (p == nullptr) return;
        if (p->commit && view(p) != nullptr) {
            dst.mixWith(*view(p), d, inBlock(tile), dA, sA, fnPut);
        } else {
            dst.mixFill(sBox{d.X, d.Y, tile.w, tile.h}, p->bgCol.word(), dA, sA, fnPut);
        }
    });
}

bool CBlockVMTC::mixToEx(TMTC& dst, const sPos& dpos, const sBox& box, uint32_t dA, uint32_t sA,
                         const sTCMixParam& mix) const {
    if (sA == 0 || dA > 255) return false;
    if (!isEnable() || !dst.isEnable()) return false;
    bool result = true;
    for (int32_t idx = 0; idx < rectTrace.cnt; ++idx) {
        sPos d = dpos;
        sBox b = box;
        if (!intersectTraceRect(idx, d, b)) continue;
        result = walkAreaTo(dst.size(), d, b, [&](const sPos& dp, const sBox& tile) {
            const SBlockPack* p = getPixelBlock(tile.x, tile.y);
            if (p == nullptr) return;
            if (p->commit && view(p) != nullptr) {
                dst.mixWithEx(*view(p), dp, inBlock(tile), dA, sA, mix);
            } else {
                dst.mixFillEx(sBox{dp.X, dp.Y, tile.w, tile.h}, p->bgCol.word(), dA, sA, mix);
            }
        });
    }
    return result;
}

bool CBlockVMTC::layerBltTo(TMTC& dst, const CLayerData& obj, const sPos& dpos, const sBox& box,
                            bool part) const {
    return layerBltTo(dst, layerBltAttr(obj), dpos, box, part);
}

bool CBlockVMTC::layerBltTo(TMTC& dst, const SLayerBltAttr& obj, const sPos& dpos, const sBox& box,
                            bool part) const {
    if (obj.trans == 0) return false;
    if (!isEnable() || !dst.isEnable()) return false;
    const SLayerPut put = prepareLayerPut(obj, part);
    if (put.fn == nullptr) return false;
    const uint32_t trans = obj.trans;
    bool result = true;
    // Only the traced rectangles hold content; they never overlap, so no pixel is composed
    // twice.
    for (int32_t idx = 0; idx < rectTrace.cnt; ++idx) {
        sPos d = dpos;
        sBox b = box;
        if (!intersectTraceRect(idx, d, b)) continue;
        if (put.row != nullptr) {
            result = composeRows(*this, dst, put, trans, d, b);
            continue;
        }
        // Through the put pixel by pixel, block by block: a dithered put draws its random
        // values in this order.
        result = walkAreaTo(dst.size(), d, b, [&](const sPos& dp, const sBox& tile) {
            const SBlockPack* p = getPixelBlock(tile.x, tile.y);
            if (p == nullptr) return;
            if (p->commit && p->vAddr) {
                for (int32_t j = 0; j < tile.h; ++j) {
                    putLayerRow(put, reinterpret_cast<psBGRA>(dst.seek(dp.X, dp.Y + j)),
                                blockPixel(p, tile.x, tile.y + j), tile.w, trans);
                }
            } else if (p->bgCol.A != 0) {
                const uint32_t col = p->bgCol.word();
                for (int32_t j = 0; j < tile.h; ++j) {
                    fillLayerRow(put, reinterpret_cast<psBGRA>(dst.seek(dp.X, dp.Y + j)), col,
                                 tile.w, trans);
                }
            }
        });
    }
    return result;
}

bool CBlockVMTC::clipLayerBltTo(TMTC& dst, const CLayerData& obj, const sPos& dpos, const sBox& box,
                                bool part) const {
    return layerBltTo(dst, obj, dpos, box, part);
}

bool CBlockVMTC::layerOldBltTo(TMTC& dst, const CLayerData& ld, const sPos& dpos,
                               const sBox& box) const {
    const SOldBltParam* ob = getOldBltParam(ld.mode);
    if (ob == nullptr || ob->fnBlt == nullptr || ob->fnPut == nullptr) return false;
    if (!isEnable() || !dst.isEnable()) return false;
    const uint32_t trans = ld.trans;
    sPos d = dpos;
    sBox b = box;
    return walkAreaTo(dst.size(), d, b, [&](const sPos& dp, const sBox& tile) {
        const SBlockPack* p = getPixelBlock(tile.x, tile.y);
        if (p == nullptr) return;
        if (p->commit && view(p) != nullptr) {
            const sBox t = inBlock(tile);
            ob->fnBlt(*view(p), dst, t.x, t.y, t.w, t.h, dp.X, dp.Y, trans);
        } else if (p->bgCol.A != 0) {
            dst.fillBoxNC(sBox{dp.X, dp.Y, tile.w, tile.h}, p->bgCol.word(), trans, ob->fnPut);
        }
    });
}

void CBlockVMTC::clipBltImageTo(TMTC& /*dst*/, const TPoint& /*dpos*/, const sBox& /*box*/,
                                const TPoint& /*viewPos*/, uint32_t /*alpha*/,
                                fptrPixelPut4core /*fnPut*/) const {
    // Clipping layers are composed by the layer list through clipLayerBltTo; nothing is left to
    // do here.
}
