#pragma once

// What an undo record needs of a document's layer list: to walk its layers in order.  The
// layer list implements it; tests use a plain vector of layers.

#include <cstdint>

class CLayerData;

class IUndoLayerList {
  public:
    virtual ~IUndoLayerList() = default;
    // The number of layers.
    virtual int32_t getLayerCount() const = 0;
    // The layer at idx (0 is the bottom layer); nullptr for an invalid index.
    virtual CLayerData* getUndoLayer(int32_t idx) = 0;
};
