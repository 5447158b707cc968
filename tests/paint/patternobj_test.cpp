/*
 * Compares the pixel pattern CPat8 and the tone pattern CPat8Tone with values worked out in the
 * tests. A ramp whose bytes tell their own position shows which source pixel was read, and a
 * target filled with a known colour and alpha shows which pixels were drawn and what was kept. The
 * tone tests give attributes and a CToneMaker to build, then compare image, values and drawing
 * with getTone of the same maker, so build has to succeed first. A maker passed in is declared
 * before the patterns using it and so outlives them.
 */
#include "paint/patternobj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/threadcompare.h"
#include "toneattrs.h"

namespace {

// A channel whose byte (x, y) is (x + 16 y) mod 256.
void fillRamp(TChannel& ch) {
    // Goes through seek for each pixel instead of assuming how rows lie in memory. Up to 16 x 16
    // no value repeats, so a wrong position shows as a wrong byte: (2, 1) is 18.
    for (int32_t y = 0; y < ch.m_dwHeight; ++y)
        for (int32_t x = 0; x < ch.m_dwWidth; ++x) *ch.seek(x, y) = uint8_t((x + 16 * y) % 256);
}

// An image pattern that notes the boxes drawImage is called with.
class CBoxNotingPat : public CPat8 {
  public:
    using CPat8::CPat8;
    // Records the box and draws nothing, so a test sees how drawImageRepeat splits its area. The
    // vector is mutable because this override is const.
    void drawImage(TMTC&, const sBox& box) const override { boxes.push_back(box); }
    mutable std::vector<sBox> boxes;
};

bool sameBox(const sBox& a, const sBox& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Round dots of cell 300 / 60 = 5 pixels.
SToneAttr toneAttr60x300() {
    return makeToneAttr(tptRound, 300, 60, 40, 30, 0, "網");
}

// Ids are compared relative to a, as the counter may have moved in other tests. A pattern created
// between these lines would break the + 1 steps. A copy takes a fresh id, not its source's.
TEST(PatObj, IdsComeFromOneCounter) {
    CPat8 a(4, 4, 0);
    CPat8Tone b;
    EXPECT_EQ(b.Fid, a.Fid + 1);
    CPat8 c(a);
    EXPECT_EQ(c.Fid, b.Fid + 1);
    const int32_t old = c.setNewID();
    EXPECT_EQ(old, b.Fid + 1);
    EXPECT_EQ(c.Fid, b.Fid + 2);
}

TEST(PatObj, CreateAndCopy) {
    CPat8 a(16, 8, 0x13);
    EXPECT_FALSE(a.enable);
    EXPECT_EQ(a.objType, potStd);
    EXPECT_EQ(a.zoom, 100);
    EXPECT_EQ(a.size.x, 16);
    EXPECT_EQ(a.size.y, 8);
    EXPECT_TRUE(a.isColorEnable());
    EXPECT_TRUE(a.isAlphaEnable());
    ASSERT_NE(a.channel(), nullptr);
    EXPECT_EQ(a.channel()->m_dwWidth, 16);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(a.channel()->getColor(x, y), 0);
    fillRamp(*a.channel());
    EXPECT_TRUE(a.setEnable(true));
    a.ofs = {3, -2};
    a.zoom = 150;
    a.Fnega = true;
    a.setName("点");

    CPat8 b(a);
    EXPECT_TRUE(b.enable);
    EXPECT_EQ(b.ofs.X, 3);
    EXPECT_EQ(b.ofs.Y, -2);
    EXPECT_EQ(b.zoom, 150);
    EXPECT_EQ(b.flags, 0x13);
    EXPECT_EQ(b.Fname, "点");
    EXPECT_TRUE(b.Fnega);
    // Equal bytes behind different channel pointers: the copy has pixels of its own.
    EXPECT_NE(b.channel(), a.channel());
    EXPECT_EQ(pixelBytes(*b.channel()), pixelBytes(*a.channel()));

    CPat8 e(0, 0, 2);
    EXPECT_FALSE(e.setEnable(true));
    EXPECT_FALSE(e.enable);
    EXPECT_FALSE(e.isColorEnable());
}

TEST(PatObj, SeekPatternWraps) {
    CPat8 p(5, 3, 0);
    fillRamp(*p.channel());
    // (-1, -1) is the last column of the last row.
    EXPECT_EQ(p.seekPattern(-1, -1), p.channel()->seek(4, 2));
    EXPECT_EQ(p.seekPattern(sPos{5, 3}), p.channel()->seek(0, 0));
    // -6 wraps to column 4 and 7 to row 1, giving 20. A plain % would leave -1 for the column, in
    // front of the row.
    EXPECT_EQ(p.getValue(-6, 7), 4 + 16 * 1);
    p.ofs = {2, 1};
    // The offset is added before wrapping: (-1 + 2, -1 + 1) is (1, 0). CPat8Tone::getValue
    // subtracts its offset instead.
    EXPECT_EQ(p.seekPattern(-1, -1), p.channel()->seek(1, 0));
    // INT32_MAX + 2 does not fit 32 bits, so the offset has to be added in a wider type or after
    // reducing the coordinate.
    EXPECT_EQ(p.seekPattern(INT32_MAX, INT32_MIN) != nullptr, true);
    // Inverted when negative.
    EXPECT_EQ(p.getValue(0, 0), 2 + 16);
    p.Fnega = true;
    EXPECT_EQ(p.getValue(0, 0), 255 - (2 + 16));
    // Without pixels there is nothing to address.
    CPat8 e(0, 0, 0);
    EXPECT_EQ(e.seekPattern(0, 0), nullptr);
    EXPECT_EQ(e.getValue(3, 3), 0);
}

TEST(PatObj, NextScreenToneWrapsAtTheWidth) {
    CPat8 p(3, 2, 0);
    uint8_t* row = p.channel()->seek(0, 1);
    uint8_t* dat = row + 1;
    int32_t x = 1;
    // Pointer and column move together, so x must be the column dat points to. After column 2 both
    // return to the start of the same row.
    p.nextScreenTone(dat, x);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(dat, row + 2);
    p.nextScreenTone(dat, x);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(dat, row);
}

TEST(PatObj, ZoomRangeAndZoomedSize) {
    CPat8 p(64, 40, 2);
    sRange r;
    p.getZoomRange(r);
    // The lower limit divides by the shorter side: 1000 / 40 = 25 percent, at which those 40
    // pixels become 10.
    EXPECT_EQ(r.min, 1000 / 40);
    EXPECT_EQ(r.max, 200);
    CPat8 e(0, 7, 2);
    e.getZoomRange(r);  // no pixels: no shorter side to divide by
    EXPECT_EQ(r.min, 100);
    EXPECT_EQ(r.max, 100);

    CPat8 q(64, 64, 2);
    sSize sz;
    q.zoom = 150;
    ASSERT_TRUE(q.getZoomedSize(sz));
    EXPECT_EQ(sz.x, 96);
    EXPECT_EQ(sz.y, 96);
    q.zoom = 33;
    ASSERT_TRUE(q.getZoomedSize(sz));
    EXPECT_EQ(sz.x, 21);
    q.zoom = INT32_MAX;  // 64-bit product, then refused above 10000
    EXPECT_FALSE(q.getZoomedSize(sz));
    q.zoom = 1;  // 64 / 100 = 0
    EXPECT_FALSE(q.getZoomedSize(sz));
    q.zoom = -100;
    EXPECT_FALSE(q.getZoomedSize(sz));
    EXPECT_FALSE(e.getZoomedSize(sz));

    EXPECT_EQ(clampPatternZoom(0), 1);
    EXPECT_EQ(clampPatternZoom(-7), 1);
    EXPECT_EQ(clampPatternZoom(250), 250);
    // The parameter takes 64 bits: 2^40 cut to 32 bits would be 0 and come out as 1, not as the
    // upper limit.
    EXPECT_EQ(clampPatternZoom(int64_t(1) << 40), 10000);
}

TEST(PatObj, DrawImageInvertsIntoColourKeepingAlpha) {
    CPat8 p(4, 3, 0);
    fillRamp(*p.channel());
    p.ofs = {1, 1};
    p.Fnega = true;  // neither offset nor negative apply
    TMTC tc(6, 5);
    tc.fillBoxC(sBox{0, 0, 6, 5}, 0x40102030);
    p.drawImage(tc, sBox{3, 1, 10, 10});  // clipped to 3 x 3 of tc; read from the origin
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            // Two limits meet here: the width stops at tc's edge (6 - 3 = 3 columns), the height
            // at the pattern's 3 rows, although tc has 4 rows from y = 1 on.
            const bool in = x >= 3 && y >= 1 && y < 4;
            // At (4, 2) the source byte is 1 + 16 = 17, the inverted value 238 and the pixel
            // 0x40EEEEEE, with the target's alpha.
            const uint32_t v = in ? 255u - uint32_t((x - 3) + 16 * (y - 1)) : 0;
            const uint32_t want = in ? (0x40000000u | v << 16 | v << 8 | v) : 0x40102030u;
            EXPECT_EQ(tc.PixelGet(x, y), want) << x << "," << y;
        }
}

TEST(PatObj, DrawImageRepeatTilesTheBox) {
    CBoxNotingPat p(16, 16, 0);
    TMTC tc(100, 100);
    p.drawImageRepeat(tc, sBox{5, 7, 40, 24});
    // Tiling starts at the corner of the box and goes row by row. 40 columns split into 16 + 16 +
    // 8, and 24 rows into 16 + 8.
    const sBox want[] = {{5, 7, 16, 16}, {21, 7, 16, 16}, {37, 7, 8, 16},
                         {5, 23, 16, 8}, {21, 23, 16, 8}, {37, 23, 8, 8}};
    ASSERT_EQ(p.boxes.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(sameBox(p.boxes[i], want[i])) << i;
    // Clipped against tc first.
    p.boxes.clear();
    // The box shrinks to columns 0..19 and rows 90..99. The first tile then begins at 0 with its
    // full width, so the pattern starts afresh at the clipped edge and is not continued from -10.
    p.drawImageRepeat(tc, sBox{-10, 90, 30, 30});
    ASSERT_EQ(p.boxes.size(), 2u);
    EXPECT_TRUE(sameBox(p.boxes[0], sBox{0, 90, 16, 10}));
    EXPECT_TRUE(sameBox(p.boxes[1], sBox{16, 90, 4, 10}));
    // A pattern without pixels draws nothing (and does not loop).
    CBoxNotingPat e(0, 0, 0);
    e.drawImageRepeat(tc, sBox{0, 0, 50, 50});
    EXPECT_TRUE(e.boxes.empty());
}

TEST(PatTone, CreateAndZoomRange) {
    CPat8Tone t;
    EXPECT_EQ(t.objType, potTone);
    EXPECT_EQ(t.flags, 18);
    EXPECT_EQ(t.size.x, 64);
    EXPECT_TRUE(t.toneAttr.genName);
    EXPECT_EQ(t.maker(), nullptr);
    EXPECT_EQ(t.getValue(3, 3), 255);  // no maker

    sRange r;
    t.getZoomRange(r);  // dpi 0: no cell
    EXPECT_EQ(r.min, 100);
    EXPECT_EQ(r.max, 100);
    t.toneAttr.dpi = 300;
    t.toneAttr.line = 60;
    t.getZoomRange(r);  // 60 x 3.5 x 100 / 300, 60 x 127.5 x 100 / 300
    EXPECT_EQ(r.min, 70);
    EXPECT_EQ(r.max, 2550);
    // The upper limit would be about 7.65e35, and converting a float that large to int32_t is
    // undefined, so it has to be limited before the conversion.
    t.toneAttr.dpi = 1e-30f;
    t.getZoomRange(r);
    EXPECT_EQ(r.max, INT32_MAX);

    sSize sz;
    t.getOfsSize(sz);
    EXPECT_EQ(sz.x, 64);
    const SToneAttr a = toneAttr60x300();
    TChannel odd(30, 20);
    ASSERT_TRUE(t.build(&a, nullptr, true, &odd));
    t.getOfsSize(sz);
    EXPECT_EQ(sz.x, 100);
    EXPECT_EQ(sz.y, 100);

    t.setName("新");
    EXPECT_EQ(t.Fname, "新");
    EXPECT_EQ(t.toneAttr.name, "新");
}

TEST(PatTone, BuildFillsTheImageFromTheMaker) {
    CToneMaker shared;
    CPat8Tone t;
    const SToneAttr a = toneAttr60x300();
    // With no image given, build has to fill the 64 x 64 channel from the maker even though mk is
    // false. The passed maker stays the caller's.
    ASSERT_TRUE(t.build(&a, &shared, false, nullptr));
    EXPECT_EQ(t.maker(), &shared);
    EXPECT_FALSE(t.ownsMaker());
    EXPECT_TRUE(t.enable);
    EXPECT_EQ(t.toneAttr.name, "網");
    EXPECT_NEAR(shared.d, 5, 0.1);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            ASSERT_EQ(t.channel()->getColor(x, y), shared.getTone(x, y));
    // The tone value follows the offset and the negative switch.
    t.ofs = {4, -9};
    // The offset is subtracted, the opposite of CPat8: (10 - 4, 3 + 9) is (6, 12).
    EXPECT_EQ(t.getValue(10, 3), shared.getTone(6, 12));
    t.Fnega = true;
    EXPECT_EQ(t.getValue(10, 3), 255 - shared.getTone(6, 12));
}

TEST(PatTone, BuildWithAnImageKeepsTheMakerUnbuilt) {
    CPat8Tone t;
    const SToneAttr a = toneAttr60x300();
    TChannel img(10, 6);
    fillRamp(img);
    ASSERT_TRUE(t.build(&a, nullptr, false, &img));
    ASSERT_NE(t.maker(), nullptr);
    EXPECT_TRUE(t.ownsMaker());
    EXPECT_FALSE(t.maker()->hasTile());
    EXPECT_EQ(t.channel()->m_dwWidth, 10);
    EXPECT_EQ(pixelBytes(*t.channel()), pixelBytes(img));
    // mk asks for the build as well.
    ASSERT_TRUE(t.build(&a, nullptr, true, &img));
    EXPECT_TRUE(t.maker()->hasTile());
}

TEST(PatTone, BuildRefusals) {
    CPat8Tone t;
    EXPECT_FALSE(t.build(nullptr, nullptr, true, nullptr));
    SToneAttr a = toneAttr60x300();
    a.line = 0;  // no cell size
    EXPECT_FALSE(t.build(&a, nullptr, true, nullptr));
    EXPECT_FALSE(t.enable);
    a = toneAttr60x300();
    a.dpi = 100;
    a.line = 50;  // cell 2
    EXPECT_FALSE(t.build(&a, nullptr, true, nullptr));
    EXPECT_FALSE(t.enable);
    // A refused build leaves the stored attributes alone: the records passed had dpi 300 and then
    // 100, yet the initial 0 is still there.
    EXPECT_EQ(t.toneAttr.dpi, 0);
}

TEST(PatTone, CopiesShareOrRemakeTheMaker) {
    CToneMaker shared;
    const SToneAttr a = toneAttr60x300();
    CPat8Tone sharing;
    ASSERT_TRUE(sharing.build(&a, &shared, true, nullptr));
    CPat8Tone c1(sharing);
    EXPECT_EQ(c1.maker(), &shared);
    EXPECT_FALSE(c1.ownsMaker());
    EXPECT_EQ(c1.toneAttr.line, 60);
    EXPECT_EQ(pixelBytes(*c1.channel()), pixelBytes(*sharing.channel()));

    CPat8Tone owning;
    ASSERT_TRUE(owning.build(&a, nullptr, true, nullptr));
    CPat8Tone c2(owning);
    ASSERT_NE(c2.maker(), nullptr);
    EXPECT_NE(c2.maker(), owning.maker());
    EXPECT_TRUE(c2.ownsMaker());
    // An owned maker is not shared, so the copy makes its own. That one comes without a tile,
    // although the source was built with mk set.
    EXPECT_FALSE(c2.maker()->hasTile());
}

TEST(PatTone, DrawImageWithOffsetAndPreview) {
    CToneMaker shared;
    CPat8Tone t;
    const SToneAttr a = toneAttr60x300();
    TMTC tc(40, 30);
    tc.fillBoxC(sBox{0, 0, 40, 30}, 0x80112233);
    t.drawImage(tc, sBox{0, 0, 40, 30});  // not enabled: nothing
    EXPECT_EQ(tc.PixelGet(5, 5), 0x80112233u);
    ASSERT_TRUE(t.build(&a, &shared, true, nullptr));
    // Just 10 x 10 pixels of this box lie within tc. The last two arguments are added to the
    // canvas position: pixel (30, 20) takes the tone at (37, 17).
    t.drawImageWithOffset(tc, sBox{30, 20, 20, 20}, 7, -3);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            uint32_t want = 0x80112233u;
            if (x >= 30 && y >= 20) {
                const uint32_t v = 255 - shared.getTone(x + 7, y - 3);
                want = 0x80000000u | v << 16 | v << 8 | v;
            }
            ASSERT_EQ(tc.PixelGet(x, y), want) << x << "," << y;
        }
    TMTC rep(40, 30), one(40, 30);
    t.drawImageRepeat(rep, sBox{0, 0, 40, 30});
    t.drawImage(one, sBox{0, 0, 40, 30});
    EXPECT_EQ(pixelBytes(rep), pixelBytes(one));

    // The preview tiles the pattern's own image (v > 0 as (v, v, v, 255), 0 as 0) and then
    // inverts the colours.
    TChannel img(3, 2);
    fillRamp(img);  // 0, 1, 2 / 16, 17, 18
    ASSERT_TRUE(t.build(&a, &shared, false, &img));
    TMTC pv(10, 10);
    t.drawPreview(pv, sBox{2, 3, 5, 3});
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            uint32_t want = 0;
            if (x >= 2 && x < 7 && y >= 3 && y < 6) {
                const uint32_t v = uint32_t(((x - 2) % 3) + 16 * ((y - 3) % 2));
                // Byte 17 becomes 0xFF111111 and then 0xFFEEEEEE. Byte 0 ends as 0x00FFFFFF, white
                // with zero alpha, because the inversion leaves alpha out.
                want = (v > 0 ? (0xFF000000u | v << 16 | v << 8 | v) : 0) ^ 0x00FFFFFFu;
            }
            ASSERT_EQ(pv.PixelGet(x, y), want) << x << "," << y;
        }
}

