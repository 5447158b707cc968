#include "platform/singleinstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/bytebuffer.h"
#include "platform/textconv.h"

namespace platform {

namespace {

// How long a later start waits for each answer, and how long the running instance gives one
// connection in all before it drops it (the window loop waits meanwhile).
constexpr int kClientReadMs = 5000;
constexpr std::chrono::milliseconds kServerConnectionTime{3000};

using Clock = std::chrono::steady_clock;

constexpr uint8_t kFrameQuery = 'Q';
constexpr uint8_t kFrameData = 'D';
constexpr uint8_t kFrameActivate = 'A';
constexpr size_t kFrameHeadBytes = 5;

class FdCloser {
  public:
    explicit FdCloser(int fd) : m_fd(fd) {}
    ~FdCloser() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;

  private:
    int m_fd;
};

// The milliseconds left until deadline, 0 when it has passed.
int msUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(std::min<int64_t>(left, INT32_MAX)) : 0;
}

// Reads exactly n bytes by deadline.
// Sends all n bytes before deadline; false when the peer takes them too slowly (a peer that
// never reads cannot hold the sender up) or the connection fails.
bool sendAll(int fd, const uint8_t* data, size_t n, Clock::time_point deadline) {
    while (n > 0) {
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, msUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t sent = ::send(fd, data, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (sent <= 0) return false;
        data += sent;
        n -= size_t(sent);
    }
    return true;
}

bool recvAll(int fd, uint8_t* data, size_t n, Clock::time_point deadline) {
    while (n > 0) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, msUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t got = ::recv(fd, data, n, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        data += got;
        n -= size_t(got);
    }
    return true;
}

bool sendWord(int fd, uint32_t v, Clock::time_point deadline) {
    uint8_t b[4];
    storeLE32(b, v);
    return sendAll(fd, b, sizeof b, deadline);
}

bool recvWord(int fd, uint32_t& v, int timeoutMs) {
    uint8_t b[4];
    if (!recvAll(fd, b, sizeof b, Clock::now() + std::chrono::milliseconds(timeoutMs)))
        return false;
    v = loadLE32(b);
    return true;
}

// Sends one frame and reads its answer.
bool exchange(int fd, uint8_t kind, std::span<const uint8_t> payload, uint32_t& answer) {
    ByteWriter w;
    w.u8(kind);
    w.u32(uint32_t(payload.size()));
    w.bytes(payload.data(), payload.size());
    return sendAll(fd, w.data().data(), w.size(),
                   Clock::now() + std::chrono::milliseconds(kClientReadMs)) &&
           recvWord(fd, answer, kClientReadMs);
}

bool socketAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.data(), path.size());
    return true;
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return {};
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

// The path of a 'D' frame, or nothing when the data is not one zero-terminated UTF-16 text.
std::optional<std::string> handedPath(std::span<const uint8_t> data) {
    if (data.size() < 2 || data.size() % 2 != 0 || data.size() > kMaxHandOverBytes) return {};
    std::u16string text;
    const size_t units = data.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        const char16_t c = char16_t(loadLE16(data.data() + 2 * i));
        const bool last = i + 1 == units;
        if ((c == 0) != last) return {};
        if (!last) text.push_back(c);
    }
    if (text.empty()) return {};
    return utf16ToUtf8(text);
}

}  // namespace

std::string instanceRuntimeFolder() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (dir == nullptr || dir[0] != '/') return {};
    return dir;
}

SingleInstance::SingleInstance(std::string folder, std::string name)
    : m_lockPath(joined(folder, name + ".lock")), m_socketPath(joined(folder, name + ".sock")) {}

SingleInstance::~SingleInstance() {
    release();
}

