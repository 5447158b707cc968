// The document's stroke entries and paint levels: the levels a document installs and switches
// between, the stroke managers it makes and hands on, and a stroke's begin, add and end at
// each level with a manager that records its calls: what is recorded, what is stocked for
// undo, and how the flow reaches the layer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/oldest/selectmng.h"
#include "foundation/tmtc.h"
#include "paint/stroke.h"
#include "paper_fixture.h"
#include "platform/bitmapsurface.h"
#include "tests/events/paintstate_fakes.h"
#include "tests/foundation/threadcompare.h"
#include "tests/paint/strokemngr_fakes.h"

namespace {

// The side spans two cells of the 32-pixel grid that undo boxes are widened to, so a box can fall
// into one column and one row of that grid and leave the others out.
constexpr int32_t kSide = 64;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// Ink and white are both fully opaque, so a layer pixel reads back as exactly one or the other,
// and the tests can compare whole colour values.
constexpr uint32_t kInk = 0xFF102030;

// A stroke manager that writes each call into a log and answers with the values it is given.
class CRecordingMngr : public IPaperStrokeMngr {
  public:
    // The paper is taken as a reference to the fixture's pointer, not as a copy of it, so the
    // recorder follows whatever document the fixture points to. The log and the counter belong to
    // the fixture too and must outlive the manager.
    CRecordingMngr(std::vector<std::string>& log, const TPaper*& paper, int& destroyed)
        : m_log(log), m_paper(paper), m_destroyed(destroyed) {}
    ~CRecordingMngr() override { ++m_destroyed; }

    void setObject(TStroke* strk, bool inDraw) override {
        object = strk;
        put("setObject", strk != nullptr, inDraw);
    }
    void setRender(IStrokeRender* pr) override {
        render = pr;
        put("setRender", pr != nullptr);
    }
    // The second logged value tells whether the document passed itself as the paper: "setTarget 1
    // 1" means a flow was given and the paper is the document under test.
    void setTarget(IStrokeFlow* flw, IStrokePaper* pa) override {
        flow = flw;
        put("setTarget", flw != nullptr, pa == m_paper);
    }
    // Returns true so that the begin carries on to start(). The flow is kept but not logged; the
    // three logged values are the index, whether the paper is the document, and whether a stroke
    // was given.
    bool reset(int32_t idx, IStrokeFlow* flw, IStrokePaper* pa, TStroke* strk) override {
        flow = flw;
        object = strk;
        put("reset", idx, pa == m_paper, strk != nullptr);
        return true;
    }
    bool start(const SStrokeData& sd) override {
        // Whether the stroke's begin was already recorded when the manager started.
        put("start", sd.x, sd.y, sd.p, m_paper->eventMngr()->isStroking());
        return true;
    }
    void add(const SStrokeData& sd) override { put("add", sd.x, sd.y, sd.p); }
    void stroker() override { put("stroker"); }
    void getUpdateBox(sBox& box) const override {
        put("getUpdateBox");
        box = updateBox;
    }
    void getUpdateAllBox(sBox& box) const override {
        put("getUpdateAllBox");
        box = allBox;
    }
    void clearFlowAlpha(const sBox* box, bool force) override {
        put("clearFlowAlpha", box->x, box->y, box->w, box->h, force);
    }
    // The call is logged before the throw, so the log shows that the end reached the manager even
    // when it fails.
    void endStroke() override {
        put("endStroke");
        if (failEnd) throw std::runtime_error("render failed");
    }
    void syncStroke() override { put("syncStroke"); }
    // Settings pass through unlogged, so exact comparisons of the log do not depend on how often
    // the document reads or writes them.
    void setParam(const SStrokeParam* p) override { param = *p; }
    void getParam(SStrokeParam& p) const override { p = param; }
    int32_t getSmoothLevel() const override {
        put("getSmoothLevel");
        return smooth;
    }

    // These three hold the pointers last handed over and own nothing; a null shows that the
    // document took the object or renderer back.
    TStroke* object = nullptr;
    IStrokeRender* render = nullptr;
    IStrokeFlow* flow = nullptr;
    // The answers given to the document. The 4 by 4 defaults are not empty, so a stroke ends with
    // something painted unless a test sets an empty box.
    sBox updateBox{0, 0, 4, 4};
    sBox allBox{0, 0, 4, 4};
    SStrokeParam param;
    // Tests set this to choose how many samples a pen up hands over: 3 gives four and -1 gives
    // none.
    int32_t smooth = 0;
    bool failEnd = false;

  private:
    // Joins the values with spaces, so put("add", 42, 9, 0.75f) logs "add 42 9 0.75" and a bool
    // prints as 1 or 0. It can be const, as the const getters need, because the log is a reference
    // to a vector held elsewhere.
    template <class... T>
    void put(const char* what, const T&... v) const {
        std::ostringstream s;
        s << what;
        ((s << ' ' << v), ...);
        m_log.push_back(s.str());
    }

    std::vector<std::string>& m_log;
    const TPaper*& m_paper;
    int& m_destroyed;
};

// The pen state of the main window when it must tell whether the begin of a stroke was
// recorded by the time the flow loaded its layer (the flow tells the pen state its layer).
class CProbeStroke : public CHeadlessStroke {
  public:
    explicit CProbeStroke(const TPaper*& paper) : m_paper(paper) {}
    void SetDrawLayer(int32_t idx) override {
        // The base class runs first, so the pen state still takes the layer as usual; the probe
        // then adds one entry for each load.
        CHeadlessStroke::SetDrawLayer(idx);
        recordedAtLoad.push_back(m_paper->eventMngr()->isStroking());
    }
    std::vector<bool> recordedAtLoad;

