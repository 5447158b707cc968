// The document's view through its own operations: a document composes, caches and shows
// itself at a reduced turned zoom and with the canvas hidden; thumbnails, layer transfers and
// the clipping getters forward to the layer list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/tmtc.h"
#include "foundation/tmtcglobals.h"
#include "paper_fixture.h"
#include "platform/bitmapsurface.h"

namespace {

constexpr int32_t kSide = 64;
constexpr uint32_t kLayerCol = 0xFF2040C0;

class PaperViewTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        sizePaper(kSide, kSide);
        owner.client = sSize{40, 40};
        owner.smooth = true;
    }
    // A layer whose left half is col, the right half transparent.
    int32_t paintedLayer(uint32_t col, int32_t width) {
        const int32_t idx = addLayer(kSide, kSide);
        TMTC src(kSide, kSide);
        src.fillAll(0x00FFFFFF);
        src.fillBox(0, 0, width, kSide, col);
        EXPECT_TRUE(paper->bltToLayer(idx, src, 0, 0, 255));
        return idx;
    }
};

TEST_F(PaperViewTest, ComposesAndShowsAtHalfZoomTurned) {
    paintedLayer(kLayerCol, kSide);
    const int before = owner.invalidateCalls;
    paper->UpdateVRAM(false, true);
    EXPECT_GT(owner.invalidateCalls, before);
    // Onto the white canvas at opacity 255: the layer's colour, m_vram's alpha (0) kept.
    EXPECT_EQ(paper->viewImage()->getColor(10, 50), 0x002040C0u);
    // The half cache averages four equal pixels.
    EXPECT_EQ(paper->zoomCacheLevel(1)->getColor(5, 5), 0x002040C0u);

    paper->SetZoomFraction(1, 2);
    paper->SetViewDegree(30);
    paper->SetViewRotPoint(32, 32);
    EXPECT_FALSE(paper->isZoomSimple());
    EXPECT_TRUE(paper->NeedAntiAliasing());
    EXPECT_EQ(paper->getUseZoomCacheIndex(), 1);
    ASSERT_TRUE(paper->makeRotVRAM2());
    ASSERT_EQ(paper->images().m_rotation->m_dwWidth, 40);
    EXPECT_EQ(paper->images().m_rotation->getColor(20, 20) & 0xFFFFFF, 0x2040C0u);
    // 28 window pixels from the centre are 56 paper pixels: outside the paper.
    EXPECT_EQ(paper->images().m_rotation->getColor(0, 0) & 0xFFFFFF, rotateBackColor() & 0xFFFFFF);

    platform::MemoryDeviceContext dc(40, 40, 0x01010101);
    paper->updateViewPart(dc, -5, -5, 100, 100);
    EXPECT_GT(dc.drawCalls(), 0);
    EXPECT_EQ(dc.pixel(20, 20) & 0xFFFFFF, 0x2040C0u);
    platform::MemoryDeviceContext all(40, 40, 0x01010101);
    paper->blitVRAM(&all);
    EXPECT_EQ(all.pixel(0, 0), paper->images().m_rotation->getColor(0, 0));
    EXPECT_EQ(all.pixel(20, 20), paper->images().m_rotation->getColor(20, 20));
}

