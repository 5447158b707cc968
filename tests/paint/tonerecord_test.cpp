/*
 * Checks how patterns and screen tones turn into a stored record and back. Writing fills an
 * SToneRecord from the object, then writes 72 little-endian bytes with the name after them;
 * reading parses those bytes first and then makes a pattern from the record and a separately
 * supplied image. The tests pin byte positions, compare a second writing with the first, and feed
 * damaged records that must be refused or capped. The image never travels in the record, so each
 * rebuild needs the channel passed beside it.
 */
#include "paint/tonerecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "casename.h"
#include "foundation/threadcompare.h"
#include "toneattrs.h"

namespace {

// Puts the bytes together by hand, lowest first, so the expected layout does not depend on the
// byte order of the machine. The index is not checked: at + 3 must lie inside the vector.
uint32_t u32At(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}
uint16_t u16At(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}
float f32At(const std::vector<uint8_t>& b, size_t at) {
    const uint32_t u = u32At(b, at);
    float f;
    // Copies the bits instead of casting the pointer, which would break the language's aliasing
    // rule.
    std::memcpy(&f, &u, 4);
    return f;
}

// Diamonds of cell 350 / 50 = 7 pixels.
SToneAttr sampleAttr() {
    return makeToneAttr(tptDiamond, 350, 50, 35.5f, 15, 3);
}

// Fills the channel with values that change by 7 along x and by 3 along y, so a shifted or swapped
// row or column shows up in a comparison. In a 9 x 4 image the last pixel is 8 * 7 + 3 * 3 = 65;
// larger images wrap at 256. The pointer returned is the caller's own channel.
TChannel* rampImage(TChannel& ch) {
    for (int32_t y = 0; y < ch.m_dwHeight; ++y)
        for (int32_t x = 0; x < ch.m_dwWidth; ++x) *ch.seek(x, y) = uint8_t(x * 7 + y * 3);
    return &ch;
}

TEST(ToneRecord, ToneLayout) {
    CToneMaker mk;
    CPat8Tone t;
    const SToneAttr a = sampleAttr();
    ASSERT_TRUE(t.build(&a, &mk, true, nullptr));
    t.zoom = 150;
    t.ofs = {-3, 9};
    t.Fnega = true;
    SToneRecord rec;
    toneToToneRecord(rec, t);
    ByteWriter w;
    // The length 4 is given because the name holds zero bytes; built from the literal alone, the
    // string would end after the first byte.
    writeToneRecord(w, rec, std::string("\x30\x00\x31\x00", 4));
    const std::vector<uint8_t>& b = w.data();
    // 72 bytes of record and 4 of name.
    ASSERT_EQ(b.size(), 76u);
    EXPECT_EQ(u16At(b, 0), 8);
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(b[3], 0);
    EXPECT_EQ(u16At(b, 4), 4);
    EXPECT_EQ(u16At(b, 6), 2);
    EXPECT_EQ(u32At(b, 8), 0x003u);  // generated name, negative
    EXPECT_EQ(u32At(b, 12), 150u);
    // The offset is signed, so -3 is stored as 0xFFFFFFFD and has to be cast back before
    // comparing.
    EXPECT_EQ(int32_t(u32At(b, 16)), -3);
    EXPECT_EQ(u32At(b, 20), 9u);
    EXPECT_EQ(u32At(b, 24), 64u);
    EXPECT_EQ(u32At(b, 28), 64u);
    // The gaps at 32 to 39 and 64 to 71 must be written as zeros, so a field that slips out of
    // place is noticed here.
    for (size_t i = 32; i < 40; ++i) EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(u32At(b, 40), uint32_t(tptDiamond));
    EXPECT_EQ(f32At(b, 44), 350.0f);
    EXPECT_EQ(f32At(b, 48), 50.0f);
    EXPECT_EQ(f32At(b, 52), 35.5f);
    EXPECT_EQ(f32At(b, 56), 15.0f);
    EXPECT_EQ(u32At(b, 60), 3u);
    for (size_t i = 64; i < 72; ++i) EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(b[72], 0x30);
}

// A plain image pattern has kind 0 and flag 0x100, which a tone's record lacks. Turning it
// negative adds 0x002, giving 0x102, and the tone values stay zero.
TEST(ToneRecord, ImagePatternLayout) {
    CPat8 p(12, 5, 2);
    p.zoom = 33;
    SToneRecord rec;
    patternToToneRecord(rec, p);
    EXPECT_EQ(rec.depth, 8);
    EXPECT_EQ(rec.kind, 0);
    EXPECT_EQ(rec.version, 2);
    EXPECT_EQ(rec.flags, 0x100u);
    EXPECT_EQ(rec.nameLength, 0);
    EXPECT_EQ(rec.zoom, 33);
    EXPECT_EQ(rec.width, 12);
    EXPECT_EQ(rec.height, 5);
    p.Fnega = true;
    patternToToneRecord(rec, p);
    EXPECT_EQ(rec.flags, 0x102u);
    EXPECT_EQ(rec.values.dpi, 0);
}

TEST(ToneRecord, AttrFlagsAndValues) {
    SToneAttr a = sampleAttr();
    SToneRecord rec;
    // Starting with the negative flag shows that the attributes govern only the generated-name
    // bit: 0x002 becomes 0x003 with a generated name and drops back to 0x002 without one.
    rec.flags = SToneRecord::cFlagNegative;
    toneAttrToToneRecord(a, rec);
    EXPECT_EQ(rec.flags, 0x003u);
    a.genName = false;
    toneAttrToToneRecord(a, rec);
    EXPECT_EQ(rec.flags, 0x002u);
    SToneAttr back;
    // Both members start with values that the record would not give: genName must be overwritten,
    // while the name must survive because it is stored outside the fixed fields.
    back.name = "keep";
    back.genName = true;
    toneAttrFromToneRecord(rec, back);
    EXPECT_FALSE(back.genName);
    EXPECT_EQ(back.name, "keep");
    EXPECT_EQ(back.pattern, tptDiamond);
    EXPECT_EQ(back.percent, 35.5f);
    EXPECT_EQ(back.band, 3);
}

TEST(ToneRecord, ImagePatternRoundTrip) {
    CPat8 p(9, 4, 2);
    rampImage(*p.channel());
    ASSERT_TRUE(p.setEnable(true));
    p.zoom = 175;
    p.ofs = {5, -6};
    p.Fnega = true;
    SToneRecord rec;
    patternToToneRecord(rec, p);
    ByteWriter w;
    writeToneRecord(w, rec, "ab");
    w.zeros(6);  // the rest of the chunk is passed over
    ByteReader r(w.data().data(), w.size());
    SToneRecord got;
    std::string name;
    // The body announced is 72 + 2 + 6 = 80 bytes. The reader has to consume all of it, or
    // whatever follows the chunk would be read from the wrong place.
    ASSERT_EQ(readToneRecord(r, uint32_t(w.size()), got, name), 0);
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(name, "ab");
    std::unique_ptr<CPat8> back;
    ASSERT_EQ(patternFromToneRecord(got, *p.channel(), nullptr, back), 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->objType, potStd);
    EXPECT_TRUE(back->enable);
    EXPECT_EQ(back->flags, 2);
    EXPECT_EQ(back->zoom, 175);
    EXPECT_EQ(back->ofs.X, 5);
    EXPECT_EQ(back->ofs.Y, -6);
    EXPECT_TRUE(back->Fnega);
    EXPECT_EQ(pixelBytes(*back->channel()), pixelBytes(*p.channel()));
    SToneRecord again;
    patternToToneRecord(again, *back);
    ByteWriter w2;
    writeToneRecord(w2, again, "ab");
    // Comparing whole byte strings also catches a field that has no check of its own above. The
    // six padding zeros are left out since the second writing adds none.
    EXPECT_EQ(w2.data(), std::vector<uint8_t>(w.data().begin(), w.data().end() - 6));
}

TEST(ToneRecord, ToneRoundTripTakesTheImageWithoutBuilding) {
    CToneMaker mk;
    CPat8Tone t;
    const SToneAttr a = sampleAttr();
    ASSERT_TRUE(t.build(&a, &mk, true, nullptr));
    t.ofs = {1, 2};
    SToneRecord rec;
    toneToToneRecord(rec, t);
    ByteWriter w;
    writeToneRecord(w, rec, "");
    ByteReader r(w.data().data(), w.size());
    SToneRecord got;
    // Filled beforehand so that an empty stored name has to clear it.
    std::string name = "old";
    ASSERT_EQ(readToneRecord(r, uint32_t(w.size()), got, name), 0);
    EXPECT_TRUE(name.empty());

    // A second maker, distinct from the one that built the tone, shows both that the new tone
    // keeps the maker passed in and that this maker was never put to work.
    CToneMaker other;
    std::unique_ptr<CPat8> back;
    ASSERT_EQ(patternFromToneRecord(got, *t.channel(), &other, back), 0);
    auto* tone = dynamic_cast<CPat8Tone*>(back.get());
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->maker(), &other);
    EXPECT_FALSE(other.hasTile());  // the stored image is taken as it is
    EXPECT_EQ(pixelBytes(*tone->channel()), pixelBytes(*t.channel()));
    EXPECT_EQ(tone->toneAttr.dpi, 350);
    EXPECT_EQ(tone->toneAttr.degree, 15);
    EXPECT_TRUE(tone->toneAttr.genName);
    EXPECT_EQ(tone->ofs.Y, 2);
    EXPECT_EQ(tone->zoom, 100);
    SToneRecord again;
    toneToToneRecord(again, *tone);
    ByteWriter w2;
    writeToneRecord(w2, again, "");
    EXPECT_EQ(w2.data(), w.data());
}

