/*
 * Picks the first listed face that the caller's predicate accepts, and compares family names byte
 * by byte.
 */
#include "ui/uifont.h"

namespace {

// Bytes outside A to Z pass unchanged, whatever the locale.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

}  // namespace

bool sameFontName(const std::string& A, const std::string& B) {
    // Equal lengths keep B[i] in range below.
    if (A.size() != B.size()) return false;
    for (size_t i = 0; i < A.size(); ++i)
        if (lowerAscii(A[i]) != lowerAscii(B[i])) return false;
    return true;
}

bool setUIFont(TUIFont& Font, const std::function<bool(const std::string&)>& FontExists) {
    for (const TUIFontFace& face : kUIFontFaces) {
        if (FontExists(face.Name)) {
            Font.Name = face.Name;
            Font.Height = face.Height;
            return true;
        }
    }
    return false;
}
