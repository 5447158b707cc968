#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/blockvch.h"
#include "foundation/channel.h"
#include "foundation/parallel.h"
#include "foundation/seedfillcore.h"
#include "foundation/seedfilltc.h"
#include "foundation/tmtc.h"
#include "threadcompare.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

// An image of w x h pixel words given row after row.
std::unique_ptr<TMTC> imageOf(int32_t w, int32_t h, const std::vector<uint32_t>& words) {
    auto img = std::make_unique<TMTC>(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            *reinterpret_cast<uint32_t*>(img->seek(x, y)) = words[size_t(y * w + x)];
    return img;
}

// A picture drawn with '.' for white and '#' for black, one string per row.
std::unique_ptr<TMTC> pictureOf(const std::vector<const char*>& rows) {
    const int32_t h = int32_t(rows.size());
    const int32_t w = int32_t(std::char_traits<char>::length(rows[0]));
    std::vector<uint32_t> words;
    for (const char* r : rows)
        for (int32_t x = 0; x < w; ++x) words.push_back(r[x] == '#' ? kBlack : kWhite);
    return imageOf(w, h, words);
}

// The channel's bytes row after row, top row first.
std::vector<uint8_t> coverageOf(const TChannel& ch) {
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < ch.m_dwHeight; ++y)
        for (int32_t x = 0; x < ch.m_dwWidth; ++x) out.push_back(ch.getColor(x, y));
    return out;
}

// A filler whose complete walk skips the edge step, so the graded coverage can be seen.
template <class Base>
class NoEdge : public Base {
  public:
    using Base::Base;

  protected:
    bool finish() override { return true; }
};

sRect wholeOf(const TMTC& img) {
    return {0, 0, img.m_dwWidth, img.m_dwHeight};
}

class SeedFillTest : public ThreadCountTest {};

TEST_F(SeedFillTest, AUniformImageFillsTheWholeClipRectangle) {
    const auto img = pictureOf({"....", "....", "...."});
    TChannel ch(4, 3);
    NoEdge<CSeedFillTC> fill(16, img.get(), &ch, wholeOf(*img));
    EXPECT_TRUE(fill.start({2, 1}, 0));
    EXPECT_EQ(coverageOf(ch), std::vector<uint8_t>(12, 255));
    EXPECT_FALSE(fill.chkOverflow());

    // A smaller clip rectangle: nothing above, below or beside it is entered.
    TChannel part(4, 3);
    NoEdge<CSeedFillTC> inner(16, img.get(), &part, {1, 1, 3, 3});
    EXPECT_TRUE(inner.start({1, 1}, 0));
    EXPECT_EQ(coverageOf(part), (std::vector<uint8_t>{0, 0, 0, 0,      //
                                                      0, 255, 255, 0,  //
                                                      0, 255, 255, 0}));
}

TEST_F(SeedFillTest, AreasTouchingAtACornerStaySeparate) {
    const auto img = pictureOf({"..##", "..##", "##..", "##.."});
    TChannel ch(4, 4);
    NoEdge<CSeedFillTC> fill(16, img.get(), &ch, wholeOf(*img));
    EXPECT_TRUE(fill.start({0, 0}, 0));
    EXPECT_EQ(coverageOf(ch), (std::vector<uint8_t>{255, 255, 0, 0,  //
                                                    255, 255, 0, 0,  //
                                                    0, 0, 0, 0,      //
                                                    0, 0, 0, 0}));
}

TEST_F(SeedFillTest, HolesAndEnclosedPixelsStayEmpty) {
    const auto img = pictureOf({".......",  //
                                ".#####.",  //
                                ".#...#.",  //
                                ".#...#.",  //
                                ".#####.",  //
                                "..#....",  //
                                "......."});
    TChannel ch(7, 7);
    CSeedFillTC fill(16, img.get(), &ch, wholeOf(*img));
    EXPECT_TRUE(fill.start({6, 6}, 0));
    const std::vector<uint8_t> got = coverageOf(ch);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 7; ++x) {
            const bool outside = y == 0 || y == 6 || x == 0 || x == 6 || (y == 5 && x != 2);
            EXPECT_EQ(got[size_t(y * 7 + x)], outside ? 255 : 0) << x << "," << y;
        }
}

