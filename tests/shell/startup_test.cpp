// The decisions of the start: the colour question, the run mode, and which start keeps running
// when two meet.

#include "shell/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/messagelog.h"
#include "tests/casename.h"

namespace {

using platform::SingleInstance;

// A wParam of 0 asks which kind of instance is running and is answered with a word for the mode.
// The cases with a result code there expect 0, whatever the mode.
struct QueryCase {
    const char* name;
    uint32_t wParam;
    SRunMode mode;
    uint32_t expected;
};

// "pVn5", "pVv5", "pVr5" as little-endian words: p 0x70, V 0x56, n 0x6E, v 0x76, r 0x72, 5 0x35.
const QueryCase kQueryCases[] = {
    {"normal", 0, {false, false}, 0x356E5670u}, {"viewer", 0, {true, true}, 0x35765670u},
    {"render", 0, {true, false}, 0x35725670u},  {"resultCodeNormal", 8, {false, false}, 0},
    {"resultCodeRender", 10, {true, false}, 0},
};

class StartupQuery : public testing::TestWithParam<QueryCase> {};

TEST_P(StartupQuery, IsAnsweredByTheRunMode) {
    const QueryCase& c = GetParam();
    EXPECT_EQ(answerInstanceQuery(c.wParam, c.mode), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, StartupQuery, testing::ValuesIn(kQueryCases), CaseName());

// A runtime folder of its own and the boxes noted.
class StartupTest : public testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/pvstXXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder = name;
        previous = setWarningPresenter(&log);
    }
    void TearDown() override {
        setWarningPresenter(previous);
        // With an error code remove_all reports a failure there instead of throwing out of the
        // clean-up.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Clears the command line and the mode first, so each call acts like the start of a new
    // process. What the start decided stays in line and mode for the test to look at.
    int32_t start(const std::vector<std::string>& args, int32_t colorBits, SingleInstance& inst) {
        line = SCommandLine{};
        mode = SRunMode{};
        return checkStartup(args, colorBits, line, mode, inst);
    }
    std::string folder;
    CMessageLog log;
    IWarningPresenter* previous = nullptr;
    SCommandLine line;
    SRunMode mode;
};

const char kQuestion[] =
    "MERVANE Pensora VEX はパレットモードでの動作には対応していません!\r16bit カラー以上でご使用"
    "ください (** 32bit カラーが最適です **)\r\rそれでも起動しますか?";

TEST_F(StartupTest, FewColoursAskAndOnlyYesGoesOn) {
    SingleInstance refused(folder);
    log.setConfirmAnswer(mrNo);
    // 1 tells the caller to end the program, 0 to go on.
    EXPECT_EQ(start({"a.pvi"}, 8, refused), 1);
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].kind, EMessageKind::Confirm);
    EXPECT_EQ(log.records()[0].text, kQuestion);
    EXPECT_EQ(log.records()[0].buttons, uint32_t(mbYes | mbNo));
    // nothing further happened: no files read, no lock taken
    EXPECT_TRUE(line.files.empty());
    EXPECT_FALSE(refused.holdsLock());

    SingleInstance accepted(folder);
    log.setConfirmAnswer(mrYes);
    // 14 lies just below 15, the smallest depth that the next test passes without a question.
    EXPECT_EQ(start({"a.pvi"}, 14, accepted), 0);
    EXPECT_EQ(line.files, std::vector<std::string>{"a.pvi"});
    EXPECT_TRUE(accepted.holdsLock());
}

TEST_F(StartupTest, EnoughColoursOrNoDisplayAskNothing) {
    // A depth of 0 stands for no display and must not be taken for too few colours.
    for (int32_t bits : {15, 32, 0}) {
        // The instance has to give up its lock at the end of each round, otherwise the next start
        // would find it held and could not answer 0.
        SingleInstance inst(folder);
        EXPECT_EQ(start({}, bits, inst), 0) << bits;
    }
    EXPECT_TRUE(log.records().empty());
}

