// The in-line puts of the level-5 dabs: runs of one value.

#include "document/dabputs5.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A run at full coverage stores the colour with alpha 255; any other value goes pixel by pixel.
TEST(DabPuts5, OverRuns) {
    TMTC tc(6, 2);
    for (int32_t x = 0; x < 6; ++x) {
        *reinterpret_cast<uint32_t*>(tc.seek(x, 0)) = 0;
        *reinterpret_cast<uint32_t*>(tc.seek(x, 1)) = 0x80102030;
    }
    const SDabPutOver32 put{tc.FTCDS(), 0x00336699};
    put.run(1, 4, 1, 255);
    put.run(5, 5, 1, 0x100 + 255);  // only the low byte counts
    put.run(3, 2, 0, 255);          // empty
    const uint32_t want[6] = {0x80102030, 0xFF336699, 0xFF336699,
                              0xFF336699, 0xFF336699, 0xFF336699};
    for (int32_t x = 0; x < 6; ++x) {
        EXPECT_EQ(*reinterpret_cast<const uint32_t*>(tc.seek(x, 1)), want[x]) << x;
        EXPECT_EQ(*reinterpret_cast<const uint32_t*>(tc.seek(x, 0)), 0u) << x;
    }
    sBGRA half{0x30, 0x20, 0x10, 0x80};
    putAlphaOver(&half, 0x00336699, 100);
    put.run(0, 0, 1, 100);
    EXPECT_EQ(*reinterpret_cast<const uint32_t*>(tc.seek(0, 1)), half.word());
}

}  // namespace
