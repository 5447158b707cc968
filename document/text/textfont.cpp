/*
 * Converts the text tool's font attributes into a pixel height, a LOGFONTW description and a
 * request for an outline font. The description and the request use the same height and weight
 * rules, so a change to one belongs in the other too.
 */
#include "document/text/textfont.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/glyphdraw.h"

int32_t TFont::height() const {
    const int64_t p = int64_t(size) * pixelsPerInch;
    // Adding 36 before dividing by 72 rounds to nearest: 9 points at 96 per inch give 864, then
    // 12, returned as -12. Negative sizes are mirrored because integer division truncates toward
    // zero.
    const int64_t h = p >= 0 ? (p + 36) / 72 : -((-p + 36) / 72);
    // Only a size beyond any font can reach the limits.
    return int32_t(std::clamp<int64_t>(-h, INT32_MIN + 1, INT32_MAX));
}

platform::LOGFONTW makeLogFont(const TFont& f) {
    platform::LOGFONTW lf;
    lf.lfHeight = f.height();
    lf.lfWeight = f.bold() ? 700 : 400;
    lf.lfItalic = f.italic() ? 1 : 0;
    lf.lfUnderline = (f.style & fsUnderline) != 0 ? 1 : 0;
    lf.lfStrikeOut = (f.style & fsStrikeOut) != 0 ? 1 : 0;
    lf.lfCharSet = f.charSet;
    // The name in UTF-16, cut where the next character would not fit before the terminator.
    constexpr size_t kMaxUnits = sizeof(lf.lfFaceName) / sizeof(lf.lfFaceName[0]) - 1;
    size_t n = 0;
    for (char32_t c : platform::utf8ToCodePoints(f.name)) {
        if (c >= 0x10000) {
            // A surrogate pair is written whole or not at all, so the cut never leaves half a
            // character.
            if (n + 2 > kMaxUnits) break;
            c -= 0x10000;
            lf.lfFaceName[n++] = char16_t(0xD800 + (c >> 10));
            lf.lfFaceName[n++] = char16_t(0xDC00 + (c & 0x3FF));
        } else {
            if (n + 1 > kMaxUnits) break;
            lf.lfFaceName[n++] = char16_t(c);
        }
    }
    return lf;
}

std::unique_ptr<platform::FreeTypeFont> openOutlineFont(const TFont& f) {
    platform::FontRequest req;
    req.family = f.name;
    req.height = f.height();
    req.weight = f.bold() ? 700 : 400;
    req.italic = f.italic();
    return platform::FreeTypeFont::open(req);
}
