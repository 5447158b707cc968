#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/tmtc.h"
#include "paint/distancetable.h"
#include "paint/grademap.h"
#include "paint/grademap5.h"
#include "paint/grademapobj.h"

namespace {

std::vector<int32_t> gradeTable(SGradeMapParam p, int32_t n) {
    std::vector<int32_t> t(size_t(n), -1);
    buildGradeTables(t.data(), n, p);
    return t;
}

TEST(GradeFunc, CurvesAtChosenPoints) {
    EXPECT_NEAR(gradeFuncCircle(0.6f), 0.8f, 1e-6);    // sqrt(1 - 0.36)
    EXPECT_NEAR(gradeFuncSquare(0.5f), 0.75f, 1e-6);   // 1 - 0.25
    EXPECT_NEAR(gradeFuncRoundTop(0.5f), 0.5f, 1e-6);  // 0.25 - 0.75 + 1
    EXPECT_NEAR(gradeFuncLinear(0.25f), 0.75f, 1e-6);  // 1 - 0.25
    EXPECT_NEAR(gradeFuncPinTop(0.4f), 0.2f, 1e-6);    // 1 - sqrt(1 - 0.36)
    EXPECT_NEAR(gradeFuncGamma(0.5f), 0.3f, 1e-6);     // 0.5 ^ log0.5(0.3)
    EXPECT_FLOAT_EQ(gradeFuncGamma(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(gradeFuncGamma(0.0f), 1.0f);
}

TEST(GradeFunc, TypeByteIsMaskedAndUnknownIsLinear) {
    EXPECT_EQ(getGradeFunc(0x83), &gradeFuncLinear);
    EXPECT_EQ(getGradeFunc(7), &gradeFuncLinear);
    EXPECT_EQ(getGradeFunc(0x80), &gradeFuncCircle);
    EXPECT_EQ(getGradeFunc(GMAP_GAMMA), &gradeFuncGamma);
    EXPECT_EQ(getGradeFunc(GMAP_PINTOP), &gradeFuncPinTop);
}

TEST(GradeTables, LinearEndsAndMiddle) {
    const std::vector<int32_t> t = gradeTable({GMAP_LINEAR, 0, 0}, 2048);
    EXPECT_EQ(t[0], kGradeFull);
    EXPECT_EQ(t[2047], 0);
    // trunc((1 - 1023/2047) x 16711680), in float as the table computes it.
    const float h = 1.0f - 1023.0f / 2047.0f;
    EXPECT_EQ(t[1023], int32_t(h * 65536.0f * 255.0f));
}

TEST(GradeTables, FlatCoreAndFloor) {
    // 1023 / 2047 is just under 0.5: inside the core; 1024 / 2047 is beyond it.
    const std::vector<int32_t> core = gradeTable({GMAP_LINEAR, 500, 0}, 2048);
    for (int32_t i = 0; i <= 1023; ++i) ASSERT_EQ(core[size_t(i)], kGradeFull) << i;
    EXPECT_LT(core[1024], kGradeFull);
    for (eGradeMap m :
         {GMAP_CIRCLE, GMAP_SQUARE, GMAP_ROUNDTOP, GMAP_LINEAR, GMAP_GAMMA, GMAP_PINTOP}) {
        const std::vector<int32_t> all = gradeTable({m, 0, 1000}, 64);
        for (int32_t v : all) ASSERT_EQ(v, kGradeFull) << int(m);
    }
    // A floor of 0.5 lifts the rim to half density.
    EXPECT_EQ(gradeTable({GMAP_LINEAR, 0, 500}, 5)[4], kGradeFull / 2);
}

TEST(GradeMapParam, SettersClampAndInitDefaults) {
    SGradeMapParam p{GMAP_CIRCLE, 7, 7};
    gradeMapParamInit(p);
    EXPECT_TRUE(gradeMapParamEqual(p, SGradeMapParam{GMAP_LINEAR, 0, 0}));
    EXPECT_FLOAT_EQ(gradeMapParamSetFlatRate(p, 1.5f), 0.0f);
    EXPECT_EQ(p.flatRate, 1000);
    EXPECT_FLOAT_EQ(gradeMapParamSetAddRate(p, 0.2504f), 0.0f);  // trunc(250.4 + 0.5)
    EXPECT_EQ(p.addRate, 250);
    EXPECT_FLOAT_EQ(gradeMapParamSetAddRate(p, -1.0f), 0.25f);
    EXPECT_EQ(p.addRate, 0);
    EXPECT_EQ(gradeMapParamGetFlatRatePercent(p), 100);
    EXPECT_FLOAT_EQ(gradeMapParamGetFlatRate(p), 1.0f);
    EXPECT_FALSE(gradeMapParamEqual(p, SGradeMapParam{GMAP_CIRCLE, 1000, 0}));
}

TEST(GradeMapObj, RebuildsOnlyOnChange) {
    CGradeMapObj obj(2048);
    ASSERT_TRUE(obj.enable);
    EXPECT_EQ(obj.mapMaxIdx, 2047);
    EXPECT_EQ(obj.getMapTable()[2047], 0);
    const SGradeMapParam same{GMAP_LINEAR, 0, 0};
    EXPECT_FALSE(obj.setParam(&same));
    const SGradeMapParam floor{GMAP_LINEAR, 0, 1000};
    EXPECT_TRUE(obj.setParam(&floor));
    EXPECT_EQ(obj.getMapTable()[2047], kGradeFull);
    EXPECT_FALSE(obj.setParam(nullptr));
    CGradeMapObj none(0);
    EXPECT_FALSE(none.enable);
    EXPECT_FALSE(none.buildMap());
}

uint32_t rgb(const TMTC& tc, int32_t x, int32_t y) {
    return tc.getColor(x, y) & 0xFFFFFF;
}

TEST(GradeMapObj, BarGraphOfFullDensity) {
    CGradeMapObj obj(16);
    const SGradeMapParam full{GMAP_LINEAR, 0, 1000};
    obj.setParam(&full);
    // Width 6: bars in columns 0..2 and mirrored in 5..3, each the full height.
    TMTC even(6, 4);
    even.fillAll(0);
    EXPECT_TRUE(obj.makeImage(even, 0xFF0000));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(rgb(even, x, y), 0xFF0000u) << x << "," << y;
    // Width 7: only the left half (columns 0..2) is drawn.
    TMTC odd(7, 4);
    odd.fillAll(0);
    EXPECT_TRUE(obj.makeImage(odd, 0xFF0000));
    for (int32_t x = 0; x < 7; ++x) EXPECT_EQ(rgb(odd, x, 0), x < 3 ? 0xFF0000u : 0u) << x;
    // Width 2 is too narrow.
    const sBox narrow{0, 0, 2, 4};
    EXPECT_FALSE(obj.makeImage(even, &narrow, 0x00FF00));
    EXPECT_EQ(rgb(even, 0, 0), 0xFF0000u);
}

TEST(GradeMap5, LinearEntries) {
    struct Case {
        const char* what;
        SGradeMapParam p;
        int32_t index;
        uint32_t alpha;
    };
    // Linear curve: level k reaches entry trunc(k / 253 x 1023); entry 512 lies in level 127
    // (509..513), alpha 255 - 127.  Level 0 ends where the core ends, so level 1 (254) writes
    // the core's last entry again: entry 0 without a core, entry 511 = 1023 x 500 div 1000
    // with one.  The floor 500 gives 127: 128 x 127 div 254 + 127 = 191
    // and the rim 2 x 127 div 254 + 127 = 128.
    const Case cases[] = {
        {"centre", {GMAP_LINEAR, 0, 0}, 0, 254},
        {"middle", {GMAP_LINEAR, 0, 0}, 512, 128},
        {"rim", {GMAP_LINEAR, 0, 0}, 1023, 2},
        {"core", {GMAP_LINEAR, 500, 0}, 510, 255},
        {"core edge", {GMAP_LINEAR, 500, 0}, 511, 254},
        {"core rim", {GMAP_LINEAR, 500, 0}, 1023, 2},
        {"floor middle", {GMAP_LINEAR, 0, 500}, 512, 191},
        {"floor rim", {GMAP_LINEAR, 0, 500}, 1023, 128},
        {"round top centre", {GMAP_ROUNDTOP, 0, 0}, 0, 255},
        {"round top middle", {GMAP_ROUNDTOP, 0, 0}, 512, 76},
    };
    for (const Case& c : cases) {
        CGradeMapObj5 t(1024);
        t.setParam(&c.p);
        EXPECT_EQ(t.entry(c.index), c.alpha) << c.what;
    }
    CGradeMapObj5 core(1024);
    const SGradeMapParam half{GMAP_LINEAR, 500, 0};
    EXPECT_TRUE(core.setParam(&half));
    EXPECT_FALSE(core.setParam(&half));
    for (int32_t i = 0; i <= 510; ++i) ASSERT_EQ(core.entry(i), 255u) << i;
    EXPECT_EQ(core.getFlatRate(), 50);
}

TEST(GradeMap5, GetAlphaRoundsHalfToEvenAndStaysInTheTable) {
    CGradeMapObj5 t(1024);
    EXPECT_EQ(t.getAlpha(0.0f), 254u);
    EXPECT_EQ(t.getAlpha(1.0f), 2u);
    EXPECT_EQ(t.getAlpha(0.5f), t.entry(512));  // 511.5 rounds to the even 512
    EXPECT_EQ(t.getAlpha(3.0f), 2u);
    EXPECT_EQ(t.getAlpha(-1.0f), 254u);
    // Rates beyond 0..1000 read from a file are held to it and stay inside the table: a core
    // of the whole table, whose last entry every level writes again (the last one with 2).
    const SGradeMapParam wild{GMAP_CIRCLE, 5000, -300};
    EXPECT_TRUE(t.setParam(&wild));
    EXPECT_EQ(t.entry(1022), 255u);
    EXPECT_EQ(t.entry(1023), 2u);
}

TEST(DistanceTable, EntriesAndClampedIndices) {
    const ADistanceTable d;
    EXPECT_FLOAT_EQ(d.at(3, 4), 5.0f / 512.0f);
    EXPECT_FLOAT_EQ(d.at(512, 0), 1.0f);
    EXPECT_FLOAT_EQ(d.at(512, 512), std::sqrt(2.0f));
    // Indices beyond the 513 entries read the table's edge.
    EXPECT_FLOAT_EQ(d.at(600, 0), 1.0f);
    EXPECT_FLOAT_EQ(d.at(0, 100000), 1.0f);
    EXPECT_FLOAT_EQ(d.at(-5, 0), 0.0f);
    // round(5 x 512 / 10) = 256; round(20 x 512 / 10) = 1024 is held at 512.
    EXPECT_EQ(ADistanceTable::index(5.0f, 10.0f), 256);
    EXPECT_EQ(ADistanceTable::index(-20.0f, 10.0f), 512);
    EXPECT_EQ(ADistanceTable::index(1.0f, 0.0f), 512);
    EXPECT_FLOAT_EQ(d.lookup(5.0f, 0.0f, 10.0f, 10.0f), 0.5f);
    EXPECT_FLOAT_EQ(d.lookup(20.0f, 0.0f, 10.0f, 10.0f), 1.0f);
}

}  // namespace