  private:
    const TPaper*& m_paper;
};

// The fixture puts recording managers into the document through the factory in app. A test drives
// the document, then compares log4 and log5 with the expected calls and reads the layer, the
// recorder and the undo history for the results.
class PaperStrokeTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        slots.emplace();
        // Must be set before a manager is made, since the recorders read the document through this
        // pointer whenever they compare a paper or ask about the recording.
        self = paper.get();
        app.penState = &stroke;
        app.render4 = &render4;
        app.render5 = &render5;
        // Each request is noted before the failure check, so a refused level still appears in the
        // three lists.
        app.makeStrokeMngr = [this](ePaintLevel lv, TStroke* strk, IStrokeRender* r) {
            made.push_back(lv);
            madeWith.push_back(strk);
            madeRender.push_back(r);
            std::unique_ptr<IPaperStrokeMngr> m;
            // The empty pointer stands for a manager that could not be made.
            if (lv == failLevel) return m;
            auto rec = std::make_unique<CRecordingMngr>(lv == PAINT_LEVEL_pV4 ? log4 : log5, self,
                                                        destroyed);
            (lv == PAINT_LEVEL_pV4 ? m4 : m5) = rec.get();
            // The raw pointer was stored just above, while rec still held the manager; after this
            // move rec is null.
            m = std::move(rec);
            return m;
        };
        // The layer starts white, so a pixel that turns to ink was put there by the stroke under
        // test.
        idx = addFilledLayer(kSide, kWhite);
        stroke.m_drawLayer = idx;
        // The recorder reads the renderers' settings when a stroke of levels 4 and 5 begins.
        paper->eventMngr()->setPaintSources(paper.get(), &app.stroke, &evRender, &evRender, nullptr,
                                            nullptr);
    }
    void TearDown() override {
        // The document goes first: its managers count their destruction in the fixture's members,
        // and the slots keeper stays until they are gone.
        paper.reset();
        slots.reset();
        PaperTest::TearDown();
    }
    // Both managers made and level 5 in use.
    void startLevel5() {
        // The level must be chosen before the start, which makes both managers and then switches
        // to the level the main window holds.
        app.level = PAINT_LEVEL_pV5;
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(paper->startPaintModePV5());
        ASSERT_EQ(paper->getActPaintLevel(), PAINT_LEVEL_pV5);
        // Drops the "syncStroke" and "setObject 1 0" entries of the start, so that a test's log
        // begins with its own calls.
        log4.clear();
        log5.clear();
    }
    std::vector<uint8_t> layerBytes() { return layerPixels(idx, kSide, kSide); }
    // The position is in layer pixels, which differ from document pixels once the layer has been
    // moved.
    uint32_t layerAt(int32_t x, int32_t y) { return layer(idx).imageTC->PixelGet(x, y); }
    // The log entries of one stroke step at levels 4 and 5.
    static std::vector<std::string> step(const std::string& add) {
        // The final 1 of "setObject 1 1" marks a call during a stroke; activation outside a stroke
        // logs "setObject 1 0". The order matters, as the tests compare the whole list.
        return {add, "setTarget 1 1", "setObject 1 1", "stroker", "getUpdateBox"};
    }

    std::optional<CStrokeSlotsKeeper> slots;
    rectest::FakeRender evRender;
    // Mirrors paper.get() for the recorders and must be set again when a test replaces the
    // document.
    const TPaper* self = nullptr;
    TStroke stroke{0};
    FakeRender4 render4;
    FakeRender5 render5;
    std::vector<std::string> log4, log5;
    // Observers only: the document owns the managers, so both pointers dangle once it has closed
    // the paint mode or been destroyed.
    CRecordingMngr* m4 = nullptr;
    CRecordingMngr* m5 = nullptr;
    // The three lists run in parallel: entry i of each belongs to the same factory call.
    std::vector<ePaintLevel> made;
    std::vector<TStroke*> madeWith;
    std::vector<IStrokeRender*> madeRender;
    // The default equals neither level that the factory is asked for, so both managers are made
    // unless a test names one to fail.
    ePaintLevel failLevel = ePaintLevel(0xFF);
    int destroyed = 0;
    int32_t idx = -1;
};

// ---- paint levels ----

struct SSwitchCase {
    ePaintLevel level;
    // When false, the switch must change nothing and the two fields below are not read.
    bool ok;
    fptrDraw proc;  // installed afterwards (when ok)
    int mngr;       // the manager in use afterwards: 0 none, 4 or 5
};

