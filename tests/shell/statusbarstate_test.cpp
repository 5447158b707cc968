/*
 * Drives the status bar's state through a main form core without drawing a bar: texts are read
 * back by part, a click on a part returns the menu to open, and choose applies an entry of that
 * menu. A choice travels from the bar to the active document's view, to the settings and the
 * tablet, or to the bar's own size mode, and the part's text then follows. The tests share the
 * fixture's core and settings record, so a document has to be created before the zoom, rotation
 * and size parts have anything to show. The tablet likewise has to be opened by a click before its
 * menus act.
 */
#include "shell/statusbarstate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/paper.h"
#include "palette/toolformstate.h"
#include "platform/wintab32.h"
#include "shell/drawwindowcore.h"
#include "shell/mainformcore.h"
#include "tests/document/paper_fixture.h"
#include "tests/shell/drawwindowfakes.h"

namespace {

class StatusBarStateTest : public CMainFormCoreFixture<PaperTest> {
  protected:
    // The bar belongs to the core, so the helpers below and calls made through the core act on the
    // same state.
    CStatusBarState& bar() { return core->statusBar(); }
    const std::string& text(int32_t part) { return bar().text(part); }
    // Gathers the positions of the marked entries. Comparing with a one-element vector therefore
    // also proves that no second entry is marked.
    std::vector<int32_t> checked(EStatusMenu menu) {
        std::vector<int32_t> out;
        const std::vector<SStatusMenuItem> items = bar().menuItems(menu);
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].checked) out.push_back(int32_t(i));
        return out;
    }
    // Stops at the first entry that differs from the wanted flag; a menu without entries would
    // pass for either flag.
    bool allEnabled(EStatusMenu menu, bool enabled) {
        for (const SStatusMenuItem& e : bar().menuItems(menu))
            if (e.enabled != enabled) return false;
        return true;
    }
    // A new 640 x 480 document, its parts shown.
    CDrawWindowCore& newDocument() {
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // function has to return a reference.
        EXPECT_TRUE(core->newDocument());
        bar().showActiveDocument();
        return *core->AC();
    }
};

TEST_F(StatusBarStateTest, TheTabletPartsComeFromTheSettings) {
    EXPECT_EQ(text(stiTabletType), "タブレット 1");
    EXPECT_EQ(text(stiTabletMode), "OS 座標");
    profile.tabletType = 1;
    profile.DrawToolMode = true;
    // A state built now takes the changed settings in its constructor, while the bar that already
    // stands gets them through showSettings below.
    CStatusBarState other(*core);
    EXPECT_EQ(other.text(stiTabletType), "タブレット 2");
    EXPECT_EQ(other.text(stiTabletMode), "タブレット座標");
    EXPECT_EQ(other.FStatusType(), stSize);
    // A number that names no part gives an empty text instead of reading past the parts.
    EXPECT_EQ(other.text(99), "");
    // The settings changed: the main window's bar rewritten from them.
    bar().showSettings();
    EXPECT_EQ(text(stiTabletType), "タブレット 2");
    EXPECT_EQ(text(stiTabletMode), "タブレット座標");
}

TEST_F(StatusBarStateTest, WithoutADocumentTheDocumentPartsAreEmptyAndOpenNoMenu) {
    // The zoom and size parts get a text first, so that finding them empty shows that
    // showActiveDocument clears them.
    bar().outputStatusText("x", stiZoom);
    bar().outputStatusText("y", stiReso);
    bar().showActiveDocument();
    EXPECT_EQ(text(stiZoom), "");
    EXPECT_EQ(text(stiRot), "");
    EXPECT_EQ(text(stiReso), "");
    EXPECT_EQ(bar().click(stiZoom), smNone);
    EXPECT_EQ(bar().click(stiRot), smNone);
    EXPECT_EQ(bar().click(stiReso), smNone);
    EXPECT_EQ(bar().click(stiHint), smNone);
    EXPECT_EQ(bar().click(kNoStatusPart), smNone);
    EXPECT_TRUE(allEnabled(smZoom, false));
    // Entry 4 exists in the zoom menu, so it is the absent document and not the index that makes
    // choose refuse.
    EXPECT_FALSE(bar().choose(smZoom, 4));
    EXPECT_FALSE(bar().choose(smRotate, 1));
    EXPECT_FALSE(bar().choose(smReso, 1));
    EXPECT_EQ(bar().FStatusType(), stSize);
}

