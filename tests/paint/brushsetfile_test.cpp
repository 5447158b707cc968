// Brush set files: the round trip through the writer, the bytes of one brush chunk, the record
// fields and flags, the icon and tip chunks behind a brush, hostile items, truncated files,
// loading into the list (replace, append, completion) and the default file.

#include "paint/brushsetfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/channel.h"
#include "foundation/thumbfixture.h"
#include "foundation/tmtc.h"
#include "paint/gradsetfixture.h"
#include "paint/paintparam.h"
#include "paint/penmethodmngr.h"
#include "paint/pensetfile.h"
#include "paint/pensetfixture.h"
#include "paint/presetdirfixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Bit 0 of the record flags tells the reader that a tip chunk follows the brush, bit 1 that an
// icon chunk does. With both set the icon stands before the tip.
constexpr uint32_t cShape = 1u << 0;
constexpr uint32_t cIcon = 1u << 1;

// In flags, bit 0 makes the secondary index count and bit 1 the shortcuts. The shortcuts are
// written as 4, 3, 2, 1, 0, which differs from their own positions, so a reader that numbered them
// itself would be noticed. The count is not compared with the chunks a test puts behind the
// header.
Bytes header(uint16_t count, int16_t current = 0, uint8_t flags = 0, int16_t sub = 0) {
    SPenSetHeaderSpec h;
    h.tag = "PMST";
    h.count = count;
    h.current = current;
    h.flags = flags;
    h.subIndex = sub;
    for (uint8_t i = 0; i < 5; ++i) h.shortcuts[i] = uint8_t(4 - i);
    return penSetHeaderBytes(h);
}

// Version 2 holds the name as single bytes, so the body is 72 record bytes and 1 name byte, 73 in
// all. A caller that sets cIcon or cShape has to append those chunks itself.
Bytes brush(char name, uint32_t flags = 0) {
    SBrushChunkSpec s;
    s.version = 2;
    s.name = {uint8_t(name)};
    s.flags = flags;
    return brushChunkBytes(s);
}

// A 2 x 1 colour icon chunk.
Bytes icon() {
    SThumbChunkSpec t;
    t.imageKind = 0;
    t.width = 2;
    t.pixels = {1, 2, 3, 255, 4, 5, 6, 255};
    return thumbChunkBytes(t);
}

// Only the radius differs from the defaults of the spec, so a test can tell by it whose tip was
// read.
Bytes tip(uint16_t radius) {
    STipChunkSpec s;
    s.radius = radius;
    return tipChunkBytes(s);
}

// Copies the whole image buffer, so a comparison covers each pixel but says nothing about width
// and height.
Bytes pixels(const TMTC& tc) {
    return Bytes(tc.m_pBuffer, tc.m_pBuffer + tc.getImageDataBytes());
}

// The first n bytes of b.
Bytes cutTo(Bytes b, size_t n) {
    b.resize(n);
    return b;
}

// Adds nothing to the preset fixture; it only gives these tests a suite name of their own.
class BrushSetTest : public PresetDirTest {};

// ---- the writer and the round trip ----

