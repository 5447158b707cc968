#pragma once

// A ring of fixed-size entries with a back side and a fore side.  The back side holds the
// entries that can be stepped back over (undo), newest at the top slot; the fore side holds the
// entries stepped back over that can be stepped forward again (redo), in the slots after the top.
// Adding an entry empties the fore side; once the back side holds backMax entries each new one
// makes the oldest unreachable.  The storage has backMax + foreMax slots; stepping forward from
// the last slot goes to the first and stepping back from the first goes to the last.
//
// A ring is valid when it has storage, a top slot and backMax > 0.  Reads and steps on an
// invalid ring return false; allocation failures return false and never raise.

#include <cstdint>
#include <memory>

class CRingBuf {
  public:
    // The largest storage a ring allocates (sizes are 32-bit values).
    static constexpr int64_t kMaxBufBytes = 0x7FFFFFFF;

    // An empty ring with entry size elm and no storage.
    explicit CRingBuf(uint32_t elm);
    // alloc(elm, bk, fr); without storage when that fails.
    CRingBuf(uint32_t elm, int32_t bk, int32_t fr);
    virtual ~CRingBuf() = default;
    CRingBuf(const CRingBuf&) = delete;
    CRingBuf& operator=(const CRingBuf&) = delete;

    // False when bk < 1, fr < 0, elm is 0 or the storage would pass kMaxBufBytes.  Otherwise the
    // old storage is freed and elm x (bk + fr) bytes requested; on success the ring is empty (top
    // at the first slot, both counts 0).  A failed request leaves the ring without storage
    // (entry size elm, everything else zero).
    bool alloc(uint32_t elm, int32_t bk, int32_t fr);
    // Changes the capacities, keeping the min(backCnt, bk) newest back entries and the
    // min(foreCnt, fr) nearest fore entries; the top value stays the top value.  True at once
    // for the present capacities.  False, with the ring unchanged, when bk < 1, fr < 0, there is
    // no entry size, fore entries would be kept without any back entry, or the new storage
    // cannot be had.
    bool realloc(int32_t bk, int32_t fr);
    // Frees the storage and zeroes every field.
    void freeBuf();

    bool isValid() const;
    // Empties a valid ring (top at the first slot, counts 0); returns isValid.
    bool restart();

    // The top steps forward and the entry at src is copied there; the back side grows up to
    // backMax; the fore side is emptied.
    bool addValue(const void* src);
    // Overwrites the top slot; backCnt becomes 1 when it was 0.
    bool setValue(const void* src);
    // Drops the newest back entry; the fore side is emptied.  False when there is none.
    bool delValue();
    // Steps back (undo): the newest back entry becomes the nearest fore entry.
    bool last();
    // Steps forward (redo): the nearest fore entry becomes the newest back entry.
    bool next();
    // Empties the fore side and returns how many entries it held.
    int32_t clearForeCnt();
    // Copies the top slot to dst; false without a back entry.
    bool getTopValue(void* dst) const;
    // idx 0 is the top entry, -k the entry k steps back (1 <= k <= backCnt - 1), +k the fore
    // entry k steps ahead (1 <= k <= foreCnt); anything else is false.  The ring is not changed.
    bool getValue(int32_t idx, void* dst) const;

    uint32_t getBufLen() const { return bufLen; }
    uint32_t getElmLen() const { return elmLen; }
    int32_t getBackMax() const { return backMax; }
    int32_t getForeMax() const { return foreMax; }
    // The undo count and the redo count.
    int32_t getBackCnt() const { return backCnt; }
    int32_t getForeCnt() const { return foreCnt; }

  protected:
    uint32_t bufLen = 0;  // elmLen x (backMax + foreMax)
    std::unique_ptr<uint8_t[]> bufPtr;
    uint32_t elmLen = 0;
    int32_t backMax = 0;
    int32_t foreMax = 0;
    int32_t backCnt = 0;
    int32_t foreCnt = 0;
    uint8_t* topPtr = nullptr;  // slot of the newest back entry

  private:
    int32_t slotCount() const { return backMax + foreMax; }
    int32_t topIndex() const;
    // Slot index + steps round the ring (steps may be negative, |steps| < slotCount).
    int32_t stepIndex(int32_t index, int32_t steps) const;
    uint8_t* slotAt(int32_t index) const;
};

// A ring of 4-byte values (Cardinals).  The entry-pointer forms of the base are hidden here; a
// caller that needs them can reach them through a CRingBuf reference.
class CRingBufDWORD : public CRingBuf {
  public:
    CRingBufDWORD() : CRingBuf(4) {}
    CRingBufDWORD(int32_t bk, int32_t fr) : CRingBuf(4, bk, fr) {}

    bool alloc(int32_t bk, int32_t fr) { return CRingBuf::alloc(4, bk, fr); }
    bool addValue(uint32_t val) { return CRingBuf::addValue(&val); }
    bool setValue(uint32_t val) { return CRingBuf::setValue(&val); }
    bool getValue(int32_t idx, uint32_t& val) const { return CRingBuf::getValue(idx, &val); }
    // The value in the top slot (also when the back side is empty); 0 for an invalid ring.
    uint32_t getTopValue() const;
};
