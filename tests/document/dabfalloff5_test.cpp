// The fall-off pixels of a row: which pixels get which value, where the run stops, and the
// table index of offsets that lie on a half.

#include "document/pen/dabfalloff5.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace {

// A put that records every value by pixel.
struct SRecordPut {
    std::map<int32_t, uint32_t>* got;
    void operator()(int32_t i, int32_t j, uint32_t value) const {
        EXPECT_EQ(j, 3);
        EXPECT_EQ(got->count(i), 0u) << "pixel " << i << " put twice";
        (*got)[i] = value;
    }
};

// A half size of 512 makes the scaled offset of pixel i |i + 0.5 - cx|, and in row 0 of the
// distance table (entry [a][0] = a / 512) an alpha table of 513 entries makes the alpha index
// the offset's index itself.  The alpha at index a is 7a mod 255, and 255 at index 150.
struct SFallOffRig {
    std::vector<uint32_t> map = std::vector<uint32_t>(ADistanceTable::kSide);
    SFallOffRig() {
        for (int32_t a = 0; a < ADistanceTable::kSide; ++a) map[size_t(a)] = uint32_t(7 * a % 255);
        map[150] = 255;
    }
    SDabFallOff5 fall(float cx, float p) const {
        return {0, map.data(), 512, cx, 0.0f, 512.0f, 1.0f, p, p >= 0.0f && p <= 1.0f, 3};
    }
};

// round(v / 2), halves to even.
uint32_t halfOf(uint32_t v) {
    return v % 4 == 3 ? v / 2 + 1 : v / 2;
}

struct SCase {
    float cx;
    int32_t from, n, step;
    int32_t wantCount;
};

TEST(DabFallOff5, PutsUpToTheFirstFullAlpha) {
    const SFallOffRig rig;
    // cx 0.5: pixel i at offset |i|.  From 0 rightwards the pixel at 150 is the first of alpha
    // 255 (past two runs of 64); from 149 leftwards through 0 it is -150; a run that ends
    // first is put whole; none at all puts nothing.
    const SCase cases[] = {{0.5f, 0, 200, 1, 150}, {0.5f, 149, 300, -1, 299}, {0.5f, 10, 5, 1, 5},
                           {0.5f, -3, 9, -1, 9},   {0.5f, 150, 4, -1, 0},     {0.5f, 7, 0, 1, 0},
                           {0.5f, 140, 13, 1, 10}};
    for (const bool wide : {true, false})
        for (const SCase& c : cases) {
            useWideDab5(wide);
            std::map<int32_t, uint32_t> got;
            const int32_t count = putDabFallOff5(rig.fall(c.cx, 0.5f), SRecordPut{&got}, c.from,
                                                 c.n, c.step, [](uint32_t) { return 999u; });
            useWideDab5(true);
            EXPECT_EQ(count, c.wantCount) << c.from << " " << c.step << " wide " << wide;
            ASSERT_EQ(int32_t(got.size()), count);
            for (int32_t k = 0; k < count; ++k) {
                const int32_t i = c.from + k * c.step;
                const uint32_t a = uint32_t(7 * (i < 0 ? -i : i) % 255);
                ASSERT_EQ(got.count(i), 1u) << i;
                EXPECT_EQ(got[i], halfOf(a)) << "pixel " << i;
            }
        }
}

// cx 0: pixel i at offset |i + 0.5|, a half, whose index rounds to the even neighbour: pixels
// 0 and 1 take index 0 and 2, pixel -1 index 0, pixel -2 index 2; the alpha 7a mod 255 at p 1.
TEST(DabFallOff5, OffsetsOnAHalfRoundToEven) {
    const SFallOffRig rig;
    // Pixels 5 .. -6: offsets 5.5, 4.5, .. 0.5, 0.5, 1.5, .. 5.5.
    const std::map<int32_t, uint32_t> want = {{5, 42},  {4, 28},  {3, 28},  {2, 14},
                                              {1, 14},  {0, 0},   {-1, 0},  {-2, 14},
                                              {-3, 14}, {-4, 28}, {-5, 28}, {-6, 42}};
    for (const bool wide : {true, false}) {
        useWideDab5(wide);
        std::map<int32_t, uint32_t> got;
        const int32_t count = putDabFallOff5(rig.fall(0.0f, 1.0f), SRecordPut{&got}, 5, 12, -1,
                                             [](uint32_t) { return 999u; });
        useWideDab5(true);
        EXPECT_EQ(count, 12) << "wide " << wide;
        EXPECT_EQ(got, want) << "wide " << wide;
    }
}

