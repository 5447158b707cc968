// The scramble step of scrambled thumbnails: the key stream worked by hand, the portions, the
// round trip, the check value, and the scrambled kind through the thumbnail chunk.

#include "foundation/thumbscramble.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "casename.h"
#include "foundation/thumbchunk.h"
#include "foundation/tmtc.h"
#include "platform/datapack.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(ThumbScrambleTest, KeyStreamThenReversal) {
    // p0 1, p1 2 (stepped as 3), one portion: keys 1, 1 x 5 + 3 = 8, 8 x 5 + 3 = 43 (0x2B),
    // 43 x 5 + 3 = 218 (0xDA); the xored bytes are then reversed.
    Bytes b = {0x00, 0x00, 0x00, 0xFF};
    const SThumbScramble s{{0x01, 0x02, 0x00, 0}};
    thumbScramble(b.data(), b.size(), s);
    EXPECT_EQ(b, (Bytes{0xFF ^ 0xDA, 0x2B, 0x08, 0x01}));
    thumbUnscramble(b.data(), b.size(), s);
    EXPECT_EQ(b, (Bytes{0x00, 0x00, 0x00, 0xFF}));
}

TEST(ThumbScrambleTest, PortionsOf16384BytesAreSetApart) {
    // p0 0, p1 0 (stepped as 1), p2 3: portion 0 starts with key 0, portion 1 with 0 xor 3.
    // Each portion is reversed on its own: the first byte of a portion lands at its end.
    Bytes b(16384 + 2, 0);
    const SThumbScramble s{{0x00, 0x00, 0x03, 0}};
    thumbScramble(b.data(), b.size(), s);
    EXPECT_EQ(b[16383], 0x00);  // portion 0, byte 0, key 0
    EXPECT_EQ(b[16382], 0x01);  // portion 0, byte 1, key 0 x 5 + 1
    EXPECT_EQ(b[16385], 0x03);  // portion 1, byte 0, key 3
    EXPECT_EQ(b[16384], 0x10);  // portion 1, byte 1, key 3 x 5 + 1 = 16
}

TEST(ThumbScrambleTest, RoundTripOfTheWritersParameters) {
    Bytes b(40000);
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 7 + i / 300);
    const Bytes orig = b;
    const SThumbScramble s = thumbScrambleParams();
    EXPECT_EQ(s.p[3], cThumbScrambleMaxTail);
    thumbScramble(b.data(), b.size(), s);
    EXPECT_NE(b, orig);
    thumbUnscramble(b.data(), b.size(), s);
    EXPECT_EQ(b, orig);
}

TEST(ThumbScrambleTest, CheckValueIsFnv1a) {
    // The published 32-bit FNV-1a values of "" and "a".
    EXPECT_EQ(thumbScrambleCheck(nullptr, 0), 0x811C9DC5u);
    const uint8_t a = 'a';
    EXPECT_EQ(thumbScrambleCheck(&a, 1), 0xE40C292Cu);
}

// A 3 x 2 colour image whose pixel (x, y) is 0xFF000000 + 16 y + x.
struct Numbered : TMTC {
    Numbered() : TMTC(3, 2) { fill(*this); }
    static void fill(TMTC& tc) {
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x)
                storeLE32(tc.seek(x, y), 0xFF000000u + uint32_t(16 * y + x));
    }
};

SThumbnailHead descOf(const TMTC& tc, uint16_t kind) {
    SThumbnailHead d;
    d.kind = kind;
    d.imageKind = SThumbnailHead::cImageColor;
    d.docWidth = 30;
    d.docHeight = 20;
    d.width = tc.m_dwWidth;
    d.height = tc.m_dwHeight;
    d.unpackedLength = tc.getImageDataBytes();
    return d;
}

