/*
 * Checks the one-byte-per-pixel channel: its memory layout, resizing, single-pixel access, block
 * copies and fills, edge and inflate passes, and saving as a BMP file. Most tests build a tiny
 * channel, run one operation and compare the bytes with a literal picture listed from the top row
 * down, although the buffer itself stores the bottom row first. Clipping is tested throughout: a
 * box partly outside is cut, and one with nothing left answers false. The last tests run the
 * whole-channel passes on a large image under different thread counts, where the results must
 * agree.
 */
#include "foundation/channel.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/pixelput.h"
#include "platform/debugout.h"
#include "platform/filesystem.h"
#include "threadcompare.h"

namespace {

// A 32-bit kind for blits into an image of another pixel size.
class Wide32 : public CDibCore {
  public:
    using CDibCore::Resize;
    // The byte count is checked before any member is set, so a size that imageBytesFor refuses
    // never reaches the allocation. Entry i of the table is the byte offset of row i, 4 * x * i,
    // which puts the top row first, the reverse of a channel.
    bool Resize(int32_t x, int32_t y) override {
        freeMembers();
        uint64_t bytes = 0;
        if (!imageBytesFor(x, y, 4, bytes)) return false;
        m_dwWidth = x;
        m_dwHeight = y;
        if (!allocBuffer(bytes) || !allocTable(y)) return false;
        for (int32_t i = 0; i < y; ++i) m_pTable[i] = static_cast<int32_t>(int64_t(4) * x * i);
        return true;
    }
    uint32_t getImageDataBytes() const override { return uint32_t(m_dwWidth * m_dwHeight * 4); }
    uint32_t getPixelBytes() const override { return 4; }
    int32_t getSkipLineSize() const override { return m_dwWidth; }
    uint8_t* seek(int32_t x, int32_t y) const override { return getPixelAddr32(FTCDS(), x, y); }
};

// Writes through seek with no range check or blending of its own, so the coordinates must lie
// inside the channel.
void put(TChannel& ch, int32_t x, int32_t y, uint8_t v) {
    *ch.seek(x, y) = v;
}

// The channel's bytes row by row from the top, for comparisons with literal pictures.
std::vector<uint8_t> rows(const TChannel& ch) {
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < ch.m_dwHeight; ++y) {
        for (int32_t x = 0; x < ch.m_dwWidth; ++x) out.push_back(ch.getColor(x, y));
    }
    return out;
}

TEST(ChannelTest, RowsAreStoredBottomUp) {
    TChannel ch(3, 2);
    ASSERT_TRUE(ch.isEnable());
    // Row y starts at 3 * (1 - y): the top row sits at byte 3 and the bottom row at byte 0.
    EXPECT_EQ(ch.m_pTable[0], 3);
    EXPECT_EQ(ch.m_pTable[1], 0);
    EXPECT_EQ(ch.seek(0, 0), ch.m_pBuffer + 3);
    EXPECT_EQ(ch.seek(2, 1), ch.m_pBuffer + 2);
    EXPECT_EQ(ch.getImageDataBytes(), 6u);
    EXPECT_EQ(ch.getPixelBytes(), 1u);
    // Negative because stepping one row down the picture goes 3 bytes back in memory.
    EXPECT_EQ(ch.getSkipLineSize(), -3);
    EXPECT_FALSE(ch.isTopDown());
    // A new channel starts cleared.
    for (uint8_t b : rows(ch)) EXPECT_EQ(b, 0);
}

// A size of zero counts as success, so the return value of Resize alone does not tell whether
// there is an image; isEnable does.
TEST(ChannelTest, ResizeOfZeroSucceedsWithoutAnImage) {
    TChannel ch;
    EXPECT_TRUE(ch.Resize(0, 0));
    EXPECT_FALSE(ch.isEnable());
    EXPECT_TRUE(ch.Resize(sSize{4, 0}));
    EXPECT_FALSE(ch.isEnable());
    // Everything leaves an empty channel alone.
    EXPECT_EQ(ch.PixelGet(0, 0), 0);
    EXPECT_FALSE(ch.setColor(0, 0, 1, 255));
    EXPECT_FALSE(ch.fillBox(0, 0, 1, 1, 5));
    sRect r{};
    EXPECT_FALSE(ch.findRect(r));
    // These two return nothing to check; the test is that they come back without touching a
    // missing buffer.
    ch.PixelFill(3);
    ch.makeInflateAA(255);
}

