// The chunk helpers: tags, the two head checks, heads, padding and the two text readers, with
// the edge cases of short and hostile fields.

#include "events/chunkio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "casename.h"
#include "foundation/fixedmemstream.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(ChunkTagTest, TagIsItsCharactersLittleEndian) {
    // 'P' 0x50, 'T' 0x54, 'N' 0x4E, 'L' 0x4C, the first character in the low byte.
    EXPECT_EQ(chunkTag("PTNL"), 0x4C4E5450u);
    // The inverse must give the characters back in the same order: the low byte 0x50 becomes the
    // first letter, P.
    EXPECT_EQ(chunkTagText(0x4C4E5450u), "PTNL");
    EXPECT_EQ(chunkTagText(chunkTag("PBEV")), "PBEV");
}

struct TagCase {
    const char* name;
    uint32_t tag;
    uint32_t size;
    // The expected answers are written as plain numbers, so a changed value of a result code fails
    // here too.
    int32_t tagOnly;  // checkChunkTag
    int32_t tagSize;  // checkChunkTagSize against PEVP, 48
};

// The tag is judged before the size: WrongTagAndSize expects 16, the wrong-tag answer, and 17
// appears just where the tag matches and the size is 40 instead of 48.
const TagCase kTags[] = {
    {"Both", chunkTag("PEVP"), 48, 0, 0},
    {"WrongSize", chunkTag("PEVP"), 40, 0, 17},
    {"WrongTag", chunkTag("PEVS"), 48, 16, 16},
    {"WrongTagAndSize", chunkTag("PEVS"), 40, 16, 16},
    {"TagCaseMatters", chunkTag("pevp"), 48, 16, 16},
};

class ChunkTagCheck : public testing::TestWithParam<TagCase> {};

TEST_P(ChunkTagCheck, AnswersItsCode) {
    const TagCase& c = GetParam();
    const SChunkHead head{c.tag, c.size};
    EXPECT_EQ(checkChunkTag(head, chunkTag("PEVP")), c.tagOnly);
    EXPECT_EQ(checkChunkTagSize(head, chunkTag("PEVP"), 48), c.tagSize);
}

INSTANTIATE_TEST_SUITE_P(Table, ChunkTagCheck, testing::ValuesIn(kTags), CaseName());

TEST(ChunkHeadTest, HeadReadsAndWritesLittleEndian) {
    // The ninth byte, 0xAA, lies behind the head, so a position of 8 shows that the read stopped
    // at the head's end. The size has its top bit set and must come back unsigned, as 0x80000150.
    Bytes b = {'P', 'L', 'Y', 'R', 0x50, 0x01, 0x00, 0x80, 0xAA};
    CFixedMemStream in(b.data(), int64_t(b.size()));
    SChunkHead head;
    ASSERT_EQ(readChunkHead(in, head), cChunkOK);
    EXPECT_EQ(head.tag, chunkTag("PLYR"));
    EXPECT_EQ(head.size, 0x80000150u);
    EXPECT_EQ(in.Position(), 8);

    // Filled with 0xFF, which the expected head does not contain, so a byte left unwritten shows
    // up in the comparison.
    Bytes out(8, 0xFF);
    CFixedMemStream w(out.data(), int64_t(out.size()));
    ASSERT_EQ(writeChunkHead(w, chunkTag("PBIM"), 0x01020304u), cChunkOK);
    EXPECT_EQ(out, (Bytes{'P', 'B', 'I', 'M', 4, 3, 2, 1}));
}

TEST(ChunkHeadTest, ShortHeadsAreShortReadsAndWrites) {
    // Seven bytes, one less than a head: the tag is complete and the size lacks its last byte.
    Bytes b = {'P', 'L', 'Y', 'R', 1, 0, 0};
    CFixedMemStream in(b.data(), int64_t(b.size()));
    SChunkHead head;
    EXPECT_EQ(readChunkHead(in, head), cChunkShortRead);

    Bytes out(7, 0);
    CFixedMemStream w(out.data(), int64_t(out.size()));
    EXPECT_EQ(writeChunkHead(w, chunkTag("PBIM"), 1), cChunkShortWrite);
}

struct PadCase {
    const char* name;
    uint64_t n;
    uint32_t padding;
};

// The padding is the distance to the next multiple of four, and 0 on a multiple: 45 leaves 1 over,
// so 3 are added to make 48. Top32 pads to 0x100000000, which needs more than 32 bits, hence the
// 64-bit n.
const PadCase kPads[] = {
    {"Zero", 0, 0},
    {"One", 1, 3},
    {"Two", 2, 2},
    {"Three", 3, 1},
    {"Four", 4, 0},
    {"FortyFive", 45, 3},
    {"Top32", 0xFFFFFFFFu, 1},
};

class ChunkPadding : public testing::TestWithParam<PadCase> {};

