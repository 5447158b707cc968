// The cover of a pixel by a row's sub-row spans, against the cover worked out span by span from
// its definition: every span that reaches the pixel adds the ceiling of its part in sixths and
// widens the extents.  The rows are drawn at random over dabs of many shapes, shears and
// positions, some clipped by the target's left edge, so that the widest-span shortcut (and the
// narrowest span's test for a pixel covered whole) is taken over pixel 0, clipped ends, contact
// at a pixel edge and rows the ellipse only grazes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "document/pen/dabputs5.h"
#include "document/pen/dabspans5.h"
#include "document/pen/dabspanswide5.h"

namespace {

SDabCover5 coverByDefinition(const SDabSpans5& sp, int32_t i, float sy) {
    SDabCover5 c;
    c.vmax = -sy;
    c.vmin = sy;
    const float i6 = float(i) * 6.0f;
    const float i6e = i6 + 6.0f;
    for (int32_t s = 0; s < SDabSpans5::kSlots; ++s) {
        if (!(sp.l6[s] <= i6e && sp.r6[s] >= i6)) continue;
        c.count += int32_t(std::ceil(std::fmin(sp.r6[s], i6e) - std::fmax(sp.l6[s], i6)));
        c.rMax = std::fmax(c.rMax, std::fmin(sp.r[s], float(i + 1)));
        c.lMin = std::fmin(c.lMin, std::fmax(sp.l[s], float(i)));
        c.vmax = std::fmax(c.vmax, sp.v[s]);
        c.vmin = std::fmin(c.vmin, sp.v[s]);
    }
    return c;
}

// What the rows of a dab of centre (cx, cy) and half sizes (sx, sy) in the box boxL..boxR of a
// target w wide are made of, as the rasteriser sets them up.
SDabRowSetup5 rowSetup(float cx, float cy, float sx, float sy, int32_t boxL, int32_t boxR,
                       int32_t w) {
    return {cx,
            cy,
            sx,
            sy,
            sy * sy,
            0.0f,
            float(boxL),
            float(boxR) - 1.0f / 6.0f,
            float(boxR) * 6.0f - 1.0f,
            float(w) * 6.0f - 7.0f};
}

constexpr int32_t kTargetWidth = 64;

// f(sp, j, boxL, boxR, row, lowL6, highR6) for every row with spans of random dab number dab of
// many shapes and shears: a third of them over the left edge of the target, some centred on
// sixths or on a half pixel, where span ends meet pixel edges.
template <class F>
void forEachRandomRow(std::mt19937& rng, int32_t dab, const F& f) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float sx = 0.2f + 12.0f * unit(rng);
    const float sy = 0.2f + 12.0f * unit(rng);
    const float k = dab % 3 == 0 ? 0.0f : 2.0f * unit(rng) - 1.0f;
    float cx = dab % 3 == 1 ? 3.0f * unit(rng) - 1.0f : 16.0f + 30.0f * unit(rng);
    if (dab % 5 == 0) cx = std::round(cx * 6.0f) / 6.0f;
    const float cy = dab % 7 == 0 ? 20.5f : 20.0f + unit(rng);
    const int32_t boxL = std::max(0, int32_t(std::floor(cx - sx - std::fabs(k * sy))));
    const int32_t boxR = std::min(kTargetWidth, int32_t(std::ceil(cx + sx + std::fabs(k * sy))));
    if (boxL >= boxR) return;
    const SDabRowSetup5 setup = rowSetup(cx, cy, sx, sy, boxL, boxR, kTargetWidth);
    for (int32_t j = int32_t(std::floor(cy - sy)); j < int32_t(std::ceil(cy + sy)); ++j) {
        SDabRowSetup5 row = setup;
        row.off = k * (cy - float(j));
        SDabSpans5 sp;
        float lowL6 = 0.0f, highR6 = 0.0f;
        if (!dabRowSpans5(sp, j, row, lowL6, highR6)) continue;
        f(sp, j, boxL, boxR, row, lowL6, highR6);
    }
}

// The cover's fields alike, those of the extents only where a span reaches the pixel.
void expectSameCover(const SDabCover5& got, const SDabCover5& want, int32_t dab, int32_t j,
                     int32_t i) {
    ASSERT_EQ(got.count, want.count) << dab << " " << j << " " << i;
    ASSERT_EQ(got.rMax, want.rMax) << dab << " " << j << " " << i;
    ASSERT_EQ(got.lMin, want.lMin) << dab << " " << j << " " << i;
    if (want.rMax == -INFINITY) return;
    ASSERT_EQ(got.vmax, want.vmax) << dab << " " << j << " " << i;
    ASSERT_EQ(got.vmin, want.vmin) << dab << " " << j << " " << i;
}

TEST(DabSpans5, CoverEqualsTheSpanBySpanSum) {
    std::mt19937 rng(20261227);
    int64_t compared = 0;
    for (int32_t dab = 0; dab < 3000; ++dab) {
        forEachRandomRow(rng, dab,
                         [&](const SDabSpans5& sp, int32_t j, int32_t boxL, int32_t boxR,
                             const SDabRowSetup5& row, float, float) {
                             for (int32_t i = boxL - 1; i <= boxR; ++i) {
                                 const SDabCover5 want = coverByDefinition(sp, i, row.sy);
                                 expectSameCover(dabCover5(sp, i, row.sy), want, dab, j, i);
                                 ASSERT_EQ(dabCoveredWhole5(sp, i), want.count == 36)
                                     << dab << " " << j << " " << i;
                                 if (want.rMax != -INFINITY) ++compared;
                             }
                         });
    }
    EXPECT_GT(compared, 100000);
}