TEST(ChannelTest, ResizeRefusesAbsurdSizes) {
    struct Case {
        int32_t x, y;
    };
    // 65536 x 65536 is 2^32: zero in 32 bits.  Every case must fail without allocating.
    const Case cases[] = {{-1, 5},          {5, -1},     {65536, 65536}, {INT_MAX, INT_MAX},
                          {100000, 100000}, {INT_MAX, 2}};
    for (const Case& c : cases) {
        // Starting from a live 2 x 2 image shows that a refused size also drops the old one: the
        // channel ends disabled with both dimensions zero.
        TChannel ch(2, 2);
        std::vector<std::string> texts;
        platform::DebugSink old =
            platform::setDebugSink([&](std::string_view t) { texts.emplace_back(t); });
        EXPECT_FALSE(ch.Resize(c.x, c.y)) << c.x << "x" << c.y;
        // The sink's lambda refers to the local texts, so the old sink goes back before the ASSERT
        // below can leave the test early.
        platform::setDebugSink(old);
        EXPECT_FALSE(ch.isEnable());
        EXPECT_EQ(ch.m_dwWidth, 0);
        EXPECT_EQ(ch.m_dwHeight, 0);
        // The text ends in a backslash and the letter n, not a line break.
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], "TChannel::Resize: caught an exception!\\n");
        EXPECT_EQ(texts[0].back(), 'n');
    }
}

TEST(ChannelTest, CopyConstructorCopiesPixels) {
    TChannel a(3, 2);
    put(a, 0, 0, 1);
    put(a, 2, 1, 9);
    TChannel b(a);
    ASSERT_TRUE(b.isEnable());
    EXPECT_EQ(b.m_dwWidth, 3);
    // The copy owns a buffer of its own; sharing one would make a write to either channel show in
    // both.
    EXPECT_NE(b.m_pBuffer, a.m_pBuffer);
    EXPECT_EQ(rows(b), rows(a));
    TChannel empty;
    TChannel c(empty);
    EXPECT_FALSE(c.isEnable());
}

TEST(ChannelTest, PixelGetClampsIntoTheImage) {
    TChannel ch(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) put(ch, x, y, uint8_t(10 * y + x));
    struct Case {
        int32_t x, y;
        uint8_t v;
    };
    // Each coordinate is clamped on its own: (-5, 99) becomes (0, 3), which holds 10 * 3 + 0 = 30.
    // The INT_MIN and INT_MAX pair must take the same path without overflowing.
    const Case cases[] = {{-5, 99, 30},           {2, -1, 2}, {10, 1, 13}, {1, 2, 21},
                          {INT_MIN, INT_MAX, 30}, {3, 3, 33}};
    for (const Case& c : cases) EXPECT_EQ(ch.PixelGet(c.x, c.y), c.v) << c.x << "," << c.y;
}

TEST(ChannelTest, SetColorBlendsInsideOnly) {
    TChannel ch(2, 2);
    // (200 x 128 x 32897) >> 23 = 100.
    EXPECT_TRUE(ch.setColor(1, 1, 200, 128));
    EXPECT_EQ(ch.getColor(1, 1), 100);
    // Alpha 255 stores the value: 100 x (8388735 - 255 x 32897) = 0.
    EXPECT_TRUE(ch.setColor(1, 1, 0, 255));
    EXPECT_EQ(ch.getColor(1, 1), 0);
    EXPECT_FALSE(ch.setColor(2, 0, 255, 255));
    EXPECT_FALSE(ch.setColor(0, -1, 255, 255));
    // The blends above brought (1, 1) back to 0, so any non-zero byte here would come from one of
    // the two refused writes.
    for (uint8_t b : rows(ch)) EXPECT_EQ(b, 0);
}

