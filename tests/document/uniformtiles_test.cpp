// The view composition of layers whose blocks hold one fill colour: a tile of one colour under
// a whole-block fill is worked once, and every byte is the one each layer put over the whole
// box in turn gives.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/image/layerblt.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/view/viewcompose.h"
#include "document/view/viewstate.h"
#include "foundation/parallel.h"
#include "foundation/pixelput.h"
#include "foundation/tmtc.h"
#include "layermngr_fixture.h"

namespace {

uint32_t noise(uint32_t seed, int32_t x, int32_t y) {
    uint32_t v = seed * 2654435761u + uint32_t(x) * 40503u + uint32_t(y) * 2246822519u;
    v = (v ^ (v >> 13)) * 0x5BD1E995u;
    return v ^ (v >> 15);
}

// The layer image given a patchwork: bands of whole blocks of fill colours (some of them
// without alpha), a band of noise (committed blocks) and a band of one colour that is cut off
// inside a block (committed, since it does not cover the blocks whole).
void paintPatchwork(CBlockVMTC& img, uint32_t seed) {
    const int32_t w = img.width(), h = img.height();
    TMTC src(w, h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const int32_t bx = x / 32, by = y / 32;
            uint32_t c;
            if ((bx + by + int32_t(seed)) % 5 == 0) {
                c = noise(seed, x, y);
            } else if ((bx * 3 + by + int32_t(seed)) % 7 == 0) {
                c = 0x00FFFFFFu;
            } else if (y >= 40 && y < 47) {
                c = 0xC0102030u + seed;
            } else {
                c = 0xFF000000u |
                    ((uint32_t(bx) * 0x1F3Du + uint32_t(by) * 0x2A1u + seed) & 0x00FFFFFFu);
                if ((bx + seed) % 3 == 0) c = (c & 0x00FFFFFFu) | 0x80000000u;
            }
            *reinterpret_cast<uint32_t*>(src.seek(x, y)) = c;
        }
    }
    ASSERT_TRUE(img.copyFromFlatUniform(src, sPos{0, 0}, sBox{0, 0, w, h}));
    img.shrinkMemory();
}

class UniformComposeTest : public LayerMngrTest {
  protected:
    void TearDown() override {
        setParallelThreads(0);
        LayerMngrTest::TearDown();
    }
};

TEST_F(UniformComposeTest, UniformTilesGiveTheBytesOfOnePassPerLayer) {
    constexpr int32_t W = 333, H = 201;
    auto m = makeList(6, W, H, LM_STD);
    // A layer larger than the paper at an offset of no whole number of blocks.
    ASSERT_EQ(m->addLayer(W + 50, H + 70, LM_STD, false, 255, true), 6);
    m->getLayer(6)->viewPos = TPoint{13, 45};
    // Modes with and without row routines; one layer hidden, one at opacity 0.
    const TLayerMode modes[] = {LM_STD, LM_MUL, LM_SCR, LM_ADD, LM_STD, LM_SUB, LM_STD};
    const uint8_t trans[] = {255, 200, 130, 255, 0, 90, 255};
    for (int32_t i = 0; i < 7; ++i) {
        CLayerData* ld = m->getLayer(i);
        ASSERT_TRUE(ld->setLayerMode(modes[i]));
        ld->trans = trans[i];
        paintPatchwork(*ld->imageTC, uint32_t(i + 1));
        ASSERT_LT(ld->imageTC->getCommitCount(), ld->imageTC->getBlockCount()) << i;
    }
    m->getLayer(2)->visible = false;
    for (bool canvas : {true, false}) {
        SPaperViewState vs;
        vs.bVisCanvasCol = canvas;
        vs.m_canvascolor = 0x00306090;
        vs.m_paperSize = sSize{W, H};
        const sBox box{3, 7, W - 10, H - 20};
        // The view image's alpha differs from pixel to pixel before the canvas fill keeps it.
        TMTC before(W, H);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                *reinterpret_cast<uint32_t*>(before.seek(x, y)) =
                    (y / 9) % 2 == 0 ? 0xFF000000u : noise(77, x, y);
        TMTC ref(W, H);
        before.bltEx(ref, 0, 0, 255);
        if (canvas) {
            // Each layer over the whole box in turn.
            fillCanvasColor(ref, box, vs);
            for (int32_t i = 0; i < 7; ++i) {
                const CLayerData* ld = m->getLayer(i);
                if (!ld->visible) continue;
                const sBox lb{box.x + ld->viewPos.X, box.y + ld->viewPos.Y, box.w, box.h};
                ld->imageTC->layerBltTo(ref, layerBltAttr(*ld), sPos{box.x, box.y}, lb, false);
            }
        } else {
            TMTC clip(W, H);
            setParallelThreads(1);
            composeVRAM(ref, clip, *m, box, vs);
        }
        for (int32_t threads : {1, 4, 7}) {
            setParallelThreads(threads);
            TMTC vram(W, H), clip(W, H);
            before.bltEx(vram, 0, 0, 255);
            composeVRAM(vram, clip, *m, box, vs);
            EXPECT_EQ(std::vector<uint8_t>(vram.m_pBuffer, vram.m_pBuffer + size_t(W) * H * 4),
                      std::vector<uint8_t>(ref.m_pBuffer, ref.m_pBuffer + size_t(W) * H * 4))
                << canvas << " " << threads;
        }
    }
}

