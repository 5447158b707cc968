// The settings of the process: a settings file that does not load is kept as it is, the
// program runs on the defaults, and the user is told once - in the warning box, or in render
// mode in one line on standard error.

#include "shell/settingssession.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/appprofile.h"
#include "base/messagelog.h"
#include "base/runmode.h"
#include "platform/settingsstore.h"

namespace {

// Gives each test a temporary folder, a profile and a message log of its own, and puts the last
// two in place of the ones the whole process uses.
class SettingsSessionTest : public testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/pvssXXXXXX";
        // mkdtemp writes the chosen name over the X characters, so name has to be a writable array
        // and not a pointer to a literal.
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
        path = dir + "/settings.txt";
        // The setters hand back what was installed before, which TearDown needs to restore it.
        previousProfile = setAppProfile(&profile);
        previousPresenter = setWarningPresenter(&log);
        savedMode = runMode();
    }
    // The earlier profile and presenter must be back before this object dies, since the process
    // would otherwise keep pointers to the destroyed members profile and log.
    void TearDown() override {
        runMode() = savedMode;
        setWarningPresenter(previousPresenter);
        setAppProfile(previousProfile);
        std::filesystem::remove_all(dir);
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // session opens the file.
    void put(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
    std::string get() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::string dir;
    std::string path;
    CAppProfile profile;
    CAppProfile* previousProfile = nullptr;
    CMessageLog log;
    IWarningPresenter* previousPresenter = nullptr;
    SRunMode savedMode;
};

// A file of 77 bytes that is no settings file of this program.
const std::string kForeign =
    "[General]\nlanguage=ja\ntheme=dark\nrecent=/home/u/abc.pe5\nwindow=1280x1024+0+0\n";

TEST_F(SettingsSessionTest, AFileThatDidNotLoadIsKeptAndTheProgramRunsOnTheDefaults) {
    ASSERT_EQ(kForeign.size(), 77u);
    put(kForeign);
    {
        CSettingsSession session(path);
        // The session's store serves as the store of the whole process while the session exists.
        EXPECT_EQ(&platform::settingsStore(), &session.store());
        // The refusal is already known after construction, before load() is called.
        EXPECT_TRUE(session.fileRefused());
        // 5 differs from the default of 100, so the check after load() shows that the defaults
        // really were written into the profile.
        profile.undoMax = 5;
        session.load({1920, 1080});
        EXPECT_EQ(profile.undoMax, 100);  // the default
        session.reportRefusal();
        // The repeated call must stay silent, which the count of one record below confirms.
        session.reportRefusal();
        profile.undoMax = 42;
        // Saving a changed profile must not touch the refused file. The file is compared after the
        // block, so the end of the session is covered as well.
        session.save();
    }
    EXPECT_EQ(get(), kForeign);
    // Said once, in the warning box.
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].kind, EMessageKind::Warning);
    EXPECT_EQ(log.records()[0].text,
              "設定ファイルの読み込みに失敗しました! (設定ファイルの形式ではありません)\r" + path +
                  "\r\r既定の設定で起動します。このファイルには保存しません");
}

TEST_F(SettingsSessionTest, InRenderModeItIsSaidInOneLineOnStandardError) {
    put(kForeign);
    runMode().renderMode = true;
    CSettingsSession session(path);
    session.load({1920, 1080});
    // Capturing starts after load(), so the text holds just what the two calls of reportRefusal()
    // print. Comparing it whole shows that the second call adds nothing.
    testing::internal::CaptureStderr();
    session.reportRefusal();
    session.reportRefusal();
    const std::string err = testing::internal::GetCapturedStderr();
    session.save();
    EXPECT_EQ(err, "pensora: settings file " + path +
                       " not loaded (not a settings file): running on the defaults, the file is "
                       "left as it is\n");
    EXPECT_TRUE(log.records().empty());
    EXPECT_EQ(get(), kForeign);
}

TEST_F(SettingsSessionTest, AFileThatLoadsOrIsMissingIsSavedAndNothingIsSaid) {
    {
        // No file exists yet in this first round, and a missing file does not count as refused.
        CSettingsSession session(path);
        EXPECT_FALSE(session.fileRefused());
        session.load({1920, 1080});
        profile.undoMax = 42;
        session.reportRefusal();
        session.save();
    }
    // Numbers are stored as eight hexadecimal digits: 42 = 2 x 16 + 10 = 0x2A.
    EXPECT_NE(get().find("dword undoMax=0000002A"), std::string::npos);
    {
        CSettingsSession session(path);
        EXPECT_FALSE(session.fileRefused());
        session.load({1920, 1080});
        EXPECT_EQ(profile.undoMax, 42);
        session.reportRefusal();
    }
    EXPECT_TRUE(log.records().empty());
}

// The line is checked here without the program's name in front and the line end behind, which are
// added when it goes to standard error.
TEST(SettingsRefusalText, NamesTheReason) {
    using platform::SettingsRefusal;
    const struct {
        SettingsRefusal why;
        const char* box;
        const char* line;
    } cases[] = {
        {SettingsRefusal::CannotOpen, "ファイルを開けません", "cannot open"},
        {SettingsRefusal::TooLarge, "ファイルが大きすぎます", "larger than 4 MiB"},
        {SettingsRefusal::ReadError, "読み込みエラー", "read error"},
        {SettingsRefusal::NotSettings, "設定ファイルの形式ではありません", "not a settings file"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settingsRefusalText("/c/s.txt", c.why),
                  std::string("設定ファイルの読み込みに失敗しました! (") + c.box +
                      ")\r/c/s.txt\r\r既定の設定で起動します。このファイルには保存しません");
        EXPECT_EQ(settingsRefusalLine("/c/s.txt", c.why),
                  std::string("settings file /c/s.txt not loaded (") + c.line +
                      "): running on the defaults, the file is left as it is");
    }
}

}  // namespace
