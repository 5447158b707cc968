// Pen-tip set files: the round trip through the writer, the bytes of one tip chunk, the record
// fields and names, hostile headers and items, truncated files, loading into the list (replace
// and append) and the default file.

#include "paint/pensetfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "casename.h"
#include "foundation/channel.h"
#include "foundation/thumbchunk.h"
#include "foundation/thumbfixture.h"
#include "paint/gradsetfixture.h"
#include "paint/pensetfixture.h"
#include "paint/penshapemngr.h"
#include "paint/presetdirfixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Only the count and the selection vary. The fixture supplies the tag PSST, size 24 and version 1,
// so the header takes 8 + 24 = 32 bytes.
Bytes header(uint16_t count, int16_t current = 0) {
    SPenSetHeaderSpec h;
    h.count = count;
    h.current = current;
    return penSetHeaderBytes(h);
}

// A standard tip chunk named by one ANSI byte, radius r hundredths.
Bytes stdTip(char name, uint16_t r) {
    STipChunkSpec s;
    // Version 1 makes the reader take the name as single bytes; the fixture's default of 2 would
    // make it read UTF-16.
    s.version = 1;
    s.name = {uint8_t(name)};
    s.radius = r;
    return tipChunkBytes(s);
}

// An image tip chunk with a w x h image of ascending values and the given zoom.
Bytes imageTip(int32_t w, int32_t h, uint16_t zoom) {
    STipChunkSpec s;
    // Kind 1 makes the reader expect a thumbnail chunk right after the tip chunk, which is why the
    // two are joined below.
    s.kind = 1;
    s.zoom = zoom;
    SThumbChunkSpec t;
    t.width = w;
    t.height = h;
    // Values start at 1 and wrap after 255, which matters only for the 2 x 300 image.
    for (int32_t i = 0; i < w * h; ++i) t.pixels.push_back(uint8_t(i + 1));
    return joinBytes({tipChunkBytes(s), thumbChunkBytes(t)});
}

// Collects the pixels row by row from y = 0 through getColor, so comparisons are on pixel values
// and their number, not on how the channel stores its rows.
Bytes imageBytes(const TChannel& ch) {
    Bytes b;
    for (int32_t y = 0; y < ch.m_dwHeight; ++y)
        for (int32_t x = 0; x < ch.m_dwWidth; ++x) b.push_back(ch.getColor(x, y));
    return b;
}

class PenSetTest : public PresetDirTest {};

// ---- the writer and the round trip ----

TEST_F(PenSetTest, OneTipChunkIsLaidOutFieldByField) {
    SPenShapeData d;
    d.map = {GMAP_GAMMA, 250, 100};
    // In memory the order is radius, flatRate, degree, radiusMin, but the record stores radius,
    // radiusMin, flatRate, degree. That is why 500 comes before 800 in the expected bytes.
    d.param = {1234, 800, 450, 500};
    d.attr.antiOff = 1;
    CPenShapeObj tip(&d);
    tip.setName("ab");
    ByteWriter w;
    ASSERT_EQ(writePenShapeItem(w, tip), cGsOK);

    // 120 record bytes and the name "ab" as UTF-16LE (4 bytes): 124, a multiple of 4.
    Bytes want = {'P', 'S', 'H', 'P', 124, 0, 0, 0};
    // Offsets count from the end of the 8-byte tag and size. Bytes not set below must be written
    // as zero, and numbers are little-endian.
    Bytes rec(120, 0);
    // The length counts bytes, not characters: two UTF-16 units make 4, with no terminator.
    rec[2] = 4;      // name length
    rec[4] = 2;      // record version
    rec[16] = 4;     // GMAP_GAMMA
    rec[20] = 0xFA;  // 250
    rec[22] = 0x64;  // 100
    rec[40] = 0xD2;  // 1234 = 0x04D2
    rec[41] = 0x04;
    rec[42] = 0xF4;  // 500 = 0x01F4
    rec[43] = 0x01;
    rec[44] = 0x20;  // 800 = 0x0320
    rec[45] = 0x03;
    rec[46] = 0xC2;  // 450 = 0x01C2
    rec[47] = 0x01;
    rec[64] = 1;    // anti-aliasing off
    // The tip has no image, yet the zoom field is still written as 100.
    rec[88] = 100;  // zoom
    want.insert(want.end(), rec.begin(), rec.end());
    for (char c : {'a', '\0', 'b', '\0'}) want.push_back(uint8_t(c));
    EXPECT_EQ(w.data(), want);
}

