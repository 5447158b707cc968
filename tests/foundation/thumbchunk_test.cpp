// The thumbnail chunk of 8-bit images: what the writer puts in the head, the round trip, the
// row order of the pixel buffer, and the refusals of damaged and hostile chunks.

#include "foundation/thumbchunk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "casename.h"
#include "foundation/channel.h"
#include "foundation/thumbfixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A channel of w x h whose pixel (x, y) is 10 y + x + 1.
struct Numbered : TChannel {
    // Counting from 1 keeps the values apart from a cleared pixel: 3 x 2 gives 1 2 3 over 11 12
    // 13, so swapped rows or columns show. Values stay distinct only up to 10 columns, since (10,
    // 0) and (0, 1) both give 11, and they wrap past 255.
    Numbered(int32_t w, int32_t h) : TChannel(w, h) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) *seek(x, y) = uint8_t(10 * y + x + 1);
    }
};

TEST(ThumbChunkTest, WriterFillsTheHeadAndTheChunkReadsBack) {
    const Numbered src(3, 2);
    ByteWriter w;
    w.u8(0xEE);  // the chunk need not start at offset 0
    // An ASSERT, because the fixed offsets read below would run past the end of the bytes if
    // nothing had been written.
    ASSERT_EQ(writeThumbnailChannel(w, src), cThumbOK);
    const Bytes& b = w.data();
    // Skips the leading 0xEE, so the offsets below count from the start of the chunk.
    const uint8_t* c = b.data() + 1;
    const uint32_t total = uint32_t(b.size() - 1);
    EXPECT_EQ(std::string(c, c + 4), "PTNL");
    // The stored size leaves out the first 8 bytes, which are the tag and the size field itself.
    EXPECT_EQ(loadLE32(c + 4), total - 8);
    EXPECT_EQ(total % 4, 0u);
    EXPECT_EQ(loadLE16(c + 8), 1);    // plain
    EXPECT_EQ(loadLE16(c + 10), 2);   // 8-bit
    EXPECT_EQ(loadLE32(c + 12), 0u);  // no scramble parameters
    EXPECT_EQ(loadLE32(c + 16), 3u);
    EXPECT_EQ(loadLE32(c + 20), 2u);
    EXPECT_EQ(loadLE32(c + 24), 3u);
    EXPECT_EQ(loadLE32(c + 28), 2u);
    const uint32_t packed = loadLE32(c + 32);
    EXPECT_EQ(loadLE32(c + 36), 6u);  // the unpacked buffer: 3 x 2 bytes
    EXPECT_EQ(loadLE32(c + 40), 0u);
    EXPECT_EQ(loadLE32(c + 44), 0u);
    // The head takes 48 bytes, then come the packed bytes and 0 to 3 bytes of padding. With 14
    // packed bytes, 62 would be padded to a total of 64. The packed length is read back rather
    // than fixed here.
    EXPECT_GE(total, 48 + packed);
    EXPECT_LT(total, 48 + packed + 4);

    ByteReader r(b.data(), b.size());
    r.skip(1);
    SThumbnailHead head;
    TChannel back;
    uint32_t length = 0;
    ASSERT_EQ(readThumbnailChannel(r, head, back, length), cThumbOK);
    // Unlike the size field, the length handed back covers the whole chunk, padding included, so
    // the reader ends exactly at the end of the bytes.
    EXPECT_EQ(length, total);
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(head.imageKind, 2);
    EXPECT_EQ(head.packedLength, packed);
    ASSERT_EQ(back.size().x, 3);
    ASSERT_EQ(back.size().y, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(back.getColor(x, y), 10 * y + x + 1);
}

// The first three buffer bytes, 1 2 3, land in row y = 1 and the next three in row y = 0.
TEST(ThumbChunkTest, BufferHoldsTheLastRowFirst) {
    SThumbChunkSpec s;
    s.width = 3;
    s.height = 2;
    s.pixels = {1, 2, 3, 4, 5, 6};
    const Bytes b = thumbChunkBytes(s);
    ByteReader r(b.data(), b.size());
    SThumbnailHead head;
    TChannel ch;
    uint32_t length = 0;
    ASSERT_EQ(readThumbnailChannel(r, head, ch, length), cThumbOK);
    EXPECT_EQ(ch.getColor(0, 1), 1);
    EXPECT_EQ(ch.getColor(2, 1), 3);
    EXPECT_EQ(ch.getColor(0, 0), 4);
    EXPECT_EQ(ch.getColor(2, 0), 6);
}

// Eight bytes is what two rows padded to 4 would take, yet the rows are still read 3 bytes apart:
// row y = 0 starts with 4, not 5, and the trailing 7 and 8 are ignored.
TEST(ThumbChunkTest, ImageTakesTheStartOfALongerBuffer) {
    SThumbChunkSpec s;
    s.width = 3;
    s.height = 2;
    s.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes b = thumbChunkBytes(s);
    ByteReader r(b.data(), b.size());
    SThumbnailHead head;
    TChannel ch;
    uint32_t length = 0;
    ASSERT_EQ(readThumbnailChannel(r, head, ch, length), cThumbOK);
    // The head keeps the stored length, not the 6 bytes that the image uses.
    EXPECT_EQ(head.unpackedLength, 8u);
    const std::vector<uint8_t> got = {ch.getColor(0, 1), ch.getColor(1, 1), ch.getColor(2, 1),
                                      ch.getColor(0, 0), ch.getColor(1, 0), ch.getColor(2, 0)};
    EXPECT_EQ(got, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

// One damaged chunk and the answer expected for it. A row sets either spec or bytes, depending on
// whether the damage goes in before or after the chunk is built.
struct RefusedCase {
    const char* name;
    void (*spec)(SThumbChunkSpec& s);  // a change of the head's fields, or nullptr
    void (*bytes)(Bytes& b);           // a change of the written bytes, or nullptr
    int32_t code;
    bool measured;  // whether the chunk's length was handed back
};

// Each row changes the good 3 x 2 chunk built in the test below. Rows with measured false are
// refused over the head, the sizes or a missing end; the others fail later, once the chunk's
// extent is known.
const RefusedCase kRefused[] = {
    {"ShortHead", nullptr, [](Bytes& b) { b.resize(47); }, cThumbShortRead, false},
    {"WrongTag", nullptr, [](Bytes& b) { b[3] = 'X'; }, cThumbWrongTag, false},
    {"KindZero", [](SThumbChunkSpec& s) { s.kind = 0; }, nullptr, cThumbUnknownKind, false},
    {"Scrambled", [](SThumbChunkSpec& s) { s.kind = 2; }, nullptr, cThumbUnknownKind, false},
    {"ZeroWidth", [](SThumbChunkSpec& s) { s.width = 0; }, nullptr, cThumbTooLarge, false},
    {"HugeHeight", [](SThumbChunkSpec& s) { s.height = 10001; }, nullptr, cThumbTooLarge, false},
    {"NegativeWidth", [](SThumbChunkSpec& s) { s.width = -4; }, nullptr, cThumbTooLarge, false},
    {"SizeBelowHead", [](SThumbChunkSpec& s) { s.size = 8; }, nullptr, cThumbWrongSize, false},
    {"PackedBeyondSize", [](SThumbChunkSpec& s) { s.packedField = 0x10000; }, nullptr,
     cThumbWrongSize, false},
    {"BodyCutShort", nullptr, [](Bytes& b) { b.erase(b.end() - 4, b.end()); }, cThumbShortRead,
     false},
    {"ColourImage",
     [](SThumbChunkSpec& s) {
         // 3 x 2 pixels of 4 bytes make exactly 24, so the length fits and only the image kind is
         // left to refuse.
         s.imageKind = 0;
         s.pixels.assign(24, 1);
     },
     nullptr, cThumbImageKind, true},
    {"OtherImageKind", [](SThumbChunkSpec& s) { s.imageKind = 3; }, nullptr, cThumbImageKind, true},
    {"UnpackedBeyondAnyStream", [](SThumbChunkSpec& s) { s.unpacked = 0xFFFFFFF0; }, nullptr,
     cThumbShortRead, true},
    {"UnpackedLongerThanStream", [](SThumbChunkSpec& s) { s.unpacked = 7; }, nullptr,
     cThumbShortRead, true},
    {"BufferShorterThanTheImage",
     [](SThumbChunkSpec& s) {
         s.pixels = {1, 2, 3, 4, 5};
     },
     nullptr, cThumbShortRead, true},
    {"NoBuffer", [](SThumbChunkSpec& s) { s.pixels.clear(); }, nullptr, cThumbShortRead, true},
    {"ColourBufferOfGreyBytes",
     [](SThumbChunkSpec& s) {
         // One byte short of 24 answers with the short read instead of the image kind, so the
         // length is judged before the kind.
         s.imageKind = 0;
         s.pixels.assign(23, 1);
     },
     nullptr, cThumbShortRead, true},
    // 3 bytes a row padded to 4, two rows: at most 8 bytes.
    {"BufferBeyondThePaddedRows",
     [](SThumbChunkSpec& s) { s.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9}; }, nullptr, cThumbShortRead,
     true},
    // Colour rows of 3 x 4 = 12 bytes need no padding: at most 24 bytes.
    {"ColourBufferBeyondItsRows",
     [](SThumbChunkSpec& s) {
         s.imageKind = 0;
         s.pixels.assign(25, 1);
     },
     nullptr, cThumbShortRead, true},
    {"DamagedData", nullptr, [](Bytes& b) { b[48] ^= 0xFF; }, cThumbShortRead, true},
};

class ThumbChunkRefused : public testing::TestWithParam<RefusedCase> {};

// The channel starts as a single pixel of 42, so a refusal that resized or wrote to it would show.
TEST_P(ThumbChunkRefused, AnswersItsCodeAndLeavesTheChannel) {
    const RefusedCase& c = GetParam();
    SThumbChunkSpec s;
    s.width = 3;
    s.height = 2;
    s.pixels = {1, 2, 3, 4, 5, 6};
    // The order matters: spec edits the fields from which the bytes are built, while bytes damages
    // the finished chunk.
    if (c.spec != nullptr) c.spec(s);
    Bytes b = thumbChunkBytes(s);
    if (c.bytes != nullptr) c.bytes(b);
    ByteReader r(b.data(), b.size());
    SThumbnailHead head;
    TChannel ch(1, 1);
    *ch.seek(0, 0) = 42;
    // Starts at a value other than 0, so the early refusals pass only if the reader clears it
    // itself.
    uint32_t length = 99;
    EXPECT_EQ(readThumbnailChannel(r, head, ch, length), c.code);
    EXPECT_EQ(length, c.measured ? uint32_t(b.size()) : 0u);
    // Stops here if the size changed, before pixel (0, 0) is read from what might be an empty
    // channel.
    ASSERT_EQ(ch.size().x, 1);
    EXPECT_EQ(ch.getColor(0, 0), 42);
}

INSTANTIATE_TEST_SUITE_P(Table, ThumbChunkRefused, testing::ValuesIn(kRefused), CaseName());

TEST(ThumbChunkTest, WriterRefusesWhatItCannotStore) {
    ByteWriter w;
    EXPECT_EQ(writeThumbnailChannel(w, TChannel()), cThumbImageKind);
    EXPECT_EQ(writeThumbnailChannel(w, Numbered(2, 2), SThumbnailHead::cImageColor),
              cThumbImageKind);
    // Both refusals must come before the first byte is written. The next write therefore starts at
    // offset 0, which the read at offset 10 below relies on.
    EXPECT_EQ(w.size(), 0u);
    EXPECT_EQ(writeThumbnailChannel(w, Numbered(2, 2), SThumbnailHead::cImageGreyAlt), cThumbOK);
    EXPECT_EQ(loadLE16(w.data().data() + 10), 4);
}

}  // namespace
