#include "platform/qt/qtdisplayimage.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cstring>

#include "foundation/ttc.h"
#include "platform/qt/qtimagedc.h"
#include "qtapp.h"

namespace {

using platform::drawDisplayImage;
using platform::wrapDisplayImage;

void setPixel(TTC& tc, int32_t x, int32_t y, uint32_t word) {
    std::memcpy(tc.seek(x, y), &word, 4);
}

// A 3 x 2 display image: (1, 0) in the top row and (2, 1) in the bottom row marked.
class DisplayImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testApp();
        ASSERT_TRUE(tc.isEnable());
        setPixel(tc, 1, 0, 0x00112233);
        setPixel(tc, 2, 1, 0x00445566);
    }
    TTC tc{3, 2, true};
};

TEST_F(DisplayImageTest, TheWrapSharesTheBottomUpPixels) {
    const QImage wrap = wrapDisplayImage(tc);
    ASSERT_FALSE(wrap.isNull());
    EXPECT_EQ(wrap.format(), QImage::Format_RGB32);
    EXPECT_EQ(wrap.size(), QSize(3, 2));
    // No copy: the wrap's bytes are the image's.
    EXPECT_EQ(wrap.constBits(), tc.m_pBuffer);
    // Picture row y lies at byte 4 x width x (height - 1 - y): the top row (y = 0) at
    // 4 x 3 x 1 = 12, so (1, 0) is at byte 12 + 4 = 16, in the wrap's row 1.
    EXPECT_EQ(tc.m_pBuffer[16], 0x33);  // B
    EXPECT_EQ(tc.m_pBuffer[17], 0x22);  // G
    EXPECT_EQ(tc.m_pBuffer[18], 0x11);  // R
    EXPECT_EQ(tc.m_pBuffer[19], 0x00);  // alpha 0, which Format_RGB32 does not read
    EXPECT_EQ(wrap.pixel(1, 1), 0xFF112233u);
    // The bottom row (y = 1) at byte 0: (2, 1) at byte 8, the wrap's row 0.
    EXPECT_EQ(wrap.pixel(2, 0), 0xFF445566u);
    // Changes made afterwards show through.
    setPixel(tc, 0, 0, 0x00ABCDEF);
    EXPECT_EQ(wrap.pixel(0, 1), 0xFFABCDEFu);
}

TEST_F(DisplayImageTest, DrawsThePictureTheRightWayUp) {
    const QImage wrap = wrapDisplayImage(tc);
    QImage dst(5, 4, QImage::Format_RGB32);
    dst.fill(0xFF000000u);
    {
        QPainter p(&dst);
        drawDisplayImage(p, QPoint(1, 1), wrap);
    }
    // Picture (x, y) lands at (1 + x, 1 + y).
    EXPECT_EQ(dst.pixel(2, 1), 0xFF112233u);
    EXPECT_EQ(dst.pixel(3, 2), 0xFF445566u);
    EXPECT_EQ(dst.pixel(1, 1), 0xFF000000u);  // picture (0, 0), black
    EXPECT_EQ(dst.pixel(0, 0), 0xFF000000u);  // outside, untouched
}

TEST_F(DisplayImageTest, ASourceRectangleIsClippedToThePicture) {
    const QImage wrap = wrapDisplayImage(tc);
    struct Case {
        QRect source;
        QPoint picture;   // a marked picture pixel
        QPoint expected;  // where it lands, target (0, 0)
    };
    const Case cases[] = {
        // (1, 0) is the source's first pixel.
        {QRect(1, 0, 5, 5), QPoint(1, 0), QPoint(0, 0)},
        // The source (-1, -1) to (2, 2) begins one column and one row before the picture: the
        // picture's (0, 0) lands at (1, 1), its (2, 1) at (3, 2).
        {QRect(-1, -1, 4, 4), QPoint(2, 1), QPoint(3, 2)},
        // The source (-1, -1) to (1, 1) leaves column 2 out: (1, 0) lands at (2, 1).
        {QRect(-1, -1, 3, 3), QPoint(1, 0), QPoint(2, 1)},
        {QRect(2, 1, 1, 1), QPoint(2, 1), QPoint(0, 0)},
    };
    for (const Case& c : cases) {
        QImage dst(6, 6, QImage::Format_RGB32);
        dst.fill(0xFF000000u);
        {
            QPainter p(&dst);
            drawDisplayImage(p, QPoint(0, 0), wrap, c.source);
        }
        const QRgb want = c.picture == QPoint(1, 0) ? 0xFF112233u : 0xFF445566u;
        EXPECT_EQ(dst.pixel(c.expected), want) << c.source.x() << "," << c.source.y();
    }
    // Nothing of the picture inside: nothing drawn.
    QImage dst(2, 2, QImage::Format_RGB32);
    dst.fill(0xFF010203u);
    {
        QPainter p(&dst);
        drawDisplayImage(p, QPoint(0, 0), wrap, QRect(5, 5, 2, 2));
    }
    EXPECT_EQ(dst.pixel(0, 0), 0xFF010203u);
}

TEST(DisplayImage, AnEmptyImageHasANullWrap) {
    TTC empty;
    EXPECT_TRUE(wrapDisplayImage(empty).isNull());
    EXPECT_TRUE(platform::wrapDibSection(nullptr).isNull());
}

TEST_F(DisplayImageTest, FlipsOntoAQtImageTarget) {
    // Same size: a plain copy, top row at the top.
    platform::QtImageDrawTarget same(3, 2);
    tc.Flip2HWND(same, 0, 0, true);
    EXPECT_EQ(same.image().pixel(1, 0), 0xFF112233u);
    EXPECT_EQ(same.image().pixel(2, 1), 0xFF445566u);
    // Twice the size: destination column i takes source column i x 3 div 6, row j source row
    // j x 2 div 4, so (1, 0) fills columns 2 and 3 of rows 0 and 1.
    platform::QtImageDrawTarget twice(6, 4);
    tc.Flip2HWND(twice, 0, 0, true);
    EXPECT_EQ(twice.image().pixel(2, 0), 0xFF112233u);
    EXPECT_EQ(twice.image().pixel(3, 1), 0xFF112233u);
    EXPECT_EQ(twice.image().pixel(4, 1), 0xFF000000u);
    EXPECT_EQ(twice.image().pixel(5, 3), 0xFF445566u);
}

}  // namespace
