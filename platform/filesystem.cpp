#include "platform/filesystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace platform {

namespace {

bool writeAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Symbolic links followed before a chain is taken for a loop (the kernel's own limit).
constexpr int kMaxLinks = 40;

// The folder part of path with its closing slash; empty for a bare name.
std::string folderPrefix(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows path through symbolic links to the name a save writes: the first one on the chain
// that is not a link, or the missing name a dangling link leads to.  A relative link is read
// from the folder of the link.  False when a link cannot be read or the chain is longer than
// kMaxLinks.
bool followLinks(const std::string& path, std::string& out) {
    std::string at = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            if (errno != ENOENT) return false;
            out = at;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            out = at;
            return true;
        }
        char link[PATH_MAX];
        const ssize_t n = ::readlink(at.c_str(), link, sizeof link);
        if (n <= 0 || size_t(n) >= sizeof link) return false;
        const std::string next(link, size_t(n));
        at = next.front() == '/' ? next : folderPrefix(at) + next;
    }
    return false;
}

enum class Target { Missing, Regular, Refused };

// What a save finds at path (links already followed): nothing, a regular file (st filled), or
// something it must not replace or open - a folder, a FIFO, a device, a socket, a link, or a
// name that cannot be looked at.
Target inspect(const std::string& path, struct stat& st) {
    if (::lstat(path.c_str(), &st) == 0)
        return S_ISREG(st.st_mode) ? Target::Regular : Target::Refused;
    return errno == ENOENT ? Target::Missing : Target::Refused;
}

// The mode an ordinary new file gets: 0666 less the umask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Gives the temporary file the old file's owner, group and permission bits.  Owner and group
// are set where the process may (else the group alone, else neither); the bits come after
// them because a change of owner clears the set-user-ID and set-group-ID bits.  A refused
// fchmod is let pass like for a new file.
void keepOwnerAndMode(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
        // Neither may be changed: the file keeps the process's own.
    }
    ::fchmod(fd, old.st_mode & 07777);
}

// Copies everything from the start of from to the current position of to.
bool copyAll(int from, int to) {
    if (::lseek(from, 0, SEEK_SET) != 0) return false;
    std::vector<uint8_t> buf(size_t(1) << 16);
    for (;;) {
        const ssize_t r = ::read(from, buf.data(), buf.size());
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) return true;
        if (!writeAll(to, buf.data(), size_t(r))) return false;
    }
}

// Copies the written temporary file into the target's own inode, so every hard link of it
// sees the new content.  The target is opened without following links and without blocking,
// and must still be the file inspected before.  Room for the new content is reserved first
// where the file system can, so running out of space fails before a byte changed; the old
// content is overwritten from the start and only then cut to the new length.  touched tells
// whether the target may have changed.
bool rewriteInPlace(int tempFd, const std::string& target, const struct stat& expected,
                    bool& touched) {
    touched = false;
    struct stat from {};
    if (::fstat(tempFd, &from) != 0) return false;
    const int out = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (out < 0) return false;
    struct stat to {};
    bool ok = ::fstat(out, &to) == 0 && S_ISREG(to.st_mode) && to.st_dev == expected.st_dev &&
              to.st_ino == expected.st_ino;
    if (ok && from.st_size > 0 && ::fallocate(out, FALLOC_FL_KEEP_SIZE, 0, from.st_size) != 0)
        ok = errno == EOPNOTSUPP || errno == ENOSYS;  // nothing to reserve with: go on
    if (ok) {
        touched = true;
        ok = copyAll(tempFd, out) && ::ftruncate(out, from.st_size) == 0 && ::fsync(out) == 0;
    }
    ok = (::close(out) == 0) && ok;
    return ok;
}

}  // namespace

bool beginSave(const std::string& path, PendingSave& save) {
    abandonSave(save);
    std::string target;
    struct stat st {};
    if (path.empty() || !followLinks(path, target) || inspect(target, st) == Target::Refused)
        return false;
    std::string tmpl = target + ".tmpXXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    save.fd = fd;
    save.tempPath = name.data();
    save.targetPath = target;
    return true;
}

