// Growing and shrinking a selection: the octagonal neighbourhood, grey values spreading as
// values, growth past the edges of the mask's image with every pixel kept in its document
// place, shrinking from the edges of the bounding box, refusals, and the command on a
// document with its event and its undo.

#include "filters/selectext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "foundation/channel.h"
#include "tests/events/recorder_fakes.h"
#include "tests/filters/seldocfixture.h"
#include "tests/filters/selmaskfixture.h"

namespace {

TEST(SelectExtCount, TheDialogValueRoundsHalfUp) {
    const struct {
        double value;
        int32_t count;
    } cases[] = {{1.0, 1}, {1.49, 1}, {1.5, 2}, {2.5, 3}, {31.7, 32}, {0.5, 1}};
    for (const auto& c : cases) EXPECT_EQ(roundSelExtValue(c.value), c.count) << c.value;
}

TEST(SelectExtNeighbourhood, HalfHeightsOfTheColumns) {
    const struct {
        int32_t n;
        std::vector<int32_t> heights;  // dx = -n .. n
    } cases[] = {
        {1, {1, 1, 1}},
        {2, {1, 2, 2, 2, 1}},
        {3, {2, 3, 3, 3, 3, 3, 2}},
        {4, {2, 3, 4, 4, 4, 4, 4, 3, 2}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> got;
        for (int32_t dx = -c.n; dx <= c.n; ++dx) got.push_back(octagonHalfHeight(c.n, dx));
        EXPECT_EQ(got, c.heights) << c.n;
        EXPECT_EQ(octagonHalfHeight(c.n, c.n + 1), -1);
    }
}

struct MorphCase {
    const char* name;
    bool erode;
    int32_t count;
    Picture before;
    Picture after;
    sPos ofs;  // the new viewPos (the old one is (0, 0))
};

// Masks grown and shrunk by hand: one pixel by 1, 2 and 4; a block shrunk to its centre; a
// 2 x 2 block that vanishes; soft levels that move outward and meet (the larger wins); a
// selection filling its image shrunk from the image's edges.
const MorphCase kMorphs[] = {
    {"OnePixelByOne",
     false,
     1,
     {".......", ".......", ".......", "...#...", ".......", ".......", "......."},
     {".......", ".......", "..###..", "..###..", "..###..", ".......", "......."},
     {0, 0}},
    {"OnePixelByTwo",
     false,
     2,
     {".......", ".......", ".......", "...#...", ".......", ".......", "......."},
     {".......", "..###..", ".#####.", ".#####.", ".#####.", "..###..", "......."},
     {0, 0}},
    {"OnePixelByFour",
     false,
     4,
     {"...........", "...........", "...........", "...........", "...........", ".....#.....",
      "...........", "...........", "...........", "...........", "..........."},
     {"...........", "...#####...", "..#######..", ".#########.", ".#########.", ".#########.",
      ".#########.", ".#########.", "..#######..", "...#####...", "..........."},
     {0, 0}},
    {"SoftLevelsSpreadAndTheLargerWins",
     false,
     1,
     {"..............", "..............", "..............", "....###52.48..", "..............",
      "..............", ".............."},
     {"..............", "..............", "...#####54888.", "...#####54888.", "...#####54888.",
      "..............", ".............."},
     {0, 0}},
    {"BlockShrinksToItsCentre",
     true,
     1,
     {".....", ".###.", ".###.", ".###.", "....."},
     {".....", ".....", "..#..", ".....", "....."},
     {0, 0}},
    {"TwoByTwoVanishes",
     true,
     1,
     {"....", ".##.", ".##.", "...."},
     {"....", "....", "....", "...."},
     {0, 0}},
    {"FullImageShrinksFromItsEdges",
     true,
     1,
     {"#####", "#####", "#####", "#####", "#####"},
     {".....", ".###.", ".###.", ".###.", "....."},
     {0, 0}},
    {"FullImageByTwoKeepsTheCentre",
     true,
     2,
     {"#####", "#####", "#####", "#####", "#####"},
     {".....", ".....", "..#..", ".....", "....."},
     {0, 0}},
    {"SoftLevelsShrinkInward",
     true,
     1,
     {"........", ".######.", ".##44##.", ".######.", "........"},
     {"........", "........", "..4444..", "........", "........"},
     {0, 0}},
};

class SelectExtMorphTest : public ::testing::TestWithParam<MorphCase> {};

TEST_P(SelectExtMorphTest, GivesTheHandWorkedMask) {
    const MorphCase& c = GetParam();
    auto md = maskOf(c.before);
    TChannel result;
    sPos ofs{-99, -99};
    const bool ok = c.erode ? erodeMask(result, md.get(), c.count, ofs, 0)
                            : dilateMask(result, md.get(), c.count, ofs, 0);
    ASSERT_TRUE(ok);
    EXPECT_EQ(pictureOf(result), c.after);
    EXPECT_EQ(ofs.X, c.ofs.X);
    EXPECT_EQ(ofs.Y, c.ofs.Y);
}

INSTANTIATE_TEST_SUITE_P(Masks, SelectExtMorphTest, ::testing::ValuesIn(kMorphs),
                         [](const auto& info) { return std::string(info.param.name); });

// A selection at an edge of its image grows past it: the image and viewPos change and every
// old pixel stays at its document position (a mask-local point is the document point plus
// viewPos).
TEST(SelectExtEdges, GrowthPastTheImageKeepsDocumentPositions) {
    const struct {
        const char* name;
        Picture before;
        sPos pos;  // the old viewPos
        int32_t count;
        Picture after;
        sPos ofs;
    } cases[] = {
        // Box (-2, -2, 5, 5): the image becomes 6 x 5, the box lands at (0, 0).
        {"TopLeft",
         {"#.....", "......", "......", "......"},
         {3, 1},
         2,
         {".###..", "#####.", "#####.", "#####.", ".###.."},
         {5, 3}},
        // Box (3, 1, 5, 5) on a 6 x 5 result: it lands at (1, 0).
        {"BottomRight",
         {"......", "......", "......", ".....#"},
         {0, 0},
         2,
         {"..###.", ".#####", ".#####", ".#####", "..###."},
         {-2, -1}},
        // Two pixels short of the right edge, touching the top: box (2, -1, 5, 5) lands at
        // (1, 0).
        {"ShortOfTheRightEdge",
         {"......", "....#.", "......", "......"},
         {0, 0},
         2,
         {"..###.", ".#####", ".#####", ".#####", "..###."},
         {-1, 1}},
    };
    for (const auto& c : cases) {
        auto md = maskOf(c.before, c.pos);
        TChannel result;
        sPos ofs;
        ASSERT_TRUE(dilateMask(result, md.get(), c.count, ofs, 0)) << c.name;
        EXPECT_EQ(pictureOf(result), c.after) << c.name;
        EXPECT_EQ(ofs.X, c.ofs.X) << c.name;
        EXPECT_EQ(ofs.Y, c.ofs.Y) << c.name;
        // The old pixel, at its document place in both.
        for (int32_t y = 0; y < int32_t(c.before.size()); ++y)
            for (int32_t x = 0; x < int32_t(c.before[0].size()); ++x)
                if (c.before[size_t(y)][size_t(x)] == '#') {
                    const int32_t docX = x - c.pos.X;
                    const int32_t docY = y - c.pos.Y;
                    EXPECT_EQ(result.getColor(docX + ofs.X, docY + ofs.Y), 255) << c.name;
                }
    }
}

TEST(SelectExtRefusals, NoSelectionNoCountOrNoRoom) {
    auto empty = std::make_unique<CMaskData>(0);
    auto blank = maskOf({"...", "..."});
    auto dot = maskOf({"...", ".#.", "..."});
    const struct {
        const char* name;
        const CMaskData* md;
        int32_t count;
    } cases[] = {
        {"NoMask", nullptr, 1},
        {"NoImage", empty.get(), 1},
        {"NothingSelected", blank.get(), 1},
        {"CountZero", dot.get(), 0},
        {"CountNegative", dot.get(), -3},
        // 1 + 2 x 5000 is wider than a mask can be: refused before any buffer is made.
        {"TooWide", dot.get(), 5000},
    };
    for (const auto& c : cases) {
        TChannel r1, r2;
        sPos ofs{7, 7};
        EXPECT_FALSE(dilateMask(r1, c.md, c.count, ofs, 0)) << c.name;
        if (std::string(c.name) != "TooWide") {
            EXPECT_FALSE(erodeMask(r2, c.md, c.count, ofs, 0)) << c.name;
        }
        EXPECT_EQ(ofs.X, 7) << c.name;
        EXPECT_FALSE(r1.isEnable()) << c.name;
    }
    // A count far beyond the box shrinks it to nothing without a larger buffer.
    TChannel r;
    sPos ofs;
    ASSERT_TRUE(erodeMask(r, dot.get(), 65535, ofs, 0));
    EXPECT_EQ(pictureOf(r), (Picture{"...", "...", "..."}));
}

// ---- the command on a document --------------------------------------------------------------

class SelectExtDocTest : public SelDocTest {
  protected:
    SelectExtDocTest() : SelDocTest(12, 10) {}
};

// Expanding records code 25 with the count in the low half of the first value, pushes one
// undo that gives the old mask back, and the redo the new one; shrinking the same with 26.
TEST_F(SelectExtDocTest, RecordsTheEventAndUndoesAsOneMaskReplacement) {
    const Picture start = {"............", "............", "............", "....##......",
                           "....##......", "............", "............", "............",
                           "............", "............"};
    setMask(start);
    const CMaskData* old = masks().getMask(0);
    const int32_t undos = paper->undoMngrEx()->getUndoCnt();
    uint32_t from = eventMark();
    ASSERT_TRUE(selectExpand(*paper, idx, -1, true, 0, 2));
    expectOneEvent(from, 10, 25, rectest::B().u16(uint16_t(idx)).u16(0).i32(2).i32(0));
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undos + 1);
    const CMaskData* grown = masks().getMask(0);
    ASSERT_NE(grown, old);
    EXPECT_EQ(grown->title, old->title);
    const Picture expanded = {"............", "...####.....", "..######....", "..######....",
                              "..######....", "..######....", "...####.....", "............",
                              "............", "............"};
    EXPECT_EQ(pictureOf(*grown), expanded);
    EXPECT_TRUE(paper->getEnbMask());
    EXPECT_TRUE(paper->getVisMask());

    ASSERT_TRUE(undo());
    EXPECT_EQ(masks().getMask(0), old);
    EXPECT_EQ(pictureOf(*masks().getMask(0)), start);
    ASSERT_TRUE(redo());
    EXPECT_EQ(pictureOf(*masks().getMask(0)), expanded);

    from = eventMark();
    ASSERT_TRUE(selectShrink(*paper, idx, 0, true, 0, 1));
    expectOneEvent(from, 10, 26, rectest::B().u16(uint16_t(idx)).u16(0).i32(1).i32(0));
    const Picture shrunk = {"............", "............", "....##......", "...####.....",
                            "...####.....", "....##......", "............", "............",
                            "............", "............"};
    EXPECT_EQ(pictureOf(*masks().getMask(0)), shrunk);
    ASSERT_TRUE(undo());
    EXPECT_EQ(pictureOf(*masks().getMask(0)), expanded);
}

// Playback's form: nothing recorded, no undo, the mask changed all the same.
TEST_F(SelectExtDocTest, WithoutRecordingTheMaskChangesAlone) {
    setMask({"............", "............", "............", "......#.....", "............",
             "............", "............", "............", "............", "............"});
    const int32_t undos = paper->undoMngrEx()->getUndoCnt();
    const uint32_t from = eventMark();
    ASSERT_TRUE(selectExpand(*paper, idx, 0, false, 0, 1));
    EXPECT_TRUE(eventsSince(from).empty());
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undos);
    EXPECT_EQ(masks().getMask(0)->maskTC->getColor(5, 2), 255);
    EXPECT_EQ(masks().getMask(0)->maskTC->getColor(7, 4), 255);
}