TEST_F(PaperStrokeTest, SwitchPaintLevelStaysWithinTheMaximum) {
    // A new document: level 2 at most, no managers.
    const SSwitchCase before[] = {
        {PAINT_LEVEL_pV5, false, nullptr, 0},
        {PAINT_LEVEL_pV4, false, nullptr, 0},
        {PAINT_LEVEL_pV1, false, nullptr, 0},
        {PAINT_LEVEL_pV2, true, drawProcPV2, 0},
    };
    // After startPaintModePV5 (level 5 chosen by the main window).
    const SSwitchCase after[] = {
        {PAINT_LEVEL_pV4, true, drawProcPV4, 4}, {PAINT_LEVEL_pV5, true, drawProcPV5, 5},
        {PAINT_LEVEL_pV2, true, drawProcPV2, 4}, {PAINT_LEVEL_pV1, false, nullptr, 0},
        {ePaintLevel(7), false, nullptr, 0},
    };
    auto run = [&](const SSwitchCase& c) {
        SCOPED_TRACE(int(c.level));
        // The state is taken before the switch, so a refused level can be checked against what was
        // in use rather than against a fixed value.
        const ePaintLevel act = paper->getActPaintLevel();
        const fptrDraw proc = paper->strokes().m_fnDraw;
        const IPaperStrokeMngr* inUse = paper->strokeMngr();
        EXPECT_EQ(paper->switchPaintLevel(c.level), c.ok);
        // A refusal has to leave the level, the draw procedure and the manager as they were, with
        // no half-done switch.
        if (!c.ok) {
            EXPECT_EQ(paper->getActPaintLevel(), act);
            EXPECT_EQ(paper->strokes().m_fnDraw, proc);
            EXPECT_EQ(paper->strokeMngr(), inUse);
            return;
        }
        EXPECT_EQ(paper->getActPaintLevel(), c.level);
        EXPECT_EQ(paper->strokes().m_fnDraw, c.proc);
        // The table holds a number instead of a pointer because the managers do not exist when it
        // is built. Level 2 expects no manager in a new document, but the level 4 manager once
        // both are made.
        const IPaperStrokeMngr* want = c.mngr == 4 ? m4 : c.mngr == 5 ? m5 : nullptr;
        EXPECT_EQ(paper->strokeMngr(), want);
    };
    for (const SSwitchCase& c : before) run(c);
    EXPECT_EQ(paper->strokes().maxPaintLevel, PAINT_LEVEL_pV2);
    // The same document goes on from the refused switches, so raising the maximum is what makes
    // levels 4 and 5 succeed in the second table.
    startLevel5();
    EXPECT_EQ(paper->strokes().maxPaintLevel, PAINT_LEVEL_pV5);
    for (const SSwitchCase& c : after) run(c);
}

TEST_F(PaperStrokeTest, StartPaintModeMakesBothManagersOnce) {
    app.level = PAINT_LEVEL_pV4;
    EXPECT_TRUE(paper->startPaintModePV5());
    // Level 5's manager first, each with the active stroke and its level's renderer.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0], PAINT_LEVEL_pV5);
    EXPECT_EQ(made[1], PAINT_LEVEL_pV4);
    EXPECT_EQ(madeWith[0], &stroke);
    EXPECT_EQ(madeWith[1], &stroke);
    EXPECT_EQ(madeRender[0], static_cast<IStrokeRender*>(&render5));
    EXPECT_EQ(madeRender[1], static_cast<IStrokeRender*>(&render4));
    EXPECT_EQ(paper->strokes().maxPaintLevel, PAINT_LEVEL_pV5);
    // The main window's level, its draw procedure and manager.
    EXPECT_EQ(paper->getActPaintLevel(), PAINT_LEVEL_pV4);
    EXPECT_EQ(paper->strokes().m_fnDraw, &drawProcPV4);
    EXPECT_EQ(paper->strokeMngr(), m4);
    // Both took the stroke settings and then the active stroke outside a stroke.
    const std::vector<std::string> want = {"syncStroke", "setObject 1 0"};
    EXPECT_EQ(log4, want);
    EXPECT_EQ(log5, want);
    // Only the level 4 manager gets this value, so reading 420 back shows that the settings come
    // from the manager in use.
    m4->param.opaque = 420;
    SStrokeParam p;
    EXPECT_TRUE(paper->getStrokeParam(p));
    EXPECT_EQ(p.opaque, 420);

    // A second start succeeds but asks the factory for nothing, as the count of two requests
    // shows.
    EXPECT_TRUE(paper->startPaintModePV5());
    EXPECT_EQ(made.size(), 2u);

    // Closing destroys both managers and returns to level 2. From here m4 and m5 must not be
    // followed, and with no manager in use there are no settings to read.
    paper->closePaintModePV5();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(paper->strokeMngr(), nullptr);
    EXPECT_EQ(paper->strokeMngr4(), nullptr);
    EXPECT_EQ(paper->strokeMngr5(), nullptr);
    EXPECT_EQ(paper->strokes().maxPaintLevel, PAINT_LEVEL_pV2);
    EXPECT_EQ(paper->getActPaintLevel(), PAINT_LEVEL_pV2);
    EXPECT_FALSE(paper->getStrokeParam(p));
    EXPECT_FALSE(paper->switchPaintLevel(PAINT_LEVEL_pV5));
}

TEST_F(PaperStrokeTest, StartPaintModeWithoutOneManagerKeepsTheMaximum) {
    // The level 5 manager is asked for first and does get made, so this covers a failure halfway:
    // one manager alone must not be installed, even though level 5 is the level wanted.
    failLevel = PAINT_LEVEL_pV4;
    app.level = PAINT_LEVEL_pV5;
    EXPECT_FALSE(paper->startPaintModePV5());
    EXPECT_EQ(paper->strokes().maxPaintLevel, PAINT_LEVEL_pV2);
    EXPECT_EQ(paper->getActPaintLevel(), PAINT_LEVEL_pV2);
    EXPECT_EQ(paper->strokeMngr(), nullptr);
}

