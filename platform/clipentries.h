#pragma once

// The formats a clipboard holds: a data block under each, or a render callback for a format
// announced without data, which is called once, the first time the data is asked for.
//
// A data block is a GlobalBlock owned through HGlobal: handing one to the clipboard passes its
// ownership; the blocks the clipboard gives out stay its own.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform {

using ClipFormat = uint32_t;

// The stand-in of a movable global memory block: a plain owned byte block.
struct GlobalBlock {
    std::vector<uint8_t> bytes;
};
using HGlobal = std::unique_ptr<GlobalBlock>;

// Renders the data of a format announced without data; nullptr when it cannot.
using ClipRenderFn = std::function<HGlobal(ClipFormat format)>;

class ClipEntries {
  public:
    // Announces format without data (its data, if any, dropped).
    void announce(ClipFormat format, ClipRenderFn render);
    // Places data under format, replacing data or a render callback.
    void set(ClipFormat format, HGlobal data);
    // The data of format, rendered first when it was announced; nullptr when there is none.
    // Rendered once: a failed render leaves the format without data.
    const GlobalBlock* get(ClipFormat format);
    bool has(ClipFormat format) const { return m_formats.count(format) != 0; }
    // Every format held or announced, in increasing order.
    std::vector<ClipFormat> formats() const;
    void clear() { m_formats.clear(); }
    // Forgets every render callback (their formats stay, without data): for when whoever
    // announced them is going away.
    void dropRenderers();
    // How many times render callbacks were called.
    int renderCount() const { return m_renders; }

  private:
    struct Entry {
        HGlobal data;
        ClipRenderFn render;
    };
    std::map<ClipFormat, Entry> m_formats;
    int m_renders = 0;
};

}  // namespace platform