TEST_F(BrushSetTest, OneBrushChunkIsLaidOutFieldByField) {
    // Neighbouring fields get different values, so two that change places in the record show up as
    // wrong bytes.
    SPenMethodData d;
    d.renderAttr.renderMode = 3;
    d.renderAttr.subRenderMode = 2;
    d.renderAttr.shapeMode = 1;
    // The two bits of 0x11 go to separate flags of the record, bits 4 and 20.
    d.renderAttr.renderType = 0x11;
    d.renderAttr.param1 = LDATA(0x01020304);
    // A negative parameter has to fill all four bytes with 0xFF.
    d.renderAttr.param2 = LDATA(-1);
    d.renderAttr.param3 = LDATA(7);
    d.renderOpt = {true, true};
    d.strokeParam.enbPrsRadius = true;
    d.strokeParam.enbPrsOpaque = false;
    d.strokeParam.opaque = 750;
    d.strokeParam.prsGamma = 120;
    d.strokeParam.spacing = 300;
    d.strokeParam.everyFreqR = 4;
    d.strokeParam.highDensityR = 9;
    d.strokeParam.smooth = 2;
    d.strokeParam.interpolateType = iptBSpline;
    // The brush has neither tip nor icon, so flag bits 0 and 1 stay clear and the item is this one
    // chunk.
    CPenMethodObj b(&d);
    b.setName("x");
    ByteWriter w;
    ASSERT_EQ(writePenMethodItem(w, b), cGsOK);

    // 72 record bytes and "x" as UTF-16LE (2 bytes) = 74, padded to 76.
    Bytes want = {'P', 'M', 'T', 'D', 76, 0, 0, 0};
    // The record starts as zeros, so a byte not set below is expected to be 0 in the file. Offsets
    // count from the record, 8 less than in the chunk.
    Bytes rec(72, 0);
    rec[2] = 2;  // name length
    rec[4] = 3;  // record version
    // flags: one channel (bit 4), gradient (8), tone (9), pressure radius (16), level 5 (20).
    rec[8] = 0x10;
    rec[9] = 0x03;
    // 0x11 is bits 16 and 20 of the flags. Bit 17, pressure opacity, stays clear because
    // enbPrsOpaque is false; with it the byte would be 0x13.
    rec[10] = 0x11;
    rec[16] = 3;
    rec[17] = 2;
    rec[18] = 1;
    for (uint8_t i = 0; i < 4; ++i) rec[20 + i] = uint8_t(4 - i);  // 0x01020304
    for (uint8_t i = 0; i < 4; ++i) rec[24 + i] = 0xFF;
    rec[28] = 7;
    rec[40] = 0xEE;  // 750 = 0x02EE
    rec[41] = 0x02;
    rec[42] = 120;
    rec[44] = 0x2C;  // 300 = 0x012C
    rec[45] = 0x01;
    rec[46] = 4;
    rec[48] = 9;
    rec[50] = 2;
    rec[51] = 1;  // B-spline
    want.insert(want.end(), rec.begin(), rec.end());
    // The last two zeros are padding, and the size in the chunk head counts them: 72 + 2 + 2 = 76.
    for (uint8_t v : {uint8_t('x'), uint8_t(0), uint8_t(0), uint8_t(0)}) want.push_back(v);
    EXPECT_EQ(w.data(), want);
}

