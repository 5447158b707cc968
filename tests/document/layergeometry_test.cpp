#include "document/geometry/layergeometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/host/progresswindow.h"
#include "document/image/blockvmtc.h"
#include "document/image/scalelayerimage.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/masks/maskdata.h"
#include "foundation/parallel.h"
#include "foundation/tmtc.h"
#include "layermngr_fixture.h"
#include "platform/debugout.h"
#include "tests/document/progressfake.h"

namespace {

using ColorFn = std::function<uint32_t(int32_t x, int32_t y)>;

// A distinct opaque colour for every pixel of a small image.
uint32_t tag(int32_t x, int32_t y) {
    return 0xFF000000u | (uint32_t(x) << 16) | (uint32_t(y) << 8) | 0x55u;
}

class LayerGeometryTest : public LayerMngrTest {
  protected:
    void SetUp() override {
        LayerMngrTest::SetUp();
        setProgressHost(&progress);
        fill = getLayerModeBgColor(LM_STD);
    }
    void TearDown() override {
        setProgressHost(nullptr);
        setParallelThreads(0);
        LayerMngrTest::TearDown();
    }

    // A normal layer of w x h on a paper of paper, at viewPos vp, pixel (x, y) = f(x, y).
    static std::unique_ptr<CLayerData> makeLayer(int32_t w, int32_t h, sSize paper, TPoint vp,
                                                 const ColorFn& f) {
        auto ld = std::make_unique<CLayerData>(0, false);
        EXPECT_TRUE(ld->createLayer(w, h, LM_STD));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) ld->imageTC->setPixel(x, y, f(x, y));
        ld->viewSize = paper;
        ld->viewPos = vp;
        ld->title = "元";
        return ld;
    }
    // Every pixel of the layer image, row by row.
    static std::vector<uint32_t> pixelsOf(const CLayerData& ld) {
        std::vector<uint32_t> v;
        for (int32_t y = 0; y < ld.imageTC->height(); ++y)
            for (int32_t x = 0; x < ld.imageTC->width(); ++x)
                v.push_back(ld.imageTC->getColor(x, y));
        return v;
    }
    // Expects the layer image to be w x h with pixel (x, y) = f(x, y).
    static void expectImage(const CLayerData& ld, int32_t w, int32_t h, const ColorFn& f) {
        ASSERT_EQ(ld.imageTC->width(), w);
        ASSERT_EQ(ld.imageTC->height(), h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                ASSERT_EQ(ld.imageTC->getColor(x, y), f(x, y)) << "at " << x << ", " << y;
    }
    // A one-layer list on a paper of the layer's viewSize.
    std::unique_ptr<CLayerMngr> listOf(std::unique_ptr<CLayerData> ld) {
        auto m = std::make_unique<CLayerMngr>(24);
        m->setPaperSize(ld->viewSize.x, ld->viewSize.y);
        m->setPreviewSize(sSize{6, 6});
        EXPECT_EQ(m->insertLayer(0, std::move(ld)), 0);
        m->resetTotalNum(7);
        return m;
    }

    FakeProgress progress;
    uint32_t fill = 0;
};

// ---- turning by 90 degrees ----

TEST_F(LayerGeometryTest, Rotate90KeepsThePaperCentre) {
    // A 4 x 2 layer on a 4 x 2 paper.  Turning right: viewPos (2 - 0 - 2, 0) shifted by
    // (1 - 2, 2 - 1) = (-1, 1): x becomes 0 with the pixels offset by 1; the image is
    // max(2, 4, 3) = 4 wide and max(4, 2, 4) = 4 high, reaching viewPos.y + 2 = 3 at most.
    auto ld = makeLayer(4, 2, {4, 2}, {0, 0}, tag);
    ld->groupLevel = 3;
    struct Case {
        bool right;
        ColorFn at;  // the new pixel (x, y) in the turned block, x 1..2
    };
    const Case cases[] = {
        {true, [](int32_t x, int32_t y) { return tag(y, 1 - (x - 1)); }},
        {false, [](int32_t x, int32_t y) { return tag(3 - y, x - 1); }},
    };
    for (const Case& c : cases) {
        auto nl = rotateLayer90({4, 2}, *ld, c.right);
        ASSERT_NE(nl, nullptr);
        EXPECT_EQ(nl->viewPos.X, 0);
        EXPECT_EQ(nl->viewPos.Y, 1);
        EXPECT_EQ(nl->viewSize.x, 4);
        EXPECT_EQ(nl->viewSize.y, 2);
        EXPECT_EQ(nl->groupLevel, 3);
        EXPECT_EQ(nl->title, "元");
        expectImage(*nl, 4, 4,
                    [&](int32_t x, int32_t y) { return x == 1 || x == 2 ? c.at(x, y) : fill; });
    }
    // The source is untouched.
    expectImage(*ld, 4, 2, tag);
}

TEST_F(LayerGeometryTest, Rotate90FourTimesOnASquarePaperIsTheLayer) {
    auto ld = makeLayer(4, 4, {4, 4}, {0, 0}, tag);
    std::unique_ptr<CLayerData> cur = rotateLayer90({4, 4}, *ld, true);
    for (int i = 0; i < 3 && cur != nullptr; ++i) cur = rotateLayer90({4, 4}, *cur, true);
    ASSERT_NE(cur, nullptr);
    EXPECT_EQ(cur->viewPos.X, 0);
    EXPECT_EQ(cur->viewPos.Y, 0);
    expectImage(*cur, 4, 4, tag);
    // Two turns are the half turn: (x, y) shows (3 - x, 3 - y).
    auto half = rotateLayer90({4, 4}, *ld, false);
    ASSERT_NE(half, nullptr);
    half = rotateLayer90({4, 4}, *half, false);
    ASSERT_NE(half, nullptr);
    expectImage(*half, 4, 4, [](int32_t x, int32_t y) { return tag(3 - x, 3 - y); });
}

// ---- rotating by an angle ----

TEST_F(LayerGeometryTest, RotateByRightAnglesSamplesPixelCentres) {
    // sin and cos are exactly 0 and +-1 in 16.16, so every sample lands on a pixel centre
    // with the weights 1, 0, 0, 0.  At 90 degrees on a 2 x 2 paper the sample of (x, y) is the
    // centre of (y, 1 - x); at 180 degrees on 4 x 2 it is (3 - x, 1 - y).
    struct Case {
        int32_t w, h;
        float angle;
        ColorFn at;
    };
    const Case cases[] = {
        {4, 2, 0.0f, tag},
        {2, 2, 90.0f, [](int32_t x, int32_t y) { return tag(y, 1 - x); }},
        {4, 2, 180.0f, [](int32_t x, int32_t y) { return tag(3 - x, 1 - y); }},
    };
    for (const Case& c : cases) {
        auto ld = makeLayer(c.w, c.h, {c.w, c.h}, {0, 0}, tag);
        auto nl = rotateLayer({c.w, c.h}, *ld, c.angle);
        ASSERT_NE(nl, nullptr) << c.angle;
        EXPECT_EQ(nl->viewPos.X, 0);
        EXPECT_EQ(nl->viewPos.Y, 0);
        expectImage(*nl, c.w, c.h, c.at);
    }
}

TEST_F(LayerGeometryTest, RotateAlphaWeightedPremultipliesEachSample) {
    // One pixel of colour 200 at alpha 128: premultiplied trunc(200 x 128 / 255) = 100, then
    // trunc(100 / 128 x 255) = 199.  The plain form keeps 200.  Alpha 255 keeps its colour.
    auto ld = makeLayer(2, 1, {2, 1}, {0, 0},
                        [](int32_t x, int32_t) { return x == 0 ? 0x80C8C8C8u : 0xFF00FF00u; });
    auto plain = rotateLayer({2, 1}, *ld, 0.0f);
    auto weighted = rotateLayer2({2, 1}, *ld, 0.0f);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(weighted, nullptr);
    EXPECT_EQ(plain->imageTC->getColor(0, 0), 0x80C8C8C8u);
    EXPECT_EQ(weighted->imageTC->getColor(0, 0), 0x80C7C7C7u);
    EXPECT_EQ(weighted->imageTC->getColor(1, 0), 0xFF00FF00u);
}

TEST_F(LayerGeometryTest, RotateHalfWayBetweenPixelsAveragesThem) {
    // A 1 x 2 paper turned by 90 degrees: the corners (+-0.5, +-1) become (-+1, +-0.5), so the
    // image is (1 + 1) div 1 = 2 wide at viewPos.x = (1 - 0.5) div 1 = 0, and max(2, 1) = 2
    // high at viewPos.y = 0.  Pixel (0, 0) is (0, -0.5) from the centre; turned back it is
    // (-0.5, 0), so it samples the old point (0, 1) in 16.16: x0 = (0 + 0x7FFF) shr 16 = 0 with
    // weight 0x8000, y0 = 0 with weight 0x8000.  The four samples (0, 0), (1, 0), (0, 1),
    // (1, 1) weigh 0x4000 each; (1, y) lie outside and read 0x00FFFFFF.
    //   B = (0x60 + 0 + 2 x 255) div 4 = 151, G = (0x40 + 510) div 4 = 143,
    //   R = (0x20 + 510) div 4 = 135, A = (255 + 255) div 4 = 127.
    auto ld = makeLayer(1, 2, {1, 2}, {0, 0},
                        [](int32_t, int32_t y) { return y == 0 ? 0xFF204060u : 0xFF000000u; });
    auto nl = rotateLayer({1, 2}, *ld, 90.0f);
    ASSERT_NE(nl, nullptr);
    ASSERT_EQ(nl->imageTC->width(), 2);
    ASSERT_EQ(nl->imageTC->height(), 2);
    EXPECT_EQ(nl->viewPos.X, 0);
    EXPECT_EQ(nl->viewPos.Y, 0);
    EXPECT_EQ(nl->imageTC->getColor(0, 0), 0x7F878F97u);
}

// ---- scaling one layer ----

TEST_F(LayerGeometryTest, ZoomHalvesAndDoublesByAreaAverage) {
    // Halving: each new pixel is the mean of a 2 x 2 square, trunc((sum + 0.01) / 4).  The
    // image stays 0 + max(2 - 0, 4) = 4 wide for the 4 x 4 paper; the rest keeps the fill.
    auto ld = makeLayer(4, 4, {4, 4}, {0, 0}, [](int32_t x, int32_t y) {
        return 0xFF000000u | uint32_t(10 * (x + 4 * y));
    });
    auto half = zoomLayer({4, 4}, *ld, 2, 2);
    ASSERT_NE(half, nullptr);
    expectImage(*half, 4, 4, [&](int32_t x, int32_t y) -> uint32_t {
        if (x >= 2 || y >= 2) return fill;
        // (10 (2x + 8y) + 10 (2x + 1 + 8y) + 10 (2x + 4 + 8y) + 10 (2x + 5 + 8y)) / 4
        return 0xFF000000u | uint32_t(20 * x + 80 * y + 25);
    });
    // Doubling a 2 x 2 layer: every new pixel lies inside one old pixel and copies it.
    auto small = makeLayer(2, 2, {2, 2}, {0, 0}, tag);
    auto dbl = zoomLayer({2, 2}, *small, 4, 4);
    ASSERT_NE(dbl, nullptr);
    expectImage(*dbl, 4, 4, [](int32_t x, int32_t y) { return tag(x / 2, y / 2); });
}

TEST_F(LayerGeometryTest, ZoomKeepsTheViewPositionInProportion) {
    // 8 x 4 at viewPos (4, 0) scaled to 4 x 2: e = 4 x 4 div 8 = 2, the image
    // 2 + max(2, 4) = 6 wide and 0 + max(2, 4) = 4 high.
    auto ld = makeLayer(8, 4, {4, 4}, {4, 0}, tag);
    auto nl = zoomLayer({4, 4}, *ld, 4, 2);
    ASSERT_NE(nl, nullptr);
    EXPECT_EQ(nl->imageTC->width(), 6);
    EXPECT_EQ(nl->imageTC->height(), 4);
    EXPECT_EQ(nl->viewPos.X, 2);
    EXPECT_EQ(nl->viewPos.Y, 0);
    EXPECT_EQ(nl->viewSize.x, 4);
}

TEST_F(LayerGeometryTest, ZoomAlphaWeightedAveragesColoursByAlpha) {
    // One opaque 100 among three transparent pixels: the plain mean gives
    // trunc(100.01 / 4) = 25, the alpha-weighted one 100 x 255 / 255 = 100; both alphas
    // trunc(255 / 4 + 0.01) = 63.
    auto ld = makeLayer(2, 2, {2, 2}, {0, 0}, [](int32_t x, int32_t y) {
        return x == 0 && y == 0 ? 0xFF646464u : 0x00000000u;
    });
    auto plain = zoomLayer({1, 1}, *ld, 1, 1);
    auto weighted = zoomLayer2({1, 1}, *ld, 1, 1);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(weighted, nullptr);
    EXPECT_EQ(plain->imageTC->getColor(0, 0), 0x3F191919u);
    EXPECT_EQ(weighted->imageTC->getColor(0, 0), 0x3F646464u);
}

TEST(ScaleLayerImage, ReadsFillsWithoutCommittingAndShrinksTheResult) {
    // An untouched source reads as its fill colour; the scaled image of one colour is given
    // back to fill colours (whole blocks only, so every block is uniform), so neither holds a
    // committed block afterwards.
    CBlockVMTC src(100, 70);
    src.PixelFill(0x80402010u);
    CBlockVMTC dst(64, 32);
    ASSERT_TRUE(scaleLayerImage(src, dst));
    EXPECT_EQ(src.getCommitCount(), 0);
    EXPECT_EQ(dst.getCommitCount(), 0);
    EXPECT_EQ(dst.getColor(63, 31), 0x80402010u);
    ASSERT_TRUE(scaleLayerImage2(src, dst));
    EXPECT_EQ(dst.getColor(0, 0), 0x80402010u);
    // The same image, and a destination whose blocks cannot get memory, are refused.
    EXPECT_FALSE(scaleLayerImage(src, src));
    CBlockVMTC small(64, 64);
    small.failNextCommits(1);
    EXPECT_FALSE(scaleLayerImage(src, small));
}

// ---- fitting and placing ----

TEST_F(LayerGeometryTest, FitLayerToCanvas) {
    const uint32_t red = 0xFFFF0000u;
    // A paper-sized layer without anything outside the paper fits as it is.
    auto same = makeLayer(32, 32, {32, 32}, {0, 0}, tag);
    bool fits = false;
    EXPECT_EQ(fitLayerToCanvas({32, 32}, *same, fits), nullptr);
    EXPECT_TRUE(fits);
    std::unique_ptr<CLayerData> owner = std::move(same);
    CLayerData* before = owner.get();
    EXPECT_FALSE(replaceLayerFitted({32, 32}, owner));
    EXPECT_EQ(owner.get(), before);

    // A 64 x 32 layer showing only its right block, the paper over that block: the visible
    // rectangle (32, 0, 64, 32) in paper coordinates is (0, 0, 32, 32), one block where the
    // image has two, so a 32 x 32 copy of that part is made.
    auto wide = makeLayer(64, 32, {32, 32}, {32, 0},
                          [&](int32_t x, int32_t) { return x >= 32 ? red : 0x00FFFFFFu; });
    auto nl = fitLayerToCanvas({32, 32}, *wide, fits);
    ASSERT_NE(nl, nullptr);
    EXPECT_FALSE(fits);
    EXPECT_EQ(nl->viewPos.X, 0);
    EXPECT_EQ(nl->viewPos.Y, 0);
    expectImage(*nl, 32, 32, [&](int32_t, int32_t) { return red; });

    // A layer smaller than the paper grows to the paper.
    auto narrow = makeLayer(32, 32, {64, 32}, {0, 0}, [&](int32_t, int32_t) { return red; });
    std::unique_ptr<CLayerData> o2 = std::move(narrow);
    EXPECT_TRUE(replaceLayerFitted({64, 32}, o2));
    expectImage(*o2, 64, 32, [&](int32_t x, int32_t) { return x < 32 ? red : fill; });
}

TEST_F(LayerGeometryTest, MakeLayerOnCanvasCopiesToThePointAndTheAttributes) {
    auto ld = makeLayer(2, 2, {2, 2}, {0, 0}, tag);
    ld->groupLevel = 2;
    ld->trans = 99;
    struct Case {
        int32_t attrMode;
        int32_t level;
    };
    for (const Case c : {Case{0, 0}, Case{-1, 2}}) {
        auto nl = makeLayerOnCanvas(*ld, {4, 3}, {5, 5}, {4, 3}, {1, 1}, {1, 1}, c.attrMode);
        ASSERT_NE(nl, nullptr);
        EXPECT_EQ(nl->viewPos.X, 1);
        EXPECT_EQ(nl->viewPos.Y, 1);
        EXPECT_EQ(nl->trans, 99);
        EXPECT_EQ(nl->title, "元");
        EXPECT_EQ(nl->groupLevel, c.level);
        expectImage(*nl, 4, 3, [&](int32_t x, int32_t y) {
            return x >= 1 && x <= 2 && y >= 1 && y <= 2 ? tag(x - 1, y - 1) : fill;
        });
    }
}

// ---- masks ----

// A mask of w x h at paper (px, py) whose every pixel is v.
std::unique_ptr<CMaskData> flatMask(int32_t w, int32_t h, int32_t px, int32_t py, uint8_t v) {
    auto md = std::make_unique<CMaskData>(0, w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) md->maskTC->setPixel(x, y, v);
    md->viewPos = {-px, -py};
    return md;
}

TEST_F(LayerGeometryTest, ApplyMaskToLayerAlphaRules) {
    // kind 0: 255 - m on an opaque pixel, else (255 - m) a 255 div (65025 - a m);
    // kind 1: a (255 - m) div 255; m = 255 clears, m = 0 keeps.
    struct Case {
        int32_t kind;
        uint8_t alpha;
        uint8_t m;
        uint8_t expect;
    };
    const Case cases[] = {
        {0, 255, 128, 127}, {0, 200, 128, 164},  // 127 x 200 x 255 div 39425
        {1, 200, 128, 99},  {1, 255, 255, 0},   {0, 77, 0, 77}, {0, 77, 255, 0},
    };
    for (const Case& c : cases) {
        auto ld = makeLayer(2, 2, {2, 2}, {0, 0}, [&](int32_t, int32_t) {
            return (uint32_t(c.alpha) << 24) | 0x123456u;
        });
        // The mask covers the paper's left column only.
        auto mask = flatMask(1, 2, 0, 0, c.m);
        EXPECT_TRUE(applyMaskToLayerAlpha(*ld, mask.get(), c.kind));
        EXPECT_EQ(ld->imageTC->getColor(0, 1) >> 24, c.expect) << c.kind << " " << int(c.m);
        EXPECT_EQ(ld->imageTC->getColor(0, 1) & 0xFFFFFFu, 0x123456u);
        EXPECT_EQ(ld->imageTC->getColor(1, 1) >> 24, c.alpha);
    }
    auto ld = makeLayer(2, 2, {2, 2}, {0, 0}, tag);
    auto mask = flatMask(1, 1, 0, 0, 128);
    EXPECT_FALSE(applyMaskToLayerAlpha(*ld, mask.get(), 2));
    EXPECT_FALSE(applyMaskToLayerAlpha(*ld, nullptr, 0));
    auto far = flatMask(1, 1, 5, 5, 128);
    EXPECT_FALSE(applyMaskToLayerAlpha(*ld, far.get(), 0));
    expectImage(*ld, 2, 2, tag);
}

TEST_F(LayerGeometryTest, ApplyMaskFollowsTheLayerOffset) {
    // A layer at viewPos (1, 0): the mask at paper (0, 0) meets layer pixel (1, 0).
    auto ld = makeLayer(3, 1, {2, 1}, {1, 0}, tag);
    auto mask = flatMask(1, 1, 0, 0, 255);
    EXPECT_TRUE(applyMaskToLayerAlpha(*ld, mask.get(), 1));
    EXPECT_EQ(ld->imageTC->getColor(0, 0), tag(0, 0));
    EXPECT_EQ(ld->imageTC->getColor(1, 0), tag(1, 0) & 0xFFFFFFu);
    EXPECT_EQ(ld->imageTC->getColor(2, 0), tag(2, 0));
}

TEST_F(LayerGeometryTest, ApplyMaskFailingCommitLeavesTheLayer) {
    // A layer whose blocks are all uncommitted, each showing its fill colour.
    auto ld = std::make_unique<CLayerData>(0, false);
    ASSERT_TRUE(ld->createLayer(64, 64, LM_STD));
    ld->imageTC->PixelFill(0xFF102030u);
    auto mask = flatMask(64, 64, 0, 0, 128);
    ld->imageTC->failNextCommits(2);
    EXPECT_FALSE(applyMaskToLayerAlpha(*ld, mask.get(), 0));
    expectImage(*ld, 64, 64, [](int32_t, int32_t) { return 0xFF102030u; });
    EXPECT_GT(warnings.count, 0);
}

TEST_F(LayerGeometryTest, LimitLayerToMask) {
    // Inside the mask alpha a x m div 255 (200 x 100 div 255 = 78); outside it 0.
    auto ld = makeLayer(4, 2, {4, 2}, {0, 0}, [](int32_t, int32_t) { return 0xC8112233u; });
    auto mask = flatMask(2, 2, 1, 0, 100);
    EXPECT_TRUE(limitLayerToMask(*ld, mask.get()));
    expectImage(*ld, 4, 2,
                [](int32_t x, int32_t) { return x == 1 || x == 2 ? 0x4E112233u : 0x00112233u; });
    // A mask that misses the layer clears every alpha and answers false.
    auto ld2 = makeLayer(2, 2, {2, 2}, {0, 0}, tag);
    auto far = flatMask(1, 1, 9, 9, 100);
    EXPECT_FALSE(limitLayerToMask(*ld2, far.get()));
    expectImage(*ld2, 2, 2, [](int32_t x, int32_t y) { return tag(x, y) & 0xFFFFFFu; });
    // makeMaskedLayer leaves its source alone.
    auto src = makeLayer(4, 2, {4, 2}, {0, 0}, [](int32_t, int32_t) { return 0xC8112233u; });
    auto masked = makeMaskedLayer(*src, mask.get());
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked->imageTC->getColor(1, 0), 0x4E112233u);
    EXPECT_EQ(src->imageTC->getColor(1, 0), 0xC8112233u);
}

