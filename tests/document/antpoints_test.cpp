#include "document/masks/antpoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/channel.h"

namespace {

// ---- helpers and fakes ----

bool operator==(const TPoint& a, const TPoint& b) {
    return a.X == b.X && a.Y == b.Y;
}

using Points = std::vector<TPoint>;

template <typename... T>
std::string text(const T&... parts) {
    std::ostringstream os;
    (os << ... << parts);
    return os.str();
}

std::string showPts(const Points& pts) {
    std::string s;
    for (const auto& p : pts) s += text("(", p.X, ",", p.Y, ")");
    return s;
}

Points pointsOf(const CPointList& list) {
    Points out;
    for (int32_t i = 0; i < list.getBlockCount(); ++i) {
        const TPoint* blk = list.getTable(i);
        for (int32_t j = 0; j < list.getTableCount(i); ++j) out.push_back(blk[j]);
    }
    return out;
}

// 'X' is 255, '1' is 1 (any non-zero byte is selected), anything else 0; row 0 is the top.
std::unique_ptr<TChannel> makeChannel(const std::vector<std::string>& rows) {
    const int32_t h = int32_t(rows.size());
    const int32_t w = h > 0 ? int32_t(rows[0].size()) : 0;
    auto ch = std::make_unique<TChannel>(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const char c = rows[size_t(y)][size_t(x)];
            *ch->seek(x, y) = c == 'X' ? 255 : c == '1' ? 1 : 0;
        }
    return ch;
}

// A view that is never turned in its conversion: s (x - vx) + dx through singles, then
// trunc(v + 0.01), as the paper converts an unturned view.  The sine, cosine and mirroring it
// reports only steer the dashes.
struct FakeView : IAntView {
    float zoom = 1.0f;
    float sinv = 0.0f;
    float cosv = 1.0f;
    bool reversed = false;
    float vx = 0, vy = 0, dx = 0, dy = 0;

    float GetZoomScale() const override { return zoom; }
    float viewSin() const override { return sinv; }
    float viewCos() const override { return cosv; }
    bool viewReversed() const override { return reversed; }
    void convToViewPos(sPos& pos) const override {
        const float x = zoom * (float(pos.X) - vx) + dx;
        const float y = zoom * (float(pos.Y) - vy) + dy;
        pos.X = int32_t(std::trunc(x + 0.01f));
        pos.Y = int32_t(std::trunc(y + 0.01f));
    }
};

constexpr uint32_t B = 0x000000;
constexpr uint32_t W = 0xFFFFFF;

struct Dot {
    int32_t x, y;
    uint32_t colour;
    bool operator==(const Dot& o) const { return x == o.x && y == o.y && colour == o.colour; }
};

std::string showDots(const std::vector<Dot>& dots) {
    std::string s;
    for (const auto& d : dots) s += text("(", d.x, ",", d.y, d.colour == B ? " B)" : " W)");
    return s;
}

// Records every pixel, and every pen call as a line of text.
struct FakeDC : IAntDC {
    std::vector<Dot> dots;
    std::vector<std::string> pens;
    AntPenHandle nextPen = 100;
    AntPenHandle selected = 1;  // the context's own pen

    void SetPixel(int32_t x, int32_t y, uint32_t colour) override {
        dots.push_back({x, y, colour});
    }
    AntPenHandle CreatePen(int32_t width, uint32_t colour) override {
        pens.push_back(text("create ", width, colour == B ? " black" : " white"));
        return ++nextPen;
    }
    AntPenHandle SelectObject(AntPenHandle pen) override {
        pens.push_back(text("select ", pen));
        const AntPenHandle old = selected;
        selected = pen;
        return old;
    }
    void DeleteObject(AntPenHandle pen) override { pens.push_back(text("delete ", pen)); }
    void MoveToEx(int32_t x, int32_t y) override { pens.push_back(text("move ", x, ",", y)); }
    void LineTo(int32_t x, int32_t y) override { pens.push_back(text("line ", x, ",", y)); }
};

// A list whose block allocation fails once it holds `limit` blocks.
class LimitedList : public CPointList {
  public:
    explicit LimitedList(int32_t limit) : CPointList(16), m_limit(limit) {}

  protected:
    std::unique_ptr<TPoint[]> allocPointBlock() override {
        if (getBlockCount() >= m_limit) return nullptr;
        return CPointList::allocPointBlock();
    }

