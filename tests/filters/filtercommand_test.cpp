// The filter commands on a small layer of a headless document, with fake dialogs: the repeat
// command's state and caption, the common run (event, undo step, the dialog or the last
// parameters), cancelled dialogs, density to alpha, the clouds and their replay, and the runs
// with a data block, the gradient map and the floor.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "filters/colorkernels.h"
#include "filters/filtercommand.h"
#include "filters/filtercommand_run.h"
#include "filters/filterplay.h"
#include "filters/flt4core.h"
#include "filters/fltdialogs.h"
#include "paint/gradsetfile.h"
#include "platform/keyboard.h"
#include "tests/filters/fakedialogs.h"
#include "tests/filters/floorparams.h"
#include "tests/filters/fltdocfixture.h"

namespace {

using rectest::B;

// Packs blue into the lowest byte and alpha into the highest: px(200, 100, 50, 255) is 0xFF3264C8.
// The arguments are not masked, so a value above 255 would spill into the next channel.
constexpr uint32_t px(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
    return b | (g << 8) | (r << 16) | (a << 24);
}

// Swaps the process-wide last filter, dialogs and key state for its own members, so each test
// starts with nothing remembered and no key held, whatever ran before it.
class FilterCommandTest : public FltDocTest {
  protected:
    FilterCommandTest() : FltDocTest(8, 8) {}
    // The worked pixel values below rest on this ramp: (0, 0) is black, (7, 1) has blue 210, green
    // 30 and red 120, and (2, 2) has 60 in all three colours.
    void paintLayer(CBlockVMTC& img) override { paintRampLayer(img, false); }
    // The base fixture comes first because it supplies the document used at the end. Each setter
    // returns the pointer it replaced, which is kept for TearDown.
    void SetUp() override {
        FltDocTest::SetUp();
        oldLast = setLastFilterState(&lastFilter);
        oldDialogs = setFltDialogs(&dialogs);
        oldKeys = platform::setKeyState(&keys);
        initFltCustom(dialogs.custom);
        initFltObjGradientMap(dialogs.grad);
        initFltFloorParam(dialogs.floor);
        // The commands are given just the window, not a layer, so the layer under test has to be
        // the active one.
        ASSERT_TRUE(paper->setActiveLayer(flow.get(), idx));
    }
    // Puts the old pointers back in reverse order. The replacements are members of this fixture,
    // so a pointer left behind would dangle once the test object is destroyed.
    void TearDown() override {
        platform::setKeyState(oldKeys);
        setFltDialogs(oldDialogs);
        setLastFilterState(oldLast);
        FltDocTest::TearDown();
    }
    // Runs a command by its action name and returns what the command returned. An unknown name is
    // reported as a test failure and gives false instead of dereferencing null.
    bool action(const char* name) {
        const SFltCommand* cmd = findFltCommand(name);
        EXPECT_NE(cmd, nullptr) << name;
        return cmd != nullptr && runFilterAction(*cmd, win.get());
    }
    // Moves the baselines to the present, so that a test which has already run one command can
    // check the events and undo steps of the next one alone.
    void takeMarks() {
        mark = paper->eventMngr()->getCurLength();
        undoCount = paper->undoMngrEx()->getUndoCnt();
    }
    // Nothing recorded, no undo step, the layer as it was.
    void expectNothingDone(const std::vector<uint32_t>& before) const {
        EXPECT_TRUE(events().empty());
        EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount);
        EXPECT_EQ(pixels(), before);
    }

    SLastFilter lastFilter;
    SLastFilter* oldLast = nullptr;
    FakeDialogs dialogs;
    IFltDialogs* oldDialogs = nullptr;
    platform::HeadlessKeyState keys;
    platform::KeyState* oldKeys = nullptr;
};

// Walks through the queries and both ways of repeating with nothing remembered, then runs one blur
// and looks at the same queries again.
TEST_F(FilterCommandTest, RepeatIsDisabledUntilAFilterRuns) {
    EXPECT_FALSE(hasLastFilter());
    EXPECT_EQ(getLastFilterName(), "");
    EXPECT_FALSE(filterRepeatEnabled(win.get()));
    // With nothing remembered the caption keeps its own text. After a run the filter's name
    // replaces the text while the shortcut part stays, as in ぼかし(&L) below.
    EXPECT_EQ(filterRepeatCaption(kFilterRepeatCaption), "フィルタの再実行(&L)");
    EXPECT_FALSE(executeFilterRepeat(win.get()));
    // Naming the layer directly makes no difference; without a remembered filter there is nothing
    // to repeat.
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
    EXPECT_FALSE(executeFilterRepeat(nullptr));
    EXPECT_FALSE(runFilterAction(*findFltCommand("actFilterBlur"), nullptr));
}

