/*
 * Converts text between UTF-8, UTF-16 and code page 932. The UTF-16 pair is plain arithmetic on
 * code points, while the code page pair goes through iconv, with a descriptor opened for the call
 * and closed when it returns. No conversion reports an error to its caller: what cannot be
 * converted is replaced by U+FFFD, or by a question mark when the target is the code page.
 */
#include "platform/textconv.h"

#include <iconv.h>

#include <cstdint>

namespace platform {

namespace {

// The next code point of UTF-8 text at i (moved past it); U+FFFD for a broken sequence.
char32_t nextCodePoint(const std::string& s, size_t& i) {
    // Read as unsigned, because a plain char may be negative and would spoil the comparisons and
    // shifts.
    const auto byte = [&s](size_t k) { return uint8_t(s[k]); };
    const uint8_t b0 = byte(i);
    size_t n = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        n = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + n >= s.size()) {
        // The sequence is cut off by the end of the text.
        i = s.size();
        return 0xFFFD;
    }
    for (size_t k = 1; k <= n; ++k) {
        const uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            // Stops at the offending byte without consuming it, so it starts the next sequence: C3
            // 41 gives U+FFFD and then the letter A.
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += n + 1;
    // The smallest code point that needs n continuation bytes. Longer spellings than necessary are
    // refused: C0 80 decodes to 0, below 0x80, and becomes U+FFFD, as do surrogates.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

// Does no checking of its own; callers pass valid code points, with surrogates already replaced.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// One conversion descriptor for the life of a call.
class CIconv {
  public:
    CIconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~CIconv() {
        if (ok()) iconv_close(m_cd);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    // Converts in whole; false when any byte cannot be converted.
    bool convert(const std::string& in, std::string& out) {
        // Puts the descriptor back into its initial state, as it is used for many conversions in a
        // row, some of which may have failed midway.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        out.clear();
        std::string src = in;
        char* ip = src.data();
        size_t il = src.size();
        char buf[64];
        while (il > 0) {
            char* op = buf;
            size_t ol = sizeof buf;
            const size_t r = iconv(m_cd, &ip, &il, &op, &ol);
            out.append(buf, size_t(op - buf));
            // An error after some output may just mean that buf is full, so the loop goes on; a
            // real error comes back in the next round with nothing written. On false, out may hold
            // a partial result.
            if (r == size_t(-1) && op == buf) return false;
        }
        char* op = buf;
        size_t ol = sizeof buf;
        // A call without input writes whatever closing sequence the target encoding needs.
        iconv(m_cd, nullptr, nullptr, &op, &ol);
        out.append(buf, size_t(op - buf));
        return true;
    }

  private:
    iconv_t m_cd;
};

}  // namespace

std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for any input, since no sequence yields more UTF-16 units than it has bytes.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char32_t cp = nextCodePoint(text, i);
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600, which splits into D83D and DE00.
            out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

std::string utf16ToUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form.
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }
    return out;
}

std::string utf8ToAnsi(const std::string& text, size_t maxChars, size_t maxBytes) {
    CIconv cv("CP932", "UTF-8");
    std::string out;
    size_t chars = 0;
    size_t i = 0;
    while (i < text.size() && chars < maxChars) {
        const char32_t cp = nextCodePoint(text, i);
        std::string one;
        appendUtf8(one, cp);
        std::string conv;
        // Without a usable descriptor ASCII still passes unchanged.
        if (!cv.ok() || !cv.convert(one, conv) || conv.empty()) conv = cp < 0x80 ? one : "?";
        // Checked per whole character, so a two-byte character is never split: with maxBytes 3,
        // two of them give 2 bytes.
        if (out.size() + conv.size() > maxBytes) break;
        out += conv;
        ++chars;
    }
    return out;
}

std::string ansiToUtf8(const std::string& ansi) {
    CIconv cv("UTF-8", "CP932");
    std::string out;
    if (cv.ok() && cv.convert(ansi, out)) return out;
    // Byte by byte: what cannot be decoded becomes U+FFFD, ASCII stays.
    out.clear();
    size_t i = 0;
    while (i < ansi.size()) {
        const uint8_t b = uint8_t(ansi[i]);
        std::string conv;
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        // A lead byte at the very end has no partner and is tried alone.
        const size_t n = lead && i + 1 < ansi.size() ? 2 : 1;
        if (cv.ok() && cv.convert(ansi.substr(i, n), conv) && !conv.empty()) {
            out += conv;
        } else {
            appendUtf8(out, b < 0x80 ? char32_t(b) : char32_t(0xFFFD));
        }
        i += n;
    }
    return out;
}

}  // namespace platform
