// Selection by colour: the weight of a picked colour, the rendering of a list over a few
// pixels with its three counts, signs and list order, the restricting selection, the sizes
// and counts refused, the soft edge, the command on a document with its events and undo, and
// the list of picked colours.

#include "filters/colormask.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/warningbox.h"
#include "document/image/blockvmtc.h"
#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "filters/colorpicklist.h"
#include "foundation/channel.h"
#include "tests/base/warninglog.h"
#include "tests/events/recorder_fakes.h"
#include "tests/filters/seldocfixture.h"
#include "tests/filters/selmaskfixture.h"

namespace {

uint32_t bgra(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    return sBGRA{b, g, r, a}.word();
}

SPicCol picked(uint8_t b, uint8_t g, uint8_t r, bool sign, uint8_t range) {
    return SPicCol{sBGRA{b, g, r, 0}, sign, range, 0};
}

TEST(ColorRangeWeight, FallsFromTwoToThreeRangesSquared) {
    // range 10: t = 200; full weight up to d = 200, none from d = 300.
    const struct {
        int32_t d, t, w;
    } cases[] = {
        {0, 200, 255},   {200, 200, 255}, {199, 200, 255},  {201, 200, 253},  // x = 0.495: 253.44
        {250, 200, 128},                                                      // half way: x = 0.25
        {225, 200, 192},                                                      // x = 0.375
        {299, 200, 2},                                                        // x = 0.005: 2.56
        {300, 200, 0},   {301, 200, 0},   {195075, 200, 0}, {2, 2, 255},     {3, 2, 0},  // range 1
        {0, 0, 255},     {1, 0, 0},  // no tolerance: the colour itself
    };
    for (const auto& c : cases) EXPECT_EQ(colorRangeWeight(c.d, c.t), c.w) << c.d << " " << c.t;
}

TEST(ColorRangeWeight, DistanceLeavesAlphaOut) {
    EXPECT_EQ(colorRangeDistance(sBGRA{110, 105, 100, 0}, sBGRA{100, 100, 100, 255}), 125);
    EXPECT_EQ(colorRangeDistance(sBGRA{0, 0, 255, 9}, sBGRA{0, 0, 0, 9}), 65025);
}

// Eight pixels against (100, 100, 100) with range 10 (t = 200), row by row:
//   d = 0, 125, 225, 250, 400 opaque: 255, 255, 192, 128, 0;
//   d = 250 at alpha 128: 128 + 128 x 127 / 255 = 191;
//   alpha 1 and alpha 0: unselected, the byte kept.
const uint32_t kPixels[8] = {bgra(100, 100, 100, 255), bgra(110, 105, 100, 255),
                             bgra(110, 110, 105, 255), bgra(115, 105, 100, 255),
                             bgra(120, 100, 100, 255), bgra(115, 105, 100, 128),
                             bgra(100, 100, 100, 1),   bgra(100, 100, 100, 0)};

class ColorMaskRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int32_t i = 0; i < 8; ++i) src.setPixel(i % 4, i / 4, kPixels[i]);
    }
    std::vector<uint32_t> bytes() const {
        std::vector<uint32_t> v;
        for (int32_t y = 0; y < dest.FPSZ().y; ++y)
            for (int32_t x = 0; x < dest.FPSZ().x; ++x) v.push_back(dest.getColor(x, y));
        return v;
    }
    CBlockVMTC src{4, 2};
    TChannel dest{4, 2};
    CColorMask cm;
    SColorMask head;
};

TEST_F(ColorMaskRenderTest, OneAddingColourWithItsCounts) {
    dest.seek(2, 1)[0] = 7;  // under the alpha-1 pixel: kept
    const SPicCol col = picked(100, 100, 100, true, 10);
    cm.setParam(head, &src, &dest, nullptr, {});
    ASSERT_TRUE(cm.Rendering(&col, 1));
    EXPECT_EQ(bytes(), (std::vector<uint32_t>{255, 255, 192, 128, 0, 191, 7, 0}));
    EXPECT_EQ(cm.SelectCount(), 5u);
    EXPECT_EQ(cm.LowCount(), 3u);
    EXPECT_EQ(cm.HighCount(), 2u);
}

