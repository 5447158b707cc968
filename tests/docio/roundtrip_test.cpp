// The whole road of a recorded document: strokes of every engine level, layer, layer-group and
// selection commands made through the document, saved as an event file (".pe5", packed and
// plain) or as a layered image file (".pvi"), loaded, and played into a new document through
// the playback steps, give the same layers, masks and composed view bit for bit.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "docio/eventfile.h"
#include "docio/layeredfile.h"
#include "document/image/blockvmtc.h"
#include "document/pen/penrender.h"
#include "document/pen/penrender5.h"
#include "foundation/ttc.h"
#include "paint/stroke.h"
#include "tests/docio/player_fill_fixture.h"
#include "tests/docio/player_fixture.h"
#include "tests/docio/stroke_recording.h"

namespace {

constexpr int32_t kW = 48;
constexpr int32_t kH = 32;

// A curve of 24 points across the paper from (x0, y0); the last one with the pen up.
std::vector<SStrokeData> curve(float x0, float y0) {
    std::vector<SStrokeData> v;
    for (int i = 0; i < 24; ++i) {
        const float t = float(i) / 23;
        v.push_back({x0 + 30 * t, y0 + 14 * t * t, i == 23 ? 0.0f : 0.25f + 0.7f * t});
    }
    return v;
}

// Every byte of the composed view.
std::vector<uint8_t> composed(TPaper& d) {
    d.UpdateVRAM(false, true);
    return pixelBytes(*d.viewImage());
}

// One more document in its own headless window, whose main window draws with pen.
struct SDocWindow {
    explicit SDocWindow(TStroke* pen) {
        app.penState = pen;
        doc = std::make_unique<TPaper>(&owner, &app);
        flow = std::make_unique<TFlowImage>(doc.get());
        owner.flow = flow.get();
    }
    ~SDocWindow() { owner.flow = nullptr; }
    CHeadlessPaperOwner owner;
    CHeadlessMainWindow app;
    std::unique_ptr<TPaper> doc;
    std::unique_ptr<TFlowImage> flow;
};

class RoundTripTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The recording document, made again now that the main window has its pen state and
        // renderers.
        app.penState = &pen;
        app.render4 = &render4;
        app.render5 = &render5;
        owner.flow = nullptr;
        flow.reset();
        paper = std::make_unique<TPaper>(&owner, &app);
        flow = std::make_unique<TFlowImage>(paper.get());
        owner.flow = flow.get();
        // The played documents' main windows have a pen state of their own (selections draw
        // with the active pen).
        app2.penState = &pen2;
        pen.SetDrawColor(0xFF2040C0u);
        pen.SetPenWidth(4);
        pen.setOpaque(0.8f);
        dir = std::filesystem::temp_directory_path() /
              ("pv_roundtrip_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        PlayerTest::TearDown();
        app.penState = nullptr;
        app.render4 = nullptr;
        app.render5 = nullptr;
        app2.penState = nullptr;
    }
    std::string path(const char* name) const { return (dir / name).string(); }

    // Strokes of every level, layers with their attributes, a layer group, selections and a
    // stroke inside one, all recorded on the recording document.
    void drawDocument() {
        ASSERT_TRUE(paper->EventEditCreate("t", flow.get(), kW, kH, 0, false, false));
        ASSERT_TRUE(paper->startPaintModePV5());
        recordStroke(*paper, *flow, pen, PAINT_LEVEL_pV5, false, curve(4, 3));
        ASSERT_TRUE(paper->eventLayerAdd(flow.get(), LM_MUL, true));
        pen.SetDrawColor(0xFFC03010u);
        recordStroke(*paper, *flow, pen, PAINT_LEVEL_pV4, false, curve(10, 12));
        ASSERT_TRUE(paper->EventLayerTrans(1, 180, true));
        ASSERT_TRUE(paper->eventLayerAdd(flow.get(), LM_STD, true));
        recordStroke(*paper, *flow, pen, PAINT_LEVEL_pV2, false, curve(2, 16));
        recordStroke(*paper, *flow, pen, PAINT_LEVEL_pV5, true, curve(6, 20));
        ASSERT_TRUE(paper->EventLayerMode(2, LM_OVLY, true));
        ASSERT_TRUE(paper->eventLayerGroup(flow.get(), 2, true, true));
        ASSERT_TRUE(paper->eventLayerName(flow.get(), 1, "グループ", true));
        ASSERT_TRUE(paper->eventSelectRect(flow.get(), paper->ActiveLayer(), sFPos{5, 4},
                                           sFPos{30, 22}, matNew, true));
        pen.SetDrawColor(0xFF10A040u);
        recordStroke(*paper, *flow, pen, PAINT_LEVEL_pV5, false, curve(0, 0));
        ASSERT_TRUE(paper->eventSelectEllipse(flow.get(), paper->ActiveLayer(), 0, sFPos{20, 8},
                                              sFPos{44, 30}, matAdd, true));
        // Every layer was drawn on.
        for (int32_t i = 0; i < paper->getLayerCount(); ++i) {
            const CBlockVMTC& img = *paper->getLayerData(i)->imageTC;
            int inked = 0;
            for (int32_t y = 0; y < img.height(); ++y)
                for (int32_t x = 0; x < img.width(); ++x)
                    inked += img.getColor(x, y) != img.getColor(0, kH - 1);
            EXPECT_GT(inked, 20) << i;
        }
    }

