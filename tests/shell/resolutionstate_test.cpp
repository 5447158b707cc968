#include "shell/resolutionstate.h"

#include <gtest/gtest.h>

namespace {

TResolutionValue doc(int32_t w, int32_t h, int32_t dpi) {
    TResolutionValue v;
    v.Width = w;
    v.Height = h;
    v.DPI = dpi;
    return v;
}

TEST(ResolutionState, OpensOnTheGivenSizeAndChangingNothingAnswersFalse) {
    CResolutionState s(doc(1000, 500, 72), rmDocument);
    EXPECT_STREQ(s.caption(), "画像解像度");
    EXPECT_EQ(s.pixelWText(), "1000");
    EXPECT_EQ(s.pixelHText(), "500");
    EXPECT_EQ(s.widthText(), "100");
    EXPECT_EQ(s.heightText(), "100");
    EXPECT_EQ(s.resolutionText(), "72");
    EXPECT_EQ(s.sizeText(), "1000 × 500 pixel");
    EXPECT_TRUE(s.constraint());
    TResolutionValue v = doc(1, 2, 3);
    EXPECT_FALSE(s.result(v));
    EXPECT_EQ(v.Width, 1);
    EXPECT_EQ(v.DPI, 3);
}

// Steps on a 1000 x 500 document at 72 dpi, and what the dialog answers.
struct SStepCase {
    const char* name;
    bool locked;
    TUnitType wUnit;
    TUnitType hUnit;
    // The field typed into: 'W' pixel width, 'H' pixel height, 'w' width, 'h' height,
    // 'r' resolution.
    char field;
    const char* typed;
    int32_t width, height, dpi;
    const char* widthText;
    const char* heightText;
};

const SStepCase kSteps[] = {
    // 1000 px = 13.889 in; at 144 dpi 2000 px and, locked, the height 500 x 2 = 1000 (200 %).
    {"InchesAt144", true, utinch, utpercent, 'r', "144", 2000, 1000, 144, "13.889", "200"},
    // 1000 px = 1000 / 72 x 2.54 = 35.278 cm, 500 px = 176.39 mm: each keeps its length,
    // 35.278 / 2.54 x 144 = 2000 and 176.39 / 25.4 x 144 = 1000.
    {"CentimetresAndMillimetres", true, utcm, utmm, 'r', "144", 2000, 1000, 144, "35.278",
     "176.39"},
    {"CentimetresAndMillimetresFree", false, utcm, utmm, 'r', "144", 2000, 1000, 144, "35.278",
     "176.39"},
    // Both in percent: the pixels stay, only the resolution changes.
    {"PercentKeepsPixels", true, utpercent, utpercent, 'r', "300", 1000, 500, 300, "100", "100"},
    // Locked, the pixel width cannot go below 8 x 1000 / 500 = 16 (height 8) ...
    {"LockedPixelWidthMin", true, utpercent, utpercent, 'W', "10", 16, 8, 72, "1.6", "1.6"},
    // ... and the pixel height not above 10000 x 500 / 1000 = 5000 (width 10000).
    {"LockedPixelHeightMax", true, utpercent, utpercent, 'H', "9000", 10000, 5000, 72, "1000",
     "1000"},
    // Free, the sides are independent.
    {"FreePixelWidth", false, utpercent, utpercent, 'W', "10", 10, 500, 72, "1", "100"},
    {"FreePixelHeightMax", false, utpercent, utpercent, 'H', "20000", 1000, 10000, 72, "100",
     "2000"},
    // Locked, 50 % of the width halves the height too.
    {"LockedPercent", true, utpercent, utpercent, 'w', "50", 500, 250, 72, "50", "50"},
    // Locked, a height of 2.54 cm (72 px) gives the width 1000 x 2.54 / 500 = 5.08 cm, 144 px,
    // 14.4 % of 1000.
    {"LockedHeightInCentimetres", true, utpercent, utcm, 'h', "2.54", 144, 72, 72, "14.4", "2.54"},
    // The sides convert at the answered (whole) resolution: 13.889 in at 100 dpi is 1388.9,
    // 1389 px (at 100.4 it would be 1394); the height follows locked: 694.4, 694 px.
    {"FractionalResolution", true, utinch, utpercent, 'r', "100.4", 1389, 694, 100, "13.889",
     "138.89"},
};

class ResolutionSteps : public testing::TestWithParam<SStepCase> {};

TEST_P(ResolutionSteps, AnswerTheSizeByHand) {
    const SStepCase& c = GetParam();
    CResolutionState s(doc(1000, 500, 72), rmDocument);
    s.setConstraint(c.locked);
    s.setWidthUnit(c.wUnit);
    s.setHeightUnit(c.hUnit);
    TNumMngr* m = nullptr;
    switch (c.field) {
        case 'W':
            m = &s.NumPixelW();
            break;
        case 'H':
            m = &s.NumPixelH();
            break;
        case 'w':
            m = &s.NumWidth();
            break;
        case 'h':
            m = &s.NumHeight();
            break;
        default:
            m = &s.NumResolution();
            break;
    }
    m->SetString(nullptr, c.typed);
    TResolutionValue v;
    ASSERT_TRUE(s.result(v));
    EXPECT_EQ(v.Width, c.width);
    EXPECT_EQ(v.Height, c.height);
    EXPECT_EQ(v.DPI, c.dpi);
    EXPECT_EQ(s.pixelWText(), std::to_string(c.width));
    EXPECT_EQ(s.pixelHText(), std::to_string(c.height));
    EXPECT_EQ(s.widthText(), c.widthText);
    EXPECT_EQ(s.heightText(), c.heightText);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResolutionSteps, testing::ValuesIn(kSteps),
                         [](const auto& i) { return std::string(i.param.name); });

// An 8000 x 4000 document at 72 dpi with the width in inches (8000 / 72 = 111.11 in): 144 dpi
// would make it 16000 pixels, so the field stops at 10000 / 111.11 = 90 dpi, where the width
// is 10000 and the locked height 5000.
TEST(ResolutionState, AResolutionNeverPushesASideBeyondTenThousandPixels) {
    CResolutionState s(doc(8000, 4000, 72), rmDocument);
    s.setWidthUnit(utinch);
    EXPECT_EQ(s.widthText(), "111.11");
    EXPECT_FLOAT_EQ(s.NumResolution().ValueMax(), 90.0f);
    s.NumResolution().SetString(nullptr, "144");
    TResolutionValue v;
    ASSERT_TRUE(s.result(v));
    EXPECT_EQ(v.DPI, 90);
    EXPECT_EQ(v.Width, 10000);
    EXPECT_EQ(v.Height, 5000);
    // Back in percent the whole range is open again.
    s.setWidthUnit(utpercent);
    EXPECT_EQ(s.NumResolution().ValueMax(), 600.0f);
}

TEST(ResolutionState, TheLockAffectsOnlyLaterEdits) {
    CResolutionState s(doc(1000, 500, 72), rmDocument);
    s.setConstraint(false);
    s.NumPixelW().SetString(nullptr, "1500");
    EXPECT_EQ(s.pixelHText(), "500");
    s.setConstraint(true);
    EXPECT_EQ(s.pixelHText(), "500");
    s.NumPixelW().SetString(nullptr, "2000");
    EXPECT_EQ(s.pixelHText(), "1000");
}

TEST(ResolutionState, ScaleModeAnswersTheGivenResolution) {
    CResolutionState s(doc(1000, 500, 350), rmLayerScale);
    EXPECT_STREQ(s.caption(), "拡大縮小");
    s.NumWidth().SetString(nullptr, "200");
    TResolutionValue v;
    ASSERT_TRUE(s.result(v));
    EXPECT_EQ(v.Width, 2000);
    EXPECT_EQ(v.Height, 1000);
    EXPECT_EQ(v.DPI, 350);
}

// What the fields cannot show is kept until the user changes it: a side below 8 pixels, a
// resolution outside 72..600.
TEST(ResolutionState, ValuesOutsideTheFieldsAreKeptUntilChanged) {
    CResolutionState s(doc(5, 3, 50), rmDocument);
    // Locked on 5 x 3 the pixel width shows no less than 8 x 5 / 3 = 13.33.
    EXPECT_EQ(s.pixelWText(), "13");
    EXPECT_EQ(s.pixelHText(), "8");
    EXPECT_EQ(s.resolutionText(), "72");
    TResolutionValue v;
    EXPECT_FALSE(s.result(v));
    // Free, a width of 10 leaves the height at its 3 pixels.
    s.setConstraint(false);
    s.NumPixelW().SetString(nullptr, "10");
    ASSERT_TRUE(s.result(v));
    EXPECT_EQ(v.Width, 10);
    EXPECT_EQ(v.Height, 3);
    EXPECT_EQ(v.DPI, 50);
}

}  // namespace
