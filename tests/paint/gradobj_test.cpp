// Colour slots, ramps (positions, colours at ramp positions, editing, copies, slot records in a
// stream, the preview) and gradient objects.

#include "paint/gradobj.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "casename.h"
#include "foundation/fixedpoint.h"
#include "foundation/threadcompare.h"
#include "foundation/tmtc.h"
#include "paint/rampfixture.h"

namespace {

// Red is the lowest byte of the word and the fourth component the highest: {9, 8, 7, 255} becomes
// 0xFF070809. The expected values below are written in this form.
uint32_t rgba(const sRGBA& c) {
    return c.word();
}

// ---- slots ----

TEST(GradSlot, FreshSlotAndStop) {
    sCRSlot s;
    // The second argument becomes the slot's id. The slot stays disabled until it is given a
    // colour.
    initSlot(s, 7);
    EXPECT_EQ(s.enable, 0);
    EXPECT_EQ(s.used, 0);
    EXPECT_EQ(s.union_, 1);
    EXPECT_EQ(s.opaque, 255);
    EXPECT_EQ(s.id, 7);
    EXPECT_EQ(rgba(s.col), 0xFF000000u);  // black of its own colour
    EXPECT_EQ(s.width, 0);
    EXPECT_FALSE(isSlotEnabled(s));

    // Sets colour, width and opacity and enables the slot, but leaves the id and union_ from
    // initSlot as they were.
    initSlotColor(s, sRGBA{1, 2, 3, cSlotKindBack}, 0x8000, 77);
    EXPECT_TRUE(isSlotEnabled(s));
    EXPECT_EQ(s.union_, 1);  // kept
    EXPECT_EQ(s.id, 7);
    EXPECT_EQ(s.width, 0x8000);
    // The top byte is now the opacity 77 instead of the kind, so the result suits drawing but no
    // longer tells a background stop.
    EXPECT_EQ(rgba(slotColorWithOpacity(s)), (77u << 24) | 0x030201u);

    // With true the fourth byte is taken as the opacity, 40. The stop becomes one with its own
    // colour, losing its background kind.
    setSlotColorRec(s, sRGBA{9, 8, 7, 40}, true);
    EXPECT_EQ(rgba(s.col), 0xFF070809u);
    EXPECT_EQ(getSlotOpaque(s), 40);
    // With false the fourth byte is ignored and the opacity goes to 255; the 40 set before is not
    // kept.
    setSlotColorRec(s, sRGBA{9, 8, 7, 40}, false);
    EXPECT_EQ(getSlotOpaque(s), 255);
    setSlotOpaque(s, 3);
    EXPECT_EQ(s.opaque, 3);
}

TEST(GradSlot, DefaultAttributes) {
    // Every field starts away from its default, so a field that initGradAttr left out would show.
    SGradAttr a{true, gtGrade, gmReturn, grEndless, 9};
    initGradAttr(a);
    EXPECT_FALSE(a.enbAttr);
    EXPECT_EQ(a.gradType, gtLinear);
    EXPECT_EQ(a.gradMap, gmNormal);
    EXPECT_EQ(a.gradRep, grTimes);
    EXPECT_EQ(a.gradRepCnt, 1);
}

// ---- positions ----

TEST(GradRamp, NewRampIsEmpty) {
    CColorSlotGroup ramp(2);
    // The 2 asked for is raised to 4, the smallest step by which a ramp grows.
    EXPECT_EQ(ramp.growNum, 4);
    EXPECT_EQ(ramp.slotMaxIdx, -1);
    EXPECT_EQ(ramp.name, "untitled");
    EXPECT_FALSE(ramp.isRefreshed());
    EXPECT_FALSE(ramp.refresh());
    // Without a stop refresh() fails, and the colour at any position is then 0, fully clear.
    EXPECT_EQ(rgba(ramp.getColor(0x8000)), 0u);
    const sCRSlot* p = nullptr;
    // Starts at 5 to show that a failed call still sets the length to 0.
    int32_t len = 5;
    EXPECT_FALSE(ramp.getSlotImage(p, len));
    EXPECT_EQ(len, 0);
}

TEST(GradRamp, TwoStopsBlackToClearWhite) {
    // The fields of a row are R, G, B, kind, width and opacity. makeRamp refreshes the ramp unless
    // its second argument is false.
    auto ramp = makeRamp({{0, 0, 0, 255, 0x10000, 255}, {255, 255, 255, 255, 0x10000, 0}});
    ASSERT_TRUE(ramp->isPacked());
    EXPECT_EQ(ramp->enbNum, 2);
    // The sum is 0x10000, not 0x20000: a stop's width is its distance to the next stop, so the
    // last stop's width has no meaning.
    EXPECT_EQ(ramp->widthSum, 0x10000);
    EXPECT_EQ(ramp->getSlot(0)->left, 0);
    EXPECT_EQ(ramp->getSlot(0)->rate, 0x10000);
    EXPECT_EQ(ramp->getSlot(1)->left, 0x10000);
    EXPECT_EQ(ramp->getSlot(1)->rate, 0);
    // floor(255 x 0.5) added to 0; floor(-255 x 0.5) = -128 added to 255.
    EXPECT_EQ(rgba(ramp->getColor(0x8000)), 0x7F7F7F7Fu);
}

struct SRampColorCase {
    const char* name;
    // Position on the ramp, where 0 is the first stop and 0x10000 the last.
    int32_t n;
    uint32_t rgba;
};

// Blue, green and red stops at 0, one half and 1 (widths 0x8000, 0x8000, 0x10000).
class ThreeStopColor : public ::testing::TestWithParam<SRampColorCase> {};

// With red in the lowest byte, blue reads 0xFFFF0000 here and red 0xFF0000FF.
const SRampColorCase kThreeStopCases[] = {
    {"below_start", -5, 0xFFFF0000u},  // the first stop
    {"start", 0, 0xFFFF0000u},
    {"quarter", 0x4000, 0xFF7F7F00u},          // G 0 + 127, B 255 - 128
    {"middle_stop", 0x8000, 0xFF00FF00u},      // a = 0x10000 of the first span
    {"three_quarters", 0xC000, 0xFF007F7Fu},   // R 127, G 255 - 128
    {"just_before_end", 0xFFFF, 0xFF0000FEu},  // R floor(255 x 0xFFFF / 0x10000) = 254
    {"end", 0x10000, 0xFF0000FFu},
    {"beyond_end", 0x7FFFFFFF, 0xFF0000FFu},
};

TEST_P(ThreeStopColor, ColorAtPosition) {
    auto ramp = makeRamp({{0, 0, 255, 255, 0x8000, 255},
                          {0, 255, 0, 255, 0x8000, 255},
                          {255, 0, 0, 255, 0x10000, 255}});
    ASSERT_TRUE(ramp->isPacked());
    // A stop's left is the sum of the rates before it, and its rate is the share of the whole up
    // to the next stop.
    EXPECT_EQ(ramp->getSlot(1)->left, 0x8000);
    EXPECT_EQ(ramp->getSlot(1)->rate, 0x8000);
    // Positions outside 0 to 0x10000 are not refused but give the colour of the nearer end stop.
    EXPECT_EQ(rgba(ramp->getColor(GetParam().n)), GetParam().rgba);
}

INSTANTIATE_TEST_SUITE_P(Table, ThreeStopColor, ::testing::ValuesIn(kThreeStopCases), CaseName());

TEST(GradRamp, HardEdgedBands) {
    // Blue to one third, green to two thirds, then red, through stops of width 0.
    auto ramp = makeRamp({{0, 0, 255, 255, 21845, 255},
                          {0, 0, 255, 255, 0, 255},
                          {0, 255, 0, 255, 21845, 255},
                          {0, 255, 0, 255, 0, 255},
                          {255, 0, 0, 255, 21846, 255},
                          {255, 0, 0, 255, 0x10000, 255}});
    ASSERT_TRUE(ramp->isPacked());
    // The widths 21845, 0, 21845, 0 and 21846 add up to 0x10000; the third one is larger by 1 to
    // take up the rounding.
    EXPECT_EQ(ramp->widthSum, 0x10000);
    EXPECT_EQ(ramp->getSlot(2)->left, 21845);
    EXPECT_EQ(ramp->getSlot(4)->left, 43690);
    // Position 21845 is already reached by the end of the first span, and 21846 lies beyond the
    // span of width 0. That span is therefore never chosen, and its rate of 0 is never divided by.
    EXPECT_EQ(rgba(ramp->getColor(21845)), 0xFFFF0000u);
    EXPECT_EQ(rgba(ramp->getColor(21846)), 0xFF00FF00u);
    EXPECT_EQ(rgba(ramp->getColor(43690)), 0xFF00FF00u);
    EXPECT_EQ(rgba(ramp->getColor(43691)), 0xFF0000FFu);
}

TEST(GradRamp, WidthsInAnyUnitAndShortRates) {
    // Widths 1, 3 (the last width does not count): rates 1/4 and 3/4.
    auto quarters =
        makeRamp({{0, 0, 0, 255, 1, 255}, {0, 0, 0, 255, 3, 255}, {0, 0, 0, 255, 99, 255}});
    // 1 + 3 = 4, without the 99 of the last stop. The rates are 1/4 and 3/4 of 0x10000, so widths
    // may be in any unit.
    EXPECT_EQ(quarters->widthSum, 4);
    EXPECT_EQ(quarters->getSlot(0)->rate, 0x4000);
    EXPECT_EQ(quarters->getSlot(1)->left, 0x4000);
    EXPECT_EQ(quarters->getSlot(1)->rate, 0xC000);

    // Thirds round to 21845 each: the rates reach 65535, the end stop still stands at 0x10000.
    auto thirds = makeRamp({{0, 0, 0, 255, 1, 255},
                            {0, 0, 0, 255, 1, 255},
                            {0, 0, 0, 255, 1, 255},
                            {255, 0, 0, 255, 1, 255}});
    // 21845 + 21845 = 43690, and one more rate reaches 65535, which is 1 short of the last stop.
    EXPECT_EQ(thirds->getSlot(2)->left, 43690);
    EXPECT_EQ(thirds->getSlot(2)->rate, 21845);
    EXPECT_EQ(thirds->getSlot(3)->left, 0x10000);
    // 65535 is the end of the third span: a = 0x10000, the last colour.
    EXPECT_EQ(thirds->getColor(65535).R, 255);
}

TEST(GradRamp, EveryPositionFollowsTheSpanRule) {
    // Widths 3, 7, 5 of 15: rates 13107, 30583, 21845 (rounded), so most fractions round.
    auto ramp = makeRamp({{0, 10, 250, 255, 3, 255},
                          {200, 0, 7, 255, 7, 13},
                          {255, 255, 0, 255, 5, 200},
                          {1, 2, 3, 255, 1, 99}});
    ASSERT_TRUE(ramp->isPacked());
    // 7 / 15 x 65536 = 30583.47, rounded to 30583.
    EXPECT_EQ(ramp->getSlot(1)->rate, 30583);
    int32_t wrong = 0;
    // The rates add up to 65535, the largest n tried. The search below therefore ends at the third
    // span at the latest, and i + 1 stays a valid slot.
    for (int32_t n = 1; n < 0x10000; ++n) {
        // The first span whose end reaches n; a = round(fraction x 65536), halves to even.
        int32_t i = 0;
        while (ramp->getSlot(i)->left + ramp->getSlot(i)->rate < n) ++i;
        const sCRSlot& s0 = *ramp->getSlot(i);
        const sCRSlot& s1 = *ramp->getSlot(i + 1);
        const int64_t a = fixDivF(n - s0.left, s0.rate);
        const auto lerp = [a](int64_t c0, int64_t c1) {
            const int64_t prod = (c1 - c0) * a;
            // Integer division cuts towards zero, so a negative product is rounded down by hand.
            // From 255 to 0 at one half: -255 x 32768 = -8355840, and (8355840 + 65535) / 65536 =
            // 128, so the change is -128 and the colour 127.
            const int64_t floored = prod >= 0 ? prod / 65536 : -((-prod + 65535) / 65536);
            return uint32_t(c0 + floored);
        };
        const uint32_t expected = lerp(s0.col.R, s1.col.R) | (lerp(s0.col.G, s1.col.G) << 8) |
                                  (lerp(s0.col.B, s1.col.B) << 16) |
                                  (lerp(s0.opaque, s1.opaque) << 24);
        // All wrong positions are counted, but just the first five are reported, to keep a broken
        // rule from flooding the output.
        if (rgba(ramp->getColor(n)) != expected && ++wrong <= 5) ADD_FAILURE() << "n = " << n;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(GradRamp, OneStopAndFailedRefresh) {
    auto one = makeRamp({{10, 20, 30, 255, 0, 99}});
    EXPECT_TRUE(one->isPacked());
    EXPECT_EQ(one->enbNum, 1);
    // The width of a lone stop does not matter: it gets the full range, so its colour is the same
    // everywhere.
    EXPECT_EQ(one->widthSum, 0x10000);
    EXPECT_EQ(one->getSlot(0)->rate, 0x10000);
    // Opacity 99 is 0x63, followed by blue 30, green 20 and red 10.
    EXPECT_EQ(rgba(one->getColor(0x8000)), 0x631E140Au);

    auto zero = makeRamp({{0, 0, 0, 255, 0, 255}, {0, 0, 0, 255, 0, 255}});
    // makeRamp has tried this already; the call is repeated to see its result. With a width sum of
    // 0 no rate can be worked out, so the ramp stays unrefreshed.
    EXPECT_FALSE(zero->refresh());
    EXPECT_EQ(zero->widthSum, 0);
    EXPECT_FALSE(zero->isRefreshed());

    // Widths whose sum passes the int32 range are refused, not wrapped round.
    auto huge = makeRamp(
        {{0, 0, 0, 255, INT32_MAX, 255}, {0, 0, 0, 255, INT32_MAX, 255}, {0, 0, 0, 255, 1, 255}});
    EXPECT_FALSE(huge->refresh());
    EXPECT_FALSE(huge->isRefreshed());
}

TEST(GradRamp, StepBackIsSearchedInOrder) {
    // Widths 1, 2, -1 of sum 2: ends left + rate of 0x8000, 0x18000 and 0x10000.  The first
    // span whose end reaches n decides.
    auto ramp = makeRamp({{0, 0, 0, 255, 1, 255},
                          {0, 0, 0, 255, 2, 255},
                          {255, 0, 0, 255, -1, 255},
                          {0, 0, 0, 255, 1, 255}});
    ASSERT_TRUE(ramp->isPacked());
    // The rates are 1/2, 2/2 and -1/2, so slot 2 stands at 0x8000 + 0x10000, beyond the end of the
    // ramp. Spans 1 and 2 both reach 0xC000, and the earlier one gives the colour.
    EXPECT_EQ(ramp->getSlot(2)->left, 0x18000);
    // Span 1: a = fixDivF(0xC000 - 0x8000, 0x10000) = 0x4000 from R 0 to 255.
    EXPECT_EQ(ramp->getColor(0xC000).R, 63);
    // The first span covers this position, and both of its stops are black.
    EXPECT_EQ(ramp->getColor(0x4000).R, 0);
}

TEST(GradRamp, DisabledSlotsAndPacking) {
    auto ramp = makeRamp({{0, 0, 0, 255, 0x10000, 255},
                          {1, 1, 1, 255, 0x10000, 255},
                          {255, 0, 0, 255, 0x10000, 255}},
                         false);
    sCRSlot off = *ramp->getSlot(1);
    off.enable = 0;
    // This form of setColor takes a whole slot record, which is how a stop can be switched off in
    // place.
    ASSERT_TRUE(ramp->setColor(1, off));
    ramp->setName("ramp");
    EXPECT_TRUE(ramp->refresh());
    EXPECT_TRUE(ramp->isRefreshed());
    // Refreshed and packed are different states: the ramp can give colours, but a disabled slot
    // lies between its stops.
    EXPECT_FALSE(ramp->isPacked());
    EXPECT_EQ(ramp->enbNum, 2);
    // The search steps over the disabled slot 1.
    EXPECT_EQ(ramp->findNext(0), 2);
    EXPECT_EQ(ramp->findPrev(2), 0);
    EXPECT_EQ(ramp->findNext(2), -1);
    // An index outside the ramp gives -1, although slot 2 in front of it is enabled.
    EXPECT_EQ(ramp->findPrev(3), -1);
    EXPECT_EQ(ramp->getSlot(3), nullptr);

    auto packed = ramp->makePacked();
    ASSERT_NE(packed, nullptr);
    EXPECT_TRUE(packed->isPacked());
    // makePacked builds a new ramp from the enabled stops alone, so the former slot 2 is now slot
    // 1. The source keeps its three slots.
    EXPECT_EQ(packed->slotMaxIdx, 1);
    EXPECT_EQ(packed->name, "ramp");
    EXPECT_EQ(packed->getSlot(1)->col.R, 255);
    EXPECT_EQ(packed->getSlot(1)->left, 0x10000);

    CColorSlotGroup empty;
    // A ramp without stops cannot be packed; callers must expect null.
    EXPECT_EQ(empty.makePacked(), nullptr);
}

TEST(GradRamp, SetColorsChangesOnlyForeAndBackStops) {
    auto ramp = makeRamp({{1, 2, 3, cSlotKindFore, 0x8000, 10},
                          {4, 5, 6, cSlotKindBack, 0x8000, 20},
                          {7, 8, 9, cSlotKindOwn, 0x10000, 30}});
    EXPECT_TRUE(ramp->setColors(sRGBA{100, 101, 102, 255}, sRGBA{200, 201, 202, 255}));
    // The new red, green and blue are 0x64, 0x65 and 0x66. The 255 passed as the fourth byte does
    // not replace the kind, which is 0 for a foreground stop.
    EXPECT_EQ(rgba(ramp->getSlot(0)->col), 0x00666564u);
    EXPECT_EQ(ramp->getSlot(0)->opaque, 10);
    EXPECT_EQ(rgba(ramp->getSlot(1)->col), 0x01CAC9C8u);
    EXPECT_EQ(ramp->getSlot(1)->opaque, 20);
    EXPECT_EQ(rgba(ramp->getSlot(2)->col), 0xFF090807u);

    auto one = makeRamp({{1, 2, 3, cSlotKindFore, 0x8000, 10}});
    // A ramp with a single stop is refused, and even its foreground stop keeps the old colour.
    EXPECT_FALSE(one->setColors(sRGBA{100, 101, 102, 255}, sRGBA{}));
    EXPECT_EQ(one->getSlot(0)->col.R, 1);
}

TEST(GradRamp, CapacityStaysBelowTheLimit) {
    CColorSlotGroup ramp(16);
    ASSERT_TRUE(ramp.setColor(0, sRGBA{}, 0x10000, 255));
    // 2,729 slots are the most: index 2,729 asks for 2,730.
    for (int32_t idx : {2729, 2730, 100000, -1}) {
        EXPECT_FALSE(ramp.setColor(idx, sRGBA{}, 0x10000, 255)) << idx;
        EXPECT_EQ(ramp.slotMaxIdx, 0) << idx;
    }
    // Writing far beyond the last slot is allowed up to the limit. The slots in between come into
    // being fresh and disabled.
    EXPECT_TRUE(ramp.setColor(2728, sRGBA{}, 0x10000, 255));
    EXPECT_EQ(ramp.slotMaxIdx, 2728);
    // Slots grown into are fresh.
    EXPECT_EQ(ramp.getSlot(5)->id, 5);
    EXPECT_EQ(ramp.getSlot(5)->union_, 1);
    EXPECT_FALSE(isSlotEnabled(*ramp.getSlot(5)));
}

// ---- editing ----

// Black at 0, red (opacity 128) at a quarter, white at 1.
std::unique_ptr<CColorSlotGroup> rampWithInsertedStop() {
    auto ramp = makeRamp({{0, 0, 0, 255, 0x10000, 255}, {255, 255, 255, 255, 0x10000, 255}});
    // The stop goes in at 0x4000 with its fourth byte taken as opacity. The width 0x10000 is split
    // into 0x4000 before it and 0xC000 after it. EXPECT is used because an ASSERT cannot stand in
    // a function that returns a value.
    EXPECT_TRUE(ramp->InsertSlot(1, 0x4000, sRGBA{255, 0, 0, 128}, true));
    return ramp;
}

TEST(GradRampEdit, InsertSlot) {
    auto ramp = rampWithInsertedStop();
    EXPECT_TRUE(ramp->isPacked());
    EXPECT_EQ(ramp->slotMaxIdx, 2);
    EXPECT_EQ(ramp->endIdx, 2);
    EXPECT_EQ(ramp->getWidth(0), 0x4000);
    EXPECT_EQ(ramp->getWidth(1), 0xC000);
    EXPECT_EQ(ramp->getLeft(1), 0x4000);
    EXPECT_EQ(ramp->getSlot(1)->rate, 0xC000);
    // getSlotColor puts the opacity in the top byte, so 0x80 is the 128 passed in and not a kind.
    EXPECT_EQ(rgba(ramp->getSlotColor(1)), 0x800000FFu);
    EXPECT_EQ(rgba(ramp->getColor(0x4000)), 0x800000FFu);
    // Half way from red to white: G, B 0 + 127, opacity 128 + 63.
    EXPECT_EQ(rgba(ramp->getColor(0xA000)), 0xBF7F7FFFu);

    // The ramp has slots 0 to 2. The index one past the last is refused like -1, so InsertSlot
    // cannot add a stop behind the end stop.
    EXPECT_FALSE(ramp->InsertSlot(3, 0x8000, sRGBA{}, false));
    EXPECT_FALSE(ramp->InsertSlot(-1, 0x8000, sRGBA{}, false));
}

TEST(GradRampEdit, DeleteSlot) {
    auto ramp = rampWithInsertedStop();
    // The first and the last stop hold the ends of the ramp and cannot be deleted.
    EXPECT_FALSE(ramp->DeleteSlot(0));
    EXPECT_FALSE(ramp->DeleteSlot(2));
    EXPECT_TRUE(ramp->DeleteSlot(1));
    EXPECT_EQ(ramp->slotMaxIdx, 1);
    // The stop before the deleted one takes over its width: 0x4000 + 0xC000 = 0x10000.
    EXPECT_EQ(ramp->getWidth(0), 0x10000);
    EXPECT_EQ(ramp->getSlot(0)->rate, 0x10000);
    // Green tells the stops apart: the deleted red one had 0, the white one that moved down has
    // 255.
    EXPECT_EQ(ramp->getSlot(1)->col.G, 255);
    EXPECT_EQ(ramp->getSlot(1)->left, 0x10000);
    EXPECT_TRUE(ramp->isPacked());
}

TEST(GradRampEdit, ChangeLeft) {
    auto ramp = makeRamp(
        {{0, 0, 0, 255, 0x8000, 255}, {0, 0, 0, 255, 0x8000, 255}, {0, 0, 0, 255, 0x10000, 255}});
    // The two widths keep their sum: no refresh, the rate stays.
    ramp->changeLeft(1, 0x4000);
    EXPECT_EQ(ramp->getLeft(1), 0x4000);
    // Both widths are worked out from positions: 0x4000 - 0 for the stop before, 0x10000 - 0x4000
    // for the moved one.
    EXPECT_EQ(ramp->getWidth(0), 0x4000);
    EXPECT_EQ(ramp->getWidth(1), 0xC000);
    // The rate still belongs to the old position. Whoever moves a stop this way has to call
    // refresh() before using the rates.
    EXPECT_EQ(ramp->getSlot(0)->rate, 0x8000);
    EXPECT_TRUE(ramp->refresh());
    EXPECT_EQ(ramp->getSlot(0)->rate, 0x4000);

    // The end stop has no stop after it: nothing happens.
    ramp->changeLeft(2, 0x8000);
    EXPECT_EQ(ramp->getLeft(2), 0x10000);
    EXPECT_EQ(ramp->getWidth(1), 0xC000);

    // Widths in another unit change their sum: refreshed at once.
    auto units = makeRamp({{0, 0, 0, 255, 1, 255}, {0, 0, 0, 255, 1, 255}, {0, 0, 0, 255, 1, 255}});
    units->changeLeft(1, 0x4000);
    // The widths 1 and 1 became 0x4000 and 0xC000, so the sum went from 2 to 0x10000 and the old
    // rates no longer fitted.
    EXPECT_EQ(units->widthSum, 0x10000);
    EXPECT_EQ(units->getSlot(1)->left, 0x4000);
    EXPECT_EQ(units->getSlot(1)->rate, 0xC000);
}

struct SPosIdxCase {
    const char* name;
    int32_t fx;
    // The stop to the left of fx, the stop at or to the right of it, and the nearest one.
    int32_t prev, next, near;
};

// Stops at 0, a quarter and 1.
class PositionIndex : public ::testing::TestWithParam<SPosIdxCase> {};

// At 0x2000 both neighbours are 0x2000 away and the right one wins; at 0x1FFF the left one is
// nearer. On a stop, next is that stop and prev the one before it. Beyond the end the answers are
// not simply the last stop: prev is 0 and near is 1.
const SPosIdxCase kPosIdxCases[] = {
    {"start", 0, 0, 0, 0},
    {"tie_goes_right", 0x2000, 0, 1, 1},
    {"nearer_left", 0x1FFF, 0, 1, 0},
    {"on_stop", 0x4000, 0, 1, 1},
    {"nearer_middle", 0x5000, 1, 2, 1},
    {"beyond", 0x20000, 0, 2, 1},
};

TEST_P(PositionIndex, Indexes) {
    auto ramp = rampWithInsertedStop();
    const SPosIdxCase& c = GetParam();
    EXPECT_EQ(ramp->getPrevIdx_Pos(c.fx), c.prev);
    EXPECT_EQ(ramp->getNextIdx_Pos(c.fx), c.next);
    EXPECT_EQ(ramp->getNearIdx_Pos(c.fx), c.near);
}

INSTANTIATE_TEST_SUITE_P(Table, PositionIndex, ::testing::ValuesIn(kPosIdxCases), CaseName());

TEST(GradRampEdit, IndexRangeAndFieldAccess) {
    auto ramp = rampWithInsertedStop();
    int32_t a = 0, b = 0;
    // The stop at 0x10000 is found, so the upper limit belongs to the range.
    EXPECT_TRUE(ramp->getIdxRange(0x1000, 0x10000, a, b));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(ramp->getIdxRange(0x5000, 0x6000, a, b));
    // A range without stops overwrites both indexes, which still held 1 and 2 from the call
    // before.
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);

    // Reading outside the ramp gives 0, for the width as for the colour, instead of failing.
    EXPECT_EQ(ramp->getWidth(3), 0);
    EXPECT_EQ(rgba(ramp->getSlotColor(-1)), 0u);
    ramp->setWidth(3, 5);
    ramp->setSlotColor(1, sRGBA{1, 2, 3, 4}, false);
    // With false the 4 passed as the fourth byte is ignored and the stop becomes opaque, 0xFF.
    EXPECT_EQ(rgba(ramp->getSlotColor(1)), 0xFF030201u);
    ramp->setLeft(1, 0x3000);
    EXPECT_EQ(ramp->getLeft(1), 0x3000);
}

// ---- copies ----

TEST(GradRampCopy, CopyAllAndCompare) {
    auto src = makeRamp({{0, 0, 0, 255, 0x10000, 255}, {9, 9, 9, 255, 0x10000, 99}});
    src->setName("src");
    // The target is longer than the source, to show that the slots left over do not survive the
    // copy.
    auto dst = makeRamp({{1, 0, 0, 255, 1, 255},
                         {2, 0, 0, 255, 1, 255},
                         {3, 0, 0, 255, 1, 255},
                         {4, 0, 0, 255, 1, 255}});
    EXPECT_FALSE(src->compare(dst.get()));
    // CopyAll copies from the object it is called on into its argument.
    ASSERT_TRUE(src->CopyAll(dst.get()));
    EXPECT_EQ(dst->name, "src");
    EXPECT_EQ(dst->slotMaxIdx, 1);
    EXPECT_TRUE(src->compare(dst.get()));
    EXPECT_TRUE(dst->compare(src.get()));
    EXPECT_EQ(dst->growNum, 4);

    // A one-stop ramp is copied as one stop.
    auto one = makeRamp({{5, 5, 5, 255, 0, 255}});
    ASSERT_TRUE(one->CopyAll(dst.get()));
    EXPECT_EQ(dst->slotMaxIdx, 0);
    EXPECT_TRUE(one->compare(dst.get()));

    EXPECT_FALSE(src->CopyAll(nullptr));
    auto unrefreshed = makeRamp({{0, 0, 0, 255, 1, 255}, {0, 0, 0, 255, 1, 255}}, false);
    EXPECT_FALSE(unrefreshed->CopyAll(dst.get()));
    // compare needs a refreshed ramp and says false even when one is compared with itself.
    EXPECT_FALSE(unrefreshed->compare(unrefreshed.get()));
    // The refused copies left the target as it was, with its one stop.
    EXPECT_EQ(dst->slotMaxIdx, 0);
}

TEST(GradRampCopy, ResetStartsAgain) {
    auto ramp = makeRamp({{0, 0, 0, 255, 1, 255}, {0, 0, 0, 255, 1, 255}});
    ramp->setName("x");
    EXPECT_TRUE(ramp->reset(0));
    // 0 is raised to the smallest step, 4; the 20 further down is large enough and is taken as it
    // is.
    EXPECT_EQ(ramp->growNum, 4);
    EXPECT_EQ(ramp->slotMaxIdx, -1);
    EXPECT_EQ(ramp->enbNum, 0);
    EXPECT_EQ(ramp->topIdx, -1);
    EXPECT_EQ(ramp->name, "untitled");
    EXPECT_TRUE(ramp->reset(20));
    EXPECT_EQ(ramp->growNum, 20);
}

// ---- slot records in a stream ----

TEST(GradRampStream, SlotRecordsFieldByField) {
    // Not refreshed on purpose, so left and rate are still 0 in the record.
    auto ramp = makeRamp({{0x11, 0x22, 0x33, 1, 0x01020304, 0x44}}, false);
    ByteWriter w;
    ramp->writeSlots(w);
    // One record is 24 bytes, with numbers written low byte first: the width 0x01020304 becomes 4,
    // 3, 2, 1.
    const std::vector<uint8_t> expected = {
        1,    1,    1,    0x44,  // enable, used, union, opaque
        0,    0,    0,    0,     // id
        0x11, 0x22, 0x33, 1,     // R, G, B, kind
        4,    3,    2,    1,     // width
        0,    0,    0,    0,     // left
        0,    0,    0,    0,     // rate
    };
    EXPECT_EQ(w.data(), expected);
}

TEST(GradRampStream, ReadBackAndRemainder) {
    auto src = rampWithInsertedStop();
    ByteWriter w;
    src->writeSlots(w);
    w.zeros(10);  // less than one record: passed over
    CColorSlotGroup dst;
    dst.setName("kept");
    ByteReader r(w.data().data(), w.size());
    // The size passed includes the ten spare bytes. They are consumed as well, so a reader would
    // stand exactly behind the block for whatever follows.
    ASSERT_TRUE(dst.readSlots(r, w.size()));
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_TRUE(src->compare(&dst));
    // Slot records carry no name, so the ramp keeps the one it had.
    EXPECT_EQ(dst.name, "kept");
}

TEST(GradRampStream, HostileCountsAreRefused) {
    auto dst = makeRamp({{1, 2, 3, 255, 1, 255}, {4, 5, 6, 255, 1, 255}});
    // More bytes announced than there are.
    std::vector<uint8_t> bytes(48, 0);
    ByteReader shortReader(bytes.data(), bytes.size());
    // 48 bytes are two records, but three are announced. The call fails as a whole instead of
    // reading two, and leaves the reader in its failed state.
    EXPECT_FALSE(dst->readSlots(shortReader, 72));
    EXPECT_FALSE(shortReader.ok());
    EXPECT_EQ(dst->slotMaxIdx, 1);
    EXPECT_EQ(dst->getSlot(1)->col.R, 4);
    // 2,730 records cannot be held.
    std::vector<uint8_t> many(size_t(CColorSlotGroup::kMaxSlots) * cCRSlotBytes, 1);
    ByteReader manyReader(many.data(), many.size());
    EXPECT_FALSE(dst->readSlots(manyReader, many.size()));
    // The count is refused before the ramp is changed: its two stops are still there.
    EXPECT_EQ(dst->slotMaxIdx, 1);
    // One record fewer can.
    ByteReader fits(many.data(), many.size() - cCRSlotBytes);
    EXPECT_TRUE(dst->readSlots(fits, many.size() - cCRSlotBytes));
    // 2,729 records give 2,728 as the last index. Their widths add up far beyond the int32 range,
    // so a true result means that the slots were read, not that the ramp can give colours.
    EXPECT_EQ(dst->slotMaxIdx, CColorSlotGroup::kMaxSlots - 2);
}

TEST(GradRampStream, AssignSlots) {
    auto src = rampWithInsertedStop();
    CColorSlotGroup dst;
    ASSERT_TRUE(dst.assignSlots(src->slots()));
    EXPECT_TRUE(src->compare(&dst));
    // An empty list is a valid assignment: it succeeds and leaves a ramp without stops, which is
    // not refreshed.
    ASSERT_TRUE(dst.assignSlots({}));
    EXPECT_EQ(dst.slotMaxIdx, -1);
    EXPECT_FALSE(dst.isRefreshed());
}

// ---- preview ----

TEST(GradRampPreview, ColumnsAcrossTheBox) {
    // Red to blue: a column b of 5 takes position b / 4.
    auto ramp = makeRamp({{255, 0, 0, 255, 0x10000, 255}, {0, 0, 255, 255, 0x10000, 255}});
    TMTC tc(7, 3);
    // A filler colour, so that pixels outside the box can be seen to be untouched.
    tc.fillAll(0x12345678u);
    ASSERT_TRUE(tc.isEnable());
    // The box is five rows high but starts at row 1 of a three-row image, so it is cut to rows 1
    // and 2 and the call still succeeds.
    ASSERT_TRUE(ramp->drawPreview(tc, sBox{1, 1, 5, 5}));
    // R 255 + floor(-255 b / 4), B floor(255 b / 4), stored as B, G, R, A.
    const uint32_t expected[5] = {0xFFFF0000u, 0xFFBF003Fu, 0xFF7F007Fu, 0xFF3F00BFu, 0xFF0000FFu};
    for (int32_t y = 1; y < 3; ++y) {
        for (int32_t b = 0; b < 5; ++b) EXPECT_EQ(tc.getColor(1 + b, y), expected[b]) << b;
    }
    EXPECT_EQ(tc.getColor(0, 1), 0x12345678u);
    EXPECT_EQ(tc.getColor(6, 1), 0x12345678u);
    EXPECT_EQ(tc.getColor(3, 0), 0x12345678u);

    // One column takes the first colour; a box off the image draws nothing.
    ASSERT_TRUE(ramp->drawPreview(tc, sBox{0, 0, 1, 1}));
    EXPECT_EQ(tc.getColor(0, 0), 0xFFFF0000u);
    // The box begins at column 7 and the last column is 6, so nothing is left after cutting.
    EXPECT_FALSE(ramp->drawPreview(tc, sBox{7, 0, 4, 4}));
}

class GradRampPreviewThreads : public ThreadCountTest {};

TEST_F(GradRampPreviewThreads, SameOnAnyThreadCount) {
    auto ramp = rampWithInsertedStop();
    // The same ramp serves each run, so drawing must not alter it in a way that shows in the
    // pixels. The box leaves a margin on all sides, which lets the comparison catch a write
    // outside it as well.
    expectSameImageOnAnyThreadCount(sSize{1023, 333}, [&](TMTC& dst) {
        return ramp->drawPreview(dst, sBox{3, 2, 1015, 330});
    });
}

// ---- gradient objects ----

TEST(GradObj, IdsAndNames) {
    CGradObj a;
    CGradObj b;
    // Ids come from one running counter, so these checks hold as long as no other gradient object
    // is created in between.
    EXPECT_EQ(b.getID(), a.getID() + 1);
    EXPECT_EQ(a.crsg->growNum, 16);
    EXPECT_EQ(a.crsg->slotMaxIdx, -1);
    EXPECT_FALSE(a.refresh());
    // Returns the id given up and takes the next free one, which is now behind that of b.
    const int32_t old = a.setNewID();
    EXPECT_EQ(old, b.getID() - 1);
    EXPECT_EQ(a.getID(), b.getID() + 1);
    a.setDefaultName(3);
    EXPECT_EQ(a.crsg->name, "untitled3");
    // The return value is the former state, not success: false from the fresh object, then the
    // true just set.
    EXPECT_FALSE(a.switchEnbGradAttr(true));
    EXPECT_TRUE(a.switchEnbGradAttr(false));
}

TEST(GradObj, TwoColoursAndCopies) {
    CGradObj two(sRGBA{0, 0, 0, cSlotKindFore}, sRGBA{255, 255, 255, cSlotKindOwn}, "bw");
    EXPECT_EQ(two.crsg->name, "bw");
    ASSERT_TRUE(two.crsg->isPacked());
    EXPECT_EQ(two.crsg->getSlot(0)->width, 0x10000);
    // The opacity is 255 for both colours given to this constructor's stops, since their fourth
    // byte is the kind. A foreground kind of 0 does not mean clear.
    EXPECT_EQ(two.crsg->getSlot(1)->opaque, 255);
    EXPECT_EQ(two.crsg->getSlot(1)->id, 1);
    EXPECT_EQ(two.crsg->getSlot(1)->union_, 1);
    EXPECT_EQ(two.crsg->getColor(0x8000).R, 127);

    two.copyGradAttr(SGradAttr{true, gtRot, gmReturn, grEndless, 0});
    // A repeat count of 0 is raised to 1 while the attributes are copied.
    EXPECT_EQ(two.attr.gradRepCnt, 1);
    EXPECT_EQ(two.attr.gradType, gtRot);

    CGradObj copied(two);
    // The copy takes over attributes, stops and name but gets an id of its own, so ids stay
    // distinct.
    EXPECT_NE(copied.getID(), two.getID());
    EXPECT_TRUE(copied.attr.enbAttr);
    EXPECT_EQ(copied.attr.gradRep, grEndless);
    EXPECT_TRUE(copied.crsg->compare(two.crsg.get()));
    EXPECT_EQ(copied.crsg->name, "bw");
}

}  // namespace