// Distances from white: (B, G, R) = (252, 255, 254) is 9 + 1 = 10, (252, 253, 255) is
// 9 + 4 = 13, (253, 254, 255) is 4 + 1 = 5, (250, 255, 255) is 25, (250, 254, 255) is 26.
TEST_F(SeedFillTest, TheLimitIsInclusiveAndGradesTheCoverage) {
    const struct {
        int32_t val;
        std::vector<uint32_t> row;
        std::vector<uint8_t> coverage;
    } cases[] = {
        // The default limit 10 stays for a value of 0 or below: 10 is in with coverage
        // (0 x 255) div 10 = 0, raised to 1; 13 is out, and so is what lies beyond it.
        {0, {kWhite, 0xFFFEFFFC, 0xFFFFFDFC, kWhite}, {255, 1, 0, 0}},
        {-5, {kWhite, 0xFFFEFFFC, 0xFFFFFDFC, kWhite}, {255, 1, 0, 0}},
        // Limit 25: 5 gives (20 x 255) div 25 = 204, 25 gives 1, 26 is out.
        {25, {kWhite, 0xFFFFFEFD, 0xFFFFFFFA, 0xFFFFFEFA, kWhite}, {255, 204, 1, 0, 0}},
        // Limit 26 takes the last one in too: 26 gives 1 and white beyond it 255;
        // 5 gives (21 x 255) div 26 = 205, 25 gives 255 div 26 = 9.
        {26, {kWhite, 0xFFFFFEFD, 0xFFFFFFFA, 0xFFFFFEFA, kWhite}, {255, 205, 9, 1, 255}},
    };
    for (const auto& c : cases) {
        const int32_t w = int32_t(c.row.size());
        const auto img = imageOf(w, 1, c.row);
        TChannel ch(w, 1);
        NoEdge<CSeedFillTC> fill(16, img.get(), &ch, wholeOf(*img));
        EXPECT_TRUE(fill.start({0, 0}, c.val));
        EXPECT_EQ(coverageOf(ch), c.coverage) << "limit " << c.val;
    }
}

TEST_F(SeedFillTest, PlainColourFillIgnoresAlpha) {
    const auto img = imageOf(3, 1, {0xFF808080, 0x00808080, 0x7F808080});
    TChannel ch(3, 1);
    NoEdge<CSeedFillTC> fill(16, img.get(), &ch, wholeOf(*img));
    EXPECT_TRUE(fill.start({0, 0}, 0));
    EXPECT_EQ(coverageOf(ch), (std::vector<uint8_t>{255, 255, 255}));
}

TEST_F(SeedFillTest, StartPointsOnTheEdgesAndOutside) {
    const auto img = pictureOf({"...", "...", "..."});
    const struct {
        TPoint pos;
        bool ok;
    } cases[] = {{{2, 0}, true},  {{0, 2}, true},   {{2, 2}, true},  {{3, 0}, false},
                 {{0, 3}, false}, {{-1, 0}, false}, {{0, -1}, false}};
    for (const auto& c : cases) {
        TChannel ch(3, 3);
        ch.PixelFill(0);
        CSeedFillTC fill(16, img.get(), &ch, wholeOf(*img));
        EXPECT_EQ(fill.start(c.pos, 0), c.ok) << c.pos.X << "," << c.pos.Y;
        EXPECT_EQ(coverageOf(ch), std::vector<uint8_t>(9, c.ok ? 255 : 0));
    }
}

TEST_F(SeedFillTest, ACutClipRectangleNeverLeavesTheImages) {
    // The rectangle reaches past the image and the channel: the fill covers only what both
    // hold, and a start beyond them is refused.
    const auto img = pictureOf({"...", "..."});
    TChannel ch(3, 2);
    CSeedFillTC fill(16, img.get(), &ch, {-5, -5, 100, 100});
    EXPECT_FALSE(fill.start({3, 0}, 0));
    EXPECT_EQ(coverageOf(ch), std::vector<uint8_t>(6, 0));
    EXPECT_TRUE(fill.start({0, 0}, 0));
    EXPECT_EQ(coverageOf(ch), std::vector<uint8_t>(6, 255));

    TChannel none;
    CSeedFillTC empty(16, img.get(), &none, wholeOf(*img));
    EXPECT_FALSE(empty.start({0, 0}, 0));
    CSeedFillTC noImage(16, nullptr, &ch, wholeOf(*img));
    EXPECT_FALSE(noImage.start({0, 0}, 0));
}

