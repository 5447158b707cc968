#pragma once

// The display name of a blend mode: the name of the layer mode it blends as.

#include <cstdint>
#include <string>

// s := the display name of the layer mode of blend mode mode (blendModeToLayerMode); a value
// outside the 22 blend modes names the standard mode's layer mode.  True when a name was found.
bool getBlendModeName(uint8_t mode, std::string& s);
