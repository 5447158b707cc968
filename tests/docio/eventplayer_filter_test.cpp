// The filter players: filters recorded on one document through their play routines, saved as
// an event file and played into another document give the same layers bit for bit;
// hand-built packets for the protection by program version, the head checks of the packets
// with data, the floor's textures, and hostile bodies.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "docio/eventfile.h"
#include "docio/eventplayer.h"
#include "docio/paperfltwindow.h"
#include "document/host/progressheadless.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "filters/filtercommand.h"
#include "filters/filterplay.h"
#include "filters/legacyreplay.h"
#include "foundation/colormath.h"
#include "foundation/scaleimage.h"
#include "foundation/tmtc.h"
#include "paint/gradobj.h"
#include "paint/gradsetfile.h"
#include "paint/stroke.h"
#include "tests/docio/player_groups_fixture.h"
#include "tests/events/recorder_fakes.h"
#include "tests/filters/floorparams.h"
#include "tests/filters/lightfixture.h"

namespace {

// ---- the stream's pieces, by hand ----

using Bytes = std::vector<uint8_t>;
using rectest::B;

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes packet(uint8_t group, uint8_t code, const Bytes& body) {
    return B().u8(group).u8(code).raw(body);
}
// The application record of program version major.minor.
Bytes appRecord(uint16_t major, uint16_t minor) {
    return packet(0, 0, B().u16(major).u16(minor).u16(0).u16(0).i32(0));
}
// A body of groups 32 to 35: layer, current mask, the values.
B slots(uint16_t idx, std::initializer_list<LDATA> values) {
    B w;
    w.u16(idx).u16(0xFFFF);
    for (LDATA v : values) w.u32(v.bits());
    return w;
}
// The head of group 38 with its counts; data0 and data1 given.
B complexHead(uint16_t idx, uint16_t allLen, uint16_t count, uint16_t eachLen, LDATA d0 = 0,
              LDATA d1 = 0) {
    B w;
    w.u16(idx).u16(0xFFFF).u16(allLen).u16(count).u16(eachLen).u32(0).u32(0);
    return w.u32(d0.bits()).u32(d1.bits()).zeros(24);
}

// A filter run on layer idx of a document through its play routine with push: the filter
// applied and its event recorded.
using FilterRun = std::function<bool(IFltWindow*, TFlowImage*, int32_t, TFltBackup&)>;

struct FilterCommand {
    const char* name;
    uint8_t group;
    uint8_t code;
    FilterRun run;
};

std::ostream& operator<<(std::ostream& os, const FilterCommand& c) {
    return os << c.name;
}

class FilterPlayerTest : public GroupPlayerTest {
  protected:
    // The layer the filters run on: the paper-sized multiply layer on top.
    static constexpr int32_t kIdx = 2;