// Changes one brush in each optional part (icon, tip image, name) and sets the header values, then
// compares the loaded list with the source field by field.
TEST_F(BrushSetTest, RoundTripKeepsEveryBrushAndTheHeader) {
    CPenMethodMngr src;
    ASSERT_TRUE(src.makeDefault());
    // Width and height differ, and each pixel holds its own x and y, so swapped axes or a wrong
    // row length change the bytes.
    TMTC ic(3, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) {
            uint8_t* p = ic.seek(x, y);
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 9;
            p[3] = 255;
        }
    ASSERT_TRUE(src.getObj(2)->setIcon(&ic));
    TChannel ch(4, 4);
    // The tip image has one value throughout, so the single pixel read at the end is enough to
    // recognise it.
    ch.PixelFill(77);
    ASSERT_TRUE(src.getObj(5)->ShapeObj()->setImage(ch, true));
    // A name outside ASCII has to survive the way through the UTF-16 of the file.
    src.getObj(0)->setName("鉛筆");
    src.setCurIndex(6);
    src.setSubIndex(3, false);
    // 12 is the last index of the 13 built-in brushes, so the upper end of the range is covered
    // too.
    src.setShortcutIdx(1, 2, 3, 4, 12);
    const std::string path = dir + "/set.pmt";
    ASSERT_EQ(src.save(path), cGsOK);

    CPenMethodMngr m;
    ASSERT_TRUE(m.load(path, false));
    EXPECT_EQ(warnings.count, 0);
    // load also adds missing kinds, so equal counts show that it found none missing in a full set.
    // ASSERT is needed, as the loop below indexes both lists.
    ASSERT_EQ(m.Count(), src.Count());
    EXPECT_EQ(m.CurIndex(), 6);
    EXPECT_EQ(m.SubIndex(), 3);
    int32_t sc[5];
    EXPECT_TRUE(m.getShortcutIdx(sc[0], sc[1], sc[2], sc[3], sc[4]));
    EXPECT_EQ(std::vector<int32_t>(sc, sc + 5), (std::vector<int32_t>{1, 2, 3, 4, 12}));
    EXPECT_EQ(m.LastPath(), path);
    EXPECT_FALSE(m.Modified());
    for (int32_t i = 0; i < m.Count(); ++i) {
        const CPenMethodObj& a = *src.getObj(i);
        const CPenMethodObj& b = *m.getObj(i);
        EXPECT_EQ(b.Name(), a.Name()) << i;
        const SPenRenderAttr& ra = a.RenderAttr();
        const SPenRenderAttr& rb = b.RenderAttr();
        EXPECT_EQ(rb.renderMode, ra.renderMode) << i;
        EXPECT_EQ(rb.subRenderMode, ra.subRenderMode) << i;
        EXPECT_EQ(rb.shapeMode, ra.shapeMode) << i;
        // Only the two bits in 0x11 have a flag in the record; other bits of renderType are lost
        // on saving, so the source is masked before comparing.
        EXPECT_EQ(rb.renderType, ra.renderType & 0x11) << i;
        EXPECT_EQ(rb.param1.all, ra.param1.all) << i;
        EXPECT_EQ(rb.param2.all, ra.param2.all) << i;
        EXPECT_EQ(rb.param3.all, ra.param3.all) << i;
        EXPECT_EQ(b.RenderOpt().enbGrad, a.RenderOpt().enbGrad) << i;
        EXPECT_EQ(b.RenderOpt().enbTone, a.RenderOpt().enbTone) << i;
        const SStrokeParam& sa = a.StrokeParam();
        const SStrokeParam& sb = b.StrokeParam();
        EXPECT_EQ(sb.enbPrsRadius, sa.enbPrsRadius) << i;
        EXPECT_EQ(sb.enbPrsOpaque, sa.enbPrsOpaque) << i;
        EXPECT_EQ(sb.opaque, sa.opaque) << i;
        EXPECT_EQ(sb.prsGamma, sa.prsGamma) << i;
        EXPECT_EQ(sb.spacing, sa.spacing) << i;
        EXPECT_EQ(sb.everyFreqR, sa.everyFreqR) << i;
        EXPECT_EQ(sb.highDensityR, sa.highDensityR) << i;
        EXPECT_EQ(sb.smooth, sa.smooth) << i;
        EXPECT_EQ(sb.interpolateType, sa.interpolateType) << i;
        EXPECT_EQ(b.hasIcon(), a.hasIcon()) << i;
        // Stops here if there is no tip, since the next lines go through the tip pointer.
        ASSERT_TRUE(b.hasShape()) << i;
        EXPECT_EQ(b.ShapeObj()->PenParam().radius, a.ShapeObj()->PenParam().radius) << i;
        EXPECT_EQ(b.ShapeObj()->hasImage(), a.ShapeObj()->hasImage()) << i;
    }
    EXPECT_EQ(pixels(*m.getObj(2)->OrgIconTC()), pixels(ic));
    EXPECT_EQ(m.getObj(5)->ShapeObj()->Image()->getColor(3, 3), 77);
}

// ---- the reader: fields, flags, icon and tip ----

TEST_F(BrushSetTest, RecordFieldsAndFlagsBecomeTheBrush) {
    SBrushChunkSpec s;
    // Bits 8 and 16 are left clear, so gradient and pressure radius must come out off. The extra
    // mask sets bits 5 to 7, 26 and 27, which must not leak into renderType.
    s.flags = (1u << 4) | (1u << 9) | (1u << 17) | (1u << 20) | 0x0C0000E0u;  // others not read
    s.renderMode = 4;
    s.subRenderMode = 5;
    s.shapeMode = 1;
    s.param1 = 0x00030002;
    s.param2 = 0x80000000u;
    s.param3 = 11;
    s.opaque = 500;
    s.prsGamma = 250;
    // The field has two bytes and is unsigned: 60000 is 0xEA60 and would become -5536 if read as
    // signed.
    s.spacing = 60000;
    s.everyFreqR = 3;
    s.highDensityR = 8;
    // Above 127, so a signed read of this single byte would give -56.
    s.smooth = 200;
    s.interpolateType = 0;
    const Bytes item = brushChunkBytes(s);
    ByteReader r(item);
    std::unique_ptr<CPenMethodObj> b;
    // Starts at a value other than 0 to prove that the reader sets it, even when no chunk follows
    // the brush.
    uint64_t extra = 5;
    ASSERT_EQ(readPenMethodItem(r, b, extra), cGsOK);
    EXPECT_EQ(extra, 0u);
    EXPECT_EQ(r.remaining(), 0u);
    const SPenRenderAttr& a = b->RenderAttr();
    EXPECT_EQ(a.renderMode, 4);
    EXPECT_EQ(a.subRenderMode, 5);
    EXPECT_EQ(a.shapeMode, 1);
    EXPECT_EQ(a.renderType, 0x11);
    EXPECT_EQ(a.param1.all, 0x00030002);
    // Both sides are compared as unsigned, because only the bit pattern with its top bit matters
    // here.
    EXPECT_EQ(uint32_t(a.param2.all), 0x80000000u);
    EXPECT_EQ(a.param3.all, 11);
    EXPECT_FALSE(b->RenderOpt().enbGrad);
    EXPECT_TRUE(b->RenderOpt().enbTone);
    const SStrokeParam& p = b->StrokeParam();
    EXPECT_FALSE(p.enbPrsRadius);
    EXPECT_TRUE(p.enbPrsOpaque);
    EXPECT_EQ(p.opaque, 500);
    EXPECT_EQ(p.prsGamma, 250);
    EXPECT_EQ(p.spacing, 60000);
    EXPECT_EQ(p.everyFreqR, 3);
    EXPECT_EQ(p.highDensityR, 8);
    EXPECT_EQ(p.smooth, 200);
    EXPECT_EQ(p.interpolateType, iptLinear);
    // These three are not given in the chunk; the brush read from it has 10, 10 and 0.
    EXPECT_EQ(p.startDist, 10);
    EXPECT_EQ(p.endDist, 10);
    EXPECT_EQ(p.strokeVersion, 0);
    EXPECT_FALSE(b->hasShape());
    EXPECT_FALSE(b->hasIcon());
}

