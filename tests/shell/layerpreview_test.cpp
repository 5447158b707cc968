// The properties dialogs' preview: where the image goes, where the visible area is framed,
// and the picture of a layer and of a mask.

#include <gtest/gtest.h>

#include "document/image/blockvmtc.h"
#include "foundation/blockvch.h"
#include "shell/layerpreview.h"
#include "tests/ui/distinctskin.h"

namespace {

using distinctskin::blue;

TSysColor32 colours() {
    TSysColor32 c = distinctskin::skin().Colors();
    c.scHighlight = TColor32{50, 50, 50, 255};
    return c;
}

}  // namespace

TEST(LayerPreviewTest, Fit) {
    struct Case {
        int32_t preview;
        sSize image;
        int32_t ox, oy, w, h;
        double scale;
    };
    // d = preview - 4 = 128.
    const Case cases[] = {
        // 300 x 128 / 6000 = 6.4 -> 6 high, (128 - 6) / 2 = 61 down.
        {132, {6000, 300}, 0, 61, 128, 6, 128.0 / 6000},
        {132, {300, 6000}, 61, 0, 6, 128, 128.0 / 6000},
        // Square: as a tall one, scale d / h.
        {132, {64, 64}, 0, 0, 128, 128, 2.0},
        // 0.128 + 0.5 truncates to 0: at least 1 high, (128 - 1) / 2 = 63 down.
        {132, {1000, 1}, 0, 63, 128, 1, 0.128},
        // 48 x 128 / 64 = 96, (128 - 96) / 2 = 16.
        {132, {64, 48}, 0, 16, 128, 96, 2.0},
    };
    for (const Case& c : cases) {
        TPreviewFit f;
        ASSERT_TRUE(fitPreview(c.preview, c.image, f)) << c.image.x << "x" << c.image.y;
        EXPECT_EQ(f.OffsetX, c.ox) << c.image.x << "x" << c.image.y;
        EXPECT_EQ(f.OffsetY, c.oy) << c.image.x << "x" << c.image.y;
        EXPECT_EQ(f.Width, c.w) << c.image.x << "x" << c.image.y;
        EXPECT_EQ(f.Height, c.h) << c.image.x << "x" << c.image.y;
        EXPECT_DOUBLE_EQ(f.Scale, c.scale);
    }
    TPreviewFit f;
    EXPECT_FALSE(fitPreview(132, {0, 5}, f));
    EXPECT_FALSE(fitPreview(132, {5, 0}, f));
    EXPECT_FALSE(fitPreview(4, {5, 5}, f));
}

TEST(LayerPreviewTest, VisibleArea) {
    TPreviewFit f;
    ASSERT_TRUE(fitPreview(132, {64, 48}, f));
    // Scale 2, offset (0, 16): (3, -2) .. (13, 8) -> (2 + 6, 18 - 4) .. (2 + 26, 18 + 16).
    TRect a = previewVisibleArea(f, TPoint{3, -2}, sSize{10, 10});
    EXPECT_EQ(a.Left, 8);
    EXPECT_EQ(a.Top, 14);
    EXPECT_EQ(a.Right, 28);
    EXPECT_EQ(a.Bottom, 34);
    // Scale 0.4: -3 x 0.4 = -1.2 is nearer to -1 than to 0 (truncating -1.2 + 0.5 gave 0).
    ASSERT_TRUE(fitPreview(132, {320, 320}, f));
    a = previewVisibleArea(f, TPoint{-3, 5}, sSize{10, 10});
    EXPECT_EQ(a.Left, 1);
    EXPECT_EQ(a.Top, 4);     // 2 + 2
    EXPECT_EQ(a.Right, 5);   // 7 x 0.4 = 2.8 -> 3
    EXPECT_EQ(a.Bottom, 8);  // 15 x 0.4 = 6
}

TEST(LayerPreviewTest, LayerPicture) {
    // 8 x 8 into a preview 36 wide: d = 32, scale 4, the image at (2, 2) .. (34, 34).
    CBlockVMTC img(8, 8);
    ASSERT_TRUE(img.isEnable());
    for (int32_t y = 4; y < 8; ++y)
        for (int32_t x = 4; x < 8; ++x) ASSERT_TRUE(img.setPixel(x, y, 0xFF0000FFu));
    TMemoryGraphic g;
    const TSysColor32 c = colours();
    ASSERT_TRUE(renderLayerPreview(g, sSize{36, 36}, img, TPoint{0, 0}, sSize{4, 4}, c));
    EXPECT_EQ(g.Width(), 36);
    // The sunken frame at the edge, the window frame one pixel in.
    EXPECT_EQ(blue(g, 0, 10), distinctskin::kShadow);
    EXPECT_EQ(blue(g, 35, 10), distinctskin::kHighlight);
    EXPECT_EQ(blue(g, 1, 10), distinctskin::kFrame);
    // The checkerboard under the transparent part: 4 x 4 cells from (2, 2), white first.
    EXPECT_EQ(blue(g, 20, 3 + 8), 0xFF);
    EXPECT_EQ(blue(g, 24, 11), 0xCC);
    // The opaque blue quarter.
    EXPECT_EQ(blue(g, 30, 30), 0xFF);
    EXPECT_EQ(g.GetPixel(30, 30).R, 0);
    // The visible area (0, 0) .. (4, 4) x 4: a frame (2, 2) .. (18, 18) in the highlight.
    EXPECT_EQ(blue(g, 2, 2), 50);
    EXPECT_EQ(blue(g, 17, 10), 50);
    EXPECT_EQ(blue(g, 10, 17), 50);
    EXPECT_NE(blue(g, 10, 10), 50);
}

TEST(LayerPreviewTest, MaskPictures) {
    TMemoryGraphic g;
    const TSysColor32 c = colours();
    // Without an image: a box of the document's aspect; 40 x 20 across 32: 16 high, 8 down.
    ASSERT_TRUE(renderMaskPreview(g, sSize{36, 36}, nullptr, TPoint{0, 0}, sSize{40, 20}, c));
    EXPECT_EQ(blue(g, 10, 8), distinctskin::kShadow);     // sunken frame, top
    EXPECT_EQ(blue(g, 10, 9), distinctskin::kDkShadow);   // the line inside it
    EXPECT_EQ(blue(g, 10, 12), distinctskin::kGrayText);  // within
    EXPECT_EQ(blue(g, 10, 4), distinctskin::kFace);       // outside the box
    EXPECT_FALSE(renderMaskPreview(g, sSize{36, 36}, nullptr, TPoint{0, 0}, sSize{0, 20}, c));
    // With an image: grey, opaque, no checkerboard.
    CBlockVCH m(8, 8);
    ASSERT_TRUE(renderMaskPreview(g, sSize{36, 36}, &m, TPoint{2, 2}, sSize{4, 4}, c));
    EXPECT_EQ(g.GetPixel(30, 30).A, 255);
    EXPECT_EQ(blue(g, 1, 10), distinctskin::kFrame);
    // The visible area (2, 2) .. (6, 6) x 4 from (2, 2): (10, 10) .. (26, 26).
    EXPECT_EQ(blue(g, 10, 10), 50);
    EXPECT_EQ(blue(g, 25, 20), 50);
}
