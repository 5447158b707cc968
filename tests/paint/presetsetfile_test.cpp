/*
 * Checks how a preset set is laid out in bytes: the tag and size before an item, the header with
 * its item count, and the name inside an item. Writing goes through callbacks that may fail for
 * single items, so the count is known only after they have run, although the header comes first in
 * the output. Reading checks the stated body size against the record and name before the name is
 * handed out.
 */
#include "paint/presetsetfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 6-byte item record: the name length, 2 reserved bytes, a version.
struct SItemNameTestRecord : SFieldRecord<SItemNameTestRecord> {
    uint16_t nameLength = 0;
    uint16_t version = 0;

    template <class S, class F>
    static auto fields(S& s, F&& f) {
        // The order of the arguments is the byte order: 2, 0, 0, 0, 7, 0 reads as a name length of
        // 2 and a version of 7.
        return f(s.nameLength, SZeros<2>{}, s.version);
    }
};

TEST(SetItemLead, TagAndTheBodySizeRoundedUpToFour) {
    struct Case {
        uint32_t body, size, padding;
    };
    const Case cases[] = {{0, 0, 0},   {72, 72, 0}, {73, 76, 3},
                          {74, 76, 2}, {75, 76, 1}, {121, 124, 3}};
    for (const Case& c : cases) {
        ByteWriter w;
        EXPECT_EQ(writeSetItemLead(w, {'P', 'P', 'A', 'T'}, c.body), c.padding) << c.body;
        // The size field holds the rounded size, low byte first; for a body of 73 it is 76. The 3
        // padding bytes are only reported, so the caller has to write them after the body.
        const std::vector<uint8_t> want = {'P', 'P', 'A', 'T', uint8_t(c.size), 0, 0, 0};
        EXPECT_EQ(w.data(), want) << c.body;
    }
}

TEST(SetItems, NoneWrittenIsNothingAndLeavesTheWriterEmpty) {
    ByteWriter w;
    bool headerWritten = false;
    const int32_t code = writeSetItems(
        w, 3, 0, [](ByteWriter&, int32_t) { return false; },
        [&](ByteWriter&, int32_t, int32_t) { headerWritten = true; });
    EXPECT_EQ(code, cGsNothing);
    EXPECT_FALSE(headerWritten);
    EXPECT_EQ(w.size(), 0u);
}

TEST(SetItems, TheHeaderCountsTheItemsWrittenAndPrecedesThem) {
    // Items 0 and 2 are written, item 1 fails: two written, the current index 5 becomes 1,
    // -3 becomes -1.
    const std::pair<int32_t, int32_t> currents[] = {{5, 1}, {-3, -1}, {0, 0}};
    for (const auto& [current, clamped] : currents) {
        ByteWriter w;
        const int32_t code = writeSetItems(
            w, 3, current,
            [](ByteWriter& items, int32_t i) {
                if (i == 1) return false;
                items.u8(uint8_t(0xA0 + i));
                return true;
            },
            [](ByteWriter& out, int32_t written, int32_t cur) {
                out.u8(uint8_t(written));
                out.i16(int16_t(cur));
            });
        // A failed item doesn't fail the set: it is left out and the rest still counts as success.
        EXPECT_EQ(code, cGsOK);
        // Shows the signed index as its two bytes, low one first; -1 becomes 0xFF, 0xFF.
        const uint16_t c16 = uint16_t(int16_t(clamped));
        const std::vector<uint8_t> want = {2, uint8_t(c16 & 0xFF), uint8_t(c16 >> 8), 0xA0, 0xA2};
        EXPECT_EQ(w.data(), want) << current;
    }
}

TEST(SetItemName, RecordNameAndRestOfTheBody) {
    struct Case {
        const char* what;
        uint32_t bodySize;
        std::vector<uint8_t> bytes;
        int32_t code;
        const char* name;  // when read
    };
    // The first case splits its body of 10 into 6 record bytes, 2 of name and 2 of rest, leaving
    // 0xEE unread. In the name-past-the-body case every byte is present, but 6 + 5 = 11 exceeds
    // 10, so the size check refuses it.
    const Case cases[] = {
        {"whole", 10, {2, 0, 0, 0, 7, 0, 'a', 'b', 9, 9, 0xEE}, cGsOK, "ab"},
        {"no rest", 8, {2, 0, 0, 0, 7, 0, 'a', 'b'}, cGsOK, "ab"},
        {"body shorter than the record", 5, {0, 0, 0, 0, 7, 0}, cGsItemTooShort, nullptr},
        {"name past the body",
         10,
         {5, 0, 0, 0, 7, 0, 'a', 'b', 'c', 'd', 'e'},
         cGsItemTooShort,
         nullptr},
        {"record cut short", 10, {2, 0, 0, 0}, cGsShortRead, nullptr},
        {"name cut short", 10, {2, 0, 0, 0, 7, 0, 'a'}, cGsShortRead, nullptr},
        {"rest cut short", 10, {2, 0, 0, 0, 7, 0, 'a', 'b', 9}, cGsShortRead, nullptr},
    };
    for (const Case& c : cases) {
        ByteReader r(c.bytes.data(), c.bytes.size());
        SItemNameTestRecord rec;
        std::string name = "old";
        EXPECT_EQ(readSetItemName(r, c.bodySize, rec, name), c.code) << c.what;
        if (c.name == nullptr) {
            // The name is replaced only on full success, even when just the rest of the body is
            // cut short.
            EXPECT_EQ(name, "old") << c.what;
            continue;
        }
        EXPECT_EQ(name, c.name) << c.what;
        EXPECT_EQ(rec.version, 7) << c.what;
        EXPECT_EQ(r.pos(), c.bodySize) << c.what;
    }
}

}  // namespace
