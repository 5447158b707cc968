/*
 * Turns a memory store into lines of text and back. Writing walks the sorted keys and escapes
 * paths, names and strings, so that the line and layout characters the reader splits on never
 * occur inside them. Reading checks the header, then takes one line at a time, with the latest key
 * line deciding where the value lines after it go. A line that cannot be decoded, or that the
 * store refuses, is counted and skipped without ending the read. The escaping and unescaping
 * functions must change together, as must the kind words on both sides.
 */
#include "platform/settingstext.h"

#include <string_view>

namespace platform {

namespace {

constexpr std::string_view kHeader = "LOOMSTEAD settings 1";
constexpr char kHex[] = "0123456789ABCDEF";

// Takes both cases although putHexByte writes capitals only, so digits typed by hand in small
// letters are read too. Callers test for -1 before combining digits.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void putHexByte(std::string& out, uint8_t b) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
}

// The length of the valid UTF-8 character at s[i] (2 to 4 bytes; no overlong forms, no
// surrogates, nothing above U+10FFFF) with its code point in cp; 0 when there is none.
size_t utf8Char(std::string_view s, size_t i, uint32_t& cp) {
    // The caller passes an i inside s and deals with bytes below 0x80 itself, since ASCII gives 0
    // here just as a stray byte does. When the result is 0, cp may hold a partial value and must
    // not be used.
    const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = at(i);
    size_t n = 0;
    uint32_t min = 0;
    // Lead bytes 0xC0 and 0xC1 could only begin overlong forms, and those above 0xF4 only code
    // points past U+10FFFF, so they fall through to 0.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() - i < n) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((at(i + k) & 0xC0) != 0x80) return 0;
        // Each further byte adds six bits: EF BC AD gives 0xF, then 0x3FC, then 0xFF2D.
        cp = (cp << 6) | (at(i + k) & 0x3F);
    }
    // The lead byte alone does not rule out every bad form: E0 80 AF decodes to 0x2F, below the
    // minimum of 0x800, and ED A0 80 to the surrogate 0xD800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// Characters that show nothing or break lines in an editor.
bool invisible(uint32_t cp) {
    return (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF;
}

void putEscaped(std::string& out, std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            // '%' is escaped so that a literal one is not read as the start of an escape, and '='
            // because the first one in a line ends the name. A space is escaped only as the last
            // character: "a b " becomes "a b%20".
            const bool escape =
                c < 0x20 || c == 0x7F || c == '%' || c == '=' || (c == ' ' && i + 1 == s.size());
            if (escape) {
                out += '%';
                putHexByte(out, c);
            } else {
                out += char(c);
            }
            ++i;
            continue;
        }
        uint32_t cp = 0;
        const size_t n = utf8Char(s, i, cp);
        if (n != 0 && !invisible(cp)) {
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        // One escaped byte of a stray byte, every byte of an invisible character.
        for (const size_t end = i + (n == 0 ? 1 : n); i < end; ++i) {
            out += '%';
            putHexByte(out, static_cast<uint8_t>(s[i]));
        }
    }
}

// Undoes putEscaped; false when s holds what it never writes: a control character, DEL, '=',
// a '%' without two hexadecimal digits or a byte outside a valid UTF-8 character.
bool getEscaped(std::string_view s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '%') {
            // The '%' and its two digits need three characters, so this keeps both lookups inside
            // s.
            if (s.size() - i < 3) return false;
            const int hi = hexDigit(s[i + 1]);
            const int lo = hexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) return false;
            // "%3D" gives 3 * 16 + 13 = 61, which is '='. Decoded bytes are not checked again
            // here; a control character that reaches a key path this way is refused by the store's
            // keyRecord.
            out += char(hi * 16 + lo);
            i += 3;
        } else if (c < 0x80) {
            if (c < 0x20 || c == 0x7F || c == '=') return false;
            out += char(c);
            ++i;
        } else {
            uint32_t cp = 0;
            const size_t n = utf8Char(s, i, cp);
            if (n == 0) return false;
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return true;
}

bool getDword(std::string_view s, uint32_t& v) {
    // Exactly eight digits fill the 32 bits, so the shifts below lose nothing.
    if (s.size() != 8) return false;
    v = 0;
    for (const char c : s) {
        const int d = hexDigit(c);
        if (d < 0) return false;
        v = (v << 4) | uint32_t(d);
    }
    return true;
}

bool getBinary(std::string_view s, std::vector<uint8_t>& bytes) {
    // Each byte takes two digits, and this keeps s[i + 1] in range. Empty data passes and gives an
    // empty block.
    if (s.size() % 2 != 0) return false;
    bytes.clear();
    bytes.reserve(s.size() / 2);
    for (size_t i = 0; i < s.size(); i += 2) {
        const int hi = hexDigit(s[i]);
        const int lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes.push_back(uint8_t(hi * 16 + lo));
    }
    return true;
}