TEST(ChannelTest, HalfDeltaPut) {
    TChannel ch(2, 1);
    // 0 toward 200 at 128: halfDeltaTable[128][100] = 2 x 128 x 100 div 255 = 100.
    ch.pv11_PixelPut(0, 0, 200, 128);
    EXPECT_EQ(ch.getColor(0, 0), 100);
    // The two ends of the alpha range are exact: 255 stores the value and 0 leaves the byte as it
    // was.
    ch.pv11_PixelPut(1, 0, 77, 255);
    EXPECT_EQ(ch.getColor(1, 0), 77);
    ch.pv11_PixelPut(1, 0, 200, 0);
    EXPECT_EQ(ch.getColor(1, 0), 77);
    ch.pv11_PixelPut(2, 0, 200, 255);  // outside: ignored
    ch.pv11_PixelPut(-1, 0, 200, 255);
    EXPECT_EQ(ch.getColor(0, 0), 100);
}

TEST(ChannelTest, BltPartClipsTheSourceBox) {
    TChannel src(4, 4), dst(4, 4);
    // The added 1 keeps every source byte non-zero, so a copied byte cannot be mistaken for an
    // untouched one.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) put(src, x, y, uint8_t(1 + 10 * y + x));
    // Cutting two columns off the left of the source box moves the target by the same two, so
    // source column 0 lands in column 2 and columns 0 and 1 stay untouched.
    ASSERT_TRUE(src.BltPart(&dst, {0, 0}, {-2, 0, 4, 4}));
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(dst.getColor(0, y), 0);
        EXPECT_EQ(dst.getColor(1, y), 0);
        EXPECT_EQ(dst.getColor(2, y), 1 + 10 * y);
        EXPECT_EQ(dst.getColor(3, y), 2 + 10 * y);
    }
    EXPECT_FALSE(src.BltPart(&dst, {4, 0}, {0, 0, 4, 4}));
    EXPECT_FALSE(src.BltPart(nullptr, {0, 0}, {0, 0, 4, 4}));
    TChannel empty;
    EXPECT_FALSE(src.BltPart(&empty, {0, 0}, {0, 0, 4, 4}));
}

TEST(ChannelTest, BltOntoItselfShiftsARow) {
    TChannel ch(4, 1);
    for (int x = 0; x < 4; ++x) put(ch, x, 0, uint8_t(x + 1));
    // Source and target overlap by two bytes. A plain left-to-right byte loop would read what it
    // had just written and give 1, 1, 1, 1.
    ASSERT_TRUE(ch.BltPart(&ch, {1, 0}, {0, 0, 3, 1}));
    EXPECT_EQ(rows(ch), (std::vector<uint8_t>{1, 1, 2, 3}));
    TChannel big(6, 1);
    // Placed at x = 3 in a row of 6, just the first three of the four bytes fit.
    ASSERT_TRUE(ch.Blt(&big, 3, 0));
    EXPECT_EQ(rows(big), (std::vector<uint8_t>{0, 0, 0, 1, 1, 2}));
}

TEST(ChannelTest, BltPartRefusesATargetOfAnotherPixelSize) {
    TChannel src(4, 2);
    src.PixelFill(0xAB);
    Wide32 wide;
    ASSERT_TRUE(wide.Resize(4, 2));
    EXPECT_FALSE(src.BltPart(&wide, {0, 0}, {0, 0, 4, 2}));
    EXPECT_FALSE(src.Blt(&wide, 0, 0));
    // The refusal must come before any write: one-byte pixels copied into four-byte ones would
    // leave 0xAB somewhere in this buffer.
    for (uint32_t i = 0; i < wide.getImageDataBytes(); ++i) EXPECT_EQ(wide.m_pBuffer[i], 0);
}

