#include "foundation/sortarray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

struct Item {
    int32_t key;
    int32_t tag;
};

// Compares by key only and counts its calls.
struct Counter {
    int calls = 0;
    TSortCompare compare() {
        return [this](const void* p, const void* q) {
            ++calls;
            const int32_t a = static_cast<const Item*>(p)->key;
            const int32_t b = static_cast<const Item*>(q)->key;
            return a < b ? -1 : (a > b ? 1 : 0);
        };
    }
};

std::vector<Item> equalItems(int n) {
    std::vector<Item> v;
    for (int i = 0; i < n; ++i) v.push_back({7, i});
    return v;
}

std::vector<int32_t> tags(const std::vector<Item>& v) {
    std::vector<int32_t> t;
    for (const Item& i : v) t.push_back(i.tag);
    return t;
}

TEST(SortArray, NothingForOneItemOrZeroSize) {
    Counter c;
    std::vector<Item> one{{3, 0}};
    sortArray(one.data(), 1, sizeof(Item), c.compare());
    std::vector<Item> two{{3, 0}, {1, 1}};
    sortArray(two.data(), 2, 0, c.compare());
    sortArray(two.data(), 0, sizeof(Item), c.compare());
    EXPECT_EQ(c.calls, 0);
    EXPECT_EQ(tags(two), (std::vector<int32_t>{0, 1}));
}

TEST(SortArray, EightItemsBySelectionOfTheLargest) {
    // Equal keys: each pass keeps the first item as the largest and swaps it with the last of
    // the range: 01234567 -> 71234560 -> 61234570 -> ... -> 12345670, after 7+6+...+1 = 28
    // compares.
    Counter c;
    std::vector<Item> v = equalItems(8);
    sortArray(v.data(), v.size(), sizeof(Item), c.compare());
    EXPECT_EQ(tags(v), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 0}));
    EXPECT_EQ(c.calls, 28);
}

TEST(SortArray, NineItemsArePartitioned) {
    // Equal keys: the middle item (index 4) is swapped to the front as the pivot; the left
    // cursor runs over items 1..8 and the right cursor back over 8..1 (8 compares each), they
    // cross with the right cursor on the pivot, and both parts are empty: 412305678.
    Counter c;
    std::vector<Item> v = equalItems(9);
    sortArray(v.data(), v.size(), sizeof(Item), c.compare());
    EXPECT_EQ(tags(v), (std::vector<int32_t>{4, 1, 2, 3, 0, 5, 6, 7, 8}));
    EXPECT_EQ(c.calls, 16);
}

TEST(SortArray, ShortSortRangeFirstLargestWins) {
    // Keys 5a 9b 9c 1d: 9b is found first and goes last; then 9c is the largest of the rest.
    std::vector<Item> v{{5, 0}, {9, 1}, {9, 2}, {1, 3}};
    Counter c;
    uint8_t* base = reinterpret_cast<uint8_t*>(v.data());
    shortSortRange(base, base + 3 * sizeof(Item), sizeof(Item), c.compare());
    EXPECT_EQ(tags(v), (std::vector<int32_t>{3, 0, 2, 1}));
}

TEST(SortArray, SwapItems) {
    uint8_t a[3] = {1, 2, 3};
    uint8_t b[3] = {4, 5, 6};
    swapItems(a, b, 3);
    EXPECT_EQ(a[0], 4);
    EXPECT_EQ(b[2], 3);
    swapItems(a, a, 3);
    EXPECT_EQ(a[1], 5);
}

TEST(SortArray, SortsLikeTheStandardSort) {
    std::mt19937 rng(42);
    const size_t sizes[] = {2, 3, 8, 9, 10, 17, 100, 1000, 50000};
    for (size_t n : sizes) {
        for (int range : {3, 1000000}) {  // many duplicates, and few
            std::vector<Item> v(n);
            for (size_t i = 0; i < n; ++i)
                v[i] = {static_cast<int32_t>(rng() % range), static_cast<int32_t>(i)};
            std::vector<int32_t> expected;
            for (const Item& i : v) expected.push_back(i.key);
            std::sort(expected.begin(), expected.end());
            Counter c;
            sortArray(v.data(), v.size(), sizeof(Item), c.compare());
            std::vector<int32_t> keys;
            std::vector<bool> seen(n, false);
            for (const Item& i : v) {
                keys.push_back(i.key);
                ASSERT_FALSE(seen[i.tag]);  // a permutation: no item lost or doubled
                seen[i.tag] = true;
            }
            EXPECT_EQ(keys, expected) << n;
        }
    }
}

TEST(SortArray, SortedAndReversedInputs) {
    for (bool reversed : {false, true}) {
        std::vector<Item> v(5000);
        for (int i = 0; i < 5000; ++i) v[i] = {reversed ? 5000 - i : i, i};
        Counter c;
        sortArray(v.data(), v.size(), sizeof(Item), c.compare());
        for (size_t i = 1; i < v.size(); ++i) ASSERT_LE(v[i - 1].key, v[i].key);
    }
}

}  // namespace
