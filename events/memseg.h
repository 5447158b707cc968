#pragma once

// The event stream is kept in fixed-size memory segments that are allocated one at a time as the
// stream grows and are never moved, so a long recording grows without copying.  A segment is
// one block of bytes; the segment list holds them in stream order and owns them.

#include <cstdint>
#include <memory>
#include <vector>

enum eEvSegStat : uint8_t {
    essNoUse,   // no buffer
    essMemory,  // buffer in memory
    essDisk     // declared for swapping segments out; never used
};

class CMemSeg {
  public:
    // An empty segment.
    CMemSeg() = default;
    // A segment with alloc(sz); empty when that fails.
    explicit CMemSeg(uint32_t sz);
    CMemSeg(const CMemSeg&) = delete;
    CMemSeg& operator=(const CMemSeg&) = delete;

    // Allocates sz bytes (not cleared).  On success the old buffer is freed, length = sz and the
    // status essMemory; false, with the segment unchanged, when sz is 0 or memory is short.
    bool alloc(uint32_t sz);
    // No buffer, length 0, essNoUse.
    void freeBuf();
    bool isValid() const { return buffer != nullptr; }

    // Copy min(len, length - ofs) bytes to or from offset ofs and return the count; 0 when the
    // segment has no buffer, ofs >= length or a pointer is missing.
    uint32_t writeData(const void* src, uint32_t ofs, uint32_t len);
    uint32_t readData(uint32_t ofs, void* dst, uint32_t len) const;

    const uint8_t* getBuffer() const { return buffer.get(); }
    uint32_t getLength() const { return length; }
    eEvSegStat getStatus() const { return status; }

  private:
    // Bytes that can be moved at ofs for a request of len.
    uint32_t span(uint32_t ofs, uint32_t len) const;

    std::unique_ptr<uint8_t[]> buffer;
    uint32_t length = 0;
    eEvSegStat status = essNoUse;
};

// The segments of one stream, in stream order, owned by the list.
class CMemSegList {
  public:
    CMemSegList() = default;
    CMemSegList(const CMemSegList&) = delete;
    CMemSegList& operator=(const CMemSegList&) = delete;

    int32_t Count() const { return static_cast<int32_t>(items.size()); }
    // Reserves room for n entries (a hint only; false when even that cannot be had).
    bool setCapacity(uint32_t n);
    // Appends a segment the list takes over; false (and the segment freed) when the list
    // cannot grow.
    bool add(std::unique_ptr<CMemSeg> seg);
    // Deletes every segment.
    void clear() { items.clear(); }
    // The segment at index, nullptr outside 0 .. Count - 1.
    CMemSeg* get(int64_t index) const;

  private:
    std::vector<std::unique_ptr<CMemSeg>> items;
};
