#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/pen/penrender.h"
#include "document/pen/penrender5.h"
#include "paint/stroke.h"
#include "paper_fixture.h"

namespace {

// With no layer the active layer index is -1, while the mask manager already has one mask and
// index 0 is active. Code that treats the two indices alike would go wrong on a new document.
TEST_F(PaperTest, CreatesAnEmptyRecordingDocument) {
    EXPECT_EQ(paper->fileName(), "");
    EXPECT_EQ(paper->strokes().maxPaintLevel, PAINT_LEVEL_pV2);
    EXPECT_EQ(paper->getActPaintLevel(), PAINT_LEVEL_pV2);
    EXPECT_EQ(paper->ownerDrawWindow(), &owner);
    EXPECT_TRUE(paper->getVisCanvasCol());
    EXPECT_FALSE(paper->getVisBGPat());
    EXPECT_EQ(paper->getCanvasColor(), 0xFFFFFFu);
    EXPECT_EQ(paper->state().m_paperMode, PM_NORMAL);
    EXPECT_EQ(paper->paperSize().x, 0);
    EXPECT_EQ(paper->paperSize().y, 0);
    EXPECT_FALSE(paper->isReady());
    EXPECT_FALSE(paper->visGrid());
    EXPECT_EQ(paper->view().m_gridSize.x, 25);
    EXPECT_EQ(paper->view().m_gridSize.y, 25);
    EXPECT_EQ(paper->view().FDisplayFraction.Numerator, 1);
    EXPECT_EQ(paper->view().FDisplayFraction.Denominator, 1);
    EXPECT_EQ(paper->viewSin(), 0.0f);
    EXPECT_EQ(paper->viewCos(), 1.0f);
    EXPECT_EQ(paper->strokes().m_bDirWold, -1);
    ASSERT_NE(paper->viewImage(), nullptr);
    EXPECT_FALSE(paper->viewImage()->isEnable());
    ASSERT_NE(paper->images().m_rotation, nullptr);
    ASSERT_NE(paper->images().m_mixTC, nullptr);
    EXPECT_TRUE(paper->viewImage()->m_makeDC);
    ASSERT_NE(paper->images().rotScaler, nullptr);
    // The rotation scaler must work on this document's own images, reading the view image and
    // writing the rotation image, so the pointers themselves are compared.
    EXPECT_EQ(paper->images().rotScaler->srcImg, paper->viewImage());
    EXPECT_EQ(paper->images().rotScaler->dstImg, paper->images().m_rotation.get());
    for (int32_t i = 0; i < kZoomCacheCount; ++i) {
        // The cache objects exist from the start, but no level is marked as made and none has an
        // enabled image.
        EXPECT_FALSE(paper->images().zoomCaches.made(i));
        ASSERT_NE(paper->zoomCacheLevel(i), nullptr);
        EXPECT_FALSE(paper->zoomCacheLevel(i)->isEnable());
    }
    // The managers: no layer, one mask, undo limits from the settings, recording.
    ASSERT_NE(paper->layerMngr(), nullptr);
    EXPECT_EQ(paper->getLayerCount(), 0);
    EXPECT_EQ(paper->ActiveLayer(), -1);
    ASSERT_NE(paper->maskMngr(), nullptr);
    EXPECT_EQ(paper->maskMngr()->getMaskCount(), 1);
    EXPECT_EQ(paper->getActiveMaskIndex(), 0);
    ASSERT_NE(paper->undoMngrEx(), nullptr);
    EXPECT_EQ(paper->undoMngrEx()->getUndoMaxCnt(), 5);
    EXPECT_EQ(paper->undoMngrEx()->getRedoMaxCnt(), 5);
    EXPECT_EQ(paper->undoMngrEx()->getAutoExtCnt(), 32);
    ASSERT_NE(paper->eventMngr(), nullptr);
    EXPECT_TRUE(paper->eventMngr()->isRecording());
    EXPECT_EQ(paper->eventMngr()->PaperObj(), paper.get());
    EXPECT_EQ(warnings.count, 0);
}

TEST_F(PaperTest, TheRecorderReadsTheMainWindowsPenRenderers) {
    // The pen records of levels 4 and 5 read the renderers the user's strokes paint with: a
    // document made while the main window has them can write those records, one made without
    // them cannot (the set fails and leaves the stream).
    TStroke pen{2};
    CPenRender render4(&pen);
    CPenRender5 render5(&pen);
    app.penState = &pen;
    for (const bool withRenderers : {true, false}) {
        SCOPED_TRACE(withRenderers);
        app.render4 = withRenderers ? &render4 : nullptr;
        app.render5 = withRenderers ? &render5 : nullptr;
        // Built inside the loop because the renderer pointers have to be in place before the
        // constructor runs. The document also goes out of scope before the next pass changes them.
        TPaper doc(&owner, &app);
        ASSERT_NE(doc.eventMngr(), nullptr);
        EXPECT_EQ(doc.eventMngr()->writePen4Status(), withRenderers);
        EXPECT_EQ(doc.eventMngr()->writePen5Status(), withRenderers);
    }
    // The renderers and the pen are locals of this test, while app belongs to the fixture and
    // outlives them. Clearing the pointers keeps fixture teardown from reaching destroyed objects.
    app.render4 = nullptr;
    app.render5 = nullptr;
    app.penState = nullptr;
}

TEST_F(PaperTest, DestructionReportsNotReady) {
    std::vector<bool> calls;
    // Taken beforehand because paper.reset() gives up its pointer before the destructor runs, so
    // paper.get() would be null inside the callback.
    const TPaper* self = paper.get();
    paper->setOnChangeReadyState([&](TPaper& sender, bool v) {
        EXPECT_EQ(&sender, self);
        calls.push_back(v);
    });
    // The log covers the whole span from here to the end of destruction. Expecting exactly one
    // entry, false, therefore also means that setting ready to true adds none.
    paper->setReady(true);
    flow.reset();
    // The owner still holds the raw pointer to the flow just destroyed. It is cleared before the
    // paper goes, so that nothing in the paper's teardown can reach the dead flow through the
    // owner.
    owner.flow = nullptr;
    paper.reset();
    // An assertion that stops the test, because calls[0] on an empty vector would be undefined.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0]);
}

// Runs without the fixture and with both constructor pointers null. The lookups that go through
// the owner or main window must answer null, and SetGrid must still store its cell size with no
// window to redraw.
TEST(PaperNoWindow, WorksWithoutWindowOrMainWindow) {
    TPaper paper(nullptr, nullptr);
    EXPECT_EQ(paper.getActiveFlow(), nullptr);
    EXPECT_EQ(paper.getActiveStroke(), nullptr);
    EXPECT_EQ(paper.GetActivePenShapeObj(), nullptr);
    paper.SetGrid(true, 4, 4, false);
    EXPECT_EQ(paper.view().m_gridSize.x, 4);
    ASSERT_NE(paper.eventMngr(), nullptr);
    EXPECT_TRUE(paper.eventMngr()->isRecording());
}

// One angle passed to SetViewDegree, followed by the degree, sine and cosine expected to be stored
// for it.
struct SDegreeCase {
    float in;
    float degree;
    float sin;
    float cos;
};

// Degrees are brought into the range above -360 up to and including 0 by whole turns: 450 - 2 x
// 360 = -270, -450 + 360 = -90, and -360 becomes 0. The sine and cosine are compared with exact
// equality, so right angles need exact values; a computed single-precision cosine of a right angle
// is slightly off zero.
TEST_F(PaperTest, SetViewDegreeNormalisesAndTakesExactRightAngles) {
    const SDegreeCase cases[] = {
        {90, -270, 1, 0},    {0, 0, 0, 1},       {-360, 0, 0, 1},
        {-180, -180, 0, -1}, {450, -270, 1, 0},  {-90, -90, -1, 0},
        {720, 0, 0, 1},      {180, -180, 0, -1}, {-450, -90, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        paper->SetViewDegree(c.in);
        EXPECT_EQ(paper->view().m_degree, c.degree);
        EXPECT_EQ(paper->viewSin(), c.sin);
        EXPECT_EQ(paper->viewCos(), c.cos);
    }
    // The radians of -270 degrees: -3 pi / 2 as a single.
    paper->SetViewDegree(90);
    EXPECT_EQ(paper->view().m_vr, -4.71238898f);
}

TEST_F(PaperTest, SetViewDegreeOfOtherAnglesTakesSineAndCosine) {
    paper->SetViewDegree(30);  // -330 degrees: sine 1/2, cosine sqrt(3)/2
    EXPECT_EQ(paper->view().m_degree, -330.0f);
    EXPECT_NEAR(paper->viewSin(), 0.5, 1e-6);
    EXPECT_NEAR(paper->viewCos(), 0.8660254, 1e-6);
    EXPECT_NEAR(paper->view().m_vr, -5.7595865, 1e-6);
    // A huge angle ends in range too.
    paper->SetViewDegree(1.0e30f);
    // Near 1e30 neighbouring singles lie about 7.6e22 apart, so taking off 360 at a time would
    // never change the value. What remains after reduction is not meaningful as an angle, hence
    // the check of the range alone: -360 excluded, 0 included.
    EXPECT_GT(paper->view().m_degree, -360.0f);
    EXPECT_LE(paper->view().m_degree, 0.0f);
}

TEST_F(PaperTest, SetViewRotKeepsItsAngleAsGiven) {
    const float halfPi = 1.57079637f;  // pi / 2 as a single, a little above pi / 2
    paper->SetViewRot(halfPi);
    EXPECT_EQ(paper->view().m_vr, halfPi);
    // Stays at +90, where SetViewDegree(90) would store -270.
    EXPECT_NEAR(paper->view().m_degree, 90.0, 1e-5);
    EXPECT_EQ(paper->viewSin(), 1.0f);
    // No exact case: the cosine of the single just above pi / 2.
    EXPECT_NE(paper->viewCos(), 0.0f);
    // The tolerance is far below the value itself; with 1e-6, as used for other angles, a cosine
    // of exactly 0 would pass too.
    EXPECT_NEAR(paper->viewCos(), -4.371139e-8, 1e-12);
    // Not normalised.
    paper->SetViewRot(7.0f);
    // 7 x 180 / pi is about 401.07, more than a full turn, and it is kept that way.
    EXPECT_NEAR(paper->view().m_degree, 401.07045, 1e-3);
}

TEST_F(PaperTest, AddViewRotPointRoundsHalvesToEven) {
    paper->SetViewRotPoint(10, 20);
    // The offset is turned by the view angle and subtracted from the rotation point, then the
    // result is rounded. With sine 0 and cosine 1 the turn changes nothing.
    paper->AddViewRotPoint(3.5f, -2.5f);  // unrotated: (10 - 3.5, 20 + 2.5)
    // Both results are exact halves, 6.5 and 22.5, and both go down to the even neighbour.
    // Rounding halves away from zero would give 7 and 23.
    EXPECT_EQ(paper->view().m_vrX, 6.0f);
    EXPECT_EQ(paper->view().m_vrY, 22.0f);
    paper->AddViewRotPoint(-1.5f, 0.5f);  // (6 + 1.5, 22 - 0.5)
    // Starts from the rounded 6 and 22, not from 6.5 and 22.5. Here 7.5 and 21.5 go up to the even
    // neighbour, which rules out simple truncation.
    EXPECT_EQ(paper->view().m_vrX, 8.0f);
    EXPECT_EQ(paper->view().m_vrY, 22.0f);

    // At -90 degrees (sine -1, cosine 0): x c - y s = y, x s + y c = -x.
    paper->SetViewDegree(-90);
    paper->SetViewRotPoint(10, 20);
    paper->AddViewRotPoint(4, 1.5f);
    // With x = 4 and y = 1.5 the turned offset is (1.5, -4), so the point becomes (8.5, 24), and
    // the half again goes to the even 8.
    EXPECT_EQ(paper->view().m_vrX, 8.0f);   // round(10 - 1.5)
    EXPECT_EQ(paper->view().m_vrY, 24.0f);  // round(20 + 4)
}

TEST_F(PaperTest, SettersStoreTheirValues) {
    paper->SetDrawPoint(-3, 4);
    paper->SetViewPoint(5, -6);
    // Fractions survive here; it is AddViewRotPoint that rounds.
    paper->SetViewRotPoint(1.5f, 2.5f);
    EXPECT_EQ(paper->view().m_dx, -3);
    EXPECT_EQ(paper->view().m_dy, 4);
    EXPECT_EQ(paper->view().m_vx, 5);
    EXPECT_EQ(paper->view().m_vy, -6);
    EXPECT_EQ(paper->view().m_vrX, 1.5f);
    EXPECT_EQ(paper->view().m_vrY, 2.5f);
}

// A requested cell size, w by h, and the size gw by gh expected to be stored.
struct SGridCase {
    int32_t w, h;
    int32_t gw, gh;
};

// Width and height are raised to 2 independently, so {-7, 40} becomes 2 by 40. Zero and negative
// sizes are accepted and corrected rather than refused.
TEST_F(PaperTest, SetGridKeepsCellsOfAtLeastTwo) {
    const SGridCase cases[] = {{1, 0, 2, 2}, {3, 3, 3, 3}, {2, 5, 2, 5}, {-7, 40, 2, 40}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        // Read before the call, so the check below counts the changes of this one SetGrid.
        const int changes = cursor.changes();
        paper->SetGrid(true, c.w, c.h, false);
        ++n;
        EXPECT_TRUE(paper->visGrid());
        EXPECT_EQ(paper->view().m_gridSize.x, c.gw);
        EXPECT_EQ(paper->view().m_gridSize.y, c.gh);
        // One redraw request per call, counted over the loop; the grid is already visible from the
        // second pass on, and the request still comes.
        EXPECT_EQ(owner.invalidateCalls, n);
        EXPECT_FALSE(owner.lastInvalidateErase);
        // The hourglass was shown and the arrow put back.
        EXPECT_EQ(cursor.changes(), changes + 2);
        EXPECT_EQ(cursor.currentCursor(), platform::IDC_ARROW);
    }
    paper->SetGrid(false, 9, 9, true);
    EXPECT_FALSE(paper->visGrid());
}

TEST_F(PaperTest, DispatchGridSizeTakesTheSettings) {
    // The width of 1 shows that sizes from the settings are held to the same minimum of 2 as those
    // given to SetGrid. The 5 by 5 set next must be replaced.
    profile.gridSize = {1, 16};
    paper->SetGrid(true, 5, 5, false);
    paper->dispatchGridSize(false);
    EXPECT_TRUE(paper->visGrid());
    EXPECT_EQ(paper->view().m_gridSize.x, 2);
    EXPECT_EQ(paper->view().m_gridSize.y, 16);
}

TEST_F(PaperTest, ShowGridDrawsMultiplesOfTheCellInsideTheBox) {
    ASSERT_TRUE(paper->viewImage()->Resize(8, 6));
    paper->viewImage()->fillAll(0xFF000000u);
    profile.GridColor = 0xFF0000FFu;  // opaque: the colour is stored as it is
    paper->SetGrid(true, 3, 2, false);
    // Grid lines are multiples of the cell counted from the image origin, not from the corner of
    // the box. Counted from the corner, columns 1 and 4 would be drawn instead of column 3.
    paper->showGrid(sBox{1, 1, 4, 3});  // columns 1..4, rows 1..3: column 3, row 2
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            // The box is position and size, so its far edges are excluded: x runs from 1 to 1 + 4
            // - 1 = 4.
            const bool inBox = x >= 1 && x < 5 && y >= 1 && y < 4;
            const bool onGrid = inBox && (x == 3 || y == 2);
            EXPECT_EQ(paper->viewImage()->getColor(x, y), onGrid ? 0xFF0000FFu : 0xFF000000u);
        }
    }
    // The whole image: columns 0, 3, 6 and rows 0, 2, 4.
    paper->showGrid();
    // Column 6 is a multiple of 3 while row 5 is not a multiple of 2, so this pixel belongs to a
    // vertical line alone. The next one, (7, 4), belongs to a horizontal line alone.
    EXPECT_EQ(paper->viewImage()->getColor(6, 5), 0xFF0000FFu);
    EXPECT_EQ(paper->viewImage()->getColor(7, 4), 0xFF0000FFu);
    EXPECT_EQ(paper->viewImage()->getColor(7, 5), 0xFF000000u);
    EXPECT_EQ(paper->viewImage()->getColor(1, 1), 0xFF000000u);
}

