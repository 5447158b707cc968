/*
 * Drives TSelectTransform over small layers and masks and checks the frame it keeps, the pixels it
 * writes and what it reports to its window. A transform starts from createFreeTransform, which
 * frames the content, or from setTarget with setTransformPoints, which takes given corners.
 * setTransImage and setTransMask then choose what travels with the frame. Drags, typed values or
 * offsets change the corners, transformImage and transformMask show the result, and transformApply
 * or transformCancel ends it. RecordingWindow stands in for the document window, so each test can
 * read back the draw calls, the option values and the records made on apply.
 */
#include "document/geometry/freetransformer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/geometry/transformwindow.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "foundation/blockvch.h"

namespace {

// A window that records what the transform asks of it, at a fixed zoom.
class RecordingWindow : public ITransformWindow {
  public:
    explicit RecordingWindow(float zoom) : m_zoom(zoom) {}
    float zoomScale() const override { return m_zoom; }
    // Zoom is a plain factor and both spaces share one origin, so positions and distances convert
    // alike. At zoom 2 a pointer step of (3, 2) is (1.5, 1) on paper, and at zoom 1 the two spaces
    // coincide.
    sFPos viewDeltaToPaper(float dx, float dy) const override { return {dx / m_zoom, dy / m_zoom}; }
    sFPos paperToView(sFPos p) const override { return {p.x * m_zoom, p.y * m_zoom}; }
    sFPos viewToPaper(sFPos p) const override { return {p.x / m_zoom, p.y / m_zoom}; }
    // The geometry is dropped and only the call is counted, so the tests check how many shapes
    // were drawn and not where.
    void xorLine(sPos, sPos, uint32_t c) override { xorCall(c); }
    void xorRect(const sRect&, uint32_t c) override { xorCall(c); }
    void xorEllipse(const sRect&, uint32_t c) override { xorCall(c); }
    void setTransDat(float x, float y) override { dat = {x, y}; }
    void setTransScale(float w, float h) override { scale = {w, h}; }
    void setTransAngle(float degrees) override { angle = degrees; }
    void updateOptionView() override { ++optionViews; }
    void updateAnts() override { ++ants; }
    void layerChanged(const sBox&) override { ++layerChanges; }
    void recordFreeTransform(int32_t code, const std::array<sFPos, 4>& corners,
                             bool simple) override {
        // Corners are stored by value, so a record stays usable for a replay after the transform
        // that made it has ended.
        records.push_back({code, corners, simple});
    }

    struct Record {
        int32_t code;
        std::array<sFPos, 4> corners;
        bool simple;
    };
    float m_zoom;
    int32_t xorCalls = 0;
    sFPos dat{}, scale{};
    float angle = 0;
    int32_t optionViews = 0, ants = 0, layerChanges = 0;
    std::vector<Record> records;

  private:
    void xorCall(uint32_t c) {
        // EXPECT and not ASSERT: a wrong colour fails the running test, but the call is still
        // counted and the totals keep their meaning.
        EXPECT_EQ(c, kTransformFrameColour);
        ++xorCalls;
    }
};

// The content pixel (x, y) of the test layers.
uint32_t content(int32_t x, int32_t y) {
    // Each position gets its own colour, so a pixel that lands one place off is noticed.
    // content(5, 6) is 0xFF556050: x * 16 = 0x50 in the low byte and y * 16 = 0x60 in the next.
    // Both arguments must stay in 0 to 15, as 16 * 16 would carry into the neighbouring byte.
    return 0xFF000000u | uint32_t(x * 16) | (uint32_t(y * 16) << 8) | 0x550000u;
}

// A 16 x 16 layer with content on (4, 4)-(8, 7).
std::unique_ptr<CLayerData> testLayer() {
    auto ld = std::make_unique<CLayerData>(0, false);
    // EXPECT is needed here because googletest's ASSERT macros return without a value and so do
    // not compile in a function that returns one.
    EXPECT_TRUE(ld->createLayer(16, 16, LM_STD));
    for (int32_t y = 4; y < 7; ++y)
        for (int32_t x = 4; x < 8; ++x) ld->imageTC->setPixel(x, y, content(x, y));
    return ld;
}

// Takes a copy of the pixels row by row, so a snapshot made before a transform can be compared
// with the layer after it.
std::vector<uint32_t> pixelsOf(const CBlockVMTC& img) {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < img.height(); ++y)
        for (int32_t x = 0; x < img.width(); ++x) out.push_back(img.getColor(x, y));
    return out;
}

