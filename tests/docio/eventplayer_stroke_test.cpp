// The stroke players: strokes recorded on one document through its stroke entries and played
// into a second one give the same layers bit for bit at every paint level, figures included;
// how often a played stroke begins, adds and ends; wait mode; the engine versions of the start
// groups; the figure's point correction given back; and the packets that are refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include "document/image/blockvmtc.h"
#include "document/pen/paperstrokemngr.h"
#include "document/pen/penrender.h"
#include "document/pen/penrender5.h"
#include "foundation/tmtc.h"
#include "paint/correct.h"
#include "paint/stroke.h"
#include "paint/strokeparam.h"
#include "tests/docio/player_fixture.h"
#include "tests/docio/stroke_recording.h"

namespace {

constexpr int32_t kSide = 32;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kInk = 0xFF102030u;

// A document window that counts how often a stroke begins (nowStroking set) and ends (cleared).
class CCountingOwner : public CHeadlessPaperOwner {
  public:
    void setNowStroking(bool v) override {
        CHeadlessPaperOwner::setNowStroking(v);
        ++(v ? begins : ends);
    }
    int begins = 0;
    int ends = 0;
};

void putF32(std::vector<uint8_t>& b, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(u >> (8 * i)));
}

// A start packet (group, 0) drawing on layer.
std::vector<uint8_t> startPacket(uint8_t group, uint16_t layer) {
    return {group, 0, uint8_t(layer), uint8_t(layer >> 8), 0, 0};
}
// A point packet of n points from (x0, 10) one pixel apart, pressure 0.5.
std::vector<uint8_t> pointPacket(uint8_t group, uint8_t n, float x0 = 4) {
    std::vector<uint8_t> b{group, n};
    for (uint8_t i = 0; i < n; ++i) {
        putF32(b, x0 + i);
        putF32(b, 10);
        putF32(b, 0.5f);
    }
    return b;
}
std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The recorded and the played pen state get the same settings by hand (the status records
// carry them in a played file).
void dressPen(TStroke& pen) {
    pen.SetDrawColor(kInk);
    pen.SetPenWidth(3);
    pen.setOpaque(1.0f);
}

class StrokePlayerTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The recording document, made again now that the main window has its pen state and
        // renderers.
        app.penState = &recPen;
        app.render4 = &recRender4;
        app.render5 = &recRender5;
        owner.flow = nullptr;
        flow.reset();
        paper.reset();
        paper = std::make_unique<TPaper>(&owner, &app);
        flow = std::make_unique<TFlowImage>(paper.get());
        owner.flow = flow.get();
        shapeDocument(*paper);
        // The played document in a counting window that plays with the player's renderers.
        owner2.flow = nullptr;
        flow2.reset();
        played = std::make_unique<TPaper>(&window, &app2);
        flow2 = std::make_unique<TFlowImage>(played.get());
        window.flow = flow2.get();
        loadStream({}, 0);
        // Starting an empty stream fails its packet check (with its warning) after the play
        // objects were made.
        EXPECT_EQ(player->startLoaded(), ersErrQuery);
        ASSERT_NE(player->getPlayStroke(), nullptr);
        warnings = CWarningLog{};
        window.playing = true;
        window.playRender4 = player->getPlayPenRender();
        window.playRender5 = player->getPlayPenRender5();
        shapeDocument(*played);
        dressPen(recPen);
        dressPen(*player->getPlayStroke());
    }
    void TearDown() override {
        player.reset();
        window.flow = nullptr;
        PlayerTest::TearDown();
        app.penState = nullptr;
        app.render4 = nullptr;
        app.render5 = nullptr;
    }

    // A white kSide x kSide paper with one layer and both stroke managers, at level 5.
    static void shapeDocument(TPaper& d) {
        d.setPaperSize(sSize{kSide, kSide});
        d.layerMngr()->setPaperSize(kSide, kSide);
        ASSERT_TRUE(d.viewImage()->Resize(kSide, kSide));
        ASSERT_TRUE(d.resizeClippingImage(kSide, kSide));
        ASSERT_TRUE(d.resizeZoomCache(kSide, kSide));
        d.clearZoomCache();
        const int32_t i = d.layerMngr()->addLayer(kSide, kSide, LM_STD, false, 255, true);
        ASSERT_EQ(i, 0);
        TMTC white(kSide, kSide);
        white.fillAll(kWhite);
        ASSERT_TRUE(d.bltToLayer(i, white, 0, 0, 255));
        ASSERT_TRUE(d.startPaintModePV5());
        ASSERT_EQ(d.getActPaintLevel(), PAINT_LEVEL_pV5);
    }

    // 40 points of a curve over the paper; the last one with the pen up.
    static std::vector<SStrokeData> curve() {
        std::vector<SStrokeData> v;
        for (int i = 0; i < 40; ++i) {
            const float t = float(i) / 39;
            v.push_back({4 + 22 * t, 6 + 20 * t * t, i == 39 ? 0.0f : 0.3f + 0.6f * t});
        }
        return v;
    }

    // A stroke recorded on paper at level through the stroke entries (undo true).
    void recordStroke(ePaintLevel level, bool figure, const std::vector<SStrokeData>& pts) {
        ::recordStroke(*paper, *flow, recPen, level, figure, pts);
    }

    // The stream in the played document's manager, the player kept.
    void putStream(const std::vector<uint8_t>& bytes, uint32_t count) {
        CEventMngr& to = *played->eventMngr();
        ASSERT_TRUE(to.restart());
        if (!bytes.empty()) {
            ASSERT_EQ(to.writeDataEx(bytes.data(), uint32_t(bytes.size())), bytes.size());
        }
        ASSERT_TRUE(to.setupPlayPos(uint32_t(bytes.size()), count));
    }
    // The count events recorded on paper from stream position pos on.
    void putRecordedStream(uint32_t pos, uint32_t count = 1) {
        const CEventMngr& from = *paper->eventMngr();
        ASSERT_GT(from.getTopEventPos(), pos);
        std::vector<uint8_t> bytes(from.getTopEventPos() - pos);
        ASSERT_EQ(from.readChunked(pos, bytes.data(), uint32_t(bytes.size())), bytes.size());
        putStream(bytes, count);
    }

    // One packet at the play position handed to the stroke players (a status record to its
    // player when that takes it; anything else passed over by its length).  False when the
    // packet fails or the stream has ended.
    bool playOne() {
        CEventMngr& m = *played->eventMngr();
        const uint32_t pos = m.getPlayTopPos();
        uint8_t h[2];
        if (m.readAt(pos, h, 2) != 2) return false;
        const SEventHdr hdr{h[0], h[1]};
        m.setPlayTopPos(pos + 2);
        std::vector<uint8_t> body;
        constexpr uint8_t kStarts[] = {16, 20, 21, 22, 23, 24, 48, 49, 80, 81};
        if (std::find(std::begin(kStarts), std::end(kStarts), hdr.group) != std::end(kStarts))
            return player->playStrokeStart(hdr.group, hdr.code);
        switch (hdr.group) {
            case 17:
            case 18:
                return player->playPointPacket(hdr.code, hdr.group == 18);
            case 0:
                if (player->playStatus(hdr.code)) return true;
                m.setPlayTopPos(pos + 2);
                return player->readPacketBody(hdr, body);
            default:
                return player->readPacketBody(hdr, body);
        }
    }
    // Every packet of the stream; false at the first that fails.
    // Every packet of the stream; false at the first that fails.  In wait mode the points a
    // point packet leaves are then drawn one by one, as the later steps draw them, and the
    // stroke ended behind the last one when its last packet has been read.
    bool playAll() {
        CEventMngr& m = *played->eventMngr();
        while (m.getPlayTopPos() < m.getCurLength()) {
            uint8_t h[2] = {0, 0};
            m.readAt(m.getPlayTopPos(), h, 2);
            if (!playOne()) return false;
            const bool points = h[0] == 17 || h[0] == 18;
            if (!points || !flag(enbPlayStrokeWait)) continue;
            for (uint32_t i = 1; i < h[1]; ++i) {
                if (player->drawStrokePoints(i, 1) != 1) return false;
            }
            if (flag(enbPlayStrokeEnd)) player->endPlayStroke();
        }
        return true;
    }
    // Playback started on a stream whose first event is a stroke of one point, played to its
    // end, then the packets of rest (count events); the window's counters cleared.  (The first
    // event of a file is the paper creation, whose player is not this file's: the start
    // answers ersErrOther but leaves the player playing.)  The start makes the play objects
    // anew; the window and the managers are given the new renderers, the pen its settings.
    void startBehindALeadIn(const std::vector<uint8_t>& rest, uint32_t count) {
        putStream(join({startPacket(80, 0), pointPacket(18, 1), rest}), count + 1);
        EXPECT_EQ(player->startLoaded(), ersErrOther);
        ASSERT_TRUE(player->isPlaying());
        window.playRender4 = player->getPlayPenRender();
        window.playRender5 = player->getPlayPenRender5();
        played->setActiveObject();
        dressPen(*player->getPlayStroke());
        ASSERT_EQ(player->playStrokeToEnd(), epsContinue);
        ASSERT_FALSE(flag(enbPlayStroke));
        window.begins = window.ends = 0;
    }
    bool flag(eEvEnbF f) const { return played->eventMngr()->isEnbStat(f); }
    uint32_t playPos() const { return played->eventMngr()->getPlayTopPos(); }
    // Pixels of the layer that are not white.
    static int inked(const TPaper& d) {
        int n = 0;
        const CBlockVMTC& img = *d.getLayerData(0)->imageTC;
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x) n += img.getColor(x, y) != kWhite ? 1 : 0;
        return n;
    }

    TStroke recPen{5};
    CPenRender recRender4{&recPen};
    CPenRender5 recRender5{&recPen};
    CCountingOwner window;
};

