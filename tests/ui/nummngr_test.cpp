#include "ui/nummngr.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/messagelog.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A number control that counts how often it was told to show the value again.
struct Probe : TNumAssociate {
    int updates = 0;
    std::function<void()> onUpdate;
    void UpdateValues() override {
        ++updates;
        if (onUpdate) onUpdate();
    }
};

// A manager with two attached controls and a count of its change notices.
struct Watched {
    TNumMngr m;
    Probe a, b;
    int changes = 0;
    Watched() {
        a.setAssociate(&m);
        b.setAssociate(&m);
        a.updates = b.updates = 0;
        m.setOnChange([this](TNumMngr& sender) {
            EXPECT_EQ(&sender, &m);
            ++changes;
        });
    }
};

TEST(NumMngr, ANewManagerHasTheComponentsDefaults) {
    const TNumMngr m;
    EXPECT_EQ(m.Value(), 0.0f);
    EXPECT_EQ(m.ValueMin(), 0.0f);
    EXPECT_EQ(m.ValueMax(), 255.0f);
    EXPECT_EQ(m.ValueDefault(), 0.0f);
    EXPECT_EQ(m.Amount(), 1.0f);
    EXPECT_FALSE(m.UseCenter());
    EXPECT_EQ(m.ValueCenter(), 0.0f);
    EXPECT_EQ(m.AmountLow(), 1.0f);
    EXPECT_EQ(m.AmountHigh(), 1.0f);
    EXPECT_FALSE(m.WrapAround());
    EXPECT_EQ(m.WrapMin(), 0.0f);
    EXPECT_EQ(m.WrapMax(), 255.0f);
    EXPECT_FALSE(m.IsSigned());
    EXPECT_TRUE(m.IsValueMin());
    EXPECT_FALSE(m.IsValueMax());
}

// v = ANum if above ValueMin else ValueMin; then ValueMax if v is not below it.  The limit
// holds at both ends exactly and for the values just beyond them; NaN is not above ValueMin.
TEST(NumMngr, SetNumberLimitsToTheRange) {
    struct Case {
        float in, out;
    } cases[] = {{-1, 0},    {0, 0},         {0.5f, 0.5f},  {99.99f, 99.99f},
                 {100, 100}, {100.01f, 100}, {-kInf, 0},    {kInf, 100},
                 {kNaN, 0},  {FLT_MAX, 100}, {-FLT_MAX, 0}, {1e-40f, 1e-40f}};
    for (const Case& c : cases) {
        TNumMngr m;
        m.SetValues(nullptr, 50, 0, 100);
        EXPECT_EQ(m.SetNumber(nullptr, c.in), c.out) << c.in;
        EXPECT_EQ(m.Value(), c.out) << c.in;
    }
}

// span = WrapMax - WrapMin; v = ANum - span x trunc(ANum / span); then one span up when below
// WrapMin, one span down when above WrapMax.  0..360: -30 -> -30 + 360 = 330; 370 -> 370 - 360
// = 10; 360 -> 0; 720 -> 0; -360 -> 0 (never "-0"); -0.5 -> 359.5.  -180..180: 200 -> 200 - 360
// = -160, -200 -> 160, both ends stay, 540 -> 540 - 360 = 180.  1e30f is
// 1000000015047466219876688855040 exactly, which is 120 more than a multiple of 360 (its
// quotient does not fit any integer type, so it is worked as an exact remainder).
TEST(NumMngr, WrapAroundBringsTheValueIntoTheWrapRange) {
    struct Case {
        float lo, hi, in, out;
    } cases[] = {{0, 360, -30, 330},      {0, 360, 370, 10},        {0, 360, 360, 0},
                 {0, 360, 720, 0},        {0, 360, -360, 0},        {0, 360, -720, 0},
                 {0, 360, -0.5f, 359.5f}, {0, 360, 359.5f, 359.5f}, {0, 360, 1e30f, 120},
                 {-180, 180, 200, -160},  {-180, 180, -200, 160},   {-180, 180, 180, 180},
                 {-180, 180, -180, -180}, {-180, 180, 540, 180}};
    for (const Case& c : cases) {
        TNumMngr m;
        m.SetValues(nullptr, 1, -1000, 1000);
        ASSERT_TRUE(m.SetWraps(nullptr, true, c.lo, c.hi));
        EXPECT_EQ(m.SetNumber(nullptr, c.in), c.out) << c.lo << ".." << c.hi << " " << c.in;
        if (c.out == 0) {
            EXPECT_FALSE(std::signbit(m.Value())) << c.in;
        }
    }
}

