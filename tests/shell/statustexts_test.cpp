/*
 * Checks the functions that form the status bar's texts, lay out its parts, find the part under a
 * point and build its menus. Each takes its values as arguments, so no form, document or tablet is
 * set up here. The layout and the hit test belong together: the widths set the edges at which the
 * hit test passes from one part to the next. The menu functions take whether the entries are
 * enabled, and the current value, which decides the mark. Most of the values sit on a rounding or
 * range limit, where a changed comparison would show first.
 */
#include "shell/statustexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(StatusTextsTest, MemoryFiguresChangeUnitAboveEachPowerOf1024) {
    struct SCase {
        TStatusType kind;
        uint64_t bytes;
        const char* text;
    };
    // At most 1024: the bytes as they are; above 1024: n / 1024 with two decimals, above
    // 1048576: n / 1048576, above 1073741824: n / 1073741824.
    const SCase cases[] = {
        {stAll, 0, "使用メモリ : 0 Bytes"},
        {stAll, 1024, "使用メモリ : 1024 Bytes"},
        {stLayer, 1025, "レイヤ : 1.00 KB"},           // 1025 / 1024 = 1.00098
        {stUndo, 1536, "アンドゥ : 1.50 KB"},          // 1536 / 1024 = 1.5
        {stUndo, 1152, "アンドゥ : 1.13 KB"},          // 1.125, half away from zero
        {stAll, 1048576, "使用メモリ : 1024.00 KB"},   // not above 1048576
        {stAll, 1048577, "使用メモリ : 1.00 MB"},      // 1.00000095
        {stLayer, 1073741824, "レイヤ : 1024.00 MB"},  // not above 1073741824
        {stLayer, 1073741825, "レイヤ : 1.00 GB"},
        {stUndo, 5368709120u, "アンドゥ : 5.00 GB"},        // 5 x 2^30, beyond 32 bits
        {stAll, 3 * 1048576u / 2, "使用メモリ : 1.50 MB"},  // 1572864 / 1048576
    };
    // The byte count is added to the failure message, since the rows share this one line.
    for (const SCase& c : cases) EXPECT_EQ(statusMemoryText(c.kind, c.bytes), c.text) << c.bytes;
}

TEST(StatusTextsTest, ZoomRotationAndSizeTexts) {
    EXPECT_EQ(statusZoomText(100.0f), "100.0 %");
    EXPECT_EQ(statusZoomText(100.0f / 12.0f), "8.3 %");  // 8.333
    // 1/16 is 6.25 % exactly: rounded half away from zero like the menu's "6.3%".
    EXPECT_EQ(statusZoomText(6.25f), "6.3 %");
    EXPECT_EQ(statusZoomText(1600.0f), "1600.0 %");
    // The view angle negated.
    EXPECT_EQ(statusRotText(-90.0f), "90.0 °");
    // A view angle above zero is shown with a minus sign, the reverse of the line before it.
    EXPECT_EQ(statusRotText(45.0f), "-45.0 °");
    // 271.25 is exact in a float, so this is a true tie: away from zero gives 271.3, where half to
    // even would give 271.2.
    EXPECT_EQ(statusRotText(-271.25f), "271.3 °");
    // An upright view (and one a hair off it) shows no minus sign.
    EXPECT_EQ(statusRotText(0.0f), "0.0 °");
    // Negated this is -0.02, which rounds to zero at one decimal; the minus sign has to go as
    // well, or the text would read -0.0.
    EXPECT_EQ(statusRotText(0.02f), "0.0 °");
    EXPECT_EQ(statusResoText(640, 480), "640 × 480 px");
    EXPECT_STREQ(statusTabletEnabledText(true), "On");
    EXPECT_STREQ(statusTabletEnabledText(false), "Off");
    EXPECT_EQ(statusTabletTypeText(0), "タブレット 1");
    EXPECT_EQ(statusTabletTypeText(1), "タブレット 2");
    EXPECT_STREQ(statusTabletModeText(true), "タブレット座標");
    EXPECT_STREQ(statusTabletModeText(false), "OS 座標");
}

