/*
 * Checks which message boxes reach the installed presenter and what they carry. The fixture
 * installs a recording presenter and a render sink, and the table suite runs the box functions
 * against a CMessageLog instead. The last tests look at the answer a question gets, from a log and
 * with nothing installed. Presenter, sink and run mode are shared state outside the tests, so a
 * test that changes one has to put it back for the next.
 */
#include "base/warningbox.h"

#include <gtest/gtest.h>

#include "base/messagelog.h"
#include "base/runmode.h"
#include "tests/casename.h"

namespace {

struct Recorder : IWarningPresenter {
    int calls = 0;
    std::string text, caption;
    // A made-up non-null pointer that is not dereferenced: finding nullptr here afterwards proves
    // the call passed it.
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
        // runMode() hands out a reference to the shared mode, so a copy is kept for TearDown to
        // write back.
        saved = runMode();
        setWarningPresenter(&rec);
        setRenderWarningSink(&sink);
    }
    void TearDown() override {
        // The recorder and the sink are members of the fixture and die with it, so neither may
        // stay installed.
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
    // These are the combinations with at least one flag set; one warning in each gives three calls
    // to the sink and none to the presenter.
    for (SRunMode m : {SRunMode{true, false}, SRunMode{true, true}, SRunMode{false, true}}) {
        runMode() = m;
        showWarningMsg("x");
    }
    EXPECT_EQ(rec.calls, 0);
    EXPECT_EQ(sink.calls, 3);
}

// ---- the three boxes, noted by the headless presenter ----

namespace {

struct BoxCase {
    const char* name;
    void (*show)();  // shows one box
    EMessageKind kind;
    const char* text;
    const char* caption;
    uint32_t buttons;
    int32_t answer;
};

// The confirm row checks its result inside the lambda because show returns nothing. Its mrYes
// comes from the log, which the test creates with that answer.
const BoxCase kBoxCases[] = {
    {"warning", [] { showWarningMsg("読み込みに失敗しました"); }, EMessageKind::Warning,
     "読み込みに失敗しました", "警告 (MERVANE Pensora VEX)", mbOK, mrOk},
    {"warningWithCaption", [] { showWarningBox("w", nullptr, "エラー"); }, EMessageKind::Warning,
     "w", "エラー", mbOK, mrOk},
    {"information", [] { showInformation("保存しました"); }, EMessageKind::Information,
     "保存しました", "情報", mbOK, mrOk},
    {"confirm", [] { EXPECT_EQ(askConfirm("終了しますか?", mbYes | mbNo), mrYes); },
     EMessageKind::Confirm, "終了しますか?", "確認", mbYes | mbNo, mrYes},
};

class MessageLogTest : public testing::TestWithParam<BoxCase> {};

}  // namespace

TEST_P(MessageLogTest, EachBoxIsNotedWithItsTextTitleAndButtons) {
    const BoxCase& c = GetParam();
    const SRunMode saved = runMode();
    // Boxes are suppressed in render and viewer modes, so the test sets a default mode rather than
    // relying on what an earlier test left.
    runMode() = SRunMode{};
    CMessageLog log(mrYes);
    IWarningPresenter* previous = setWarningPresenter(&log);
    c.show();
    // Restored before the first ASSERT, which would leave the function early and keep a pointer to
    // the local log installed.
    setWarningPresenter(previous);
    runMode() = saved;
    ASSERT_EQ(log.records().size(), 1u);
    const SMessageRecord& r = log.records()[0];
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.caption, c.caption);
    EXPECT_EQ(r.owner, nullptr);
    EXPECT_EQ(r.buttons, c.buttons);
    EXPECT_EQ(r.answer, c.answer);
}

INSTANTIATE_TEST_SUITE_P(Table, MessageLogTest, testing::ValuesIn(kBoxCases), CaseName());

TEST(MessageLog, AQuestionGetsTheAnswerSetBeforeItAndTheDefaultIsNo) {
    CMessageLog log;
    IWarningPresenter* previous = setWarningPresenter(&log);
    const int32_t first = askConfirm("a", mbYes | mbNo);
    // Affects later questions only: the first record must still hold mrNo when both are checked
    // below.
    log.setConfirmAnswer(mrYes);
    const int32_t second = askConfirm("b", mbYes | mbNo);
    setWarningPresenter(previous);
    EXPECT_EQ(first, mrNo);
    EXPECT_EQ(second, mrYes);
    ASSERT_EQ(log.records().size(), 2u);
    EXPECT_EQ(log.records()[0].answer, mrNo);
    EXPECT_EQ(log.records()[1].text, "b");
}

TEST(MessageLog, TheDefaultPresenterAnswersAQuestionWithNo) {
    // Nothing installed: the box goes to standard error and changes nothing.
    EXPECT_EQ(askConfirm("?", mbYes | mbNo), mrNo);
}