TEST_F(PenSetTest, HeaderIsLaidOutFieldByField) {
    CPenShapeMngr m;
    m.appendDefaultShapes();
    m.setCurIndex(3);
    ByteWriter w;
    ASSERT_EQ(writePenShapeSet(w, m), cGsOK);
    // After the tag and the size 24 come version 1, two zero bytes, count 7 and selection 3. Only
    // the first 32 bytes are compared because the tip chunks follow them.
    const Bytes want = {'P', 'S', 'S', 'T', 24, 0, 0, 0, 1, 0, 0, 0, 7, 0, 3, 0,
                        0,   0,   0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(w.data().begin(), w.data().begin() + 32), want);
}

TEST_F(PenSetTest, RoundTripKeepsEveryTip) {
    CPenShapeMngr src;
    SPenShapeData d;
    d.map = {GMAP_PINTOP, 333, 44};
    d.param = {2550, 700, 1800, 250};
    d.attr.antiOff = 1;
    src.appendShape(&d);
    src.getObj(0)->setName("丸ペン");
    auto img = std::make_unique<CPenShapeObj>(&d);
    TChannel ch(5, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) *ch.seek(x, y) = uint8_t(10 * y + x);
    ASSERT_TRUE(img->setImage(ch, true));
    // The zoom has to lie in the range the image allows, or the reader would replace it. For 5 x 3
    // that is max(1, 400 / 3) = 133 up to 500, so 150 survives the load.
    ASSERT_TRUE(img->changeZoom(150));
    img->setName("image");
    // The list takes ownership here; img is empty afterwards, so the tip is reached through
    // src.getObj(1).
    src.appendShape(std::move(img));
    src.setCurIndex(1);
    const std::string path = dir + "/tips.psh";
    ASSERT_EQ(src.save(path), cGsOK);
    EXPECT_EQ(src.LastPath(), path);
    // Saving makes the path the list's own and clears the modified mark; the replacing load below
    // must leave the same state.
    EXPECT_FALSE(src.Modified());

    CPenShapeMngr m;
    ASSERT_TRUE(m.load(path, false));
    ASSERT_EQ(m.Count(), 2);
    // The selection travels in the file's header, so the new list starts on the second tip without
    // a call to setCurIndex.
    EXPECT_EQ(m.CurIndex(), 1);
    EXPECT_EQ(m.LastPath(), path);
    EXPECT_FALSE(m.Modified());
    EXPECT_EQ(warnings.count, 0);
    for (int32_t i = 0; i < 2; ++i) {
        const CPenShapeObj& a = *src.getObj(i);
        const CPenShapeObj& b = *m.getObj(i);
        EXPECT_EQ(b.Name(), a.Name());
        EXPECT_EQ(b.ShapeType(), a.ShapeType());
        EXPECT_EQ(b.GradeMap().mapType, a.GradeMap().mapType);
        EXPECT_EQ(b.GradeMap().flatRate, a.GradeMap().flatRate);
        EXPECT_EQ(b.GradeMap().addRate, a.GradeMap().addRate);
        EXPECT_EQ(b.PenParam().radius, a.PenParam().radius);
        EXPECT_EQ(b.PenParam().radiusMin, a.PenParam().radiusMin);
        EXPECT_EQ(b.PenParam().flatRate, a.PenParam().flatRate);
        EXPECT_EQ(b.PenParam().degree, a.PenParam().degree);
        EXPECT_EQ(b.PenAttr().antiOff, a.PenAttr().antiOff);
        EXPECT_EQ(b.ZoomRate(), a.ZoomRate());
    }
    // Stops the test here if the image was lost, as the next line dereferences Image().
    ASSERT_TRUE(m.getObj(1)->hasImage());
    EXPECT_EQ(imageBytes(*m.getObj(1)->Image()), imageBytes(ch));
}

// ---- the reader: fields and names ----