// The formula above only reaches a range that lies within one span of 0: with 1000..1100,
// 1050 - 100 x 10 = 50 and one span up gives 150, outside the range.  Such a range counts from
// its lower end: 1050 -> 1050, 1150 -> 1050, 950 -> 1050, 1100 -> 1000.  An empty range (span 0)
// holds only its end instead of dividing by zero; NaN and infinities take the lower end.
TEST(NumMngr, WrapAroundStaysInsideAnyWrapRange) {
    struct Case {
        float lo, hi, in, out;
    } cases[] = {{1000, 1100, 1050, 1050},
                 {1000, 1100, 1150, 1050},
                 {1000, 1100, 950, 1050},
                 {1000, 1100, 1100, 1000},
                 {5, 5, 7, 5},
                 {5, 5, -3, 5},
                 {0, 360, kNaN, 0},
                 {0, 360, kInf, 0},
                 {0, 360, -kInf, 0}};
    for (const Case& c : cases) {
        TNumMngr m;
        m.SetValues(nullptr, 1, -2000, 2000);
        ASSERT_TRUE(m.SetWraps(nullptr, true, c.lo, c.hi));
        EXPECT_EQ(m.SetNumber(nullptr, c.in), c.out) << c.lo << ".." << c.hi << " " << c.in;
    }
}

TEST(NumMngr, SettingTheStoredValueAgainDoesNothing) {
    Watched w;
    w.m.setValue(7);
    ASSERT_EQ(w.changes, 1);
    w.m.SetNumber(nullptr, 7);
    EXPECT_EQ(w.changes, 1);
    EXPECT_EQ(w.a.updates, 1);
    EXPECT_EQ(w.b.updates, 1);
}

TEST(NumMngr, AChangeRefreshesEveryAssociateButItsSenderThenNotifies) {
    Watched w;
    int updatesAtNotice = -1;
    w.m.setOnChange([&](TNumMngr&) { updatesAtNotice = w.b.updates; });
    EXPECT_EQ(w.m.SetNumber(&w.a, 300), 255.0f);
    EXPECT_EQ(w.a.updates, 0);
    EXPECT_EQ(w.b.updates, 1);
    EXPECT_EQ(updatesAtNotice, 1);
}

// Value 50, 0..100, centre 50, low step 1, high step 5: up from the centre 50 + 5 = 55, down
// from it 50 - 1 = 49, down from 55 55 - 5 = 50, up from 49 49 + 1 = 50.  Shift takes ten steps:
// 99 + 10 x 1 = 109 -> 100, 5 - 10 = -5 -> 0.  Wrapping 0..360 in steps of 10: 355 + 10 = 365
// -> 5, 5 - 10 = -5 -> 355.
TEST(NumMngr, StepsTakeTheSizeOfTheirSideOfTheCentre) {
    TNumMngr m;
    m.SetValues(nullptr, 50, 0, 100);
    m.setUseCenter(true);
    m.setValueCenter(50);
    m.setAmountLow(1);
    m.setAmountHigh(5);
    m.Increment(nullptr, false);
    EXPECT_EQ(m.Value(), 55.0f);
    m.Decrement(nullptr, false);
    EXPECT_EQ(m.Value(), 50.0f);
    m.Decrement(nullptr, false);
    EXPECT_EQ(m.Value(), 49.0f);
    m.Increment(nullptr, false);
    EXPECT_EQ(m.Value(), 50.0f);

    TNumMngr s;
    s.SetValues(nullptr, 99, 0, 100);
    s.Increment(nullptr, true);
    EXPECT_EQ(s.Value(), 100.0f);
    s.setValue(5);
    s.Decrement(nullptr, true);
    EXPECT_EQ(s.Value(), 0.0f);

    TNumMngr w;
    w.SetValues(nullptr, 355, 0, 360);
    w.SetWraps(nullptr, true, 0, 360);
    w.setAmount(10);
    w.Increment(nullptr, false);
    EXPECT_EQ(w.Value(), 5.0f);
    w.Decrement(nullptr, false);
    EXPECT_EQ(w.Value(), 355.0f);
}

