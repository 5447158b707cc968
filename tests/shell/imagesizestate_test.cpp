#include "shell/imagesizestate.h"

#include <gtest/gtest.h>

#include "shell/sidelength.h"
#include "ui/frame3d.h"

namespace {

struct SResult {
    bool changed;
    int32_t w;
    int32_t h;
};

SResult answer(const CImageSizeState& s) {
    int32_t w = -1;
    int32_t h = -1;
    TImageSizePosition p = ispCenterMiddle;
    const bool changed = s.result(w, h, p);
    return {changed, w, h};
}

TEST(ImageSizeState, OpensOnTheDocumentsSizeInPixelsAndPercent) {
    CImageSizeState s(400, 300, 72);
    EXPECT_EQ(s.pixelWText(), "400");
    EXPECT_EQ(s.pixelHText(), "300");
    EXPECT_EQ(s.widthText(), "100");
    EXPECT_EQ(s.heightText(), "100");
    EXPECT_EQ(s.widthUnit(), utpercent);
    EXPECT_FALSE(s.relative());
    EXPECT_EQ(s.sizeText(), "400 × 300 pixel");
    EXPECT_EQ(s.pixelCaption(), "ピクセル ( 400 × 300 px )");
    EXPECT_EQ(s.anchor().position(), ispCenterMiddle);
    // Nothing changed: OK answers false and writes nothing.
    const SResult r = answer(s);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.w, -1);
}

// One typed value on a 400 x 300 document at 72 dpi, and the size OK answers.
struct STypeCase {
    const char* name;
    bool relative;
    TUnitType unit;   // of the width list
    bool pixelField;  // typed into the pixel width, else into the width field
    const char* typed;
    int32_t width;          // the new width
    const char* pixelText;  // the pixel width field afterwards
    const char* widthText;  // the width field afterwards
};

const STypeCase kTypeCases[] = {
    // 150 % of 400 = 600.
    {"Percent150", false, utpercent, false, "150", 600, "600", "150"},
    // Relative: 400 + 10 = 410; the field shows 410 / 400 x 100 - 100 = 2.5 %.
    {"RelativePixel10", true, utpercent, true, "10", 410, "10", "2.5"},
    // Relative percent: (50 + 100) x 400 / 100 = 600; pixel field 600 - 400 = 200.
    {"RelativePercent50", true, utpercent, false, "50", 600, "200", "50"},
    // The percent range on 400 pixels is 8 / 400 x 100 = 2 to 10000 / 400 x 100 = 2500.
    {"PercentBelowRange", false, utpercent, false, "1", 8, "8", "2"},
    {"PercentAboveRange", false, utpercent, false, "5000", 10000, "10000", "2500"},
    // The pixel fields range over 8..10000 (relative: -392..9600).
    {"PixelBelowRange", false, utpercent, true, "3", 8, "8", "2"},
    {"RelativePixelBelowRange", true, utpercent, true, "-500", 8, "-392", "-98"},
    {"RelativePixelAboveRange", true, utpercent, true, "20000", 10000, "9600", "2400"},
    // 2.54 cm at 72 dpi is 72 pixels; 10 cm is 283.46 pixels, rounded 283.
    {"Centimetres", false, utcm, false, "2.54", 72, "72", "2.54"},
    {"TenCentimetres", false, utcm, false, "10", 283, "283", "10"},
    // Relative cm: the offset is 400 px = 400 x 2.54 / 72 = 14.111 cm; 1 cm more is
    // 15.111 cm = 428.35 px, rounded 428; the pixel field shows 28.346 as "28".
    {"RelativeCentimetre", true, utcm, false, "1", 428, "28", "1"},
    // 1 inch at 72 dpi.
    {"Inch", false, utinch, false, "1", 72, "72", "1"},
};

class ImageSizeTyping : public testing::TestWithParam<STypeCase> {};