TEST(ThumbScrambledChunkTest, WrittenScrambledAndReadBack) {
    const Numbered src;
    ByteWriter w;
    ASSERT_EQ(writeThumbnailChunk(w, descOf(src, SThumbnailHead::cKindScrambled), src.m_pBuffer),
              cThumbOK);
    const Bytes& b = w.data();
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "PTNL");
    EXPECT_EQ(loadLE32(b.data() + 4), uint32_t(b.size() - 8));
    EXPECT_EQ(loadLE16(b.data() + 8), 2);
    EXPECT_EQ(loadLE16(b.data() + 10), 0);
    const SThumbScramble s = thumbScrambleParams();
    EXPECT_EQ(Bytes(b.begin() + 12, b.begin() + 16), Bytes(s.p, s.p + 4));
    EXPECT_EQ(loadLE32(b.data() + 16), 30u);
    EXPECT_EQ(loadLE32(b.data() + 20), 20u);
    EXPECT_EQ(loadLE32(b.data() + 24), 3u);
    EXPECT_EQ(loadLE32(b.data() + 28), 2u);
    const uint32_t packed = loadLE32(b.data() + 32);
    EXPECT_EQ(loadLE32(b.data() + 36), 24u);  // 3 x 2 x 4
    EXPECT_EQ(b.size(), 48 + (packed + 3) / 4 * 4);

    // Unscrambled by hand, the bytes before the tail are the packed pixels and the tail is
    // their check value.
    Bytes data(b.begin() + 48, b.begin() + 48 + packed - 4);
    thumbUnscramble(data.data(), data.size(), s);
    uint8_t check[4];
    storeLE32(check, thumbScrambleCheck(data.data(), data.size()));
    EXPECT_EQ(Bytes(b.begin() + 48 + packed - 4, b.begin() + 48 + packed), Bytes(check, check + 4));
    Bytes pixels(24);
    ASSERT_EQ(platform::unpackData(data.data(), data.size(), pixels.data(), pixels.size()),
              GDLLERR_NOTHING);
    EXPECT_EQ(pixels, Bytes(src.m_pBuffer, src.m_pBuffer + 24));

    ByteReader r(b.data(), b.size());
    SThumbnailHead head;
    TMTC back;
    uint32_t length = 0;
    ASSERT_EQ(readThumbnailImage(r, head, back, length, true), cThumbOK);
    EXPECT_EQ(length, b.size());
    EXPECT_EQ(head.kind, 2);
    ASSERT_EQ(back.m_dwWidth, 3);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(back.getColor(x, y), src.getColor(x, y));
}

struct ScrambledCase {
    const char* name;
    void (*change)(Bytes& b);
    bool scrambledToo;
    int32_t code;
};

const ScrambledCase kScrambled[] = {
    {"PresetReadersRefuseIt", nullptr, false, cThumbUnknownKind},
    {"TailChanged", [](Bytes& b) { b[48 + loadLE32(b.data() + 32) - 1] ^= 1; }, true,
     cThumbShortRead},
    {"DataChanged", [](Bytes& b) { b[48] ^= 0x40; }, true, cThumbShortRead},
    {"TailTooLong", [](Bytes& b) { b[15] = 5; }, true, cThumbShortRead},
    {"TailBeyondThePackedBytes",
     [](Bytes& b) {
         b[15] = 4;
         storeLE32(b.data() + 32, 3);
     },
     true, cThumbShortRead},
    {"UnknownKind", [](Bytes& b) { b[8] = 3; }, true, cThumbUnknownKind},
};

class ThumbScrambledRefused : public testing::TestWithParam<ScrambledCase> {};

TEST_P(ThumbScrambledRefused, AnswersItsCode) {
    const ScrambledCase& c = GetParam();
    const Numbered src;
    ByteWriter w;
    ASSERT_EQ(writeThumbnailChunk(w, descOf(src, SThumbnailHead::cKindScrambled), src.m_pBuffer),
              cThumbOK);
    Bytes b = w.data();
    if (c.change != nullptr) c.change(b);
    ByteReader r(b.data(), b.size());
    SThumbnailHead head;
    TMTC back(1, 1);
    uint32_t length = 0;
    EXPECT_EQ(readThumbnailImage(r, head, back, length, c.scrambledToo), c.code);
    EXPECT_EQ(back.m_dwWidth, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ThumbScrambledRefused, testing::ValuesIn(kScrambled), CaseName());

TEST(ThumbScrambledChunkTest, WriterRefusesOtherKinds) {
    const Numbered src;
    ByteWriter w;
    EXPECT_EQ(writeThumbnailChunk(w, descOf(src, 3), src.m_pBuffer), cThumbUnknownKind);
    EXPECT_EQ(writeThumbnailChunk(w, descOf(src, 0), src.m_pBuffer), cThumbUnknownKind);
    EXPECT_EQ(w.size(), 0u);
}

}  // namespace
