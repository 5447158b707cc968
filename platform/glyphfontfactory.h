#pragma once

// Where the program gets its fonts: one process-wide factory, the system's outline fonts by
// default.  Tests that lay text out by hand install a factory of box fonts instead.

#include <functional>
#include <memory>

#include "platform/glyphdraw.h"

namespace platform {

using GlyphFontFactory = std::function<std::unique_ptr<GlyphFont>(const FontRequest&)>;

// A font for req from the installed factory; never nullptr (a factory's nullptr gives the box
// font of req's height).
std::unique_ptr<GlyphFont> makeGlyphFont(const FontRequest& req);

// Installs f and answers the factory it replaces; an empty f installs the system's.
GlyphFontFactory setGlyphFontFactory(GlyphFontFactory f);

// The system's factory: the outline font fontconfig finds for req, or, when the system has no
// usable font at all, the box font of req's height.
std::unique_ptr<GlyphFont> makeSystemGlyphFont(const FontRequest& req);

// The box font of req's height h: cells h x 13 div 16 above the baseline, the rest below and
// h div 2 wide (h 16 when the height is 0).
std::unique_ptr<GlyphFont> makeBoxGlyphFont(const FontRequest& req);

// The font of a drawing context with none selected: made from the installed factory for the
// request {} when first asked for, and again after the factory is replaced (which ends the
// font answered before).
const GlyphFont& defaultGlyphFont();

}  // namespace platform