TEST_F(PenSetTest, RecordFieldsBecomeTheTip) {
    STipChunkSpec s;
    s.mapType = GMAP_ROUNDTOP;
    s.mapFlat = 900;
    s.mapAdd = 40000;  // unsigned: widened as it is
    // The largest value the 16-bit field can hold must arrive as 65535: neither negative nor
    // clamped.
    s.radius = 65535;
    s.radiusMin = 10;
    s.aspect = 300;
    s.degree = 3599;
    s.antiOff = 1;
    const Bytes item = tipChunkBytes(s);
    ByteReader r(item);
    std::unique_ptr<CPenShapeObj> tip;
    // Starts at 7 so that the 0 expected below has to come from the reader, which reports no image
    // chunk for a standard tip.
    uint64_t length = 7;
    ASSERT_EQ(readPenShapeItem(r, tip, length), cGsOK);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(tip->ShapeType(), pstStd);
    EXPECT_EQ(tip->GradeMap().mapType, GMAP_ROUNDTOP);
    EXPECT_EQ(tip->GradeMap().flatRate, 900);
    EXPECT_EQ(tip->GradeMap().addRate, 40000);
    EXPECT_EQ(tip->PenParam().radius, 65535);
    EXPECT_EQ(tip->PenParam().radiusMin, 10);
    EXPECT_EQ(tip->PenParam().flatRate, 300);
    EXPECT_EQ(tip->PenParam().degree, 3599);
    EXPECT_EQ(tip->PenAttr().antiOff, 1);
}

TEST_F(PenSetTest, NamesAreReadByTheRecordVersion) {
    struct Case {
        uint16_t version;
        Bytes name;
        std::string want;
    };
    // Versions 0 and 1 hold single bytes and end at the first zero, so the x after it is dropped.
    // Version 2 holds UTF-16LE: 0x86 0x4E is U+4E86, which becomes three bytes of UTF-8.
    const Case cases[] = {
        {1, {}, ""},
        {1, {'T', 'i', 'p', 0, 'x'}, "Tip"},
        {2, {'a', 0, 0x86, 0x4E, 'c', 0}, "a了c"},  // three characters in 6 bytes
        {0, {'Q'}, "Q"},
    };
    for (const Case& c : cases) {
        STipChunkSpec s;
        s.version = c.version;
        s.name = c.name;
        // Three spare bytes follow the name inside the chunk. The reader must advance by the
        // chunk's size, not by the name's end, for remaining() to reach 0.
        s.tail = 3;
        const Bytes item = tipChunkBytes(s);
        ByteReader r(item);
        std::unique_ptr<CPenShapeObj> tip;
        uint64_t length = 0;
        ASSERT_EQ(readPenShapeItem(r, tip, length), cGsOK);
        EXPECT_EQ(tip->Name(), c.want);
        EXPECT_EQ(r.remaining(), 0u);
    }
}

TEST_F(PenSetTest, TheTipReaderReportsTheLengthOfItsChunk) {
    STipChunkSpec named;
    named.name = {'a', 0};
    named.tail = 2;
    STipChunkSpec cut;
    // The size field says 100 although 120 bytes follow; the reported length goes by the field, so
    // 8 + 100 is expected.
    cut.size = 100;  // shorter than the record
    Bytes wrongTag = tipChunkBytes(STipChunkSpec{});
    // With a foreign tag the reader cannot tell what the chunk is, and both lengths come back as
    // 0.
    wrongTag[3] = 'X';
    struct Case {
        const char* what;
        Bytes item;
        int32_t code;
        uint64_t chunk, image;
    };
    const Bytes image = imageTip(4, 2, 300);
    // The standard chunk is 120 record bytes, 2 of name and 2 of tail, plus 8. For the image tip
    // the 128 bytes of the tip chunk are taken off the total, which leaves the thumbnail chunk.
    const Case cases[] = {
        {"standard", tipChunkBytes(named), cGsOK, 8 + 124, 0},
        {"image", image, cGsOK, 8 + 120, image.size() - 128},
        {"too short", tipChunkBytes(cut), cGsItemTooShort, 8 + 100, 0},
        {"another tag", wrongTag, cGsWrongTag, 0, 0},
    };
    for (const Case& c : cases) {
        ByteReader r(c.item);
        std::unique_ptr<CPenShapeObj> tip;
        // Both lengths start at 7, so a path that returned without setting them would fail, the
        // error cases included.
        uint64_t imageLength = 7, chunkLength = 7;
        EXPECT_EQ(readPenShapeItem(r, tip, imageLength, chunkLength), c.code) << c.what;
        EXPECT_EQ(chunkLength, c.chunk) << c.what;
        EXPECT_EQ(imageLength, c.image) << c.what;
    }
}