// Version 2 takes one byte for a character, version 3 two: the six bytes of the last case give the
// three letters "abc". The tail set in each case must not appear in the name.
TEST_F(BrushSetTest, NamesAreReadByTheRecordVersion) {
    struct Case {
        uint16_t version;
        Bytes name;
        std::string want;
    };
    for (const Case& c : {Case{2, {}, ""}, Case{2, {'P', 'e', 'n'}, "Pen"},
                          Case{3, {'a', 0, 'b', 0, 'c', 0}, "abc"}}) {
        SBrushChunkSpec s;
        s.version = c.version;
        s.name = c.name;
        s.tail = 2;
        const Bytes item = brushChunkBytes(s);
        ByteReader r(item);
        std::unique_ptr<CPenMethodObj> b;
        uint64_t extra = 0;
        ASSERT_EQ(readPenMethodItem(r, b, extra), cGsOK);
        EXPECT_EQ(b->Name(), c.want);
    }
}

TEST_F(BrushSetTest, IconAndTipChunksFollowTheBrush) {
    const Bytes item = joinBytes({brush('A', cIcon | cShape), icon(), tip(1500)});
    ByteReader r(item);
    std::unique_ptr<CPenMethodObj> b;
    uint64_t extra = 0;
    ASSERT_EQ(readPenMethodItem(r, b, extra), cGsOK);
    EXPECT_EQ(r.remaining(), 0u);
    // extra counts what lies beyond the brush's own chunk, that is its 8 head bytes and 73 body
    // bytes; here these are the icon and tip chunks.
    EXPECT_EQ(extra, item.size() - 8 - 73);
    ASSERT_TRUE(b->hasIcon());
    EXPECT_EQ(pixels(*b->OrgIconTC()), (Bytes{1, 2, 3, 255, 4, 5, 6, 255}));
    ASSERT_TRUE(b->hasShape());
    EXPECT_EQ(b->ShapeObj()->PenParam().radius, 1500);
}

TEST_F(BrushSetTest, DamagedIconLeavesTheBrushWithoutIcon) {
    Bytes bad = icon();
    // Byte 8 is the first after the chunk head and holds the image kind. The size in the head
    // stays right, so the chunk can still be stepped over.
    bad[8] = 9;  // an unknown kind
    // Without a tip the brush is read; the damaged chunk is then passed over by its size.
    const Bytes file = joinBytes({header(2), brush('A', cIcon), bad, brush('B')});
    CPenMethodMngr m;
    EXPECT_EQ(readPenMethodSet(write("icon.pmt", file), m, false), cGsOK);
    // The header announces two brushes while three chunks follow. Passing over the damaged icon
    // uses up neither of the two places, so B is still read, and no warning appears.
    ASSERT_EQ(m.Count(), 2);
    EXPECT_FALSE(m.getObj(0)->hasIcon());
    EXPECT_EQ(m.getObj(1)->Name(), "B");
    EXPECT_EQ(warnings.count, 0);

    // With a tip, the tip is looked for where the icon stands: the brush fails.
    const Bytes tipped = joinBytes({brush('A', cIcon | cShape), bad, tip(100)});
    ByteReader r(tipped);
    std::unique_ptr<CPenMethodObj> b;
    uint64_t extra = 0;
    EXPECT_EQ(readPenMethodItem(r, b, extra), cGsWrongTag);
    // A brush that fails reports no extra bytes, though its icon and tip chunks stand behind it.
    EXPECT_EQ(extra, 0u);
}

