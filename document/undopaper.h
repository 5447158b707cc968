#pragma once

// What the document's undo manager needs of the document itself: its canvas colour, its active
// layer and its mask list.  The document implements it; tests use a small fake.

#include <cstdint>

class CLayerData;
class CMaskMngr;

class IUndoPaper {
  public:
    virtual ~IUndoPaper() = default;
    // The colour shown under the layers.
    virtual uint32_t getPaperColor() const = 0;
    // Changes the canvas colour (and whatever the document redraws with it).
    virtual bool changePaperColor(uint32_t color) = 0;
    // The active layer; nullptr when the document has none.
    virtual CLayerData* getUndoActiveLayer() = 0;
    // The mask list; nullptr when the document has none.
    virtual CMaskMngr* getUndoMaskMngr() = 0;
};