TEST(NumMngr, AStepFromTheLargestFloatStaysAFloat) {
    TNumMngr m;
    m.beginLoading();
    m.setValueMax(FLT_MAX);
    m.setValue(FLT_MAX);
    m.setAmount(FLT_MAX);
    m.endLoading();
    m.Increment(nullptr, true);
    EXPECT_EQ(m.Value(), FLT_MAX);
}

// Value 10 into 0..5 gives 5; an inverted or NaN range changes nothing; a value that is
// already stored only notifies.
TEST(NumMngr, SetValuesSetsRangeAndValueAtOnce) {
    Watched w;
    EXPECT_TRUE(w.m.SetValues(nullptr, 10, 0, 5));
    EXPECT_EQ(w.m.Value(), 5.0f);
    EXPECT_EQ(w.m.ValueMax(), 5.0f);
    EXPECT_EQ(w.changes, 1);
    EXPECT_EQ(w.a.updates, 1);

    EXPECT_FALSE(w.m.SetValues(nullptr, 3, 5, 0));
    EXPECT_FALSE(w.m.SetValues(nullptr, 3, kNaN, 5));
    EXPECT_FALSE(w.m.SetValues(nullptr, 3, 0, kNaN));
    EXPECT_EQ(w.m.Value(), 5.0f);
    EXPECT_EQ(w.m.ValueMin(), 0.0f);
    EXPECT_EQ(w.m.ValueMax(), 5.0f);
    EXPECT_EQ(w.changes, 1);

    EXPECT_TRUE(w.m.SetValues(nullptr, 5, -5, 5));
    EXPECT_EQ(w.changes, 2);
    EXPECT_EQ(w.a.updates, 1);
    EXPECT_TRUE(w.m.IsSigned());
    EXPECT_EQ(w.m.WrapMin(), 0.0f);  // the wrap range is not touched
}

// The wrap range is kept inside the value range 0..255: -10..300 gives 0..255, and 300..400,
// which lies wholly above it, gives 255..255 rather than the inverted 300..255.
TEST(NumMngr, SetWrapsKeepsTheWrapRangeInsideTheValueRange) {
    Watched w;
    EXPECT_FALSE(w.m.SetWraps(nullptr, true, 10, 5));
    EXPECT_FALSE(w.m.WrapAround());
    EXPECT_TRUE(w.m.SetWraps(nullptr, true, -10, 300));
    EXPECT_EQ(w.m.WrapMin(), 0.0f);
    EXPECT_EQ(w.m.WrapMax(), 255.0f);
    EXPECT_TRUE(w.m.WrapAround());
    EXPECT_EQ(w.a.updates, 1);
    EXPECT_EQ(w.changes, 0);
    EXPECT_TRUE(w.m.SetWraps(nullptr, true, 300, 400));
    EXPECT_EQ(w.m.WrapMin(), 255.0f);
    EXPECT_EQ(w.m.WrapMax(), 255.0f);
    EXPECT_TRUE(w.m.SetWraps(nullptr, true, -20, -10));
    EXPECT_EQ(w.m.WrapMin(), 0.0f);
    EXPECT_EQ(w.m.WrapMax(), 0.0f);
}

// 0..100 with centre 20: value 20 reads 0.5; 10 reads (10 - 0) x 0.5 / (20 - 0) = 0.25; 60
// reads (60 - 20) x 0.5 / (100 - 20) + 0.5 = 0.75; 0 reads 0 and 100 reads 1.  Without the
// centre 25 reads 25 / 100.  Writing 0.75 gives 20 + (100 - 20) x 0.25 x 2 = 60, writing 0.25
// gives 0 + 0.25 x 20 x 2 = 10.
TEST(NumMngr, PositionPutsTheCentreInTheMiddle) {
    TNumMngr m;
    m.SetValues(nullptr, 20, 0, 100);
    m.setUseCenter(true);
    m.setValueCenter(20);
    struct Case {
        float value, position;
    } cases[] = {{20, 0.5f}, {10, 0.25f}, {60, 0.75f}, {0, 0}, {100, 1}};
    for (const Case& c : cases) {
        m.setValue(c.value);
        EXPECT_EQ(m.Position(), c.position) << c.value;
    }
    m.setPosition(0.75f);
    EXPECT_EQ(m.Value(), 60.0f);
    m.setPosition(0.25f);
    EXPECT_EQ(m.Value(), 10.0f);
    m.setPosition(0.5f);
    EXPECT_EQ(m.Value(), 20.0f);

    TNumMngr plain;
    plain.SetValues(nullptr, 25, 0, 100);
    EXPECT_EQ(plain.Position(), 0.25f);
    plain.setPosition(0.5f);
    EXPECT_EQ(plain.Value(), 50.0f);

    // Wrapping 0..360 inside -1000..1000: 90 is a quarter of the wrap range.
    TNumMngr wrap;
    wrap.SetValues(nullptr, 90, -1000, 1000);
    wrap.SetWraps(nullptr, true, 0, 360);
    EXPECT_EQ(wrap.Position(), 0.25f);
}