// ---- played strokes give the recorded layers ----

struct SLevelCase {
    ePaintLevel level;
    bool figure;
    uint8_t group;  // of the recorded start packet
    bool wait;      // played one point per step
};

TEST_F(StrokePlayerTest, PlayedStrokesGiveTheRecordedLayersBitForBit) {
    const SLevelCase cases[] = {
        {PAINT_LEVEL_pV5, false, 80, false}, {PAINT_LEVEL_pV4, false, 48, false},
        {PAINT_LEVEL_pV2, false, 23, false}, {PAINT_LEVEL_pV5, true, 81, false},
        {PAINT_LEVEL_pV4, true, 49, false},  {PAINT_LEVEL_pV2, true, 24, false},
        {PAINT_LEVEL_pV5, false, 80, true},  {PAINT_LEVEL_pV4, true, 49, true},
        {PAINT_LEVEL_pV2, false, 23, true},
    };
    // The play pen takes the recorded pen from the stream's status records.
    TStroke& pen = *player->getPlayStroke();
    pen.SetDrawColor(0xFF00FF00u);
    pen.SetPenWidth(7);
    for (const SLevelCase& c : cases) {
        SCOPED_TRACE(int(c.level) * 100 + int(c.figure) * 10 + int(c.wait));
        const uint32_t from = eventMark();
        recordStroke(c.level, c.figure, curve());
        const std::vector<rectest::Packet> p = eventsSince(from);
        // Start, (17, 16), (17, 16), (18, 8).
        ASSERT_EQ(p.size(), 4u);
        EXPECT_EQ(p[0].group, c.group);
        EXPECT_GT(inked(*paper), 0);
        putRecordedStream(from);
        player->setPlayWait(c.wait);
        ASSERT_TRUE(playAll());
        EXPECT_FALSE(flag(enbPlayStroke));
        EXPECT_FALSE(flag(enbStroking));
        EXPECT_FALSE(flag(enbPlayShape));
        // Each case draws over the strokes of the ones before, on both documents.
        expectSameLayers();
    }
}

