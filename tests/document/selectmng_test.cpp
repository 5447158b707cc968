// The selection table of documents of the oldest kind: thumbnail sizes, stocking and the
// shape events on small channels.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/oldest/selectmng.h"
#include "foundation/ttc.h"

namespace {

// The entry's bytes as rows of '#' (not 0) and '.' (0), top row first.
std::vector<std::string> rows(const TChannel& ch) {
    std::vector<std::string> out;
    for (int32_t y = 0; y < ch.m_dwHeight; ++y) {
        std::string r;
        for (int32_t x = 0; x < ch.m_dwWidth; ++x) r += ch.getColor(x, y) != 0 ? '#' : '.';
        out.push_back(r);
    }
    return out;
}

bool allBytes(const TChannel& ch, uint8_t v) {
    for (int32_t y = 0; y < ch.m_dwHeight; ++y)
        for (int32_t x = 0; x < ch.m_dwWidth; ++x)
            if (ch.getColor(x, y) != v) return false;
    return true;
}

bool allPixels(const TTC& tc, uint32_t v) {
    for (int32_t y = 0; y < tc.m_dwHeight; ++y)
        for (int32_t x = 0; x < tc.m_dwWidth; ++x)
            if (tc.getColor(x, y) != v) return false;
    return true;
}

TEST(SelectMngTest, CreatesOneDisabledEntry) {
    TSelectMng m(6, 4);
    EXPECT_EQ(m.MaxSelect(), 0u);
    EXPECT_EQ(m.ActiveSelect(), 0u);
    EXPECT_TRUE(m.SelectDisabled(0));
    ASSERT_NE(m.SelectImage(), nullptr);
    EXPECT_EQ(m.SelectImage()->m_dwWidth, 6);
    EXPECT_EQ(m.SelectImage()->m_dwHeight, 4);
    EXPECT_TRUE(allBytes(*m.SelectImage(), 0));
    ASSERT_NE(m.SelectAnts(), nullptr);
    EXPECT_EQ(m.SelectAnts()->m_bufnum, 0);
    // 4 < 6: q = 48 / 6 = 8 exactly, 4 x 8 = 32, so 48 x 33, opaque white.
    TTC* pv = m.SelectPreview(0);
    ASSERT_NE(pv, nullptr);
    EXPECT_EQ(pv->m_dwWidth, 48);
    EXPECT_EQ(pv->m_dwHeight, 33);
    EXPECT_TRUE(allPixels(*pv, 0xFFFFFFFFu));
    // Entries above MaxSelect are not allocated.
    EXPECT_EQ(m.SelectPreview(1), nullptr);
    EXPECT_EQ(m.SelectPreview(32), nullptr);
    EXPECT_EQ(m.GetUsedMemory(), 0u);
}

TEST(SelectMngTest, PreviewSizes) {
    struct Case {
        int32_t w, h, pw, ph;
    };
    // The short side is trunc(side x q) + 1, q = 48 / long side in single precision:
    // 48/300 = 0.1599999964 (x 100 = 15.99.. -> 16), 48/640 = 0.0750000030 (x 480 = 36.0.. ->
    // 37), 48/48 = 1 exactly (48 + 1 = 49, the height not below the width), 48/100 =
    // 0.4799999893 (x 100 = 47.99.. -> 48).
    const Case cases[] = {
        {300, 100, 48, 16}, {640, 480, 48, 37}, {100, 300, 16, 48},
        {48, 48, 49, 48},   {100, 100, 48, 48}, {1, 1, 49, 48},
    };
    TSelectMng m(8, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        ASSERT_TRUE(m.ResizeSelectPreview(0, c.w, c.h));
        const TTC* pv = m.SelectPreview(0);
        EXPECT_EQ(pv->m_dwWidth, c.pw);
        EXPECT_EQ(pv->m_dwHeight, c.ph);
        EXPECT_TRUE(allPixels(*pv, 0xFFFFFFFFu));
    }
    // Sides below 1 count as 1; an index outside the table is refused.
    ASSERT_TRUE(m.ResizeSelectPreview(0, 0, -5));
    EXPECT_EQ(m.SelectPreview(0)->m_dwWidth, 49);
    EXPECT_FALSE(m.ResizeSelectPreview(-1, 10, 10));
    EXPECT_FALSE(m.ResizeSelectPreview(32, 10, 10));
}

TEST(SelectMngTest, RectInAnyCornerOrderAndEveryBoolMode) {
    const std::vector<std::string> expected = {
        "......",
        ".###..",
        ".###..",
        "......",
    };
    struct Case {
        int32_t x1, y1, x2, y2;
        TBoolMode bm;
    };
    const Case cases[] = {
        {1, 1, 4, 3, BM_EQL}, {4, 3, 1, 1, BM_ADD}, {1, 3, 4, 1, BM_SUB},
        {4, 1, 1, 3, BM_XOR}, {1, 1, 4, 3, BM_AND},
    };
    for (const Case& c : cases) {
        TSelectMng m(6, 4);
        // Something selected before: every mode replaces it.
        ASSERT_TRUE(m.EventSelectRect(0, 0, 0, 6, 1, BM_EQL));
        ASSERT_TRUE(m.EventSelectRect(0, c.x1, c.y1, c.x2, c.y2, c.bm));
        EXPECT_EQ(rows(*m.SelectImage()), expected);
        EXPECT_FALSE(m.SelectDisabled(0));
        EXPECT_TRUE(allPixels(*m.SelectPreview(0), 0xFF000000u));
        EXPECT_EQ(m.SelectImage()->getColor(1, 1), 255);
    }
}

TEST(SelectMngTest, RectEdgeCases) {
    TSelectMng m(6, 4);
    // x1 = x2: nothing selected, the entry enabled all the same.
    ASSERT_TRUE(m.EventSelectRect(0, 2, 0, 2, 4, BM_EQL));
    EXPECT_TRUE(allBytes(*m.SelectImage(), 0));
    EXPECT_FALSE(m.SelectDisabled(0));
    // Corners far outside select the whole channel.
    ASSERT_TRUE(m.EventSelectRect(0, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, BM_EQL));
    EXPECT_TRUE(allBytes(*m.SelectImage(), 255));
    // An entry not in use is refused.
    EXPECT_FALSE(m.EventSelectRect(1, 0, 0, 2, 2, BM_EQL));
    EXPECT_FALSE(m.EventSelectRect(-1, 0, 0, 2, 2, BM_EQL));
}

TEST(SelectMngTest, PolygonLineAndCircle) {
    TSelectMng m(8, 8);
    // The square (2,2)-(5,2)-(5,5)-(2,5) closed by its first point.
    const sPos square[5] = {{2, 2}, {5, 2}, {5, 5}, {2, 5}, {0, 0}};
    ASSERT_TRUE(m.EventSelectPoly(0, square, 4, BM_XOR));
    EXPECT_FALSE(m.SelectDisabled(0));
    EXPECT_TRUE(m.SelectOn(3, 3));
    EXPECT_TRUE(m.SelectOn(4, 4));
    EXPECT_FALSE(m.SelectOn(0, 0));
    EXPECT_FALSE(m.SelectOn(7, 7));
    EXPECT_FALSE(m.SelectOn(6, 3));
    // A line along row 1 of width 2 replaces the square.
    ASSERT_TRUE(m.EventSelectLine(0, 0, 1, 7, 1, 2, BM_ADD));
    EXPECT_TRUE(m.SelectOn(3, 1));
    EXPECT_FALSE(m.SelectOn(3, 4));
    EXPECT_FALSE(m.SelectOn(3, 6));
    // A circle of radius 2 round (4, 4): its centre is selected, the far corner not.
    ASSERT_TRUE(m.EventSelectCircle(0, 4, 4, 2, BM_SUB));
    EXPECT_TRUE(m.SelectOn(4, 4));
    EXPECT_FALSE(m.SelectOn(0, 0));
    EXPECT_FALSE(m.SelectOn(3, 0));
}

TEST(SelectMngTest, AllDisabledAndClampedLookups) {
    TSelectMng m(5, 3);
    ASSERT_TRUE(m.EventSelectAll(0));
    EXPECT_FALSE(m.SelectDisabled(0));
    EXPECT_TRUE(allBytes(*m.SelectImage(), 255));
    EXPECT_TRUE(allPixels(*m.SelectPreview(0), 0xFFFFFFFFu));
    for (int32_t y = -2; y <= 4; ++y)
        for (int32_t x = -2; x <= 6; ++x) EXPECT_TRUE(m.SelectOn(x, y));
    ASSERT_TRUE(m.EventSelectDisabled(0));
    EXPECT_TRUE(m.SelectDisabled(0));
    EXPECT_TRUE(allBytes(*m.SelectImage(), 0));
    for (int32_t y = -2; y <= 4; ++y)
        for (int32_t x = -2; x <= 6; ++x) EXPECT_FALSE(m.SelectOn(x, y));
    // A lookup outside the image reads the nearest edge byte.
    ASSERT_TRUE(m.EventSelectRect(0, 4, 0, 5, 3, BM_EQL));
    EXPECT_TRUE(m.SelectOn(100, 1));
    EXPECT_FALSE(m.SelectOn(-100, 1));
    EXPECT_EQ(m.GetUsedMemory(), 0u);
}

TEST(SelectMngTest, StockCopiesAndDisablesTheSource) {
    TSelectMng m(4, 4);
    ASSERT_TRUE(m.EventSelectRect(0, 0, 0, 2, 2, BM_EQL));
    ASSERT_TRUE(m.EventSelectStock(0));
    EXPECT_EQ(m.MaxSelect(), 1u);
    EXPECT_EQ(m.ActiveSelect(), 0u);
    // The source emptied and disabled, with a white thumbnail.
    EXPECT_TRUE(m.SelectDisabled(0));
    EXPECT_TRUE(allBytes(*m.SelectImage(), 0));
    EXPECT_TRUE(allPixels(*m.SelectPreview(0), 0xFFFFFFFFu));
    // The new entry holds the copy, enabled, with the black thumbnail blended over white.
    EXPECT_FALSE(m.SelectDisabled(1));
    m.EventSelectActive(1);
    EXPECT_EQ(m.ActiveSelect(), 1u);
    const std::vector<std::string> copied = {"##..", "##..", "....", "...."};
    EXPECT_EQ(rows(*m.SelectImage()), copied);
    EXPECT_TRUE(allPixels(*m.SelectPreview(1), 0xFF000000u));
    // An index above MaxSelect or negative leaves the active entry alone.
    m.EventSelectActive(2);
    EXPECT_EQ(m.ActiveSelect(), 1u);
    m.EventSelectActive(-1);
    EXPECT_EQ(m.ActiveSelect(), 1u);
    // Stocking an entry not in use is refused.
    EXPECT_FALSE(m.EventSelectStock(5));
    EXPECT_EQ(m.MaxSelect(), 1u);
}

TEST(SelectMngTest, StockIsRefusedWhenTheTableIsFull) {
    TSelectMng m(2, 2);
    // Entries 1 .. 31 can be taken; the 32nd stock finds no free entry.
    for (uint32_t i = 1; i < 32; ++i) {
        ASSERT_TRUE(m.EventSelectStock(0));
        EXPECT_EQ(m.MaxSelect(), i);
    }
    ASSERT_TRUE(m.EventSelectAll(0));
    EXPECT_FALSE(m.EventSelectStock(0));
    EXPECT_EQ(m.MaxSelect(), 31u);
    EXPECT_EQ(m.ActiveSelect(), 0u);
    // Nothing changed: entry 0 keeps its selection.
    EXPECT_FALSE(m.SelectDisabled(0));
    EXPECT_TRUE(allBytes(*m.SelectImage(), 255));
    EXPECT_NE(m.SelectPreview(31), nullptr);
}

TEST(SelectMngTest, ResizeEmptiesTheEntriesUpToTheActiveOne) {
    TSelectMng m(4, 4);
    ASSERT_TRUE(m.EventSelectStock(0));
    ASSERT_TRUE(m.EventSelectAll(1));
    ASSERT_TRUE(m.EventSelectAll(0));
    m.Resize(6, 2);
    EXPECT_EQ(m.width(), 6);
    EXPECT_EQ(m.height(), 2);
    // The active entry 0: a new image of the new size, disabled, a new thumbnail.
    EXPECT_TRUE(m.SelectDisabled(0));
    EXPECT_EQ(m.SelectImage()->m_dwWidth, 6);
    EXPECT_EQ(m.SelectImage()->m_dwHeight, 2);
    EXPECT_TRUE(allBytes(*m.SelectImage(), 0));
    // 2 < 6: q = 8, 2 x 8 = 16, so 48 x 17.
    EXPECT_EQ(m.SelectPreview(0)->m_dwWidth, 48);
    EXPECT_EQ(m.SelectPreview(0)->m_dwHeight, 17);
    // Entry 1 lies above the active entry: untouched.
    EXPECT_FALSE(m.SelectDisabled(1));
    m.EventSelectActive(1);
    EXPECT_EQ(m.SelectImage()->m_dwWidth, 4);
    EXPECT_TRUE(allBytes(*m.SelectImage(), 255));
}

TEST(SelectMngTest, DoNothingOperations) {
    TSelectMng m(3, 3);
    ASSERT_TRUE(m.EventSelectAll(0));
    m.ClearSelect(0, 0, 0, 3, 3);
    m.EventSelectMove(0, 1, 1);
    EXPECT_TRUE(allBytes(*m.SelectImage(), 255));
    EXPECT_FALSE(m.SelectDisabled(0));
    EXPECT_EQ(m.SelectAnts()->m_bufnum, 0);
    EXPECT_TRUE(m.SelectAnts()->m_antbuf.empty());
}

}  // namespace
