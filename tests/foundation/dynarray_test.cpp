/*
 * Checks the owning array records: one-dimensional, two-dimensional and point arrays, handled
 * through free functions that allocate, resize, move, copy and free. Each record owns its block,
 * so the tests compare block pointers to tell a kept block from a new one and look for an emptied
 * record after a transfer or a failure. The recurring contrast is what a failure leaves behind: a
 * refused allocation empties the record, while a refused resize or move leaves it as it was.
 */
#include "foundation/dynarray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace {

// Copying by the language is ruled out because two records would then own one block. A deep copy
// has to go through copyDynArray.
static_assert(!std::is_copy_constructible_v<SDynArray>);
static_assert(!std::is_copy_assignable_v<SDynArray>);
static_assert(!std::is_copy_constructible_v<SDynArray2D>);
static_assert(!std::is_copy_constructible_v<SDynPos>);
// A move that cannot throw lets containers relocate records without failing half-way.
static_assert(std::is_nothrow_move_constructible_v<SDynArray>);

// Byte i of the block set to i + 1 (wrapping at 256).
void fillCounting(SDynArray& a) {
    // Starting at 1 keeps the blocks used here free of zero bytes, so kept content can be told
    // from cleared memory.
    for (int64_t i = 0; i < dynArrayBytes(a); ++i) a.data()[i] = uint8_t(i + 1);
}

// Stricter than a null block: the count and item size must be zero too.
bool isEmptyRecord(const SDynArray& a) {
    return a.ptr == nullptr && a.num == 0 && a.size == 0;
}

TEST(DynArray, SameShapeKeepsBlockGrowKeepsContentNewItemSizeStartsFresh) {
    SDynArray a;
    ASSERT_TRUE(allocDynArray(a, 4, 10));
    fillCounting(a);
    uint8_t* first = a.data();
    ASSERT_TRUE(allocDynArray(a, 4, 10));
    EXPECT_EQ(a.data(), first);
    // Byte 39 still holds 39 + 1, so asking for the same shape neither moves nor clears the block.
    EXPECT_EQ(a.data()[39], 40);

    ASSERT_TRUE(allocDynArray(a, 4, 20));
    EXPECT_EQ(a.num, 20);
    EXPECT_EQ(dynArrayBytes(a), 80);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(a.data()[i], i + 1) << i;
    for (int i = 40; i < 80; ++i) EXPECT_EQ(a.data()[i], 0) << i;

    // Refilled so that every one of the 80 old bytes is nonzero and any survivor of the new item
    // size shows up.
    fillCounting(a);
    ASSERT_TRUE(allocDynArray(a, 8, 20));
    EXPECT_EQ(a.size, 8);
    EXPECT_EQ(a.num, 20);
    for (int i = 0; i < 160; ++i) ASSERT_EQ(a.data()[i], 0) << "old content must be gone " << i;
}

TEST(DynArray, ZeroCountFailsAndEmpties) {
    SDynArray a;
    EXPECT_FALSE(allocDynArray(a, 4, 0));
    EXPECT_TRUE(isEmptyRecord(a));
    ASSERT_TRUE(allocDynArray(a, 4, 3));
    // The array now owns a block, so this failure has to release it and not merely report false.
    EXPECT_FALSE(allocDynArray(a, 4, 0));
    EXPECT_TRUE(isEmptyRecord(a));
    EXPECT_FALSE(allocDynArray(a, 0, 5));
    EXPECT_TRUE(isEmptyRecord(a));
}

// Shapes whose byte count does not fit, or would wrap in 32 bits to a small or negative one.
struct BadShape {
    int32_t itemSize;
    int32_t count;
};
// The pair 0x7FFFFFFF x 2 gives 2^32 - 2, which would read as -2 in 32 bits. Two negatives give a
// plausible positive product, so each factor's sign has to be tested by itself.
const BadShape kBadShapes[] = {
    {65536, 65536},    // 2^32: 0 in 32 bits
    {65536, 65537},    // 2^32 + 65536: 65536 in 32 bits
    {2, 0x40000000},   // 2^31: negative in 32 bits
    {0x7FFFFFFF, 2},   //
    {-4, 10},          //
    {4, -10},          //
    {-65536, -65536},  // positive product of two negatives
};

TEST(DynArray, AbsurdShapesAreRefusedInsteadOfWrapping) {
    for (const BadShape& s : kBadShapes) {
        SDynArray a;
        ASSERT_TRUE(allocDynArray(a, 4, 4));
        EXPECT_FALSE(allocDynArray(a, s.itemSize, s.count)) << s.itemSize << " x " << s.count;
        EXPECT_TRUE(isEmptyRecord(a));

        SDynArray b;
        ASSERT_TRUE(allocDynArray(b, 4, 4));
        fillCounting(b);
        uint8_t* block = b.data();
        // Unlike the allocation above, a refused resize must keep the old block, count and item
        // size.
        EXPECT_FALSE(resizeDynArray(b, s.itemSize, s.count)) << s.itemSize << " x " << s.count;
        EXPECT_EQ(b.data(), block);
        EXPECT_EQ(b.num, 4);
        EXPECT_EQ(b.size, 4);
    }
}