TEST_F(StrokePlayerTest, AnEraserClickThatChangesNothingKeepsTheHistoryAndRecordsNothing) {
    const uint32_t from = eventMark();
    recordStroke(PAINT_LEVEL_pV5, false, curve());
    const std::vector<LayerSnap> drawn = snapLayers(*paper);
    const int32_t undos = paper->undoMngrEx()->getUndoCnt();
    const int32_t events = paper->eventMngr()->getUndoCnt();
    const uint32_t length = paper->eventMngr()->getCurLength();
    ASSERT_EQ(undos, 1);
    // One click of the eraser: a sample, then the pen up at the same point.  No dab is put.
    const TDrawMode mode = recPen.m_drawMode;
    recPen.SetDrawMode(DM_ERASE);
    recordStroke(PAINT_LEVEL_pV5, false, {{12, 12, 0.5f}, {12, 12, 0.0f}});
    recPen.SetDrawMode(mode);
    EXPECT_EQ(snapLayers(*paper), drawn);
    EXPECT_EQ(warnings.count, 0);
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undos);
    EXPECT_EQ(paper->eventMngr()->getUndoCnt(), events);
    EXPECT_EQ(paper->eventMngr()->getCurLength(), length);
    // A stroke after it records and plays as if the click had not been.
    recordStroke(PAINT_LEVEL_pV5, false, curve());
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undos + 1);
    putRecordedStream(from, 2);
    ASSERT_TRUE(playAll());
    expectSameLayers();
    // Both strokes undo, the first back to the state before it.
    TRect r;
    ASSERT_TRUE(paper->eventLayerUndo(flow.get(), 0, r));
    EXPECT_EQ(snapLayers(*paper), drawn);
    EXPECT_TRUE(paper->eventLayerUndo(flow.get(), 0, r));
    EXPECT_EQ(warnings.count, 0);
}

