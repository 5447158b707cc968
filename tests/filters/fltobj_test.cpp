// The filter parameter records: their initial values, comparisons, bytes in the event stream,
// the complex event head and the refusal of records no filter can use.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "base/bytebuffer.h"
#include "filters/fltobj.h"
#include "paint/gradsetfile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The writer function is a parameter, so one helper serves the different record types. The bytes
// are returned by value and outlive the local ByteWriter.
template <class R, class W>
Bytes bytesOf(const R& rec, W write) {
    ByteWriter w;
    write(w, rec);
    return w.data();
}

// ---- initial values ---------------------------------------------------------------------------

TEST(FltObjInit, SlotRecordsAndCustomKernel) {
    // The slots start out different from zero, so a slot that the init function forgot would show
    // up in the loop below.
    sFltObj6 r6 = {LDATA(1), LDATA(2), LDATA(3), LDATA(4), LDATA(5), LDATA(6)};
    initFltObj6(r6);
    for (const LDATA& d : {r6.data0, r6.data1, r6.data2, r6.data3, r6.data4, r6.data5})
        EXPECT_EQ(d.all, 0);
    sFltObj2 r2 = {LDATA(7), LDATA(8)};
    initFltObj2(r2);
    // The OR of the slots is zero exactly when each slot is zero, so one check covers the whole
    // record.
    EXPECT_EQ(r2.data0.all | r2.data1.all, 0);
    sFltObj4 r4 = {LDATA(7), LDATA(8), LDATA(9), LDATA(10)};
    initFltObj4(r4);
    EXPECT_EQ(r4.data0.all | r4.data1.all | r4.data2.all | r4.data3.all, 0);

    SFltCustom c;
    for (int32_t& m : c.matrix) m = 5;
    c.scale = 0;
    c.offset = 9;
    initFltCustom(c);
    for (int32_t m : c.matrix) EXPECT_EQ(m, 0);
    // The scale is the one field that does not go to 0: an initialised kernel has 25 zero weights,
    // scale 1 and offset 0.
    EXPECT_EQ(c.scale, 1);
    EXPECT_EQ(c.offset, 0);
}

TEST(FltObjInit, ComplexKeepsItsReservedWords) {
    sFltObjComplex rec;
    rec.resv0 = 0x11111111;
    rec.resv1 = 0x22222222;
    rec.data3 = LDATA(5);
    rec.data7 = LDATA(6);
    const uint8_t block[1] = {0};
    rec.data = block;
    // Init sets the lengths, clears the slots and drops the block pointer, but leaves the reserved
    // words alone. A caller must therefore set data and the slots after this call, not before it.
    initFltObjComplex(rec, 1, 108);
    EXPECT_EQ(rec.allLen, 108);
    EXPECT_EQ(rec.count, 1);
    EXPECT_EQ(rec.eachLen, 108);
    EXPECT_EQ(rec.resv0, 0x11111111u);
    EXPECT_EQ(rec.resv1, 0x22222222u);
    EXPECT_EQ(rec.data3.all, 0);
    EXPECT_EQ(rec.data7.all, 0);
    EXPECT_EQ(rec.data, nullptr);
    // The product is a uint16_t: 300 x 300 = 90000 keeps its low 16 bits, 24464.
    initFltObjComplex(rec, 300, 300);
    // 90000 - 65536 = 24464. The count and the length of one item are not limited here, so a
    // caller has to keep their product below 65536.
    EXPECT_EQ(rec.allLen, 24464);
}

