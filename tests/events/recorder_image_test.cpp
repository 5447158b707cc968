// Image packets (pasted images, filter textures) and alpha images (packed coverage).

#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "platform/datapack.h"
#include "tests/events/recorder_fakes.h"

namespace rectest {
namespace {

// An image whose every pixel differs: B = x, G = y, R = x + y, A = 0x80 + x.
void fillImage(TMTC& tc) {
    const sSize s = tc.size();
    for (int32_t y = 0; y < s.y; ++y)
        for (int32_t x = 0; x < s.x; ++x) {
            uint8_t* px = tc.seek(x, y);
            // The casts keep the low byte. In a 200 pixel wide image A wraps to 0 at x = 128, but
            // B and G still tell the pixels apart as long as both sides are at most 256.
            px[0] = uint8_t(x);
            px[1] = uint8_t(y);
            px[2] = uint8_t(x + y);
            px[3] = uint8_t(0x80 + x);
        }
}

// The pixel bytes of tc, rows top to bottom.
Bytes pixelsOf(const TMTC& tc) {
    const sSize s = tc.size();
    Bytes out;
    for (int32_t y = 0; y < s.y; ++y) {
        // Each row is looked up by itself and cut at 4 bytes per pixel, so a gap between rows in
        // memory would not get into the expected bytes.
        const uint8_t* row = tc.seek(0, y);
        out.insert(out.end(), row, row + 4 * s.x);
    }
    return out;
}

// from may equal the size, which gives an empty result, but must not exceed it, or the iterator
// range is invalid.
Bytes tail(const Bytes& b, size_t from) {
    return Bytes(b.begin() + std::ptrdiff_t(from), b.end());
}

// ---- image packets ----

TEST_F(RecorderTest, ImagePacketWithoutHeadOrName) {
    TMTC tc(3, 2);
    fillImage(tc);
    // The mark is taken before the push, so since(mark) walks only what the push wrote.
    // eventPackets then drops groups 0 and 1, which may stand in front of the event itself.
    const uint32_t mark = m.getCurLength();
    ASSERT_TRUE(m.pushEventImage(4, tc, nullptr, "", 2));
    const std::vector<Packet> ev = eventPackets(since(mark));
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].group, 12);
    EXPECT_EQ(ev[0].code, 2);
    // idx, 3 x 2, 32 bits, no head, 24 bytes follow, no name, 24 pixel bytes
    const Bytes head{0x04, 0x00, 3, 0, 0, 0, 2, 0, 0, 0, 32, 0, 24, 0, 0, 0, 0, 0, 24, 0, 0, 0};
    // The two 24s mean different things: the one at offset 12 counts everything behind the 22 byte
    // head, the one at offset 18 only the pixels. They agree here because there is neither a layer
    // head nor a name.
    ASSERT_EQ(ev[0].body.size(), 22u + 24u);
    EXPECT_EQ(Bytes(ev[0].body.begin(), ev[0].body.begin() + 22), head);
    EXPECT_EQ(tail(ev[0].body, 22), pixelsOf(tc));
    // First pixel (0, 0) and the last (2, 1).
    EXPECT_EQ(ev[0].body[22 + 3], 0x80);
    // Pixel (2, 1) is number 1 * 3 + 2 = 5, so it starts 20 bytes into the pixels; its B is x = 2
    // and its R is 2 + 1 = 3.
    EXPECT_EQ(ev[0].body[22 + 20], 2);
    EXPECT_EQ(ev[0].body[22 + 22], 3);
}