// A range of no width, or a centre at one of its ends, would divide by zero.
TEST(NumMngr, PositionOfAnEmptySpanIsAnEnd) {
    TNumMngr empty;
    empty.SetValues(nullptr, 5, 5, 5);
    EXPECT_EQ(empty.Position(), 0.0f);
    empty.setUseCenter(true);
    empty.setValueCenter(5);
    EXPECT_EQ(empty.Position(), 0.5f);

    TNumMngr low;
    low.SetValues(nullptr, 50, 0, 100);
    low.setUseCenter(true);
    low.setValueCenter(100);
    low.beginLoading();
    low.setValueMin(100);  // the centre at the lower end, the value below both
    low.endLoading();
    EXPECT_EQ(low.Position(), 0.0f);

    TNumMngr high;
    high.SetValues(nullptr, 60, 0, 100);
    high.setUseCenter(true);
    high.setValueCenter(50);
    high.beginLoading();
    high.setValueMax(50);  // the centre at the upper end, the value above both
    high.endLoading();
    EXPECT_EQ(high.Position(), 1.0f);
}

TEST(NumMngr, RangeSettersMoveTheOtherLimits) {
    TNumMngr m;  // 0..255, wrap 0..255, value 0
    m.setValueMin(300);
    EXPECT_EQ(m.WrapMin(), 300.0f);
    EXPECT_EQ(m.ValueMax(), 300.0f);
    EXPECT_EQ(m.Value(), 300.0f);

    TNumMngr n;
    n.setValueMax(-5);
    EXPECT_EQ(n.WrapMax(), -5.0f);
    EXPECT_EQ(n.ValueMin(), -5.0f);
    EXPECT_EQ(n.Value(), -5.0f);
    EXPECT_TRUE(n.IsSigned());

    TNumMngr w;
    w.setWrapMin(-10);
    EXPECT_EQ(w.ValueMin(), -10.0f);
    w.setWrapMax(400);
    EXPECT_EQ(w.ValueMax(), 400.0f);
    w.setWrapMin(500);
    EXPECT_EQ(w.WrapMax(), 500.0f);
    w.setWrapMax(450);
    EXPECT_EQ(w.WrapMin(), 450.0f);

    TNumMngr d;
    d.setValueDefault(300);
    EXPECT_EQ(d.ValueDefault(), 255.0f);
    d.setValueCenter(-1);
    EXPECT_EQ(d.ValueCenter(), 0.0f);
    d.setValue(9);
    d.Reset(nullptr);
    EXPECT_EQ(d.Value(), 255.0f);
}

TEST(NumMngr, WhileLoadingValuesAreStoredAsGiven) {
    TNumMngr m;
    m.beginLoading();
    m.setValue(-50);
    m.setValueDefault(-40);
    m.setValueMin(-100);
    m.setValueMax(-60);
    m.endLoading();
    EXPECT_EQ(m.Value(), -50.0f);
    EXPECT_EQ(m.ValueDefault(), -40.0f);
    EXPECT_EQ(m.ValueMax(), -60.0f);
    EXPECT_EQ(m.WrapMin(), 0.0f);
    m.setValue(-55);  // the first change after loading applies the range
    EXPECT_EQ(m.Value(), -60.0f);
}