TEST_F(PaperViewTest, CanvasHiddenAtZoomOneShowsTheBackgroundUnderTransparentPaper) {
    paintedLayer(kLayerCol, kSide / 2);
    paper->setVisCanvasCol(false);
    paper->UpdateVRAM(false, true);
    EXPECT_EQ(paper->viewImage()->getColor(0, 0), kLayerCol);
    EXPECT_EQ(paper->viewImage()->getColor(kSide - 1, 0), 0x00FFFFFFu);
    ASSERT_TRUE(paper->isZoomSimple());
    ASSERT_TRUE(paper->makeRotVRAM2());
    ASSERT_EQ(paper->images().m_mixTC->m_dwWidth, 40);
    EXPECT_EQ(paper->images().m_mixTC->getColor(0, 0), kLayerCol);
    // The right half of the window is transparent paper over white.
    EXPECT_EQ(paper->images().m_mixTC->getColor(39, 0), 0x00FFFFFFu);
    platform::MemoryDeviceContext dc(40, 40, 0x01010101);
    paper->blitVRAM(&dc);
    EXPECT_EQ(dc.pixel(0, 0), kLayerCol);
    // Drawing one part with the canvas shown copies that part only (the alpha the transparent
    // composition left stays under the canvas colour).
    paper->setVisCanvasCol(true);
    paper->UpdateVRAM(false, false);
    platform::MemoryDeviceContext part(40, 40, 0x01010101);
    paper->updateViewPart(part, 2, 3, 5, 7);
    EXPECT_EQ(part.pixel(2, 3), kLayerCol);
    EXPECT_EQ(part.pixel(4, 6), kLayerCol);
    EXPECT_EQ(part.pixel(5, 3), 0x01010101u);
    EXPECT_EQ(part.pixel(1, 3), 0x01010101u);
}

TEST_F(PaperViewTest, ThumbnailsFollowTheLayerAndTheComposedView) {
    const int32_t idx = paintedLayer(kLayerCol, kSide);
    paper->UpdateVRAM(false, false);
    ASSERT_TRUE(paper->images().m_preview->Resize(16, 16));
    const int calls = app.tool.updateLayerListCalls;
    paper->PreviewRefresh(false, idx, sBox{0, 0, 1, 1});
    EXPECT_EQ(app.tool.updateLayerListCalls, calls + 1);
    EXPECT_EQ(app.tool.lastLayerListIndex, idx);
    // A 1 x 1 box still refreshes one pixel of each thumbnail.
    EXPECT_EQ(layer(idx).previewTC->getColor(0, 0), kLayerCol);
    EXPECT_EQ(paper->images().m_preview->getColor(0, 0), 0x002040C0u);
    owner.playing = true;
    paper->PreviewRefresh(false, idx);
    EXPECT_EQ(app.tool.updateLayerListCalls, calls + 1);
    EXPECT_EQ(paper->images().m_preview->getColor(15, 15), 0x002040C0u);
    EXPECT_FALSE(paper->updatePreview(5));
}

TEST_F(PaperViewTest, LayerTransfersAndClippingGetters) {
    const int32_t base = paintedLayer(kLayerCol, kSide);
    const int32_t clip = paintedLayer(0xFF00FF00, kSide);
    layer(clip).underLyrClip = true;
    EXPECT_EQ(paper->getClippingLayerCount(base), 1);
    EXPECT_TRUE(paper->isClippingLayer(clip));
    EXPECT_TRUE(paper->isClippingGroup(clip));
    tblLyrGrpAttr t{};
    EXPECT_EQ(paper->updtGrpLyrTbl(base, t), 255);
    ASSERT_TRUE(paper->updateClippingImage(base, sBox{0, 0, 4, 4}));
    EXPECT_EQ(paper->images().clipTempTC->getColor(1, 1), 0xFF00FF00u);

    TMTC src(4, 4);
    src.fillAll(0xFF112233);
    EXPECT_TRUE(paper->bltToLayer(base, src, 2, 3, 255));
    EXPECT_FALSE(paper->bltToLayer(7, src, 2, 3, 255));
    TMTC dst(kSide, kSide);
    EXPECT_TRUE(paper->bltFromLayer(dst, base, 0, 0, 255, false));
    EXPECT_EQ(dst.getColor(2, 3), 0xFF112233u);
    EXPECT_EQ(dst.getColor(6, 3), kLayerCol);
    TMTC part(8, 8);
    part.fillAll(0);
    sPos at{1, 1};
    sBox from{2, 3, 2, 2};
    EXPECT_TRUE(paper->bltFromLayer(part, base, at, from, 255, false));
    EXPECT_EQ(part.getColor(1, 1), 0xFF112233u);
    EXPECT_EQ(part.getColor(3, 3), 0u);
}

