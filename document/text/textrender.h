#pragma once

// The text tool's rendering: a text laid out glyph by glyph into an 8-bit coverage channel
// (the flow image's alpha), from which the document paints the text or selects it.  Glyphs are
// thickened by one pixel when bold is emulated and turned a quarter turn for vertical writing.
// Also the names of the font character sets the text input window shows.
//
// The text is walked by code point: a surrogate pair is one character, a lone surrogate is
// drawn as U+FFFD.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/records.h"
#include "document/text/fontglyph.h"
#include "document/text/textfont.h"
#include "events/statusrecords.h"
#include "foundation/channel.h"
#include "foundation/pixelput.h"
#include "platform/freetypefont.h"
#include "platform/memorydc.h"

class IPaperOwner;

// The name of each font character-set number ("その他" for the sets without a name of their
// own).
const std::array<std::string, 256>& fontCharSetNames();

// Copies the character set, colour, pixels per inch, name, size and style of src to dst.
void copyFontAttrs(TFont& dst, const TFont& src);

// Blends a bitmap of size.x x size.y bytes (rows from the top) into ch with its top-left pixel
// at pos: fn (channel pixel, value, bitmap byte) for every pixel inside the channel.  box
// receives the area written; false, nothing written, when none of it is inside.
bool putGlyphImage(TChannel& ch, sPos pos, sSize size, fptrPixelPut1 fn, uint32_t value, sBox& box,
                   const uint8_t* bits);
// The same with the bitmap turned a quarter turn clockwise: size.y wide and size.x high, the
// pixel at column u, row v (from pos) taking the bitmap byte at x = v, y = size.y - 1 - u.
bool putGlyphImageVert(TChannel& ch, sPos pos, sSize size, fptrPixelPut1 fn, uint32_t value,
                       sBox& box, const uint8_t* bits);

// The text metrics of an outline font, the font selected into dc meanwhile; false when there
// is no font or it has no outlines.
bool getTextMetrics(platform::MemoryDC& dc, const platform::GlyphFont* font,
                    platform::TextMetrics& metrics);

// Bold emulation: the bitmap becomes one column wider (rows of size.x + 1 bytes), each row
// copied at column 0 and merged in again one column to the right with putMaxScaled; size.x
// grows by 1.  Out of memory: "makeFontBold: out of memory!" to the debug output and false,
// the bitmap unchanged.
bool makeFontBold(sSize& size, std::vector<uint8_t>& bits);

// What renderText lays out and where.
struct STextJob {
    IPaperOwner* dw = nullptr;
    platform::MemoryDC* dc = nullptr;
    const TFont* font = nullptr;
    const char16_t* text = nullptr;  // NUL-terminated UTF-16
    TChannel* channel = nullptr;
    int32_t x = 0;  // the pen's start in channel pixels
    int32_t y = 0;
    int32_t spacing = 0;         // extra pixels between characters
    int32_t leading = 0;         // extra pixels between lines
    platform::LOGFONTW logFont;  // out: the font's description
    sBox box;                    // out: the union of the glyphs drawn
};

// Clears the channel and renders the text with its pen starting at (x, y) on the baseline:
// CR starts a new line (horizontal writing: one line step of tmHeight + tmExternalLeading +
// leading down; vertical: that far left) and an LF after it is skipped; every other character
// is drawn with blendByte at 255 and advances the pen by its cell increment plus spacing (and
// one pixel when bold is emulated); vertical writing advances downward.  A character whose
// glyph cannot be had is skipped without moving the pen.  The number of glyphs drawn; -1 when
// the font cannot be used (no outline font, or the job lacks a context, font or channel).
int32_t renderText(STextJob& job);
