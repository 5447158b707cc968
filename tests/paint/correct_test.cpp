/*
 * Feeds pen samples to the stroke corrector and checks the segment it offers after each one. A
 * stroke begins with start; each add then moves the segment on, and getP0, getP1 and getLast read
 * its two ends and the newest raw sample.
 */
#include "paint/correct.h"

#include <gtest/gtest.h>

namespace {

// Only x is kept, as the samples lie on the line y = 0.
struct Seg {
    float x0, x1;
};

// Samples (0,0), (10,0), (20,0): averaging draws (0,0)-(5,0) and (5,0)-(12.5,0); raw draws
// (0,0)-(10,0) and (10,0)-(20,0).
TEST(CorrectTest, SegmentsOfBothTypes) {
    struct Case {
        eCorrectType type;
        Seg first, second;
    };
    // Averaging ends each segment halfway between the last end and the new sample: (0 + 10) / 2 =
    // 5, then (5 + 20) / 2 = 12.5.
    const Case cases[] = {{corAvr, {0, 5}, {5, 12.5f}}, {corRaw, {0, 10}, {10, 20}}};
    for (const Case& c : cases) {
        CCorrect cor;
        cor.setType(c.type);
        ASSERT_TRUE(cor.start());
        ASSERT_TRUE(cor.add({0, 0, 1}));
        SStrokeData p0, p1;
        ASSERT_TRUE(cor.add({10, 0, 1}));
        ASSERT_TRUE(cor.getP0(p0));
        ASSERT_TRUE(cor.getP1(p1));
        EXPECT_FLOAT_EQ(p0.x, c.first.x0);
        EXPECT_FLOAT_EQ(p1.x, c.first.x1);
        ASSERT_TRUE(cor.add({20, 0, 1}));
        ASSERT_TRUE(cor.getP0(p0));
        ASSERT_TRUE(cor.getP1(p1));
        EXPECT_FLOAT_EQ(p0.x, c.second.x0);
        EXPECT_FLOAT_EQ(p1.x, c.second.x1);
        ASSERT_TRUE(cor.getLast(p1));
        EXPECT_FLOAT_EQ(p1.x, 20);
        EXPECT_EQ(cor.count, 3);
    }
}

// The first sample carries pressure 0; averaging then halves the way to each new pressure.
TEST(CorrectTest, TheFirstSegmentStartsAtPressureZero) {
    CCorrect cor;
    ASSERT_TRUE(cor.start());
    cor.add({3, 4, 0.8f});
    SStrokeData d;
    ASSERT_TRUE(cor.getP0(d));
    EXPECT_FLOAT_EQ(d.x, 3);
    EXPECT_FLOAT_EQ(d.p, 0);
    cor.add({5, 4, 0.8f});
    ASSERT_TRUE(cor.getP1(d));
    EXPECT_FLOAT_EQ(d.x, 4);
    // Halfway from 0 to 0.8, just as x is halfway from 3 to 5.
    EXPECT_FLOAT_EQ(d.p, 0.4f);
}

TEST(CorrectTest, NothingBeforeStartOrForAnUnknownType) {
    CCorrect cor;
    SStrokeData d{7, 7, 7};
    EXPECT_FALSE(cor.isEnable());
    EXPECT_FALSE(cor.add({1, 1, 1}));
    EXPECT_FALSE(cor.getP1(d));
    // A failed read leaves the caller's value untouched.
    EXPECT_FLOAT_EQ(d.x, 7);
    ASSERT_TRUE(cor.start());
    EXPECT_TRUE(cor.isEnable());
    EXPECT_FALSE(cor.setType(corAvr));
    EXPECT_TRUE(cor.setType(corMaxNum));
    // The unknown type is accepted but disables the corrector, even after start.
    EXPECT_FALSE(cor.isEnable());
    EXPECT_FALSE(cor.getLast(d));
}

}  // namespace
