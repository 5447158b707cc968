#include "ui/numformat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <limits>
#include <string>

#include "ui/nummngr.h"

namespace {

struct FormatCase {
    const char* format;
    double value;
    const char* expected;
};

// Each worked by hand from the rule: 18 significant digits, then an exact half (or more) at
// the first dropped digit rounds the kept ones up in size.
const FormatCase kCases[] = {
    // Halves go away from zero (printf gives "12", "2" and "0.12" for the first three).
    {"%1.0f", 12.5, "13"},
    {"%1.0f", 2.5, "3"},
    {"%1.2f", 0.125, "0.13"},  // 0.125 is exact in binary
    {"%1.0f", -12.5, "-13"},
    {"%1.0f", 12.4999, "12"},
    {"%1.0f", 0.5, "1"},
    {"%1.0f", 0.4, "0"},
    {"%1.0f", 99.5, "100"},    // the carry makes a new digit
    {"%1.1f", 9.96, "10.0"},   // 9.96 -> 99|6 -> 100 -> "10.0"
    {"%1.1f", 0.05, "0.1"},    // 0.05 = 0.0500000000000000003 -> 0.1
    {"%1.2f", 0.004, "0.00"},  // the first digit lies past the decimals kept
    // A float's exact value, not its shortest text: 1.005f is 1.00499999523..., so "1.00".
    {"%1.2f", double(1.005f), "1.00"},
    // No minus sign on a value that shows as zero.
    {"%1.0f", -0.4, "0"},
    {"%1.1f", -0.0, "0.0"},
    // Fixed with the default precision of 2 and with a width.
    {"%f", 3.14159, "3.14"},
    {"%6.1f", 3.14159, "   3.1"},
    {"%-6.1f|", 3.14159, "3.1   |"},
    // General: 5 significant digits, trailing zeros and point dropped.
    {"%1.5g", 12.5, "12.5"},
    {"%1.5g", 100.0, "100"},
    {"%1.5g", 2.54, "2.54"},
    {"%1.5g", 1.0 / 3.0, "0.33333"},
    {"%1.5g", 12345.5, "12346"},   // half of the fifth digit rounds up
    {"%1.5g", 99999.5, "1E+005"},  // rounds to 100000: six digits, scientific
    {"%1.5g", 123456.0, "1.2346E+005"},
    {"%1.5g", 0.00001, "0.00001"},     // 1E-5 is still fixed
    {"%1.5g", 0.0000012, "1.2E-006"},  // below it, scientific
    {"%1.5g", 0.0, "0"},
    {"%1.5g", -2.5, "-2.5"},
    {"%0.5g", 25000.0, "25000"},
    {"%1.4g", 6.25, "6.25"},
    {"%g", 0.1, "0.1"},
    // Scientific with its padded digits.
    {"%1.3e", 1235.0, "1.24E+003"},  // three digits in all: 123|5 -> 124
    // Text around the number, "%%", and conversions beyond the first copied as they stand.
    {"%1.0f%%", 45.5, "46%"},
    {"%1.0f px", 7.0, "7 px"},
    {"%1.0f %1.0f", 7.0, "7 %1.0f"},
    {"%d", 7.0, "%d"},
    {"%s%1.1f", 7.0, "%s7.0"},
    {"50%", 7.0, "50%"},
    {"", 7.0, ""},
    // The largest float: 18 significant digits, then zeros (3.40282346638528859811704e38).
    {"%1.0f", double(FLT_MAX), "340282346638528860000000000000000000000"},
    {"%1.0f", std::numeric_limits<double>::infinity(), "INF"},
    {"%1.0f", -std::numeric_limits<double>::infinity(), "-INF"},
    {"%1.0f", std::numeric_limits<double>::quiet_NaN(), "NAN"},
};

TEST(NumFormat, FormatsByTheTable) {
    for (const FormatCase& c : kCases)
        EXPECT_EQ(formatNumber(c.format, c.value), c.expected) << c.format << " " << c.value;
}

TEST(NumFormat, HalvesDifferFromPrintf) {
    // The reason for our own formatter: printf rounds an exact half to even.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%1.0f", 12.5);
    EXPECT_STREQ(buf, "12");
    EXPECT_EQ(formatNumber("%1.0f", 12.5), "13");
}

TEST(NumFormat, UsesTheDecimalSeparator) {
    setNumDecimalSeparator(',');
    EXPECT_EQ(formatNumber("%1.2f", 0.125), "0,13");
    EXPECT_EQ(formatNumber("%1.5g", 2.54), "2,54");
    EXPECT_EQ(formatNumber("%1.5g", 123456.0), "1,2346E+005");
    setNumDecimalSeparator('.');
}

TEST(NumFormat, HugeWidthsAndPrecisionsStayBounded) {
    // A width or precision beyond reason is held at 999 and 18 digits, never allocated as given.
    EXPECT_EQ(formatNumber("%99999999999.1f", 1.0).size(), 999u);
    EXPECT_EQ(formatNumber("%1.99999999999f", 0.5), "0.500000000000000000");
    EXPECT_EQ(formatNumber("%1.", 0.5), "%1.");
    EXPECT_EQ(formatNumber("%", 0.5), "%");
}

}  // namespace