// Each colour in list order: taking away first lowers only what the channel held; adding
// then taking away leaves what the second weight does not cover.
TEST_F(ColorMaskRenderTest, SignsApplyInListOrder) {
    const SPicCol plus = picked(100, 100, 100, true, 10);
    const SPicCol minus = picked(100, 100, 100, false, 10);
    const SPicCol near = picked(120, 100, 100, false, 10);
    const struct {
        const char* name;
        std::vector<SPicCol> list;
        uint8_t start;
        std::vector<uint32_t> bytes;
        uint32_t select, low, high;
    } cases[] = {
        {"SubtractThenAdd", {minus, plus}, 0, {255, 255, 192, 128, 0, 191, 0, 0}, 5, 3, 2},
        {"AddThenSubtract", {plus, minus}, 0, {0, 0, 0, 0, 0, 0, 0, 0}, 0, 8, 0},
        // From 60: pixel 3 (w 128) 60 - 128 = 0; pixel 4 (d 400 to minus, w 0) stays 60.
        {"SubtractFromAStart", {minus}, 60, {0, 0, 0, 0, 60, 0, 60, 60}, 1, 7, 0},
        // (120, 100, 100) lies at d 400, 125, 225, 50, 0 and 50 from pixels 0 to 5: weights
        // 0, 255, 192, 255, 255 and 255 taken away from 255, 255, 192, 128, 0 and 191.
        {"SecondColourTakesAwayItsOwn", {plus, near}, 0, {255, 0, 0, 0, 0, 0, 0, 0}, 1, 7, 1},
    };
    for (const auto& c : cases) {
        dest.PixelFill(c.start);
        cm.setParam(head, &src, &dest, nullptr, {});
        ASSERT_TRUE(cm.Rendering(c.list.data(), int32_t(c.list.size()))) << c.name;
        EXPECT_EQ(bytes(), c.bytes) << c.name;
        EXPECT_EQ(cm.SelectCount(), c.select) << c.name;
        EXPECT_EQ(cm.LowCount(), c.low) << c.name;
        EXPECT_EQ(cm.HighCount(), c.high) << c.name;
    }
}

// Outside the restricting selection pixels are skipped: neither written nor counted.  The
// offset takes a source pixel to its place in the mask's image.
TEST_F(ColorMaskRenderTest, TheSelectionRestrictsAndIsNotCounted) {
    const SPicCol col = picked(100, 100, 100, true, 10);
    const struct {
        const char* name;
        Picture mask;
        TPoint ofs;
        std::vector<uint32_t> bytes;
        uint32_t select, low, high;
    } cases[] = {
        // Inside, each pixel starts from the 9 it held: 9 + 255, 9 + 255, 9 + 0, 9 + 191.
        {"LeftHalf", {"##..", "##.."}, {0, 0}, {255, 255, 9, 9, 9, 200, 9, 9}, 4, 0, 2},
        // Source x lies at mask x + 1: mask columns 1 and 2 are source columns 0 and 1.
        {"Shifted", {".##.", ".##."}, {1, 0}, {255, 255, 9, 9, 9, 200, 9, 9}, 4, 0, 2},
        // A weak mask value still counts as inside.
        {"Soft", {"1...", "...."}, {0, 0}, {255, 9, 9, 9, 9, 9, 9, 9}, 1, 0, 1},
    };
    for (const auto& c : cases) {
        auto md = maskOf(c.mask);
        dest.PixelFill(9);
        cm.setParam(head, &src, &dest, md.get(), c.ofs);
        ASSERT_TRUE(cm.Rendering(&col, 1)) << c.name;
        EXPECT_EQ(bytes(), c.bytes) << c.name;
        EXPECT_EQ(cm.SelectCount(), c.select) << c.name;
        EXPECT_EQ(cm.LowCount(), c.low) << c.name;
        EXPECT_EQ(cm.HighCount(), c.high) << c.name;
    }
    // A mask without an image restricts nothing.
    CMaskData none(0);
    dest.PixelFill(0);
    cm.setParam(head, &src, &dest, &none, {});
    ASSERT_TRUE(cm.Rendering(&col, 1));
    EXPECT_EQ(cm.SelectCount(), 5u);
}