TEST_F(FilterCommandTest, RunRecordsTheEventAndOneUndoStep) {
    ASSERT_TRUE(action("actFilterNega"));
    // A filter without parameters records the layer head alone, with no slots after it.
    expectOneEvent(mark, 0x20, 81, head());
    ASSERT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 1);
    // The negative of the first pixel (0, 0, 0): white.
    EXPECT_EQ(at(0, 0), px(255, 255, 255, 255));
    // The ramp's 210, 30, 120 at this pixel become 45, 225, 135, and alpha stays 255 because the
    // negative leaves it out.
    EXPECT_EQ(at(7, 1), px(255 - 210, 255 - 30, 255 - 120, 255));
    ASSERT_TRUE(undoStep());
    EXPECT_EQ(pixels(), original);
}

// Tries one filter without a dialog and one with. The refusal comes before the dialog opens, hence
// zero dialog calls, and before anything is remembered.
TEST_F(FilterCommandTest, EditNotAcceptedDoesNothing) {
    owner.acceptEdit = false;
    EXPECT_FALSE(action("actFilterNega"));
    EXPECT_FALSE(action("actFilterPoster4"));
    EXPECT_EQ(dialogs.execCalls, 0);
    EXPECT_FALSE(hasLastFilter());
    expectNothingDone(original);
}

TEST_F(FilterCommandTest, DialogValuesAreRecordedAndRepeatUsesTheLastOnes) {
    // The dialog answers 4 and the last parameters 3, so the first number in the event body tells
    // which of the two sources the run used.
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
    // The event now holds 3 from last2. The repeat is an edit of its own and pushes its own undo
    // step.
    ASSERT_TRUE(executeFilterRepeat(win.get()));
    EXPECT_EQ(dialogs.execCalls, 1);
    EXPECT_EQ(dialogs.lastCalls, 1);
    expectOneEvent(mark, 0x21, 27, head().u32(3).u32(0));
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 1);

    // With Alt held the dialog opens again.
    takeMarks();
    // The key stays down for the rest of the test, so the repeat goes through execDialog;
    // lastCalls stays at 1 and the recorded value is the new 5.
    keys.press(platform::VK_MENU);
    dialogs.dialog2 = sFltObj2{LDATA(5), LDATA(0)};
    ASSERT_TRUE(executeFilterRepeat(win.get()));
    EXPECT_EQ(dialogs.execCalls, 2);
    EXPECT_EQ(dialogs.lastCalls, 1);
    expectOneEvent(mark, 0x21, 27, head().u32(5).u32(0));
}

// A blur runs first so that there is a remembered name to keep. The layer is then compared with
// its blurred state, not with the original.
TEST_F(FilterCommandTest, CancelledDialogKeepsTheLastFilter) {
    ASSERT_TRUE(action("actFilterBlur"));
    takeMarks();
    const std::vector<uint32_t> before = pixels();
    dialogs.ok = false;
    // One action for each execDialog overload: two, four and six slots, the custom kernel, the
    // light, the gradient map and the floor.
    const char* withDialogs[] = {"actFilterPoster4",  "actFilterHLS4",     "actFilterLevels4",
                                 "actFilterCustom55", "actFilterLighting", "actFilterGradateMap",
                                 "actFilterFloor"};
    for (const char* name : withDialogs) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(action(name));
        EXPECT_EQ(getLastFilterName(), "ぼかし");
        expectNothingDone(before);
    }
    // One call per action shows that each false came from the cancelled dialog and not from an
    // earlier refusal.
    EXPECT_EQ(dialogs.execCalls, 7);
}

TEST_F(FilterCommandTest, WithoutDialogsOnlyFiltersWithoutParametersRun) {
    // TearDown puts the former dialogs back, so the null pointer does not outlive this test.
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
    // The pen colour becomes the first recorded slot as it stands, with 1 in the second.
    app.stroke.drawColor = 0x00336699;
    ASSERT_TRUE(action("ActEditDens2A"));
    expectOneEvent(mark, 0x21, 63, head().u32(0x00336699).u32(1));
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 1);
    // The earlier blur is still the remembered filter, so a repeat would blur again rather than
    // convert density.
    EXPECT_EQ(getLastFilterName(), "ぼかし");
    // The sum is zero only if neither the dialog nor the last parameters were consulted.
    EXPECT_EQ(dialogs.execCalls + dialogs.lastCalls, 0);
}

