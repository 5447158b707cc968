#pragma once

// The parameterised one-pixel compositing mix shared by TMTC::mixWithEx, TMTC::mixFillEx and
// the layer blend modes: a working colour starts at a neutral colour (or at the source), takes
// the destination colour through one put and the source through a second, and is then divided
// by the union of the two alphas.

#include <cstdint>
#include <initializer_list>

#include "base/records.h"
#include "foundation/pixelputfn.h"

// Members of a bsMixTypeFlag set, by bit number.  The mix reads only mtfInitSrc and
// mtfNopSrcTP; the others belong to the layer-mode table.
enum TMixTypeFlag : uint8_t {
    mtfNega = 0,
    mtfComplex = 1,
    mtfInitGray = 2,
    mtfInitSrc = 3,
    mtfHLS = 4,
    mtfNeutral = 5,
    mtfNopSrcTP = 6,
};

// A set of TMixTypeFlag: bit (1 << flag) for each member.
using bsMixTypeFlag = uint8_t;

constexpr bsMixTypeFlag mtfBit(TMixTypeFlag f) {
    return static_cast<bsMixTypeFlag>(1u << f);
}
constexpr bsMixTypeFlag mtfSet(std::initializer_list<TMixTypeFlag> flags) {
    bsMixTypeFlag s = 0;
    for (TMixTypeFlag f : flags) s = static_cast<bsMixTypeFlag>(s | mtfBit(f));
    return s;
}
constexpr bool mtfHas(bsMixTypeFlag set, TMixTypeFlag f) {
    return (set & mtfBit(f)) != 0;
}

// The mix rule: c0 is the starting colour of the work pixel (unless mtfInitSrc), fnPut1 puts
// the old destination into it, fnPut2 the source.
struct sTCMixParam {
    sBGRA c0;
    bsMixTypeFlag flags = 0;
    fptrPixelPut4core fnPut1 = nullptr;
    fptrPixelPut4core fnPut2 = nullptr;
};
using pTCMixParam = sTCMixParam*;

// Mixes colour col at alpha a (its low byte) into the pixel at dst:
//   e = mulDiv255(A of col, a); with mtfNopSrcTP and e = 0 nothing happens;
//   c = A of dst, g = c + e - mulDiv255(c, e) becomes the pixel's alpha; g = 0 stops here;
//   W = col (mtfInitSrc) or mix.c0; fnPut1(W, old dst word, c); fnPut2(W, col, e);
//   each of R, G, B = W's value x 255 div g, at most 255.
// A put left nullptr is skipped.
void mixPixelParam(psBGRA dst, uint32_t col, uint32_t a, const sTCMixParam& mix);