TEST_F(SeedFillTest, AQueueThatCannotBeHadRefusesTheStart) {
    const auto img = pictureOf({"..", ".."});
    // No seeds, a negative count, and more seeds of 8 bytes than one block may hold.
    for (int32_t max : {0, -1, INT32_MAX}) {
        TChannel ch(2, 2);
        CSeedFillTC fill(max, img.get(), &ch, wholeOf(*img));
        EXPECT_FALSE(fill.start({0, 0}, 0)) << max;
        EXPECT_EQ(coverageOf(ch), std::vector<uint8_t>(4, 0));
    }
}

TEST_F(SeedFillTest, MoreRunStartsThanTheQueueHoldsStopsTheFill) {
    // The full top row queues three run starts on the row below.
    const auto img = pictureOf({".....", ".#.#."});
    {
        TChannel ch(5, 2);
        CSeedFillTC fill(2, img.get(), &ch, wholeOf(*img));
        EXPECT_TRUE(fill.start({0, 0}, 0));
        EXPECT_TRUE(fill.chkOverflow());
        // What was filled so far, without the edge step: the top row only.
        EXPECT_EQ(coverageOf(ch), (std::vector<uint8_t>{255, 255, 255, 255, 255, 0, 0, 0, 0, 0}));
    }
    {
        TChannel ch(5, 2);
        CSeedFillTC fill(3, img.get(), &ch, wholeOf(*img));
        EXPECT_TRUE(fill.start({0, 0}, 0));
        EXPECT_FALSE(fill.chkOverflow());
        EXPECT_EQ(coverageOf(ch),
                  (std::vector<uint8_t>{255, 255, 255, 255, 255, 255, 0, 255, 0, 255}));
    }
}

TEST_F(SeedFillTest, TheEdgeStepMakesTheAreaSolidOrGradesItsBorder) {
    // One white pixel amid black.
    std::vector<uint32_t> words(25, kBlack);
    words[12] = kWhite;
    const auto img = imageOf(5, 5, words);
    {
        TChannel ch(5, 5);
        CSeedFillTC fill(16, img.get(), &ch, wholeOf(*img));
        EXPECT_FALSE(fill.getAntiAlias());
        EXPECT_TRUE(fill.start({2, 2}, 0));
        std::vector<uint8_t> want(25, 0);
        want[12] = 255;
        EXPECT_EQ(coverageOf(ch), want);
    }
    {
        // Grown by a pixel: 42 on the ring, raised by 42 once more next to the area along a
        // row or a column.
        TChannel ch(5, 5);
        CSeedFillTC fill(16, img.get(), &ch, wholeOf(*img));
        fill.setAntiAlias(true);
        EXPECT_TRUE(fill.start({2, 2}, 0));
        EXPECT_EQ(coverageOf(ch), (std::vector<uint8_t>{0, 0,  0,   0,  0,  //
                                                        0, 42, 84,  42, 0,  //
                                                        0, 84, 255, 84, 0,  //
                                                        0, 42, 84,  42, 0,  //
                                                        0, 0,  0,   0,  0}));
    }
    {
        // A seed whose own pixel is taken already adds nothing; the edge step still runs and
        // finds what the channel held.
        TChannel ch(5, 5);
        ch.fillBox(2, 2, 1, 1, 7);
        CSeedFillTC fill(16, img.get(), &ch, wholeOf(*img));
        EXPECT_TRUE(fill.start({2, 2}, 0));
        std::vector<uint8_t> want(25, 0);
        want[12] = 255;
        EXPECT_EQ(coverageOf(ch), want);
    }
}

// ---- the fill that judges transparency ----

TEST_F(SeedFillTest, ATransparentSeedSpreadsOverLowAlpha) {
    // 2 x 5 x 5 = 50 is within the limit 50 (coverage (0 x 255) div 50 = 0, raised to 1);
    // 2 x 6 x 6 = 72 is not.  The colours of transparent pixels do not count.
    const auto img = imageOf(5, 1, {0x00123456, 0x00FFFFFF, 0x05000000, 0x06000000, 0x00000000});
    TChannel ch(5, 1);
    NoEdge<CSeedFillTCWithAlpha> fill(16, img.get(), &ch, wholeOf(*img));
    EXPECT_TRUE(fill.start({0, 0}, 50));
    EXPECT_EQ(coverageOf(ch), (std::vector<uint8_t>{255, 255, 1, 0, 0}));
}

