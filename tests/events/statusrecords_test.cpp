// The status records: each kind byte for byte as the recorder writes it, when it is written
// again, the tone, gradient, pen shape and font records, a write that cannot be stored, the
// records read back, and the text conversions they use.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "events/eventfltrecords.h"
#include "events/eventmngr.h"
#include "events/layeredimagefile.h"
#include "events/paintstate.h"
#include "events/statusrecords.h"
#include "platform/datapack.h"
#include "platform/systemtime.h"
#include "tests/events/recorder_fakes.h"

namespace rectest {
namespace {

// The stream stores integers low byte first, so a test can compare a slice of a body with a
// number: le32(1) gives {1, 0, 0, 0}.
Bytes le32(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

// A recording manager, every source a fake, with what starting recorded committed; each test
// looks behind base.
class StatusRecords : public RecorderTest {
  protected:
    void SetUp() override {
        RecorderTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only. Without this check
        // the code below would go on with a manager that may not be recording.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(m.writeControlStatus());
        // A commit is asked for only when something lies behind the last event. After it the first
        // set a test writes forms an event of its own, which matters to the tests that commit or
        // undo.
        if (m.getCurLength() > m.getTopEventPos()) {
            ASSERT_TRUE(m.commitEvent());
        }
        base = m.getCurLength();
    }

    // Whatever lies before base, the application record above all, stays out of the result, so the
    // expected lists name just what the test itself wrote.
    std::vector<Packet> written() const { return since(base); }
    // Comparing the codes checks the number and order of the records at once, since a missing,
    // doubled or misplaced record changes the list. Group and body are dropped and have to be
    // checked separately.
    static std::vector<uint8_t> codes(const std::vector<Packet>& ps) {
        std::vector<uint8_t> c;
        for (const Packet& p : ps) c.push_back(p.code);
        return c;
    }
    // Commits what was written and makes the stream end the new base.
    void commit() {
        // The assertion leaves only this helper when it fails, so the calling test goes on with
        // base where it was, and its next written() would then show the old records as well.
        ASSERT_TRUE(m.commitEvent());
        base = m.getCurLength();
    }

  public:
    // The tables of changes reach the sources through the fixture.
    using RecorderTest::grad;
    using RecorderTest::paper;
    using RecorderTest::pen;
    using RecorderTest::render4;
    uint32_t base = 0;
};

// ---- the application record ----

TEST_F(StatusRecords, ApplicationRecordLeadsTheStreamOnce) {
    // Reading from 0 instead of base takes in what SetUp wrote. One packet there means that
    // starting to record put nothing else into the stream.
    const std::vector<Packet> all = since(0);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].group, 0);
    EXPECT_EQ(all[0].code, 0);
    // 5.5: verMajor 5, verMinor 5, the rest 0.
    EXPECT_EQ(all[0].body, (Bytes{5, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(m.isEnbStat(enbAppStat));
    EXPECT_EQ(m.getAppStatCache().verMajor * 100 + m.getAppStatCache().verMinor, 505);
    // A second call succeeds and adds nothing: the length stays at base, because the record is
    // marked as written after the first time.
    EXPECT_TRUE(m.writeControlStatus());
    EXPECT_EQ(m.getCurLength(), base);
}

// ---- every record kind, byte for byte ----

class StatusRecordsAll : public StatusRecords {
  protected:
    // The sources get their values after the control status has been written but before any of the
    // records under test. Many fields hold values of their own, negative numbers or numbers whose
    // bytes differ, so that a swapped field, a wrong width or a wrong byte order shows in the
    // expected bytes.
    void SetUp() override {
        StatusRecords::SetUp();
        paper.canvas = 0x00112233;
        paper.visCanvas = false;
        paper.visBGPat = true;
        paper.enbMask = true;
        paper.fx0 = {1, -2};
        paper.fx1 = {0x10000, 3};
        paper.grad.gradType = gtRot;
        paper.grad.gradMap = gmReturn;
        paper.grad.gradRep = grEndless;
        paper.grad.gradRepCnt = 7;
        paper.layer = 3;
        paper.mask = -1;
        pen.bgColor = 0x00A0B0C0;
        pen.drawColor = 0x00FF8000;
        pen.drawMode = 3;
        pen.opaque = 0.5f;
        pen.ifSize = true;
        pen.ifEdge = true;
        pen.width = 12.5f;
        pen.penMin = 1.0f;
        pen.effect = 0.25f;
        pen.env = 2.0f;
        pen.speed = -1.0f;
        pen.gamma = 1.5f;
        pen.spacing = 0.125f;
        pen.airMap = 4;
        pen.useGrad = false;
        pen.useTone = false;
        render4.map = {GMAP_ROUNDTOP, 300, 0x12345};  // the add rate keeps its low 16 bits
        render4.color = {0x11223344, 0xAABBCCDD};
        // The source keeps these in another order than the record. 40, 100, 270, 5 becomes 40, 5,
        // 100, 270 in record 52, with 270 = 0x10E stored as 0E 01.
        render4.param = {40, 100, 270, 5};
        render4.attr.antiOff = -1;
        // One source structure feeds two records. The first four values go to record 56 with the
        // fourth in front, giving 9, 2, 1, 3; the last three go to record 57 as 32-bit numbers, so
        // 0x100 becomes 00 01 00 00.
        render4.render = {2, 1, 3, 9, 1, 0x100, 0xFFFFFFFF};
        render5.map = {GMAP_SQUARE, 2, 3};
        render5.color = {0x01020304, 0x05060708};
        render5.param = {7, 8, 9, 10};
        render5.attr.antiOff = 1;
        render5.render = {4, 5, 6, 7, 8, 9, 10};
        paper.param4.enbPrsRadius = true;
        paper.param4.enbPrsOpaque = true;
        paper.param4.opaque = 750;
        paper.param4.prsGamma = 120;
        paper.param4.spacing = 15;
        paper.param4.everyFreqR = 3;
        paper.param4.highDensityR = 4;
        // Only the opacity bit is set here, where the parameters of level 4 set both. The flags
        // therefore come out as 2 in record 71 and 3 in record 60, which tells the two bits apart.
        paper.param5.enbPrsOpaque = true;
        paper.param5.opaque = 1000;
        paper.param5.prsGamma = 100;
        paper.param5.spacing = 20;
        paper.param5.everyFreqR = 0x102;
        paper.param5.highDensityR = 0x304;
        paper.param5.smooth = 7;
        paper.param5.interpolateType = iptBSpline;
        paper.param5.strokeVersion = 2;
    }
};

TEST_F(StatusRecordsAll, EveryFixedRecordByteForByte) {
    struct Case {
        uint8_t code;
        Bytes body;
    };
    // The order of the rows is part of the test, since packets are compared with them by index.
    // Numbers are stored low byte first and floats as their IEEE bits: canvas 0x00112233 becomes
    // 33 22 11 00, and the opacity 0.5 in record 16 is 0x3F000000, so 00 00 00 3F.
    const Case cases[] = {
        {2, {0x33, 0x22, 0x11, 0}},
        {3, {0xC0, 0xB0, 0xA0, 0x03}},
        {4, {1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 1, 0, 3, 0, 0, 0}},
        {5, {1, 1, 1, 0, 7, 0, 0, 0, 0, 0, 0, 0}},
        {8, {3, 0, 0xFF, 0xFF}},
        {12, {0x01, 0x00}},
        {13, {0x05, 0x00}},
        {16, {0x00, 0x80, 0xFF, 3, 0x00, 0x00, 0x00, 0x3F}},
        {17, {0x00, 0x00, 0x48, 0x41, 0x00, 0x00, 0x80, 0x3F}},
        {18, {0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x80,
              0xBF, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0x3E, 4,    0}},
        {48, {2, 0, 0x2C, 0x01, 0x45, 0x23, 0, 0}},
        {50, {0x44, 0x33, 0x22, 0x11, 0xDD, 0xCC, 0xBB, 0xAA}},
        // radius 40, radiusMin 5, flatRate 100, degree 270, no pen shape
        {52, {40, 0, 5, 0, 100, 0, 0x0E, 0x01, 0, 0, 0, 0}},
        {53, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},
        // render type 9 in flags, then render, sub-render and shape modes
        {56, {9, 2, 1, 3, 0, 0, 0, 0}},
        {57, {1, 0, 0, 0, 0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
        {58, {0, 0, 0, 0}},
        // both pressure bits, opaque 750 = 0x2EE, prsGamma 120, spacing 15, 3, 4
        {60, {3, 0, 0xEE, 0x02, 0, 0, 120, 0, 15, 0, 3, 0, 4, 0, 0, 0}},
        {64, {1, 0, 2, 0, 3, 0, 0, 0}},
        {65, {4, 3, 2, 1, 8, 7, 6, 5}},
        // radius 7, radiusMin 10, flatRate 8, degree 9
        {66, {7, 0, 10, 0, 8, 0, 9, 0, 0, 0, 0, 0}},
        {67, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {68, {7, 4, 5, 6, 0, 0, 0, 0}},
        {69, {8, 0, 0, 0, 9, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0}},
        {70, {0, 0, 0, 0}},
        // opacity by pressure, 1000 = 0x3E8, version 2, 100, 20, 0x102, 0x304, smooth 7,
        // B-spline, 16 reserved bytes
        {71, {2, 0, 0xE8, 0x03, 2, 0, 100, 0, 20, 0, 0x02, 0x01, 0x04, 0x03, 7, 1,
              0, 0, 0,    0,    0, 0, 0,   0, 0,  0, 0,    0,    0,    0,    0, 0}},
    };
    ASSERT_TRUE(m.writeAllStatus());
    const std::vector<Packet> ps = written();
    // This has to be fatal: the loop indexes cases by the number of packets, and one packet too
    // many would read past the end of the table.
    ASSERT_EQ(ps.size(), std::size(cases));
    for (size_t i = 0; i < ps.size(); ++i) {
        SCOPED_TRACE(int(cases[i].code));
        EXPECT_EQ(ps[i].group, 0);
        EXPECT_EQ(ps[i].code, cases[i].code);
        EXPECT_EQ(ps[i].body, cases[i].body);
        // These bodies do not lie at position 0, yet their lengths must come out right. For
        // records of fixed length the code alone decides; the position matters for kinds that
        // store a length in their body.
        int64_t len = m.getBodyLength(SEventHdr{0, cases[i].code}, 0);
        EXPECT_EQ(len, int64_t(cases[i].body.size()));
    }
    // The stroke parameters were read at each level and the level restored each time.
    EXPECT_EQ(paper.switches, (std::vector<ePaintLevel>{PAINT_LEVEL_pV4, PAINT_LEVEL_pV5}));
    EXPECT_EQ(paper.level, PAINT_LEVEL_pV5);
}

TEST_F(StatusRecordsAll, UnchangedRecordsAreNotWrittenAgainButTheTargetIs) {
    ASSERT_TRUE(m.writeAllStatus());
    commit();
    // Nothing has changed since the commit, so each record but the target is held back by
    // comparison with what was last written. Record 8 comes out on every full write, which is why
    // it appears in each list below.
    ASSERT_TRUE(m.writeAllStatus());
    std::vector<Packet> ps = written();
    ASSERT_EQ(codes(ps), (std::vector<uint8_t>{8}));
    commit();

    // A change writes just the records it touches (and the target).
    struct Change {
        const char* what;
        // Lambdas without a capture convert to plain function pointers, so the fixture is passed
        // in as an argument instead of being captured.
        void (*apply)(StatusRecordsAll&);
        std::vector<uint8_t> codes;
    };
    const Change changes[] = {
        {"canvas", [](StatusRecordsAll& t) { t.paper.canvas = 0x00445566; }, {2, 8}},
        {"canvas hidden", [](StatusRecordsAll& t) { t.paper.visCanvas = true; }, {3, 8}},
        {"layer", [](StatusRecordsAll& t) { t.paper.layer = 4; }, {8}},
        {"pen colour", [](StatusRecordsAll& t) { t.pen.drawColor = 0x00010203; }, {8, 16}},
        {"pen width", [](StatusRecordsAll& t) { t.pen.width = 3; }, {8, 17}},
        {"render 4 colour", [](StatusRecordsAll& t) { t.render4.color.fgCol = 1; }, {8, 50}},
        {"gradation use",
         [](StatusRecordsAll& t) {
             t.pen.useGrad = true;
             // With gradation in use and a ramp at hand, record 40 would be written too. Taking
             // the ramp away leaves the three records that hold the use of gradation: the flags 12
             // and the render options 58 and 70.
             t.grad.has = false;
         },
         {8, 12, 58, 70}},
        {"stroke 5", [](StatusRecordsAll& t) { t.paper.param5.smooth = 3; }, {8, 71}},
    };
    // The changes add up, as none is undone before the next. The commit at the end of each round
    // makes the current values the ones to compare with, so a row lists its own effect and not
    // that of the rows before it.
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply(*this);
        ASSERT_TRUE(m.writeAllStatus());
        EXPECT_EQ(codes(written()), c.codes);
        commit();
    }
}

TEST_F(StatusRecordsAll, StrokeSetsOfEachPaintLevel) {
    struct Case {
        ePaintLevel level;
        std::vector<uint8_t> codes;
    };
    const Case cases[] = {
        {PAINT_LEVEL_pV2, {2, 3, 4, 5, 8, 12, 13, 16, 17, 18}},
        {PAINT_LEVEL_pV4, {2, 3, 4, 5, 8, 12, 16, 48, 50, 52, 53, 56, 57, 58, 60}},
        {PAINT_LEVEL_pV5, {2, 3, 4, 5, 8, 12, 16, 64, 65, 66, 67, 68, 69, 70, 71}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.level));
        // A fresh manager for each level has nothing to compare with yet, so it writes its sets in
        // full. With m, or one manager for all three rows, the basic records would be left out
        // after the first round.
        CEventMngr r(nullptr, 1 << 20, 65536);
        r.setPaintSources(&paper, &pen, &render4, &render5, &tone, &grad);
        ASSERT_TRUE(r.startRecording(&pen, &tone, 8, 8));
        ASSERT_TRUE(r.writeControlStatus());
        // Taken after the control status, so the application record is not among the codes
        // collected below.
        const uint32_t from = r.getCurLength();
        ASSERT_TRUE(r.writeBasicStatus());
        // Level 2 has one call for all its pen records, 13, 16, 17 and 18. The later levels take
        // only record 16 from the old pen and add the set of their own generation.
        if (c.level == PAINT_LEVEL_pV2) {
            ASSERT_TRUE(r.writePenStatus());
        } else {
            ASSERT_TRUE(r.writePenAttrStatus());
            ASSERT_TRUE(c.level == PAINT_LEVEL_pV4 ? r.writePen4Status() : r.writePen5Status());
        }
        std::vector<uint8_t> got;
        // Walks the stream record by record: two header bytes, group and code, then the body. The
        // real body position is passed this time, so the walk would also work for a kind whose
        // length is stored in its body.
        for (uint32_t p = from; p < r.getCurLength();) {
            uint8_t h[2] = {};
            ASSERT_EQ(r.readChunked(p, h, 2), 2u);
            got.push_back(h[1]);
            const int64_t len = r.getBodyLength(SEventHdr{h[0], h[1]}, p + 2);
            // The length is signed. A negative one must stop the test here, because a result of
            // -2, for example, would leave p where it is and the loop would not end.
            ASSERT_GE(len, 0);
            p += uint32_t(2 + len);
        }
        EXPECT_EQ(got, c.codes);
    }
}

TEST_F(StatusRecordsAll, StrokeParametersOfALevelTheDocumentCannotReachAreLeftOut) {
    // Both the level and the highest level are lowered, so the parameters of level 5 cannot be had
    // by switching. The set still succeeds with records 64 to 70, leaves out 71 and does not move
    // the paper from its level.
    paper.level = PAINT_LEVEL_pV4;
    paper.maxLevel = PAINT_LEVEL_pV4;
    ASSERT_TRUE(m.writePen5Status());
    EXPECT_EQ(codes(written()), (std::vector<uint8_t>{64, 65, 66, 67, 68, 69, 70}));
    EXPECT_EQ(paper.level, PAINT_LEVEL_pV4);
}

TEST_F(StatusRecords, NotRecordingWritesNothingAndAnswersTrue) {
    // After this, writing is a successful no-op, so callers need not ask whether recording is on.
    // That holds even for the forced ramp and for the font text, which are otherwise written on
    // each call.
    m.stopRecording();
    const uint32_t len = m.getCurLength();
    EXPECT_TRUE(m.writeControlStatus());
    EXPECT_TRUE(m.writeBasicStatus());
    EXPECT_TRUE(m.writeAllStatus());
    EXPECT_TRUE(m.writeGradGroup(true));
    EXPECT_TRUE(m.writeFontText("x"));
    EXPECT_EQ(m.getCurLength(), len);
}

TEST_F(StatusRecords, WithoutItsSourcesASetFailsAndLeavesTheStream) {
    // The basic set needs the pen and the set of generation 4 its render source. A missing source
    // makes the call fail before or after some records, but the stream ends at base either way,
    // and recording goes on, unlike after a write that cannot be stored.
    m.setPaintSources(&paper, nullptr, &render4, &render5, &tone, &grad);
    EXPECT_FALSE(m.writeBasicStatus());
    EXPECT_EQ(m.getCurLength(), base);
    m.setPaintSources(&paper, &pen, nullptr, &render5, &tone, &grad);
    EXPECT_FALSE(m.writePen4Status());
    EXPECT_EQ(m.getCurLength(), base);
    EXPECT_EQ(m.Status(), esRecording);
}

// ---- tone records ----

class StatusRecordsTone : public StatusRecords {
  protected:
    // The tone is switched on but left without a pattern for the first write. That puts the flags
    // record 12 into the stream ahead of the tests, so that a later basic set shows only the
    // target record and the tone record.
    void SetUp() override {
        StatusRecords::SetUp();
        pen.useTone = true;
        pat.id = 77;
        pat.objType = 0;
        pat.zoom = 150;
        pat.ofs = {2, 3};
        pat.negative = true;
        pat.name = "dots";
        pat.image = {3, 2, {0, 10, 20, 30, 40, 50}};
        // Everything but the tone is written and committed first.
        tone.cur = nullptr;
        ASSERT_TRUE(m.writeBasicStatus());
        commit();
        // The source points at the fixture's own pattern, so a test changes pat in place and the
        // next write sees it.
        tone.cur = &pat;
    }
    // The tone object body of the packets written, checked for its place.
    const Packet* find(const std::vector<Packet>& ps, uint8_t code) {
        for (const Packet& p : ps)
            if (p.code == code) return &p;
        return nullptr;
    }
    FakePattern pat;
};

TEST_F(StatusRecordsTone, ImagePatternObjectFieldByField) {
    ASSERT_TRUE(m.writeBasicStatus());
    const std::vector<Packet> ps = written();
    ASSERT_EQ(codes(ps), (std::vector<uint8_t>{8, 36}));
    const Bytes& b = ps[1].body;
    // The fixed part of a tone object is 160 bytes, and the image data follows it. The checks
    // below index into that part directly, so a shorter body has to end the test.
    ASSERT_GE(b.size(), 160u);
    ByteReader r(b.data(), b.size());
    uint32_t u32 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    r.u32(u32);
    EXPECT_EQ(u32, 77u);  // serial
    // Bytes 4 to 11 are zero. Reading them one at a time also brings the reader to the bit depth
    // at offset 12.
    for (int k = 0; k < 8; ++k) {
        uint8_t z = 1;
        r.u8(z);
        EXPECT_EQ(z, 0);
    }
    r.u16(u16);
    EXPECT_EQ(u16, 8);  // bits
    r.u16(u16);
    EXPECT_EQ(u16, 0);  // image pattern
    r.u16(u16);
    EXPECT_EQ(u16, 4);  // "dots"
    r.u16(u16);
    EXPECT_EQ(u16, 2);
    r.u32(u32);
    // The flag word is a sum of bits: 0x100 for an image pattern and 0x002 for negative. The id
    // record uses other bits in a single byte, where negative is 1.
    EXPECT_EQ(u32, 0x102u);                    // image pattern, negative
    const int32_t ints[] = {150, 2, 3, 3, 2};  // zoom, offset x, y, width, height
    for (int32_t v : ints) {
        r.i32(i32);
        EXPECT_EQ(i32, v);
    }
    for (size_t k = 44; k < 84; ++k) EXPECT_EQ(b[k], 0) << k;  // no screen tone attributes
    // The name field takes the 64 bytes from 84 to 147, filled up with zeros behind the four used
    // here. Its length stands at offset 16, so no terminator is needed.
    EXPECT_EQ(std::string(b.begin() + 84, b.begin() + 88), "dots");
    for (size_t k = 88; k < 148; ++k) EXPECT_EQ(b[k], 0) << k;
    // The reader stopped at offset 44 after the five integers. The attributes and the name were
    // checked by index, so it must skip to the three image lengths.
    r.seek(148);
    uint32_t unpacked = 0, packed = 0, mlen = 0;
    r.u32(unpacked);
    r.u32(packed);
    r.u32(mlen);
    EXPECT_EQ(unpacked, 6u);
    // Packed data is padded to an even number of bytes: 7 packed bytes give a stored length of 8,
    // and 8 stay 8. Unpacking is given the packed length, so the padding byte does not reach it.
    EXPECT_EQ(mlen, packed + packed % 2);
    ASSERT_EQ(b.size(), 160u + mlen);
    Bytes pixels(6);
    ASSERT_EQ(platform::unpackData(b.data() + 160, packed, pixels.data(), 6), GDLLERR_NOTHING);
    EXPECT_EQ(pixels, pat.image.pixels);
    if (packed % 2 != 0) {
        EXPECT_EQ(b.back(), 0);
    }
}

TEST_F(StatusRecordsTone, SameToneTwiceWritesOneObjectThenIdRecords) {
    ASSERT_TRUE(m.writeBasicStatus());
    commit();
    ASSERT_TRUE(m.writeBasicStatus());
    EXPECT_EQ(codes(written()), (std::vector<uint8_t>{8}));
    commit();
    // Another zoom: the id record carries it.
    pat.zoom = 200;
    pat.ofs = {-1, 5};
    ASSERT_TRUE(m.writeBasicStatus());
    const std::vector<Packet> ps = written();
    ASSERT_EQ(codes(ps), (std::vector<uint8_t>{8, 37}));
    // serial 77, image pattern, negative, d 0, zoom 200, offset (-1, 5)
    EXPECT_EQ(ps[1].body,
              (Bytes{77, 0, 0, 0, 0, 1, 0, 0, 0, 0, 200, 0, 0xFF, 0xFF, 0xFF, 0xFF, 5, 0, 0, 0}));
}

TEST_F(StatusRecordsTone, UndoingTheEventWithTheObjectWritesItAgain) {
    ASSERT_TRUE(m.writeBasicStatus());
    commit();
    // Undo takes the tone object out of the stream, and the manager has to forget that it was ever
    // written. If it did not, the next set would write nothing or an id record for an object that
    // a reader could not find.
    ASSERT_TRUE(m.undoEvent());
    // The stream end has gone back, so the old base no longer marks where the next records start.
    base = m.getCurLength();
    ASSERT_TRUE(m.writeBasicStatus());
    EXPECT_EQ(codes(written()), (std::vector<uint8_t>{8, 36}));
}

TEST_F(StatusRecordsTone, NamesAreCutTo64Bytes) {
    struct Case {
        std::string name;
        std::string stored;
    };
    // Shows that the name is converted first and cut afterwards. 40 characters are 120 bytes in
    // UTF-8 and 80 in the code page, and the cut to 64 keeps 32 whole characters. Cutting the
    // UTF-8 text first would leave only 21.
    std::string kana;
    std::string kanaAnsi;
    for (int k = 0; k < 40; ++k) kana += "\xE3\x81\x82";  // あ
    for (int k = 0; k < 32; ++k) kanaAnsi += "\x82\xA0";  // あ in the system code page
    const Case cases[] = {
        {std::string(70, 'a'), std::string(64, 'a')},
        {std::string(64, 'b'), std::string(64, 'b')},
        {kana, kanaAnsi},
    };
    uint32_t id = 100;
    for (const Case& c : cases) {
        // A new id in each round makes the pattern a new tone, so a full object with its name is
        // written. With the same id an id record could take its place, and that holds no name.
        pat.id = id++;
        pat.name = c.name;
        ASSERT_TRUE(m.writeBasicStatus());
        const std::vector<Packet> ps = written();
        ASSERT_EQ(codes(ps), (std::vector<uint8_t>{8, 36}));
        const Bytes& b = ps[1].body;
        EXPECT_EQ(b[16] | (b[17] << 8), int(c.stored.size()));
        EXPECT_EQ(std::string(b.begin() + 84, b.begin() + 84 + c.stored.size()), c.stored);
        commit();
    }
}

// A tone of this kind is described by numbers instead of pixels: six values of 4 bytes each, from
// offset 52 to 75. With no image the three lengths at 148 are zero and the body ends at 160.
TEST_F(StatusRecordsTone, ScreenToneCarriesItsAttributesAndNoImage) {
    pat.id = 5;
    pat.objType = 1;
    pat.negative = false;
    pat.image = {};
    pat.d = 0.5f;
    pat.attr.pattern = 2;
    pat.attr.dpi = 2.0f;
    pat.attr.line = 1.5f;
    pat.attr.percent = 0.25f;
    pat.attr.degree = -1.0f;
    pat.attr.band = 9;
    pat.attr.genName = true;
    ASSERT_TRUE(m.writeBasicStatus());
    const std::vector<Packet> ps = written();
    ASSERT_EQ(codes(ps), (std::vector<uint8_t>{8, 36}));
    const Bytes& b = ps[1].body;
    ASSERT_EQ(b.size(), 160u);
    EXPECT_EQ(b[14], 1);                                        // screen tone
    EXPECT_EQ(Bytes(b.begin() + 20, b.begin() + 24), le32(1));  // generated name
    const Bytes attrs = {2,    0,    0,    0,    0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0xC0, 0x3F,
                         0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x80, 0xBF, 9,    0,    0,    0};
    EXPECT_EQ(Bytes(b.begin() + 52, b.begin() + 76), attrs);
    EXPECT_EQ(Bytes(b.begin() + 148, b.begin() + 160), Bytes(12, 0));
    commit();
    // Only the zoom differs, so an id record follows. Its flag byte is 2 for a screen tone, and it
    // also carries d as a float: 0.5 is stored as 00 00 00 3F.
    pat.zoom = 50;
    ASSERT_TRUE(m.writeBasicStatus());
    const std::vector<Packet> ids = written();
    ASSERT_EQ(codes(ids), (std::vector<uint8_t>{8, 37}));
    // serial 5, screen tone, flags: screen tone, d 0.5, zoom 50, offset (2, 3)
    EXPECT_EQ(ids[1].body,
              (Bytes{5, 0, 0, 0, 1, 2, 0x00, 0x00, 0x00, 0x3F, 50, 0, 2, 0, 0, 0, 3, 0, 0, 0}));
}

TEST_F(StatusRecordsTone, UnknownPatternKindFailsTheSetAndLeavesTheStream) {
    // Kinds 0 and 1 can be written, 2 cannot. The failure comes late in the set, after the paper
    // colour and the target, so this shows that a set is stored whole or not at all.
    pat.objType = 2;
    paper.canvas = 0x123456;  // a record written before the tone, then taken back
    EXPECT_FALSE(m.writeBasicStatus());
    EXPECT_EQ(m.getCurLength(), base);
    EXPECT_EQ(m.Status(), esRecording);
    // The mark for the paper colour has to go together with the record. If it stayed, the retry
    // below would take the new colour for written and the stream would lack it; with it cleared,
    // record 2 comes out again.
    EXPECT_FALSE(m.isEnbStat(enbPaperColor));
    pat.objType = 0;
    ASSERT_TRUE(m.writeBasicStatus());
    EXPECT_EQ(codes(written()), (std::vector<uint8_t>{2, 8, 36}));
}

TEST_F(StatusRecordsTone, ToneNotInUseWritesNoToneRecord) {
    // The pattern is still selected in the source, but the pen no longer uses it. The change shows
    // in the flags record 12 alone.
    pen.useTone = false;
    ASSERT_TRUE(m.writeBasicStatus());
    EXPECT_EQ(codes(written()), (std::vector<uint8_t>{8, 12}));
}

// ---- gradient ramp ----

class StatusRecordsGrad : public StatusRecords {
  protected:
    // The basic set is written once before gradation is switched on, so the ramp is not in the
    // stream when a test starts. The two slots differ in id, colour and left position, which makes
    // a mix-up between them visible.
    void SetUp() override {
        StatusRecords::SetUp();
        grad.attr.gradType = gtGrade;
        grad.attr.gradMap = gmReturn;
        grad.attr.gradRep = grTimes;
        grad.attr.gradRepCnt = 3;
        sCRSlot a;
        a.enable = 1;
        a.used = 1;
        a.union_ = 0;
        a.opaque = 255;
        a.id = 1;
        a.col = {0x10, 0x20, 0x30, 0};
        a.width = 0x8000;
        a.left = 0;
        a.rate = 0x10000;
        sCRSlot b = a;
        b.id = -2;
        b.col = {0xAA, 0xBB, 0xCC, 255};
        b.left = 0x8000;
        grad.slots = {a, b};
        ASSERT_TRUE(m.writeBasicStatus());
        commit();
    }
};

TEST_F(StatusRecordsGrad, RampWrittenWhenGradationInUseAndOnlyWhenChanged) {
    pen.useGrad = true;
    ASSERT_TRUE(m.writeBasicStatus());
    std::vector<Packet> ps = written();
    ASSERT_EQ(codes(ps), (std::vector<uint8_t>{8, 12, 40}));
    // A head of 12 bytes, then 24 bytes for each slot: enable, used, union, opacity, id, the
    // colour as R, G, B, A, then width, left and rate. Two slots give the slot length 48 and a
    // body of 60 bytes. The id -2 is stored as FE FF FF FF.
    const Bytes expected = {2,    1,    0,    0,    3,    0,   48, 0,    0,    0,
                            0,    0,  // head: kind, map, rep, repCnt 3, slotlen 48
                            1,    1,    0,    255,  1,    0,   0,  0,    0x10, 0x20,
                            0x30, 0,    0,    0x80, 0,    0,   0,  0,    0,    0,
                            0,    0,    1,    0,    1,    1,   0,  255,  0xFE, 0xFF,
                            0xFF, 0xFF, 0xAA, 0xBB, 0xCC, 255, 0,  0x80, 0,    0,
                            0,    0x80, 0,    0,    0,    0,   1,  0};
    EXPECT_EQ(ps[2].body, expected);
    commit();
    ASSERT_TRUE(m.writeBasicStatus());
    EXPECT_EQ(codes(written()), (std::vector<uint8_t>{8}));
    commit();
    // One colour byte is changed inside the same slot list. The ramp is written again, so the
    // manager compares the contents with a copy of its own.
    grad.slots[1].col.R = 0x99;
    ASSERT_TRUE(m.writeBasicStatus());
    EXPECT_EQ(codes(written()), (std::vector<uint8_t>{8, 40}));
    EXPECT_EQ(m.getCurGradGroup(), grad.slots);
}

TEST_F(StatusRecordsGrad, ForcedRampIsWrittenWithoutGradation) {
    ASSERT_FALSE(pen.useGrad);
    // Without gradation in use an unforced call has nothing to do and reports success. Forcing it
    // writes the ramp regardless of the pen, and the set-up has not stored one before.
    ASSERT_TRUE(m.writeGradGroup(false));
    EXPECT_EQ(m.getCurLength(), base);
    ASSERT_TRUE(m.writeGradGroup(true));
    EXPECT_EQ(codes(written()), (std::vector<uint8_t>{40}));
}

// ---- pen shapes ----

class StatusRecordsShape : public StatusRecordsAll {
  protected:
    // Building on the fixture with known values lets these tests use the same record codes as the
    // table above, with the shape record as the only addition.
    void SetUp() override {
        StatusRecordsAll::SetUp();
        shape.id = 9;
        shape.zoom = 120;
        shape.zoomMin = 10;
        shape.zoomMax = 500;
        shape.image = {2, 2, {1, 2, 3, 4}};
        paper.shape = &shape;
    }
    FakeShape shape;
};

TEST_F(StatusRecordsShape, ObjectOnceThenIdRecordsForBothGenerations) {
    ASSERT_TRUE(m.writePen4Status());
    std::vector<Packet> ps = written();
    // The shape object 44 comes directly behind the records 52 and 53 and before the render
    // records. Byte 8 of record 52 says that there is a shape; without one it is 0.
    ASSERT_EQ(codes(ps), (std::vector<uint8_t>{48, 50, 52, 53, 44, 56, 57, 58, 60}));
    EXPECT_EQ(ps[2].body[8], 1);  // the image shape's kind in the pen parameters
    const Bytes& b = ps[4].body;
    ASSERT_GE(b.size(), 40u);
    // serial 9, zoom 120, 0, zoom range 10 .. 500, 8 zero bytes, 2 x 2
    const Bytes head = {9, 0, 0, 0, 120, 0, 0, 0, 10, 0, 0xF4, 0x01, 0, 0, 0, 0,
                        0, 0, 0, 0, 2,   0, 0, 0, 2,  0, 0,    0,    4, 0, 0, 0};
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 32), head);
    // The top byte is widened before the shift. As a plain int, a value of 0x80 or more moved up
    // by 24 bits would run into the sign.
    const uint32_t packed = b[32] | (b[33] << 8) | (b[34] << 16) | (uint32_t(b[35]) << 24);
    const uint32_t mlen = b[36] | (b[37] << 8) | (b[38] << 16) | (uint32_t(b[39]) << 24);
    EXPECT_EQ(mlen, packed + packed % 2);
    ASSERT_EQ(b.size(), 40u + mlen);
    Bytes pixels(4);
    ASSERT_EQ(platform::unpackData(b.data() + 40, packed, pixels.data(), 4), GDLLERR_NOTHING);
    EXPECT_EQ(pixels, shape.image.pixels);
    commit();

    // Generation 5 finds the shape in the stream already.
    ASSERT_TRUE(m.writePen5Status());
    ps = written();
    ASSERT_EQ(codes(ps), (std::vector<uint8_t>{64, 65, 66, 67, 75, 68, 69, 70, 71}));
    EXPECT_EQ(ps[4].body,
              (Bytes{9, 0, 0, 0, 0, 0, 120, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}));
    commit();
    ASSERT_TRUE(m.writePen4Status());
    // With nothing changed the pen set adds no bytes at all, since the target record that comes
    // with each basic set is not part of it.
    EXPECT_EQ(m.getCurLength(), base);
    shape.zoom = 80;
    ASSERT_TRUE(m.writePen4Status());
    ps = written();
    ASSERT_EQ(codes(ps), (std::vector<uint8_t>{45}));
    EXPECT_EQ(ps[0].body[6], 80);
}

TEST_F(StatusRecordsShape, DisabledOrImagelessShapesWriteNoShapeRecord) {
    // The pen has a shape, but it is switched off. The set succeeds and holds the same records as
    // for a pen without a shape.
    shape.enabled = false;
    ASSERT_TRUE(m.writePen4Status());
    EXPECT_EQ(codes(written()), (std::vector<uint8_t>{48, 50, 52, 53, 56, 57, 58, 60}));
}

TEST_F(StatusRecordsShape, ShapeOtherThanAnImageCannotBeWritten) {
    // The map record 48 comes before the shape, so it is already written when the shape fails. It
    // has to be taken back along with its mark, which enbPen4Map shows, and recording goes on.
    shape.shapeType = 2;
    EXPECT_FALSE(m.writePen4Status());
    EXPECT_EQ(m.getCurLength(), base);
    EXPECT_FALSE(m.isEnbStat(enbPen4Map));
    EXPECT_EQ(m.Status(), esRecording);
}

// ---- font records ----

TEST_F(StatusRecords, FontAttributesAlwaysWritten) {
    platform::LOGFONTW lf;
    lf.lfHeight = -12;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    lf.lfCharSet = 128;
    lf.lfFaceName[0] = u'M';
    lf.lfFaceName[1] = u'S';
    ASSERT_TRUE(m.writeFontAttr(lf, 3, 0xFFFE));
    // The same font twice gives two records: font attributes are not compared with the last ones
    // written, unlike the paper and pen records.
    ASSERT_TRUE(m.writeFontAttr(lf, 3, 0xFFFE));
    const std::vector<Packet> ps = written();
    ASSERT_EQ(codes(ps), (std::vector<uint8_t>{34, 34}));
    // The first 92 bytes are the LOGFONTW structure, followed by spacing, leading and 4 zero
    // bytes. Face name characters take two bytes, so M and S stand at 28 and 30. -12 is 0xFFFFFFF4
    // and 700 is 0x2BC, both low byte first.
    Bytes expected(100, 0);
    expected[0] = 0xF4;  // -12
    expected[1] = expected[2] = expected[3] = 0xFF;
    expected[16] = 0xBC;  // 700
    expected[17] = 0x02;
    expected[20] = 1;    // italic
    expected[23] = 128;  // character set
    expected[28] = 'M';
    expected[30] = 'S';
    expected[92] = 3;     // spacing
    expected[94] = 0xFE;  // leading
    expected[95] = 0xFF;
    EXPECT_EQ(ps[0].body, expected);
    EXPECT_EQ(ps[1].body, expected);
}

TEST_F(StatusRecords, FontTextAsUtf16WithItsTerminator) {
    ASSERT_TRUE(m.writeFontText("A\xE3\x81\x82"));  // "Aあ"
    ASSERT_TRUE(m.writeFontText(""));
    const std::vector<Packet> ps = written();
    ASSERT_EQ(codes(ps), (std::vector<uint8_t>{33, 33}));
    // The count in front is in bytes and includes the terminator: two characters and the zero make
    // three units, so 6. An empty text still has its terminator and a count of 2.
    EXPECT_EQ(ps[0].body, (Bytes{6, 0, 0x41, 0, 0x42, 0x30, 0, 0}));
    EXPECT_EQ(ps[1].body, (Bytes{2, 0, 0, 0}));
    EXPECT_EQ(m.getFontText(), "");
    // More than the 16-bit count can say is refused.
    EXPECT_FALSE(m.writeFontText(std::string(32767, 'x')));
    EXPECT_TRUE(m.writeFontText(std::string(32766, 'x')));
}

// ---- a write that cannot be stored ----

TEST(StatusRecordsFull, FailedWriteLeavesTheStreamAsItWas) {
    CWarningLog warnings;
    // The presenter is shared by the whole program and now points at a local object. It has to be
    // put back before the test ends, or later warnings would go to an object that is gone.
    IWarningPresenter* previous = setWarningPresenter(&warnings);
    FakePaper paper;
    FakePen pen;
    FakeRender r4, r5;
    FakeTone tone;
    FakeGrad grad;
    // Segments of 32 bytes, at most three of them.
    CEventMngr m(nullptr, 96, 32);
    m.setPaintSources(&paper, &pen, &r4, &r5, &tone, &grad);
    ASSERT_TRUE(m.startRecording(&pen, &tone, 8, 8));
    m.setMaxStreamLength(96);
    // The basic records take 14 + 6 + 6 + 18 + 14 + 6 + 4 = 68 bytes.
    ASSERT_TRUE(m.writeBasicStatus());
    ASSERT_EQ(m.getCurLength(), 68u);
    ASSERT_TRUE(m.commitEvent());
    const uint32_t len = m.getCurLength();
    Bytes before(len);
    ASSERT_EQ(m.readChunked(0, before.data(), len), len);
    // Of the pen records (4 + 10 + 10 + 24 bytes) the last does not fit behind them.
    EXPECT_FALSE(m.writePenStatus());
    EXPECT_EQ(m.getCurLength(), len);
    Bytes after(len);
    ASSERT_EQ(m.readChunked(0, after.data(), len), len);
    EXPECT_EQ(after, before);
    // The flags record had been stored and was taken back, the effect record could not be stored
    // at all. Neither may count as written.
    EXPECT_FALSE(m.isEnbStat(enbPenFlags));
    EXPECT_FALSE(m.isEnbStat(enbPenEffect));
    // A write fault ends recording.
    EXPECT_NE(m.Status(), esRecording);
    EXPECT_FALSE(warnings.texts.empty());
    setWarningPresenter(previous);
}

// ---- records read back ----

TEST(StatusRecordBodies, ReadBackWhatWasWrittenAndRefuseShortBodies) {
    ByteWriter w;
    SEvPen5StrokeParam p;
    p.flags = 3;
    p.opaque = 999;
    p.version = 2;
    p.smooth = 5;
    p.interpolateType = 1;
    // A reserved field with a value of its own shows that such fields are carried through and not
    // replaced by zero.
    p.resv5 = 0xDEADBEEF;
    p.put(w);
    ASSERT_EQ(w.size(), SEvPen5StrokeParam::cLength);
    ByteReader r(w.data().data(), w.size());
    SEvPen5StrokeParam q;
    ASSERT_TRUE(q.get(r));
    EXPECT_EQ(q.opaque, 999);
    EXPECT_EQ(q.smooth, 5);
    EXPECT_EQ(q.resv5, 0xDEADBEEFu);
    // One byte is missing at the very end, so the earlier fields could all be read. The record
    // must still keep its old values: reading fills it completely or not at all.
    ByteReader shortReader(w.data().data(), w.size() - 1);
    SEvPen5StrokeParam s;
    EXPECT_FALSE(s.get(shortReader));
    EXPECT_EQ(s.opaque, 0);  // untouched

    // Every fixed record writes exactly its length.
    struct Len {
        const char* name;
        uint32_t len;
        size_t written;
    };
    // Writes a record with its default values and answers the bytes it took. Set against cLength,
    // this shows when a field is added to one and not to the other, which would make anyone who
    // steps by the length land inside a record. For the tone and shape objects only the fixed head
    // is measured.
    auto sizeOf = [](const auto& rec) {
        ByteWriter bw;
        rec.put(bw);
        return bw.size();
    };
    const Len lens[] = {
        {"app", SEvAppStat::cLength, sizeOf(SEvAppStat{})},
        {"paper", SEvPaperColor::cLength, sizeOf(SEvPaperColor{})},
        {"bg", SEvBgColor::cLength, sizeOf(SEvBgColor{})},
        {"gradpos", SEvGradPos::cLength, sizeOf(SEvGradPos{})},
        {"gradtype", SEvGradType::cLength, sizeOf(SEvGradType{})},
        {"target", SEvTrgtObj::cLength, sizeOf(SEvTrgtObj{})},
        {"flags", SEvFlags::cLength, sizeOf(SEvFlags{})},
        {"penflags", SEvPenFlags::cLength, sizeOf(SEvPenFlags{})},
        {"penattr", SEvPenAttr::cLength, sizeOf(SEvPenAttr{})},
        {"pensize", SEvPenSize::cLength, sizeOf(SEvPenSize{})},
        {"peneffect", SEvPenEffect::cLength, sizeOf(SEvPenEffect{})},
        {"fontattr", SEvFontAttr::cLength, sizeOf(SEvFontAttr{})},
        {"toneid", SEvToneID::cLength, sizeOf(SEvToneID{})},
        {"shapeid", SEvPen4ShapeID::cLength, sizeOf(SEvPen4ShapeID{})},
        {"map", SEvPen4Map::cLength, sizeOf(SEvPen4Map{})},
        {"color", SEvPen4Color::cLength, sizeOf(SEvPen4Color{})},
        {"param", SEvPen4Param::cLength, sizeOf(SEvPen4Param{})},
        {"attr", SEvPen4Attr::cLength, sizeOf(SEvPen4Attr{})},
        {"mode", SEvPen4RenderMode::cLength, sizeOf(SEvPen4RenderMode{})},
        {"rparam", SEvPen4RenderParam::cLength, sizeOf(SEvPen4RenderParam{})},
        {"opt", SEvPen4RenderOpt::cLength, sizeOf(SEvPen4RenderOpt{})},
        {"stroke4", SEvPen4StrokeParam::cLength, sizeOf(SEvPen4StrokeParam{})},
        {"toneobj", SEvToneObjHead::cLength, sizeOf(SEvToneObjHead{})},
        {"shapeobj", SEvPenShapeObjHead::cLength, sizeOf(SEvPenShapeObjHead{})},
    };
    for (const Len& l : lens) EXPECT_EQ(l.written, l.len) << l.name;
}

TEST(StatusRecordBodies, RecordingTimeInfoBody) {
    SEvInfoSysTime t;
    // The body starts with the length 16 and then holds eight 16-bit fields, with the day of the
    // week ahead of the day of the month. 789 milliseconds are 0x315, stored as 15 03.
    t.time = platform::systemTimeFromUnixMs(951827696789);  // 2000-02-29 12:34:56.789
    ByteWriter w;
    t.put(w);
    // length 16, year 2000, February, Tuesday, 29th, 12:34:56.789
    EXPECT_EQ(w.data(),
              (Bytes{16, 0, 0, 0, 0xD0, 0x07, 2, 0, 2, 0, 29, 0, 12, 0, 34, 0, 56, 0, 0x15, 0x03}));
    ByteReader r(w.data().data(), w.size());
    SEvInfoSysTime back;
    ASSERT_TRUE(back.get(r));
    EXPECT_EQ(back.time.wMilliseconds, 789);
}

TEST(StatusRecordBodies, RecordingTimeOfAnotherLengthIsRefused) {
    // length 15 instead of 16, then 16 bytes of time
    const Bytes body = {15, 0, 0, 0, 0xD0, 0x07, 2, 0, 2, 0, 29, 0, 12, 0, 34, 0, 56, 0, 0, 0};
    ByteReader r(body.data(), body.size());
    SEvInfoSysTime t;
    // A value set beforehand shows whether a refused record was touched. All 16 bytes of time are
    // there, so the wrong length field is the only ground for refusal.
    t.time.wYear = 1999;
    EXPECT_FALSE(t.get(r));
    EXPECT_EQ(t.time.wYear, 1999);
}

TEST(StatusRecordBodies, ToneObjectHeadTakesItsNameLengthAndGeneratedNameFlag) {
    Bytes b(160, 0);
    b[0] = 0x2A;   // serial 42
    b[12] = 8;     // bits
    b[14] = 1;     // screen tone
    b[16] = 3;     // three bytes of the name are used
    b[18] = 2;     // always 2
    b[20] = 0x01;  // name made from the attributes
    b[52] = 7;     // pattern 7
    // The line value is a float at offsets 60 to 63, and its top byte alone makes 0x40000000,
    // which is 2.0.
    b[63] = 0x40;  // line 2.0
    const std::string raw = "abcdef";
    std::copy(raw.begin(), raw.end(), b.begin() + 84);
    b[156] = 0;  // no image follows
    ByteReader r(b.data(), b.size());
    SEvToneObjHead h;
    ASSERT_TRUE(h.get(r));
    EXPECT_EQ(h.serial, 42u);
    EXPECT_EQ(h.objType, 1);
    EXPECT_EQ(h.nameLength, 3);
    // Six letters stand in the name field, but the length says 3. The text is taken by its length
    // and not up to the first zero.
    EXPECT_EQ(h.name, "abc");
    EXPECT_TRUE(h.toneAttr.genName);
    EXPECT_EQ(h.toneAttr.pattern, 7);
    EXPECT_EQ(h.toneAttr.line, 2.0f);
    // The reader has passed the whole fixed part, the unused rest of the name included, and stands
    // where image data would begin.
    EXPECT_EQ(r.pos(), 160u);
}

TEST(StatusRecordBodies, FontTextReadBackAndBadCountsRefused) {
    const Bytes good = {6, 0, 0x41, 0, 0x42, 0x30, 0, 0};  // "Aあ" and its terminator
    ByteReader r(good.data(), good.size());
    SEvFontText t;
    ASSERT_TRUE(t.get(r));
    EXPECT_EQ(t.text, u"A\u3042");
    EXPECT_EQ(r.remaining(), 0u);

    struct Case {
        const char* what;
        Bytes body;
        bool readerOk;  // the reader still usable afterwards
    };
    // In the first four rows the counted bytes exist but make no valid text, so they are consumed
    // and a reader can go on behind them. The fourth row has a zero, but not as its last unit. In
    // the last row 8 bytes are promised and 4 are there, so the reader itself fails.
    const Case bad[] = {
        {"odd count", {3, 0, 0x41, 0, 0}, true},
        {"no room for the terminator", {0, 0}, true},
        {"no terminating zero", {4, 0, 0x41, 0, 0x42, 0}, true},
        {"the last unit no zero", {4, 0, 0, 0, 0x42, 0}, true},
        {"count past the end", {8, 0, 0x41, 0, 0, 0}, false},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.what);
        ByteReader br(c.body.data(), c.body.size());
        SEvFontText f;
        f.text = u"keep";
        EXPECT_FALSE(f.get(br));
        EXPECT_EQ(f.text, u"keep");
        EXPECT_EQ(br.ok(), c.readerOk);
        // Only the counted bytes are taken.
        if (c.readerOk) {
            EXPECT_EQ(br.remaining(), 0u);
        }
    }
}

// rec is written as bytes, and bytes read back whole give a record written as the same bytes
// again; a body one byte short is refused, failing the reader and leaving the record as it
// was.  Answers the record read.
template <class R, class W, class Rd>
R expectRoundTrip(const R& rec, const Bytes& bytes, W write, Rd read) {
    // Comparison goes through the written bytes, so the record types need no equality operator and
    // a field that reading loses shows in the second write.
    ByteWriter w;
    write(w, rec);
    EXPECT_EQ(w.data(), bytes);
    ByteReader r(bytes.data(), bytes.size());
    R back;
    // A fatal assertion can only be used in a function returning void. This one returns the
    // record, so it reports the failure and carries on.
    EXPECT_TRUE(read(r, back));
    EXPECT_EQ(r.remaining(), 0u);
    ByteWriter again;
    write(again, back);
    EXPECT_EQ(again.data(), bytes);

    ByteReader shortReader(bytes.data(), bytes.size() - 1);
    // Starts as a copy of rec, so writing it again after the refused read gives the same bytes
    // only if no field was changed.
    R untouched = rec;
    EXPECT_FALSE(read(shortReader, untouched));
    EXPECT_FALSE(shortReader.ok());
    ByteWriter same;
    write(same, untouched);
    EXPECT_EQ(same.data(), bytes);
    return back;
}

// Adapts records that have put and get members to the helper above, which expects free functions
// like those of the layer head and the filter parameters.
template <class R>
R expectMemberRoundTrip(const R& rec, const Bytes& bytes) {
    return expectRoundTrip(
        rec, bytes, [](ByteWriter& w, const R& x) { x.put(w); },
        [](ByteReader& r, R& x) { return x.get(r); });
}

TEST(StatusRecordBodies, GradientRampReadsTheSlotsItsHeadCounts) {
    // kind 2, map 1, rep 1, repCnt 3, slotlen 24; one slot: enabled, used, union 0, opaque 255,
    // id -2, colour R 0x10 G 0x20 B 0x30 A 0x40, width 0x8000, left 0, rate 0x10000
    const Bytes one = {2, 1,    1, 0,   3,    0,    24,   0,    0,    0,    0,    0,
                       1, 1,    0, 255, 0xFE, 0xFF, 0xFF, 0xFF, 0x10, 0x20, 0x30, 0x40,
                       0, 0x80, 0, 0,   0,    0,    0,    0,    0,    0,    1,    0};
    SEvGradGroup g;
    g.head.kind = 2;
    g.head.map = 1;
    g.head.rep = 1;
    g.head.repCnt = 3;
    g.head.slotlen = 24;
    sCRSlot slot;
    slot.enable = 1;
    slot.used = 1;
    slot.opaque = 255;
    slot.id = -2;
    slot.col = {0x10, 0x20, 0x30, 0x40};
    slot.width = 0x8000;
    slot.rate = 0x10000;
    g.slots = {slot};
    const SEvGradGroup back = expectMemberRoundTrip(g, one);
    EXPECT_EQ(back.head.repCnt, 3);
    EXPECT_EQ(back.slots, g.slots);

    // 30 bytes are not a whole number of slots.
    Bytes odd = one;
    odd[6] = 30;
    // The body is made as long as the head says, 12 + 30 bytes, so it is not refused for being
    // short. 30 leaves 6 bytes over after one slot of 24, and that alone makes it invalid.
    odd.resize(12 + 30, 0);
    ByteReader r(odd.data(), odd.size());
    SEvGradGroup bad;
    EXPECT_FALSE(bad.get(r));
    EXPECT_TRUE(bad.slots.empty());
}

// ---- the filter parameter records and the layer head ----

TEST(FieldRecords, LayerHeadRoundTrip) {
    const Bytes bytes = {
        0x02, 0x00, 0x00, 0x00,                          // index 2
        0x31, 0x00,                                      // flags: visible, dither valid, on
        0x05,                                            // mode
        0xC8,                                            // trans 200
        0x40, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00,  // blkSize 64 x 32
        0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,  // repSize 3 x 4
        0x80, 0x02, 0x00, 0x00, 0xE0, 0x01, 0x00, 0x00,  // imgSize 640 x 480
        0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x00, 0x00, 0x00,  // viewPos (-1, 7)
        0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,  // viewSize 100 x 65536
        0xDD, 0xEE, 0xFF, 0x80,                          // bgCol 0x80FFEEDD
        0x0A, 0x00,                                      // nameLength 10
        0x01, 0x00,                                      // version 1
        0x09, 0x02, 0x01, 0x00,                          // dither, groupLevel, clip, resv1
        0x78, 0x56, 0x34, 0x12,                          // dizSeed 0x12345678
        0x00, 0x00, 0x00, 0x00,                          // resv2
        0xFE, 0xFF, 0xFF, 0xFF,                          // resv3 -2
    };
    // Checks the table itself before it is used: one byte too many or too few in it would
    // otherwise look like an error in the record.
    ASSERT_EQ(bytes.size(), size_t(cKlyHeaderBytes));
    SKlyHeader h;
    h.index = 2;
    h.flags = 0x31;
    h.mode = 5;
    h.trans = 200;
    h.blkSize = {64, 32};
    h.repSize = {3, 4};
    h.imgSize = {640, 480};
    h.viewPos = {-1, 7};
    h.viewSize = {100, 0x10000};
    h.bgCol = 0x80FFEEDD;
    h.nameLength = 10;
    h.version = 1;
    h.dither = 9;
    h.groupLevel = 2;
    h.underLyrClip = 1;
    h.dizSeed = 0x12345678;
    h.resv3 = -2;
    const SKlyHeader back = expectRoundTrip(h, bytes, writeKlyHeader, readKlyHeader);
    EXPECT_EQ(back.index, 2);
    EXPECT_EQ(back.imgSize.x, 640);
    EXPECT_EQ(back.viewPos.X, -1);
    EXPECT_EQ(back.viewSize.y, 0x10000);
    EXPECT_EQ(back.bgCol, 0x80FFEEDDu);
    EXPECT_EQ(back.dizSeed, 0x12345678);
    EXPECT_EQ(back.resv3, -2);
}

TEST(FieldRecords, FloorParametersRoundTrip) {
    const Bytes bytes = {
        0xFD, 0xFF, 0xFF, 0xFF,  // x -3
        0x00, 0x00, 0xC0, 0x3F,  // y 1.5
        0x04, 0x03, 0x02, 0x01,  // z 0x01020304
        0x00, 0x00, 0x00, 0xC0,  // head -2.0
        0x00, 0x00, 0x80, 0x3E,  // pitch 0.25
        0x00, 0x00, 0x00, 0x00,  // bank 0
        0xF4, 0x01, 0x00, 0x00,  // eye2scr 500
        0x64, 0x00, 0x00, 0x00,  // skyheight 100
        0xFF, 0x00, 0x00, 0x00,  // alpha 255
        0x10, 0x20, 0x30, 0x40,  // farcol B, G, R, A
        0x01, 0x00,              // useOrgPic, clear
        0x03, 0x02,              // texEnbFlag, texTypeFlag
        0x01, 0x03, 0x1E,        // drawfar, version 3, maxfar 30
        0x00, 0x01, 0x34, 0x12,  // tex0w 256, tex0h 0x1234
        0x01, 0x00, 0xFF, 0xFF,  // tex1w 1, tex1h 0xFFFF
        0x00, 0x00, 0x00, 0x00,  // resv3
        0xD4, 0xC3, 0xB2, 0xA1,  // resv4 0xA1B2C3D4
    };
    // The fields follow each other without padding. The single bytes end at offset 46, so tex0w
    // begins at the odd offset 47 and the record takes 63 bytes, which a plain copy of an aligned
    // structure would not give.
    ASSERT_EQ(bytes.size(), size_t(cFltFloorParamBytes));
    SFltFloorParam p;
    p.x = -3;
    p.y = 1.5f;
    p.z = 0x01020304;
    p.head = -2.0f;
    p.pitch = 0.25f;
    p.eye2scr = 500;
    p.skyheight = 100;
    p.alpha = 255;
    p.farcol = {0x10, 0x20, 0x30, 0x40};
    p.useOrgPic = true;
    p.texEnbFlag = 3;
    p.texTypeFlag = 2;
    p.drawfar = true;
    p.version = 3;
    p.maxfar = 30;
    p.tex0w = 256;
    p.tex0h = 0x1234;
    p.tex1w = 1;
    p.tex1h = 0xFFFF;
    p.resv4 = 0xA1B2C3D4;
    const SFltFloorParam back = expectRoundTrip(p, bytes, writeFltFloorParam, readFltFloorParam);
    EXPECT_EQ(back.x, -3);
    EXPECT_EQ(back.head, -2.0f);
    // Blue is stored first and is the lowest byte of the word, so 10 20 30 40 reads as 0x40302010.
    EXPECT_EQ(back.farcol.word(), 0x40302010u);
    EXPECT_TRUE(back.useOrgPic);
    EXPECT_FALSE(back.clear);
    EXPECT_EQ(back.tex0h, 0x1234);
    EXPECT_EQ(back.resv4, 0xA1B2C3D4u);

    // A bool byte other than 0 and 1 reads as true.
    Bytes two = bytes;
    // Offset 44 is drawfar: 36 bytes of numbers, 4 of colour, then useOrgPic, clear and the two
    // texture flags come before it.
    two[44] = 2;
    ByteReader r(two.data(), two.size());
    SFltFloorParam t;
    ASSERT_TRUE(readFltFloorParam(r, t));
    EXPECT_TRUE(t.drawfar);
}

TEST(FieldRecords, ColourRangeRecordsRoundTrip) {
    // cnt 2, isVRAM, resv0, resv1, mode -1, resv2, resv3 7
    SColorMask cm;
    cm.cnt = 2;
    cm.isVRAM = true;
    cm.mode = -1;
    cm.resv3 = 7;
    // The flag is a single byte at offset 4, and mode begins at 8. A mode of -1 fills all four of
    // its bytes with 0xFF, which shows its width and sign.
    const SColorMask cmBack = expectRoundTrip(
        cm, Bytes{2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 7, 0, 0, 0},
        writeColorMask, readColorMask);
    EXPECT_EQ(cmBack.mode, -1);
    // B 1, G 2, R 3, A 4, added, range 10, resv2 0x0102
    const SPicCol pc{sBGRA{1, 2, 3, 4}, true, 10, 0x0102};
    const SPicCol pcBack =
        expectRoundTrip(pc, Bytes{1, 2, 3, 4, 1, 10, 0x02, 0x01}, writePicCol, readPicCol);
    EXPECT_EQ(pcBack.col.word(), 0x04030201u);
    EXPECT_TRUE(pcBack.sign);
}

// ---- the calendar clock ----

TEST(SystemTime, FieldsFromUnixTime) {
    struct Case {
        int64_t ms;
        uint16_t y, mo, dow, d, h, mi, s, msec;
    };
    // Weekdays count from Sunday as 0, so 4 is a Thursday. Times before 1970 have to be rounded
    // down: -1 divided by 1000 and cut towards zero would give second 0 of 1970, while the right
    // answer is 999 milliseconds into the last second of 1969. The earliest time is the start of
    // 1601, and 5 milliseconds before it give the same fields.
    const Case cases[] = {
        {0, 1970, 1, 4, 1, 0, 0, 0, 0},                    // a Thursday
        {-1, 1969, 12, 3, 31, 23, 59, 59, 999},            // the millisecond before
        {951827696789, 2000, 2, 2, 29, 12, 34, 56, 789},   // leap day
        {-11644473600000 - 5, 1601, 1, 1, 1, 0, 0, 0, 0},  // clamped to the earliest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        const platform::SYSTEMTIME t = platform::systemTimeFromUnixMs(c.ms);
        EXPECT_EQ(t.wYear, c.y);
        EXPECT_EQ(t.wMonth, c.mo);
        EXPECT_EQ(t.wDayOfWeek, c.dow);
        EXPECT_EQ(t.wDay, c.d);
        EXPECT_EQ(t.wHour, c.h);
        EXPECT_EQ(t.wMinute, c.mi);
        EXPECT_EQ(t.wSecond, c.s);
        EXPECT_EQ(t.wMilliseconds, c.msec);
    }
}

TEST(SystemTime, MachineClockIsAPlausibleUtcTime) {
    const platform::SYSTEMTIME t = platform::systemClock().getSystemTime();
    // The real clock has no fixed answer, so only ranges are checked. The fields are unsigned,
    // which leaves just an upper bound for the hour, while months count from 1 and need both. The
    // test relies on the machine's clock being set to 2020 or later.
    EXPECT_GE(t.wYear, 2020);
    EXPECT_GE(t.wMonth, 1);
    EXPECT_LE(t.wMonth, 12);
    EXPECT_LE(t.wHour, 23);
}

}  // namespace
}  // namespace rectest