// ---- begin, add and end ----

TEST_F(StrokePlayerTest, FortyPointsWithoutWaitBeginOnceAddThirtyNineTimesAndEndOnce) {
    putStream(
        join({startPacket(80, 0), pointPacket(17, 16), pointPacket(17, 16), pointPacket(18, 8)}),
        1);
    ASSERT_TRUE(playAll());
    EXPECT_EQ(window.begins, 1);
    EXPECT_EQ(window.strokingCount, 39);
    EXPECT_EQ(window.ends, 1);
    EXPECT_FALSE(flag(enbPlayStroke));
    EXPECT_GT(inked(*played), 0);
}

TEST_F(StrokePlayerTest, WaitModeDrawsTheFirstPointAndEndsASinglePointPacketAtOnce) {
    struct Case {
        uint8_t n;
        bool endsNow;  // the stroke has ended when the packet has been played
    };
    const Case cases[] = {{1, true}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.n));
        window.begins = window.ends = 0;
        putStream(join({startPacket(80, 0), pointPacket(18, c.n)}), 1);
        player->setPlayWait(true);
        ASSERT_TRUE(playOne());
        EXPECT_TRUE(flag(enbPlayStrokeWait));
        ASSERT_TRUE(playOne());
        EXPECT_EQ(window.begins, 1);
        EXPECT_EQ(window.strokingCount, 0);  // only the first point, no add
        EXPECT_EQ(window.ends, c.endsNow ? 1 : 0);
        EXPECT_EQ(flag(enbPlayStroke), !c.endsNow);
        EXPECT_EQ(flag(enbPlayStrokeEnd), !c.endsNow);
        if (!c.endsNow) {
            // The later steps draw the remaining points one by one.
            EXPECT_EQ(player->drawStrokePoints(1, 1), 1);
            EXPECT_EQ(player->drawStrokePoints(2, 1), 1);
            EXPECT_EQ(window.strokingCount, 2);
            player->endPlayStroke();
            EXPECT_EQ(window.ends, 1);
            EXPECT_FALSE(flag(enbPlayStroke));
            EXPECT_FALSE(flag(enbPlayStrokeWait));
            EXPECT_FALSE(flag(enbPlayStrokeEnd));
        }
    }
}