TEST_F(PaperTest, ShowGridDoesNothingWhenHiddenOrOutside) {
    ASSERT_TRUE(paper->viewImage()->Resize(4, 4));
    profile.GridColor = 0xFF0000FFu;
    paper->showGrid();  // the grid is not shown
    EXPECT_EQ(paper->viewImage()->getColor(0, 0), 0u);
    paper->SetGrid(true, 2, 2, false);
    // This box lies wholly beyond the 4 by 4 image, and the next starts inside it but has width 0.
    // Both must leave the pixels untouched.
    paper->showGrid(sBox{10, 10, 5, 5});
    paper->showGrid(sBox{1, 1, 0, 3});
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(paper->viewImage()->getColor(x, y), 0u);
}

TEST_F(PaperTest, ShowGridBlendsAtTheColoursOpacity) {
    ASSERT_TRUE(paper->viewImage()->Resize(3, 2));
    profile.GridColor = 0x80FF0000u;  // red at opacity 128
    paper->SetGrid(true, 2, 2, false);
    const sBox row1{0, 1, 3, 1};  // row 1 is no grid row: only columns 0 and 2 are drawn
    // Canvas shown: a plain blend, the alpha kept.  Red: 255 x 128 x 32897 >> 23 = 128.
    paper->showGrid(row1);
    // Red rises to 128 (0x80) while the alpha byte stays 0.
    EXPECT_EQ(paper->viewImage()->getColor(0, 1), 0x00800000u);
    EXPECT_EQ(paper->viewImage()->getColor(1, 1), 0x00000000u);
    // Row 0 is a grid row, but it lies outside the box.
    EXPECT_EQ(paper->viewImage()->getColor(0, 0), 0x00000000u);
    // Canvas hidden: the pixel first made opaque over white.
    //  alpha 0: white; blue and green (255 x (8388735 - 128 x 32897)) >> 23 = 127.
    //  alpha 128 of black: white blended to black gives 127; then blue and green
    //  (127 x 4177919) >> 23 = 63, red (255 x 128 x 32897 + 127 x 4177919) >> 23 = 191.
    //  alpha 255: unchanged before the blend.
    paper->viewImage()->fillAll(0);
    // Byte 3 of a pixel is its alpha, so (2, 1) becomes black at alpha 128 while its neighbours
    // stay fully transparent.
    paper->viewImage()->seek(2, 1)[3] = 0x80;
    paper->setVisCanvasCol(false);
    paper->showGrid(row1);
    EXPECT_EQ(paper->viewImage()->getColor(0, 1), 0xFFFF7F7Fu);
    // Between the grid columns nothing is touched; a pixel is made opaque over white only where a
    // line is drawn.
    EXPECT_EQ(paper->viewImage()->getColor(1, 1), 0x00000000u);
    // 0xBF is 191 and 0x3F is 63, the values worked out above for half-transparent black.
    EXPECT_EQ(paper->viewImage()->getColor(2, 1), 0xFFBF3F3Fu);
    paper->viewImage()->fillAll(0xFF000000u);
    paper->showGrid(row1);
    EXPECT_EQ(paper->viewImage()->getColor(0, 1), 0xFF800000u);
}

