// The list of undo records: capacity, order, trimming by heavy records, copies and sums.

#include "document/undorec/undolist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "document/image/blockvmtc.h"

namespace {

// A light record (a value command without the heavy flag) or a heavy one (an alpha record's
// command is marked heavy); the id tells them apart.
std::unique_ptr<CUndoData> light(int32_t id) {
    auto r = std::make_unique<CUndoData>(id);
    // A light record holds no image and its command has no heavy flag, so it doesn't count toward
    // the limit of insertWithLimit.
    r->setValue(id, udcnValueLayerTrans, 0, 0, 0, 0);
    return r;
}

std::unique_ptr<CUndoData> heavy(int32_t id) {
    auto r = std::make_unique<CUndoData>(id);
    // The heavy flag comes from the command alone. No alpha bytes are saved, so the record is
    // heavy for the list while it costs next to no memory.
    r->setAttr(true, id, uddtAlpha, udcnAlphaFill, 0, 0, 0, 0);
    return r;
}

std::vector<int32_t> ids(const CUndoList& list) {
    std::vector<int32_t> out;
    // Index 0 is the newest record, so the ids read from newest to oldest.
    for (int32_t i = 0; i < list.getCount(); ++i) out.push_back(list.getAt(i)->layerID);
    return out;
}

// An object a record may hold, of a chosen size.
struct BigHeld {
    // The size is only claimed, so sums of several GiB can be tested without allocating them.
    uint64_t bytes;
    uint64_t calcMemSize() const { return bytes; }
};

TEST(UndoListTest, TheCapacityIsTheLimitButAtLeastFour) {
    const struct {
        int32_t limit;
        int32_t capacity;
    } cases[] = {{-3, 4}, {0, 4}, {2, 4}, {4, 4}, {7, 7}};
    for (const auto& c : cases) {
        CUndoList list(c.limit, false);
        EXPECT_EQ(list.getCapacity(), c.capacity) << c.limit;
    }
    CUndoList list(1, false);
    // The call sets both the limit and the permission to extend; the list was made with a capacity
    // of 4 and without that permission.
    list.changeLimit(9, true);
    EXPECT_EQ(list.getCapacity(), 9);
    EXPECT_TRUE(list.canExtend());
}

TEST(UndoListTest, AddTopDropsTheOldestOnlyWhenTheListCannotExtend) {
    for (bool ext : {false, true}) {
        CUndoList list(2, ext);
        // The limit 2 gives a capacity of 4. The fifth record therefore pushes out id 1, unless
        // the list may extend and keeps all five.
        for (int32_t id = 1; id <= 5; ++id) list.addTop(light(id));
        if (ext) {
            EXPECT_EQ(ids(list), (std::vector<int32_t>{5, 4, 3, 2, 1}));
        } else {
            EXPECT_EQ(ids(list), (std::vector<int32_t>{5, 4, 3, 2}));
        }
    }
}

TEST(UndoListTest, IndexesOutOfRangeChangeNothing) {
    CUndoList list(4, false);
    for (int32_t id = 1; id <= 3; ++id) list.addTop(light(id));
    EXPECT_EQ(list.getAt(-1), nullptr);
    EXPECT_EQ(list.getAt(3), nullptr);
    EXPECT_EQ(list.popAt(3), nullptr);
    EXPECT_FALSE(list.deleteAt(-1));
    EXPECT_FALSE(list.deleteAt(3));
    EXPECT_EQ(list.getCount(), 3);

    // popAt hands the record over to the caller, and the ones behind it move up. Of 3, 2, 1 this
    // leaves 3, 1, and deleteBottom then removes 1, the oldest.
    std::unique_ptr<CUndoData> mid = list.popAt(1);
    ASSERT_NE(mid, nullptr);
    EXPECT_EQ(mid->layerID, 2);
    EXPECT_EQ(ids(list), (std::vector<int32_t>{3, 1}));
    EXPECT_TRUE(list.deleteBottom());
    EXPECT_EQ(ids(list), (std::vector<int32_t>{3}));
    // The result is the number of records deleted, so a second call on the empty list gives 0.
    EXPECT_EQ(list.deleteAll(), 1);
    EXPECT_EQ(list.deleteAll(), 0);
    EXPECT_FALSE(list.deleteBottom());
}

// With limit 3 and the list holding (newest first) H1, L1, L2, H2, H3.
TEST(UndoListTest, InsertWithLimitDropsFromTheOldestEndUntilAHeavyRecordFits) {
    CUndoList list(3, true);
    list.addTop(heavy(3));   // H3
    list.addTop(heavy(2));   // H2
    list.addTop(light(12));  // L2
    list.addTop(light(11));  // L1
    list.addTop(heavy(1));   // H1
    ASSERT_EQ(list.countHeavyRecords(), 3);

    // Three heavy records are held, so one has to go before a fourth fits. The oldest, H3, is at
    // the end and is the only one dropped.
    ASSERT_TRUE(list.insertWithLimit(3, heavy(101)));
    EXPECT_EQ(ids(list), (std::vector<int32_t>{101, 1, 11, 12, 2}));
    ASSERT_TRUE(list.insertWithLimit(3, heavy(102)));
    EXPECT_EQ(ids(list), (std::vector<int32_t>{102, 101, 1, 11, 12}));
    // The oldest records are now the light 12 and 11 with H1 before them. Dropping runs strictly
    // from the end, so both light ones go as well before H1 makes room.
    ASSERT_TRUE(list.insertWithLimit(3, heavy(103)));
    EXPECT_EQ(ids(list), (std::vector<int32_t>{103, 102, 101}));
    // A light record never makes a heavy one go while fewer than the limit are held.
    ASSERT_TRUE(list.insertWithLimit(4, light(13)));
    EXPECT_EQ(ids(list), (std::vector<int32_t>{13, 103, 102, 101}));
}

TEST(UndoListTest, InsertWithLimitZeroKeepsNothingAndReturns) {
    CUndoList list(0, true);
    list.addTop(light(1));
    list.addTop(heavy(2));
    // No record can fit a limit of 0. The records held are dropped, the new one is refused, and
    // the call must still end once the list is empty.
    EXPECT_FALSE(list.insertWithLimit(0, light(3)));
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_FALSE(list.insertWithLimit(-1, heavy(4)));
    EXPECT_EQ(list.getCount(), 0);
}

TEST(UndoListTest, InsertWithLimitOneKeepsOneHeavyRecord) {
    CUndoList list(1, true);
    ASSERT_TRUE(list.insertWithLimit(1, heavy(1)));
    ASSERT_TRUE(list.insertWithLimit(1, light(2)));
    ASSERT_TRUE(list.insertWithLimit(1, heavy(3)));
    // H1 had to go; the light record newer than it stays.
    EXPECT_EQ(ids(list), (std::vector<int32_t>{3, 2}));
    // Here the light record is older than the heavy one that has to go, so both are dropped.
    ASSERT_TRUE(list.insertWithLimit(1, heavy(4)));
    EXPECT_EQ(ids(list), (std::vector<int32_t>{4}));
}

TEST(UndoListTest, InsertWithLimitOnAListThatCannotExtendIsAddTop) {
    CUndoList list(2, false);
    // The limit argument of 0 is ignored here. Only the capacity counts, 4 for a list made with 2,
    // so the oldest two of the six records are gone.
    for (int32_t id = 1; id <= 6; ++id) ASSERT_TRUE(list.insertWithLimit(0, heavy(id)));
    EXPECT_EQ(ids(list), (std::vector<int32_t>{6, 5, 4, 3}));
}

TEST(UndoListTest, CopyTakesCapacityAndMakesDeepCopiesInOrder) {
    CUndoList src(6, true);
    for (int32_t id = 1; id <= 3; ++id) {
        sBox b{0, 0, 32, 32};
        auto r = std::make_unique<CUndoData>(id, b, udcnImageBox);
        ASSERT_TRUE(r->hasImage());
        r->image->setPixel(0, 0, 0xFF000000u | uint32_t(id));
        // Writing straight into the image does not enable the record, and a record that is not
        // enabled would report a size of 0 in the sum below.
        r->enable = true;
        src.addTop(std::move(r));
    }
    CUndoList dst(1, false);
    // The target starts with a record, another capacity and no permission to extend, to show that
    // copy() replaces all three.
    dst.addTop(light(77));
    ASSERT_TRUE(dst.copy(src));
    EXPECT_EQ(dst.getCapacity(), 6);
    EXPECT_TRUE(dst.canExtend());
    EXPECT_EQ(ids(dst), ids(src));
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_NE(dst.getAt(i)->image.get(), src.getAt(i)->image.get());
        EXPECT_EQ(dst.getAt(i)->image->getColor(0, 0), src.getAt(i)->image->getColor(0, 0));
    }
    src.deleteAll();
    // Index 2 is the oldest record, id 1. It is read after the source was emptied, so the copy
    // must own its pixels.
    EXPECT_EQ(dst.getAt(2)->image->getColor(0, 0), 0xFF000001u);
    // Each image is one block of 32 x 32 pixels at 4 bytes, which is 4096 bytes.
    EXPECT_EQ(dst.getUsedMemSize(), 3u * 4096u);
}

TEST(UndoListTest, MemorySumsPass4GiB) {
    CUndoList list(4, true);
    for (int32_t i = 0; i < 3; ++i) {
        auto r = std::make_unique<CUndoData>(i);
        r->setAttr(true, i, uddtComplex, udcnComplexReplaceLayer, 0, 0, 0, 0);
        r->dataObj.hold(std::make_unique<BigHeld>(BigHeld{3000000000ull}));
        list.addTop(std::move(r));
    }
    // Each size fits in 32 unsigned bits but the sum does not: a 32-bit total would wrap to
    // 410065408.
    EXPECT_EQ(list.getUsedMemSize(), 9000000000ull);
}

}  // namespace
