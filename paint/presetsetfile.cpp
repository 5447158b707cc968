#include "paint/presetsetfile.h"

#include <cstdio>
#include <cstring>

#include "base/appprofile.h"
#include "foundation/helpers.h"
#include "platform/filesystem.h"

namespace {

// No set file comes near this; a larger file is not read.
constexpr uint64_t cMaxSetFileBytes = 64u << 20;

bool isTag(const uint8_t* p, const char (&tag)[4]) {
    return std::memcmp(p, tag, 4) == 0;
}

}  // namespace

int32_t readSetFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    switch (platform::readWholeFile(path, bytes, cMaxSetFileBytes)) {
        case platform::ReadFileResult::Ok:
            return cGsOK;
        case platform::ReadFileResult::Missing:
            return cGsNoFile;
        default:
            return cGsCannotOpen;
    }
}

int32_t readSetFileHeader(ByteReader& r, const char (&tag)[4], std::span<const uint8_t>& body) {
    const std::span<const uint8_t> b = r.view(cSetHeaderBytes);
    if (b.empty()) return cGsShortRead;
    if (!isTag(b.data(), tag)) return cGsWrongTag;
    if (loadLE32(b.data() + 4) != cSetHeaderBodyBytes) return cGsWrongSize;
    body = b.subspan(8);
    return cGsOK;
}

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
        if (isTag(lead.data(), tag)) {
            r.seek(start);
            loaded = readItem(r, extra);
        }
        if (loaded) {
            --wanted;
            continue;
        }
        const uint64_t next = start + 8 + size + extra;
        if (next > r.size() || !r.seek(size_t(next))) return cGsChunkTooLarge;
    }
    return cGsOK;
}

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
    if (findDefaultSetFile(file, folder, p.presetPath, p.appPath, name) && load(file)) return true;
    const bool made = make && build();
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
