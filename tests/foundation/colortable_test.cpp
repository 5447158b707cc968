/*
 * Checks the helpers that build, alter, compare and search colour tables, with expected values
 * that fix the direction of rounding as well as the results. Destination entries are often preset
 * to marker values such as 0xEE, so a write to an alpha byte or to an entry that must be left
 * alone shows up. Counts of zero or one, reversed ranges and indices outside the table are
 * exercised beside the normal cases.
 */
#include "foundation/colortable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ColorTable, LerpColor) {
    EXPECT_EQ(lerpColor(0x00000000, 0xFFFFFFFF, 1, 2), 0x7F7F7F7Fu);  // 255 / 2 = 127
    EXPECT_EQ(lerpColor(0x000000FF, 0x00000000, 1, 3), 0x000000AAu);  // 255 - 85
    // 10 + (-10) / 3: toward zero, 10 - 3 = 7.
    EXPECT_EQ(lerpColor(0x0000000A, 0, 1, 3), 0x00000007u);
    EXPECT_EQ(lerpColor(0x11223344, 0x55667788, 0, 5), 0x11223344u);
    EXPECT_EQ(lerpColor(0x11223344, 0x55667788, 5, 5), 0x55667788u);
    // A zero divisor yields the first colour instead of dividing.
    EXPECT_EQ(lerpColor(0x11223344, 0x55667788, 1, 0), 0x11223344u);
}

// Unlike lerpColor, which truncates the scaled difference toward zero, this shifts the whole
// weighted sum right and so rounds the result down; the same 10 to 0 step at 1/3 gives 6 here and
// 7 there.
TEST(ColorTable, LerpColorFix) {
    // Weight 65536 / 2 = 32768: 255 x 32768 >> 16 = 127.
    EXPECT_EQ(lerpColorFix(0x00000000, 0xFFFFFFFF, 1, 2), 0x7F7F7F7Fu);
    // Weight 21845: (10 x 65536 - 10 x 21845) >> 16 = 436910 >> 16 = 6.
    EXPECT_EQ(lerpColorFix(0x0000000A, 0, 1, 3), 0x00000006u);
    EXPECT_EQ(lerpColorFix(0x11223344, 0x55667788, 5, 5), 0x55667788u);
}

TEST(ColorTable, MakeGreyRamp) {
    std::vector<sBGRA> t(5, sBGRA{9, 9, 9, 0xEE});
    makeGreyRamp(t.data(), 5);
    const uint8_t want[5] = {0, 63, 127, 191, 255};  // i x 255 div 4
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(t[i].B, want[i]);
        EXPECT_EQ(t[i].G, want[i]);
        EXPECT_EQ(t[i].R, want[i]);
        EXPECT_EQ(t[i].A, 0xEE);
    }
    sBGRA one{9, 9, 9, 9};
    makeGreyRamp(&one, 1);  // no step to divide by
    // The single entry becomes black while its alpha of 9 is kept.
    EXPECT_EQ(one.word(), 0x09000000u);
    makeGreyRamp(nullptr, 0);
}

TEST(ColorTable, TableToGrey) {
    // Byte 0 carries the weight 299 whatever the order of the table.
    sBGRA t[3] = {{255, 0, 0, 1}, {0, 255, 0, 2}, {0, 0, 255, 3}};
    tableToGrey(t, 3);
    EXPECT_EQ(t[0].word(), 0x014C4C4Cu);  // 299 x 255 / 1000 = 76
    EXPECT_EQ(t[1].word(), 0x02959595u);  // 587 x 255 / 1000 = 149
    EXPECT_EQ(t[2].word(), 0x031D1D1Du);  // 114 x 255 / 1000 = 29
}

TEST(ColorTable, FillLinearLUTWraps) {
    // Entries are bytes, so the sequence runs modulo 256: 250 + 2 x 3 = 256 is stored as 0, and 1
    // - 2 = -1 as 255.
    uint8_t lut[4];
    fillLinearLUT(lut, 4, 250, 3);
    EXPECT_EQ(lut[0], 250);
    EXPECT_EQ(lut[1], 253);
    EXPECT_EQ(lut[2], 0);
    EXPECT_EQ(lut[3], 3);
    fillLinearLUT(lut, 3, 1, -1);
    EXPECT_EQ(lut[0], 1);
    EXPECT_EQ(lut[1], 0);
    EXPECT_EQ(lut[2], 255);
}