TEST_F(SeedFillTest, AVisibleSeedNeverTakesATransparentPixel) {
    // The white seed is light, so colours are judged over black: white at alpha 1 becomes
    // (255 x 1 x 32897) >> 23 = 1, at distance 3 x 254 x 254 = 193548, within the largest
    // colour distance 195075 with coverage (1527 x 255) div 195075 = 1.  The fully
    // transparent pixel (0x30000) stays out and cuts the row.
    const auto img = imageOf(4, 1, {kWhite, 0x01FFFFFF, 0x00FFFFFF, kWhite});
    TChannel ch(4, 1);
    NoEdge<CSeedFillTCWithAlpha> fill(16, img.get(), &ch, wholeOf(*img));
    EXPECT_TRUE(fill.start({0, 0}, 195075));
    EXPECT_EQ(coverageOf(ch), (std::vector<uint8_t>{255, 1, 0, 0}));
    EXPECT_EQ(fill.getBgCol(), 0u);
}

TEST_F(SeedFillTest, PartlyTransparentSeedsAreJudgedOverWhiteOrBlack) {
    // Grey 200 at alpha 128 is light: over black it is (200 x 128 x 32897) >> 23 = 100.
    // Grey 100 at alpha 128 is dark: over white it is
    // (100 x 128 x 32897 + 255 x (8388735 - 128 x 32897)) >> 23 = 177.
    // Beside each seed: an opaque grey equal to its colour over the background (255), then
    // one 3 steps off (distance 27, coverage (3 x 255) div 30 = 25).
    const struct {
        uint32_t seed, same, near;
        uint32_t bg;
    } cases[] = {{0x80C8C8C8, 0xFF646464, 0xFF676767, 0x000000},
                 {0x80646464, 0xFFB1B1B1, 0xFFB4B4B4, 0xFFFFFF}};
    for (const auto& c : cases) {
        const auto img = imageOf(3, 1, {c.seed, c.same, c.near});
        TChannel ch(3, 1);
        NoEdge<CSeedFillTCWithAlpha> fill(16, img.get(), &ch, wholeOf(*img));
        EXPECT_EQ(fill.getBgCol(), 0xFFFFFFu);
        EXPECT_TRUE(fill.start({0, 0}, 30));
        EXPECT_EQ(coverageOf(ch), (std::vector<uint8_t>{255, 255, 25})) << std::hex << c.seed;
        EXPECT_EQ(fill.getBgCol(), c.bg);
    }
}

TEST_F(SeedFillTest, ALightSeedLeavesTheBackgroundBlackForLaterFills) {
    // Row 0: grey 200 at alpha 128 (100 over black), opaque grey 100.  Row 1: grey 100 at
    // alpha 128 (50 over black, 177 over white), opaque grey 50.  The two rows are 3 x 50 x 50
    // = 7500 apart, beyond the limit 30.
    const auto img = imageOf(2, 2, {0x80C8C8C8, 0xFF646464, 0x80646464, 0xFF323232});
    TChannel ch(2, 2);
    NoEdge<CSeedFillTCWithAlpha> fill(16, img.get(), &ch, wholeOf(*img));
    EXPECT_TRUE(fill.start({0, 0}, 30));
    EXPECT_EQ(coverageOf(ch), (std::vector<uint8_t>{255, 255, 0, 0}));
    ch.PixelFill(0);
    EXPECT_TRUE(fill.start({0, 1}, 30));
    EXPECT_EQ(coverageOf(ch), (std::vector<uint8_t>{0, 0, 255, 255}));
}

// ---- the fill inside a selection ----

