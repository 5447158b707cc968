// The open-dialog form of the preset lists' load: the dialog of the list's kind, started at the
// folder and file name of the list's last path, then the load of the chosen file.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "base/filedialog.h"
#include "paint/gradmngr.h"
#include "paint/penmethodmngr.h"
#include "paint/penshapemngr.h"
#include "paint/tonemngr.h"
#include "tests/paint/presetdirfixture.h"

namespace {

// Notes what it was asked and answers with a chosen file, or cancels when that is empty.
class FakeDialogHost : public IFileDialogHost {
  public:
    bool runFileDialog(std::string& path, TOpenFilterType kind, const std::string& name, int32_t*,
                       std::string* folder) override {
        ++calls;
        askedKind = kind;
        askedName = name;
        askedFolder = folder != nullptr ? *folder : "(none)";
        if (chosen.empty()) return false;
        path = chosen;
        return true;
    }
    std::string chosen;
    int calls = 0;
    TOpenFilterType askedKind = ofCursorR;
    std::string askedName, askedFolder;
};

class FileDialogLoadTest : public PresetDirTest {
  protected:
    void SetUp() override {
        PresetDirTest::SetUp();
        old = setFileDialogHost(&host);
    }
    void TearDown() override {
        setFileDialogHost(old);
        PresetDirTest::TearDown();
    }
    FakeDialogHost host;
    IFileDialogHost* old = nullptr;
};

TEST_F(FileDialogLoadTest, EachListAsksForItsKindAtItsLastPathAndLoadsTheChoice) {
    CPenMethodMngr brushes;
    CPenShapeMngr tips;
    CToneMngr tones;
    CGradMngr grads(false);
    brushes.setLastPath("/sets/brush/mine.pmt");
    tips.setLastPath("/sets/tip/mine.psh");
    tones.SetLastPath("tones.pts");
    grads.SetLastPath("/g/grad.pgs");
    struct Case {
        const char* what;
        std::function<bool()> load;
        TOpenFilterType kind;
        const char* folder;
        const char* name;
        bool afterMissing;  // the brush list answers whether it holds every kind: the built-ins
                            // complete it
    };
    const Case cases[] = {
        {"brushes", [&] { return brushes.load(true); }, ofPenMethodsR, "/sets/brush", "mine.pmt",
         true},
        {"tips", [&] { return tips.load(true); }, ofPenShapesR, "/sets/tip", "mine.psh", false},
        {"tones", [&] { return tones.load(true); }, ofScreenTonesR, "", "tones.pts", false},
        {"gradients", [&] { return grads.load(true); }, ofGradientsR, "/g", "grad.pgs", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cancelled: nothing read, nothing shown.
        host.chosen.clear();
        const int warned = warnings.count;
        EXPECT_FALSE(c.load());
        EXPECT_EQ(host.askedKind, c.kind);
        EXPECT_EQ(host.askedFolder, c.folder);
        EXPECT_EQ(host.askedName, c.name);
        EXPECT_EQ(warnings.count, warned);
        // A chosen file that is missing: the load of that path ran and reported its failure.
        host.chosen = dir + "/missing";
        EXPECT_EQ(c.load(), c.afterMissing);
        EXPECT_EQ(warnings.count, warned + 1);
    }
    EXPECT_EQ(host.calls, 8);
}

TEST_F(FileDialogLoadTest, AChosenSetIsLoaded) {
    CPenShapeMngr saved;
    ASSERT_TRUE(saved.makeDefault());
    const std::string path = dir + "/tips.psh";
    ASSERT_EQ(saved.save(path), 0);
    CPenShapeMngr tips;
    host.chosen = path;
    EXPECT_TRUE(tips.load(false));
    EXPECT_EQ(tips.Count(), saved.Count());
    EXPECT_EQ(tips.LastPath(), path);
}

}  // namespace