TEST_P(ImageSizeTyping, GivesTheSizeByHand) {
    const STypeCase& c = GetParam();
    CImageSizeState s(400, 300, 72);
    s.setWidthUnit(c.unit);
    s.setRelative(c.relative);
    (c.pixelField ? s.NumPixelW() : s.NumWidth()).SetString(nullptr, c.typed);
    EXPECT_EQ(s.newWidth(), c.width);
    EXPECT_EQ(s.pixelWText(), c.pixelText);
    EXPECT_EQ(s.widthText(), c.widthText);
    // The height is untouched.
    EXPECT_EQ(s.newHeight(), 300);
    const SResult r = answer(s);
    EXPECT_EQ(r.changed, c.width != 400);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageSizeTyping, testing::ValuesIn(kTypeCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ImageSizeState, AUnitSwitchShowsTheGivenLengthAndBackExactly) {
    CImageSizeState s(400, 300, 72);
    s.setWidthUnit(utcm);
    EXPECT_EQ(s.widthText(), "14.111");  // 400 x 2.54 / 72 = 14.1111
    s.NumWidth().SetString(nullptr, "10");
    s.setWidthUnit(utinch);
    EXPECT_EQ(s.widthText(), "3.937");  // 10 / 2.54 = 3.93701
    s.setWidthUnit(utpercent);
    EXPECT_EQ(s.widthText(), "70.866");  // 283.465 / 400 x 100 = 70.866
    s.setWidthUnit(utcm);
    EXPECT_EQ(s.widthText(), "10");
    EXPECT_EQ(s.newWidth(), 283);
    EXPECT_EQ(s.pixelCaption(), "ピクセル ( 283 × 300 px )");
}

TEST(ImageSizeState, TheRelativeBoxRecomputesEveryFieldFromTheGivenSizes) {
    CImageSizeState s(400, 300, 72);
    s.NumPixelW().SetString(nullptr, "500");
    s.setHeightUnit(utmm);
    s.NumHeight().SetString(nullptr, "127");  // 127 mm = 5 inch = 360 px
    s.setRelative(true);
    EXPECT_EQ(s.pixelWText(), "100");
    EXPECT_EQ(s.widthText(), "25");
    EXPECT_EQ(s.pixelHText(), "60");
    // 300 px = 105.833 mm: 127 - 105.833 = 21.167.
    EXPECT_EQ(s.heightText(), "21.167");
    s.setRelative(false);
    EXPECT_EQ(s.pixelWText(), "500");
    EXPECT_EQ(s.heightText(), "127");
    EXPECT_EQ(s.newHeight(), 360);
}

TEST(ImageSizeState, AnUnchangedSizeLeavesTheAnchorAloneWhateverWasPicked) {
    CImageSizeState s(400, 300, 72);
    ASSERT_TRUE(s.anchor().mouseDown(true, 3, 3));
    int32_t w = 1;
    int32_t h = 2;
    TImageSizePosition p = ispRightBottom;
    EXPECT_FALSE(s.result(w, h, p));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(p, ispRightBottom);
    s.NumPixelH().SetString(nullptr, "301");
    EXPECT_TRUE(s.result(w, h, p));
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 301);
    EXPECT_EQ(p, ispLeftTop);
}

// A document below the smallest size the fields allow keeps its size until the user changes
// it: its field shows 8, but OK on an unchanged dialog answers false.
TEST(ImageSizeState, ASideBelowEightPixelsIsKeptUntilChanged) {
    CImageSizeState s(5, 3, 72);
    EXPECT_EQ(s.pixelWText(), "8");
    EXPECT_EQ(s.sizeText(), "5 × 3 pixel");
    EXPECT_FALSE(answer(s).changed);
    // The percent range on 5 pixels: 8 / 5 x 100 = 160 to 10000 / 5 x 100 = 200000.
    EXPECT_EQ(s.widthText(), "160");
    s.NumPixelH().SetString(nullptr, "20");
    const SResult r = answer(s);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.w, 5);
    EXPECT_EQ(r.h, 20);
}

// On an 8-pixel side the percent field ranges from 100 to 125000 from the start (the pixel
// field's value does not change when it is set to 8, so nothing else would set the range).
TEST(ImageSizeState, AnEightPixelSideGetsItsPercentRangeAtOnce) {
    CImageSizeState s(8, 8, 72);
    EXPECT_EQ(s.NumWidth().ValueMin(), 100.0f);
    EXPECT_EQ(s.NumWidth().ValueMax(), 125000.0f);
    EXPECT_EQ(s.pixelCaption(), "ピクセル ( 8 × 8 px )");
}

TEST(SizePosition, CellsFollowTheTwoThirdsRule) {
    CSizePosition p;
    p.setBounds(84, 84);
    // a = c = (84 - 4) x 2 / 3 = 53: edges 2, 28, 55, 82.
    EXPECT_EQ(p.cells()[ispLeftTop].Left, 2);
    EXPECT_EQ(p.cells()[ispLeftTop].Right, 28);
    EXPECT_EQ(p.cells()[ispCenterMiddle].Left, 28);
    EXPECT_EQ(p.cells()[ispCenterMiddle].Bottom, 55);
    EXPECT_EQ(p.cells()[ispRightBottom].Right, 82);
    EXPECT_EQ(p.cells()[ispRightBottom].Bottom, 82);
    // 100 x 40: c = 64, a = 24: columns 2, 34, 66, 98; rows 2, 14, 26, 38.
    p.setBounds(100, 40);
    const TRect r = p.cells()[ispCenterBottom];
    EXPECT_EQ(r.Left, 34);
    EXPECT_EQ(r.Top, 26);
    EXPECT_EQ(r.Right, 66);
    EXPECT_EQ(r.Bottom, 38);
}

