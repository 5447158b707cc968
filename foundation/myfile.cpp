/*
 * Reads and writes files through POSIX descriptors, with little-endian integer calls layered on
 * the block calls. The typed calls pack or unpack a small byte array and hand it to Read or Write,
 * where partial transfers and interrupted calls are dealt with. During a save m_handle is a copy
 * of m_save.fd, and Close tells a save from a plain read by that field. A failed write is
 * remembered in m_writeFailed, which Close turns into the choice between finishing and abandoning
 * the save.
 */
#include "foundation/myfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int64_t fileSizeOf(const std::string& filename) {
    int fd = -1;
    uint64_t size = 0;
    if (platform::openRegularFileForReading(filename, fd, &size) != platform::OpenFileResult::Ok)
        return -1;
    ::close(fd);
    return int64_t(size);
}

bool TMyFile::OpenRead(const std::string& filename) {
    Close();
    // Close decides the fate of an earlier save by m_writeFailed, so the flags are reset after it,
    // not before.
    m_readFailed = false;
    m_writeFailed = false;
    int fd = -1;
    if (platform::openRegularFileForReading(filename, fd) != platform::OpenFileResult::Ok)
        return false;
    m_handle = fd;
    return true;
}

bool TMyFile::OpenWrite(const std::string& filename) {
    Close();
    m_readFailed = false;
    m_writeFailed = false;
    if (!platform::beginSave(filename, m_save)) return false;
    m_handle = m_save.fd;
    return true;
}

bool TMyFile::Read(void* p, int32_t size) {
    if (m_handle < 0 || size < 0) return false;
    if (size == 0) return true;
    // start is -1 when the descriptor cannot seek; the size check and the final rewind are then
    // both skipped.
    const off_t start = ::lseek(m_handle, 0, SEEK_CUR);
    struct stat st {};
    // Refuse before reading when a regular file holds fewer bytes, so nothing moves.
    if (start >= 0 && ::fstat(m_handle, &st) == 0 && S_ISREG(st.st_mode) &&
        int64_t(st.st_size) - int64_t(start) < size)
        return false;
    auto* dst = static_cast<uint8_t*>(p);
    size_t got = 0;
    while (got < size_t(size)) {
        const ssize_t r = ::read(m_handle, dst + got, size_t(size) - got);
        if (r < 0 && errno == EINTR) continue;
        // Zero means the end of the file, reached here when the size check could not rule it out
        // beforehand.
        if (r <= 0) break;
        got += size_t(r);
    }
    if (got == size_t(size)) return true;
    if (start >= 0) ::lseek(m_handle, start, SEEK_SET);
    return false;
}

bool TMyFile::Write(const void* p, int32_t size) {
    if (m_handle < 0 || size < 0) {
        m_writeFailed = true;
        return false;
    }
    const auto* src = static_cast<const uint8_t*>(p);
    size_t left = size_t(size);
    while (left > 0) {
        const ssize_t w = ::write(m_handle, src, left);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            m_writeFailed = true;
            return false;
        }
        src += w;
        left -= size_t(w);
    }
    return true;
}

bool TMyFile::readTyped(uint32_t& value, int size) {
    uint8_t b[4] = {};
    if (!Read(b, size)) {
        m_readFailed = true;
        return false;
    }
    uint32_t v = 0;
    // Lowest byte first, whatever the host's byte order: 0x34, 0x12 with size 2 give 0x1234. size
    // must not exceed the 4 bytes of b.
    for (int i = 0; i < size; ++i) v |= uint32_t(b[i]) << (8 * i);
    value = v;
    return true;
}

bool TMyFile::writeTyped(uint32_t value, int size) {
    uint8_t b[4];
    for (int i = 0; i < size; ++i) b[i] = uint8_t(value >> (8 * i));
    return Write(b, size);
}

uint8_t TMyFile::ReadBYTE() {
    uint32_t v = 0;
    readTyped(v, 1);
    return uint8_t(v);
}
uint16_t TMyFile::ReadWORD() {
    uint32_t v = 0;
    readTyped(v, 2);
    return uint16_t(v);
}
uint32_t TMyFile::ReadDWORD() {
    uint32_t v = 0;
    readTyped(v, 4);
    return v;
}

bool TMyFile::ReadBYTE(uint8_t& value) {
    uint32_t v;
    if (!readTyped(v, 1)) return false;
    value = uint8_t(v);
    return true;
}
bool TMyFile::ReadWORD(uint16_t& value) {
    uint32_t v;
    if (!readTyped(v, 2)) return false;
    value = uint16_t(v);
    return true;
}
bool TMyFile::ReadDWORD(uint32_t& value) {
    return readTyped(value, 4);
}

bool TMyFile::WriteBYTE(uint8_t data) {
    return writeTyped(data, 1);
}
bool TMyFile::WriteWORD(uint16_t data) {
    return writeTyped(data, 2);
}
bool TMyFile::WriteDWORD(uint32_t data) {
    return writeTyped(data, 4);
}

bool TMyFile::Seek(int32_t size) {
    if (m_handle < 0) return false;
    // lseek accepts a target past the end of a regular file; a later Read of one or more bytes
    // there is refused by its size check.
    return ::lseek(m_handle, off_t(size), SEEK_CUR) >= 0;
}

bool TMyFile::Close() {
    if (m_handle < 0) return true;
    const int fd = m_handle;
    // Cleared first, so a second Close, such as the destructor's, returns at the top.
    m_handle = -1;
    if (m_save.fd < 0) return ::close(fd) == 0;
    if (!m_writeFailed) return platform::finishSave(m_save);
    platform::abandonSave(m_save);
    return false;
}

void TMyFile::Discard() {
    // Borrows the failure flag to send Close down its abandoning branch; WriteFailed() then stays
    // true until the next open.
    if (m_save.fd >= 0) m_writeFailed = true;
    Close();
}
