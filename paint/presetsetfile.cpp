/*
 * Supplies the steps that preset set files share, whatever kind of item they hold. Reading goes
 * from readSetFileBytes through readSetFileHeader to readSetItems, which walks the tagged chunks
 * and hands the matching ones to the caller's reader. Writing runs through saveSetFile, which
 * builds the whole file in memory and touches the disk only when the caller's writer succeeds.
 * Failures in both directions come back as cGs codes, which setLoadFailedText can turn into a
 * message.
 */
#include "paint/presetsetfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/appprofile.h"
#include "foundation/helpers.h"
#include "platform/filesystem.h"
#include "platform/textconv.h"

namespace {

// No set file comes near this; a larger file is not read.
constexpr uint64_t cMaxSetFileBytes = 64u << 20;

// The longest name written, in UTF-16 units.
constexpr size_t cMaxNameUnits = 0x7FFF;

}  // namespace

std::string decodeSetName(const std::string& bytes, bool utf16) {
    if (utf16) {
        std::u16string units;
        // Takes the bytes in pairs, low byte first, so 0x41 0x00 becomes 'A'. An odd last byte is
        // ignored, and a zero unit ends the name.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const char16_t u = char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
            if (u == 0) break;
            units.push_back(u);
        }
        return platform::utf16ToUtf8(units);
    }
    return platform::ansiToUtf8(bytes.substr(0, bytes.find('\0')));
}

std::string encodeSetName(const std::string& name) {
    const std::u16string units = platform::utf8ToUtf16(name);
    // The cap of 0x7FFF units makes at most 65534 bytes, which still fits the uint16_t length that
    // readSetItemNameBytes takes. No terminator is added.
    const size_t n = std::min(units.size(), cMaxNameUnits);
    std::string bytes(2 * n, '\0');
    for (size_t i = 0; i < n; ++i) {
        bytes[2 * i] = char(units[i] & 0xFF);
        bytes[2 * i + 1] = char(units[i] >> 8);
    }
    return bytes;
}

int32_t readSetFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    switch (platform::readWholeFile(path, bytes, cMaxSetFileBytes)) {
        case platform::ReadFileResult::Ok:
            return cGsOK;
        case platform::ReadFileResult::Missing:
            return cGsNoFile;
        // Covers every result other than Ok and Missing, a file over the size limit among them.
        default:
            return cGsCannotOpen;
    }
}

int32_t readSetFileHeader(ByteReader& r, const char (&tag)[4], std::span<const uint8_t>& body) {
    const std::span<const uint8_t> b = r.view(cSetHeaderBytes);
    if (b.empty()) return cGsShortRead;
    if (!isSetTag(b.data(), tag)) return cGsWrongTag;
    // The size field must match exactly; a longer header body is refused too, not skipped.
    if (loadLE32(b.data() + 4) != cSetHeaderBodyBytes) return cGsWrongSize;
    body = b.subspan(8);
    return cGsOK;
}

// Reads until wanted items have loaded or the data ends. Running out of data early still returns
// cGsOK, so the caller has to compare the number loaded with the number it wanted.
int32_t readSetItems(ByteReader& r, int32_t wanted, const char (&tag)[4],
                     const SetItemReader& readItem) {
    while (wanted > 0 && r.remaining() > 0) {
        const size_t start = r.pos();
        const std::span<const uint8_t> lead = r.view(8);
        if (lead.empty()) return cGsShortRead;
        const uint64_t size = loadLE32(lead.data() + 4);
        if (size > r.remaining()) return cGsChunkTooLarge;
        uint64_t extra = 0;
        bool loaded = false;
        if (isSetTag(lead.data(), tag)) {
            // readItem starts at the chunk's tag, so the eight lead bytes just viewed are given
            // back to it.
            r.seek(start);
            loaded = readItem(r, extra);
        }
        if (loaded) {
            --wanted;
            continue;
        }
        // A chunk with another tag, or one that readItem refused, is stepped over from its start,
        // wherever readItem stopped: start 100 with size 40 and extra 0 leads to 148. The 64-bit
        // sum cannot wrap, and it passes start by at least 8, so the loop always advances.
        const uint64_t next = start + 8 + size + extra;
        if (next > r.size() || !r.seek(size_t(next))) return cGsChunkTooLarge;
    }
    return cGsOK;
}

