// The layer and mask properties dialogs' state: what they show of a layer and what OK answers.

#include <gtest/gtest.h>

#include <cstdint>

#include "shell/layeroptionstate.h"

namespace {

// The common starting point, with levels picked for their percentages: 51 is exactly 20 %, while
// 128 is 50.2 % and shows how the field rounds.
TLayerOptionValue layerValue() {
    TLayerOptionValue v;
    v.X = 10;
    v.Y = 20;
    v.Name = "レイヤ1";
    v.LayerMode = LM_MUL;
    v.Opaque = 128;
    v.Dither = false;
    v.DitherDensity = 51;
    return v;
}

}  // namespace

TEST(LayerOptionStateTest, ShowsTheLayer) {
    CLayerOptionState s(layerValue(), sSize{6000, 300}, sSize{640, 480});
    EXPECT_FALSE(s.isMask());
    EXPECT_EQ(s.caption(), "レイヤのプロパティ");
    EXPECT_EQ(s.name(), "レイヤ1");
    EXPECT_EQ(s.modeItem(), 6);
    EXPECT_EQ(s.opacityText(), "50");  // 128 x 100 / 255 = 50.2
    EXPECT_EQ(s.ditherText(), "20");   // 51 x 100 / 255 = 20
    EXPECT_FALSE(s.dither());
    EXPECT_FALSE(s.ditherControlsEnabled());
    EXPECT_EQ(s.xText(), "10");
    EXPECT_EQ(s.yText(), "20");
    EXPECT_EQ(s.widthText(), "6000");
    EXPECT_EQ(s.heightText(), "300");
    // Wider than the document: the crop may be chosen.
    EXPECT_TRUE(s.cropEnabled());
    EXPECT_TRUE(s.positionEnabled());
    // Each range comes from its own side of the image: 6000 wide is limited to 10000 - 6000 =
    // 4000, while 300 high gives 300 either way.
    EXPECT_EQ(s.NumX().ValueMin(), -4000.0f);
    EXPECT_EQ(s.NumX().ValueMax(), 4000.0f);
    EXPECT_EQ(s.NumY().ValueMin(), -300.0f);
    EXPECT_EQ(s.NumY().ValueMax(), 300.0f);
    // OK without a change answers what it was given.
    const TLayerOptionValue r = s.layerResult();
    // A fresh copy of the input, compared field by field. Opacity 128 is shown as the rounded "50"
    // and must still come back as 128.
    const TLayerOptionValue v = layerValue();
    EXPECT_EQ(r.X, v.X);
    EXPECT_EQ(r.Y, v.Y);
    EXPECT_EQ(r.Name, v.Name);
    EXPECT_EQ(r.LayerMode, v.LayerMode);
    EXPECT_EQ(r.Opaque, v.Opaque);
    EXPECT_EQ(r.Dither, v.Dither);
    EXPECT_EQ(r.DitherDensity, v.DitherDensity);
    EXPECT_FALSE(r.Crop);
}

TEST(LayerOptionStateTest, StoredPositionWidensTheRange) {
    TLayerOptionValue v = layerValue();
    // Lies outside the usual -4000 to 4000 of a 6000 pixel side. Only the lower end moves to
    // include it, so typing -5000 stops at -4500 and not at -4000.
    v.X = -4500;
    CLayerOptionState s(v, sSize{6000, 300}, sSize{640, 480});
    EXPECT_EQ(s.NumX().ValueMin(), -4500.0f);
    EXPECT_EQ(s.NumX().ValueMax(), 4000.0f);
    s.typeX("-5000");
    EXPECT_EQ(s.layerResult().X, -4500);
}