TEST(StatusTextsTest, PartsAreLaidFromTheLeftTheHintTakingTheRest) {
    const auto w = statusPartWidths(1000);
    // The fixed parts add up to 64 + 64 + 128 + 32 + 80 + 112 = 480, so the hint gets 520 of 1000.
    // At a width of 300 the same sum would give -180, which is held at 0.
    const std::array<int32_t, kStatusPartCount> want = {64, 64, 128, 1000 - 480, 32, 80, 112};
    EXPECT_EQ(w, want);
    // A bar narrower than the fixed parts leaves the hint part no width.
    EXPECT_EQ(statusPartWidths(300)[stiHint], 0);
    EXPECT_EQ(statusPartStyle(stiZoom).bevel, sbRaised);
    EXPECT_TRUE(statusPartStyle(stiRot).centred);
    EXPECT_FALSE(statusPartStyle(stiHint).centred);
    EXPECT_EQ(statusPartStyle(stiHint).bevel, sbNone);
    EXPECT_EQ(statusPartStyle(stiReso).bevel, sbSunken);
}

// A part owns its left edge but not its right one, so neighbouring parts neither overlap nor leave
// a gap.
TEST(StatusTextsTest, FindStatusPartAtThePartsEdges) {
    // Bar 1000 x 20: parts [0,64) [64,128) [128,256) [256,776) [776,808) [808,888) [888,1000).
    const sSize bar{1000, 20};
    struct SCase {
        int32_t x;
        int32_t y;
        uint8_t part;
    };
    // The rows take the first and the last pixel of the parts, then one point just beyond each of
    // the bar's four sides.
    const SCase cases[] = {
        {0, 0, stiZoom},
        {63, 19, stiZoom},
        {64, 0, stiRot},
        {127, 10, stiRot},
        {128, 10, stiReso},
        {255, 10, stiReso},
        {256, 10, stiHint},
        {775, 10, stiHint},
        {776, 10, stiTabletEnabled},
        {807, 10, stiTabletEnabled},
        {808, 10, stiTabletType},
        {887, 10, stiTabletType},
        {888, 10, stiTabletMode},
        {999, 10, stiTabletMode},
        {1000, 10, kNoStatusPart},
        {-1, 10, kNoStatusPart},
        {10, 20, kNoStatusPart},
        {10, -1, kNoStatusPart},
    };
    for (const SCase& c : cases) {
        // The rectangle is optional: null is passed when only the part is wanted.
        EXPECT_EQ(findStatusPart(bar, sPos{c.x, c.y}, nullptr), c.part) << c.x << "," << c.y;
    }
    // The point (800, 5) falls in [776, 808); the rectangle returned spans that part and the full
    // height of the bar.
    TRect r;
    ASSERT_EQ(findStatusPart(bar, sPos{800, 5}, &r), stiTabletEnabled);
    EXPECT_EQ(r.Left, 776);
    EXPECT_EQ(r.Right, 808);
    EXPECT_EQ(r.Top, 0);
    EXPECT_EQ(r.Bottom, 20);
    // Narrow bar: the hint part has no width, so its left edge is the tablet part's.
    EXPECT_EQ(findStatusPart(sSize{480, 20}, sPos{256, 5}, nullptr), stiTabletEnabled);
}

// Returns the positions of the marked entries in order, so an empty result means that nothing is
// marked.
std::vector<int32_t> checked(const std::vector<SStatusMenuItem>& items) {
    std::vector<int32_t> out;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].checked) out.push_back(int32_t(i));
    return out;
}

