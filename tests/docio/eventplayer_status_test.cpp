#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "document/pen/penrender.h"
#include "document/pen/penrender5.h"
#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "paint/gradobj.h"
#include "paint/patternobj.h"
#include "paint/penshapeobj.h"
#include "paint/stroke.h"
#include "paint/tonemngr.h"
#include "tests/docio/player_fixture.h"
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
            ASSERT_GE(played->layerMngr()->addLayer(16, 8, LM_STD, false, 255, true), 0);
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
        CEventMngr& m = *played->eventMngr();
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
        const std::vector<uint8_t> codes = playStatusOf(rec, recMark);
        recMark = rec.getCurLength();
        return codes;
    }
    // The same for the packets of m from from on.
    std::vector<uint8_t> playStatusOf(const CEventMngr& m, uint32_t from) {
        std::vector<uint8_t> codes;
        for (const rectest::Packet& p : rectest::walkPackets(m, from, m.getCurLength())) {
            EXPECT_EQ(p.group, 0);
            EXPECT_TRUE(play(p.code, p.body)) << "code " << int(p.code);
            codes.push_back(p.code);
        }
        return codes;
    }
    // The body of the last packet of code the recorder wrote since from.
    Bytes recordedBody(uint32_t from, uint8_t code) const {
        Bytes body;
        for (const rectest::Packet& p : rectest::walkPackets(rec, from, rec.getCurLength()))
            if (p.group == 0 && p.code == code) body = p.body;
        return body;
    }
    uint32_t playPos() const { return played->eventMngr()->getPlayTopPos(); }
    uint32_t streamEnd() const { return played->eventMngr()->getCurLength(); }

    rectest::RecorderSources src;
    CEventMngr rec;
    uint32_t recMark = 0;
};

// ---- the application record ----

TEST_F(PlayerStatusTest, TheApplicationRecordOfThisProgramIsVersionFivePointFive) {
    prime();
    ASSERT_TRUE(rec.writeControlStatus());
    EXPECT_EQ(playRecorded(), (std::vector<uint8_t>{0}));
    EXPECT_TRUE(played->eventMngr()->isEnbStat(enbAppStat));
    EXPECT_EQ(played->eventMngr()->getAppStatCache().verMajor, 5);
    EXPECT_EQ(played->eventMngr()->getAppStatCache().verMinor, 5);
    EXPECT_EQ(player->getAppVersion(), 505);
    EXPECT_EQ(warnings.count, 0);
}

TEST_F(PlayerStatusTest, AStreamWithoutApplicationRecordPlaysAsVersionTwoHundred) {
    prime();
    EXPECT_EQ(player->getAppVersion(), 200);
    // Version 3.21 of an older recorder.
    ASSERT_TRUE(play(0, B().u16(3).u16(21).u16(0).u16(0).i32(0)));
    EXPECT_EQ(player->getAppVersion(), 321);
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
    EXPECT_FALSE(played->eventMngr()->isEnbStat(enbPenSize));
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
        EXPECT_TRUE(played->eventMngr()->isEnbStat(f)) << int(f);
}

TEST_F(PlayerStatusTest, APenAttributeRecordWithAnUnknownDrawModeFails) {
    prime();
    EXPECT_FALSE(play(16, B().u8(1).u8(2).u8(3).u8(9).f32(1)));
    EXPECT_FALSE(played->eventMngr()->isEnbStat(enbPenAttr));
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
            EXPECT_EQ(played->eventMngr()->getCurGradGroup().size(), c.slotlen / 24u);
            EXPECT_EQ(played->eventMngr()->getCurGradGroup()[0].id, 7);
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
    EXPECT_TRUE(played->eventMngr()->isEnbStat(enbGradGroup));
    EXPECT_EQ(played->eventMngr()->getCurGradGroup(), src.grad.slots);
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
    EXPECT_FALSE(played->getVisCanvasCol());
    EXPECT_TRUE(played->getVisBGPat());
    EXPECT_EQ(played->eventMngr()->getEvFlagsCache().flags, 0);
}

