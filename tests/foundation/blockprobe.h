#pragma once

// Test helpers for block images of any kind: random contents that mix the three states a
// block can be in, a block-by-block comparison of two images, and the thread counts the
// whole-image routines are compared on.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "base/warningbox.h"
#include "base/warninglog.h"
#include "foundation/blockimage.h"
#include "foundation/parallel.h"
#include "foundation/tmtc.h"

// The counts every parallel routine is run on: one thread, an even and an odd count.
inline constexpr int32_t kThreadCounts[] = {1, 4, 7};

// Counts the warnings of each test and restores the machine's thread count after it.
class BlockThreadsTest : public ::testing::Test {
  protected:
    void SetUp() override { setWarningPresenter(&warnings); }
    void TearDown() override {
        setWarningPresenter(nullptr);
        setParallelThreads(0);
    }
    CWarningLog warnings;
};

// A small linear congruential sequence, the same on every machine.
struct SProbeRand {
    uint32_t state;
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

// Every block of img given one of three states, at random: without memory and a random fill
// colour, with memory of random bytes, or with memory holding one random pixel repeated.  The
// whole memory of a block is written, also beyond the image edge.  Fill colours of 1-byte kinds
// keep their upper bytes 0, as those kinds do.  When few is set most blocks stay without
// memory.
inline void fillRandomBlocks(CBlockImage& img, uint32_t seed, bool few = false) {
    SProbeRand r{seed};
    const uint32_t pb = img.getPixelBytes();
    const uint32_t pixelMask = pb >= 4 ? 0xFFFFFFFFu : ((1u << (8 * pb)) - 1);
    for (int32_t by = 0; by < img.getRepSize().y; ++by) {
        for (int32_t bx = 0; bx < img.getRepSize().x; ++bx) {
            SBlockPack* p = img.seekBlockBP(bx, by, false);
            const uint32_t kind = r.next() % (few ? 8 : 3);
            const uint32_t colour = ((r.next() << 8) ^ r.next()) & pixelMask;
            if (kind >= 2) {
                img.decommitBlock(p);
                p->bgCol = sBGRA::fromWord(colour);
                continue;
            }
            ASSERT_TRUE(img.commitBlock(p));
            for (uint32_t i = 0; i < p->vLength; i += pb) {
                const uint32_t v = kind == 0 ? ((r.next() << 8) ^ r.next()) : colour;
                std::memcpy(p->vAddr.get() + i, &v, pb);
            }
        }
    }
}

// The same size and grid, and block for block the same state, fill colour and memory.
inline ::testing::AssertionResult sameBlocks(const CBlockImage& a, const CBlockImage& b) {
    if (a.width() != b.width() || a.height() != b.height() ||
        a.getBlockCount() != b.getBlockCount()) {
        return ::testing::AssertionFailure() << "the sizes differ";
    }
    for (int32_t by = 0; by < a.getRepSize().y; ++by) {
        for (int32_t bx = 0; bx < a.getRepSize().x; ++bx) {
            const SBlockPack* p = a.getBlockPack(bx, by);
            const SBlockPack* q = b.getBlockPack(bx, by);
            if (p->commit != q->commit || p->bgCol.word() != q->bgCol.word()) {
                return ::testing::AssertionFailure()
                       << "block " << bx << "," << by << ": state or fill colour differs";
            }
            if (p->commit && std::memcmp(p->vAddr.get(), q->vAddr.get(), p->vLength) != 0) {
                return ::testing::AssertionFailure()
                       << "block " << bx << "," << by << ": memory differs";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Two flat images of the same size with the same bytes.
inline ::testing::AssertionResult samePixels(const TMTC& a, const TMTC& b) {
    if (a.m_dwWidth != b.m_dwWidth || a.m_dwHeight != b.m_dwHeight)
        return ::testing::AssertionFailure() << "the sizes differ";
    for (int32_t y = 0; y < a.m_dwHeight; ++y) {
        if (std::memcmp(a.seek(0, y), b.seek(0, y), size_t(a.m_dwWidth) * 4) != 0)
            return ::testing::AssertionFailure() << "row " << y << " differs";
    }
    return ::testing::AssertionSuccess();
}

// One call of an area-average reduction into a dw x dh image: the box and the source area.
struct SSmallenPartCase {
    int32_t dw, dh;
    sBox box;
    int32_t sx, sy, simgW, simgH;
};

// For each case img.FilterSmallenPart into an image of old contents gives the bytes rule(img,
// image, case) writes into the same old contents.
template <class Img, class Rule>
void expectSmallenPartRule(const Img& img, std::initializer_list<SSmallenPartCase> cases,
                           Rule&& rule) {
    for (const SSmallenPartCase& c : cases) {
        TMTC got(c.dw, c.dh);
        TMTC want(c.dw, c.dh);
        got.fillAll(0x12345678);
        want.fillAll(0x12345678);
        ASSERT_TRUE(img.FilterSmallenPart(got, c.box.x, c.box.y, c.box.w, c.box.h, c.sx, c.sy,
                                          c.simgW, c.simgH));
        rule(img, want, c);
        EXPECT_TRUE(samePixels(got, want)) << c.dw << " x " << c.dh;
    }
}