TEST_F(LayerGeometryTest, PutImageThroughMask) {
    TMTC src(2, 1);
    src.PixelFill(0x80AABBCCu);
    // The mask: 255 over paper (1, 0), 0 over (2, 0).
    auto mask = std::make_unique<CMaskData>(0, 2, 1);
    mask->maskTC->setPixel(0, 0, 255);
    mask->viewPos = {-1, 0};
    for (bool setAlpha : {false, true}) {
        auto ld = makeLayer(4, 1, {4, 1}, {0, 0}, [](int32_t, int32_t) { return 0xFF000000u; });
        const bool ok = setAlpha
                            ? putImageThroughMaskAlpha(*ld, src, {1, 0}, {0, 0, 2, 1}, mask.get())
                            : putImageThroughMask(*ld, src, {1, 0}, {0, 0, 2, 1}, mask.get());
        EXPECT_TRUE(ok);
        // At 255 the colour is copied; the alpha is kept, or becomes 255 x 128 div 255.
        EXPECT_EQ(ld->imageTC->getColor(1, 0), setAlpha ? 0x80AABBCCu : 0xFFAABBCCu);
        EXPECT_EQ(ld->imageTC->getColor(2, 0), 0xFF000000u);
        EXPECT_EQ(ld->imageTC->getColor(0, 0), 0xFF000000u);
        EXPECT_FALSE(putImageThroughMask(*ld, src, {9, 0}, {0, 0, 2, 1}, mask.get()));
    }
}