TEST(ChannelTest, FillBoxClips) {
    TChannel ch(4, 3);
    // One row and one column fall outside, leaving a 2 x 2 fill at the origin.
    EXPECT_TRUE(ch.fillBox(sBox{-1, -1, 3, 3}, 7));
    EXPECT_EQ(rows(ch), (std::vector<uint8_t>{7, 7, 0, 0, 7, 7, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(ch.fillBox(3, 2, 5, 5, 9));
    EXPECT_EQ(ch.getColor(3, 2), 9);
    EXPECT_FALSE(ch.fillBox(4, 0, 1, 1, 1));
    EXPECT_FALSE(ch.fillBox(0, 0, 0, 3, 1));
    EXPECT_FALSE(ch.fillBox(0, 0, 2, -1, 1));
    ch.PixelFill(5);
    for (uint8_t b : rows(ch)) EXPECT_EQ(b, 5);
}

TEST(ChannelTest, FindRect) {
    struct Case {
        std::vector<sPos> set;
        bool ok;
        sRect r;
    };
    // The far sides are exclusive, so a lone pixel at (7, 3) gives x1 = 8 and y1 = 4. In the
    // second case the sides come from different pixels: (1, 4) sets x0 and y1, (5, 1) sets y0 and
    // x1.
    const Case cases[] = {
        {{{7, 3}}, true, {7, 3, 8, 4}},          {{{1, 4}, {5, 1}}, true, {1, 1, 6, 5}},
        {{{0, 0}, {9, 5}}, true, {0, 0, 10, 6}}, {{{9, 0}}, true, {9, 0, 10, 1}},
        {{}, false, {-1, -2, -3, -4}},
    };
    for (const Case& c : cases) {
        TChannel ch(10, 6);
        for (const sPos& p : c.set) put(ch, p.X, p.Y, 1);
        // Values no search can produce, so the empty case shows that a failed search leaves the
        // rectangle alone.
        sRect r{-1, -2, -3, -4};
        EXPECT_EQ(ch.findRect(r), c.ok);
        EXPECT_EQ(r.x0, c.r.x0);
        EXPECT_EQ(r.y0, c.r.y0);
        EXPECT_EQ(r.x1, c.r.x1);
        EXPECT_EQ(r.y1, c.r.y1);
    }
}

TEST(ChannelTest, EffectXorUsesTheLowByte) {
    TChannel ch(3, 2);
    ch.PixelFill(0x0F);
    // Of 0x1FF just 0xFF takes part: 0x0F ^ 0xFF = 0xF0. The box is cut to columns 1 and 2 of the
    // first row.
    EXPECT_TRUE(ch.effectXor(sBox{1, 0, 5, 1}, 0x1FF));
    EXPECT_EQ(rows(ch), (std::vector<uint8_t>{0x0F, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F}));
    EXPECT_FALSE(ch.effectXor(sBox{3, 0, 1, 1}, 0xFF));
    EXPECT_TRUE(ch.effectXorAll(0x0F));
    EXPECT_EQ(rows(ch), (std::vector<uint8_t>{0, 0xFF, 0xFF, 0, 0, 0}));
}

TEST(ChannelTest, BltExAndFillExMixThroughTheRoutine) {
    TChannel dst(3, 2), src(3, 2);
    dst.PixelFill(50);
    put(src, 0, 0, 10);
    put(src, 1, 0, 90);
    put(src, 2, 0, 200);
    // The source box (0, 0, 3, 1) placed at (1, 1): only its first two bytes land.
    ASSERT_TRUE(dst.bltEx(src, {1, 1}, {0, 0, 3, 1}, &mixPixelMax));
    EXPECT_EQ(rows(dst), (std::vector<uint8_t>{50, 50, 50, 50, 50, 90}));
    EXPECT_FALSE(dst.bltEx(src, {3, 0}, {0, 0, 3, 1}, &mixPixelMax));
    ASSERT_TRUE(dst.fillEx(sBox{0, 0, 2, 1}, 7, &mixPixelCopy));
    EXPECT_EQ(rows(dst), (std::vector<uint8_t>{7, 7, 50, 50, 50, 90}));
    EXPECT_FALSE(dst.fillEx(sBox{0, 2, 2, 1}, 7, &mixPixelCopy));
    // A missing routine is refused even though the box is good.
    EXPECT_FALSE(dst.fillEx(sBox{0, 0, 2, 1}, 7, nullptr));
}

// The edge routine receives an address and a flag but no context, so the channel and the list of
// calls are passed to it through these globals.
std::vector<std::pair<sPos, bool>> g_edgeCalls;
const TChannel* g_edgeChannel = nullptr;

// Turns the address back into coordinates by comparing it with seek for each pixel. g_edgeChannel
// must point to the channel being walked before modifyEdge starts.
void recordEdge(uint8_t* dst, bool edge) {
    for (int32_t y = 0; y < g_edgeChannel->m_dwHeight; ++y) {
        for (int32_t x = 0; x < g_edgeChannel->m_dwWidth; ++x) {
            if (g_edgeChannel->seek(x, y) == dst) g_edgeCalls.push_back({{x, y}, edge});
        }
    }
}

TEST(ChannelTest, ModifyEdgeVisitsNonZeroBytes) {
    TChannel ch(5, 4);
    // A 3 x 3 block at (1..3, 0..2): its top row lies on the channel's first row.
    ASSERT_TRUE(ch.fillBox(1, 0, 3, 3, 100));
    g_edgeCalls.clear();
    g_edgeChannel = &ch;
    ASSERT_TRUE(ch.modifyEdge(sBox{0, 0, 5, 4}, &recordEdge));
    // One call for each of the 3 x 3 non-zero bytes; the zero bytes around them get none.
    ASSERT_EQ(g_edgeCalls.size(), 9u);
    int interior = 0;
    // Only (2, 1) is surrounded by non-zero bytes. The block's top row counts as edge because
    // nothing lies above the channel's first row.
    for (auto& [p, edge] : g_edgeCalls) {
        if (!edge) {
            ++interior;
            EXPECT_EQ(p.X, 2);
            EXPECT_EQ(p.Y, 1);
        }
    }
    EXPECT_EQ(interior, 1);

    ASSERT_TRUE(ch.modifyEdge(sBox{0, 0, 5, 4}, &markInterior255));
    EXPECT_EQ(rows(ch), (std::vector<uint8_t>{0, 100, 100, 100, 0, 0, 100, 255, 100, 0,  //
                                              0, 100, 100, 100, 0, 0, 0,   0,   0,   0}));
    EXPECT_FALSE(ch.modifyEdge(sBox{5, 0, 1, 1}, &markInterior255));
}

TEST(ChannelTest, ModifyEdgeMarksTheChannelBorder) {
    TChannel ch(3, 3);
    ch.PixelFill(1);
    // No byte here has a zero neighbour, yet the outer ring is still edge: the channel's border
    // counts by itself and just the centre is interior.
    ASSERT_TRUE(ch.modifyEdge(sBox{0, 0, 3, 3}, &markInterior255));
    EXPECT_EQ(rows(ch), (std::vector<uint8_t>{1, 1, 1, 1, 255, 1, 1, 1, 1}));
}

// One picture before and after an inflate pass. The set pixels start at 200, a value that appears
// in no expected picture, so a pass that skipped them would show.
struct InflateCase {
    const char* name;
    int32_t w, h;
    std::vector<sPos> set;  // pixels set to 200 first
    int kind;               // 0 makeInflate(255, 128), 1 makeInflate(255, 0), 2 AA, 3 NA
    std::vector<uint8_t> expect;
};

TEST(ChannelTest, InflateVariants) {
    // In makeInflate the first argument replaces each non-zero byte and the second goes to the
    // zero bytes touching one, diagonals included. Growth stops at the border, so a corner pixel
    // gains three neighbours, and a gap touched from both sides still gets 128 once. A second
    // argument of 0 leaves the surroundings at zero.
    const InflateCase cases[] = {
        {"single pixel", 5, 5, {{2, 2}}, 0, {0, 0,   0,   0,   0,  //
                                             0, 128, 128, 128, 0,  //
                                             0, 128, 255, 128, 0,  //
                                             0, 128, 128, 128, 0,  //
                                             0, 0,   0,   0,   0}},
        {"corner pixel",
         4,
         3,
         {{0, 0}},
         0,
         {255, 128, 0, 0,  //
          128, 128, 0, 0,  //
          0, 0, 0, 0}},
        {"one-byte gap", 3, 1, {{0, 0}, {2, 0}}, 0, {255, 128, 255}},
        {"no edge value", 5, 5, {{2, 2}}, 1, {0, 0, 0,   0, 0,  //
                                              0, 0, 0,   0, 0,  //
                                              0, 0, 255, 0, 0,  //
                                              0, 0, 0,   0, 0,  //
                                              0, 0, 0,   0, 0}},
        // Direct neighbours 42 + 42, diagonal ones 42.
        {"graded single", 5, 5, {{2, 2}}, 2, {0, 0,  0,   0,  0,  //
                                              0, 42, 84,  42, 0,  //
                                              0, 84, 255, 84, 0,  //
                                              0, 42, 84,  42, 0,  //
                                              0, 0,  0,   0,  0}},
        // The byte between two pixels is a one-byte run: raised twice, 42 + 84 = 126.
        {"graded pair", 7, 3, {{2, 1}, {4, 1}}, 2, {0, 42, 84,  42,  84,  42, 0,  //
                                                    0, 84, 255, 126, 255, 84, 0,  //
                                                    0, 42, 84,  42,  84,  42, 0}},
        // One-row columns: the column pass finds only runs touching both ends.
        {"graded row", 3, 1, {{1, 0}}, 2, {84, 255, 84}},
        {"no growth", 3, 1, {{1, 0}}, 3, {0, 77, 0}},
    };
    for (const InflateCase& c : cases) {
        TChannel ch(c.w, c.h);
        for (const sPos& p : c.set) put(ch, p.X, p.Y, 200);
        switch (c.kind) {
            case 0:
                ch.makeInflate(255, 128);
                break;
            case 1:
                ch.makeInflate(255, 0);
                break;
            case 2:
                ch.makeInflateAA(255);
                break;
            default:
                ch.makeInflateNA(77);
                break;
        }
        EXPECT_EQ(rows(ch), c.expect) << c.name;
    }
}

// Gives each save test a folder of its own under the system's temporary path and removes it
// afterwards. The process id in the name keeps test processes running side by side apart.
class ChannelSaveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("h3_channel_save_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::filesystem::path m_dir;
};

// Reads a little-endian 32-bit field, as BMP headers store them. Each byte is widened before its
// shift, since a high byte shifted by 24 would not fit a signed int. The four bytes from at must
// exist.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

TEST_F(ChannelSaveTest, FiveByTwoGreyBmp) {
    TChannel ch(5, 2);
    for (int x = 0; x < 5; ++x) {
        put(ch, x, 0, uint8_t(1 + x));   // top row
        put(ch, x, 1, uint8_t(11 + x));  // bottom row
    }
    const std::string path = (m_dir / "ch.bmp").string();
    ASSERT_TRUE(ch.save(path, 96));
    std::vector<uint8_t> b;
    ASSERT_EQ(platform::readWholeFile(path, b, 1 << 20), platform::ReadFileResult::Ok);
    // 14 + 40 + 1024 + 2 rows of (5 + 3 pad) bytes.
    ASSERT_EQ(b.size(), 1094u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(b, 2), 1094u);
    EXPECT_EQ(le32(b, 6), 0u);
    // The pixels start after both headers and the palette: 14 + 40 + 4 * 256 = 1078.
    EXPECT_EQ(le32(b, 10), 1078u);
    EXPECT_EQ(le32(b, 14), 40u);
    EXPECT_EQ(le32(b, 18), 5u);
    // A positive height in a BMP means the bottom row comes first, which the pixel comparison at
    // the end relies on.
    EXPECT_EQ(le32(b, 22), 2u);
    EXPECT_EQ(b[26], 1);
    EXPECT_EQ(b[28], 8);
    EXPECT_EQ(le32(b, 30), 0u);
    EXPECT_EQ(le32(b, 34), 16u);
    // The resolution is stored in pixels per metre: 96 / 0.0254 = 3779.5, cut to 3779.
    EXPECT_EQ(le32(b, 38), 3779u);
    EXPECT_EQ(le32(b, 42), 3779u);
    EXPECT_EQ(le32(b, 46), 256u);
    EXPECT_EQ(le32(b, 50), 0u);
    // The palette maps each index to the grey of the same value, with blue, green and red equal
    // and the fourth byte zero, so a channel byte is its own palette index.
    for (int i = 0; i < 256; ++i) {
        const size_t at = 54 + 4 * size_t(i);
        EXPECT_EQ(b[at], i);
        EXPECT_EQ(b[at + 1], i);
        EXPECT_EQ(b[at + 2], i);
        EXPECT_EQ(b[at + 3], 0);
    }
    // Bottom row first, each padded with zeros to 8 bytes.
    const std::vector<uint8_t> pixels(b.begin() + 1078, b.end());
    EXPECT_EQ(pixels, (std::vector<uint8_t>{11, 12, 13, 14, 15, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0}));
}

TEST_F(ChannelSaveTest, FailuresAnswerFalse) {
    TChannel ch(2, 2);
    // Saving does not create a missing folder, and an empty channel must fail without leaving a
    // file behind.
    EXPECT_FALSE(ch.save((m_dir / "missing" / "ch.bmp").string(), 72));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "missing"));
    TChannel empty;
    EXPECT_FALSE(empty.save((m_dir / "empty.bmp").string(), 72));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "empty.bmp"));
}