// A channel smaller than the source, a list longer than a list can be, a negative count or a
// missing list: refused, nothing written.
TEST_F(ColorMaskRenderTest, RefusesWhatItCannotRender) {
    std::vector<SPicCol> many(cColorMaskMaxColors + 1, picked(100, 100, 100, true, 10));
    TChannel narrow(3, 2);
    TChannel low(4, 1);
    TChannel empty;
    const struct {
        const char* name;
        TChannel* dest;
        const SPicCol* cols;
        int32_t cnt;
    } cases[] = {
        {"Narrow", &narrow, many.data(), 1},  {"Low", &low, many.data(), 1},
        {"Empty", &empty, many.data(), 1},    {"TooMany", &dest, many.data(), 257},
        {"Negative", &dest, many.data(), -1}, {"Missing", &dest, nullptr, 1},
    };
    for (const auto& c : cases) {
        cm.setParam(head, &src, c.dest, nullptr, {});
        EXPECT_FALSE(cm.Rendering(c.cols, c.cnt)) << c.name;
        sRect r;
        EXPECT_FALSE(c.dest->findRect(r)) << c.name;
    }
    // The full list is accepted.
    cm.setParam(head, &src, &dest, nullptr, {});
    EXPECT_TRUE(cm.Rendering(many.data(), cColorMaskMaxColors));
    // A larger channel is fine: the part beyond the source is left alone.
    TChannel wide(6, 3);
    cm.setParam(head, &src, &wide, nullptr, {});
    ASSERT_TRUE(cm.Rendering(many.data(), 1));
    EXPECT_EQ(wide.getColor(0, 0), 255);
    EXPECT_EQ(wide.getColor(5, 2), 0);
}

// The soft edge: the selection made 255, its ring the luminance of the source laid over white
// (pure red: 255 x 19595 >> 16 = 76; a transparent pixel: white, 255).
TEST(ColorMaskAntiAlias, RingTakesTheLuminanceOverWhite) {
    CBlockVMTC src(4, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) src.setPixel(x, y, bgra(0, 0, 255, 255));
    src.setPixel(0, 0, bgra(0, 0, 255, 0));
    TChannel dest(4, 3);
    CColorMask cm;
    cm.setParam(SColorMask{}, &src, &dest, nullptr, {});
    EXPECT_FALSE(cm.effectAntiAlias());
    dest.seek(1, 1)[0] = 40;
    ASSERT_TRUE(cm.effectAntiAlias());
    const std::vector<uint32_t> want = {255, 76, 76, 0, 76, 255, 76, 0, 76, 76, 76, 0};
    std::vector<uint32_t> got;
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) got.push_back(dest.getColor(x, y));
    EXPECT_EQ(got, want);
}

// ---- the command on a document --------------------------------------------------------------

class ColorRangeDocTest : public SelDocTest {
  protected:
    ColorRangeDocTest() : SelDocTest(4, 2) {}
    void SetUp() override {
        SelDocTest::SetUp();
        for (int32_t i = 0; i < 8; ++i) layer(idx).imageTC->setPixel(i % 4, i / 4, kPixels[i]);
        head.cnt = 1;
    }
    std::vector<uint32_t> maskBytes() const {
        const CMaskData& md = *paper->maskMngr()->getMask(0);
        std::vector<uint32_t> v;
        for (int32_t y = 0; y < md.maskTC->height(); ++y)
            for (int32_t x = 0; x < md.maskTC->width(); ++x) v.push_back(md.maskTC->getColor(x, y));
        return v;
    }
    SColorMask head;
    SPicCol col = picked(100, 100, 100, true, 10);
};