TEST_F(PenSetTest, ImageTipTakesTheImageAndItsZoom) {
    // 4 x 2: zoom range max(1, 400 / 2) = 200 .. min(500, 51200 / 4) = 500.
    struct Case {
        uint16_t zoom;
        int32_t want;
    };
    // A zoom outside the range does not go to the nearest end: 501 becomes 200, not 500.
    for (const Case& c : {Case{300, 300}, Case{500, 500}, Case{150, 200}, Case{501, 200}}) {
        const Bytes item = imageTip(4, 2, c.zoom);
        ByteReader r(item);
        std::unique_ptr<CPenShapeObj> tip;
        uint64_t length = 0;
        ASSERT_EQ(readPenShapeItem(r, tip, length), cGsOK);
        EXPECT_EQ(length, item.size() - 120 - 8);
        EXPECT_EQ(r.remaining(), 0u);
        ASSERT_TRUE(tip->hasImage());
        EXPECT_EQ(tip->ZoomRate(), c.want);
        // The buffer's rows are bottom-up: 1..4 is the lower row.
        EXPECT_EQ(imageBytes(*tip->Image()), (Bytes{5, 6, 7, 8, 1, 2, 3, 4}));
    }
}

// ---- hostile headers and items ----

struct HeaderCase {
    const char* name;
    Bytes bytes;
    int32_t code;
};

// Starts from a valid header and lets edit spoil one field, so a refusal has a single cause. A
// lambda without captures converts to the plain function pointer.
SPenSetHeaderSpec headerWith(void (*edit)(SPenSetHeaderSpec&)) {
    SPenSetHeaderSpec h;
    edit(h);
    return h;
}

const HeaderCase kHeaders[] = {
    {"Short", Bytes(31, 0), cGsShortRead},
    {"WrongTag", penSetHeaderBytes(headerWith([](SPenSetHeaderSpec& h) { h.tag = "PMST"; })),
     cGsWrongTag},
    {"WrongSize", penSetHeaderBytes(headerWith([](SPenSetHeaderSpec& h) { h.size = 25; })),
     cGsWrongSize},
    {"VersionTwo", penSetHeaderBytes(headerWith([](SPenSetHeaderSpec& h) { h.version = 2; })),
     cGsTooNew},
    {"NoTip", penSetHeaderBytes(headerWith([](SPenSetHeaderSpec& h) { h.count = 0; })), cGsNothing},
};

class PenSetHeader : public PenSetTest, public testing::WithParamInterface<HeaderCase> {};

TEST_P(PenSetHeader, IsRefusedBeforeTheListIsTouched) {
    const HeaderCase& c = GetParam();
    CPenShapeMngr m;
    m.appendDefaultShapes();
    m.setCurIndex(2);
    Bytes file = c.bytes;
    // A sound tip follows a full header, so only the header can cause the refusal. The 31-byte
    // case gets nothing appended, since more bytes would complete the header.
    if (file.size() == 32) file = joinBytes({file, stdTip('x', 100)});
    const std::string path = write("bad.psh", file);
    EXPECT_EQ(readPenShapeSet(path, m, false), c.code);
    // The seven tips and the selection of 2 must survive, even though the call asked to replace
    // the list.
    EXPECT_EQ(m.Count(), kDefaultPenShapes);
    EXPECT_EQ(m.CurIndex(), 2);
    // The same file goes through the list's own load, which turns the code into false and a
    // warning that carries the number.
    EXPECT_FALSE(m.load(path, false));
    EXPECT_EQ(warnings.last,
              "ペン先集の読み込みに失敗しました! (err=" + std::to_string(c.code) + ")");
}

// CaseName() names the test cases; GoogleTest wants these names unique and made of letters, digits
// and underscores, so keep that in mind for new rows.
INSTANTIATE_TEST_SUITE_P(Table, PenSetHeader, testing::ValuesIn(kHeaders), CaseName());

