#pragma once

// The font of every own window and of the controls that draw text: the first installed family
// of a short list, with its height (negative: the character height in pixels, without the
// leading).  On this system the list holds IPA P Gothic, under its family name and its
// Japanese one; a form whose machine has neither keeps its design font.

#include <cstdint>
#include <functional>
#include <string>

struct TUIFont {
    std::string Name;
    int32_t Height = 0;
};

struct TUIFontFace {
    const char* Name;
    int32_t Height;
};

// The families in the order they are tried.
inline constexpr TUIFontFace kUIFontFaces[] = {
    {"IPAPGothic", -12},
    {"IPA Pゴシック", -12},
};

// Whether two family names are the same, ignoring the case of ASCII letters.
bool sameFontName(const std::string& A, const std::string& B);

// Font gets the name and height of the first face FontExists finds; false, Font unchanged,
// when it finds none.
bool setUIFont(TUIFont& Font, const std::function<bool(const std::string&)>& FontExists);