    void SetUp() override {
        GroupPlayerTest::SetUp();
        oldHost = setProgressHost(&progress);
        static int serial = 0;
        dir = std::filesystem::temp_directory_path() /
              ("filterplayer_test_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        app.penState = &pen;
        app2.penState = &pen2;
    }
    void TearDown() override {
        app.penState = nullptr;
        app2.penState = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        setProgressHost(oldHost);
        GroupPlayerTest::TearDown();
    }

    // The setup recorded and the pattern put in, then the filter run on the recording
    // document; the stream saved as an event file and played from it into the other
    // document, the pattern put in at the same point.  The filter changed the layer, recorded
    // its own event, and the documents are the same.
    void recordAndPlayFile(const FilterCommand& c) {
        recordSetup();
        // The filters' events begin with every status record: the pen's come from these.
        paper->eventMngr()->setPaintSources(paper.get(), &pen, &render4, &render5, nullptr, &grad);
        const uint32_t mark = paper->eventMngr()->getTopEventPos();
        seed(*paper, flow.get());
        ASSERT_TRUE(paper->setFlow(flow.get(), kIdx, true));
        const LayerSnap before = snapLayer(*paper->getLayerData(kIdx));
        const uint32_t from = eventMark();
        CPaperFltWindow win(*paper);
        TFltBackup bkup;
        ASSERT_TRUE(c.run(&win, flow.get(), kIdx, bkup));
        EXPECT_NE(snapLayer(*paper->getLayerData(kIdx)), before);
        const std::vector<rectest::Packet> ev = eventsSince(from);
        ASSERT_EQ(ev.size(), 1u);
        EXPECT_EQ(ev[0].group, c.group);
        EXPECT_EQ(ev[0].code, c.code);

        const std::string path = (dir / "filter.pe5").string();
        ASSERT_TRUE(saveEventFile(path, *paper, false, -1, -1, true));
        player = std::make_unique<CEventPlayer>(*played);
        ASSERT_EQ(player->startPlaying(path), ersOK);
        while (playPos() < mark) ASSERT_EQ(player->playEventSingle(), epsContinue);
        ASSERT_EQ(playPos(), mark);
        seed(*played, flow2.get());
        ASSERT_EQ(playToEnd(), epsEnd);
        expectSameDocuments();
    }

    // The packet at the play position played through the player's dispatch; of the status
    // and info records only the application record and the texture images, the others (the
    // pen's and the target's need a started player) stepped over by their length.
    bool playOneFilterPacket(SEventHdr& h) {
        CEventMngr& m = *played->eventMngr();
        const uint32_t pos = m.getPlayTopPos();
        uint8_t head[2] = {0, 0};
        if (m.readChunked(pos, head, 2) != 2) return false;
        h = SEventHdr{head[0], head[1]};
        const bool kept = h.group == 0 && (h.code == 0 || h.code == 128 || h.code == 129);
        if ((h.group == 0 || h.group == 1) && !kept) {
            m.setPlayTopPos(pos + 2);
            std::vector<uint8_t> body;
            return player->readPacketBody(h, body);
        }
        return player->playPacket(h);
    }
    // The packets of bytes loaded as the played document's stream and played one after
    // another on the document as it stands; false at the first that fails.
    bool playPackets(const std::vector<uint8_t>& bytes) {
        loadStream(bytes, 1);
        while (playPos() < bytes.size()) {
            SEventHdr h;
            if (!playOneFilterPacket(h)) return false;
        }
        return true;
    }
    // The played document made as the setup leaves it; on the recording document a floor of
    // version recorded with its textures and run.  The floor's part of the stream (texture
    // records, status records, packet) into bytes.
    void setupAndRecordFloor(uint8_t version, Bytes& bytes);

    // Both documents new and empty, the player gone.
    void renewPapers() {
        renewPlayed();
        owner.flow = nullptr;
        flow.reset();
        paper = std::make_unique<TPaper>(&owner, &app);
        flow = std::make_unique<TFlowImage>(paper.get());
        owner.flow = flow.get();
    }
    // The filter packet (group, code) with body, played on the document as it stands, fails
    // and leaves every layer as it was.
    void expectFilterRefused(uint8_t group, uint8_t code, const Bytes& body) {
        const std::vector<LayerSnap> before = snapLayers(*played);
        loadStream(packet(group, code, body), 1);
        SEventHdr h;
        EXPECT_FALSE(player->playPacket(h));
        EXPECT_EQ(snapLayers(*played), before);
    }

    TStroke pen{2};
    TStroke pen2{2};
    rectest::FakeRender render4, render5;
    rectest::FakeGrad grad;
    CHeadlessProgressHost progress;
    IProgressHost* oldHost = nullptr;
    std::filesystem::path dir;
};

// ---- recorded filters played back from a file ----

class FilterPlayback : public FilterPlayerTest,
                       public ::testing::WithParamInterface<FilterCommand> {
  public:
    static std::string rowName(const ::testing::TestParamInfo<FilterCommand>& info) {
        return info.param.name;
    }
};

TEST_P(FilterPlayback, GivesTheRecordedDocument) {
    recordAndPlayFile(GetParam());
}

LDATA f(float v) {
    return LDATA::fromFloat(v);
}

// The filters of the older set, each replayed by its older kernel.
const FilterCommand kOlderFilters[] = {
    {"SharpOld", 32, 8,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterSharpOld(w, fl, i, b, true);
     }},
    {"SharpStrongOld", 32, 9,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterSharpStrongOld(w, fl, i, b, true);
     }},
    {"MonoOld", 32, 20,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterMonoOld(w, fl, i, b, true);
     }},
    {"BlurMoveOld", 33, 2,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterBlurMoveOld(w, fl, i, b, true, false, {LDATA(3), f(0.5f)});
     }},
    {"SharpCustomOld", 33, 10,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterSharpCustomOld(w, fl, i, b, true, {f(0.75f), 0});
     }},
    {"ContrastOld", 33, 18,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterContrastOld(w, fl, i, b, true, {LDATA(20), f(1.5f)});
     }},
    {"PosterOld", 33, 21,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterPosterOld(w, fl, i, b, true, {LDATA(4), 0});
     }},
    {"NoiseOld", 33, 22,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterNoiseOld(w, fl, i, b, true, {LDATA(1), LDATA(40)});
     }},
    {"MosaicOld", 33, 23,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterMosaicOld(w, fl, i, b, true, false, {LDATA(3), 0});
     }},
    {"GaussOld", 33, 32,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterGaussOld(w, fl, i, b, true, {f(1.5f), 0});
     }},
    {"EmbossOld", 33, 34,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterEmbossOld(w, fl, i, b, true, {f(1.0f), f(0.7f)});
     }},
    {"BlurZoomOld", 34, 3,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterBlurZoomOld(w, fl, i, b, true, false,
                                      {LDATA(12), LDATA(10), LDATA(8), LDATA(0)});
     }},
    {"HLSOld", 34, 19,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterHLSOld(w, fl, i, b, true, {LDATA(30), LDATA(10), LDATA(-20), 0});
     }},
    {"TwistOld", 34, 33,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterTwistOld(w, fl, i, b, true, {f(0.5f), LDATA(1), f(0.5f), f(0.5f)});
     }},
    {"TileOld", 34, 36,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterTileOld(w, fl, i, b, true,
                                  {LDATA::fromBytes(3, 0, 5, 0), LDATA(int32_t(0xFF102030u)),
                                   LDATA(int32_t(0xFF405060u)), LDATA(int32_t(0xFF708090u))});
     }},
    {"LevelsOld", 35, 16,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterLevelsOld(w, fl, i, b, true,
                                    {LDATA(10), LDATA(128), LDATA(200), LDATA(20), LDATA(240), 0});
     }},
    {"WaveOld", 35, 35,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterWaveOld(w, fl, i, b, true, {f(4.0f), f(2.0f), f(8.0f), f(3.0f), f(0), 0});
     }},
    {"RockOld", 35, 37,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterRockOld(
             w, fl, i, b, true,
             {LDATA(int32_t(0xFF204080u)), LDATA(int32_t(0xFF000000u)), LDATA(5),
              LDATA::fromWords(8, 8), LDATA::fromWords(30, 77), LDATA(9)});
     }},
    {"RockOld2", 35, 38,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterRockOld2(w, fl, i, b, true,
                                   {LDATA(int32_t(0xFF204080u)), LDATA(int32_t(0xFF000000u)),
                                    LDATA(5), LDATA::fromWords(8, 8), LDATA::fromWords(30, 4), 0});
     }},
    {"LightingOld", 38, 39,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         SEvFilterComplex head;
         initEvFilterComplex(head, uint16_t(i), 0xFFFF, 1, uint16_t(cFltLightBytes));
         head.data[0] = LDATA(int32_t(0xFF303030u));
         head.data[1] = LDATA(70);
         const SFltLight light =
             makeLight(flkPoint, sBGRA::fromWord(0xFFFFE0C0u), 100, 0.3f, 0.6f, 40, 80, 0);
         return playFilterLightingOld(w, fl, i, b, true, head, light);
     }},
};

