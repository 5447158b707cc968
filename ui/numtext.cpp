/*
 * Turns doubles into text by letting snprintf print many more digits than are wanted, cutting the
 * string and rounding the kept digits by hand. Both formatters work on the magnitude and add the
 * sign at the end, which makes a half round away from zero. They share incrementDigits, whose
 * carry can lengthen the digit string, so each caller has to correct its decimal point or exponent
 * afterwards.
 */
#include "ui/numtext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Digits printed beyond the last one kept: the printed expansion is then exact far enough
// that its first dropped digit tells whether the value lies at or above the half.
constexpr int kGuardDigits = 30;

std::string notFinite(double v) {
    if (std::isnan(v)) return "NAN";
    return v < 0 ? "-INF" : "INF";
}

// Adds one to the decimal digit string; a carry out of the first digit puts a "1" before it.
void incrementDigits(std::string& digits) {
    // Trailing nines turn to zeros until another digit takes the carry: "129" becomes "130", while
    // "99" runs out of digits and becomes "100".
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

bool allZeros(const std::string& digits) {
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

}  // namespace

std::string formatFixedHalfUp(double v, int decimals) {
    if (!std::isfinite(v)) return notFinite(v);
    decimals = std::clamp(decimals, 0, 20);
    // The largest double has 309 digits before the point; with the point and at most 50 decimals
    // it still fits.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals + kGuardDigits, std::fabs(v));
    const std::string s(buf);
    const size_t dot = s.find('.');
    std::string digits = s.substr(0, dot) + s.substr(dot + 1, size_t(decimals));
    size_t whole = dot;
    if (s[dot + 1 + size_t(decimals)] >= '5') {
        const size_t before = digits.size();
        incrementDigits(digits);
        // A carry out of the first digit adds a whole place: 9.96 with one decimal is cut to "99",
        // rounds to "100", and whole goes from 1 to 2, giving "10.0".
        whole += digits.size() - before;
    }
    std::string out;
    // Tested after rounding, so -0.4 with no decimals gives "0".
    if (v < 0 && !allZeros(digits)) out.push_back('-');
    out.append(digits, 0, whole);
    if (decimals > 0) {
        out.push_back('.');
        out.append(digits, whole, std::string::npos);
    }
    return out;
}

std::string formatGeneralHalfUp(double v, int precision) {
    if (!std::isfinite(v)) return notFinite(v);
    // Handles negative zero as well, and guarantees a nonzero leading digit below.
    if (v == 0) return "0";
    precision = std::clamp(precision, 1, 20);
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1 + kGuardDigits, std::fabs(v));
    // "d.ddd...e[+-]xx": the kept digits, the first dropped one and the exponent.
    const std::string s(buf);
    const size_t e = s.find('e');
    const std::string all = s.substr(0, 1) + s.substr(2, e - 2);
    int exponent = std::atoi(s.c_str() + e + 1);
    std::string digits = all.substr(0, size_t(precision));
    if (all[size_t(precision)] >= '5') {
        incrementDigits(digits);
        if (digits.size() > size_t(precision)) {
            // The digit dropped is a zero left by the carry. With precision 6, 999999.5 becomes
            // "1000000", is cut to "100000" with exponent 6, and so prints as "1E6".
            digits.pop_back();
            ++exponent;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out;
    if (v < 0) out.push_back('-');
    const size_t point = size_t(std::max(exponent, 0)) + 1;
    if (exponent < precision && exponent >= -5) {
        if (exponent < 0) {
            out.append("0.");
            // 0.00001234 has exponent -5, hence four zeros between the point and "1234".
            out.append(size_t(-exponent - 1), '0');
            out.append(digits);
        } else if (digits.size() <= point) {
            out.append(digits);
            // Puts back the zeros stripped above: 1200 arrives as "12" with point 4.
            out.append(point - digits.size(), '0');
        } else {
            out.append(digits, 0, point);
            out.push_back('.');
            out.append(digits, point, std::string::npos);
        }
        return out;
    }
    out.push_back(digits[0]);
    if (digits.size() > 1) {
        out.push_back('.');
        out.append(digits, 1, std::string::npos);
    }
    out.push_back('E');
    out.append(std::to_string(exponent));
    return out;
}
