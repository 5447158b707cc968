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

#include "document/dabspans5.h"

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

TEST(DabSpans5, CoverEqualsTheSpanBySpanSum) {
    std::mt19937 rng(20261227);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int64_t compared = 0;
    for (int32_t dab = 0; dab < 3000; ++dab) {
        const int32_t w = 64;
        const float sx = 0.2f + 12.0f * unit(rng);
        const float sy = 0.2f + 12.0f * unit(rng);
        const float k = dab % 3 == 0 ? 0.0f : 2.0f * unit(rng) - 1.0f;
        // A third of the dabs lie over the left edge of the target.
        const float cx = dab % 3 == 1 ? 3.0f * unit(rng) - 1.0f : 16.0f + 30.0f * unit(rng);
        const float cy = 20.0f + unit(rng);
        const int32_t boxL = std::max(0, int32_t(std::floor(cx - sx - std::fabs(k * sy))));
        const int32_t boxR = std::min(w, int32_t(std::ceil(cx + sx + std::fabs(k * sy))));
        if (boxL >= boxR) continue;
        const SDabRowSetup5 setup{cx,
                                  cy,
                                  sx,
                                  sy,
                                  sy * sy,
                                  0.0f,
                                  float(boxL),
                                  float(boxR) - 1.0f / 6.0f,
                                  float(boxR) * 6.0f - 1.0f,
                                  float(w) * 6.0f - 7.0f};
        for (int32_t j = int32_t(std::floor(cy - sy)); j < int32_t(std::ceil(cy + sy)); ++j) {
            SDabRowSetup5 row = setup;
            row.off = k * (cy - float(j));
            SDabSpans5 sp;
            float lowL6 = 0.0f, highR6 = 0.0f;
            if (!dabRowSpans5(sp, j, row, lowL6, highR6)) continue;
            for (int32_t i = boxL - 1; i <= boxR; ++i) {
                const SDabCover5 want = coverByDefinition(sp, i, sy);
                const SDabCover5 got = dabCover5(sp, i, sy);
                ASSERT_EQ(got.count, want.count) << dab << " " << j << " " << i;
                ASSERT_EQ(dabCoveredWhole5(sp, i), want.count == 36) << dab << " " << j << " " << i;
                if (want.rMax == -INFINITY) continue;  // no span reaches the pixel
                ++compared;
                ASSERT_EQ(got.rMax, want.rMax) << dab << " " << j << " " << i;
                ASSERT_EQ(got.lMin, want.lMin) << dab << " " << j << " " << i;
                ASSERT_EQ(got.vmax, want.vmax) << dab << " " << j << " " << i;
                ASSERT_EQ(got.vmin, want.vmin) << dab << " " << j << " " << i;
            }
        }
    }
    EXPECT_GT(compared, 100000);
}

}  // namespace
