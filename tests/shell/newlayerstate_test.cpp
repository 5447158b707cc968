// The new layer dialog's state: the neutral colour of a mode, the colour and opacity it
// answers.

#include <gtest/gtest.h>

#include <cstdint>

#include "shell/newlayerstate.h"

// Drives a CNewLayerState without a window. Each case starts from a fresh state, makes the choices
// a user would make, then reads back the texts, the selected rows and the value that result()
// builds around the name it is given. The order of calls matters: choosing a different mode also
// sets the colour row, so a colour picked earlier can be replaced, while one picked afterwards
// holds.
TEST(NewLayerStateTest, Opening) {
    CNewLayerState s;
    EXPECT_EQ(s.modeItem(), 0);
    EXPECT_EQ(s.colorItem(), 0);
    EXPECT_TRUE(s.transparent());
    EXPECT_EQ(s.opacityText(), "100");
    EXPECT_FLOAT_EQ(s.opacityPosition(), 1.0f);
    EXPECT_EQ(s.colorText(0), "白");
    EXPECT_EQ(s.colorText(1), "黒");
    EXPECT_EQ(s.colorText(2), "グレー");
    // A row past the last colour gives an empty text instead of failing.
    EXPECT_EQ(s.colorText(3), "");
    EXPECT_EQ(getInitialColorName(3), "");
    EXPECT_EQ(getInitialColorName(-1), "");
    const TNewLayerValue v = s.result("レイヤ2");
    EXPECT_EQ(v.Name, "レイヤ2");
    EXPECT_EQ(v.LayerMode, LM_STD);
    EXPECT_EQ(v.Opaque, 255);
    // Transparent is on at the start, so white comes back with its RGB intact and alpha 0.
    EXPECT_EQ(v.Color, 0x00FFFFFFu);
}

TEST(NewLayerStateTest, ColourAndTransparency) {
    struct Case {
        int32_t item;
        bool transparent;
        uint32_t color;
    };
    const Case cases[] = {
        {0, true, 0x00FFFFFFu},  {0, false, 0xFFFFFFFFu}, {1, true, 0x00000000u},
        {1, false, 0xFF000000u}, {2, true, 0x007F7F7Fu},  {2, false, 0xFF7F7F7Fu},
    };
    for (const Case& c : cases) {
        CNewLayerState s;
        s.chooseColor(c.item);
        s.setTransparent(c.transparent);
        EXPECT_EQ(s.result("").Color, c.color) << c.item << " " << c.transparent;
    }
}

TEST(NewLayerStateTest, NeutralColourOfTheMode) {
    struct Case {
        int32_t modeItem;
        int32_t selected;
        const char* texts[3];
    };
    const Case cases[] = {
        // Screen: neutral, fill black.
        {2, 1, {"白", "黒( 中性色 )", "グレー"}},
        // Multiply: neutral, fill white.
        {6, 0, {"白( 中性色 )", "黒", "グレー"}},
        // Overlay: neutral, fill grey.
        {10, 2, {"白", "黒", "グレー( 中性色 )"}},
        // Vivid light: not neutral; hue: not neutral.
        {13, 0, {"白", "黒", "グレー"}},
        {18, 0, {"白", "黒", "グレー"}},
    };
    for (const Case& c : cases) {
        CNewLayerState s;
        // Starting from grey shows that chooseMode moves the row: the modes without a neutral
        // colour go back to white, row 0. For overlay the row is 2 either way, so only the marked
        // text tells.
        s.chooseColor(2);
        s.chooseMode(c.modeItem);
        EXPECT_EQ(s.colorItem(), c.selected) << c.modeItem;
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(s.colorText(i), c.texts[i]) << c.modeItem;
    }
}

TEST(NewLayerStateTest, AnotherModeRestoresThePlainNames) {
    CNewLayerState s;
    s.chooseMode(2);
    ASSERT_EQ(s.colorText(1), "黒( 中性色 )");
    s.chooseMode(0);
    EXPECT_EQ(s.colorText(1), "黒");
    EXPECT_EQ(s.colorItem(), 0);
    EXPECT_EQ(s.result("").LayerMode, LM_STD);
}

TEST(NewLayerStateTest, SameRowKeepsTheUsersColour) {
    // Choosing the mode already chosen leaves the colour the user picked since.
    CNewLayerState s;
    // This selects white, row 0, so row 2 at the end can only be the user's own pick.
    s.chooseMode(6);
    s.chooseColor(2);
    s.chooseMode(6);
    EXPECT_EQ(s.colorItem(), 2);
    EXPECT_EQ(s.result("").LayerMode, LM_MUL);
}

TEST(NewLayerStateTest, Opacity) {
    struct Case {
        const char* typed;
        const char* shown;
        int32_t level;
    };
    // The level comes from the typed fraction, not from the rounded text: 33 would give 84.15 +
    // 0.5, cut to 84, where 33.3 gives 85.
    const Case cases[] = {
        {"50", "50", 128},                        // 127.5 + 0.5
        {"0", "0", 0},      {"150", "100", 255},  // limited to 100
        {"33.3", "33", 85},                       // 84.915 + 0.5 = 85.415
        {"-4", "4", 10},  // no sign in a range without negatives: 4, 10.2 + 0.5
    };
    for (const Case& c : cases) {
        CNewLayerState s;
        s.typeOpacity(c.typed);
        EXPECT_EQ(s.opacityText(), c.shown) << c.typed;
        EXPECT_EQ(s.result("").Opaque, c.level) << c.typed;
    }
}

TEST(NewLayerStateTest, TrackbarFollowsTheNumber) {
    CNewLayerState s;
    int changes = 0;
    s.setOnChanged([&] { ++changes; });
    s.setOpacityPosition(0.25f);
    EXPECT_EQ(s.opacityText(), "25");
    EXPECT_FLOAT_EQ(s.opacityPosition(), 0.25f);
    EXPECT_EQ(s.result("").Opaque, 64);  // 63.75 + 0.5 = 64.25
    // One move notifies once, although both text and position change; reading them back adds no
    // call.
    EXPECT_EQ(changes, 1);
}
