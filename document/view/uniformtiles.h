#pragma once

// One colour for a whole tile of a composition while the layers over it are uniform.
//
// A part of the view image is cut into tiles: columns of kUnit pixels at multiples of kUnit
// across the part's rows.  A tile whose pixels are all one colour c, under a layer whose pixels
// over it are all one fill colour f (blocks without memory), becomes P(c, f, opacity) in every
// pixel, for a put P that reads nothing but its three arguments (every layer put but the
// dithering one): so the put is worked once for the tile instead of once a pixel.  The colour is
// written back into the tile's pixels before anything else is put on it, and by flush.
//
// A tile the layer leaves alone (outside the layer's image, or over blocks of a fill without
// alpha and outside every traced rectangle) keeps what it is; every other tile, and every tile
// of a layer that covers the part in too many pieces, goes through the layer's own composition.
// The bytes are those of putting the layer over the whole part, pixel by pixel.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/records.h"
#include "foundation/pixelputfn.h"

class CBlockVMTC;
class TMTC;

class CUniformTiles {
  public:
    // The tiles of part (inside dst), none of them known yet, each still to take the background
    // pixel := (pixel and keep) or put (the canvas colour keeping the alpha), which is laid when
    // a tile is first read or written: a tile of one colour takes it in its colour, and one that
    // ends as the colour it began with is never written.
    CUniformTiles(TMTC& dst, const sBox& part, uint32_t keep, uint32_t put);

    // Layer image img, whose pixel (x + ofs.X, y + ofs.Y) lies over view pixel (x, y), put with
    // fn at alpha (fn is not the dithering put; alpha is not 0): the tiles it covers with one
    // fill take it in their colour, and rest(box of the view) composes the layer the usual way
    // over each run of the other tiles it reaches, after their colours are written back.
    template <class Rest>
    void putLayer(const CBlockVMTC& img, const sPos& ofs, fptrPixelPut4core fn, uint32_t alpha,
                  Rest&& rest);
    // Every tile kept as one colour written back into its pixels, and the background laid
    // where it is not yet.
    void flush();

  private:
    // What a layer holds over a tile.
    enum class ECover : uint8_t { kNothing, kFill, kMixed };
    // What a tile of the view is known to be.
    enum class EState : uint8_t { kUnknown, kUniform, kPixels };
    struct STile {
        int32_t x = 0;
        int32_t w = 0;
        EState state = EState::kUnknown;
        // The background is still to be laid on the pixels.
        bool pending = true;
        // kUniform: the colour the tile stands for, and the one its pixels hold.
        uint32_t col = 0;
        uint32_t held = 0;
    };

    ECover cover(const CBlockVMTC& img, const sPos& ofs, const STile& t, uint32_t& fill) const;
    // The tile's pixels read: kUniform with its colour (the background taken in it), or
    // kPixels (the background laid on them).
    void scan(STile& t);
    // The background laid on the tile's pixels.
    void layBackground(const STile& t);
    // A tile held as one colour written back; its pixels are to be put on next.
    void release(STile& t);
    // The layer's covers of every tile; the number of runs of tiles that need the usual way.
    int32_t coverAll(const CBlockVMTC& img, const sPos& ofs);
    sBox tileBox(int32_t x, int32_t w) const { return sBox{x, m_part.y, w, m_part.h}; }

    // More runs than this in one part, and the layer goes over the whole part the usual way.
    static constexpr int32_t kMaxRuns = 4;

    TMTC& m_dst;
    sBox m_part;
    uint32_t m_keep;
    uint32_t m_put;
    std::vector<STile> m_tiles;
    std::vector<ECover> m_covers;
    std::vector<uint32_t> m_fills;
};

template <class Rest>
void CUniformTiles::putLayer(const CBlockVMTC& img, const sPos& ofs, fptrPixelPut4core fn,
                             uint32_t alpha, Rest&& rest) {
    const int32_t runs = coverAll(img, ofs);
    if (runs > kMaxRuns) {
        // Every tile the layer reaches goes through its composition: all of them as pixels.
        for (size_t i = 0; i < m_tiles.size(); ++i) {
            if (m_covers[i] != ECover::kNothing) release(m_tiles[i]);
        }
        rest(m_part);
        return;
    }
    int32_t runX = 0, runW = 0;
    auto endRun = [&] {
        if (runW > 0) rest(tileBox(runX, runW));
        runW = 0;
    };
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        STile& t = m_tiles[i];
        const ECover c = m_covers[i];
        if (c == ECover::kNothing) {
            endRun();
            continue;
        }
        if (c == ECover::kFill) {
            if (t.state == EState::kUnknown) scan(t);
            if (t.state == EState::kUniform) {
                sBGRA px = sBGRA::fromWord(t.col);
                fn(&px, m_fills[i], alpha);
                t.col = px.word();
                endRun();
                continue;
            }
        }
        release(t);
        if (runW == 0) runX = t.x;
        runW += t.w;
    }
    endRun();
}
