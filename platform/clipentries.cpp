/*
 * Keeps one entry per format, holding either data or a callback that can still make it. Announcing
 * and setting each clear the other half, and the first read turns a callback into data.
 */
#include "platform/clipentries.h"

#include <utility>

namespace platform {

void ClipEntries::announce(ClipFormat format, ClipRenderFn render) {
    Entry& e = m_formats[format];
    e.data.reset();
    e.render = std::move(render);
}

void ClipEntries::set(ClipFormat format, HGlobal data) {
    Entry& e = m_formats[format];
    e.data = std::move(data);
    e.render = nullptr;
}

const GlobalBlock* ClipEntries::get(ClipFormat format) {
    auto it = m_formats.find(format);
    if (it == m_formats.end()) return nullptr;
    Entry& e = it->second;
    if (!e.data && e.render) {
        // The callback is taken out before it runs, so a nested request for the same format
        // returns null instead of recursing, and a failed render is not tried again.
        ClipRenderFn render = std::move(e.render);
        e.render = nullptr;
        ++m_renders;
        e.data = render(format);
    }
    return e.data.get();
}

std::vector<ClipFormat> ClipEntries::formats() const {
    std::vector<ClipFormat> out;
    out.reserve(m_formats.size());
    for (const auto& [format, entry] : m_formats) out.push_back(format);
    return out;
}

void ClipEntries::dropRenderers() {
    for (auto& [format, entry] : m_formats) entry.render = nullptr;
}

}  // namespace platform
