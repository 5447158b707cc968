// The document's layer list and mask list replaced as a whole (canvas resize, crop, resolution
// change, and the undo of each).

#include <memory>
#include <utility>

#include "document/paper.h"

bool TPaper::__replaceLayerMngr(int32_t w, int32_t h, std::unique_ptr<CLayerMngr>& lm) {
    if (!lm) return false;
    std::swap(m_lists.layerMngr, lm);
    if (m_lists.undoMngrEx) m_lists.undoMngrEx->__replaceOwner(m_lists.layerMngr.get());
    changePaperSize(nullptr, w, h);
    return true;
}

bool TPaper::__replaceMaskMngr(int32_t w, int32_t h, std::unique_ptr<CMaskMngr>& mm) {
    if (!mm) return false;
    std::swap(m_lists.maskMngr, mm);
    updateMaskPreview();
    if (mm && mm->hasAnts()) m_lists.maskMngr->createAnts({w, h}, -1);
    if (mm) mm->deleteAnts();
    return true;
}