TEST_P(ChunkPadding, PadsToAMultipleOfFour) {
    const PadCase& c = GetParam();
    EXPECT_EQ(chunkPadding(c.n), c.padding);
    EXPECT_EQ(chunkPadded(c.n), c.n + c.padding);
    // The 0xEE bytes tell written zeros from untouched space. Padding is at most 3 here, so the
    // byte checked behind it stays inside the eight.
    Bytes out(8, 0xEE);
    CFixedMemStream w(out.data(), int64_t(out.size()));
    ASSERT_EQ(writeChunkPadding(w, c.padding), cChunkOK);
    EXPECT_EQ(w.Position(), int64_t(c.padding));
    for (uint32_t i = 0; i < c.padding; ++i) EXPECT_EQ(out[i], 0);
    EXPECT_EQ(out[c.padding], 0xEE);
}

INSTANTIATE_TEST_SUITE_P(Table, ChunkPadding, testing::ValuesIn(kPads), CaseName());

TEST(ChunkPaddingTest, PaddingPastTheEndIsAShortWrite) {
    Bytes out(2, 0);
    CFixedMemStream w(out.data(), int64_t(out.size()));
    EXPECT_EQ(writeChunkPadding(w, 3), cChunkShortWrite);
}

struct TextCase {
    const char* name;
    bool wide;
    Bytes bytes;
    // The field's length in bytes for wide text too: WideWholeField has 4 for two characters.
    uint32_t n;
    int32_t code;
    // Null marks a case that must fail, and picks the branch of checks in the test.
    const char* text;  // UTF-8, when read
};

const TextCase kTexts[] = {
    {"AnsiEmpty", false, {'A'}, 0, cChunkOK, ""},
    {"AnsiEndsAtZero", false, {'A', 'B', 0, 'C', 'D'}, 5, cChunkOK, "AB"},
    {"AnsiWholeField", false, {'A', 'B', 'C', 'D'}, 4, cChunkOK, "ABCD"},
    // CP932 0x82 0xA0 is HIRAGANA A (U+3042).
    {"AnsiCodePage", false, {0x82, 0xA0, 0}, 3, cChunkOK, "\xE3\x81\x82"},
    {"AnsiShort", false, {'A', 'B'}, 3, cChunkShortRead, nullptr},
    {"AnsiHugeLength", false, {'A', 'B'}, 0xFFFFFFFFu, cChunkShortRead, nullptr},
    {"WideEmpty", true, {'A', 0}, 0, cChunkOK, ""},
    {"WideEndsAtZero", true, {'A', 0, 'B', 0, 0, 0, 'C', 0}, 8, cChunkOK, "AB"},
    {"WideWholeField", true, {0x42, 0x30, 'x', 0}, 4, cChunkOK, "\xE3\x81\x82x"},
    {"WideOddLastByte", true, {'A', 0, 'B'}, 3, cChunkOK, "A"},
    {"WideShort", true, {'A', 0, 'B'}, 4, cChunkShortRead, nullptr},
    {"WideHugeLength", true, {'A', 0}, 0xFFFFFFF0u, cChunkShortRead, nullptr},
};

class ChunkText : public testing::TestWithParam<TextCase> {};

// A field is taken whole: the stream stands behind it; a field running past the end is a
// short read that leaves the text as it was and the stream at its end.
TEST_P(ChunkText, ReadsItsField) {
    const TextCase& c = GetParam();
    Bytes b = c.bytes;
    CFixedMemStream in(b.data(), int64_t(b.size()));
    // A value no case expects: a successful read must replace it, even by an empty text when n is
    // 0.
    std::string text = "old";
    const int32_t code = c.wide ? readWideString(in, c.n, text) : readAnsiString(in, c.n, text);
    EXPECT_EQ(code, c.code);
    if (c.text != nullptr) {
        EXPECT_EQ(text, c.text);
        // Holds also when a zero ends the text early: AnsiEndsAtZero yields two characters but
        // stands at 5.
        EXPECT_EQ(in.Position(), int64_t(c.n));
    } else {
        EXPECT_EQ(text, "old");
        EXPECT_EQ(in.Position(), int64_t(b.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ChunkText, testing::ValuesIn(kTexts), CaseName());

TEST(ChunkBytesLeftTest, CountsFromThePosition) {
    Bytes b(10, 0);
    CFixedMemStream in(b.data(), int64_t(b.size()));
    EXPECT_TRUE(chunkBytesLeft(in, 10));
    EXPECT_FALSE(chunkBytesLeft(in, 11));
    ASSERT_TRUE(in.SetPosition(4));
    EXPECT_TRUE(chunkBytesLeft(in, 6));
    EXPECT_FALSE(chunkBytesLeft(in, 7));
    // Cut to 32 bits this count would be 0 and seem to fit.
    EXPECT_FALSE(chunkBytesLeft(in, uint64_t(1) << 40));
    ASSERT_TRUE(in.SetPosition(12));  // past the end
    // Even zero bytes are refused here: 10 - 12 is negative, and taken as unsigned it would look
    // like plenty left.
    EXPECT_FALSE(chunkBytesLeft(in, 0));
}

}  // namespace
