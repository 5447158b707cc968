#pragma once

// A memory stream over a block that belongs to the caller, as used to read a bitmap held in
// memory.  The stream never grows, shrinks, re-allocates or frees the block (also not when it is
// destroyed); reads and writes stay inside it, a write that would pass its end writes only the
// bytes that fit.

#include <cstdint>

#include "base/stream.h"

class CFixedMemStream : public TStream {
  public:
    // A stream reading and writing the len bytes at ptr (a negative len counts as 0).
    CFixedMemStream(void* ptr, int64_t len);
    ~CFixedMemStream() override = default;
    CFixedMemStream(const CFixedMemStream&) = delete;
    CFixedMemStream& operator=(const CFixedMemStream&) = delete;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    // Positions past the end are allowed (reads there give 0 bytes, writes write nothing).
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return m_size; }
    // Does nothing: the block cannot change its size.
    bool SetSize(int64_t size) override;

    // Forgets the block (the stream becomes empty) and returns it.
    void* Detach();
    void* Memory() const { return m_memory; }

  private:
    uint8_t* m_memory = nullptr;
    int64_t m_size = 0;
    int64_t m_position = 0;
};