// ---- lists ----

TEST_F(LayerGeometryTest, CanvasResizeCoversTheLayerAndTheNewCanvas) {
    struct Case {
        int32_t w, h;  // the layer image
        TPoint vp;
        sPos p;      // the old canvas in the new one
        sSize size;  // the new canvas
        int32_t nw, nh;
        TPoint nvp;
        sPos at;  // where the old image lies in the new one
    };
    const Case cases[] = {
        // Grown: the union is the new canvas (-1, -2, 5, 6).
        {4, 4, {0, 0}, {1, 2}, {6, 8}, 6, 8, {0, 0}, {1, 2}},
        // Shrunk: the old layer (-2, 0, 6, 4) holds the new canvas (1, 1, 3, 3).
        {8, 4, {2, 0}, {-1, -1}, {2, 2}, 8, 4, {3, 1}, {0, 0}},
    };
    for (const Case& c : cases) {
        auto m = listOf(makeLayer(c.w, c.h, {4, 4}, c.vp, tag));
        m->getLayer(0)->groupLevel = 1;
        auto nm = makeResizeLayerEx(*m, c.p, c.size, false);
        ASSERT_NE(nm, nullptr);
        EXPECT_EQ(nm->getPaperSize().x, c.size.x);
        EXPECT_EQ(nm->getTotalNum(), 7);
        EXPECT_EQ(nm->getCurIndex(), 0);
        const CLayerData& nl = *nm->getLayer(0);
        EXPECT_EQ(nl.viewPos.X, c.nvp.X);
        EXPECT_EQ(nl.viewPos.Y, c.nvp.Y);
        EXPECT_EQ(nl.viewSize.x, c.size.x);
        EXPECT_EQ(nl.title, "元");
        EXPECT_EQ(nl.groupLevel, 0);
        EXPECT_EQ(nl.previewTC->m_dwWidth, c.size.x >= c.size.y ? 6 : 6 * c.size.x / c.size.y);
        expectImage(nl, c.nw, c.nh, [&](int32_t x, int32_t y) {
            const int32_t ox = x - c.at.X, oy = y - c.at.Y;
            return ox >= 0 && oy >= 0 && ox < c.w && oy < c.h ? tag(ox, oy) : fill;
        });
    }
    // copyAll takes the group level too.
    auto m = listOf(makeLayer(4, 4, {4, 4}, {0, 0}, tag));
    m->getLayer(0)->groupLevel = 1;
    auto nm = makeResizeLayerEx(*m, {0, 0}, {4, 4}, true);
    ASSERT_NE(nm, nullptr);
    EXPECT_EQ(nm->getLayer(0)->groupLevel, 1);
}