// A recorded count up to 65535 is taken as the paper's longer side (12): the grown image is
// 1 + 2 x 12 wide, not 1 + 2 x 65535.
TEST_F(SelectExtDocTest, AHugeCountIsCappedToThePaper) {
    setMask({"............", "............", "............", "......#.....", "............",
             "............", "............", "............", "............", "............"});
    ASSERT_TRUE(selectExpand(*paper, idx, 0, false, 0, 65535));
    const CMaskData& md = *masks().getMask(0);
    EXPECT_EQ(md.maskTC->width(), 25);
    EXPECT_EQ(md.maskTC->height(), 25);
    // The old pixel, document (6, 3), still selected there.
    EXPECT_EQ(md.getMaskValue(6, 3), 255);
    EXPECT_EQ(md.viewPos.X, 12 - 6);
    EXPECT_EQ(md.viewPos.Y, 12 - 3);
}

TEST_F(SelectExtDocTest, FailuresChangeAndRecordNothing) {
    const uint32_t from = eventMark();
    EXPECT_FALSE(selectExpand(*paper, idx, -1, true, 0, 1));
    EXPECT_FALSE(selectShrink(*paper, idx, -1, true, 0, 1));
    setMask({"............", "............", "............", "......#.....", "............",
             "............", "............", "............", "............", "............"});
    const CMaskData* dot = masks().getMask(0);
    EXPECT_FALSE(selectExpand(*paper, idx, -1, true, 0, 0));
    EXPECT_FALSE(selectShrink(*paper, idx, 5, true, 0, 1));
    EXPECT_TRUE(eventsSince(from).empty());
    EXPECT_EQ(masks().getMask(0), dot);
}

}  // namespace

