#include "foundation/sortarray.h"

namespace {

constexpr size_t kShortRange = 8;  // ranges up to this many items are sorted by selection
constexpr int kStackDepth = 30;

}  // namespace

void swapItems(uint8_t* a, uint8_t* b, size_t itemSize) {
    if (a == b) return;
    for (size_t i = 0; i < itemSize; ++i) {
        const uint8_t t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

void shortSortRange(uint8_t* lo, uint8_t* hi, size_t itemSize, const TSortCompare& compare) {
    if (itemSize == 0) return;
    while (hi > lo) {
        uint8_t* largest = lo;
        for (uint8_t* p = lo + itemSize; p <= hi; p += itemSize) {
            if (compare(p, largest) > 0) largest = p;
        }
        swapItems(largest, hi, itemSize);
        hi -= itemSize;
    }
}

void sortArray(void* base, size_t count, size_t itemSize, const TSortCompare& compare) {
    if (count <= 1 || itemSize == 0) return;
    uint8_t* const data = static_cast<uint8_t*>(base);
    auto at = [&](size_t i) { return data + i * itemSize; };

    // Ranges as item indices (first and last, both included), so no cursor ever points before
    // the array.
    size_t stackLo[kStackDepth];
    size_t stackHi[kStackDepth];
    int depth = 0;

    size_t lo = 0, hi = count - 1;
    for (;;) {
        const size_t n = hi - lo + 1;
        if (n <= kShortRange) {
            shortSortRange(at(lo), at(hi), itemSize, compare);
        } else {
            // The middle item becomes the pivot at lo.
            swapItems(at(lo + n / 2), at(lo), itemSize);
            const uint8_t* pivot = at(lo);
            size_t left = lo;       // moves right first, so it starts on the pivot
            size_t right = hi + 1;  // moves left first, so it starts one past the range
            for (;;) {
                do {
                    ++left;
                } while (left <= hi && compare(at(left), pivot) <= 0);
                do {
                    --right;
                } while (right > lo && compare(at(right), pivot) >= 0);
                if (right < left) break;
                swapItems(at(left), at(right), itemSize);
            }
            swapItems(at(lo), at(right), itemSize);

            // Parts lo .. right - 1 and left .. hi; the larger one waits, the smaller goes on.
            const size_t lowCount = right - lo;                       // items lo .. right - 1
            const size_t highCount = left <= hi ? hi - left + 1 : 0;  // items left .. hi
            bool haveNext = false;
            size_t nextLo = 0, nextHi = 0;
            auto push = [&](size_t a, size_t b) {
                if (depth < kStackDepth) {
                    stackLo[depth] = a;
                    stackHi[depth] = b;
                    ++depth;
                } else {
                    // Cannot happen while the smaller part is always sorted first (each
                    // waiting range at least doubles its predecessor); sort it in place
                    // rather than lose it.
                    sortArray(at(a), b - a + 1, itemSize, compare);
                }
            };
            if (lowCount >= highCount) {
                if (lowCount >= 2) push(lo, right - 1);
                if (highCount >= 2) {
                    haveNext = true;
                    nextLo = left;
                    nextHi = hi;
                }
            } else {
                if (highCount >= 2) push(left, hi);
                if (lowCount >= 2) {
                    haveNext = true;
                    nextLo = lo;
                    nextHi = right - 1;
                }
            }
            if (haveNext) {
                lo = nextLo;
                hi = nextHi;
                continue;
            }
        }
        if (depth == 0) return;
        --depth;
        lo = stackLo[depth];
        hi = stackHi[depth];
    }
}
