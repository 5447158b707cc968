// The filter commands on a small layer of a headless document, with fake dialogs: the repeat
// command's state and caption, the common run (event, undo step, the dialog or the last
// parameters), cancelled dialogs, density to alpha, the clouds and their replay, and the runs
// with a data block, the gradient map and the floor.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filters/colorkernels.h"
#include "filters/filtercommand.h"
#include "filters/filterplay.h"
#include "filters/flt4core.h"
#include "filters/fltdialogs.h"
#include "platform/keyboard.h"
#include "tests/filters/fltdocfixture.h"

namespace {

using rectest::B;

constexpr uint32_t px(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
    return b | (g << 8) | (r << 16) | (a << 24);
}

// Dialogs that answer the values set here: execDialog the dialog's (unless cancelled),
// getLastParam the last ones; each call counted with its form.
class FakeDialogs : public IFltDialogs {
  public:
    bool execDialog(eFltDialogForm f, CFlt4Core& core, sFltObj2& rec) override {
        return exec(f, core, rec, dialog2);
    }
    bool execDialog(eFltDialogForm f, CFlt4Core& core, sFltObj4& rec) override {
        return exec(f, core, rec, dialog4);
    }
    bool execDialog(eFltDialogForm f, CFlt4Core& core, sFltObj6& rec) override {
        return exec(f, core, rec, dialog6);
    }
    bool execDialog(eFltDialogForm f, CFlt4Core& core, sFltObjComplex& rec,
                    SFltCustom& item) override {
        return exec(f, core, rec, head) && (item = custom, true);
    }
    bool execDialog(eFltDialogForm f, CFlt4Core& core, sFltObjComplex& rec,
                    SFltLight& item) override {
        return exec(f, core, rec, head) && (item = light, true);
    }
    bool execDialog(eFltDialogForm f, CFlt4Core& core, sFltObjGradientMap& rec) override {
        return exec(f, core, rec, grad);
    }
    bool execDialog(eFltDialogForm f, CFlt4Core& core, SFltFloor& rec) override {
        if (!exec(f, core, rec.sfloor, floor)) return false;
        // The dialog's textures copied into the record's images.
        for (TMTC* t : {rec.stex[0].tc, rec.stex[1].tc}) {
            if (t == nullptr || !t->Resize(4, 4)) return false;
            t->fillAll(px(200, 100, 50, 255));
        }
        return true;
    }
    bool getLastParam(eFltDialogForm f, CFlt4Core&, sFltObj2& rec) override {
        return last(f, rec, last2);
    }
    bool getLastParam(eFltDialogForm f, CFlt4Core&, sFltObj4& rec) override {
        return last(f, rec, dialog4);
    }
    bool getLastParam(eFltDialogForm f, CFlt4Core&, sFltObj6& rec) override {
        return last(f, rec, dialog6);
    }
    bool getLastParam(eFltDialogForm f, CFlt4Core&, sFltObjComplex& rec,
                      SFltCustom& item) override {
        item = custom;
        return last(f, rec, head);
    }
    bool getLastParam(eFltDialogForm f, CFlt4Core&, sFltObjComplex& rec, SFltLight& item) override {
        item = light;
        return last(f, rec, head);
    }
    bool getLastParam(eFltDialogForm f, CFlt4Core&, sFltObjGradientMap& rec) override {
        return last(f, rec, grad);
    }
    bool getLastParam(eFltDialogForm f, CFlt4Core&, SFltFloor& rec) override {
        return last(f, rec.sfloor, floor);
    }

    bool ok = true;  // false: every dialog is cancelled
    int execCalls = 0;
    int lastCalls = 0;
    eFltDialogForm form = fdNone;
    bool coreSetUp = false;  // the core the dialog was attached to was set up
    sFltObj2 dialog2{}, last2{};
    sFltObj4 dialog4{};
    sFltObj6 dialog6{};
    sFltObjComplex head;
    SFltCustom custom;
    SFltLight light;
    sFltObjGradientMap grad;
    SFltFloorParam floor;

