#pragma once

// What the pen state, the renderers and the stroke managers read of the document a stroke
// paints on (`TPaper`).  The defaults answer for a document without layers.

#include <cstdint>

#include "base/records.h"

class CBlockVMTC;
class CPenShapeObj;

class IStrokePaper {
  public:
    virtual ~IStrokePaper() = default;
    // The initial fill colour of the blend mode of layer idx (getLayerModeBgColor), a BGRA
    // word; the default fill colour when idx names no layer.
    virtual uint32_t layerModeBgColor(int32_t idx) const = 0;
    // A pixel of layer idx's image into a paper pixel (minus the layer's view position), and a
    // paper pixel or point into the layer's image (plus it).  An index naming no layer leaves
    // the point as it is.
    virtual void convLayerPosToVramPos(int32_t idx, TPoint& pos) const = 0;
    virtual void convVramPosToLayerPos(int32_t idx, TPoint& pos) const = 0;
    virtual void convVramPosToLayerPos(int32_t idx, float& x, float& y) const = 0;

    // The active layer, and the highest layer index (count - 1).
    virtual int32_t ActiveLayer() const { return -1; }
    virtual int32_t MaxLayer() const { return -1; }
    // The image of layer idx; nullptr when it has none.
    virtual CBlockVMTC* strokeLayerImage(int32_t idx) const {
        (void)idx;
        return nullptr;
    }
    // An event file plays in the document's window; the pen-tip preset it plays with (nullptr
    // when none).
    virtual bool isEventPlaying() const { return false; }
    virtual CPenShapeObj* getPlayPenShapeObj() const { return nullptr; }
    // The version of the event stream being recorded or played; 255 (newer than any) when the
    // document has none.
    virtual int32_t getEventFileVersion() const { return 255; }
};