INSTANTIATE_TEST_SUITE_P(Older, FilterPlayback, ::testing::ValuesIn(kOlderFilters),
                         FilterPlayback::rowName);

// The filters of the current set, each run through the filter engine.
const FilterCommand kCurrentFilters[] = {
    {"BlurOlder", 32, 0,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterBlurOld(w, fl, i, b, true, false);
     }},
    {"BlurStrongOlder", 32, 1,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterBlurStrongOld(w, fl, i, b, true, false);
     }},
    {"Sharp", 32, 12,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterSharp4(w, fl, i, b, true, false);
     }},
    {"SharpStrong", 32, 13,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterSharpStrong4(w, fl, i, b, true, false);
     }},
    {"FindEdge", 32, 53,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterFindEdge(w, fl, i, b, true);
     }},
    {"Solarization", 32, 56,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterSolarization(w, fl, i, b, true);
     }},
    {"Blur", 32, 64,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterBlur(w, fl, i, b, true, false, true);
     }},
    {"BlurStrong", 32, 65,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterBlurStrong(w, fl, i, b, true, false, true);
     }},
    {"Nega", 32, 81,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterNega(w, fl, i, b, true);
     }},
    {"FlipLR", 32, 82,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterFlipLR(w, fl, i, b, true);
     }},
    {"FlipTB", 32, 83,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterFlipTB(w, fl, i, b, true);
     }},
    {"Rot180", 32, 84,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterRot180(w, fl, i, b, true);
     }},
    {"Mono", 32, 87,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterMono(w, fl, i, b, true);
     }},
    {"BlurMove", 33, 4,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterBlurMove4(w, fl, i, b, true, false, 3, 1, 150, LDATA(0x12345678));
     }},
    {"SharpCustom", 33, 14,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterSharpCustom4(w, fl, i, b, true, f(0.5f));
     }},
    {"Mosaic", 33, 26,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterMosaic4(w, fl, i, b, true, false, LDATA(2));
     }},
    {"Poster", 33, 27,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterPoster4(w, fl, i, b, true, LDATA(3));
     }},
    {"Monotone", 33, 49,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterMonotone(w, fl, i, b, true, {LDATA(0x0180), LDATA(0x77)});
     }},
    {"PolarOlder", 33, 55,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterPolarOld(w, fl, i, b, true, false, 1);
     }},
    {"RotateOlder", 33, 58,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterRotateOld(w, fl, i, b, true, false, f(30), 1);
     }},
    {"DensToAlpha", 33, 63,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playEditDens2A(w, fl, i, b, true, LDATA(0x00336699), true);
     }},
    {"BlurZoom", 33, 66,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterBlurZoom(w, fl, i, b, true, {LDATA::fromWords(1, 0xFFFF), LDATA(0x010014)});
     }},
    {"Gauss", 33, 67,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterGauss(w, fl, i, b, true, {f(1.5f), 0});
     }},
    {"Twist", 33, 68,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterTwist(w, fl, i, b, true, {LDATA(0x01005A), 0});
     }},
    {"WaveKind0", 33, 69,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterWave(w, fl, i, b, true, 0, {LDATA(0x01020302), f(0.5f)});
     }},
    {"WaveKind1", 33, 80,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterWave(w, fl, i, b, true, 1, {LDATA(0x01020302), f(0.5f)});
     }},
    {"WaveKind2", 33, 85,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterWave(w, fl, i, b, true, 2, {LDATA(0x01020302), f(0.5f)});
     }},
    {"Median", 33, 86,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterMedian4(w, fl, i, b, true, {LDATA(1), 0});
     }},
    {"Rotate", 33, 97,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterRotate4(w, fl, i, b, true, false, f(45), 1);
     }},
    {"Polar", 33, 98,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterPolar(w, fl, i, b, true, false, 1);
     }},
    {"ColorBalance", 34, 24,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterColorBalance(w, fl, i, b, true, f(0.5f), f(1), f(2));
     }},
    {"Noise", 34, 25,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterNoise4(w, fl, i, b, true, LDATA(40), true, LDATA(1234));
     }},
    {"Halftone", 34, 48,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterHalftone(w, fl, i, b, true, LDATA(4), LDATA(15), LDATA(45), LDATA(75));
     }},
    {"Emboss", 34, 50,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterEmboss4(w, fl, i, b, true, LDATA(135), f(2), LDATA(100));
     }},
    {"ZoomOlder", 34, 57,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterZoomOld(w, fl, i, b, true, false, LDATA(4), LDATA(3), 1);
     }},
    {"Difuse", 34, 59,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterDifuse(w, fl, i, b, true, false, LDATA(2), LDATA(1), LDATA(99), true, false);
     }},
    {"HLS", 34, 61,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterHLS4(w, fl, i, b, true, LDATA(30), LDATA(20), LDATA(10), true, true);
     }},
    {"Contrast", 34, 62,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterContrast4(w, fl, i, b, true, LDATA(20), LDATA(30), true);
     }},
    {"Cloud", 34, 70,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterCloud(w, fl, i, b, true, {LDATA(int32_t(0xFF0000FFu)), LDATA(int32_t(0xFFFFFF00u)), LDATA(777), LDATA(int32_t(0xFF000100u))});
     }},
    {"Plasma", 34, 71,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterPlasma(w, fl, i, b, true, {LDATA(99), LDATA::fromWords(0, 256), LDATA(0xFF00), 0});
     }},
    {"Tile", 34, 73,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterTile(w, fl, i, b, true, {LDATA(0x00080001), LDATA(int32_t(0xFF112233u)), LDATA(int32_t(0xFF445566u)), LDATA(int32_t(0xFF778899u))});
     }},
    {"Zoom", 34, 96,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterZoom4(w, fl, i, b, true, false, LDATA(3), LDATA(4), 1);
     }},
    {"Levels", 35, 60,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterLevels4(w, fl, i, b, true, LDATA(10), LDATA(0x64646464), LDATA(int32_t(0xFFFFFFC8u)), 0, LDATA(-1), true);
     }},
    {"Rock", 35, 72,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return playFilterRock(w, fl, i, b, true, {LDATA(int32_t(0xFF0000FFu)), LDATA(int32_t(0xFF00FF00u)), LDATA(42), LDATA::fromWords(4, 4), LDATA::fromWords(50, 3), 0});
     }},
    {"Custom55", 38, 51,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         SFltCustom k;
         initFltCustom(k);
         k.matrix[7] = 1;
         k.matrix[12] = 2;
         k.scale = 3;
         k.offset = 4;
         SEvFilterComplex head;
         return playFilterCustom55(w, fl, i, b, true, head, k);
     }},
    {"Lighting", 38, 74,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         const SFltLight light =
             makeLight(flkPoint, sBGRA{200, 220, 240, 255}, 80, 0.25f, 0.5f, 40, 150, 0);
         SEvFilterComplex head;
         head.data[0] = LDATA::fromBytes(20, 30, 40, 0);
         head.data[1] = LDATA(25);
         head.data[7] = LDATA(9);
         return playFilterLighting(w, fl, i, b, true, head, light);
     }},
};