TEST_F(PaperTest, SwitchVisCanvasColorOnlyForAWhiteCanvas) {
    // The return value says whether anything changed. The first argument goes to the canvas flag
    // and the second to the background pattern flag.
    EXPECT_TRUE(paper->switchVisCanvasColor(false, true, true));
    EXPECT_FALSE(paper->getVisCanvasCol());
    EXPECT_TRUE(paper->getVisBGPat());
    EXPECT_EQ(owner.invalidateCalls, 1);
    // The same again changes nothing.
    EXPECT_FALSE(paper->switchVisCanvasColor(false, true, true));
    EXPECT_EQ(owner.invalidateCalls, 1);
    // Without updt nothing is redrawn.
    EXPECT_TRUE(paper->switchVisCanvasColor(true, true, false));
    EXPECT_EQ(owner.invalidateCalls, 1);
    EXPECT_TRUE(paper->switchVisBGPattern(false));
    EXPECT_FALSE(paper->getVisBGPat());
    EXPECT_TRUE(paper->switchVisCanvasColor(false));
    EXPECT_FALSE(paper->getVisCanvasCol());
    EXPECT_EQ(cursor.currentCursor(), platform::IDC_ARROW);

    // A canvas colour other than white: false, nothing changed.
    paper->changePaperColor(0xFFFFFEu);
    // Asks for true on both flags while both are false, so a partly applied change would show.
    // 0xFFFFFE differs from white by one step in one channel, which is enough to be refused.
    EXPECT_FALSE(paper->switchVisCanvasColor(true, true, true));
    EXPECT_FALSE(paper->getVisCanvasCol());
    EXPECT_FALSE(paper->getVisBGPat());
    EXPECT_EQ(paper->getPaperColor(), 0xFFFFFEu);
}