// The rendered channel becomes the active mask: the colour-range data (its length, the head,
// the list), then the coverage event of code 32; one undo gives the old mask back.
TEST_F(ColorRangeDocTest, ReplacesTheMaskRecordsAndUndoes) {
    const CMaskData* old = masks().getMask(0);
    const int32_t undos = paper->undoMngrEx()->getUndoCnt();
    const uint32_t from = eventMark();
    ASSERT_TRUE(applySelColorRange(*paper, *flow, idx, true, &col, head, -1));
    const std::vector<uint32_t> want = {255, 255, 192, 128, 0, 191, 0, 0};
    EXPECT_EQ(maskBytes(), want);
    EXPECT_EQ(masks().getMask(0)->title, old->title);
    // The flow alpha is left clear.
    sRect r;
    EXPECT_FALSE(flow->Alpha().findRect(r));

    const std::vector<rectest::Packet> all =
        rectest::walkPackets(*paper->eventMngr(), from, paper->eventMngr()->getCurLength());
    const rectest::Bytes data = rectest::B()
                                    .u32(20 + 8)
                                    .i32(1)
                                    .u8(0)
                                    .u8(0)
                                    .u16(0)
                                    .i32(0)
                                    .u32(0)
                                    .u32(0)
                                    .u8(100)
                                    .u8(100)
                                    .u8(100)
                                    .u8(0)
                                    .u8(1)
                                    .u8(10)
                                    .u16(0);
    int seen = 0;
    for (const rectest::Packet& p : all) {
        if (p.group == 0 && p.code == 136) {
            EXPECT_EQ(p.body, data);
            ++seen;
        }
        if (p.group == 13 && p.code == 32) {
            EXPECT_EQ(seen, 1);
            ASSERT_GE(p.body.size(), 4u);
            EXPECT_EQ(p.body[0] | (p.body[1] << 8), idx);
            EXPECT_EQ(p.body[2] | (p.body[3] << 8), 0);
            ++seen;
        }
    }
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undos + 1);

    const CMaskData* made = masks().getMask(0);
    ASSERT_TRUE(undo());
    EXPECT_EQ(masks().getMask(0), old);
    ASSERT_TRUE(redo());
    EXPECT_EQ(masks().getMask(0), made);
    EXPECT_EQ(maskBytes(), want);
}

// With a selection, the new mask holds only what lies inside it.
TEST_F(ColorRangeDocTest, TheActiveSelectionLimitsTheResult) {
    setMask({"##..", "##.."});
    ASSERT_TRUE(applySelColorRange(*paper, *flow, idx, false, &col, head, -1));
    EXPECT_EQ(maskBytes(), (std::vector<uint32_t>{255, 255, 0, 0, 0, 191, 0, 0}));
}

// Nothing above 1: the old mask stays, nothing is recorded, and the command counts as done.
TEST_F(ColorRangeDocTest, SelectingNothingLeavesTheMask) {
    const SPicCol far = picked(0, 0, 255, true, 10);
    const CMaskData* old = masks().getMask(0);
    const int32_t undos = paper->undoMngrEx()->getUndoCnt();
    const uint32_t from = eventMark();
    EXPECT_TRUE(applySelColorRange(*paper, *flow, idx, true, &far, head, -1));
    EXPECT_EQ(masks().getMask(0), old);
    EXPECT_EQ(eventMark(), from);
    EXPECT_EQ(paper->undoMngrEx()->getUndoCnt(), undos);
}

// The composed picture as the source: every alpha counts as 255, and the mask lies at (0, 0)
// with the paper's size.
TEST_F(ColorRangeDocTest, TheComposedPictureAsSource) {
    for (int32_t i = 0; i < 8; ++i)
        layer(idx).imageTC->setPixel(i % 4, i / 4,
                                     i == 6 ? bgra(0, 0, 255, 255) : bgra(100, 100, 100, 255));
    head.isVRAM = true;
    ASSERT_TRUE(applySelColorRange(*paper, *flow, idx, false, &col, head, 0));
    const CMaskData& md = *masks().getMask(0);
    EXPECT_EQ(md.viewPos.X, 0);
    EXPECT_EQ(md.viewPos.Y, 0);
    EXPECT_EQ(maskBytes(), (std::vector<uint32_t>{255, 255, 255, 255, 255, 255, 0, 255}));
}

