#pragma once

// What the document's undo manager needs of the document itself: its canvas colour, its active
// layer and its mask list, and for the records of whole-document changes the few operations
// that put a saved state back.  The document implements it; tests use a small fake.  The
// operations after the first four answer false by default: a document that cannot do one
// makes the record that needs it fail, which empties the undo lists.

#include <cstdint>
#include <memory>

#include "base/records.h"

class CLayerData;
class CLayerMngr;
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

    // The whole document turned by 90 degrees, to the right or to the left.
    virtual bool doRot90(bool right) {
        (void)right;
        return false;
    }
    // lm installed as the document's layer list for a paper of w x h (the undo manager then acts
    // on it); lm receives the list taken out.  False, lm kept, when the document cannot.
    virtual bool __replaceLayerMngr(int32_t w, int32_t h, std::unique_ptr<CLayerMngr>& lm) {
        (void)w;
        (void)h;
        (void)lm;
        return false;
    }
    // The same for the mask list.
    virtual bool __replaceMaskMngr(int32_t w, int32_t h, std::unique_ptr<CMaskMngr>& mm) {
        (void)w;
        (void)h;
        (void)mm;
        return false;
    }
    // Every mask's position reduced by pos and its thumbnail rebuilt.
    virtual bool moveMask(const sPos& pos) {
        (void)pos;
        return false;
    }
    // Mask midx's position reduced by ofs and its thumbnail rebuilt; the marching ants rebuilt
    // only with ants.
    virtual bool moveSelect(int32_t midx, const sPos& ofs, bool ants) {
        (void)midx;
        (void)ofs;
        (void)ants;
        return false;
    }
    // The mask switches set (editing limited by the mask, its outline shown) and the marching
    // ants rebuilt for the paper.
    virtual void updateAnts(bool enb, bool vis) {
        (void)enb;
        (void)vis;
    }
    // One mask switch set, recorded only with undo; the switch as it is afterwards.
    virtual bool eventMaskVisible(bool sw, bool undo) {
        (void)undo;
        (void)sw;
        return false;
    }
    virtual bool eventMaskEnable(bool sw, bool undo) {
        (void)undo;
        (void)sw;
        return false;
    }
};