TEST(SizePosition, ALeftPressInACellPicksItAndTheBorderKeepsTheSelection) {
    CSizePosition p;
    p.setBounds(84, 84);
    EXPECT_EQ(p.position(), ispCenterMiddle);
    EXPECT_TRUE(p.mouseDown(true, 2, 2));
    EXPECT_EQ(p.position(), ispLeftTop);
    EXPECT_FALSE(p.mouseDown(true, 2, 2));  // no change
    for (const auto& [x, y] : {std::pair{1, 40}, std::pair{40, 1}, std::pair{82, 82},
                               std::pair{83, 40}, std::pair{-1, -1}}) {
        EXPECT_FALSE(p.mouseDown(true, x, y)) << x << "," << y;
        EXPECT_EQ(p.position(), ispLeftTop);
    }
    EXPECT_FALSE(p.mouseDown(false, 40, 40));
    EXPECT_EQ(p.position(), ispLeftTop);
    EXPECT_TRUE(p.mouseDown(true, 81, 81));
    EXPECT_EQ(p.position(), ispRightBottom);
    EXPECT_TRUE(p.mouseDown(true, 54, 28));
    EXPECT_EQ(p.position(), ispCenterMiddle);
}

TEST(SizePosition, EachCellAnchorsTheCanvasAtItsPlace) {
    // The canvas counts column by column: TL, L, BL, T, C, B, TR, R, BR.
    const pgType expected[] = {pgtTL, pgtT, pgtTR, pgtL, pgtC, pgtR, pgtBL, pgtB, pgtBR};
    for (int32_t i = 0; i < kImageSizePositionCount; ++i)
        EXPECT_EQ(anchorOfPosition(TImageSizePosition(i)), expected[i]) << i;
}

TEST(SizePosition, PaintsTheSelectedCellInTheHighlight) {
    TSysColor32 c{};
    c.scBtnFace = {10, 10, 10, 255};
    c.scBtnHighlight = {20, 20, 20, 255};
    c.scBtnShadow = {30, 30, 30, 255};
    c.scWindowFrame = {40, 40, 40, 255};
    c.scHighlight = {50, 60, 70, 255};
    c.scHighlightText = {80, 80, 80, 255};
    CSizePosition p;
    p.setBounds(84, 84);
    p.mouseDown(true, 2, 2);
    TMemoryGraphic g(84, 84, cWhite32);
    p.paint(g, c);
    const auto at = [&](int x, int y) { return g.GetPixel(x, y).word(); };
    // The sunken frame: outer shadow at the top left, inner window frame one in.
    EXPECT_EQ(at(0, 0), c.scBtnShadow.word());
    EXPECT_EQ(at(1, 1), c.scWindowFrame.word());
    // The selected cell 2..27: top-left highlight, bottom-right highlight text, inside filled.
    EXPECT_EQ(at(2, 2), c.scHighlight.word());
    EXPECT_EQ(at(27, 27), c.scHighlightText.word());
    EXPECT_EQ(at(15, 15), c.scHighlight.word());
    // Another cell 28..54: raised frame on the button face.
    EXPECT_EQ(at(28, 28), c.scBtnHighlight.word());
    EXPECT_EQ(at(54, 54), c.scBtnShadow.word());
    EXPECT_EQ(at(40, 40), c.scBtnFace.word());
}

TEST(SideLength, UnitListAndPercentConversions) {
    EXPECT_EQ(sideListUnit(0), utpercent);
    EXPECT_EQ(sideListUnit(3), utmm);
    EXPECT_EQ(sideListUnit(4), utpercent);
    EXPECT_EQ(sideListItem(utcm), 2);
    EXPECT_EQ(sideListItem(utpixel), 0);
    // 1 inch at 72 dpi = 72 px = 18 % of 400.
    EXPECT_FLOAT_EQ(sideInUnit(1.0f, utinch, utpercent, 400.0f, 72.0f), 18.0f);
    float lo = 0;
    float hi = 0;
    sideRange(lo, hi, utpercent, 1000.0f, 72.0f);
    EXPECT_FLOAT_EQ(lo, 0.8f);
    EXPECT_FLOAT_EQ(hi, 1000.0f);
}

}  // namespace
