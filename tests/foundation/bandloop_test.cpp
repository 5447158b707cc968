// The codecs below the pool run their bands through it.

#include <gtest/gtest.h>

#include "foundation/parallel.h"
#include "platform/bandloop.h"

namespace {

TEST(BandLoop, TheCodecsRunTheirBandsThroughThePool) {
    const platform::fptrBandLoop set = platform::setBandLoop(nullptr);
    platform::setBandLoop(set);
    EXPECT_EQ(set, &parallelForRange);
}

}  // namespace
