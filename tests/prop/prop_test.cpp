// Random editing runs, seed after seed, each checked by undo and redo step by step, on every
// thread against one, and saved and played back (tests/prop/prop_fixture.h).  The seeds are
// shared out among four tests, which CTest runs side by side.  PV_PROP_SEEDS sets how many
// seeds are tried (a few hundred by default, fewer under the sanitizers) and
// PV_PROP_FIRST_SEED the first one; one failing seed is tried again alone with
//
//     PV_PROP_FIRST_SEED=<seed> PV_PROP_SEEDS=1 test_prop

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/prop/prop_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define PV_PROP_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PV_PROP_SANITIZED 1
#endif
#endif

namespace {

#ifdef PV_PROP_SANITIZED
constexpr int64_t kDefaultSeeds = 48;
#else
constexpr int64_t kDefaultSeeds = 300;
#endif
constexpr int32_t kShares = 4;

class PropRunsTest : public prop::PropTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(PropRunsTest, UndoRedoThreadsAndReplaysAgree) {
    const int64_t count = prop::envNumber("PV_PROP_SEEDS", kDefaultSeeds);
    const int64_t first = prop::envNumber("PV_PROP_FIRST_SEED", 1);
    for (int64_t i = GetParam(); i < count; i += kShares) checkSeed(uint64_t(first + i));
}

INSTANTIATE_TEST_SUITE_P(Shares, PropRunsTest, ::testing::Range(0, kShares));

}  // namespace
