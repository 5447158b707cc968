#pragma once

// The probe colours of the blend-mode tests and their per-mode results, shared by the tests of
// the blend routines and of the tables that reach them.

#include <gtest/gtest.h>

#include <string>

#include "base/records.h"

namespace blendprobe {

struct Rgb {
    int r, g, b;
};

inline uint32_t word(int r, int g, int b, int a) {
    return sBGRA{uint8_t(b), uint8_t(g), uint8_t(r), uint8_t(a)}.word();
}

inline uint32_t grey(int v, int a) {
    return word(v, v, v, a);
}

inline sBGRA pixel(int r, int g, int b, int a) {
    return sBGRA{uint8_t(b), uint8_t(g), uint8_t(r), uint8_t(a)};
}

inline void expectRgb(const sBGRA& p, Rgb want, int a, const std::string& what) {
    EXPECT_EQ(p.R, want.r) << what << " (R)";
    EXPECT_EQ(p.G, want.g) << what << " (G)";
    EXPECT_EQ(p.B, want.b) << what << " (B)";
    EXPECT_EQ(p.A, a) << what << " (A)";
}

// The two colours every cross-mode probe below uses: the destination R 200, G 90, B 40 and the
// colour R 60, G 150, B 230. Their per-mode results, worked from the formulas:
constexpr Rgb kProbeD{200, 90, 40};
constexpr Rgb kProbeS{60, 150, 230};
// multiply d x s div 255: 12000/255, 13500/255, 9200/255
constexpr Rgb kMul{47, 52, 36};
// d + s clamped
constexpr Rgb kAdd{255, 240, 255};
// screen d + s - d s div 255: 260 - 47, 240 - 52, 270 - 36
constexpr Rgb kScr{213, 188, 234};
// overlay, test on d: R (65025 - 2*55*195)/255 = 170; G 2*90*150/255 = 105; B 18400/255 = 72
constexpr Rgb kOvly{170, 105, 72};
// hard light, test on s: R 24000/255 = 94; G (65025 - 2*165*105)/255 = 119;
// B (65025 - 2*215*25)/255 = 212
constexpr Rgb kHard{94, 119, 212};
// soft light: R s < 128: (51000 - 135 * (11000/255 = 43))/255 = 45195/255 = 177;
// G D(90) = 151: (22950 + 61*45)/255 = 100; B D(40) = 100: (10200 + 60*205)/255 = 88
constexpr Rgb kSoft{177, 100, 88};
constexpr Rgb kDif{140, 60, 190};
// exclusion d + s - 2 (d s div 255): 260 - 94, 240 - 104, 270 - 72
constexpr Rgb kExc{166, 136, 198};
constexpr Rgb kDark{60, 90, 40};
constexpr Rgb kLight{200, 150, 230};
// colour burn: R c = 55*255/60 = 233 -> 22; G c = 165*255/150 = 280 -> 0;
// B c = 215*255/230 = 238 -> 17
constexpr Rgb kBurn{22, 0, 17};
// colour dodge: R 51000/195 = 261 -> 255; G 22950/105 = 218; B 10200/25 = 408 -> 255
constexpr Rgb kDodge{255, 218, 255};
// linear burn at full opacity: max(0, d - (255 - s))
constexpr Rgb kSubNeg{5, 0, 15};
// linear light d + 2s - 256: 64, 134, 244
constexpr Rgb kLinLight{64, 134, 244};
// vivid light: R s < 128: c = 233, 255 - 116; G c = 22950/105 = 218 -> 109;
// B c = 408 -> 204
constexpr Rgb kVivid{139, 109, 204};
// pin light: R min(200, 120); G 90 >= 45, min(90, 300); B 40 < 205 -> 205
constexpr Rgb kPin{120, 90, 205};
// Hue: setLumSat(s, r = 160, y = gray(d) = 7680090 >> 16 = 117). lo 60, hi 230: X' = 0,
// 90*160/170 = 84, 160; l = gray(0, 84, 160) = 67; diff 50; hi + diff = 280 > 255 (the
// rescaled 160 + 50 would not be), so gaps 230, 146, 70, u = gray = 162, and
// X' = 255 - g*138/162: 255 - 195, 255 - 124, 255 - 59.
constexpr Rgb kHue{60, 131, 196};
// Saturation: setLumSat(d, r = 170, y = 117): X' = 170, 50*170/160 = 53, 0; l = 81; diff 36;
// 200 + 36 <= 255: X' + 36.
constexpr Rgb kSat{206, 89, 36};
// Colour: setLumSat(s, 170, 117): X' = 0, 90, 170; l = 72; diff 45; 230 + 45 > 255: gaps 230,
// 140, 60, u = 157, X' = 255 - 31740/157, 255 - 19320/157, 255 - 8280/157.
constexpr Rgb kColor{53, 132, 203};
// Luminosity: setLumSat(d, 160, y = gray(s) = 8664610 >> 16 = 132): X' = 160, 50, 0; l = 77;
// diff 55; hi + diff = 255 exactly, still the shifting branch: X' + 55.
constexpr Rgb kLum{215, 105, 55};

}  // namespace blendprobe