TEST_F(PaperTest, GetMaxSizeTakesEachSideSeparately) {
    sSize size{7, 9};
    // With no layer the answer is false and the caller's size keeps its 7 by 9.
    EXPECT_FALSE(paper->getMaxSize(size));
    EXPECT_EQ(size.x, 7);
    EXPECT_EQ(size.y, 9);
    addLayer(100, 50);
    addLayer(60, 80);
    EXPECT_TRUE(paper->getMaxSize(size));
    // The width comes from the first layer and the height from the second: 100 by 80 is the size
    // of neither.
    EXPECT_EQ(size.x, 100);
    EXPECT_EQ(size.y, 80);
    // The highest layer index, one less than the count.
    EXPECT_EQ(paper->MaxLayer(), 1);
    EXPECT_EQ(paper->getLayerCount(), 2);
    // Adding the second layer has left layer 0 active.
    EXPECT_EQ(paper->getActiveLayerData(), paper->getLayerData(0));
    // Indices past the end or below zero give null instead of reading outside the list.
    EXPECT_EQ(paper->getLayerData(2), nullptr);
    EXPECT_EQ(paper->getLayerData(-1), nullptr);
}

TEST_F(PaperTest, OldMaskModeFillsTheAlphaOfMaskingModes) {
    const TLayerMode modes[] = {LM_MUL, LM_ADD, LM_SUB, LM_STD};
    for (const TLayerMode lm : modes) {
        SCOPED_TRACE(int(lm));
        const int32_t idx = addLayer(40, 40, lm);
        // Starting from alpha 0 makes the later 255 attributable to setOldMaskMode. Only the low
        // byte of the value counts, so 0x1200 fills with 0 and not with 0x12.
        ASSERT_TRUE(paper->fillLayerMask(idx, 0x1200));  // the low byte: 0
        EXPECT_EQ(layer(idx).imageTC->getColor(39, 39) >> 24, 0u);
        // The current draw procedure: nothing.
        EXPECT_FALSE(paper->chkOldMaskMode(idx, lm));
        EXPECT_EQ(layer(idx).imageTC->getColor(0, 0) >> 24, 0u);
        paper->setOldMaskMode(idx, lm);
        // Multiply, add and subtract layers end with alpha 255, a standard layer keeps its 0. Two
        // opposite corners are read to show that the fill spans the image.
        const uint32_t want = lm == LM_STD ? 0u : 255u;
        EXPECT_EQ(layer(idx).imageTC->getColor(0, 0) >> 24, want);
        EXPECT_EQ(layer(idx).imageTC->getColor(39, 39) >> 24, want);
    }
    // The loop has added four layers, 0 to 3, so there is no layer 9 to fill.
    EXPECT_FALSE(paper->fillLayerMask(9, 255));
}

