#pragma once

// Whole-image routines run on one thread and on several, compared byte for byte.  The images
// are large enough for the passes to be cut into several bands.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/dibcore.h"
#include "foundation/parallel.h"
#include "foundation/tmtc.h"

// The fixture of these suites: the thread count goes back to the machine's after each test.
class ThreadCountTest : public ::testing::Test {
  protected:
    void TearDown() override { setParallelThreads(0); }
};

// The pixel block of an image.
inline std::vector<uint8_t> pixelBytes(const CDibCore& img) {
    return {img.m_pBuffer, img.m_pBuffer + img.getImageDataBytes()};
}

// n bytes of a fixed pseudo-random pattern (a 32-bit LCG from seed).
inline void fillNoise(uint8_t* p, size_t n, uint32_t seed) {
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        p[i] = uint8_t(seed >> 16);
    }
}
inline void fillNoise(CDibCore& img, uint32_t seed) {
    fillNoise(img.m_pBuffer, img.getImageDataBytes(), seed);
}
// A 32-bit image of noise.
inline std::unique_ptr<TMTC> noiseImage(sSize size, uint32_t seed) {
    auto img = std::make_unique<TMTC>(size);
    fillNoise(*img, seed);
    return img;
}

// run() with 1 thread, then with 4 and 7: every run must give the same bytes, and what is
// compared must not be empty.
inline void expectSameOnAnyThreadCount(const std::function<std::vector<uint8_t>()>& run) {
    setParallelThreads(1);
    const std::vector<uint8_t> one = run();
    ASSERT_FALSE(one.empty());
    for (int32_t threads : {4, 7}) {
        setParallelThreads(threads);
        const std::vector<uint8_t> many = run();
        ASSERT_EQ(many.size(), one.size()) << threads << " threads";
        size_t first = 0;
        while (first < one.size() && one[first] == many[first]) ++first;
        EXPECT_EQ(first, one.size()) << threads << " threads: first differing byte " << first;
    }
}

// The fixture with a source: src, a noise picture of odd sides, large enough for a pass over
// it to be cut into several bands.
class NoiseSourceTest : public ThreadCountTest {
  protected:
    static constexpr sSize kNoiseSize{1023, 771};
    const std::unique_ptr<TMTC> noise = noiseImage(kNoiseSize, 41);
    const TMTC& src = *noise;
};

// draw(dst) into an image of the given size that starts as noise (so that pixels it should
// leave alone are compared too), on 1, 4 and 7 threads; draw must answer true.
inline void expectSameImageOnAnyThreadCount(sSize size, const std::function<bool(TMTC&)>& draw) {
    expectSameOnAnyThreadCount([&] {
        TMTC dst(size);
        fillNoise(dst, 99);
        EXPECT_TRUE(draw(dst));
        return pixelBytes(dst);
    });
}
