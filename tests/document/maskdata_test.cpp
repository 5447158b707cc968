/*
 * Checks mask objects from creation to their use on layers: ids, copies, failed allocation,
 * reading by position, thumbnails, and moving values into and out of a layer's alpha. Most
 * position checks rest on one rule, that a mask pixel is the paper point plus viewPos, so
 * rectangles on the paper are shifted by minus viewPos. The fixture supplies the global services
 * the masks use and keeps the shared id counter from leaking between tests.
 */
#include "document/masks/maskdata.h"

#include <gtest/gtest.h>

#include <string>

#include "base/warningbox.h"
#include "base/warninglog.h"
#include "document/host/previewsizes.h"
#include "document/layers/layerdata.h"
#include "foundation/tmtc.h"
#include "foundation/ttc.h"

namespace {

// Installs pointers to its own members as global services, so TearDown has to unhook them before
// the members are destroyed. The id counter is global too and is put back, since some tests
// overwrite it.
class MaskDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setWarningPresenter(&warnings);
        setPreviewSizes(&sizes);
        savedCounter = maskUniqueIDCounter();
    }
    void TearDown() override {
        setWarningPresenter(nullptr);
        setPreviewSizes(nullptr);
        maskUniqueIDCounter() = savedCounter;
    }

    CWarningLog warnings;
    // The second number is the mask list's limit: ThumbnailSideComesFromTheMaskListPreviewMax
    // expects a side of 20 from it.
    CFixedPreviewSizes sizes{48, 20};
    uint32_t savedCounter = 0;
};

// The thumbnail pixel as a word.
uint32_t thumb(const CMaskData& md, int32_t x, int32_t y) {
    return md.previewTC->getColor(x, y);
}

}  // namespace

TEST_F(MaskDataTest, NewMasksTakeIdsFromTheCounterInOrder) {
    maskUniqueIDCounter() = 40;
    CMaskData a(3);
    CMaskData b(0, 10, 20);
    EXPECT_EQ(a.uniqueID, 40);
    EXPECT_EQ(b.uniqueID, 41);
    EXPECT_EQ(maskUniqueIDCounter(), 42u);
    EXPECT_EQ(a.index, 3);
    EXPECT_FALSE(a.hasMask());
    EXPECT_EQ(a.maskTC, nullptr);
    ASSERT_NE(a.previewTC, nullptr);
    // The thumbnail object exists from construction but stays disabled until makePreview gives it
    // a size.
    EXPECT_FALSE(a.previewTC->isEnable());
    EXPECT_TRUE(a.title.empty());
    EXPECT_EQ(a.viewPos.X, 0);
    EXPECT_EQ(a.viewPos.Y, 0);
    ASSERT_TRUE(b.hasMask());
    EXPECT_EQ(b.maskTC->width(), 10);
    EXPECT_EQ(b.maskTC->height(), 20);
    // A new image has no committed blocks; EnabledRectanglesAreMovedOntoThePaper shows that
    // setting pixels adds them.
    EXPECT_EQ(b.maskTC->getCommitCount(), 0);
    EXPECT_FALSE(hasMask(nullptr));
    EXPECT_TRUE(hasMask(&b));
}

