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

#include <fcntl.h>
#include <sys/stat.h>
#include <atomic>
#include <chrono>

#include "base/bytebuffer.h"
#include "platform/tickclock.h"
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
    EXPECT_GE(first.watchFd(), 0);
    EXPECT_EQ(second.claim(), InstanceClaim::Running);
    EXPECT_FALSE(second.holdsLock());
    EXPECT_EQ(second.watchFd(), -1);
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

// Only a folder of the user's that is closed to everyone else is trusted with the lock and the
// socket: elsewhere another user could put a lock, a socket or a link in their place.
TEST_F(SingleInstanceTest, ARuntimeFolderOpenToOthersTakesNoPart) {
    SingleInstance first;
    ASSERT_EQ(first.claim(), InstanceClaim::First);
    Receiver receiver;
    for (const mode_t mode : {0755, 0770, 0701, 01777}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
        SingleInstance later;
        EXPECT_EQ(later.claim(), InstanceClaim::Failed);
        // Nothing is asked or handed over there.
        EXPECT_EQ(later.query(0), std::nullopt);
        EXPECT_FALSE(later.handOver(kNormal, std::vector<std::string>{"/a.pvi"}));
        EXPECT_EQ(first.serve(receiver), 0u);
        EXPECT_EQ(first.clientCount(), 0u);
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    // A link to a private folder is no private folder: it may be changed by whoever made it.
    const std::string link = folder + "-link";
    ASSERT_EQ(::symlink(folder.c_str(), link.c_str()), 0);
    SingleInstance throughLink(link);
    EXPECT_EQ(throughLink.claim(), InstanceClaim::Failed);
    EXPECT_EQ(throughLink.query(0), std::nullopt);
    ::unlink(link.c_str());
    EXPECT_TRUE(receiver.queries.empty());
}

TEST_F(SingleInstanceTest, ALockThatIsALinkIsNotFollowed) {
    const std::string target = folder + "/made-through-the-link";
    ASSERT_EQ(::symlink(target.c_str(), (folder + "/pensora-instance.lock").c_str()), 0);
    SingleInstance first;
    EXPECT_EQ(first.claim(), InstanceClaim::Failed);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(first.socketPath()));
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
    EXPECT_GE(first.watchFd(), 0);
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

// ---- the other end's user ----

// Another user cannot be made in a test: one end is told to expect another user id, so that
// the real peer (this process's user) is the stranger to it.  A start of another user is
// dropped unanswered, and an instance of another user is never sent a path.
TEST_F(SingleInstanceTest, NeitherEndTalksToAnotherUser) {
    for (const bool strangerStarts : {true, false}) {
        SCOPED_TRACE(strangerStarts ? "the start is the stranger" : "the instance is");
        SingleInstance first, later;
        ASSERT_EQ(first.claim(), InstanceClaim::First);
        (strangerStarts ? first : later).expectPeerUser(::geteuid() + 1);
        Receiver receiver;
        std::thread server([&] { first.serveOne(receiver, 10000); });
        const bool handed = later.handOver(kNormal, std::vector<std::string>{"/home/u/a.pvi"});
        server.join();
        EXPECT_FALSE(handed);
        EXPECT_TRUE(receiver.queries.empty());
        EXPECT_TRUE(receiver.paths.empty());
        EXPECT_EQ(first.clientCount(), 0u);
    }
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

// ---- starts that are slow or many ----

// Time moves only when the test moves it.
struct SteppedClock : platform::ITickClock {
    uint32_t now = 0xFFFFFC00u;  // 1024 ms before the wrap: only differences may count
    uint32_t nowMs() const override { return now; }
    void sleepMs(uint32_t ms) override { now += ms; }
};

// True when the other end has closed fd (a read gives its end), false while it is open with
// nothing to read.
bool closedByPeer(int fd) {
    uint8_t b;
    const ssize_t n = ::recv(fd, &b, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// A start that has sent part of a frame holds up neither the window loop nor the next start:
// one call of serve() answers the next start's query while the slow one stays connected, the
// slow one is answered when the rest comes, and it is dropped once its time is up.
TEST_F(SingleInstanceTest, ASlowStartNeverHoldsUpTheRunningInstance) {
    SingleInstance first;
    ASSERT_EQ(first.claim(), InstanceClaim::First);
    SteppedClock clock;
    first.setClock(clock);
    Receiver receiver;
    EXPECT_EQ(first.msUntilNextDrop(), -1);

    const int slow = connectRaw(first.socketPath());
    ASSERT_GE(slow, 0);
    const std::vector<uint8_t> query = frame('Q', 4, {0, 0});
    ASSERT_TRUE(sendAllBytes(slow, std::vector<uint8_t>(query.begin(), query.begin() + 2)));
    const int quick = connectRaw(first.socketPath());
    ASSERT_GE(quick, 0);
    ASSERT_TRUE(sendAllBytes(quick, query));

    EXPECT_EQ(first.serve(receiver), 0u);
    EXPECT_EQ(readWord(quick), kNormal);
    EXPECT_FALSE(closedByPeer(slow));
    EXPECT_EQ(first.clientCount(), 2u);
    EXPECT_EQ(first.msUntilNextDrop(), 3000);

    // The rest of the slow start's frame.
    ASSERT_TRUE(sendAllBytes(slow, std::vector<uint8_t>(query.begin() + 2, query.end())));
    EXPECT_EQ(first.serve(receiver), 0u);
    EXPECT_EQ(readWord(slow), kNormal);
    EXPECT_EQ(receiver.queries, (std::vector<uint32_t>{0, 0}));

    // The quick one is done; the slow one has until 3000 ms after it came.
    ::close(quick);
    clock.now += 2999;
    EXPECT_EQ(first.serve(receiver), 1u);
    EXPECT_EQ(first.msUntilNextDrop(), 1);
    EXPECT_FALSE(closedByPeer(slow));
    clock.now += 1;
    EXPECT_EQ(first.serve(receiver), 1u);
    EXPECT_TRUE(closedByPeer(slow));
    EXPECT_EQ(first.clientCount(), 0u);
    EXPECT_EQ(first.msUntilNextDrop(), -1);
    ::close(slow);
}

// More idle starts than are served at once: the oldest go, and a later start still gets
// through.
TEST_F(SingleInstanceTest, ManyIdleStartsNeverKeepALaterStartOut) {
    SingleInstance first, later;
    ASSERT_EQ(first.claim(), InstanceClaim::First);
    SteppedClock clock;
    first.setClock(clock);
    Receiver receiver;
    std::vector<int> idle;
    for (size_t i = 0; i < platform::kMaxInstanceClients + 4; ++i) {
        // Not waiting in connect: before the mend the queue of starts could be full.
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(s, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, first.socketPath().c_str(), sizeof addr.sun_path - 1);
        ::connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        idle.push_back(s);
    }
    std::atomic<bool> done{false};
    std::thread server([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < until) first.serveOne(receiver, 50);
    });
    const bool handed = later.handOver(kNormal, std::vector<std::string>{"/a.pe5"});
    done = true;
    server.join();
    EXPECT_TRUE(handed);
    EXPECT_EQ(receiver.paths, std::vector<std::string>{"/a.pe5"});
    EXPECT_EQ(receiver.activations, 1);
    EXPECT_LE(first.clientCount(), platform::kMaxInstanceClients);
    // The first idle ones made room.
    for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(closedByPeer(idle[i])) << i;
    for (const int s : idle) ::close(s);
}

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
