#pragma once

// The paint parameters.  So far only the blend modes are here: the filters' blend modes, in
// the order of the blend-mode drop-downs, which index the filters' blend table.

#include <cstdint>

enum TBlendMode : uint8_t {
    bmStandard,
    bmLighten,
    bmScreen,
    bmDodge,
    bmDodgeLinear,
    bmDarken,
    bmMultiple,
    bmBurn,
    bmBurnLinear,
    bmBurnLinearNega,
    bmOverlay,
    bmSoftlight,
    bmHardlight,
    bmVividlight,
    bmLinearlight,
    bmPinlight,
    bmDifference,
    bmExclusion,
    bmHue,
    bmSaturation,
    bmColor,
    bmLuminosity,
};

inline constexpr int32_t kBlendModeCount = 22;
