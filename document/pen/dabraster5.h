#pragma once

// The rasterisers that stamp one level-5 dab: an anti-aliased ellipse with half sizes (sx, sy)
// and a shear k, centred at (x + 0.5, y + 0.5), into an 8-bit channel (the flow alpha) or a
// 32-bit image (the flow image).  Every touched pixel goes through the stroke's positional put
// (strokePut8 with the dab's colour as the value, strokePut32 with the colour) with the value
// round(alpha x p), halves to even; the puts decide how it combines with the target.
//
// Pixel (i, j) covers [i, i + 1) x [j, j + 1) and is sampled at 6 x 6 points 1/12 + m/6 from its
// left and top edges.  Row shear moves the centre of pixel row j to cx - k x (cy - j); column
// shear moves the centre of pixel column i to cy - k x (cx - i).
//
// All arithmetic is in single precision.  The dab's box is clipped to the target; a dab with a
// position, size or shear that is not a finite number draws nothing.

#include <cstdint>

#include "paint/distancetable.h"
#include "paint/grademap5.h"
#include "paint/penbitmapshape5.h"

class TChannel;
class TMTC;

// One dab as the renderer hands it over.
struct SDab5 {
    float x = 0.0f;  // sample position in target pixels
    float y = 0.0f;
    float p = 0.0f;   // opacity 0..1: stroke opacity times the pressure factor
    float sx = 0.0f;  // half sizes of the axis-parallel ellipse
    float sy = 0.0f;
    float k = 0.0f;                            // shear
    bool antiOff = false;                      // every touched pixel takes alpha 255
    uint32_t color = 0;                        // handed to the put routine
    const CGradeMapObj5* alphaMap = nullptr;   // alpha by normalised distance
    const ADistanceTable* distance = nullptr;  // the row and column rasterisers' lookups
};

// The half size a row or column rasteriser uses for a half size that is not above 0 (a flatness
// below 1 percent makes the minor one 0): one sub-sample step, the thinnest line that keeps a
// sub-sample in every row (column) it crosses wherever the centre lies.
inline constexpr float kDab5ThinHalfSize = 1.0f / 6.0f;

// Small dabs: every pixel of the box sub-sampled.  Nothing is drawn when sx or sy is 0.
void rasterSmall1ch(TChannel& ch, const SDab5& dab);
void rasterSmall4ch(TMTC& tc, const SDab5& dab);

// Row-sheared dabs (and unsheared ones the renderer does not send to the column form): exact
// sub-row spans, sub-sampled edges, a table-driven interior filled at full opacity once the
// fall-off reaches 255.  Needs alphaMap and distance; nothing is drawn without them.
void rasterRows1ch(TChannel& ch, const SDab5& dab);
void rasterRows4ch(TMTC& tc, const SDab5& dab);

// Column-sheared dabs: the row form with rows and columns exchanged.
void rasterCols1ch(TChannel& ch, const SDab5& dab);
void rasterCols4ch(TMTC& tc, const SDab5& dab);

// One image-tip dab: the tip's map is read at every pixel of box, the dab's box already clipped
// to the target (right and bottom excluded).
struct SBitmapDab5 {
    float x = 0.0f;  // the tip's centre in target pixels
    float y = 0.0f;
    float pres = 0.0f;  // opacity 0..1
    sRect box;
    bool antiOff = false;  // every cell that is not 0 takes full opacity
    uint32_t color = 0;
    const CPenBitmapShape5* shape = nullptr;
};

// The image tip: for each pixel of the box the map value v at the pixel centre's 16.16 offset
// from the tip's centre; where v is not 0, h = (v x 255, or 255 << 16 with antiOff) x pres as a
// 16.16 product, and a pixel whose h exceeds 0xFFFF is put with h >> 16.  The box is clipped to
// the target once more, so a box beyond it draws nothing.
void stampBitmap1ch(TChannel& ch, const SBitmapDab5& dab);
void stampBitmap4ch(TMTC& tc, const SBitmapDab5& dab);
