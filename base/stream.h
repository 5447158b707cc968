#pragma once

// The byte stream base the program's stream classes derive from (the file stream, the fixed
// memory stream).  Results, not exceptions: a short read or write returns the bytes moved.

#include <cstdint>

enum TSeekOrigin : uint8_t { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream {
  public:
    virtual ~TStream();

    // Reads up to count bytes to buffer; the number read (0 at the end or for count <= 0).
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    // Writes up to count bytes from buffer; the number written.
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // Moves the position; the new position, or -1 (position unchanged) when it would be
    // negative or the stream cannot seek.
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    // The size in bytes; by default found by seeking to the end and back.
    virtual int64_t Size();
    // Changes the size where the stream can; false when it cannot.
    virtual bool SetSize(int64_t size) = 0;

    int64_t Position() { return Seek(0, soCurrent); }
    bool SetPosition(int64_t pos) { return pos >= 0 && Seek(pos, soBeginning) == pos; }

    // Whole-or-nothing forms: true only when every one of the count bytes moved.
    bool ReadBuffer(void* buffer, int64_t count);
    bool WriteBuffer(const void* buffer, int64_t count);
};