TEST_F(MaskDataTest, IdsWrapFromTheLargestIntegerToTheSmallest) {
    maskUniqueIDCounter() = 0x7FFFFFFFu;
    CMaskData a(0);
    CMaskData b(0);
    CMaskData c(0);
    EXPECT_EQ(a.uniqueID, 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int literal. The counter is
    // unsigned and simply goes on to 0x80000000, which reads as this value in the signed id.
    EXPECT_EQ(b.uniqueID, -2147483647 - 1);
    EXPECT_EQ(c.uniqueID, -2147483647);
    maskUniqueIDCounter() = 0xFFFFFFFFu;
    CMaskData d(0);
    CMaskData e(0);
    EXPECT_EQ(d.uniqueID, -1);
    // The counter wraps to 0, and 0 is handed out as an id like any other value.
    EXPECT_EQ(e.uniqueID, 0);
}

TEST_F(MaskDataTest, ACopyHasItsOwnImageAndANewId) {
    CMaskData src(2, 70, 10);
    src.maskTC->setPixel(65, 3, 99);
    src.title = "元";
    src.viewPos = {-4, 7};
    // Gives a thumbnail 14 wide and 14 x 10 div 70 = 2 high.
    ASSERT_TRUE(src.makePreview(70, 10, 14, 14));
    CMaskData copy(src);
    EXPECT_NE(copy.uniqueID, src.uniqueID);
    EXPECT_EQ(copy.index, 2);
    EXPECT_EQ(copy.title, "元");
    EXPECT_EQ(copy.viewPos.X, -4);
    EXPECT_EQ(copy.viewPos.Y, 7);
    ASSERT_TRUE(copy.hasMask());
    EXPECT_EQ(copy.maskTC->getColor(65, 3), 99);
    // Writing to the copy and reading the source shows that the two do not share pixel storage.
    copy.maskTC->setPixel(65, 3, 1);
    EXPECT_EQ(src.maskTC->getColor(65, 3), 99);
    ASSERT_TRUE(copy.previewTC->isEnable());
    EXPECT_EQ(copy.previewTC->m_dwWidth, src.previewTC->m_dwWidth);
    EXPECT_EQ(copy.previewTC->m_dwHeight, src.previewTC->m_dwHeight);

    CMaskData none(5);
    CMaskData noneCopy(none);
    EXPECT_FALSE(noneCopy.hasMask());
    EXPECT_FALSE(noneCopy.previewTC->isEnable());
}

TEST_F(MaskDataTest, CreateMaskThatFailsWarnsAndLeavesNoImage) {
    CMaskData md(0, 4, 4);
    EXPECT_FALSE(md.createMask(0, 5));
    // The 4 x 4 image from the constructor is gone as well: a failed call does not fall back to
    // the old image.
    EXPECT_FALSE(md.hasMask());
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], "CMaskData::createMask: exception!");
    EXPECT_TRUE(md.createMask(3, 2));
    EXPECT_EQ(md.maskTC->width(), 3);
    EXPECT_EQ(warnings.texts.size(), 1u);
}

// A mask 100 x 80 at viewPos (-10, 5): on the paper at (10, -5, 110, 75).
TEST_F(MaskDataTest, PaperPointsReadTheMaskThroughViewPos) {
    CMaskData md(0, 100, 80);
    md.viewPos = {-10, 5};
    md.maskTC->setPixel(3, 4, 200);
    md.maskTC->setPixel(99, 79, 7);
    sRect r;
    md.getMaskRect(r);
    EXPECT_EQ(r.x0, 10);
    EXPECT_EQ(r.y0, -5);
    EXPECT_EQ(r.x1, 110);
    EXPECT_EQ(r.y1, 75);

    struct Case {
        int32_t x, y, value;
    } cases[] = {
        {13, -1, 200},  // mask (3, 4)
        {10, -5, 0},    // mask (0, 0)
        {9, 0, -1},     // mask x -1
        {109, 74, 7},   // mask (99, 79)
        {110, 74, -1},  // mask x 100
        {109, 75, -1},  // mask y 80
    };
    // Outside the image the answer is -1, which keeps it apart from 0, a real mask value. The
    // right and bottom edges are exclusive, so x 109 is inside and x 110 is not.
    for (const Case& c : cases) EXPECT_EQ(md.getMaskValue(c.x, c.y), c.value) << c.x << "," << c.y;
    CMaskData none(1);
    EXPECT_EQ(none.getMaskValue(0, 0), -1);
}