TEST_F(PaperStrokeTest, ManagersTakeSettingsAndRenderersOnlyOutsidePlayback) {
    startLevel5();
    paper->dispatchStrokeMngr(true);
    EXPECT_EQ(log5, std::vector<std::string>{"syncStroke"});
    // The log is not cleared, so finding the same single entry afterwards shows that neither call
    // reached the manager during playback.
    owner.playing = true;
    paper->dispatchStrokeMngr(true);
    paper->syncStroke();
    EXPECT_EQ(log5, std::vector<std::string>{"syncStroke"});
    // Playback start: the player's renderers and the active stroke; playback end: none.
    FakeRender4 play4;
    FakeRender5 play5;
    // During playback the managers draw with the owner's renderers in place of those the main
    // window gave when they were made.
    owner.playRender4 = &play4;
    owner.playRender5 = &play5;
    paper->setActiveObject();
    EXPECT_EQ(m4->render, static_cast<IStrokeRender*>(&play4));
    EXPECT_EQ(m5->render, static_cast<IStrokeRender*>(&play5));
    EXPECT_EQ(m5->object, &stroke);
    // The managers let go of the renderers and the stroke, so none of them still points at play4
    // or play5 when those locals end.
    paper->resetStrokeManagers();
    EXPECT_EQ(m4->render, nullptr);
    EXPECT_EQ(m5->render, nullptr);
    EXPECT_EQ(m4->object, nullptr);
    EXPECT_EQ(m5->object, nullptr);
}

TEST_F(PaperStrokeTest, OldestLevelDropsTheUndoAndComesBackAtLevelTwo) {
    EXPECT_TRUE(paper->isDrawProcNew());
    // The oldest level is entered by this call alone here; switchPaintLevel refuses it even when
    // it is the level in use.
    paper->useDrawProcPV1();
    EXPECT_FALSE(paper->isDrawProcNew());
    EXPECT_EQ(paper->undoMngrEx(), nullptr);
    EXPECT_EQ(paper->getActPaintLevel(), PAINT_LEVEL_pV1);
    EXPECT_EQ(paper->strokes().maxPaintLevel, PAINT_LEVEL_pV2);
    EXPECT_FALSE(paper->switchPaintLevel(PAINT_LEVEL_pV1));

    TMTC faint(kSide, kSide);
    // A colour at about a quarter of full alpha. The move to level 2 must raise the alpha and
    // leave the colour alone: 0x40112233 becomes 0xFF112233.
    faint.fillAll(0x40112233);
    ASSERT_TRUE(paper->bltToLayer(idx, faint, 0, 0, 255));
    // The flow is loaded while the layer is still faint, so the later check for a coverage of 255
    // shows that the flow was brought up to date along with the layer.
    ASSERT_TRUE(paper->setFlow(flow.get(), idx, true));
    // A document of the oldest edition keeps its own selections until it moves on.
    paper->setOldestSelect(std::make_unique<TSelectMng>(kSide, kSide));
    app.level = PAINT_LEVEL_pV5;
    // One call restores the undo history, drops the old selections, makes the layer opaque and
    // then starts the managers at the main window's level.
    paper->changePaintModePV1toPV2();
    EXPECT_TRUE(paper->isDrawProcNew());
    EXPECT_NE(paper->undoMngrEx(), nullptr);
    EXPECT_EQ(paper->oldestSelect(), nullptr);
    EXPECT_EQ(layerAt(5, 5), 0xFF112233u);
    EXPECT_EQ(flow->Alpha().getColor(5, 5), 255);
    // Then the managers were made and the main window's level taken.
    EXPECT_EQ(paper->strokes().maxPaintLevel, PAINT_LEVEL_pV5);
    EXPECT_EQ(paper->getActPaintLevel(), PAINT_LEVEL_pV5);
}

// ---- strokes of levels 4 and 5 ----

