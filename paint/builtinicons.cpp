#include "paint/builtinicons.h"

#include <array>
#include <cmath>
#include <memory>

#include "foundation/tmtc.h"

namespace {

constexpr uint32_t kBack = 0xFFF0F0F0;
constexpr uint32_t kInk = 0xFF202020;
constexpr uint32_t kFrame = 0xFF808080;

// The distance of pixel (x, y)'s centre from the icon's centre.
float fromCentre(int32_t x, int32_t y) {
    const float dx = float(x) + 0.5f - 16.0f;
    const float dy = float(y) + 0.5f - 16.0f;
    return std::sqrt(dx * dx + dy * dy);
}

// Grey level g (0 black .. 255 white) as an opaque pixel word.
uint32_t grey(int32_t g) {
    const uint32_t v = uint32_t(g < 0 ? 0 : g > 255 ? 255 : g);
    return 0xFF000000u | (v << 16) | (v << 8) | v;
}

// The picture of icon kind k at pixel (x, y) inside the frame.
uint32_t picture(int32_t k, int32_t x, int32_t y) {
    const float r = fromCentre(x, y);
    switch (k) {
        case 0:  // pen: a diagonal stroke
            return std::abs(x + y - 31) <= 1 && x > 4 && x < 27 ? kInk : kBack;
        case 1:  // watercolour: a blue disc with a paler rim
            return r < 7.0f ? 0xFF2060D0 : r < 11.0f ? 0xFF80A8F0 : kBack;
        case 2:  // blur: a soft grey disc
            return r < 12.0f ? grey(80 + int32_t(r * 13.0f)) : kBack;
        case 3:  // eraser: a white block with a dark outline
            return (x >= 8 && x <= 23 && y >= 11 && y <= 20)
                       ? ((x == 8 || x == 23 || y == 11 || y == 20) ? kInk : 0xFFFFFFFF)
                       : kBack;
        case 5:  // airbrush: dots inside a disc
            return r < 12.0f && (x % 3 == 0) && (y % 3 == 0) ? kInk : kBack;
        case 6:  // rub pen: a band darkening from left to right
            return y >= 12 && y <= 19 && x >= 4 && x <= 27 ? grey(230 - (x - 4) * 8) : kBack;
        case 7:  // darken: the lower right half dark
            return x + y > 31 ? grey(60) : grey(170);
        case 8:  // lighten: the upper left half white
            return x + y < 31 ? grey(255) : grey(170);
        default:  // spread: lines from the centre
            return r < 13.0f && (x == 16 || y == 16 || x == y || x + y == 31) ? kInk : kBack;
    }
}

std::unique_ptr<TMTC> makeIcon(int32_t k) {
    auto img = std::make_unique<TMTC>(kBuiltinIconSide, kBuiltinIconSide);
    if (!img->isEnable()) return img;
    img->fillAll(kFrame);
    for (int32_t y = 1; y < kBuiltinIconSide - 1; ++y)
        for (int32_t x = 1; x < kBuiltinIconSide - 1; ++x)
            img->fillBox(x, y, 1, 1, picture(k, x, y));
    return img;
}

struct SBuiltinIcons {
    std::unique_ptr<TMTC> extra = makeIcon(9);
    std::array<std::unique_ptr<TMTC>, kBuiltinIconCount> own;
    std::array<const TMTC*, kBuiltinIconCount> slots{};

    SBuiltinIcons() {
        for (int32_t k = 0; k < kBuiltinIconCount; ++k) {
            if (k == 4) continue;  // the second blur shows the blur's image
            own[size_t(k)] = makeIcon(k);
            slots[size_t(k)] = own[size_t(k)].get();
        }
        slots[4] = slots[2];
    }
};

const SBuiltinIcons& icons() {
    static const SBuiltinIcons all;
    return all;
}

}  // namespace

const TMTC* getBuiltinIcon(uint8_t index) {
    const uint8_t i = index & 0x7F;
    return i < kBuiltinIconCount ? icons().slots[i] : nullptr;
}

const TMTC* getBuiltinIconExtra(uint8_t index) {
    return (index & 0x7F) == 0 ? icons().extra.get() : nullptr;
}