// ---- hostile records ----

struct HostileCase {
    // One way of spoiling a good 80-byte stream: patch a byte, cut the end, or announce a body
    // size that does not fit.
    const char* name;
    size_t at;       // byte to patch (SIZE_MAX: none)
    uint8_t value;   // its new value
    int32_t body;    // the chunk body size announced (-1: the bytes there are)
    size_t cut;      // bytes taken from the end of the stream
    int32_t result;  // of readToneRecord
};

// cErrChunk means the sizes contradict each other: a body of 71 cannot hold the 72-byte record,
// and a name of 200 would end at 272 in a body of 80. cErrShort means they agree but the stream
// ends early: cutting 20 leaves 60 bytes, inside the record, and cutting 6 leaves 74, inside the
// name.
const HostileCase kHostile[] = {
    {"bodyShorterThanRecord", SIZE_MAX, 0, 71, 0, SToneRecord::cErrChunk},
    {"nameRunsPastBody", 4, 200, -1, 0, SToneRecord::cErrChunk},
    {"nameLengthHigh", 5, 0xFF, -1, 0, SToneRecord::cErrChunk},
    {"recordCut", SIZE_MAX, 0, 80, 20, SToneRecord::cErrShort},
    {"nameCut", SIZE_MAX, 0, 80, 6, SToneRecord::cErrShort},
    {"restCut", SIZE_MAX, 0, 200, 0, SToneRecord::cErrShort},
    {"depth16", 0, 16, -1, 0, SToneRecord::cErrKind},
    {"depthHighByte", 1, 1, -1, 0, SToneRecord::cErrKind},
    {"version3", 6, 3, -1, 0, SToneRecord::cErrVersion},
    {"versionHighByte", 7, 1, -1, 0, SToneRecord::cErrVersion},
    {"version1Accepted", 6, 1, -1, 0, 0},
};

