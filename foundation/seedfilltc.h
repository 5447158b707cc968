#pragma once

// The seed fills over a 32-bit image: the area is written as a coverage channel of the
// image's size, 0 outside and 1..255 inside, graded by the colour distance (255 where the
// colour equals the start's, falling towards 1 at the limit); a non-zero byte also marks a
// pixel as taken.  After a complete walk the coverage is made solid, or given a graded
// one-pixel border with anti-aliasing.
//
// A filler does not own the image, the channel or the selection; the caller makes one filler
// for a fill and frees it afterwards.  The clip rectangle is cut to the image and the channel,
// so a fill never reads or writes outside either.
//
// CSeedFillTC compares the colours alone.  CSeedFillTCWithAlpha judges partly transparent
// colours over a background (white, or black once a light start colour was seen), keeps
// fully transparent pixels out of an area started on a visible one and, started on a fully
// transparent pixel, spreads over the pixels of low alpha instead.  CSeedFillTCWithMask keeps
// the fill inside a selection as well.

#include <cstdint>

#include "base/records.h"
#include "foundation/seedfillcore.h"

class CBlockVCH;
class TChannel;
class TMTC;

class CSeedFillTC : public CSeedFillCore {
  public:
    // Fills from tc into ch within rect (right and bottom exclusive).
    CSeedFillTC(int32_t max, const TMTC* tc, TChannel* ch, const sRect& rect);

  protected:
    // The coverage byte is not 0.
    bool isBlocked(int32_t x, int32_t y) const override;
    // v = ((limit - d) x 255) div limit in unsigned 32-bit arithmetic for each pixel, d its
    // colorDiff; 1 where v is 0 or 1.
    int32_t fillSpan(int32_t x, int32_t y, int32_t n) override;
    // colorDistance2 of keyColor and the pixel: blue, green and red; alpha is ignored.
    uint32_t colorDiff(int32_t x, int32_t y) const override;
    // isBlocked and withinLimit of the row's pixels, read along the row.
    void openRow(int32_t x, int32_t y, int32_t n, uint64_t* bits) const override;
    // makeInflateAA(255) with anti-aliasing, else makeInflateNA(255); whether any byte of
    // the channel is non-zero.
    bool finish() override;
    // keyColor = the colour at pos.
    bool prepare(const TPoint& pos) override;

    uint32_t pixelAt(int32_t x, int32_t y) const;

    const TMTC* imageTC;
    TChannel* maskTC;
    sBGRA keyColor;
};

class CSeedFillTCWithAlpha : public CSeedFillTC {
  public:
    // The background starts white (0xFFFFFF).
    CSeedFillTCWithAlpha(int32_t max, const TMTC* tc, TChannel* ch, const sRect& rect);

    uint32_t getBgCol() const { return bgColor.word(); }
    void setBgCol(uint32_t c) { bgColor = sBGRA::fromWord(c); }

  protected:
    // A start pixel of alpha 0 makes the fill compare alpha.  Otherwise a start colour of
    // grey above 128 turns the background black for the rest of the filler's life, and
    // keyColor becomes the start colour blended over the background by its alpha.
    bool prepare(const TPoint& pos) override;
    // Alpha a of the pixel: 2 x a x a after a transparent start; after a visible one 0x30000
    // for a = 0 (beyond every colour distance), the plain colour distance for a = 255, else
    // that of the colour blended over the background.
    uint32_t colorDiff(int32_t x, int32_t y) const override;
    // The same two routines with this colour distance.
    int32_t fillSpan(int32_t x, int32_t y, int32_t n) override;
    void openRow(int32_t x, int32_t y, int32_t n, uint64_t* bits) const override;
    // colorDiff of a pixel colour.
    uint32_t diffOf(uint32_t c) const;

    sBGRA bgColor;
    bool bAlpha = false;
};

class CSeedFillTCWithMask : public CSeedFillTCWithAlpha {
  public:
    // sel is the active selection; ofs moves fill coordinates to selection coordinates.
    CSeedFillTCWithMask(int32_t max, const TMTC* tc, TChannel* ch, const sRect& rect,
                        const TPoint& ofs, const CBlockVCH* sel);

  protected:
    // The coverage byte is not 0, or the selection value is 0 (also outside the selection
    // image, and everywhere without one).
    bool isBlocked(int32_t x, int32_t y) const override;
    // The bits of the pixels outside the selection cleared as well.
    void openRow(int32_t x, int32_t y, int32_t n, uint64_t* bits) const override;
    // The selection value is 0 (also outside the selection image, and everywhere without one).
    bool outsideSelection(int32_t x, int32_t y) const;

    TPoint selectOfs;
    const CBlockVCH* selectTC;
};