TEST(FltObjInit, GradientMapFloorAndColourMask) {
    sFltObjGradientMap g;
    // Both flags are set to the opposite of their initial values. Protect starts as true, so
    // clearing the record to zero would not be enough.
    g.reverse = true;
    g.protect = false;
    g.attr.gradRepCnt = 9;
    g.attr.enbAttr = true;
    initFltObjGradientMap(g);
    EXPECT_EQ(g.crsg, nullptr);
    EXPECT_FALSE(g.attr.enbAttr);
    EXPECT_EQ(g.attr.gradType, gtLinear);
    EXPECT_EQ(g.attr.gradMap, gmNormal);
    EXPECT_EQ(g.attr.gradRep, grTimes);
    EXPECT_EQ(g.attr.gradRepCnt, 1);
    EXPECT_FALSE(g.reverse);
    EXPECT_TRUE(g.protect);

    SFltFloor f;
    f.sfloor.x = 5;
    f.sfloor.version = 3;
    f.sfloor.resv4 = 1;
    f.stex[1].dpi = 72;
    f.stex[1].path = "/a.png";
    initFltFloor(f);
    ByteWriter w;
    writeFltFloorParam(w, f.sfloor);
    // The floor record takes 63 bytes, and all but the two set below must be zero. Unlike the
    // complex record, its reserved field is cleared too, as resv4 was set to 1 above.
    Bytes expect(63, 0);
    expect[44] = 1;   // drawfar
    expect[46] = 30;  // maxfar
    EXPECT_EQ(w.data(), expect);
    // The second texture was given a dpi and a path above, so the loop shows that init reaches
    // both entries and not just the first.
    for (const SFltTexture& t : f.stex) {
        EXPECT_EQ(t.dpi, 0);
        EXPECT_EQ(t.tc, nullptr);
        EXPECT_TRUE(t.path.empty());
    }

    SColorMask m;
    m.cnt = 3;
    m.isVRAM = true;
    m.mode = 2;
    m.resv3 = 4;
    initColorMaskParam(m);
    ByteWriter mw;
    writeColorMask(mw, m);
    // Comparing the written bytes covers the reserved field along with the named ones: 20 bytes,
    // all zero.
    EXPECT_EQ(mw.data(), Bytes(20, 0));
}

TEST(FltObjInit, TextureInUseNeedsBothFlags) {
    struct Case {
        uint8_t enb, type;
        bool tex0, tex1;
    };
    // Bit 0 of both flags belongs to texture 0 and bit 1 to texture 1. With enable 2 and type 3
    // just texture 1 is in use, since bit 0 is missing from the enable flag. 0xFC has neither bit,
    // so the higher bits do not count.
    const Case cases[] = {
        {0, 0, false, false}, {1, 0, false, false},       {0, 1, false, false},
        {1, 1, true, false},  {3, 2, false, true},        {2, 3, false, true},
        {3, 3, true, true},   {0xFC, 0xFC, false, false},
    };
    for (const Case& c : cases) {
        SFltFloorParam p;
        p.texEnbFlag = c.enb;
        p.texTypeFlag = c.type;
        EXPECT_EQ(hasTexture0(p), c.tex0) << int(c.enb) << " " << int(c.type);
        EXPECT_EQ(hasTexture1(p), c.tex1) << int(c.enb) << " " << int(c.type);
    }
}

// ---- comparisons ------------------------------------------------------------------------------

TEST(FltObjEqual, EverySlotCounts) {
    const sFltObj6 a = {LDATA(1), LDATA(2), LDATA(3), LDATA(4), LDATA(5), LDATA(6)};
    EXPECT_TRUE(equalFltObj6(a, a));
    // Records that differ in one slot only, each slot in turn (the last one included).
    for (int i = 0; i < 6; ++i) {
        // A fresh copy in each round keeps the difference to a single slot.
        sFltObj6 b = a;
        LDATA* slot[6] = {&b.data0, &b.data1, &b.data2, &b.data3, &b.data4, &b.data5};
        // Flipping the top bit turns 1 into 0x80000001. The low bits stay equal, so a comparison
        // that looked at part of the slot would miss the change.
        slot[i]->all ^= int32_t(0x80000000u);
        EXPECT_FALSE(equalFltObj6(a, b)) << "slot " << i;
    }
    const sFltObj4 c = {LDATA(1), LDATA(2), LDATA(3), LDATA(4)};
    sFltObj4 d = c;
    EXPECT_TRUE(equalFltObj4(c, d));
    d.data3 = LDATA(0);
    EXPECT_FALSE(equalFltObj4(c, d));
    // Bitwise: +0.0 and -0.0 are different slots.
    const sFltObj2 e = {LDATA::fromFloat(0.0f), LDATA(0)};
    const sFltObj2 f = {LDATA::fromFloat(-0.0f), LDATA(0)};
    EXPECT_FALSE(equalFltObj2(e, f));
    EXPECT_TRUE(equalFltObj2(e, e));
}

