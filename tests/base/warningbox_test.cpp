#include "base/warningbox.h"

#include <gtest/gtest.h>

#include "base/runmode.h"

namespace {

struct Recorder : IWarningPresenter {
    int calls = 0;
    std::string text, caption;
    TWindowHandle* owner = reinterpret_cast<TWindowHandle*>(1);
    void presentWarning(const std::string& t, TWindowHandle* o, const std::string& c) override {
        ++calls;
        text = t;
        owner = o;
        caption = c;
    }
};

struct Sink : IRenderWarningSink {
    int calls = 0;
    bool endRenderOnWarning() override {
        ++calls;
        return true;
    }
};

class WarningBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = runMode();
        setWarningPresenter(&rec);
        setRenderWarningSink(&sink);
    }
    void TearDown() override {
        setWarningPresenter(nullptr);
        setRenderWarningSink(nullptr);
        runMode() = saved;
    }
    SRunMode saved;
    Recorder rec;
    Sink sink;
};

}  // namespace

TEST_F(WarningBoxTest, DefaultCaptionNamesTheProgram) {
    showWarningMsg("テスト");
    ASSERT_EQ(rec.calls, 1);
    EXPECT_EQ(rec.text, "テスト");
    EXPECT_EQ(rec.caption, "警告 (MERVANE Pensora VEX)");
    EXPECT_EQ(rec.owner, nullptr);
    EXPECT_EQ(sink.calls, 0);
}

TEST_F(WarningBoxTest, GivenCaptionReplacesTheDefaultEntirely) {
    showWarningBox("x", nullptr, "題");
    EXPECT_EQ(rec.caption, "題");
}

TEST_F(WarningBoxTest, RenderAndViewerModesShowNothingAndAskTheRender) {
    for (SRunMode m : {SRunMode{true, false}, SRunMode{true, true}, SRunMode{false, true}}) {
        runMode() = m;
        showWarningMsg("x");
    }
    EXPECT_EQ(rec.calls, 0);
    EXPECT_EQ(sink.calls, 3);
}
