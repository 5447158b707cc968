#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ui/numformat.h"

namespace {

// The dialogs' forms "%1.<d>f" and "%1.<p>g".
std::string fixedForm(double v, int d) {
    return formatNumber("%1." + std::to_string(d) + "f", v);
}
std::string generalForm(double v, int p) {
    return formatNumber("%1." + std::to_string(p) + "g", v);
}

struct SFixedCase {
    double v;
    int decimals;
    const char* text;
};

// Halves go away from zero (printf would give "12", "0.12", "2", "-12"); a value just below
// a half goes down: 2.675 is 2.67499999999999982... as a double.
TEST(NumFormatDialogForms, FixedRoundsExactHalvesAwayFromZero) {
    const SFixedCase cases[] = {
        {12.5, 0, "13"},   {0.125, 2, "0.13"},     {2.5, 0, "3"},      {-12.5, 0, "-13"},
        {12.4, 0, "12"},   {2.675, 2, "2.67"},     {999.5, 0, "1000"}, {0.4, 0, "0"},
        {-0.4, 0, "0"},    {1753.937f, 0, "1754"}, {72, 0, "72"},      {0, 3, "0.000"},
        {9.96, 1, "10.0"},
    };
    for (const SFixedCase& c : cases)
        EXPECT_EQ(fixedForm(c.v, c.decimals), c.text) << c.v << " " << c.decimals;
}

TEST(NumFormatDialogForms, GeneralKeepsSignificantDigitsAndDropsTrailingZeros) {
    const SFixedCase cases[] = {
        // 297 / 25.4 = 11.692913...: six digits.
        {297.0 / 25.4, 6, "11.6929"},
        {297, 6, "297"},
        {29.7, 6, "29.7"},
        {8.5, 5, "8.5"},
        {10000, 5, "10000"},
        // Halves up: 2.5 to one digit, 0.125 to two.
        {2.5, 1, "3"},
        {0.125, 2, "0.13"},
        // 9.99999 to five digits carries into a new digit: 10.000, shown as 10.
        {9.99999, 5, "10"},
        // Six digits before the point with five kept: scientific.
        {123456, 5, "1.2346E+005"},
        {1e20, 6, "1E+020"},
        {0.00001, 6, "0.00001"},
        {0.000001, 6, "1E-006"},
        {-0.5, 6, "-0.5"},
        {0, 6, "0"},
    };
    for (const SFixedCase& c : cases)
        EXPECT_EQ(generalForm(c.v, c.decimals), c.text) << c.v << " " << c.decimals;
}

TEST(NumFormatDialogForms, NumbersThatAreNoneSayWhatTheyAre) {
    EXPECT_EQ(fixedForm(std::nan(""), 0), "NAN");
    EXPECT_EQ(generalForm(-INFINITY, 6), "-INF");
    EXPECT_EQ(fixedForm(3.4e38, 0).size(), 39u);
}

}  // namespace