TEST_F(PaperStrokeTest, LevelFiveStrokeStepByStep) {
    startLevel5();
    m5->smooth = 3;
    m5->allBox = sBox{37, 5, 10, 10};
    // The last argument turns on recording and undo; the playback test passes false. These
    // coordinates are exact in binary, so they print in the log as written.
    paper->eventStrokeBegin5(*flow, stroke, 40.5f, 8.25f, 0.5f, true);
    // The manager started before the begin was recorded.
    EXPECT_EQ(log5, (std::vector<std::string>{"reset 0 1 1", "start 40.5 8.25 0.5 0"}));
    EXPECT_TRUE(paper->eventMngr()->isStroking());
    EXPECT_EQ(paper->eventMngr()->StrokeCount(), 1u);
    EXPECT_TRUE(owner.nowStroking);
    // The begin sets the count to 0, and each add call then raises it by one.
    EXPECT_EQ(owner.strokingCount, 0);
    EXPECT_EQ(paper->strokes().m_bDirWold, -1);
    EXPECT_EQ(flow->LayerIndex(), idx);

    struct SAdd {
        float p;
        int steps;  // samples handed to the manager
    };
    // Pen up with smoothing level 3 flushes 4 times; a light touch is one sample.
    const SAdd adds[] = {{0.75f, 1}, {0.0f, 4}, {0.0001f, 1}};
    // The begin already counts as one recorded entry, so the three adds bring the count to 2, 3
    // and 4.
    uint32_t recorded = 1;
    for (const SAdd& a : adds) {
        SCOPED_TRACE(a.p);
        log5.clear();
        paper->eventStrokeAdd5(*flow, stroke, 42, 9, a.p, nullptr, true);
        std::vector<std::string> want;
        // The smoothing level is asked for at pressure 0 only; a tiny pressure such as 0.0001 is
        // still an ordinary sample.
        if (a.p == 0) want.push_back("getSmoothLevel");
        std::ostringstream add;
        // Built with the same stream formatting as the recorder's entries, so a float's text
        // matches however the stream rounds it.
        add << "add 42 9 " << a.p;
        for (int i = 0; i < a.steps; ++i) {
            const std::vector<std::string> s = step(add.str());
            want.insert(want.end(), s.begin(), s.end());
        }
        EXPECT_EQ(log5, want);
        // One add call makes one recorded entry even when it hands the manager four samples; the
        // repeats are not recorded.
        EXPECT_EQ(paper->eventMngr()->StrokeCount(), ++recorded);
    }
    // Counts the three add calls, not the six samples that they handed over.
    EXPECT_EQ(owner.strokingCount, 3);

    log5.clear();
    sBox box;
    paper->eventStrokeEnd5(*flow, stroke, nullptr, box, true);
    // The box has to be read first, since the clearing of the flow's coverage needs it, and
    // endStroke comes last.
    EXPECT_EQ(log5, (std::vector<std::string>{"getUpdateAllBox", "clearFlowAlpha 37 5 10 10 0",
                                              "endStroke"}));
    EXPECT_EQ(box.x, 37);
    EXPECT_EQ(box.y, 5);
    EXPECT_EQ(box.w, 10);
    EXPECT_EQ(box.h, 10);
    EXPECT_FALSE(paper->eventMngr()->isStroking());
    EXPECT_FALSE(owner.nowStroking);
    // The stroke's undo record covers the box widened to the 32-pixel grid.
    CUndoData* rec = nullptr;
    ASSERT_TRUE(paper->undoMngrEx()->getTopUndo(rec));
    EXPECT_EQ(rec->cmdName, udcnImageStroke);
    const sBox ub = rec->getBox();
    // From 37 to 47 across widens to 32 to 64, and from 5 to 15 down widens to 0 to 32, which
    // gives a box of 32 by 32.
    EXPECT_EQ(ub.x, 32);
    EXPECT_EQ(ub.y, 0);
    EXPECT_EQ(ub.w, 32);
    EXPECT_EQ(ub.h, 32);
}

TEST_F(PaperStrokeTest, PenUpWithoutSmoothingAddsNothing) {
    startLevel5();
    // With -1 the pen up hands over no sample, so no target is set and nothing is drawn, yet the
    // add call is still counted.
    m5->smooth = -1;
    paper->eventStrokeBegin5(*flow, stroke, 1, 1, 1, false);
    log5.clear();
    paper->eventStrokeAdd5(*flow, stroke, 2, 2, 0, nullptr, false);
    EXPECT_EQ(log5, std::vector<std::string>{"getSmoothLevel"});
    EXPECT_EQ(owner.strokingCount, 1);
}

TEST_F(PaperStrokeTest, LevelFourStrokeAddsOneSampleAlways) {
    app.level = PAINT_LEVEL_pV4;
    ASSERT_TRUE(paper->startPaintModePV5());
    log4.clear();
    log5.clear();
    paper->eventStrokeBegin4(*flow, stroke, 3, 4, 0.25f, true);
    EXPECT_EQ(log4, (std::vector<std::string>{"reset 0 1 1", "start 3 4 0.25 0"}));
    log4.clear();
    // Pressure 0 gets no special case at level 4: one sample goes through and the smoothing level
    // is not asked for.
    paper->eventStrokeAdd4(*flow, stroke, 5, 6, 0, nullptr, true);
    EXPECT_EQ(log4, step("add 5 6 0"));
    // A level 4 stroke must not touch the other manager, although both exist.
    EXPECT_TRUE(log5.empty());
    log4.clear();
    sBox box;
    paper->eventStrokeEnd4(*flow, stroke, nullptr, box, true);
    EXPECT_EQ(log4, (std::vector<std::string>{"getUpdateAllBox", "clearFlowAlpha 0 0 4 4 0",
                                              "endStroke"}));
    EXPECT_EQ(paper->eventMngr()->StrokeCount(), 0u);
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 1);
}