bool finishSave(PendingSave& save) {
    if (save.fd < 0) return false;
    const int fd = save.fd;
    const std::string temp = save.tempPath;
    const std::string target = save.targetPath;
    save = PendingSave{};

    // The target is looked at again: it may have changed while the save was being written.
    struct stat old {};
    const Target kind = inspect(target, old);
    bool ok = kind != Target::Refused && ::fsync(fd) == 0;

    if (ok && kind == Target::Regular && old.st_nlink > 1) {
        bool touched = false;
        ok = rewriteInPlace(fd, target, old, touched);
        ::close(fd);
        if (ok || !touched) ::unlink(temp.c_str());
        return ok;
    }

    if (ok && kind == Target::Regular) keepOwnerAndMode(fd, old);
    // Folders on some removable media hold no modes and refuse fchmod; the save goes on.
    if (ok && kind == Target::Missing) ::fchmod(fd, newFileMode());
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

void abandonSave(PendingSave& save) {
    if (save.fd >= 0) {
        ::close(save.fd);
        ::unlink(save.tempPath.c_str());
    }
    save = PendingSave{};
}

bool writeFileAtomic(const std::string& path, const void* data, size_t size) {
    PendingSave save;
    if (!beginSave(path, save)) return false;
    if (!writeAll(save.fd, static_cast<const uint8_t*>(data), size)) {
        abandonSave(save);
        return false;
    }
    return finishSave(save);
}

OpenFileResult openRegularFile(const std::string& path, int flags, int& fd, uint64_t* size) {
    fd = -1;
    // A first look keeps devices from being opened at all: opening one may act on it.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return OpenFileResult::NotRegular;
    } else if (errno != ENOENT) {
        return OpenFileResult::CannotOpen;
    } else if ((flags & O_CREAT) == 0) {
        return OpenFileResult::Missing;
    }
    // Without blocking: a FIFO put in its place meanwhile would make a reader wait for a writer.
    const int got = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (got < 0) {
        if (errno == ENOENT) return OpenFileResult::Missing;
        // What was put at the name meanwhile: a folder opened for writing, a FIFO opened for
        // writing with no reader, a socket.
        if (errno == EISDIR || errno == ENXIO) return OpenFileResult::NotRegular;
        return OpenFileResult::CannotOpen;
    }
    OpenFileResult result = OpenFileResult::Ok;
    const int mode = ::fcntl(got, F_GETFL);
    if (::fstat(got, &st) != 0)
        result = OpenFileResult::CannotOpen;
    else if (!S_ISREG(st.st_mode))
        result = OpenFileResult::NotRegular;
    else if (mode < 0 || ::fcntl(got, F_SETFL, mode & ~O_NONBLOCK) != 0)
        result = OpenFileResult::CannotOpen;
    if (result != OpenFileResult::Ok) {
        ::close(got);
        return result;
    }
    fd = got;
    if (size != nullptr) *size = uint64_t(st.st_size);
    return OpenFileResult::Ok;
}

OpenFileResult openRegularFileForReading(const std::string& path, int& fd, uint64_t* size) {
    return openRegularFile(path, O_RDONLY, fd, size);
}

ReadFileResult readWholeFile(const std::string& path, std::vector<uint8_t>& out,
                             uint64_t maxBytes) {
    out.clear();
    int fd = -1;
    uint64_t size = 0;
    switch (openRegularFileForReading(path, fd, &size)) {
        case OpenFileResult::Ok:
            break;
        case OpenFileResult::Missing:
            return ReadFileResult::Missing;
        case OpenFileResult::NotRegular:
        case OpenFileResult::CannotOpen:
            return ReadFileResult::CannotOpen;
    }
    if (size > maxBytes) {
        ::close(fd);
        return ReadFileResult::TooLarge;
    }
    out.resize(size_t(size));
    size_t got = 0;
    while (got < out.size()) {
        const ssize_t r = ::read(fd, out.data() + got, out.size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += size_t(r);
    }
    ::close(fd);
    if (got != out.size()) {
        out.clear();
        return ReadFileResult::ReadError;
    }
    return ReadFileResult::Ok;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool mayWriteOver(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT && !path.empty();
    return S_ISREG(st.st_mode) && (st.st_mode & 0222) != 0 &&
           ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool fileLastWriteLocalTime(const std::string& path, SLocalFileTime& out) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const time_t t = st.st_mtime;
    struct tm local {};
    if (::localtime_r(&t, &local) == nullptr) return false;
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    return true;
}

}  // namespace platform