TEST_F(ChannelSaveTest, OddWidthsPadToFourBytes) {
    struct Case {
        int32_t w, h;
        size_t size;
    };
    // After the 1078 bytes before the pixels, width 1 takes 4 bytes a row, width 4 needs no
    // padding, and width 7 takes 8, so two rows make 16.
    const Case cases[] = {{1, 1, 1078 + 4}, {4, 3, 1078 + 12}, {7, 2, 1078 + 16}};
    for (const Case& c : cases) {
        TChannel ch(c.w, c.h);
        ch.PixelFill(0xEE);
        const std::string path = (m_dir / "pad.bmp").string();
        ASSERT_TRUE(ch.save(path, 72));
        std::vector<uint8_t> b;
        ASSERT_EQ(platform::readWholeFile(path, b, 1 << 20), platform::ReadFileResult::Ok);
        ASSERT_EQ(b.size(), c.size);
        EXPECT_EQ(le32(b, 2), c.size);
        // Rounds the width up to a multiple of 4: (7 + 3) & ~3 = 8.
        const size_t rowLen = size_t((c.w + 3) & ~3);
        for (size_t i = 1078; i < b.size(); ++i) {
            // The remainder is the position within the stored row: below the width it is a pixel,
            // from there on zero padding.
            EXPECT_EQ(b[i], (i - 1078) % rowLen < size_t(c.w) ? 0xEE : 0) << i;
        }
    }
}