// Paper pixel (x, y) of the window tests: opaque, x in the low 11 bits, y in the next 11.
uint32_t paperCoord(int32_t x, int32_t y) {
    return 0xFF000000u | uint32_t(y) << 11 | uint32_t(x);
}

// m_vram of a w x h paper with every pixel its own paperCoord.
void fillPaperCoords(TPaper& p) {
    TMTC& v = *p.viewImage();
    std::vector<uint32_t> row(size_t(v.m_dwWidth));
    for (int32_t y = 0; y < v.m_dwHeight; ++y) {
        for (int32_t x = 0; x < v.m_dwWidth; ++x) row[size_t(x)] = paperCoord(x, y);
        std::memcpy(v.seek(0, y), row.data(), row.size() * sizeof(uint32_t));
    }
}

constexpr uint32_t kWindowFill = 0x01010101;

// The window pixels of an unrotated view, canvas shown and smoothing off, as the window paints
// them (the window image rebuilt, then blitVRAM), for whole-number zooms that stretch the paper
// straight into the window and for zooms that go through the window-sized turned image.  Each
// case lists the paper column of each window column and the paper row of each window row, -1
// off the paper: those keep the window's own pixels on the straight path and take
// rotateBackColor on the turned one.
//
// Straight path, zoom k: ox = m_dx - trunc(m_vx k), oy likewise; the whole paper is stretched
// to (ox, oy, 40 k, 30 k), so window column x reads paper column (j rate) >> 16 with
// j = x - ox and rate = fixDivF(40, 40 k) = round(65536 / k) (rows the same with 30).
// Turned path: the centre is GetViewCenter's (c div 2 q + v n) div n when m_dx <= 0, else
// (c div 2 - d) q div n; window column x reads paper column trunc(mx + 0.5 + z (x - (W div 2
// - 0.5))), z = 1 / s (1.5 at 2/3, 12 at 1/12, both exact in float), rows the same.
TEST_F(PaperViewTest, WindowShowsTheZoomedPaperPixelForPixel) {
    struct SCase {
        int32_t n, d;
        int32_t cw, ch;
        int32_t dx, dy, vx, vy;
        bool turned;
        std::vector<int32_t> cols, rows;
    };
    const SCase cases[] = {
        // 16/1, rate 4096: ox = 5 - 48 = -43, columns (x + 43) div 16; oy = 3 - 32 = -29,
        // rows (y + 29) div 16.
        {16, 1, 9, 5, 5, 3, 3, 2, false, {2, 2, 2, 2, 2, 3, 3, 3, 3}, {1, 1, 1, 2, 2}},
        // 16/1 at the far corner: ox = -10 - 624 = -634, the paper ends at window column
        // 640 - 634 = 6; oy = -12 - 464 = -476, it ends at row 480 - 476 = 4.
        {16,
         1,
         9,
         5,
         -10,
         -12,
         39,
         29,
         false,
         {39, 39, 39, 39, 39, 39, -1, -1, -1},
         {29, 29, 29, 29, -1}},
        // 12/1, rate round(5461.33) = 5461: ox = -24, j = x + 24; 24 x 5461 = 131064 is still
        // below 2 x 65536, 25 x 5461 = 136525 is not.
        {12, 1, 8, 3, 0, 0, 2, 0, false, {1, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 0}},
        // 3/1, rate round(21845.33) = 21845, the paper at (2, 1): j = x - 2 reads j x 21845
        // >> 16, 0 up to j = 3 (65535), 1 from j = 4 (87380).
        {3, 1, 9, 5, 2, 1, 0, 0, false, {-1, -1, 0, 0, 0, 0, 1, 1, 1}, {-1, 0, 0, 0, 0}},
        // 2/1, rate 32768: ox = -20, oy = -14: columns (x + 20) div 2, rows (y + 14) div 2.
        {2, 1, 5, 3, 0, 0, 10, 7, false, {10, 10, 11, 11, 12}, {7, 7, 8}},
        // 1/1, a plain copy moved by (3 - 38, 1 - 0): columns x + 35, the paper ends at
        // column 5; rows y - 1.
        {1, 1, 6, 4, 3, 1, 38, 0, false, {35, 36, 37, 38, 39, -1}, {-1, 0, 1, 2}},
        // 2/3, 7 x 5: mx = (3 x 3 + 4 x 2) div 2 = 8, u = 8.5 + 1.5 (x - 2.5) = 4.75 + 1.5 x;
        // my = (2 x 3 + 1 x 2) div 2 = 4, v = 4.5 + 1.5 (y - 1.5) = 2.25 + 1.5 y.
        {2, 3, 7, 5, 0, 0, 4, 1, true, {4, 6, 7, 9, 10, 12, 13}, {2, 3, 5, 6, 8}},
        // 2/3 with the paper offset: mx = (3 - 5) x 3 div 2 = -3, u = -6.25 + 1.5 x (below 0
        // up to x = 4); my = (6 + 23 x 2) div 2 = 26, v = 24.25 + 1.5 y (30.25 at y = 4 is
        // below the paper).
        {2, 3, 7, 5, 5, 0, 0, 23, true, {-1, -1, -1, -1, -1, 1, 2}, {24, 25, 27, 28, -1}},
        // 1/12, 9 x 6: mx = 4 x 12 - 10 = 38, u = 38.5 + 12 (x - 3.5) = -3.5 + 12 x;
        // my = 3 x 12 - 5 = 31, v = 31.5 + 12 (y - 2.5) = 1.5 + 12 y.
        {1,
         12,
         9,
         6,
         0,
         0,
         -10,
         -5,
         true,
         {-1, 8, 20, 32, -1, -1, -1, -1, -1},
         {1, 13, 25, -1, -1, -1}},
    };
    sizePaper(40, 30);
    fillPaperCoords(*paper);
    owner.smooth = false;
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.n << "/" << c.d << " window " << c.cw << "x" << c.ch << " offset " << c.dx
                     << "," << c.dy << " scroll " << c.vx << "," << c.vy);
        owner.client = sSize{c.cw, c.ch};
        paper->SetZoomFraction(c.n, c.d);
        paper->SetDrawPoint(c.dx, c.dy);
        paper->SetViewPoint(c.vx, c.vy);
        ASSERT_EQ(paper->isZoomSimple(), !c.turned);
        ASSERT_TRUE(paper->makeRotVRAM2());
        platform::MemoryDeviceContext dc(c.cw, c.ch, kWindowFill);
        paper->blitVRAM(&dc);
        const uint32_t off = c.turned ? rotateBackColor() : kWindowFill;
        for (int32_t y = 0; y < c.ch; ++y)
            for (int32_t x = 0; x < c.cw; ++x) {
                const int32_t px = c.cols[size_t(x)], py = c.rows[size_t(y)];
                EXPECT_EQ(dc.pixel(x, y), px < 0 || py < 0 ? off : paperCoord(px, py))
                    << x << "," << y;
            }
    }
}

