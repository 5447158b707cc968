/*
 * Implements the two inputs and the parsing steps built on them. The sources share one position,
 * m_pos, which a read advances only when it delivers all the bytes asked for; skip and seek merely
 * move it. The field and header readers work through the Source interface, so they behave alike on
 * files and memory.
 */
#include "platform/psdsource.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/bytebuffer.h"
#include "platform/filesystem.h"
#include "platform/imagedecode.h"

namespace platform::psd {

GDllErr MemorySource::read(void* dst, size_t n) {
    if (n > remaining()) return GDLLERR_NO_DATA;
    // memcpy must not be given a null pointer even for 0 bytes, and an empty source may hold one.
    if (n > 0) std::memcpy(dst, m_p + m_pos, n);
    m_pos += n;
    return GDLLERR_NOTHING;
}

FileSource::~FileSource() {
    if (m_fd >= 0) ::close(m_fd);
}

GDllErr FileSource::open(const std::string& path) {
    if (openRegularFileForReading(path, m_fd, &m_size) != OpenFileResult::Ok)
        return GDLLERR_FILE_OPEN;
    return GDLLERR_NOTHING;
}

GDllErr FileSource::read(void* dst, size_t n) {
    if (n > remaining()) return GDLLERR_NO_DATA;
    auto* d = static_cast<uint8_t*>(dst);
    size_t got = 0;
    while (got < n) {
        // pread takes its offset from m_pos, so the descriptor's own position plays no part. It
        // may return fewer bytes than asked, hence the loop.
        const ssize_t r = ::pread(m_fd, d + got, n - got, off_t(m_pos + got));
        if (r < 0 && errno == EINTR) continue;
        // A result of 0 means the file ended before the size recorded at open.
        if (r <= 0) return GDLLERR_FILE_READ;
        got += size_t(r);
    }
    m_pos += n;
    return GDLLERR_NOTHING;
}

GDllErr readU16(Source& s, uint16_t& v) {
    uint8_t b[2];
    PSD_TRY(s.read(b, 2));
    v = loadBE16(b);
    return GDLLERR_NOTHING;
}

GDllErr readU32(Source& s, uint32_t& v) {
    uint8_t b[4];
    PSD_TRY(s.read(b, 4));
    v = loadBE32(b);
    return GDLLERR_NOTHING;
}

GDllErr readFileHeader(Source& s, PsdInfo& f) {
    uint8_t h[26];
    PSD_TRY(s.read(h, sizeof h));
    if (std::memcmp(h, "8BPS", 4) != 0) return GDLLERR_NO_SUPPORT;
    if (loadBE16(h + 4) != 1) return GDLLERR_NO_SUPPORT;  // 2 is the large-document kind
    f.channels = loadBE16(h + 12);
    f.height = loadBE32(h + 14);
    f.width = loadBE32(h + 18);
    f.depth = loadBE16(h + 22);
    f.mode = loadBE16(h + 24);
    if (f.channels < 1 || f.channels > 56) return GDLLERR_RANGE;
    if (f.width < 1 || f.height < 1 || f.width > kMaxDecodeSide || f.height > kMaxDecodeSide) {
        return GDLLERR_RANGE;
    }
    switch (f.mode) {
        case kModeBitmap:
            if (f.depth != 1) return GDLLERR_NO_SUPPORT;
            f.planes = 1;
            break;
        case kModeGrey:
        case kModeDuotone:
            f.planes = 1;
            break;
        case kModeIndexed:
            if (f.depth != 8) return GDLLERR_NO_SUPPORT;
            f.planes = 1;
            break;
        case kModeRGB:
            f.planes = 3;
            break;
        case kModeCMYK:
            f.planes = 4;
            break;
        default:
            return GDLLERR_COLORMODE;
    }
    // Bitmap and indexed depths were settled in the switch; this holds grey, duotone, RGB and CMYK
    // to 8 or 16.
    if (f.mode != kModeBitmap && f.depth != 8 && f.depth != 16) return GDLLERR_NO_SUPPORT;
    if (f.channels < f.planes) return GDLLERR_COLORMODE;
    return GDLLERR_NOTHING;
}

size_t rowBytesOf(const PsdInfo& f) {
    // At width 10, a row takes 2 bytes at 1 bit, 10 at 8 bits and 20 at 16.
    return f.depth == 1 ? size_t((f.width + 7) / 8) : size_t(f.width) * (f.depth / 8);
}

bool unpackBitsRow(const uint8_t* s, size_t n, uint8_t* d, size_t outLen) {
    size_t i = 0, o = 0;
    while (i < n) {
        // The signed control byte picks the case: 2 copies the next 3 bytes, -2 (0xFE) repeats the
        // next byte 3 times, and -128 does nothing.
        const int c = int8_t(s[i++]);
        if (c >= 0) {
            const size_t cnt = size_t(c) + 1;
            // Compared as what is left, which cannot wrap because i never passes n and o never
            // passes outLen.
            if (n - i < cnt || outLen - o < cnt) return false;
            std::memcpy(d + o, s + i, cnt);
            i += cnt;
            o += cnt;
        } else if (c != -128) {
            const size_t cnt = size_t(1 - c);
            if (i >= n || outLen - o < cnt) return false;
            std::memset(d + o, s[i++], cnt);
            o += cnt;
        }
    }
    return o == outLen;
}

}  // namespace platform::psd
