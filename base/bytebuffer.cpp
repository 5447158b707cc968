/*
 * Turns numbers and raw bytes into a growing byte vector and reads them back from a block of fixed
 * size. Multi-byte values are little-endian except in the two BE writers, and floats travel as
 * their bit patterns. The reader's typed reads all go through take, which checks the bounds and
 * moves the position, so a run of reads can be checked once at its end.
 */
#include "base/bytebuffer.h"

#include <cstring>

void ByteWriter::u16(uint16_t v) {
    u8(uint8_t(v));
    u8(uint8_t(v >> 8));
}

void ByteWriter::u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(uint8_t(v >> (8 * i)));
}

void ByteWriter::u64(uint64_t v) {
    for (int i = 0; i < 8; ++i) u8(uint8_t(v >> (8 * i)));
}

void ByteWriter::f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
}

void ByteWriter::f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    u64(bits);
}

void ByteWriter::bytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + n);
}

// Neither the terminating zero nor a length is written.
void ByteWriter::chars(const char* text) {
    bytes(text, std::strlen(text));
}

void ByteWriter::u16BE(uint16_t v) {
    u8(uint8_t(v >> 8));
    u8(uint8_t(v));
}

void ByteWriter::u32BE(uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(uint8_t(v >> (24 - 8 * i)));
}

// Overwrites four bytes already written and never grows the buffer: with 10 bytes held, offset 6
// is the last that works.
bool ByteWriter::patchU32(size_t offset, uint32_t v) {
    if (offset > m_bytes.size() || m_bytes.size() - offset < 4) return false;
    storeLE32(m_bytes.data() + offset, v);
    return true;
}

bool ByteReader::take(size_t n, const uint8_t*& p) {
    // m_pos never passes m_size, so the subtraction cannot wrap, as m_pos + n could for a huge n.
    // A failure sticks: later reads fail too, even where enough bytes remain.
    if (m_failed || n > m_size - m_pos) {
        m_failed = true;
        return false;
    }
    p = m_data + m_pos;
    m_pos += n;
    return true;
}

bool ByteReader::u8(uint8_t& v) {
    const uint8_t* p;
    if (!take(1, p)) return false;
    v = p[0];
    return true;
}

bool ByteReader::u16(uint16_t& v) {
    const uint8_t* p;
    if (!take(2, p)) return false;
    v = loadLE16(p);
    return true;
}

bool ByteReader::u32(uint32_t& v) {
    const uint8_t* p;
    if (!take(4, p)) return false;
    v = loadLE32(p);
    return true;
}

bool ByteReader::u64(uint64_t& v) {
    const uint8_t* p;
    if (!take(8, p)) return false;
    v = 0;
    // From the last byte down, so p[0] ends up lowest.
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return true;
}

bool ByteReader::i16(int16_t& v) {
    uint16_t u;
    if (!u16(u)) return false;
    v = static_cast<int16_t>(u);
    return true;
}

bool ByteReader::i32(int32_t& v) {
    uint32_t u;
    if (!u32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
}

bool ByteReader::i64(int64_t& v) {
    uint64_t u;
    if (!u64(u)) return false;
    v = static_cast<int64_t>(u);
    return true;
}

bool ByteReader::f32(float& v) {
    uint32_t u;
    if (!u32(u)) return false;
    std::memcpy(&v, &u, 4);
    return true;
}

bool ByteReader::f64(double& v) {
    uint64_t u;
    if (!u64(u)) return false;
    std::memcpy(&v, &u, 8);
    return true;
}

bool ByteReader::boolean(bool& v) {
    uint8_t u;
    if (!u8(u)) return false;
    v = u != 0;
    return true;
}

bool ByteReader::bytes(void* dst, size_t n) {
    const uint8_t* p;
    if (!take(n, p)) return false;
    if (n) std::memcpy(dst, p, n);
    return true;
}

bool ByteReader::skip(size_t n) {
    const uint8_t* p;
    return take(n, p);
}

// Moves either way, and the end itself is allowed; it does not revive a failed reader.
bool ByteReader::seek(size_t offset) {
    if (m_failed || offset > m_size) {
        m_failed = true;
        return false;
    }
    m_pos = offset;
    return true;
}

std::span<const uint8_t> ByteReader::view(size_t n) {
    const uint8_t* p;
    // An empty span also results from n = 0, so emptiness alone does not prove failure.
    if (!take(n, p)) return {};
    return {p, n};
}
