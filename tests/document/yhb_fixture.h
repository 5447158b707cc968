#pragma once

// Builds ".yhb" files for the loader's tests and fuzz seeds: a header, layers with their pixel
// blocks, and an event part at the end.

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytebuffer.h"

namespace yhbfix {

using Bytes = std::vector<uint8_t>;

struct Layer {
    uint8_t mode = 3;  // LM_STD
    uint8_t opacity = 255;
    uint8_t visible = 1;
    Bytes data;  // the run-coded pixels
};

struct File {
    std::string magic = "YHB2";
    uint32_t storage = 0;
    int32_t width = 3;
    int32_t height = 2;
    uint32_t canvas = 0x00FFFFFF;
    uint8_t active = 0;
    uint8_t noEventAdd = 0;
    std::vector<Layer> layers;
    // The highest index written; -1: layers.size() - 1.
    int32_t maxLayer = -1;
    Bytes events;
    // The event length written; -1: events.size().
    int64_t eventLength = -1;
};

inline Bytes build(const File& f) {
    ByteWriter w;
    for (const char c : f.magic) w.u16(uint16_t(uint8_t(c)));
    w.u32(f.storage);
    w.i32(f.width);
    w.i32(f.height);
    w.u32(f.canvas);
    w.u8(uint8_t(f.maxLayer >= 0 ? f.maxLayer : int32_t(f.layers.size()) - 1));
    w.u8(f.active);
    w.u8(f.noEventAdd);
    w.u32(uint32_t(f.eventLength >= 0 ? f.eventLength : int64_t(f.events.size())));
    w.u32(0);
    for (const Layer& l : f.layers) {
        w.u8(l.mode);
        w.u8(l.opacity);
        w.u8(l.visible);
        w.u32(0);
        w.u32(uint32_t(l.data.size()));
        w.bytes(l.data.data(), l.data.size());
    }
    w.bytes(f.events.data(), f.events.size());
    return w.data();
}

}  // namespace yhbfix