  private:
    template <class R>
    bool exec(eFltDialogForm f, CFlt4Core& core, R& rec, const R& v) {
        ++execCalls;
        form = f;
        coreSetUp = core.CheckParams();
        if (!ok) return false;
        rec = v;
        return true;
    }
    template <class R>
    bool last(eFltDialogForm f, R& rec, const R& v) {
        ++lastCalls;
        form = f;
        rec = v;
        return true;
    }
};

class FilterCommandTest : public FltDocTest {
  protected:
    FilterCommandTest() : FltDocTest(8, 8) {}
    void paintLayer(CBlockVMTC& img) override { paintRampLayer(img, false); }
    void SetUp() override {
        FltDocTest::SetUp();
        oldLast = setLastFilterState(&lastFilter);
        oldDialogs = setFltDialogs(&dialogs);
        oldKeys = platform::setKeyState(&keys);
        initFltCustom(dialogs.custom);
        initFltObjGradientMap(dialogs.grad);
        initFltFloorParam(dialogs.floor);
        ASSERT_TRUE(paper->setActiveLayer(flow.get(), idx));
    }
    void TearDown() override {
        platform::setKeyState(oldKeys);
        setFltDialogs(oldDialogs);
        setLastFilterState(oldLast);
        FltDocTest::TearDown();
    }
    bool action(const char* name) {
        const SFltCommand* cmd = findFltCommand(name);
        EXPECT_NE(cmd, nullptr) << name;
        return cmd != nullptr && runFilterAction(*cmd, win.get());
    }
    B head() const {
        B b;
        b.u16(uint16_t(idx)).u16(uint16_t(paper->getActiveMaskIndex()));
        return b;
    }
    void takeMarks() {
        mark = paper->eventMngr->getCurLength();
        undoCount = paper->undoMngrEx->getUndoCnt();
    }
    // Nothing recorded, no undo step, the layer as it was.
    void expectNothingDone(const std::vector<uint32_t>& before) const {
        EXPECT_TRUE(events().empty());
        EXPECT_EQ(paper->undoMngrEx->getUndoCnt(), undoCount);
        EXPECT_EQ(pixels(), before);
    }

    SLastFilter lastFilter;
    SLastFilter* oldLast = nullptr;
    FakeDialogs dialogs;
    IFltDialogs* oldDialogs = nullptr;
    platform::HeadlessKeyState keys;
    platform::KeyState* oldKeys = nullptr;
};

TEST_F(FilterCommandTest, RepeatIsDisabledUntilAFilterRuns) {
    EXPECT_FALSE(hasLastFilter());
    EXPECT_EQ(getLastFilterName(), "");
    EXPECT_FALSE(filterRepeatEnabled(win.get()));
    EXPECT_EQ(filterRepeatCaption(kFilterRepeatCaption), "フィルタの再実行(&L)");
    EXPECT_FALSE(executeFilterRepeat(win.get()));
    EXPECT_FALSE(repeatLastFilter(win.get(), flow.get(), idx, true));
    EXPECT_TRUE(events().empty());

    ASSERT_TRUE(action("actFilterBlur"));
    EXPECT_TRUE(hasLastFilter());
    EXPECT_EQ(getLastFilterName(), "ぼかし");
    EXPECT_EQ(filterRepeatCaption(kFilterRepeatCaption), "ぼかし(&L)");
    EXPECT_TRUE(filterRepeatEnabled(win.get()));
    // Not while the window refuses edits, nor without a window.
    owner.acceptEdit = false;
    EXPECT_FALSE(filterRepeatEnabled(win.get()));
    EXPECT_FALSE(filterRepeatEnabled(nullptr));
}

TEST_F(FilterCommandTest, RunRecordsTheEventAndOneUndoStep) {
    ASSERT_TRUE(action("actFilterNega"));
    expectOneEvent(mark, 0x20, 81, head());
    ASSERT_EQ(paper->undoMngrEx->getUndoCnt(), undoCount + 1);
    // The negative of the first pixel (0, 0, 0): white.
    EXPECT_EQ(at(0, 0), px(255, 255, 255, 255));
    EXPECT_EQ(at(7, 1), px(255 - 210, 255 - 30, 255 - 120, 255));
    ASSERT_TRUE(undoStep());
    EXPECT_EQ(pixels(), original);
}

TEST_F(FilterCommandTest, EditNotAcceptedDoesNothing) {
    owner.acceptEdit = false;
    EXPECT_FALSE(action("actFilterNega"));
    EXPECT_FALSE(action("actFilterPoster4"));
    EXPECT_EQ(dialogs.execCalls, 0);
    EXPECT_FALSE(hasLastFilter());
    expectNothingDone(original);
}

TEST_F(FilterCommandTest, DialogValuesAreRecordedAndRepeatUsesTheLastOnes) {
    dialogs.dialog2 = sFltObj2{LDATA(4), LDATA(0)};
    dialogs.last2 = sFltObj2{LDATA(3), LDATA(0)};
    ASSERT_TRUE(action("actFilterPoster4"));
    EXPECT_EQ(dialogs.execCalls, 1);
    EXPECT_EQ(dialogs.form, fdPosterize4);
    EXPECT_TRUE(dialogs.coreSetUp);
    expectOneEvent(mark, 0x21, 27, head().u32(4).u32(0));
    EXPECT_EQ(filterRepeatCaption(kFilterRepeatCaption), "ポスタリゼーション(&L)");

    // A plain repeat: the last parameters, no dialog.
    takeMarks();
    ASSERT_TRUE(executeFilterRepeat(win.get()));
    EXPECT_EQ(dialogs.execCalls, 1);
    EXPECT_EQ(dialogs.lastCalls, 1);
    expectOneEvent(mark, 0x21, 27, head().u32(3).u32(0));
    EXPECT_EQ(paper->undoMngrEx->getUndoCnt(), undoCount + 1);

    // With Alt held the dialog opens again.
    takeMarks();
    keys.press(platform::VK_MENU);
    dialogs.dialog2 = sFltObj2{LDATA(5), LDATA(0)};
    ASSERT_TRUE(executeFilterRepeat(win.get()));
    EXPECT_EQ(dialogs.execCalls, 2);
    EXPECT_EQ(dialogs.lastCalls, 1);
    expectOneEvent(mark, 0x21, 27, head().u32(5).u32(0));
}

TEST_F(FilterCommandTest, CancelledDialogKeepsTheLastFilter) {
    ASSERT_TRUE(action("actFilterBlur"));
    takeMarks();
    const std::vector<uint32_t> before = pixels();
    dialogs.ok = false;
    const char* withDialogs[] = {"actFilterPoster4",  "actFilterHLS4",     "actFilterLevels4",
                                 "actFilterCustom55", "actFilterLighting", "actFilterGradateMap",
                                 "actFilterFloor"};
    for (const char* name : withDialogs) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(action(name));
        EXPECT_EQ(getLastFilterName(), "ぼかし");
        expectNothingDone(before);
    }
    EXPECT_EQ(dialogs.execCalls, 7);
}

