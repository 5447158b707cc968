/*
 * Turns the mode bits into open flags and an optional advisory lock, then serves the stream calls
 * with system calls on the descriptor. The object is built only once opening and locking have
 * succeeded, and its destructor closes the descriptor. Read, Write and Seek share the file offset
 * the kernel keeps.
 */
#include "platform/filestream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/filesystem.h"

std::unique_ptr<TFileStream> TFileStream::open(const std::string& path, uint32_t mode) {
    if (path.empty()) return nullptr;
    int flags = 0;
    if ((mode & 0xFF00) == fmCreate) {
        flags |= O_RDWR | O_CREAT | O_TRUNC;
    } else {
        switch (mode & 0x3) {
            case fmOpenRead:
                flags |= O_RDONLY;
                break;
            case fmOpenWrite:
                flags |= O_WRONLY;
                break;
            case fmOpenReadWrite:
                flags |= O_RDWR;
                break;
            default:
                return nullptr;
        }
    }
    int fd = -1;
    // The descriptor comes back with O_NONBLOCK cleared, so the loops in Read and Write need no
    // case for EAGAIN.
    if (platform::openRegularFile(path, flags, fd) != platform::OpenFileResult::Ok) return nullptr;
    const uint32_t share = mode & 0x00F0;
    int lock = 0;
    if (share == fmShareExclusive)
        lock = LOCK_EX;
    else if (share == fmShareDenyWrite)
        lock = LOCK_SH;
    // LOCK_NB makes a held lock fail the open at once instead of waiting.
    if (lock != 0 && ::flock(fd, lock | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<TFileStream>(new TFileStream(fd, path));
}

TFileStream::~TFileStream() {
    if (m_fd >= 0) ::close(m_fd);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
    int64_t done = 0;
    auto* p = static_cast<uint8_t*>(buffer);
    while (done < count) {
        const ssize_t n = ::read(m_fd, p + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        // End of file and a read error both end the loop, so the caller sees only a short count.
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
    int64_t done = 0;
    const auto* p = static_cast<const uint8_t*>(buffer);
    while (done < count) {
        const ssize_t n = ::write(m_fd, p + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    int whence = SEEK_SET;
    if (origin == soCurrent)
        whence = SEEK_CUR;
    else if (origin == soEnd)
        whence = SEEK_END;
    const off_t r = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    return r < 0 ? -1 : static_cast<int64_t>(r);
}

bool TFileStream::SetSize(int64_t size) {
    if (size < 0 || ::ftruncate(m_fd, static_cast<off_t>(size)) != 0) return false;
    // ftruncate leaves the offset alone: after cutting to 40 bytes with the offset at 100, the
    // next write would leave a gap of zeros.
    if (Position() > size) Seek(size, soBeginning);
    return true;
}
