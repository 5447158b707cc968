#pragma once

// The test picture of the image benchmarks: smooth areas, edges and some noise, the same
// pixels in every program so their figures compare.

#include <cstdint>
#include <memory>

#include "foundation/tmtc.h"

namespace benchpic {

// A side x side picture; opaque, or with an alpha that rises across the picture outside a disc.
inline std::unique_ptr<TMTC> makePicture(int side, bool opaque) {
    auto t = std::make_unique<TMTC>(side, side);
    uint32_t seed = 12345;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = int((seed >> 16) & 7);
            uint8_t* p = t->seek(x, y);
            const bool disc = ((x - 2048) * (x - 2048) + (y - 1500) * (y - 1500)) < 900000;
            p[0] = uint8_t(x / 16 + noise);
            p[1] = uint8_t(disc ? 220 : y / 16);
            p[2] = uint8_t(((x >> 5) ^ (y >> 5)) & 1 ? 180 : 40 + noise);
            p[3] = opaque ? 255 : uint8_t(disc ? 255 : 128 + (x >> 5));
        }
    }
    return t;
}

}  // namespace benchpic
