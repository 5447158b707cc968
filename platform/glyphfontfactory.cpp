/*
 * Chooses which GlyphFont a request gets: the installed factory is asked first, or the system's
 * when none is installed, and a box font stands in when that yields nothing. The factory and the
 * cached default font share one process-wide state without a lock, so replacing the factory must
 * not overlap with other use.
 */
#include "platform/glyphfontfactory.h"

#include <algorithm>
#include <cstdlib>

#include "platform/freetypefont.h"

namespace platform {

namespace {

struct FactoryState {
    GlyphFontFactory factory;
    std::unique_ptr<GlyphFont> defaultFont;
};

FactoryState& state() {
    static FactoryState s;
    return s;
}

}  // namespace

std::unique_ptr<GlyphFont> makeBoxGlyphFont(const FontRequest& req) {
    // Widened before llabs, because the lowest int32_t has no positive counterpart in 32 bits.
    int64_t h = req.height == 0 ? kDefaultFontCell : std::llabs(int64_t(req.height));
    h = std::clamp<int64_t>(h, 1, kMaxFontEm);
    // A height of 16 gives 13 above, 3 below and a width of 8. At height 1 ascent and width come
    // to 0, and BoxGlyphFont raises both to 1.
    const int64_t ascent = h * 13 / 16;
    return std::make_unique<BoxGlyphFont>(int32_t(h / 2), int32_t(ascent), int32_t(h - ascent));
}

std::unique_ptr<GlyphFont> makeSystemGlyphFont(const FontRequest& req) {
    std::unique_ptr<GlyphFont> f = FreeTypeFont::open(req);
    if (f) return f;
    return makeBoxGlyphFont(req);
}

std::unique_ptr<GlyphFont> makeGlyphFont(const FontRequest& req) {
    const GlyphFontFactory& f = state().factory;
    std::unique_ptr<GlyphFont> font = f ? f(req) : makeSystemGlyphFont(req);
    if (!font) font = makeBoxGlyphFont(req);
    return font;
}

GlyphFontFactory setGlyphFontFactory(GlyphFontFactory f) {
    FactoryState& s = state();
    GlyphFontFactory old = std::move(s.factory);
    s.factory = std::move(f);
    // The cached font came from the old factory; dropping it makes the next defaultGlyphFont()
    // build a new one, and references to the old one end here.
    s.defaultFont.reset();
    return old;
}

const GlyphFont& defaultGlyphFont() {
    FactoryState& s = state();
    if (!s.defaultFont) s.defaultFont = makeGlyphFont(FontRequest{});
    return *s.defaultFont;
}

}  // namespace platform