// Each item is read twice: alone, for its exact code, and between two good brushes, where only it
// may be lost.
TEST_F(BrushSetTest, HostileItemsAreSkippedAndCounted) {
    struct Case {
        const char* name;
        Bytes item;
        int32_t code;
    };
    // The name tests read versions 2 and 3; this one is newer and is refused as such.
    SBrushChunkSpec v4;
    v4.version = 4;
    SBrushChunkSpec shortBody;
    // One byte less than the 72 of the record. The bytes are cut to match below, so the size is
    // true and only the record is too short.
    shortBody.size = 71;
    SBrushChunkSpec longName;
    longName.name = {'a'};
    // Claims two name bytes where one is present: 72 + 2 = 74 reaches past the body of 73.
    longName.nameLength = 2;
    STipChunkSpec badTip;
    badTip.kind = 2;
    ByteWriter otherTag;
    otherTag.chars("PSHX");
    // A complete chunk with an empty body, so the tag alone is what fails.
    otherTag.u32(0);
    const Case cases[] = {
        {"VersionFour", brushChunkBytes(v4), cGsTooNew},
        {"ShorterThanRecord", cutTo(brushChunkBytes(shortBody), 8 + 71), cGsItemTooShort},
        {"NamePastChunk", brushChunkBytes(longName), cGsItemTooShort},
        {"TipOfOtherTag", joinBytes({brush('x', cShape), otherTag.data()}), cGsWrongTag},
        {"BadTip", joinBytes({brush('x', cShape), tipChunkBytes(badTip)}), cGsKind},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteReader r(c.item);
        std::unique_ptr<CPenMethodObj> b;
        uint64_t extra = 0;
        EXPECT_EQ(readPenMethodItem(r, b, extra), c.code);
        // On failure the reader stands at the start of the item again, from where a caller can
        // step over it by the chunk sizes.
        EXPECT_EQ(r.pos(), 0u);

        // For the two tip cases the item is two chunks, yet it counts as one brush in the header
        // and in the warning.
        const Bytes file = joinBytes({header(3), brush('A'), c.item, brush('B')});
        CPenMethodMngr m;
        // Cleared for each case, since the expected text is the same and one left from the case
        // before would hide a missing warning.
        warnings = CWarningLog();
        EXPECT_EQ(readPenMethodSet(write("item.pmt", file), m, false), cGsOK);
        ASSERT_EQ(m.Count(), 2);
        EXPECT_EQ(m.getObj(1)->Name(), "B");
        EXPECT_EQ(warnings.last, "1個のブラシ集が読み込めませんでした！");
    }
}

TEST_F(BrushSetTest, TruncatedFilesAreRefusedAtEveryByte) {
    const Bytes file =
        joinBytes({header(2), brush('A', cIcon | cShape), icon(), tip(100), brush('B')});
    // Stops one short of the full size, so each pass lacks at least the last byte.
    for (size_t n = 0; n < file.size(); ++n) {
        ByteReader r(file.data(), n);
        SPenSetHeader head;
        std::vector<std::unique_ptr<CPenMethodObj>> read;
        int32_t code = readPenSetHeader(r, {'P', 'M', 'S', 'T'}, head);
        // The header is 32 bytes long. A shorter file fails there, and from 32 on the header must
        // read well, whatever is missing behind it.
        if (n < 32) {
            EXPECT_EQ(code, cGsShortRead) << n;
            continue;
        }
        ASSERT_EQ(code, cGsOK) << n;
        code = readPenMethodItems(r, head.count, read);
        EXPECT_TRUE(code == cGsOK || code == cGsShortRead || code == cGsChunkTooLarge)
            << n << " " << code;
        // The code alone is not enough, as a cut file may also end in cGsOK. What holds for each
        // cut is that the last brush, B, is incomplete and must not be added.
        EXPECT_LE(read.size(), 1u) << n;
    }
    // The whole file gives both brushes.
    CPenMethodMngr m;
    EXPECT_EQ(readPenMethodSet(write("whole.pmt", file), m, false), cGsOK);
    EXPECT_EQ(m.Count(), 2);
}

