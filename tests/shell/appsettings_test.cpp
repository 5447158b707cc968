// Loading and saving the settings record through the settings store: the names of every group,
// the defaults of an empty store, the ranges applied at load, the floating windows and a round
// trip.

#include "shell/appsettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "platform/registry.h"
#include "platform/settingsstore.h"
#include "tests/casename.h"

namespace {

using platform::MemorySettingsStore;
using platform::SettingKind;
using platform::SettingValue;

// Passed to each load as the screen size, which bounds the main window: a stored height of 5000
// comes back as 1080, the height given here.
const sSize kScreen{1920, 1080};

// Fixed facts in place of gatherSystemFacts(), so that expected values do not hang on the machine
// running the tests. Several come back as defaults: loadPath and eventPath are appPath, gradPath
// is presetPath with "/preset" added, and lastCP and lastLCID are 932 and 1041.
SSystemFacts facts() {
    SSystemFacts f;
    f.localeID = 1041;
    f.curCP = 932;
    f.platformNT = true;
    f.appPath = "/opt/pensora";
    f.tmpPath = "/tmp";
    f.presetPath = "/home/u/.local/share/MERVANE/Pensora VEX";
    return f;
}

// Every value of the store by "group\name", the names in the case they were written.
std::map<std::string, SettingValue> contents(const MemorySettingsStore& store) {
    std::map<std::string, SettingValue> all;
    // The folded map keys are passed over in favour of key.path and entry.name, so two stores
    // whose names differ only in case compare unequal in the round trip.
    for (const auto& [folded, key] : store.keys()) {
        for (const auto& [name, entry] : key.values) {
            all[key.path + "\\" + entry.name] = entry.value;
        }
    }
    return all;
}

// A set drops the order in which the store lists its names, and comparing it for equality fails on
// an extra name as well as on a missing one.
std::set<std::string> namesOf(const MemorySettingsStore& store, const std::string& group) {
    const std::vector<std::string> names = store.valueNames(group);
    return {names.begin(), names.end()};
}

// A store with the given values in their groups.
void put(MemorySettingsStore& store, const std::string& group, const std::string& name,
         const SettingValue& v) {
    // The group is made before its value. Tests call this several times for one group, so
    // createKey has to succeed on a group that is already there. A failed ASSERT leaves only this
    // helper: the calling test is marked failed but runs on.
    ASSERT_TRUE(store.createKey(group));
    ASSERT_TRUE(store.setValue(group, name, v));
}

// Loading is not read-only: it makes the missing group keys, which is why the store is taken by
// non-const reference. The record is new each time, so nothing carries over from an earlier load.
CAppProfile loaded(MemorySettingsStore& store) {
    CAppProfile p;
    loadAppProfile(p, store, facts(), kScreen);
    return p;
}

// ---- the names of every value, as saved from defaults ----

const std::set<std::string> kFileIONames = {
    "appPath",         "loadPath",     "savePath",           "eventPath",     "palPath",
    "palFile",         "tonePath",     "toneFile",           "gradPath2",     "gradFile2",
    "penPath",         "nibFile",      "brushFile",          "FileIODir",     "pictLoadExtIdx",
    "eventLoadExtIdx", "silentFileIO", "jpegUseProgressive", "jpegUseSmooth", "jpegValSmooth",
    "jpegQType",       "jpegQuality",  "jpegQVHigh",         "jpegQHigh",     "jpegQStd",
    "jpegQLow",        "psdSaveVer"};

// These strings are the names in the store, which are not always those of the fields: EnbAutoSize
// is kept as AutoSizeAdjust. If the saving code changes a name, the comparison fails, and values
// already stored under the old name would no longer be found.
const std::set<std::string> kConfigNames = {
    "appVerID",        "lastCP",         "lastLCID",         "gridW",
    "gridH",           "GridColor",      "undoMax",          "fillLimit",
    "fillTarget",      "fillAntiAlias",  "wandLimit",        "wandTarget",
    "wandAntiAlias",   "gradType",       "gradMap",          "gradRep",
    "gradRepCnt",      "opaquePaint",    "opaqueAreaFill",   "opaqueSeedFill",
    "opaqueGradate",   "opaqueDraw",     "opaqueLine",       "opaqueFont",
    "ToolSubMode",     "AutoFreeHand",   "DrawToolAutoSave", "PresetSaveAsQuit",
    "UseLastFile",     "eventWait",      "PlayAntiOff",      "ignoreTablet",
    "tabletType",      "DrawToolMode",   "mouseMBtnFunc",    "useRBtnColPicker",
    "useAutoScroll",   "rgbPalBarFixed", "useZoomAntialias", "useFilePreview",
    "showScrollBar",   "titleFullpath",  "ShortcutMode",     "DrawToolCursor",
    "OtherToolCursor", "CursorFile",     "BrushGhost",       "ShowGhostCenter",
    "UseGrabCtrl",     "CellExchange",   "AutoSizeAdjust",   "ForceDispParam",
    "RotZoomDblClk",   "RotGrabDblClk",  "ToolFindNext",     "UseVertSlider",
    "undoMemoryMB"};

const std::set<std::string> kColorNames = {"fgCol", "bgCol"};

// Builds 6 x 5 = 30 names, "unit0" to "transparent5". The digit is the index into paperSizeTbl:
// "w3" is read into paperSizeTbl[3].w.
std::set<std::string> paperNames() {
    std::set<std::string> names;
    for (const char* n : {"0", "1", "2", "3", "4", "5"}) {
        for (const char* stem : {"unit", "dpi", "w", "h", "transparent"}) {
            names.insert(std::string(stem) + n);
        }
    }
    return names;
}

// The window group as a default record saves it. Such a record has no floating windows, so
// FloatFormCount is expected but no name of a single window or pane, such as FloatForm0X. A record
// with floating windows saves more names than these.
std::set<std::string> windowNames() {
    std::set<std::string> names = {"mainWinX",           "mainWinY",
                                   "mainWinW",           "mainWinH",
                                   "mainWinMax",         "childWinMax",
                                   "fontDlgX",           "fontDlgY",
                                   "fontDlgW",           "fontDlgH",
                                   "FloatFormCount",     "ToolFormVisible",
                                   "ToolFormX",          "ToolFormY",
                                   "ToolFormWidth",      "ToolFormHeight",
                                   "PopBrushListWidth",  "PopBrushListHeight",
                                   "PopPenNibListWidth", "PopPenNibListHeight",
                                   "PopGradListWidth",   "PopGradListHeight",
                                   "PopToneListWidth",   "PopToneListHeight",
                                   "NavigatorContains",  "PreviewCounterRotate",
                                   "OptionListDblClick", "ColorSampler",
                                   "SwathListType",      "BrushListType",
                                   "EventCapacity",      "LayerListType",
                                   "MaskListType",       "LoupeMagnification",
                                   "LoupeCenter",        "LoupeStroking",
                                   "PopBrushListType",   "PopPenNibListType",
                                   "PopGradListType",    "PopToneListType",
                                   "PopGradPrevType",    "PopTonePrevType",
                                   "EdtBrushListType",   "EdtPenNibListType",
                                   "EdtGradListType",    "EdtToneListType"};
    // Each of the 11 views has the same 6 fields, which adds 66 names such as "LayerViewWidth" to
    // the 46 listed above. A new view needs only its stem here.
    for (const char* view :
         {"OptionView", "PV5OptionView", "NavigatorView", "LoupeView", "InfomationView",
          "ColorView", "SwatchView", "BrushListView", "LayerView", "MaskView", "EventView"}) {
        for (const char* field :
             {"ParentForm", "ParentPane", "ViewIndex", "Visible", "Width", "Height"}) {
            names.insert(std::string(view) + field);
        }
    }
    return names;
}

const std::set<std::string> kFontNames = {"face",      "point",     "charset", "spacing",
                                          "leading",   "italic",    "bold",    "vertical",
                                          "underline", "strikeout", "useFont", "usePreview"};

// The store is loaded from before it is saved to, as in a real run. The groups are compared whole,
// so a value added to the saving code has to be added to the name tables above too.
TEST(AppSettingsSave, AfterARunOnAnEmptyStoreEveryValueIsThereButTheReadOnlyOne) {
    MemorySettingsStore store;
    CAppProfile p = loaded(store);
    ASSERT_TRUE(saveAppProfile(p, store));
    EXPECT_EQ(namesOf(store, "fileIO"), kFileIONames);
    EXPECT_EQ(namesOf(store, "config"), kConfigNames);
    EXPECT_EQ(namesOf(store, "color"), kColorNames);
    EXPECT_EQ(namesOf(store, "paper"), paperNames());
    EXPECT_EQ(namesOf(store, "window"), windowNames());
    EXPECT_EQ(namesOf(store, "font"), kFontNames);
    // psdSaveFlags is the value that is read but not written: the psdSaveFlagsRead case below
    // loads a 3 from it, while a save must not create it.
    EXPECT_EQ(store.findValue("fileIO", "psdSaveFlags"), nullptr);
    // and nothing at the root
    EXPECT_TRUE(store.valueNames("").empty());
}

// ---- what an empty store gives ----

TEST(AppSettingsLoad, AnEmptyStoreGivesTheDefaultsAndAFirstRun) {
    MemorySettingsStore store;
    const CAppProfile p = loaded(store);
    // Version 0 is what makes this a first run: applySettingsVersion() reports one for versions
    // below 20.
    EXPECT_EQ(p.appVerID, 0);
    EXPECT_EQ(p.localeID, 1041u);
    EXPECT_EQ(p.curCP, 932u);
    EXPECT_EQ(p.langType, ltJapanese);
    EXPECT_TRUE(p.platformNT);
    EXPECT_EQ(p.appPath, "/opt/pensora");
    EXPECT_EQ(p.tmpPath, "/tmp");
    EXPECT_EQ(p.loadPath, "/opt/pensora");
    EXPECT_EQ(p.eventPath, "/opt/pensora");
    EXPECT_EQ(p.gradPath, "/home/u/.local/share/MERVANE/Pensora VEX/preset");
    // With nothing stored, the last code page and locale fall back to the current ones from
    // facts(), so an empty store does not look like a change of language.
    EXPECT_EQ(p.lastCP, 932);
    EXPECT_EQ(p.lastLCID, 1041);
    EXPECT_EQ(p.jpegQuality, 90);
    EXPECT_EQ(p.undoMax, 100);
    EXPECT_EQ(p.gridSize.x, 32);
    EXPECT_EQ(p.GridColor, 0x80000000u);
    EXPECT_EQ(p.colorBG.word(), 0x00FFFFFFu);
    EXPECT_EQ(p.paperSizeTbl[5].dpi, 72);
    // -1 stands for a size not stored yet. It has to come through the load as it is and not be
    // raised to the smallest width of 200.
    EXPECT_EQ(p.mainWinSize.x, -1);
    EXPECT_EQ(p.ToolFormParam.X, -1);
    EXPECT_EQ(p.charset, -1);
    EXPECT_TRUE(p.useFont);
    // the missing group keys are made
    for (const char* group : {"fileIO", "config", "color", "paper", "window", "font"}) {
        EXPECT_TRUE(store.keyExists(group)) << group;
    }
}

TEST(AppSettingsLoad, ARecordUsedBeforeIsResetToTheDefaults) {
    MemorySettingsStore store;
    CAppProfile p;
    // One field of each sort is changed beforehand: a number, a string and an entry of a table.
    // The store holds none of them, so a load that only overwrote what it found would leave 5, the
    // face and 77 in place.
    p.jpegQuality = 5;
    p.face = "MS 明朝";
    p.FloatForms[3].X = 77;
    loadAppProfile(p, store, facts(), kScreen);
    EXPECT_EQ(p.jpegQuality, 90);
    EXPECT_EQ(p.face, "");
    EXPECT_EQ(p.FloatForms[3].X, 0);
}

TEST(AppSettingsLoad, TheLabelFlagsAreSetOnEveryLoad) {
    MemorySettingsStore store;
    CAppProfile p;
    // Both flags are cleared first, since a record that already held true would hide a load that
    // leaves them alone.
    p.EnbLblDrag = false;
    p.EnbLblDblClk = false;
    loadAppProfile(p, store, facts(), kScreen);
    EXPECT_TRUE(p.EnbLblDrag);
    EXPECT_TRUE(p.EnbLblDblClk);
}

// ---- stored values, the ranges applied ----

struct StoredCase {
    const char* name;
    const char* group;
    const char* value;
    SettingValue stored;
    // A plain function pointer, which a lambda without captures converts to. It lets a row name
    // the field it checks, so one test body serves fields of different names and depths, such as
    // gridSize.x and NavigatorContains.all.
    int32_t (*field)(const CAppProfile&);
    int32_t expected;
};

// Rows try values below, inside and above a range. A stored DWORD is read as signed: 0xFFFFFFFF is
// -1, so undoMax rises to its lower limit 1 while 0x7FFFFFFF drops to the upper limit 200, and
// eventWait takes 0xFFFFFFF6, which is -10, to 0. The main window's width is the exception: 50 is
// raised to 200, but -1 stays -1 because it means not stored.
const StoredCase kStoredCases[] = {
    {"psdSaveVer9", "fileIO", "psdSaveVer", SettingValue::ofDword(9),
     [](const CAppProfile& p) { return p.psdSaveVer; }, 7},
    {"jpegQuality150", "fileIO", "jpegQuality", SettingValue::ofDword(150),
     [](const CAppProfile& p) { return p.jpegQuality; }, 100},
    {"jpegQuality40", "fileIO", "jpegQuality", SettingValue::ofDword(40),
     [](const CAppProfile& p) { return p.jpegQuality; }, 40},
    {"psdSaveFlagsRead", "fileIO", "psdSaveFlags", SettingValue::ofDword(3),
     [](const CAppProfile& p) { return p.psdSaveFlags; }, 3},
    {"mouseMBtnFunc12", "config", "mouseMBtnFunc", SettingValue::ofDword(12),
     [](const CAppProfile& p) { return p.mouseMBtnFunc; }, 10},
    {"gridW0", "config", "gridW", SettingValue::ofDword(0),
     [](const CAppProfile& p) { return p.gridSize.x; }, 2},
    {"gridH900", "config", "gridH", SettingValue::ofDword(900),
     [](const CAppProfile& p) { return p.gridSize.y; }, 500},
    {"gridH48", "config", "gridH", SettingValue::ofDword(48),
     [](const CAppProfile& p) { return p.gridSize.y; }, 48},
    {"undoMaxHuge", "config", "undoMax", SettingValue::ofDword(0x7FFFFFFFu),
     [](const CAppProfile& p) { return p.undoMax; }, 200},
    {"undoMaxNegative", "config", "undoMax", SettingValue::ofDword(0xFFFFFFFFu),
     [](const CAppProfile& p) { return p.undoMax; }, 1},
    {"undoMemoryMB", "config", "undoMemoryMB", SettingValue::ofDword(2048),
     [](const CAppProfile& p) { return p.undoMemoryMB; }, 2048},
    {"undoMemoryMBHuge", "config", "undoMemoryMB", SettingValue::ofDword(0x7FFFFFFFu),
     [](const CAppProfile& p) { return p.undoMemoryMB; }, 1048576},
    {"undoMemoryMBNegative", "config", "undoMemoryMB", SettingValue::ofDword(0xFFFFFFFFu),
     [](const CAppProfile& p) { return p.undoMemoryMB; }, 0},
    {"eventWaitNegative", "config", "eventWait", SettingValue::ofDword(0xFFFFFFF6u),
     [](const CAppProfile& p) { return p.eventWait; }, 0},
    {"eventWait16", "config", "eventWait", SettingValue::ofDword(16),
     [](const CAppProfile& p) { return p.eventWait; }, 16},
    {"tabletType7", "config", "tabletType", SettingValue::ofDword(7),
     [](const CAppProfile& p) { return p.tabletType; }, 1},
    // "AutoSizeAdjust" is the stored name of EnbAutoSize
    {"autoSizeAdjust", "config", "AutoSizeAdjust", SettingValue::ofDword(2),
     [](const CAppProfile& p) { return p.EnbAutoSize; }, 2},
    {"appVerID10", "config", "appVerID", SettingValue::ofDword(10),
     [](const CAppProfile& p) { return p.appVerID; }, 10},
    {"lastCPStored", "config", "lastCP", SettingValue::ofDword(949),
     [](const CAppProfile& p) { return p.lastCP; }, 949},
    {"mainWinW50", "window", "mainWinW", SettingValue::ofDword(50),
     [](const CAppProfile& p) { return p.mainWinSize.x; }, 200},
    {"mainWinWUnstored", "window", "mainWinW", SettingValue::ofDword(0xFFFFFFFFu),
     [](const CAppProfile& p) { return p.mainWinSize.x; }, -1},
    {"mainWinH5000", "window", "mainWinH", SettingValue::ofDword(5000),
     [](const CAppProfile& p) { return p.mainWinSize.y; }, 1080},
    {"floatFormCount40", "window", "FloatFormCount", SettingValue::ofDword(40),
     [](const CAppProfile& p) { return p.FloatFormCount; }, 16},
    {"navigatorContains", "window", "NavigatorContains", SettingValue::ofDword(0x00300040u),
     [](const CAppProfile& p) { return p.NavigatorContains.all; }, 0x00300040},
    {"charset128", "font", "charset", SettingValue::ofDword(128),
     [](const CAppProfile& p) { return p.charset; }, 128},
    // a value of another kind is missing: the default
    {"stringForInteger", "config", "undoMax", SettingValue::ofString("50"),
     [](const CAppProfile& p) { return p.undoMax; }, 100},
    {"binaryForInteger", "fileIO", "jpegQuality", SettingValue::ofBinary(std::vector<uint8_t>{1}),
     [](const CAppProfile& p) { return p.jpegQuality; }, 90},
    // a value in another group is not this group's
    {"otherGroup", "window", "undoMax", SettingValue::ofDword(7),
     [](const CAppProfile& p) { return p.undoMax; }, 100},
    // names are compared without regard to case
    {"nameCase", "CONFIG", "UNDOMAX", SettingValue::ofDword(7),
     [](const CAppProfile& p) { return p.undoMax; }, 7},
};

// Each table has a fixture class of its own, because TEST_P and INSTANTIATE_TEST_SUITE_P find each
// other by the class name and the class fixes the parameter type.
class AppSettingsStored : public testing::TestWithParam<StoredCase> {};

TEST_P(AppSettingsStored, IsReadIntoItsFieldWithinItsRange) {
    const StoredCase& c = GetParam();
    MemorySettingsStore store;
    // The case's value is the only one in the store, so any result other than the default comes
    // from it. For nameCase the group itself is made as "CONFIG", and the load still has to find
    // it.
    put(store, c.group, c.value, c.stored);
    const CAppProfile p = loaded(store);
    EXPECT_EQ(c.field(p), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, AppSettingsStored, testing::ValuesIn(kStoredCases), CaseName());

TEST(AppSettingsLoad, BooleansFloatsColoursAndStringsReadTheirKinds) {
    MemorySettingsStore store;
    put(store, "config", "fillAntiAlias", SettingValue::ofDword(1));
    put(store, "config", "UseLastFile", SettingValue::ofDword(0));
    // 0.25 as a little-endian double
    const std::vector<uint8_t> quarter = {0, 0, 0, 0, 0, 0, 0xD0, 0x3F};
    // Fractions are stored as the 8 bytes of a double and held as a float. 0.25 is exact in both,
    // which is why the checks below can ask for equality.
    put(store, "config", "opaqueLine", SettingValue::ofBinary(quarter));
    put(store, "paper", "w3", SettingValue::ofBinary(quarter));
    // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0x00102030 gives 0x10, 0x20
    // and 0x30.
    put(store, "color", "fgCol", SettingValue::ofDword(0x00102030u));
    put(store, "fileIO", "gradFile2", SettingValue::ofString("グラデ.pgs"));
    put(store, "font", "face", SettingValue::ofString("IPAexゴシック"));
    const CAppProfile p = loaded(store);
    EXPECT_TRUE(p.fillAntiAlias);
    EXPECT_FALSE(p.UseLastFile);
    EXPECT_EQ(p.opaqueLine, 0.25f);
    EXPECT_EQ(p.paperSizeTbl[3].w, 0.25f);
    // The neighbouring size keeps its default of 640, which shows that "w3" reached entry 3 and no
    // other.
    EXPECT_EQ(p.paperSizeTbl[2].w, 640.0f);
    EXPECT_EQ(p.colorFG.R, 0x10);
    EXPECT_EQ(p.colorFG.G, 0x20);
    EXPECT_EQ(p.colorFG.B, 0x30);
    EXPECT_EQ(p.gradFile, "グラデ.pgs");
    EXPECT_EQ(p.face, "IPAexゴシック");
}

struct FloatCase {
    const char* name;
    std::vector<uint8_t> stored;  // the 8 bytes of a little-endian double
    // 1.0 is the default of opaquePaint and so the sign of a refused value. The accepted case uses
    // 0.5 so that the two can be told apart.
    float expected;
};

// Only the first row is taken. The row beyondSingle shows that checking the double alone is not
// enough, as the number must still be finite once it is a float. The row sevenBytes is the
// accepted value less one of its zero bytes, so its length is all that is wrong with it.
const FloatCase kFloatCases[] = {
    {"half", {0, 0, 0, 0, 0, 0, 0xE0, 0x3F}, 0.5f},
    {"quiteNaN", {0, 0, 0, 0, 0, 0, 0xF8, 0x7F}, 1.0f},
    {"plusInfinity", {0, 0, 0, 0, 0, 0, 0xF0, 0x7F}, 1.0f},
    {"minusInfinity", {0, 0, 0, 0, 0, 0, 0xF0, 0xFF}, 1.0f},
    // 1e300 is finite as a double but not as a single
    {"beyondSingle", {0x9C, 0x75, 0x88, 0x3C, 0xE4, 0x37, 0x7E, 0x7E}, 1.0f},
    {"sevenBytes", {0, 0, 0, 0, 0, 0xE0, 0x3F}, 1.0f},
};

class AppSettingsFloat : public testing::TestWithParam<FloatCase> {};

TEST_P(AppSettingsFloat, OnlyAFiniteNumberOfEightBytesIsTaken) {
    const FloatCase& c = GetParam();
    MemorySettingsStore store;
    put(store, "config", "opaquePaint", SettingValue::ofBinary(c.stored));
    EXPECT_EQ(loaded(store).opaquePaint, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, AppSettingsFloat, testing::ValuesIn(kFloatCases), CaseName());

// ---- what is written ----

TEST(AppSettingsSave, ValuesAreWrittenWithTheirKinds) {
    MemorySettingsStore store;
    CAppProfile p = loaded(store);
    p.opaqueFont = 0.25f;
    p.bold = true;
    p.colorBG = sBGRA::fromWord(0x80112233u);
    p.GridColor = 0xFF000000u;
    p.nibFile = "nib.psh";
    ASSERT_TRUE(saveAppProfile(p, store));
    const SettingValue* font = store.findValue("config", "opaqueFont");
    ASSERT_NE(font, nullptr);
    // The float is widened to a double and written low byte first: the same 8 bytes that the load
    // test above reads back as 0.25.
    EXPECT_EQ(*font, SettingValue::ofBinary(std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0xD0, 0x3F}));
    EXPECT_EQ(*store.findValue("font", "bold"), SettingValue::ofDword(1));
    EXPECT_EQ(*store.findValue("font", "italic"), SettingValue::ofDword(0));
    // The whole 32-bit word is written, so the top byte 0x80 is kept along with the three colour
    // bytes.
    EXPECT_EQ(*store.findValue("color", "bgCol"), SettingValue::ofDword(0x80112233u));
    EXPECT_EQ(*store.findValue("config", "GridColor"), SettingValue::ofDword(0xFF000000u));
    EXPECT_EQ(*store.findValue("fileIO", "nibFile"), SettingValue::ofString("nib.psh"));
    // appPath is written too, although the test never set it: the load took it from the facts.
    EXPECT_EQ(*store.findValue("fileIO", "appPath"), SettingValue::ofString("/opt/pensora"));
}

TEST(AppSettingsSave, CodePageAndLocaleAreWrittenAsTheCurrentOnes) {
    MemorySettingsStore store;
    put(store, "config", "lastCP", SettingValue::ofDword(949));
    put(store, "config", "lastLCID", SettingValue::ofDword(1042));
    CAppProfile p = loaded(store);
    // During the run lastCP tells the code page of the run before, here 949, while curCP holds the
    // present 932. Code that compares the two has to do so on the loaded record, since the save
    // below replaces the stored 949.
    EXPECT_EQ(p.lastCP, 949);
    ASSERT_TRUE(saveAppProfile(p, store));
    // The save writes curCP and localeID, not lastCP and lastLCID. Writing the record's own lastCP
    // back would leave 949 here.
    EXPECT_EQ(*store.findValue("config", "lastCP"), SettingValue::ofDword(932));
    EXPECT_EQ(*store.findValue("config", "lastLCID"), SettingValue::ofDword(1041));
}

TEST(AppSettingsSave, TheVersionIsWrittenAsTheRecordHoldsIt) {
    // The main window moves a first run's version to the current one; the save writes it.
    MemorySettingsStore store;
    CAppProfile p = loaded(store);
    // Loading leaves the version at 0, and the save does not raise it either. Whoever owns the
    // record has to set it between the two, or the next start counts as a first run again.
    EXPECT_EQ(p.appVerID, 0);
    p.appVerID = CAppProfile::kAppVerID;
    ASSERT_TRUE(saveAppProfile(p, store));
    // The number is written out on purpose beside kAppVerID: raising the constant makes this check
    // fail, and the version table below then needs looking at as well.
    EXPECT_EQ(*store.findValue("config", "appVerID"), SettingValue::ofDword(20));
    EXPECT_EQ(loaded(store).appVerID, 20);
}

TEST(AppSettingsSave, TheWindowStateIsTakenBeforeTheWindowGroupIsWritten) {
    MemorySettingsStore store;
    CAppProfile p = loaded(store);
    // The function passed in fills the window fields during the save. The record was loaded from
    // an empty store and its width was -1, so finding 1024 in the store proves that the function
    // ran before the window group was written.
    ASSERT_TRUE(saveAppProfile(p, store, [](CAppProfile& q) {
        q.mainWinPos = {40, 30};
        q.mainWinSize = {1024, 768};
        q.mainWinMax = false;
    }));
    EXPECT_EQ(*store.findValue("window", "mainWinX"), SettingValue::ofDword(40));
    EXPECT_EQ(*store.findValue("window", "mainWinW"), SettingValue::ofDword(1024));
    EXPECT_EQ(*store.findValue("window", "mainWinMax"), SettingValue::ofDword(0));
}

struct VersionCase {
    const char* name;
    SettingValue stored;  // nothing stored when not a DWORD
    // The result expected from applySettingsVersion(): true when the stored version is below 20 or
    // missing.
    bool firstRun;
    // The gradient file name expected after applySettingsVersion(). "g.pgs" is stored in every
    // case, so an empty string means that the step cleared it.
    const char* gradFile;
};

// Two limits are tried. Below 11 the gradient file name is dropped; below 20 the start counts as a
// first run. So 10 gives a first run with no name, 11 and 15 a first run that keeps it, and 20 and
// 25 neither.
const VersionCase kVersionCases[] = {
    {"missing", SettingValue::ofString("x"), true, ""},
    {"ten", SettingValue::ofDword(10), true, ""},
    {"eleven", SettingValue::ofDword(11), true, "g.pgs"},
    {"fifteen", SettingValue::ofDword(15), true, "g.pgs"},
    {"current", SettingValue::ofDword(20), false, "g.pgs"},
    {"later", SettingValue::ofDword(25), false, "g.pgs"},
};

class AppSettingsVersion : public testing::TestWithParam<VersionCase> {};

TEST_P(AppSettingsVersion, AnOlderVersionIsAFirstRunAndTheCurrentOneIsWritten) {
    const VersionCase& c = GetParam();
    MemorySettingsStore store;
    put(store, "fileIO", "gradFile2", SettingValue::ofString("g.pgs"));
    // The string in the "missing" row is only a marker and is never stored. That case runs with no
    // appVerID at all, which loads as 0.
    if (c.stored.kind == SettingKind::Dword) put(store, "config", "appVerID", c.stored);
    CAppProfile p = loaded(store);
    EXPECT_EQ(applySettingsVersion(p), c.firstRun);
    EXPECT_EQ(p.gradFile, c.gradFile);
    // The version becomes 20 whatever it was before, so a store written with 25 is taken back to
    // 20 by the save that follows.
    EXPECT_EQ(p.appVerID, 20);
    ASSERT_TRUE(saveAppProfile(p, store));
    EXPECT_EQ(*store.findValue("config", "appVerID"), SettingValue::ofDword(20));
    // the next start is no first run and keeps the gradient set
    CAppProfile next = loaded(store);
    EXPECT_FALSE(applySettingsVersion(next));
    // For version 10 this also shows that the clearing was saved: the old "g.pgs" must not come
    // back from the store on the next load.
    EXPECT_EQ(next.gradFile, c.gradFile);
}

INSTANTIATE_TEST_SUITE_P(Table, AppSettingsVersion, testing::ValuesIn(kVersionCases), CaseName());

// ---- round trip ----

CAppProfile changedProfile() {
    // Starting from a loaded record gives every field not set below a default that fits its range.
    // The values set below have to fit theirs too, such as undoMax within 1 to 200: one out of
    // range would be changed at the next load and the round trip would no longer match.
    MemorySettingsStore empty;
    CAppProfile p = loaded(empty);
    p.appVerID = 20;
    p.loadPath = "/home/u/画像";
    p.palFile = "pal.ppl";
    p.FileIODir = 3;
    p.silentFileIO = true;
    p.jpegQType = 4;
    p.psdSaveVer = 3;
    p.gridSize = {16, 24};
    p.GridColor = 0x40FF0000u;
    p.undoMax = 50;
    p.opaquePaint = 0.5f;
    p.opaqueGradate = 0.75f;
    p.eventWait = 8;
    p.tabletType = 1;
    p.useRBtnPicker = false;
    p.UseOldShortCut = true;
    p.CursorFile = "/c/cur.txt";
    p.EnbAutoSize = 1;
    p.colorFG = sBGRA::fromWord(0x00C08040u);
    p.paperSizeTbl[0] = {1, 350, 210.0f, 297.0f, true};
    p.paperSizeTbl[5] = {2, 96, 8.5f, 11.0f, false};
    p.mainWinPos = {12, 34};
    p.mainWinSize = {800, 600};
    p.fontDlgPos = {-5, 7};
    // Only as many windows as this count says are saved, so it has to cover the entries filled in
    // below.
    p.FloatFormCount = 2;
    p.FloatForms[0] = {1, false, 100, 200, 300, 400};
    p.FloatForms[1] = {2, true, 1, 2, 3, 4};
    // All windows share one row of panes, in window order. Window 0 has 1 pane, which is entry 0;
    // window 1 has 2, which are entries 1 and 2. The pane counts must add up to the entries filled
    // here.
    p.FloatPanes[0] = {1, 0, 3, 2, true};
    p.FloatPanes[1] = {2, 0, 1, 0, false};
    p.FloatPanes[2] = {2, 1, 2, 1, true};
    p.ToolFormParam = {0, false, 5, 6, 250, 700};
    p.LayerViewParam = {1, 0, 2, false, 220, 330};
    p.EventViewParam = {0, 1, 0, true, 100, 90};
    p.PopToneListHeight = 321;
    p.NavigatorContains = LDATA::fromWords(200, 150);
    p.LoupeCenter = false;
    p.EdtToneListType = 2;
    p.face = "IPAexゴシック";
    p.point = 12;
    p.vertical = true;
    return p;
}

TEST(AppSettingsRoundTrip, WhatIsSavedLoadsBackAndSavesTheSame) {
    CAppProfile first = changedProfile();
    MemorySettingsStore a;
    ASSERT_TRUE(saveAppProfile(first, a));
    CAppProfile second;
    loadAppProfile(second, a, facts(), kScreen);
    MemorySettingsStore b;
    ASSERT_TRUE(saveAppProfile(second, b));
    // Comparing whole stores catches a value that is written but not read back, or altered by the
    // load, without naming each field. A field that is never saved would be absent from both
    // stores and go unnoticed, so the checks below compare some fields with the values
    // changedProfile() set.
    EXPECT_EQ(contents(a), contents(b));

    EXPECT_EQ(second.loadPath, "/home/u/画像");
    EXPECT_EQ(second.FileIODir, 3);
    EXPECT_EQ(second.gridSize.y, 24);
    EXPECT_EQ(second.GridColor, 0x40FF0000u);
    EXPECT_EQ(second.opaqueGradate, 0.75f);
    EXPECT_FALSE(second.useRBtnPicker);
    EXPECT_EQ(second.colorFG.word(), 0x00C08040u);
    EXPECT_EQ(second.paperSizeTbl[5].w, 8.5f);
    EXPECT_TRUE(second.paperSizeTbl[0].transparent);
    EXPECT_EQ(second.mainWinPos.Y, 34);
    EXPECT_EQ(second.FloatFormCount, 2);
    EXPECT_FALSE(second.FloatForms[0].Visible);
    EXPECT_EQ(second.FloatForms[1].Height, 4);
    EXPECT_EQ(second.FloatPanes[2].PaneIndex, 1);
    EXPECT_TRUE(second.FloatPanes[2].Collapse);
    EXPECT_EQ(second.ToolFormParam.Height, 700);
    EXPECT_FALSE(second.LayerViewParam.Visible);
    EXPECT_EQ(second.LayerViewParam.Width, 220);
    // w1() is the second word passed to LDATA::fromWords(200, 150).
    EXPECT_EQ(second.NavigatorContains.w1(), 150);
    EXPECT_EQ(second.face, "IPAexゴシック");
    EXPECT_TRUE(second.vertical);
}

// ---- floating windows ----

TEST(AppSettingsFloating, AWindowWithoutItsPaneCountIsSkippedAndPanesCountOn) {
    MemorySettingsStore store;
    put(store, "window", "FloatFormCount", SettingValue::ofDword(2));
    // window 0 has no pane count: nothing of it is read, not even its place
    put(store, "window", "FloatForm0X", SettingValue::ofDword(99));
    put(store, "window", "FloatForm1PaneCount", SettingValue::ofDword(2));
    put(store, "window", "FloatForm1X", SettingValue::ofDword(10));
    put(store, "window", "FloatForm1Visible", SettingValue::ofDword(0));
    // Pane numbers run on over all windows. Window 0 was skipped and used none, so the 2 panes of
    // window 1 are FloatPane0 and FloatPane1, not FloatPane1 and FloatPane2.
    put(store, "window", "FloatPane0ParentForm", SettingValue::ofDword(1));
    put(store, "window", "FloatPane1ParentForm", SettingValue::ofDword(1));
    put(store, "window", "FloatPane1PaneIndex", SettingValue::ofDword(1));
    const CAppProfile p = loaded(store);
    EXPECT_EQ(p.FloatForms[0].PaneCount, 0);
    EXPECT_EQ(p.FloatForms[0].X, 0);
    EXPECT_EQ(p.FloatForms[1].PaneCount, 2);
    EXPECT_EQ(p.FloatForms[1].X, 10);
    EXPECT_FALSE(p.FloatForms[1].Visible);
    EXPECT_EQ(p.FloatPanes[0].ParentForm, 1);
    // No index was stored for this pane, so it keeps -1, the mark of a value not set. The unused
    // pane 2 shows the same mark in ParentForm.
    EXPECT_EQ(p.FloatPanes[0].PaneIndex, -1);
    EXPECT_EQ(p.FloatPanes[1].ParentForm, 1);
    EXPECT_EQ(p.FloatPanes[1].PaneIndex, 1);
    EXPECT_EQ(p.FloatPanes[2].ParentForm, -1);
}

TEST(AppSettingsFloating, PanesBeyondTheRoomAreNotRead) {
    // 10 + 10 panes stored; the record holds 16, so window 1 keeps 6.
    MemorySettingsStore store;
    put(store, "window", "FloatFormCount", SettingValue::ofDword(3));
    put(store, "window", "FloatForm0PaneCount", SettingValue::ofDword(10));
    put(store, "window", "FloatForm1PaneCount", SettingValue::ofDword(10));
    // Read as signed this is -1, and a count must not come out negative. By this window the room
    // is used up as well: 16 - 10 - 6 = 0.
    put(store, "window", "FloatForm2PaneCount", SettingValue::ofDword(0xFFFFFFFFu));
    put(store, "window", "FloatPane15ViewCount", SettingValue::ofDword(4));
    // Index 16 is one past the last of the 16 entries. Its value differs from that of pane 15, so
    // a read that landed on the last entry instead would show as 5.
    put(store, "window", "FloatPane16ViewCount", SettingValue::ofDword(5));
    const CAppProfile p = loaded(store);
    EXPECT_EQ(p.FloatForms[0].PaneCount, 10);
    EXPECT_EQ(p.FloatForms[1].PaneCount, 6);
    EXPECT_EQ(p.FloatForms[2].PaneCount, 0);
    EXPECT_EQ(p.FloatPanes[15].ViewCount, 4);
}

TEST(AppSettingsFloating, SavingFewerWindowsLeavesNothingOfTheOthers) {
    MemorySettingsStore store;
    CAppProfile five = changedProfile();
    five.FloatFormCount = 5;
    // 5 windows of 2 panes make 10 panes, so the last names written are those of FloatForm4 and
    // FloatPane9.
    for (int i = 0; i < 5; ++i) five.FloatForms[size_t(i)] = {2, true, i, i, 100, 100};
    ASSERT_TRUE(saveAppProfile(five, store));
    // Without these two checks the test would also pass if the first save had written no floating
    // windows, since there would be nothing left to remove.
    ASSERT_NE(store.findValue("window", "FloatForm4PaneCount"), nullptr);
    ASSERT_NE(store.findValue("window", "FloatPane9Collapse"), nullptr);

    CAppProfile two = changedProfile();  // two windows of 1 and 2 panes
    ASSERT_TRUE(saveAppProfile(two, store));
    for (const std::string& name : namesOf(store, "window")) {
        // The check goes by prefix, so "FloatForm1" would also match a window 10. That cannot
        // mislead here, as the first save went no higher than window 4 and pane 9.
        if (name.starts_with("FloatForm") && name != "FloatFormCount") {
            EXPECT_TRUE(name.starts_with("FloatForm0") || name.starts_with("FloatForm1")) << name;
        }
        if (name.starts_with("FloatPane")) {
            EXPECT_TRUE(name.starts_with("FloatPane0") || name.starts_with("FloatPane1") ||
                        name.starts_with("FloatPane2"))
                << name;
        }
    }
    // 6 values of each window and 5 of each of the 3 panes
    size_t floating = 0;
    // The prefixes above only show that no higher window or pane is left. Counting also shows that
    // the two windows are complete: 2 x 6 + 3 x 5 = 27 names, with FloatFormCount left out because
    // it belongs to no single window.
    for (const std::string& name : namesOf(store, "window")) {
        if (name.starts_with("Float") && name != "FloatFormCount") ++floating;
    }
    EXPECT_EQ(floating, 2u * 6u + 3u * 5u);
}

// ---- a store that takes no changes ----

TEST(AppSettingsLoad, GroupsThatCannotBeOpenedKeepTheirDefaults) {
    MemorySettingsStore store;
    // Set before the load because loading already makes changes: it creates the missing group
    // keys, and here that fails for every group.
    store.setChangesFail(true);
    CAppProfile p;
    EXPECT_TRUE(loadAppProfile(p, store, facts(), kScreen));
    EXPECT_EQ(p.appVerID, 0);
    EXPECT_EQ(p.undoMax, 100);
    EXPECT_EQ(p.loadPath, "/opt/pensora");
    // The save returns true although the store stays empty, and the load above did the same. The
    // result therefore does not tell a caller that the settings were kept.
    EXPECT_TRUE(saveAppProfile(p, store));
    EXPECT_TRUE(store.keys().empty());
}

// ---- the language ----

struct LangCase {
    const char* name;
    uint32_t codePage;
    uint32_t locale;
    eLangType expected;
};

// One sign is enough: code page 932 gives Japanese even with locale 1033, and locale 1041 gives it
// even with code page 1252. When the two disagree Japanese comes first: 949 with 1041 is Japanese,
// so its locale is looked at before the Korean code page. Anything else is English.
const LangCase kLangCases[] = {
    {"cp932", 932, 1033, ltJapanese},         {"locale1041", 1252, 1041, ltJapanese},
    {"cp949", 949, 1033, ltKorean},           {"locale1042", 1252, 1042, ltKorean},
    {"japaneseFirst", 949, 1041, ltJapanese}, {"other", 1252, 1033, ltEnglish},
};

class AppSettingsLang : public testing::TestWithParam<LangCase> {};

TEST_P(AppSettingsLang, FollowsTheCodePageThenTheLocale) {
    const LangCase& c = GetParam();
    EXPECT_EQ(langTypeOf(c.codePage, c.locale), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, AppSettingsLang, testing::ValuesIn(kLangCases), CaseName());

// ---- the facts of the process ----

// Sets the environment of one case and puts back what was there.
class SystemFactsTest : public testing::Test {
  protected:
    // A test that sets another variable has to add it here, or the value stays set for the tests
    // that run after it in the same process.
    static constexpr const char* kNames[] = {"LC_ALL",        "LC_MESSAGES", "LANG",
                                             "XDG_DATA_HOME", "HOME",        "TMPDIR"};
    // Each test starts with all of these unset, so the language and folders of the machine cannot
    // decide a result.
    void SetUp() override {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            // Only variables that were set get an entry. The value is copied into a string because
            // the pointer from getenv may not outlive the change to the environment that follows.
            if (v != nullptr) saved[name] = v;
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        for (const char* name : kNames) {
            // No entry means that the variable was not set before, and it is removed again rather
            // than left empty. One that was set but empty has an entry and gets its empty value
            // back. gtest calls TearDown after a failed assertion too, so a failing test does not
            // leave its values behind.
            auto it = saved.find(name);
            if (it != saved.end()) {
                ::setenv(name, it->second.c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }
    std::map<std::string, std::string> saved;
};

struct LocaleCase {
    const char* name;
    // Null leaves the variable unset, while an empty string sets it to nothing. The two are kept
    // apart because the emptySkipped case needs the second.
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    uint32_t expected;
};

// LC_ALL counts before LC_MESSAGES and that before LANG, and an empty one is passed over. In
// allFirst all three are set and ko_KR decides, giving 1042. The part after the dot is not needed:
// "ja_JP" and "ja_JP.UTF-8" both give 1041. Other languages, or no variable at all, give 1033.
const LocaleCase kLocaleCases[] = {
    {"japanese", nullptr, nullptr, "ja_JP.UTF-8", 1041},
    {"korean", nullptr, nullptr, "ko_KR.UTF-8", 1042},
    {"other", nullptr, nullptr, "de_DE.UTF-8", 1033},
    {"none", nullptr, nullptr, nullptr, 1033},
    {"allFirst", "ko_KR", "de_DE", "ja_JP", 1042},
    {"messagesBeforeLang", nullptr, "ja_JP", "de_DE", 1041},
    {"emptySkipped", "", nullptr, "ja_JP", 1041},
};

// The parameter comes in through WithParamInterface because SystemFactsTest already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class SystemFactsLocale : public SystemFactsTest, public testing::WithParamInterface<LocaleCase> {};

TEST_P(SystemFactsLocale, TheLocaleComesFromTheFirstVariableSet) {
    const LocaleCase& c = GetParam();
    // SetUp has already removed all three, so a variable that the case leaves null really is
    // absent when the facts are gathered.
    if (c.lcAll != nullptr) ::setenv("LC_ALL", c.lcAll, 1);
    if (c.lcMessages != nullptr) ::setenv("LC_MESSAGES", c.lcMessages, 1);
    if (c.lang != nullptr) ::setenv("LANG", c.lang, 1);
    const SSystemFacts f = gatherSystemFacts();
    EXPECT_EQ(f.localeID, c.expected);
    // the program's 8-bit texts are always in code page 932
    EXPECT_EQ(f.curCP, 932u);
}

INSTANTIATE_TEST_SUITE_P(Table, SystemFactsLocale, testing::ValuesIn(kLocaleCases), CaseName());

TEST_F(SystemFactsTest, TheFoldersComeFromTheEnvironment) {
    ::setenv("XDG_DATA_HOME", "/data/u", 1);
    ::setenv("HOME", "/home/u", 1);
    ::setenv("TMPDIR", "/var/tmp/u", 1);
    SSystemFacts f = gatherSystemFacts();
    EXPECT_EQ(f.presetPath, "/data/u/MERVANE/Pensora VEX");
    EXPECT_EQ(f.tmpPath, "/var/tmp/u");
    // the folder of the test program, without a trailing delimiter
    EXPECT_FALSE(f.appPath.empty());
    EXPECT_EQ(f.appPath.front(), '/');
    EXPECT_NE(f.appPath.back(), '/');

    // a relative data folder does not count: the one below the home folder serves
    ::setenv("XDG_DATA_HOME", "data", 1);
    ::unsetenv("TMPDIR");
    // Gathered a second time: the environment is read at each call, so the changes just made show
    // up in the new facts.
    f = gatherSystemFacts();
    EXPECT_EQ(f.presetPath, "/home/u/.local/share/MERVANE/Pensora VEX");
    EXPECT_EQ(f.tmpPath, "/tmp");

    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    // With neither folder to build on the path stays empty, rather than becoming one that starts
    // at the root or in the current folder.
    EXPECT_EQ(gatherSystemFacts().presetPath, "");
}

}  // namespace