TEST_F(PaperStrokeTest, StrokeEndPutsTheFlowIntoTheLayerAndUndoesBitForBit) {
    startLevel5();
    // The layer moved: document pixel (0, 0) is layer pixel (3, 2).
    layer(idx).viewPos = TPoint{3, 2};
    m5->allBox = sBox{37, 5, 10, 10};  // layer box (40, 7, 10, 10)
    const std::vector<uint8_t> before = layerBytes();
    paper->eventStrokeBegin5(*flow, stroke, 40, 8, 1, true);
    // The flow is filled after the begin, because the begin loads it from the layer. With ink
    // everywhere, the box alone decides which layer pixels change.
    flow->Image().fillAll(kInk);
    sBox box;
    paper->eventStrokeEnd5(*flow, stroke, nullptr, box, true);
    EXPECT_EQ(log5.back(), "endStroke");
    // The coverage is cleared in layer pixels, so the logged box is the moved one.
    EXPECT_NE(std::find(log5.begin(), log5.end(), "clearFlowAlpha 40 7 10 10 0"), log5.end());
    EXPECT_EQ(layerAt(40, 7), kInk);
    // The last pixel inside the box: 40 + 10 - 1 = 49 and 7 + 10 - 1 = 16. The four checks below
    // lie one pixel outside each edge.
    EXPECT_EQ(layerAt(49, 16), kInk);
    EXPECT_EQ(layerAt(39, 7), kWhite);
    EXPECT_EQ(layerAt(50, 7), kWhite);
    EXPECT_EQ(layerAt(40, 6), kWhite);
    EXPECT_EQ(layerAt(40, 17), kWhite);
    CUndoData* rec = nullptr;
    ASSERT_TRUE(paper->undoMngrEx()->getTopUndo(rec));
    const sBox ub = rec->getBox();
    // The undo box is built from the moved box: 40 to 50 widens to 32 to 64, and 7 to 17 widens to
    // 0 to 32.
    EXPECT_EQ(ub.x, 32);
    EXPECT_EQ(ub.y, 0);
    EXPECT_EQ(ub.w, 32);
    EXPECT_EQ(ub.h, 32);

    // The document's undo and redo commands give the layer back bit for bit.
    const std::vector<uint8_t> after = layerBytes();
    expectUndoRedoBitForBit(idx, kSide, kSide, before, after);
}

TEST_F(PaperStrokeTest, StrokeThatPutsNoDabLeavesNoEventAndKeepsTheHistory) {
    startLevel5();
    // A first stroke, recorded and stocked.
    paper->eventStrokeBegin5(*flow, stroke, 1, 1, 1, true);
    sBox box;
    paper->eventStrokeEnd5(*flow, stroke, nullptr, box, true);
    CUndoData* first = nullptr;
    ASSERT_TRUE(paper->undoMngrEx()->getTopUndo(first));
    // The recorder's events and the image undo are separate histories, so both are noted here and
    // must both be unchanged after the empty stroke.
    const int32_t events = paper->eventMngr()->getUndoCnt();
    const uint32_t length = paper->eventMngr()->getCurLength();
    const std::vector<uint8_t> before = layerBytes();
    // The second stroke's manager reports nothing painted (a click at pressure 0).
    m5->allBox = sBox{0, 0, 0, 0};
    paper->eventStrokeBegin5(*flow, stroke, 20, 20, 0.5f, true);
    paper->eventStrokeAdd5(*flow, stroke, 20, 20, 0, nullptr, true);
    // Ink in the flow would show up in the layer if the end put anything there despite the empty
    // box.
    flow->Image().fillAll(kInk);
    paper->eventStrokeEnd5(*flow, stroke, nullptr, box, true);
    // The box still held the first stroke's result, so a width of 0 shows that the end wrote to
    // it.
    EXPECT_EQ(box.w, 0);
    EXPECT_FALSE(paper->eventMngr()->isStroking());
    EXPECT_FALSE(owner.nowStroking);
    EXPECT_EQ(layerBytes(), before);
    EXPECT_EQ(warnings.count, 0);
    // The stroke's event is taken back, and the first stroke's record is still the one undo
    // takes.
    EXPECT_EQ(paper->eventMngr()->getUndoCnt(), events);
    EXPECT_EQ(paper->eventMngr()->getCurLength(), length);
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 1);
    CUndoData* top = nullptr;
    ASSERT_TRUE(paper->undoMngrEx()->getTopUndo(top));
    // Compares the pointers: it must be the very same record, not a new one with equal contents.
    EXPECT_EQ(top, first);
}

TEST_F(PaperStrokeTest, PlaybackRecordsAndStocksNothingButPaints) {
    startLevel5();
    const uint32_t events = paper->eventMngr()->EventCount();
    // With the last argument false, the stroke still runs through the manager but leaves neither
    // event nor undo record.
    paper->eventStrokeBegin5(*flow, stroke, 1, 1, 1, false);
    paper->eventStrokeAdd5(*flow, stroke, 2, 2, 1, nullptr, false);
    flow->Image().fillAll(kInk);
    sBox box;
    paper->eventStrokeEnd5(*flow, stroke, nullptr, box, false);
    EXPECT_FALSE(paper->eventMngr()->isStroking());
    EXPECT_EQ(paper->eventMngr()->EventCount(), events);
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 0);
    // The manager's default box covers pixels 0 to 3 each way, so (3, 3) takes the ink and (4, 0)
    // stays white.
    EXPECT_EQ(layerAt(0, 0), kInk);
    EXPECT_EQ(layerAt(3, 3), kInk);
    EXPECT_EQ(layerAt(4, 0), kWhite);
}

TEST_F(PaperStrokeTest, StrokeEndClearsStrokingWhenPaintingFails) {
    startLevel5();
    paper->eventStrokeBegin5(*flow, stroke, 1, 1, 1, false);
    ASSERT_TRUE(owner.nowStroking);
    m5->failEnd = true;
    sBox box;
    // The error reaches the caller, but the stroking flag must be cleared on the way out, or the
    // owner would go on believing that a stroke is running.
    EXPECT_THROW(paper->eventStrokeEnd5(*flow, stroke, nullptr, box, false), std::runtime_error);
    EXPECT_FALSE(owner.nowStroking);
}

