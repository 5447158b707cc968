#pragma once

// The built-in icons of the paint modes: 32 x 32 opaque pictures that the paint parameters show
// as the default icon of a brush.  The icon table has one slot per draw mode (DM_PEN 0 ..
// DM_LIGHTEN 8), the second blur (4) sharing the image of the blur (2); the extra table holds
// the spread brush's icon.  The pictures are drawn in code on first use and live as long as
// the program.

#include <cstdint>

class TMTC;

constexpr int32_t kBuiltinIconSide = 32;
constexpr int32_t kBuiltinIconCount = 9;

// The icon of a draw mode (index masked with 0x7F) for 0..8, else nullptr.
const TMTC* getBuiltinIcon(uint8_t index);
// The extra icon for index 0 (masked with 0x7F), else nullptr.
const TMTC* getBuiltinIconExtra(uint8_t index);