// ---- one playback step ----

TEST_F(StrokePlayerTest, FortyPointsWithoutWaitAreOneStep) {
    const std::vector<uint8_t> stroke =
        join({startPacket(80, 0), pointPacket(17, 16), pointPacket(17, 16), pointPacket(18, 8)});
    startBehindALeadIn(stroke, 1);
    const uint32_t before = player->manager().PlayCount();
    EXPECT_EQ(player->playEventSingle(), epsContinue);
    EXPECT_EQ(window.begins, 1);
    EXPECT_EQ(window.strokingCount, 39);
    EXPECT_EQ(window.ends, 1);
    EXPECT_FALSE(flag(enbPlayStroke));
    EXPECT_EQ(playPos(), played->eventMngr()->getCurLength());
    EXPECT_EQ(player->manager().PlayCount(), before + 1);
}

TEST_F(StrokePlayerTest, WithWaitEachStepDrawsOnePoint) {
    struct Case {
        std::vector<uint8_t> stroke;
        int steps;  // to the stroke's end
    };
    const Case cases[] = {
        // A single last point ends the stroke in the step that draws it.
        {join({startPacket(80, 0), pointPacket(18, 1)}), 1},
        {join({startPacket(80, 0), pointPacket(17, 16), pointPacket(17, 16), pointPacket(18, 8)}),
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        startBehindALeadIn(c.stroke, 1);
        player->setPlayWait(true);
        for (int i = 1; i <= c.steps; ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(player->playEventSingle(), epsContinue);
            EXPECT_EQ(window.begins, 1);
            EXPECT_EQ(window.strokingCount, i - 1);
            EXPECT_EQ(window.ends, i == c.steps ? 1 : 0);
            EXPECT_EQ(flag(enbPlayStroke), i < c.steps);
        }
        player->setPlayWait(false);
    }
}

// ---- engine versions ----

TEST_F(StrokePlayerTest, StartGroupsGiveThePlayPenTheirVersionAndKind) {
    struct Case {
        uint8_t group;
        int32_t version;
        bool figure;
        ePaintLevel level;  // of the document after a figure's start
    };
    const Case cases[] = {
        {16, 0, false, PAINT_LEVEL_pV5}, {20, 0, true, PAINT_LEVEL_pV2},
        {21, 1, false, PAINT_LEVEL_pV5}, {22, 1, true, PAINT_LEVEL_pV2},
        {23, 2, false, PAINT_LEVEL_pV5}, {24, 2, true, PAINT_LEVEL_pV2},
        {48, 4, false, PAINT_LEVEL_pV5}, {49, 4, true, PAINT_LEVEL_pV4},
        {80, 5, false, PAINT_LEVEL_pV5}, {81, 5, true, PAINT_LEVEL_pV5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.group));
        ASSERT_TRUE(played->switchPaintLevel(PAINT_LEVEL_pV5));
        putStream(startPacket(c.group, 0), 1);
        ASSERT_TRUE(playOne());
        const TStroke& pen = *player->getPlayStroke();
        EXPECT_EQ(pen.m_versionID, c.version);
        EXPECT_EQ(pen.m_bDrawShape, c.figure);
        EXPECT_EQ(pen.m_bRawPoint, c.figure);
        EXPECT_EQ(flag(enbPlayShape), c.figure);
        EXPECT_TRUE(flag(enbPlayStroke));
        EXPECT_EQ(played->getActPaintLevel(), c.level);
        EXPECT_EQ(playPos(), 6u);
        player->endPlayStroke();
        EXPECT_FALSE(pen.m_bDrawShape);
        EXPECT_FALSE(flag(enbPlayShape));
        EXPECT_EQ(window.ends, 0);  // nothing was drawn, so nothing is put down
    }
}