TEST_F(PenSetTest, MissingOrUnreadableFilesAreRefused) {
    CPenShapeMngr m;
    EXPECT_EQ(readPenShapeSet(dir + "/none.psh", m, false), cGsNoFile);
    // The folder itself exists but cannot be read as a file, so its code differs from that of the
    // missing path.
    EXPECT_EQ(readPenShapeSet(dir, m, false), cGsCannotOpen);
}

struct ItemCase {
    const char* name;
    Bytes item;
    int32_t code;
};

STipChunkSpec tipWith(void (*edit)(STipChunkSpec&)) {
    STipChunkSpec s;
    edit(s);
    return s;
}

// The tip chunk is sound and the fault lies in the thumbnail chunk, whose own code cThumbImageKind
// must come through the tip reader unchanged.
Bytes colourImageTip() {
    STipChunkSpec s;
    s.kind = 1;
    SThumbChunkSpec t;
    t.imageKind = 0;
    t.pixels = {1, 2, 3, 4};
    return joinBytes({tipChunkBytes(s), thumbChunkBytes(t)});
}

// A tip chunk whose body of 119 bytes cannot hold the record.
Bytes shortTip() {
    Bytes b = tipChunkBytes(tipWith([](STipChunkSpec& s) { s.size = 119; }));
    // The fixture writes all 120 record bytes whatever the size field says. Cutting the body to
    // 119 keeps the chunk in step with its size, so the next chunk starts where the reader looks
    // for it.
    b.resize(8 + 119);
    return b;
}

// These items have a readable size, so the reader can step over them. In the last row the lower
// zoom limit is 400 / 2 = 200 and the upper one 51200 / 300 = 170, which leaves no zoom to choose.
const ItemCase kItems[] = {
    {"KindTwo", tipChunkBytes(tipWith([](STipChunkSpec& s) { s.kind = 2; })), cGsKind},
    {"VersionThree", tipChunkBytes(tipWith([](STipChunkSpec& s) { s.version = 3; })), cGsTooNew},
    {"ShorterThanRecord", shortTip(), cGsItemTooShort},
    {"NamePastChunk", tipChunkBytes(tipWith([](STipChunkSpec& s) {
         s.name = {'a', 'b'};
         // The field claims 3 name bytes where the chunk has room for 2, so the name would run
         // into the next chunk.
         s.nameLength = 3;
     })),
     cGsItemTooShort},
    {"ColourImage", colourImageTip(), cThumbImageKind},
    // A 2 x 300 image allows no zoom: the tip cannot be made.
    {"NoZoomAllowed", imageTip(2, 300, 100), cGsSlotStore},
};

class PenSetItem : public PenSetTest, public testing::WithParamInterface<ItemCase> {};

TEST_P(PenSetItem, IsSkippedAndTheNextOneRead) {
    const ItemCase& c = GetParam();
    ByteReader r(c.item);
    std::unique_ptr<CPenShapeObj> tip;
    uint64_t length = 0;
    EXPECT_EQ(readPenShapeItem(r, tip, length), c.code);
    // A failed read puts the reader back at the start of the item and yields no tip; moving past
    // it is left to the caller.
    EXPECT_EQ(r.pos(), 0u);
    EXPECT_EQ(tip, nullptr);

    // The spoiled item sits between two good ones. B is found only if the whole item was passed
    // over, including the thumbnail chunk of an image tip.
    const Bytes file = joinBytes({header(3), stdTip('A', 100), c.item, stdTip('B', 200)});
    CPenShapeMngr m;
    // A skipped item is reported by the warning, not by the code, which stays cGsOK.
    EXPECT_EQ(readPenShapeSet(write("item.psh", file), m, false), cGsOK);
    ASSERT_EQ(m.Count(), 2);
    EXPECT_EQ(m.getObj(0)->Name(), "A");
    EXPECT_EQ(m.getObj(1)->Name(), "B");
    EXPECT_EQ(warnings.last, "1個のペン先集が読み込めませんでした！");
}

INSTANTIATE_TEST_SUITE_P(Table, PenSetItem, testing::ValuesIn(kItems), CaseName());

