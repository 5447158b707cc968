#pragma once

// Pieces of the playback and render tests: a tick clock that only counts, the run modes put
// back after each test, and a fresh output folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/runmode.h"
#include "platform/tickclock.h"
#include "shell/batchrender.h"
#include "shell/renderreporter.h"
#include "tests/document/paper_fixture.h"

// Time moves only when a test (or a sleep) moves it.
class CCountingTickClock final : public platform::ITickClock {
  public:
    uint32_t nowMs() const override { return now; }
    void sleepMs(uint32_t ms) override {
        sleeps.push_back(ms);
        now += ms;
    }
    uint32_t now = 0;
    std::vector<uint32_t> sleeps;
};

// The document of PaperTest, the run modes given back, a folder of its own for the outputs.
class RenderTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        savedMode = runMode();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("pv_render_" + std::to_string(::getpid()) + "_" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        runMode() = savedMode;
        PaperTest::TearDown();
    }
    static void setModes(bool render, bool viewer) {
        runMode().renderMode = render;
        runMode().viewerMode = viewer;
    }
    std::string at(const std::string& name) const { return (dir / name).string(); }
    // The names in the folder, sorted.
    std::vector<std::string> files() const {
        std::vector<std::string> v;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }

    // The event file rendered in render mode by the batch render into the folder "out" (PNG,
    // and the count text with text); the result code.
    int32_t renderToOut(const std::string& file, bool text) {
        setModes(true, false);
        SCommandLine j;
        j.files.push_back(file);
        j.outputFolder = (dir / "out").string();
        std::filesystem::create_directories(dir / "out");
        j.outputPng = 1;
        if (text) j.outputText = 1;
        return runBatchRender(j, reporter, tick);
    }

    // The render of j answers code, leaves exactly names in the folder and posts code once to
    // the caller window 77.
    void expectRender(SCommandLine& j, int32_t code, const std::vector<std::string>& names) {
        EXPECT_EQ(runBatchRender(j, reporter, tick), code);
        EXPECT_EQ(files(), names);
        EXPECT_EQ(reporter.posts, (std::vector<CHeadlessRenderReporter::Post>{{77, code}}));
    }

    SRunMode savedMode;
    std::filesystem::path dir;
    CCountingTickClock tick;
    CHeadlessRenderReporter reporter;
};

// text as UTF-16LE: each (ASCII) character and a zero byte.
inline std::vector<uint8_t> utf16le(const std::string& text) {
    std::vector<uint8_t> v;
    for (char c : text) {
        v.push_back(uint8_t(c));
        v.push_back(0);
    }
    return v;
}