TEST_F(PaperTest, AnswersTheRecorderAboutItsLayers) {
    const int32_t idx = addLayer(30, 20, LM_STD);
    CLayerData& ld = layer(idx);
    // The fields are written straight into the layer, so getLayerAttr has to read the layer's
    // present state. Two names differ on the way out: underLyrClip is reported as clipping and
    // ditherEnable as dither.
    ld.trans = 77;
    ld.visible = false;
    ld.maskProtected = true;
    ld.underLyrClip = true;
    ld.ditherEnable = true;
    SEvLayerAttr attr;
    ASSERT_TRUE(paper->getLayerAttr(idx, attr));
    EXPECT_EQ(attr.mode, uint8_t(LM_STD));
    EXPECT_EQ(attr.trans, 77);
    EXPECT_FALSE(attr.visible);
    EXPECT_TRUE(attr.maskProtected);
    EXPECT_TRUE(attr.clipping);
    EXPECT_TRUE(attr.dither);
    sSize size;
    ASSERT_TRUE(paper->getLayerSize(idx, size));
    EXPECT_EQ(size.x, 30);
    EXPECT_EQ(size.y, 20);
    // Layer 0 is the only one, so 1 is just past the end and -1 just before the start; both
    // queries must fail.
    EXPECT_FALSE(paper->getLayerAttr(1, attr));
    EXPECT_FALSE(paper->getLayerSize(-1, size));
}