TEST(StrokePlayerVersions, VersionsChooseThePaintLevelAndTheOldBegin) {
    struct Case {
        int32_t version;
        int32_t appVersion;
        ePaintLevel level;
        bool old;
    };
    const Case cases[] = {
        {0, 505, PAINT_LEVEL_pV2, true},  {1, 505, PAINT_LEVEL_pV2, true},
        {2, 505, PAINT_LEVEL_pV2, false}, {2, 222, PAINT_LEVEL_pV2, true},
        {2, 223, PAINT_LEVEL_pV2, false}, {3, 200, PAINT_LEVEL_pV2, true},
        {4, 505, PAINT_LEVEL_pV4, false}, {5, 505, PAINT_LEVEL_pV5, false},
        {6, 505, PAINT_LEVEL_pV5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version * 1000 + c.appVersion);
        EXPECT_EQ(CEventPlayer::strokePaintLevel(c.version), c.level);
        if (c.level == PAINT_LEVEL_pV2) {
            EXPECT_EQ(CEventPlayer::beginsStrokeOld(c.version, c.appVersion), c.old);
        }
    }
}

// The begins of level 2 tell themselves apart by where a watercolour pen picks up its colour
// on a layer lying off the paper's corner: EventStrokeBeginOld at the point itself in the
// layer's image, eventStrokeBegin at the point moved by the layer's offset.
class StrokeBeginTest : public StrokePlayerTest {
  protected:
    static constexpr uint32_t kLeft = 0xFF2040C0u;  // r 0x20, g 0x40, b 0xC0
    static constexpr sPos kOffset{12, 0};

    void SetUp() override {
        StrokePlayerTest::SetUp();
        // Columns 0-15 kLeft, 16-31 white.
        TMTC half(16, kSide);
        half.fillAll(kLeft);
        ASSERT_TRUE(played->bltToLayer(0, half, 0, 0, 255));
        played->getLayerData(0)->viewPos = TPoint{kOffset.X, kOffset.Y};
    }
    // The blue the pen picked up where the stroke of the start packet group began at (9, 10):
    // the pick-up square of 11 x 11 lies in columns 4-14 (kLeft) at the point itself and in
    // 16-26 (white) moved by the offset.
    uint8_t pickedBlue(TStroke& pen) const { return pen.m_wcWork.firstCol.B; }
    static std::vector<uint8_t> strokeAt9(uint8_t group) {
        std::vector<uint8_t> b = startPacket(group, 0);
        b.push_back(18);
        b.push_back(1);
        putF32(b, 9);
        putF32(b, 10);
        putF32(b, 0.5f);
        return b;
    }
};

TEST_F(StrokeBeginTest, TheTwoBeginsPickUpAtDifferentPlaces) {
    for (const bool old : {true, false}) {
        SCOPED_TRACE(old);
        TStroke pen{2};
        pen.SetDrawMode(DM_WC);
        if (old) {
            played->EventStrokeBeginOld(*flow2, pen, 9, 10, 0.5f, false);
        } else {
            played->eventStrokeBegin(*flow2, pen, 9, 10, 0.5f, false);
        }
        EXPECT_EQ(pickedBlue(pen), old ? 0xC0 : 0xFF);
        sBox box;
        played->EventStrokeEnd(*flow2, pen, nullptr, box, false);
    }
}