TEST_F(SeedFillTest, TheSelectionBoundsTheFill) {
    // Selection coordinates are fill coordinates - 1: fill column 0 lies outside the
    // selection, fill column 5 has selection value 0, column 7 lies outside again.
    const auto img = pictureOf({"........", "........", "........"});
    CBlockVCH sel(6, 3);
    sRect all{0, 0, 6, 3};
    ASSERT_TRUE(sel.fillArea(all, 255));
    sRect wall{4, 0, 5, 3};
    ASSERT_TRUE(sel.fillArea(wall, 0));
    TChannel ch(8, 3);
    NoEdge<CSeedFillTCWithMask> fill(16, img.get(), &ch, wholeOf(*img), {-1, 0}, &sel);
    EXPECT_TRUE(fill.start({1, 1}, 0));
    const std::vector<uint8_t> row{0, 255, 255, 255, 255, 0, 0, 0};
    std::vector<uint8_t> want;
    for (int i = 0; i < 3; ++i) want.insert(want.end(), row.begin(), row.end());
    EXPECT_EQ(coverageOf(ch), want);

    // A seed where the selection is 0 fills nothing: with the edge step the result is false.
    TChannel none(8, 3);
    CSeedFillTCWithMask onWall(16, img.get(), &none, wholeOf(*img), {-1, 0}, &sel);
    EXPECT_FALSE(onWall.start({5, 0}, 0));
    EXPECT_EQ(coverageOf(none), std::vector<uint8_t>(24, 0));
    // Without a selection image every pixel is closed.
    CSeedFillTCWithMask noSel(16, img.get(), &none, wholeOf(*img), {0, 0}, nullptr);
    EXPECT_FALSE(noSel.start({0, 0}, 0));
    // An offset far out never wraps round into the selection.
    CSeedFillTCWithMask farOut(16, img.get(), &none, wholeOf(*img), {INT32_MAX, INT32_MIN}, &sel);
    EXPECT_FALSE(farOut.start({1, 1}, 0));
    EXPECT_EQ(coverageOf(none), std::vector<uint8_t>(24, 0));
}

// ---- large images ----

TEST_F(SeedFillTest, ALongSerpentineMazeFillsWithASmallQueue) {
    // Corridors on the even rows, walls on the odd rows with one gap at alternate ends: a
    // single path of about 4.5 million pixels through a 3000 x 3000 image.
    constexpr int32_t n = 3000;
    TMTC img(n, n);
    for (int32_t y = 0; y < n; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(img.seek(0, y));
        for (int32_t x = 0; x < n; ++x) row[x] = y % 2 == 0 ? kWhite : kBlack;
        if (y % 2 == 1) row[y % 4 == 1 ? n - 1 : 0] = kWhite;
    }
    TChannel ch(n, n);
    CSeedFillTCWithAlpha fill(8, &img, &ch, wholeOf(img));
    EXPECT_TRUE(fill.start({0, 0}, 0));
    EXPECT_FALSE(fill.chkOverflow());
    int64_t wrong = 0;
    for (int32_t y = 0; y < n; ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(img.seek(0, y));
        for (int32_t x = 0; x < n; ++x) wrong += ch.getColor(x, y) != (src[x] == kWhite ? 255 : 0);
    }
    EXPECT_EQ(wrong, 0);
}

// A picture of smooth grey rings with a little noise and scattered transparent holes: a fill
// of tolerance 20 (limit 2 x 20 x 20 = 800, grey steps of up to 16) takes a large ragged area.
std::unique_ptr<TMTC> raggedPicture(sSize size) {
    auto img = std::make_unique<TMTC>(size);
    fillNoise(*img, 7);
    for (int32_t y = 0; y < size.y; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(img->seek(0, y));
        for (int32_t x = 0; x < size.x; ++x) {
            const uint32_t g = uint32_t((x * x + 3 * y * y) / 2000 + (row[x] & 7)) & 255;
            const uint32_t a = (row[x] >> 24) < 16 ? 0 : 255;
            row[x] = (a << 24) | (g << 16) | (g << 8) | g;
        }
    }
    return img;
}

constexpr TPoint kRaggedSeed{500, 300};

