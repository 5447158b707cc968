/*
 * Reads an image at 16.16 coordinates with bilinear filtering, weighting each colour by its
 * texel's alpha so that transparent texels add none. Each entry point picks an edge rule and a way
 * to finish the quotient; addBilinear gathers four taps into an SAcc, and result turns its sums
 * into one pixel. Unusable images and samples without weight give transparent white. Separate
 * helpers supply a modulo, a shared cosine ramp and seeded random numbers.
 */
#include "filters/kernelsample.h"

#include <cmath>
#include <numbers>

#include "foundation/random.h"
#include "foundation/tmtc.h"

namespace {

enum class EEdge { Clamp, Wrap, Pow2 };
enum class EQuot { Low8, Limit, Premul };

struct SAcc {
    uint32_t b = 0, g = 0, r = 0, a = 0, n = 0;
};

void addTap(SAcc& acc, uint32_t px, uint32_t w, bool premul) {
    const uint32_t a = px >> 24;
    if (a == 0) return;
    // The weights of one result must not total more than 2^24; then wa and the colour sums stay
    // within 32 bits.
    const uint32_t wa = w * a;
    acc.a += wa;
    // The shifts approximate wa / 255 without a division. With w 2^24 and a 255 they add up to
    // 16777215, and the next line adds the missing 1 to give exactly 2^24.
    uint32_t q = (wa >> 8) + (wa >> 16) + (wa >> 24);
    q += q >> 23;
    const uint32_t c[3] = {px & 0xFF, (px >> 8) & 0xFF, (px >> 16) & 0xFF};
    if (premul) {
        const double share = double(a) / 255.0;
        acc.b += uint32_t(double(c[0]) * share * double(q));
        acc.g += uint32_t(double(c[1]) * share * double(q));
        acc.r += uint32_t(double(c[2]) * share * double(q));
    } else {
        acc.b += c[0] * q;
        acc.g += c[1] * q;
        acc.r += c[2] * q;
    }
    acc.n += q;
}

uint32_t quotient(uint32_t sum, const SAcc& acc, EQuot mode) {
    // The premultiplied sums hold alpha once more than acc.a does, so colour 200 at alpha 128
    // comes out as 100.
    if (mode == EQuot::Premul) {
        const double v = std::trunc(double(sum) / double(acc.a) * 255.0);
        return v > 255.0 ? 255u : uint32_t(v);
    }
    // The added 2^23 is a half only when acc.n is 2^24 and weighs more below that. A single texel
    // of colour 200 and alpha 1 at full weight has n 65793 and gives 327, which Low8 turns into 71
    // and Limit into 255.
    const uint32_t v = uint32_t((uint64_t(sum) + (1u << 23)) / acc.n);
    if (mode == EQuot::Low8) return v & 0xFF;
    return v > 255 ? 255 : v;
}

uint32_t result(const SAcc& acc, EQuot mode) {
    // Guards both divisors of quotient: when acc.n is not 0, acc.a is not 0 either.
    if (acc.n == 0) return 0x00FFFFFF;
    const uint32_t alpha = uint32_t((uint64_t(acc.a) + (1u << 23)) >> 24);
    return quotient(acc.b, acc, mode) | (quotient(acc.g, acc, mode) << 8) |
           (quotient(acc.r, acc, mode) << 16) | (alpha << 24);
}

// A coordinate brought inside 0..side - 1 by the edge rule, and its next neighbour.
void edgePair(EEdge edge, uint32_t v, int32_t side, int32_t& v0, int32_t& v1) {
    const uint32_t s = uint32_t(side);
    switch (edge) {
        case EEdge::Clamp:
            v0 = int32_t(v < s ? v : s - 1);
            v1 = v0 + 1 < side ? v0 + 1 : side - 1;
            break;
        case EEdge::Wrap:
            v0 = int32_t(v % s);
            v1 = v0 + 1 == side ? 0 : v0 + 1;
            break;
        case EEdge::Pow2:
            // The mask equals the remainder only when side is a power of two; with side 256, texel
            // 255 has neighbour 0.
            v0 = int32_t(v & (s - 1));
            v1 = int32_t((uint32_t(v0) + 1) & (s - 1));
            break;
    }
}

uint32_t fraction(uint32_t v) {
    // Twelve fraction bits, stretched from 0..4095 to 0..4096 so that the far texel can take full
    // weight: 4095 becomes 4096 and 2048 becomes 2049.
    const uint32_t f = (v >> 4) & 4095;
    return f + (f >> 11);
}

// The four taps of one bilinear sample, each weight shifted down by shift.
void addBilinear(SAcc& acc, const TMTC& img, uint32_t x, uint32_t y, EEdge edge, uint32_t shift,
                 bool premul) {
    int32_t x0, x1, y0, y1;
    edgePair(edge, x >> 16, img.m_dwWidth, x0, x1);
    edgePair(edge, y >> 16, img.m_dwHeight, y0, y1);
    const uint32_t fx = fraction(x), fy = fraction(y);
    addTap(acc, img.getColor(x0, y0), ((4096 - fy) * (4096 - fx)) >> shift, premul);
    addTap(acc, img.getColor(x1, y0), ((4096 - fy) * fx) >> shift, premul);
    addTap(acc, img.getColor(x0, y1), (fy * (4096 - fx)) >> shift, premul);
    addTap(acc, img.getColor(x1, y1), (fy * fx) >> shift, premul);
}

bool usable(const TMTC& img) {
    return img.isEnable() && img.m_dwWidth > 0 && img.m_dwHeight > 0;
}

uint32_t sample(const TMTC& img, uint32_t x, uint32_t y, EEdge edge, EQuot mode) {
    if (!usable(img)) return 0x00FFFFFF;
    SAcc acc;
    addBilinear(acc, img, x, y, edge, 0, mode == EQuot::Premul);
    return result(acc, mode);
}

uint32_t samplePairOf(const TMTC& img, const uint32_t* p1, const uint32_t* p2, EQuot mode) {
    if (!usable(img)) return 0x00FFFFFF;
    SAcc acc;
    // The shift of 1 halves the weights of both samples, so together they again total at most
    // 2^24.
    addBilinear(acc, img, p1[0], p1[1], EEdge::Clamp, 1, false);
    addBilinear(acc, img, p2[0], p2[1], EEdge::Clamp, 1, false);
    return result(acc, mode);
}

}  // namespace