InstanceClaim SingleInstance::claim() {
    if (m_lockFd >= 0) return InstanceClaim::First;
    if (m_lockPath.empty()) return InstanceClaim::Failed;
    const int fd = ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return InstanceClaim::Failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? InstanceClaim::Running : InstanceClaim::Failed;
    }
    m_lockFd = fd;

    // The socket of an instance that ended without cleaning up may still lie there.
    sockaddr_un addr{};
    if (!socketAddress(m_socketPath, addr)) return InstanceClaim::First;
    ::unlink(m_socketPath.c_str());
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) return InstanceClaim::First;
    if (::bind(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(s, 8) != 0) {
        ::close(s);
        return InstanceClaim::First;
    }
    ::chmod(m_socketPath.c_str(), 0600);
    m_listenFd = s;
    return InstanceClaim::First;
}

void SingleInstance::release() {
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        ::unlink(m_socketPath.c_str());
        m_listenFd = -1;
    }
    if (m_lockFd >= 0) {
        ::close(m_lockFd);  // the lock goes with the descriptor; the file stays for the next
        m_lockFd = -1;
    }
}

int SingleInstance::connectToRunning() const {
    sockaddr_un addr{};
    if (!socketAddress(m_socketPath, addr)) return -1;
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

std::optional<uint32_t> SingleInstance::query(uint32_t wParam) const {
    const int s = connectToRunning();
    if (s < 0) return {};
    FdCloser closer(s);
    uint8_t param[4];
    storeLE32(param, wParam);
    uint32_t answer = 0;
    if (!exchange(s, kFrameQuery, param, answer)) return {};
    return answer;
}

bool SingleInstance::handOver(uint32_t accepted, std::span<const std::string> paths) const {
    const int s = connectToRunning();
    if (s < 0) return false;
    FdCloser closer(s);
    const uint8_t param[4] = {0, 0, 0, 0};
    uint32_t answer = 0;
    if (!exchange(s, kFrameQuery, param, answer) || answer != accepted) return false;
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        ByteWriter text;
        for (char16_t c : utf8ToUtf16(path)) text.u16(uint16_t(c));
        text.u16(0);
        if (!exchange(s, kFrameData, text.data(), answer) || answer != 1) return false;
    }
    return exchange(s, kFrameActivate, {}, answer) && answer == 1;
}

size_t SingleInstance::serve(IInstanceReceiver& receiver) {
    size_t served = 0;
    while (serveOne(receiver, 0)) ++served;
    return served;
}

bool SingleInstance::serveOne(IInstanceReceiver& receiver, int timeoutMs) {
    if (m_listenFd < 0) return false;
    pollfd p{m_listenFd, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&p, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return false;
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return false;
    FdCloser closer(fd);
    serveStream(fd, receiver);
    return true;
}

void SingleInstance::serveStream(int fd, IInstanceReceiver& receiver) {
    const Clock::time_point deadline = Clock::now() + kServerConnectionTime;
    std::vector<uint8_t> payload;
    for (size_t frame = 0; frame < kMaxHandOverFrames; ++frame) {
        uint8_t head[kFrameHeadBytes];
        if (!recvAll(fd, head, sizeof head, deadline)) return;
        const uint8_t kind = head[0];
        const uint32_t length = loadLE32(head + 1);
        // The length is checked against the frame's kind before anything is read or kept.
        const bool fits = (kind == kFrameQuery && length == 4) ||
                          (kind == kFrameActivate && length == 0) ||
                          (kind == kFrameData && length <= kMaxHandOverBytes);
        if (!fits) {
            if (kind == kFrameData) sendWord(fd, 0, deadline);
            return;
        }
        payload.resize(length);
        if (length > 0 && !recvAll(fd, payload.data(), length, deadline)) return;
        if (kind == kFrameQuery) {
            if (!sendWord(fd, receiver.answerQuery(loadLE32(payload.data())), deadline)) return;
        } else if (kind == kFrameActivate) {
            receiver.activate();
            if (!sendWord(fd, 1, deadline)) return;
        } else {
            const std::optional<std::string> path = handedPath(payload);
            if (!path) {
                sendWord(fd, 0, deadline);
                return;
            }
            receiver.receivePath(*path);
            if (!sendWord(fd, 1, deadline)) return;
        }
    }
}

}  // namespace platform