INSTANTIATE_TEST_SUITE_P(Current, FilterPlayback, ::testing::ValuesIn(kCurrentFilters),
                         FilterPlayback::rowName);

// A 4 x 4 texture of a colour with a lighter diagonal.
std::unique_ptr<TMTC> texture(uint32_t colour) {
    auto t = std::make_unique<TMTC>(4, 4);
    t->fillAll(colour);
    for (int32_t k = 0; k < 4; ++k) t->setColor(k, k, 0xFFF0F0F0u, 255);
    return t;
}

// The floor of the tests with both textures of resolutions 72 and 96 dpi; the images are the
// caller's.
SFltFloor floorWith(uint8_t version, TMTC* t0, TMTC* t1) {
    SFltFloor rec;
    initFltFloor(rec);
    floorTestParams(rec.sfloor, version);
    rec.stex[0].dpi = 72;
    rec.stex[0].tc = t0;
    rec.stex[1].dpi = 96;
    rec.stex[1].tc = t1;
    return rec;
}

// The floor of version, recorded with its textures, and the same floor run at once.
bool recordFloor(IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b, uint8_t version) {
    const std::unique_ptr<TMTC> t0 = texture(0xFF204080u), t1 = texture(0xFF80C040u);
    const SFltFloor rec = floorWith(version, t0.get(), t1.get());
    return w->paper()->eventMngr()->pushEventFilterFloor(i, -1, rec) &&
           playFilterFloor(w, fl, i, b, false, rec);
}