// Sparse blobs over a channel large enough for the whole-channel passes to be cut into several
// ranges: about one byte in four is non-zero, so runs of every length occur along the rows and
// the columns.
class ChannelThreadTest : public ThreadCountTest {
  protected:
    static constexpr sSize kSize{1023, 771};
    static void sparseBlobs(TChannel& ch) {
        fillNoise(ch, 5);
        uint8_t* p = ch.m_pBuffer;
        // Clearing values below 192 keeps 64 of the 256 possible ones, about a quarter. The raw
        // buffer is walked directly because row order does not matter to a per-byte test.
        for (uint32_t i = 0; i < ch.getImageDataBytes(); ++i) p[i] = p[i] < 192 ? 0 : p[i];
    }
};

TEST_F(ChannelThreadTest, InflatingGivesTheSameBytesOnAnyThreadCount) {
    for (int kind = 0; kind < 3; ++kind) {
        // The passes change the channel in place, so the lambda builds and fills a new one on each
        // run; reusing one would inflate an already inflated picture.
        expectSameOnAnyThreadCount([&] {
            TChannel ch(kSize);
            sparseBlobs(ch);
            if (kind == 0) ch.makeInflateNA(255);
            if (kind == 1) ch.makeInflate(200, 42);
            if (kind == 2) ch.makeInflateAA(255);
            return pixelBytes(ch);
        });
    }
}