  private:
    int32_t m_limit;
};

// ---- CPointList ----

TEST(PointList, NewListHoldsNothing) {
    CPointList list(16);
    EXPECT_EQ(list.remain, 0);
    EXPECT_EQ(list.posTop, nullptr);
    EXPECT_EQ(list.getBlockCount(), 0);
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_EQ(list.getTopCount(), 0);
    EXPECT_EQ(list.getTable(0), nullptr);
    EXPECT_EQ(list.getTableCount(0), 0);
    EXPECT_FALSE(list.offsetList({1, 1}));
    EXPECT_EQ(list.deleteAll(), 0);
}

TEST(PointList, StartGivesOneEmptyZeroFilledBlock) {
    CPointList list(16);
    ASSERT_TRUE(list.addPos({7, 8}));
    ASSERT_TRUE(list.start());
    EXPECT_EQ(list.getBlockCount(), 1);
    EXPECT_EQ(list.remain, 1024);
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_EQ(list.getTableCount(0), 0);
    const TPoint* blk = list.getTable(0);
    ASSERT_NE(blk, nullptr);
    EXPECT_EQ(list.posTop, blk);
    for (int32_t i = 0; i < 1024; ++i) ASSERT_TRUE(blk[i] == (TPoint{0, 0})) << i;
}

TEST(PointList, The1025thPointOpensASecondBlock) {
    CPointList list(16);
    for (int32_t i = 0; i < 1025; ++i) ASSERT_TRUE(list.addPos({i, -i}));
    EXPECT_EQ(list.getCount(), 1025);
    EXPECT_EQ(list.getBlockCount(), 2);
    EXPECT_EQ(list.getTopCount(), 1);
    EXPECT_EQ(list.remain, 1023);
    const struct { int32_t idx, count; } cases[] = {{-1, 0}, {0, 1024}, {1, 1}, {2, 0}};
    for (const auto& c : cases) EXPECT_EQ(list.getTableCount(c.idx), c.count) << c.idx;
    EXPECT_TRUE(list.getTable(0)[1023] == (TPoint{1023, -1023}));
    EXPECT_TRUE(list.getTable(1)[0] == (TPoint{1024, -1024}));
    EXPECT_EQ(list.getTable(2), nullptr);
    EXPECT_EQ(list.deleteAll(), 2);
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_EQ(list.posTop, nullptr);
    EXPECT_EQ(list.remain, 0);
}

TEST(PointList, OffsetListMovesEveryPoint) {
    CPointList list(16);
    for (int32_t i = 0; i < 1030; ++i) ASSERT_TRUE(list.addPos({i, 2 * i}));
    EXPECT_TRUE(list.offsetList({-5, 3}));
    const Points pts = pointsOf(list);
    ASSERT_EQ(pts.size(), 1030u);
    EXPECT_TRUE(pts[0] == (TPoint{-5, 3}));
    EXPECT_TRUE(pts[1029] == (TPoint{1024, 2061}));
    // The free entries of the last block are left alone.
    EXPECT_TRUE(list.getTable(1)[6] == (TPoint{0, 0}));
    // An empty list that has a block still answers false.
    CPointList empty(16);
    ASSERT_TRUE(empty.start());
    EXPECT_FALSE(empty.offsetList({1, 1}));
}

TEST(PointList, AFailedBlockStoresNothing) {
    LimitedList none(0);
    EXPECT_FALSE(none.start());
    EXPECT_EQ(none.getBlockCount(), 0);
    EXPECT_FALSE(none.addPos({1, 1}));
    EXPECT_EQ(none.getCount(), 0);

    LimitedList one(1);
    for (int32_t i = 0; i < 1024; ++i) ASSERT_TRUE(one.addPos({i, 0}));
    EXPECT_FALSE(one.addPos({9, 9}));
    EXPECT_EQ(one.getCount(), 1024);
    EXPECT_EQ(one.remain, 0);
}

// ---- the outline trace ----

struct TraceCase {
    const char* what;
    std::vector<std::string> rows;
    Points xon, xoff, yon, yoff;
};

TEST(AntTrace, OutlinesOfSmallShapes) {
    const TraceCase cases[] = {
        {"single pixel", {"...", ".X.", "..."}, {{1, 1}}, {{2, 1}}, {{1, 1}}, {{1, 2}}},
        {"2x1 bar",
         {"....", ".XX.", "...."},
         {{1, 1}},
         {{3, 1}},
         {{1, 1}, {2, 1}},
         {{1, 2}, {2, 2}}},
        // Rows: each begins at x 0; ends after x 0, x 0 and x 1.  Columns: x 0 from the top
        // to the bottom edge, x 1 only its last pixel.  The '1' pixel counts as selected.
        {"L shape",
         {"X..", "1..", "XX."},
         {{0, 0}, {0, 1}, {0, 2}},
         {{1, 0}, {1, 1}, {2, 2}},
         {{0, 0}, {1, 2}},
         {{0, 3}, {1, 3}}},
        // The hole gives an inner outline: row 2 and column 2 hold two runs each.
        {"ring with a hole",
         {".....", ".XXX.", ".X.X.", ".XXX.", "....."},
         {{1, 1}, {1, 2}, {3, 2}, {1, 3}},
         {{4, 1}, {2, 2}, {4, 2}, {4, 3}},
         {{1, 1}, {2, 1}, {2, 3}, {3, 1}},
         {{1, 4}, {2, 2}, {2, 4}, {3, 4}}},
        // Touching every edge: the ends are (w, y) and (x, h).
        {"whole image",
         {"XXX", "XXX"},
         {{0, 0}, {0, 1}},
         {{3, 0}, {3, 1}},
         {{0, 0}, {1, 0}, {2, 0}},
         {{0, 2}, {1, 2}, {2, 2}}},
        {"one pixel image", {"X"}, {{0, 0}}, {{1, 0}}, {{0, 0}}, {{0, 1}}},
        {"one column",
         {"X", ".", "X"},
         {{0, 0}, {0, 2}},
         {{1, 0}, {1, 2}},
         {{0, 0}, {0, 2}},
         {{0, 1}, {0, 3}}},
        {"corners only",
         {"X..X", "....", "X..X"},
         {{0, 0}, {3, 0}, {0, 2}, {3, 2}},
         {{1, 0}, {4, 0}, {1, 2}, {4, 2}},
         {{0, 0}, {0, 2}, {3, 0}, {3, 2}},
         {{0, 1}, {0, 3}, {3, 1}, {3, 3}}},
    };
    for (const auto& c : cases) {
        auto ch = makeChannel(c.rows);
        CAntPoints ants(nullptr, CAntPoints::kDefaultPattern);
        ants.setViewOffset({4, 4});
        EXPECT_TRUE(ants.findEdge(*ch, false)) << c.what;
        EXPECT_EQ(showPts(pointsOf(*ants.xonList)), showPts(c.xon)) << c.what << " xon";
        EXPECT_EQ(showPts(pointsOf(*ants.xoffList)), showPts(c.xoff)) << c.what << " xoff";
        EXPECT_EQ(showPts(pointsOf(*ants.yonList)), showPts(c.yon)) << c.what << " yon";
        EXPECT_EQ(showPts(pointsOf(*ants.yoffList)), showPts(c.yoff)) << c.what << " yoff";
        EXPECT_TRUE(ants.hasPoint()) << c.what;
        EXPECT_TRUE(ants.ViewOffset() == (TPoint{0, 0})) << c.what;
    }
}

TEST(AntTrace, ReadsRowsThroughTheChannelWhateverTheirOrderInMemory) {
    // The same L shape in a channel whose rows lie top-down in memory.
    auto ch = std::make_unique<TChannel>(3, 3);
    std::swap(ch->m_pTable[0], ch->m_pTable[2]);
    const char* rows[] = {"X..", "X..", "XX."};
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x) *ch->seek(x, y) = rows[y][x] == 'X' ? 9 : 0;
    CAntPoints ants(nullptr, CAntPoints::kDefaultPattern);
    ASSERT_TRUE(ants.findEdge(*ch, false));
    EXPECT_EQ(showPts(pointsOf(*ants.xoffList)), showPts({{1, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(showPts(pointsOf(*ants.yonList)), showPts({{0, 0}, {1, 2}}));
    EXPECT_EQ(showPts(pointsOf(*ants.yoffList)), showPts({{0, 3}, {1, 3}}));
}

TEST(AntTrace, NothingSelectedGivesNoPoints) {
    const struct {
        const char* what;
        std::unique_ptr<TChannel> ch;
    } cases[] = {
        {"all zero", makeChannel({"...", "..."})},
        {"no image", std::make_unique<TChannel>()},
        {"zero sides", std::make_unique<TChannel>(0, 0)},
    };
    for (const auto& c : cases) {
        CAntPoints ants(nullptr, CAntPoints::kDefaultPattern);
        EXPECT_FALSE(ants.findEdge(*c.ch, false)) << c.what;
        EXPECT_EQ(ants.xonList->getCount() + ants.xoffList->getCount() + ants.yonList->getCount() +
                      ants.yoffList->getCount(),
                  0)
            << c.what;
        EXPECT_FALSE(ants.hasPoint()) << c.what;
    }
}

TEST(AntTrace, AddAppendsAndPlainTraceReplaces) {
    auto a = makeChannel({"X.", ".."});
    auto b = makeChannel({"..", ".X"});
    CAntPoints ants(nullptr, CAntPoints::kDefaultPattern);
    ASSERT_TRUE(ants.findEdge(*a, false));
    ants.setViewOffset({3, 3});
    ASSERT_TRUE(ants.findEdge(*b, true));
    EXPECT_EQ(showPts(pointsOf(*ants.xonList)), showPts({{0, 0}, {1, 1}}));
    EXPECT_EQ(showPts(pointsOf(*ants.xoffList)), showPts({{1, 0}, {2, 1}}));
    EXPECT_EQ(showPts(pointsOf(*ants.yonList)), showPts({{0, 0}, {1, 1}}));
    EXPECT_EQ(showPts(pointsOf(*ants.yoffList)), showPts({{0, 1}, {1, 2}}));
    EXPECT_TRUE(ants.ViewOffset() == (TPoint{0, 0}));

    ASSERT_TRUE(ants.findEdge(*b, false));
    EXPECT_EQ(showPts(pointsOf(*ants.xonList)), showPts({{1, 1}}));
    EXPECT_EQ(showPts(pointsOf(*ants.yoffList)), showPts({{1, 2}}));

    ants.setViewOffset({2, 2});
    ants.clear();
    EXPECT_FALSE(ants.hasPoint());
    EXPECT_TRUE(ants.ViewOffset() == (TPoint{0, 0}));
    EXPECT_EQ(ants.xonList->getBlockCount(), 1);
}

TEST(AntTrace, AFailedStoreStopsTheTraceKeepingItsPoints) {
    // 1025 runs in one row: the row-start list needs a second block, which it cannot get.
    std::string row;
    for (int32_t i = 0; i < 1025; ++i) row += "X.";
    auto ch = makeChannel({row});
    CAntPoints ants(nullptr, CAntPoints::kDefaultPattern);
    ants.xonList = std::make_unique<LimitedList>(1);
    EXPECT_FALSE(ants.findEdge(*ch, false));
    const Points xon = pointsOf(*ants.xonList);
    ASSERT_EQ(xon.size(), 1024u);
    EXPECT_TRUE(xon.back() == (TPoint{2046, 0}));
    EXPECT_EQ(ants.xoffList->getCount(), 0);
    EXPECT_FALSE(ants.hasPoint());
}

// ---- the dash pattern ----

TEST(AntPattern, NextPatternRotatesRight) {
    const struct {
        uint8_t from, to;
    } cases[] = {{204, 102}, {102, 51}, {51, 153}, {153, 204}, {1, 128}, {128, 64}, {0, 0}};
    for (const auto& c : cases) {
        CAntPoints ants(nullptr, c.from);
        ants.nextPattern();
        EXPECT_EQ(ants.curMask, c.to) << int(c.from);
        EXPECT_EQ(ants.patMask, c.from);
    }
    CAntPoints ants(nullptr, 204);
    for (int i = 0; i < 4; ++i) ants.nextPattern();
    EXPECT_EQ(ants.curMask, 204);
}

TEST(AntPattern, ColourFollowsTheDiagonal) {
    // 204 = 1100 1100: k = (x + y) and 7 is black for k 0, 1, 4, 5.  After one step
    // (102 = 0110 0110) black for k 1, 2, 5, 6: every dash one pixel further on.
    const struct {
        int32_t x, y;
        uint32_t at204, at102;
    } cases[] = {
        {0, 0, B, W},  {1, 0, B, B}, {2, 0, W, B},   {3, 0, W, W},     {4, 0, B, W},
        {0, 5, B, B},  {3, 3, W, B}, {7, 0, W, W},   {-1, 0, W, W},    {-3, 0, B, B},
        {-8, 0, B, W}, {6, 2, B, W}, {100, 3, W, W}, {-100, -6, W, B},
    };
    CAntPoints ants(nullptr, 204);
    CAntPoints walked(nullptr, 204);
    walked.nextPattern();
    for (const auto& c : cases) {
        EXPECT_EQ(ants.antColor(c.x, c.y), c.at204) << c.x << "," << c.y;
        EXPECT_EQ(walked.antColor(c.x, c.y), c.at102) << c.x << "," << c.y;
    }
}

// ---- drawing ----

class AntDraw : public ::testing::Test {
  protected:
    void trace(const std::vector<std::string>& rows) {
        auto ch = makeChannel(rows);
        ASSERT_TRUE(ants.findEdge(*ch, false));
    }
    // A single pixel at (x, y) of a channel just large enough.
    void tracePixel(int32_t x, int32_t y) {
        std::vector<std::string> rows(size_t(y + 1), std::string(size_t(x + 1), '.'));
        rows[size_t(y)][size_t(x)] = 'X';
        trace(rows);
    }

    FakeView view;
    FakeDC dc;
    CAntPoints ants{&view, CAntPoints::kDefaultPattern};
    sBox wide{-1000, -1000, 4000, 4000};
};

TEST_F(AntDraw, NoOutlineDrawsNothing) {
    EXPECT_FALSE(ants.showAnts(&dc, wide));
    auto empty = makeChannel({"..", ".."});
    EXPECT_FALSE(ants.findEdge(*empty, false));
    EXPECT_FALSE(ants.showAnts(&dc, wide));
    EXPECT_TRUE(dc.dots.empty());
}

TEST_F(AntDraw, NoViewOrNoContextDrawsNothing) {
    tracePixel(1, 1);
    EXPECT_FALSE(ants.showAnts(nullptr, wide));
    CAntPoints orphan(nullptr, CAntPoints::kDefaultPattern);
    auto ch = makeChannel({"X"});
    ASSERT_TRUE(orphan.findEdge(*ch, false));
    EXPECT_FALSE(orphan.showAnts(&dc, wide));
    EXPECT_TRUE(dc.dots.empty());
}

TEST_F(AntDraw, AtZoomOneEachPointIsOneDot) {
    // Bar at paper (1, 1)-(2, 1), view moved by (11, 20).  Order xon, yon, xoff, yoff; the
    // off points step back one pixel onto the selection: xoff (3, 1) -> (14, 21) -> (13, 21),
    // yoff (1, 2) -> (12, 22) -> (12, 21).  Colours: (12, 21) k 1 black, (13, 21) k 2 white.
    view.dx = 11;
    view.dy = 20;
    trace({"....", ".XX.", "...."});
    ASSERT_TRUE(ants.showAnts(&dc, wide));
    const std::vector<Dot> want = {{12, 21, B}, {12, 21, B}, {13, 21, W},
                                   {13, 21, W}, {12, 21, B}, {13, 21, W}};
    EXPECT_EQ(showDots(dc.dots), showDots(want));
    EXPECT_EQ(ants.scale, 0x10000);
    EXPECT_EQ(ants.curSin, 0);
    EXPECT_EQ(ants.curCos, 0x10000);
    EXPECT_EQ(ants.dstDC, nullptr);
    EXPECT_EQ(ants.clipBox.w, 4000);

    // One step of the pattern later the same pixels swap: (12, 21) k 1 is black under 102
    // too, (13, 21) k 2 now black.
    ants.nextPattern();
    dc.dots.clear();
    ASSERT_TRUE(ants.showAnts(&dc, wide));
    ASSERT_EQ(dc.dots.size(), 6u);
    EXPECT_EQ(dc.dots[2].colour, B);
    EXPECT_EQ(dc.dots[0].colour, B);
}

TEST_F(AntDraw, AtZoomTwoEachPointIsADashOfTwo) {
    // Pixel (2, 3) covers window (4..5, 6..7).  Row dashes step (0, 1), column dashes (1, 0);
    // xoff (3, 3) -> (6, 6) -> (5, 6), yoff (2, 4) -> (4, 8) -> (4, 7).
    view.zoom = 2.0f;
    tracePixel(2, 3);
    ASSERT_TRUE(ants.showAnts(&dc, wide));
    const std::vector<Dot> want = {{4, 6, W}, {4, 7, W}, {4, 6, W}, {5, 6, W},
                                   {5, 6, W}, {5, 7, B}, {4, 7, W}, {5, 7, B}};
    EXPECT_EQ(showDots(dc.dots), showDots(want));
    EXPECT_EQ(ants.scale, 0x20000);
}

TEST_F(AntDraw, BelowZoomOneOffPointsStepForward) {
    // Zoom 0.5, pixel (4, 6): on points at (2, 3); xoff (5, 6) -> (2.5, 3) -> (2, 3) -> (3, 3);
    // yoff (4, 7) -> (2, 3.5) -> (2, 3) -> (2, 4).
    view.zoom = 0.5f;
    tracePixel(4, 6);
    ASSERT_TRUE(ants.showAnts(&dc, wide));
    const std::vector<Dot> want = {{2, 3, B}, {2, 3, B}, {3, 3, W}, {2, 4, W}};
    EXPECT_EQ(showDots(dc.dots), showDots(want));
}

TEST_F(AntDraw, DotsPerPointFollowTheZoom) {
    // 1 below zoom 1, else (zoom x 65536 + 0xA000) >> 16.
    const struct {
        float zoom;
        size_t dots;
    } cases[] = {{0.0625f, 1}, {0.5f, 1}, {2.0f / 3.0f, 1}, {1.0f, 1}, {1.25f, 1},
                 {1.375f, 2},  {1.5f, 2}, {2.0f, 2},        {2.3f, 2}, {2.375f, 3},
                 {2.5f, 3},    {3.0f, 3}, {16.0f, 16}};
    tracePixel(2, 3);
    for (const auto& c : cases) {
        view.zoom = c.zoom;
        dc.dots.clear();
        ASSERT_TRUE(ants.showAnts(&dc, wide));
        EXPECT_EQ(dc.dots.size(), 4 * c.dots) << c.zoom;
    }
}

TEST_F(AntDraw, OnlyPointsInsideTheBoxAreDrawn) {
    // Pixel (0, 0) at zoom 1 with the box starting at x 1: only xoff (1, 0) lies inside; it
    // then steps back onto (0, 0), outside the box, and is drawn there all the same.
    tracePixel(0, 0);
    ASSERT_TRUE(ants.showAnts(&dc, sBox{1, 0, 10, 10}));
    EXPECT_EQ(showDots(dc.dots), showDots(std::vector<Dot>{{0, 0, B}}));

    // The right column and bottom row of the box are outside it: (0, 0, 1, 1) takes the two
    // on points but neither xoff (1, 0) nor yoff (0, 1).
    dc.dots.clear();
    ASSERT_TRUE(ants.showAnts(&dc, sBox{0, 0, 1, 1}));
    EXPECT_EQ(showDots(dc.dots), showDots(std::vector<Dot>{{0, 0, B}, {0, 0, B}}));

    dc.dots.clear();
    ASSERT_TRUE(ants.showAnts(&dc, sBox{0, 0, 0, 0}));
    EXPECT_TRUE(dc.dots.empty());
}

TEST_F(AntDraw, TheViewOffsetMovesEveryDot) {
    tracePixel(1, 1);
    ants.setViewOffset({10, -4});
    ASSERT_TRUE(ants.showAnts(&dc, wide));
    // (1, 1) + (10, -4) = (11, -3), k 0: black; every dot lands there at zoom 1.
    EXPECT_EQ(showDots(dc.dots),
              showDots(std::vector<Dot>{{11, -3, B}, {11, -3, B}, {11, -3, B}, {11, -3, B}}));
    // The clip test sees the moved point.
    dc.dots.clear();
    ASSERT_TRUE(ants.showAnts(&dc, sBox{0, 0, 100, 100}));
    EXPECT_TRUE(dc.dots.empty());
}

TEST_F(AntDraw, DashesTurnWithTheView) {
    // sin 0.6 and cos 0.8 are 39322 and 52429 in 16.16; zoom 3 gives three dots.  Row dashes
    // step (39322, 52429), column dashes (52429, -39322); each dot at (a + 0x6000) / 65536
    // truncated toward zero, so the column dash from (0, 0) stays on row 0:
    // (-39322 + 24576) / 65536 = -0.22 -> 0.
    view.zoom = 3.0f;
    view.sinv = 0.6f;
    view.cosv = 0.8f;
    tracePixel(0, 0);
    ASSERT_TRUE(ants.showAnts(&dc, sBox{-10, -10, 30, 30}));
    EXPECT_EQ(ants.curSin, 39322);
    EXPECT_EQ(ants.curCos, 52429);
    const std::vector<Dot> want = {
        {0, 0, B}, {0, 1, B}, {1, 1, W},  // xon (0, 0)
        {0, 0, B}, {1, 0, B}, {1, 0, B},  // yon (0, 0)
        {2, 0, W}, {2, 1, W}, {3, 1, B},  // xoff (1, 0) -> (3, 0) -> (2, 0)
        {0, 2, W}, {1, 1, W}, {1, 1, W},  // yoff (0, 1) -> (0, 3) -> (0, 2)
    };
    EXPECT_EQ(showDots(dc.dots), showDots(want));
}

TEST_F(AntDraw, AMirroredViewTurnsTheDashesTheOtherWay) {
    // As above with the x step negated: row (-39322, 52429), column (-52429, -39322).
    // (-80282) / 65536 = -1.22 -> -1.
    view.zoom = 3.0f;
    view.sinv = 0.6f;
    view.cosv = 0.8f;
    view.reversed = true;
    tracePixel(0, 0);
    ASSERT_TRUE(ants.showAnts(&dc, sBox{-10, -10, 30, 30}));
    const std::vector<Dot> want = {
        {0, 0, B}, {0, 1, B}, {0, 1, B},   // xon
        {0, 0, B}, {0, 0, B}, {-1, 0, W},  // yon
        {2, 0, W}, {1, 1, W}, {1, 1, W},   // xoff
        {0, 2, W}, {0, 1, B}, {-1, 1, B},  // yoff
    };
    EXPECT_EQ(showDots(dc.dots), showDots(want));
}

TEST_F(AntDraw, ManyBlocksAreAllDrawn) {
    // 1100 separate pixels in one row: every list holds 1100 points over two blocks.
    std::string row;
    for (int32_t i = 0; i < 1100; ++i) row += "X.";
    trace({row});
    EXPECT_EQ(ants.xonList->getBlockCount(), 2);
    ASSERT_TRUE(ants.showAnts(&dc, sBox{0, 0, 3000, 10}));
    ASSERT_EQ(dc.dots.size(), 4u * 1100u);
    // The last xon point is (2198, 0); the last yoff (2198, 1) steps back to (2198, 0).
    EXPECT_EQ(dc.dots[1099].x, 2198);
    EXPECT_EQ(dc.dots.back().x, 2198);
    EXPECT_EQ(dc.dots.back().y, 0);
}

// ---- the older outline ----

TEST(OlderAnts, EmptyDrawsNothingWhateverItsPosition) {
    const struct {
        int32_t ofsx, ofsy;
        float rot, mul;
    } cases[] = {{0, 0, 0, 0}, {5, -3, 0, 2.5f}, {100, 100, 1.0f, 4.0f}, {-7, 9, -0.5f, 0.25f}};
    for (const auto& c : cases) {
        TAnts ants;
        ants.SetPosition(c.ofsx, c.ofsy, c.rot, c.mul);
        EXPECT_EQ(ants.m_ofsx, c.ofsx);
        EXPECT_EQ(ants.m_mul, c.mul);
        auto ch = makeChannel({"XX", "XX"});
        ants.GetRegion(*ch);
        EXPECT_EQ(ants.m_bufnum, 0);
        FakeDC dc;
        ants.PutRegion(&dc, 3);
        EXPECT_TRUE(dc.dots.empty());
        EXPECT_TRUE(dc.pens.empty());
    }
}

class OlderAntsDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        ants.m_antbuf = {{1, 1, true}, {2, 3, false}, {4, 0, true}};
        ants.m_bufnum = 3;
        ants.m_limitx = 4;
        ants.m_limity = 3;
        ants.SetPosition(10, 20, 0, 2.0f);
    }
    TAnts ants;
    FakeDC dc;
};

TEST_F(OlderAntsDraw, UnturnedRowsThenColumns) {
    // mul 2: three dots each.  Row (1, 1): x 2 + 10, y 2 + 20 + i, white when (i + 2) mod 5
    // <= 2.  Row (4, 0) lies on the right bound: x 8 + 10 - 1, colours (i + 0) mod 5.
    // Column (2, 3) on the bottom bound: x 4 + 10 + i, y 6 + 20 - 1, colours (i + 4) mod 5.
    ants.PutRegion(&dc, 0);
    const std::vector<Dot> want = {{12, 22, W}, {12, 23, B}, {12, 24, B}, {17, 20, W}, {17, 21, W},
                                   {17, 22, W}, {14, 25, B}, {15, 25, W}, {16, 25, W}};
    EXPECT_EQ(showDots(dc.dots), showDots(want));
    EXPECT_TRUE(dc.pens.empty());
}

TEST_F(OlderAntsDraw, ThePhaseSumWrapsIn32Bits) {
    // cn = 0xFFFFFFFF: row (1, 1) dot 1 sums to 1 + 2 + 0xFFFFFFFF = 2 (mod 2^32): white, where
    // the sum without wrapping (2^32 + 2, 3 mod 5) would be black.
    ants.m_bufnum = 1;
    ants.PutRegion(&dc, 0xFFFFFFFFu);
    const std::vector<Dot> want = {{12, 22, W}, {12, 23, W}, {12, 24, B}};
    EXPECT_EQ(showDots(dc.dots), showDots(want));
}

TEST_F(OlderAntsDraw, DotCountFollowsTheZoom) {
    const struct {
        float mul;
        size_t dotsPerEntry;
    } cases[] = {{0.5f, 1}, {1.0f, 2}, {2.9f, 3}, {-0.5f, 1}, {-1.5f, 0}};
    for (const auto& c : cases) {
        FakeDC d;
        ants.SetPosition(0, 0, 0, c.mul);
        ants.PutRegion(&d, 0);
        EXPECT_EQ(d.dots.size(), 3 * c.dotsPerEntry) << c.mul;
    }
}

TEST_F(OlderAntsDraw, OnlyTheBufferThatExistsIsRead) {
    const struct {
        int32_t bufnum;
        size_t dots;
    } cases[] = {{0, 0}, {-4, 0}, {1, 3}, {2, 6}, {3, 9}, {1000, 9}};
    for (const auto& c : cases) {
        FakeDC d;
        ants.m_bufnum = c.bufnum;
        ants.PutRegion(&d, 0);
        EXPECT_EQ(d.dots.size(), c.dots) << c.bufnum;
    }
    ants.PutRegion(nullptr, 0);
}

TEST_F(OlderAntsDraw, TurnedRowsAreDrawnAsPenLines) {
    // Limits (5, 3): centre (2.5, 1.5).  Row (3, 1): a = (0.5, -0.5), b = (0.5, 0.5); scaled
    // by 2 and turned a quarter: a -> (1, 1), b -> (-1, 1); back about the centre (3.5, 2.5)
    // and (1.5, 2.5), truncated (3, 2) and (1, 2).  A flat line: the white one goes a pixel
    // down.  Offsets are not applied and column entries are not drawn.
    ants.m_antbuf = {{3, 1, true}, {2, 2, false}};
    ants.m_bufnum = 2;
    ants.m_limitx = 5;
    ants.m_limity = 3;
    ants.SetPosition(10, 20, 1.5707964f, 2.0f);
    ants.PutRegion(&dc, 0);
    EXPECT_TRUE(dc.dots.empty());
    const std::vector<std::string> want = {
        "create 1 black", "select 101", "move 3,2", "line 1,2", "select 1", "delete 101",
        "create 1 white", "select 102", "move 3,3", "line 1,3", "select 1", "delete 102"};
    EXPECT_EQ(dc.pens, want);
}

TEST_F(OlderAntsDraw, ASteepTurnedLineIsDoubledToTheRight) {
    // A slight turn (0.001) keeps the dash upright: a = (1, -1) + (2.5, 1.5) -> (3, 0) and
    // b = (1, 1) + centre -> (3, 2), within 0.002 of the unturned values.
    ants.m_antbuf = {{3, 1, true}};
    ants.m_bufnum = 1;
    ants.m_limitx = 5;
    ants.m_limity = 3;
    ants.SetPosition(0, 0, 0.001f, 2.0f);
    ants.PutRegion(&dc, 0);
    ASSERT_EQ(dc.pens.size(), 12u);
    EXPECT_EQ(dc.pens[2], "move 3,0");
    EXPECT_EQ(dc.pens[3], "line 3,2");
    EXPECT_EQ(dc.pens[8], "move 4,0");
    EXPECT_EQ(dc.pens[9], "line 4,2");
}

}  // namespace