TEST_F(PaperTest, AnswersTheRecorderAboutItsState) {
    paper->setEnbMask(true);
    paper->changePaperColor(0x102030u);
    EXPECT_EQ(paper->getCanvasColor(), 0x102030u);
    EXPECT_TRUE(paper->getVisCanvasCol());
    EXPECT_FALSE(paper->getVisBGPat());
    EXPECT_TRUE(paper->getEnbMask());
    // Nonzero starting values, so the zeros checked below must have been written by the call.
    TPoint p0{5, 5}, p1{6, 6};
    paper->getGradationFX(p0, p1);
    EXPECT_EQ(p0.X, 0);
    EXPECT_EQ(p1.Y, 0);
    SStrokeParam param;
    EXPECT_FALSE(paper->getStrokeParam(param));
    // Only the levels up to the highest allowed one (level 2 for a new document).
    EXPECT_FALSE(paper->switchPaintLevel(PAINT_LEVEL_pV5));
    EXPECT_FALSE(paper->switchPaintLevel(PAINT_LEVEL_pV4));
    // Refused although it is below the maximum, and refused again further down once the maximum is
    // 5. The upper limit is thus not the sole condition for a switch.
    EXPECT_FALSE(paper->switchPaintLevel(PAINT_LEVEL_pV1));
    EXPECT_EQ(paper->getActPaintLevel(), PAINT_LEVEL_pV2);
    EXPECT_TRUE(paper->switchPaintLevel(PAINT_LEVEL_pV2));
    paper->setMaxPaintLevel(PAINT_LEVEL_pV5);
    EXPECT_TRUE(paper->switchPaintLevel(PAINT_LEVEL_pV4));
    EXPECT_EQ(paper->getActPaintLevel(), PAINT_LEVEL_pV4);
    EXPECT_FALSE(paper->switchPaintLevel(PAINT_LEVEL_pV1));
    // A refused switch leaves the earlier level in force.
    EXPECT_EQ(paper->getActPaintLevel(), PAINT_LEVEL_pV4);
}