// ---- the list: header values, completion, append, the default file ----

TEST_F(BrushSetTest, HeaderFlagsGiveTheSecondaryIndexAndTheShortcuts) {
    // The secondary index counts only with bit 0 set and inside the list: of two brushes 1 is
    // kept, while 2 and -1 give -1. Bit 1 switches the shortcuts on, independently of bit 0.
    struct Case {
        uint8_t flags;
        int16_t sub;
        int32_t wantSub;
        bool wantShortcuts;
    };
    for (const Case& c : {Case{0, 1, -1, false}, Case{1, 1, 1, false}, Case{1, 2, -1, false},
                          Case{3, -1, -1, true}, Case{2, 0, -1, true}}) {
        const Bytes file = joinBytes({header(2, -4, c.flags, c.sub), brush('A'), brush('B')});
        CPenMethodMngr m;
        EXPECT_EQ(readPenMethodSet(write("h.pmt", file), m, false), cGsOK);
        EXPECT_EQ(m.CurIndex(), 0);  // -4 clamped
        EXPECT_EQ(m.SubIndex(), c.wantSub);
        int32_t sc[5];
        EXPECT_EQ(m.getShortcutIdx(sc[0], sc[1], sc[2], sc[3], sc[4]), c.wantShortcuts);
        if (c.wantShortcuts) {
            // The shortcuts come back as they stand in the file, even 4, 3 and 2, which are beyond
            // the two brushes of this list.
            EXPECT_EQ(std::vector<int32_t>(sc, sc + 5), (std::vector<int32_t>{4, 3, 2, 1, 0}));
        }
    }
}

TEST_F(BrushSetTest, APlainLoadWithoutShortcutsDropsThoseOfTheFormerSet) {
    const std::string path = write("plain.pmt", joinBytes({header(2), brush('A'), brush('B')}));
    CPenMethodMngr m;
    ASSERT_TRUE(m.makeDefault());
    m.setShortcutIdx(5, 6, 7, 8, 9);
    EXPECT_EQ(readPenMethodSet(path, m, false), cGsOK);
    ASSERT_EQ(m.Count(), 2);
    int32_t sc[5];
    EXPECT_FALSE(m.getShortcutIdx(sc[0], sc[1], sc[2], sc[3], sc[4]));
    // The five values are written as 0 even when the result is false; the array above is not
    // initialised, so this check relies on it.
    EXPECT_EQ(std::vector<int32_t>(sc, sc + 5), (std::vector<int32_t>{0, 0, 0, 0, 0}));
}

// Unlike readPenMethodSet, load fills up the list afterwards. The brush of kind 4 is read to index
// 0 and the 12 missing kinds follow, 13 in all.
TEST_F(BrushSetTest, ALoadIsCompletedWithTheMissingKinds) {
    CPenMethodMngr built;
    ASSERT_TRUE(built.makeDefault());
    ByteWriter one;
    ASSERT_EQ(writePenMethodItem(one, *built.getObj(4)), cGsOK);
    const std::string path = write("one.pmt", joinBytes({header(1), one.data()}));
    CPenMethodMngr m;
    EXPECT_TRUE(m.load(path, false));
    EXPECT_EQ(m.Count(), kPenMethodTypeCount);
    EXPECT_EQ(m.getObj(0)->Name(), built.getObj(4)->Name());
    EXPECT_TRUE(m.check());

    // A failed read is shown and the list still completed.
    CPenMethodMngr bad;
    // The result is true although there is no such file, because the list is usable in the end.
    // Only the warning tells the failure.
    EXPECT_TRUE(bad.load(dir + "/none.pmt", false));
    EXPECT_EQ(warnings.last, "ブラシ集の読み込みに失敗しました! (err=4)");
    EXPECT_EQ(bad.Count(), kPenMethodTypeCount);
}

