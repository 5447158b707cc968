#pragma once

// Three plain records that own one block of memory each: a one-dimensional array of fixed-size
// items, a two-dimensional array (rows one after another) and an array of points.  The free
// routines below never raise: allocation failures become false results.  An allocation is kept
// when it already has the requested shape, so callers may re-allocate on every use.
//
// A record is empty when ptr is null; every routine accepts an empty record.  The records are
// move-only: a copy would share the block and free it twice, so copying is not allowed, and a
// move hands the block over and leaves the source empty (all fields zero).  The block is freed
// by the free routine or, at the latest, when the record is destroyed.
//
// Byte counts are computed in 64 bits.  A shape whose block would pass kMaxDynArrayBytes, or a
// negative count or size, is refused (false) instead of wrapping round to a small block.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/records.h"

using pasPos = sPos*;

// The largest block any of the three records allocates: the counts and sizes are 32-bit signed
// values, and so is the byte count callers compute from them.
constexpr int64_t kMaxDynArrayBytes = 0x7FFFFFFF;

// num items of size bytes at ptr.
struct SDynArray {
    int32_t num = 0;
    std::unique_ptr<uint8_t[]> ptr;
    int32_t size = 0;

    SDynArray() = default;
    SDynArray(SDynArray&& other) noexcept;
    SDynArray& operator=(SDynArray&& other) noexcept;
    SDynArray(const SDynArray&) = delete;
    SDynArray& operator=(const SDynArray&) = delete;
    ~SDynArray() = default;

    uint8_t* data() const { return ptr.get(); }
    // The block seen as an array of T (the caller chose the item size to match).
    template <class T>
    T* items() const {
        return reinterpret_cast<T*>(ptr.get());
    }
};
using PDynArray = SDynArray*;

// size.x by size.y elements of elmsz bytes, row after row; num = size.x x size.y.
struct SDynArray2D {
    sSize size;
    int32_t num = 0;
    int32_t elmsz = 0;
    std::unique_ptr<uint8_t[]> ptr;

    SDynArray2D() = default;
    SDynArray2D(SDynArray2D&& other) noexcept;
    SDynArray2D& operator=(SDynArray2D&& other) noexcept;
    SDynArray2D(const SDynArray2D&) = delete;
    SDynArray2D& operator=(const SDynArray2D&) = delete;
    ~SDynArray2D() = default;

    uint8_t* data() const { return ptr.get(); }
    template <class T>
    T* items() const {
        return reinterpret_cast<T*>(ptr.get());
    }
};

// num points of 8 bytes (two Integers).
struct SDynPos {
    int32_t num = 0;
    std::unique_ptr<sPos[]> ptr;

    SDynPos() = default;
    SDynPos(SDynPos&& other) noexcept;
    SDynPos& operator=(SDynPos&& other) noexcept;
    SDynPos(const SDynPos&) = delete;
    SDynPos& operator=(const SDynPos&) = delete;
    ~SDynPos() = default;

    pasPos data() const { return ptr.get(); }
};

// ---- SDynArray ------------------------------------------------------------------------------

// num = 0, size = 0, no block (a block held is freed).
void initDynArray(SDynArray& a);
bool isDynArrayValid(const SDynArray& a);
// num x size, in 64 bits.
int64_t dynArrayBytes(const SDynArray& a);
// Every byte of the block set to value when there is one; whether there is one.
bool fillDynArray(SDynArray& a, uint8_t value);
// Frees the block and zeroes the record.
void freeDynArray(SDynArray& a);
// Hands the block to the caller and zeroes the record without freeing.
std::unique_ptr<uint8_t[]> detachDynArray(SDynArray& a);
// Makes a an array of count items of itemSize bytes.  A different item size frees the old block
// first (its content is lost); the same item size and count with a block keeps it as it is;
// otherwise the block is re-sized, keeping its content up to the smaller of the two sizes (new
// bytes are zero).  True when a block exists afterwards; a size of 0, a refused shape or a failed
// allocation give false and leave the record empty (all fields zero).
bool allocDynArray(SDynArray& a, int32_t itemSize, int32_t count);
// As allocDynArray, except that a change of shape on a record with a block builds the new block
// first: the first min(new, old) bytes are copied over and the old block is freed.  When that
// fails the record stays as it was.
bool resizeDynArray(SDynArray& a, int32_t itemSize, int32_t count);
// When dst is empty it takes src's fields and src is zeroed (true); otherwise false and nothing
// changes.
bool moveDynArray(SDynArray& dst, SDynArray& src);
// An empty src: moveDynArray(dst, src).  Otherwise dst is allocated in src's shape and, when that
// succeeded, every byte copied.
bool copyDynArray(SDynArray& dst, const SDynArray& src);

// ---- SDynArray2D ----------------------------------------------------------------------------

void initDynArray2D(SDynArray2D& a);
bool isDynArray2DValid(const SDynArray2D& a);
// num x elmsz, in 64 bits.
int64_t dynArray2DBytes(const SDynArray2D& a);
bool fillDynArray2D(SDynArray2D& a, uint8_t value);
// Copies the elmsz bytes at item into every element; false when the array is empty (or item is
// null).
bool setDynArray2DAll(SDynArray2D& a, const void* item);
void freeDynArray2D(SDynArray2D& a);
// As allocDynArray: a different element size frees first; a block with the same w and h is kept;
// otherwise size = (w, h), num = w x h, and the block is re-sized to elmsz x w x h bytes with its
// bytes kept in order (not re-arranged by row).  Failures leave the record empty.
bool allocDynArray2D(SDynArray2D& a, int32_t elmsz, int32_t w, int32_t h);

// ---- SDynPos --------------------------------------------------------------------------------

void initDynPos(SDynPos& a);
bool isDynPosValid(const SDynPos& a);
void freeDynPos(SDynPos& a);
// Kept when it already holds a block of n points; otherwise num = n and the block re-sized to n
// points with its content kept (new points are (0, 0)).  True when a block exists; n of 0, a
// refused n or a failed allocation give false and leave the record empty.
bool allocDynPos(SDynPos& a, int32_t n);
// As moveDynArray.
bool moveDynPos(SDynPos& dst, SDynPos& src);