TEST(DynArray, ResizeKeepsLeadingItems) {
    SDynArray a;
    ASSERT_TRUE(resizeDynArray(a, 4, 10));  // empty: allocates
    for (int32_t i = 0; i < 10; ++i) a.items<int32_t>()[i] = 100 + i;
    uint8_t* block = a.data();
    EXPECT_TRUE(resizeDynArray(a, 4, 10));
    EXPECT_EQ(a.data(), block);

    ASSERT_TRUE(resizeDynArray(a, 4, 5));
    EXPECT_EQ(a.num, 5);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(a.items<int32_t>()[i], 100 + i);

    // A new item size keeps the leading bytes, unlike allocDynArray: 5 x 4 bytes into 3 x 2.
    ASSERT_TRUE(resizeDynArray(a, 2, 3));
    // Six bytes hold the first int32 and half of the second, so just the first can be compared. It
    // is read with memcpy because the items are now two bytes wide.
    EXPECT_EQ(dynArrayBytes(a), 6);
    int32_t first = 0;
    std::memcpy(&first, a.data(), 4);
    EXPECT_EQ(first, 100);
}

TEST(DynArray, MoveOnlyIntoEmpty) {
    SDynArray src, dst;
    ASSERT_TRUE(allocDynArray(src, 2, 3));
    ASSERT_TRUE(allocDynArray(dst, 1, 1));
    uint8_t* srcBlock = src.data();
    uint8_t* dstBlock = dst.data();
    // A destination that owns a block is refused, not freed, and neither record changes. The
    // caller has to free it first, as done below.
    EXPECT_FALSE(moveDynArray(dst, src));
    EXPECT_EQ(src.data(), srcBlock);
    EXPECT_EQ(dst.data(), dstBlock);

    freeDynArray(dst);
    EXPECT_TRUE(isEmptyRecord(dst));
    ASSERT_TRUE(moveDynArray(dst, src));
    EXPECT_EQ(dst.data(), srcBlock);
    EXPECT_EQ(dst.num, 3);
    EXPECT_EQ(dst.size, 2);
    EXPECT_TRUE(isEmptyRecord(src));
}

TEST(DynArray, LanguageMovesLeaveTheSourceEmpty) {
    SDynArray a;
    ASSERT_TRUE(allocDynArray(a, 4, 2));
    uint8_t* block = a.data();
    SDynArray b(std::move(a));
    // Reading the moved-from record is deliberate: it must be empty, or both records would free
    // the same block.
    EXPECT_TRUE(isEmptyRecord(a));
    EXPECT_EQ(b.data(), block);
    SDynArray c;
    ASSERT_TRUE(allocDynArray(c, 1, 1));
    // Move assignment accepts an occupied target, where moveDynArray returns false.
    c = std::move(b);  // c's own block is freed, not leaked
    EXPECT_TRUE(isEmptyRecord(b));
    EXPECT_EQ(c.data(), block);
    EXPECT_EQ(c.num, 2);
}

TEST(DynArray, CopyIsDeep) {
    SDynArray src, dst;
    ASSERT_TRUE(allocDynArray(src, 3, 4));
    fillCounting(src);
    ASSERT_TRUE(copyDynArray(dst, src));
    EXPECT_NE(dst.data(), src.data());
    EXPECT_EQ(dst.num, 4);
    EXPECT_EQ(dst.size, 3);
    EXPECT_EQ(std::memcmp(dst.data(), src.data(), 12), 0);
    // Writing to the copy must not reach the source, whose first byte stays 1.
    dst.data()[0] = 99;
    EXPECT_EQ(src.data()[0], 1);
    // Both records free their own block at the end (the sanitizer build checks for a double free).
}

TEST(DynArray, CopyOfEmptyIsMove) {
    SDynArray src, dst;
    EXPECT_TRUE(copyDynArray(dst, src));
    EXPECT_FALSE(isDynArrayValid(dst));
    ASSERT_TRUE(allocDynArray(dst, 1, 1));
    EXPECT_FALSE(copyDynArray(dst, src));  // as moveDynArray into a record with a block
    EXPECT_TRUE(isDynArrayValid(dst));
}

TEST(DynArray, FillDetachAndEmptyRecords) {
    SDynArray a;
    EXPECT_FALSE(fillDynArray(a, 7));
    EXPECT_EQ(detachDynArray(a), nullptr);
    ASSERT_TRUE(allocDynArray(a, 2, 3));
    EXPECT_TRUE(fillDynArray(a, 0xAB));
    // The fill value is a byte, not an item: three items of two bytes give six bytes of 0xAB.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(a.data()[i], 0xAB);
    uint8_t* block = a.data();
    // Ownership passes to the unique_ptr, which frees the block at the end of the test, so the
    // record must let go of it.
    std::unique_ptr<uint8_t[]> taken = detachDynArray(a);
    EXPECT_EQ(taken.get(), block);
    EXPECT_TRUE(isEmptyRecord(a));
}

