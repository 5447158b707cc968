/*
 * Stores fixed-size entries in one block treated as a circle, with topPtr marking the current
 * entry and two counts telling how far one may step either way. Adding, undoing and redoing move
 * topPtr by one slot and adjust the counts; entries are copied only when written, read or moved to
 * a new block by realloc. Storage must be obtained through alloc or realloc before any entry can
 * be stored.
 */
#include "foundation/ringbuf.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/helpers.h"

CRingBuf::CRingBuf(uint32_t elm) : elmLen(elm) {}

CRingBuf::CRingBuf(uint32_t elm, int32_t bk, int32_t fr) : elmLen(elm) {
    alloc(elm, bk, fr);
}

bool CRingBuf::alloc(uint32_t elm, int32_t bk, int32_t fr) {
    if (bk < 1 || fr < 0 || elm == 0) return false;
    const int64_t bytes = int64_t(elm) * (int64_t(bk) + fr);
    if (bytes > kMaxBufBytes) return false;
    // Arguments are checked before this point, so rejected ones leave the old contents alone.
    // freeBuf also zeroes elmLen, which is why the entry size is set after it.
    freeBuf();
    elmLen = elm;
    if (!safeGetMem(bufPtr, static_cast<size_t>(bytes))) return false;
    std::memset(bufPtr.get(), 0, static_cast<size_t>(bytes));
    bufLen = static_cast<uint32_t>(bytes);
    backMax = bk;
    foreMax = fr;
    topPtr = bufPtr.get();
    return true;
}

bool CRingBuf::realloc(int32_t bk, int32_t fr) {
    if (bk < 1 || fr < 0 || elmLen == 0) return false;
    if (bk == backMax && fr == foreMax) return true;
    const int32_t a = std::min(backCnt, bk);
    const int32_t b = std::min(foreCnt, fr);
    // With a = 0 the top sits in slot 0, and the first fore entry would be copied to slot a + 1 -
    // 1 = 0 as well, so the two would collide.
    if (b > 0 && a == 0) return false;
    const int64_t bytes = int64_t(elmLen) * (int64_t(bk) + fr);
    if (bytes > kMaxBufBytes) return false;
    std::unique_ptr<uint8_t[]> fresh;
    if (!safeGetMem(fresh, static_cast<size_t>(bytes))) return false;
    std::memset(fresh.get(), 0, static_cast<size_t>(bytes));

    if (bufPtr != nullptr && topPtr != nullptr) {
        // Straightens the circle so that the new block starts with the oldest kept entry. For a =
        // 3 and b = 1, steps -2, -1, 0 from the old top fill slots 0 to 2, step 1 fills slot 3,
        // and the new top is slot 2.
        const int32_t top = topIndex();
        // Back entries oldest first into slots 0 .. a - 1, then the fore entries after them.
        for (int32_t k = 0; k < a; ++k)
            std::memcpy(fresh.get() + size_t(k) * elmLen, slotAt(stepIndex(top, k - (a - 1))),
                        elmLen);
        for (int32_t k = 1; k <= b; ++k)
            std::memcpy(fresh.get() + size_t(a + k - 1) * elmLen, slotAt(stepIndex(top, k)),
                        elmLen);
        // The top slot is carried over even without back entries, because
        // CRingBufDWORD::getTopValue reads it regardless of backCnt.
        if (a == 0) std::memcpy(fresh.get(), topPtr, elmLen);
    }

    bufPtr = std::move(fresh);
    bufLen = static_cast<uint32_t>(bytes);
    backMax = bk;
    foreMax = fr;
    backCnt = a;
    foreCnt = b;
    topPtr = bufPtr.get() + size_t(a > 0 ? a - 1 : 0) * elmLen;
    return true;
}

void CRingBuf::freeBuf() {
    bufPtr.reset();
    bufLen = 0;
    elmLen = 0;
    backMax = 0;
    foreMax = 0;
    backCnt = 0;
    foreCnt = 0;
    topPtr = nullptr;
}

bool CRingBuf::isValid() const {
    return bufPtr != nullptr && topPtr != nullptr && backMax > 0;
}

bool CRingBuf::restart() {
    if (!isValid()) return false;
    topPtr = bufPtr.get();
    backCnt = 0;
    foreCnt = 0;
    return true;
}

int32_t CRingBuf::topIndex() const {
    return static_cast<int32_t>((topPtr - bufPtr.get()) / elmLen);
}

// One correction is enough because a step is shorter than the circle: with 5 slots, index 4 plus 1
// gives 5 and wraps to 0, and index 0 minus 1 wraps to 4.
int32_t CRingBuf::stepIndex(int32_t index, int32_t steps) const {
    const int32_t n = slotCount();
    int32_t i = index + steps;
    if (i >= n) i -= n;
    if (i < 0) i += n;
    return i;
}

uint8_t* CRingBuf::slotAt(int32_t index) const {
    return bufPtr.get() + size_t(index) * elmLen;
}

bool CRingBuf::addValue(const void* src) {
    if (!isValid() || src == nullptr) return false;
    // The step comes before the copy, so the first entry after alloc goes into slot 1 when there
    // are several slots.
    topPtr = slotAt(stepIndex(topIndex(), 1));
    std::memcpy(topPtr, src, elmLen);
    backCnt = std::min(backCnt + 1, backMax);
    foreCnt = 0;
    return true;
}

bool CRingBuf::setValue(const void* src) {
    if (!isValid() || src == nullptr) return false;
    std::memcpy(topPtr, src, elmLen);
    if (backCnt == 0) {
        backCnt = 1;
        // With every slot stepped back over, the farthest fore entry lies in the top slot, which
        // now holds the new value: that entry is gone.
        if (foreCnt > slotCount() - 1) foreCnt = slotCount() - 1;
    }
    return true;
}

bool CRingBuf::delValue() {
    if (!isValid() || backCnt <= 0) return false;
    topPtr = slotAt(stepIndex(topIndex(), -1));
    --backCnt;
    foreCnt = 0;
    return true;
}

// The entry's bytes stay in their slot, so next can bring it back by moving the top alone; backCnt
// + foreCnt is unchanged by either step.
bool CRingBuf::last() {
    if (!isValid() || backCnt <= 0) return false;
    topPtr = slotAt(stepIndex(topIndex(), -1));
    --backCnt;
    ++foreCnt;
    return true;
}

bool CRingBuf::next() {
    if (!isValid() || foreCnt <= 0) return false;
    topPtr = slotAt(stepIndex(topIndex(), 1));
    ++backCnt;
    --foreCnt;
    return true;
}

int32_t CRingBuf::clearForeCnt() {
    return std::exchange(foreCnt, 0);
}

bool CRingBuf::getTopValue(void* dst) const {
    if (!isValid() || backCnt <= 0 || dst == nullptr) return false;
    std::memcpy(dst, topPtr, elmLen);
    return true;
}

bool CRingBuf::getValue(int32_t idx, void* dst) const {
    if (idx == 0) return getTopValue(dst);
    if (!isValid() || dst == nullptr) return false;
    if (idx < 0) {
        // With backCnt = 3 the lowest index accepted is -2, the oldest entry. With backCnt = 0 the
        // limit becomes 1, so every negative index is refused.
        if (idx < -(backCnt - 1)) return false;
    } else if (idx > foreCnt) {
        return false;
    }
    std::memcpy(dst, slotAt(stepIndex(topIndex(), idx)), elmLen);
    return true;
}

uint32_t CRingBufDWORD::getTopValue() const {
    if (!isValid()) return 0;
    uint32_t v = 0;
    std::memcpy(&v, topPtr, sizeof v);
    return v;
}