TEST_F(StatusBarStateTest, PartFourWithNoDocumentStillReopensTheTablet) {
    ASSERT_FALSE(core->tablet().isOpened());
    const void* window = &profile;  // any address stands for the main window
    bar().setTabletWindow(window);
    // This part has no menu: the click does its work at once and returns smNone.
    EXPECT_EQ(bar().click(stiTabletEnabled), smNone);
    EXPECT_TRUE(core->tablet().isOpened());
    EXPECT_EQ(text(stiTabletEnabled), "On");
    EXPECT_EQ(core->palette().FWindow(), nullptr);
}

TEST_F(StatusBarStateTest, PartFourBindsThePaletteToTheActiveDocument) {
    CDrawWindowCore& w = newDocument();
    // Unbinds the palette first, so the binding found after the click can only come from the
    // click.
    core->palette().SetWindow(nullptr);
    EXPECT_EQ(bar().click(stiTabletEnabled), smNone);
    EXPECT_EQ(core->palette().FWindow(), &w);
    EXPECT_TRUE(core->tablet().isOpened());
}

TEST_F(StatusBarStateTest, TheTabletMenusActOnlyOnAnOpenTablet) {
    // A closed tablet still lets both menus open; the refusal lies in their disabled entries and
    // in choose.
    EXPECT_EQ(bar().click(stiTabletType), smTabletType);
    EXPECT_EQ(bar().click(stiTabletMode), smTabletMode);
    EXPECT_TRUE(allEnabled(smTabletType, false));
    EXPECT_FALSE(bar().choose(smTabletType, 1));
    EXPECT_FALSE(bar().choose(smTabletMode, 1));
    // A refused choice must leave the settings as they were, not only return false.
    EXPECT_EQ(profile.tabletType, 0);
    EXPECT_FALSE(profile.DrawToolMode);

    bar().click(stiTabletEnabled);  // opened
    EXPECT_TRUE(allEnabled(smTabletType, true));
    EXPECT_EQ(checked(smTabletType), std::vector<int32_t>{0});
    // One choice has to reach the settings, the tablet and the text of the part, and the tablet
    // must be open afterwards.
    EXPECT_TRUE(bar().choose(smTabletType, 1));
    EXPECT_EQ(profile.tabletType, 1);
    EXPECT_EQ(core->tablet().type(), 1);
    EXPECT_TRUE(core->tablet().isOpened());
    EXPECT_EQ(text(stiTabletType), "タブレット 2");
    EXPECT_EQ(checked(smTabletType), std::vector<int32_t>{1});

    // Entry 0 stands for DrawToolMode false and entry 1 for true. There are two entries, so 2 is
    // the first index refused.
    EXPECT_EQ(checked(smTabletMode), std::vector<int32_t>{0});
    EXPECT_TRUE(bar().choose(smTabletMode, 1));
    EXPECT_TRUE(profile.DrawToolMode);
    EXPECT_TRUE(core->tablet().isOpened());
    EXPECT_EQ(text(stiTabletMode), "タブレット座標");
    EXPECT_TRUE(bar().choose(smTabletMode, 0));
    EXPECT_FALSE(profile.DrawToolMode);
    EXPECT_EQ(text(stiTabletMode), "OS 座標");
    EXPECT_FALSE(bar().choose(smTabletMode, 2));
}

