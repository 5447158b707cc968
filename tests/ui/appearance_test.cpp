#include "ui/appearance.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/graphicprobe.h"

// The classic colours the expected values use: face 192, shadow 128, highlight and window 255,
// text and frame 0, grey text 128, selection navy (blue 128).  Pixels are words 0xAARRGGBB.
// A mask byte m moves a channel from f toward s by f + int((s - f) * float(m / 255)):
// m = 0x80 gives a factor 0.50196081 (the float lies above 128 / 255), m = 0x40 0.25098040,
// m = 0xC0 0.75294119.

namespace {

constexpr uint32_t grey(uint32_t v, uint32_t a = 255) {
    return a << 24 | v * 0x010101u;
}
constexpr uint32_t kNavy = 0xFF000080u;
constexpr uint32_t kNone = 0u;

uint32_t px(const TMemoryGraphic& g, int32_t x, int32_t y) {
    return g.Seek(x, y)->word();
}

const TAppearanceManager& classic() {
    static const TAppearanceManager m(sysColor32FromTable(classicSysColorTable()));
    return m;
}

struct KeyPixel {
    int32_t x, y;
    uint32_t want;
};

void expectPixels(const TMemoryGraphic& g, std::initializer_list<KeyPixel> pixels) {
    for (const KeyPixel& p : pixels)
        EXPECT_EQ(px(g, p.x, p.y), p.want) << "(" << p.x << "," << p.y << ")";
}

void expectSize(const TMemoryGraphic& g, int32_t w, int32_t h) {
    EXPECT_EQ(g.Width(), w);
    EXPECT_EQ(g.Height(), h);
}

TEST(Appearance, Sizes) {
    const TAppearanceManager& m = classic();
    const int32_t pos[8][2] = {{11, 11}, {9, 9}, {9, 9}, {9, 7}, {9, 9}, {9, 9}, {9, 9}, {10, 7}};
    for (int32_t i = 0; i < 8; ++i) expectSize(m.getPosImage(i), pos[i][0], pos[i][1]);
    for (const TTabState t : {tsNone, tsActive}) expectSize(m.getTabImage(t), 18, 18);
    for (const TGlyphState s : {gsNone, gsActive, gsDisabled}) {
        expectSize(m.getMenuImage(s), 17, 15);
        for (int32_t k = 0; k < 13; ++k) expectSize(m.getArrowImage(k, s), 11, 11);
        for (int32_t k = 0; k < 2; ++k) {
            expectSize(m.getCheckBoxImage(k, s), 11, 11);
            expectSize(m.getEyeImage(k, s), 13, 13);
        }
    }
    expectSize(m.getLinkImage(0), 13, 13);
    expectSize(m.getLinkImage(1), 13, 13);
    expectSize(m.ActiveImage(), 13, 13);
    expectSize(m.ClippingImage(), 9, 9);
}

TEST(Appearance, PositionZeroRing) {
    // Ring 1: centre (5, 5), c = 5, inner radius 1, alpha int(255 k) with
    // k = ringCoverage(6 - d, d - 1); colour kept.  Ring 2: box from (1, 1), same centre,
    // c = 4, inner radius 2, colour int(255 k), k = ringCoverage(5 - d, d - 2); alpha kept.
    expectPixels(classic().getPosImage(0),
                 {
                     {5, 5, kNone},        // d = 0: inside both rings
                     {5, 4, kNone},        // d = 1: ring 1 gives d - 1 = 0
                     {4, 4, 0x69000000},   // d = 1.414: alpha int(255 * 0.41421) = 105
                     {3, 5, 0xFF000000},   // d = 2: ring 1 full, ring 2 gives 0
                     {2, 2, grey(193)},    // d = 4.243: ring 2 int(255 * 0.75736)
                     {5, 1, grey(255)},    // d = 4: both full
                     {5, 0, 0xFF000000},   // d = 5: ring 1 full; off ring 2's box
                     {1, 1, 0x57000000},   // d = 5.657: alpha int(255 * 0.34315) = 87
                     {0, 0, kNone},        // d = 7.07: outside
                     {10, 5, 0xFF000000},  // d = 5, right
                 });
}

TEST(Appearance, PositionOneMap) {
    // The map as given: 1 frame, 3 shadow, 4 face, 6 highlight, 0 transparent.
    const char* const rows[9] = {"000010000", "000161000", "001643100", "016444310", "164444431",
                                 "164444431", "164444431", "143333331", "111111111"};
    const uint32_t colors[7] = {kNone, grey(0), 0, grey(128), grey(192), 0, grey(255)};
    for (const int32_t index : {1, 2}) {
        const TMemoryGraphic& g = classic().getPosImage(index);
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 9; ++x)
                EXPECT_EQ(px(g, x, y), colors[rows[y][x] - '0'])
                    << index << " (" << x << "," << y << ")";
    }
}

