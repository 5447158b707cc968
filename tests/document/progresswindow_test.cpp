// The progress window's logic: steps, the percent rule, the captions, the headless host's log,
// and every call accepted on no window.

#include "document/host/progresswindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "casename.h"
#include "document/host/progressheadless.h"

namespace {

// One row for reset: steps and value go in, shownSteps and percent are expected out. A step count
// below 1 is raised to 1, which also keeps the division defined, while value is kept as given,
// even at -1 or at 9 of 4.
struct StepCase {
    const char* name;
    int32_t steps;
    int32_t value;
    int32_t shownSteps;
    int32_t percent;
};

// percent = value x 100 / steps (integer); above 99 shown as 100.
const StepCase kSteps[] = {
    {"NoStepsOneStep", 0, 0, 1, 0},
    {"NegativeStepsOneStep", -5, 1, 1, 100},
    {"OneStepDone", 1, 1, 1, 100},
    {"Half", 4, 2, 4, 50},
    {"RoundsDown", 3, 1, 3, 33},
    {"NinetyNineStays", 100, 99, 100, 99},
    // 199 x 100 / 200 = 99.5, taken as 99.
    {"AlmostDone", 200, 199, 200, 99},
    {"BeyondTheEnd", 4, 9, 4, 100},
    {"BelowZero", 4, -1, 4, 0},
    // 2^31 - 1 steps: the product needs 64 bits.
    {"LargeCounts", 2147483647, 2147483646, 2147483647, 99},
};

class ProgressSteps : public testing::TestWithParam<StepCase> {};

TEST_P(ProgressSteps, ResetShowsThePercent) {
    const StepCase& c = GetParam();
    TProgressDlg d;
    // The returned percent must match the getter and the label text below, so a caller can use any
    // of the three.
    EXPECT_EQ(d.reset(c.steps, c.value), c.percent);
    EXPECT_EQ(d.steps(), c.shownSteps);
    EXPECT_EQ(d.curValue(), c.value);
    EXPECT_EQ(d.getPercent(), c.percent);
    EXPECT_EQ(d.percentText(), std::to_string(c.percent) + "%");
}

INSTANTIATE_TEST_SUITE_P(Table, ProgressSteps, testing::ValuesIn(kSteps), CaseName());

TEST(ProgressWindowTest, StepsAdvanceFromTheValue) {
    TProgressDlg d;
    ASSERT_TRUE(d.start(8, 2));
    EXPECT_TRUE(d.isShown());
    EXPECT_EQ(d.getPercent(), 25);  // 2 x 100 / 8
    EXPECT_EQ(d.incStep(1), 37);    // 300 / 8 = 37.5
    EXPECT_EQ(d.curValue(), 3);
    // setStep takes an absolute position, so the value jumps from 3 to 7 instead of growing by 7.
    EXPECT_EQ(d.setStep(7), 87);  // 700 / 8 = 87.5
    EXPECT_EQ(d.incStep(1), 100);
    EXPECT_EQ(d.incStep(5), 100);  // never more
    // Only the percent is capped: 7 + 1 + 5 leaves the value at 13, past the 8 steps.
    EXPECT_EQ(d.curValue(), 13);
}

TEST(ProgressWindowTest, CaptionsAndLines) {
    TProgressDlg d;
    // Before anything is set the labels show their design texts.
    EXPECT_EQ(d.msg1(), "Label1");
    EXPECT_EQ(d.msg2(), "Label2");
    EXPECT_EQ(d.percentText(), "100%");
    // An empty caption doesn't blank the title; the display name takes its place.
    d.setCaption("");
    EXPECT_EQ(d.caption(), "MERVANE Pensora VEX");
    d.setCaptions("保存", "一行目", "二行目");
    EXPECT_EQ(d.caption(), "保存");
    EXPECT_EQ(d.msg1(), "一行目");
    EXPECT_EQ(d.msg2(), "二行目");
}

TEST(ProgressWindowTest, HeadlessHostLogsEveryRepaint) {
    CHeadlessProgressHost host;
    // The host in use is a global setting. The earlier one is kept so that it can be put back
    // before this local host goes out of scope.
    IProgressHost* old = setProgressHost(&host);
    {
        // The window lives in an inner block, so it is freed while the host and its log still
        // exist.
        std::unique_ptr<IProgressWindow> w = startProgressDlg(4, "a", "b");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(host.opened, 1);
        ASSERT_FALSE(host.shown.empty());
        // Started: the display caption, both lines, 4 steps at step 0.
        EXPECT_EQ(host.shown.back(),
                  (SProgressShown{"MERVANE Pensora VEX", "a", "b", 4, 0, 0, "0%"}));
        progressSetMsg2(w.get(), "c");
        EXPECT_EQ(host.shown.back().msg2, "c");
        // Back from step 0 by 3 of 4: 300 / 4 = 75.
        EXPECT_EQ(progressIncStep(w.get(), 3), 75);
        EXPECT_EQ(host.shown.back().percentText, "75%");
        // Zero steps count as one, and value 0 of 1 gives 0 percent.
        EXPECT_EQ(progressReset(w.get(), 0, 0), 0);
        EXPECT_EQ(host.shown.back().steps, 1);
    }
    // The log stays after the window is freed.
    EXPECT_EQ(host.shown.back().msg1, "a");
    setProgressHost(old);
}

// A host whose window cannot be made.
struct FailingHost : IProgressHost {
    std::unique_ptr<IProgressWindow> startProgressDlg(int32_t, const std::string&,
                                                      const std::string&) override {
        throw std::runtime_error("no window");
    }
};

// A caller can end up with no window in two ways, no host set or a host that throws, and both must
// give null so that an operation can run on without progress display.
TEST(ProgressWindowTest, EveryCallAcceptsNoWindow) {
    IProgressHost* old = setProgressHost(nullptr);
    EXPECT_EQ(startProgressDlg(3, "a", "b"), nullptr);
    FailingHost failing;
    setProgressHost(&failing);
    // The exception from the host must not get through here; it ends as a null window.
    std::unique_ptr<IProgressWindow> w = startProgressDlg(3, "a", "b");
    EXPECT_EQ(w, nullptr);
    progressSetCaption(w.get(), "x");
    progressSetMsg1(w.get(), "x");
    progressSetMsg2(w.get(), "x");
    // 5 of 5 would be 100 on a real window, so the 0 shows that nothing was computed.
    EXPECT_EQ(progressReset(w.get(), 5, 5), 0);
    EXPECT_EQ(progressSetStep(w.get(), 5), 0);
    EXPECT_EQ(progressIncStep(w.get(), 1), 0);
    // Put back before the local failing host is destroyed, or the global would point at a dead
    // object.
    setProgressHost(old);
}

}  // namespace