namespace {

// The commands: refused while the window takes no edit command (the dialog not shown); the
// dialog asked with count 1 and the command's title; Cancel changes nothing; OK runs the
// command with the chosen count and records it.
TEST_F(SelectExtDocTest, TheCommandsAskForTheCount) {
    const Picture dot = {"............", "............", "............", "......#.....",
                         "............", "............", "............", "............",
                         "............", "............"};
    const struct {
        const char* name;
        bool expand;
        bool accept;
        bool ok;
        bool result;
        const char* title;  // nullptr: not asked
    } cases[] = {
        {"ExpandRefused", true, false, true, false, nullptr},
        {"ExpandCancelled", true, true, false, false, "選択範囲の拡張"},
        {"Expand", true, true, true, true, "選択範囲の拡張"},
        {"ShrinkRefused", false, false, true, false, nullptr},
        {"ShrinkCancelled", false, true, false, false, "選択範囲の縮小"},
        {"Shrink", false, true, true, true, "選択範囲の縮小"},
    };
    for (const auto& c : cases) {
        setMask(dot);
        owner.acceptEdit = c.accept;
        std::vector<std::string> asked;
        const FnAskSelExtCount ask = [&](int32_t& count, const char* title) {
            asked.push_back(std::string(title) + " " + std::to_string(count));
            count = 2;
            return c.ok;
        };
        const CMaskData* before = masks().getMask(0);
        const uint32_t from = eventMark();
        const bool got = c.expand ? execSelectExpand(*paper, idx, -1, ask)
                                  : execSelectShrink(*paper, idx, -1, ask);
        EXPECT_EQ(got, c.result) << c.name;
        EXPECT_EQ(asked, c.title != nullptr ? std::vector<std::string>{std::string(c.title) + " 1"}
                                            : std::vector<std::string>{})
            << c.name;
        if (c.result) {
            expectOneEvent(from, 10, c.expand ? 25 : 26,
                           rectest::B().u16(uint16_t(idx)).u16(0).i32(2).i32(0));
            // Grown by 2: (4, 3) is the octagon's end of row 3; shrunk, nothing is left.
            EXPECT_EQ(masks().getMask(0)->maskTC->getColor(4, 3), c.expand ? 255 : 0) << c.name;
        } else {
            EXPECT_EQ(masks().getMask(0), before) << c.name;
            EXPECT_TRUE(eventsSince(from).empty()) << c.name;
        }
    }
    owner.acceptEdit = true;
}

}  // namespace