TEST(FltObjEqual, LightsCompareNumbersAndSkipReservedWords) {
    SFltLight a;
    a.kind = flkWarm;
    a.power = 100;
    a.color = sBGRA{1, 2, 3, 255};
    a.range = 50;
    a.posx = 0.5f;
    a.theta = 0.0f;
    a.wide = 30;
    // The copy is taken again before most of the later changes, so that each expected inequality
    // has a single cause.
    SFltLight b = a;
    b.resv1 = 1;
    b.resv4 = 0xFFFFFFFF;
    EXPECT_TRUE(equalFltLight(a, b));
    // floats are compared as numbers: -0.0 equals 0.0.
    b.theta = -0.0f;
    EXPECT_TRUE(equalFltLight(a, b));
    b = a;
    b.color.A = 254;
    EXPECT_FALSE(equalFltLight(a, b));
    b = a;
    b.wide = 31;
    EXPECT_FALSE(equalFltLight(a, b));
    b = a;
    b.posy = 1e-7f;
    // There is no tolerance: a position that differs by 1e-7 makes the lights unequal, although
    // -0.0 and 0.0 are equal.
    EXPECT_FALSE(equalFltLight(a, b));

    SFltLight z = a;
    // The record starts as a copy of a filled light, so the 56 zero bytes come from init and not
    // from fresh memory.
    initFltLight(z);
    ByteWriter w;
    writeFltLight(w, z);
    EXPECT_EQ(w.data(), Bytes(56, 0));
}

// ---- bytes ------------------------------------------------------------------------------------

