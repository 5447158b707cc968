// The pending part of the view: exactly the union of the boxes added, held as boxes that do
// not overlap.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/view/pendingviewarea.h"

namespace {

// Checks the pending area by brute force: each case's boxes are added to a fresh area, then the
// added and the held boxes are both painted onto a small pixel grid and compared. The second test
// looks at the number of boxes instead, since a pixel grid can't tell one box from several
// adjoining pieces.
constexpr int32_t kSide = 24;

// How many boxes cover each pixel of a kSide x kSide grid (the part inside it).
std::vector<int> coverage(const std::vector<sBox>& boxes) {
    std::vector<int> n(kSide * kSide, 0);
    // A box of zero or negative width or height covers nothing here, as its loops never run. Parts
    // off the grid are skipped, so {5, 5, 30, 3} counts for columns 5 to 23 only.
    for (const sBox& b : boxes)
        for (int32_t y = b.y; y < b.y + b.h; ++y)
            for (int32_t x = b.x; x < b.x + b.w; ++x)
                if (x >= 0 && y >= 0 && x < kSide && y < kSide) ++n[size_t(y * kSide + x)];
    return n;
}

TEST(PendingViewAreaTest, HoldsExactlyTheUnionWithoutOverlaps) {
    struct Case {
        const char* name;
        std::vector<sBox> added;
    };
    const std::vector<Case> cases = {
        {"one box", {{2, 3, 5, 4}}},
        {"the same box twice", {{2, 3, 5, 4}, {2, 3, 5, 4}}},
        {"a box inside one held", {{0, 0, 10, 10}, {2, 2, 3, 3}}},
        {"a box over one held", {{2, 2, 3, 3}, {0, 0, 10, 10}}},
        {"a cross", {{0, 8, 24, 4}, {10, 0, 4, 24}}},
        {"a box through the middle of one held", {{0, 0, 20, 20}, {5, 5, 30, 3}}},
        {"corners overlapping", {{0, 0, 8, 8}, {5, 5, 8, 8}, {3, 10, 8, 8}}},
        {"side by side", {{0, 0, 4, 4}, {4, 0, 4, 4}}},
        {"empty boxes", {{3, 3, 0, 5}, {3, 3, 5, -1}}},
        {"a stair of strokes",
         {{0, 0, 6, 6}, {2, 2, 6, 6}, {4, 4, 6, 6}, {6, 6, 6, 6}, {1, 5, 10, 2}, {0, 0, 3, 12}}},
    };
    for (const Case& c : cases) {
        CPendingViewArea area;
        for (const sBox& b : c.added) area.add(b);
        const std::vector<int> union1 = coverage(c.added);
        const std::vector<int> held = coverage(area.boxes());
        for (size_t i = 0; i < held.size(); ++i) {
            // Exactly 1 rules out overlaps (2 or more) as well as gaps. Pixel i is column i % 24,
            // row i / 24, so 50 is (2, 2).
            ASSERT_EQ(held[i], union1[i] > 0 ? 1 : 0) << c.name << " at pixel " << i;
        }
        // Taking empties the area, so held was counted before it.
        const std::vector<sBox> taken = area.take();
        EXPECT_TRUE(area.empty()) << c.name;
        EXPECT_EQ(coverage(taken), held) << c.name;
    }
}

TEST(PendingViewAreaTest, ABoxInsideOneHeldAddsNothing) {
    CPendingViewArea area;
    area.add({0, 0, 10, 10});
    area.add({1, 1, 2, 2});
    area.add({0, 0, 10, 10});
    EXPECT_EQ(area.count(), 1u);
    // A box over it replaces it.
    area.add({0, 0, 12, 12});
    // Fatal on failure, because the next line indexes the first box.
    ASSERT_EQ(area.count(), 1u);
    EXPECT_EQ(area.boxes()[0].w, 12);
}

}  // namespace
