#pragma once

// What the kernels share besides the scans: the bilinear samplers of a 32-bit image, the
// positive modulo, the cosine ramp and the random draws of the noise-like kernels.
//
// Samplers take 16.16 source coordinates (integer part = column or row) and give a BGRA word.
// Fractions are 12 bits (a fraction of 2048 or more gains 1, so they run 0..4096); the four
// taps weigh (4096 - fy)(4096 - fx), (4096 - fy) fx, fy (4096 - fx) and fy fx.  A tap of a
// pixel with alpha a and weight w adds w a to the alpha sum and q = wa / 255 (shifts) times
// each colour to the colour sums and to the count N.  Without a tap of alpha the result is
// transparent white 0x00FFFFFF; otherwise colour = (sum + 2^23) / N and alpha =
// (alpha sum + 2^23) >> 24.  The legacy samplers keep only the low 8 bits of a colour above
// 255 (events recorded with them replay with exactly that), the others limit it to 255.
//
// The neighbour of the last column or row: clamp repeats it, wrap reads column or row 0,
// pow2 masks with side - 1 (textures whose sides are powers of two).  A coordinate outside
// the image is first brought inside the same way; an empty image samples as transparent
// white.

#include <array>
#include <cstdint>

class TMTC;

using fptrFltSampler = uint32_t (*)(const TMTC& image, uint32_t x, uint32_t y);
// The average of two bilinear samples at p1 and p2 (16.16 x, y pairs): each tap's weight
// halved, all eight taps into one set of sums; clamped edges.
using fptrFltPairSampler = uint32_t (*)(const TMTC& image, const uint32_t* p1, const uint32_t* p2);

uint32_t sampleClampLegacy(const TMTC& image, uint32_t x, uint32_t y);
uint32_t sampleClamp(const TMTC& image, uint32_t x, uint32_t y);
uint32_t sampleWrapLegacy(const TMTC& image, uint32_t x, uint32_t y);
uint32_t sampleWrap(const TMTC& image, uint32_t x, uint32_t y);
uint32_t samplePow2Legacy(const TMTC& image, uint32_t x, uint32_t y);
uint32_t samplePow2(const TMTC& image, uint32_t x, uint32_t y);
// Pow2 edges with floating-point taps (colour weighted by alpha twice): colour =
// min(255, colour sum / alpha sum * 255), premultiplied by alpha; alpha as above.
uint32_t samplePow2Premul(const TMTC& image, uint32_t x, uint32_t y);
uint32_t samplePairLegacy(const TMTC& image, const uint32_t* p1, const uint32_t* p2);
uint32_t samplePair(const TMTC& image, const uint32_t* p1, const uint32_t* p2);

// v reduced into [0, m): r = v - m * trunc(v / m), then one step down when r >= m, or up to
// two steps up while r < 0.
double floatModPositive(double m, double v);

// ramp[i] = (1 - cos(i pi / 256)) / 2: 0 at 0, 0.5 at 128, just below 1 at 255.
using TCosineRamp = std::array<float, 256>;
void makeCosineRamp(TCosineRamp& ramp);
// The ramp of the kernels, filled once on first use.
const TCosineRamp& cosineRamp();

// One draw in 0..n - 1 of the kernels' generator: seed := seed * 134775813 + 1, then the high
// 32 bits of seed * n.
uint32_t fltRandom(uint32_t& seed, uint32_t n);