TEST_F(StatusBarStateTest, TheZoomMenuZoomsAroundThePapersCentre) {
    CDrawWindowCore& w = newDocument();
    EXPECT_EQ(text(stiZoom), "100.0 %");
    EXPECT_EQ(text(stiRot), "0.0 °");
    EXPECT_EQ(text(stiReso), "640 × 480 px");
    EXPECT_EQ(bar().click(stiZoom), smZoom);
    EXPECT_TRUE(allEnabled(smZoom, true));
    EXPECT_EQ(checked(smZoom), std::vector<int32_t>{8});

    // "50%": 1:2.  The view centred on (320, 240): the paper point at the view centre.
    ASSERT_TRUE(bar().choose(smZoom, 6));
    EXPECT_FLOAT_EQ(w.paper().GetZoomScale(), 0.5f);
    EXPECT_EQ(text(stiZoom), "50.0 %");
    EXPECT_EQ(checked(smZoom), std::vector<int32_t>{6});
    // At 1:2 one view pixel covers two paper pixels, so halving the view size in whole pixels can
    // move the point found by that much; hence the tolerance of 2.
    const sSize c = w.view().clnSize();
    sPos mid;
    w.view().convToCanvasPos(mid, sPos{c.x / 2, c.y / 2});
    EXPECT_NEAR(mid.X, 320, 2);
    EXPECT_NEAR(mid.Y, 240, 2);

    ASSERT_TRUE(bar().choose(smZoom, 1));  // "8.3%": 1:12
    // The view keeps the ratio as a fraction. The 8.3 in the text is only 100 / 12 = 8.333 rounded
    // for display.
    EXPECT_EQ(w.paper().view().FDisplayFraction.Numerator, 1);
    EXPECT_EQ(w.paper().view().FDisplayFraction.Denominator, 12);
    EXPECT_EQ(text(stiZoom), "8.3 %");
    ASSERT_TRUE(bar().choose(smZoom, 8));  // "100%": the zoom reset
    EXPECT_FLOAT_EQ(w.paper().GetZoomScale(), 1.0f);
    EXPECT_EQ(text(stiZoom), "100.0 %");
    // The menu has 17 entries, 0 to 16, so 17 and -1 lie just outside it on either side.
    EXPECT_FALSE(bar().choose(smZoom, 17));
    EXPECT_FALSE(bar().choose(smZoom, -1));
}

// The view holds the negative of the angle the menu names, and the text negates it again: entry 1
// stores -90 and shows 90.0.
TEST_F(StatusBarStateTest, TheRotationMenuTurnsTheViewToTheNegatedAngle) {
    CDrawWindowCore& w = newDocument();
    EXPECT_EQ(bar().click(stiRot), smRotate);
    EXPECT_EQ(checked(smRotate), std::vector<int32_t>{0});
    ASSERT_TRUE(bar().choose(smRotate, 1));  // "90°"
    EXPECT_FLOAT_EQ(w.paper().view().m_degree, -90.0f);
    EXPECT_EQ(text(stiRot), "90.0 °");
    EXPECT_EQ(checked(smRotate), std::vector<int32_t>{1});
    ASSERT_TRUE(bar().choose(smRotate, 3));  // "270°"
    // The angle is kept as -270 and not folded to the equal turn of 90, which would change both
    // the text and the marked entry.
    EXPECT_FLOAT_EQ(w.paper().view().m_degree, -270.0f);
    EXPECT_EQ(text(stiRot), "270.0 °");
    ASSERT_TRUE(bar().choose(smRotate, 0));  // upright again
    EXPECT_FLOAT_EQ(w.paper().view().m_degree, 0.0f);
    EXPECT_EQ(text(stiRot), "0.0 °");
    EXPECT_TRUE(w.view().isUpright());
    // A turn the menu does not offer marks nothing.
    w.view().dispatchRotate(-45.0f, true);
    // The turn was made on the view and not through choose, yet the part follows it.
    EXPECT_EQ(text(stiRot), "45.0 °");
    EXPECT_TRUE(checked(smRotate).empty());
}