TEST_F(LayerGeometryTest, CropTakesTheBoxCornerToTheOrigin) {
    struct Case {
        int32_t w;
        TPoint vp;
        sBox box;
        sPos shift;  // new (x, y) shows old (x + shift.X, y + shift.Y)
    };
    const Case cases[] = {
        {4, {0, 0}, {1, 1, 2, 2}, {1, 1}},
        {4, {0, 0}, {3, 3, 2, 2}, {3, 3}},  // partly outside: the rest keeps the fill
        {8, {2, 0}, {1, 1, 2, 2}, {3, 1}},
    };
    for (const Case& c : cases) {
        auto m = listOf(makeLayer(c.w, 4, {4, 4}, c.vp, tag));
        auto nm = makeResizeLayer(*m, c.box, {2, 2}, false);
        ASSERT_NE(nm, nullptr);
        EXPECT_EQ(nm->getTotalNum(), 0);
        const CLayerData& nl = *nm->getLayer(0);
        EXPECT_EQ(nl.viewPos.X, 0);
        EXPECT_EQ(nl.viewPos.Y, 0);
        expectImage(nl, 2, 2, [&](int32_t x, int32_t y) {
            const int32_t ox = x + c.shift.X, oy = y + c.shift.Y;
            return ox < c.w && oy < 4 ? tag(ox, oy) : fill;
        });
    }
}

