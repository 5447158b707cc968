#pragma once

// The identity of a window as the platform stand-ins see it: an opaque window handle.  0 is no
// window.

#include <cstdint>

namespace platform {

using WindowId = uintptr_t;
constexpr WindowId kNoWindow = 0;

}  // namespace platform