TEST_F(StatusBarStateTest, TheSizeMenuChoosesWhatPartTwoShows) {
    CDrawWindowCore& w = newDocument();
    EXPECT_EQ(bar().click(stiReso), smReso);
    EXPECT_EQ(checked(smReso), std::vector<int32_t>{0});
    uint64_t layer = 0;
    uint64_t undo = 0;
    // One call yields three figures: the total as its result, the layer and undo shares through
    // the references. They depend on the paper, so the expected texts are built from them.
    const uint64_t all = w.paper().UsedMemory(layer, undo);
    ASSERT_TRUE(bar().choose(smReso, 1));
    EXPECT_EQ(bar().FStatusType(), stAll);
    EXPECT_EQ(text(stiReso), statusMemoryText(stAll, all));
    EXPECT_EQ(checked(smReso), std::vector<int32_t>{1});
    ASSERT_TRUE(bar().choose(smReso, 2));
    EXPECT_EQ(text(stiReso), statusMemoryText(stLayer, layer));
    ASSERT_TRUE(bar().choose(smReso, 3));
    EXPECT_EQ(text(stiReso), statusMemoryText(stUndo, undo));
    ASSERT_TRUE(bar().choose(smReso, 0));
    EXPECT_EQ(text(stiReso), "640 × 480 px");
    EXPECT_FALSE(bar().choose(smReso, 4));
}

TEST_F(StatusBarStateTest, ThePlaybackTickRewritesTheSizeAndTabletParts) {
    CDrawWindowCore& w = newDocument();
    ASSERT_GE(w.paper().getMaskCount(), 1);
    // Stale texts are planted in both parts, so the right ones can only appear if the tick writes
    // them.
    bar().outputStatusText("stale", stiReso);
    bar().outputStatusText("stale", stiTabletEnabled);
    bar().afterPlaybackTick();
    EXPECT_EQ(text(stiReso), "640 × 480 px");
    EXPECT_EQ(text(stiTabletEnabled), "Off");
}

TEST_F(StatusBarStateTest, TheDocumentWindowWritesItsPartsOnlyWhileActive) {
    std::vector<int32_t> changes;
    bar().setListener([&changes](int32_t part) { changes.push_back(part); });
    CDrawWindowCore& first = newDocument();
    // The hint of any window reaches the hint part, once per change.
    changes.clear();
    // Switching the smooth display writes a hint, and the listener must hear of exactly one part.
    first.view().switchSmoothZoom(false);
    EXPECT_EQ(text(stiHint), "アンチエイリアス表示 無効");
    EXPECT_EQ(changes, std::vector<int32_t>{stiHint});
    core->outputStatusText("上書き保存しました (a.pvi)", stiHint);
    EXPECT_EQ(text(stiHint), "上書き保存しました (a.pvi)");
    changes.clear();
    core->outputStatusText("上書き保存しました (a.pvi)", stiHint);
    // Writing the text a part already holds is not reported as a change.
    EXPECT_TRUE(changes.empty());
    // kStatusPartCount is one past the last part; such a write is dropped without a call to the
    // listener.
    core->outputStatusText("out of range", kStatusPartCount);
    EXPECT_TRUE(changes.empty());

    first.view().changeZoom(2, 1, false);
    EXPECT_EQ(text(stiZoom), "200.0 %");
    // A second document is active: the first one's zoom and rotation no longer show.
    CDrawWindowCore& second = newDocument();
    EXPECT_EQ(text(stiZoom), "100.0 %");
    // The first document still zooms and turns here, but it is no longer active, so the parts must
    // keep the second one's 100.0 and 0.0.
    first.view().changeZoom(4, 1, false);
    first.view().dispatchRotate(-180.0f, true);
    first.updateCaption(true);
    EXPECT_EQ(text(stiZoom), "100.0 %");
    EXPECT_EQ(text(stiRot), "0.0 °");
    second.view().dispatchRotate(-180.0f, true);
    EXPECT_EQ(text(stiRot), "180.0 °");
    // The active window's caption with clr empties the zoom, rotation and size parts.
    second.updateCaption(true);
    EXPECT_EQ(text(stiZoom), "");
    EXPECT_EQ(text(stiRot), "");
    EXPECT_EQ(text(stiReso), "");
    bar().setListener(nullptr);  // changes goes before the state
}

}  // namespace
