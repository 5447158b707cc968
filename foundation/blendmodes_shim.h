#pragma once

// The filters' blend modes, in the order of the blend-mode drop-downs. They index the filters'
// blend table. This belongs with the paint parameters; it stays here until that unit exists.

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