TEST_F(FilterCommandTest, CloudsRecordColoursAndSeedSoTheirReplayMatches) {
    app.stroke.drawColor = 0x00102030;
    app.stroke.bgColor = 0x00F0E0D0;
    const struct {
        const char* action;
        const char* name;
        // In 0xFF100100 the low half 0x0100 is roughness 256, the next byte 0x10 the blend mode
        // and the top byte 0xFF the opacity. The first action differs only in its blend mode, 0.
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
        // Two 16-bit values of layer head and four 32-bit slots: 4 + 16 = 20 bytes.
        ASSERT_EQ(p[0].body.size(), 20u);
        ByteReader r(p[0].body.data(), p[0].body.size());
        uint16_t layerIdx = 0, mask = 0;
        uint32_t fore = 0, back = 0, seed = 0, slot3 = 0;
        ASSERT_TRUE(r.u16(layerIdx) && r.u16(mask) && r.u32(fore) && r.u32(back) && r.u32(seed) &&
                    r.u32(slot3));
        // The colours set above have a zero top byte; the record carries them opaque, so
        // 0x00102030 turns into 0xFF102030.
        EXPECT_EQ(fore, 0xFF102030u);
        EXPECT_EQ(back, 0xFFF0E0D0u);
        EXPECT_EQ(slot3, c.slot3);
        // The replay of the recorded slots on the layer as it was gives the same clouds.
        restoreLayer();
        TFltBackup bkup;
        const sFltObj4 rec{LDATA(int32_t(fore)), LDATA(int32_t(back)), LDATA(int32_t(seed)),
                           LDATA(int32_t(slot3))};
        // The seed has no expected value of its own. It is proved by this replay, which could not
        // match the first run with a different one.
        ASSERT_TRUE(playFilterCloud(win.get(), flow.get(), idx, bkup, false, rec));
        EXPECT_EQ(pixels(), run);
        // Gives the second action the untouched layer as well; otherwise its comparison with the
        // original would prove nothing.
        restoreLayer();
    }
}

TEST_F(FilterCommandTest, ConfirmedFilterIsRememberedEvenWhenItsKernelRefuses) {
    // A sigma above 10: the kernel refuses, the layer stays, nothing is recorded.
    dialogs.dialog2 = sFltObj2{LDATA::fromFloat(20), LDATA(0)};
    // The action returns false, yet its name is remembered, since the dialog was confirmed. The
    // empty ramp in the gradient map test behaves differently: it is not remembered.
    EXPECT_FALSE(action("actFilterGauss"));
    EXPECT_EQ(dialogs.form, fdGaussianBlur4);
    EXPECT_EQ(getLastFilterName(), "ぼかし(ガウス)");
    expectNothingDone(original);
}

TEST_F(FilterCommandTest, CustomKernelRecordsTheDialogsSlotsAndItem) {
    dialogs.head.data0 = LDATA(5);
    // The matrix is five by five by rows with its centre at 12, so index 11 is row 2, column 1.
    // With this single weight, scale 1 and offset 0, each inner pixel becomes a copy of its left
    // neighbour.
    dialogs.custom.matrix[11] = 1;  // the left neighbour
    dialogs.custom.scale = 1;
    dialogs.custom.offset = 0;
    ASSERT_TRUE(action("actFilterCustom55"));
    EXPECT_EQ(dialogs.form, fdCustom4);
    // Pixel (3, 2) takes (2, 2): blue 60, green 60, red 60.
    EXPECT_EQ(at(3, 2), px(60, 60, 60, 255));
    B item;
    for (int i = 0; i < 25; ++i) item.i32(i == 11 ? 1 : 0);
    item.i32(1).i32(0);
    // The item is 25 entries plus scale and offset, 27 values of 4 bytes, which gives the 108 in
    // the head.
    expectOneEvent(mark, 0x26, 51, complexHead(108, {LDATA(5)}).raw(item));
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 1);
    EXPECT_EQ(getLastFilterName(), "カスタム");
    // The repeat takes the last kernel.
    takeMarks();
    ASSERT_TRUE(executeFilterRepeat(win.get()));
    EXPECT_EQ(dialogs.lastCalls, 1);
    EXPECT_EQ(events().size(), 1u);
}