TEST_F(PaperStrokeTest, ProgramsOwnManagersDrawThroughTheirRenderers) {
    // Without a factory the document makes the program's own managers, which draw through the
    // renderers in app.
    app.makeStrokeMngr = nullptr;
    // The renderer of each level paints colour; a renderer of the wrong kind counts as none.
    for (ePaintLevel lv : {PAINT_LEVEL_pV5, PAINT_LEVEL_pV4}) {
        SCOPED_TRACE(int(lv));
        // A fresh document for each level. The self pointer, the flow and the owner's flow all
        // refer to the document and have to be renewed with it.
        paper = std::make_unique<TPaper>(&owner, &app);
        self = paper.get();
        flow = std::make_unique<TFlowImage>(paper.get());
        owner.flow = flow.get();
        sizePaper(kSide, kSide);
        // The stroke still names the draw layer chosen in SetUp, so the new document's layer must
        // get the same index.
        ASSERT_EQ(addLayer(kSide, kSide), idx);
        // Assigned in place, so the pointers in app stay valid while the calls noted for the
        // previous level are dropped.
        render4 = FakeRender4();
        render5 = FakeRender5();
        app.level = lv;
        ASSERT_TRUE(paper->startPaintModePV5());
        const FakeRenderCommon<IStrokeRender4>& r4 = render4;
        const FakeRenderCommon<IStrokeRender5>& r5 = render5;
        const bool five = lv == PAINT_LEVEL_pV5;
        paper->setActiveObject();
        if (five) {
            paper->eventStrokeBegin5(*flow, stroke, 10, 10, 1, false);
            for (float x : {14.0f, 18.0f, 22.0f, 26.0f, 30.0f})
                paper->eventStrokeAdd5(*flow, stroke, x, 10, 1, nullptr, false);
            // Pressure 0 lifts the pen, which at level 5 makes the manager flush what its
            // smoothing still holds back.
            paper->eventStrokeAdd5(*flow, stroke, 30, 10, 0, nullptr, false);
        } else {
            paper->eventStrokeBegin4(*flow, stroke, 10, 10, 1, false);
            for (float x : {14.0f, 18.0f, 22.0f})
                paper->eventStrokeAdd4(*flow, stroke, x, 10, 1, nullptr, false);
        }
        sBox box;
        if (five) {
            paper->eventStrokeEnd5(*flow, stroke, nullptr, box, false);
        } else {
            paper->eventStrokeEnd4(*flow, stroke, nullptr, box, false);
        }
        // One stroke means one start, one end and at least one dab at the level's own renderer,
        // and no dab at the other one.
        EXPECT_EQ((five ? r5.starts : r4.starts).size(), 1u);
        EXPECT_FALSE((five ? r5.dabs : r4.dabs).empty());
        EXPECT_EQ(five ? r5.ends : r4.ends, 1);
        EXPECT_TRUE((five ? r4.dabs : r5.dabs).empty());
        EXPECT_GT(box.w, 0);
        EXPECT_GT(box.h, 0);
    }
}

// ---- strokes of levels 1 and 2 ----

TEST_F(PaperStrokeTest, LevelTwoRecordsTheBeginBeforeTheFlowLoads) {
    // Replaces the fixture's stroke as pen state only; the stroke passed to the begin is still the
    // fixture's.
    CProbeStroke probe(self);
    app.penState = &probe;
    ASSERT_TRUE(paper->switchPaintLevel(PAINT_LEVEL_pV2));
    paper->eventStrokeBegin(*flow, stroke, 10, 10, 1, true);
    ASSERT_EQ(probe.recordedAtLoad.size(), 1u);
    // The order is the reverse of level 5, where the manager starts before the begin is recorded.
    EXPECT_TRUE(probe.recordedAtLoad[0]);
    EXPECT_TRUE(owner.nowStroking);
    paper->EventStrokeAdd(*flow, stroke, 11, 12, 1, nullptr, true);
    EXPECT_EQ(owner.strokingCount, 1);
    // The begin and the one add make two recorded entries.
    EXPECT_EQ(paper->eventMngr()->StrokeCount(), 2u);
}

TEST_F(PaperStrokeTest, OldestLevelBeginLoadsTheFlowAndPreparesTheStroke) {
    paper->useDrawProcPV1();
    // Set to a value other than -1, so that the check below shows the begin resetting it.
    paper->setDirWOld(1);
    paper->EventStrokeBeginOld(*flow, stroke, 5, 6, 1, true);
    EXPECT_EQ(flow->LayerIndex(), idx);
    EXPECT_EQ(paper->strokes().m_bDirWold, -1);
    EXPECT_TRUE(owner.nowStroking);
    EXPECT_EQ(owner.strokingCount, 0);
    paper->EventStrokeAdd(*flow, stroke, 7, 8, 1, nullptr, true);
    EXPECT_EQ(owner.strokingCount, 1);
    // The range (4, 4) to (9, 9) ends as the even box (4, 4, 6, 6).
    flow->Image().fillAll(kInk);
    sBox box;
    // Set after the add and just before the end, so this is the range that the end reads.
    stroke.updtRangeAll = SUpdateRange{4, 4, 9, 9};
    paper->EventStrokeEnd(*flow, stroke, nullptr, box, true);
    EXPECT_FALSE(owner.nowStroking);
    EXPECT_EQ(layerAt(4, 4), kInk);
    EXPECT_EQ(layerAt(9, 9), kInk);
    EXPECT_EQ(layerAt(10, 9), kWhite);
    EXPECT_EQ(layerAt(3, 4), kWhite);
    // The oldest level has no undo history, even for a stroke that asks for recording.
    EXPECT_EQ(paper->undoMngrEx(), nullptr);
}