void FilterPlayerTest::setupAndRecordFloor(uint8_t version, Bytes& bytes) {
    playSetup();
    paper->eventMngr()->setPaintSources(paper.get(), &pen, &render4, &render5, nullptr, &grad);
    ASSERT_TRUE(paper->setFlow(flow.get(), kIdx, true));
    const uint32_t mark = eventMark();
    CPaperFltWindow win(*paper);
    TFltBackup bkup;
    ASSERT_TRUE(recordFloor(&win, flow.get(), kIdx, bkup, version));
    bytes.resize(eventMark() - mark);
    ASSERT_EQ(paper->eventMngr()->readChunked(mark, bytes.data(), uint32_t(bytes.size())),
              bytes.size());
}

// A gradient chunk of two stops, as the gradient files hold it; ramp and attr the ones written.
Bytes gradientChunk(CColorSlotGroup& ramp, SGradAttr& attr) {
    EXPECT_TRUE(ramp.setColor(0, sRGBA{0x10, 0x20, 0x30, 0xFF}, 0x10000, 255));
    EXPECT_TRUE(ramp.setColor(1, sRGBA{0xF0, 0xE0, 0xD0, 0xFF}, 0x10000, 255));
    EXPECT_TRUE(ramp.refresh());
    initGradAttr(attr);
    ByteWriter w;
    EXPECT_EQ(writeGradChunk(w, ramp, attr), 0);
    return w.data();
}
Bytes gradientChunk() {
    CColorSlotGroup ramp(16);
    SGradAttr attr;
    return gradientChunk(ramp, attr);
}

// The gradient map's event as the filter records it (data0 the ramp's slot count, byte 0 of
// data1 the reverse switch, byte 1 the protection) and the map run at once.
bool recordGradateMap(IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b, bool reverse) {
    CColorSlotGroup ramp(16);
    SGradAttr attr;
    const Bytes chunk = gradientChunk(ramp, attr);
    SEvFilterComplex head;
    initEvFilterComplex(head, uint16_t(i), 0xFFFF, 1, uint16_t(chunk.size()));
    head.data[0] = LDATA(2);
    head.data[1] = LDATA::fromBytes(reverse ? 1 : 0, 0, 0, 0);
    return w->paper()->eventMngr()->pushEventFilterComplex(54, head, chunk.data()) &&
           playFilterGradateMap(w, fl, i, b, false, false, reverse, ramp, attr);
}

// The filters whose play routines record nothing: their event written by the recorder, the
// filter run at once.
const FilterCommand kFiltersRecordedApart[] = {
    {"GradateMap", 38, 54,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return recordGradateMap(w, fl, i, b, false);
     }},
    {"GradateMapReversed", 38, 54,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return recordGradateMap(w, fl, i, b, true);
     }},
    {"FloorOlder", 38, 99,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return recordFloor(w, fl, i, b, 0);
     }},
    {"FloorPrevious", 38, 99,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return recordFloor(w, fl, i, b, 1);
     }},
    {"Floor", 38, 99,
     [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
         return recordFloor(w, fl, i, b, 3);
     }},
};

INSTANTIATE_TEST_SUITE_P(RecordedApart, FilterPlayback, ::testing::ValuesIn(kFiltersRecordedApart),
                         FilterPlayback::rowName);

// ---- hand-built packets ----

// The mosaic of cell 2 over a 2 x 1 layer of opaque black and grey 200 at alpha 51 whose
// transparency is protected: row 1 clamped to row 0, A = 2 x 255 + 2 x 51 = 612, each colour
// 2 x 200 x 51 / 612 = 33, the alpha 612 / 4 = 153 unless protected, when each pixel keeps
// its own (255, 51).  A stream of program
// version 2.06 hands over false whatever the layer says; 2.07 and later the layer's state.
TEST_F(FilterPlayerTest, TheProtectionFollowsTheLayerOnlyAfterVersionTwoOhSix) {
    const struct {
        uint16_t major, minor;
        uint32_t left, right;
    } cases[] = {{2, 6, 0x99212121u, 0x99212121u},
                 {2, 7, 0xFF212121u, 0x33212121u},
                 {5, 5, 0xFF212121u, 0x33212121u}};
    playSetup();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.major * 100 + c.minor);
        const int32_t idx = played->layerMngr()->addLayer(2, 1, LM_STD, false, 255, true);
        ASSERT_GE(idx, 3);
        CBlockVMTC& img = *played->getLayerData(idx)->imageTC;
        ASSERT_TRUE(img.setPixel(0, 0, 0xFF000000u));
        ASSERT_TRUE(img.setPixel(1, 0, 0x33C8C8C8u));
        played->getLayerData(idx)->maskProtected = true;
        ASSERT_TRUE(playPackets(join(
            {appRecord(c.major, c.minor), packet(33, 23, slots(uint16_t(idx), {LDATA(2), 0}))})));
        EXPECT_EQ(player->getAppVersion(), c.major * 100 + c.minor);
        EXPECT_EQ(img.getColor(0, 0), c.left);
        EXPECT_EQ(img.getColor(1, 0), c.right);
    }
}