// The records the recording document writes of its own state bring the played one there.
TEST_F(PlayerStatusTest, TheRecordingDocumentsStateGoesOverToThePlayedOne) {
    ASSERT_TRUE(paper->EventEditCreate("r", flow.get(), 16, 8, 0, false, false));
    addLayer(16, 8);
    addLayer(16, 8);
    ASSERT_TRUE(paper->setActiveLayer(flow.get(), 1));
    paper->EventEditPC(0x00336699, true);
    makePlayedLayers(3);
    prime();
    ASSERT_EQ(played->ActiveLayer(), 2);
    const uint32_t from = paper->eventMngr()->getCurLength();
    ASSERT_TRUE(paper->eventMngr()->writeBasicStatus());
    const std::vector<uint8_t> codes = playStatusOf(*paper->eventMngr(), from);
    // The application record went with the first event; the target record goes every time.
    EXPECT_NE(std::find(codes.begin(), codes.end(), 8), codes.end());
    EXPECT_EQ(played->getCanvasColor(), 0x00336699u);
    EXPECT_EQ(played->ActiveLayer(), 1);
    EXPECT_EQ(played->getVisCanvasCol(), paper->getVisCanvasCol());
    EXPECT_EQ(played->getEnbMask(), paper->getEnbMask());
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

// A stream without application record plays as version 200, whose event flags still carry
// the mask protection: the play pen and the active layer take it.
TEST_F(PlayerStatusTest, EventFlagsOfOlderStreamsCarryTheMaskProtection) {
    makePlayedLayers(2);
    prime();
    ASSERT_TRUE(play(12, B().u16(SEvFlags::cMaskProtect)));
    EXPECT_TRUE(player->getPlayStroke()->m_bProtectMask);
    EXPECT_TRUE(played->getLayerData(1)->maskProtected);
    EXPECT_FALSE(played->getLayerData(0)->maskProtected);
    ASSERT_TRUE(play(12, B().u16(0)));
    EXPECT_FALSE(player->getPlayStroke()->m_bProtectMask);
    EXPECT_FALSE(played->getLayerData(1)->maskProtected);
}

// ---- records of variable length ----

TEST_F(PlayerStatusTest, TheFontTextIsCachedAsText) {
    prime();
    // "Ab" and its terminator: six bytes.
    ASSERT_TRUE(play(33, B().u16(6).u16('A').u16('b').u16(0)));
    EXPECT_EQ(played->eventMngr()->getFontText(), "Ab");
    EXPECT_TRUE(played->eventMngr()->isEnbStat(enbFontText));
    // A count without room for the terminator, and a text whose counted units end without
    // it: the cached text stays.
    EXPECT_FALSE(play(33, B().u16(0)));
    EXPECT_FALSE(play(33, B().u16(4).u16('C').u16('d')));
    EXPECT_EQ(played->eventMngr()->getFontText(), "Ab");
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

// ---- tone objects ----

// A w x h byte image whose pixel (x, y) is (x + 3 y) mod 251.
SEvByteImage testImage(int32_t w, int32_t h) {
    SEvByteImage img;
    img.width = w;
    img.height = h;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) img.pixels.push_back(uint8_t((x + 3 * y) % 251));
    return img;
}
// The pixels of ch row by row from the top.
std::vector<uint8_t> channelPixels(const TChannel& ch) {
    std::vector<uint8_t> v;
    for (int32_t y = 0; y < ch.m_dwHeight; ++y)
        for (int32_t x = 0; x < ch.m_dwWidth; ++x) v.push_back(ch.getColor(x, y));
    return v;
}
void putU32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

class PlayerToneTest : public PlayerStatusTest {
  protected:
    void SetUp() override {
        PlayerStatusTest::SetUp();
        pattern.id = 77;
        pattern.objType = 0;
        pattern.image = testImage(20, 10);
        pattern.zoom = 150;
        pattern.ofs = TPoint{2, 3};
        pattern.name = "dots";
        pattern.negative = true;
        src.tone.cur = &pattern;
        src.pen.useTone = true;
        makePlayedLayers(1);
        prime();
    }
    rectest::FakePattern pattern;
};

TEST_F(PlayerToneTest, ATonePatternComesOnceAndIsThenNamedByItsId) {
    const uint32_t from = rec.getCurLength();
    ASSERT_TRUE(rec.writeBasicStatus());
    std::vector<uint8_t> codes = playRecorded();
    ASSERT_EQ(codes.back(), 36);
    const CToneMngr& tm = *player->getPlayToneMngr();
    ASSERT_EQ(tm.Count(), 1);
    EXPECT_EQ(tm.CurIndex(), 0);
    const auto* pat = dynamic_cast<const CPat8*>(tm.getPattern(0));
    ASSERT_NE(pat, nullptr);
    EXPECT_EQ(channelPixels(*pat->channel()), testImage(20, 10).pixels);
    EXPECT_EQ(pat->zoom, 150);
    EXPECT_EQ(pat->ofs.X, 2);
    EXPECT_EQ(pat->ofs.Y, 3);
    EXPECT_EQ(pat->Fname, "dots");
    EXPECT_TRUE(pat->Fnega);
    EXPECT_TRUE(played->eventMngr()->isEnbStat(enbToneObj));

    // The same pattern moved: only its id record, which moves the played one.
    pattern.ofs = TPoint{5, 1};
    pattern.negative = false;
    ASSERT_TRUE(rec.writeBasicStatus());
    codes = playRecorded();
    ASSERT_EQ(codes.back(), 37);
    ASSERT_EQ(tm.Count(), 1);
    EXPECT_EQ(pat->ofs.X, 5);
    EXPECT_EQ(pat->ofs.Y, 1);
    EXPECT_FALSE(pat->Fnega);

    // The object a second time: its serial is known already.
    EXPECT_FALSE(play(36, recordedBody(from, 36)));
    EXPECT_EQ(tm.Count(), 1);
}

// A screen tone travels as its attributes; the player makes it again.
TEST_F(PlayerToneTest, AScreenToneIsMadeAgainFromItsAttributes) {
    pattern.objType = 1;
    pattern.image = SEvByteImage{};
    pattern.attr.pattern = 0;
    pattern.attr.dpi = 300;
    pattern.attr.line = 60;
    pattern.attr.percent = 50;
    pattern.attr.degree = 45;
    pattern.attr.band = 0;
    pattern.ofs = TPoint{4, 6};
    pattern.zoom = 100;
    pattern.negative = false;
    ASSERT_TRUE(rec.writeBasicStatus());
    ASSERT_EQ(playRecorded().back(), 36);
    const CToneMngr& tm = *player->getPlayToneMngr();
    ASSERT_EQ(tm.Count(), 1);
    const auto* tone = dynamic_cast<const CPat8Tone*>(tm.getPattern(0));
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->toneAttr.pattern, 0);
    EXPECT_EQ(tone->toneAttr.dpi, 300.0f);
    EXPECT_EQ(tone->toneAttr.line, 60.0f);
    EXPECT_EQ(tone->toneAttr.percent, 50.0f);
    EXPECT_EQ(tone->toneAttr.degree, 45.0f);
    EXPECT_EQ(tone->ofs.X, 4);
    EXPECT_EQ(tone->ofs.Y, 6);
    EXPECT_EQ(tone->Fname, "dots");
    EXPECT_EQ(tm.CurIndex(), 0);
}

