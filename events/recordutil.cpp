/*
 * Turns UTF-8 names into the zero-terminated UTF-16LE bytes that packets store. evNameToUtf16
 * takes one code point at a time from nextCodePoint, which moves at least one byte on, so the loop
 * ends on malformed input too.
 */
#include "events/recordutil.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The next code point of s from i (i moves behind it); a malformed sequence gives U+FFFD and
// moves one byte on.
char32_t nextCodePoint(const std::string& s, size_t& i) {
    const auto byte = [&](size_t k) { return uint8_t(s[k]); };
    const uint8_t b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    size_t n = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        n = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // Needs the lead byte and n more: with size 3, i = 1 and n = 2, the last index would be 3, so
    // the sequence is cut short.
    if (i + n >= s.size()) {
        ++i;
        return kReplacement;
    }
    for (size_t k = 1; k <= n; ++k) {
        const uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, values past Unicode's end and lone surrogates. Since i moves one
    // byte, E0 80 80 gives three replacements.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += n + 1;
    return cp;
}

void putUnit(std::vector<uint8_t>& out, char16_t u) {
    out.push_back(uint8_t(u));
    out.push_back(uint8_t(u >> 8));
}

}  // namespace

std::vector<uint8_t> evNameToUtf16(const std::string& text) {
    std::vector<uint8_t> out;
    // Enough for any text, as no input byte yields more than one unit.
    out.reserve(2 * text.size() + 2);
    size_t units = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char32_t cp = nextCodePoint(text, i);
        if (cp >= 0x10000) {
            if (units + 2 > cEvMaxNameUnits) break;
            // U+1F600 gives v = 0xF600, hence the units D83D and DE00.
            const char32_t v = cp - 0x10000;
            putUnit(out, char16_t(0xD800 + (v >> 10)));
            putUnit(out, char16_t(0xDC00 + (v & 0x3FF)));
            units += 2;
        } else {
            if (units + 1 > cEvMaxNameUnits) break;
            putUnit(out, char16_t(cp));
            units += 1;
        }
    }
    putUnit(out, 0);
    return out;
}