TEST_F(StrokeBeginTest, TheVersionAndTheStreamsProgramVersionChooseTheBegin) {
    struct Case {
        uint8_t group;
        int32_t appVersion;  // of the application record; 0: none (the stream counts as 200)
        bool old;
    };
    const Case cases[] = {
        {21, 505, true},  {23, 505, false}, {23, 222, true},
        {23, 223, false}, {21, 0, true},    {23, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.group) * 1000 + c.appVersion);
        TStroke& pen = *player->getPlayStroke();
        pen.SetDrawMode(DM_WC);
        pen.m_wcWork = SWaterColorWork{};
        std::vector<uint8_t> app;
        if (c.appVersion != 0) {
            // (0, 0): major, minor, then three fields of nothing.
            app = {0, 0, uint8_t(c.appVersion / 100), 0, uint8_t(c.appVersion % 100), 0};
            app.resize(2 + 12);
        }
        putStream(join({app, strokeAt9(c.group)}), 1);
        ASSERT_TRUE(playAll());
        EXPECT_EQ(player->getAppVersion(), c.appVersion != 0 ? c.appVersion : 200);
        EXPECT_EQ(pickedBlue(pen), c.old ? 0xC0 : 0xFF);
    }
}

TEST_F(StrokePlayerTest, PointsWithoutAStartDrawOnTheActiveLayerWithThePensVersion) {
    putStream(pointPacket(18, 4), 1);
    player->getPlayStroke()->m_versionID = 4;
    player->getPlayStroke()->SetDrawLayer(5);
    ASSERT_TRUE(player->startPlayStroke(16, 4));
    EXPECT_EQ(player->getPlayStroke()->m_drawLayer, played->ActiveLayer());
    EXPECT_EQ(playPos(), 0u);  // no body
    ASSERT_TRUE(playOne());
    EXPECT_EQ(played->getActPaintLevel(), PAINT_LEVEL_pV4);
    EXPECT_EQ(window.begins, 1);
    EXPECT_EQ(window.strokingCount, 3);
    EXPECT_EQ(window.ends, 1);
}

// A played document without a layer.
using StrokePlayerBareTest = PlayerTest;

// Without a layer there is nothing for such points to draw on.
TEST_F(StrokePlayerBareTest, PointsWithoutAStartNeedALayer) {
    loadStream(pointPacket(18, 2), 1);
    ASSERT_EQ(played->getLayerCount(), 0);
    // The start plays the points as its first event: they fail unread.
    EXPECT_EQ(player->startLoaded(), ersErrOther);
    EXPECT_EQ(played->eventMngr()->getPlayTopPos(), 0u);
    ASSERT_NE(player->getPlayStroke(), nullptr);
    EXPECT_FALSE(player->startPlayStroke(16, 5));
    EXPECT_FALSE(played->eventMngr()->isEnbStat(enbPlayStroke));
}

// ---- figures give the point correction back ----

TEST_F(StrokePlayerTest, AFigureGivesTheManagersSettingsBack) {
    struct Case {
        ePaintLevel level;
        uint8_t group;
        eCorrectType correction;  // of the level-4 manager before the figure
    };
    const Case cases[] = {
        {PAINT_LEVEL_pV5, 81, corAvr},
        {PAINT_LEVEL_pV4, 49, corAvr},
        {PAINT_LEVEL_pV4, 49, corRaw},
        {PAINT_LEVEL_pV2, 24, corAvr},
    };
    IPaperStrokeMngr& m4 = *played->strokeMngr4();
    IPaperStrokeMngr& m5 = *played->strokeMngr5();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.group) * 10 + int(c.correction));
        SStrokeParam prm;
        m5.getParam(prm);
        prm.interpolateType = iptBSpline;
        prm.smooth = 3;
        m5.setParam(&prm);
        m4.setCorrection(c.correction);
        putStream(join({startPacket(c.group, 0), pointPacket(18, 5)}), 1);
        ASSERT_TRUE(playOne());
        // While the figure draws, the manager in use takes the points raw.
        if (c.level == PAINT_LEVEL_pV5) {
            m5.getParam(prm);
            EXPECT_EQ(prm.interpolateType, iptLinear);
            EXPECT_EQ(prm.smooth, 0);
        } else {
            EXPECT_EQ(m4.getCorrection(), corRaw);
        }
        ASSERT_TRUE(playOne());
        EXPECT_FALSE(flag(enbPlayShape));
        m5.getParam(prm);
        EXPECT_EQ(prm.interpolateType, iptBSpline);
        EXPECT_EQ(prm.smooth, 3);
        EXPECT_EQ(m4.getCorrection(), c.correction);
    }
}

