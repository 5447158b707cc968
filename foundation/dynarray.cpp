/*
 * Manages byte blocks and point blocks through records that own them, so that a record's counts
 * describe the block it holds. The allocation routines keep a block of the requested shape and
 * otherwise build a new one, copy the old content over and only then replace the old block. A
 * failed allocation empties the record, except in resizeDynArray, which builds a changed shape in
 * a separate record first. The byte arrays share checkedBytes and regrow, while points use the
 * size check alone because their block is typed.
 */
#include "foundation/dynarray.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "foundation/helpers.h"

namespace {

// itemSize x count in 64 bits; false for a negative factor or a product past the limit.
bool checkedBytes(int64_t itemSize, int64_t count, int64_t& bytes) {
    if (itemSize < 0 || count < 0) return false;
    // Dividing the limit avoids forming a product that could overflow. With itemSize 4 the
    // quotient is 536870911, so that count passes (2147483644 bytes) and 536870912 is refused.
    if (itemSize != 0 && count > kMaxDynArrayBytes / itemSize) return false;
    bytes = itemSize * count;
    return true;
}

// A new block of newBytes holding the first min(newBytes, oldBytes) bytes of old and zeros
// after them; false (old untouched) when it cannot be had.
bool regrow(std::unique_ptr<uint8_t[]>& out, const uint8_t* old, int64_t oldBytes,
            int64_t newBytes) {
    std::unique_ptr<uint8_t[]> block;
    if (!safeGetMem(block, static_cast<size_t>(newBytes))) return false;
    // After a change of item size the caller has dropped its block while its fields still give the
    // old byte count; the null test keeps that count out of the copy.
    const int64_t kept = old != nullptr ? std::min(oldBytes, newBytes) : 0;
    if (kept > 0) std::memcpy(block.get(), old, static_cast<size_t>(kept));
    // Growing from 12 to 20 bytes clears the last 8; when shrinking, the length here is 0.
    std::memset(block.get() + kept, 0, static_cast<size_t>(newBytes - kept));
    // out may be the owner of old, as it is in both array allocators, so it is replaced only after
    // the copy. This assignment frees the old block.
    out = std::move(block);
    return true;
}

}  // namespace

// ---- moves ----------------------------------------------------------------------------------

SDynArray::SDynArray(SDynArray&& other) noexcept
    : num(std::exchange(other.num, 0)),
      ptr(std::move(other.ptr)),
      size(std::exchange(other.size, 0)) {}

SDynArray& SDynArray::operator=(SDynArray&& other) noexcept {
    // Without this test a self-move would zero num and size through the exchanges.
    if (this != &other) {
        num = std::exchange(other.num, 0);
        ptr = std::move(other.ptr);
        size = std::exchange(other.size, 0);
    }
    return *this;
}

SDynArray2D::SDynArray2D(SDynArray2D&& other) noexcept
    : size(std::exchange(other.size, sSize{})),
      num(std::exchange(other.num, 0)),
      elmsz(std::exchange(other.elmsz, 0)),
      ptr(std::move(other.ptr)) {}

SDynArray2D& SDynArray2D::operator=(SDynArray2D&& other) noexcept {
    if (this != &other) {
        size = std::exchange(other.size, sSize{});
        num = std::exchange(other.num, 0);
        elmsz = std::exchange(other.elmsz, 0);
        ptr = std::move(other.ptr);
    }
    return *this;
}

SDynPos::SDynPos(SDynPos&& other) noexcept
    : num(std::exchange(other.num, 0)), ptr(std::move(other.ptr)) {}

SDynPos& SDynPos::operator=(SDynPos&& other) noexcept {
    if (this != &other) {
        num = std::exchange(other.num, 0);
        ptr = std::move(other.ptr);
    }
    return *this;
}

// ---- SDynArray ------------------------------------------------------------------------------

void initDynArray(SDynArray& a) {
    a.num = 0;
    a.ptr.reset();
    a.size = 0;
}

bool isDynArrayValid(const SDynArray& a) {
    return a.ptr != nullptr;
}

int64_t dynArrayBytes(const SDynArray& a) {
    return int64_t(a.num) * a.size;
}

bool fillDynArray(SDynArray& a, uint8_t value) {
    if (!isDynArrayValid(a)) return false;
    std::memset(a.ptr.get(), value, static_cast<size_t>(dynArrayBytes(a)));
    return true;
}

void freeDynArray(SDynArray& a) {
    initDynArray(a);
}

std::unique_ptr<uint8_t[]> detachDynArray(SDynArray& a) {
    // Taken out before the reset, so that initDynArray finds no block to free.
    std::unique_ptr<uint8_t[]> block = std::move(a.ptr);
    initDynArray(a);
    return block;
}

bool allocDynArray(SDynArray& a, int32_t itemSize, int32_t count) {
    // The old block goes before the new one is requested, so the two never exist together. It also
    // makes the test for an unchanged shape fail on the null pointer.
    if (itemSize != a.size) a.ptr.reset();
    if (a.ptr != nullptr && count == a.num) return true;
    int64_t bytes = 0;
    if (!checkedBytes(itemSize, count, bytes) || bytes == 0 ||
        !regrow(a.ptr, a.ptr.get(), dynArrayBytes(a), bytes)) {
        // This also drops a block that was merely to be re-sized, so a caller who needs the old
        // content after a failure must use resizeDynArray.
        initDynArray(a);
        return false;
    }
    a.num = count;
    a.size = itemSize;
    return true;
}