TEST_F(PaperTest, AnswersTheUndoManager) {
    EXPECT_EQ(paper->getUndoActiveLayer(), nullptr);
    addLayer(8, 8);
    EXPECT_EQ(paper->getUndoActiveLayer(), paper->getLayerData(0));
    EXPECT_EQ(paper->getUndoMaskMngr(), paper->maskMngr());
    EXPECT_TRUE(paper->changePaperColor(0xABCDEFu));
    EXPECT_EQ(paper->getCanvasColor(), 0xABCDEFu);
    paper->setPaperSize({12, 34});
    // The mask side has no size of its own here: it reports what setPaperSize stored.
    EXPECT_EQ(paper->maskPaperSize().x, 12);
    EXPECT_EQ(paper->maskPaperSize().y, 34);
}

// A minimal pen shape whose address is all the test compares. It reports no image, and getImage
// fails to match.
class StubPenShape : public IEvPenShapeObj {
  public:
    bool isEnabled() const override { return true; }
    uint8_t getShapeType() const override { return 0; }
    uint32_t getId() const override { return 1; }
    int16_t getZoomRate() const override { return 100; }
    int16_t getZoomMin() const override { return 0; }
    int16_t getZoomMax() const override { return 100; }
    bool hasImage() const override { return false; }
    sSize getImageSize() const override { return {}; }
    bool getImage(SEvByteImage&) const override { return false; }
};

TEST_F(PaperTest, ActivePenShapeIsThePalettesUnlessPlaying) {
    StubPenShape nib;
    app.tool.penNib = &nib;
    EXPECT_EQ(paper->GetActivePenShapeObj(), &nib);
    owner.playing = true;
    // The palette still holds the nib; playback takes precedence over it.
    EXPECT_EQ(paper->GetActivePenShapeObj(), nullptr);
}

TEST_F(PaperTest, OwnerAndFlowAccess) {
    EXPECT_EQ(paper->getActiveFlow(), flow.get());
    EXPECT_EQ(paper->getActiveStroke(), &app.stroke);
    EXPECT_EQ(paper->toolPalette(), &app.tool);
    // setFlow needs both a layer and a flow. This call lacks the layer, the next one lacks the
    // flow, and the third has both.
    EXPECT_FALSE(paper->setFlow(flow.get(), 0, false));  // no layer
    addLayer(4, 4);
    EXPECT_FALSE(paper->setFlow(nullptr, 0, false));
    EXPECT_TRUE(paper->setFlow(flow.get(), 0, false));
    CHeadlessPaperOwner other;
    paper->setOwner(&other);
    EXPECT_EQ(paper->ownerDrawWindow(), &other);
    // The active flow is looked up through the current owner. The new owner has none, so the
    // answer is null even though the fixture's flow still exists.
    EXPECT_EQ(paper->getActiveFlow(), nullptr);
}

TEST_F(PaperTest, ErrorHandlersShowTheirTexts) {
    paper->err_memHandler();
    ASSERT_EQ(warnings.count, 1);
    EXPECT_EQ(warnings.last, "メモリ不足のため実行できませんでした！");
    // No exception is in flight here, and a bare rethrow would end the program through
    // std::terminate. The handler must notice this and show its fixed text alone.
    paper->err_stdHandler();
    ASSERT_EQ(warnings.count, 2);
    EXPECT_EQ(warnings.last, "例外発生のため実行できません！");
    // Inside a handler the exception's own text follows.
    try {
        throw std::runtime_error("bad thing");
    } catch (...) {
        // The handler takes no argument, so it has to find the current exception itself, which
        // works only while the catch block is active. It adds two warnings, taking the count from
        // 2 to 4.
        paper->err_stdHandler();
    }
    ASSERT_EQ(warnings.count, 4);
    EXPECT_EQ(warnings.texts[2], "例外発生のため実行できません！");
    EXPECT_EQ(warnings.texts[3], "bad thing");
}

}  // namespace

