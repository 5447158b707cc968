// The turn by 90 degrees into another layer image, cut into tasks over the destination blocks:
// the same blocks on one thread and on several, and, once both are shrunk, the same blocks as
// a turn written pixel by pixel (where a block the turn fills with one fill colour is left
// without memory, the pixel-by-pixel turn commits it and the shrink gives it back).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "blockstate.h"
#include "document/image/blockvmtc.h"
#include "foundation/parallel.h"

namespace {

// Blocks of every kind, chosen by block: committed noise, committed with one colour, a fill
// with alpha, a fill without alpha, and the new image's fill.  Two neighbouring blocks often
// share a fill colour, so that a destination block can read several uncommitted source
// blocks of one colour.
void paintBlocks(CBlockVMTC& img, uint32_t seed) {
    const sSize rep = img.getRepSize();
    for (int32_t by = 0; by < rep.y; ++by) {
        for (int32_t bx = 0; bx < rep.x; ++bx) {
            sBox box = img.getBlockPack(bx, by)->box;
            const uint32_t h = noise(seed, bx / 2, by / 3);
            const uint32_t fill = (h & 0x0F0F0F0Fu) | 0x01000000u;
            switch (noise(seed + 1, bx, by) % 6) {
                case 0:
                    for (int32_t y = box.y; y < box.y + box.h; ++y)
                        for (int32_t x = box.x; x < box.x + box.w; ++x)
                            img.setPixel(x, y, noise(seed, x, y));
                    break;
                case 1:
                    img.setPixel(box.x, box.y, fill);
                    img.fillImage(box, fill);
                    break;
                case 2:
                case 3:
                    img.maskImage(box, 0xFFFFFFFF, fill);
                    break;
                case 4:
                    img.maskImage(box, 0xFFFFFFFF, fill & 0x00FFFFFFu);
                    break;
                default:
                    break;
            }
        }
    }
    img.setupTraceRect();
}

// The sides are no multiples of 32; the offsets put the turned image across block edges and
// partly outside the destination, which holds blocks of every kind too.
struct STurnCase {
    const char* name;
    sSize src;
    sSize dst;
    sPos ofs;
    bool right;
};
const STurnCase kCases[] = {
    {"right, same place", {613, 395}, {395, 613}, {0, 0}, true},
    {"left, same place", {613, 395}, {395, 613}, {0, 0}, false},
    {"right, moved", {613, 395}, {450, 640}, {13, -7}, true},
    {"left, moved", {613, 395}, {450, 640}, {-21, 40}, false},
    {"right, small", {45, 70}, {77, 53}, {3, 0}, true},
};

// The case's turn on the current thread count: its result, then the destination's blocks.
std::vector<uint32_t> turned(const STurnCase& c, bool shrink) {
    CBlockVMTC src(c.src.x, c.src.y);
    paintBlocks(src, 5);
    CBlockVMTC dst(c.dst.x, c.dst.y);
    paintBlocks(dst, 9);
    std::vector<uint32_t> out{src.rot90(c.ofs, dst, c.right)};
    if (shrink) dst.shrinkMemory();
    appendBlocks(out, dst);
    return out;
}

class BlockVMTCTurnTest : public ::testing::Test {
  protected:
    void TearDown() override { setParallelThreads(0); }
};

TEST_F(BlockVMTCTurnTest, TheSameBlocksOnAnyThreadCount) {
    for (const STurnCase& c : kCases) {
        setParallelThreads(1);
        const std::vector<uint32_t> one = turned(c, false);
        ASSERT_EQ(one.front(), 1u) << c.name;
        for (int32_t threads : {4, 7}) {
            setParallelThreads(threads);
            EXPECT_EQ(turned(c, false), one) << c.name << " on " << threads << " threads";
        }
    }
}

TEST_F(BlockVMTCTurnTest, ShrunkItIsThePixelByPixelTurn) {
    for (const STurnCase& c : kCases) {
        CBlockVMTC src(c.src.x, c.src.y);
        paintBlocks(src, 5);
        // Destination (X, Y) is turned pixel (i, j) = (X - ofs.X, Y - ofs.Y), which shows
        // source (j, h - 1 - i) turning right and (w - 1 - j, i) turning left.
        CBlockVMTC want(c.dst.x, c.dst.y);
        paintBlocks(want, 9);
        const int32_t w = c.src.x, h = c.src.y;
        for (int32_t Y = 0; Y < c.dst.y; ++Y) {
            for (int32_t X = 0; X < c.dst.x; ++X) {
                const int32_t i = X - c.ofs.X, j = Y - c.ofs.Y;
                if (i < 0 || i >= h || j < 0 || j >= w) continue;
                const uint32_t col =
                    c.right ? src.getColor(j, h - 1 - i) : src.getColor(w - 1 - j, i);
                ASSERT_TRUE(want.setPixel(X, Y, col));
            }
        }
        want.shrinkMemory();
        std::vector<uint32_t> expected{1};
        appendBlocks(expected, want);
        for (int32_t threads : {1, 7}) {
            setParallelThreads(threads);
            EXPECT_EQ(turned(c, true), expected) << c.name << " on " << threads << " threads";
        }
    }
}

}  // namespace
