#include "platform/singleinstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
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
#include "platform/privatefolder.h"
#include "platform/textconv.h"
#include "platform/tickclock.h"

namespace platform {

namespace {

// How long a later start waits for each answer.
constexpr int kClientReadMs = 5000;
// The starts that may wait to be taken, and the most bytes read from one connection at one
// call of serve().
constexpr int kListenBacklog = 64;
constexpr size_t kReadBudget = size_t(64) << 10;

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

// Reads exactly n bytes by deadline.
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

// Sends an answer without waiting: false when the peer's buffer cannot take it whole now (a
// start that does not read its answers is dropped).
bool sendWordNow(int fd, uint32_t v) {
    uint8_t b[4];
    storeLE32(b, v);
    ssize_t sent = 0;
    do {
        sent = ::send(fd, b, sizeof b, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (sent < 0 && errno == EINTR);
    return sent == ssize_t(sizeof b);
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

bool peerIsUser(int fd, uid_t user) {
    ucred cred{};
    socklen_t length = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 &&
           length == sizeof cred && cred.uid == user;
}

SingleInstance::SingleInstance(std::string folder, std::string name)
    : m_folder(folder),
      m_lockPath(joined(folder, name + ".lock")),
      m_socketPath(joined(folder, name + ".sock")),
      m_peerUser(::geteuid()),
      m_clock(&tickClock()) {}

SingleInstance::~SingleInstance() {
    release();
}

InstanceClaim SingleInstance::claim() {
    if (m_lockFd >= 0) return InstanceClaim::First;
    if (m_lockPath.empty() || !isPrivateFolder(m_folder)) return InstanceClaim::Failed;
    const int fd =
        ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return InstanceClaim::Failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return InstanceClaim::Failed;
    }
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
    const int watch = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = s;
    if (watch < 0 || ::bind(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(s, kListenBacklog) != 0 || ::epoll_ctl(watch, EPOLL_CTL_ADD, s, &ev) != 0) {
        if (watch >= 0) ::close(watch);
        ::close(s);
        ::unlink(m_socketPath.c_str());
        return InstanceClaim::First;
    }
    ::chmod(m_socketPath.c_str(), 0600);
    m_listenFd = s;
    m_watchFd = watch;
    return InstanceClaim::First;
}

void SingleInstance::release() {
    while (!m_clients.empty()) dropClient(m_clients.size() - 1);
    if (m_watchFd >= 0) {
        ::close(m_watchFd);
        m_watchFd = -1;
    }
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
    if (!socketAddress(m_socketPath, addr) || !isPrivateFolder(m_folder)) return -1;
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    // A running instance whose queue of starts is full holds a connect back: not for ever.
    const timeval limit{kClientReadMs / 1000, 0};
    ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        !peerIsUser(s, m_peerUser)) {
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

// ---- the first instance ----

size_t SingleInstance::acceptWaiting() {
    size_t dropped = 0;
    // As many as the queue holds at one call: starts that come without end cannot hold the
    // window loop either.
    for (int taken = 0; taken < kListenBacklog; ++taken) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            break;  // none waiting (or none can be taken now)
        }
        // A start of another user is never answered.
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        if (!peerIsUser(fd, m_peerUser) || ::epoll_ctl(m_watchFd, EPOLL_CTL_ADD, fd, &ev) != 0) {
            ::close(fd);
            ++dropped;
            continue;
        }
        // Room for a new start: the one that has waited longest goes.
        if (m_clients.size() >= kMaxInstanceClients) {
            dropClient(0);
            ++dropped;
        }
        Client c;
        c.fd = fd;
        c.startMs = m_clock->nowMs();
        m_clients.push_back(std::move(c));
    }
    return dropped;
}

void SingleInstance::dropClient(size_t index) {
    const int fd = m_clients[index].fd;
    if (m_watchFd >= 0) ::epoll_ctl(m_watchFd, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    m_clients.erase(m_clients.begin() + std::ptrdiff_t(index));
}

bool SingleInstance::answerFrames(Client& c, IInstanceReceiver& receiver) {
    size_t used = 0;
    bool keep = true;
    while (keep && c.in.size() - used >= kFrameHeadBytes) {
        const uint8_t* head = c.in.data() + used;
        const uint8_t kind = head[0];
        const uint32_t length = loadLE32(head + 1);
        // The length is checked against the frame's kind before anything more is read or kept.
        const bool fits = (kind == kFrameQuery && length == 4) ||
                          (kind == kFrameActivate && length == 0) ||
                          (kind == kFrameData && length <= kMaxHandOverBytes);
        if (!fits) {
            if (kind == kFrameData) sendWordNow(c.fd, 0);
            return false;
        }
        if (c.in.size() - used - kFrameHeadBytes < length) break;  // the rest is to come
        const std::span<const uint8_t> payload(head + kFrameHeadBytes, length);
        used += kFrameHeadBytes + length;
        if (kind == kFrameQuery) {
            keep = sendWordNow(c.fd, receiver.answerQuery(loadLE32(payload.data())));
        } else if (kind == kFrameActivate) {
            receiver.activate();
            keep = sendWordNow(c.fd, 1);
        } else {
            const std::optional<std::string> path = handedPath(payload);
            if (!path) {
                sendWordNow(c.fd, 0);
                return false;
            }
            receiver.receivePath(*path);
            keep = sendWordNow(c.fd, 1);
        }
        keep = keep && ++c.frames < kMaxHandOverFrames;
    }
    c.in.erase(c.in.begin(), c.in.begin() + std::ptrdiff_t(used));
    return keep;
}

bool SingleInstance::readClient(Client& c, IInstanceReceiver& receiver) {
    // At most this much at one call, so that a start that sends without end cannot hold the
    // window loop: what is left is read the next time.
    size_t budget = kReadBudget;
    uint8_t buf[4096];
    while (budget > 0) {
        const ssize_t got = ::recv(c.fd, buf, std::min(sizeof buf, budget), MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        if (got == 0) return false;  // the start is done
        budget -= size_t(got);
        c.in.insert(c.in.end(), buf, buf + got);
        if (!answerFrames(c, receiver)) return false;
    }
    return true;
}

size_t SingleInstance::serve(IInstanceReceiver& receiver) {
    if (m_listenFd < 0) return 0;
    size_t ended = acceptWaiting();
    const uint32_t now = m_clock->nowMs();
    for (size_t i = 0; i < m_clients.size();) {
        Client& c = m_clients[i];
        // Elapsed time, so that the wrap of the tick count does not matter.
        if (!readClient(c, receiver) || now - c.startMs >= kInstanceClientMs) {
            dropClient(i);
            ++ended;
        } else {
            ++i;
        }
    }
    return ended;
}

int SingleInstance::msUntilNextDrop() const {
    if (m_clients.empty()) return -1;
    const uint32_t now = m_clock->nowMs();
    uint32_t soonest = kInstanceClientMs;
    for (const Client& c : m_clients) {
        const uint32_t elapsed = now - c.startMs;
        soonest = std::min(soonest, elapsed >= kInstanceClientMs ? 0 : kInstanceClientMs - elapsed);
    }
    return int(soonest);
}

bool SingleInstance::serveOne(IInstanceReceiver& receiver, int timeoutMs) {
    if (m_listenFd < 0) return false;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (serve(receiver) > 0) return true;
        int wait = msUntil(deadline);
        if (wait == 0) return false;
        if (const int drop = msUntilNextDrop(); drop >= 0) wait = std::min(wait, std::max(drop, 1));
        pollfd p{m_watchFd, POLLIN, 0};
        if (::poll(&p, 1, wait) < 0 && errno != EINTR) return false;
    }
}

void SingleInstance::serveStream(int fd, IInstanceReceiver& receiver) {
    Client c;
    c.fd = fd;
    while (readClient(c, receiver)) {
        // readClient stops at its budget or when nothing more has come: nothing more will.
        uint8_t probe = 0;
        const ssize_t more = ::recv(fd, &probe, 1, MSG_DONTWAIT | MSG_PEEK);
        if (more <= 0) return;
    }
}

}  // namespace platform