TEST_F(PlayerToneTest, AnIdOfNoToneInTheStreamFails) {
    EXPECT_FALSE(play(37, B().u32(999).u8(0).u8(0).f32(0).u16(100).i32(0).i32(0)));
    EXPECT_FALSE(played->eventMngr()->isEnbStat(enbToneObj));
}

// A tone object whose counts do not fit its image fails, and adds no pattern.
TEST_F(PlayerToneTest, AToneObjectWithCountsOutsideItsImageFails) {
    const uint32_t from = rec.getCurLength();
    ASSERT_TRUE(rec.writeBasicStatus());
    const Bytes good = recordedBody(from, 36);
    ASSERT_FALSE(good.empty());
    struct Patch {
        size_t at;
        uint32_t value;
        bool u16;
    };
    const Patch patches[] = {
        {14, 2, true},             // object type
        {12, 16, true},            // bits
        {148, 199, false},         // unpacked: one short of 20 x 10
        {36, 0, false},            // width
        {36, 10001, false},        // width
        {40, 10001, false},        // height
        {160, 0xFFFFFFFF, false},  // the packed bytes damaged
    };
    uint32_t serial = 1000;
    for (const Patch& p : patches) {
        Bytes b = good;
        putU32(b, 0, ++serial);
        if (p.u16) {
            b[p.at] = uint8_t(p.value);
            b[p.at + 1] = uint8_t(p.value >> 8);
        } else {
            putU32(b, p.at, p.value);
        }
        EXPECT_FALSE(play(36, b)) << p.at;
    }
    EXPECT_EQ(player->getPlayToneMngr()->Count(), 0);
    EXPECT_TRUE(play(36, good));
    EXPECT_EQ(player->getPlayToneMngr()->Count(), 1);
}