TEST_F(PenSetTest, FiveAnnouncedWithOneOfKindTwoLoadsFour) {
    // The announced 5 includes the tip of kind 2, so 5 - 4 = 1 is what the warning reports.
    const Bytes file = joinBytes({header(5), stdTip('a', 100), stdTip('b', 100),
                                  tipChunkBytes(tipWith([](STipChunkSpec& s) { s.kind = 2; })),
                                  stdTip('c', 100), stdTip('d', 100)});
    CPenShapeMngr m;
    EXPECT_TRUE(m.load(write("five.psh", file), false));
    EXPECT_EQ(m.Count(), 4);
    EXPECT_EQ(warnings.count, 1);
    EXPECT_EQ(warnings.last, "1個のペン先集が読み込めませんでした！");
}

TEST_F(PenSetTest, OtherChunksArePassedOver) {
    ByteWriter other;
    other.chars("XTRA");
    // The odd size shows that chunks follow each other without padding: the next tag comes right
    // after these 5 bytes.
    other.u32(5);
    other.zeros(5);
    // The header counts tips only. The foreign chunk neither uses up one of the 2 nor adds to the
    // warning.
    const Bytes file = joinBytes({header(2), stdTip('A', 100), other.data(), stdTip('B', 100)});
    CPenShapeMngr m;
    EXPECT_EQ(readPenShapeSet(write("other.psh", file), m, false), cGsOK);
    EXPECT_EQ(m.Count(), 2);
    EXPECT_EQ(warnings.count, 0);
}

TEST_F(PenSetTest, BrokenChunksStopTheReadKeepingWhatWasRead) {
    ByteWriter large;
    large.chars("PSHP");
    // Announces 1000 bytes where only 8 follow, so there is no position from which the reader
    // could go on.
    large.u32(1000);
    large.zeros(8);
    struct Case {
        Bytes tail;
        int32_t code;
    };
    for (const Case& c :
         {Case{Bytes{'P', 'S', 'H', 'P'}, cGsShortRead}, Case{large.data(), cGsChunkTooLarge}}) {
        const Bytes file = joinBytes({header(2, 5), stdTip('A', 100), c.tail});
        CPenShapeMngr m;
        // Clears the log, or the second pass could succeed on the message left by the first.
        warnings = CWarningLog();
        EXPECT_EQ(readPenShapeSet(write("broken.psh", file), m, false), c.code);
        // Despite the error code, the tip read before the break goes into the list. The warning
        // counts the other one: 2 announced - 1 read.
        EXPECT_EQ(m.Count(), 1);
        EXPECT_EQ(m.CurIndex(), 0);  // 5 clamped into the list
        EXPECT_EQ(warnings.last, "1個のペン先集が読み込めませんでした！");
    }
}

TEST_F(PenSetTest, TruncatedFilesAreRefusedAtEveryByte) {
    const Bytes file = joinBytes({header(2), imageTip(4, 4, 100), stdTip('B', 100)});
    // Stops one byte short of the full file, so the last tip is never complete.
    for (size_t n = 0; n < file.size(); ++n) {
        ByteReader r(file.data(), n);
        SPenSetHeader head;
        std::vector<std::unique_ptr<CPenShapeObj>> read;
        int32_t code = readPenSetHeader(r, {'P', 'S', 'S', 'T'}, head);
        if (n < 32) {
            EXPECT_EQ(code, cGsShortRead) << n;
            continue;
        }
        ASSERT_EQ(code, cGsOK) << n;
        code = readPenShapeItems(r, head.count, read);
        // Where the cut falls decides which of the three codes comes back, so the test fixes only
        // the set of codes and the limit of one tip.
        EXPECT_TRUE(code == cGsOK || code == cGsShortRead || code == cGsChunkTooLarge)
            << n << " " << code;
        EXPECT_LE(read.size(), 1u) << n;
    }
    // The whole file gives both tips; a file cut inside the first gives none (37).
    CPenShapeMngr m;
    EXPECT_EQ(readPenShapeSet(write("whole.psh", file), m, false), cGsOK);
    EXPECT_EQ(m.Count(), 2);
    // 100 bytes are the 32 of the header and 68 of the first tip's 128, so the header passes but
    // no tip is complete.
    const Bytes cut(file.begin(), file.begin() + 100);
    // The header of the cut file says 0, so a selection wrongly taken from it would show against
    // this 1.
    m.setCurIndex(1);
    EXPECT_EQ(readPenShapeSet(write("cut.psh", cut), m, false), cGsNothing);
    // Nothing read: the list is left as it was.
    EXPECT_EQ(m.Count(), 2);
    EXPECT_EQ(m.CurIndex(), 1);
    EXPECT_EQ(m.LastPath(), dir + "/whole.psh");
}

