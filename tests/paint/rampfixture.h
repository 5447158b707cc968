#pragma once

// Ramps built stop by stop for the gradient tests.

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "foundation/colormath.h"
#include "paint/gradobj.h"

// One stop: R, G, B, the kind byte, the width and the opacity.
struct SStop {
    uint8_t r, g, b, kind;
    int32_t width;
    uint8_t opaque;
};

// A ramp of the given stops at slots 0, 1, ...; refreshed when refresh is set.
inline std::unique_ptr<CColorSlotGroup> makeRamp(std::initializer_list<SStop> stops,
                                                 bool refresh = true) {
    auto ramp = std::make_unique<CColorSlotGroup>(4);
    int32_t i = 0;
    for (const SStop& s : stops)
        ramp->setColor(i++, sRGBA{s.r, s.g, s.b, s.kind}, s.width, s.opaque);
    if (refresh) ramp->refresh();
    return ramp;
}

// The red byte runs 0 to 255 and the opacity 255 to 0: position n (16.16) gives
// R = floor(255 n / 65536) and opacity 255 + floor(-255 n / 65536).
inline std::unique_ptr<CColorSlotGroup> rampUp() {
    return makeRamp({{0, 0, 0, 255, 0x10000, 255}, {255, 0, 0, 255, 0x10000, 0}});
}
