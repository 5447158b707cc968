#pragma once

// The font the text tool writes with (`TFont`): the attributes the user chooses in the text
// input window, the font description recorded with a text event, and the outline font the
// glyphs are taken from.

#include <cstdint>
#include <memory>
#include <string>

#include "events/statusrecords.h"
#include "platform/freetypefont.h"

// Bits of TFont::style.
enum TFontStyle : uint8_t {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};

// The default character set (what the character-set list falls back to).
inline constexpr uint8_t DEFAULT_CHARSET = 1;

struct TFont {
    uint8_t charSet = DEFAULT_CHARSET;
    uint32_t color = 0;  // platform colour 0x00BBGGRR
    int32_t pixelsPerInch = 96;
    std::string name;   // UTF-8; a leading "@" names the family for vertical writing
    int32_t size = 9;   // points; below 0 the cell height in pixels
    uint8_t style = 0;  // TFontStyle bits

    // The platform's height: -(size x pixelsPerInch / 72) rounded half away from zero (below 0
    // the em square in pixels, above 0 the cell).
    int32_t height() const;
    bool bold() const { return (style & fsBold) != 0; }
    bool italic() const { return (style & fsItalic) != 0; }
};

// The description of f as the platform keeps it: height, weight 700 for bold (else 400), the
// italic, underline and strike-out flags, the character set and at most 31 UTF-16 units of the
// name; the other fields 0.
platform::LOGFONTW makeLogFont(const TFont& f);

// The outline font fontconfig finds for f (its fallback when the family is missing); nullptr
// when none can be loaded.
std::unique_ptr<platform::FreeTypeFont> openOutlineFont(const TFont& f);
