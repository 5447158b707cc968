// Blits and mixes between the layer image and a flat 32-bit image, and the view composition of
// a layer.

#include <algorithm>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/image/blockvmtc_view.h"
#include "document/image/blockvmtc_walk.h"
#include "document/image/layerblt.h"
#include "document/image/layermodetable.h"
#include "foundation/channel.h"
#include "foundation/parallel.h"
#include "foundation/tmtc.h"

namespace {

// The least pixels of one piece of a composition through a row routine: about the work that
// pays for handing a piece to another thread.
constexpr int64_t kComposeMinPixels = 1 << 14;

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

// What a composition through a pixel put takes from the block of a tile: its pixels, its fill
// colour, or nothing (no block, or a fill without alpha).  Each pixel of a tile that takes
// something is one call of the put.
enum class ETileFrom : uint8_t { kNothing, kPixels, kFill };

inline ETileFrom tileFrom(const SBlockPack* p) {
    if (p == nullptr) return ETileFrom::kNothing;
    if (p->commit && p->vAddr) return ETileFrom::kPixels;
    return p->bgCol.A != 0 ? ETileFrom::kFill : ETileFrom::kNothing;
}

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
    // Runs of fill colours, one per piece at most, made with the first one (an area of committed
    // blocks needs none); never reallocated while pieces point in.
    std::vector<sBGRA> runs;
    for (int32_t y = box.y, th = 0; y < box.y + box.h; y += th) {
        th = std::min(kUnit - (y & (kUnit - 1)), box.y + box.h - y);
        pieces.clear();
        size_t nruns = 0;
        for (int32_t x = box.x, tw = 0; x < box.x + box.w; x += tw) {
            tw = std::min(kUnit - (x & (kUnit - 1)), box.x + box.w - x);
            const SBlockPack* p = img.getPixelBlock(x, y);
            const ETileFrom from = tileFrom(p);
            if (from == ETileFrom::kPixels) {
                const sBGRA* first = blockPixel(p, x, y);
                // The first rows are asked for now; the others while the rows before them run.
                for (int32_t j = 0; j < kPrefetchRows && j < th; ++j)
                    prefetchRun(first + j * kUnit, tw);
                pieces.push_back(SRowPiece{x - box.x, tw, first, kUnit});
            } else if (from == ETileFrom::kFill) {
                if (runs.empty()) runs.resize(maxPieces * kUnit);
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

// The tile of img composed into dst at dpos through the pixel put of put.
void composeTile(const CBlockVMTC& img, TMTC& dst, const SLayerPut& put, uint32_t trans,
                 const sPos& dpos, const sBox& tile) {
    const SBlockPack* p = img.getPixelBlock(tile.x, tile.y);
    switch (tileFrom(p)) {
        case ETileFrom::kPixels:
            for (int32_t j = 0; j < tile.h; ++j) {
                putLayerRow(put, reinterpret_cast<psBGRA>(dst.seek(dpos.X, dpos.Y + j)),
                            blockPixel(p, tile.x, tile.y + j), tile.w, trans);
            }
            break;
        case ETileFrom::kFill:
            for (int32_t j = 0; j < tile.h; ++j) {
                fillLayerRow(put, reinterpret_cast<psBGRA>(dst.seek(dpos.X, dpos.Y + j)),
                             p->bgCol.word(), tile.w, trans);
            }
            break;
        case ETileFrom::kNothing:
            break;
    }
}

// walkAreaTo over the area clipped first (false when nothing is left), in bands on every core;
// in one chunk, in the order of walkAreaTo, when ordered is set.  f(dpos, tile) writes only the
// destination pixels of its tile.
template <class F>
bool walkBandsTo(const CBlockVMTC& img, const sSize& dstSize, sPos& dpos, sBox& box, bool ordered,
                 F&& f) {
    if (!img.isEnable() || !clipBltArea(dstSize, img.getImageSize(), dpos, box)) return false;
    const int32_t n = CBlockVMTC::bandCount(box.y, box.h);
    const int32_t grain = ordered ? n : CBlockVMTC::bandGrain(box.w);
    parallelFor(0, n, grain, [&](int32_t b, int32_t e) {
        sPos d = dpos;
        sBox s = box;
        CBlockVMTC::bandPart(d, s, false, b, e);
        img.walkAreaTo(dstSize, d, s, f);
    });
    return true;
}

// The walk of a mix into dst (walkBandsTo): a committed tile through withImage(its block's view,
// destination point, tile in the block), any other through withFill(destination box, fill
// colour).
template <class Image, class Fill>
bool mixTilesTo(const CBlockVMTC& img, TMTC& dst, sPos& dpos, sBox& box, bool ordered,
                Image&& withImage, Fill&& withFill) {
    return walkBandsTo(img, dst.size(), dpos, box, ordered, [&](const sPos& d, const sBox& tile) {
        const SBlockPack* p = img.getPixelBlock(tile.x, tile.y);
        if (p == nullptr) return;
        if (p->commit && CBlockVMTC::view(p) != nullptr) {
            withImage(*CBlockVMTC::view(p), d, inBlock(tile));
        } else {
            withFill(sBox{d.X, d.Y, tile.w, tile.h}, p->bgCol.word());
        }
    });
}

}  // namespace

// ---- passes on every core --------------------------------------------------------------------

int32_t CBlockVMTC::bandCount(int32_t y, int32_t h) {
    if (h <= 0) return 0;
    return int32_t(((int64_t(y) + h - 1) >> kUnitShift) - (int64_t(y) >> kUnitShift) + 1);
}

void CBlockVMTC::bandPart(sPos& dpos, sBox& box, bool byDst, int32_t b, int32_t e) {
    const int64_t y = byDst ? dpos.Y : box.y;
    const int64_t first = y >> kUnitShift;
    const int64_t top = std::max<int64_t>(y, (first + b) << kUnitShift);
    const int64_t bottom = std::min<int64_t>(y + box.h, (first + e) << kUnitShift);
    const int32_t skip = int32_t(top - y);
    dpos.Y += skip;
    box.y += skip;
    box.h = int32_t(std::max<int64_t>(bottom - top, 0));
}

int32_t CBlockVMTC::bandGrain(int32_t width) {
    return int32_t((int64_t(rowGrain(width)) + kUnit - 1) / kUnit);
}

// ---- blits and mixes with a flat image -------------------------------------------------------

bool CBlockVMTC::bltTo(TMTC& dst, sPos& dpos, sBox& box, uint32_t alpha, bool fast) const {
    if (!dst.isEnable()) return false;
    return walkBandsTo(*this, dst.size(), dpos, box, false, [&](const sPos& d, const sBox& tile) {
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
    return mixTilesTo(
        *this, dst, dpos, box, putFollowsOrder(fnPut),
        [&](const TMTC& v, const sPos& d, const sBox& t) { dst.mixWith(v, d, t, dA, sA, fnPut); },
        [&](const sBox& b, uint32_t col) { dst.mixFill(b, col, dA, sA, fnPut); });
}

bool CBlockVMTC::mixToEx(TMTC& dst, const sPos& dpos, const sBox& box, uint32_t dA, uint32_t sA,
                         const sTCMixParam& mix) const {
    if (sA == 0 || dA > 255) return false;
    if (!isEnable() || !dst.isEnable()) return false;
    const bool ordered = putFollowsOrder(mix.fnPut1) || putFollowsOrder(mix.fnPut2);
    bool result = true;
    for (int32_t idx = 0; idx < rectTrace.cnt; ++idx) {
        sPos d = dpos;
        sBox b = box;
        if (!intersectTraceRect(idx, d, b)) continue;
        result = mixTilesTo(
            *this, dst, d, b, ordered,
            [&](const TMTC& v, const sPos& p, const sBox& t) {
                dst.mixWithEx(v, p, t, dA, sA, mix);
            },
            [&](const sBox& f, uint32_t col) { dst.mixFillEx(f, col, dA, sA, mix); });
    }
    return result;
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
        result = clipBltArea(dst.size(), imageSize, d, b);
        if (!result) continue;
        const int32_t bands = bandCount(b.y, b.h);
        const int32_t grain = bandGrain(b.w);
        // f(dpos, tile) over the tiles of bands lo .. hi - 1, in the order of the walk.
        auto walkBands = [&](int32_t lo, int32_t hi, auto&& f) {
            sPos pd = d;
            sBox pb = b;
            bandPart(pd, pb, false, lo, hi);
            walkAreaTo(dst.size(), pd, pb, f);
        };
        if (put.row != nullptr) {
            // A row routine works on each destination row alone: pieces of whole rows, so that
            // a box of a few block rows still spreads over the cores.
            parallelFor(b.y, b.y + b.h, rowGrain(b.w, kComposeMinPixels),
                        [&](int32_t y0, int32_t y1) {
                            composeRows(*this, dst, put, trans, sPos{d.X, d.Y + (y0 - b.y)},
                                        sBox{b.x, y0, b.w, y1 - y0});
                        });
            continue;
        }
        // Through the put pixel by pixel, block by block: a dithered put draws its random
        // values in this order, once for each pixel of a tile that takes something.
        auto draws = [&](int32_t k) {
            uint64_t n = 0;
            walkBands(k, k + 1, [&](const sPos&, const sBox& tile) {
                if (tileFrom(getPixelBlock(tile.x, tile.y)) != ETileFrom::kNothing)
                    n += uint64_t(tile.w) * uint64_t(tile.h);
            });
            return n;
        };
        parallelPutBands(bands, grain, put.fn, draws,
                         [&](fptrPixelPut4core fn, int32_t lo, int32_t hi) {
                             const SLayerPut pp{fn, nullptr};
                             walkBands(lo, hi, [&](const sPos& dp, const sBox& tile) {
                                 composeTile(*this, dst, pp, trans, dp, tile);
                             });
                         });
    }
    return result;
}

bool CBlockVMTC::clipLayerBltTo(TMTC& dst, const SLayerBltAttr& obj, const sPos& dpos,
                                const sBox& box, bool part) const {
    return layerBltTo(dst, obj, dpos, box, part);
}

bool CBlockVMTC::layerOldBltTo(TMTC& dst, const SLayerBltAttr& ld, const sPos& dpos,
                               const sBox& box) const {
    const SOldBltParam* ob = getOldBltParam(ld.mode);
    if (ob == nullptr || ob->fnBlt == nullptr || ob->fnPut == nullptr) return false;
    if (!isEnable() || !dst.isEnable()) return false;
    const uint32_t trans = ld.trans;
    sPos d = dpos;
    sBox b = box;
    const bool ordered = putFollowsOrder(ob->fnPut);
    return walkBandsTo(*this, dst.size(), d, b, ordered, [&](const sPos& dp, const sBox& tile) {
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