// A 2000 x 2000 paper at 16/1 is 32000 pixels on a side, still a simple zoom; the window
// shows it straight from the stretch of the part it covers.  With rate 4096 the column of
// window x is (x - ox) div 16.
TEST_F(PaperViewTest, LargePaperAtSixteenShowsTheWindowsPart) {
    sizePaper(2000, 2000);
    fillPaperCoords(*paper);
    owner.client = sSize{40, 30};
    paper->SetZoomFraction(16, 1);
    ASSERT_TRUE(paper->isZoomSimple());
    struct SCase {
        int32_t dx, dy, vx, vy;
        // The paper's first column and row in the window's corner, the window pixel (x0, y0)
        // where column c0 and row r0 start (x0 <= 0 when the corner is mid-pixel), and where
        // the paper ends (the window's side when it does not).
        int32_t c0, r0, x0, y0, xEnd, yEnd;
    };
    const SCase cases[] = {
        // ox = -16000, oy = -7 - 24000 = -24007: column 1000 + x div 16, row 1500 +
        // (y + 7) div 16.
        {0, -7, 1000, 1500, 1000, 1500, 0, -7, 40, 30},
        // ox = -31968: the paper's last column 1999 from window x = 31984 - 31968 = 16, its
        // end at 32000 - 31968 = 32; oy = 0: rows from 0 at the top.
        {0, 0, 1998, 0, 1998, 0, 0, 0, 32, 30},
        // The paper starting inside the window: ox = 25, oy = 4.
        {25, 4, 0, 0, 0, 0, 25, 4, 40, 30},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "offset " << c.dx << "," << c.dy << " scroll " << c.vx << "," << c.vy);
        paper->SetDrawPoint(c.dx, c.dy);
        paper->SetViewPoint(c.vx, c.vy);
        platform::MemoryDeviceContext dc(40, 30, kWindowFill);
        paper->blitVRAM(&dc);
        platform::MemoryDeviceContext part(40, 30, kWindowFill);
        paper->updateViewPart(part, 0, 0, 2000, 2000);
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 40; ++x) {
                const bool on =
                    x >= std::max(c.x0, 0) && x < c.xEnd && y >= std::max(c.y0, 0) && y < c.yEnd;
                const uint32_t want =
                    on ? paperCoord(c.c0 + (x - c.x0) / 16, c.r0 + (y - c.y0) / 16) : kWindowFill;
                ASSERT_EQ(dc.pixel(x, y), want) << x << "," << y;
                ASSERT_EQ(part.pixel(x, y), want) << x << "," << y;
            }
    }
}

}  // namespace