TEST_F(StrokePlayerTest, AFigureWhoseStartFailedKeepsTheSettingsOfBeforeIt) {
    IPaperStrokeMngr& m5 = *played->strokeMngr5();
    SStrokeParam prm;
    m5.getParam(prm);
    prm.interpolateType = iptBSpline;
    prm.smooth = 2;
    m5.setParam(&prm);
    // (81, 1) is no start code: the figure's settings are on and enbPlayShape stays.
    putStream(join({{81, 1}, startPacket(81, 0), pointPacket(18, 3)}), 1);
    EXPECT_FALSE(playOne());
    EXPECT_TRUE(flag(enbPlayShape));
    m5.getParam(prm);
    EXPECT_EQ(prm.smooth, 0);
    // The next figure ends with the settings of before the failed one.
    ASSERT_TRUE(playAll());
    m5.getParam(prm);
    EXPECT_EQ(prm.interpolateType, iptBSpline);
    EXPECT_EQ(prm.smooth, 2);
}

// ---- refused packets ----

TEST_F(StrokePlayerTest, BadPointPacketsFailWithNothingMoved) {
    // Beside the values no number is, points farther than 65536 from the paper's origin: only
    // a damaged stream has them, and walking a stroke out there would take seconds.
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(), 65537.0f, -1.0e28f};
    struct Case {
        std::vector<uint8_t> packet;
    };
    std::vector<uint8_t> cut = pointPacket(18, 2);
    cut.pop_back();  // the body one byte short
    std::vector<Case> cases = {{{18, 0}}, {{17, 0}}, {pointPacket(18, 17)}, {cut}};
    for (float v : bad) {
        std::vector<uint8_t> p = pointPacket(18, 2);
        std::memcpy(&p[2 + 12 + 4], &v, 4);  // the second point's y
        cases.push_back({p});
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        window.begins = 0;
        putStream(join({startPacket(80, 0), cases[i].packet}), 1);
        ASSERT_TRUE(playOne());
        EXPECT_FALSE(playOne());
        EXPECT_EQ(playPos(), 8u);  // behind the point packet's head
        EXPECT_EQ(window.begins, 0);
        player->endPlayStroke();
    }
}

TEST_F(StrokePlayerTest, BadStartPacketsFail) {
    struct Case {
        std::vector<uint8_t> packet;
        uint32_t pos;  // the play position afterwards
    };
    const Case cases[] = {
        {{80, 1, 0, 0, 0, 0}, 2},  // no start code
        {{80, 0, 1, 0, 0, 0}, 2},  // layer 1 does not exist
        {{80, 0, 0, 0}, 2},        // target cut short
        {{19, 0, 0, 0, 0, 0}, 2},  // no start group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.packet[0]) * 100 + int(c.packet[1]) * 10 + int(c.packet.size()));
        putStream(c.packet, 1);
        CEventMngr& m = *played->eventMngr();
        m.setPlayTopPos(2);
        EXPECT_FALSE(player->playStrokeStart(c.packet[0], c.packet[1]));
        EXPECT_EQ(playPos(), c.pos);
        EXPECT_FALSE(flag(enbPlayStroke));
    }
}

}  // namespace