TEST(Appearance, PositionMapsUseOnlyTheirColours) {
    // Index colours: frame 0, dark shadow 0, shadow 128, face 192, light 223, highlight 255,
    // or transparent; each thumb has a frame at its bottom-left corner and is open at the top
    // corners (the flat one is framed all round).
    const TAppearanceManager& m = classic();
    for (int32_t i = 1; i < 8; ++i) {
        const TMemoryGraphic& g = m.getPosImage(i);
        for (int32_t y = 0; y < g.Height(); ++y) {
            for (int32_t x = 0; x < g.Width(); ++x) {
                const uint32_t v = px(g, x, y);
                EXPECT_TRUE(v == kNone || v == grey(0) || v == grey(128) || v == grey(192) ||
                            v == grey(223) || v == grey(255))
                    << i << " (" << x << "," << y << ")";
            }
        }
        EXPECT_EQ(px(g, 0, g.Height() - 1), grey(0)) << i;
        EXPECT_EQ(px(g, 0, 0), i == 7 ? grey(0) : kNone) << i;
    }
}

TEST(Appearance, Tabs) {
    const TMemoryGraphic& inactive = classic().getTabImage(tsNone);
    const TMemoryGraphic& active = classic().getTabImage(tsActive);
    for (int32_t x = 0; x < 18; ++x) {
        // The inactive one is closed by a frame row over a highlight row.
        EXPECT_EQ(px(inactive, x, 16), grey(0)) << x;
        EXPECT_EQ(px(inactive, x, 17), grey(255)) << x;
    }
    expectPixels(active, {
                             {0, 17, grey(0)},    // the left slope reaches the bottom
                             {1, 17, grey(255)},  // lit beside it
                             {9, 17, grey(192)},  // open: face through to the last row
                             {17, 17, grey(0)},   // the right slope
                             {0, 0, kNone},       // outside the slopes
                             {17, 0, kNone},
                             {8, 0, grey(0)},  // the top joins the tab's frame row at x = 9
                             {9, 0, grey(0)},
                             {8, 2, grey(255)},
                         });
    expectPixels(inactive,
                 {{8, 2, grey(192)}, {0, 15, kNone}, {1, 15, grey(0)}, {2, 15, grey(192)}});
}