TEST_F(StartupTest, ALaterNormalStartHandsItsFilesToTheFirstAndEnds) {
    SingleInstance first(folder), second(folder);
    ASSERT_EQ(start({"-bmp"}, 32, first), 0);
    ASSERT_TRUE(first.holdsLock());

    struct Receiver : platform::IInstanceReceiver {
        // The receiver has its own mode because it answers on the server thread, while the
        // fixture's mode is rewritten by the second start on this one.
        SRunMode mode;
        std::vector<std::string> paths;
        int activations = 0;
        uint32_t answerQuery(uint32_t w) override { return answerInstanceQuery(w, mode); }
        void receivePath(const std::string& p) override { paths.push_back(p); }
        void activate() override { ++activations; }
    } receiver;
    // The first instance has to serve on another thread, since the second start needs its answers
    // while it is still running here.
    std::thread server([&] { EXPECT_TRUE(first.serveOne(receiver, 10000)); });
    const int32_t r = start({"/home/u/one.pe5", "-png", "two.pvi"}, 32, second);
    // Joining first makes sure that the receiver is finished before its paths and activations are
    // read.
    server.join();
    EXPECT_EQ(r, 1);
    // Just the files are handed over, in their order; the switch "-png" between them is not.
    EXPECT_EQ(receiver.paths, (std::vector<std::string>{"/home/u/one.pe5", "two.pvi"}));
    EXPECT_EQ(receiver.activations, 1);
}

TEST_F(StartupTest, RenderAndViewerStartsNeverTakePart) {
    SingleInstance normal(folder);
    ASSERT_EQ(start({}, 32, normal), 0);
    for (const char* sw : {"-render", "-viewer"}) {
        SingleInstance batch(folder);
        // The normal instance holds the lock during these starts, yet they answer 0 and go on.
        EXPECT_EQ(start({sw, "e.pe5"}, 32, batch), 0) << sw;
        EXPECT_FALSE(batch.holdsLock());
        EXPECT_EQ(line.files, std::vector<std::string>{"e.pe5"});
    }
    // nobody knocked at the running instance
    struct Silent : platform::IInstanceReceiver {
        uint32_t answerQuery(uint32_t) override { return 0; }
        void receivePath(const std::string&) override {}
        void activate() override {}
    } silent;
    EXPECT_EQ(normal.serve(silent), 0u);
    // and a render start holds no lock that would keep a normal one from being first
    normal.release();
    // The lock is free now and batch starts before later. As batch is still alive when later gets
    // the lock, it cannot have taken it.
    SingleInstance batch(folder), later(folder);
    EXPECT_EQ(start({"-render"}, 32, batch), 0);
    EXPECT_EQ(start({}, 32, later), 0);
    EXPECT_TRUE(later.holdsLock());
}

TEST_F(StartupTest, ALockWithNobodyAnsweringOrNoLockAtAllStillStarts) {
    // The lock is held but nobody listens (the holder's socket is gone).
    SingleInstance holder(folder);
    ASSERT_EQ(holder.claim(), platform::InstanceClaim::First);
    // Removing the socket leaves the lock with holder, so the second start finds it taken but has
    // no one to talk to.
    std::filesystem::remove(holder.socketPath());
    SingleInstance second(folder);
    // Both failures give a negative result, distinct from the 1 that ends the program: -2 when the
    // lock is held but its holder cannot be reached, -1 when there is no lock to be had.
    EXPECT_EQ(start({"a.pvi"}, 32, second), -2);
    SingleInstance nowhere("");
    EXPECT_EQ(start({"a.pvi"}, 32, nowhere), -1);
}

TEST_F(StartupTest, UnknownSwitchesAreReportedWithTheWarningBox) {
    SingleInstance inst(folder);
    // An unknown switch is reported but does not stop the start, so the result is still 0.
    EXPECT_EQ(start({"-q"}, 32, inst), 0);
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].kind, EMessageKind::Warning);
    EXPECT_EQ(log.records()[0].text, "unknown command line switch!\r    arg = -q");
}

}  // namespace