// Refused: an unknown layer, a channel smaller than the layer (a layer beyond the paper), a
// count beyond a list, an unknown mask.
TEST_F(ColorRangeDocTest, RefusalsChangeNothing) {
    const CMaskData* old = masks().getMask(0);
    const uint32_t from = eventMark();
    EXPECT_FALSE(applySelColorRange(*paper, *flow, idx + 5, true, &col, head, -1));
    SColorMask tooMany = head;
    tooMany.cnt = cColorMaskMaxColors + 1;
    std::vector<SPicCol> list(size_t(tooMany.cnt), col);
    EXPECT_FALSE(applySelColorRange(*paper, *flow, idx, true, list.data(), tooMany, -1));
    EXPECT_FALSE(replaceMaskByChannel(*paper, flow->Alpha(), idx, true, list.data(), tooMany, -1));
    // A mask index beyond the list.
    EXPECT_FALSE(replaceMaskByChannel(*paper, flow->Alpha(), idx, true, &col, head, 7));
    const int32_t wide = addLayer(6, 2);
    layer(wide).imageTC->setPixel(0, 0, bgra(100, 100, 100, 255));
    EXPECT_FALSE(applySelColorRange(*paper, *flow, wide, true, &col, head, -1));
    EXPECT_EQ(masks().getMask(0), old);
    EXPECT_EQ(eventMark(), from);
}

}  // namespace

// ---- the list of picked colours -------------------------------------------------------------

class ColorPickListTest : public ::testing::Test {
  protected:
    void SetUp() override { previous = setWarningPresenter(&warnings); }
    void TearDown() override { setWarningPresenter(previous); }
    // The list as (colour word, sign, range) triples.
    static std::vector<uint32_t> entries(const CColorPickList& l) {
        std::vector<uint32_t> v;
        for (int32_t i = 0; i < l.count(); ++i)
            v.insert(v.end(), {l.at(i).col.word(), uint32_t(l.at(i).sign), l.at(i).range});
        return v;
    }
    CWarningLog warnings;
    IWarningPresenter* previous = nullptr;
    CColorPickList list;
};

// The reset starts from the drawing colour with sign true; the plain mode starts over; the same
// colour and sign picked again moves to the end with the current range; the other sign, or a
// colour differing only in alpha with another sign, is a new entry; a transparent pixel is
// ignored; a range edit goes to the last colour.
TEST_F(ColorPickListTest, PicksInEachMode) {
    const sBGRA a{10, 20, 30, 255};
    const sBGRA b{40, 50, 60, 128};
    const sBGRA a2{10, 20, 30, 7};  // a's colour at another alpha
    list.reset(sBGRA{1, 2, 3, 255}, 50);
    EXPECT_EQ(entries(list), (std::vector<uint32_t>{sBGRA{1, 2, 3, 255}.word(), 1, 50}));

    CColorPickList::SPickResult r = list.pick(a, modePlus, 40);
    EXPECT_TRUE(r.added);
    EXPECT_FALSE(r.wholeList);
    list.pick(b, modePlus, 30);
    // a again, same sign: taken out and appended at range 20 (its alpha as picked now).
    r = list.pick(a2, modePlus, 20);
    EXPECT_TRUE(r.added);
    EXPECT_TRUE(r.wholeList);
    EXPECT_EQ(entries(list), (std::vector<uint32_t>{sBGRA{1, 2, 3, 255}.word(), 1, 50, b.word(), 1,
                                                    30, a2.word(), 1, 20}));
    // The other sign: a second entry.
    r = list.pick(a, modeMinus, 60);
    EXPECT_FALSE(r.wholeList);
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.at(3).sign, false);
    list.setLastRange(99);
    EXPECT_EQ(list.at(3).range, 99);
    // Transparent: nothing.
    r = list.pick(sBGRA{9, 9, 9, 0}, modePlus, 10);
    EXPECT_FALSE(r.added);
    EXPECT_EQ(list.count(), 4);
    // The plain mode: the colour alone.
    list.pick(b, modeNomal, 70);
    EXPECT_EQ(entries(list), (std::vector<uint32_t>{b.word(), 1, 70}));
    EXPECT_EQ(list.header().cnt, 1);
    // The entries behind the count stay zero.
    EXPECT_EQ(list.data()[1].col.word(), 0u);
    EXPECT_EQ(warnings.count, 0);
}

