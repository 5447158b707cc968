// One instance per user: the lock, the hand-over of paths from a later start to the running
// one, and the data the running one refuses.

#include "platform/singleinstance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/bytebuffer.h"
#include "tests/casename.h"

namespace {

using platform::InstanceClaim;
using platform::SingleInstance;

constexpr uint32_t kNormal = platform::instanceIdValue("pVn5");
constexpr uint32_t kRender = platform::instanceIdValue("pVr5");

// Notes what later starts asked of it.
struct Receiver : platform::IInstanceReceiver {
    uint32_t answer = kNormal;
    std::vector<uint32_t> queries;
    std::vector<std::string> paths;
    int activations = 0;
    uint32_t answerQuery(uint32_t wParam) override {
        queries.push_back(wParam);
        return wParam == 0 ? answer : 0;
    }
    void receivePath(const std::string& path) override { paths.push_back(path); }
    void activate() override { ++activations; }
};

// A runtime folder of its own for each test.
class SingleInstanceTest : public testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/pvsiXXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder = name;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        if (old != nullptr) savedRuntime = old;
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    void TearDown() override {
        if (savedRuntime) {
            ::setenv("XDG_RUNTIME_DIR", savedRuntime->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
    std::optional<std::string> savedRuntime;
};

TEST_F(SingleInstanceTest, TheRuntimeFolderComesFromTheEnvironment) {
    EXPECT_EQ(platform::instanceRuntimeFolder(), folder);
    ::setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
    EXPECT_EQ(platform::instanceRuntimeFolder(), "");
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(platform::instanceRuntimeFolder(), "");
}

TEST_F(SingleInstanceTest, TheFirstHoldsTheLockUntilItReleasesIt) {
    SingleInstance first, second;
    EXPECT_EQ(first.claim(), InstanceClaim::First);
    EXPECT_TRUE(first.holdsLock());
    EXPECT_GE(first.listenFd(), 0);
    EXPECT_EQ(second.claim(), InstanceClaim::Running);
    EXPECT_FALSE(second.holdsLock());
    EXPECT_EQ(second.listenFd(), -1);
    first.release();
    EXPECT_FALSE(std::filesystem::exists(first.socketPath()));
    EXPECT_EQ(second.claim(), InstanceClaim::First);
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheLockCannotBeMade) {
    SingleInstance nowhere("");
    EXPECT_EQ(nowhere.claim(), InstanceClaim::Failed);
    SingleInstance missing(folder + "/no/such/folder");
    EXPECT_EQ(missing.claim(), InstanceClaim::Failed);
}

TEST_F(SingleInstanceTest, ASocketLeftByAnEndedInstanceIsReplaced) {
    const std::string stale = folder + "/pensora-instance.sock";
    {
        std::FILE* f = std::fopen(stale.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    SingleInstance first;
    EXPECT_EQ(first.claim(), InstanceClaim::First);
    EXPECT_GE(first.listenFd(), 0);
}

TEST_F(SingleInstanceTest, ALaterStartHandsItsPathsOverInOrderAndBringsTheFirstToTheFront) {
    SingleInstance first, second;
    ASSERT_EQ(first.claim(), InstanceClaim::First);
    ASSERT_EQ(second.claim(), InstanceClaim::Running);
    Receiver receiver;
    std::thread server([&] { EXPECT_TRUE(first.serveOne(receiver, 10000)); });
    const std::vector<std::string> paths = {"/home/u/a.pe5", "", "/home/u/画像 2.png"};
    const bool handed = second.handOver(kNormal, paths);
    server.join();
    EXPECT_TRUE(handed);
    EXPECT_EQ(receiver.queries, std::vector<uint32_t>{0});
    EXPECT_EQ(receiver.paths, (std::vector<std::string>{"/home/u/a.pe5", "/home/u/画像 2.png"}));
    EXPECT_EQ(receiver.activations, 1);
}

TEST_F(SingleInstanceTest, ALaterStartWithoutFilesOnlyBringsTheFirstToTheFront) {
    SingleInstance first, second;
    ASSERT_EQ(first.claim(), InstanceClaim::First);
    Receiver receiver;
    std::thread server([&] { EXPECT_TRUE(first.serveOne(receiver, 10000)); });
    const bool handed = second.handOver(kNormal, {});
    server.join();
    EXPECT_TRUE(handed);
    EXPECT_TRUE(receiver.paths.empty());
    EXPECT_EQ(receiver.activations, 1);
}

TEST_F(SingleInstanceTest, AnInstanceAnsweringAnotherValueIsNotTaken) {
    SingleInstance first, second;
    ASSERT_EQ(first.claim(), InstanceClaim::First);
    Receiver receiver;
    receiver.answer = kRender;
    std::thread server([&] { EXPECT_TRUE(first.serveOne(receiver, 10000)); });
    const bool handed = second.handOver(kNormal, std::vector<std::string>{"/a.pvi"});
    server.join();
    EXPECT_FALSE(handed);
    EXPECT_TRUE(receiver.paths.empty());
    EXPECT_EQ(receiver.activations, 0);
}

TEST_F(SingleInstanceTest, AQueryIsAnsweredWithTheReceiversValue) {
    SingleInstance first, second;
    ASSERT_EQ(first.claim(), InstanceClaim::First);
    Receiver receiver;
    std::optional<uint32_t> zero, other;
    std::thread server([&] {
        EXPECT_TRUE(first.serveOne(receiver, 10000));
        EXPECT_TRUE(first.serveOne(receiver, 10000));
    });
    zero = second.query(0);
    other = second.query(8);
    server.join();
    EXPECT_EQ(zero, kNormal);
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(receiver.queries, (std::vector<uint32_t>{0, 8}));
}

TEST_F(SingleInstanceTest, NobodyListeningAnswersNothing) {
    SingleInstance lonely;
    EXPECT_EQ(lonely.query(0), std::nullopt);
    EXPECT_FALSE(lonely.handOver(kNormal, std::vector<std::string>{"/a.pvi"}));
    // A first instance that is not asked serves nobody.
    SingleInstance first;
    ASSERT_EQ(first.claim(), InstanceClaim::First);
    Receiver receiver;
    EXPECT_EQ(first.serve(receiver), 0u);
    EXPECT_FALSE(first.serveOne(receiver, 0));
}

// ---- refused data ----

// A frame as a later start sends it.
std::vector<uint8_t> frame(uint8_t kind, uint32_t length, const std::vector<uint16_t>& units) {
    ByteWriter w;
    w.u8(kind);
    w.u32(length);
    for (uint16_t u : units) w.u16(u);
    return w.data();
}

struct BadDataCase {
    const char* name;
    std::vector<uint8_t> bytes;  // sent after a query
};

const BadDataCase kBadData[] = {
    {"noTerminator", frame('D', 4, {'a', 'b'})},
    {"zeroInside", frame('D', 6, {'a', 0, 0})},
    {"onlyTheZero", frame('D', 2, {0})},
    {"empty", frame('D', 0, {})},
    // an odd length: the half unit after "a" and its zero
    {"oddLength",
     [] {
         std::vector<uint8_t> b = frame('D', 5, {'a', 0});
         b.push_back(0);
         return b;
     }()},
    // refused from its length alone, before its data comes
    {"tooLong", frame('D', uint32_t(platform::kMaxHandOverBytes + 2), {})},
    {"hugeLength", frame('D', 0xFFFFFFFFu, {})},
};

class SingleInstanceBadData : public SingleInstanceTest,
                              public testing::WithParamInterface<BadDataCase> {};

bool sendAllBytes(int fd, const std::vector<uint8_t>& b) {
    return ::send(fd, b.data(), b.size(), MSG_NOSIGNAL) == ssize_t(b.size());
}

std::optional<uint32_t> readWord(int fd) {
    uint8_t b[4];
    size_t got = 0;
    while (got < 4) {
        const ssize_t n = ::recv(fd, b + got, 4 - got, 0);
        if (n <= 0) return {};
        got += size_t(n);
    }
    return loadLE32(b);
}

// A connection of a start that writes its own frames; -1 when it cannot connect.
int connectRaw(const std::string& path) {
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0) return -1;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

TEST_P(SingleInstanceBadData, IsRefusedAndTheConnectionClosed) {
    SingleInstance first;
    ASSERT_EQ(first.claim(), InstanceClaim::First);
    Receiver receiver;
    std::thread server([&] { EXPECT_TRUE(first.serveOne(receiver, 10000)); });

    const int s = connectRaw(first.socketPath());
    ASSERT_GE(s, 0);
    EXPECT_TRUE(sendAllBytes(s, frame('Q', 4, {0, 0})));
    EXPECT_EQ(readWord(s), kNormal);
    EXPECT_TRUE(sendAllBytes(s, GetParam().bytes));
    EXPECT_EQ(readWord(s), 0u);
    // Closed: nothing more is answered, not even a good path.
    sendAllBytes(s, frame('D', 4, {'a', 0}));
    EXPECT_EQ(readWord(s), std::nullopt);
    ::close(s);
    server.join();
    EXPECT_TRUE(receiver.paths.empty());
    EXPECT_EQ(receiver.activations, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SingleInstanceBadData, testing::ValuesIn(kBadData), CaseName());

TEST_F(SingleInstanceTest, AnUnknownFrameClosesTheConnectionUnanswered) {
    SingleInstance first;
    ASSERT_EQ(first.claim(), InstanceClaim::First);
    Receiver receiver;
    std::thread server([&] { EXPECT_TRUE(first.serveOne(receiver, 10000)); });
    const int s = connectRaw(first.socketPath());
    ASSERT_GE(s, 0);
    // a query of the wrong length, then an activation that is never read
    EXPECT_TRUE(sendAllBytes(s, frame('Q', 2, {0})));
    sendAllBytes(s, frame('A', 0, {}));
    EXPECT_EQ(readWord(s), std::nullopt);
    ::close(s);
    server.join();
    EXPECT_TRUE(receiver.queries.empty());
    EXPECT_EQ(receiver.activations, 0);
}

}  // namespace