TEST_F(MaskDataTest, EffectMaskScalesByTheProductTableAtMaskPixels) {
    CMaskData md(0, 100, 80);
    // Set to show that effectMask ignores it: the points below are mask pixels, so (3, 4) finds
    // the 200 that getMaskValue would read at paper (13, -1).
    md.viewPos = {-10, 5};
    md.maskTC->setPixel(3, 4, 200);
    struct Case {
        int32_t x, y;
        uint32_t a, out;
    } cases[] = {
        {3, 4, 255, 200},                      // the value itself
        {3, 4, 128, 100},                      // 128 x 200 div 255 = 25600 div 255
        {3, 4, 0, 0},     {3, 4, 0x1FF, 200},  // only the low byte counts
        {4, 4, 255, 0},   {-1, 4, 255, 0},    {100, 4, 255, 0}, {3, 80, 255, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(md.effectMask(c.x, c.y, c.a), c.out) << c.x << "," << c.y << " a=" << c.a;
    }
    EXPECT_EQ(md.effectMaskNC(3, 4, 128), 100u);
    // Far outside the image this variant also answers 0.
    EXPECT_EQ(md.effectMaskNC(-5, 1000, 255), 0u);
    CMaskData none(1);
    EXPECT_EQ(none.effectMask(0, 0, 255), 0u);
}

TEST_F(MaskDataTest, EnabledRectanglesAreMovedOntoThePaper) {
    CMaskData md(0, 130, 70);
    md.viewPos = {2, -3};
    sRect r;
    EXPECT_FALSE(md.getMaskEnbRect(r));
    EXPECT_FALSE(md.getMaskEnbBlkRect(r));
    md.maskTC->setPixel(70, 3, 1);
    md.maskTC->setPixel(5, 66, 1);
    // Non-zero pixels span (5, 3, 71, 67) of the mask.
    ASSERT_TRUE(md.getMaskEnbRect(r));
    // Paper position is mask position minus viewPos: 5 - 2 = 3 across and 3 + 3 = 6 down.
    EXPECT_EQ(r.x0, 3);
    EXPECT_EQ(r.y0, 6);
    EXPECT_EQ(r.x1, 69);
    EXPECT_EQ(r.y1, 70);
    // Blocks (1, 0) and (0, 1) span (0, 0, 128, 128), the bottom limited to 70.
    ASSERT_TRUE(md.getMaskEnbBlkRect(r));
    EXPECT_EQ(r.x0, -2);
    EXPECT_EQ(r.y0, 3);
    EXPECT_EQ(r.x1, 126);
    EXPECT_EQ(r.y1, 73);
    // Two pixels in different 64 x 64 blocks commit two blocks, at one byte per pixel.
    EXPECT_EQ(md.calcMemSize(), 2u * 64 * 64);
}

TEST_F(MaskDataTest, ThumbnailSizeKeepsThePaperAspect) {
    struct Case {
        int32_t pw, ph, w, h;
        bool ok;
        int32_t tw, th;
    } cases[] = {
        {200, 100, 48, 48, true, 48, 24}, {100, 200, 48, 48, true, 24, 48},
        {100, 100, 32, 16, true, 16, 16},  // not wider: h high, 100 x 16 div 100 wide
        {3, 7, 10, 10, true, 4, 10},       // 30 div 7 = 4
        {1000, 1, 48, 48, true, 48, 1},    // 48 div 1000 = 0, at least 1
        {0, 10, 48, 48, false, 0, 0},     {10, -1, 48, 48, false, 0, 0},
        {10, 10, 0, 48, false, 0, 0},
    };
    for (const Case& c : cases) {
        CMaskData md(0, 8, 8);
        EXPECT_EQ(md.makePreview(c.pw, c.ph, c.w, c.h), c.ok) << c.pw << "x" << c.ph;
        // A refused size leaves no thumbnail dimensions to compare.
        if (!c.ok) continue;
        EXPECT_EQ(md.previewTC->m_dwWidth, c.tw) << c.pw << "x" << c.ph;
        EXPECT_EQ(md.previewTC->m_dwHeight, c.th) << c.pw << "x" << c.ph;
    }
}

TEST_F(MaskDataTest, ThumbnailSideComesFromTheMaskListPreviewMax) {
    CMaskData md(0, 8, 8);
    ASSERT_TRUE(md.makePreview(200, 100));
    EXPECT_EQ(md.previewTC->m_dwWidth, 20);
    EXPECT_EQ(md.previewTC->m_dwHeight, 10);
    sizes.setMaskPreviewMax(30);
    // The limit is read at each call, so the new value applies without a new mask: 30 wide, 30 x
    // 100 div 200 = 15 high.
    ASSERT_TRUE(md.makePreview(200, 100));
    EXPECT_EQ(md.previewTC->m_dwWidth, 30);
    EXPECT_EQ(md.previewTC->m_dwHeight, 15);
}

TEST_F(MaskDataTest, ThumbnailShowsThePaperPartAndNothingOfAnOldPosition) {
    CMaskData md(0, 4, 4);
    sBox all{0, 0, 4, 4};
    md.maskTC->fillArea(all, 255);
    ASSERT_TRUE(md.makePreview(4, 4, 4, 4));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(thumb(md, x, y), 0xFFFFFFFFu) << x << "," << y;
    // Moved two pixels right: paper columns 0 and 1 now lie left of the image.
    md.viewPos = {-2, 0};
    // Redraws the existing thumbnail, which is still all white. Paper column 0 now reads mask x
    // -2, outside the image, so it has to be written black and not skipped.
    ASSERT_TRUE(md.updatePreview(4, 4));
    for (int32_t y = 0; y < 4; ++y) {
        EXPECT_EQ(thumb(md, 0, y), 0xFF000000u);
        EXPECT_EQ(thumb(md, 1, y), 0xFF000000u);
        EXPECT_EQ(thumb(md, 2, y), 0xFFFFFFFFu);
        EXPECT_EQ(thumb(md, 3, y), 0xFFFFFFFFu);
    }
    CMaskData none(1);
    // Without an image the thumbnail can still be made, but updatePreview reports false.
    EXPECT_TRUE(none.makePreview(4, 4, 4, 4));
    EXPECT_FALSE(none.updatePreview(4, 4));
}

// Layer 4 x 3 at viewPos (1, 0): layer pixel x is paper x - 1.  Mask 3 x 3 at the paper origin.
TEST_F(MaskDataTest, CopyToPutsTheMaskIntoTheLayerAlpha) {
    CLayerData ld(0, false);
    ASSERT_TRUE(ld.createLayer(4, 3, LM_STD));
    ld.viewPos = {1, 0};
    sBox all{0, 0, 4, 3};
    ld.imageTC->setAlpha(all, 77);
    CMaskData md(0, 3, 3);
    // Every value is different and none is 0, so a shifted or swapped copy shows and a copied
    // pixel cannot pass for a cleared one.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x) md.maskTC->setPixel(x, y, uint32_t(10 * x + y + 1));
    ASSERT_TRUE(md.copyTo(ld));
    for (int32_t y = 0; y < 3; ++y) {
        // Layer column 0 is paper x -1, left of the mask, so its 77 must be cleared and not kept.
        EXPECT_EQ(ld.imageTC->getColor(0, y) >> 24, 0u);
        for (int32_t x = 1; x < 4; ++x)
            EXPECT_EQ(ld.imageTC->getColor(x, y) >> 24, uint32_t(10 * (x - 1) + y + 1))
                << x << "," << y;
    }
    // Placed far away nothing overlaps: alpha cleared, false.
    md.viewPos = {-100, 0};
    ld.imageTC->setAlpha(all, 77);
    EXPECT_FALSE(md.copyTo(ld));
    EXPECT_EQ(ld.imageTC->getColor(2, 2) >> 24, 0u);
    // Without an image the alpha is cleared and that is all.
    CMaskData none(1);
    ld.imageTC->setAlpha(all, 77);
    EXPECT_TRUE(none.copyTo(ld));
    EXPECT_EQ(ld.imageTC->getColor(3, 1) >> 24, 0u);
}

TEST_F(MaskDataTest, EffectToWeighsTheAlphaUnderTheMask) {
    TMTC tc(4, 1);
    tc.PixelFill(0xC8102030);  // alpha 200
    CMaskData md(0, 2, 1);
    md.viewPos = {-1, 0};  // paper x 1 and 2
    md.maskTC->setPixel(0, 0, 255);
    md.maskTC->setPixel(1, 0, 128);
    ASSERT_TRUE(md.effectTo(tc));
    // Pixels the mask does not cover keep their alpha, whereas copyTo clears them.
    EXPECT_EQ(tc.getColor(0, 0), 0xC8102030u);
    EXPECT_EQ(tc.getColor(1, 0), 0xC8102030u);
    EXPECT_EQ(tc.getColor(2, 0), 0x64102030u);  // 200 x 128 div 255 = 100
    EXPECT_EQ(tc.getColor(3, 0), 0xC8102030u);
    CMaskData none(1);
    EXPECT_TRUE(none.effectTo(tc));
    // With an image but no overlap the result is false; a mask without an image returned true just
    // above.
    md.viewPos = {-10, 0};
    EXPECT_FALSE(md.effectTo(tc));
}

TEST_F(MaskDataTest, MasksFromALayerTakeItsPlaceAndTitle) {
    CLayerData ld(0, false);
    ASSERT_TRUE(ld.createLayer(2, 1, LM_STD));
    ld.title = "線画";
    ld.viewPos = {3, -2};
    ld.imageTC->setPixel(0, 0, 0xFF000000);  // black, opaque
    ld.imageTC->setPixel(1, 0, 0x80FFFFFF);  // white, alpha 128

    CMaskData value(0);
    ASSERT_TRUE(value.createMaskFromValue(ld, true));
    EXPECT_EQ(value.title, "明度(線画)");
    EXPECT_EQ(value.viewPos.X, 3);
    EXPECT_EQ(value.viewPos.Y, -2);
    // Dark and opaque gives a full mask: the alpha is scaled by how far the pixel is from white.
    EXPECT_EQ(value.maskTC->getColor(0, 0), 255);  // 255 x (255 - 0) div 255
    EXPECT_EQ(value.maskTC->getColor(1, 0), 0);    // 128 x (255 - 255) div 255

    CMaskData alpha(0);
    ASSERT_TRUE(alpha.createMaskFromLayerMask(ld));
    EXPECT_EQ(alpha.title, "マスク(線画)");
    EXPECT_EQ(alpha.maskTC->getColor(0, 0), 255);
    EXPECT_EQ(alpha.maskTC->getColor(1, 0), 128);

    // No createLayer call was made on this layer, so there is nothing to read and the call must
    // fail.
    CLayerData empty(1, false);
    EXPECT_FALSE(alpha.createMaskFromValue(empty, false));
}