uint32_t sampleClampLegacy(const TMTC& image, uint32_t x, uint32_t y) {
    return sample(image, x, y, EEdge::Clamp, EQuot::Low8);
}
uint32_t sampleClamp(const TMTC& image, uint32_t x, uint32_t y) {
    return sample(image, x, y, EEdge::Clamp, EQuot::Limit);
}
uint32_t sampleWrapLegacy(const TMTC& image, uint32_t x, uint32_t y) {
    return sample(image, x, y, EEdge::Wrap, EQuot::Low8);
}
uint32_t sampleWrap(const TMTC& image, uint32_t x, uint32_t y) {
    return sample(image, x, y, EEdge::Wrap, EQuot::Limit);
}
uint32_t samplePow2Legacy(const TMTC& image, uint32_t x, uint32_t y) {
    return sample(image, x, y, EEdge::Pow2, EQuot::Low8);
}
uint32_t samplePow2(const TMTC& image, uint32_t x, uint32_t y) {
    return sample(image, x, y, EEdge::Pow2, EQuot::Limit);
}
uint32_t samplePow2Premul(const TMTC& image, uint32_t x, uint32_t y) {
    return sample(image, x, y, EEdge::Pow2, EQuot::Premul);
}
uint32_t samplePairLegacy(const TMTC& image, const uint32_t* p1, const uint32_t* p2) {
    return samplePairOf(image, p1, p2, EQuot::Low8);
}
uint32_t samplePair(const TMTC& image, const uint32_t* p1, const uint32_t* p2) {
    return samplePairOf(image, p1, p2, EQuot::Limit);
}

double floatModPositive(double m, double v) {
    // r takes the sign of v, so -30 with m 360 starts as -30 and becomes 330. m must be positive.
    double r = v - m * std::trunc(v / m);
    if (r >= m) {
        r -= m;
    } else if (r < 0) {
        r += m;
        if (r < 0) r += m;
    }
    return r;
}

void makeCosineRamp(TCosineRamp& ramp) {
    // Rises from 0 at i = 0 through 0.5 at 128 to about 0.99996 at 255, so it does not reach 1.
    for (int32_t i = 0; i < 256; ++i)
        ramp[i] = float((1.0 - std::cos(double(i) * std::numbers::pi / 256.0)) / 2.0);
}

const TCosineRamp& cosineRamp() {
    static const TCosineRamp ramp = [] {
        TCosineRamp r;
        makeCosineRamp(r);
        return r;
    }();
    return ramp;
}

uint32_t fltRandom(uint32_t& seed, uint32_t n) {
    // The stepped seed is stored back and the result is made from it, so callers sharing a seed
    // depend on the order of their calls.
    seed = nextRandSeed(seed);
    return mulHigh32(seed, n);
}
