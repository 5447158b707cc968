/*
 * Drives a document window's input path and checks which tool each press, held key and cursor
 * position leads to. The first tests feed tables of values to pure lookup functions; the later
 * ones build a main form with a 40 x 30 document and send press, move and release calls to its
 * window. Between those calls they read the palette's current tool, the window's state bits, the
 * handler record in force and the paper's event count. Keys come from a keyboard object owned by
 * the fixture, so they stay held until the test releases them. Button and stroke state lives in
 * the window and carries over, so a table row has to finish its action before the next one starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/appprofile.h"
#include "document/paper.h"
#include "events/eventmngr.h"
#include "foundation/helpers.h"
#include "palette/toolformstate.h"
#include "platform/keyboard.h"
#include "shell/cursortable.h"
#include "shell/drawwindowcore.h"
#include "shell/eventprocs.h"
#include "shell/mainformcore.h"
#include "tests/shell/drawwindowfakes.h"
#include "tests/shell/render_fixture.h"

namespace {

using namespace platform;

// ---- the pure lookups ----

TEST(TemporaryTools, TheFirstRuleThatHoldsWinsInBothSchemes) {
    // The keys string is searched letter by letter, so the order of its letters does not matter
    // and an empty string means that no key is held.
    struct Case {
        TToolSubKind current;
        const char* keys;  // C ctrl, A alt, S shift, _ space
        bool oldScheme;
        bool selection;
        TToolSubKind expected;
    };
    // Neighbouring rows often differ in one field, to pin down what a rule depends on. The magic
    // wand with Ctrl+Alt gives tskNone with a selection and tskChangePenSize without one; Shift on
    // the freehand tool picks a colour in the old scheme and does nothing in the new.
    const Case cases[] = {
        // Rule 1 in both schemes: Ctrl+Space zooms in, with Alt out.
        {tskDrawLocus, "C_", false, false, tskZoomIn},
        {tskDrawLocus, "C_", true, false, tskZoomIn},
        {tskDrawLocus, "CA_", false, false, tskZoomOut},
        {tskDrawLocus, "CA_", true, false, tskZoomOut},
        // Rule 2: Ctrl+Alt changes the pen size, not on a selection tool.
        {tskDrawLocus, "CA", false, false, tskChangePenSize},
        {tskSelectRectangle, "CA", false, false, tskNone},
        // The magic wand is selection-like only while there is a selection.
        {tskMagicWand, "CA", false, true, tskNone},
        {tskMagicWand, "CA", false, false, tskChangePenSize},
        // Rule 3: Space alone is the hand.
        {tskGradient, "_", false, false, tskGrabberPosition},
        {tskGradient, "_", true, false, tskGrabberPosition},
        // Rule 4: rotation by Alt+Space (new), by Alt alone (old).
        {tskDrawLocus, "A_", false, false, tskGrabberRotation},
        {tskDrawLocus, "A", true, false, tskGrabberRotation},
        // Rule 5: the colour pick by Alt (new) or Shift (old) on a painting tool.
        {tskDrawLocus, "A", false, false, tskSpuitForeground},
        {tskDrawLocus, "S", true, false, tskSpuitForeground},
        {tskDrawLocus, "S", false, false, tskNone},
        {tskGrabberPosition, "S", true, false, tskNone},
        {tskSelectLasso, "A", false, true, tskNone},
        // Rule 6: the zoom tool turns round by Alt (new), by Ctrl (old).
        {tskZoomIn, "A", false, false, tskZoomOut},
        {tskZoomIn, "C", true, false, tskZoomOut},
        {tskZoomIn, "C", false, false, tskNone},
        {tskDrawLocus, "", false, false, tskNone},
    };
    for (const Case& c : cases) {
        // Each row starts from a new query, so overSelection and freeTransform keep their defaults
        // and a key of the previous row cannot leak into this one.
        STempToolQuery q;
        q.current = c.current;
        const std::string k = c.keys;
        q.ctrl = k.find('C') != std::string::npos;
        q.alt = k.find('A') != std::string::npos;
        q.shift = k.find('S') != std::string::npos;
        q.space = k.find('_') != std::string::npos;
        q.oldScheme = c.oldScheme;
        q.hasSelection = c.selection;
        EXPECT_EQ(temporaryToolOf(q), c.expected)
            << int(c.current) << " " << c.keys << " old " << c.oldScheme;
    }
    // Rule 7: over the selection with a selection tool, only when asked.
    STempToolQuery q;
    // No key is set in this query, so the key rules stay out of the way. The same overSelection
    // flag gives the drag move with the ellipse tool and nothing with the freehand tool, so the
    // flag alone is not enough.
    q.current = tskSelectEllipse;
    q.overSelection = true;
    EXPECT_EQ(temporaryToolOf(q), tskSelectDragMove);
    q.current = tskDrawLocus;
    EXPECT_EQ(temporaryToolOf(q), tskNone);
    // A free transform keeps the pen size, the rotation (old) and the picker off.
    STempToolQuery ft;
    ft.freeTransform = true;
    // Ctrl+Alt would ask for the pen size. Clearing ctrl below leaves Alt by itself, the key of
    // the colour pick in the new scheme, and that must be off as well.
    ft.ctrl = ft.alt = true;
    EXPECT_EQ(temporaryToolOf(ft), tskNone);
    ft.ctrl = false;
    EXPECT_EQ(temporaryToolOf(ft), tskNone);
}

TEST(MiddleButton, EachFunctionRunsItsToolAndAnUnknownOneTheHand) {
    // The index in this array is the number kept in the setting mouseMBtnFunc: a later test sets
    // it to 4 and expects expected[4], the gradient.
    const TToolSubKind expected[11] = {tskGrabberPosition, tskGrabberRotation, tskChangePenSize,
                                       tskLayerDragMove,   tskGradient,        tskFillRectangle,
                                       tskFillLasso,       tskSeedFill,        tskSelectRectangle,
                                       tskSelectLasso,     tskMagicWand};
    for (int32_t f = 0; f <= 10; ++f) EXPECT_EQ(middleButtonTool(f), expected[f]) << f;
    // One below and one above the range 0 to 10: a bad number in the settings gives the hand
    // instead of an index outside a table.
    EXPECT_EQ(middleButtonTool(-1), tskGrabberPosition);
    EXPECT_EQ(middleButtonTool(11), tskGrabberPosition);
}

TEST(AutoScroll, FourPixelsAStepPerPixelOutsideTheInnerBoxAtMostSixtyFour) {
    // A true client area of 200 x 150: the inner box is x 16..183, y 16..133.
    struct Case {
        sPos at;
        sPos step;
    };
    // The edge pixels belong to the inner box: 16 and 183 give no step, while 15 and 184 give 4
    // and -4. The axes are worked out apart, so the corner (-1, -1) lies 17 outside on both, is
    // clamped to 16 and gives 4 x 16 = 64 on both. A point left or above gives a positive step,
    // one right or below a negative one.
    const Case cases[] = {
        {{100, 75}, {0, 0}},   {{16, 16}, {0, 0}},
        {{183, 133}, {0, 0}},  {{15, 75}, {4, 0}},  // 1 outside: 4 x (16 - 15)
        {{1, 75}, {60, 0}},                         // 4 x 15
        {{0, 75}, {64, 0}},                         // 4 x 16
        {{-50, 75}, {64, 0}},                       // clamped at 16
        {{184, 75}, {-4, 0}},                       // 4 x (183 - 184)
        {{199, 75}, {-64, 0}},                      // 4 x (183 - 199)
        {{300, 75}, {-64, 0}}, {{100, 134}, {0, -4}},
        {{100, 10}, {0, 24}},  {{-1, -1}, {64, 64}},
    };
    for (const Case& c : cases) {
        const sPos s = autoScrollStep(c.at, 200, 150);
        EXPECT_EQ(s.X, c.step.X) << c.at.X << "," << c.at.Y;
        EXPECT_EQ(s.Y, c.step.Y) << c.at.X << "," << c.at.Y;
    }
}

TEST(EventRecords, TheSharedEntriesAreWhereTheirClassesHaveThem) {
    // The expected entries are written as sets of class numbers, so giving a class a new handler,
    // or taking one away, has to be matched here. Whatever else a class leaves null, its forceEnd
    // must be set.
    for (uint8_t c = 0; c < kToolClassCount; ++c) {
        const SEventProcs& p = eventProcsOfClass(c);
        EXPECT_EQ(p.onLDblClk != nullptr, c <= 5 || c == 9) << int(c);
        EXPECT_EQ(p.onRDown != nullptr, c == 0 || c == 4 || c == 9) << int(c);
        EXPECT_EQ(p.onMouseMove != nullptr, c == 0 || c == 1 || c == 3 || c == 9) << int(c);
        EXPECT_EQ(p.onLDown != nullptr, c == 0) << int(c);
        EXPECT_NE(p.forceEnd, nullptr);
        EXPECT_EQ(p.onRHold, nullptr);
    }
    // The empty record is one shared object, which is why the last check compares addresses. Even
    // its forceEnd is null, unlike that of a real tool class, so code that calls through a record
    // has to allow for null there too.
    const SEventProcs& e = emptyEventProcs();
    EXPECT_EQ(e.onLDown, nullptr);
    EXPECT_EQ(e.onMouseMove, nullptr);
    EXPECT_EQ(e.onKeyDown, nullptr);
    EXPECT_EQ(e.forceEnd, nullptr);
    EXPECT_EQ(&eventProcsOfClass(kNoToolClass), &e);
}

TEST(ToolCursors, EverySubKindAndToolShowsANamedCursor) {
    CToolFormState palette;
    // Both loops run over the whole range up to the count, so a value added to either enumeration
    // without a named cursor fails here, with its number in the message.
    for (int i = 0; i < kToolSubKindCount; ++i)
        EXPECT_FALSE(cursorName(palette.subKindCursor(TToolSubKind(i))).empty()) << i;
    for (int i = 0; i < kToolDetailCount; ++i)
        EXPECT_FALSE(cursorName(palette.toolDetailCursor(TToolDetail(i))).empty()) << i;
    EXPECT_EQ(cursorName(palette.toolDetailCursor(tdPencil4)), "CR_PENCIL");
    EXPECT_EQ(cursorName(palette.toolDetailCursor(tdAirBrush1)), "CR_AIRBRUSH");
    EXPECT_EQ(cursorName(palette.toolDetailCursor(tdDodge1)), "CR_DODGE");
    EXPECT_EQ(cursorName(palette.toolDetailCursor(tdZoom)), "CR_ZOOMIN");
    EXPECT_EQ(cursorName(palette.subKindCursor(tskZoomOut)), "CR_ZOOMOUT");
    EXPECT_EQ(cursorName(palette.subKindCursor(tskMagicWand)), "CR_MAGICWAND");
    EXPECT_EQ(cursorName(palette.subKindCursor(tskTransformLayer)), "CR_TRANSFORMRECT");
    // Outside the enumerations: the selection cursor.
    EXPECT_EQ(cursorName(palette.toolDetailCursor(tdNone)), "CR_SELECT");
    EXPECT_EQ(cursorName(palette.subKindCursor(tskNone)), "CR_SELECT");
}

// ---- the window ----

class DrawWindowInputTest : public CMainFormCoreFixture<RenderTest> {
  protected:
    // The base SetUp runs first because it provides the core used below. The test keyboard goes in
    // before the document is created, so its window works with that keyboard from the start. A
    // failed ASSERT here keeps the test body from running with a null w.
    void SetUp() override {
        CMainFormCoreFixture<RenderTest>::SetUp();
        oldKeys = setKeyState(&keys);
        ASSERT_TRUE(core->createDocument(40, 30, "doc", false, 72));
        w = core->AC();
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        // The keyboard that was installed before goes back first: keys is a member of this
        // fixture, and a pointer to it must not outlast the test.
        setKeyState(oldKeys);
        CMainFormCoreFixture<RenderTest>::TearDown();
    }
    // The client point that shows paper point (x, y), rounded.
    sPos clientOf(float x, float y) const {
        // convToViewPos rewrites p in place. The result holds for the view as it is at the call,
        // so a test that changes the zoom or scrolls has to ask again afterwards. Rounding gives
        // the whole pixel that a mouse message would carry.
        sFPos p{x, y};
        w->paper().convToViewPos(p);
        return sPos{int32_t(std::lround(p.x)), int32_t(std::lround(p.y))};
    }
    // The tests compare this count before and after an action: a rise means that a stroke was
    // recorded in the document's events.
    uint32_t events() const { return w->paper().eventMngr()->EventCount(); }
    // Sets the complete state of the modifiers: what was held before is released first, so rows do
    // not add up. The letters are those of the temporary tool table. The mouse calls in these
    // tests pass only button bits, so a modifier reaches the window through this keyboard alone.
    void pressKeys(const std::string& k) {
        keys.releaseAll();
        if (k.find('C') != std::string::npos) keys.press(VK_CONTROL);
        if (k.find('A') != std::string::npos) keys.press(VK_MENU);
        if (k.find('S') != std::string::npos) keys.press(VK_SHIFT);
        if (k.find('_') != std::string::npos) keys.press(VK_SPACE);
    }
    // A reference to the palette's own stroke settings, not a copy: a flag set through it stays
    // set for later calls until the test puts it back.
    TStroke& pen() const { return core->palette().FStroke(); }

    HeadlessKeyState keys;
    KeyState* oldKeys = nullptr;
    // Borrowed from the core, so the fixture does not delete it. A test that creates another
    // document has to fetch the active window again.
    CDrawWindowCore* w = nullptr;
};

TEST_F(DrawWindowInputTest, PressDragReleaseByToolClassAndKeys) {
    // Where during equals tool, the row expects no temporary tool to be taken; the check of
    // stHookSysMode below is derived from that comparison.
    struct Case {
        TToolSubKind tool;
        const char* keys;
        TToolSubKind during;  // the palette's tool while the button is held
        bool strokes;         // a stroke is recorded
    };
    const Case cases[] = {
        {tskDrawLocus, "", tskDrawLocus, true},
        {tskDrawLocus, "_", tskGrabberPosition, false},
        {tskDrawLocus, "C_", tskZoomIn, false},
        {tskDrawLocus, "CA_", tskZoomOut, false},
        {tskDrawLocus, "A", tskSpuitForeground, false},
        {tskDrawLocus, "CA", tskChangePenSize, false},
        // Shift is no temporary tool in the new scheme, but it keeps the freehand tool from
        // painting.
        {tskDrawLocus, "S", tskDrawLocus, false},
        {tskZoomIn, "", tskZoomIn, false},
        {tskZoomIn, "A", tskZoomOut, false},
        {tskSpuitForeground, "_", tskGrabberPosition, false},
        {tskGrabberPosition, "", tskGrabberPosition, false},
        {tskSeedFill, "A", tskSpuitForeground, false},
        {tskGradient, "", tskGradient, false},
        {tskDrawLine, "C_", tskZoomIn, false},
        {tskFillRectangle, "_", tskGrabberPosition, false},
        {tskSelectRectangle, "A", tskSelectRectangle, false},
        {tskFillText, "", tskFillText, false},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(w->isStrokingNow());
        core->palette().ChangeToolSubMode(c.tool, true);
        EXPECT_EQ(&w->eventProcs(), &eventProcsOfClass(toolSubKindClass(c.tool)));
        pressKeys(c.keys);
        // Taken after the tool change and just before the press, so that only this row's press,
        // move and release can raise the count.
        const uint32_t before = events();
        const sPos a = clientOf(5, 5);
        const sPos b = clientOf(20, 12);
        // The press looks at the held keys and switches the palette itself to the temporary tool.
        // That is why the palette is asked at this point, while the button is down, and again
        // after the release.
        w->FormMouseDown(mbtLeft, SHIFT_BIT_LBUTTON, a);
        EXPECT_EQ(core->palette().FToolSubMode(), c.during) << int(c.tool) << " " << c.keys;
        EXPECT_EQ(w->input().drawState.has(stHookSysMode), c.during != c.tool);
        w->FormMouseMove(SHIFT_BIT_LBUTTON, b);
        // The button goes up while the keys are still held, so the release has to bring back the
        // chosen tool without waiting for the keys.
        w->FormMouseUp(mbtLeft, 0, &b);
        keys.releaseAll();
        // The plain freehand row is the one that records a stroke. A temporary tool taken over the
        // freehand tool must leave the event count alone, since it replaces the painting and does
        // not run beside it.
        EXPECT_EQ(events() > before, c.strokes) << int(c.tool) << " " << c.keys;
        EXPECT_EQ(core->palette().FToolSubMode(), c.tool);
        // The palette's tool and the window's handler record must come back together; if only the
        // tool did, the next press would go to the handlers of the temporary tool.
        EXPECT_EQ(&w->eventProcs(), &eventProcsOfClass(toolSubKindClass(c.tool)));
        EXPECT_FALSE(w->input().drawState.has(stLBtn));
        EXPECT_FALSE(w->input().drawState.has(stFirst));
        EXPECT_FALSE(w->input().drawState.has(stHookSysMode));
    }
}

TEST_F(DrawWindowInputTest, TheOldSchemeTakesShiftForThePickAndAltForTheRotation) {
    // The setting is changed after the window exists, so the window has to look at it when a
    // button is pressed and not when it is created.
    profile.UseOldShortCut = true;
    struct Case {
        const char* keys;
        TToolSubKind during;
    };
    const Case cases[] = {{"S", tskSpuitForeground},
                          {"A", tskGrabberRotation},
                          {"C_", tskZoomIn},
                          {"CA_", tskZoomOut},
                          {"_", tskGrabberPosition}};
    // No row chooses a tool: the freehand tool the window starts with must return after each
    // release, and none of these temporary tools may add an event.
    for (const Case& c : cases) {
        pressKeys(c.keys);
        const uint32_t before = events();
        const sPos a = clientOf(5, 5);
        w->FormMouseDown(mbtLeft, SHIFT_BIT_LBUTTON, a);
        EXPECT_EQ(core->palette().FToolSubMode(), c.during) << c.keys;
        w->FormMouseUp(mbtLeft, 0, &a);
        keys.releaseAll();
        EXPECT_EQ(core->palette().FToolSubMode(), tskDrawLocus);
        EXPECT_EQ(events(), before) << c.keys;
    }
}

TEST_F(DrawWindowInputTest, TheRightButtonTakesOnlyTemporaryToolsThatLook) {
    struct Case {
        TToolSubKind tool;
        const char* keys;
        TToolSubKind during;
    };
    const Case cases[] = {
        {tskDrawLocus, "_", tskGrabberPosition},
        {tskDrawLocus, "A", tskSpuitForeground},
        {tskDrawLocus, "CA", tskChangePenSize},
        {tskDrawLocus, "C_", tskZoomIn},
        {tskDrawLocus, "", tskDrawLocus},
        // The selection move (class 5) is no right-button tool.
        {tskSelectRectangle, "", tskSelectRectangle},
    };
    // The last two rows hold no key, so they expect the palette to keep the chosen tool. The right
    // button still counts as held there: stRBtn is set in each row, whether or not a temporary
    // tool was found.
    for (const Case& c : cases) {
        core->palette().ChangeToolSubMode(c.tool, true);
        pressKeys(c.keys);
        const sPos a = clientOf(5, 5);
        w->FormMouseDown(mbtRight, SHIFT_BIT_RBUTTON, a);
        EXPECT_TRUE(w->input().drawState.has(stRBtn));
        EXPECT_EQ(core->palette().FToolSubMode(), c.during) << c.keys;
        // A left press while the right button is held is ignored.
        w->FormMouseDown(mbtLeft, SHIFT_BIT_LBUTTON | SHIFT_BIT_RBUTTON, a);
        // The left press must be dropped before it sets its bit. Otherwise the right release below
        // would leave the window believing that the left button is down.
        EXPECT_FALSE(w->input().drawState.has(stLBtn));
        w->FormMouseUp(mbtRight, 0, &a);
        keys.releaseAll();
        EXPECT_FALSE(w->input().drawState.has(stRBtn));
        EXPECT_EQ(core->palette().FToolSubMode(), c.tool);
        EXPECT_FALSE(w->isStrokingNow());
    }
}

// A record whose left press fails as the handler of a tool might.
void failingPress(CDrawWindowCore&, int32_t, const sPos&) {
    throw std::bad_alloc();
}
// Throws something other than std::bad_alloc, to reach the general error message instead of the
// one about memory.
void throwingPress(CDrawWindowCore&, int32_t, const sPos&) {
    throw std::runtime_error("broken");
}

TEST_F(DrawWindowInputTest, AFailingHandlerIsReportedAndItsActionStopped) {
    struct Case {
        FnMouseProc press;
        const char* text;
    };
    const Case cases[] = {{failingPress, "メモリ不足のため実行できませんでした！"},
                          {throwingPress, "例外発生のため実行できません！"}};
    for (const Case& c : cases) {
        log.clear();
        // A copy of the freehand class's record with only the left press exchanged. The shared
        // record stays as it is, so other tests are not affected.
        SEventProcs failing = eventProcsOfClass(0);
        failing.onLDown = c.press;
        w->input().eventProcs = &failing;
        w->FormMouseDown(mbtLeft, SHIFT_BIT_LBUTTON, clientOf(5, 5));
        // The exception must not leave FormMouseDown, and it is told once. The button bits are
        // cleared although no release arrives, because a leftover stLBtn would make the window
        // treat later input as part of a press that failed.
        ASSERT_EQ(log.records().size(), 1u);
        EXPECT_EQ(log.records()[0].text, c.text);
        EXPECT_FALSE(w->input().drawState.has(stLBtn));
        EXPECT_FALSE(w->input().drawState.has(stFirst));
        // The window points at failing, which ends with this pass of the loop, so the record of
        // the current tool has to be put back before then.
        w->updateEventProcs(false);
    }
}

TEST_F(DrawWindowInputTest, AMouseStrokePaintsTheLayerAndNotesThePenPlace) {
    core->palette().ChangeToolSubMode(tskDrawLocus, true);
    pen().SetPenWidth(5);
    // The lambda runs at once and keeps just the pixel bytes from before the stroke. The second
    // picture below is taken with the same arguments, so a difference comes from what was painted
    // in between.
    const std::vector<uint8_t> before = [&] {
        TMTC img(40, 30);
        w->paper().bltFromLayer(img, 0, 0, 0, 255, false);
        return pixelBytes(img);
    }();
    w->FormMouseDown(mbtLeft, SHIFT_BIT_LBUTTON, clientOf(4, 4));
    EXPECT_TRUE(w->isStrokingNow());
    for (int i = 5; i <= 30; i += 5) w->FormMouseMove(SHIFT_BIT_LBUTTON, clientOf(float(i), 10));
    // The release is at the place of the last move, paper point (30, 10), which is what csrPos is
    // expected to hold afterwards.
    const sPos end = clientOf(30, 10);
    w->FormMouseUp(mbtLeft, 0, &end);
    EXPECT_FALSE(w->isStrokingNow());
    TMTC img(40, 30);
    w->paper().bltFromLayer(img, 0, 0, 0, 255, false);
    EXPECT_NE(pixelBytes(img), before);
    EXPECT_TRUE(w->isModified());
    // The pen's last place on the paper, truncated.
    EXPECT_EQ(core->csrPos.X, 30);
    EXPECT_EQ(core->csrPos.Y, 10);
}

TEST_F(DrawWindowInputTest, HeldModifiersRefuseSamplesButNotThoseOfShapes) {
    const sPos a = clientOf(5, 5);
    for (int32_t vk : {VK_SHIFT, VK_SPACE, VK_CONTROL, VK_MENU}) {
        keys.press(vk);
        // The return value -1 does not tell a refusal from a begin: the call further down with no
        // key held returns -1 too, yet starts a stroke. isStrokingNow is what separates the two.
        EXPECT_EQ(w->doPaint(float(a.X), float(a.Y), 1.0f, pen(), false), -1) << vk;
        EXPECT_FALSE(w->isStrokingNow()) << vk;
        keys.releaseAll();
    }
    // A stroke already running takes no sample while a key is held.
    EXPECT_EQ(w->doPaint(float(a.X), float(a.Y), 1.0f, pen(), false), -1);
    ASSERT_TRUE(w->isStrokingNow());
    const uint32_t n = w->getStrokingCount();
    keys.press(VK_SHIFT);
    EXPECT_EQ(w->doPaint(float(a.X + 3), float(a.Y), 1.0f, pen(), false), -1);
    EXPECT_EQ(w->getStrokingCount(), n);
    // A stroke that draws a shape takes it.
    pen().m_bDrawShape = true;
    // Shift is still down from the refused call above. With only the shape flag changed, the same
    // position is accepted: the result is 1 and the count goes from n to n + 1.
    EXPECT_EQ(w->doPaint(float(a.X + 3), float(a.Y), 1.0f, pen(), false), 1);
    EXPECT_EQ(w->getStrokingCount(), n + 1);
    w->chkStrokeEnd(float(a.X + 3), float(a.Y), pen(), false, true);
    // The flag sits in the palette's own stroke, so it is put back for whatever uses the pen next.
    pen().m_bDrawShape = false;
    EXPECT_FALSE(w->isStrokingNow());
}

TEST_F(DrawWindowInputTest, AStrokeOfMoreThanSixtyThousandSamplesEndsByItself) {
    // One fixed position is enough, because paint level 5 accepts a sample that has not moved at
    // all.
    const sPos a = clientOf(5, 5);
    const float x = float(a.X);
    const float y = float(a.Y);
    // ASSERT and not EXPECT here and in the loop: a broken stroke would otherwise report about
    // sixty thousand failures.
    ASSERT_EQ(w->doPaint(x, y, 1.0f, pen(), false), -1);  // the begin: sample 1
    // Samples 2 .. 60001 extend it (level 5 takes every one).
    for (int i = 2; i <= 60001; ++i) ASSERT_EQ(w->doPaint(x, y, 1.0f, pen(), false), 1) << i;
    // The limit is tested against the count already reached, before a sample is added. At 60000
    // one more still goes in, which makes 60001; only the call after that finds the count above
    // 60000 and ends the stroke.
    EXPECT_EQ(w->getStrokingCount(), 60001u);
    const uint32_t before = events();
    // Above 60000 samples the next one ends the stroke, and the one after begins a new one.
    EXPECT_EQ(w->doPaint(x, y, 1.0f, pen(), false), -1);
    EXPECT_FALSE(w->isStrokingNow());
    // The whole run of samples becomes one event, not one for each sample.
    EXPECT_EQ(events(), before + 1);
    EXPECT_EQ(w->doPaint(x, y, 1.0f, pen(), false), -1);
    EXPECT_TRUE(w->isStrokingNow());
    // Ends the stroke that the last call began, so that none is running when the fixture is taken
    // down.
    w->chkStrokeEnd(x, y, pen(), false, true);
}

TEST_F(DrawWindowInputTest, TheMinimumMoveFollowsThePaintLevelAndTheZoom) {
    struct Case {
        ePaintLevel level;
        int32_t num, den;  // the zoom
        float clientStep;
        bool added;
    };
    // The paper moves clientStep / zoom a sample.  Level 2: at exactly 1/2 the minimum is 3.0,
    // so 1.5 client pixels (3.0 on the paper) are not above it and 1.6 (3.2) are; at 3/5 it is
    // 2.0, and 1.5 (2.5) is above.  At exactly 1/4 it is 4.0: 1.0 (4.0) no, 1.1 (4.4) yes.
    // Level 4: 1.0 up to zoom 2, 4 / zoom above it: at 3, 4/3, so 3 client pixels (1.0 on the
    // paper) no, 5 (1.67) yes; at 1, 1 pixel (1.0) no, 2 yes.
    const Case cases[] = {
        {PAINT_LEVEL_pV2, 1, 2, 1.5f, false}, {PAINT_LEVEL_pV2, 1, 2, 1.6f, true},
        {PAINT_LEVEL_pV2, 3, 5, 1.5f, true},  {PAINT_LEVEL_pV2, 3, 5, 1.1f, false},
        {PAINT_LEVEL_pV2, 1, 4, 1.0f, false}, {PAINT_LEVEL_pV2, 1, 4, 1.1f, true},
        {PAINT_LEVEL_pV2, 1, 1, 2.0f, false}, {PAINT_LEVEL_pV2, 1, 1, 2.5f, true},
        {PAINT_LEVEL_pV4, 3, 1, 3.0f, false}, {PAINT_LEVEL_pV4, 3, 1, 5.0f, true},
        {PAINT_LEVEL_pV4, 1, 1, 1.0f, false}, {PAINT_LEVEL_pV4, 1, 1, 2.0f, true},
        {PAINT_LEVEL_pV5, 1, 2, 0.0f, true},
    };
    for (const Case& c : cases) {
        // The level and the zoom are both set before the begin, since the minimum move depends on
        // the two together. The rows leave both changed, so each row sets them anew.
        ASSERT_TRUE(w->paper().switchPaintLevel(c.level));
        w->view().changeZoom(c.num, c.den, false);
        // The expected results rest on the exact zoom, for example 3.0 at 1/2 but 2.0 at 3/5, so a
        // zoom that was not taken as asked stops the test here.
        ASSERT_FLOAT_EQ(float(w->paper().GetZoomScale()), float(c.num) / float(c.den));
        const sPos o = clientOf(10, 10);
        float x = float(o.X);
        const float y = float(o.Y);
        EXPECT_EQ(w->doPaint(x, y, 1.0f, pen(), false), -1);
        // The second sample is always taken; the third is measured against it.
        x += 10;
        EXPECT_EQ(w->doPaint(x, y, 1.0f, pen(), false), 1);
        ASSERT_EQ(w->getStrokingCount(), 2u);
        x += c.clientStep;
        // The call returns 1 even when the sample is too near to be kept, so the count below is
        // the only sign of whether it was added.
        EXPECT_EQ(w->doPaint(x, y, 1.0f, pen(), false), 1);
        // Two more worked rows: at 3/5, 1.1 client pixels are 1.1 / 0.6 = 1.83 on the paper, under
        // the minimum of 2.0, so the count stays 2. At zoom 1 level 2 refuses a move of exactly
        // 2.0 and takes 2.5.
        EXPECT_EQ(w->getStrokingCount(), c.added ? 3u : 2u)
            << int(c.level) << " " << c.num << "/" << c.den << " " << c.clientStep;
        // The next row begins a stroke of its own, and its first call would otherwise extend this
        // one.
        w->chkStrokeEnd(x, y, pen(), false, false);
        ASSERT_FALSE(w->isStrokingNow());
    }
}

TEST_F(DrawWindowInputTest, TheMiddleButtonRunsItsToolAndTheChosenOneComesBack) {
    // Function 4 is the gradient, whose handlers are those of class 5. It differs from the
    // freehand tool in both tool and class, so a missing switch in either one shows.
    profile.mouseMBtnFunc = 4;
    core->palette().ChangeToolSubMode(tskDrawLocus, true);
    const sPos a = clientOf(5, 5);
    w->FormMouseDown(mbtMiddle, SHIFT_BIT_MBUTTON, a);
    EXPECT_EQ(core->palette().FToolSubMode(), tskGradient);
    EXPECT_EQ(&w->eventProcs(), &eventProcsOfClass(5));
    EXPECT_TRUE(w->input().drawState.has(stMBtn));
    // The middle button's tool is installed as a temporary tool, with the same state bit as one
    // chosen by keys, which is how the release knows to bring the freehand tool back.
    EXPECT_TRUE(w->input().drawState.has(stHookSysMode));
    w->FormMouseMove(SHIFT_BIT_MBUTTON, clientOf(9, 9));
    w->FormMouseUp(mbtMiddle, 0, &a);
    EXPECT_EQ(core->palette().FToolSubMode(), tskDrawLocus);
    EXPECT_EQ(&w->eventProcs(), &eventProcsOfClass(0));
    EXPECT_FALSE(w->input().drawState.has(stMBtn));
    EXPECT_FALSE(w->input().drawState.has(stHookSysMode));
    EXPECT_FALSE(w->isStrokingNow());
}

TEST_F(DrawWindowInputTest, APressDuringTheMiddleButtonEndsItWithABeep) {
    profile.mouseMBtnFunc = 0;
    w->FormMouseDown(mbtMiddle, SHIFT_BIT_MBUTTON, clientOf(5, 5));
    ASSERT_EQ(core->palette().FToolSubMode(), tskGrabberPosition);
    // One call does two things: it ends the middle button's action with a beep, then goes on as an
    // ordinary left press. The release of the middle button is not sent at all.
    w->FormMouseDown(mbtLeft, SHIFT_BIT_LBUTTON, clientOf(6, 6));
    EXPECT_EQ(w->input().beeps, 1);
    EXPECT_FALSE(w->input().drawState.has(stMBtn));
    // The chosen tool is back and takes the left press.
    EXPECT_EQ(core->palette().FToolSubMode(), tskDrawLocus);
    EXPECT_TRUE(w->isStrokingNow());
    const sPos end = clientOf(6, 6);
    w->FormMouseUp(mbtLeft, 0, &end);
    EXPECT_FALSE(w->isStrokingNow());
}

TEST_F(DrawWindowInputTest, ChoosingAnotherToolMidStrokeEndsTheStrokeAtTheCursor) {
    w->FormMouseDown(mbtLeft, SHIFT_BIT_LBUTTON, clientOf(5, 5));
    w->FormMouseMove(SHIFT_BIT_LBUTTON, clientOf(15, 8));
    ASSERT_TRUE(w->isStrokingNow());
    // No mouse release is sent here. The tool change itself has to end the stroke and clear the
    // left bit before the handlers of class 1 take over, or the zoom tool would inherit a
    // half-finished stroke.
    core->palette().ChangeToolSubMode(tskZoomIn, true);
    EXPECT_FALSE(w->isStrokingNow());
    EXPECT_FALSE(w->input().drawState.has(stLBtn));
    EXPECT_EQ(&w->eventProcs(), &eventProcsOfClass(1));
}

TEST_F(DrawWindowInputTest, DuringPlaybackOnlyToolsThatLookTakeInput) {
    w->playing = true;
    core->palette().ChangeToolSubMode(tskDrawLocus, true);
    // Whether input is allowed depends on the chosen tool as well as on the playback: the freehand
    // tool is refused here, and tskZoomOut is allowed at the end while playing is still true.
    EXPECT_FALSE(w->inputAllowed());
    w->FormMouseDown(mbtLeft, SHIFT_BIT_LBUTTON, clientOf(5, 5));
    EXPECT_EQ(w->input().beeps, 1);
    EXPECT_FALSE(w->input().drawState.has(stLBtn));
    EXPECT_FALSE(w->isStrokingNow());
    // A temporary tool of a changing class is refused; one that looks is taken.
    keys.press(VK_MENU);
    w->FormMouseDown(mbtLeft, SHIFT_BIT_LBUTTON, clientOf(5, 5));
    EXPECT_EQ(core->palette().FToolSubMode(), tskSpuitForeground);
    // Still 1 from the press refused above: the Alt press was taken without a beep, although the
    // tool chosen underneath may not work during playback.
    EXPECT_EQ(w->input().beeps, 1);
    // A release may come without a position; null is passed here to end the pick.
    w->FormMouseUp(mbtLeft, 0, nullptr);
    keys.releaseAll();
    core->palette().ChangeToolSubMode(tskGradient, true);
    // installTempTool applies the playback rule itself, so a caller has to look at its result: the
    // seed fill is refused, the zoom accepted. removeTempTool is needed only after the accepted
    // one.
    EXPECT_FALSE(w->installTempTool(tskSeedFill));
    EXPECT_TRUE(w->installTempTool(tskZoomIn));
    w->removeTempTool(false);
    EXPECT_EQ(core->palette().FToolSubMode(), tskGradient);
    core->palette().ChangeToolSubMode(tskZoomOut, true);
    EXPECT_TRUE(w->inputAllowed());
    w->playing = false;
}

TEST_F(DrawWindowInputTest, AWindowWhoseEventFileFailedTakesNoInput) {
    shell.list.clear();
    ASSERT_EQ(core->openFile(at("missing.pe5")), nullptr);
    // sh keeps the shell reachable after owned takes it over. owned is declared before lone, so
    // the shell is destroyed after the window that was built on it.
    auto* sh = new CNotingWindowShell;
    std::unique_ptr<CNotingWindowShell> owned(sh);
    // The window is built by hand because openFile returns null for a file that cannot be opened
    // and gives the test no window to look at.
    CDrawWindowCore lone(core.get(), &core->palette(), *sh, shell.clock);
    lone.resize(sSize{100, 80});
    EXPECT_FALSE(lone.openEventFile(at("missing.pe5"), false));
    EXPECT_EQ(&lone.eventProcs(), &emptyEventProcs());
    core->palette().ChangeToolSubMode(tskZoomIn, true);
    // A tool change in the palette normally installs the record of the new tool's class. After a
    // failed open the empty record must stay, so the press and release below find no handler to
    // run.
    EXPECT_EQ(&lone.eventProcs(), &emptyEventProcs());
    lone.FormMouseDown(mbtLeft, SHIFT_BIT_LBUTTON, sPos{10, 10});
    lone.FormMouseUp(mbtLeft, 0, nullptr);
    EXPECT_FALSE(lone.isStrokingNow());
}

TEST_F(DrawWindowInputTest, TheCursorIsTheEffectiveToolsThroughThePalette) {
    // Reads the slot each time it is called, so one lambda serves after every change.
    const auto shown = [&] { return std::string(cursorName(w->input().cursorSlot)); };
    ASSERT_TRUE(core->palette().SelectToolDetail(tdPencil5));
    w->UpdateControls(20, 20);
    EXPECT_EQ(shown(), "CR_PENCIL");
    ASSERT_TRUE(core->palette().SelectToolDetail(tdEraser5));
    // The eraser runs under the freehand sub kind too, so the sub kind alone could not give
    // CR_ERASER; the cursor comes from the chosen tool detail.
    EXPECT_EQ(core->palette().FToolSubMode(), tskDrawLocus);
    w->UpdateControls(20, 20);
    EXPECT_EQ(shown(), "CR_ERASER");
    keys.press(VK_SPACE);
    // The changed key shows once UpdateControls has run; the cursor position passed in also places
    // the grabber control.
    w->UpdateControls(20, 20);
    EXPECT_EQ(shown(), "CR_GRABBER");
    // The hand as a temporary tool shows the grabber control around the cursor.
    EXPECT_TRUE(core->palette().grabberVisible());
    // The control is centred on the cursor: its left edge is the cursor's x less half of its side.
    EXPECT_EQ(w->input().grabberPos.X, 20 - CToolFormState::kGrabberSide / 2);
    keys.releaseAll();
    w->UpdateControls(20, 20);
    EXPECT_FALSE(core->palette().grabberVisible());
    profile.BrushGhost = true;
    profile.ShowGhostCenter = false;
    w->UpdateControls(20, 20);
    // With the brush ghost on and its centre mark off, the slot is -1 in place of a named cursor.
    EXPECT_EQ(w->input().cursorSlot, -1);
    // Choosing a tool shows its cursor at once.
    ASSERT_TRUE(core->palette().SelectToolDetail(tdZoom));
    // UpdateControls is not called between the choice and this check, so the selection has to
    // refresh the cursor itself.
    EXPECT_EQ(shown(), "CR_ZOOMIN");
    EXPECT_FALSE(core->palette().SelectToolDetail(tdNone));
}

TEST_F(DrawWindowInputTest, TheAutoScrollMovesTheViewAndThePressPoint) {
    // An 800 x 600 paper leaves the view room to scroll, which the fixture's 40 x 30 one may not.
    // The new window becomes the active one, so w is fetched again.
    ASSERT_TRUE(core->createDocument(800, 600, "big", false, 72));
    w = core->AC();
    w->view().ZoomReset(false);
    const sPos p = clientOf(100, 100);
    w->FormMouseDown(mbtLeft, SHIFT_BIT_LBUTTON, p);
    // A copy from before the scroll, to measure the shift against.
    const sPos first = w->input().firstPos;
    profile.useAutoScroll = false;
    EXPECT_FALSE(w->doAutoScroll(sPos{-5, 50}));
    profile.useAutoScroll = true;
    const int32_t bar = w->view().scrollBar1().position;
    int32_t cw = 0, ch = 0;
    w->view().getTrueClientSize(cw, ch);
    // The middle of the client area lies inside the inner box, so the step is zero and nothing
    // scrolls even with the setting on.
    EXPECT_FALSE(w->doAutoScroll(sPos{cw / 2, ch / 2}));
    // 5 pixels left of the client area: 21 outside the inner box, 4 x 16 = 64.
    ASSERT_TRUE(w->doAutoScroll(sPos{-5, ch / 2}));
    // The press point moves with the picture, so it stays over the same place on the paper: the
    // picture goes 64 to the right while the scroll bar goes back by 64. Without this shift a drag
    // would be measured from the wrong start.
    EXPECT_EQ(w->input().firstPos.X, first.X + 64);
    EXPECT_EQ(w->input().firstPos.Y, first.Y);
    EXPECT_EQ(w->view().scrollBar1().position, bar - 64);
    EXPECT_TRUE(w->input().autoScrolled);
    w->FormMouseUp(mbtLeft, 0, &p);
    // The release has to clear the mark and stop the timer, or the view could go on scrolling with
    // no button held.
    EXPECT_FALSE(w->input().autoScrolled);
    EXPECT_FALSE(w->input().autoScrollTimer);
}

}  // namespace
