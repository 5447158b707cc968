#pragma once

// Paths that name no regular file, for the tests of every reader that opens a path: a FIFO
// nobody writes to, a FIFO whose other end the test holds open, a link to a FIFO, a folder, a
// socket and /dev/null.  A reader that opened a FIFO for reading without O_NONBLOCK would wait
// for a writer for ever, so each probe runs in a child process that an alarm ends should it
// ever block: the test then fails instead of hanging.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace nonregular {

class Paths {
  public:
    Paths() {
        char tmpl[] = "/tmp/pvnonregXXXXXX";
        if (::mkdtemp(tmpl) == nullptr) return;
        m_dir = tmpl;
        const std::string fifo = m_dir + "/fifo";
        const std::string held = m_dir + "/held";
        ok = ::mkfifo(fifo.c_str(), 0600) == 0 && ::mkfifo(held.c_str(), 0600) == 0 &&
             ::symlink("fifo", (m_dir + "/tofifo").c_str()) == 0 &&
             ::mkdir((m_dir + "/folder").c_str(), 0700) == 0;
        // Reading and writing, so that neither end waits: a blocking reader would return at
        // once from this FIFO, and must still refuse it.
        m_heldFd = ::open(held.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        ok = ok && m_heldFd >= 0;
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string sock = m_dir + "/socket";
        ok = ok && m_socket >= 0 && sock.size() < sizeof addr.sun_path;
        if (ok) {
            std::memcpy(addr.sun_path, sock.c_str(), sock.size() + 1);
            ok = ::bind(m_socket, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
        }
    }
    ~Paths() {
        if (m_heldFd >= 0) ::close(m_heldFd);
        if (m_socket >= 0) ::close(m_socket);
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }
    Paths(const Paths&) = delete;
    Paths& operator=(const Paths&) = delete;

    // Every one of them, each with what it is.
    std::vector<std::pair<std::string, std::string>> all() const {
        return {{"FIFO without a writer", m_dir + "/fifo"},
                {"FIFO held open", m_dir + "/held"},
                {"link to a FIFO", m_dir + "/tofifo"},
                {"folder", m_dir + "/folder"},
                {"socket", m_dir + "/socket"},
                {"/dev/null", "/dev/null"}};
    }
    const std::string& dir() const { return m_dir; }

    bool ok = false;

  private:
    std::string m_dir;
    int m_heldFd = -1;
    int m_socket = -1;
};

// Runs refuses in a child process: success when it answered true, failure when it answered
// false or was still waiting when the alarm ended it.
inline ::testing::AssertionResult refusedWithoutBlocking(const std::function<bool()>& refuses) {
    const pid_t pid = ::fork();
    if (pid < 0) return ::testing::AssertionFailure() << "fork failed";
    if (pid == 0) {
        ::alarm(10);
        ::_exit(refuses() ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return ::testing::AssertionFailure() << "waitpid failed";
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return ::testing::AssertionFailure() << "the reader blocked";
    if (!WIFEXITED(status)) return ::testing::AssertionFailure() << "the reader crashed";
    if (WEXITSTATUS(status) != 0) return ::testing::AssertionFailure() << "not refused";
    return ::testing::AssertionSuccess();
}

}  // namespace nonregular