// ---- pen shape objects ----

TEST_F(PlayerStatusTest, APenShapeComesOnceAndIsThenNamedByItsId) {
    makePlayedLayers(1);
    prime();
    struct Case {
        int gen;
        uint32_t id;
        ePaintLevel level;
        uint8_t object, ref;
    };
    for (const Case c :
         {Case{4, 55, PAINT_LEVEL_pV4, 44, 45}, Case{5, 56, PAINT_LEVEL_pV5, 74, 75}}) {
        rectest::FakeShape shape;
        shape.id = c.id;
        shape.image = testImage(16, 12);
        shape.zoom = 80;
        src.paper.shape = &shape;
        const auto write = [&] {
            return c.gen == 4 ? rec.writePen4Status() : rec.writePen5Status();
        };
        const uint32_t from = rec.getCurLength();
        ASSERT_TRUE(write());
        std::vector<uint8_t> codes = playRecorded();
        EXPECT_NE(std::find(codes.begin(), codes.end(), c.object), codes.end()) << c.gen;

        played->setActPaintLevel(c.level);
        const CPenShapeObj* shown = player->getPlayPenShapeObj();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->ShapeType(), pstImage);
        EXPECT_EQ(shown->ID(), int32_t(c.id));
        EXPECT_EQ(shown->ZoomRate(), 80);
        ASSERT_NE(shown->Image(), nullptr);
        EXPECT_EQ(channelPixels(*shown->Image()), testImage(16, 12).pixels);

        // The same shape at another zoom: only its id record.
        shape.zoom = 120;
        ASSERT_TRUE(write());
        codes = playRecorded();
        EXPECT_NE(std::find(codes.begin(), codes.end(), c.ref), codes.end()) << c.gen;
        EXPECT_EQ(std::find(codes.begin(), codes.end(), c.object), codes.end()) << c.gen;
        shown = player->getPlayPenShapeObj();
        EXPECT_EQ(shown->ID(), int32_t(c.id));
        EXPECT_EQ(shown->ZoomRate(), 120);

        // The object a second time, and an id of no shape in the stream.
        EXPECT_FALSE(play(c.object, recordedBody(from, c.object))) << c.gen;
        EXPECT_FALSE(play(c.ref, B().u32(999).u16(0).u16(100).zeros(8).i32(16).i32(12)));
        src.paper.shape = nullptr;
    }
}

// Without a shape record the shown shape is the play pen shape.
TEST_F(PlayerStatusTest, WithoutAShapeImageThePlayPenShapeIsShown) {
    prime();
    played->setActPaintLevel(PAINT_LEVEL_pV4);
    EXPECT_EQ(player->getPlayPenShapeObj()->ShapeType(), pstStd);
}

// ---- texture images ----

