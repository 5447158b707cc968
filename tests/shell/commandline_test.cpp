// The command line: the prefix rules of the switches, their values and what an unknown switch
// or a path does.

#include "shell/commandline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messagelog.h"
#include "tests/casename.h"

namespace {

// A row holds only what its arguments change: expect edits a default command line and run mode
// into the wanted result, and the fields it leaves alone are then checked against their defaults
// too.
struct LineCase {
    const char* name;
    std::vector<std::string> args;
    // What the arguments change, from a fresh command line and run mode.
    void (*expect)(SCommandLine&, SRunMode&);
    // The complete list in the order shown; an empty list means that the parse must show no
    // warning at all.
    std::vector<std::string> warnings;
};

const LineCase kLineCases[] = {
    {"renderUpper", {"-RENDER"}, [](SCommandLine&, SRunMode& m) { m.renderMode = true; }, {}},
    {"renderThenViewer",
     {"-render", "-Viewer"},
     [](SCommandLine&, SRunMode& m) {
         // The viewer switch sets both flags, so after it the earlier -render makes no difference.
         m = {true, true};
     },
     {}},
    {"viewerThenRender",
     {"-viewer", "-render"},
     [](SCommandLine&, SRunMode& m) {
         // In this order -render comes last and takes viewerMode back to false, so the two
         // switches do not add up: the later one decides.
         m = {true, false};
     },
     {}},
    // render and viewer match the whole text only
    {"renderLonger",
     {"-renderx"},
     [](SCommandLine&, SRunMode&) {},
     {"unknown command line switch!\r    arg = -renderx"}},
    {"bmpPrefix", {"-bmpx"}, [](SCommandLine& l, SRunMode&) { l.outputBmp = 1; }, {}},
    {"pngUpper", {"-PNG"}, [](SCommandLine& l, SRunMode&) { l.outputPng = 1; }, {}},
    // "txt" is tried before "t": no wait is set
    {"txtBeforeT", {"-txt"}, [](SCommandLine& l, SRunMode&) { l.outputText = 1; }, {}},
    {"allOutputs",
     {"-bmp", "-jpg", "-png", "-txt"},
     [](SCommandLine& l, SRunMode&) {
         // The four outputs are independent: each switch moves its own flag from -1 to 1 and
         // leaves the flags set before it.
         l.outputBmp = 1;
         l.outputJpeg = 1;
         l.outputPng = 1;
         l.outputText = 1;
     },
     {}},
    {"jpgColon",
     {"-jpg:90"},
     [](SCommandLine& l, SRunMode&) {
         // The text after "jpg" is ":90"; the one colon is skipped and 90 replaces the default
         // quality of 75.
         l.outputJpeg = 1;
         l.jpegOutputQuality = 90;
     },
     {}},
    {"jpgNoColon",
     {"-JPG90"},
     [](SCommandLine& l, SRunMode&) {
         // The colon is optional and the letters match in either case, so "JPG90" gives the same
         // result as "jpg:90".
         l.outputJpeg = 1;
         l.jpegOutputQuality = 90;
     },
     {}},
    // no number, or not a decimal one: the quality stays 75
    {"jpgAlone", {"-jpg"}, [](SCommandLine& l, SRunMode&) { l.outputJpeg = 1; }, {}},
    {"jpgLetters", {"-jpg:high"}, [](SCommandLine& l, SRunMode&) { l.outputJpeg = 1; }, {}},
    // only one ":" is skipped
    {"jpgTwoColons", {"-jpg::5"}, [](SCommandLine& l, SRunMode&) { l.outputJpeg = 1; }, {}},
    {"jpgTooLarge", {"-jpg:99999999999"}, [](SCommandLine& l, SRunMode&) { l.outputJpeg = 1; }, {}},
    {"jpgLastWins",
     {"-jpg:50", "-jpg:+80"},
     [](SCommandLine& l, SRunMode&) {
         // The second switch overwrites the 50 of the first, and the plus sign is accepted as part
         // of the number, so "+80" is stored as 80.
         l.outputJpeg = 1;
         l.jpegOutputQuality = 80;
     },
     {}},
    {"waitAlone", {"-t"}, [](SCommandLine& l, SRunMode&) { l.viewerWaitSeconds = 10; }, {}},
    {"waitColonOnly", {"-t:"}, [](SCommandLine& l, SRunMode&) { l.viewerWaitSeconds = 10; }, {}},
    {"waitColon", {"-t:3"}, [](SCommandLine& l, SRunMode&) { l.viewerWaitSeconds = 3; }, {}},
    {"waitNoColon", {"-T25"}, [](SCommandLine& l, SRunMode&) { l.viewerWaitSeconds = 25; }, {}},
    {"waitLetters", {"-tx"}, [](SCommandLine&, SRunMode&) {}, {}},
    {"windowColon", {"-w:1234"}, [](SCommandLine& l, SRunMode&) { l.callerWindow = 1234; }, {}},
    {"windowNoColon", {"-w1234"}, [](SCommandLine& l, SRunMode&) { l.callerWindow = 1234; }, {}},
    {"windowLetters", {"-w:abc"}, [](SCommandLine&, SRunMode&) {}, {}},
    {"folderColon",
     {"-o:/tmp/Out Dir"},
     [](SCommandLine& l, SRunMode&) { l.outputFolder = "/tmp/Out Dir"; },
     {}},
    // the first letter is the switch, the rest the folder, in the case given
    {"folderPrefix", {"-Output"}, [](SCommandLine& l, SRunMode&) { l.outputFolder = "utput"; }, {}},
    {"folderEmpty", {"-o:"}, [](SCommandLine&, SRunMode&) {}, {}},
    // "/" begins a path, never a switch
    {"slashIsAPath",
     {"/render", "/home/u/a.pe5"},
     [](SCommandLine& l, SRunMode&) {
         // An absolute path starts with "/", so even "/render" has to land among the files and
         // must leave the run mode alone.
         l.files = {"/render", "/home/u/a.pe5"};
     },
     {}},
    {"filesInOrderEmptySkipped",
     {"b.pvi", "", "-bmp", "a.pe5"},
     [](SCommandLine& l, SRunMode&) {
         // The empty argument is dropped without a warning, and the switch between the two files
         // does not disturb their order.
         l.outputBmp = 1;
         l.files = {"b.pvi", "a.pe5"};
     },
     {}},
    {"unknownSwitches",
     {"-x", "-", "-Zoom:2", "c.png"},
     [](SCommandLine& l, SRunMode&) { l.files = {"c.png"}; },
     {"unknown command line switch!\r    arg = -x", "unknown command line switch!\r    arg = -",
      "unknown command line switch!\r    arg = -Zoom:2"}},
    {"batchRender",
     {"-render", "-png", "-txt", "-o:/out", "-w:77", "/in/e.pe5"},
     [](SCommandLine& l, SRunMode& m) {
         // A whole batch call: the switches fill different fields in one pass, and the path after
         // them is still taken as a file.
         m.renderMode = true;
         l.outputPng = 1;
         l.outputText = 1;
         l.outputFolder = "/out";
         l.callerWindow = 77;
         l.files = {"/in/e.pe5"};
     },
     {}},
};

class CommandLineTable : public testing::TestWithParam<LineCase> {};

// The expected state is built by running the row's expect on fresh objects, the actual one by
// parsing the row's arguments into another fresh pair; the two are then compared field by field. A
// new field of SCommandLine needs its own line here, or a wrong value in it goes unnoticed.
TEST_P(CommandLineTable, SwitchesSetTheirValuesAndTheRestAreFiles) {
    const LineCase& c = GetParam();
    SCommandLine expected;
    SRunMode expectedMode;
    c.expect(expected, expectedMode);

    // The warnings are noted, whatever the mode the switches set.
    CMessageLog log;
    // The log takes the presenter's place for the parse only. The previous one is put back before
    // the log goes out of scope, since the presenter is held by pointer.
    IWarningPresenter* previous = setWarningPresenter(&log);
    SCommandLine line;
    SRunMode mode;
    // runMode() gives access to state shared by the whole process. It is saved, set to its
    // defaults for the parse and then restored, so that a row depends neither on earlier tests nor
    // changes later ones.
    const SRunMode savedProcessMode = runMode();
    runMode() = SRunMode{};
    parseCommandLine(c.args, line, mode);
    runMode() = savedProcessMode;
    setWarningPresenter(previous);

    EXPECT_EQ(mode.renderMode, expectedMode.renderMode);
    EXPECT_EQ(mode.viewerMode, expectedMode.viewerMode);
    EXPECT_EQ(line.outputBmp, expected.outputBmp);
    EXPECT_EQ(line.outputJpeg, expected.outputJpeg);
    EXPECT_EQ(line.outputPng, expected.outputPng);
    EXPECT_EQ(line.outputText, expected.outputText);
    EXPECT_EQ(line.jpegOutputQuality, expected.jpegOutputQuality);
    EXPECT_EQ(line.outputFolder, expected.outputFolder);
    EXPECT_EQ(line.viewerWaitSeconds, expected.viewerWaitSeconds);
    EXPECT_EQ(line.callerWindow, expected.callerWindow);
    EXPECT_EQ(line.files, expected.files);
    // The kind and caption are checked record by record and the texts as one list, so a missing,
    // extra or reordered warning fails the row.
    std::vector<std::string> warnings;
    for (const SMessageRecord& r : log.records()) {
        EXPECT_EQ(r.kind, EMessageKind::Warning);
        EXPECT_EQ(r.caption, "警告 (MERVANE Pensora VEX)");
        warnings.push_back(r.text);
    }
    EXPECT_EQ(warnings, c.warnings);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLineTable, testing::ValuesIn(kLineCases), CaseName());

// The table rows start their expectations from these same defaults, so a changed default would
// pass there unnoticed. This test is what fixes the values, among them the quality of 75 that the
// rows without a usable number rely on.
TEST(CommandLineDefaults, NoArgumentsLeaveTheStartValues) {
    const SCommandLine l;
    EXPECT_EQ(l.outputBmp, -1);
    EXPECT_EQ(l.outputJpeg, -1);
    EXPECT_EQ(l.outputPng, -1);
    EXPECT_EQ(l.outputText, -1);
    EXPECT_EQ(l.jpegOutputQuality, 75);
    EXPECT_EQ(l.outputFolder, "");
    EXPECT_EQ(l.viewerWaitSeconds, 0);
    EXPECT_EQ(l.callerWindow, 0);
    EXPECT_TRUE(l.files.empty());
}

TEST(CommandLineSplit, OnlyADashBeginsASwitch) {
    // A marker value: the three refused texts must leave the output string as it was, not clear
    // it.
    std::string sw = "kept";
    EXPECT_FALSE(splitSwitch("/render", sw));
    EXPECT_FALSE(splitSwitch("", sw));
    EXPECT_FALSE(splitSwitch("a-b", sw));
    EXPECT_EQ(sw, "kept");
    ASSERT_TRUE(splitSwitch("-jpg:90", sw));
    EXPECT_EQ(sw, "jpg:90");
    // A lone dash counts as a switch with an empty name, which is why the table expects the
    // unknown switch warning for "-" and no file.
    ASSERT_TRUE(splitSwitch("-", sw));
    EXPECT_EQ(sw, "");
}

// The count decides how much is read, not the closing null: with a count of 1 the result is empty
// although the array holds more entries.
TEST(CommandLineArguments, TheProgramsNameIsLeftOut) {
    const char* argv[] = {"pensora", "-render", "a.pe5", nullptr};
    EXPECT_EQ(commandArguments(3, argv), (std::vector<std::string>{"-render", "a.pe5"}));
    EXPECT_TRUE(commandArguments(1, argv).empty());
}

struct ModeCase {
    const char* name;
    std::vector<std::string> args;
    SRunMode expected;
};

// The expected pair is renderMode, then viewerMode. As in the full parse, the viewer switch sets
// both, the later of two mode switches wins, and "/viewer" is a path.
const ModeCase kModeCases[] = {
    {"none", {"a.pe5", "-bmp"}, {false, false}},
    {"render", {"-Render", "a.pe5"}, {true, false}},
    {"viewer", {"-VIEWER"}, {true, true}},
    {"viewerThenRender", {"-viewer", "-render"}, {true, false}},
    {"slashIsAFile", {"/viewer"}, {false, false}},
    {"prefixIsNotTheMode", {"-renders", "-view"}, {false, false}},
};

class CommandLineMode : public testing::TestWithParam<ModeCase> {};

// The mode is looked up in the raw arguments without a command line to fill. The log has to stay
// empty: "-renders" is no mode switch, yet this lookup must not warn about it, while the full
// parse warns about "-renderx".
TEST_P(CommandLineMode, TheModeIsFoundWithoutActingOnTheOtherSwitches) {
    const ModeCase& c = GetParam();
    CMessageLog log;
    IWarningPresenter* previous = setWarningPresenter(&log);
    const SRunMode mode = runModeOf(c.args);
    setWarningPresenter(previous);
    EXPECT_EQ(mode.renderMode, c.expected.renderMode);
    EXPECT_EQ(mode.viewerMode, c.expected.viewerMode);
    EXPECT_TRUE(log.records().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLineMode, testing::ValuesIn(kModeCases), CaseName());

}  // namespace