TEST_F(RecorderTest, ImagePacketWithLayerHeadAndJapaneseName) {
    TMTC tc(2, 1);
    fillImage(tc);
    SKlyHeader h;
    h.index = 7;
    h.flags = 0x11;
    h.mode = 5;
    h.trans = 200;
    h.imgSize = sSize{2, 1};
    h.bgCol = 0xFF010203;
    // Deliberately not the 6 bytes the name takes. The recorded layer head must repeat this 5 as
    // given, while the packet's own name length at offset 16 is counted from the name.
    h.nameLength = 5;
    h.dizSeed = -2;
    const uint32_t mark = m.getCurLength();
    ASSERT_TRUE(m.pushEventImage(0, tc, &h, "画像", 4));
    const std::vector<Packet> ev = eventPackets(since(mark));
    ASSERT_EQ(ev.size(), 1u);
    const Bytes& b = ev[0].body;
    // extension = 72 + 6 name bytes = 78 (even, no pad); 78 + 8 pixel bytes follow
    ASSERT_EQ(b.size(), 22u + 78u + 8u);
    EXPECT_EQ(b[11], 1);
    // 86 is the 78 byte extension plus 8 pixel bytes, followed by the name's 6 bytes and the 8
    // pixel bytes on their own.
    EXPECT_EQ(Bytes(b.begin() + 12, b.begin() + 22), (Bytes{86, 0, 0, 0, 6, 0, 8, 0, 0, 0}));
    // the layer head at 22: index, flags, mode, trans, ..., imgSize at +24, bgCol at +48,
    // nameLength at +52, dizSeed at +60
    EXPECT_EQ(Bytes(b.begin() + 22, b.begin() + 30), (Bytes{7, 0, 0, 0, 0x11, 0, 5, 200}));
    EXPECT_EQ(Bytes(b.begin() + 46, b.begin() + 54), (Bytes{2, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(Bytes(b.begin() + 70, b.begin() + 76), (Bytes{3, 2, 1, 0xFF, 5, 0}));
    EXPECT_EQ(Bytes(b.begin() + 82, b.begin() + 86), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    // the name U+753B U+50CF and its terminator at 94
    EXPECT_EQ(Bytes(b.begin() + 94, b.begin() + 100), (Bytes{0x3B, 0x75, 0xCF, 0x50, 0, 0}));
    EXPECT_EQ(tail(b, 100), pixelsOf(tc));
}

TEST_F(RecorderTest, ImagesPastedIntoALayerAreRecordedLikeTheOthers) {
    // Codes 0 and 3 carry a pasted image into an existing layer; the same body as code 2.
    for (const uint8_t code : {uint8_t(0), uint8_t(3)}) {
        SCOPED_TRACE(int(code));
        TMTC tc(1, 1);
        fillImage(tc);
        const uint32_t mark = m.getCurLength();
        ASSERT_TRUE(m.pushEventImage(2, tc, nullptr, "", code));
        const std::vector<Packet> ev = eventPackets(since(mark));
        ASSERT_EQ(ev.size(), 1u);
        EXPECT_EQ(ev[0].group, 12);
        EXPECT_EQ(ev[0].code, code);
        // idx 2, 1 x 1, 32 bits, no head, 4 bytes follow, no name, 4 pixel bytes
        const Bytes head{0x02, 0x00, 1, 0, 0, 0, 1, 0, 0, 0, 32, 0, 4, 0, 0, 0, 0, 0, 4, 0, 0, 0};
        ASSERT_EQ(ev[0].body.size(), 22u + 4u);
        EXPECT_EQ(Bytes(ev[0].body.begin(), ev[0].body.begin() + 22), head);
        EXPECT_EQ(tail(ev[0].body, 22), pixelsOf(tc));
    }
}

TEST_F(RecorderTest, ImageWithoutPixelsIsRefused) {
    TMTC empty;
    // The stream is split by body lengths, so even a few bytes left by a refused push would shift
    // every packet behind them. An unchanged length shows that nothing stayed behind.
    const uint32_t len = m.getCurLength();
    EXPECT_FALSE(m.pushEventImage(0, empty, nullptr, "x", 1));
    EXPECT_EQ(m.getCurLength(), len);
}

// Small segments so that one image crosses several of them.
class RecorderSmallSegments : public RecorderTest {
  protected:
    RecorderSmallSegments() : RecorderTest(4096) {}
};

TEST_F(RecorderSmallSegments, LargeImageCrossesSegmentBoundaries) {
    TMTC tc(100, 30);  // 12000 pixel bytes: three boundaries at least
    fillImage(tc);
    const uint32_t mark = m.getCurLength();
    ASSERT_TRUE(m.pushEventImage(1, tc, nullptr, "", 5));
    // Two segments of 4096 hold 8192 bytes, too few for 12000. The bound is a minimum because the
    // image does not start at the beginning of the stream.
    EXPECT_GE(m.getSegCount(), 3);
    const std::vector<Packet> ev = eventPackets(since(mark));
    ASSERT_EQ(ev.size(), 1u);
    // The walker reads the body back in chunks, so the bytes match only if writing and reading
    // both carry on at the right byte across each boundary.
    EXPECT_EQ(tail(ev[0].body, 22), pixelsOf(tc));
    // Recording goes on behind it.
    ASSERT_TRUE(m.pushEventGlobalCmd(4));
}

TEST_F(RecorderTest, LargeImageCrossesTheFirst64KBoundary) {
    TMTC tc(200, 100);  // 80000 bytes
    fillImage(tc);
    const uint32_t mark = m.getCurLength();
    ASSERT_TRUE(m.pushEventImage(0, tc, nullptr, "", 1));
    // 80000 bytes do not fit in one segment of 65536 but do fit in two, so this push must add
    // exactly one segment.
    EXPECT_EQ(m.getSegCount(), 2);
    const std::vector<Packet> ev = eventPackets(since(mark));
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(tail(ev[0].body, 22), pixelsOf(tc));
}

// ---- alpha images ----

// A 16 x 8 channel whose non-zero pixels fill the box (3, 2, 5, 3) with values 1 + x + 10y.
class RecorderAlpha : public RecorderTest {
  protected:
    void SetUp() override {
        // Overriding SetUp replaces the base version, so it has to be called here; without it no
        // sources are attached and recording never starts.
        RecorderTest::SetUp();
        ASSERT_TRUE(ch.Resize(16, 8));
        // The values run from 24 at (3, 2) to 48 at (7, 4). None is zero, so the box found from
        // the coverage is exactly 5 x 3, and all differ, so a swapped row or column shows.
        for (int32_t y = 2; y < 5; ++y)
            for (int32_t x = 3; x < 8; ++x) *ch.seek(x, y) = uint8_t(1 + x + 10 * y);
    }
    // The packed part of an alpha body with its counts at countsAt: m, unpacked, packed.
    void expectPacked(const Bytes& b, size_t countsAt) {
        // The body must hold at least countsAt + 12 bytes; callers assert that before they come
        // here.
        ByteReader r(b.data() + countsAt, 12);
        uint32_t mm = 0, unpacked = 0, packed = 0;
        ASSERT_TRUE(r.u32(mm) && r.u32(unpacked) && r.u32(packed));
        EXPECT_EQ(unpacked, 15u);
        EXPECT_EQ(mm % 2, 0u);
        // The stored length is the packed length rounded up to even: 17 packed bytes give 18, and
        // 18 stay 18.
        EXPECT_EQ(mm, packed + (packed & 1));
        ASSERT_EQ(b.size(), countsAt + 12 + mm);
        if (mm != packed) {
            EXPECT_EQ(b.back(), 0);
        }
        Bytes out(15);
        // Unpacking gets the packed count, not the padded one, so the pad byte is not taken for
        // data.
        ASSERT_EQ(platform::unpackData(b.data() + countsAt + 12, packed, out.data(), out.size()),
                  GDLLERR_NOTHING);
        // Only the box is packed, in rows of 5 bytes, not the full 16 pixel rows of the channel.
        Bytes expected;
        for (int32_t y = 2; y < 5; ++y)
            for (int32_t x = 3; x < 8; ++x) expected.push_back(uint8_t(1 + x + 10 * y));
        EXPECT_EQ(out, expected);
    }
    // EXPECT is used because an ASSERT returns without a value and cannot stand in a function that
    // returns a Packet. If nothing was recorded the caller gets an empty one.
    Packet recorded(uint32_t mark) {
        const std::vector<Packet> ev = eventPackets(since(mark));
        EXPECT_EQ(ev.size(), 1u);
        return ev.empty() ? Packet{} : ev.back();
    }
    TChannel ch;
};

TEST_F(RecorderAlpha, AlphaBody) {
    const uint32_t mark = m.getCurLength();
    const sPos seed{7, -1};
    ASSERT_TRUE(m.pushEventAlpha(1, 2, ch, &seed, matAdd, 9, 0x0102, 1, 0));
    const Packet p = recorded(mark);
    EXPECT_EQ(p.group, 13);
    EXPECT_EQ(p.code, 0);
    // The size is that of the layer in FakeLayers, not of the 16 x 8 channel. The last four
    // numbers are the box of non-zero coverage as x, y, width and height. The head is 42 bytes
    // long, and the three counts of the packed part follow it.
    const Bytes head = B().u16(1)
                           .u16(2)
                           .i32(640)  // the layer's size
                           .i32(480)
                           .i32(7)
                           .i32(-1)
                           .u8(0)  // kind
                           .u8(1)  // matAdd
                           .u8(9)
                           .u8(1)  // op2 before op1
                           .u16(0x0102)
                           .i32(3)
                           .i32(2)
                           .i32(5)
                           .i32(3);
    ASSERT_GE(p.body.size(), 54u);
    EXPECT_EQ(Bytes(p.body.begin(), p.body.begin() + 42), head);
    expectPacked(p.body, 42);
}

TEST_F(RecorderAlpha, KindByCode) {
    // Pairs of code and expected kind. The kind does not follow the code's value: 0 and 4 share
    // kind 0, while 17 gives 3 and 32 gives 6. It is read at offset 20, behind two 16-bit indices,
    // the size and the seed position.
    const std::pair<uint8_t, uint8_t> kinds[] = {{0, 0}, {1, 1}, {4, 0}, {16, 2}, {17, 3}, {32, 6}};
    for (const auto& [code, kind] : kinds) {
        const uint32_t mark = m.getCurLength();
        ASSERT_TRUE(m.pushEventAlpha(0, 0, ch, nullptr, matNew, 0, 0, 0, code));
        const Packet p = recorded(mark);
        EXPECT_EQ(p.code, code);
        EXPECT_EQ(p.body[20], kind) << int(code);
        // no seed position given
        EXPECT_EQ(Bytes(p.body.begin() + 12, p.body.begin() + 20), Bytes(8, 0));
    }
}

TEST_F(RecorderAlpha, AlphaExBody) {
    const uint32_t mark = m.getCurLength();
    // The two positions are recorded in the reverse of their argument order: (-1, -2) comes first
    // in the body, then (5, 6). The size is the 32 x 16 passed in, not the layer's 640 x 480 as in
    // the plain alpha packet.
    ASSERT_TRUE(m.pushEventAlphaEx(1, 2, ch, sPos{5, 6}, sPos{-1, -2}, sSize{32, 16}, matSub, 3,
                                   0x0A0B, 4, 3));
    const Packet p = recorded(mark);
    EXPECT_EQ(p.group, 13);
    EXPECT_EQ(p.code, 3);
    const Bytes head = B().u16(1)
                           .u16(2)
                           .i32(32)
                           .i32(16)
                           .i32(-1)  // ofspos first
                           .i32(-2)
                           .i32(5)
                           .i32(6)
                           .zeros(8)
                           .u8(5)  // kind of code 3
                           .u8(2)
                           .u8(3)
                           .u8(4)
                           .u16(0x0A0B)
                           .zeros(2)
                           .i32(3)
                           .i32(2)
                           .i32(5)
                           .i32(3);
    ASSERT_GE(p.body.size(), 72u);
    EXPECT_EQ(Bytes(p.body.begin(), p.body.begin() + 60), head);
    expectPacked(p.body, 60);

    const uint32_t mark2 = m.getCurLength();
    ASSERT_TRUE(m.pushEventAlphaEx(1, 2, ch, {}, {}, sSize{1, 1}, matNew, 0, 0, 0, 5));
    // In this longer head the kind lies at 36: 4 bytes of indices, 8 each for the size and the two
    // positions, and 8 zeros. Code 5 gives kind 4, while code 3 above gives 5.
    EXPECT_EQ(recorded(mark2).body[36], 4);
}

// A channel of zeros has no box to pack. False means here that there was nothing to record, not
// that a write failed, so the stream must not be marked broken.
TEST_F(RecorderAlpha, EmptyCoverageRecordsNothing) {
    TChannel zero(8, 8);
    const uint32_t len = m.getCurLength();
    EXPECT_FALSE(m.pushEventAlpha(0, 0, zero, nullptr, matNew, 0, 0, 0, 0));
    EXPECT_FALSE(m.pushEventAlphaEx(0, 0, zero, {}, {}, sSize{8, 8}, matNew, 0, 0, 0, 2));
    EXPECT_EQ(m.getCurLength(), len);
    EXPECT_FALSE(m.isStreamBroken());
}

TEST_F(RecorderAlpha, IncompressibleCoverageGetsItsPadByte) {
    // Noise packs to about its own size; whatever the count, m is even and the pad zero.
    TChannel noise(64, 64);
    uint32_t s = 12345;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            // A generator with a fixed start value, wrapping at 32 bits, so each run packs the
            // same noise. The top byte is used because the low bits of such a generator repeat
            // quickly. Setting the lowest bit keeps each pixel above zero, so the box is the full
            // 64 x 64 and the unpacked count is 4096.
            s = s * 134775813u + 1;
            *noise.seek(x, y) = uint8_t((s >> 24) | 1);
        }
    const uint32_t mark = m.getCurLength();
    ASSERT_TRUE(m.pushEventAlpha(0, 0, noise, nullptr, matNew, 0, 0, 0, 4));
    const Packet p = recorded(mark);
    ByteReader r(p.body.data() + 42, 12);
    uint32_t mm = 0, unpacked = 0, packed = 0;
    ASSERT_TRUE(r.u32(mm) && r.u32(unpacked) && r.u32(packed));
    EXPECT_EQ(unpacked, 4096u);
    EXPECT_EQ(mm, packed + (packed & 1));
    EXPECT_EQ(p.body.size(), 54u + mm);
}

TEST_F(RecorderAlpha, ColorRangeRecordThenAlpha) {
    SColorMask cm;
    cm.cnt = 2;
    cm.isVRAM = true;
    const SPicCol cols[2] = {{sBGRA{1, 2, 3, 4}, true, 10, 0}, {sBGRA{5, 6, 7, 8}, false, 255, 0}};
    const uint32_t mark = m.getCurLength();
    ASSERT_TRUE(m.pushEventAlphaColorRange(1, 0, cm, cols, ch, matNew));
    const std::vector<Packet> all = since(mark);
    // A lower bound, which leaves room for status packets between the two; the tests below look at
    // the first and the last packet only.
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0].group, 0);
    EXPECT_EQ(all[0].code, 136);
    // n = 20 + 2 x 8 = 36, the mask head, the two colours
    EXPECT_EQ(all[0].body, (Bytes{36, 0, 0, 0, 2, 0, 0, 0, 1, 0,  0, 0, 0, 0, 0, 0, 0, 0,   0, 0,
                                  0,  0, 0, 0, 1, 2, 3, 4, 1, 10, 0, 0, 5, 6, 7, 8, 0, 255, 0, 0}));
    EXPECT_EQ(all.back().group, 13);
    EXPECT_EQ(all.back().code, 32);
    EXPECT_EQ(all.back().body[20], 6);
    // The colour record is a group 0 packet and does not count as an event, so the whole push adds
    // just one.
    EXPECT_EQ(m.EventCount(), 1u);
}

TEST_F(RecorderAlpha, FontRecordsThenAlpha) {
    platform::LOGFONTW lf;
    lf.lfHeight = -12;
    const uint32_t mark = m.getCurLength();
    ASSERT_TRUE(m.pushEventAlphaFont(0, 1, ch, nullptr, matNew, "文字", lf, 2, 3, 17));
    const std::vector<Packet> all = since(mark);
    ASSERT_GE(all.size(), 3u);
    // The font comes first, then the text, then the alpha packet, so a reader going forward has
    // met both by the time it reaches the image they belong to.
    EXPECT_EQ(all[0].code, 34);
    EXPECT_EQ(all[0].body.size(), 100u);
    EXPECT_EQ(all[1].code, 33);
    // n = 6: U+6587 U+5B57 and the terminator
    EXPECT_EQ(all[1].body, (Bytes{6, 0, 0x87, 0x65, 0x57, 0x5B, 0, 0}));
    EXPECT_EQ(all.back().group, 13);
    EXPECT_EQ(all.back().code, 17);
    EXPECT_EQ(all.back().body[20], 3);
}

// ---- floor filter ----

TEST_F(RecorderTest, FloorFilterTexturesThenPacket) {
    TMTC tex(2, 2);
    fillImage(tex);
    SFltFloor f;
    f.sfloor.x = -3;
    f.sfloor.farcol = sBGRA{9, 8, 7, 6};
    f.sfloor.version = 3;
    f.sfloor.maxfar = 30;
    // One bit per texture, and a texture is in use only when its bit is set in both flags: 3 & 1 =
    // 1, so only texture 0 is, and only packet 128 is expected, not 129.
    f.sfloor.texEnbFlag = 3;
    f.sfloor.texTypeFlag = 1;  // texture 1 is enabled but not of the type in use
    f.sfloor.tex0w = 2;
    f.sfloor.tex1h = 0x1234;
    f.sfloor.resv4 = 0xA0B0C0D0;
    f.stex[0].dpi = 72;
    // The filter only borrows the image, so tex has to live until the push is done.
    f.stex[0].tc = &tex;
    f.stex[0].path = "/t/a.png";
    f.stex[1].dpi = 350;  // no image: not written
    const uint32_t mark = m.getCurLength();
    const uint32_t events = m.EventCount();
    ASSERT_TRUE(m.pushEventFilterFloor(1, 2, f));
    // However many texture packets go in front, the push counts as one event.
    EXPECT_EQ(m.EventCount(), events + 1);
    const std::vector<Packet> all = since(mark);
    ASSERT_TRUE(hasPacket(all, 0, 128));
    EXPECT_FALSE(hasPacket(all, 0, 129));
    for (const Packet& p : all) {
        if (p.group == 0 && p.code == 128) {
            // name: 8 characters + terminator = 18 bytes
            EXPECT_EQ(Bytes(p.body.begin() + 16, p.body.begin() + 18), (Bytes{18, 0}));
            EXPECT_EQ(tail(p.body, 22 + 18), pixelsOf(tex));
        }
    }
    // The filter packet closes the push, behind the texture it uses.
    const Packet& last = all.back();
    EXPECT_EQ(last.group, 38);
    EXPECT_EQ(last.code, 99);
    ASSERT_EQ(last.body.size(), 50u + 63u);
    // Both dpi values are in the head, at 18 and 20, even though texture 1 is not in use: 350 is
    // 0x015E and is stored as 5E 01.
    EXPECT_EQ(Bytes(last.body.begin(), last.body.begin() + 22),
              (Bytes{1, 0, 2, 0, 63, 0, 1, 0, 63, 0, 0, 0, 0, 0, 0, 0, 0, 0, 72, 0, 0x5E, 0x01}));
    const Bytes prm = tail(last.body, 50);
    EXPECT_EQ(Bytes(prm.begin(), prm.begin() + 4), (Bytes{0xFD, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Bytes(prm.begin() + 36, prm.begin() + 40), (Bytes{9, 8, 7, 6}));
    EXPECT_EQ(prm[45], 3);
    EXPECT_EQ(prm[46], 30);
    // The 63 parameter bytes have no alignment gaps: 16-bit sizes start at the odd offsets 47 and
    // 53, and a 32-bit value starts at 59. Copying a normally aligned structure would put them
    // elsewhere.
    EXPECT_EQ(Bytes(prm.begin() + 47, prm.begin() + 49), (Bytes{2, 0}));
    EXPECT_EQ(Bytes(prm.begin() + 53, prm.begin() + 55), (Bytes{0x34, 0x12}));
    EXPECT_EQ(Bytes(prm.begin() + 59, prm.begin() + 63), (Bytes{0xD0, 0xC0, 0xB0, 0xA0}));
}

TEST_F(RecorderTest, FloorFilterWritesOnlyTheTexturesInUse) {
    TMTC tex(2, 2);
    fillImage(tex);
    struct Case {
        uint8_t enb, type;
        bool tex1Image;
        bool ok, packet128, packet129;
    };
    // The expected packets follow enb & type: 1 & 0 and 0 & 1 give none, 2 & 2 gives texture 1
    // alone, 3 & 3 gives both. In the last case texture 0 has its image, yet packet 128 must be
    // absent as well, because the failure of texture 1 undoes the whole push.
    const Case cases[] = {
        // Enabled but not of the type in use: no image packet, though the image is there.
        {1, 0, true, true, false, false},
        {0, 1, true, true, false, false},
        {2, 2, true, true, false, true},
        {3, 3, true, true, true, true},
        // Texture 1 in use without an image: the push stops and takes back what it wrote.
        {3, 3, false, false, false, false},
    };
    for (const Case& c : cases) {
        SFltFloor f;
        f.sfloor.texEnbFlag = c.enb;
        f.sfloor.texTypeFlag = c.type;
        f.stex[0].tc = &tex;
        f.stex[1].tc = c.tex1Image ? &tex : nullptr;
        const uint32_t mark = m.getCurLength();
        EXPECT_EQ(m.pushEventFilterFloor(0, 0, f), c.ok);
        // After a failed push this walk also checks that whatever remains behind the mark still
        // splits into whole packets.
        const std::vector<Packet> all = since(mark);
        EXPECT_EQ(hasPacket(all, 0, 128), c.packet128) << int(c.enb) << " " << int(c.type);
        EXPECT_EQ(hasPacket(all, 0, 129), c.packet129) << int(c.enb) << " " << int(c.type);
        EXPECT_EQ(hasPacket(all, 38, 99), c.ok);
    }
}

}  // namespace
}  // namespace rectest
