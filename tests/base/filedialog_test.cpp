// The engine's file dialog call: without a host installed every dialog counts as cancelled;
// the event dialogs with their check box; the extension of a typed name.

#include "base/filedialog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The two outputs behave differently on a cancel: path must keep what the caller had, while the
// check flag is reset. That is why paused goes in as true and must come back false although no
// dialog ran.
TEST(FileDialogTest, WithoutAHostEveryDialogIsCancelled) {
    std::string path = "kept";
    EXPECT_FALSE(execFileDialog(path, ofGradientsR, "a.pgs"));
    EXPECT_EQ(path, "kept");
    bool paused = true;
    EXPECT_FALSE(execOpenEventDialog(path, paused, "a.pe5"));
    EXPECT_FALSE(paused);
    EXPECT_EQ(path, "kept");
}

// Notes what it was asked; answers with chosen (cancels when empty) and ticks the box when
// tick is set.
class CheckHost : public IFileDialogHost {
  public:
    // On a cancel this returns before it writes path, index or folder, so the caller's values show
    // whether the engine changed anything itself. The two pointers are optional and are written
    // only when given.
    bool runFileDialog(std::string& path, TOpenFilterType kind, const std::string& name,
                       int32_t* filterIndex, std::string* folder) override {
        askedKind = kind;
        askedName = name;
        if (chosen.empty()) return false;
        path = chosen;
        if (filterIndex != nullptr) *filterIndex = 1;
        if (folder != nullptr) *folder = "/chosen";
        return true;
    }
    // Notes the state of the box before ticking it, then leaves the rest to runFileDialog, so kind
    // and name are recorded the same way. The tick is made even when the dialog is then cancelled,
    // which lets a test see that a cancel drops it.
    bool runCheckFileDialog(std::string& path, TOpenFilterType kind, const std::string& name,
                            const char* caption, bool& checked, int32_t* filterIndex,
                            std::string* folder) override {
        askedCaption = caption;
        startedChecked = checked;
        if (tick) checked = true;
        return runFileDialog(path, kind, name, filterIndex, folder);
    }
    std::string chosen;
    bool tick = false;
    // Starts as true, the opposite of what the engine has to pass, so a host that was not asked
    // fails the check.
    bool startedChecked = true;
    TOpenFilterType askedKind = ofCursorR;
    std::string askedName, askedCaption;
};

// A host with no check box of its own.
class PlainHost : public IFileDialogHost {
  public:
    // Only the plain dialog is overridden. A dialog with a check box therefore goes through the
    // interface's own runCheckFileDialog, which has to end up here for the path to come back.
    bool runFileDialog(std::string& path, TOpenFilterType, const std::string&, int32_t*,
                       std::string*) override {
        path = "/p/plain.pe5";
        return true;
    }
};

struct EventDialogCase {
    bool save;
    bool tick;
    const char* chosen;
    bool answer;
    bool checked;
};

TEST(FileDialogTest, EventDialogsAskTheirKindAndHandBackTheirCheckBox) {
    // The last two rows tick the box and then cancel: checked must still come back false.
    const EventDialogCase cases[] = {
        {false, true, "/e/a.pe5", true, true}, {false, false, "/e/a.pe5", true, false},
        {true, true, "/e/b.pe5", true, true},  {true, false, "/e/b.pe5", true, false},
        {false, true, "", false, false},       {true, true, "", false, false},
    };
    for (const EventDialogCase& c : cases) {
        CheckHost host;
        host.chosen = c.chosen;
        host.tick = c.tick;
        IFileDialogHost* old = setFileDialogHost(&host);
        std::string path = "kept";
        // Set to true so that the startedChecked test proves the engine clears the box before the
        // host sees it.
        bool box = true;
        int32_t index = 3;
        std::string folder = "/start";
        // The dot in dir.v belongs to the folder, so only .pe5 is taken off and the host is asked
        // with dir.v/rec.
        const bool ok = c.save ? execSaveEventDialog(path, box, "dir.v/rec.pe5", &index, &folder)
                               : execOpenEventDialog(path, box, "dir.v/rec.pe5", &index, &folder);
        // The host is a local of this pass, so the old one goes back before it is destroyed.
        setFileDialogHost(old);
        EXPECT_EQ(ok, c.answer);
        EXPECT_EQ(box, c.checked);
        EXPECT_FALSE(host.startedChecked);
        EXPECT_EQ(host.askedKind, c.save ? ofEventsW : ofEventsR);
        EXPECT_EQ(host.askedName, "dir.v/rec");
        EXPECT_EQ(host.askedCaption, c.save ? "保護付きイベント(&V)" : "停止状態で開く(&A)");
        EXPECT_EQ(path, c.answer ? c.chosen : "kept");
        EXPECT_EQ(index, c.answer ? 1 : 3);
        EXPECT_EQ(folder, c.answer ? "/chosen" : "/start");
    }
}

TEST(FileDialogTest, AHostWithoutACheckBoxLeavesItUnchecked) {
    PlainHost host;
    IFileDialogHost* old = setFileDialogHost(&host);
    std::string path;
    bool protect = true;
    EXPECT_TRUE(execSaveEventDialog(path, protect, "rec.pe5"));
    setFileDialogHost(old);
    EXPECT_EQ(path, "/p/plain.pe5");
    EXPECT_FALSE(protect);
}

TEST(FileDialogTest, NameExtensions) {
    struct Case {
        const char* name;
        const char* ext;
        const char* removed;
        const char* replaced;
    };
    // An empty extension means no replacement: picture.pvi stays whole instead of losing its
    // ending.
    const Case cases[] = {
        {"picture.pvi", ".jpg", "picture", "picture.jpg"},
        {"dir/a.b.pvi", ".bmp", "dir/a.b", "dir/a.b.bmp"},
        {"dir.v2/picture", ".png", "dir.v2/picture", "dir.v2/picture.png"},
        {"picture.pvi", "", "picture", "picture.pvi"},
        {"noext", ".pmt", "noext", "noext.pmt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(removeNameExt(c.name), c.removed) << c.name;
        EXPECT_EQ(replaceNameExt(c.name, c.ext), c.replaced) << c.name;
    }
}

}  // namespace
