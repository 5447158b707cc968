// The settings record: the default of every kind of field, the defaults that follow from the
// system facts, and the ranges the stored values are brought into.

#include "base/appprofile.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/casename.h"

namespace {

// One row of a defaults table: the field as a pointer to member, so that one loop can check fields
// of the same type, and the value expected in it. The name is printed on failure and can differ
// from the member, as "AutoSizeAdjust" does for EnbAutoSize and "gradFile2" for gradFile.
template <class T>
struct Default {
    const char* name;
    T CAppProfile::*field;
    T value;
};

// T and N are deduced from the table, so a new row is checked without a count to keep up. T must
// be the exact type of the field, since a pointer to an int32_t member does not convert to one to
// a bool member.
template <class T, size_t N>
void expectDefaults(const CAppProfile& p, const Default<T> (&table)[N]) {
    for (const Default<T>& d : table) {
        // Without the trace a failure would show p.*d.field and not say which row it came from.
        // EXPECT_EQ goes on after a failure, so one run lists all the wrong fields.
        SCOPED_TRACE(d.name);
        EXPECT_EQ(p.*d.field, d.value);
    }
}

// A value that a clamp covers must lie in its range, or DefaultsAreInsideEveryRange fails:
// jpegQType 1 in 0..4, psdSaveVer 6 in 3..7, undoMax 100 in 1..200. A -1 is a real expected value,
// not a row to be skipped.
const Default<int32_t> kIntDefaults[] = {
    {"FileIODir", &CAppProfile::FileIODir, 1},
    {"pictLoadExtIdx", &CAppProfile::pictLoadExtIdx, 1},
    {"eventLoadExtIdx", &CAppProfile::eventLoadExtIdx, 1},
    {"jpegValSmooth", &CAppProfile::jpegValSmooth, 0},
    {"jpegQType", &CAppProfile::jpegQType, 1},
    {"jpegQuality", &CAppProfile::jpegQuality, 90},
    {"jpegQVHigh", &CAppProfile::jpegQVHigh, 100},
    {"jpegQHigh", &CAppProfile::jpegQHigh, 90},
    {"jpegQStd", &CAppProfile::jpegQStd, 75},
    {"jpegQLow", &CAppProfile::jpegQLow, 50},
    {"psdSaveVer", &CAppProfile::psdSaveVer, 6},
    {"psdSaveFlags", &CAppProfile::psdSaveFlags, 0},
    {"appVerID", &CAppProfile::appVerID, 0},
    {"undoMax", &CAppProfile::undoMax, 100},
    {"fillLimit", &CAppProfile::fillLimit, 20},
    {"fillTarget", &CAppProfile::fillTarget, 0},
    {"wandLimit", &CAppProfile::wandLimit, 20},
    {"wandTarget", &CAppProfile::wandTarget, 0},
    {"gradType", &CAppProfile::gradType, 0},
    {"gradMap", &CAppProfile::gradMap, 0},
    {"gradRep", &CAppProfile::gradRep, 0},
    {"gradRepCnt", &CAppProfile::gradRepCnt, 1},
    {"ToolSubMode", &CAppProfile::ToolSubMode, 0},
    {"PresetSaveAsQuit", &CAppProfile::PresetSaveAsQuit, 0},
    {"eventWait", &CAppProfile::eventWait, 0},
    {"tabletType", &CAppProfile::tabletType, 0},
    {"mouseMBtnFunc", &CAppProfile::mouseMBtnFunc, 0},
    {"DrawToolCursor", &CAppProfile::DrawToolCursor, 0},
    {"OtherToolCursor", &CAppProfile::OtherToolCursor, 0},
    {"AutoSizeAdjust", &CAppProfile::EnbAutoSize, 7},
    {"FloatFormCount", &CAppProfile::FloatFormCount, 0},
    {"PopBrushListWidth", &CAppProfile::PopBrushListWidth, -1},
    {"PopToneListHeight", &CAppProfile::PopToneListHeight, -1},
    {"ColorSampler", &CAppProfile::ColorSampler, 3},
    {"SwathListType", &CAppProfile::SwathListType, -1},
    {"EventCapacity", &CAppProfile::EventCapacity, -1},
    {"MaskListType", &CAppProfile::MaskListType, -1},
    {"LoupeMagnification", &CAppProfile::LoupeMagnification, 2},
    {"LoupeStroking", &CAppProfile::LoupeStroking, 1},
    {"PopGradPrevType", &CAppProfile::PopGradPrevType, -1},
    {"EdtToneListType", &CAppProfile::EdtToneListType, -1},
    {"point", &CAppProfile::point, 0},
    {"charset", &CAppProfile::charset, -1},
    {"spacing", &CAppProfile::spacing, 0},
    {"leading", &CAppProfile::leading, 0},
};

// The defaults mix true and false, so a record that was merely zeroed would fail this table, first
// at DrawToolAutoSave.
const Default<bool> kBoolDefaults[] = {
    {"silentFileIO", &CAppProfile::silentFileIO, false},
    {"jpegUseProgressive", &CAppProfile::jpegUseProgressive, false},
    {"jpegUseSmooth", &CAppProfile::jpegUseSmooth, false},
    {"fillAntiAlias", &CAppProfile::fillAntiAlias, false},
    {"wandAntiAlias", &CAppProfile::wandAntiAlias, false},
    {"AutoFreeHand", &CAppProfile::AutoFreeHand, false},
    {"DrawToolAutoSave", &CAppProfile::DrawToolAutoSave, true},
    {"UseLastFile", &CAppProfile::UseLastFile, true},
    {"PlayAntiOff", &CAppProfile::PlayAntiOff, true},
    {"ignoreTablet", &CAppProfile::ignoreTablet, false},
    {"DrawToolMode", &CAppProfile::DrawToolMode, false},
    {"useRBtnColPicker", &CAppProfile::useRBtnPicker, true},
    {"useAutoScroll", &CAppProfile::useAutoScroll, false},
    {"rgbPalBarFixed", &CAppProfile::rgbPalBarFixed, true},
    {"useZoomAntialias", &CAppProfile::useZoomAntialias, true},
    {"useFilePreview", &CAppProfile::useFilePreview, true},
    {"showScrollBar", &CAppProfile::showScrollBar, false},
    {"titleFullpath", &CAppProfile::titleFullpath, false},
    {"ShortcutMode", &CAppProfile::UseOldShortCut, false},
    {"BrushGhost", &CAppProfile::BrushGhost, false},
    {"ShowGhostCenter", &CAppProfile::ShowGhostCenter, true},
    {"UseGrabCtrl", &CAppProfile::UseGrabCtrl, true},
    {"CellExchange", &CAppProfile::CellExchange, false},
    {"ForceDispParam", &CAppProfile::ForceDispParam, false},
    {"RotZoomDblClk", &CAppProfile::RotZoomDblClk, true},
    {"RotGrabDblClk", &CAppProfile::RotGrabDblClk, true},
    {"ToolFindNext", &CAppProfile::ToolFindNext, true},
    {"UseVertSlider", &CAppProfile::UseVertSlider, true},
    {"EnbLblDrag", &CAppProfile::EnbLblDrag, true},
    {"EnbLblDblClk", &CAppProfile::EnbLblDblClk, true},
    {"mainWinMax", &CAppProfile::mainWinMax, true},
    {"childWinMax", &CAppProfile::childWinMax, false},
    {"PreviewCounterRotate", &CAppProfile::PreviewCounterRotate, false},
    {"OptionListDblClick", &CAppProfile::OptionListDblClick, false},
    {"LoupeCenter", &CAppProfile::LoupeCenter, true},
    {"italic", &CAppProfile::italic, false},
    {"strikeout", &CAppProfile::strikeout, false},
    {"useFont", &CAppProfile::useFont, true},
    {"usePreview", &CAppProfile::usePreview, true},
};

// 1.0 is exact in a float, so EXPECT_EQ needs no tolerance. These are the seven fields that
// saveToolOpaque and loadToolOpaque choose between.
const Default<float> kFloatDefaults[] = {
    {"opaquePaint", &CAppProfile::opaquePaint, 1.0f},
    {"opaqueAreaFill", &CAppProfile::opaqueAreaFill, 1.0f},
    {"opaqueSeedFill", &CAppProfile::opaqueSeedFill, 1.0f},
    {"opaqueGradate", &CAppProfile::opaqueGradate, 1.0f},
    {"opaqueDraw", &CAppProfile::opaqueDraw, 1.0f},
    {"opaqueLine", &CAppProfile::opaqueLine, 1.0f},
    {"opaqueFont", &CAppProfile::opaqueFont, 1.0f},
};

const Default<std::string> kEmptyNames[] = {
    {"palFile", &CAppProfile::palFile, ""},     {"toneFile", &CAppProfile::toneFile, ""},
    {"gradFile2", &CAppProfile::gradFile, ""},  {"nibFile", &CAppProfile::nibFile, ""},
    {"brushFile", &CAppProfile::brushFile, ""}, {"CursorFile", &CAppProfile::CursorFile, ""},
    {"face", &CAppProfile::face, ""},
};

void expectEveryTableDefault(const CAppProfile& p) {
    expectDefaults(p, kIntDefaults);
    expectDefaults(p, kBoolDefaults);
    expectDefaults(p, kFloatDefaults);
    expectDefaults(p, kEmptyNames);
}

// The state expectRecordDefaults wants in the eleven view records: -1 in the numbers, yet visible.
void expectViewParamUnstored(const TDockFloatViewParam& v) {
    EXPECT_EQ(v.ParentForm, -1);
    EXPECT_EQ(v.ParentPane, -1);
    EXPECT_EQ(v.ViewIndex, -1);
    EXPECT_TRUE(v.Visible);
    EXPECT_EQ(v.Width, -1);
    EXPECT_EQ(v.Height, -1);
}

// Checks what the tables do not hold, mainly nested records and arrays, whose members a pointer to
// member of CAppProfile cannot reach.
void expectRecordDefaults(const CAppProfile& p) {
    EXPECT_EQ(p.gridSize.x, 32);
    EXPECT_EQ(p.gridSize.y, 32);
    EXPECT_EQ(p.GridColor, 0x80000000u);
    // black and white, alpha 0 as stored
    EXPECT_EQ(p.colorFG.word(), 0x00000000u);
    EXPECT_EQ(p.colorBG.word(), 0x00FFFFFFu);
    // The whole and its two 16-bit halves are checked against each other: all bits set reads as -1
    // in all and as 0xFFFF in either word.
    EXPECT_EQ(p.NavigatorContains.all, -1);
    EXPECT_EQ(p.NavigatorContains.w0(), 0xFFFF);
    EXPECT_EQ(p.NavigatorContains.w1(), 0xFFFF);
    for (const sPos& pos : {p.mainWinPos, p.fontDlgPos}) {
        EXPECT_EQ(pos.X, -1);
        EXPECT_EQ(pos.Y, -1);
    }
    for (const sSize& size : {p.mainWinSize, p.fontDlgSize}) {
        EXPECT_EQ(size.x, -1);
        EXPECT_EQ(size.y, -1);
    }
    // ASSERT leaves this helper at a wrong size, so the checks below it do not run, yet the
    // calling test goes on after the call.
    ASSERT_EQ(p.paperSizeTbl.size(), 6u);
    for (const TPaperSizeParam& paper : p.paperSizeTbl) {
        EXPECT_EQ(paper.unit, 0);
        EXPECT_EQ(paper.dpi, 72);
        EXPECT_EQ(paper.w, 640.0f);
        EXPECT_EQ(paper.h, 480.0f);
        EXPECT_FALSE(paper.transparent);
    }
    // 16 is also the upper limit clampWindow puts on FloatFormCount, so a clamped count stays
    // within this table.
    ASSERT_EQ(p.FloatForms.size(), 16u);
    for (const TDockFloatFormParam& form : p.FloatForms) {
        EXPECT_EQ(form.PaneCount, 0);
        EXPECT_TRUE(form.Visible);
        EXPECT_EQ(form.X, 0);
        EXPECT_EQ(form.Y, 0);
        EXPECT_EQ(form.Width, 0);
        EXPECT_EQ(form.Height, 0);
    }
    ASSERT_EQ(p.FloatPanes.size(), 16u);
    for (const TDockFloatPaneParam& pane : p.FloatPanes) {
        EXPECT_EQ(pane.ParentForm, -1);
        EXPECT_EQ(pane.PaneIndex, -1);
        EXPECT_EQ(pane.ViewCount, 0);
        EXPECT_EQ(pane.ActiveView, -1);
        EXPECT_FALSE(pane.Collapse);
    }
    EXPECT_TRUE(p.ToolFormParam.Visible);
    EXPECT_EQ(p.ToolFormParam.X, -1);
    EXPECT_EQ(p.ToolFormParam.Y, -1);
    EXPECT_EQ(p.ToolFormParam.Width, -1);
    EXPECT_EQ(p.ToolFormParam.Height, -1);
    for (const TDockFloatViewParam& view :
         {p.OptionViewParam, p.PV5OptionViewParam, p.NavigatorViewParam, p.LoupeViewParam,
          p.InfomationViewParam, p.ColorViewParam, p.SwatchViewParam, p.BrushListViewParam,
          p.LayerViewParam, p.MaskViewParam, p.EventViewParam}) {
        expectViewParamUnstored(view);
    }
}

// A record with the system facts of a start-up filled in (the language other than a new
// record's, so that keeping it shows).
CAppProfile withSystemFacts() {
    // localeID and curCP differ, so a test can tell which of them went into lastCP and which into
    // lastLCID. presetPath ends without a delimiter, which shows the joining of "/preset". The
    // folders derived from these facts keep what the constructor gave them until setDefaults is
    // called.
    CAppProfile p;
    p.localeID = 1041;
    p.curCP = 932;
    p.langType = ltKorean;
    p.platformNT = true;
    p.appPath = "/opt/pensora";
    p.tmpPath = "/tmp";
    p.presetPath = "/home/u/.local/share/MERVANE/Pensora VEX";
    return p;
}

TEST(AppProfileDefaults, ANewRecordHoldsEveryDefault) {
    const CAppProfile p;
    expectEveryTableDefault(p);
    expectRecordDefaults(p);
}

TEST(AppProfileDefaults, ANewRecordKnowsNoSystemFacts) {
    const CAppProfile p;
    EXPECT_EQ(p.localeID, 0u);
    EXPECT_EQ(p.curCP, 0u);
    EXPECT_EQ(p.langType, ltJapanese);
    EXPECT_FALSE(p.platformNT);
    EXPECT_EQ(p.appPath, "");
    EXPECT_EQ(p.loadPath, "");
    // with no data folder known the preset folder is the bare name
    EXPECT_EQ(p.palPath, "preset");
    // These two follow curCP and localeID, both 0 in a new record.
    EXPECT_EQ(p.lastCP, 0);
    EXPECT_EQ(p.lastLCID, 0);
}

TEST(AppProfileDefaults, SetDefaultsResetsEveryGroupAndKeepsTheSystemFacts) {
    CAppProfile p = withSystemFacts();
    // The values written here differ from the defaults, so a field that setDefaults passes over
    // shows as a failure. Each of the four tables has at least one field changed, besides the
    // nested records and arrays.
    p.jpegQuality = 12;
    p.useRBtnPicker = false;
    p.opaqueLine = 0.25f;
    p.gradFile = "g.grd";
    p.appVerID = 20;
    p.gridSize = {8, 9};
    p.colorBG = sBGRA::fromWord(0x00123456u);
    // The last of the six papers and, below, the last of the sixteen forms are changed, so a reset
    // that stops short of the end is caught.
    p.paperSizeTbl[5] = {2, 300, 21.0f, 29.7f, true};
    p.FloatFormCount = 3;
    // Setting FloatFormCount back to 0 is not enough: the form itself must return to its defaults
    // although the count no longer reaches it.
    p.FloatForms[15] = {2, false, 1, 2, 3, 4};
    p.FloatPanes[0] = {0, 1, 2, 1, true};
    p.ToolFormParam = {1, false, 10, 20, 30, 40};
    p.EventViewParam = {0, 0, 0, false, 100, 200};
    p.NavigatorContains = LDATA::fromWords(64, 48);
    p.mainWinSize = {800, 600};
    p.EnbLblDrag = false;

    p.setDefaults();

    expectEveryTableDefault(p);
    expectRecordDefaults(p);
    // From here on the values of withSystemFacts must have survived, langType among them:
    // ltKorean, where a new record has ltJapanese.
    EXPECT_EQ(p.localeID, 1041u);
    EXPECT_EQ(p.curCP, 932u);
    EXPECT_EQ(p.langType, ltKorean);
    EXPECT_TRUE(p.platformNT);
    EXPECT_EQ(p.appPath, "/opt/pensora");
    EXPECT_EQ(p.tmpPath, "/tmp");
    EXPECT_EQ(p.presetPath, "/home/u/.local/share/MERVANE/Pensora VEX");
}

TEST(AppProfileDefaults, FoldersCodePageAndLocaleFollowTheSystemFacts) {
    CAppProfile p = withSystemFacts();
    p.setDefaults();
    // These three take appPath as it is; the four below take presetPath with "/preset" added.
    for (const std::string* folder : {&p.loadPath, &p.savePath, &p.eventPath}) {
        EXPECT_EQ(*folder, "/opt/pensora");
    }
    for (const std::string* folder : {&p.palPath, &p.tonePath, &p.gradPath, &p.penPath}) {
        EXPECT_EQ(*folder, "/home/u/.local/share/MERVANE/Pensora VEX/preset");
    }
    EXPECT_EQ(p.lastCP, 932);
    EXPECT_EQ(p.lastLCID, 1041);
}

TEST(AppProfileDefaults, APresetFolderWithATrailingDelimiterGetsNoSecondOne) {
    CAppProfile p;
    // Plain joining would give "/data//preset" here, while the folder of the test above has no
    // delimiter and needs one added.
    p.presetPath = "/data/";
    p.setDefaults();
    EXPECT_EQ(p.palPath, "/data/preset");
}

TEST(AppProfileDefaults, CodePageAndLocaleKeepTheirBitsInTheStoredIntegers) {
    CAppProfile p;
    // 0xFFFFFFFE is 4294967294, and less 2^32 that is -2; 0x80000000 becomes -2147483648 in the
    // same way. Neither fits an int32 as a positive number, so a conversion that saturates would
    // fail.
    p.curCP = 0xFFFFFFFEu;
    p.localeID = 0x80000000u;
    p.setDefaults();
    EXPECT_EQ(p.lastCP, -2);
    EXPECT_EQ(p.lastLCID, INT32_MIN);
}

TEST(AppProfileAccessor, ATestRecordReplacesTheProcessRecordUntilRestored) {
    // Taken before the switch, to check by address later that the very same record comes back.
    CAppProfile& process = AppProfile();
    CAppProfile mine;
    mine.undoMax = 7;
    // The call returns the test record it replaces, and nullptr when the process's own record was
    // in use.
    EXPECT_EQ(setAppProfile(&mine), nullptr);
    EXPECT_EQ(&AppProfile(), &mine);
    EXPECT_EQ(AppProfile().undoMax, 7);
    // AppProfile() now refers to the local record mine, so it has to be taken out before the test
    // ends; later tests would otherwise reach a destroyed record.
    EXPECT_EQ(setAppProfile(nullptr), &mine);
    EXPECT_EQ(&AppProfile(), &process);
    // installing the process's own record is the same as restoring it
    EXPECT_EQ(setAppProfile(&process), nullptr);
    EXPECT_EQ(setAppProfile(nullptr), nullptr);
    EXPECT_EQ(&AppProfile(), &process);
}

// ---- ranges ----

enum class Group { fileIO, config, window };

// A function in place of a pointer to member, because gridSize.x and mainWinSize.y lie inside a
// nested record, which a pointer to member of CAppProfile cannot name. It returns a reference, so
// the tests write the stored value and read the result through it. group says which clamp has to
// handle the field.
struct ClampedField {
    int32_t& (*get)(CAppProfile&);
    Group group;
};

// A lambda without captures converts to the plain function pointer get. The return type has to be
// spelled out, since a deduced one would be a copy and not a reference.
const ClampedField kJpegValSmooth{[](CAppProfile& p) -> int32_t& { return p.jpegValSmooth; },
                                  Group::fileIO};
const ClampedField kJpegQuality{[](CAppProfile& p) -> int32_t& { return p.jpegQuality; },
                                Group::fileIO};
const ClampedField kJpegQVHigh{[](CAppProfile& p) -> int32_t& { return p.jpegQVHigh; },
                               Group::fileIO};
const ClampedField kJpegQHigh{[](CAppProfile& p) -> int32_t& { return p.jpegQHigh; },
                              Group::fileIO};
const ClampedField kJpegQStd{[](CAppProfile& p) -> int32_t& { return p.jpegQStd; }, Group::fileIO};
const ClampedField kJpegQLow{[](CAppProfile& p) -> int32_t& { return p.jpegQLow; }, Group::fileIO};
const ClampedField kJpegQType{[](CAppProfile& p) -> int32_t& { return p.jpegQType; },
                              Group::fileIO};
const ClampedField kPsdSaveVer{[](CAppProfile& p) -> int32_t& { return p.psdSaveVer; },
                               Group::fileIO};
// The group must name the clamp that handles the field: with a wrong one, an out-of-range row
// fails both the test of its own clamp and the test that the others leave it alone.
const ClampedField kMouseMBtnFunc{[](CAppProfile& p) -> int32_t& { return p.mouseMBtnFunc; },
                                  Group::config};
const ClampedField kGridW{[](CAppProfile& p) -> int32_t& { return p.gridSize.x; }, Group::config};
const ClampedField kGridH{[](CAppProfile& p) -> int32_t& { return p.gridSize.y; }, Group::config};
const ClampedField kUndoMax{[](CAppProfile& p) -> int32_t& { return p.undoMax; }, Group::config};
const ClampedField kEventWait{[](CAppProfile& p) -> int32_t& { return p.eventWait; },
                              Group::config};
const ClampedField kTabletType{[](CAppProfile& p) -> int32_t& { return p.tabletType; },
                               Group::config};
const ClampedField kFloatFormCount{[](CAppProfile& p) -> int32_t& { return p.FloatFormCount; },
                                   Group::window};
// The upper limit of this field and the next is not fixed: it comes from the screen handed to
// clampWindow, here 1920 x 1080.
const ClampedField kMainWinW{[](CAppProfile& p) -> int32_t& { return p.mainWinSize.x; },
                             Group::window};
const ClampedField kMainWinH{[](CAppProfile& p) -> int32_t& { return p.mainWinSize.y; },
                             Group::window};

// The screen of every case.
const sSize kScreen{1920, 1080};

struct ClampCase {
    const char* name;
    ClampedField field;
    int32_t stored;
    int32_t expected;
};

// The usual pattern is the limits and their neighbours just outside: psdSaveVer 2 and 3 give 3, 7
// and 8 give 7. The INT32_MIN and INT32_MAX rows catch a clamp that computes with the value and
// overflows. A new field needs an accessor above as well as its rows.
const ClampCase kClampCases[] = {
    {"jpegValSmooth_below", kJpegValSmooth, -1, 0},
    {"jpegValSmooth_min", kJpegValSmooth, 0, 0},
    {"jpegValSmooth_max", kJpegValSmooth, 100, 100},
    {"jpegValSmooth_above", kJpegValSmooth, 101, 100},
    {"jpegQuality_below", kJpegQuality, -1, 0},
    {"jpegQuality_min", kJpegQuality, 0, 0},
    {"jpegQuality_max", kJpegQuality, 100, 100},
    {"jpegQuality_above", kJpegQuality, 101, 100},
    {"jpegQuality_150", kJpegQuality, 150, 100},
    {"jpegQVHigh_below", kJpegQVHigh, -1, 0},
    {"jpegQVHigh_min", kJpegQVHigh, 0, 0},
    {"jpegQVHigh_max", kJpegQVHigh, 100, 100},
    {"jpegQVHigh_above", kJpegQVHigh, 101, 100},
    {"jpegQHigh_below", kJpegQHigh, -1, 0},
    {"jpegQHigh_min", kJpegQHigh, 0, 0},
    {"jpegQHigh_max", kJpegQHigh, 100, 100},
    {"jpegQHigh_above", kJpegQHigh, 101, 100},
    {"jpegQStd_below", kJpegQStd, -1, 0},
    {"jpegQStd_min", kJpegQStd, 0, 0},
    {"jpegQStd_max", kJpegQStd, 100, 100},
    {"jpegQStd_above", kJpegQStd, 101, 100},
    {"jpegQLow_below", kJpegQLow, INT32_MIN, 0},
    {"jpegQLow_min", kJpegQLow, 0, 0},
    {"jpegQLow_max", kJpegQLow, 100, 100},
    {"jpegQLow_above", kJpegQLow, INT32_MAX, 100},
    {"jpegQType_below", kJpegQType, -1, 0},
    {"jpegQType_min", kJpegQType, 0, 0},
    {"jpegQType_max", kJpegQType, 4, 4},
    {"jpegQType_above", kJpegQType, 5, 4},
    {"psdSaveVer_below", kPsdSaveVer, 2, 3},
    {"psdSaveVer_min", kPsdSaveVer, 3, 3},
    {"psdSaveVer_max", kPsdSaveVer, 7, 7},
    {"psdSaveVer_above", kPsdSaveVer, 8, 7},
    {"psdSaveVer_9", kPsdSaveVer, 9, 7},
    {"mouseMBtnFunc_below", kMouseMBtnFunc, -1, 0},
    {"mouseMBtnFunc_min", kMouseMBtnFunc, 0, 0},
    {"mouseMBtnFunc_max", kMouseMBtnFunc, 10, 10},
    {"mouseMBtnFunc_above", kMouseMBtnFunc, 11, 10},
    {"mouseMBtnFunc_12", kMouseMBtnFunc, 12, 10},
    {"gridW_zero", kGridW, 0, 2},
    {"gridW_below", kGridW, 1, 2},
    {"gridW_min", kGridW, 2, 2},
    {"gridW_max", kGridW, 500, 500},
    {"gridW_above", kGridW, 501, 500},
    {"gridH_negative", kGridH, -32, 2},
    {"gridH_min", kGridH, 2, 2},
    {"gridH_max", kGridH, 500, 500},
    {"gridH_huge", kGridH, INT32_MAX, 500},
    {"undoMax_zero", kUndoMax, 0, 1},
    {"undoMax_min", kUndoMax, 1, 1},
    {"undoMax_max", kUndoMax, 200, 200},
    {"undoMax_above", kUndoMax, 201, 200},
    {"undoMax_huge", kUndoMax, INT32_MAX, 200},
    {"eventWait_negative", kEventWait, -5, 0},
    {"eventWait_min", kEventWait, 0, 0},
    {"eventWait_32", kEventWait, 32, 32},
    {"eventWait_max", kEventWait, 1000, 1000},
    {"eventWait_above", kEventWait, 1001, 1000},
    {"tabletType_below", kTabletType, -1, 0},
    {"tabletType_min", kTabletType, 0, 0},
    {"tabletType_max", kTabletType, 1, 1},
    {"tabletType_above", kTabletType, 2, 1},
    {"FloatFormCount_negative", kFloatFormCount, -1, 0},
    {"FloatFormCount_max", kFloatFormCount, 16, 16},
    {"FloatFormCount_above", kFloatFormCount, 17, 16},
    {"FloatFormCount_huge", kFloatFormCount, INT32_MAX, 16},
    // a negative side is nothing stored and stays; 0 is stored and below the minimum
    {"mainWinW_unstored", kMainWinW, -1, -1},
    {"mainWinW_negative", kMainWinW, INT32_MIN, INT32_MIN},
    {"mainWinW_zero", kMainWinW, 0, 200},
    {"mainWinW_50", kMainWinW, 50, 200},
    {"mainWinW_below", kMainWinW, 199, 200},
    {"mainWinW_min", kMainWinW, 200, 200},
    {"mainWinW_max", kMainWinW, 1920, 1920},
    {"mainWinW_above", kMainWinW, 1921, 1920},
    {"mainWinH_unstored", kMainWinH, -1, -1},
    {"mainWinH_zero", kMainWinH, 0, 200},
    {"mainWinH_below", kMainWinH, 199, 200},
    {"mainWinH_min", kMainWinH, 200, 200},
    {"mainWinH_max", kMainWinH, 1080, 1080},
    {"mainWinH_above", kMainWinH, 1081, 1080},
};

// The three TEST_P bodies below run for each row of kClampCases, so a new row is tested three
// ways.
class AppProfileClamp : public testing::TestWithParam<ClampCase> {};

void clampGroup(CAppProfile& p, Group group) {
    switch (group) {
        case Group::fileIO:
            p.clampFileIO();
            break;
        case Group::config:
            p.clampConfig();
            break;
        case Group::window:
            p.clampWindow(kScreen);
            break;
    }
}

TEST_P(AppProfileClamp, TheGroupsClampBringsTheValueIntoItsRange) {
    const ClampCase& c = GetParam();
    // Row jpegQuality_150: 150 is written, clampFileIO runs as the group asks, and 100 must be
    // read back.
    CAppProfile p;
    c.field.get(p) = c.stored;
    clampGroup(p, c.field.group);
    EXPECT_EQ(c.field.get(p), c.expected);
}

TEST_P(AppProfileClamp, ClampingEverythingDoesTheSame) {
    const ClampCase& c = GetParam();
    CAppProfile p;
    c.field.get(p) = c.stored;
    // Row gridW_zero: 0 goes in and 2 must come out, as from clampConfig alone, so clampValues has
    // to cover all three groups.
    p.clampValues(kScreen);
    EXPECT_EQ(c.field.get(p), c.expected);
}

TEST_P(AppProfileClamp, TheOtherGroupsClampsLeaveTheValueAlone) {
    const ClampCase& c = GetParam();
    for (Group other : {Group::fileIO, Group::config, Group::window}) {
        if (other == c.field.group) continue;
        // A new record for each clamp, so the effect of one cannot carry over to the next. The
        // telling rows are those stored outside the range: undoMax 201 must still be 201 after
        // clampFileIO and after clampWindow.
        CAppProfile p;
        c.field.get(p) = c.stored;
        clampGroup(p, other);
        EXPECT_EQ(c.field.get(p), c.stored);
    }
}

// The last argument names the generated tests; gtest needs those names to be unique and made of
// letters, digits and underscores, which the names in the table keep to.
INSTANTIATE_TEST_SUITE_P(Table, AppProfileClamp, testing::ValuesIn(kClampCases), CaseName());

TEST(AppProfileClampWindow, OnAScreenNarrowerThanTheMinimumTheWindowFitsTheScreen) {
    CAppProfile p;
    // The screen wins over the minimum of 200: the width 50 ends at 150, not 200, and the height
    // 300 comes down to 120. The limits cross here, a case in which std::clamp is undefined, so
    // the order in which they are applied matters.
    p.mainWinSize = {50, 300};
    p.clampWindow({150, 120});
    EXPECT_EQ(p.mainWinSize.x, 150);
    EXPECT_EQ(p.mainWinSize.y, 120);
}

TEST(AppProfileClampWindow, OnlyTheMainWindowsSizeIsClamped) {
    CAppProfile p;
    // These positions and sizes lie off the 1920 x 1080 screen or below 200, so a clamp applied to
    // them by mistake would show.
    p.mainWinPos = {5000, -7};
    p.fontDlgPos = {-3, 9000};
    p.fontDlgSize = {10, 5000};
    p.clampWindow(kScreen);
    EXPECT_EQ(p.mainWinPos.X, 5000);
    EXPECT_EQ(p.mainWinPos.Y, -7);
    EXPECT_EQ(p.fontDlgPos.X, -3);
    EXPECT_EQ(p.fontDlgPos.Y, 9000);
    EXPECT_EQ(p.fontDlgSize.x, 10);
    EXPECT_EQ(p.fontDlgSize.y, 5000);
}

TEST(AppProfileClamp, DefaultsAreInsideEveryRange) {
    CAppProfile p;
    // mainWinSize starts at -1, which counts as nothing stored; treated as a size, it would come
    // out as 200 and fail here. A default moved outside its range fails here too.
    p.clampValues(kScreen);
    expectEveryTableDefault(p);
    expectRecordDefaults(p);
}

}  // namespace
