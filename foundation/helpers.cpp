/*
 * Stateless routines for window placement, stream and text copying, path pieces, key state and
 * number parsing. Window placement has two layers: one computes a corrected top-left from the
 * screen data, the other applies it to a form only when it differs from the present one. Copying a
 * stream or a wide text reports a failed allocation as an empty result, so callers must test it
 * before use.
 */
#include "foundation/helpers.h"

#include <limits>
#include <new>

#include "foundation/geometry.h"
#include "platform/keyboard.h"

bool arrowKeyToStep(int32_t key, sPos* step) {
    sPos s;
    switch (key) {
        case platform::VK_LEFT:
            s = {-1, 0};
            break;
        case platform::VK_UP:
            s = {0, -1};
            break;
        case platform::VK_RIGHT:
            s = {1, 0};
            break;
        case platform::VK_DOWN:
            s = {0, 1};
            break;
        default:
            return false;
    }
    if (step != nullptr) *step = s;
    return true;
}

bool fitWindowToScreen(platform::WindowId hwnd, sPos& pos) {
    const platform::Screen& scr = platform::screen();
    TRect wr;
    if (!scr.windowRect(hwnd, wr)) {
        pos = sPos{};
        return false;
    }
    sBox screenBox = scr.virtualScreenBox();
    const sSize primary = scr.primaryScreenSize();
    // With an extent of 0, fitBoxInBox would refuse any window of positive size, so the primary
    // screen's size stands in on that axis alone.
    if (screenBox.w == 0) screenBox.w = primary.x;
    if (screenBox.h == 0) screenBox.h = primary.y;

    sBox box = tRectToBox(wr);
    // The result can be ignored: on false the box is unchanged, so pos equals the window's own
    // top-left and the function returns false. On a (0, 0, 1920, 1080) screen, a 400 x 300 window
    // at (-30, 50) moves to (0, 50).
    fitBoxInBox(box, screenBox);
    pos = box._pos();
    return pos.X != wr.Left || pos.Y != wr.Top;
}

bool fitFormToScreen(platform::MovableWindow& form) {
    sPos pos;
    if (!fitWindowToScreen(form.windowId(), pos)) return false;
    form.setTopLeft(pos.X, pos.Y);
    return true;
}

platform::HGlobal streamToGlobal(TStream& stream, int64_t bytes) {
    if (bytes <= 0) return nullptr;
    // Checked against what the stream holds before anything is allocated.
    const int64_t pos = stream.Position();
    const int64_t size = stream.Size();
    // The remainder is compared because pos + bytes could overflow for a huge request. With size
    // 100 and pos 90, 10 bytes pass and 11 are refused.
    if (pos < 0 || size - pos < bytes) return nullptr;
    if (static_cast<uint64_t>(bytes) > std::numeric_limits<size_t>::max()) return nullptr;
    try {
        auto block = std::make_unique<platform::GlobalBlock>();
        block->bytes.assign(static_cast<size_t>(bytes), 0);
        if (!stream.ReadBuffer(block->bytes.data(), bytes)) return nullptr;
        return block;
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

uint8_t debugNop(uint8_t flag) {
    return flag;
}

bool safeGetMem(std::unique_ptr<uint8_t[]>& p, size_t size) {
    p.reset();
    if (size == 0) return false;
    p.reset(new (std::nothrow) uint8_t[size]);
    return p != nullptr;
}

std::unique_ptr<TFileStream> openFileStream(const std::string& path, uint32_t mode) {
    return TFileStream::open(path, mode);
}

std::string fileTitle(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searching after the folder is cut keeps a dot in a folder name from counting: /a.b/read
    // gives read. Only the last extension goes, so x.tar.gz gives x.tar.
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + '/' + name;
}

std::unique_ptr<char16_t[]> dupWideString(const char16_t* src) {
    if (src == nullptr) return nullptr;
    size_t len = 0;
    while (src[len] != u'\0') ++len;
    std::unique_ptr<char16_t[]> copy(new (std::nothrow) char16_t[len + 1]);
    if (!copy) return nullptr;
    for (size_t i = 0; i <= len; ++i) copy[i] = src[i];
    return copy;
}

int32_t getShiftBits() {
    int32_t bits = 0;
    if (isKeyPressed(platform::VK_SHIFT)) bits |= SHIFT_BIT_SHIFT;
    if (isKeyPressed(platform::VK_MENU)) bits |= SHIFT_BIT_ALT;
    if (isKeyPressed(platform::VK_CONTROL)) bits |= SHIFT_BIT_CTRL;
    if (isKeyPressed(platform::VK_LBUTTON)) bits |= SHIFT_BIT_LBUTTON;
    if (isKeyPressed(platform::VK_RBUTTON)) bits |= SHIFT_BIT_RBUTTON;
    if (isKeyPressed(platform::VK_MBUTTON)) bits |= SHIFT_BIT_MBUTTON;
    return bits;
}

int32_t skipSpaces(const char*& p) {
    int32_t n = 0;
    if (p == nullptr) return 0;
    while (*p == ' ') {
        ++p;
        ++n;
    }
    return n;
}

bool isDigitChar(char c) {
    return c >= '0' && c <= '9';
}

bool parseDecimal(const char* s, int32_t& value, int32_t& count) {
    value = 0;
    count = 0;
    if (s == nullptr) return false;
    const char* p = s;
    // skipSpaces moves p itself, so the digits start where it stops and count already holds the
    // blanks. Two blanks followed by 42x give value 42 and count 4.
    count = skipSpaces(p);
    if (!isDigitChar(*p)) return false;
    int64_t v = 0;
    bool overflow = false;
    while (isDigitChar(*p)) {
        if (!overflow) {
            v = v * 10 + (*p - '0');
            // v is at most 2147483647 before each step, so the next product and digit fit in 64
            // bits. Once the flag is set, v is left alone while the loop still consumes digits.
            if (v > std::numeric_limits<int32_t>::max()) overflow = true;
        }
        ++p;
        // A run of digits longer than the count can hold stops being counted exactly; such a
        // text is far beyond anything the program reads.
        if (count < std::numeric_limits<int32_t>::max()) ++count;
    }
    if (overflow) {
        value = std::numeric_limits<int32_t>::max();
        return false;
    }
    value = static_cast<int32_t>(v);
    return true;
}

int32_t findCharIndex(const char* s, char c) {
    if (s == nullptr) return 0;
    int32_t i = 0;
    // The terminator also ends the search, so the character at the returned index tells a match
    // from a missing c.
    while (s[i] != '\0' && s[i] != c) {
        if (i == std::numeric_limits<int32_t>::max()) break;
        ++i;
    }
    return i;
}
