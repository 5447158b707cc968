#include "document/image/blendtables.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/blendprobe.h"

namespace {

using namespace blendprobe;

TEST(BlendModeTables, LayerMixTableHasEachModesCompositingPut) {
    // Opaque over opaque: every compositing put gives its mode's colour function; the merges
    // give multiply (mergeMultiply), the clamped sum (mergeLinear) and the colour
    // (mergeNormal).
    const struct {
        TLayerMode mode;
        Rgb want;
    } cases[] = {
        {LM_MUL, kMul},          {LM_ADD, kAdd},
        {LM_SUB, kAdd},          {LM_STD, kProbeS},
        {LM_SCR, kScr},          {LM_OVLY, kOvly},
        {LM_HARDLIGHT, kHard},   {LM_SOFTLIGHT, kSoft},
        {LM_DIF, kDif},          {LM_EXCLUSION, kExc},
        {LM_DARK, kDark},        {LM_LIGHT, kLight},
        {LM_BURN, kBurn},        {LM_DODGE, kDodge},
        {LM_HUE, kHue},          {LM_SATURATION, kSat},
        {LM_COLOR, kColor},      {LM_LUMINOSITY, kLum},
        {LM_SUBNEG, kSubNeg},    {LM_LINEARLIGHT, kLinLight},
        {LM_VIVIDLIGHT, kVivid}, {LM_PINLIGHT, kPin},
    };
    static_assert(std::size(cases) == LM_MAX_NUM);
    for (const auto& c : cases) {
        const std::string what = "mode " + std::to_string(int(c.mode));
        sBGRA p = pixel(kProbeD.r, kProbeD.g, kProbeD.b, 255);
        layerMixTable[c.mode](&p, word(kProbeS.r, kProbeS.g, kProbeS.b, 255), 255);
        expectRgb(p, c.want, 255, what);
        // A compositing put, not a plain one: half a colour into an empty pixel leaves it
        // with alpha 128 (a plain put would keep 0).
        p = pixel(kProbeD.r, kProbeD.g, kProbeD.b, 0);
        layerMixTable[c.mode](&p, word(kProbeS.r, kProbeS.g, kProbeS.b, 128), 255);
        EXPECT_EQ(p.A, 128) << what;
    }
}

TEST(BlendModeTables, FilterBlendTableRows) {
    // Destination alpha 128, opaque colour, a = 255: each plain put gives F and keeps the
    // alpha. pixelPutAdd adds, pixelPutSub subtracts s (200 - 60, 0, 0), pixelPutMultiply
    // multiplies.
    const struct {
        TBlendMode mode;
        Rgb want;
    } cases[] = {
        {bmLighten, kLight},
        {bmScreen, kScr},
        {bmDodge, kDodge},
        {bmDodgeLinear, kAdd},
        {bmDarken, kDark},
        {bmMultiple, kMul},
        {bmBurn, kBurn},
        {bmBurnLinear, {140, 0, 0}},
        {bmBurnLinearNega, kSubNeg},
        {bmOverlay, kOvly},
        {bmSoftlight, kSoft},
        {bmHardlight, kHard},
        {bmVividlight, kVivid},
        {bmLinearlight, kLinLight},
        {bmPinlight, kPin},
        {bmDifference, kDif},
        {bmExclusion, kExc},
        {bmHue, kHue},
        {bmSaturation, kSat},
        {bmColor, kColor},
        {bmLuminosity, kLum},
    };
    static_assert(std::size(cases) == kBlendModeCount - 1);
    for (int row = 0; row < 2; ++row) {
        for (const auto& c : cases) {
            sBGRA p = pixel(kProbeD.r, kProbeD.g, kProbeD.b, 128);
            fltBlendTable[row][c.mode](&p, word(kProbeS.r, kProbeS.g, kProbeS.b, 255), 255);
            expectRgb(p, c.want, 128,
                      "row " + std::to_string(row) + " mode " + std::to_string(int(c.mode)));
        }
    }
    // bmStandard: row 0 merges (the pixel becomes opaque), row 1 blends (alpha kept).
    sBGRA p = pixel(kProbeD.r, kProbeD.g, kProbeD.b, 128);
    fltBlendTable[0][bmStandard](&p, word(kProbeS.r, kProbeS.g, kProbeS.b, 255), 255);
    expectRgb(p, kProbeS, 255, "row 0 standard");
    p = pixel(kProbeD.r, kProbeD.g, kProbeD.b, 128);
    fltBlendTable[1][bmStandard](&p, word(kProbeS.r, kProbeS.g, kProbeS.b, 255), 255);
    expectRgb(p, kProbeS, 128, "row 1 standard");
}

TEST(BlendModeTables, LayerModeRange) {
    EXPECT_TRUE(isValidLayerMode(0));
    EXPECT_TRUE(isValidLayerMode(LM_STD));
    EXPECT_TRUE(isValidLayerMode(21));
    EXPECT_FALSE(isValidLayerMode(22));
    EXPECT_FALSE(isValidLayerMode(-1));
    EXPECT_FALSE(isValidLayerMode(0x80 + 3));
    EXPECT_EQ(int(LM_STD), 3);
    EXPECT_EQ(int(LM_SUBNEG), 18);
    EXPECT_EQ(int(LM_PINLIGHT), 21);
    EXPECT_EQ(sizeof(TLayerMode), 1u);
}

}  // namespace