TEST_F(LayerGeometryTest, ResolutionChangeHalvesAndDoubles) {
    // 4 x 4 of flat 2 x 2 squares: both methods give each square's colour when halving.
    auto squares = [](int32_t x, int32_t y) { return tag(x / 2, y / 2); };
    for (int32_t method : {1, 2}) {
        auto m = listOf(makeLayer(4, 4, {4, 4}, {0, 0}, squares));
        auto nm = makeZoomLayer(*m, {2, 2}, method, false);
        ASSERT_NE(nm, nullptr) << method;
        EXPECT_EQ(nm->getTotalNum(), 7);
        expectImage(*nm->getLayer(0), 2, 2, tag);
    }
    // Doubling by area averaging copies each old pixel into four.
    auto m = listOf(makeLayer(2, 2, {2, 2}, {0, 0}, tag));
    auto nm = makeZoomLayerScale(*m, {4, 4}, false);
    ASSERT_NE(nm, nullptr);
    expectImage(*nm->getLayer(0), 4, 4, squares);
    auto nm2 = makeZoomLayerScale2(*m, {4, 4}, false);
    ASSERT_NE(nm2, nullptr);
    expectImage(*nm2->getLayer(0), 4, 4, squares);
    // The view position scales with the image: 8 x 4 at (4, 0) on 4 x 4 to 2 x 2 gives 4 x 2
    // at Floor(4 x 0.5 + 0.5) = 2.
    auto wide = listOf(makeLayer(8, 4, {4, 4}, {4, 0}, tag));
    auto nw = makeZoomLayerHQ(*wide, {2, 2}, false);
    ASSERT_NE(nw, nullptr);
    EXPECT_EQ(nw->getLayer(0)->imageTC->width(), 4);
    EXPECT_EQ(nw->getLayer(0)->viewPos.X, 2);
    EXPECT_EQ(nw->getLayer(0)->viewSize.x, 2);
}

