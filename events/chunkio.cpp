/*
 * Reads and writes the small pieces chunk files are built from: heads, zero padding and text
 * fields. Failures come back as result codes, and numbers are stored little-endian whatever the
 * machine. Both text readers go through readField, which takes the whole field from the stream
 * before any decoding, so the position after a successful read depends on the stated length and
 * not on where the text ends.
 */
#include "events/chunkio.h"

#include <new>
#include <vector>

#include "base/bytebuffer.h"
#include "platform/textconv.h"

std::string chunkTagText(uint32_t tag) {
    std::string t(4, '\0');
    // The lowest byte comes first, matching chunkTag: 0x4C4E5450 gives "PTNL".
    for (int i = 0; i < 4; ++i) t[size_t(i)] = char(uint8_t(tag >> (8 * i)));
    return t;
}

int32_t checkChunkTag(const SChunkHead& head, uint32_t tag) {
    return head.tag == tag ? cChunkOK : cChunkWrongTag;
}

int32_t checkChunkTagSize(const SChunkHead& head, uint32_t tag, uint32_t size) {
    if (head.tag != tag) return cChunkWrongTag;
    return head.size == size ? cChunkOK : cChunkWrongSize;
}

int32_t readChunkHead(TStream& s, SChunkHead& head) {
    uint8_t b[SChunkHead::cBytes];
    // The head is filled only after all 8 bytes have arrived, so a short read leaves the caller's
    // values as they were.
    if (!s.ReadBuffer(b, sizeof b)) return cChunkShortRead;
    head.tag = loadLE32(b);
    head.size = loadLE32(b + 4);
    return cChunkOK;
}

int32_t writeChunkHead(TStream& s, uint32_t tag, uint32_t size) {
    uint8_t b[SChunkHead::cBytes];
    storeLE32(b, tag);
    storeLE32(b + 4, size);
    return s.WriteBuffer(b, sizeof b) ? cChunkOK : cChunkShortWrite;
}

int32_t writeChunkPadding(TStream& s, uint32_t n) {
    static const uint8_t zeros[4] = {0, 0, 0, 0};
    while (n > 0) {
        // Lengths above 4 are written in pieces: 6 goes out as 4 and then 2.
        const uint32_t k = n < 4 ? n : 4;
        if (!s.WriteBuffer(zeros, k)) return cChunkShortWrite;
        n -= k;
    }
    return cChunkOK;
}

namespace {

// The n bytes of a text field, with room for a terminator behind them.  A field longer than
// the bytes left is a short read: the stream goes to its end, as a read would take it, and
// nothing is allocated for the length.
int32_t readField(TStream& s, uint32_t n, std::vector<uint8_t>& buf) {
    // The length comes from the file, so it is compared with the bytes left before it sizes the
    // buffer.
    if (!chunkBytesLeft(s, n)) {
        s.Seek(0, soEnd);
        return cChunkShortRead;
    }
    try {
        buf.assign(size_t(n) + 4, 0);
    } catch (const std::bad_alloc&) {
        return cChunkNoMemory;
    }
    if (n > 0 && !s.ReadBuffer(buf.data(), n)) return cChunkShortRead;
    return cChunkOK;
}

}  // namespace

int32_t readAnsiString(TStream& s, uint32_t n, std::string& text) {
    std::vector<uint8_t> buf;
    if (const int32_t code = readField(s, n, buf); code != cChunkOK) return code;
    size_t len = 0;
    while (len < n && buf[len] != 0) ++len;
    text = platform::ansiToUtf8(std::string(reinterpret_cast<const char*>(buf.data()), len));
    return cChunkOK;
}

int32_t readWideString(TStream& s, uint32_t n, std::string& text) {
    std::vector<uint8_t> buf;
    if (const int32_t code = readField(s, n, buf); code != cChunkOK) return code;
    std::u16string w;
    // With n = 5 the units at offsets 0 and 2 are read, and the byte at offset 4 is dropped.
    for (size_t i = 0; i + 2 <= n; i += 2) {
        const char16_t c = char16_t(loadLE16(buf.data() + i));
        if (c == 0) break;
        w.push_back(c);
    }
    text = platform::utf16ToUtf8(w);
    return cChunkOK;
}

bool chunkBytesLeft(TStream& s, uint64_t n) {
    const int64_t pos = s.Position();
    const int64_t size = s.Size();
    // The order of the tests matters: size >= pos must hold before the difference is cast, or a
    // negative one would become a huge unsigned count.
    return pos >= 0 && size >= pos && uint64_t(size - pos) >= n;
}