struct SOldEndCase {
    TDrawMode mode;
    // Whether the end sets the flow's coverage to 0 inside the stroke's box; for the other modes
    // it stays at 255.
    bool alphaCleared;
};

TEST_F(PaperStrokeTest, LevelTwoEndPutsTheFlowAndClearsTheCoverageOfAlphaPens) {
    const SOldEndCase cases[] = {
        {DM_PEN, true}, {DM_BLUR2, true}, {DM_ERASE, false}, {DM_WC, false}};
    ASSERT_TRUE(paper->switchPaintLevel(PAINT_LEVEL_pV2));
    for (const SOldEndCase& c : cases) {
        SCOPED_TRACE(int(c.mode));
        stroke.m_drawMode = c.mode;
        paper->eventStrokeBegin(*flow, stroke, 12, 12, 1, true);
        paper->EventStrokeAdd(*flow, stroke, 14, 13, 1, nullptr, true);
        // Image and coverage are filled over the whole flow after the begin has loaded it, so any
        // limit seen below comes from the stroke's box.
        flow->Image().fillBox(0, 0, kSide, kSide, kInk);
        flow->Alpha().fillBox(0, 0, kSide, kSide, 255);
        // The whole stroke's range: (9.5, 11.2) to (20.3, 17) gives the even box from (8, 10)
        // to (22, 18).
        stroke.updtRangeAll = SUpdateRange{9.5f, 11.2f, 20.3f, 17.0f};
        sBox box;
        paper->EventStrokeEnd(*flow, stroke, nullptr, box, true);
        // Left and top go down to an even number, right and bottom go up: 9.5 to 8, 11.2 to 10,
        // 20.3 to 22 and 17 to 18. That leaves a size of 14 by 8.
        EXPECT_EQ(box.x, 8);
        EXPECT_EQ(box.y, 10);
        EXPECT_EQ(box.w, 14);
        EXPECT_EQ(box.h, 8);
        EXPECT_EQ(layerAt(8, 10), kInk);
        EXPECT_EQ(layerAt(21, 17), kInk);
        EXPECT_EQ(layerAt(7, 10), kWhite);
        EXPECT_EQ(layerAt(22, 17), kWhite);
        EXPECT_EQ(layerAt(8, 18), kWhite);
        EXPECT_EQ(flow->Alpha().getColor(8, 10), c.alphaCleared ? 0 : 255);
        // Just outside the box the coverage stays full in every mode, so the clearing is held to
        // the box.
        EXPECT_EQ(flow->Alpha().getColor(7, 10), 255);
        EXPECT_FALSE(owner.nowStroking);
        EXPECT_FALSE(paper->eventMngr()->isStroking());
        // The layer is painted white again, so that ink left by one mode cannot pass for the
        // result of the next.
        TMTC white(kSide, kSide);
        white.fillAll(kWhite);
        ASSERT_TRUE(paper->bltToLayer(idx, white, 0, 0, 255));
    }
    // One record for each of the four strokes; the white refills between them add none.
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), 4);
}

TEST_F(PaperStrokeTest, NetworkDocumentShowsTheWholeStrokeAtItsEnd) {
    ASSERT_TRUE(paper->switchPaintLevel(PAINT_LEVEL_pV2));
    // Brings the view up to date while the layer is still white, which gives the colour expected
    // when no refresh follows.
    paper->UpdateVRAM(false, false);
    stroke.m_drawMode = DM_ERASE;
    // The normal mode has to run first: the network refresh leaves ink in the view, and the check
    // for white would then fail.
    for (TPaperMode mode : {PM_NORMAL, PM_NETWORK}) {
        SCOPED_TRACE(int(mode));
        paper->setPaperMode(mode);
        paper->eventStrokeBegin(*flow, stroke, 12, 12, 1, false);
        flow->Image().fillBox(0, 0, kSide, kSide, kInk);
        // The range covers the pixel (3, 3) that is read from the view below.
        stroke.updtRangeAll = SUpdateRange{2, 2, 5, 5};
        // A new device context for each mode, so its count of draw calls starts afresh.
        platform::MemoryDeviceContext dc(kSide, kSide);
        sBox box;
        paper->EventStrokeEnd(*flow, stroke, &dc, box, false);
        // The view shows the ink only after the network form's refresh.
        const bool shown = mode == PM_NETWORK;
        // The mask drops the alpha byte, so only the colour is compared.
        EXPECT_EQ(paper->viewImage()->getColor(3, 3) & 0xFFFFFF,
                  shown ? kInk & 0xFFFFFF : 0xFFFFFFu);
        EXPECT_EQ(dc.drawCalls() > 0, shown);
    }
}

}  // namespace