TEST_F(LayerGeometryTest, ResolutionChangeShowsProgressAndRefusesOtherMethods) {
    auto m = listOf(makeLayer(4, 4, {4, 4}, {0, 0}, tag));
    EXPECT_EQ(makeZoomLayer(*m, {2, 2}, 3, false), nullptr);
    EXPECT_EQ(progress.opened, 0);
    ASSERT_NE(makeZoomLayer2(*m, {2, 2}, 2, false), nullptr);
    EXPECT_EQ(progress.opened, 1);
    EXPECT_EQ(progress.total, 1);
    EXPECT_EQ(progress.title, "解像度を変更しています");
    ASSERT_EQ(progress.messages.size(), 1u);
    EXPECT_EQ(progress.messages[0], "元を処理中...");
    EXPECT_EQ(progress.steps, 1);
}

TEST_F(LayerGeometryTest, FailuresGiveNothingAndLeaveTheSource) {
    auto ld = makeLayer(8, 8, {8, 8}, {0, 0}, tag);
    // Sides beyond the image limit cannot be made.
    EXPECT_EQ(zoomLayer({8, 8}, *ld, 20000, 8), nullptr);
    EXPECT_EQ(zoomLayer2({8, 8}, *ld, 0, 8), nullptr);
    EXPECT_EQ(rotateLayer90({8, 20000}, *ld, true), nullptr);
    EXPECT_EQ(rotateLayer({20000, 8}, *ld, 10.0f), nullptr);
    expectImage(*ld, 8, 8, tag);

    auto m = listOf(makeLayer(8, 8, {8, 8}, {0, 0}, tag));
    struct Case {
        std::function<std::unique_ptr<CLayerMngr>()> make;
        const char* line;
    };
    const Case cases[] = {
        {[&] {
             return makeResizeLayerEx(*m, {0, 0}, {20000, 8}, false);
         },
         "makeResizeLayerEx: Exception!"},
        {[&] {
             return makeResizeLayer(*m, {0, 0, 20000, 8}, {20000, 8}, false);
         },
         "makeResizeLayer: Exception!"},
        {[&] {
             return makeZoomLayer(*m, {20000, 8}, 2, false);
         },
         "makeZoomLayer: Exception!"},
    };
    for (const Case& c : cases) {
        platform::DebugCapture dbg;
        EXPECT_EQ(c.make(), nullptr);
        EXPECT_NE(dbg.text().find(c.line), std::string::npos) << c.line;
    }
    expectImage(*m->getLayer(0), 8, 8, tag);
}

