#pragma once

// The one little-endian byte writer and the one bounds-checked byte reader that every file
// format, packet and clipboard record of the program is written and read with.  Records are
// always written field by field, never as copies of C++ structs.  The loads and stores below
// serve code that walks a block whose size it has already checked, and the big-endian fields
// of PSD and PNG files.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline uint16_t loadLE16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t loadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint16_t loadBE16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}
inline uint32_t loadBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline void storeLE16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void storeLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void storeBE16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
inline void storeBE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}

class ByteWriter {
  public:
    void u8(uint8_t v) { m_bytes.push_back(v); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void u64(uint64_t v);
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void i64(int64_t v) { u64(static_cast<uint64_t>(v)); }
    void f32(float v);
    void f64(double v);
    void boolean(bool v) { u8(v ? 1 : 0); }
    void bytes(const void* data, size_t n);
    void zeros(size_t n) { m_bytes.insert(m_bytes.end(), n, uint8_t(0)); }
    void chars(const char* text);  // the characters of text, no terminator
    // Big-endian fields, most significant byte first.
    void u16BE(uint16_t v);
    void u32BE(uint32_t v);

    // Overwrites four bytes already written at offset (for sizes known only at the end).
    bool patchU32(size_t offset, uint32_t v);

    size_t size() const { return m_bytes.size(); }
    const std::vector<uint8_t>& data() const { return m_bytes; }
    std::vector<uint8_t>& data() { return m_bytes; }

  private:
    std::vector<uint8_t> m_bytes;
};

// Reads from a block it does not own.  Every read checks the bytes left; a read past the end
// fails, leaves the value untouched and marks the reader as failed, so a chain of reads can be
// checked once at its end with ok().
class ByteReader {
  public:
    ByteReader() = default;
    ByteReader(const void* data, size_t size)
        : m_data(static_cast<const uint8_t*>(data)), m_size(size) {}
    explicit ByteReader(std::span<const uint8_t> s) : ByteReader(s.data(), s.size()) {}

    bool u8(uint8_t& v);
    bool u16(uint16_t& v);
    bool u32(uint32_t& v);
    bool u64(uint64_t& v);
    bool i16(int16_t& v);
    bool i32(int32_t& v);
    bool i64(int64_t& v);
    bool f32(float& v);
    bool f64(double& v);
    bool boolean(bool& v);
    bool bytes(void* dst, size_t n);
    bool skip(size_t n);
    // Moves to an absolute offset; offsets past the end fail.
    bool seek(size_t offset);
    // A view of the next n bytes without copying; empty and failed when fewer are left.
    std::span<const uint8_t> view(size_t n);

    size_t pos() const { return m_pos; }
    size_t size() const { return m_size; }
    size_t remaining() const { return m_size - m_pos; }
    bool ok() const { return !m_failed; }

  private:
    bool take(size_t n, const uint8_t*& p);

    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_pos = 0;
    bool m_failed = false;
};