// The floor packet without textures of version and code on layer idx, resolutions 72 and 96.
Bytes floorPacket(uint8_t code, uint8_t version, uint16_t idx) {
    SFltFloorParam prm;
    floorTestParams(prm, version);
    ByteWriter w;
    writeFltFloorParam(w, prm);
    return packet(38, code, complexHead(idx, 63, 1, 63, LDATA::fromWords(72, 96)).raw(w.data()));
}

// The stand-in texture of a floor of version on layer idx of doc, made by hand: version 0 a
// copy of the layer, else the filter's rectangle of the flow image (here the whole paper-sized
// layer, no selection) scaled into 256 x 256.
std::unique_ptr<TMTC> handSubstitute(TPaper& doc, TFlowImage& fl, int32_t idx, uint8_t version) {
    const CLayerData& ld = *doc.getLayerData(idx);
    const int32_t w = ld.imageTC->width(), h = ld.imageTC->height();
    if (version == 0) {
        auto copy = std::make_unique<TMTC>(w, h);
        EXPECT_TRUE(ld.copyTo(*copy));
        return copy;
    }
    auto scaled = std::make_unique<TMTC>(256, 256);
    CScaleImageTMTC scaler(&fl.Image(), scaled.get());
    EXPECT_TRUE(scaler.scale(sBox{0, 0, w, h}, sBox{0, 0, 256, 256}));
    return scaled;
}

// A floor after its texture records plays with them and leaves no texture behind; a second
// floor without texture records warns and plays with the stand-in for both textures, on both
// codes of the floor.
TEST_F(FilterPlayerTest, TheTexturesServeOneFloorAndTheNextUsesTheStandIn) {
    const struct { uint8_t version, code; } cases[] = {{0, 99}, {1, 40}, {3, 99}, {3, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version * 1000 + c.code);
        renewPapers();
        Bytes bytes;
        ASSERT_NO_FATAL_FAILURE(setupAndRecordFloor(c.version, bytes));
        CPaperFltWindow win(*paper);
        TFltBackup bkup;
        const LayerSnap afterFirst = snapLayer(*paper->getLayerData(kIdx));
        const std::unique_ptr<TMTC> sub = handSubstitute(*paper, *flow, kIdx, c.version);
        ASSERT_TRUE(playFilterFloor(&win, flow.get(), kIdx, bkup, false,
                                    floorWith(c.version, sub.get(), sub.get())));
        EXPECT_NE(snapLayer(*paper->getLayerData(kIdx)), afterFirst);

        const Bytes second = floorPacket(c.code, c.version, kIdx);
        bytes.insert(bytes.end(), second.begin(), second.end());
        const int warned = warnings.count;
        loadStream(bytes, 1);
        SEventHdr h;
        while (played->eventMngr()->getPlayTopPos() < bytes.size() - second.size())
            ASSERT_TRUE(playOneFilterPacket(h)) << int(h.group) << "," << int(h.code);
        EXPECT_EQ(h.group, 38);
        EXPECT_EQ(player->getPlayTexture(0), nullptr);
        EXPECT_EQ(player->getPlayTexture(1), nullptr);
        EXPECT_EQ(snapLayer(*played->getLayerData(kIdx)).pixels, afterFirst.pixels);
        EXPECT_EQ(warnings.count, warned);

        ASSERT_TRUE(player->playPacket(h));
        EXPECT_EQ(warnings.count, warned + 1);
        EXPECT_EQ(warnings.last, "再生に必要な画像オブジェクトが不足しています! (38, 40)");
        expectSameLayers();
    }
}

// A floor packet that fails still uses up the textures received before it.
TEST_F(FilterPlayerTest, AFailedFloorPacketFreesTheTexturesToo) {
    Bytes bytes;
    ASSERT_NO_FATAL_FAILURE(setupAndRecordFloor(3, bytes));
    // The stream up to the floor packet (2 + 50 + 63 bytes at its end), then a floor packet
    // whose lengths do not match.
    ASSERT_GT(bytes.size(), 115u);
    bytes.resize(bytes.size() - 115);
    const Bytes broken = packet(38, 99, complexHead(kIdx, 63, 1, 62).zeros(63));
    loadStream(join({bytes, broken}), 1);
    SEventHdr h;
    while (playPos() < bytes.size()) ASSERT_TRUE(playOneFilterPacket(h));
    EXPECT_NE(player->getPlayTexture(0), nullptr);
    EXPECT_NE(player->getPlayTexture(1), nullptr);
    EXPECT_FALSE(playOneFilterPacket(h));
    EXPECT_EQ(player->getPlayTexture(0), nullptr);
    EXPECT_EQ(player->getPlayTexture(1), nullptr);
}