TEST(DynArray2D, ShapeRulesAndSetAll) {
    SDynArray2D a;
    ASSERT_TRUE(allocDynArray2D(a, 4, 3, 2));
    // The count is in elements, 3 x 2 = 6, while the byte size multiplies that by the element size
    // to give 24.
    EXPECT_EQ(a.num, 6);
    EXPECT_EQ(a.size.x, 3);
    EXPECT_EQ(a.size.y, 2);
    EXPECT_EQ(dynArray2DBytes(a), 24);
    const uint32_t item = 0x11223344;
    ASSERT_TRUE(setDynArray2DAll(a, &item));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(a.items<uint32_t>()[i], item);
    // Distinct values make the order visible when the shape changes below.
    for (int i = 0; i < 6; ++i) a.items<uint32_t>()[i] = uint32_t(i);

    uint8_t* block = a.data();
    ASSERT_TRUE(allocDynArray2D(a, 4, 3, 2));
    EXPECT_EQ(a.data(), block);

    // 3 x 2 to 2 x 3: the same 24 bytes, kept in order rather than re-arranged by row.
    ASSERT_TRUE(allocDynArray2D(a, 4, 2, 3));
    EXPECT_EQ(a.size.x, 2);
    EXPECT_EQ(a.size.y, 3);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(a.items<uint32_t>()[i], uint32_t(i));

    // A new element size starts from a fresh block.
    ASSERT_TRUE(allocDynArray2D(a, 1, 2, 3));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(a.data()[i], 0);

    ASSERT_TRUE(fillDynArray2D(a, 5));
    EXPECT_EQ(a.data()[5], 5);
}

TEST(DynArray2D, FailuresLeaveItEmpty) {
    // The first shape has 2^32 elements, which is 0 in 32 bits. The second and the last are
    // exactly 2^31 bytes, one more than an int32 holds.
    const int32_t bad[][3] = {{4, 65536, 65536}, {1, 65536, 32768}, {4, 0, 5},           {4, -1, 5},
                              {4, 5, -1},        {0, 5, 5},         {16, 0x4000, 0x2000}};
    for (const auto& s : bad) {
        SDynArray2D a;
        ASSERT_TRUE(allocDynArray2D(a, 4, 2, 2));
        EXPECT_FALSE(allocDynArray2D(a, s[0], s[1], s[2])) << s[0] << " " << s[1] << " " << s[2];
        EXPECT_FALSE(isDynArray2DValid(a));
        EXPECT_EQ(a.num, 0);
        EXPECT_EQ(a.size.x, 0);
        EXPECT_EQ(a.elmsz, 0);
    }
    SDynArray2D empty;
    const uint32_t item = 1;
    EXPECT_FALSE(setDynArray2DAll(empty, &item));
    EXPECT_FALSE(fillDynArray2D(empty, 1));
}

TEST(DynPos, KeepsPointsWhenResized) {
    SDynPos p;
    ASSERT_TRUE(allocDynPos(p, 3));
    // Different signs in X and Y show up swapped or lost coordinates.
    for (int32_t i = 0; i < 3; ++i) p.data()[i] = {i, -i};
    sPos* block = p.data();
    ASSERT_TRUE(allocDynPos(p, 3));
    EXPECT_EQ(p.data(), block);

    ASSERT_TRUE(allocDynPos(p, 5));
    EXPECT_EQ(p.num, 5);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(p.data()[i].X, i);
        EXPECT_EQ(p.data()[i].Y, -i);
    }
    // Points added by growing start at (0, 0).
    EXPECT_EQ(p.data()[4].X, 0);
    EXPECT_EQ(p.data()[4].Y, 0);

    ASSERT_TRUE(allocDynPos(p, 2));
    EXPECT_EQ(p.data()[1].X, 1);
    EXPECT_EQ(p.data()[1].Y, -1);

    EXPECT_FALSE(allocDynPos(p, 0));
    EXPECT_FALSE(isDynPosValid(p));
    EXPECT_EQ(p.num, 0);
    EXPECT_FALSE(allocDynPos(p, -1));
    EXPECT_FALSE(allocDynPos(p, 0x10000000));  // 2^31 bytes
    EXPECT_EQ(p.num, 0);
}

TEST(DynPos, MoveOnlyIntoEmpty) {
    SDynPos a, b;
    ASSERT_TRUE(allocDynPos(a, 2));
    ASSERT_TRUE(allocDynPos(b, 1));
    // As with the arrays, the target must be emptied by the caller before it can take over a
    // block.
    EXPECT_FALSE(moveDynPos(b, a));
    EXPECT_EQ(a.num, 2);
    freeDynPos(b);
    sPos* block = a.data();
    ASSERT_TRUE(moveDynPos(b, a));
    EXPECT_EQ(b.data(), block);
    EXPECT_EQ(b.num, 2);
    EXPECT_FALSE(isDynPosValid(a));
    EXPECT_EQ(a.num, 0);
}

}  // namespace