TEST(FltObjBytes, SlotRecords) {
    const sFltObj2 r2 = {LDATA(-2), LDATA::fromWords(0x1234, 0xABCD)};
    // Slots are written low byte first. -2 becomes FE FF FF FF, and of the two words the first is
    // the low half: 34 12, then CD AB.
    EXPECT_EQ(bytesOf(r2, writeFltObj2), (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0xCD, 0xAB}));
    // 1.5 is 0x3FC00000.
    const sFltObj4 r4 = {LDATA::fromFloat(1.5f), LDATA::fromBytes(1, 2, 3, 4), LDATA(0), LDATA(-1)};
    EXPECT_EQ(bytesOf(r4, writeFltObj4),
              (Bytes{0, 0, 0xC0, 0x3F, 1, 2, 3, 4, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    const sFltObj6 r6 = {LDATA(1), LDATA(0), LDATA(0), LDATA(256), LDATA(0), LDATA(0x01020304)};
    // Six slots of four bytes. The fourth slot starts at byte 12, so its 256 puts a 1 in byte 13.
    // The sixth starts at byte 20 and holds 04 03 02 01.
    Bytes e6(24, 0);
    e6[0] = 1;
    e6[13] = 1;
    e6[20] = 4;
    e6[21] = 3;
    e6[22] = 2;
    e6[23] = 1;
    EXPECT_EQ(bytesOf(r6, writeFltObj6), e6);

    // And back.
    ByteReader r(e6.data(), e6.size());
    sFltObj6 back;
    // The reader gets the bytes set by hand, not the writer's output, so an error made alike in
    // both directions could not cancel out.
    ASSERT_TRUE(readFltObj6(r, back));
    EXPECT_TRUE(equalFltObj6(back, r6));
}

TEST(FltObjBytes, CustomKernel) {
    SFltCustom c;
    initFltCustom(c);
    c.matrix[0] = 1;
    c.matrix[12] = -1;
    c.matrix[24] = 0x100;
    c.scale = 9;
    c.offset = -3;
    // The 25 weights fill bytes 0 to 99, the scale follows at 100 and the offset at 104. Weight 12
    // starts at 48 and weight 24 at 96, so its 0x100 shows in byte 97. The offset -3 is FD FF FF
    // FF.
    Bytes e(108, 0);
    e[0] = 1;
    for (int i = 48; i < 52; ++i) e[i] = 0xFF;
    e[97] = 1;
    e[100] = 9;
    e[104] = 0xFD;
    e[105] = e[106] = e[107] = 0xFF;
    EXPECT_EQ(bytesOf(c, writeFltCustom), e);
    ByteReader r(e.data(), e.size());
    SFltCustom back;
    ASSERT_TRUE(readFltCustom(r, back));
    EXPECT_EQ(back.matrix[12], -1);
    EXPECT_EQ(back.matrix[24], 256);
    EXPECT_EQ(back.offset, -3);
}

TEST(FltObjBytes, Light) {
    SFltLight l;
    l.kind = flkSpot;
    l.power = 150;
    l.color = sBGRA{1, 2, 3, 255};
    l.range = 100;
    l.posx = 0.5f;   // 0x3F000000
    l.posy = 0.25f;  // 0x3E800000
    l.posz = 30;
    l.theta = -1.0f;  // 0xBF800000
    l.phi = 0;
    l.wide = 45;
    // Ten fields of four bytes come first, in the order set above, with posz and wide as integers
    // and the colour as its B, G, R, A bytes. The reserved words fill the last 16 bytes, 40 to 55,
    // with zeros.
    const Bytes e = {2,    0, 0, 0,    150,  0,  0, 0, 1, 2, 3, 255,  100,  0, 0, 0, 0, 0,  0,
                     0x3F, 0, 0, 0x80, 0x3E, 30, 0, 0, 0, 0, 0, 0x80, 0xBF, 0, 0, 0, 0, 45, 0,
                     0,    0, 0, 0,    0,    0,  0, 0, 0, 0, 0, 0,    0,    0, 0, 0, 0, 0};
    ASSERT_EQ(e.size(), 56u);
    EXPECT_EQ(bytesOf(l, writeFltLight), e);
    ByteReader r(e.data(), e.size());
    SFltLight back;
    ASSERT_TRUE(readFltLight(r, back));
    EXPECT_TRUE(equalFltLight(back, l));
}

// ---- hostile records --------------------------------------------------------------------------

TEST(FltObjHostile, ShortRecordsAreRefusedWhole) {
    // 23 bytes are one short of a six-slot record. Five slots could be read, yet the record must
    // stay as it was, so a reader may not store slots until it has them all.
    const Bytes b(23, 0x5A);
    ByteReader r(b.data(), b.size());
    sFltObj6 rec = {LDATA(1), LDATA(2), LDATA(3), LDATA(4), LDATA(5), LDATA(6)};
    const sFltObj6 before = rec;
    EXPECT_FALSE(readFltObj6(r, rec));
    EXPECT_TRUE(equalFltObj6(rec, before));
    ByteReader r2(b.data(), 107 > b.size() ? b.size() : 107);
    SFltCustom c;
    c.scale = 4;
    EXPECT_FALSE(readFltCustom(r2, c));
    EXPECT_EQ(c.scale, 4);
}

TEST(FltObjHostile, LightsOfNoKindOrNoNumberAreRefused) {
    SFltLight good;
    good.kind = flkPoint;
    good.power = 100;
    good.range = 100;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        int32_t kind;
        float posx, theta, phi;
        bool ok;
    };
    // A kind must be at least 0 and below flkMaxNum, and the three floats must be finite. Their
    // range is not limited: position 2.0 and the angle -3.0 pass.
    const Case cases[] = {
        {flkPoint, 0.5f, 0, 0, true},    {flkSpot, 2.0f, -3.0f, 1.5f, true},
        {flkMaxNum, 0.5f, 0, 0, false},  {-1, 0.5f, 0, 0, false},
        {flkWarm, nan, 0, 0, false},     {flkWarm, 0.5f, inf, 0, false},
        {flkWarm, 0.5f, 0, -inf, false},
    };
    for (const Case& c : cases) {
        SFltLight l = good;
        l.kind = c.kind;
        l.posx = c.posx;
        l.theta = c.theta;
        l.phi = c.phi;
        ByteWriter w;
        // The writer does not check the light, so bad kinds and numbers reach the bytes and it is
        // the reader that has to refuse them.
        writeFltLight(w, l);
        ByteReader r(w.data().data(), w.size());
        SFltLight out;
        // The 7 is a marker: it must survive a refused read, which shows that nothing was stored
        // in out.
        out.power = 7;
        EXPECT_EQ(readFltLight(r, out), c.ok) << c.kind << " " << c.posx;
        if (!c.ok) {
            EXPECT_EQ(out.power, 7);
        }
    }
}

// ---- the complex head -------------------------------------------------------------------------

TEST(FltComplexHead, BuiltFromTheRecord) {
    sFltObjComplex rec;
    rec.resv0 = 7;
    rec.resv1 = 8;
    initFltObjComplex(rec, 1, 56);
    rec.allLen = 999;  // not copied: the head takes count x eachLen
    rec.data0 = LDATA(int32_t(0xFF808080));
    rec.data1 = LDATA(-20);
    rec.data7 = LDATA(77);
    const SEvFilterComplex h = makeEvFilterComplex(rec, 3, 1);
    EXPECT_EQ(h.layer, 3);
    EXPECT_EQ(h.select, 1);
    EXPECT_EQ(h.allLen, 56);
    EXPECT_EQ(h.count, 1);
    EXPECT_EQ(h.eachLen, 56);
    // The record's reserved words are 7 and 8, but the head gets zeros, so stale values do not
    // reach the event.
    EXPECT_EQ(h.resv0, 0u);
    EXPECT_EQ(h.resv1, 0u);
    EXPECT_EQ(h.data[0].bits(), 0xFF808080u);
    EXPECT_EQ(h.data[1].all, -20);
    for (int i = 2; i < 7; ++i) EXPECT_EQ(h.data[i].all, 0);
    EXPECT_EQ(h.data[7].all, 77);
}

TEST(FltComplexHead, WhatThePlayerTakesBack) {
    struct Case {
        uint8_t code;
        uint16_t allLen, count, eachLen;
        bool ok;
    };
    // Codes 39 and 74 take one item of 56 bytes, code 51 one of 108, codes 40 and 99 one of 63.
    // Code 54 takes a single item of free length, even 0. Two items are refused even where the
    // product fits, as in 2 x 150 = 300, and 63 against 1 x 62 is refused because the lengths
    // disagree.
    const Case cases[] = {
        {39, 56, 1, 56, true},   {74, 56, 1, 56, true},    {39, 112, 2, 56, false},
        {74, 55, 1, 55, false},  {51, 108, 1, 108, true},  {51, 56, 1, 56, false},
        {54, 300, 1, 300, true}, {54, 300, 2, 150, false}, {54, 0, 1, 0, true},
        {99, 63, 1, 63, true},   {40, 63, 1, 63, true},    {99, 64, 1, 64, false},
        {99, 63, 1, 62, false},  {16, 56, 1, 56, false},   {0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SEvFilterComplex h;
        h.allLen = c.allLen;
        h.count = c.count;
        h.eachLen = c.eachLen;
        EXPECT_EQ(acceptFltComplexHead(c.code, h), c.ok)
            << int(c.code) << " " << c.allLen << " " << c.count << " " << c.eachLen;
    }
}

// A complex packet body: the 50-byte head, then extra bytes of block.
Bytes complexBody(uint16_t allLen, uint16_t count, uint16_t eachLen, size_t blockBytes) {
    // The head is five 16-bit words, two reserved 32-bit words and eight slots: 10 + 8 + 32 = 50
    // bytes. The lengths in it are independent of blockBytes, so a test can build a head that
    // promises more than follows.
    ByteWriter w;
    w.u16(2);  // layer
    w.u16(1);  // select
    w.u16(allLen);
    w.u16(count);
    w.u16(eachLen);
    w.u32(0);
    w.u32(0);
    // Slot 1 holds -5 and the others 0, which shows a reader that starts the slots at the wrong
    // place.
    for (int i = 0; i < 8; ++i) w.i32(i == 1 ? -5 : 0);
    for (size_t i = 0; i < blockBytes; ++i) w.u8(uint8_t(i));
    return w.data();
}

TEST(FltComplexHead, EventReadTakesHeadAndBlockOrNothing) {
    const Bytes good = complexBody(108, 1, 108, 108);
    ByteReader r(good.data(), good.size());
    SEvFilterComplex h;
    std::vector<uint8_t> block;
    ASSERT_TRUE(readFltComplexEvent(r, 51, h, block));
    EXPECT_EQ(h.layer, 2);
    EXPECT_EQ(h.select, 1);
    EXPECT_EQ(h.data[1].all, -5);
    ASSERT_EQ(block.size(), 108u);
    // Byte i of the block has the value i, so the last byte proves that the block starts right
    // after the head and is taken to its end.
    EXPECT_EQ(block[107], 107);

    struct Case {
        uint8_t code;
        Bytes body;
    };
    const Case bad[] = {
        {51, complexBody(108, 1, 108, 107)},           // block cut short
        {51, Bytes(good.begin(), good.begin() + 49)},  // head cut short
        {39, complexBody(108, 1, 108, 108)},           // a light is 56 bytes
        {54, complexBody(0xFFFF, 1, 0xFFFF, 16)},      // a block far beyond the bytes left
        {60, complexBody(56, 1, 56, 56)},              // not a complex code
    };
    for (const Case& c : bad) {
        ByteReader br(c.body.data(), c.body.size());
        SEvFilterComplex hb;
        // The layer 9 and the two bytes in bb are markers. Both must survive, so head and block
        // are handed over together, after all checks have passed.
        hb.layer = 9;
        std::vector<uint8_t> bb = {1, 2};
        EXPECT_FALSE(readFltComplexEvent(br, c.code, hb, bb))
            << int(c.code) << " " << c.body.size();
        EXPECT_EQ(hb.layer, 9);
        EXPECT_EQ(bb.size(), 2u);
    }
}

}  // namespace

// ---- the gradient map read back from its event ------------------------------------------------

namespace gradmap {

// A refreshed ramp of n stops: stop i grey 255 * i / (n - 1) of width 0x100 + i, opacity
// 255 - i % 7.
std::unique_ptr<CColorSlotGroup> rampOf(int32_t n) {
    // n must be at least 2, because the grey value divides by n - 1. For n = 17, stop 8 has grey
    // 255 * 8 / 16 = 127, width 0x108 and opacity 255 - 1 = 254.
    auto g = std::make_unique<CColorSlotGroup>();
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t v = uint8_t(255 * i / (n - 1));
        EXPECT_TRUE(g->setColor(i, sRGBA{v, v, v, 255}, 0x100 + i, uint8_t(255 - i % 7)));
    }
    // The refresh comes after the last stop is set; the tests expect a packed ramp before they
    // write it to a chunk.
    g->refresh();
    return g;
}

// The chunk of the ramp as a gradient map event carries it.
Bytes chunkOf(const CColorSlotGroup& g, const SGradAttr& attr) {
    ByteWriter w;
    EXPECT_EQ(writeGradChunk(w, g, attr), 0);
    return w.data();
}

SEvFilterComplex headOf(const Bytes& chunk, uint8_t reverse) {
    sFltObjComplex rec;
    // The length has to fit 16 bits. With 52 bytes ahead of the slots and 24 for each slot, 256
    // stops give 6196 bytes.
    initFltObjComplex(rec, 1, uint16_t(chunk.size()));
    // The low byte of slot 1 carries the reverse flag. Protect is not taken from the head but
    // passed to the read function by its caller.
    rec.data1 = LDATA::fromBytes(reverse, 1, 0, 0);
    return makeEvFilterComplex(rec, 0, 0);
}

}  // namespace gradmap

