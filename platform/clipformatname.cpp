/*
 * Hands out ids for format names from one process-wide table, which has no lock.
 */
#include "platform/clipformatname.h"

#include <map>

namespace platform {

namespace {

std::map<std::string, ClipFormat>& registeredFormats() {
    static std::map<std::string, ClipFormat> ids;
    return ids;
}

}  // namespace

ClipFormat registerClipFormat(const std::string& name) {
    std::map<std::string, ClipFormat>& ids = registeredFormats();
    auto it = ids.find(name);
    if (it != ids.end()) return it->second;
    // Entries are never removed, so the table size gives the next unused id: the first name gets
    // 0xC000, the third 0xC002.
    const ClipFormat id = ClipFormat(0xC000 + ids.size());
    ids.emplace(name, id);
    return id;
}

std::string clipFormatName(ClipFormat format) {
    // The table is keyed by name, so finding an id means walking it.
    for (const auto& [name, id] : registeredFormats())
        if (id == format) return name;
    return std::string();
}

}  // namespace platform
