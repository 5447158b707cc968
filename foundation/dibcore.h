#pragma once

// The abstract in-memory raster every plain image derives from: a width, a height, one pixel
// block and a table holding, for each row, the byte offset of its first pixel in the block.
// Each kind chooses its own row order and pixel size.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/records.h"
#include "base/zeroedblock.h"

struct sBitmapInfoHeader;

using paInt = int32_t*;

// The record view of an image's first four fields; the pixel routines address pixels
// through it.
struct TCDataStruct {
    int32_t m_dwWidth = 0;
    int32_t m_dwHeight = 0;
    uint8_t* m_pBuffer = nullptr;
    paInt m_pTable = nullptr;
};

// Address of an 8-bit pixel (x, y); unchecked.
inline uint8_t* getPixelAddr8(const TCDataStruct& ds, int32_t x, int32_t y) {
    return ds.m_pBuffer + ds.m_pTable[y] + x;
}
// Address of a 32-bit pixel (x, y); unchecked.
inline uint8_t* getPixelAddr32(const TCDataStruct& ds, int32_t x, int32_t y) {
    return ds.m_pBuffer + ds.m_pTable[y] + 4 * static_cast<ptrdiff_t>(x);
}

// Changes one 8-bit pixel knowing whether it lies on an edge.
using fptrModifyPixel1 = void (*)(uint8_t* dst, bool edge);

class CDibCore {
  public:
    // The largest pixel block an image may have: row offsets are 32-bit signed values.
    static constexpr uint64_t kMaxImageBytes = 0x7FFFFFFF;

    CDibCore() { CDibCore::initMembers(); }
    // Only the base's freeMembers runs here; a kind that owns more frees it in its own
    // destructor.
    virtual ~CDibCore() { CDibCore::freeMembers(); }

    CDibCore(const CDibCore&) = delete;
    CDibCore& operator=(const CDibCore&) = delete;

    // ---- virtual operations, in slot order ----
    virtual void initMembers();
    virtual void freeMembers();
    virtual void freeImage() { freeMembers(); }
    virtual bool isEnable() const { return m_pBuffer != nullptr && m_pTable != nullptr; }
    virtual bool Resize(int32_t x, int32_t y) = 0;
    virtual uint32_t getImageDataBytes() const = 0;
    virtual uint32_t getPixelBytes() const = 0;
    // Signed distance in pixels from one row to the next row below it in memory.
    virtual int32_t getSkipLineSize() const = 0;
    // Address of pixel (x, y); unchecked.
    virtual uint8_t* seek(int32_t x, int32_t y) const = 0;

    // ---- non-virtual operations ----
    // Derived kinds that override Resize(x, y) bring this one back with
    // `using CDibCore::Resize;`.
    bool Resize(const sSize* sz) { return sz != nullptr && Resize(sz->x, sz->y); }
    bool Resize(const sSize& sz) { return Resize(sz.x, sz.y); }
    bool isTopDown() const { return getSkipLineSize() > 0; }
    // x clamped to 0..width - 1 and y to 0..height - 1, then seek.
    uint8_t* seekInside(int32_t x, int32_t y) const;
    // r (box) clipped in place against (0, 0, width, height); true when not empty.
    bool clipping(sRect* r) const;
    bool clipping(sBox* box) const;
    bool clipping(sRect& r) const { return clipping(&r); }
    bool clipping(sBox& box) const { return clipping(&box); }
    // box = (0, 0, width, height); returns isEnable.
    bool getBox(sBox* box) const;
    bool getBox(sBox& box) const { return getBox(&box); }

    // Fill a bitmap information header for the image; the result is the length in bytes
    // of one file row.
    int32_t setupInfoHeader8(sBitmapInfoHeader& info, uint32_t col, int32_t dpi) const;
    int32_t setupInfoHeader24(sBitmapInfoHeader& info, int32_t dpi) const;
    int32_t setupInfoHeader32(sBitmapInfoHeader& info, int32_t dpi) const;

    // Views of the object's own fields (copies, so they stay valid on 64-bit machines
    // without relying on the field layout).
    sSize FPSZ() const { return {m_dwWidth, m_dwHeight}; }
    TCDataStruct FTCDS() const { return {m_dwWidth, m_dwHeight, m_pBuffer, m_pTable}; }
    sSize size() const { return FPSZ(); }

    // The fields.  m_pBuffer and m_pTable point at the owned blocks below, or at memory a
    // kind shows without owning it (then the owned blocks stay empty).
    int32_t m_dwWidth = 0;
    int32_t m_dwHeight = 0;
    uint8_t* m_pBuffer = nullptr;
    paInt m_pTable = nullptr;

  protected:
    // The byte count of an image of x by y pixels of pixelBytes each, in 64 bits; false for
    // negative sides or a block above kMaxImageBytes.
    static bool imageBytesFor(int32_t x, int32_t y, uint32_t pixelBytes, uint64_t& bytes);
    // Allocate (zero-filled) and own the pixel block / the row table, pointing m_pBuffer /
    // m_pTable at them.  False, the field left nullptr, when the allocation fails.
    bool allocBuffer(uint64_t bytes);
    bool allocTable(int32_t rows);

    ZeroedBlock m_ownBuffer;
    std::unique_ptr<int32_t[]> m_ownTable;
};

// Clips a source box and its destination point so that both lie inside their images.
bool clipBltArea(const sSize& dstSize, const sSize& srcSize, sPos& dpos, sBox& box);

// True when img is not nullptr and holds an image.
bool isValidImage(const CDibCore* img);
