/*
 * Reads and writes a caller's block through one shared position, which both advance by the bytes
 * copied. A null block has size 0, so they return before touching memory.
 */
#include "foundation/fixedmemstream.h"

#include <cstring>

CFixedMemStream::CFixedMemStream(void* ptr, int64_t len)
    : m_memory(static_cast<uint8_t*>(ptr)), m_size(ptr != nullptr && len > 0 ? len : 0) {}

int64_t CFixedMemStream::Read(void* buffer, int64_t count) {
    if (count <= 0 || m_position >= m_size) return 0;
    // The test above keeps the remainder positive. With size 10 and position 7, a request for 5
    // bytes copies 3.
    const int64_t n = count < m_size - m_position ? count : m_size - m_position;
    std::memcpy(buffer, m_memory + m_position, static_cast<size_t>(n));
    m_position += n;
    return n;
}

int64_t CFixedMemStream::Write(const void* buffer, int64_t count) {
    if (count <= 0 || m_position >= m_size) return 0;
    const int64_t n = count < m_size - m_position ? count : m_size - m_position;
    std::memcpy(m_memory + m_position, buffer, static_cast<size_t>(n));
    m_position += n;
    return n;
}

int64_t CFixedMemStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = 0;
    switch (origin) {
        case soBeginning:
            base = 0;
            break;
        case soCurrent:
            base = m_position;
            break;
        case soEnd:
            base = m_size;
            break;
        default:
            // A refused seek leaves the position unchanged, here and below.
            return -1;
    }
    // Both terms are at most 2^63 - 1 in size; refuse sums that would leave the int64 range.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return -1;
    m_position = base + offset;
    return m_position;
}

bool CFixedMemStream::SetSize(int64_t) {
    return false;
}

void* CFixedMemStream::Detach() {
    // Saved before the fields are cleared; freeing the block remains the caller's task.
    void* block = m_memory;
    m_memory = nullptr;
    m_size = 0;
    m_position = 0;
    return block;
}