// The file's header has a current index, a secondary index and shortcuts, all valid, so that
// ignoring them when appending can be seen.
TEST_F(BrushSetTest, AppendingKeepsTheListItsIndicesAndPath) {
    const std::string path =
        write("two.pmt", joinBytes({header(2, 1, 3, 1), brush('A'), brush('B')}));
    CPenMethodMngr m;
    ASSERT_TRUE(m.makeDefault());
    m.setCurIndex(5);
    m.setSubIndex(7, false);
    m.setLastPath("/old.pmt");
    EXPECT_TRUE(m.load(path, true));
    // Nothing is completed on top: the 13 built-in brushes already cover the kinds, and the two
    // from the file follow them.
    EXPECT_EQ(m.Count(), kPenMethodTypeCount + 2);
    EXPECT_EQ(m.CurIndex(), 5);
    EXPECT_EQ(m.SubIndex(), 7);
    EXPECT_FALSE(m.EnbShortcut());
    EXPECT_EQ(m.LastPath(), "/old.pmt");
    // An appended list no longer matches the file at its path, so it counts as changed; a plain
    // load leaves the flag clear.
    EXPECT_TRUE(m.Modified());
}

TEST_F(BrushSetTest, DefaultSetIsSoughtAndCompleted) {
    profile.presetPath = dir + "/user";
    profile.appPath = dir + "/app";
    profile.penPath = dir + "/pens";
    // A remembered file that does not exist must be forgotten, so the next search does not start
    // from it.
    profile.brushFile = dir + "/missing.pmt";
    CPenMethodMngr none;
    // With nothing found and no leave to build a set, the call fails and the list stays empty.
    EXPECT_FALSE(none.loadDefault(false));
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(profile.brushFile, "");
    CPenMethodMngr made;
    EXPECT_TRUE(made.loadDefault(true));
    EXPECT_EQ(made.Count(), kPenMethodTypeCount);

    ByteWriter w;
    ASSERT_EQ(writePenMethodSet(w, made), cGsOK);
    // The default is looked for in the folder "preset" below presetPath. When it is found, both
    // brushFile and penPath are moved to it.
    const std::string path = write("user/preset/default.pmt", w.data());
    profile.penPath = dir + "/pens";
    CPenMethodMngr m;
    EXPECT_TRUE(m.loadDefault(false));
    EXPECT_EQ(m.Count(), kPenMethodTypeCount);
    EXPECT_EQ(profile.brushFile, path);
    EXPECT_EQ(profile.penPath, dir + "/user/preset");
    EXPECT_EQ(m.LastPath(), path);
}

// A remembered set counts as the default only if it reads well and has all kinds. Otherwise its
// path is forgotten in the profile and in the list, and make decides whether the list is
// completed.
TEST_F(BrushSetTest, ADefaultSetThatFailsOrLacksKindsIsDropped) {
    profile.presetPath = dir + "/user";
    profile.appPath = dir + "/app";
    profile.penPath = dir + "/pens";
    CPenMethodMngr built;
    ASSERT_TRUE(built.makeDefault());
    ByteWriter one;
    ASSERT_EQ(writePenMethodItem(one, *built.getObj(4)), cGsOK);
    struct Case {
        const char* name;
        Bytes file;
        bool make;
        int32_t wantCount;  // brushes afterwards: none built without make
        const char* warning;
    };
    const Case cases[] = {
        {"bad", header(0), false, 0, "ブラシ集の読み込みに失敗しました! (err=37)"},
        {"bad", header(0), true, kPenMethodTypeCount, "ブラシ集の読み込みに失敗しました! (err=37)"},
        // One built-in brush read: without make it stays alone, with make the 12 other kinds
        // follow it.
        {"one", joinBytes({header(1), one.data()}), false, 1, ""},
        {"one", joinBytes({header(1), one.data()}), true, kPenMethodTypeCount, ""},
    };
    for (const Case& c : cases) {
        profile.brushFile = write(std::string(c.name) + ".pmt", c.file);
        warnings = CWarningLog();
        CPenMethodMngr m;
        // Set beforehand so that the path being emptied can be told from one that was never set.
        m.setLastPath("/old.pmt");
        // The result follows make alone: the single brush stays in the list without make, but the
        // call still returns false.
        EXPECT_EQ(m.loadDefault(c.make), c.make) << c.name << c.make;
        EXPECT_EQ(m.Count(), c.wantCount) << c.name << c.make;
        EXPECT_EQ(profile.brushFile, "") << c.name << c.make;
        EXPECT_EQ(m.LastPath(), "") << c.name << c.make;
        EXPECT_EQ(warnings.last, c.warning) << c.name << c.make;
    }
}

}  // namespace