TEST(FltGradientMapEvent, EveryStopOfTheChunkComesBack) {
    SGradAttr attr;
    attr.enbAttr = true;
    attr.gradType = gtRot;
    attr.gradMap = gmReturn;
    attr.gradRep = grEndless;
    attr.gradRepCnt = 3;
    // Fewer, just more, and many more stops than a fixed group of 16 would hold.
    for (const int32_t n : {2, 17, 256}) {
        const std::unique_ptr<CColorSlotGroup> src = gradmap::rampOf(n);
        ASSERT_TRUE(src->isPacked());
        const Bytes chunk = gradmap::chunkOf(*src, attr);
        // The number of stops can be told from the chunk alone, before a ramp exists, so the ramp
        // can be made large enough at once.
        EXPECT_EQ(gradChunkSlotCount(chunk), n);
        for (const bool protect : {false, true}) {
            SFltGradientMapPlay play;
            // The reverse byte is always the opposite of protect, so a reader that mixed up the
            // two flags would fail in both rounds.
            ASSERT_TRUE(readFltGradientMapEvent(gradmap::headOf(chunk, protect ? 0 : 1), chunk,
                                                protect, play))
                << n;
            ASSERT_NE(play.ramp, nullptr);
            // The record holds a plain pointer to the ramp that play.ramp owns, so the record is
            // usable no longer than that ramp lives.
            EXPECT_EQ(play.rec.crsg, play.ramp.get());
            // One growth step of exactly the chunk's stops.
            EXPECT_EQ(play.ramp->growNum, std::max(n, 4));
            EXPECT_EQ(play.ramp->endIdx, n - 1);
            EXPECT_TRUE(play.ramp->compare(src.get())) << n;
            EXPECT_TRUE(play.rec.attr.enbAttr);
            EXPECT_EQ(play.rec.attr.gradType, gtRot);
            EXPECT_EQ(play.rec.attr.gradMap, gmReturn);
            EXPECT_EQ(play.rec.attr.gradRep, grEndless);
            EXPECT_EQ(play.rec.attr.gradRepCnt, 3);
            EXPECT_EQ(play.rec.reverse, !protect);
            EXPECT_EQ(play.rec.protect, protect);
        }
    }
}

