/*
 * Checks that packed data unpacks to the same bytes, that it stays within the ratio readers allow
 * for, and that packing on several threads at once gives identical results.
 */
#include "platform/blockpack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "platform/datapack.h"

namespace {

// Noise comes from a fixed seed, so each run packs the same bytes. Otherwise the values 0 to 4
// take turns in runs of 131, which pack well.
std::vector<uint8_t> sample(size_t n, bool noisy) {
    std::vector<uint8_t> v(n);
    std::mt19937 rng(99);
    for (size_t i = 0; i < n; ++i) v[i] = noisy ? uint8_t(rng()) : uint8_t((i / 131) % 5);
    return v;
}

TEST(BlockPack, TheUnpackerReadsWhatItPacks) {
    // Empty, one byte, noise (stored blocks), 64 uniform blocks of 4096 bytes (near the
    // deflate format's largest ratio, which the layered file's reader allows for).
    const std::vector<std::vector<uint8_t>> cases = {
        {}, {42}, sample(5000, true), sample(300000, false), std::vector<uint8_t>(64 * 4096, 7)};
    for (const std::vector<uint8_t>& src : cases) {
        SCOPED_TRACE(src.size());
        // Old content that packing must replace; left in front, it would spoil the header.
        std::vector<uint8_t> packed{1, 2, 3};
        ASSERT_EQ(platform::packBlocks(src.data(), src.size(), packed), GDLLERR_NOTHING);
        ASSERT_GE(packed.size(), 6u);  // header, data, Adler-32
        EXPECT_LE(src.size(), packed.size() * platform::kMaxUnpackRatio);
        // The unpacker is given the exact size, as the packed bytes are not asked for it.
        std::vector<uint8_t> back(src.size());
        EXPECT_EQ(platform::unpackData(packed.data(), packed.size(), back.data(), back.size()),
                  GDLLERR_NOTHING);
        EXPECT_EQ(back, src);
    }
    std::vector<uint8_t> out{1};
    EXPECT_EQ(platform::packBlocks(nullptr, 3, out), GDLLERR_PARAM);
    // A null source with a length is refused, and the output is emptied rather than left with its
    // old byte.
    EXPECT_TRUE(out.empty());
}

TEST(BlockPack, EachThreadPacksTheSameBytes) {
    const std::vector<uint8_t> src = sample(200000, false);
    std::vector<uint8_t> here;
    ASSERT_EQ(platform::packBlocks(src.data(), src.size(), here), GDLLERR_NOTHING);
    // Sized before any thread starts, so the references the threads hold stay valid and each
    // writes only its own vector.
    std::vector<std::vector<uint8_t>> there(4);
    std::vector<std::thread> threads;
    for (auto& t : there)
        threads.emplace_back([&src, &t] { platform::packBlocks(src.data(), src.size(), t); });
    // All threads must finish before their results are read.
    for (std::thread& t : threads) t.join();
    for (const auto& t : there) EXPECT_EQ(t, here);
}

}  // namespace