namespace {

TEST(PaperHeadlessOwner, FillBGPaintsTheBackgroundWithoutAlpha) {
    CHeadlessPaperOwner owner;
    owner.bgColor = 0xFF405060u;
    TMTC img(4, 3);
    img.fillAll(0xFF000000u);
    // An sRect holds edges, with right and bottom excluded, unlike the position and size of an
    // sBox. Columns 1 and 2 are filled, which is why (3, 2) keeps its colour below.
    const sRect r{1, 1, 3, 9};  // clipped to rows 1 and 2
    owner.fillBG(img, &r);
    EXPECT_EQ(img.getColor(0, 0), 0xFF000000u);
    EXPECT_EQ(img.getColor(1, 1), 0x00405060u);
    EXPECT_EQ(img.getColor(2, 2), 0x00405060u);
    EXPECT_EQ(img.getColor(3, 2), 0xFF000000u);
    // A null rectangle means the whole image.
    owner.fillBG(img, nullptr);
    EXPECT_EQ(img.getColor(0, 0), 0x00405060u);
    EXPECT_EQ(img.getColor(3, 2), 0x00405060u);
    EXPECT_EQ(owner.fillBGCalls, 2);
    // setModified answers the flag before.
    EXPECT_FALSE(owner.setModified(true));
    EXPECT_TRUE(owner.setModified(false));
    EXPECT_EQ(owner.setModifiedCalls, 2);
}

}  // namespace

TEST_F(PaperTest, GradientFollowsThePalettesRampAndAnswersTheRecorder) {
    CColorSlotGroup ramp;
    // Set before the document is built. The fixture's own paper already exists without this ramp,
    // so a second document is needed.
    app.tool.colorSlots = &ramp;
    TPaper doc(&owner, &app);
    ASSERT_NE(doc.selection().m_grad, nullptr);
    EXPECT_EQ(doc.selection().m_grad->getGradGroup(), &ramp);

    ASSERT_TRUE(doc.selection().m_grad->setGradType(gtRot, gmReturn, grTimes, 3));
    // Coordinates are given shifted left by 16 bits, 7 becoming 458752, and getGradationFX must
    // hand back the same shifted numbers without scaling them to whole pixels.
    doc.selection().m_grad->setPos({7 << 16, 9 << 16}, {-3 << 16, 40 << 16});
    SGradAttr attr;
    doc.getGradType(attr);
    EXPECT_EQ(attr.gradType, gtRot);
    EXPECT_EQ(attr.gradMap, gmReturn);
    EXPECT_EQ(attr.gradRep, grTimes);
    EXPECT_EQ(attr.gradRepCnt, 3);
    TPoint p0, p1;
    doc.getGradationFX(p0, p1);
    EXPECT_EQ(p0.X, 7 << 16);
    EXPECT_EQ(p0.Y, 9 << 16);
    EXPECT_EQ(p1.X, -3 << 16);
    EXPECT_EQ(p1.Y, 40 << 16);
}

TEST_F(PaperTest, TellsTheStrokeManagersAboutPlayback) {
    // The calls go through the interface the stroke managers use, not through TPaper's own type.
    const IStrokePaper& sp = *paper;
    EXPECT_FALSE(sp.isEventPlaying());
    // Changed after the paper was built, so the flag has to be read from the owner at the time of
    // the call.
    owner.playing = true;
    EXPECT_TRUE(sp.isEventPlaying());
    ASSERT_NE(paper->eventMngr(), nullptr);
    paper->eventMngr()->setFileVersion(33);
    EXPECT_EQ(sp.getEventFileVersion(), 33);
    // The flow image is what the managers paint into.
    const IStrokeFlow& target = *flow;
    // Addresses are compared because painting into a copy would never reach the flow.
    EXPECT_EQ(&target.flowImage(), &flow->Image());
    EXPECT_EQ(target.flowAlpha(), &flow->Alpha());
    flow->viewPos = {3, 4};
    EXPECT_EQ(target.flowViewPos().Y, 4);
}