TEST_F(FilterCommandTest, WithoutDialogsOnlyFiltersWithoutParametersRun) {
    setFltDialogs(nullptr);
    EXPECT_FALSE(action("actFilterPoster4"));
    EXPECT_FALSE(hasLastFilter());
    expectNothingDone(original);
    ASSERT_TRUE(action("actFilterMono"));
    EXPECT_EQ(getLastFilterName(), "グレースケール");
    // Repeating a filter without parameters is the same run, Alt or not.
    keys.press(platform::VK_MENU);
    takeMarks();
    ASSERT_TRUE(executeFilterRepeat(win.get()));
    expectOneEvent(mark, 0x20, 87, head());
}

TEST_F(FilterCommandTest, DensityToAlphaUsesThePenColourAndIsNotRemembered) {
    ASSERT_TRUE(action("actFilterBlur"));
    takeMarks();
    app.stroke.drawColor = 0x00336699;
    ASSERT_TRUE(action("ActEditDens2A"));
    expectOneEvent(mark, 0x21, 63, head().u32(0x00336699).u32(1));
    EXPECT_EQ(paper->undoMngrEx->getUndoCnt(), undoCount + 1);
    EXPECT_EQ(getLastFilterName(), "ぼかし");
    EXPECT_EQ(dialogs.execCalls + dialogs.lastCalls, 0);
}

TEST_F(FilterCommandTest, CloudsRecordColoursAndSeedSoTheirReplayMatches) {
    app.stroke.drawColor = 0x00102030;
    app.stroke.bgColor = 0x00F0E0D0;
    const struct {
        const char* action;
        const char* name;
        uint32_t slot3;  // roughness 256, the blend mode, opacity 255
    } cases[] = {{"actFilterCloud", "雲模様", 0xFF000100u},
                 {"actFilterCloud2", "雲模様2", 0xFF100100u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        takeMarks();
        ASSERT_TRUE(action(c.action));
        const std::vector<uint32_t> run = pixels();
        EXPECT_NE(run, original);
        EXPECT_EQ(getLastFilterName(), c.name);
        const std::vector<rectest::Packet> p = events();
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].group, 0x22);
        EXPECT_EQ(p[0].code, 70);
        ASSERT_EQ(p[0].body.size(), 20u);
        ByteReader r(p[0].body.data(), p[0].body.size());
        uint16_t layerIdx = 0, mask = 0;
        uint32_t fore = 0, back = 0, seed = 0, slot3 = 0;
        ASSERT_TRUE(r.u16(layerIdx) && r.u16(mask) && r.u32(fore) && r.u32(back) && r.u32(seed) &&
                    r.u32(slot3));
        EXPECT_EQ(fore, 0xFF102030u);
        EXPECT_EQ(back, 0xFFF0E0D0u);
        EXPECT_EQ(slot3, c.slot3);
        // The replay of the recorded slots on the layer as it was gives the same clouds.
        restoreLayer();
        TFltBackup bkup;
        const sFltObj4 rec{LDATA(int32_t(fore)), LDATA(int32_t(back)), LDATA(int32_t(seed)),
                           LDATA(int32_t(slot3))};
        ASSERT_TRUE(playFilterCloud(win.get(), flow.get(), idx, bkup, false, rec));
        EXPECT_EQ(pixels(), run);
        restoreLayer();
    }
}

}  // namespace