class ToneRecordHostile : public testing::TestWithParam<HostileCase> {};

TEST_P(ToneRecordHostile, IsRefused) {
    const HostileCase& c = GetParam();
    CPat8 p(4, 4, 2);
    SToneRecord rec;
    patternToToneRecord(rec, p);
    ByteWriter w;
    writeToneRecord(w, rec, "namename");  // 80 bytes
    std::vector<uint8_t> bytes = w.data();
    // Patching comes before cutting, so the index always refers to the full 80 bytes.
    if (c.at != SIZE_MAX) bytes[c.at] = c.value;
    bytes.resize(bytes.size() - c.cut);
    ByteReader r(bytes.data(), bytes.size());
    SToneRecord got;
    // Marker values: a refused read must leave both outputs as they were, even when the record
    // itself was complete and only the name ran short.
    got.zoom = 4242;
    std::string name = "old";
    const uint32_t body = c.body < 0 ? uint32_t(bytes.size()) : uint32_t(c.body);
    EXPECT_EQ(readToneRecord(r, body, got, name), c.result);
    if (c.result != 0) {
        EXPECT_EQ(got.zoom, 4242);
        EXPECT_EQ(name, "old");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ToneRecordHostile, testing::ValuesIn(kHostile), CaseName());

TEST(ToneRecord, PatternsFromHostileRecords) {
    TChannel img(6, 6);
    rampImage(img);
    SToneRecord rec;
    CPat8 p(6, 6, 2);
    patternToToneRecord(rec, p);
    std::unique_ptr<CPat8> out;

    rec.kind = 2;
    EXPECT_EQ(patternFromToneRecord(rec, img, nullptr, out), SToneRecord::cErrKind);
    EXPECT_EQ(out, nullptr);
    rec.kind = 0;
    // An image without pixels and one 10001 wide are refused with the same code as an unknown
    // kind, and the output pointer stays null.
    TChannel none;
    EXPECT_EQ(patternFromToneRecord(rec, none, nullptr, out), SToneRecord::cErrKind);
    TChannel wide(10001, 1);
    EXPECT_EQ(patternFromToneRecord(rec, wide, nullptr, out), SToneRecord::cErrKind);
    EXPECT_EQ(out, nullptr);

    // A wild zoom is capped into 1..10000 and the working size stays bounded.
    rec.zoom = INT32_MAX;
    ASSERT_EQ(patternFromToneRecord(rec, img, nullptr, out), 0);
    EXPECT_EQ(out->zoom, kMaxPatternZoom);
    sSize sz;
    ASSERT_TRUE(out->getZoomedSize(sz));
    // 6 pixels at the capped zoom of 10000 percent make 6 * 10000 / 100 = 600.
    EXPECT_EQ(sz.x, 600);
    rec.zoom = -50;
    ASSERT_EQ(patternFromToneRecord(rec, img, nullptr, out), 0);
    EXPECT_EQ(out->zoom, 1);
    // At 1 percent the side of 6 would be 0.06 pixel, so there is no usable size.
    EXPECT_FALSE(out->getZoomedSize(sz));

    // A screen tone with wild values still takes its stored image; nothing is built from them.
    rec.kind = 1;
    rec.values.dpi = -1;
    rec.values.line = 0;
    rec.values.pattern = 77;
    ASSERT_EQ(patternFromToneRecord(rec, img, nullptr, out), 0);
    EXPECT_EQ(out->objType, potTone);
    EXPECT_EQ(pixelBytes(*out->channel()), pixelBytes(img));
    sRange range;
    out->getZoomRange(range);
    // The record still carries the zoom of -50 from above, yet the tone's range begins at 100.
    EXPECT_EQ(range.min, 100);
}

}  // namespace
