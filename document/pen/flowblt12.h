#pragma once

// The flow blits of the two oldest paint levels: a finished flow's 8-bit coverage channel
// turned into colour in the flow image (one colour, gradient colours, or the second blur pen's
// blur of the layer).  Each goes over its rows on every core (foundation/parallel.h); every
// piece writes only its own rows, so the result is the same on any thread count.  A put routine
// that dithers (pixelPutRandom) keeps its state per thread, so with it installed the blit stays
// on the calling thread.

#include <cstdint>

#include "base/records.h"
#include "foundation/pixelput.h"

class CBlockVMTC;
class CGradation;
class TChannel;
class TMTC;

// The source box of the coverage channel and the target point are clipped together
// (clipBltArea); false when nothing is left.  Each pixel of the box: strokePut32 of the target
// pixel, the source coordinates, col and mulDiv255(coverage, opacity); zero coverage too.
// Opacity is limited to 255.
bool bltColorThroughAlpha(TMTC& target, const TChannel& coverage, sPos dpos, uint32_t opacity,
                          uint32_t col, sBox sbox);

// Clipped the same way.  Each pixel of non-zero coverage: c = grad.getColor at the target
// coordinates; put(target pixel, c with red and blue exchanged, mulDiv255(mulDiv255(coverage,
// opacity), c's alpha)).
bool bltGradationThroughAlpha(TMTC& target, const TChannel& coverage, const CGradation& grad,
                              uint32_t opacity, sBox sbox, sPos dpos, fptrPixelPut4core put);

// The second blur pen: each pixel of the box (clipped to the target, the flow alpha and the
// mask) with flow alpha a (a x m shr 8 where a mask value m is not 255): a <= 1 keeps the layer
// pixel; otherwise the 3 x 3 neighbourhood of the layer (read clamped) is averaged with weight
// 32 - min(a, 31) at the centre and 1 round it.  The colour goes with alpha 255 through
// pv11_PixelPut.  False when nothing is left of the box.
bool bltBlur2Flow(TMTC& target, const CBlockVMTC& layer, const TChannel& flowAlpha,
                  const TChannel* mask, sBox box);