// Packets the recorder does not write (it writes another code for the same filter) or whose
// code chooses a kind: each played packet does what a direct run of its routine does.
TEST_F(FilterPlayerTest, HandBuiltPacketsPlayAsTheirRoutines) {
    const struct {
        const char* name;
        Bytes packet;
        FilterRun run;
    } cases[] = {
        {"DensToAlphaOfThePenColour", packet(32, 52, slots(kIdx, {})),
         [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
             return playEditDens2A(w, fl, i, b, false, LDATA(0x00336699), false);
         }},
        {"ColorBalanceOlderCode", packet(34, 17, slots(kIdx, {f(0.5f), f(1), f(2), LDATA(77)})),
         [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
             return playFilterColorBalance(w, fl, i, b, false, f(0.5f), f(1), f(2));
         }},
        {"WaveKind0", packet(33, 69, slots(kIdx, {LDATA(0x01020302), f(0.5f)})),
         [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
             return playFilterWave(w, fl, i, b, false, 0, {LDATA(0x01020302), f(0.5f)});
         }},
        {"WaveKind1", packet(33, 80, slots(kIdx, {LDATA(0x01020302), f(0.5f)})),
         [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
             return playFilterWave(w, fl, i, b, false, 1, {LDATA(0x01020302), f(0.5f)});
         }},
        {"WaveKind2", packet(33, 85, slots(kIdx, {LDATA(0x01020302), f(0.5f)})),
         [](IFltWindow* w, TFlowImage* fl, int32_t i, TFltBackup& b) {
             return playFilterWave(w, fl, i, b, false, 2, {LDATA(0x01020302), f(0.5f)});
         }},
    };
    pen.SetDrawColor(0x00336699u);
    pen2.SetDrawColor(0x00336699u);
    playSetup();
    ASSERT_TRUE(paper->setFlow(flow.get(), kIdx, true));
    CPaperFltWindow win(*paper);
    std::vector<LayerSnap> seen{snapLayer(*paper->getLayerData(kIdx))};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFltBackup bkup;
        ASSERT_TRUE(c.run(&win, flow.get(), kIdx, bkup));
        ASSERT_TRUE(playPackets(c.packet));
        expectSameLayers();
        // Each filter changed the layer from what it was.
        const LayerSnap now = snapLayer(*paper->getLayerData(kIdx));
        EXPECT_NE(now, seen.back());
        seen.push_back(now);
    }
}

// The sharpen of the current set on a protected layer: a stream of version 2.06 plays it as
// a direct run without protection does, one of 5.05 as a direct run with it.
TEST_F(FilterPlayerTest, TheSharpenTakesTheLayersProtectionInNewerStreamsOnly) {
    const struct {
        uint16_t major, minor;
        bool protect;
    } cases[] = {{2, 6, false}, {2, 7, true}, {5, 5, true}};
    std::vector<LayerSnap> results;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.major * 100 + c.minor);
        renewPapers();
        playSetup();
        paper->getLayerData(kIdx)->maskProtected = true;
        played->getLayerData(kIdx)->maskProtected = true;
        ASSERT_TRUE(paper->setFlow(flow.get(), kIdx, true));
        CPaperFltWindow win(*paper);
        const LayerSnap before = snapLayer(*paper->getLayerData(kIdx));
        TFltBackup bkup;
        ASSERT_TRUE(playFilterSharp4(&win, flow.get(), kIdx, bkup, false, c.protect));
        EXPECT_NE(snapLayer(*paper->getLayerData(kIdx)), before);
        ASSERT_TRUE(
            playPackets(join({appRecord(c.major, c.minor), packet(32, 12, slots(kIdx, {}))})));
        expectSameLayers();
    }
}

// The heads of the packets with data: count 1 and eachLen = allLen = the size named, else
// the packet fails behind the head, its data not read.
TEST_F(FilterPlayerTest, AComplexHeadThatDoesNotMatchFailsBeforeItsData) {
    const struct {
        uint8_t code;
        uint16_t allLen, count, eachLen;
    } cases[] = {
        {51, 107, 1, 107}, {51, 108, 1, 107}, {51, 108, 2, 108}, {51, 108, 0, 108}, {39, 55, 1, 55},
        {39, 56, 2, 56},   {74, 57, 1, 57},   {74, 56, 1, 28},   {54, 40, 2, 40},   {54, 40, 1, 20},
        {40, 62, 1, 62},   {99, 63, 1, 62},   {99, 64, 1, 64},
    };
    playSetup();
    const std::vector<LayerSnap> before = snapLayers(*played);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.code) * 100000 + c.allLen * 100 + c.count);
        B body = complexHead(kIdx, c.allLen, c.count, c.eachLen);
        for (int i = 0; i < 120; ++i) body.u8(uint8_t(i));
        loadStream(packet(38, c.code, body), 1);
        SEventHdr h;
        EXPECT_FALSE(player->playPacket(h));
        // The head only: 2 + 50 bytes.
        EXPECT_EQ(playPos(), 52u);
        EXPECT_EQ(snapLayers(*played), before);
    }
}

Bytes withData(B head, const Bytes& data) {
    return head.raw(data);
}