    // A started player's window playing with its renderers; the document at paint level 5, as
    // the document window makes it once playing for streams of version 32 and above.
    static void beginPlaying(CEventPlayer& p, CHeadlessPaperOwner& w, TPaper& d) {
        w.playing = true;
        w.playRender4 = p.getPlayPenRender();
        w.playRender5 = p.getPlayPenRender5();
        ASSERT_TRUE(d.startPaintModePV5());
    }

    // The file's events played into the played document through the playback steps, its
    // window playing with the player's renderers.
    void playFile(const std::string& file) {
        player = std::make_unique<CEventPlayer>(*played);
        ASSERT_EQ(player->startPlaying(file), ersOK);
        beginPlaying(*player, owner2, *played);
        EXPECT_EQ(playToEnd(), epsEnd);
        EXPECT_FALSE(player->isPlaying());
    }

    void expectSameDocument(TPaper& a, TPaper& b) {
        EXPECT_EQ(withoutIds(snapLayers(a)), withoutIds(snapLayers(b)));
        EXPECT_EQ(snapMasks(a), snapMasks(b));
        EXPECT_EQ(a.ActiveLayer(), b.ActiveLayer());
        EXPECT_EQ(a.getActiveMaskIndex(), b.getActiveMaskIndex());
        EXPECT_EQ(composed(a), composed(b));
    }

    TStroke pen{5};
    TStroke pen2{5};
    CPenRender render4{&pen};
    CPenRender5 render5{&pen};
    std::filesystem::path dir;
};

// The event file of both chunk kinds plays into a new document that is the recorded one.
TEST_F(RoundTripTest, AnEventFilePlaysIntoTheSameDocument) {
    drawDocument();
    ASSERT_GE(paper->getLayerCount(), 3);
    for (const bool packed : {true, false}) {
        SCOPED_TRACE(packed);
        const std::string file = path(packed ? "doc.pe5" : "plain.pe5");
        ASSERT_TRUE(saveEventFile(file, *paper, true, -1, -1, packed));
        played = std::make_unique<TPaper>(&owner2, &app2);
        flow2 = std::make_unique<TFlowImage>(played.get());
        owner2.flow = flow2.get();
        playFile(file);
        expectSameDocument(*paper, *played);
    }
}

// Recording goes on behind a played stream: an edit after the playback lands in the played
// document's stream, and that stream saved and played again gives the edited document.
TEST_F(RoundTripTest, EditsAfterAPlaybackSaveAndPlayAgain) {
    drawDocument();
    const std::string file = path("first.pe5");
    ASSERT_TRUE(saveEventFile(file, *paper, false, -1, -1, true));
    playFile(file);
    ASSERT_TRUE(played->eventMngr()->isRecording());
    ASSERT_TRUE(played->EventLayerTrans(0, 99, true));
    ASSERT_TRUE(paper->EventLayerTrans(0, 99, true));
    const std::string again = path("again.pe5");
    ASSERT_TRUE(saveEventFile(again, *played, false, -1, -1, true));

    SDocWindow w3(&pen2);
    TPaper& third = *w3.doc;
    CEventPlayer p3(third);
    ASSERT_EQ(p3.startPlaying(again), ersOK);
    beginPlaying(p3, w3.owner, third);
    eEvPlayStat r = epsContinue;
    for (int i = 0; i < 10000 && r != epsEnd && r != epsError; ++i) r = p3.playEventSingle();
    EXPECT_EQ(r, epsEnd);
    expectSameDocument(*paper, third);
}

// The layered image file gives the document back when loaded, and the events it carries play
// into a new document that is the same.
TEST_F(RoundTripTest, ALayeredImageFileLoadsAndItsEventsPlay) {
    drawDocument();
    const std::string file = path("doc.pvi");
    ASSERT_EQ(saveLayeredImageFile(file, *paper), 0);

    SDocWindow w3(&pen2);
    TPaper& loaded = *w3.doc;
    ASSERT_EQ(loadLayeredImageFile(file, loaded), 0);
    expectSameDocument(*paper, loaded);

    // The loaded events, played into the played document.
    const CEventMngr& m = *loaded.eventMngr();
    ASSERT_GT(m.EventCount(), 0u);
    std::vector<uint8_t> bytes(m.getTopEventPos());
    ASSERT_EQ(m.readChunked(0, bytes.data(), uint32_t(bytes.size())), bytes.size());
    loadStream(bytes, m.EventCount());
    ASSERT_EQ(player->startLoaded(), ersOK);
    beginPlaying(*player, owner2, *played);
    EXPECT_EQ(playToEnd(), epsEnd);
    expectSameDocument(*paper, *played);
}

}  // namespace