TEST_F(PlayerStatusTest, TextureRecordsCarryTheirImages) {
    prime();
    TMTC tc(3, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) {
            const uint32_t v = 0x01020304u * uint32_t(1 + x + 3 * y);
            std::memcpy(tc.seek(x, y), &v, 4);
        }
    SKlyHeader kly;
    kly.nameLength = 3;
    ASSERT_TRUE(rec.pushEventImagePacket(0, tc, &kly, "tex", 0, 129));
    EXPECT_EQ(playRecorded().back(), 129);
    EXPECT_EQ(playPos(), streamEnd());
    EXPECT_EQ(player->getPlayTexture(0), nullptr);
    const TMTC* got = player->getPlayTexture(1);
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(got->m_dwWidth, 3);
    ASSERT_EQ(got->m_dwHeight, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(got->getColor(x, y), 0x01020304u * uint32_t(1 + x + 3 * y)) << x << y;
}

// The head of a hand-built image packet body: index 0, w x h, 32 bits, the layer-head flag,
// follow bytes behind the head, name bytes and pixel bytes.
Bytes imageHead(int32_t w, int32_t h, uint8_t flag, uint32_t follow, uint16_t name,
                uint32_t pixels) {
    return B().u16(0).i32(w).i32(h).u8(32).u8(flag).u32(follow).u16(name).u32(pixels);
}

TEST_F(PlayerStatusTest, ATextureImageIsReadOnlyWhenItsCountsFitItsBody) {
    prime();
    struct Case {
        const char* what;
        Bytes body;
        bool ok;
    };
    const Case cases[] = {
        {"1 x 1", B().raw(imageHead(1, 1, 0, 4, 0, 4)).u32(7), true},
        {"odd name, padded", B().raw(imageHead(1, 1, 0, 6, 1, 4)).u8('a').u8(0).u32(7), true},
        {"layer-head flag 2", B().raw(imageHead(1, 1, 2, 4, 0, 4)).u32(7), false},
        {"no width", B().raw(imageHead(0, 1, 0, 0, 0, 0)), false},
        {"too wide", B().raw(imageHead(10001, 1, 0, 0, 0, 0)), false},
        // The largest image without its pixels: refused before it is made.
        {"pixels missing", B().raw(imageHead(10000, 10000, 0, 0, 0, 0)), false},
        {"part of a pixel", B().raw(imageHead(1, 1, 0, 4, 0, 3)).u32(7), false},
        {"pixels past the count", B().raw(imageHead(1, 1, 0, 2, 0, 4)).u16(7), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(play(128, c.body), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(player->getPlayTexture(0)->getColor(0, 0), 7u) << c.what;
            EXPECT_EQ(playPos(), streamEnd()) << c.what;
        }
    }
}

// ---- the played pen method ----

TEST_F(PlayerStatusTest, ThePlayedPenMethodGoesToTheToolPalette) {
    makePlayedLayers(1);
    prime();
    src.render4.map = SGradeMapParam{GMAP_ROUNDTOP, 250, 0};
    src.render4.render.renderMode = 3;
    src.render4.render.param2 = LDATA(9);
    src.pen.useGrad = true;
    ASSERT_TRUE(rec.writeBasicStatus());
    ASSERT_TRUE(rec.writePen4Status());
    playRecorded();
    played->setActPaintLevel(PAINT_LEVEL_pV4);
    SPenRenderAttr attr;
    SStrokeParam prm;
    player->GetPaintParam(nullptr, nullptr, attr, prm);
    EXPECT_EQ(attr.renderMode, 3);
    EXPECT_EQ(attr.param2.bits(), 9u);
    const CHeadlessToolPalette& tool = app2.tool;
    ASSERT_EQ(tool.playPenMtdCalls, 1);
    EXPECT_EQ(tool.playMap.mapType, GMAP_ROUNDTOP);
    EXPECT_EQ(tool.playMap.flatRate, 250);
    EXPECT_EQ(tool.playAttr.renderMode, 3);
    EXPECT_TRUE(tool.playUseGrad);
    EXPECT_FALSE(tool.playUseTone);

    // Below level 4 nothing happens.
    played->setActPaintLevel(PAINT_LEVEL_pV2);
    player->GetPaintParam(nullptr, nullptr, attr, prm);
    EXPECT_EQ(tool.playPenMtdCalls, 1);
}

}  // namespace
