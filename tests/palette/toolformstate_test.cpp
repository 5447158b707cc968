#include "palette/toolformstate.h"

#include <gtest/gtest.h>

#include "base/appprofile.h"

namespace {

class ToolFormStateTest : public ::testing::Test {
  protected:
    void SetUp() override { old = setAppProfile(&profile); }
    void TearDown() override { setAppProfile(old); }
    CAppProfile profile;
    CAppProfile* old = nullptr;
};

TEST_F(ToolFormStateTest, StartsWithTheFreehandPenAndTheSpecialGradient) {
    CToolFormState s;
    EXPECT_EQ(s.FToolSubMode(), tskDrawLocus);
    EXPECT_EQ(s.FStroke().m_versionID, 0);
    ASSERT_EQ(s.FGradMngr().Count(), 1);
    EXPECT_TRUE(s.FGradMngr().isUsingSpecialGrad());
    EXPECT_NE(s.GetModGrad(), nullptr);
    EXPECT_EQ(s.FToneMngr().getActiveTone(), nullptr);
    EXPECT_EQ(s.toneView().getCurPat(), nullptr);
    EXPECT_TRUE(s.CanClose());
    EXPECT_EQ(s.FWindow(), nullptr);
    EXPECT_FALSE(s.playMode());
}

TEST_F(ToolFormStateTest, ChangeToolSubModeAnswersWhetherItChanged) {
    CToolFormState s;
    EXPECT_FALSE(s.ChangeToolSubMode(tskDrawLocus, false));
    EXPECT_TRUE(s.ChangeToolSubMode(tskDrawLine, true));
    EXPECT_EQ(s.FToolSubMode(), tskDrawLine);
    s.SetToolSubMode(tskDrawLocus);
    EXPECT_EQ(s.FToolSubMode(), tskDrawLocus);
}

TEST_F(ToolFormStateTest, GhostSizeIsHalfThePenAtTheZoomTruncated) {
    CToolFormState s;
    struct Case {
        float width;
        float zoom;
        int32_t half;
    };
    // 9 x 1 / 2 = 4.5 -> 4; 9 x 2 / 2 = 9; 3 x 0.5 / 2 = 0.75 -> at least 1;
    // 0.1 (the smallest pen) -> 1; 500 x 16 / 2 = 4000.
    const Case cases[] = {{9, 1, 4}, {9, 2, 9}, {3, 0.5f, 1}, {0.1f, 1, 1}, {500, 16, 4000}};
    for (const Case& c : cases) {
        s.FStroke().SetPenWidth(c.width);
        s.updateGhostSize(c.zoom);
        EXPECT_EQ(s.FGhostSize().x, c.half) << c.width << " at " << c.zoom;
        EXPECT_EQ(s.FGhostSize().y, c.half);
    }
}

TEST_F(ToolFormStateTest, KeepsTheNavigatorsValues) {
    CToolFormState s;
    s.SetDisplaySize(nullptr, 300, 200);
    EXPECT_EQ(s.displaySize().x, 300);
    EXPECT_EQ(s.displaySize().y, 200);
    s.UpdateLayerView();
    s.UpdateMaskView(2);
    EXPECT_EQ(s.layerViewRefreshes, 1);
    EXPECT_EQ(s.maskViewRefreshes, 1);
}

}  // namespace
