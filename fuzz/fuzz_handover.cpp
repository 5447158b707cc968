// The running instance's side of the hand-over: the frames a later start sends on the local
// socket.  Whatever the bytes, every path taken is a text of its own (not empty, no zero in
// it), no more frames are served than the limit, and the stream is served to its end.

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzcheck.h"
#include "platform/singleinstance.h"

namespace {

class CheckingReceiver : public platform::IInstanceReceiver {
  public:
    uint32_t answerQuery(uint32_t wParam) override {
        ++frames;
        return wParam == 0 ? platform::instanceIdValue("pVn5") : 0;
    }
    void receivePath(const std::string& path) override {
        ++frames;
        fuzzing::check(!path.empty(), "a path taken is not empty");
        fuzzing::check(path.find('\0') == std::string::npos, "a path taken holds no zero");
    }
    void activate() override { ++frames; }
    size_t frames = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // All of it must fit the socket's buffer before the stream is served.
    if (size > 32768) return 0;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return 0;
    const ssize_t sent = size > 0 ? ::send(ends[0], data, size, MSG_NOSIGNAL) : 0;
    ::shutdown(ends[0], SHUT_WR);
    if (sent == ssize_t(size)) {
        CheckingReceiver receiver;
        platform::SingleInstance::serveStream(ends[1], receiver);
        fuzzing::check(receiver.frames <= platform::kMaxHandOverFrames, "frames within the limit");
    }
    ::close(ends[0]);
    ::close(ends[1]);
    return 0;
}