// A full list refuses a new colour with the warning and keeps its entries; re-picking a colour
// it holds is accepted (taken out, then appended).
TEST_F(ColorPickListTest, AFullListRefusesANewColourOnly) {
    list.reset(sBGRA{0, 0, 0, 255}, 50);
    for (int32_t i = 1; i < cColorMaskMaxColors; ++i)
        ASSERT_TRUE(list.pick(sBGRA{uint8_t(i), 1, 2, 255}, modePlus, 50).added) << i;
    ASSERT_EQ(list.count(), 256);
    const std::vector<uint32_t> full = entries(list);

    EXPECT_FALSE(list.pick(sBGRA{7, 7, 7, 255}, modePlus, 50).added);
    EXPECT_EQ(warnings.count, 1);
    EXPECT_EQ(warnings.last, "これ以上色を追加できません！");
    EXPECT_EQ(entries(list), full);

    const CColorPickList::SPickResult r = list.pick(sBGRA{5, 1, 2, 255}, modePlus, 90);
    EXPECT_TRUE(r.added);
    EXPECT_TRUE(r.wholeList);
    EXPECT_EQ(list.count(), 256);
    EXPECT_EQ(list.at(5).col.B, 6);
    EXPECT_EQ(list.at(255).col.B, 5);
    EXPECT_EQ(list.at(255).range, 90);
    EXPECT_EQ(warnings.count, 1);
}

namespace {

// The command: refused while the window takes no edit command or without the layer (no
// dialog); a selection with nothing in it warns "有効な選択範囲がありません"; Cancel changes
// nothing; OK renders the dialog's list and records it on the active mask.
TEST_F(ColorRangeDocTest, TheCommandShowsTheDialog) {
    const struct {
        const char* name;
        bool accept;
        int32_t layer;  // offset from idx
        bool emptySelection;
        bool ok;
        bool result;
        bool shown;
        int warned;
    } cases[] = {
        {"Refused", false, 0, false, true, false, false, 0},
        {"NoLayer", true, 3, false, true, false, false, 0},
        {"EmptySelection", true, 0, true, true, false, false, 1},
        {"Cancelled", true, 0, false, false, false, true, 0},
        {"Ok", true, 0, false, true, true, true, 0},
    };
    for (const auto& c : cases) {
        if (c.emptySelection) setMask({"....", "...."});
        owner.acceptEdit = c.accept;
        warnings.count = 0;
        bool shown = false;
        const FnColorRangeDialog dialog = [&](SColorMask& h, const SPicCol*& cols) {
            shown = true;
            h = head;
            cols = &col;
            return c.ok;
        };
        const CMaskData* before = masks().getMask(0);
        const uint32_t from = eventMark();
        EXPECT_EQ(execSelColorRange(*paper, *flow, idx + c.layer, dialog), c.result) << c.name;
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(warnings.count, c.warned) << c.name;
        if (c.warned > 0) {
            EXPECT_EQ(warnings.last, "有効な選択範囲がありません") << c.name;
        }
        if (c.result) {
            EXPECT_EQ(maskBytes(), (std::vector<uint32_t>{255, 255, 192, 128, 0, 191, 0, 0}));
            EXPECT_GT(eventMark(), from) << c.name;
        } else {
            EXPECT_EQ(masks().getMask(0), before) << c.name;
            EXPECT_EQ(eventMark(), from) << c.name;
        }
        if (c.emptySelection) setMask({"####", "####"});
    }
    owner.acceptEdit = true;
}

}  // namespace