class PatToneThreads : public ThreadCountTest {};

TEST_F(PatToneThreads, DrawImageIsTheSameOnOneAndManyThreads) {
    CToneMaker shared;
    CPat8Tone t;
    SToneAttr a = toneAttr60x300();
    a.dpi = 600;  // cell 10
    a.band = 4;
    ASSERT_TRUE(t.build(&a, &shared, true, nullptr));
    std::vector<uint8_t> ref;
    // One thread has to come first, as its result becomes the reference for 4 and 7.
    for (int32_t threads : {1, 4, 7}) {
        setParallelThreads(threads);
        TMTC tc(600, 520);  // bands of 110 rows: five of them
        tc.fillBoxC(sBox{0, 0, 600, 520}, 0x7F000000);
        t.drawImageWithOffset(tc, sBox{0, 0, 600, 520}, -13, 21);
        if (ref.empty())
            ref = pixelBytes(tc);
        else
            EXPECT_EQ(pixelBytes(tc), ref) << threads;
    }
}

TEST(PatObj, UpdateAndCopy) {
    CPat8 p(4, 4, 2);
    TChannel ch(7, 5);
    fillRamp(ch);
    ASSERT_TRUE(p.update(ch));
    EXPECT_EQ(p.channel()->m_dwWidth, 7);
    EXPECT_EQ(pixelBytes(*p.channel()), pixelBytes(ch));
    CPat8 q(7, 5, 2);
    q.copy(p);
    EXPECT_EQ(pixelBytes(*q.channel()), pixelBytes(ch));
    EXPECT_NEAR(kPatSqrt2 * kPatSqrt2, 2.0f, 1e-6);
}

}  // namespace