// Hostile or broken filter packets fail the packet without harm: short bodies, unlisted
// codes, a layer the document does not have, data cut short, records no filter can use, a
// gradient chunk that cannot be read.
TEST_F(FilterPlayerTest, BrokenPacketsFailAndLeaveTheDocument) {
    const Bytes grad = gradientChunk();
    ASSERT_GT(grad.size(), 40u);
    Bytes cut(grad.begin(), grad.begin() + 30);
    Bytes badTag = grad;
    badTag[0] ^= 0x20;
    Bytes hugeSize = grad;
    storeLE32(hugeSize.data() + 4, 0xFFFFFFF0u);
    Bytes noStops = grad;
    noStops.resize(cGradChunkHeadBytes);
    Bytes light(cFltLightBytes, 0);
    storeLE32(light.data(), 7);  // no such kind of light
    const Bytes shortComplex = B().u16(kIdx).u16(0xFFFF).u16(56).u16(1).u16(56);

    struct Case {
        const char* name;
        uint8_t group, code;
        Bytes body;
    };
    const Case cases[] = {
        {"Group32Short", 32, 81, B().u16(kIdx).u8(0)},
        {"Group33Short", 33, 23, slots(kIdx, {LDATA(2)}).u8(0).u8(0).u8(0)},
        {"Group34Short", 34, 19, slots(kIdx, {LDATA(30), LDATA(10), LDATA(0)})},
        {"Group35Short", 35, 16, slots(kIdx, {LDATA(0), LDATA(128), LDATA(255), LDATA(0)})},
        {"Group38Short", 38, 39, shortComplex},
        {"Unlisted32", 32, 2, slots(kIdx, {})},
        {"Unlisted33", 33, 0, slots(kIdx, {LDATA(1), LDATA(1)})},
        {"Unlisted34", 34, 4, slots(kIdx, {LDATA(1), LDATA(1), LDATA(1), LDATA(1)})},
        {"Unlisted35", 35, 0, slots(kIdx, {1, 1, 1, 1, 1, 1})},
        {"Unlisted38", 38, 41, withData(complexHead(kIdx, 56, 1, 56), light)},
        {"NoSuchLayer", 33, 23, slots(9, {LDATA(2), 0})},
        {"NoSuchLayer38", 38, 39, withData(complexHead(9, 56, 1, 56), Bytes(56, 0))},
        {"DataCutShort", 38, 39, withData(complexHead(kIdx, 56, 1, 56), Bytes(20, 0))},
        {"BadLight", 38, 74, withData(complexHead(kIdx, 56, 1, 56), light)},
        {"GradientCut", 38, 54, withData(complexHead(kIdx, 30, 1, 30), cut)},
        {"GradientTag", 38, 54,
         withData(complexHead(kIdx, uint16_t(grad.size()), 1, uint16_t(grad.size())), badTag)},
        {"GradientHugeSize", 38, 54,
         withData(complexHead(kIdx, uint16_t(grad.size()), 1, uint16_t(grad.size())), hugeSize)},
        {"GradientNoStops", 38, 54,
         withData(complexHead(kIdx, uint16_t(noStops.size()), 1, uint16_t(noStops.size())),
                  noStops)},
        {"GradientEmpty", 38, 54, complexHead(kIdx, 0, 1, 0)},
        {"RefusedRecord", 34, 19, slots(kIdx, {LDATA(0), LDATA(0), LDATA(128), 0})},
    };
    playSetup();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectFilterRefused(c.group, c.code, c.body);
    }
}

// One of them through the playback step of a played stream: the step answers epsError.
TEST_F(FilterPlayerTest, AFailedFilterPacketEndsTheStepWithAnError) {
    recordSetup();
    const CEventMngr& from = *paper->eventMngr();
    Bytes bytes(from.getTopEventPos());
    ASSERT_EQ(from.readChunked(0, bytes.data(), uint32_t(bytes.size())), bytes.size());
    // A mosaic on a layer the document does not have.
    const Bytes bad = packet(33, 23, slots(9, {LDATA(2), 0}));
    bytes.insert(bytes.end(), bad.begin(), bad.end());
    loadStream(bytes, from.EventCount() + 1);
    ASSERT_EQ(player->startLoaded(), ersOK);
    eEvPlayStat r = epsContinue;
    for (int i = 0; i < 10 && r == epsContinue; ++i) r = player->playEventSingle();
    EXPECT_EQ(r, epsError);
    EXPECT_EQ(played->getLayerCount(), 3);
}

// Every command of the filter menu records an event that one of the cases above records,
// saves, loads and plays back bit for bit: no command writes a code its event group turns
// down.
TEST(FilterCommandTable, EveryCommandsEventIsPlayedBackFromAFile) {
    auto played = [](uint8_t group, uint8_t code) {
        for (const auto& cases : {std::span<const FilterCommand>(kCurrentFilters),
                                  std::span<const FilterCommand>(kFiltersRecordedApart)}) {
            for (const FilterCommand& c : cases)
                if (c.group == group && c.code == code) return true;
        }
        return false;
    };
    ASSERT_FALSE(fltCommands().empty());
    for (const SFltCommand& cmd : fltCommands()) {
        SCOPED_TRACE(cmd.action);
        EXPECT_TRUE(played(cmd.group, cmd.code)) << int(cmd.group) << "/" << int(cmd.code);
    }
}

}  // namespace
