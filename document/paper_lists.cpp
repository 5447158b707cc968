// The document's layer list and mask list replaced as a whole (canvas resize, crop, resolution
// change, and the undo of each).

#include <memory>
#include <utility>

#include "document/paper.h"

bool TPaper::__replaceLayerMngr(int32_t w, int32_t h, std::unique_ptr<CLayerMngr>& lm) {
    if (!lm) return false;
    std::swap(layerMngr, lm);
    if (undoMngrEx) undoMngrEx->__replaceOwner(layerMngr.get());
    changePaperSize(nullptr, w, h);
    return true;
}

bool TPaper::__replaceMaskMngr(int32_t w, int32_t h, std::unique_ptr<CMaskMngr>& mm) {
    if (!mm) return false;
    std::swap(maskMngr, mm);
    updateMaskPreview();
    if (mm && mm->hasAnts()) maskMngr->createAnts({w, h}, -1);
    if (mm) mm->deleteAnts();
    return true;
}