TEST(Appearance, MenuButtons) {
    // Background the rim colour at alpha 0.  Rim disc: box (3, 2) side 11, centre (8, 7),
    // coverage 6 - d, colour taken, alpha int(255 k).  Face disc: box (4, 3) side 9, same
    // centre, coverage 5 - d, colour mixed by k.  Down arrow at (5, 4): its row 2 "+#####+"
    // lies on y = 6, its '#' of row 3 at (8, 7).
    const TAppearanceManager& m = classic();
    expectPixels(m.getMenuImage(gsNone),
                 {
                     {0, 0, grey(128, 0)},
                     {8, 2, grey(128)},      // d = 5: rim only
                     {3, 7, grey(128)},      // d = 5 on the left
                     {4, 3, grey(128, 87)},  // d = 5.657: alpha int(255 * 0.34315)
                     {8, 3, grey(192)},      // d = 4: face full
                     {5, 4, grey(176)},      // d = 4.243: 128 + int(64 * 0.75736)
                     {5, 6, grey(96)},       // mask 0x80: 192 + int(-192 * 0.50196)
                     {8, 7, grey(0)},        // mask 0xFF
                     {8, 10, grey(192)},     // under the arrow
                     {16, 14, grey(128, 0)},
                 });
    // Active: rim navy, face white, symbol navy.  (5, 4): blue 128 + int(127 * 0.75736) = 224,
    // red and green int(255 * 0.75736) = 193.  (5, 6): blue 255 + int(-127 * 0.50196) = 192,
    // red and green 255 + int(-255 * 0.50196081) = 127.
    expectPixels(m.getMenuImage(gsActive), {{0, 0, 0x00000080},
                                            {8, 2, kNavy},
                                            {5, 4, 0xFFC1C1E0},
                                            {5, 6, 0xFF7F7FC0},
                                            {8, 7, kNavy},
                                            {8, 10, grey(255)}});
    // Disabled: rim grey, face 192, symbol 128: (5, 6) 192 + int(-64 * 0.50196) = 160.
    expectPixels(m.getMenuImage(gsDisabled),
                 {{8, 2, grey(128)}, {5, 6, grey(160)}, {8, 7, grey(128)}, {8, 10, grey(192)}});
}

TEST(Appearance, ArrowUpEveryMaskPixel) {
    // Round button about (5, 5) (rim c = 5, face c = 4), the given up mask at (2, 2).  Every
    // pixel under the mask lies inside the full face (d <= 4).
    const char* const mask[7] = {"00 00 00 00 00 00 00", "00 00 00 80 00 00 00",
                                 "00 00 80 FF 80 00 00", "00 80 FF FF FF 80 00",
                                 "80 FF FF FF FF FF 80", "00 00 00 00 00 00 00",
                                 "00 00 00 00 00 00 00"};
    struct {
        TGlyphState s;
        uint32_t face, half, full;
    } states[] = {
        {gsNone, grey(192), grey(96), grey(0)},
        {gsActive, grey(255), 0xFF7F7FC0, kNavy},
        {gsDisabled, grey(192), grey(160), grey(128)},
    };
    for (const auto& st : states) {
        const TMemoryGraphic& g = classic().getArrowImage(TAppearanceManager::akUp, st.s);
        for (int32_t y = 0; y < 7; ++y) {
            for (int32_t x = 0; x < 7; ++x) {
                const std::string b(mask[y] + 3 * x, 2);
                const int32_t gx = 2 + x, gy = 2 + y;
                const int32_t dx = gx - 5, dy = gy - 5;
                if (b == "00" && dx * dx + dy * dy > 16) continue;  // the face's edge
                const uint32_t want = b == "00" ? st.face : b == "80" ? st.half : st.full;
                EXPECT_EQ(px(g, gx, gy), want) << st.s << " (" << gx << "," << gy << ")";
            }
        }
    }
    const TMemoryGraphic& g = classic().getArrowImage(TAppearanceManager::akUp, gsNone);
    // The rim: (5, 0) d = 5 full; (1, 1) d = 5.657 alpha 87 with its face off (5 - 5.657 < 0);
    // the corner outside.
    expectPixels(g, {{5, 0, grey(128)}, {1, 1, grey(128, 87)}, {0, 0, grey(128, 0)}});
    expectPixels(classic().getArrowImage(TAppearanceManager::akUp, gsActive),
                 {{5, 0, kNavy}, {0, 0, 0x00000080}});
}

TEST(Appearance, ArrowKindsMirrorEachOther) {
    // The button is symmetric about (5, 5): down mirrors up top to bottom, left is up turned
    // over its diagonal, right mirrors left.
    const TAppearanceManager& m = classic();
    using A = TAppearanceManager;
    for (const TGlyphState s : {gsNone, gsActive, gsDisabled}) {
        const TMemoryGraphic &up = m.getArrowImage(A::akUp, s),
                             &down = m.getArrowImage(A::akDown, s),
                             &left = m.getArrowImage(A::akLeft, s),
                             &right = m.getArrowImage(A::akRight, s);
        for (int32_t y = 0; y < 11; ++y) {
            for (int32_t x = 0; x < 11; ++x) {
                EXPECT_EQ(px(down, x, y), px(up, x, 10 - y));
                EXPECT_EQ(px(left, x, y), px(up, y, x));
                EXPECT_EQ(px(right, x, y), px(left, 10 - x, y));
            }
        }
    }
}

