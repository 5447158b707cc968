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
// On the socket a start sends frames, one kind byte, a 32-bit little-endian length and that
// many bytes, and reads a 32-bit little-endian answer to each:
//   'Q'  the query: a 32-bit parameter (0 asks for the identification value); the answer is
//        the running instance's value for it
//   'D'  one path as UTF-16LE text with its terminating zero (and no zero before it), at most
//        kMaxHandOverBytes; the answer is 1 when the path was taken, 0 when the data was
//        refused, after which the connection is closed
//   'A'  come to the front, restoring the window when it is minimised; the answer is 1
// Any other frame closes the connection.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

// The largest path data taken: a path of 4096 UTF-16 units and its zero, with room to spare.
inline constexpr size_t kMaxHandOverBytes = 16384;
// The most frames one connection may send.
inline constexpr size_t kMaxHandOverFrames = 4096;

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
    Failed,   // the lock could not be made (no runtime folder, or it cannot be written)
};

// The user's runtime folder: $XDG_RUNTIME_DIR when it is an absolute path, else empty.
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
    // The listening socket, for the window loop to watch; -1 when not listening.
    int listenFd() const { return m_listenFd; }
    // Serves every start that is waiting to connect, without waiting for one; the number of
    // connections served.
    size_t serve(IInstanceReceiver& receiver);
    // Waits up to timeoutMs for one start to connect and serves it; false when none came.
    bool serveOne(IInstanceReceiver& receiver, int timeoutMs);

    const std::string& socketPath() const { return m_socketPath; }

    // Serves the frames of one connection on fd until it closes, sends a frame that is
    // refused, has sent kMaxHandOverFrames or has taken its few seconds; fd stays open.
    static void serveStream(int fd, IInstanceReceiver& receiver);

  private:
    int connectToRunning() const;

    std::string m_lockPath;
    std::string m_socketPath;
    int m_lockFd = -1;
    int m_listenFd = -1;
};

}  // namespace platform
