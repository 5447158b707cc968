#pragma once

// A growable byte buffer with a read position and a written length, used by the oldest code
// paths: the legacy event packet stream is written and read through it, and the oldest image
// kind is loaded through it.
//
// Typed writes go to the written length plus an offset and advance the written length only
// when the offset is 0, so a writer can reserve a field, go on appending and fill the field in
// later with a negative offset.  Typed reads come from the read position plus an offset and
// advance the position only when the offset is 0, so a reader can look ahead or back without
// moving.  Multi-byte values are little-endian, written byte by byte.
//
// Every access is checked: a read that would touch a byte outside 0 .. written length is
// refused, and so is a write that would touch a byte before the start or past the block.  The
// value-returning reads answer 0 when refused, leave the position where it was and mark the
// stream (ReadFailed), so a chain of reads can be checked once at its end; the forms taking
// a reference return false and leave the value as it was.  Invariant:
// 0 <= written length <= allocated size <= kMaxSize, and the read position is never negative.

#include <cstdint>
#include <string>
#include <vector>

class TMyMemory {
  public:
    // The sizes and offsets are 32-bit, so no block grows beyond this.
    static constexpr int32_t kMaxSize = INT32_MAX;
    // LoadFromFile refuses larger files before allocating: legacy event streams and the
    // oldest images are far smaller than this.
    static constexpr uint64_t kMaxLoadBytes = uint64_t(1) << 30;

    // Allocates inc bytes (a negative inc counts as 0); inc is also the smallest growth step.
    // When the block cannot be had the stream starts with none (Allocated() 0).
    explicit TMyMemory(int32_t inc);
    TMyMemory(const TMyMemory&) = delete;
    TMyMemory& operator=(const TMyMemory&) = delete;

    // Makes room for size bytes behind the written length, growing by max(size, inc).  False,
    // with nothing changed, when the block would pass kMaxSize or cannot be allocated.
    bool AllocateBuffer(int32_t size);
    // Moves the read position by index (back when negative); refused when it would become
    // negative or pass kMaxSize.  The block never grows here, however far the move: a position
    // past the written data only makes the reads from there fail, and the next write makes the
    // room it needs behind the written length as always.
    bool Seek(int32_t index);
    // Moves the written length by index; refused when it would leave 0 .. Allocated().
    bool WritedSeek(int32_t index);
    // Replaces the block by one of size bytes (zeroed); position 0, written length size.
    // Refused (nothing changed) for a negative size or when it cannot be allocated.
    bool SetStreamSize(int32_t size);
    // Sets the read position; refused when negative.  A position past the written length is
    // kept, but every read from there is refused.
    bool SetPosition(int32_t pos);
    // Sets the written length; refused outside 0 .. Allocated().
    bool SetWrited(int32_t pos);
    void First() { m_position = 0; }
    void Last() { m_position = m_writed; }

    // One-, two- and four-byte writes at written length + index, unsigned and signed.  Room is
    // made for the value's own size only, so a positive index must stay inside the block.
    bool WriteBYTE(uint8_t data, int32_t index = 0);
    bool WriteShort(int8_t data, int32_t index = 0);
    bool WriteWORD(uint16_t data, int32_t index = 0);
    bool WriteSmall(int16_t data, int32_t index = 0);
    bool WriteDWORD(uint32_t data, int32_t index = 0);
    bool WriteInteger(int32_t data, int32_t index = 0);
    // Appends size bytes; refused for a negative size or when no room can be made.
    bool WriteFromBuffer(const void* buf, int32_t size);

    // Reads at position + index; 0 and ReadFailed() when the bytes lie outside the written
    // data.
    uint8_t ReadBYTE(int32_t index = 0);
    int8_t ReadShort(int32_t index = 0);
    uint16_t ReadWORD(int32_t index = 0);
    int16_t ReadSmall(int32_t index = 0);
    uint32_t ReadDWORD(int32_t index = 0);
    int32_t ReadInteger(int32_t index = 0);
    // The same reads with a result: false (value untouched, ReadFailed() set) when refused.
    bool ReadBYTE(uint8_t& value, int32_t index);
    bool ReadShort(int8_t& value, int32_t index);
    bool ReadWORD(uint16_t& value, int32_t index);
    bool ReadSmall(int16_t& value, int32_t index);
    bool ReadDWORD(uint32_t& value, int32_t index);
    bool ReadInteger(int32_t& value, int32_t index);
    // Copies size bytes from the position and advances it when that many remain; otherwise
    // nothing happens (buf untouched) and the answer is false.
    bool ReadToBuffer(void* buf, int32_t size);

    // Position and written length 0; the block is kept.
    void Clear();
    // The content becomes the whole file: position 0, written length and block size the file
    // size, inc unchanged.  False, with the stream unchanged, when the file is missing,
    // unreadable or larger than kMaxLoadBytes.
    bool LoadFromFile(const std::string& filename);
    // Writes the written bytes to filename through a temporary file and a rename, so a failed
    // save leaves the file that was there.  False on any failure.
    bool SaveToFile(const std::string& filename) const;

    // Position / written length x 100; 100 when the block or the written length is empty.
    float Progress() const;

    // Addresses of the block, of the read position and of the written length.  The block may
    // be null when it has no bytes; PositionBuffer is null when the position lies past the
    // block.
    uint8_t* BeginBuffer() { return m_buffer.data(); }
    const uint8_t* BeginBuffer() const { return m_buffer.data(); }
    uint8_t* PositionBuffer();
    const uint8_t* PositionBuffer() const;
    uint8_t* WritedBuffer() { return m_buffer.data() + m_writed; }
    const uint8_t* WritedBuffer() const { return m_buffer.data() + m_writed; }

    // Written length - position (negative when the position lies past the written data).
    int32_t ReadRemain() const { return int32_t(int64_t(m_writed) - m_position); }

    int32_t Position() const { return m_position; }
    int32_t Writed() const { return m_writed; }
    int32_t Allocated() const { return m_allocated; }
    int32_t Increment() const { return m_inc; }

    // Set by a refused typed read; cleared by Clear, SetStreamSize, a successful LoadFromFile
    // and ResetReadFailed.
    bool ReadFailed() const { return m_readFailed; }
    void ResetReadFailed() { m_readFailed = false; }

  private:
    bool writeBytes(uint32_t value, int size, int32_t index);
    bool readBytes(uint32_t& value, int size, int32_t index);

    std::vector<uint8_t> m_buffer;  // exactly m_allocated bytes
    int32_t m_position = 0;
    int32_t m_allocated = 0;
    int32_t m_writed = 0;
    int32_t m_inc = 0;
    bool m_readFailed = false;
};