TEST(Appearance, ArrowKindsAreDistinctRoundButtons) {
    const TAppearanceManager& m = classic();
    for (int32_t k = 0; k < 13; ++k) {
        const TMemoryGraphic& g = m.getArrowImage(k, gsNone);
        // Transparent outside the button, the symbol's full colour somewhere inside it.
        for (const auto& c : {KeyPixel{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}})
            EXPECT_EQ(g.Seek(c.x, c.y)->A, 0) << k;
        bool symbol = false;
        for (int32_t y = 0; y < 11; ++y)
            for (int32_t x = 0; x < 11; ++x) symbol = symbol || px(g, x, y) == grey(0);
        EXPECT_TRUE(symbol) << k;
        for (int32_t j = 0; j < k; ++j) {
            bool differ = false;
            const TMemoryGraphic& h = m.getArrowImage(j, gsNone);
            for (int32_t y = 0; y < 11; ++y)
                for (int32_t x = 0; x < 11; ++x) differ = differ || px(g, x, y) != px(h, x, y);
            EXPECT_TRUE(differ) << k << " and " << j;
        }
    }
}

TEST(Appearance, CheckBoxes) {
    // Rim on the border (alpha 255), the face inside; the check mark at (2, 2): its '#' of
    // row 1 on (8, 3), its '+' of row 1 on (7, 3).
    struct {
        TGlyphState s;
        uint32_t rim, face, half, full;
    } states[] = {
        {gsNone, grey(128), grey(255), grey(127), grey(0)},  // 255 + int(-255 * 0.50196081)
        {gsActive, kNavy, grey(255), 0xFF7F7FC0, kNavy},
        {gsDisabled, grey(128), grey(192), grey(160), grey(128)},
    };
    for (const auto& st : states) {
        for (int32_t k = 0; k < 2; ++k) {
            const TMemoryGraphic& g = classic().getCheckBoxImage(k, st.s);
            for (int32_t y = 0; y < 11; ++y) {
                for (int32_t x = 0; x < 11; ++x) {
                    const bool border = x == 0 || y == 0 || x == 10 || y == 10;
                    if (border) {
                        EXPECT_EQ(px(g, x, y), st.rim) << x << "," << y;
                    } else if (k == 0) {
                        EXPECT_EQ(px(g, x, y), st.face) << x << "," << y;
                    }
                    EXPECT_EQ(g.Seek(x, y)->A, 255);
                }
            }
            if (k == 1)
                expectPixels(g,
                             {{8, 3, st.full}, {7, 3, st.half}, {2, 2, st.face}, {1, 1, st.face}});
        }
    }
}

TEST(Appearance, Eyes) {
    // Frame bands: the top one holds the top-left corner, the right one the top-right, the
    // bottom one the bottom-right and the left one the bottom-left.  Mask at (2, 3): the open
    // eye's '#' of row 3 on (6, 6) and its '+' of row 0 on (4, 3); the closed eye's '#' of
    // row 2 on (2, 5).
    struct {
        TGlyphState s;
        uint32_t tl, br, face, half, full;
    } states[] = {
        {gsNone, grey(128), grey(255), grey(192), grey(96), grey(0)},
        {gsActive, kNavy, kNavy, grey(255), 0xFF7F7FC0, kNavy},
        {gsDisabled, grey(128), grey(255), grey(192), grey(160), grey(128)},
    };
    for (const auto& st : states) {
        const TMemoryGraphic& open = classic().getEyeImage(1, st.s);
        const TMemoryGraphic& closed = classic().getEyeImage(0, st.s);
        expectPixels(open, {{0, 0, st.tl},
                            {12, 0, st.br},
                            {0, 12, st.tl},
                            {12, 12, st.br},
                            {1, 1, st.face},
                            {6, 6, st.full},
                            {4, 3, st.half}});
        expectPixels(closed, {{6, 6, st.face}, {2, 5, st.full}, {0, 0, st.tl}});
        for (int32_t y = 0; y < 13; ++y)
            for (int32_t x = 0; x < 13; ++x) EXPECT_EQ(closed.Seek(x, y)->A, 255);
    }
}

