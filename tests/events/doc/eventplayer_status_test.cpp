#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/penrender.h"
#include "document/penrender5.h"
#include "paint/gradobj.h"
#include "paint/stroke.h"
#include "tests/events/doc/player_fixture.h"
#include "tests/events/recorder_fakes.h"

namespace {

using rectest::B;
using rectest::Bytes;

// The status records of a recorder fed by fakes (src: the values each test sets) are played into
// the played document; the play objects come from a start over an empty stream.
class PlayerStatusTest : public PlayerTest {
  protected:
    PlayerStatusTest() : rec(nullptr, 1048576, 65536) {}

    void SetUp() override {
        PlayerTest::SetUp();
        src.attach(rec);
        // From the stream's start: the application record that starting writes is played too.
        ASSERT_TRUE(rec.startRecording(&src.pen, &src.tone, 16, 16));
    }

    // The played document: paper 16 x 8 with layers, the last one active.
    void makePlayedLayers(int count) {
        ASSERT_TRUE(played->EventEditCreate("p", flow2.get(), 16, 8, 0, false, false));
        for (int i = 1; i < count; ++i)
            ASSERT_GE(played->layerMngr->addLayer(16, 8, LM_STD, false, 255, true), 0);
        ASSERT_TRUE(played->setActiveLayer(flow2.get(), count - 1));
    }
    // The player made, its play objects ready, over an empty stream.  Starting an empty
    // stream fails its packet check (with its warning) after the play objects were made.
    void prime() {
        loadStream({}, 0);
        EXPECT_EQ(player->startLoaded(), ersErrQuery);
        ASSERT_NE(player->getPlayStroke(), nullptr);
        warnings = CWarningLog{};
    }
    // One status packet appended to the played stream and played; whether it was.  The play
    // position then stands behind it when it was played.
    bool play(uint8_t code, const Bytes& body) {
        CEventMngr& m = *played->eventMngr;
        const uint32_t at = m.getCurLength();
        Bytes packet{0, code};
        packet.insert(packet.end(), body.begin(), body.end());
        EXPECT_EQ(m.writeDataEx(packet.data(), uint32_t(packet.size())), packet.size());
        m.setPlayTopPos(at + 2);
        return player->playStatus(code);
    }
    // Every status packet the recorder wrote since its last mark, played in turn; the codes
    // played.  Each must play.
    std::vector<uint8_t> playRecorded() {
        std::vector<uint8_t> codes;
        for (const rectest::Packet& p : rectest::walkPackets(rec, recMark, rec.getCurLength())) {
            EXPECT_EQ(p.group, 0);
            EXPECT_TRUE(play(p.code, p.body)) << "code " << int(p.code);
            codes.push_back(p.code);
        }
        recMark = rec.getCurLength();
        return codes;
    }
    uint32_t playPos() const { return played->eventMngr->getPlayTopPos(); }
    uint32_t streamEnd() const { return played->eventMngr->getCurLength(); }