namespace {

TEST_F(PaperViewTest, TheViewHoldsAClippingImageOnlyWhileALayerClipsAndNoUnreadZoomLevel) {
    paintedLayer(kLayerCol, kSide);
    const int32_t clip = paintedLayer(0xFF00FF00, kSide);
    paper->UpdateVRAM(false, true);
    const TMTC& clipImage = *paper->images().clipTempTC;
    EXPECT_FALSE(clipImage.isEnable());
    // The zoom caches were told of the change, none was read: none holds pixels.
    for (int32_t i = 0; i < kZoomCacheCount; ++i) EXPECT_FALSE(paper->images().zoomCaches.made(i));

    layer(clip).underLyrClip = true;
    paper->UpdateVRAM(false, true);
    ASSERT_TRUE(clipImage.isEnable());
    EXPECT_EQ(clipImage.m_dwWidth, kSide);
    EXPECT_EQ(clipImage.m_dwHeight, kSide);
    // The clipped green over the base's blue, on the white canvas.
    EXPECT_EQ(paper->viewImage()->getColor(10, 10), 0x0000FF00u);

    layer(clip).underLyrClip = false;
    paper->UpdateVRAM(false, true);
    EXPECT_FALSE(clipImage.isEnable());
}

}  // namespace

namespace {

TEST_F(PaperViewTest, ADocumentNoWindowShowsDrawsNoThumbnail) {
    const int32_t idx = paintedLayer(kLayerCol, kSide);
    paper->UpdateVRAM(false, false);
    ASSERT_TRUE(paper->images().m_preview->Resize(16, 16));
    paper->images().m_preview->fillAll(0x11111111);
    layer(idx).previewTC->fillAll(0x22222222);
    paper->setNoViewer(true);
    const int calls = app.tool.updateLayerListCalls;
    paper->PreviewRefresh(false, idx);
    EXPECT_EQ(app.tool.updateLayerListCalls, calls);
    EXPECT_EQ(layer(idx).previewTC->getColor(0, 0), 0x22222222u);
    EXPECT_EQ(paper->images().m_preview->getColor(0, 0), 0x11111111u);
    // Shown again, the thumbnails follow as before.
    paper->setNoViewer(false);
    paper->PreviewRefresh(false, idx);
    EXPECT_EQ(layer(idx).previewTC->getColor(0, 0), kLayerCol);
    EXPECT_EQ(paper->images().m_preview->getColor(0, 0), 0x002040C0u);
}

}  // namespace
