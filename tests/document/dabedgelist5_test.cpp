// The values of gathered edge pixels: worked by hand for a few pixels, and four (and eight) at a
// time equal to one at a time over many random pixels, maps and opacities (lanes past the list's
// end included).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "document/pen/dabedgelist5.h"
#include "document/pen/dabputs5.h"
#include "paint/distancetable.h"

namespace {

const ADistanceTable& distances() {
    static const ADistanceTable t;
    return t;
}

// An alpha table of 11 entries: 0, 20, .., 200.
const uint32_t kMap[11] = {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200};

SDabEdgeTables5 tables(float sx, float sy, float p, bool antiOff = false) {
    return {sx, sy, p, distances().data(), kMap, 10, antiOff};
}

struct SHandCase {
    int32_t count;
    float hsum, vsum;  // sums of the extents
    float p;
    uint32_t value;
};

TEST(DabEdgeList5, ValuesWorkedByHand) {
    // sx = sy = 8: half the sum |hsum| / 2 = 4 is index 256, the distance [0][256] = 0.5, the
    // map's index round(10 x 0.5) = 5 gives 100.  (18 x 100 + 35) div 36 = 50; x 0.5 = 25.
    // A distance of [256][256] = 0.7071 gives index round(7.071) = 7, alpha 140:
    //   count 35: (4900 + 35) div 36 = 137.
    // count 1 with alpha 20 (index 1: distance 0.1, hsum 1.6 -> index 51.2 -> 51, d = 0.0996 ->
    //   round(0.996) = 1): (20 + 35) div 36 = 1, and round(1 x 0.5) = 0 (half to even).
    // The far rim: |hsum| / 2 = 9 > 8 gives index 512 and d = 1, the map's end 200:
    //   count 9: (1800 + 35) div 36 = 50.
    // A count of 1 with alpha 0 still puts the least alpha 1.
    const SHandCase cases[] = {
        {18, 8.0f, 0.0f, 1.0f, 50}, {18, -8.0f, 0.0f, 0.5f, 25}, {35, 8.0f, 8.0f, 1.0f, 137},
        {1, 1.6f, 0.0f, 0.5f, 0},   {1, 1.6f, 0.0f, 1.0f, 1},    {9, 18.0f, 0.0f, 1.0f, 50},
        {1, 0.0f, 0.0f, 1.0f, 1},   {18, 8.0f, 0.0f, 3.0f, 150}, {18, 8.0f, 0.0f, -1.0f, 0},
    };
    for (const SHandCase& c : cases) {
        SDabEdgeList5 one;
        one.add(3, 4, c.count, c.hsum, c.vsum);
        dabEdgeValues5(tables(8.0f, 8.0f, c.p), one);
        EXPECT_EQ(one.value[0], c.value) << c.count << " " << c.hsum << " " << c.p;
        EXPECT_EQ(dabEdgeValue5(tables(8.0f, 8.0f, c.p), c.count, c.hsum, c.vsum), c.value);
    }
}

// Every count with every table value: max(1, ceil(count x alpha / 36)), at opacity 1.
TEST(DabEdgeList5, EveryCountWithEveryAlpha) {
    for (uint32_t alpha = 0; alpha < 256; ++alpha) {
        const uint32_t map[1] = {alpha};
        const SDabEdgeTables5 t{3.0f, 3.0f, 1.0f, distances().data(), map, 0, false};
        SDabEdgeList5 list;
        for (int32_t count = 1; count <= 35; ++count) list.add(count, 0, count, 1.0f, 1.0f);
        dabEdgeValues5(t, list);
        for (int32_t count = 1; count <= 35; ++count) {
            const uint32_t want = std::max<uint32_t>(1, (uint32_t(count) * alpha + 35) / 36);
            ASSERT_EQ(list.value[count - 1], want) << count << " " << alpha;
        }
    }
}

TEST(DabEdgeList5, AntiAliasingOffPutsTheFullValue) {
    SDabEdgeList5 list;
    list.add(0, 0, 1, 100.0f, 100.0f);
    list.add(1, 0, 35, 0.0f, 0.0f);
    dabEdgeValues5(tables(4.0f, 4.0f, 0.6f, true), list);
    EXPECT_EQ(list.value[0], 153u);  // round(255 x 0.6)
    EXPECT_EQ(list.value[1], 153u);
}

// Four at a time, and eight at a time where the machine has the wide form.
TEST(DabEdgeList5, FourAtATimeEqualsOneAtATime) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int32_t> count(1, 35);
    std::vector<uint32_t> map(1024);
    for (uint32_t& v : map) v = uint32_t(rng() % 256);
    for (int32_t round = 0; round < 400; ++round) {
        const float sx = 0.17f + 200.0f * unit(rng) * unit(rng);
        const float sy = 0.17f + 200.0f * unit(rng) * unit(rng);
        const float p = round % 5 == 0 ? 2.5f * unit(rng) - 0.5f : unit(rng);
        const int32_t mapMax = int32_t(rng() % 1024);
        const SDabEdgeTables5 t{sx, sy, p, distances().data(), map.data(), mapMax, false};
        SDabEdgeList5 list;
        const int32_t n = 1 + int32_t(rng() % SDabEdgeList5::kMax);
        for (int32_t k = 0; k < n; ++k)
            list.add(k, 0, count(rng), (4.2f * unit(rng) - 2.1f) * sx,
                     (4.2f * unit(rng) - 2.1f) * sy);
        SDabEdgeList5 wide = list;
        dabEdgeValues5(t, list);
        for (int32_t k = 0; k < n; ++k)
            ASSERT_EQ(list.value[k], dabEdgeValue5(t, list.count[k], list.hsum[k], list.vsum[k]))
                << round << " " << k;
#if defined(__GNUC__) && defined(__x86_64__)
        if (!dabWide5()) continue;
        dabEdgeValuesWide5(t, wide);
        for (int32_t k = 0; k < n; ++k)
            ASSERT_EQ(wide.value[k], list.value[k]) << round << " " << k;
#endif
    }
}

}  // namespace