TEST(StatusTextsTest, ZoomMenuMarksARatioWithinATenThousandth) {
    const std::vector<SStatusMenuItem> m = zoomMenuItems(true, 1.0f);
    // ASSERT, because the loop below indexes 17 entries and would run past a shorter menu.
    ASSERT_EQ(m.size(), 17u);
    const char* captions[] = {"6.3%", "8.3%",  "12.5%", "16.7%", "25%",  "33.3%",
                              "50%",  "66.6%", "100%",  "150%",  "200%", "300%",
                              "400%", "600%",  "800%",  "1200%", "1600%"};
    for (size_t i = 0; i < 17; ++i) {
        EXPECT_EQ(m[i].caption, captions[i]);
        EXPECT_TRUE(m[i].enabled);
    }
    EXPECT_EQ(checked(m), std::vector<int32_t>{8});
    // 1/12 = 0.083333: 0.08335 is 0.0000167 off (marked), 0.0835 is 0.000167 off (not).
    EXPECT_EQ(checked(zoomMenuItems(true, 0.08335f)), std::vector<int32_t>{1});
    EXPECT_TRUE(checked(zoomMenuItems(true, 0.0835f)).empty());
    // The mark goes by the ratio and not by the caption: 2/3 lies 0.00067 from 0.666, more than
    // the tolerance, and is still marked.
    EXPECT_EQ(checked(zoomMenuItems(true, 2.0f / 3.0f)), std::vector<int32_t>{7});
    EXPECT_EQ(checked(zoomMenuItems(true, 16.0f)), std::vector<int32_t>{16});
    for (const SStatusMenuItem& e : zoomMenuItems(false, 1.0f)) EXPECT_FALSE(e.enabled);
    // The bar treats this index as a zoom reset, so it has to stay on the 1:1 entry if ratios are
    // added or moved.
    EXPECT_EQ(kStatusZoomRatios[kStatusZoomResetIndex].numerator, 1);
    EXPECT_EQ(kStatusZoomRatios[kStatusZoomResetIndex].denominator, 1);
}

TEST(StatusTextsTest, TheOtherMenusMarkTheirCurrentEntry) {
    std::vector<SStatusMenuItem> r = rotateMenuItems(true, -90.0f);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].caption, "0°");
    EXPECT_EQ(r[1].caption, "90°");
    EXPECT_EQ(r[2].caption, "180°");
    EXPECT_EQ(r[3].caption, "270°");
    // The menu takes the view's angle, so -90 marks the entry that reads 90°.
    EXPECT_EQ(checked(r), std::vector<int32_t>{1});
    // Neither sign of 45 is near an offered turn, so no entry is marked instead of the closest
    // one.
    EXPECT_TRUE(checked(rotateMenuItems(true, 45.0f)).empty());
    EXPECT_TRUE(checked(rotateMenuItems(true, -45.0f)).empty());
    EXPECT_EQ(checked(rotateMenuItems(true, 0.0f)), std::vector<int32_t>{0});
    EXPECT_EQ(checked(rotateMenuItems(true, -270.0f)), std::vector<int32_t>{3});
    // The way back from entry to view angle: 2 x 90 = 180, negated.
    EXPECT_FLOAT_EQ(rotateMenuAngle(2), -180.0f);
    EXPECT_FALSE(rotateMenuItems(false, 0.0f)[0].enabled);

    r = resoMenuItems(true, stLayer);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].caption, "画像サイズ");
    EXPECT_EQ(r[1].caption, "全使用メモリ");
    EXPECT_EQ(r[2].caption, "レイヤ使用メモリ");
    EXPECT_EQ(r[3].caption, "アンドゥ使用メモリ");
    // The entries run image size, all, layer, undo, so stLayer marks position 2.
    EXPECT_EQ(checked(r), std::vector<int32_t>{2});

    r = tabletTypeMenuItems(true, 1);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].caption, "タブレット 1 ( ワコム )");
    EXPECT_EQ(r[1].caption, "タブレット 2 ( その他 )");
    // The tablet type is itself the position of its entry, counted from 0, while the captions
    // count from 1.
    EXPECT_EQ(checked(r), std::vector<int32_t>{1});
    EXPECT_FALSE(tabletTypeMenuItems(false, 0)[1].enabled);

    r = tabletModeMenuItems(true, false);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].caption, "OS 座標モード");
    EXPECT_EQ(r[1].caption, "タブレット座標モード( 精細 )");
    // The flag picks the entry: false marks 0, true marks 1.
    EXPECT_EQ(checked(r), std::vector<int32_t>{0});
    EXPECT_EQ(checked(tabletModeMenuItems(true, true)), std::vector<int32_t>{1});
}

}  // namespace