TEST_F(FilterCommandTest, LightingRecordsTheDialogsSlotsAndLight) {
    // The first byte is the lowest: 20, 30, 40, 0 are 0x14, 0x1E, 0x28, 0x00 and appear in the
    // event as 0x281E14.
    dialogs.head.data0 = LDATA::fromBytes(20, 30, 40, 0);
    dialogs.head.data1 = LDATA(25);
    initFltLight(dialogs.light);
    dialogs.light.kind = flkPoint;
    dialogs.light.power = 80;
    dialogs.light.color = sBGRA{200, 220, 240, 255};
    dialogs.light.range = 150;
    dialogs.light.posx = 0.25f;
    dialogs.light.posy = 0.5f;
    dialogs.light.posz = 40;
    ASSERT_TRUE(action("actFilterLighting"));
    EXPECT_EQ(dialogs.form, fdLighting4);
    EXPECT_NE(pixels(), original);
    B item;
    // Seven 4-byte values make 28 bytes and the 28 zeros fill the item up to 56. The colour's blue
    // 200, green 220, red 240 and alpha 255 read as 0xFFF0DCC8.
    item.i32(flkPoint).i32(80).u32(0xFFF0DCC8).i32(150).f32(0.25f).f32(0.5f).i32(40).zeros(28);
    expectOneEvent(mark, 0x26, 74, complexHead(56, {LDATA(0x281E14), LDATA(25)}).raw(item));
    EXPECT_EQ(getLastFilterName(), "照明");
}

TEST_F(FilterCommandTest, GradientMapRecordsItsChunkAndReplaysTheSame) {
    CColorSlotGroup ramp;
    ramp.setColor(0, sRGBA{0, 0, 255, 255}, 0x10000, 255);
    ramp.setColor(1, sRGBA{255, 255, 0, 255}, 0x10000, 255);
    ASSERT_TRUE(ramp.refresh());
    // The dialog record holds a pointer to the ramp, so the ramp has to stay alive while the
    // action runs.
    dialogs.grad.crsg = &ramp;
    dialogs.grad.reverse = true;
    dialogs.grad.protect = false;
    ASSERT_TRUE(action("actFilterGradateMap"));
    EXPECT_EQ(dialogs.form, fdGradientMap4);
    const std::vector<uint32_t> run = pixels();
    EXPECT_NE(run, original);
    EXPECT_EQ(getLastFilterName(), "グラデーションマップ");
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 1);
    // The head: one chunk, the ramp's last stop 1 plus one, reverse 1 and protect 0.
    ByteWriter chunk;
    ASSERT_EQ(writeGradChunk(chunk, ramp, dialogs.grad.attr), 0);
    const uint16_t len = uint16_t(chunk.size());
    expectOneEvent(mark, 0x26, 54, complexHead(len, {LDATA(2), LDATA(0x0001)}).raw(chunk.data()));

    // The event read back and played on the layer as it was.
    const std::vector<rectest::Packet> p = events();
    ASSERT_EQ(p.size(), 1u);
    ByteReader r(p[0].body.data(), p[0].body.size());
    SEvFilterComplex evHead;
    std::vector<uint8_t> block;
    ASSERT_TRUE(readFltComplexEvent(r, 54, evHead, block));
    SFltGradientMapPlay played;
    ASSERT_TRUE(readFltGradientMapEvent(evHead, block, false, played));
    restoreLayer();
    TFltBackup bkup;
    // The arguments come from the decoded event, ramp included, not from the local objects. Equal
    // pixels therefore show that the chunk carries what the filter needs.
    ASSERT_TRUE(playFilterGradateMap(win.get(), flow.get(), idx, bkup, false, played.rec.protect,
                                     played.rec.reverse, *played.ramp, played.rec.attr));
    EXPECT_EQ(pixels(), run);

    // A ramp without stops: the kernel refuses; not remembered, nothing recorded.
    restoreLayer();
    // Forgets the successful run above; without this hasLastFilter would still be true and the
    // check below could not tell the two runs apart.
    rememberLastFilter(nullptr, "");
    CColorSlotGroup empty;
    dialogs.grad.crsg = &empty;
    EXPECT_FALSE(action("actFilterGradateMap"));
    EXPECT_FALSE(hasLastFilter());
    expectNothingDone(original);
}