TEST(Appearance, LinksActiveAndClipping) {
    const TAppearanceManager& m = classic();
    // Link kind 0: a plain sunken box, shadow top-left and highlight bottom-right.
    const TMemoryGraphic& box = m.getLinkImage(0);
    for (int32_t y = 0; y < 13; ++y) {
        for (int32_t x = 0; x < 13; ++x) {
            // The left band holds the bottom-left corner, the right band the top-right one.
            uint32_t want = grey(192);
            if (x == 0 || (y == 0 && x < 12)) want = grey(128);
            if (x == 12 || (y == 12 && x > 0)) want = grey(255);
            EXPECT_EQ(px(box, x, y), want) << x << "," << y;
        }
    }
    // The chain at (2, 0): its '#' of row 1 on (5, 1).
    expectPixels(m.getLinkImage(1), {{5, 1, grey(0)}, {6, 6, grey(0)}, {4, 5, grey(192)}});
    // The pen at (0, 0): '#' (10, 1); '+' (9, 1) 96; '-' (9, 2) 192 + int(-192 * 0.25098) = 144;
    // '*' (3, 9) 192 + int(-192 * 0.75294) = 48.
    expectPixels(m.ActiveImage(), {{10, 1, grey(0)},
                                   {9, 1, grey(96)},
                                   {9, 2, grey(144)},
                                   {3, 9, grey(48)},
                                   {0, 0, grey(128)},
                                   {12, 12, grey(255)},
                                   {6, 1, grey(192)}});
    for (int32_t y = 0; y < 13; ++y)
        for (int32_t x = 0; x < 13; ++x) EXPECT_EQ(m.ActiveImage().Seek(x, y)->A, 255);
    // The clipping mark: opaque text colour on its symbol, cNone32 everywhere else.
    const TMemoryGraphic& clip = m.ClippingImage();
    expectPixels(clip, {{1, 0, grey(0)}, {0, 0, kNone}, {5, 3, grey(0)}, {8, 8, kNone}});
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 9; ++x)
            EXPECT_TRUE(px(clip, x, y) == kNone || px(clip, x, y) == grey(0)) << x << "," << y;
}

TEST(Appearance, ColoursOfTheManager) {
    TSysColor32 c = sysColor32FromTable(classicSysColorTable());
    c.scBtnFace = TColor32{1, 2, 3, 255};
    c.scHighlight = TColor32{9, 8, 7, 255};
    const TAppearanceManager m(c);
    // The face of a normal arrow and the rim of a hovered one follow the colours given.
    EXPECT_EQ(px(m.getArrowImage(0, gsNone), 5, 8), 0xFF030201u);
    EXPECT_EQ(px(m.getArrowImage(0, gsActive), 5, 0), 0xFF070809u);
    const TTabAppearance look = m.TabAppearance();
    EXPECT_EQ(look.scBtnFace.word(), 0xFF030201u);
    EXPECT_EQ(look.TabImage[tsNone], &m.getTabImage(tsNone));
    EXPECT_EQ(look.TabImage[tsActive], &m.getTabImage(tsActive));
}

TEST(Appearance, TheOneManager) {
    EXPECT_EQ(AppearanceManager().Colors().scBtnFace.word(), 0xFFC0C0C0u);
    TSysColor32 c = sysColor32FromTable(classicSysColorTable());
    c.scBtnFace = TColor32{1, 2, 3, 255};
    setupAppearanceManager(c);
    EXPECT_EQ(AppearanceManager().Colors().scBtnFace.word(), 0xFF030201u);
    EXPECT_EQ(px(AppearanceManager().getLinkImage(0), 5, 5), 0xFF030201u);
    setupAppearanceManager(sysColor32FromTable(classicSysColorTable()));
    EXPECT_EQ(AppearanceManager().Colors().scBtnFace.word(), 0xFFC0C0C0u);
}

}  // namespace
