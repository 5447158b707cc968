#include "ui/graphictabcontrol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/appearance.h"

// The classic skin: face 0xC0C0C0, shadow 0x808080, highlight white, window frame black.  The
// captions are spaces of a box font one pixel wide, so a caption of c spaces makes a tab
// c + 21 wide (the measured text and the tab's ends) with no ink in it.

namespace {

constexpr uint32_t kFace = 0xFFC0C0C0u;
constexpr uint32_t kShadow = 0xFF808080u;
constexpr uint32_t kHighlight = 0xFFFFFFFFu;
constexpr uint32_t kFrame = 0xFF000000u;

const TAppearanceManager& classic() {
    static const TAppearanceManager m(sysColor32FromTable(classicSysColorTable()));
    return m;
}

struct TabFixture {
    platform::BoxGlyphFont font{1, 9, 3};
    TCustomGraphicTabControl tabs{classic(), &font};
    int changes = 0;
    int invalidates = 0;

    TabFixture() {
        tabs.OnChange = [this] { ++changes; };
        tabs.OnInvalidate = [this] { ++invalidates; };
    }
    void addTabs(const std::vector<int32_t>& widths) {
        for (const int32_t w : widths) ASSERT_GE(tabs.AddTab(std::string(size_t(w - 21), ' ')), 0);
    }
    uint32_t px(int32_t x, int32_t y) const { return tabs.Image().Seek(x, y)->word(); }
};

TEST(GraphicTabControl, TabsAreAsWideAsTheirCaptions) {
    TabFixture f;
    f.addTabs({60, 21});
    for (const TTabState s : {tsNone, tsActive}) {
        EXPECT_EQ(f.tabs.Tab(0).Image(s).Width(), 60);
        EXPECT_EQ(f.tabs.Tab(0).Image(s).Height(), 18);
        EXPECT_EQ(f.tabs.Tab(1).Image(s).Width(), 21);
    }
    EXPECT_TRUE(f.tabs.Tab(0).FDisplay);
    EXPECT_TRUE(f.tabs.IsValidIndex(1));
    EXPECT_FALSE(f.tabs.IsValidIndex(2));
    EXPECT_FALSE(f.tabs.IsValidIndex(-1));
}

// A hidden tab's place is not laid out.
constexpr int32_t kAny = -1000;

TEST(GraphicTabControl, SqueezeLayout) {
    struct Case {
        const char* what;
        int32_t width;
        std::vector<int32_t> tabs;
        std::vector<bool> shown;
        std::vector<int32_t> lefts;
    } cases[] = {
        // x runs 4, 55, 106 and ends at 157; overflow 157 - 62 = 95 over n - 1 = 2:
        // trunc(47.5 + 0.5) = 48 and 95.
        {"three in 100", 100, {60, 60, 60}, {}, {4, 7, 11}},
        // Overflow 0: nothing moves; -1: the layout stands.
        {"exactly fits", 195, {60, 60, 60}, {}, {4, 55, 106}},
        {"room to spare", 196, {60, 60, 60}, {}, {4, 55, 106}},
        // Overflow 1: trunc(0.5 + 0.5) = 1 and trunc(1 + 0.5) = 1.
        {"one pixel short", 194, {60, 60, 60}, {}, {4, 54, 105}},
        // x runs 4, 25, 56, 97, ends 148; overflow 86 over 3: trunc(28.67 + 0.5) = 29,
        // trunc(57.33 + 0.5) = 57, 86.  The last ends at 11 + 60 = 71 = 100 - 29.
        {"four unequal", 100, {30, 40, 50, 60}, {}, {4, -4, -1, 11}},
        {"one alone stands", 50, {200}, {}, {4}},
        // The hidden tab takes no room and does not count: overflow 106 - 62 = 44 over 1.
        {"hidden first", 100, {60, 60, 60}, {false, true, true}, {kAny, 4, 11}},
        // One displayed tab of two: no squeeze (no division by zero either).
        {"one shown", 40, {60, 60}, {true, false}, {4, kAny}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TabFixture f;
        f.tabs.SetBounds(c.width, 30);
        f.addTabs(c.tabs);
        for (size_t i = 0; i < c.shown.size(); ++i) f.tabs.SetTabDisplay(int32_t(i), c.shown[i]);
        for (size_t i = 0; i < c.lefts.size(); ++i) {
            if (c.lefts[i] == kAny) continue;
            EXPECT_EQ(f.tabs.Tab(int32_t(i)).FLeft, c.lefts[i]) << "tab " << i;
        }
    }
}

// Three tabs of 60 in a strip of 100 x 24 at 4, 7 and 11, tab 1 active: drawn in the order
// 0, 2, 1.  The frame is rows 0..18 (the tab's 18 + 1): outer shadow / highlight, inner black.
// The tabs start at row 1; tab pixel (x, y) sits at strip (left + x, y + 1).
struct StripFixture : TabFixture {
    StripFixture() {
        tabs.SetBounds(100, 24);
        addTabs({60, 60, 60});
        tabs.SetActiveIndex(1);
        changes = 0;
    }
};

TEST(GraphicTabControl, StripPixels) {
    StripFixture f;
    const struct {
        int32_t x, y;
        uint32_t want;
        const char* why;
    } cases[] = {
        {0, 0, kShadow, "outer top-left"},
        {80, 0, kShadow, "outer top, right of the tabs"},
        {99, 0, kHighlight, "outer top-right corner goes with the right side"},
        {0, 18, kShadow, "outer bottom-left corner goes with the left side"},
        {90, 18, kHighlight, "outer bottom where no tab lies"},
        {99, 18, kHighlight, "outer bottom-right"},
        {1, 1, kFrame, "inner top-left"},
        {90, 17, kFrame, "inner bottom"},
        {98, 10, kFrame, "inner right"},
        {2, 10, kFace, "inside the frame, left of the tabs"},
        {90, 10, kFace, "inside the frame, right of the tabs"},
        {50, 21, kFace, "below the frame"},
        // Tab 1 at x 43 of its image: row 0 the frame colour, row 1 the active highlight,
        // the body face, and rows 16 and 17 face: the active tab opens onto the page.
        {50, 1, kFrame, "active tab's top"},
        {50, 2, kHighlight, "active tab's lit row"},
        {50, 10, kFace, "active tab's body"},
        {50, 17, kFace, "active tab covers the inner frame"},
        {50, 18, kFace, "active tab covers the outer frame"},
        // Skin row 16 of the active tab: '1' (frame) at column 0, '6' (highlight) at 1,
        // '3' (shadow) at 16; drawn last, over the inactive tabs' black row 16.
        {7, 17, kFrame, "active tab's left slope foot"},
        {8, 17, kHighlight, "active tab's lit left slope"},
        {65, 17, kShadow, "active tab's right slope over tab 2"},
        // Tab 2's image x 51 is skin column 9, row 1: '1'.  Tab 1 is clear there (its image
        // x 55, skin column 13 of row 1 is '0'), so the frame colour of tab 2 stays.
        {62, 2, kFrame, "a clear pixel of the active tab keeps what lies below"},
        // Tab 2's inactive bottom rows past the active tab's right end (x 66).
        {69, 17, kFrame, "inactive tab's page border"},
        {69, 18, kHighlight, "inactive tab's page border, highlight"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.px(c.x, c.y), c.want) << c.why << " (" << c.x << "," << c.y << ")";
}

TEST(GraphicTabControl, HitTestAtTabEdges) {
    StripFixture f;
    // Skin row 14 of both looks is clear at columns 0 and 17 only: a tab at L covers
    // L + 1 .. L + 58 of strip row 15; tab 0 5..62, tab 1 8..65, tab 2 12..69.  Skin row 0 is
    // opaque at column 8 only on the left and column 9 on the right, with the body between:
    // L + 8 .. L + 51 of strip row 1; tab 0 12..55, tab 1 15..58, tab 2 19..62.
    const struct {
        int32_t x, y, want;
    } cases[] = {
        {4, 15, -1}, {5, 15, 0},   {7, 15, 0},   {8, 15, 1},    {65, 15, 1},
        {66, 15, 2}, {69, 15, 2},  {70, 15, -1}, {11, 1, -1},   {12, 1, 0},
        {15, 1, 1},  {58, 1, 1},   {59, 1, 2},   {62, 1, 2},    {63, 1, -1},
        {50, 0, -1}, {50, 19, -1}, {-1, 15, -1}, {100, 15, -1}, {50, 24, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(f.tabs.TabAt(c.x, c.y), c.want) << c.x << "," << c.y;

    // With tab 2 active the order is 0, 1, 2: tab 1 lies over tab 0 and under tab 2.
    f.tabs.SetActiveIndex(2);
    EXPECT_EQ(f.tabs.TabAt(8, 15), 1);
    EXPECT_EQ(f.tabs.TabAt(11, 15), 1);
    EXPECT_EQ(f.tabs.TabAt(12, 15), 2);
    EXPECT_EQ(f.tabs.TabAt(62, 15), 2);
}

TEST(GraphicTabControl, PressSelectsTheTabUnderIt) {
    StripFixture f;
    f.tabs.MouseDown(66, 15);
    EXPECT_EQ(f.tabs.ActiveIndex(), 2);
    EXPECT_EQ(f.changes, 1);
    // The same tab again: no change.
    f.tabs.MouseDown(60, 15);
    EXPECT_EQ(f.changes, 1);
    // Outside every tab nothing is selected (a map cleared to opaque black would give tab 0).
    f.tabs.MouseDown(4, 15);
    f.tabs.MouseDown(90, 10);
    EXPECT_EQ(f.tabs.ActiveIndex(), 2);
    EXPECT_EQ(f.changes, 1);
    f.tabs.MouseDown(5, 15);
    EXPECT_EQ(f.tabs.ActiveIndex(), 0);
    EXPECT_EQ(f.changes, 2);
}

TEST(GraphicTabControl, ActiveIndexFiresOnlyOnAChange) {
    StripFixture f;
    const int before = f.invalidates;
    f.tabs.SetActiveIndex(1);
    EXPECT_EQ(f.changes, 0);
    EXPECT_EQ(f.invalidates, before);
    int activeAtChange = -1;
    f.tabs.OnChange = [&] { activeAtChange = f.tabs.ActiveIndex(); };
    f.tabs.SetActiveIndex(0);
    EXPECT_EQ(activeAtChange, 0);
    EXPECT_EQ(f.invalidates, before + 1);
    // Redrawn before OnChange: tab 0 now lies over tab 1 at x 8.
    EXPECT_EQ(f.tabs.TabAt(8, 15), 0);
}

TEST(GraphicTabControl, RemoveTabRedrawsAndFollowsTheActiveTab) {
    StripFixture f;
    EXPECT_EQ(f.tabs.RemoveTab(3), -1);
    EXPECT_EQ(f.tabs.RemoveTab(-1), -1);
    // Tab 0 goes: the active tab (was 1) is now 0 and stays active; no change.
    EXPECT_EQ(f.tabs.RemoveTab(0), 0);
    EXPECT_EQ(f.tabs.Count(), 2);
    EXPECT_EQ(f.tabs.ActiveIndex(), 0);
    EXPECT_EQ(f.changes, 0);
    // Redrawn: two tabs at 4 and 55 (x ends at 106, overflow 44: 55 - 44 = 11).
    EXPECT_EQ(f.tabs.Tab(1).FLeft, 11);
    EXPECT_EQ(f.tabs.TabAt(5, 15), 0);
    EXPECT_EQ(f.tabs.TabAt(69, 15), 1);
    EXPECT_EQ(f.tabs.TabAt(70, 15), -1);
    // The active tab itself, the last one: the index stays below the count, OnChange fires.
    f.tabs.SetActiveIndex(1);
    f.changes = 0;
    EXPECT_EQ(f.tabs.RemoveTab(1), 1);
    EXPECT_EQ(f.tabs.ActiveIndex(), 0);
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.tabs.TabAt(5, 15), 0);
    // The last tab: nothing is drawn but the frame over the whole client area.
    EXPECT_EQ(f.tabs.RemoveTab(0), 0);
    EXPECT_EQ(f.changes, 2);
    EXPECT_EQ(f.tabs.TabAt(50, 10), -1);
    EXPECT_EQ(f.px(0, 23), kShadow);
    EXPECT_EQ(f.px(99, 23), kHighlight);
    EXPECT_EQ(f.px(50, 21), kFace);
}

TEST(GraphicTabControl, AnInvalidActiveIndexDrawsNoTab) {
    StripFixture f;
    f.tabs.SetActiveIndex(5);
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.tabs.TabAt(50, 10), -1);
    // The frame still stops under the tabs' height.
    EXPECT_EQ(f.px(50, 18), kHighlight);
    EXPECT_EQ(f.px(50, 17), kFrame);
}

TEST(GraphicTabControl, AtMost256Tabs) {
    TabFixture f;
    f.tabs.SetBounds(300, 24);
    for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(f.tabs.AddTab(""), i);
    EXPECT_EQ(f.tabs.AddTab(""), -1);
    EXPECT_EQ(f.tabs.Count(), 256);
    // The last tab's index reads back from the map: make it active, it lies over all.
    f.tabs.SetActiveIndex(255);
    const int32_t left = f.tabs.Tab(255).FLeft;
    EXPECT_EQ(f.tabs.TabAt(left + 10, 10), 255);
}

}  // namespace