TEST(LayerOptionStateTest, PositionsRoundHalfAwayFromZero) {
    struct Case {
        const char* typed;
        int32_t x;
    };
    // Adding 0.5 and truncating would turn -2.5 into -2, so the negative halves matter. 9999 is
    // first limited to the range of a 640 pixel side, which ends at 640.
    const Case cases[] = {{"-2.5", -3}, {"2.5", 3}, {"2.4", 2}, {"-2.4", -2}, {"9999", 640}};
    for (const Case& c : cases) {
        // A new state for each case, so no typed value carries over to the next.
        CLayerOptionState s(layerValue(), sSize{640, 480}, sSize{640, 480});
        s.typeX(c.typed);
        EXPECT_EQ(s.layerResult().X, c.x) << c.typed;
    }
}

TEST(LayerOptionStateTest, CropOnlyWhereTheImageIsLarger) {
    struct Case {
        sSize image;
        bool enabled;
    };
    // One larger side is enough; an equal or smaller image leaves nothing outside the document to
    // cut.
    const Case cases[] = {
        {{640, 480}, false}, {{641, 480}, true}, {{640, 481}, true}, {{320, 200}, false}};
    for (const Case& c : cases) {
        CLayerOptionState s(layerValue(), c.image, sSize{640, 480});
        EXPECT_EQ(s.cropEnabled(), c.enabled) << c.image.x << "x" << c.image.y;
        // Ticking the box while it is disabled must not reach the answer.
        s.setCrop(true);
        EXPECT_EQ(s.layerResult().Crop, c.enabled);
    }
}

TEST(LayerOptionStateTest, DitherSwitchEnablesItsControls) {
    TLayerOptionValue v = layerValue();
    v.Dither = true;
    CLayerOptionState s(v, sSize{640, 480}, sSize{640, 480});
    EXPECT_TRUE(s.ditherControlsEnabled());
    int changes = 0;
    s.setOnChanged([&] { ++changes; });
    s.setDither(false);
    EXPECT_FALSE(s.ditherControlsEnabled());
    // One switch gives one notification. The count is checked before the later setters run, so
    // theirs are not covered here.
    EXPECT_EQ(changes, 1);
    s.setDither(true);
    // Slider positions are fractions from 0 to 1: 0.5 is 50 %, and 1.0 is the full level 255.
    s.setDitherPosition(0.5f);
    s.setOpacityPosition(1.0f);
    s.chooseMode(0);
    const TLayerOptionValue r = s.layerResult();
    EXPECT_TRUE(r.Dither);
    EXPECT_EQ(r.DitherDensity, 128);  // 50 x 2.55 + 0.5
    EXPECT_EQ(r.Opaque, 255);
    EXPECT_EQ(r.LayerMode, LM_STD);
}

TEST(LayerOptionStateTest, MaskWithAndWithoutImage) {
    TMaskOptionValue v;
    v.X = 3;
    v.Y = -2;
    v.Name = "選択1";
    // The flag says whether the mask has an image. The 800 pixel width exceeds the document's 640,
    // which allows the crop, and it also gives the X range its end of 800.
    CLayerOptionState with(v, true, sSize{800, 480}, sSize{640, 480});
    EXPECT_TRUE(with.isMask());
    EXPECT_EQ(with.caption(), "マスクのプロパティ");
    EXPECT_TRUE(with.positionEnabled());
    EXPECT_TRUE(with.cropEnabled());
    EXPECT_EQ(with.NumX().ValueMax(), 800.0f);
    // Masks round as layers do: -7.5 goes away from zero to -8.
    with.typeY("-7.5");
    with.setCrop(true);
    const TMaskOptionValue r = with.maskResult();
    EXPECT_EQ(r.X, 3);
    EXPECT_EQ(r.Y, -8);
    EXPECT_TRUE(r.Crop);
    EXPECT_EQ(r.Name, "選択1");

    // The same sizes without an image: the wider side no longer allows a crop, and the position is
    // answered as it was given.
    CLayerOptionState without(v, false, sSize{800, 480}, sSize{640, 480});
    EXPECT_FALSE(without.positionEnabled());
    EXPECT_FALSE(without.cropEnabled());
    without.setCrop(true);
    EXPECT_FALSE(without.maskResult().Crop);
    EXPECT_EQ(without.maskResult().X, 3);
}
