#pragma once

// What the text input window does to the document when the user confirms a text: the text
// rendered into the flow image's alpha, the text event recorded, and the document window's
// put (IPaperOwner::doFontDraw) with undo.  The window calls it with its own choices; tests and
// the event corpus call it as the window would.

#include <cstdint>
#include <string>

#include "base/records.h"

class IPaperOwner;
class TFlowImage;
class TPaper;
class TStroke;
struct TFont;

namespace platform {
class MemoryDC;
}

// The text and where it goes.
struct SFontText {
    const TFont* font = nullptr;
    std::string text;  // UTF-8; CR (with an LF after it or not) starts a new line
    sPos dstPos;       // the pen's start, in the active layer's pixels
    int32_t spacing = 0;
    int32_t leading = 0;
    bool trgtMask = false;  // the text becomes the selection instead of paint
};

// The window's OK on paper in window dw: the pen draws on the active layer, which flow holds,
// with its routines prepared; the text is rendered into flow's alpha at dstPos with dc; when a
// glyph was drawn, the text event is recorded (code 17 with trgtMask, else 16; the alpha's
// non-zero rectangle, the layer and active mask, the position, the combine mode matNew, the
// text, the font's description, spacing and leading) and dw.doFontDraw puts the alpha over that
// rectangle with undo; the document is marked modified and the layer loaded into flow afresh.
// False when no glyph was drawn (nothing recorded), the font cannot be used, or the put failed.
bool putFontText(IPaperOwner& dw, TPaper& paper, TFlowImage& flow, TStroke& pen,
                 platform::MemoryDC& dc, const SFontText& t);
