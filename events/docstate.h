#pragma once

// What the event recorder needs of its document's layers beyond the paint state (which it
// reads through events/paintstate.h).  The document implements IEvDocLayers; tests implement
// it with plain values.

#include <cstdint>

#include "base/records.h"
#include "foundation/docenums.h"

// The attributes of one layer as the layer attribute packets store them.
struct SEvLayerAttr {
    uint8_t mode = 0;  // TLayerMode
    uint8_t trans = 255;
    bool visible = true;
    bool maskProtected = false;  // transparency protected
    bool clipping = false;       // clipped to the layer below
    bool dither = false;         // dithering enabled
};

class IEvDocLayers {
  public:
    virtual ~IEvDocLayers() = default;
    // The image size of layer idx; false when there is no such layer.
    virtual bool getLayerSize(int32_t idx, sSize& size) const = 0;
    // The current attributes of layer idx; false when there is no such layer.
    virtual bool getLayerAttr(int32_t idx, SEvLayerAttr& attr) const = 0;
};
