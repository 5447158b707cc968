/*
 * Keeps a byte stream in one vector, with separate cursors for reading and appending. Typed writes
 * pass through writeBytes and typed reads through readBytes, which hold the bounds checks and the
 * byte order; the public variants just convert types. Appends first call AllocateBuffer, which may
 * replace the block, so an address taken earlier from BeginBuffer, PositionBuffer or WritedBuffer
 * must be fetched again after a write. Offsets are added in 64 bits before they are compared, so
 * an extreme index is refused instead of wrapping around.
 */
#include "foundation/mymemory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/filesystem.h"

namespace {

// A zeroed block of exactly size bytes; false when it cannot be had.
bool makeBlock(std::vector<uint8_t>& block, int32_t size) {
    try {
        // The new block is built aside and swapped in once it exists, so a failed allocation
        // leaves the caller's vector as it was; the old bytes are freed when fresh goes out of
        // scope.
        std::vector<uint8_t> fresh(static_cast<size_t>(size));
        block.swap(fresh);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

}  // namespace

TMyMemory::TMyMemory(int32_t inc) : m_inc(std::max(inc, 0)) {
    if (makeBlock(m_buffer, m_inc)) m_allocated = m_inc;
}

bool TMyMemory::AllocateBuffer(int32_t size) {
    const int64_t need = int64_t(m_writed) + size;
    if (int64_t(m_allocated) >= need) return true;
    if (need > kMaxSize) return false;
    // With inc 16, 16 bytes allocated and 14 written, a 4-byte append needs 18, so the block grows
    // by max(4, 16) to 32. The result covers need even when capped, because m_writed never exceeds
    // m_allocated and need was checked against kMaxSize.
    const int64_t growth = std::max<int64_t>(size, m_inc);
    const int32_t newSize = int32_t(std::min<int64_t>(int64_t(m_allocated) + growth, kMaxSize));
    std::vector<uint8_t> block;
    if (!makeBlock(block, newSize)) return false;
    // Copies the whole old block, not just the written part: a write at a positive index may have
    // put bytes past m_writed that WritedSeek or SetWrited brings in later.
    if (m_allocated > 0) std::memcpy(block.data(), m_buffer.data(), size_t(m_allocated));
    m_buffer.swap(block);
    m_allocated = newSize;
    return true;
}

bool TMyMemory::Seek(int32_t index) {
    // Only the position moves: reads past the written data are refused and writes make their
    // own room, so a far move (a count from a hostile file, say) costs nothing.
    const int64_t pos = int64_t(m_position) + index;
    if (pos < 0 || pos > kMaxSize) return false;
    m_position = int32_t(pos);
    return true;
}

bool TMyMemory::WritedSeek(int32_t index) {
    const int64_t w = int64_t(m_writed) + index;
    // The limit is the block and not the written data, so this can take in bytes stored directly
    // through WritedBuffer.
    if (w < 0 || w > m_allocated) return false;
    m_writed = int32_t(w);
    return true;
}

bool TMyMemory::SetStreamSize(int32_t size) {
    if (size < 0) return false;
    std::vector<uint8_t> block;
    if (!makeBlock(block, size)) return false;
    m_buffer.swap(block);
    m_allocated = size;
    m_position = 0;
    m_writed = size;
    m_readFailed = false;
    return true;
}

bool TMyMemory::SetPosition(int32_t pos) {
    if (pos < 0) return false;
    m_position = pos;
    return true;
}

bool TMyMemory::SetWrited(int32_t pos) {
    if (pos < 0 || pos > m_allocated) return false;
    m_writed = pos;
    return true;
}

bool TMyMemory::writeBytes(uint32_t value, int size, int32_t index) {
    const int64_t at = int64_t(m_writed) + index;
    if (at < 0) return false;
    // Room is requested behind m_writed whatever the index, so even filling in an earlier field
    // can grow the block.
    if (!AllocateBuffer(size)) return false;
    // A positive index can still reach past the room just made. With 10 written, 16 allocated and
    // size 4, index 2 ends at 16 and fits, while index 3 is refused.
    if (at + size > m_allocated) return false;
    for (int i = 0; i < size; ++i) m_buffer[size_t(at) + i] = uint8_t(value >> (8 * i));
    // Filling in a reserved field leaves the end alone: with 10 written, a 4-byte value at index
    // -4 replaces bytes 6 to 9 and m_writed stays 10.
    if (index == 0) m_writed += size;
    return true;
}

bool TMyMemory::WriteBYTE(uint8_t data, int32_t index) {
    return writeBytes(data, 1, index);
}
bool TMyMemory::WriteShort(int8_t data, int32_t index) {
    return writeBytes(uint8_t(data), 1, index);
}
bool TMyMemory::WriteWORD(uint16_t data, int32_t index) {
    return writeBytes(data, 2, index);
}
bool TMyMemory::WriteSmall(int16_t data, int32_t index) {
    return writeBytes(uint16_t(data), 2, index);
}
bool TMyMemory::WriteDWORD(uint32_t data, int32_t index) {
    return writeBytes(data, 4, index);
}
bool TMyMemory::WriteInteger(int32_t data, int32_t index) {
    return writeBytes(uint32_t(data), 4, index);
}

bool TMyMemory::WriteFromBuffer(const void* buf, int32_t size) {
    if (size < 0 || !AllocateBuffer(size)) return false;
    // buf must not point into this stream's own block, since AllocateBuffer may just have freed
    // it. The size test keeps a possibly null pointer of an empty block out of memcpy.
    if (size > 0) std::memcpy(m_buffer.data() + m_writed, buf, size_t(size));
    m_writed += size;
    return true;
}

bool TMyMemory::readBytes(uint32_t& value, int size, int32_t index) {
    const int64_t at = int64_t(m_position) + index;
    // The limit is the written length, not the block: with 10 written and the position at 8, a
    // 4-byte read would end at 12 and is refused.
    if (at < 0 || at + size > m_writed) {
        m_readFailed = true;
        return false;
    }
    uint32_t v = 0;
    for (int i = 0; i < size; ++i) v |= uint32_t(m_buffer[size_t(at) + i]) << (8 * i);
    value = v;
    if (index == 0) m_position += size;
    return true;
}

uint8_t TMyMemory::ReadBYTE(int32_t index) {
    uint32_t v = 0;
    readBytes(v, 1, index);
    return uint8_t(v);
}
int8_t TMyMemory::ReadShort(int32_t index) {
    // Reinterprets the same bits as signed, so 0xFF becomes -1; a refused read still gives 0.
    return int8_t(ReadBYTE(index));
}
uint16_t TMyMemory::ReadWORD(int32_t index) {
    uint32_t v = 0;
    readBytes(v, 2, index);
    return uint16_t(v);
}
int16_t TMyMemory::ReadSmall(int32_t index) {
    return int16_t(ReadWORD(index));
}
uint32_t TMyMemory::ReadDWORD(int32_t index) {
    uint32_t v = 0;
    readBytes(v, 4, index);
    return v;
}
int32_t TMyMemory::ReadInteger(int32_t index) {
    return int32_t(ReadDWORD(index));
}

bool TMyMemory::ReadBYTE(uint8_t& value, int32_t index) {
    uint32_t v;
    // v is set only when readBytes succeeds, so returning here first keeps the unset v from being
    // used.
    if (!readBytes(v, 1, index)) return false;
    value = uint8_t(v);
    return true;
}
bool TMyMemory::ReadShort(int8_t& value, int32_t index) {
    uint32_t v;
    if (!readBytes(v, 1, index)) return false;
    value = int8_t(uint8_t(v));
    return true;
}
bool TMyMemory::ReadWORD(uint16_t& value, int32_t index) {
    uint32_t v;
    if (!readBytes(v, 2, index)) return false;
    value = uint16_t(v);
    return true;
}
bool TMyMemory::ReadSmall(int16_t& value, int32_t index) {
    uint32_t v;
    if (!readBytes(v, 2, index)) return false;
    value = int16_t(uint16_t(v));
    return true;
}
bool TMyMemory::ReadDWORD(uint32_t& value, int32_t index) {
    return readBytes(value, 4, index);
}
bool TMyMemory::ReadInteger(int32_t& value, int32_t index) {
    uint32_t v;
    if (!readBytes(v, 4, index)) return false;
    value = int32_t(v);
    return true;
}

bool TMyMemory::ReadToBuffer(void* buf, int32_t size) {
    // Past the written data ReadRemain is negative, so even a size of 0 is refused there. Unlike
    // the typed reads, a refusal here does not set m_readFailed.
    if (size < 0 || ReadRemain() < size) return false;
    if (size > 0) std::memcpy(buf, m_buffer.data() + m_position, size_t(size));
    m_position += size;
    return true;
}

void TMyMemory::Clear() {
    // The old bytes are not zeroed; raising the written length again with SetWrited exposes them.
    m_position = 0;
    m_writed = 0;
    m_readFailed = false;
}

bool TMyMemory::LoadFromFile(const std::string& filename) {
    std::vector<uint8_t> bytes;
    if (platform::readWholeFile(filename, bytes, kMaxLoadBytes) != platform::ReadFileResult::Ok)
        return false;
    const auto size = int32_t(bytes.size());  // at most kMaxLoadBytes
    // The members change only after the whole file has been read, which is what keeps the stream
    // intact on failure.
    m_buffer.swap(bytes);
    m_allocated = size;
    m_writed = size;
    m_position = 0;
    m_readFailed = false;
    return true;
}

bool TMyMemory::SaveToFile(const std::string& filename) const {
    // Saves up to m_writed, so spare room from growth stays out of the file; the read position
    // plays no part.
    return platform::writeFileAtomic(filename, m_buffer.data(), size_t(m_writed));
}

float TMyMemory::Progress() const {
    if (m_allocated == 0 || m_writed == 0) return 100.0f;
    // Position 3 of 12 written gives 25; a position past the written data gives more than 100.
    return float(double(m_position) / double(m_writed) * 100.0);
}

uint8_t* TMyMemory::PositionBuffer() {
    // At exactly m_allocated the result is the end of the block, an address that must not be read
    // or written through.
    return m_position <= m_allocated ? m_buffer.data() + m_position : nullptr;
}

const uint8_t* TMyMemory::PositionBuffer() const {
    return m_position <= m_allocated ? m_buffer.data() + m_position : nullptr;
}
