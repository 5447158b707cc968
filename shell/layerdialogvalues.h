#pragma once

// The records the layer dialogs fill from a layer (or a mask) and give back on OK.

#include <cstdint>
#include <string>

#include "foundation/layermode.h"

// The new layer dialog.  Opaque 0..255; Color: the first fill as 0xAARRGGBB (blue lowest),
// alpha 0 for a transparent fill.
struct TNewLayerValue {
    std::string Name;
    TLayerMode LayerMode = LM_STD;
    int32_t Opaque = 255;
    uint32_t Color = 0;
};

// The layer properties dialog.  X, Y: the top left of the document's visible area within the
// layer's stored image; Crop: what lies outside the visible area is deleted; Opaque and
// DitherDensity 0..255.
struct TLayerOptionValue {
    int32_t X = 0;
    int32_t Y = 0;
    bool Crop = false;
    std::string Name;
    TLayerMode LayerMode = LM_STD;
    int32_t Opaque = 255;
    bool Dither = false;
    int32_t DitherDensity = 255;
};

// The mask properties dialog: as the layer's, for a mask.
struct TMaskOptionValue {
    int32_t X = 0;
    int32_t Y = 0;
    bool Crop = false;
    std::string Name;
};