TEST_F(ChannelThreadTest, TheBoundingRectangleIsTheSameOnAnyThreadCount) {
    // Two pixels far apart, in rows that fall into different ranges: (700, 12) and (3, 760).
    TChannel ch(kSize);
    ch.fillBox(700, 12, 1, 1, 9);
    ch.fillBox(3, 760, 1, 1, 9);
    // Neither pixel gives the whole answer: (3, 760) supplies x0 and y1 = 761, (700, 12) supplies
    // y0 and x1 = 701. Partial results from separate ranges must therefore be merged side by side,
    // with one thread as the plain case.
    for (int32_t threads : {1, 4, 7}) {
        setParallelThreads(threads);
        sRect r;
        ASSERT_TRUE(ch.findRect(r)) << threads;
        EXPECT_EQ(r.x0, 3);
        EXPECT_EQ(r.y0, 12);
        EXPECT_EQ(r.x1, 701);
        EXPECT_EQ(r.y1, 761);
    }
    TChannel empty(kSize);
    setParallelThreads(4);
    sRect r{1, 2, 3, 4};
    // When no range finds a pixel the caller's rectangle must survive, so no partial bounds may be
    // written to it.
    EXPECT_FALSE(empty.findRect(r));
    EXPECT_EQ(r.x1, 3);
}

}  // namespace
