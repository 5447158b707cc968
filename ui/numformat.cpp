/*
 * Writes one number into a format string. formatNumber scans the format, copies plain text and
 * hands the first conversion it accepts to convert, which splits the value into decimal digits,
 * rounds that digit string and lays it out as fixed or scientific text. Rounding happens on the
 * digits and not in snprintf, so an exact half goes away from zero. Each layout expects digits
 * that roundTo has already cut, since it does not round by itself.
 */
#include "ui/numformat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ui/nummngr.h"

namespace {

// The value's decimal digits: |Value| = 0.Digits x 10^Exponent, at most 18 of them, without
// trailing zeros ("" for zero).
struct TDecimal {
    std::string Digits;
    int Exponent = 0;
    bool Negative = false;
};

// Also the upper limit for a requested precision, as there are no digits beyond these to show.
constexpr int kMaxDigits = 18;

// Value must be finite: convert answers NaN and infinity before it calls this.
TDecimal toDecimal(double Value) {
    TDecimal d;
    d.Negative = std::signbit(Value);
    if (Value == 0) return d;
    char buf[64];
    // "d.ddddddddddddddddde+XX": 18 significant digits, rounded exactly.
    std::snprintf(buf, sizeof buf, "%.*e", kMaxDigits - 1, std::fabs(Value));
    const std::string s(buf);
    const size_t e = s.find('e');
    // Skips the point at index 1, whatever character it is. 12.5 prints as
    // "1.25000000000000000e+01" and leaves "125" once the zeros are trimmed.
    d.Digits = s.substr(0, 1) + s.substr(2, e - 2);
    // One more than the printed exponent, because the first digit stands after the point here:
    // 12.5 is 0.125 x 10^2.
    d.Exponent = std::atoi(s.c_str() + e + 1) + 1;
    while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
    return d;
}

// Keeps the first Count digits, rounding an exact half (and above) away from zero.  Count <= 0
// keeps none: a first digit of 5 or more then becomes "1" one place up.
void roundTo(TDecimal& d, int Count) {
    // Nothing to cut. Past this line a Count of 0 or more is a valid index into Digits.
    if (Count >= int(d.Digits.size())) return;
    const bool up = Count >= 0 && d.Digits[size_t(Count)] >= '5';
    if (Count <= 0) {
        if (up && Count == 0) {
            // 0.5 without decimals arrives as "5" with exponent 0 and Count 0, and becomes 0.1 x
            // 10^1, which is 1.
            d.Digits.assign(1, '1');
            ++d.Exponent;
        } else {
            d.Digits.clear();
        }
        return;
    }
    d.Digits.resize(size_t(Count));
    if (up) {
        // The carry runs left through the nines. 99.5 cut to two digits goes from "99" to "00",
        // then to "10" with the exponent raised from 2 to 3, which is 100.
        int i = Count - 1;
        while (i >= 0 && d.Digits[size_t(i)] == '9') d.Digits[size_t(i--)] = '0';
        if (i < 0) {
            d.Digits.insert(d.Digits.begin(), '1');
            d.Digits.pop_back();
            ++d.Exponent;
        } else {
            ++d.Digits[size_t(i)];
        }
    }
    while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
}

// Positions outside the stored digits read as zero: trimmed trailing zeros on the right, and on
// the left the zeros between the point and the first digit of a small value.
char digitAt(const TDecimal& d, int i) {
    return i >= 0 && i < int(d.Digits.size()) ? d.Digits[size_t(i)] : '0';
}

// 0.05 is "5" with exponent -1, so its two decimals are read at indexes -1 and 0, giving "0.05".
std::string fixedText(const TDecimal& d, int Decimals) {
    std::string out;
    if (d.Exponent <= 0 || d.Digits.empty()) {
        out.assign(1, '0');
    } else {
        for (int i = 0; i < d.Exponent; ++i) out += digitAt(d, i);
    }
    if (Decimals > 0) {
        out += numDecimalSeparator();
        for (int i = 0; i < Decimals; ++i)
            out += d.Digits.empty() ? '0' : digitAt(d, d.Exponent + i);
    }
    return out;
}

std::string exponentText(int Exponent) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "E%c%03d", Exponent < 0 ? '-' : '+', std::abs(Exponent));
    return buf;
}