    rectest::RecorderSources src;
    CEventMngr rec;
    uint32_t recMark = 0;
};

// ---- the application record ----

TEST_F(PlayerStatusTest, TheApplicationRecordOfThisProgramIsVersionFivePointFive) {
    prime();
    ASSERT_TRUE(rec.writeControlStatus());
    EXPECT_EQ(playRecorded(), (std::vector<uint8_t>{0}));
    EXPECT_TRUE(played->eventMngr->isEnbStat(enbAppStat));
    EXPECT_EQ(played->eventMngr->getAppStatCache().verMajor, 5);
    EXPECT_EQ(played->eventMngr->getAppStatCache().verMinor, 5);
    EXPECT_EQ(warnings.count, 0);
}

TEST_F(PlayerStatusTest, AnApplicationRecordWithExtensionFlagsFailsWithItsWarning) {
    prime();
    EXPECT_FALSE(play(0, B().u16(5).u16(5).u16(1).u16(0).i32(0)));
    EXPECT_EQ(warnings.last, "eventMngr::readAppStat: extFlags version error!");
}

// ---- reading bodies ----

TEST_F(PlayerStatusTest, ARecordThatIsNotThereWholeFailsAndMovesNothing) {
    prime();
    // The pen size record is 8 bytes; the stream ends after 5.
    EXPECT_FALSE(play(17, B().f32(3).u8(0)));
    EXPECT_EQ(playPos(), streamEnd() - 5);
    EXPECT_FALSE(played->eventMngr->isEnbStat(enbPenSize));
}

TEST_F(PlayerStatusTest, CodesWithoutARecordFail) {
    prime();
    for (uint8_t code : {1, 6, 7, 9, 14, 19, 35, 41, 49, 59, 72, 76, 130, 137, 255})
        EXPECT_FALSE(play(code, Bytes(32, 0))) << int(code);
}

// ---- pen records ----

TEST_F(PlayerStatusTest, ThePenRecordsGiveThePlayPenTheRecordedPen) {
    makePlayedLayers(1);
    prime();
    src.pen.drawColor = 0x00123456;
    src.pen.drawMode = DM_AIRBRUSH;
    src.pen.opaque = 0.5f;
    src.pen.width = 12.5f;
    src.pen.penMin = 3.0f;
    src.pen.effect = 40.0f;
    src.pen.env = 20.0f;
    src.pen.speed = 7.0f;
    src.pen.gamma = 1.5f;
    src.pen.spacing = 0.25f;
    src.pen.airMap = 2;
    src.pen.ifSize = true;
    src.pen.ifTrans = false;
    src.pen.ifEdge = true;
    ASSERT_TRUE(rec.writePenStatus());
    EXPECT_EQ(playRecorded(), (std::vector<uint8_t>{0, 13, 16, 17, 18}));

    const TStroke& s = *player->getPlayStroke();
    EXPECT_EQ(s.getDrawColor(), 0x00123456u);
    EXPECT_EQ(s.getDrawMode(), DM_AIRBRUSH);
    EXPECT_EQ(s.m_opaque, 0.5f);
    EXPECT_EQ(s.getPenWidth(), 12.5f);
    EXPECT_EQ(s.getPenMin(), 3.0f);
    EXPECT_EQ(s.getPenEffect(), 40.0f);
    EXPECT_EQ(s.getPenEnv(), 20.0f);
    EXPECT_EQ(s.getPenSpeed(), 7.0f);
    EXPECT_EQ(s.getPenGamma(), 1.5f);
    // The airbrush takes the pen's own spacing.
    EXPECT_EQ(s.getPenSpacing(), 0.25f);
    EXPECT_EQ(s.getAirMapKind(), 2);
    EXPECT_TRUE(s.getPenIfSize());
    EXPECT_FALSE(s.getPenIfTrans());
    EXPECT_TRUE(s.getPenIfEdge());
    for (eEvEnbF f : {enbPenFlags, enbPenAttr, enbPenSize, enbPenEffect})
        EXPECT_TRUE(played->eventMngr->isEnbStat(f)) << int(f);
}

TEST_F(PlayerStatusTest, APenAttributeRecordWithAnUnknownDrawModeFails) {
    prime();
    EXPECT_FALSE(play(16, B().u8(1).u8(2).u8(3).u8(9).f32(1)));
    EXPECT_FALSE(played->eventMngr->isEnbStat(enbPenAttr));
}

// Generation 4 and 5 each give their own renderer the recorded values.
TEST_F(PlayerStatusTest, TheRendererRecordsGiveEachGenerationItsRecordedRenderer) {
    makePlayedLayers(1);
    prime();
    src.render4.map = SGradeMapParam{GMAP_GAMMA, 300, 100};
    src.render4.param = SPenParam{1234, 500, 900, 200};
    src.render4.attr.antiOff = 1;
    src.render4.render.renderMode = 2;
    src.render4.render.subRenderMode = 3;
    src.render4.render.shapeMode = 1;
    src.render4.render.renderType = 1;
    src.render4.render.param1 = LDATA(0x00050003);
    src.render4.render.param2 = LDATA(7);
    src.render4.render.param3 = LDATA(-2);
    src.render5.map = SGradeMapParam{GMAP_SQUARE, 20, 40};
    src.render5.param = SPenParam{800, 1000, 0, 1000};
    src.render5.render.renderMode = 1;
    src.render5.render.renderType = 0;
    src.render5.render.param1 = LDATA(11);
    ASSERT_TRUE(rec.writeBasicStatus());
    ASSERT_TRUE(rec.writePen4Status());
    ASSERT_TRUE(rec.writePen5Status());
    playRecorded();

    const auto expectRenderer = [](const IEvPenRender& got, const rectest::FakeRender& want) {
        SGradeMapParam m;
        got.getGradeParam(m);
        EXPECT_EQ(m.mapType, want.map.mapType);
        EXPECT_EQ(m.flatRate, want.map.flatRate);
        EXPECT_EQ(m.addRate, want.map.addRate);
        SPenParam p;
        got.getPenParam(p);
        EXPECT_TRUE(penParamEqual(p, want.param));
        SPenAttr a;
        got.getPenAttr(a);
        EXPECT_EQ(a.antiOff, want.attr.antiOff);
        SPenRenderAttr r;
        got.getRenderAttr(r);
        EXPECT_EQ(r.renderMode, want.render.renderMode);
        EXPECT_EQ(r.subRenderMode, want.render.subRenderMode);
        EXPECT_EQ(r.shapeMode, want.render.shapeMode);
        EXPECT_EQ(r.renderType, want.render.renderType);
        EXPECT_EQ(r.param1.bits(), want.render.param1.bits());
        EXPECT_EQ(r.param2.bits(), want.render.param2.bits());
        EXPECT_EQ(r.param3.bits(), want.render.param3.bits());
    };
    expectRenderer(*player->getPlayPenRender(), src.render4);
    expectRenderer(*player->getPlayPenRender5(), src.render5);
    EXPECT_TRUE(player->PlayUpdtFlags().contains(updtPenShpWin));
    EXPECT_TRUE(player->PlayUpdtFlags().contains(updtPenMtdWin));
}

// ---- the gradient ramp ----

TEST_F(PlayerStatusTest, ARampOfWholeSlotsIsTakenAndOtherLengthsFail) {
    prime();
    const Bytes slot =
        B().u8(1).u8(1).u8(0).u8(255).i32(7).u8(10).u8(20).u8(30).u8(255).i32(65536).i32(0).i32(
            100);
    struct Case {
        uint16_t slotlen;
        bool ok;
    };
    for (const Case c : {Case{0, false}, Case{30, false}, Case{24, true}, Case{48, true}}) {
        Bytes body = B().u8(0).u8(0).u8(0).u8(0).u16(1).u16(c.slotlen).u32(0);
        for (uint16_t n = 0; n < c.slotlen; n = uint16_t(n + 24)) {
            // 30 bytes: one slot and six bytes of the next.
            const size_t take = c.slotlen - n >= 24 ? 24 : size_t(c.slotlen - n);
            body.insert(body.end(), slot.begin(), slot.begin() + long(take));
        }
        EXPECT_EQ(play(40, body), c.ok) << c.slotlen;
        if (c.ok) {
            EXPECT_EQ(played->eventMngr->getCurGradGroup().size(), c.slotlen / 24u);
            EXPECT_EQ(played->eventMngr->getCurGradGroup()[0].id, 7);
        }
    }
}

TEST_F(PlayerStatusTest, TheRecordedRampIsTheOneTheFillsOfTheStreamUse) {
    makePlayedLayers(1);
    prime();
    src.pen.useGrad = true;
    src.grad.slots[0].used = 1;
    src.grad.slots[1].used = 1;
    src.grad.slots[0].col = sRGBA{10, 20, 30, 255};
    src.grad.slots[0].width = 65536;
    src.grad.slots[1].col = sRGBA{200, 100, 50, 255};
    src.grad.slots[1].left = 65536;
    ASSERT_TRUE(rec.writeBasicStatus());
    const std::vector<uint8_t> codes = playRecorded();
    ASSERT_EQ(codes.back(), 40);
    EXPECT_TRUE(played->eventMngr->isEnbStat(enbGradGroup));
    EXPECT_EQ(played->eventMngr->getCurGradGroup(), src.grad.slots);
}

// Streams of versions before 282 (one without application record plays as 200) fill with the
// play pen's two colours.
TEST_F(PlayerStatusTest, OlderStreamsFillWithThePensTwoColours) {
    makePlayedLayers(1);
    prime();
    ASSERT_TRUE(play(16, B().u8(0x56).u8(0x34).u8(0x12).u8(DM_PEN).f32(1)));
    ASSERT_TRUE(play(3, B().u8(0xCC).u8(0xBB).u8(0xAA).u8(0)));
    const CColorSlotGroup& g = player->getPlayGradGroup();
    ASSERT_GE(g.slots().size(), 2u);
    // Slot 0 the background 0x00AABBCC, slot 1 the draw colour 0x00123456, opaque.
    EXPECT_EQ(g.slots()[0].col.R, 0xAA);
    EXPECT_EQ(g.slots()[0].col.G, 0xBB);
    EXPECT_EQ(g.slots()[0].col.B, 0xCC);
    EXPECT_EQ(g.slots()[1].col.R, 0x12);
    EXPECT_EQ(g.slots()[1].col.G, 0x34);
    EXPECT_EQ(g.slots()[1].col.B, 0x56);
    EXPECT_EQ(g.slots()[1].col.A, 255);
}

// ---- the target record ----

TEST_F(PlayerStatusTest, TheTargetRecordChoosesTheLayerAndRefusesIndicesOutside) {
    makePlayedLayers(2);
    prime();
    struct Case {
        uint16_t layer;
        uint16_t mask;
        bool ok;
        int32_t active;  // the active layer afterwards
    };
    const int32_t masks = played->getMaskCount();
    const Case cases[] = {
        {0xFFFF, 0xFFFF, true, 1},  // the active one is kept
        {0, 0xFFFF, true, 0},       {0xFFFF, 0xFFFF, true, 0},
        {1, 0xFFFF, true, 1},       {2, 0xFFFF, false, 1},           // two layers
        {0x7FFF, 0xFFFF, false, 1}, {0, uint16_t(masks), false, 1},  // one past the masks
    };
    for (const Case& c : cases) {
        EXPECT_EQ(play(8, B().u16(c.layer).u16(c.mask)), c.ok) << c.layer << " " << c.mask;
        EXPECT_EQ(played->ActiveLayer(), c.active) << c.layer;
        if (c.ok) {
            EXPECT_EQ(player->getPlayStroke()->getDrawLayer(), c.active);
        }
    }
}

// Every set of basic records carries the target record; the played document follows the
// recorded layer.
TEST_F(PlayerStatusTest, TheRecordedTargetIsMadeActive) {
    makePlayedLayers(3);
    prime();
    src.paper.layer = 1;
    ASSERT_TRUE(rec.writeBasicStatus());
    playRecorded();
    EXPECT_EQ(played->ActiveLayer(), 1);
    EXPECT_EQ(player->getPlayStroke()->getDrawLayer(), 1);
    EXPECT_TRUE(player->PlayUpdtFlags().contains(updtLayerWin));
}

// ---- the document's records ----

TEST_F(PlayerStatusTest, TheBasicRecordsGiveTheDocumentItsColoursAndFlags) {
    makePlayedLayers(1);
    prime();
    src.paper.canvas = 0x00FFFFFF;
    src.paper.visCanvas = false;
    src.paper.visBGPat = true;
    src.pen.bgColor = 0x00A0B0C0;
    ASSERT_TRUE(rec.writeBasicStatus());
    const std::vector<uint8_t> codes = playRecorded();
    EXPECT_EQ(codes, (std::vector<uint8_t>{0, 2, 3, 4, 5, 8, 12}));
    EXPECT_EQ(player->getPlayStroke()->getBgColor(), 0x00A0B0C0u);
    EXPECT_FALSE(played->bVisCanvasCol);
    EXPECT_TRUE(played->bVisBGPat);
    EXPECT_EQ(played->eventMngr->getEvFlagsCache().flags, 0);
}

TEST_F(PlayerStatusTest, TheEventFlagsSwitchThePlayPen) {
    makePlayedLayers(1);
    prime();
    ASSERT_TRUE(play(12, B().u16(SEvFlags::cUseTone | SEvFlags::cUseGradation)));
    EXPECT_TRUE(player->getPlayStroke()->getUseTone());
    EXPECT_TRUE(player->getPlayStroke()->getUseGradation());
    ASSERT_TRUE(play(12, B().u16(0)));
    EXPECT_FALSE(player->getPlayStroke()->getUseTone());
    EXPECT_FALSE(player->getPlayStroke()->getUseGradation());
}

// ---- records of variable length ----

TEST_F(PlayerStatusTest, TheFontTextIsCachedAsText) {
    prime();
    // "Ab" and its terminator: six bytes.
    ASSERT_TRUE(play(33, B().u16(6).u16('A').u16('b').u16(0)));
    EXPECT_EQ(played->eventMngr->getFontText(), "Ab");
    EXPECT_TRUE(played->eventMngr->isEnbStat(enbFontText));
    // A count without room for the terminator.
    EXPECT_FALSE(play(33, B().u16(0)));
}

TEST_F(PlayerStatusTest, ColourRangeDataNeedsTheMaskAndWholeColours) {
    prime();
    struct Case {
        uint32_t n;
        bool ok;
    };
    for (const Case c : {Case{20, true}, Case{28, true}, Case{19, false}, Case{27, false}}) {
        Bytes body = B().u32(c.n);
        body.resize(4 + c.n, 0);
        EXPECT_EQ(play(136, body), c.ok) << c.n;
    }
    // A count beyond the stream is refused before anything is taken for it.
    EXPECT_FALSE(play(136, B().u32(0x7FFFFFFF).zeros(20)));
}

}  // namespace