TEST_F(SeedFillTest, TheSameAreaOnAnyThreadCountAndWithoutTheMap) {
    const sSize size{1023, 771};
    const auto img = raggedPicture(size);
    // The seed is visible, so the area is one of colours rather than of the scattered holes.
    reinterpret_cast<uint32_t*>(img->seek(kRaggedSeed.X, kRaggedSeed.Y))[0] |= 0xFF000000u;
    for (bool anti : {false, true}) {
        std::vector<uint8_t> withMap;
        expectSameOnAnyThreadCount([&] {
            TChannel ch(size);
            CSeedFillTCWithAlpha fill(8192, img.get(), &ch, {0, 0, size.x, size.y});
            fill.setAntiAlias(anti);
            EXPECT_TRUE(fill.start(kRaggedSeed, 2 * 20 * 20));
            EXPECT_FALSE(fill.chkOverflow());
            withMap = pixelBytes(ch);
            return withMap;
        });
        TChannel ch(size);
        CSeedFillTCWithAlpha fill(8192, img.get(), &ch, {0, 0, size.x, size.y});
        fill.setAntiAlias(anti);
        fill.setUseToleranceMap(false);
        EXPECT_TRUE(fill.start(kRaggedSeed, 2 * 20 * 20));
        EXPECT_EQ(pixelBytes(ch), withMap);
        // The area is large and ragged: neither nearly empty nor the whole picture.
        int64_t inside = 0;
        for (uint8_t b : withMap) inside += b != 0;
        EXPECT_GT(inside, int64_t(size.x) * size.y / 50);
        EXPECT_LT(inside, int64_t(size.x) * size.y * 9 / 10);
    }
}

}  // namespace

namespace {

// A selection of noise with holes (value 0 on one pixel in five), one pixel wider than the
// picture and shifted by one, so that the fill's right and left columns lie outside it.
std::unique_ptr<CBlockVCH> raggedSelection(sSize size) {
    auto sel = std::make_unique<CBlockVCH>(size.x - 1, size.y);
    uint32_t seed = 3;
    for (int32_t y = 0; y < size.y; ++y) {
        for (int32_t x = 0; x < size.x - 1; ++x) {
            seed = seed * 1103515245u + 12345u;
            sel->setPixel(x, y, (seed >> 16) % 5 == 0 ? 0 : 1 + (seed >> 24) % 255);
        }
    }
    return sel;
}

// Coverage already there before the fill, which blocks it: a few short runs per row.
void markTaken(TChannel& ch) {
    for (int32_t y = 0; y < ch.m_dwHeight; y += 3)
        for (int32_t x = (y * 7) % 41; x < ch.m_dwWidth; x += 97) *ch.seek(x, y) = 77;
}

}  // namespace

TEST_F(SeedFillTest, TheSameAreaInASelectionOverTakenPixelsAndOnOverflow) {
    // Odd sides; a fill inside a selection over a channel that already holds coverage, with a
    // queue large enough for the whole area and one that runs out part way.
    const sSize size{517, 389};
    const auto img = raggedPicture(size);
    reinterpret_cast<uint32_t*>(img->seek(kRaggedSeed.X / 2, kRaggedSeed.Y))[0] |= 0xFF000000u;
    const TPoint seed{kRaggedSeed.X / 2, kRaggedSeed.Y};
    const auto sel = raggedSelection(size);
    int64_t whole = 0;
    for (int32_t queue : {8192, 40}) {
        const auto run = [&](bool map, bool& overflow) {
            TChannel ch(size);
            markTaken(ch);
            CSeedFillTCWithMask fill(queue, img.get(), &ch, {0, 0, size.x, size.y}, {-1, 0},
                                     sel.get());
            fill.setUseToleranceMap(map);
            EXPECT_TRUE(fill.start(seed, 2 * 20 * 20));
            overflow = fill.chkOverflow();
            return pixelBytes(ch);
        };
        bool overflow = false;
        std::vector<uint8_t> withMap;
        expectSameOnAnyThreadCount([&] { return withMap = run(true, overflow); });
        EXPECT_EQ(overflow, queue == 40);
        bool overflowByPixels = false;
        EXPECT_EQ(run(false, overflowByPixels), withMap) << "queue " << queue;
        EXPECT_EQ(overflowByPixels, overflow);
        // A large ragged area with the whole queue; a part of it, not nothing, when it ran out.
        int64_t inside = 0;
        for (uint8_t b : withMap) inside += b != 0 && b != 77;
        if (queue == 8192) {
            whole = inside;
            EXPECT_GT(inside, int64_t(size.x) * size.y / 50);
        } else {
            EXPECT_GT(inside, 100);
            EXPECT_LT(inside, whole);
        }
    }
}
