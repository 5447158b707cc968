// The gradient set file: its header, the gradient chunk written and read, and the walk over the
// chunks of a file with the chunks it passes over.

#include "paint/gradsetfile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "casename.h"
#include "paint/gradsetfixture.h"
#include "paint/rampfixture.h"

namespace {

// A chunk of chunk version 2: flags 1, grade, return, endless, 3 repeats, name "ab" (UTF-16,
// 4 bytes, no padding), two slots.  Size 28 + 4 + 2 x 24 = 80.
const std::vector<uint8_t> kHandChunk = {
    'P', 'G', 'R', 'D', 0x50, 0, 0, 0,  // tag, size
    1, 0, 2, 0,                         // flags, chunk version
    2, 0, 1, 0, 1, 0, 3, 0,             // type, map, rep, count
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // zeros
    2, 0, 24, 0, 4, 0,                  // slot count, record size, name bytes
    'a', 0, 'b', 0,                     // name
    // slot 0: enabled, used, alone, opaque 255, id 0, 10 20 30 kind 255, width 0x10000,
    // left 0, rate 0x10000
    1, 1, 1, 0xFF, 0, 0, 0, 0, 0x10, 0x20, 0x30, 0xFF, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0,
    // slot 1: opaque 0x80, id 1, 40 50 60 of the foreground (kind 0), width 0x10000,
    // left 0x10000, rate 0
    1, 1, 1, 0x80, 1, 0, 0, 0, 0x40, 0x50, 0x60, 0x00, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0};

// ---- the header ----

struct SHeadCase {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t code;
};

class GradSetHeader : public ::testing::TestWithParam<SHeadCase> {};

TEST_P(GradSetHeader, Refusals) {
    const SHeadCase& c = GetParam();
    ByteReader r(c.bytes.data(), c.bytes.size());
    SGradSetHeader head;
    EXPECT_EQ(readGradSetHeader(r, head), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GradSetHeader,
    ::testing::Values(SHeadCase{"short", std::vector<uint8_t>(31, 0), cGsShortRead},
                      SHeadCase{"tag", gradSetHeaderBytes("GRSX", 24, 1, 1, 0, 0), cGsWrongTag},
                      SHeadCase{"size", gradSetHeaderBytes("GRST", 23, 1, 1, 0, 0), cGsWrongSize},
                      SHeadCase{"version", gradSetHeaderBytes("GRST", 24, 3, 1, 0, 0), cGsTooNew},
                      SHeadCase{"nochunks", gradSetHeaderBytes("GRST", 24, 2, 0, 0, 0), cGsNothing},
                      SHeadCase{"version0", gradSetHeaderBytes("GRST", 24, 0, 1, 0, 0), cGsOK}),
    CaseName());

TEST(GradSetHeaderFields, Read) {
    const std::vector<uint8_t> b = gradSetHeaderBytes("GRST", 24, 1, 5, 1, -1);
    ByteReader r(b.data(), b.size());
    SGradSetHeader head;
    ASSERT_EQ(readGradSetHeader(r, head), cGsOK);
    EXPECT_EQ(head.version, 1);
    EXPECT_EQ(head.count, 5);
    EXPECT_EQ(head.flags, 1);
    EXPECT_EQ(head.storedIdx, -1);
    EXPECT_EQ(r.pos(), 32u);
}

// ---- one chunk ----

TEST(GradChunk, ReadsAChunkWrittenByHand) {
    ByteReader r(kHandChunk.data(), kHandChunk.size());
    CColorSlotGroup ramp(16);
    SGradAttr attr;
    ASSERT_EQ(readGradChunk(r, ramp, attr), cGsOK);
    EXPECT_EQ(r.pos(), kHandChunk.size());
    EXPECT_TRUE(attr.enbAttr);
    EXPECT_EQ(attr.gradType, gtGrade);
    EXPECT_EQ(attr.gradMap, gmReturn);
    EXPECT_EQ(attr.gradRep, grEndless);
    EXPECT_EQ(attr.gradRepCnt, 3);
    EXPECT_EQ(ramp.getName(), "ab");
    ASSERT_EQ(ramp.slotMaxIdx, 1);
    const sCRSlot& s0 = *ramp.getSlot(0);
    EXPECT_EQ(s0.opaque, 255);
    EXPECT_EQ(s0.col.word(), (sRGBA{0x10, 0x20, 0x30, 0xFF}.word()));
    EXPECT_EQ(s0.rate, 0x10000);
    const sCRSlot& s1 = *ramp.getSlot(1);
    EXPECT_EQ(s1.opaque, 0x80);
    EXPECT_EQ(s1.id, 1);
    EXPECT_EQ(s1.col.A, cSlotKindFore);
    EXPECT_EQ(s1.left, 0x10000);
}

TEST(GradChunk, WritesTheLayoutAndReadsItBack) {
    auto ramp =
        makeRamp({{1, 2, 3, 255, 0x8000, 255}, {4, 5, 6, 0, 0x8000, 9}, {7, 8, 9, 1, 0, 0}});
    ramp->setName("グラ");  // two UTF-16 units: 4 bytes, no padding
    SGradAttr attr;
    attr.enbAttr = true;
    attr.gradType = gtRot;
    attr.gradRepCnt = 0x12345;  // the low 16 bits are kept
    ByteWriter w;
    ASSERT_EQ(writeGradChunk(w, *ramp, attr), cGsOK);
    const std::vector<uint8_t>& b = w.data();
    ASSERT_EQ(b.size(), 36u + 4 + 3 * 24);
    EXPECT_EQ(loadLE32(&b[4]), 28u + 4 + 72);
    EXPECT_EQ(loadLE16(&b[8]), 1);   // flags
    EXPECT_EQ(loadLE16(&b[10]), 2);  // chunk version
    EXPECT_EQ(loadLE16(&b[12]), 1);  // rotary
    EXPECT_EQ(loadLE16(&b[18]), 0x2345);
    EXPECT_EQ(loadLE16(&b[30]), 3);  // slots
    EXPECT_EQ(loadLE16(&b[32]), 24);
    EXPECT_EQ(loadLE16(&b[34]), 4);       // name bytes
    EXPECT_EQ(loadLE16(&b[36]), 0x30B0);  // グ
    EXPECT_EQ(loadLE16(&b[38]), 0x30E9);  // ラ

    ByteReader r(b.data(), b.size());
    CColorSlotGroup back(16);
    SGradAttr got;
    ASSERT_EQ(readGradChunk(r, back, got), cGsOK);
    back.refresh();
    EXPECT_TRUE(back.compare(ramp.get()));
    EXPECT_EQ(back.getName(), "グラ");
    EXPECT_TRUE(got.enbAttr);
    EXPECT_EQ(got.gradType, gtRot);
    EXPECT_EQ(got.gradRepCnt, 0x2345);
}

TEST(GradChunk, OddNameIsPaddedWithTwoZeroBytes) {
    auto ramp = rampUp();
    ramp->setName("abc");
    ByteWriter w;
    ASSERT_EQ(writeGradChunk(w, *ramp, SGradAttr{}), cGsOK);
    const std::vector<uint8_t>& b = w.data();
    EXPECT_EQ(loadLE16(&b[34]), 6);
    EXPECT_EQ(loadLE32(&b[4]), 28u + 8 + 48);
    EXPECT_EQ(b[42], 0);
    EXPECT_EQ(b[43], 0);
    EXPECT_EQ(b[44], 1);  // the first slot's enable
}

TEST(GradChunk, AnUnpackedRampIsNotWritten) {
    auto ramp = makeRamp({{0, 0, 0, 255, 0x10000, 255}, {9, 9, 9, 255, 0x10000, 255}});
    ramp->setColor(3, sRGBA{1, 1, 1, 255}, 0x10000, 255);  // slot 2 stays fresh
    ramp->refresh();
    ByteWriter w;
    EXPECT_EQ(writeGradChunk(w, *ramp, SGradAttr{}), cGsTooFewSlots);
    EXPECT_EQ(w.size(), 0u);
}

TEST(GradChunk, OlderChunksHoldTheNameInTheCodePage) {
    // "あい" in CP932: four bytes, no padding; a version-2 reader would take them as UTF-16.
    const std::vector<uint8_t> b = gradChunkBytes(1, {0x82, 0xA0, 0x82, 0xA2}, 2);
    ByteReader r(b.data(), b.size());
    CColorSlotGroup ramp(16);
    SGradAttr attr;
    ASSERT_EQ(readGradChunk(r, ramp, attr), cGsOK);
    EXPECT_EQ(ramp.getName(), "あい");
    EXPECT_EQ(ramp.slotMaxIdx, 1);
}

struct SAttrWordCase {
    uint16_t type, map, rep;
    eGradType gt;
    eGradMap gm;
    eGradRep gr;
};

TEST(GradChunk, AttributeWordsAreHeldToRealValues) {
    // Words at or above a terminator become the enumeration's last real value; real values
    // pass unchanged.
    const SAttrWordCase cases[] = {
        {7, 9, 0xFFFF, gtGrade, gmReturn, grEndless},
        {3, 2, 2, gtGrade, gmReturn, grEndless},
        {1, 0, 1, gtRot, gmNormal, grEndless},
        {0, 1, 0, gtLinear, gmReturn, grTimes},
    };
    for (const SAttrWordCase& c : cases) {
        std::vector<uint8_t> b = kHandChunk;
        storeLE16(&b[12], c.type);
        storeLE16(&b[14], c.map);
        storeLE16(&b[16], c.rep);
        ByteReader r(b.data(), b.size());
        CColorSlotGroup ramp(16);
        SGradAttr attr;
        ASSERT_EQ(readGradChunk(r, ramp, attr), cGsOK) << c.type;
        EXPECT_EQ(attr.gradType, c.gt) << c.type;
        EXPECT_EQ(attr.gradMap, c.gm) << c.type;
        EXPECT_EQ(attr.gradRep, c.gr) << c.type;
    }
}

struct SChunkCase {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t code;
};

class GradChunkRefusal : public ::testing::TestWithParam<SChunkCase> {};

TEST_P(GradChunkRefusal, CodeAndPositionKept) {
    const SChunkCase& c = GetParam();
    std::vector<uint8_t> bytes = {0xEE, 0xEE};  // the chunk starts at offset 2
    bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
    ByteReader r(bytes.data(), bytes.size());
    r.skip(2);
    CColorSlotGroup ramp(16);
    SGradAttr attr;
    EXPECT_EQ(readGradChunkAt(r, ramp, attr), c.code);
    EXPECT_EQ(r.pos(), 2u);
    EXPECT_TRUE(r.ok());
}

std::vector<uint8_t> withByte(std::vector<uint8_t> b, size_t at, uint8_t v) {
    b[at] = v;
    return b;
}

std::vector<uint8_t> cut(std::vector<uint8_t> b, size_t n) {
    b.resize(n);
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GradChunkRefusal,
    ::testing::Values(SChunkCase{"shorthead", cut(kHandChunk, 35), cGsShortRead},
                      SChunkCase{"tag", withByte(kHandChunk, 3, 'X'), cGsWrongTag},
                      SChunkCase{"version", withByte(kHandChunk, 10, 3), cGsTooNew},
                      // The name says 0x404 bytes; 52 are there.
                      SChunkCase{"name", withByte(kHandChunk, 35, 4), cGsShortRead},
                      // The size (30) ends inside the padded name (28 + 4 = 32 needed).
                      SChunkCase{"nameBeyondChunk", withByte(kHandChunk, 4, 30), cGsShortRead},
                      // The size (20) ends inside the head itself, even without a name.
                      SChunkCase{"headBeyondChunk", withByte(withByte(kHandChunk, 4, 20), 34, 0),
                                 cGsShortRead},
                      // The size leaves room for one slot: 28 + 4 + 24.
                      SChunkCase{"oneslot", withByte(kHandChunk, 4, 56), cGsTooFewSlots},
                      // No slot at all: the size covers the head and the name only.
                      SChunkCase{"noslot", gradChunkBytes(2, {'x', 0}, 0), cGsTooFewSlots},
                      // The second slot is cut short.
                      SChunkCase{"shortslot", cut(kHandChunk, kHandChunk.size() - 1), cGsShortRead},
                      // 2,730 slots: the last one cannot be stored.
                      SChunkCase{"tooManySlots", gradChunkBytes(2, {}, 2730), cGsSlotStore}),
    CaseName());

TEST(GradChunk, ANameBeyondTheChunkLeavesTheRampsName) {
    // Size 31: the 4 name bytes padded to 4 need 28 + 4 = 32; the bytes after the chunk are
    // not taken as its name.
    std::vector<uint8_t> b = withByte(kHandChunk, 4, 31);
    ByteReader r(b.data(), b.size());
    CColorSlotGroup ramp(16);
    ramp.setName("kept");
    SGradAttr attr;
    EXPECT_EQ(readGradChunkAt(r, ramp, attr), cGsShortRead);
    EXPECT_EQ(ramp.getName(), "kept");
    EXPECT_EQ(r.pos(), 0u);
}

TEST(GradChunk, SlotsAreWhatTheSizeLeavesNotTheCountField) {
    // The count field says 2, the size three slots and a remainder of 10 bytes.
    std::vector<uint8_t> b = gradChunkBytes(2, {}, 3, 28 + 72 + 10);
    b.resize(b.size() + 10, 0);
    ByteReader r(b.data(), b.size());
    CColorSlotGroup ramp(16);
    SGradAttr attr;
    ASSERT_EQ(readGradChunk(r, ramp, attr), cGsOK);
    EXPECT_EQ(ramp.slotMaxIdx, 2);
    EXPECT_EQ(r.pos(), 36u + 72);  // the remainder is not read
}

// ---- the chunks of a file ----

TEST(GradChunks, OtherAndFailingChunksArePassedOver) {
    ByteWriter other;
    other.chars("THMB");
    other.u32(5);
    other.zeros(5);
    const std::vector<uint8_t> oneSlot = gradChunkBytes(2, {}, 1);
    const std::vector<uint8_t> b = joinBytes(
        {gradChunkBytes(2, {'a', 0}, 2), other.data(), oneSlot, gradChunkBytes(2, {'b', 0}, 3)});
    ByteReader r(b.data(), b.size());
    std::vector<std::unique_ptr<CGradObj>> out;
    EXPECT_EQ(readGradChunks(r, 5, out), cGsOK);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->crsg->getName(), "a");
    EXPECT_EQ(out[1]->crsg->getName(), "b");
    EXPECT_TRUE(out[1]->crsg->isRefreshed());
    EXPECT_EQ(out[1]->crsg->getLeft(1), 0x8000);  // three stops of equal width, refreshed
    EXPECT_EQ(r.pos(), b.size());
}

TEST(GradChunks, StopsAtTheCountWanted) {
    const std::vector<uint8_t> first = gradChunkBytes(2, {}, 2);
    const std::vector<uint8_t> b =
        joinBytes({first, gradChunkBytes(2, {}, 2), gradChunkBytes(2, {}, 2)});
    ByteReader r(b.data(), b.size());
    std::vector<std::unique_ptr<CGradObj>> out;
    EXPECT_EQ(readGradChunks(r, 2, out), cGsOK);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(r.pos(), 2 * first.size());
}

struct SWalkCase {
    const char* name;
    std::vector<uint8_t> tail;  // after one good chunk
    int32_t code;
};

class GradChunksStop : public ::testing::TestWithParam<SWalkCase> {};

TEST_P(GradChunksStop, KeepsWhatWasRead) {
    const SWalkCase& c = GetParam();
    const std::vector<uint8_t> b = joinBytes({gradChunkBytes(2, {}, 2), c.tail});
    ByteReader r(b.data(), b.size());
    std::vector<std::unique_ptr<CGradObj>> out;
    EXPECT_EQ(readGradChunks(r, 3, out), c.code);
    EXPECT_EQ(out.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GradChunksStop,
    ::testing::Values(
        SWalkCase{"shorthead", {'P', 'G', 'R', 'D'}, cGsShortRead},
        // A size of 4 GiB - 1 over the 8 bytes that follow.
        SWalkCase{"toolarge",
                  {'P', 'G', 'R', 'D', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0},
                  cGsChunkTooLarge},
        // A size of 9 with 8 bytes after the head.
        SWalkCase{"bytebeyond", cut(gradChunkBytes(2, {}, 2, 9), 16), cGsChunkTooLarge},
        SWalkCase{"end", {}, cGsOK}),
    CaseName());

}  // namespace