// The corners come out of float arithmetic, hence the tolerance of a hundredth of a pixel instead
// of an exact comparison.
void expectPoint(sFPos p, float x, float y, const char* what) {
    EXPECT_NEAR(p.x, x, 0.01f) << what;
    EXPECT_NEAR(p.y, y, 0.01f) << what;
}

// A pointer move from view position a to b (zoom z), as the document window feeds it.
void moveTo(TSelectTransform& tr, sFPos& at, sFPos to, float z, TransformKeys keys = {}) {
    // The position goes in as paper coordinates but the step stays in view pixels. Dividing the
    // step here too would apply the zoom twice.
    tr.transform({to.x / z, to.y / z}, to.x - at.x, to.y - at.y, keys);
    // The caller's position advances, so the next call passes only the step since this one and a
    // drag can be fed in several pieces.
    at = to;
}

// The layer's whole content lifted, moved by ofs and applied (recorded into wnd).
void applyMove(CLayerData& layer, RecordingWindow& wnd, sPos ofs) {
    TSelectTransform tr(&wnd);
    // A failing ASSERT leaves only this helper. The calling test runs on, and its own checks on
    // the records or pixels then fail as well.
    ASSERT_TRUE(tr.createFreeTransform(&layer, nullptr));
    // The pixels are lifted before the offset is set, so they are taken from where the content
    // lies and transformImage has something to put at the new place.
    ASSERT_TRUE(tr.setTransImage());
    tr.setTransformOfs(ofs);
    tr.transformImage(false);
    tr.transformApply(true);
}

constexpr float kDeg = 3.1415926535897932385f / 180.0f;

}  // namespace

TEST(FreeTransformer, CreateFramesTheContentAndDrawsIt) {
    auto layer = testLayer();
    RecordingWindow wnd(1.0f);
    TSelectTransform tr(&wnd);
    // The content covers columns 4 to 7 and rows 4 to 6, and the frame runs along the outer pixel
    // edges, so corner 2 is (8, 7). The anchor is the middle: (4 + 8) / 2 = 6 and (4 + 7) / 2 =
    // 5.5.
    ASSERT_TRUE(tr.createFreeTransform(layer.get(), nullptr));
    EXPECT_TRUE(tr.isFreeTransform());
    const TransformFrame& f = tr.viewPoints();
    expectPoint(f[0], 4, 4, "corner 0");
    expectPoint(f[2], 8, 7, "corner 2");
    expectPoint(f[kMarkerAnchor], 6, 5.5f, "anchor");
    // Four edges, eight marker boxes, the anchor's circle and its two arms.
    EXPECT_EQ(wnd.xorCalls, 15);
    EXPECT_EQ(tr.markerTypeOnAnchor(), kMarkerCentre);

    // A layer on which nothing was drawn has no content to frame, so the transform must refuse to
    // start.
    CLayerData empty(1, false);
    ASSERT_TRUE(empty.createLayer(8, 8, LM_STD));
    TSelectTransform none(&wnd);
    EXPECT_FALSE(none.createFreeTransform(&empty, nullptr));
}