// "d.ddd" with Count digits in all (trailing zeros when Pad), then the exponent.
std::string scientificText(const TDecimal& d, int Count, bool Pad) {
    std::string out(1, digitAt(d, 0));
    std::string rest;
    for (int i = 1; i < Count; ++i) rest += digitAt(d, i);
    if (!Pad)
        while (!rest.empty() && rest.back() == '0') rest.pop_back();
    if (!rest.empty()) out += numDecimalSeparator() + rest;
    // Moves the point behind the first digit again, so 0.125 x 10^2 becomes "1.25E+001". Zero has
    // no digits and takes exponent 0.
    return out + exponentText(d.Digits.empty() ? 0 : d.Exponent - 1);
}

std::string convert(char Kind, int Precision, double Value) {
    if (std::isnan(Value)) return "NAN";
    if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
    TDecimal d = toDecimal(Value);
    std::string body;
    switch (Kind) {
        case 'f': {
            const int decimals = std::clamp(Precision < 0 ? 2 : Precision, 0, kMaxDigits);
            // The digits before the point plus the decimals. The count can be zero or negative for
            // small values: 0.004 with two decimals gives 0, and its first digit 4 rounds away to
            // "0.00".
            roundTo(d, d.Exponent + decimals);
            body = fixedText(d, decimals);
            break;
        }
        case 'g': {
            const int digits = std::clamp(Precision < 0 ? 15 : Precision, 1, kMaxDigits);
            // Rounding comes before the choice of layout because a carry can raise the exponent:
            // 999.5 with three digits becomes 0.1 x 10^4 and is written "1E+003".
            roundTo(d, digits);
            if (d.Digits.empty()) {
                body.assign(1, '0');
            } else if (d.Exponent > digits || d.Exponent < -4) {
                body = scientificText(d, digits, false);
            } else {
                // Just enough decimals for the digits that are left: one for 12.5, none for 1200,
                // whose digits are only "12".
                const int decimals = std::max(0, int(d.Digits.size()) - d.Exponent);
                body = fixedText(d, decimals);
            }
            break;
        }
        default: {  // 'e'
            const int digits = std::clamp(Precision < 0 ? 15 : Precision, 1, kMaxDigits);
            roundTo(d, digits);
            body = scientificText(d, digits, true);
            break;
        }
    }
    // Tested after rounding, so -0.4 without decimals has lost its digits and shows "0".
    if (d.Negative && !d.Digits.empty()) body.insert(body.begin(), '-');
    return body;
}

}  // namespace

std::string formatNumber(const std::string& Format, double Value) {
    std::string out;
    bool used = false;
    size_t i = 0;
    while (i < Format.size()) {
        const char c = Format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < Format.size() && Format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // "%" [-] [width] [. precision] kind
        size_t j = i + 1;
        const bool left = j < Format.size() && Format[j] == '-';
        if (left) ++j;
        int width = 0;
        // The cap of 999 keeps a long run of digits from overflowing the int.
        while (j < Format.size() && Format[j] >= '0' && Format[j] <= '9')
            width = std::min(width * 10 + (Format[j++] - '0'), 999);
        // -1 means that no precision was given and lets convert choose its default; a bare "."
        // means 0.
        int precision = -1;
        if (j < Format.size() && Format[j] == '.') {
            ++j;
            precision = 0;
            while (j < Format.size() && Format[j] >= '0' && Format[j] <= '9')
                precision = std::min(precision * 10 + (Format[j++] - '0'), 999);
        }
        // Setting this bit turns an upper-case letter into lower case, so "%1.2F" works like
        // "%1.2f".
        const char kind = j < Format.size() ? char(Format[j] | 0x20) : '\0';
        if (used || (kind != 'f' && kind != 'g' && kind != 'e')) {
            // Only the "%" is copied and the scan goes on right behind it, so the rest of the
            // rejected conversion passes through as ordinary text.
            out += c;
            ++i;
            continue;
        }
        used = true;
        std::string text = convert(kind, precision, Value);
        if (int(text.size()) < width) {
            const std::string pad(size_t(width) - text.size(), ' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
        i = j + 1;
    }
    return out;
}