// The run covered whole against a scan of dabCoveredWhole5, and the counts beside it from the
// ends in whole sixths against dabCover5.
TEST(DabSpans5, WholeRunAndTheCoversBesideItEqualTheScan) {
    std::mt19937 rng(20261228);
    int64_t runs = 0, sides = 0;
    for (int32_t dab = 0; dab < 4000; ++dab) {
        forEachRandomRow(
            rng, dab,
            [&](SDabSpans5 sp, int32_t j, int32_t, int32_t, const SDabRowSetup5& row, float lowL6,
                float highR6) {
                const SDabRowEnds5 ends = dabRowEnds5(sp, lowL6, highR6);
                const int32_t first = ends.first;
                const int32_t last = ends.last;
                ASSERT_EQ(first, int32_t(std::floor(double(lowL6) / 6.0))) << dab << " " << j;
                ASSERT_EQ(last, int32_t(std::floor(double(highR6) / 6.0))) << dab << " " << j;
                int32_t wantFrom = last + 1, wantTo = -1;
                for (int32_t i = first; i <= last; ++i) {
                    if (!dabCoveredWhole5(sp, i)) continue;
                    wantFrom = std::min(wantFrom, i);
                    wantTo = i;
                }
                int32_t from = -7, to = -7;
                const bool got = dabWholeRun5(sp, ends, from, to);
                ASSERT_EQ(got, wantTo >= 0) << dab << " " << j;
                if (!got) return;
                ++runs;
                ASSERT_EQ(from, wantFrom) << dab << " " << j;
                ASSERT_EQ(to, wantTo) << dab << " " << j;
                dabSideEnds5(sp);
                for (int32_t i = std::max(first, 1); i < from; ++i, ++sides)
                    expectSameCover(dabCoverLeft5(sp, i, row.sy), dabCover5(sp, i, row.sy), dab, j,
                                    i);
                for (int32_t i = to + 1; i <= last; ++i, ++sides)
                    expectSameCover(dabCoverRight5(sp, i, row.sy), dabCover5(sp, i, row.sy), dab, j,
                                    i);
            });
    }
    EXPECT_GT(runs, 10000);
    EXPECT_GT(sides, 10000);
}

#if PV_DABSPANS5_WIDE
// The eight-slot forms against the four-slot ones, field for field.
[[gnu::target("avx2")]] void expectWideAlike(const SDabSpans5& sp, int32_t j, int32_t boxL,
                                             int32_t boxR, const SDabRowSetup5& row, float lowL6,
                                             float highR6, int32_t dab) {
    SDabSpans5 wide;
    float wideL6 = 0.0f, wideR6 = 0.0f;
    ASSERT_TRUE(dabRowSpansWide5(wide, j, row, wideL6, wideR6));
    ASSERT_EQ(wide.n, sp.n);
    ASSERT_EQ(wideL6, lowL6);
    ASSERT_EQ(wideR6, highR6);
    ASSERT_EQ(wide.lowL, sp.lowL);
    ASSERT_EQ(wide.highR, sp.highR);
    ASSERT_EQ(wide.highL6, sp.highL6);
    ASSERT_EQ(wide.lowR6, sp.lowR6);
    for (int32_t s = 0; s < 6; ++s) {
        ASSERT_EQ(wide.l6[s], sp.l6[s]) << dab << " " << j << " " << s;
        ASSERT_EQ(wide.r6[s], sp.r6[s]) << dab << " " << j << " " << s;
        ASSERT_EQ(wide.v[s], sp.v[s]) << dab << " " << j << " " << s;
        if (sp.l6[s] == INFINITY) continue;  // a span that does not count
        ASSERT_EQ(wide.l[s], sp.l[s]) << dab << " " << j << " " << s;
        ASSERT_EQ(wide.r[s], sp.r[s]) << dab << " " << j << " " << s;
    }
    SDabSpans5 narrow = sp;
    dabSideEnds5(narrow);
    dabSideEndsWide5(wide);
    for (int32_t i = boxL - 1; i <= boxR; ++i) {
        expectSameCover(dabCoverWide5(wide, i, row.sy), dabCover5(narrow, i, row.sy), dab, j, i);
        expectSameCover(dabCoverLeftWide5(wide, i, row.sy), dabCoverLeft5(narrow, i, row.sy), dab,
                        j, i);
        expectSameCover(dabCoverRightWide5(wide, i, row.sy), dabCoverRight5(narrow, i, row.sy), dab,
                        j, i);
    }
}

TEST(DabSpans5, WideFormsEqualTheNarrowOnes) {
    if (!dabWide5()) GTEST_SKIP() << "no AVX2 here";
    std::mt19937 rng(20261229);
    for (int32_t dab = 0; dab < 3000; ++dab) {
        forEachRandomRow(rng, dab,
                         [&](const SDabSpans5& sp, int32_t j, int32_t boxL, int32_t boxR,
                             const SDabRowSetup5& row, float lowL6, float highR6) {
                             expectWideAlike(sp, j, boxL, boxR, row, lowL6, highR6, dab);
                         });
    }
}
#endif

}  // namespace