TEST(ColorTable, ApplyLUTs) {
    uint8_t inv[256], same[256], seven[256];
    for (int i = 0; i < 256; ++i) inv[i] = uint8_t(255 - i), same[i] = uint8_t(i), seven[i] = 7;
    sBGRA t[2] = {{10, 20, 30, 40}, {0, 255, 1, 2}};
    // The tables apply to B, G and R in that order, and alpha has none: B 10 becomes 245, G 20
    // stays, R 30 becomes 7 and A 40 is kept.
    applyLUTs(t, 2, inv, same, seven);
    EXPECT_EQ(t[0].word(), sBGRA({245, 20, 7, 40}).word());
    EXPECT_EQ(t[1].word(), sBGRA({255, 255, 7, 2}).word());
}

TEST(ColorTable, RampColorTable) {
    std::vector<sBGRA> t(5, sBGRA{1, 1, 1, 0xEE});
    t[0] = {0, 100, 255, 0};
    t[4] = {100, 0, 255, 0};
    rampColorTable(t.data(), 5, 4, 0);  // swapped
    // Steps of +25 and -25 per entry.
    const uint8_t wantB[3] = {25, 50, 75}, wantG[3] = {75, 50, 25};
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(t[i].B, wantB[i - 1]);
        EXPECT_EQ(t[i].G, wantG[i - 1]);
        EXPECT_EQ(t[i].R, 255);
        // Both end entries have alpha 0, so finding 0xEE here proves that alpha is not
        // interpolated.
        EXPECT_EQ(t[i].A, 0xEE);
    }

    // 0 -> 10 over 3: step 655360 / 3 = 218453: 3.33 -> 3, 6.67 -> 6. Down: step -218453:
    // 436907 -> 6, 218454 -> 3.
    sBGRA u[4] = {{0, 10, 0, 0}, {}, {}, {10, 0, 0, 0}};
    rampColorTable(u, 4, 0, 3);
    EXPECT_EQ(u[1].B, 3);
    EXPECT_EQ(u[2].B, 6);
    EXPECT_EQ(u[1].G, 6);
    EXPECT_EQ(u[2].G, 3);
}

TEST(ColorTable, RampColorTableLeavesNeighboursAndBadIndices) {
    sBGRA t[3] = {{0, 0, 0, 0}, {9, 9, 9, 9}, {200, 200, 200, 0}};
    rampColorTable(t, 3, 0, 1);  // one apart: nothing between
    rampColorTable(t, 3, 1, 2);
    // Index 3 equals the count, one past the last entry. This call and the next with -1 must
    // return without writing, so entry 1 still holds its nines.
    rampColorTable(t, 3, 0, 3);  // outside the table
    rampColorTable(t, 3, -1, 2);
    EXPECT_EQ(t[1].word(), 0x09090909u);
}

TEST(ColorTable, FillAndCopy) {
    uint32_t a[3] = {}, b[3] = {};
    fillColors(a, 3, 0x12345678);
    copyColors(b, a, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b[i], 0x12345678u);
}

TEST(ColorTable, ColorsEqual) {
    const uint32_t a[2] = {0x00112233, 0x00445566};
    const uint32_t b[2] = {0xFF112233, 0x00445566};  // differs only in byte 3
    const uint32_t c[2] = {0x00112233, 0x00445567};
    EXPECT_EQ(colorsEqual(a, b, 2), 1);
    EXPECT_EQ(colorsEqual(a, c, 2), 0);
    // The differing entry is at index 1, beyond a count of 1, and an empty range counts as equal.
    EXPECT_EQ(colorsEqual(a, c, 1), 1);
    EXPECT_EQ(colorsEqual(a, c, 0), 1);
}

TEST(ColorTable, NearestAndFarthest) {
    const uint32_t t[5] = {0x00FF0000, 0x000000FF, 0x00808080, 0x000000FF, 0x00000000};
    // The top byte 0xAA of the wanted colour takes no part in the distance, and the equal entry at
    // index 3 loses to index 1.
    EXPECT_EQ(nearestColor(t, 5, 0xAA0000FF), 1);  // exact match, first occurrence
    // Black is 3 x 16 x 16 = 768 away, while the grey 0x808080 is 3 x 112 x 112 = 37632 away.
    EXPECT_EQ(nearestColor(t, 5, 0x00101010), 4);
    EXPECT_EQ(farthestColor(t, 5, 0x00FFFFFF), 4);
    // Ties keep the first: (10, 0, 0) and (0, 10, 0) are both 100 from black.
    const uint32_t tie[2] = {0x0000000A, 0x00000A00};
    EXPECT_EQ(nearestColor(tie, 2, 0), 0);
    EXPECT_EQ(farthestColor(tie, 2, 0), 0);
    // An empty table also gives index 0, so the result alone can't tell a caller that nothing was
    // found; the count has to be checked first.
    EXPECT_EQ(nearestColor(t, 0, 0), 0);
    EXPECT_EQ(farthestColor(t, 0, 0), 0);
}

}  // namespace
