#pragma once

// What both PSD readers share: the input (a file read piece by piece, or a block of memory),
// big-endian field reads, the file header and PackBits rows.  Every read is checked against
// the bytes left.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gdllerr.h"

namespace platform::psd {

class Source {
  public:
    virtual ~Source() = default;
    // GDLLERR_NO_DATA when fewer than n bytes are left, GDLLERR_FILE_READ on a read error.
    virtual GDllErr read(void* dst, size_t n) = 0;
    GDllErr skip(uint64_t n) {
        if (n > remaining()) return GDLLERR_NO_DATA;
        m_pos += n;
        return GDLLERR_NOTHING;
    }
    // GDLLERR_NO_DATA past the end.
    GDllErr seek(uint64_t pos) {
        if (pos > size()) return GDLLERR_NO_DATA;
        m_pos = pos;
        return GDLLERR_NOTHING;
    }
    uint64_t pos() const { return m_pos; }
    uint64_t remaining() const { return size() - m_pos; }
    virtual uint64_t size() const = 0;

  protected:
    uint64_t m_pos = 0;
};

class MemorySource final : public Source {
  public:
    MemorySource(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
    GDllErr read(void* dst, size_t n) override;
    uint64_t size() const override { return m_n; }

  private:
    const uint8_t* m_p;
    size_t m_n;
};

class FileSource final : public Source {
  public:
    FileSource() = default;
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    // Only a regular file is opened: a FIFO would make the open wait for a writer.
    GDllErr open(const std::string& path);
    GDllErr read(void* dst, size_t n) override;
    uint64_t size() const override { return m_size; }

  private:
    int m_fd = -1;
    uint64_t m_size = 0;
};

#define PSD_TRY(expr)                                   \
    do {                                                \
        const GDllErr psdErr_ = (expr);                 \
        if (psdErr_ != GDLLERR_NOTHING) return psdErr_; \
    } while (0)

GDllErr readU16(Source& s, uint16_t& v);
GDllErr readU32(Source& s, uint32_t& v);

enum : uint16_t {
    kModeBitmap = 0,
    kModeGrey = 1,
    kModeIndexed = 2,
    kModeRGB = 3,
    kModeCMYK = 4,
    kModeDuotone = 8,
};

struct PsdInfo {
    uint16_t channels = 0;
    int64_t width = 0;
    int64_t height = 0;
    uint16_t depth = 0;
    uint16_t mode = 0;
    int planes = 0;  // colour channels of the mode
    uint8_t palette[768] = {};
    bool transparency = false;
    int32_t ppmX = 0;
    int32_t ppmY = 0;
};

// The 26-byte file header: version 1, 1..56 channels, sides 1..10000, the colour modes and
// depths the merged reader knows.
GDllErr readFileHeader(Source& s, PsdInfo& f);

// The bytes of one row of a channel: (width + 7) / 8 at one bit, else width x depth / 8.
size_t rowBytesOf(const PsdInfo& f);

// The fewest PackBits bytes that can fill rows rows of rowBytes bytes each: a run gives at
// most 128 bytes for 2.  Rows given fewer bytes in all are refused before anything is
// allocated for them.
inline uint64_t minPackedBytes(uint64_t rows, uint64_t rowBytes) {
    return rows * 2 * ((rowBytes + 127) / 128);
}

// PackBits: exactly outLen bytes from exactly the n bytes of one row; false when a run would
// read past the data or write past the row, or the row comes out short.
bool unpackBitsRow(const uint8_t* s, size_t n, uint8_t* d, size_t outLen);

}  // namespace platform::psd