TEST(NumMngr, AssociatesJoinLeaveAndMove) {
    TNumMngr m;
    Probe a, b, c;
    EXPECT_EQ(m.Add(nullptr), -1);
    EXPECT_EQ(m.Add(&a), 0);
    EXPECT_EQ(m.Add(&b), 1);
    EXPECT_EQ(m.Add(&a), 1);  // taken out and appended again
    EXPECT_EQ(m.Associates(), (std::vector<TNumAssociate*>{&b, &a}));
    EXPECT_EQ(a.Associate(), &m);
    EXPECT_EQ(m.Remove(&c), -1);
    EXPECT_EQ(m.Remove(nullptr), -1);
    EXPECT_EQ(m.Remove(&b), 0);
    EXPECT_EQ(b.Associate(), nullptr);

    TNumMngr other;
    a.updates = 0;
    a.setAssociate(&other);
    EXPECT_TRUE(m.Associates().empty());
    EXPECT_EQ(other.Associates(), std::vector<TNumAssociate*>{&a});
    EXPECT_EQ(a.updates, 1);
    a.setAssociate(&other);
    EXPECT_EQ(a.updates, 1);
    m.Add(&a);  // adding elsewhere leaves the old manager
    EXPECT_TRUE(other.Associates().empty());
    EXPECT_EQ(a.Associate(), &m);
}

TEST(NumMngr, ADestroyedManagerDetachesEveryAssociate) {
    Probe a, b, c;
    {
        TNumMngr m;
        a.setAssociate(&m);
        b.setAssociate(&m);
        c.setAssociate(&m);
        a.updates = b.updates = c.updates = 0;
    }
    for (Probe* p : {&a, &b, &c}) {
        EXPECT_EQ(p->Associate(), nullptr);
        EXPECT_EQ(p->updates, 1);
    }
}

TEST(NumMngr, ADestroyedAssociateLeavesItsManager) {
    TNumMngr m;
    Probe a;
    {
        Probe gone;
        gone.setAssociate(&m);
        a.setAssociate(&m);
    }
    EXPECT_EQ(m.Associates(), std::vector<TNumAssociate*>{&a});
    m.setValue(3);
    EXPECT_EQ(a.updates, 2);
}

// A control that, while it is refreshed, destroys the control after it: the walk must not
// call the destroyed one.
TEST(NumMngr, AnAssociateDestroyedDuringARefreshIsNotCalled) {
    TNumMngr m;
    Probe first;
    auto second = std::make_unique<Probe>();
    Probe third;
    first.setAssociate(&m);
    second->setAssociate(&m);
    third.setAssociate(&m);
    third.updates = 0;
    first.onUpdate = [&] { second.reset(); };
    m.setValue(4);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(third.updates, 1);
    EXPECT_EQ(m.Associates(), (std::vector<TNumAssociate*>{&first, &third}));
}

// ---- text ----

class NumText : public ::testing::Test {
  protected:
    void SetUp() override { setWarningPresenter(&warnings); }
    void TearDown() override {
        setWarningPresenter(nullptr);
        setNumDecimalSeparator('.');
    }
    CMessageLog warnings;
};

// Only digits, one leading "-" (when signed) and the first separator pass.  3.14 is the float
// nearest 3.14; 16777217 lies halfway between the floats 16777216 and 16777218 and goes to the
// even one.  Text with nothing left (or a lone sign or separator) keeps the value 77; full-width
// digits are not digits.
TEST_F(NumText, SetStringFiltersThenConverts) {
    struct Case {
        bool isSigned;
        const char* text;
        float out;
    } cases[] = {
        {false, "-12", 12},      {false, "12-", 12},   {false, "1a2", 12},
        {false, "3.1.4", 3.14f}, {false, " 1 2 ", 12}, {false, "\xEF\xBC\x91\xEF\xBC\x92", 77},
        {false, "", 77},         {false, "abc", 77},   {false, ".", 77},
        {false, "-", 77},        {false, "0", 0},      {false, "16777217", 16777216},
        {false, ".5", 0.5f},     {false, "5.", 5},     {true, "-12", -12},
        {true, "12-", 12},       {true, "--5", -5},    {true, "5-3", 53},
        {true, "a-5", -5},       {true, " -5", -5},    {true, "-", 77},
        {true, "-0.25", -0.25f}, {true, "-500", -100}, {false, "1e3", 13},
    };
    for (const Case& c : cases) {
        TNumMngr m;
        m.SetValues(nullptr, 77, c.isSigned ? -100.0f : 0.0f, 16777216);
        EXPECT_EQ(m.SetString(nullptr, c.text), c.out) << c.isSigned << " '" << c.text << "'";
        EXPECT_EQ(m.Value(), c.out) << c.text;
    }
    EXPECT_TRUE(warnings.records().empty());
}

