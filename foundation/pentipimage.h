#pragma once

// The pen-tip image: a square copy of the pixels round the pen's centre.  The rub pen and the
// finger-tip engines grab it once per whole-pixel centre and smear it along the stroke, so the
// square is grabbed 3 pixels wider than the pen on every side: every dab of the same
// whole-pixel centre reuses it without grabbing again.

#include <cstdint>

#include "base/records.h"
#include "foundation/tmtc.h"

class CPenTC : public TMTC {
  public:
    // An empty image (no pixel block), imgBox all zero, then clear.
    CPenTC();
    ~CPenTC() override = default;

    CPenTC(const CPenTC&) = delete;
    CPenTC& operator=(const CPenTC&) = delete;

    // center, iszR and fszR become zero; imgBox, fracOfs and the pixels stay as they are.
    void clear();

    // Fixes the geometry for the centre (x, y) and the radius r, then grabs the square out of
    // tc: fszR = (r, r); R = Ceil(r) + 3; iszR = (R, R); center = (x, y);
    // imgBox = (int(x) - R, int(y) - R, 2R + 1, 2R + 1); fracOfs = (x - Floor(x),
    // y - Floor(y)).  The result is that of grabArea.
    // A square that cannot exist (a non-finite value, R below 0, or a box whose coordinates do
    // not fit 32 bits) gives false with an empty image, iszR and fracOfs zero and imgBox all
    // zero, so that nothing can read the stale square afterwards.
    bool init(const TMTC& tc, float x, float y, float r);

    // Resizes the image to imgBox's size (the block is kept when the size is unchanged) and
    // copies the square out of tc, every pixel outside tc taking the pixel of tc nearest to it.
    // False when the resize fails (nothing copied).  An empty tc has no pixel to repeat: the
    // square is then filled with 0 and the result is false.  tc may not be this image (false).
    bool grabArea(const TMTC& tc);

    // Where a dab of radius r begins inside the square:
    // ofs = (max(0, iszR.x - Ceil(r - fracOfs.x)), max(0, iszR.y - Ceil(r - fracOfs.y))).
    // False, ofs untouched, when Ceil(r) exceeds iszR, when r is not a number, when r is -1 or
    // below (no dab, and the offset would point past the square) or when no square is held.
    bool getOffset(sSize& ofs, float r) const;
    // The same for a dab whose half-width and half-height are 16.16 values:
    // ofs.x = max(0, iszR.x - fixCeil(fsz.x - floatToFix(fracOfs.x))), the same in y.  A size
    // fits when ((size + 0xFFFF) as an unsigned 32-bit value) >> 16 is at most iszR, so a
    // negative size of one unit or more never fits.  False, ofs untouched, when either does
    // not fit, fsz is nullptr or no square is held.
    bool getOffset(sSize& ofs, const sFXSize* fsz) const;

    // Where the grabbed square lies in the source image.
    sBox _ImgBox() const { return imgBox; }

    // Fields in declaration order.
    // x = int(cx) - R, y = int(cy) - R, w = h = 2R + 1; row 0 of the pixels is the row at y.
    sBox imgBox;
    // The pen centre given to init, in source-image pixels.
    sFPos center;
    // The integer grab radius R in x and in y.
    sSize iszR;
    // The pen radius r in x and in y.
    sFSize fszR;
    // cx - Floor(cx), cy - Floor(cy).
    sFPos fracOfs;
};