TEST_F(FilterCommandTest, FloorGivesTheDialogTwoImagesAndRecordsCode99) {
    // A reference into the fake dialogs, so filling it changes what the floor dialog will answer.
    SFltFloorParam& f = dialogs.floor;
    floorTestParams(f, 3);
    ASSERT_TRUE(action("actFilterFloor"));
    EXPECT_EQ(dialogs.form, fdFloor4);
    const std::vector<uint32_t> run = pixels();
    EXPECT_NE(run, original);
    EXPECT_EQ(getLastFilterName(), "床");
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undoCount + 1);
    const std::vector<rectest::Packet> p = events();
    ASSERT_FALSE(p.empty());
    // Looks at the last packet alone, which leaves room for other packets recorded before the
    // floor event.
    EXPECT_EQ(p.back().group, 0x26);
    EXPECT_EQ(p.back().code, 99);
    // The floor kernel with the same parameters and textures.
    TMTC tex(4, 4);
    // Has to match the colour the fake dialog fills its textures with, 0xFF3264C8, or the two runs
    // would differ.
    tex.fillAll(px(200, 100, 50, 255));
    SFltFloor rec;
    initFltFloor(rec);
    rec.sfloor = f;
    // One texture serves both places, because the fake dialog fills both images alike.
    rec.stex[0].tc = rec.stex[1].tc = &tex;
    restoreLayer();
    TFltBackup bkup;
    ASSERT_TRUE(playFilterFloor(win.get(), flow.get(), idx, bkup, false, rec));
    EXPECT_EQ(pixels(), run);
}

TEST_F(FilterCommandTest, TableGivesEachActionItsCaptionNameAndCode) {
    // Caption and name are checked separately because one cannot be derived from the other: the
    // zoom caption has a dot in 拡大・縮小 that its name lacks.
    const struct {
        const char* action;
        const char* caption;
        const char* name;
        uint8_t group;
        uint8_t code;
    } cases[] = {
        {"actFilterRot180", "180°回転(&1)", "180°回転", 0x20, 84},
        {"actFilterSharpCustom4", "シャープ(詳細)(&C)...", "シャープ(カスタム)", 0x21, 14},
        {"actFilterWave", "波(&W)...", "波", 0x21, 85},
        {"actFilterZoom4", "拡大・縮小(&S)...", "拡大縮小", 0x22, 96},
        {"actFilterGamma4", "カラーバランス(&B)...", "カラーバランス", 0x22, 24},
        {"actFilterRock", "雲模様・岩模様(&R)...", "雲模様・岩模様", 0x23, 72},
        {"actFilterCloud2", "雲模様2(&2)", "雲模様2", 0x22, 70},
        {"actFilterFloor", "床(&F)...", "床", 0x26, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        const SFltCommand* cmd = findFltCommand(c.action);
        ASSERT_NE(cmd, nullptr);
        EXPECT_STREQ(cmd->caption, c.caption);
        EXPECT_STREQ(cmd->name, c.name);
        EXPECT_EQ(cmd->group, c.group);
        EXPECT_EQ(cmd->code, c.code);
    }
    // Every row's run routine is its own, and its group is its record's.
    for (const SFltCommand& c : fltCommands()) {
        SCOPED_TRACE(c.action);
        // Comparing addresses also catches duplicates: if two rows shared an action, the lookup
        // could return just one of them and the other would fail here.
        EXPECT_EQ(findFltCommand(c.action), &c);
        ASSERT_NE(c.run, nullptr);
        EXPECT_EQ(fltCommandOf(c.run), &c);
        EXPECT_NE(c.kernel, nullptr);
        // No slots, two, four and six slots give 0x20 to 0x23; the remaining shapes, which carry a
        // data block, share 0x26.
        const uint8_t group = c.shape == frsNone   ? 0x20
                              : c.shape == frsObj2 ? 0x21
                              : c.shape == frsObj4 ? 0x22
                              : c.shape == frsObj6 ? 0x23
                                                   : 0x26;
        EXPECT_EQ(c.group, group);
    }
    const SFltCommand* dens = findFltCommand("ActEditDens2A");
    ASSERT_NE(dens, nullptr);
    EXPECT_STREQ(dens->caption, "輝度->透明度(&L)");
    // This row has no name to remember, which fits the density test above, where the blur stays
    // the last filter.
    EXPECT_EQ(dens->name, nullptr);
    EXPECT_EQ(findFltCommand("actFilterNothing"), nullptr);
}

}  // namespace
