#pragma once

// One running instance per user: the first normal start holds a lock file and listens on a
// local socket, both in the user's runtime folder ($XDG_RUNTIME_DIR); a later normal start
// that finds the lock held connects to the socket, asks the running instance who it is, hands
// it the paths of its files and asks it to come to the front, and then quits.  Starts in render
// or viewer mode never take part: they neither claim the lock nor ask.
//
// It is the lock, not the socket, that marks a running instance: the lock goes with the
// process that holds it, even when that process ends without cleaning up.
//
// Only the user's own may take part.  The runtime folder must be a private folder of the user's
// (platform/privatefolder.h), else no instance claims the lock and a later start asks nobody,
// as when the lock cannot be made; the lock is opened without following a link and must be a
// regular file of the user's; and each end of a connection checks the user id of the process
// at the other end (SO_PEERCRED): a start of another user is dropped unanswered, and a socket
// served by another user is never sent a path.
//
// The running instance never waits on a start: the window loop watches watchFd(), which
// becomes readable when a start connects or sends, and serve() takes what has come without
// waiting and answers each whole frame at once.  A connection that has not ended within
// kInstanceClientMs of its start is dropped (msUntilNextDrop() says when serve() must run for
// that), and so is the oldest one when more than kMaxInstanceClients are open.
//
// On the socket a start sends frames, one kind byte, a 32-bit little-endian length and that
// many bytes, and reads a 32-bit little-endian answer to each:
//   'Q'  the query: a 32-bit parameter (0 asks for the identification value); the answer is
//        the running instance's value for it
//   'D'  one path as UTF-16LE text with its terminating zero (and no zero before it), at most
//        kMaxHandOverBytes; the answer is 1 when the path was taken, 0 when the data was
//        refused, after which the connection is closed
//   'A'  come to the front, restoring the window when it is minimised; the answer is 1
// Any other frame closes the connection.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// The largest path data taken: a path of 4096 UTF-16 units and its zero, with room to spare.
inline constexpr size_t kMaxHandOverBytes = 16384;
// The most frames one connection may send.
inline constexpr size_t kMaxHandOverFrames = 4096;
// The most connections served at once, and how long one may take in all.
inline constexpr size_t kMaxInstanceClients = 16;
inline constexpr uint32_t kInstanceClientMs = 3000;

class ITickClock;

// What the running instance does for a later start.
class IInstanceReceiver {
  public:
    virtual ~IInstanceReceiver() = default;
    // The answer to a query with the parameter wParam.
    virtual uint32_t answerQuery(uint32_t wParam) = 0;
    // A path handed over by a later start, to be opened as a document.
    virtual void receivePath(const std::string& path) = 0;
    // The later start is done: come to the front, restored when minimised.
    virtual void activate() = 0;
};

enum class InstanceClaim {
    First,    // this process holds the lock
    Running,  // another process holds it
    Failed,   // the lock could not be made (no private runtime folder, or it cannot be written)
};

// The user's runtime folder: $XDG_RUNTIME_DIR when it is an absolute path, else empty (whether
// it may be trusted is checked where it is used).
std::string instanceRuntimeFolder();

// A 4-character identification value as the little-endian word of its letters.
constexpr uint32_t instanceIdValue(const char (&id)[5]) {
    return uint32_t(uint8_t(id[0])) | uint32_t(uint8_t(id[1])) << 8 |
           uint32_t(uint8_t(id[2])) << 16 | uint32_t(uint8_t(id[3])) << 24;
}

class SingleInstance {
  public:
    // The lock "<name>.lock" and the socket "<name>.sock" in folder.
    explicit SingleInstance(std::string folder = instanceRuntimeFolder(),
                            std::string name = "pensora-instance");
    // Releases the lock and removes the socket of a first instance.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Tries to take the lock; the first instance then listens on the socket.
    InstanceClaim claim();
    // Gives up the lock and the socket (also done by the destructor).
    void release();
    bool holdsLock() const { return m_lockFd >= 0; }

    // ---- the later start ----
    // Connects to the running instance and asks with wParam; the answer, or nothing when no
    // instance answered.
    std::optional<uint32_t> query(uint32_t wParam) const;
    // Connects and asks with 0; when the answer is accepted, sends each path (the empty ones
    // left out) in order and asks the instance to come to the front.  True when the running
    // instance answered with accepted and took the paths.
    bool handOver(uint32_t accepted, std::span<const std::string> paths) const;

    // ---- the first instance ----
    // The descriptor for the window loop to watch for reading; -1 when not listening.
    int watchFd() const { return m_watchFd; }
    // Takes the starts that connected and the frames that came, without waiting, answers
    // each whole frame and drops what is done, refused or out of time; the number of
    // connections that ended.
    size_t serve(IInstanceReceiver& receiver);
    // The milliseconds until serve() must run to drop a connection out of time; -1 when none
    // is open.
    int msUntilNextDrop() const;
    // Serves for up to timeoutMs, waiting between the calls of serve(), until a connection has
    // ended; false when none did.
    bool serveOne(IInstanceReceiver& receiver, int timeoutMs);
    // The connections open now.
    size_t clientCount() const { return m_clients.size(); }

    const std::string& socketPath() const { return m_socketPath; }

    // Serves the frames that have come on fd, without waiting, until they end, one is refused
    // or kMaxHandOverFrames were served; fd stays open.  For a stream whose bytes are all there.
    static void serveStream(int fd, IInstanceReceiver& receiver);

    // ---- for tests ----
    // The user id the other end of a connection must have (the process's effective user id
    // unless set).
    void expectPeerUser(uid_t user) { m_peerUser = user; }
    // The clock the time of a connection is measured with (the machine's unless set).
    void setClock(ITickClock& clock) { m_clock = &clock; }

  private:
    struct Client {
        int fd = -1;
        uint32_t startMs = 0;
        size_t frames = 0;
        std::vector<uint8_t> in;  // the bytes of frames not yet whole
    };
    int connectToRunning() const;
    // Takes every start waiting to connect; the number of connections refused or dropped to
    // make room.
    size_t acceptWaiting();
    // Reads what client has sent and answers its whole frames; false when it must be dropped
    // (it ended, sent a frame that is refused or reached the frame limit).
    static bool readClient(Client& client, IInstanceReceiver& receiver);
    static bool answerFrames(Client& client, IInstanceReceiver& receiver);
    void dropClient(size_t index);

    std::string m_folder;
    std::string m_lockPath;
    std::string m_socketPath;
    int m_lockFd = -1;
    int m_listenFd = -1;
    int m_watchFd = -1;
    uid_t m_peerUser;
    ITickClock* m_clock;
    std::vector<Client> m_clients;  // in the order they came
};

// True when the process at the other end of the connected local socket fd runs as user.
bool peerIsUser(int fd, uid_t user);

}  // namespace platform