TEST_F(NumText, TextThatIsNoNumberWarnsAndChangesNothing) {
    Watched w;
    w.m.SetValues(nullptr, 7, -100, 100);
    w.changes = 0;
    EXPECT_EQ(w.m.SetString(nullptr, "x-.y"), 7.0f);
    EXPECT_EQ(w.changes, 0);
    ASSERT_EQ(warnings.records().size(), 1u);
    EXPECT_EQ(warnings.records()[0].text, "EConvertError:'-.' is not a valid floating point value");
}

// Forty digits are beyond every float: the value becomes ValueMax and notifies even when it was
// ValueMax already; a negative one gives ValueMin.  5001 digits are beyond even long double.
TEST_F(NumText, ANumberBeyondTheFloatRangeGivesAnEnd) {
    const std::string forty(40, '9');
    const std::string huge = "1" + std::string(5000, '0');
    Watched w;
    w.m.SetValues(nullptr, 255, -10, 255);
    w.changes = w.a.updates = 0;
    EXPECT_EQ(w.m.SetString(nullptr, forty), 255.0f);
    EXPECT_EQ(w.changes, 1);
    EXPECT_EQ(w.a.updates, 1);
    EXPECT_EQ(w.m.SetString(nullptr, "-" + forty), -10.0f);
    EXPECT_EQ(w.changes, 2);
    EXPECT_EQ(w.m.SetString(nullptr, huge), 255.0f);
    EXPECT_EQ(w.m.SetString(nullptr, "-" + huge), -10.0f);
    EXPECT_EQ(w.changes, 4);
    EXPECT_TRUE(warnings.records().empty());
}

// FLT_MAX + 2^103 = 340282356779733661637539395458142568448 is where rounding to a float
// overflows.  The text is read as a long double first (64 bits, a unit of 2^64 there), so one
// less would round up to it; 2^64 less, ...619092651384433016832, rounds to FLT_MAX.  A tiny number
// (5000 zeros after the point) becomes 0.
TEST_F(NumText, TextToNumberAtTheEdgesOfTheFloatRange) {
    float v = 1;
    EXPECT_EQ(textToNumber("340282356779733661619092651384433016832", false, v), ntrNumber);
    EXPECT_EQ(v, FLT_MAX);
    EXPECT_EQ(textToNumber("340282356779733661637539395458142568448", false, v), ntrOverflow);
    EXPECT_EQ(v, FLT_MAX);
    EXPECT_EQ(textToNumber("-340282356779733661637539395458142568448", true, v), ntrOverflow);
    EXPECT_EQ(v, -FLT_MAX);
    EXPECT_EQ(textToNumber("0." + std::string(5000, '0') + "1", false, v), ntrNumber);
    EXPECT_EQ(v, 0.0f);
    std::string message;
    EXPECT_EQ(textToNumber("-.", true, v, &message), ntrError);
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(textToNumber("-.", false, v), ntrEmpty);  // the sign is dropped, "." is left
}

TEST_F(NumText, TheSeparatorIsTheUsersOne) {
    setNumDecimalSeparator(',');
    TNumMngr m;
    m.SetValues(nullptr, 1, 0, 100);
    EXPECT_EQ(m.SetString(nullptr, "3,5"), 3.5f);
    EXPECT_EQ(m.SetString(nullptr, "4.5"), 45.0f);
    EXPECT_EQ(m.SetString(nullptr, "1,2,5"), 1.25f);
    EXPECT_TRUE(isNumberChar(',', false, true));
    EXPECT_FALSE(isNumberChar(',', false, false));
    EXPECT_FALSE(isNumberChar('.', true, true));
}

TEST_F(NumText, IsNumberCharTakesDigitsSignAndSeparator) {
    for (char c = '0'; c <= '9'; ++c) EXPECT_TRUE(isNumberChar(c, false, false)) << c;
    EXPECT_TRUE(isNumberChar('-', true, false));
    EXPECT_FALSE(isNumberChar('-', false, true));
    EXPECT_TRUE(isNumberChar('.', false, true));
    EXPECT_FALSE(isNumberChar('.', true, false));
    for (const char c : {' ', '+', 'e', '/', ':', '\xEF'})
        EXPECT_FALSE(isNumberChar(c, true, true));
}

}  // namespace