// file and folder are overwritten as the candidates are tried. On false they hold the last one,
// under appPath.
bool findDefaultSetFile(std::string& file, std::string& folder, const std::string& presetPath,
                        const std::string& appPath, const char* name) {
    if (platform::fileExists(file)) return true;
    file = joinPath(folder, name);
    if (platform::fileExists(file)) return true;
    for (const std::string* base : {&presetPath, &appPath}) {
        folder = joinPath(*base, "preset");
        file = joinPath(folder, name);
        if (platform::fileExists(file)) return true;
    }
    return false;
}

bool loadDefaultSet(std::string& file, std::string& folder, const char* name, bool make,
                    const std::function<bool(const std::string&)>& load,
                    const std::function<bool()>& build, const std::function<void()>& forget) {
    const CAppProfile& p = AppProfile();
    // Only the first file found is loaded; if that fails, the later folders are not tried.
    if (findDefaultSetFile(file, folder, p.presetPath, p.appPath, name) && load(file)) return true;
    const bool made = make && build();
    // Cleared even when build succeeded, because a built-in list belongs to no file.
    file.clear();
    forget();
    return made;
}

std::string setLoadFailedText(const char* kind, int32_t code) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%sの読み込みに失敗しました! (err=%d)", kind, int(code));
    return buf;
}

std::string setShortfallText(int32_t missing, const char* kind) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d個の%sが読み込めませんでした！", int(missing), kind);
    return buf;
}

bool isSetTag(const uint8_t* p, const char (&tag)[4]) {
    return std::memcmp(p, tag, 4) == 0;
}

int32_t readSetItemNameBytes(ByteReader& r, uint32_t rest, uint16_t nameLength, std::string& name) {
    // Checked before the subtraction below, which is unsigned and would wrap. With rest 12 and
    // nameLength 10, two bytes are skipped after the name.
    if (nameLength > rest) return cGsItemTooShort;
    std::string bytes(nameLength, '\0');
    if (!r.bytes(bytes.data(), bytes.size())) return cGsShortRead;
    if (!r.skip(rest - nameLength)) return cGsShortRead;
    name = std::move(bytes);
    return cGsOK;
}

uint32_t writeSetItemLead(ByteWriter& w, const char (&tag)[4], uint32_t bodyBytes) {
    // A body of 10 bytes needs 2 more and one of 12 needs none, which is what the outer % 4 is
    // for. The size written includes the padding, but the padding bytes are left to the caller,
    // who gets their number back.
    const uint32_t padding = (4 - bodyBytes % 4) % 4;
    w.bytes(tag, 4);
    w.u32(bodyBytes + padding);
    return padding;
}

int32_t writeSetItems(
    ByteWriter& w, int32_t count, int32_t current,
    const std::function<bool(ByteWriter& items, int32_t i)>& writeItem,
    const std::function<void(ByteWriter& w, int32_t written, int32_t current)>& writeHeader) {
    // Items are collected in their own buffer because the header comes first and needs the number
    // that were really written.
    ByteWriter items;
    int32_t written = 0;
    for (int32_t i = 0; i < count && written < UINT16_MAX; ++i) {
        if (writeItem(items, i)) ++written;
    }
    if (written == 0) return cGsNothing;
    // Skipped items can leave current past the end, so it is held to -1..written - 1.
    writeHeader(w, written, std::clamp(current, -1, written - 1));
    w.bytes(items.data().data(), items.size());
    return cGsOK;
}

int32_t saveSetFile(const std::string& path, const std::function<int32_t(ByteWriter& w)>& write) {
    ByteWriter w;
    if (const int32_t code = write(w); code != cGsOK) return code;
    return platform::writeFileAtomic(path, w.data()) ? cGsOK : cGsShortWrite;
}
