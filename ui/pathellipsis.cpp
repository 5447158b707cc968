#include "ui/pathellipsis.h"

#include <vector>

namespace {

// The byte offsets where the characters of Text begin, and Text's length.
std::vector<size_t> characterStarts(const std::string& Text) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < Text.size(); ++i)
        if ((uint8_t(Text[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(Text.size());
    return starts;
}

}  // namespace

std::string pathEllipsis(const std::string& Text, int32_t MaxWidth, const TTextWidth& Width) {
    if (Width(Text) <= MaxWidth) return Text;
    const std::vector<size_t> starts = characterStarts(Text);
    const size_t sep = Text.find_last_of("/\\");
    const size_t tail = sep == std::string::npos ? 0 : sep;
    const std::string ellipsis = kPathEllipsis;
    // The start shortened from its end, down to nothing.
    if (tail > 0) {
        for (size_t i = starts.size(); i-- > 0;) {
            if (starts[i] >= tail) continue;
            std::string s = Text.substr(0, starts[i]) + ellipsis + Text.substr(tail);
            if (Width(s) <= MaxWidth) return s;
        }
    }
    // The last part shortened from its start.
    for (const size_t s : starts) {
        if (s <= tail || s >= Text.size()) continue;
        std::string t = ellipsis + Text.substr(s);
        if (Width(t) <= MaxWidth) return t;
    }
    for (const size_t s : starts) {
        if (s == 0 || s >= Text.size()) continue;
        std::string t = Text.substr(s);
        if (Width(t) <= MaxWidth) return t;
    }
    return {};
}