// With p outside 0..1 each alpha goes through the scale handed in.
TEST(DabFallOff5, OtherOpacitiesThroughTheScale) {
    const SFallOffRig rig;
    std::map<int32_t, uint32_t> got;
    EXPECT_EQ(putDabFallOff5(rig.fall(0.5f, 1.5f), SRecordPut{&got}, 147, 6, 1,
                             [](uint32_t a) { return a + 1000; }),
              3);
    const std::map<int32_t, uint32_t> want = {{147, 1009}, {148, 1016}, {149, 1023}};
    EXPECT_EQ(got, want);
}

#if defined(__SSE2__)
// The distances worked out in the lanes are the table's entries, bit for bit, over the whole
// table.
TEST(DabFallOff5, DistancesInLanesAreTheTableEntries) {
    const ADistanceTable table;
    for (int32_t b = 0; b < ADistanceTable::kSide; ++b) {
        const __m128 b2 = _mm_set1_ps(float(b * b));
        for (int32_t a = 0; a < ADistanceTable::kSide; a += 4) {
            alignas(16) float got[4];
            _mm_store_ps(got, dabfalloff5::distances4(
                                  _mm_cvtepi32_ps(_mm_setr_epi32(a, a + 1, a + 2, a + 3)), b2));
            for (int32_t l = 0; l < 4 && a + l < ADistanceTable::kSide; ++l) {
                const float want = table.at(a + l, b);
                ASSERT_EQ(std::memcmp(&got[l], &want, sizeof want), 0)
                    << "a " << a + l << " b " << b << ": " << got[l] << " " << want;
            }
        }
    }
}
#endif

}  // namespace

namespace {

// The one-pass interior puts what the two ends and the full run between them put: over
// interiors of every length up to the one-pass limit and at offsets where the alpha table (which
// is not monotone: 7a mod 255, with 255 at indices 150 and 160) has its full entries inside, at
// an end, twice, or not at all; with the wide form and without.
TEST(DabFallOff5, OnePassEqualsBothEndsAndTheRun) {
    SFallOffRig rig;
    rig.map[160] = 255;  // a second full entry ten pixels on
    auto scale = [](uint32_t a) { return a; };
    constexpr uint32_t kFull = 1000;  // told apart from every value of the table
    for (const bool wide : {true, false}) {
        useWideDab5(wide);
        for (const float cx : {0.5f, -118.5f, -140.5f, -145.5f, -149.5f, -150.5f, -155.5f, -160.5f,
                               -170.5f, 40.5f}) {
            for (int32_t n = 1; n <= kDabFallOffWhole5; ++n) {
                const SDabFallOff5 f = rig.fall(cx, 1.0f);
                std::map<int32_t, uint32_t> want, got;
                const int32_t last = n - 1;
                const int32_t il = putDabFallOff5(f, SRecordPut{&want}, 0, n, 1, scale);
                if (il <= last) {
                    const int32_t ir =
                        last - putDabFallOff5(f, SRecordPut{&want}, last, last - il, -1, scale);
                    for (int32_t i = il; i <= ir; ++i) want[i] = kFull;
                }
                putDabFallOffWhole5(f, SRecordPut{&got}, 0, n, scale, kFull);
                ASSERT_EQ(got, want) << cx << " " << n;
            }
        }
    }
    useWideDab5(true);
}

}  // namespace