TEST(FltGradientMapEvent, ChunksThatGiveNoRampAreRefused) {
    SGradAttr attr;
    const Bytes good = gradmap::chunkOf(*gradmap::rampOf(20), attr);
    Bytes cut(good.begin(), good.end() - 30);  // the last slot record cut short
    Bytes wrongTag = good;
    wrongTag[0] = 'X';
    // Two stops whose widths sum to nothing.
    const Bytes flat = gradmap::chunkOf(*gradmap::rampOf(2), attr);
    Bytes flatWidths = flat;
    // The first slot starts at byte 36 + 16 = 52 and its width is 12 bytes in. The two widths are
    // thus at 64 and 88, and all four bytes of each are cleared.
    for (size_t at : {size_t(36 + 16 + 12), size_t(36 + 16 + 24 + 12)})
        for (size_t k = 0; k < 4; ++k) flatWidths[at + k] = 0;
    // One stop: the size claims two slots, the second is missing.
    Bytes oneStop(flat.begin(), flat.end() - 24);
    const Bytes cases[] = {
        Bytes{}, Bytes(good.begin(), good.begin() + 20), cut, wrongTag, flatWidths, oneStop};
    for (const Bytes& b : cases) {
        SFltGradientMapPlay play;
        // Protect is set to false here while the call passes true, so the check at the end shows
        // that a refused read does not store even the caller's own flag.
        play.rec.protect = false;
        EXPECT_FALSE(readFltGradientMapEvent(gradmap::headOf(good, 0), b, true, play)) << b.size();
        // A refusal leaves neither a half-filled ramp nor a pointer to one in the record.
        EXPECT_EQ(play.ramp, nullptr);
        EXPECT_EQ(play.rec.crsg, nullptr);
        EXPECT_FALSE(play.rec.protect);
    }
}