// These words are what getValueLine compares against; a new kind needs its word in both places and
// a data case in formatSettingsText.
const char* kindWord(SettingKind kind) {
    switch (kind) {
        case SettingKind::Dword:
            return "dword";
        case SettingKind::String:
            return "string";
        case SettingKind::Binary:
            return "binary";
    }
    return "";
}

// A value line: kind, space, escaped name, '=', data.
bool getValueLine(std::string_view line, std::string& name, SettingValue& value) {
    // The caller reuses one value for all lines, so without this reset a string line could carry
    // along the bytes of an earlier binary line.
    value = SettingValue{};
    const size_t space = line.find(' ');
    const size_t eq = line.find('=');
    // In "string face=x" the space is at 6 and the '=' at 11, so the name is the 4 characters from
    // 7. An '=' before the space would make that length wrap round. Later spaces belong to the
    // name, which may also be empty.
    if (space == std::string_view::npos || eq == std::string_view::npos || eq < space) return false;
    const std::string_view kind = line.substr(0, space);
    const std::string_view data = line.substr(eq + 1);
    if (!getEscaped(line.substr(space + 1, eq - space - 1), name)) return false;
    if (kind == "dword") {
        value.kind = SettingKind::Dword;
        return getDword(data, value.dword);
    }
    if (kind == "string") {
        value.kind = SettingKind::String;
        return getEscaped(data, value.text);
    }
    if (kind == "binary") {
        value.kind = SettingKind::Binary;
        return getBinary(data, value.bytes);
    }
    return false;
}

}  // namespace

std::string formatSettingsText(const MemorySettingsStore& store) {
    std::string out(kHeader);
    out += '\n';
    // The map yields a parent before the keys below it, so on reading back a parent is created
    // from its own line and keeps its own spelling, not the one used in a child's path.
    for (const auto& [fold, key] : store.keys()) {
        out += "\n[";
        putEscaped(out, key.path);
        out += "]\n";
        for (const auto& [vfold, entry] : key.values) {
            const SettingValue& v = entry.value;
            out += kindWord(v.kind);
            out += ' ';
            putEscaped(out, entry.name);
            out += '=';
            switch (v.kind) {
                case SettingKind::Dword:
                    // Highest byte first, so 42 is written as 0000002A, the order in which
                    // getDword shifts the digits in.
                    for (int shift = 24; shift >= 0; shift -= 8)
                        putHexByte(out, uint8_t(v.dword >> shift));
                    break;
                case SettingKind::String:
                    putEscaped(out, v.text);
                    break;
                case SettingKind::Binary:
                    for (const uint8_t b : v.bytes) putHexByte(out, b);
                    break;
            }
            out += '\n';
        }
    }
    return out;
}

SettingsTextReport parseSettingsText(std::span<const uint8_t> text, MemorySettingsStore& store) {
    SettingsTextReport report;
    const std::string_view all(reinterpret_cast<const char*>(text.data()), text.size());
    bool first = true;
    // Null until a sound key line has been read, and again after a bad one. The record stays valid
    // while more keys are added, so it can be held from line to line.
    MemorySettingsStore::Key* key = nullptr;
    std::string path;
    std::string name;
    SettingValue value;
    for (size_t pos = 0; pos < all.size();) {
        const size_t end = all.find('\n', pos);
        if (end == std::string_view::npos) {
            // A line without its end is a file cut short: a value there may be cut too.
            if (!first) ++report.ignoredLines;
            break;
        }
        std::string_view line = all.substr(pos, end - pos);
        pos = end + 1;
        // A file that went through a Windows editor.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (first) {
            // The match is exact, and nothing has been added to the store when it fails. A text
            // without any complete line also ends up unrecognised.
            if (line != kHeader) return report;
            report.recognised = true;
            first = false;
            continue;
        }
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // "[]" is the shortest sound key line and names the root. Only the last ']' closes the
            // path, so one inside it needs no escape.
            const bool sound = line.size() >= 2 && line.back() == ']' &&
                               getEscaped(line.substr(1, line.size() - 2), path);
            key = sound ? store.keyRecord(path) : nullptr;
            if (key == nullptr) ++report.ignoredLines;
            continue;
        }
        // The tests run in this order because setValue needs both a key and a decoded value. It
        // can still refuse a name or data above the store's limits, and that line is counted as
        // well.
        if (key == nullptr || !getValueLine(line, name, value) ||
            !store.setValue(*key, name, value))
            ++report.ignoredLines;
    }
    return report;
}

}  // namespace platform
