#pragma once

// An in-place, non-stable quicksort of fixed-size items with a compare callback.  Ranges of
// more than 8 items are partitioned around their middle item; ranges of 8 or fewer are sorted
// by repeatedly moving the largest item to the end.  The larger part of each partition waits on
// an explicit stack of 30 ranges while the smaller one is sorted, so no recursion is needed.

#include <cstddef>
#include <cstdint>
#include <functional>

// compare(p, q) receives the addresses of two items and returns a negative number, 0 or a
// positive number as the first is smaller, equal or larger.
using TSortCompare = std::function<int32_t(const void* p, const void* q)>;

// Sorts count items of itemSize bytes at base.  Nothing happens when count <= 1 or
// itemSize = 0.
void sortArray(void* base, size_t count, size_t itemSize, const TSortCompare& compare);

// Sorts the items lo .. hi (addresses of the first and the last item, both included) by
// repeated selection of the largest: among equal items the first found stays the largest.
void shortSortRange(uint8_t* lo, uint8_t* hi, size_t itemSize, const TSortCompare& compare);

// Exchanges two items byte by byte; nothing when both addresses are equal.
void swapItems(uint8_t* a, uint8_t* b, size_t itemSize);