bool resizeDynArray(SDynArray& a, int32_t itemSize, int32_t count) {
    if (!isDynArrayValid(a)) return allocDynArray(a, itemSize, count);
    if (a.size == itemSize && a.num == count) return true;
    SDynArray fresh;
    if (!allocDynArray(fresh, itemSize, count)) return false;
    // Raw bytes are kept even across item sizes: going from 10 items of 2 bytes to 3 items of 4
    // keeps the first 12 of 20 bytes.
    const int64_t kept = std::min(dynArrayBytes(fresh), dynArrayBytes(a));
    std::memcpy(fresh.ptr.get(), a.ptr.get(), static_cast<size_t>(kept));
    a = std::move(fresh);
    return true;
}

bool moveDynArray(SDynArray& dst, SDynArray& src) {
    // Tested before the self-move, so moving a record with a block onto itself gives false and an
    // empty one gives true.
    if (isDynArrayValid(dst)) return false;
    if (&dst == &src) return true;
    dst = std::move(src);
    return true;
}

bool copyDynArray(SDynArray& dst, const SDynArray& src) {
    if (&dst == &src) return true;
    if (!isDynArrayValid(src)) {
        // What a move of an empty record would do; src is left as it is, having no block to
        // give away.
        if (isDynArrayValid(dst)) return false;
        dst.num = src.num;
        dst.size = src.size;
        return true;
    }
    // A dst already in src's shape keeps its block and address. On failure dst is left empty, its
    // former content gone.
    if (!allocDynArray(dst, src.size, src.num)) return false;
    std::memcpy(dst.ptr.get(), src.ptr.get(), static_cast<size_t>(dynArrayBytes(src)));
    return true;
}

// ---- SDynArray2D ----------------------------------------------------------------------------

void initDynArray2D(SDynArray2D& a) {
    a.size = sSize{};
    a.num = 0;
    a.elmsz = 0;
    a.ptr.reset();
}

bool isDynArray2DValid(const SDynArray2D& a) {
    return a.ptr != nullptr;
}

int64_t dynArray2DBytes(const SDynArray2D& a) {
    return int64_t(a.num) * a.elmsz;
}

bool fillDynArray2D(SDynArray2D& a, uint8_t value) {
    if (!isDynArray2DValid(a)) return false;
    std::memset(a.ptr.get(), value, static_cast<size_t>(dynArray2DBytes(a)));
    return true;
}

bool setDynArray2DAll(SDynArray2D& a, const void* item) {
    if (!isDynArray2DValid(a) || item == nullptr) return false;
    const size_t step = static_cast<size_t>(a.elmsz);
    uint8_t* p = a.ptr.get();
    // item must supply elmsz bytes and lie outside this block, since memcpy does not allow
    // overlap.
    for (int32_t i = 0; i < a.num; ++i, p += step) std::memcpy(p, item, step);
    return true;
}

void freeDynArray2D(SDynArray2D& a) {
    initDynArray2D(a);
}

bool allocDynArray2D(SDynArray2D& a, int32_t elmsz, int32_t w, int32_t h) {
    if (elmsz != a.elmsz) a.ptr.reset();
    // Both sides must match, not just their product: 2 x 3 to 3 x 2 still builds a new block with
    // the same bytes.
    if (a.ptr != nullptr && w == a.size.x && h == a.size.y) return true;
    int64_t cells = 0, bytes = 0;
    if (!checkedBytes(w, h, cells) || !checkedBytes(elmsz, cells, bytes) || bytes == 0 ||
        !regrow(a.ptr, a.ptr.get(), dynArray2DBytes(a), bytes)) {
        initDynArray2D(a);
        return false;
    }
    a.size = {w, h};
    // cells has passed the limit of 0x7FFFFFFF in the first check, so the narrowing keeps its
    // value.
    a.num = static_cast<int32_t>(cells);
    a.elmsz = elmsz;
    return true;
}

// ---- SDynPos --------------------------------------------------------------------------------

void initDynPos(SDynPos& a) {
    a.num = 0;
    a.ptr.reset();
}

bool isDynPosValid(const SDynPos& a) {
    return a.ptr != nullptr;
}

void freeDynPos(SDynPos& a) {
    initDynPos(a);
}

bool allocDynPos(SDynPos& a, int32_t n) {
    if (a.ptr != nullptr && a.num == n) return true;
    int64_t bytes = 0;
    if (!checkedBytes(int64_t(sizeof(sPos)), n, bytes) || n == 0) {
        initDynPos(a);
        return false;
    }
    // The nothrow form turns a failed allocation into a null pointer, which the next test handles
    // like a refused count.
    std::unique_ptr<sPos[]> block(new (std::nothrow) sPos[static_cast<size_t>(n)]);
    if (block == nullptr) {
        initDynPos(a);
        return false;
    }
    // The old points are copied while a.ptr still owns them; the assignment after this frees them.
    if (a.ptr != nullptr) std::copy_n(a.ptr.get(), std::min(a.num, n), block.get());
    a.ptr = std::move(block);
    a.num = n;
    return true;
}

bool moveDynPos(SDynPos& dst, SDynPos& src) {
    if (isDynPosValid(dst)) return false;
    if (&dst == &src) return true;
    dst = std::move(src);
    return true;
}
