#pragma once

// The platform's file stream: a TStream over an open file descriptor.  Created only through
// TFileStream::open (or openFileStream), which gives nothing instead of raising.

#include <cstdint>
#include <memory>
#include <string>

#include "base/stream.h"

// Open modes, combined with one share mode.  fmCreate creates the file or empties it and opens
// it for reading and writing.
constexpr uint32_t fmOpenRead = 0x0000;
constexpr uint32_t fmOpenWrite = 0x0001;
constexpr uint32_t fmOpenReadWrite = 0x0002;
constexpr uint32_t fmShareCompat = 0x0000;
// Share modes become advisory locks: exclusive takes an exclusive lock, deny-write a shared
// one; the open fails when the lock is held elsewhere.  The others take no lock.
constexpr uint32_t fmShareExclusive = 0x0010;
constexpr uint32_t fmShareDenyWrite = 0x0020;
constexpr uint32_t fmShareDenyRead = 0x0030;
constexpr uint32_t fmShareDenyNone = 0x0040;
constexpr uint32_t fmCreate = 0xFF00;

class TFileStream : public TStream {
  public:
    // The file at path in the given mode, or nullptr when it cannot be opened or created.  Only
    // a regular file is opened (platform::openRegularFile): a folder, a FIFO or a device at
    // path gives nullptr in every mode.
    static std::unique_ptr<TFileStream> open(const std::string& path, uint32_t mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    bool SetSize(int64_t size) override;

    const std::string& FileName() const { return m_path; }

  private:
    TFileStream(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}

    int m_fd = -1;
    std::string m_path;
};