TEST_F(LayerGeometryTest, ExtremeViewPositionsStayInsideTheImages) {
    // A layer read from a file may carry any view position: every routine either makes
    // nothing or a layer within the image limits, and never reads or writes outside an image.
    const int32_t extremes[] = {INT32_MIN, -70000, 70000, INT32_MAX};
    for (int32_t v : extremes) {
        auto ld = makeLayer(40, 40, {40, 40}, {v, v}, tag);
        auto check = [](const std::unique_ptr<CLayerData>& nl) {
            if (nl == nullptr) return;
            EXPECT_LE(nl->imageTC->width(), CBlockImage::kMaxSide);
            EXPECT_LE(nl->imageTC->height(), CBlockImage::kMaxSide);
        };
        check(rotateLayer90({40, 40}, *ld, true));
        check(rotateLayer({40, 40}, *ld, 30.0f));
        check(rotateLayer2({40, 40}, *ld, -30.0f));
        check(zoomLayer({40, 40}, *ld, 80, 80));
        bool fits = false;
        check(fitLayerToCanvas({40, 40}, *ld, fits));
        auto mask = flatMask(8, 8, 0, 0, 128);
        mask->viewPos = {v, -(v / 2)};
        applyMaskToLayerAlpha(*ld, mask.get(), 0);
        limitLayerToMask(*ld, mask.get());
        auto m = listOf(std::move(ld));
        auto nm = makeResizeLayerEx(*m, {v, v}, {40, 40}, false);
        if (nm != nullptr) {
            EXPECT_EQ(nm->getLayerCount(), 1);
        }
        EXPECT_NE(makeResizeLayer(*m, {v, v, 40, 40}, {40, 40}, false), nullptr);
        auto zm = makeZoomLayerScale(*m, {20, 20}, false);
        if (zm != nullptr) {
            EXPECT_EQ(zm->getLayer(0)->imageTC->width(), 20);
        }
    }
}