// ---- the list: replace, append, the default file ----

TEST_F(PenSetTest, AppendingKeepsTheListItsSelectionAndPath) {
    const std::string path =
        write("two.psh", joinBytes({header(2, 1), stdTip('A', 100), stdTip('B', 100)}));
    CPenShapeMngr m;
    m.appendDefaultShapes();
    // The file's header selects tip 1, so 4 shows that appending ignores the file's selection.
    m.setCurIndex(4);
    m.setLastPath("/old.psh");
    EXPECT_TRUE(m.load(path, true));
    EXPECT_EQ(m.Count(), kDefaultPenShapes + 2);
    // The list now holds 7 + 2 = 9 tips, with the appended ones last and in file order, so B is at
    // index 8.
    EXPECT_EQ(m.getObj(kDefaultPenShapes + 1)->Name(), "B");
    EXPECT_EQ(m.CurIndex(), 4);
    EXPECT_EQ(m.LastPath(), "/old.psh");
    // Appending changes the list against the file it belongs to, so it counts as modified; the
    // replacing load below clears that and takes over path and selection.
    EXPECT_TRUE(m.Modified());

    EXPECT_TRUE(m.load(path, false));
    EXPECT_EQ(m.Count(), 2);
    EXPECT_EQ(m.CurIndex(), 1);
    EXPECT_EQ(m.LastPath(), path);
    EXPECT_FALSE(m.Modified());
}

TEST_F(PenSetTest, DefaultSetIsSoughtInThePenThenThePresetThenTheProgramFolder) {
    const Bytes file = joinBytes({header(1), stdTip('D', 100)});
    profile.presetPath = dir + "/user";
    profile.appPath = dir + "/app";
    for (const std::string where : {"pens", "user/preset", "app/preset"}) {
        // Removes what the previous pass wrote. Otherwise the set in the pens folder would be
        // found again and the later folders would never be reached.
        for (const char* f : {"/pens", "/user", "/app"}) std::filesystem::remove_all(dir + f);
        const std::string path = write(where + "/default.psh", file);
        profile.penPath = dir + "/pens";
        // A successful loadDefault rewrites both profile fields, so they are set anew in each
        // pass. The missing file forces the search through the folders.
        profile.nibFile = dir + "/missing.psh";
        CPenShapeMngr m;
        EXPECT_TRUE(m.loadDefault(false));
        EXPECT_EQ(m.Count(), 1);
        EXPECT_EQ(profile.nibFile, path);
        // The folder where the set was found becomes the pen folder, even if it was the preset or
        // the program folder.
        EXPECT_EQ(profile.penPath, dir + "/" + where);
        EXPECT_EQ(m.LastPath(), path);
    }
}

TEST_F(PenSetTest, WithoutADefaultSetTheBuiltInTipsAreMade) {
    // Neither this file nor a default set in the three folders exists, so only the argument
    // decides what happens.
    profile.nibFile = dir + "/missing.psh";
    profile.penPath = dir + "/p";
    profile.presetPath = dir + "/u";
    profile.appPath = dir + "/a";
    CPenShapeMngr off;
    // With false no built-in tips are made: the list stays empty, the call fails, and the useless
    // file name is still cleared from the profile.
    EXPECT_FALSE(off.loadDefault(false));
    EXPECT_EQ(off.Count(), 0);
    EXPECT_EQ(profile.nibFile, "");

    // A file that fails to load is dropped as well.
    profile.nibFile = write("bad.psh", header(0));
    CPenShapeMngr on;
    on.setLastPath("/old.psh");
    EXPECT_TRUE(on.loadDefault(true));
    EXPECT_EQ(on.Count(), kDefaultPenShapes);
    EXPECT_EQ(on.CurIndex(), 0);
    // The built-in tips belong to no file, so the old path must go, or a later save could be aimed
    // at it.
    EXPECT_EQ(on.LastPath(), "");
    EXPECT_EQ(profile.nibFile, "");
    EXPECT_EQ(warnings.last, "ペン先集の読み込みに失敗しました! (err=37)");
}

}  // namespace