// ---- the copy from a flat image ----

struct SBlockState {
    bool commit;
    uint32_t bgCol;
    bool operator==(const SBlockState&) const = default;
};

std::vector<SBlockState> blockStates(const CBlockVMTC& img) {
    std::vector<SBlockState> v;
    const sSize rep = img.getRepSize();
    for (int32_t by = 0; by < rep.y; ++by)
        for (int32_t bx = 0; bx < rep.x; ++bx) {
            const SBlockPack* p = img.getBlockPack(bx, by);
            v.push_back(SBlockState{p->commit, p->commit ? 0u : p->bgCol.word()});
        }
    return v;
}

std::vector<uint32_t> pixels(const CBlockVMTC& img) {
    std::vector<uint32_t> v;
    for (int32_t y = 0; y < img.height(); ++y)
        for (int32_t x = 0; x < img.width(); ++x) v.push_back(img.getColor(x, y));
    return v;
}

constexpr int32_t kCW = 131, kCH = 77;

TEST(CopyFromFlatUniform, SameAsTheCommittedCopyAfterTheShrink) {
    constexpr int32_t W = kCW, H = kCH;
    struct Case {
        const char* name;
        sPos dpos;
        sBox box;
        bool stripe;  // a one-pixel stripe of another colour through the source
    };
    const Case cases[] = {
        {"whole", {0, 0}, {0, 0, W, H}, false},
        {"whole with a stripe", {0, 0}, {0, 0, W, H}, true},
        {"inside, off the block lines", {5, 9}, {3, 2, 100, 60}, false},
        {"on block lines", {32, 32}, {32, 32, 64, 32}, false},
        {"past the edges", {-7, -3}, {0, 0, W + 20, H + 20}, false},
    };
    for (const Case& c : cases) {
        // A layer with committed noise at the top left and a fill elsewhere.
        auto make = [] {
            auto img = std::make_unique<CBlockVMTC>(kCW, kCH);
            img->PixelFill(0xFF336699u);
            TMTC n(40, 40);
            for (int32_t y = 0; y < 40; ++y)
                for (int32_t x = 0; x < 40; ++x)
                    *reinterpret_cast<uint32_t*>(n.seek(x, y)) = noise(5, x, y);
            img->bltFrom(n, 0, 0, 255);
            return img;
        };
        TMTC src(W + 20, H + 20);
        src.fillAll(0xFFC08040u);
        if (c.stripe) src.fillBox(0, 50, W + 20, 1, 0xFF000000u);
        auto old = make();
        auto now = make();
        sPos d = c.dpos;
        sBox b = c.box;
        old->bltFrom(src, d, b, 255);
        old->shrinkMemory();
        EXPECT_TRUE(now->copyFromFlatUniform(src, c.dpos, c.box)) << c.name;
        now->shrinkMemory();
        EXPECT_EQ(pixels(*now), pixels(*old)) << c.name;
        EXPECT_EQ(blockStates(*now), blockStates(*old)) << c.name;
        EXPECT_EQ(now->getRectTrace().cnt, old->getRectTrace().cnt) << c.name;
    }
}

TEST(CopyFromFlatUniform, WholeFillCommitsOnlyThePartBlocksAtTheEdges) {
    // 131 x 77: 5 x 3 blocks, the last column and row part blocks: 5 + 3 - 1 = 7 of them.
    constexpr int32_t W = 131, H = 77;
    CBlockVMTC img(W, H);
    TMTC src(W, H);
    src.fillAll(0xFFC08040u);
    img.failNextCommits(0);
    EXPECT_TRUE(img.copyFromFlatUniform(src, sPos{0, 0}, sBox{0, 0, W, H}));
    EXPECT_EQ(img.getCommitCount(), 7);
    EXPECT_EQ(img.getColor(0, 0), 0xFFC08040u);
    EXPECT_EQ(img.getColor(W - 1, H - 1), 0xFFC08040u);
    // A block that cannot get memory: the uniform blocks still take their colour, the
    // result says the copy was not whole.
    CBlockVMTC small(W, H);
    small.failNextCommits(1);
    EXPECT_FALSE(small.copyFromFlatUniform(src, sPos{0, 0}, sBox{0, 0, W, H}));
    EXPECT_EQ(small.getColor(0, 0), 0xFFC08040u);
    EXPECT_EQ(small.getCommitCount(), 6);
}

}  // namespace