// ---- every core ----

class LayerGeometryThreadsTest : public LayerGeometryTest {
  protected:
    // A 600 x 500 layer (several bands of rows) of a pattern with varied alpha.
    static std::unique_ptr<CLayerData> bigLayer() {
        return makeLayer(600, 500, {600, 500}, {0, 0}, [](int32_t x, int32_t y) {
            return (uint32_t((x * 7 + y * 3) & 255) << 24) | (uint32_t(x & 255) << 16) |
                   (uint32_t(y & 255) << 8) | uint32_t((x ^ y) & 255);
        });
    }
    // The pixels of make() on 1, 4 and 7 threads are the same.
    void expectSameOnEveryCount(const std::function<std::vector<uint32_t>()>& make) {
        setParallelThreads(1);
        const auto one = make();
        ASSERT_FALSE(one.empty());
        for (int32_t n : {4, 7}) {
            setParallelThreads(n);
            EXPECT_EQ(make(), one) << n << " threads";
        }
    }
};

TEST_F(LayerGeometryThreadsTest, RotateAndZoomAreTheSameOnEveryThreadCount) {
    auto ld = bigLayer();
    expectSameOnEveryCount([&] { return pixelsOf(*rotateLayer({600, 500}, *ld, 33.0f)); });
    expectSameOnEveryCount([&] { return pixelsOf(*rotateLayer2({600, 500}, *ld, -71.5f)); });
    expectSameOnEveryCount([&] { return pixelsOf(*zoomLayer({600, 500}, *ld, 410, 333)); });
    expectSameOnEveryCount([&] { return pixelsOf(*zoomLayer2({600, 500}, *ld, 997, 651)); });
}

TEST_F(LayerGeometryThreadsTest, ResolutionChangeAndMasksAreTheSameOnEveryThreadCount) {
    auto m = listOf(bigLayer());
    expectSameOnEveryCount([&] {
        auto nm = makeZoomLayerScale2(*m, {377, 311}, false);
        return pixelsOf(*nm->getLayer(0));
    });
    auto mask = std::make_unique<CMaskData>(0, 500, 400);
    for (int32_t y = 0; y < 400; ++y)
        for (int32_t x = 0; x < 500; ++x) mask->maskTC->setPixel(x, y, uint8_t((x * y) & 255));
    mask->viewPos = {-50, -30};
    for (int32_t kind : {0, 1}) {
        expectSameOnEveryCount([&] {
            auto ld = bigLayer();
            applyMaskToLayerAlpha(*ld, mask.get(), kind);
            return pixelsOf(*ld);
        });
    }
    expectSameOnEveryCount([&] {
        auto ld = bigLayer();
        limitLayerToMask(*ld, mask.get());
        return pixelsOf(*ld);
    });
}

}  // namespace