// The joined box is the smallest one around both. {2, 3, 4, 5} ends at (6, 8) and {10, 1, 2, 2} at
// (12, 3), so the join runs from (2, 1) to (12, 8), which is 10 by 7. A box of zero size counts as
// absent; taken as a point at the origin it would stretch the second case to {0, 0, 6, 8}.
TEST(FreeTransformer, UpdateBoxesJoin) {
    struct Case {
        sBox now, last, want;
    };
    const Case cases[] = {
        {{2, 3, 4, 5}, {10, 1, 2, 2}, {2, 1, 10, 7}},
        {{2, 3, 4, 5}, {0, 0, 0, 0}, {2, 3, 4, 5}},
        {{0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const sBox b = TSelectTransform::getUpdateBox(c.now, c.last);
        EXPECT_EQ(b.x, c.want.x);
        EXPECT_EQ(b.y, c.want.y);
        EXPECT_EQ(b.w, c.want.w);
        EXPECT_EQ(b.h, c.want.h);
    }
}

TEST(FreeTransformer, PointerOperationsFollowTheMarkers) {
    auto layer = testLayer();
    RecordingWindow wnd(1.0f);
    TSelectTransform tr(&wnd);
    ASSERT_TRUE(tr.createFreeTransform(layer.get(), nullptr));
    struct Case {
        sFPos p;
        int32_t op;
    };
    // At zoom 1 the markers of this small frame overlap; the anchor is tried first.
    const Case cases[] = {{{6, 5}, kTransAnchor}, {{40, 40}, kTransRotate}};
    for (const Case& c : cases) {
        tr.setMarkerTypeInPos(c.p);
        EXPECT_EQ(TSelectTransform::operationForMarker(tr.markerTypeNow()), c.op);
    }
    // Marker 0 is a corner. It is asked for by number because in this small frame a pointer
    // position near it could also hit another marker.
    EXPECT_EQ(TSelectTransform::operationForMarker(0), kTransMarker);
    EXPECT_EQ(TSelectTransform::operationForMarker(kMarkerInside), kTransMove);
}

TEST(FreeTransformer, MoveAtDoubleZoomIsHalfAndStaysSimple) {
    auto layer = testLayer();
    RecordingWindow wnd(2.0f);
    TSelectTransform tr(&wnd);
    ASSERT_TRUE(tr.createFreeTransform(layer.get(), nullptr));
    // These are view coordinates: (12, 12) at zoom 2 is the paper point (6, 6) given to dragStart.
    // The pointer moves by (3, 2) in the view, so corner 0 goes from (4, 4) to (5.5, 5).
    sFPos at{12, 12};
    tr.dragStart(kTransMove, kMarkerInside, {6, 6});
    moveTo(tr, at, {15, 14}, 2.0f);
    tr.dragEnd();
    expectPoint(tr.viewPoints()[0], 5.5f, 5, "corner 0");
    expectPoint(tr.viewPoints()[2], 9.5f, 8, "corner 2");
    expectPoint(tr.viewPoints()[kMarkerAnchor], 7.5f, 6.5f, "anchor");
    // A move counts as simple even when it ends on half a pixel; what matters here is that the
    // frame was neither scaled nor turned.
    EXPECT_TRUE(tr.isSimpleMove());
}

TEST(FreeTransformer, RotationPastTheOppositeDirectionWraps) {
    auto layer = testLayer();
    RecordingWindow wnd(1.0f);
    TSelectTransform tr(&wnd);
    ASSERT_TRUE(tr.createFreeTransform(layer.get(), nullptr));
    const sFPos c = tr.viewPoints()[kMarkerAnchor];
    // The pointer starts 30 pixels to the right of the anchor, at angle 0, so the angle it reaches
    // is the angle turned.
    sFPos at{c.x + 30, c.y};
    tr.dragStart(kTransRotate, kMarkerOutside, at);
    // The turn is fed in steps of 90, 90 and 10 degrees. The last one crosses 180, where the
    // reported angle must change sign: 190 - 360 = -170.
    for (float deg : {90.0f, 180.0f, 190.0f})
        moveTo(tr, at, {c.x + 30 * std::cos(deg * kDeg), c.y + 30 * std::sin(deg * kDeg)}, 1.0f);
    // Read before dragEnd, so the window must be told the angle while the drag is still going on.
    // It gets degrees, whereas frameAngle returns radians.
    EXPECT_NEAR(wnd.angle, -170.0f, 0.01f);
    tr.dragEnd();
    EXPECT_NEAR(tr.frameAngle() / kDeg, -170.0f, 0.01f);
    EXPECT_FALSE(tr.isSimpleMove());
}

TEST(FreeTransformer, AnchorSnapsToACornerAndRotationTurnsAboutIt) {
    auto layer = std::make_unique<CLayerData>(0, false);
    ASSERT_TRUE(layer->createLayer(100, 100, LM_STD));
    for (int32_t y = 40; y < 60; ++y)
        for (int32_t x = 40; x < 60; ++x) layer->imageTC->setPixel(x, y, 0xFF112233);
    RecordingWindow wnd(1.0f);
    TSelectTransform tr(&wnd);
    ASSERT_TRUE(tr.createFreeTransform(layer.get(), nullptr));
    sFPos at{50, 50};
    tr.dragStart(kTransAnchor, kMarkerAnchor, at);
    // (63, 58) lies about 3.6 pixels from the corner, so the anchor must land on (60, 60) itself
    // and not under the pointer.
    moveTo(tr, at, {63, 58}, 1.0f);  // within 8 pixels of corner 2 (60, 60)
    tr.dragEnd();
    EXPECT_EQ(tr.markerTypeOnAnchor(), 2);
    EXPECT_TRUE(tr.isMovedAnchor());
    expectPoint(tr.viewPoints()[kMarkerAnchor], 60, 60, "anchor on corner 2");
    // Moving the anchor changes the centre of later turns but not the content, so the move is
    // still simple.
    EXPECT_TRUE(tr.isSimpleMove());

    at = {90, 60};
    tr.dragStart(kTransRotate, kMarkerOutside, at);
    // From the anchor the pointer goes from (30, 0) to (0, 30), a turn that takes an offset (x, y)
    // to (-y, x). Corner 0 has the offset (-20, -20), which becomes (20, -20), so it arrives at
    // (80, 40).
    moveTo(tr, at, {60, 90}, 1.0f);  // a quarter turn about (60, 60)
    tr.dragEnd();
    expectPoint(tr.viewPoints()[2], 60, 60, "corner 2 stays");
    expectPoint(tr.viewPoints()[0], 80, 40, "corner 0 turned");
    expectPoint(tr.viewPoints()[kMarkerAnchor], 60, 60, "anchor");
}

TEST(FreeTransformer, TypedHalfScaleHalvesDistancesFromTheAnchor) {
    auto layer = std::make_unique<CLayerData>(0, false);
    ASSERT_TRUE(layer->createLayer(100, 100, LM_STD));
    for (int32_t y = 40; y < 60; ++y)
        for (int32_t x = 40; x < 60; ++x) layer->imageTC->setPixel(x, y, 0xFF112233);
    RecordingWindow wnd(1.0f);
    TSelectTransform tr(&wnd);
    ASSERT_TRUE(tr.createFreeTransform(layer.get(), nullptr));
    // Scales are percentages of the first frame. With the anchor at (50, 50), corner 0 goes to 50
    // + (40 - 50) * 0.5 = 45 on both axes.
    tr.changeTransformParam(kTransMarker, 50, 50, 0);
    expectPoint(tr.viewPoints()[0], 45, 45, "corner 0");
    expectPoint(tr.viewPoints()[2], 55, 55, "corner 2");
    EXPECT_FLOAT_EQ(tr.scaleW(), 50.0f);
    tr.setOptionFormValue(0, 0);
    EXPECT_FLOAT_EQ(wnd.scale.x, 50.0f);
    EXPECT_FLOAT_EQ(wnd.scale.y, 50.0f);
    EXPECT_FALSE(tr.isSimpleMove());
}

TEST(FreeTransformer, MarkerDragsWithTheirKeys) {
    // The frame (40,40)-(60,60) with the anchor on its centre (50, 50).
    struct Case {
        const char* what;
        // 0 to 3 are the corners, going round from the one at (40, 40) by way of (60, 40). 4 is
        // the top edge and 5 the right edge.
        int32_t marker;
        sFPos delta;
        // The flags stand in the order Shift, Ctrl, Alt.
        TransformKeys keys;
        std::array<sFPos, 4> want;
    };
    // The expected corners are in marker order. In the Alt corner case the factors are 2 across
    // and 1.5 down, so corner 0 goes to 50 - 10 * 2 = 30 and 50 - 10 * 1.5 = 35. In the plain edge
    // cases the 3 pixels along the edge have no effect.
    const Case cases[] = {
        // Corner 2 by (10, 5): the neighbours follow along the old edges' directions.
        {"corner", 2, {10, 5}, {}, {{{40, 40}, {70, 40}, {70, 65}, {40, 65}}}},
        // Ctrl: the corner moves alone.
        {"ctrl corner",
         2,
         {10, 5},
         {false, true, false},
         {{{40, 40}, {60, 40}, {70, 65}, {40, 60}}}},
        // Shift: (10, 4) projected on the diagonal gives (7, 7).
        {"shift corner",
         2,
         {10, 4},
         {true, false, false},
         {{{40, 40}, {67, 40}, {67, 67}, {40, 67}}}},
        // Alt: scaled about the anchor by (10 + 10) / 10 and (10 + 5) / 10.
        {"alt corner",
         2,
         {10, 5},
         {false, false, true},
         {{{30, 35}, {70, 35}, {70, 65}, {30, 65}}}},
        // Shift and Alt: projected on the line to the anchor, (7, 7), then scaled by 1.7.
        {"shift alt corner",
         2,
         {10, 4},
         {true, false, true},
         {{{33, 33}, {67, 33}, {67, 67}, {33, 67}}}},
        // Ctrl and Alt: the opposite corner moves by the negated delta.
        {"ctrl alt corner",
         2,
         {10, 5},
         {false, true, true},
         {{{30, 35}, {60, 40}, {70, 65}, {40, 60}}}},
        // The right edge by (10, 3): its corners slide along the top and bottom edges.
        {"edge", 5, {10, 3}, {}, {{{40, 40}, {70, 40}, {70, 60}, {40, 60}}}},
        // With Alt the left edge moves the other way by the same distance (f = 10 / 10).
        {"alt edge", 5, {10, 3}, {false, false, true}, {{{30, 40}, {70, 40}, {70, 60}, {30, 60}}}},
        // Ctrl: both corners of the top edge move by the delta.
        {"ctrl edge", 4, {5, -3}, {false, true, false}, {{{45, 37}, {65, 37}, {60, 60}, {40, 60}}}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh layer and transform, because the expected corners count from the
        // untouched square frame.
        auto layer = std::make_unique<CLayerData>(0, false);
        ASSERT_TRUE(layer->createLayer(100, 100, LM_STD));
        for (int32_t y = 40; y < 60; ++y)
            for (int32_t x = 40; x < 60; ++x) layer->imageTC->setPixel(x, y, 0xFF112233);
        RecordingWindow wnd(1.0f);
        TSelectTransform tr(&wnd);
        ASSERT_TRUE(tr.createFreeTransform(layer.get(), nullptr));
        // The drag begins exactly on the marker, so the pointer's step equals the delta of the
        // case with no offset from where the marker was grabbed.
        sFPos at = tr.getMarkerPoints(c.marker);
        tr.dragStart(kTransMarker, c.marker, at);
        moveTo(tr, at, {at.x + c.delta.x, at.y + c.delta.y}, 1.0f, c.keys);
        tr.dragEnd();
        for (size_t i = 0; i < 4; ++i)
            expectPoint(tr.viewPoints()[i], c.want[i].x, c.want[i].y, c.what);
        EXPECT_FALSE(tr.isSimpleMove()) << c.what;
    }
}

TEST(FreeTransformer, CornerDragKeepsThePerspective) {
    // The frame (0,0) (10,0) (8,6) (0,4): top and bottom edges meet at (-16, 0), right and
    // left at (0, 30).  Corner 2 to (10, 8): the bottom edge turns about (-16, 0) and meets
    // the left edge at y = 8 - 10 x 8 / 26; the right edge turns about (0, 30) and meets the
    // top edge at x = 10 + 10 x 8 / 22.
    auto layer = testLayer();
    RecordingWindow wnd(1.0f);
    TSelectTransform tr(&wnd);
    // The corners are set directly because createFreeTransform would give the upright rectangle
    // around the content, whose opposite edges are parallel and never meet.
    tr.setTarget(layer.get(), nullptr);
    tr.setTransformPoints({0, 0}, {10, 0}, {8, 6}, {0, 4});
    sFPos at{8, 6};
    tr.dragStart(kTransMarker, 2, at);
    moveTo(tr, at, {10, 8}, 1.0f);
    tr.dragEnd();
    expectPoint(tr.viewPoints()[0], 0, 0, "corner 0 stays");
    expectPoint(tr.viewPoints()[1], 10 + 80.0f / 22, 0, "corner 1");
    expectPoint(tr.viewPoints()[2], 10, 8, "corner 2");
    expectPoint(tr.viewPoints()[3], 0, 8 - 80.0f / 26, "corner 3");
}

TEST(FreeTransformer, SimpleMoveAppliedExactly) {
    auto layer = testLayer();
    // The background is read before anything is lifted, as the vacated pixels must afterwards
    // equal it exactly.
    const uint32_t bg = layer->imageTC->getColor(0, 0);
    RecordingWindow wnd(1.0f);
    TSelectTransform tr(&wnd);
    ASSERT_TRUE(tr.createFreeTransform(layer.get(), nullptr));
    ASSERT_TRUE(tr.setTransImage());
    sFPos at{5, 5};
    tr.dragStart(kTransMove, kMarkerInside, at);
    moveTo(tr, at, {7, 8}, 1.0f);
    tr.dragEnd();
    tr.transformImage(false);
    tr.transformApply(true);
    EXPECT_FALSE(tr.isFreeTransform());
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            // The content at (4, 4)-(8, 7) moved by (2, 3) covers (6, 7)-(10, 10). Pixel (6, 7)
            // must therefore hold content(4, 4), unblended, since a whole-pixel move needs no
            // resampling.
            const bool moved = x >= 6 && x < 10 && y >= 7 && y < 10;
            EXPECT_EQ(layer->imageTC->getColor(x, y), moved ? content(x - 2, y - 3) : bg)
                << x << "," << y;
        }
    ASSERT_EQ(wnd.records.size(), 1u);
    // The code tells what was transformed: 56 for the layer alone, 57 for layer and mask together,
    // 32 for the mask alone.
    EXPECT_EQ(wnd.records[0].code, 56);
    EXPECT_TRUE(wnd.records[0].simple);
    expectPoint(wnd.records[0].corners[0], 6, 7, "recorded corner 0");
    expectPoint(wnd.records[0].corners[2], 10, 10, "recorded corner 2");
    EXPECT_EQ(wnd.optionViews, 1);
}

TEST(FreeTransformer, LiftedPixelsComeFromCommittedAndUntouchedBlocksAlike) {
    // A 64 x 8 layer of two blocks side by side: the left one never written (its fill colour,
    // half transparent, stands for its pixels), the right one holding content at (40, 2)-(45, 6).
    constexpr uint32_t fill = 0x80112233;
    auto ld = std::make_unique<CLayerData>(0, false);
    ASSERT_TRUE(ld->createLayer(64, 8, LM_STD));
    CBlockVMTC& img = *ld->imageTC;
    img.PixelFill(fill);
    for (int32_t y = 2; y < 6; ++y)
        for (int32_t x = 40; x < 45; ++x) img.setPixel(x, y, content(x - 32, y));
    // Guards the setup: filling must not commit a block and drawing must commit only the right
    // one. Otherwise the test would no longer cover an untouched block.
    ASSERT_EQ(img.getCommitCount(), 1);
    // Computes the old pixels from the formula, since the image itself is overwritten by the move.
    // Taking 32 off x keeps the argument of content below 16.
    auto before = [&](int32_t x, int32_t y) {
        return x >= 40 && x < 45 && y >= 2 && y < 6 ? content(x - 32, y) : fill;
    };
    RecordingWindow wnd(1.0f);
    applyMove(*ld, wnd, {2, 1});
    // Everything moved by (2, 1) over the transparent layer left behind.
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            // Pixel (42, 3) must show what was at (40, 2). The top row and the two left columns
            // receive nothing and must be fully transparent, while what was pushed over the right
            // and bottom edges is lost.
            const uint32_t got = img.getColor(x, y);
            if (x >= 2 && y >= 1)
                EXPECT_EQ(got, before(x - 2, y - 1)) << x << "," << y;
            else
                EXPECT_EQ(got >> 24, 0u) << x << "," << y;
        }
}

TEST(FreeTransformer, ReplayOfARecordedMoveGivesTheSameLayer) {
    auto layer = testLayer();
    RecordingWindow wnd(1.0f);
    applyMove(*layer, wnd, {2, 3});
    ASSERT_EQ(wnd.records.size(), 1u);
    const std::vector<uint32_t> applied = pixelsOf(*layer->imageTC);

    // The replay starts from a second layer with the same content, because the first one already
    // holds the moved pixels.
    auto replayed = testLayer();
    RecordingWindow quiet(1.0f);
    TSelectTransform tr(&quiet);
    tr.setTarget(replayed.get(), nullptr);
    const std::array<sFPos, 4>& c = wnd.records[0].corners;
    tr.setTransformPoints(c[0], c[1], c[2], c[3]);
    // The simple flag is taken from the record along with the corners, so the replay treats the
    // transform as the same kind of move as the first run did.
    tr.setSimpleMove(wnd.records[0].simple);
    ASSERT_TRUE(tr.setTransImage());
    ASSERT_TRUE(tr.setLastUdtBox());
    tr.initOptionFormValue();
    // With false the transform is applied without being recorded; a replay that recorded itself
    // would add the event a second time. transformImage is not called here, so the steps up to
    // this one must bring the layer to its final state by themselves.
    tr.transformApply(false);
    EXPECT_EQ(pixelsOf(*replayed->imageTC), applied);
    EXPECT_TRUE(quiet.records.empty());
}

TEST(FreeTransformer, FarRecordedCornersStayInsideTheLayer) {
    // Corners from a damaged record: far off, huge, or not numbers.  Nothing outside the
    // layer is touched and nothing wraps.
    const float big = 3.0e9f, nan = std::nanf("");
    // 3.0e9 is beyond the int32_t range, so converting it unclamped is undefined. NaN compares
    // false with everything, so it can slip past a plain range check. The last frame has all its
    // corners on one far point and so no area at all.
    const std::array<sFPos, 4> frames[] = {
        {{{-big, -big}, {big, -big}, {big, big}, {-big, big}}},
        {{{nan, 0}, {8, nan}, {8, 8}, {0, 8}}},
        {{{1e30f, 1e30f}, {1e30f, 1e30f}, {1e30f, 1e30f}, {1e30f, 1e30f}}},
    };
    for (const auto& c : frames) {
        auto layer = testLayer();
        RecordingWindow wnd(1.0f);
        TSelectTransform tr(&wnd);
        tr.setTarget(layer.get(), nullptr);
        tr.setTransformPoints(c[0], c[1], c[2], c[3]);
        // Not a simple move, so the corners have to be dealt with as a general frame and not as a
        // mere offset.
        tr.setSimpleMove(false);
        ASSERT_TRUE(tr.setTransImage());
        ASSERT_TRUE(tr.setLastUdtBox());
        tr.transformApply(false);
        EXPECT_EQ(layer->imageTC->width(), 16);
        EXPECT_FALSE(tr.isFreeTransform());
    }
}

TEST(FreeTransformer, CancelAfterDragsRestoresEverything) {
    auto layer = testLayer();
    CMaskData mask(0, 16, 16);
    for (int32_t y = 4; y < 7; ++y)
        for (int32_t x = 4; x < 6; ++x) mask.maskTC->setPixel(x, y, 200);
    // Taken before the transform begins, since the layer is changed while the drags are shown and
    // not only on apply.
    const std::vector<uint32_t> before = pixelsOf(*layer->imageTC);
    RecordingWindow wnd(1.0f);
    TSelectTransform tr(&wnd);
    ASSERT_TRUE(tr.createFreeTransform(layer.get(), &mask));
    tr.setTransMask();
    ASSERT_TRUE(tr.setTransImage());
    sFPos at{5, 5};
    tr.dragStart(kTransMove, kMarkerInside, at);
    moveTo(tr, at, {9, 6}, 1.0f);
    tr.dragEnd();
    tr.transformMask();
    tr.transformImage(false);
    // A new drag starts from its own position. The first drag left the frame at (8, 5)-(10, 8), so
    // (30, 5) is well outside it.
    at = {30, 5};
    tr.dragStart(kTransRotate, kMarkerOutside, at);
    moveTo(tr, at, {5, 30}, 1.0f);
    tr.dragEnd();
    tr.transformMask();
    tr.transformImage(false);
    // Shows that the drags really altered the layer; without this the comparison after the cancel
    // could pass with nothing having happened.
    EXPECT_NE(pixelsOf(*layer->imageTC), before);
    tr.transformCancel();
    EXPECT_EQ(pixelsOf(*layer->imageTC), before);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            EXPECT_EQ(mask.maskTC->getColor(x, y), (x >= 4 && x < 6 && y >= 4 && y < 7) ? 200 : 0);
    // A cancelled transform leaves no record, so a replay does not see it.
    EXPECT_TRUE(wnd.records.empty());
    EXPECT_FALSE(tr.isFreeTransform());
}

TEST(FreeTransformer, LayerAndMaskTogetherMoveOnlyWhatIsSelected) {
    auto layer = testLayer();
    CMaskData mask(0, 16, 16);
    for (int32_t y = 4; y < 7; ++y)
        for (int32_t x = 4; x < 6; ++x) mask.maskTC->setPixel(x, y, 200);
    RecordingWindow wnd(1.0f);
    TSelectTransform tr(&wnd);
    ASSERT_TRUE(tr.createFreeTransform(layer.get(), &mask));
    // With a mask given, the frame goes round the selected pixels, so its right side is at 6 and
    // not at the content's 8.
    expectPoint(tr.viewPoints()[2], 6, 7, "frame on the mask");
    tr.setTransMask();
    ASSERT_TRUE(tr.setTransImage());
    sFPos at{5, 5};
    tr.dragStart(kTransMove, kMarkerInside, at);
    moveTo(tr, at, {10, 5}, 1.0f);
    tr.dragEnd();
    tr.transformMask();
    tr.transformImage(false);
    tr.transformApply(true);
    for (int32_t y = 4; y < 7; ++y) {
        for (int32_t x = 4; x < 6; ++x) {
            // The vacated pixels lose their alpha but keep their colour bits. The moved ones
            // arrive with full alpha although the mask holds 200, so the mask value must not scale
            // them here.
            EXPECT_EQ(layer->imageTC->getColor(x, y), content(x, y) & 0x00FFFFFF) << x << "," << y;
            EXPECT_EQ(layer->imageTC->getColor(x + 5, y), content(x, y)) << x << "," << y;
        }
        // Columns 6 and 7 are content outside the mask, and the moved part lands on columns 9 and
        // 10, so they must be left exactly as they were.
        for (int32_t x = 6; x < 8; ++x) EXPECT_EQ(layer->imageTC->getColor(x, y), content(x, y));
    }
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            EXPECT_EQ(mask.maskTC->getColor(x, y), (x >= 9 && x < 11 && y >= 4 && y < 7) ? 200 : 0)
                << x << "," << y;
    ASSERT_EQ(wnd.records.size(), 1u);
    EXPECT_EQ(wnd.records[0].code, 57);
}

TEST(FreeTransformer, MaskAloneIsRecordedAsASelectionTransform) {
    auto layer = testLayer();
    CMaskData mask(0, 16, 16);
    mask.maskTC->setPixel(2, 2, 90);
    RecordingWindow wnd(1.0f);
    TSelectTransform tr(&wnd);
    ASSERT_TRUE(tr.createFreeTransform(layer.get(), &mask));
    // Only the mask is taken along and setTransImage is not called, which makes this a transform
    // of the selection and not of the layer.
    tr.setTransMask();
    // The single selected pixel gives the frame (2, 2)-(3, 3), so an offset of (3, 1) puts corner
    // 0 at (5, 3).
    tr.setTransformOfs({3, 1});
    expectPoint(tr.viewPoints()[0], 5, 3, "moved corner 0");
    tr.transformMask();
    tr.transformApply(true);
    EXPECT_EQ(mask.maskTC->getColor(5, 3), 90);
    EXPECT_EQ(mask.maskTC->getColor(2, 2), 0);
    ASSERT_EQ(wnd.records.size(), 1u);
    EXPECT_EQ(wnd.records[0].code, 32);
    EXPECT_TRUE(wnd.records[0].simple);
}

TEST(FreeTransformer, TheProjectiveMembersAndTheFrameInAnotherWindow) {
    auto layer = testLayer();
    RecordingWindow wnd(1.0f);
    TSelectTransform tr(&wnd);
    ASSERT_TRUE(tr.createFreeTransform(layer.get(), nullptr));
    // Shown and first frame alike, both measured from (4, 4): u = X, v = Y.
    ProjectiveParams p{};
    ASSERT_TRUE(tr.calcTransParam(p));
    const float identity[8] = {1, 0, 0, 0, 1, 0, 0, 0};
    for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(p[i], identity[i], 1e-6f) << i;
    EXPECT_TRUE(tr.checkCanTransform());
    // Corner 2 pulled inside the frame: the corner at (5, 5) turns the other way.
    tr.setTransformPoints({4, 4}, {8, 4}, {5, 5}, {4, 7});
    // The edges (4, 0) and (-3, 1) at corner 1 have the cross product 4, but (-3, 1) and (-1, 2)
    // at corner 2 have -5. The differing signs show that the frame is not convex.
    EXPECT_FALSE(tr.checkCanTransform());
    // Every corner on one point: no coefficients.
    tr.setTransformPoints({6, 6}, {6, 6}, {6, 6}, {6, 6});
    EXPECT_FALSE(tr.calcTransParam(p));
    EXPECT_FALSE(tr.checkCanTransform());

    // The frame drawn into another window leaves the transform's own alone.
    const int32_t own = wnd.xorCalls;
    RecordingWindow other(2.0f);
    // The frame is still collapsed onto (6, 6) here, yet every shape is drawn, so the count does
    // not depend on the frame's size.
    tr.drawWnd(&other);
    // Four edges, eight marker boxes, the anchor's circle and its two arms, all in other.
    EXPECT_EQ(other.xorCalls, 15);
    EXPECT_EQ(wnd.xorCalls, own);
    // A null window means that nothing is drawn; it must not fall back on the transform's own
    // window.
    tr.drawWnd(nullptr);
    EXPECT_EQ(wnd.xorCalls, own);
}
