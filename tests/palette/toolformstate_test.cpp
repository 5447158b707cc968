/*
 * Exercises the state behind the tool form: its starting values, changes of the tool's action, the
 * size of the pen's ghost and the refresh counters. A change of action is passed on to the
 * registered listeners, and choosing a tool goes the same way with the current action forced to
 * end. Each test creates its state in the body, after SetUp has put the fixture's own profile in
 * place.
 */
#include "palette/toolformstate.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/appprofile.h"

namespace {

class ToolFormStateTest : public ::testing::Test {
  protected:
    // The previous profile is kept and put back in TearDown, because the fixture's profile dies
    // with the fixture and must not stay installed.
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
    // Asking for the action already in force answers false.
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
    // One state serves all rows, so each update must replace the size left by the row before.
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
    // The argument 2 does not add up: one call counts as one refresh.
    EXPECT_EQ(s.maskViewRefreshes, 1);
}

}  // namespace

namespace {

// Notes each change it is told of, and may ask for another change meanwhile.
class CNotedListener final : public IToolSubModeListener {
  public:
    explicit CNotedListener(CToolFormState& s) : state(s) {}
    void updateEventProcs(bool forceEnd) override {
        // Reads the action from the state rather than from an argument, so the note proves that
        // the new action is already in place when listeners are told.
        told.push_back({state.FToolSubMode(), forceEnd});
        if (nested != tskNone) nestedTaken = state.ChangeToolSubMode(nested, false);
    }
    struct SNote {
        TToolSubKind kind;
        bool forceEnd;
        bool operator==(const SNote&) const = default;
    };
    CToolFormState& state;
    std::vector<SNote> told;
    TToolSubKind nested = tskNone;
    // Starts as true so that only a request really made and refused can turn it false.
    bool nestedTaken = true;
};

TEST_F(ToolFormStateTest, EveryListenerIsToldOfAChangeAndANestedChangeIsRefused) {
    CToolFormState s;
    CNotedListener a(s), b(s);
    s.addToolListener(&a);
    s.addToolListener(&b);
    // Adding the same listener again has no effect: a is told once per change, like b.
    s.addToolListener(&a);
    EXPECT_TRUE(s.ChangeToolSubMode(tskZoomIn, true));
    EXPECT_EQ(a.told, (std::vector<CNotedListener::SNote>{{tskZoomIn, true}}));
    EXPECT_EQ(b.told, a.told);
    // A change asked for while the listeners are told is refused.
    a.nested = tskGradient;
    // The action is already tskZoomIn, so the answer is false, yet the listeners are told all the
    // same. That call is what lets a make its nested request.
    EXPECT_FALSE(s.ChangeToolSubMode(tskZoomIn, false));
    EXPECT_FALSE(a.nestedTaken);
    EXPECT_EQ(s.FToolSubMode(), tskZoomIn);
    a.nested = tskNone;
    s.removeToolListener(&b);
    s.ChangeToolSubMode(tskDrawLocus, false);
    // a was told by all three calls; b was removed before the last and stays at two.
    EXPECT_EQ(a.told.size(), 3u);
    EXPECT_EQ(b.told.size(), 2u);
}

TEST_F(ToolFormStateTest, ChoosingAToolTakesItsActionAndEndsTheWindowsAction) {
    CToolFormState s;
    CNotedListener a(s);
    s.addToolListener(&a);
    EXPECT_EQ(s.FToolMode(), tdPencil4);
    EXPECT_TRUE(s.SelectToolDetail(tdSeedFill));
    EXPECT_EQ(s.FToolMode(), tdSeedFill);
    EXPECT_EQ(s.FToolSubMode(), tskSeedFill);
    // The second member shows that choosing a tool asks for the running action to be ended.
    EXPECT_EQ(a.told, (std::vector<CNotedListener::SNote>{{tskSeedFill, true}}));
    EXPECT_TRUE(s.SelectToolDetail(tdEraser5));
    EXPECT_EQ(s.FToolSubMode(), tskDrawLocus);
    // A value outside the tools changes nothing.
    EXPECT_FALSE(s.SelectToolDetail(TToolDetail(200)));
    EXPECT_EQ(s.FToolMode(), tdEraser5);
    // One note for each of the two accepted tools; the refused value reached no listener.
    EXPECT_EQ(a.told.size(), 2u);
}

}  // namespace
