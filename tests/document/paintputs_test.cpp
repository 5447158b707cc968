#include "document/image/paintputs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Rgb {
    int r, g, b;
};

sBGRA pixel(int r, int g, int b, int a) {
    return sBGRA{uint8_t(b), uint8_t(g), uint8_t(r), uint8_t(a)};
}

uint32_t word(int r, int g, int b, int a) {
    return pixel(r, g, b, a).word();
}

void expectRgb(const sBGRA& p, Rgb want, int a, const std::string& what) {
    EXPECT_EQ(p.R, want.r) << what << " (R)";
    EXPECT_EQ(p.G, want.g) << what << " (G)";
    EXPECT_EQ(p.B, want.b) << what << " (B)";
    EXPECT_EQ(p.A, a) << what << " (A)";
}

// The destination R 200, G 90, B 40 and the colour R 60, G 150, B 230 throughout.
constexpr Rgb kD{200, 90, 40};
constexpr Rgb kS{60, 150, 230};

TEST(PaperPixelPut, AlphaOver) {
    const struct {
        const char* what;
        int dA;
        uint32_t coverage;
        Rgb want;
        int wantA;
    } cases[] = {
        {"coverage 0 does nothing", 100, 0, kD, 100},
        // A' = 0 + 128*255/255 = 128; the colour at 128*255/128 = 255: full strength.
        {"half into empty", 0, 128, kS, 128},
        {"coverage 255 replaces and makes opaque", 17, 255, kS, 255},
        // Opaque: a plain blend at 128, e.g. R (60*4210816 + 200*4177919) >> 23 = 129.
        {"into opaque", 255, 128, {129, 120, 135}, 255},
        // A' = 100 + 100*155/255 (60) = 160; the colour at 100*255/160 = 159:
        // R (60*5230623 + 200*3158112) >> 23 = 112.
        {"into partial", 100, 100, {112, 127, 158}, 160},
        {"only the low byte of the coverage", 0, 0x100 + 128, kS, 128},
    };
    for (const auto& c : cases) {
        sBGRA p = pixel(kD.r, kD.g, kD.b, c.dA);
        putAlphaOver(&p, word(kS.r, kS.g, kS.b, 7), c.coverage);
        expectRgb(p, c.want, c.wantA, c.what);
    }
}

TEST(PaperPixelPut, DivisionByAByteWithoutDividing) {
    const struct {
        uint32_t x, d, want;
    } cases[] = {
        {0, 1, 0},         {65535, 1, 65535}, {254 * 255, 255, 254}, {254 * 255, 254, 255},
        {32639, 128, 254}, {32640, 128, 255}, {64769, 254, 254},     {100 * 255, 160, 159},
        {65535, 255, 257}, {65534, 3, 21844}, {65535, 3, 21845},     {7, 8, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(divByByte(c.x, c.d), c.want) << c.x << " / " << c.d;
    // Every quotient the alpha-building put can ask for, against the division itself.
    for (uint32_t d = 1; d < 256; ++d)
        for (uint32_t x = 0; x < 65536; x += 1 + (x % 7))
            ASSERT_EQ(divByByte(x, d), x / d) << x << " / " << d;
}

TEST(PaperPixelPut, MergeNormalUsesTheColoursAlpha) {
    // coverage x Ac div 255 = 128: as putAlphaOver at 128 into an empty pixel.
    sBGRA p = pixel(kD.r, kD.g, kD.b, 0);
    mergeNormal(&p, word(kS.r, kS.g, kS.b, 128), 255);
    expectRgb(p, kS, 128, "half colour");
    // Into alpha 128: A' = 128 + 128*127/255 (63) = 191, colour at 32640/191 = 170.
    p = pixel(kD.r, kD.g, kD.b, 128);
    mergeNormal(&p, word(kS.r, kS.g, kS.b, 128), 255);
    expectRgb(p, {106, 130, 166}, 191, "half over half");
    // A transparent colour changes nothing.
    p = pixel(kD.r, kD.g, kD.b, 50);
    mergeNormal(&p, word(kS.r, kS.g, kS.b, 0), 255);
    expectRgb(p, kD, 50, "transparent colour");
}

TEST(PaperPixelPut, MergeMultiply) {
    const struct {
        const char* what;
        int dA, sA;
        Rgb want;
        int wantA;
    } cases[] = {
        // e = f = 255, g = 255, h = 255: (255d + 255s - 255(s + d - ds/255))/255 = ds/255.
        {"opaque pair", 255, 255, {47, 52, 36}, 255},
        // e = f = 128, g = 64, h = 192. R: (25600 + 7680 - 64*(260 - 47))/192 = 19648/192;
        // G: (11520 + 19200 - 64*188)/192 = 18688/192; B: (5120 + 29440 - 64*234)/192.
        {"half pair", 128, 128, {102, 97, 102}, 192},
        // f = 0: h = e, the colour itself.
        {"into empty", 0, 200, kS, 200},
        // e = 0: h = f, the destination itself.
        {"transparent colour", 90, 0, kD, 90},
        {"both empty", 0, 0, kD, 0},
    };
    for (const auto& c : cases) {
        sBGRA p = pixel(kD.r, kD.g, kD.b, c.dA);
        mergeMultiply(&p, word(kS.r, kS.g, kS.b, c.sA), 255);
        expectRgb(p, c.want, c.wantA, c.what);
    }
}

TEST(PaperPixelPut, MergeLinear) {
    const struct {
        const char* what;
        int dA, sA;
        Rgb want;
        int wantA;
    } cases[] = {
        // c = 255, e = 0: g = 255, the colour with its own alpha.
        {"opaque colour into empty", 0, 255, kS, 255},
        // c = 128, e = 0: g = 128, (0 + 128s)/128 = s.
        {"half colour into empty", 0, 128, kS, 128},
        // Both non-zero: g = 255, (128d + 128s)/255: 33280/255, 30720/255, 34560/255.
        {"half pair", 128, 128, {130, 120, 135}, 255},
        // Opaque pair: the clamped sum.
        {"opaque pair", 255, 255, {255, 240, 255}, 255},
        // Both alphas 1: g jumps to 255 and the colour to (d + s)/255.
        {"barely there", 1, 1, {1, 0, 1}, 255},
        // c = 0: g = e, the destination unchanged.
        {"transparent colour", 100, 0, kD, 100},
        {"both empty", 0, 0, kD, 0},
    };
    for (const auto& c : cases) {
        sBGRA p = pixel(kD.r, kD.g, kD.b, c.dA);
        mergeLinear(&p, word(kS.r, kS.g, kS.b, c.sA), 255);
        expectRgb(p, c.want, c.wantA, c.what);
    }
}

}  // namespace
