/*
 * Checks the parameter set itself and the lookup tables it rests on. The first part covers the
 * defaults of each mode, the shape image and icon a set holds, the limits on the image scale, the
 * effect labels, and copying from set to set. The second part covers the free functions that
 * translate between paint modes, pens, draw modes, render attributes, air maps and layer modes. A
 * lookup without an answer returns a none value or a standard fallback, or returns false and
 * leaves its output argument as it was.
 */
#include "paint/paintparam.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "paint/builtinicons.h"
#include "paint/grademap.h"
#include "paint/paintmodetables.h"
#include "paint/penrenderattr5.h"
#include "paint/strokepixelfuncs.h"
#include "tests/casename.h"

namespace {

// The parameter sets as masks, bit n for TPaintParamType n, worked out from the mode table.
constexpr uint32_t kB4 = 0xBFCF8F;
// The added bits are 0x1000 and 0x2000: 0xBFCF8F + 0x3000 = 0xBFFF8F.
constexpr uint32_t kB5 = 0xBFFF8F;  // B4 with InterpolateType (bit 12) and SmoothLevel (13)
// Bits 4 to 6, or-ed onto the base masks for the watercolours, which use all three effects.
constexpr uint32_t kFx = 0x70;      // Effect1..Effect3
constexpr uint32_t kFx1 = 0x10;     // Effect1

// What the table lookups and a freshly made set must give for one mode. The level also settles the
// default smoothing and interpolation.
struct ModeCase {
    const char* name;
    TPaintMode mode;
    TPaintLevel level;
    TDrawMode drawMode;
    TPaintAirMapType airMapType;
    TPaintAirMap airMap;
    const char* itemName;
    uint32_t params;
};

// One row for each of the 22 modes. A draw mode does not identify a mode: FingerTip4 and Spread4
// share DM_RUBPEN. The default map is also separate from the supported kind, as Blur1 starts with
// a linear map although its map type is pamtNo.
const ModeCase kModes[] = {
    {"Pencil1", pmPencil1, pl2, DM_PEN, pamtNo, pamNo, "鉛筆", 0xCF84},
    {"Eraser1", pmEraser1, pl2, DM_ERASE, pamtNo, pamNo, "消しゴム", 0x40C384},
    {"WaterColor1", pmWaterColor1, pl2, DM_WC, pamtNo, pamNo, "透明水彩", 0x40CFF4},
    {"AirBrush1", pmAirBrush1, pl2, DM_AIRBRUSH, pamt2, pamLinear, "エアーブラシ", 0x4CF8C},
    {"Blur1", pmBlur1, pl2, DM_BLUR, pamtNo, pamLinear, "ぼかし", 0xCA94},
    {"Blur2", pmBlur2, pl1, DM_BLUR2, pamtNo, pamNo, "ぼかし", 0xC294},
    {"FingerTip1", pmFingerTip1, pl2, DM_RUBPEN, pamt2, pamRoundTop, "指先", 0x4CB8C},
    {"Burn1", pmBurn1, pl2, DM_DARKEN, pamt2, pamRoundTop, "焼き込み", 0x4CB9C},
    {"Dodge1", pmDodge1, pl2, DM_LIGHTEN, pamt2, pamRoundTop, "覆い焼き", 0x4CB9C},
    {"Pencil4", pmPencil4, pl4, DM_PEN, pamt4, pamLinear, "鉛筆", kB4},
    {"Eraser4", pmEraser4, pl4, DM_ERASE, pamt4, pamLinear, "消しゴム", kB4},
    {"WaterColor4", pmWaterColor4, pl4, DM_WC, pamt4, pamLinear, "透明水彩", kB4 | kFx},
    {"AirBrush4", pmAirBrush4, pl4, DM_AIRBRUSH, pamt4, pamLinear, "エアーブラシ", kB4},
    {"Blur4", pmBlur4, pl4, DM_BLUR, pamt4, pamLinear, "ぼかし", kB4 | kFx1},
    {"FingerTip4", pmFingerTip4, pl4, DM_RUBPEN, pamt4, pamLinear, "指先", kB4},
    {"Spread4", pmSpread4, pl4, DM_RUBPEN, pamt4, pamLinear, "のばし", kB4},
    {"Burn4", pmBurn4, pl4, DM_DARKEN, pamt4, pamLinear, "焼き込み", kB4 | kFx1},
    {"Dodge4", pmDodge4, pl4, DM_LIGHTEN, pamt4, pamLinear, "覆い焼き", kB4 | kFx1},
    {"Pencil5", pmPencil5, pl5, DM_PEN, pamt4, pamLinear, "鉛筆", kB5},
    {"Eraser5", pmEraser5, pl5, DM_ERASE, pamt4, pamLinear, "消しゴム", kB5},
    {"WaterColor5", pmWaterColor5, pl5, DM_WC, pamt4, pamLinear, "透明水彩", kB5 | kFx},
    {"AirBrush5", pmAirBrush5, pl5, DM_AIRBRUSH, pamt4, pamLinear, "エアーブラシ", kB5},
};

class PaintModeDefaults : public testing::TestWithParam<ModeCase> {};

// Runs once for each row and compares the table functions and the set's getters with the same
// expected values.
TEST_P(PaintModeDefaults, TableAndDefaultRow) {
    const ModeCase& c = GetParam();
    TPaintParam p(c.mode);
    EXPECT_EQ(p.Mode(), c.mode);
    EXPECT_EQ(p.PaintLevel(), c.level);
    EXPECT_EQ(p.SupportParams(), c.params);
    EXPECT_EQ(p.SupportAirMaps(), c.airMapType);
    EXPECT_EQ(p.AirMap(), c.airMap);
    EXPECT_EQ(p.ItemName(), c.itemName);
    TDrawMode dm = DM_LIGHTEN;
    ASSERT_TRUE(getPaintModeDrawMode(c.mode, dm));
    EXPECT_EQ(dm, c.drawMode);

    // Level-5 modes start with B-spline interpolation and smoothing 2; the others start linear
    // with 0. This agrees with the masks, where only level 5 has bits 12 and 13.
    const bool gen5 = c.level == pl5;
    EXPECT_EQ(p.InterpolateType(), gen5 ? itBSpline : itLinear);
    EXPECT_EQ(p.SmoothLevel(), gen5 ? 2 : 0);
    // The values every row shares.
    EXPECT_EQ(p.Density(), 1.0f);
    EXPECT_EQ(p.Space(), 0.1f);
    EXPECT_EQ(p.Effect1(), 0.0f);
    EXPECT_EQ(p.Effect2(), 0.0f);
    EXPECT_EQ(p.Effect3(), 0.0f);
    EXPECT_EQ(p.PrsGamma(), 1.0f);
    EXPECT_FALSE(p.PrsDensity() || p.PrsRadius() || p.UseGradient() || p.UseTone());
    EXPECT_FALSE(p.UserIcon() || p.UseShapeImage() || p.SmoothEdge() || p.Digitize());
    EXPECT_EQ(p.Radius(), 1.0f);
    EXPECT_EQ(p.MinRadius(), 0.0f);
    EXPECT_EQ(p.WholeDrawRadius(), 0.0f);
    EXPECT_EQ(p.HiDensityRadius(), 0.0f);
    EXPECT_EQ(p.Aspect(), 1.0f);
    EXPECT_EQ(p.Rotation(), 0.0f);
    EXPECT_EQ(p.Flat(), 0.0f);
    EXPECT_EQ(p.Add(), 0.0f);
    EXPECT_EQ(p.ShapeImageScale(), 1.0f);
    EXPECT_EQ(p.ShapeImage(), nullptr);
    // -1 is the id of a set that was not read from a tip.
    EXPECT_EQ(p.ShapeId(), -1);
    // Levels 1 and 2 count as legacy, levels 4 and 5 do not.
    EXPECT_EQ(isLegacyPaintLevel(p.PaintLevel()), c.level == pl1 || c.level == pl2);
}

// Each row becomes a test of its own, so a failing mode does not hide the ones after it.
INSTANTIATE_TEST_SUITE_P(Table, PaintModeDefaults, testing::ValuesIn(kModes), CaseName());

TEST(PaintParam, SetDefaultParamClearsIconImageAndValuesButKeepsShapeId) {
    TPaintParam p(pmPencil5);
    TMTC icon(4, 4);
    p.SetIconImage(&icon);
    TChannel ch(3, 2);
    p.SetShapeImage(&ch);
    p.SetDensity(0.5f);
    p.SetItemName("mine");
    ASSERT_TRUE(p.UserIcon() && p.UseShapeImage());
    // Moves to another mode and level in one call; the name changes from "mine" to the new mode's
    // default.
    p.SetDefaultParam(pmBlur2);
    EXPECT_EQ(p.Mode(), pmBlur2);
    EXPECT_EQ(p.PaintLevel(), pl1);
    EXPECT_EQ(p.AirMap(), pamNo);
    EXPECT_EQ(p.ItemName(), "ぼかし");
    EXPECT_FALSE(p.UserIcon());
    EXPECT_FALSE(p.UseShapeImage());
    EXPECT_EQ(p.ShapeImageSize().x, 0);
    EXPECT_EQ(p.Density(), 1.0f);
    EXPECT_EQ(p.ShapeId(), -1);
    // A value outside the modes keeps the mode and still resets.
    p.SetDensity(0.25f);
    // 22 is one past the last mode.
    p.SetDefaultParam(TPaintMode(22));
    EXPECT_EQ(p.Mode(), pmBlur2);
    EXPECT_EQ(p.Density(), 1.0f);
}

// The set stores ink, 255 minus the channel value: 10 gives 245, 200 gives 55, and an untouched 0
// gives 255.
TEST(PaintParam, ShapeImageStoresInkAsInvertedChannelRowsFromTheTop) {
    TPaintParam p(pmPencil4);
    TChannel ch(40, 10);
    *ch.seek(0, 0) = 10;  // top-left
    *ch.seek(39, 9) = 200;
    p.SetShapeImage(&ch);
    ASSERT_TRUE(p.UseShapeImage());
    ASSERT_NE(p.ShapeImage(), nullptr);
    EXPECT_EQ(p.ShapeImageSize().x, 40);
    EXPECT_EQ(p.ShapeImageSize().y, 10);
    EXPECT_EQ(p.ShapeImage()[0], 245);
    EXPECT_EQ(p.ShapeImage()[1], 255);
    // Pixel (39, 9) is byte 399, so the rows lie end to end with no padding between them.
    EXPECT_EQ(p.ShapeImage()[40 * 10 - 1], 55);
    // Radius reads 0 while the image is held; the real radius is scale x 40 / 2.
    p.SetRadius(7.0f);
    EXPECT_EQ(p.Radius(), 0.0f);
    // The scale acts on the image's 40 pixel side: 2.0 x 40 / 2 = 40.
    p.SetShapeImageScale(2.0f);
    EXPECT_EQ(p.RealRadius(), 40.0f);
    // Removing the image keeps the scale and shows the radius again.
    p.SetShapeImage(nullptr);
    EXPECT_FALSE(p.UseShapeImage());
    EXPECT_EQ(p.ShapeImageScale(), 2.0f);
    // The 7 set while the image was held was stored and not lost; the getter merely reported 0 in
    // the meantime.
    EXPECT_EQ(p.Radius(), 7.0f);
    EXPECT_EQ(p.RealRadius(), 7.0f);
}

// The raw byte overload takes its data as ink already, so unlike the channel overload it does not
// invert.
TEST(PaintParam, RawShapeBytesAreCopiedUnchangedAndBadSizesRefused) {
    TPaintParam p(pmPencil4);
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    p.SetShapeImage(bytes, sSize{3, 2});
    ASSERT_TRUE(p.UseShapeImage());
    EXPECT_EQ(std::vector<uint8_t>(p.ShapeImage(), p.ShapeImage() + 6),
              std::vector<uint8_t>(bytes, bytes + 6));
    // A zero side, a negative side and one above 10000. The first round also shows that a refused
    // size drops the image held before instead of keeping it.
    for (sSize bad : {sSize{0, 2}, sSize{3, -1}, sSize{10001, 1}}) {
        p.SetShapeImage(bytes, bad);
        EXPECT_FALSE(p.UseShapeImage());
        EXPECT_EQ(p.ShapeImage(), nullptr);
    }
    // Null data with a valid size ends the same way, with no image.
    p.SetShapeImage(nullptr, sSize{3, 2});
    EXPECT_FALSE(p.UseShapeImage());
}

TEST(PaintParam, ScaleRangeOfTheShapeImage) {
    TPaintParam p(pmPencil4);
    // Without an image the fixed limits.
    EXPECT_EQ(p.ScaleMin(), 0.01f);
    EXPECT_EQ(p.ScaleMax(), 5.0f);
    EXPECT_EQ(p.RealRadiusMin(), 0.1f);
    EXPECT_EQ(p.RealRadiusMax(), 500.0f);
    // 1000 x 2 bytes, a long thin shape that pulls the two limits apart.
    std::vector<uint8_t> bytes(1000 * 2, 0);
    p.SetShapeImage(bytes.data(), sSize{1000, 2});
    // The lower limit follows the short side and the upper one the long side, each worked out on
    // its own. Here the lower limit of 2.0 therefore lies above the upper limit of 0.512.
    EXPECT_EQ(p.ScaleMin(), 2.0f);          // 4 / 2
    EXPECT_EQ(p.ScaleMax(), 0.512f);        // 512 / 1000
    EXPECT_EQ(p.RealRadiusMin(), 1000.0f);  // 2 x 1000 / 2
    EXPECT_EQ(p.RealRadiusMax(), 256.0f);   // 0.512 x 1000 / 2

    struct Case {
        int32_t a, b;
        float lo, hi;
    };
    // max(0.01, 4 / min) and min(5, 512 / max); a zero side gives the plain limits.
    const Case cases[] = {{0, 0, 0.01f, 5.0f},
                          {0, 1024, 0.01f, 0.5f},
                          {800, 400, 0.01f, 0.64f},
                          {50, 100, 0.08f, 5.0f},
                          {1, 1, 4.0f, 5.0f}};
    // For 800 x 400 the limits are 4 / 400 = 0.01 and 512 / 800 = 0.64. For 50 x 100 they are 4 /
    // 50 = 0.08 and 512 / 100 = 5.12, which is held to 5. The sides may come in either order.
    for (const Case& c : cases) {
        // No row expects -1, so an output that was never assigned would show.
        float lo = -1;
        float hi = -1;
        calcShapeImageScaleRange(c.a, c.b, lo, hi);
        EXPECT_EQ(lo, c.lo) << c.a << "x" << c.b;
        EXPECT_EQ(hi, c.hi) << c.a << "x" << c.b;
    }
}

TEST(PaintParam, IconIsACopyOrTheBuiltInIconOfTheMode) {
    TPaintParam p(pmSpread4);
    // Built-in icons are otherwise found by draw mode. Spread4 shares its draw mode with
    // FingerTip4 and takes its icon from the extra ones.
    EXPECT_EQ(p.IconImage(), getBuiltinIconExtra(0));
    p.SetDefaultParam(pmBlur2);
    EXPECT_EQ(p.IconImage(), getBuiltinIcon(DM_BLUR2));
    TMTC icon(5, 3);
    icon.fillAll(0x11223344);
    p.SetIconImage(&icon);
    ASSERT_TRUE(p.UserIcon());
    // A different address proves the set keeps its own copy, so the caller's image may change or
    // go away afterwards.
    ASSERT_NE(p.IconImage(), &icon);
    EXPECT_EQ(p.IconImage()->m_dwWidth, 5);
    EXPECT_EQ(p.IconImage()->getColor(4, 2), 0x11223344u);
    // An empty image leaves no user icon.
    TMTC empty;
    // This also removes the user icon set above, after which the mode's built-in one is returned
    // again.
    p.SetIconImage(&empty);
    EXPECT_FALSE(p.UserIcon());
    EXPECT_EQ(p.IconImage(), getBuiltinIcon(DM_BLUR2));
}

TEST(PaintParam, EffectLabelsAndHints) {
    // The editor text comes from getEffectLabel and the palette text from GetEffectName. Among
    // these rows they differ just for the third watercolour effect.
    struct Case {
        TPaintMode mode;
        int32_t index;
        const char* editor;
        const char* palette;
    };
    // A mode without its own text for an effect gets the general label, and so does an index
    // outside 0 to 2, such as 3 or -1.
    const Case cases[] = {
        {pmWaterColor1, 0, "のばし効果", "のばし効果"},
        {pmWaterColor4, 1, "ぼかし効果", "ぼかし効果"},
        {pmWaterColor5, 2, "影響距離", "効果の影響距離"},
        {pmBlur2, 0, "ぼかし強度", "ぼかし強度"},
        {pmBlur4, 1, "効果", "効果"},
        {pmBurn1, 0, "露出量", "露出量"},
        {pmDodge4, 2, "効果", "効果"},
        {pmPencil5, 0, "効果", "効果"},
        {pmWaterColor1, 3, "効果", "効果"},
        {pmBurn4, -1, "効果", "効果"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getEffectLabel(c.mode, c.index), c.editor) << int(c.mode) << "/" << c.index;
        TPaintParam p(c.mode);
        EXPECT_EQ(p.GetEffectName(c.index), c.palette) << int(c.mode) << "/" << c.index;
    }
    TPaintParam wc(pmWaterColor5);
    // The hint has two parts around the bar: the palette name, then the same name with a suffix
    // for changing it.
    EXPECT_EQ(wc.GetEffectHint(2), "効果の影響距離|効果の影響距離の変更");
}

TEST(PaintParam, ReadCopiesEverythingFromAnotherSet) {
    TPaintParam src(pmWaterColor5);
    src.SetItemName("筆");
    src.SetDensity(0.3f);
    src.SetSpace(0.25f);
    src.SetEffect1(10);
    src.SetEffect2(20);
    src.SetEffect3(30);
    src.SetPrsGamma(1.5f);
    src.SetPrsDensity(true);
    src.SetUseTone(true);
    // Smoothing 4 and linear interpolation are not the WaterColor5 defaults, so a copy that only
    // reset to the mode would fail below.
    src.SetSmoothLevel(4);
    src.SetInterpolateType(itLinear);
    src.SetMinRadius(0.2f);
    src.SetAspect(0.5f);
    src.SetRotation(45);
    src.SetAirMap(pamCircle);
    src.SetFlat(0.1f);
    src.SetAdd(0.05f);
    src.SetDigitize(true);
    TMTC icon(2, 2);
    src.SetIconImage(&icon);
    const uint8_t bytes[4] = {9, 8, 7, 6};
    src.SetShapeImage(bytes, sSize{2, 2});
    src.SetShapeImageScale(1.5f);

    bool ok = false;
    TPaintParam dst(src, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(dst.Mode(), pmWaterColor5);
    EXPECT_EQ(dst.ItemName(), "筆");
    EXPECT_EQ(dst.Density(), 0.3f);
    EXPECT_EQ(dst.Space(), 0.25f);
    EXPECT_EQ(dst.Effect3(), 30.0f);
    EXPECT_EQ(dst.PrsGamma(), 1.5f);
    EXPECT_TRUE(dst.PrsDensity());
    EXPECT_TRUE(dst.UseTone());
    EXPECT_EQ(dst.SmoothLevel(), 4);
    EXPECT_EQ(dst.InterpolateType(), itLinear);
    EXPECT_EQ(dst.Rotation(), 45.0f);
    EXPECT_EQ(dst.AirMap(), pamCircle);
    EXPECT_EQ(dst.Add(), 0.05f);
    EXPECT_TRUE(dst.Digitize());
    EXPECT_TRUE(dst.UserIcon());
    // Icon and shape image are both copied deep; the two sets share no buffers, and changing one
    // leaves the other alone.
    EXPECT_NE(dst.IconImage(), src.IconImage());
    ASSERT_TRUE(dst.UseShapeImage());
    EXPECT_NE(dst.ShapeImage(), src.ShapeImage());
    EXPECT_EQ(dst.ShapeImage()[3], 6);
    EXPECT_EQ(dst.ShapeImageScale(), 1.5f);

    // Without a shape image in the source the scale goes back to 1.
    src.SetShapeImage(nullptr);
    // Removing the image leaves the source's own scale at 1.5, so the 1 in dst comes from the
    // copying and not from the source.
    EXPECT_TRUE(dst.Read(&src));
    EXPECT_FALSE(dst.UseShapeImage());
    EXPECT_EQ(dst.ShapeImageScale(), 1.0f);
    EXPECT_FALSE(dst.Read(static_cast<const TPaintParam*>(nullptr)));
}

// ---- lookups ----

TEST(PaintModeTables, Level2PensBrushKindsAndDrawModes) {
    // Indexed by the level-2 pen type, 0 to 7.
    const TPaintMode penModes[8] = {pmPencil1, pmEraser1,    pmWaterColor1, pmAirBrush1,
                                    pmBlur1,   pmFingerTip1, pmBurn1,       pmDodge1};
    for (uint8_t pen = 0; pen < 8; ++pen) EXPECT_EQ(level2PenTypeToPaintMode(pen), penModes[pen]);
    EXPECT_EQ(level2PenTypeToPaintMode(8), kNoPaintValue);

    // Indexed by mode. Blur1 and Blur2 both give pen 4, which leads back to Blur1, so Blur2 does
    // not survive the trip through a pen type. Modes from 9 up have no level-2 pen.
    const uint8_t modePens[22] = {0,   1,   2,   3,   4,   4,   5,   6,   7,   255, 255,
                                  255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    for (uint8_t m = 0; m < 22; ++m) EXPECT_EQ(paintModeToLevel2PenType(m), modePens[m]) << int(m);
    EXPECT_EQ(paintModeToLevel2PenType(200), kNoPaintValue);

    TDrawMode dm = DM_PEN;
    ASSERT_TRUE(getLevel2PenDrawMode(pp2FingerTip, dm));
    EXPECT_EQ(dm, DM_RUBPEN);
    EXPECT_FALSE(getLevel2PenDrawMode(8, dm));

    // The 13 method types are the level-4 and level-5 modes counted from 0, so the two numbers
    // differ by 9.
    for (uint8_t t = 0; t < 13; ++t) {
        EXPECT_EQ(methodTypeToPaintMode(t), t + 9);
        EXPECT_EQ(paintModeToMethodType(uint8_t(t + 9)), t);
    }
    EXPECT_EQ(methodTypeToPaintMode(13), kNoPaintValue);
    // Dodge1 is mode 8, the last one below the first method type.
    EXPECT_EQ(paintModeToMethodType(pmDodge1), kNoPaintValue);
    EXPECT_EQ(paintModeToMethodType(22), kNoPaintValue);

    // Indexed by draw mode. The answers are legacy modes throughout, although levels 4 and 5 use
    // the same draw modes.
    const TPaintMode dmModes[9] = {pmPencil1,   pmWaterColor1, pmBlur1, pmEraser1, pmBlur2,
                                   pmAirBrush1, pmFingerTip1,  pmBurn1, pmDodge1};
    for (uint32_t d = 0; d < 9; ++d) {
        // AirBrush5 is in none of the expected answers, so a lookup that forgot to write its
        // output would be caught.
        TPaintMode m = pmAirBrush5;
        ASSERT_TRUE(drawModeToPaintMode(d, m));
        EXPECT_EQ(m, dmModes[d]);
    }
    TPaintMode m = pmAirBrush5;
    EXPECT_FALSE(drawModeToPaintMode(9, m));
    EXPECT_EQ(m, pmAirBrush5);
}

// The level decides which other argument counts: levels 4 and 5 go by the method type, levels 1
// and 2 by the pen.
TEST(PaintModeTables, ModeOfLevelMethodAndPen) {
    EXPECT_EQ(getPaintModeOf(pl4, pmtSpread, 3), pmSpread4);
    EXPECT_EQ(getPaintModeOf(pl5, pmtAirBrush5, 0), pmAirBrush5);
    EXPECT_EQ(getPaintModeOf(pl1, pmtSpread, pp2AirBrush), pmAirBrush1);
    EXPECT_EQ(getPaintModeOf(pl2, 0, pp2Dodge), pmDodge1);
    // The number 4 is not the value of pl4, as the different result shows; the answer follows the
    // pen argument here.
    EXPECT_EQ(getPaintModeOf(TPaintLevel(4), pmtSpread, 3), 3);
    EXPECT_EQ(getPaintModeOf(pl4, 13, 3), kNoPaintValue);
}

TEST(PaintModeTables, RenderAttributesBothWays) {
    struct Case {
        uint8_t renderMode, sub, type;
        uint8_t mode;
    };
    // In the type, 0x10 marks level 5 and 0x01 turns the standard render mode from air brush to
    // pencil. Blur, spread and burn have no level-5 mode, so they stay at level 4 even with 0x10
    // set. For GammaL a sub mode of 0 is burn, and the 3 used here reads as dodge.
    const Case cases[] = {
        {PRMODE_Std, 0, 0x01, pmPencil4},       {PRMODE_Std, 0, 0x00, pmAirBrush4},
        {PRMODE_Std, 0, 0x11, pmPencil5},       {PRMODE_Std, 0, 0x10, pmAirBrush5},
        {PRMODE_WC, 0, 0x00, pmWaterColor4},    {PRMODE_WC, 0, 0x10, pmWaterColor5},
        {PRMODE_Blur, 0, 0x00, pmBlur4},        {PRMODE_Blur, 0, 0x10, pmBlur4},
        {PRMODE_Erase, 0, 0x00, pmEraser4},     {PRMODE_Erase, 0, 0x10, pmEraser5},
        {PRMODE_RubSingle, 0, 0x10, pmSpread4}, {PRMODE_RubDouble, 0, 0, pmFingerTip4},
        {PRMODE_GammaL, 0, 0x10, pmBurn4},      {PRMODE_GammaL, 3, 0, pmDodge4},
        {PRMODE_MAX_NUM, 0, 0, kNoPaintValue},  {200, 0, 0x11, kNoPaintValue},
    };
    for (const Case& c : cases) {
        SPenRenderAttr a;
        a.renderMode = c.renderMode;
        a.subRenderMode = c.sub;
        a.renderType = c.type;
        EXPECT_EQ(getPaintModeOfMethod(a), c.mode) << int(c.renderMode) << "/" << int(c.type);
        // The method type must agree with the one derived from the mode, including for attributes
        // that name no mode.
        EXPECT_EQ(getMethodTypeOfMethod(a), paintModeToMethodType(c.mode));
    }

    struct Build {
        uint8_t mode;
        uint8_t renderMode, sub, type;
    };
    // The attributes a mode is written with. Dodge is written with sub mode 1, although reading
    // accepts other values as well.
    const Build builds[] = {
        {pmPencil4, PRMODE_Std, 0, 0x01},    {pmEraser4, PRMODE_Erase, 0, 0},
        {pmWaterColor4, PRMODE_WC, 0, 0},    {pmAirBrush4, PRMODE_Std, 0, 0},
        {pmBlur4, PRMODE_Blur, 0, 0},        {pmFingerTip4, PRMODE_RubDouble, 0, 0},
        {pmSpread4, PRMODE_RubSingle, 0, 0}, {pmBurn4, PRMODE_GammaL, 0, 0},
        {pmDodge4, PRMODE_GammaL, 1, 0},     {pmPencil5, PRMODE_Std, 0, 0x11},
        {pmEraser5, PRMODE_Erase, 0, 0x10},  {pmWaterColor5, PRMODE_WC, 0, 0x10},
        {pmAirBrush5, PRMODE_Std, 0, 0x10},
    };
    for (const Build& b : builds) {
        SPenRenderAttr a;
        // Stale values in two fields that the modes do not set; the function has to clear the
        // whole record before filling it.
        a.shapeMode = 9;
        a.param1 = LDATA(77);
        ASSERT_TRUE(paintModeToRenderAttr(b.mode, a)) << int(b.mode);
        EXPECT_EQ(a.renderMode, b.renderMode) << int(b.mode);
        EXPECT_EQ(a.subRenderMode, b.sub) << int(b.mode);
        EXPECT_EQ(a.renderType, b.type) << int(b.mode);
        EXPECT_EQ(a.shapeMode, 0);
        EXPECT_EQ(a.param1.all, 0);
        // Each of these modes must be found again from the attributes it produced.
        EXPECT_EQ(getPaintModeOfMethod(a), b.mode);
    }
    SPenRenderAttr a;
    // Shows that the record is cleared even when the mode has no render attributes and the call
    // returns false.
    a.renderType = 5;
    EXPECT_FALSE(paintModeToRenderAttr(pmDodge1, a));
    EXPECT_EQ(a.renderType, 0);
    EXPECT_FALSE(paintModeToRenderAttr(22, a));
}

TEST(PaintModeTables, AirMapConversions) {
    // The air brush maps have no gamma or square profile, so those two become FLAT90 together with
    // flat, and converting back cannot recover them.
    const uint8_t toAir[8] = {ABMAP_LINEAR, ABMAP_FLAT90,   ABMAP_FLAT90, ABMAP_CIRCLE,
                              ABMAP_FLAT90, ABMAP_ROUNDTOP, ABMAP_PINTOP, 255};
    // A grade map has no flat profile, so index 2 shares the circle with index 3.
    const uint8_t toGrade[8] = {GMAP_LINEAR, GMAP_GAMMA,    GMAP_CIRCLE, GMAP_CIRCLE,
                                GMAP_SQUARE, GMAP_ROUNDTOP, GMAP_PINTOP, 255};
    for (uint8_t m = 0; m < 8; ++m) {
        EXPECT_EQ(paintAirMapToAirMap(m), toAir[m]) << int(m);
        EXPECT_EQ(paintAirMapToGradeMap(m), toGrade[m]) << int(m);
    }
    EXPECT_EQ(paintAirMapToAirMap(8), kNoPaintValue);
    EXPECT_EQ(paintAirMapToGradeMap(8), kNoPaintValue);

    const TPaintAirMap fromAir[6] = {pamFlat, pamCircle, pamRoundTop, pamLinear, pamPinTop, pamNo};
    for (uint8_t m = 0; m < 6; ++m) EXPECT_EQ(airMapToPaintAirMap(m), fromAir[m]) << int(m);
    // An unknown number gives pamNo and not kNoPaintValue, since the result here is a
    // TPaintAirMap.
    EXPECT_EQ(airMapToPaintAirMap(255), pamNo);
    const TPaintAirMap fromGrade[7] = {pamCircle, pamSquare, pamRoundTop, pamLinear,
                                       pamGamma,  pamPinTop, pamNo};
    for (uint8_t m = 0; m < 7; ++m) EXPECT_EQ(gradeMapToPaintAirMap(m), fromGrade[m]) << int(m);
    // 0x83 is 3 with the top bit set. It must not be taken for 3, the linear map, so the whole
    // byte counts.
    EXPECT_EQ(gradeMapToPaintAirMap(0x83), pamNo);
}

TEST(PaintModeTables, BlendModesAndLayerModes) {
    // Indexed by blend mode. The loop checks both directions, so a layer mode may stand here only
    // once.
    const TLayerMode layer[22] = {
        LM_STD,       LM_LIGHT,      LM_SCR,         LM_DODGE,      LM_ADD,  LM_DARK,
        LM_MUL,       LM_BURN,       LM_SUBNEG,      LM_SUB,        LM_OVLY, LM_SOFTLIGHT,
        LM_HARDLIGHT, LM_VIVIDLIGHT, LM_LINEARLIGHT, LM_PINLIGHT,   LM_DIF,  LM_EXCLUSION,
        LM_HUE,       LM_SATURATION, LM_COLOR,       LM_LUMINOSITY,
    };
    for (uint8_t b = 0; b < 22; ++b) {
        EXPECT_EQ(blendModeToLayerMode(b), layer[b]) << int(b);
        EXPECT_EQ(layerModeToBlendMode(layer[b]), b) << int(b);
    }
    // Unlike the mode lookups, unknown values fall back to the standard mode in both directions,
    // which leaves the caller with a usable mode.
    EXPECT_EQ(layerModeToBlendMode(LM_MAX_NUM), bmStandard);
    EXPECT_EQ(layerModeToBlendMode(250), bmStandard);
    EXPECT_EQ(blendModeToLayerMode(22), LM_STD);
}

// One past the last mode must give harmless answers and never read beyond the table: no
// parameters, no air map, no icon.
TEST(PaintModeTables, ValuesOutsideTheModesGetTheNoneAnswers) {
    const TPaintMode bad = TPaintMode(22);
    EXPECT_EQ(getPaintModeParamTypes(bad), 0u);
    EXPECT_EQ(getPaintModeAirMapType(bad), pamtNo);
    EXPECT_EQ(getPaintModeDefaultAirMap(bad), pamNo);
    EXPECT_EQ(getPaintModeDefaultName(bad), "");
    EXPECT_EQ(getPaintModeIcon(bad), nullptr);
    // Set to a value of its own to show that the failed lookup leaves the output alone.
    TDrawMode dm = DM_WC;
    EXPECT_FALSE(getPaintModeDrawMode(bad, dm));
    EXPECT_EQ(dm, DM_WC);
}

}  // namespace
