// The document's stroke entries and paint levels: which engine generation draws the strokes,
// the stroke managers of levels 4 and 5, and the begin, add and end of a stroke at each level.

#include "document/paper.h"
#include "paint/stroke.h"

// ---- managers and renderers ----

IPaperPenRender* TPaper::getActivePenRender() const {
    if (m_ownerDW != nullptr && m_ownerDW->eventPlaying()) return m_ownerDW->playPenRender();
    return m_app != nullptr ? m_app->FpenRender() : nullptr;
}

IPaperPenRender* TPaper::getActivePenRender5() const {
    if (m_ownerDW != nullptr && m_ownerDW->eventPlaying()) return m_ownerDW->playPenRender5();
    return m_app != nullptr ? m_app->FPenRender5() : nullptr;
}

bool TPaper::isUsingAlphaPaint(const TStroke& stroke) const {
    switch (actPaintLevel) {
        case PAINT_LEVEL_pV1:
        case PAINT_LEVEL_pV2:
            return stroke.m_drawMode == DM_PEN || stroke.m_drawMode == DM_BLUR2;
        case PAINT_LEVEL_pV4: {
            const IPaperPenRender* r = getActivePenRender();
            return r != nullptr && r->isEnbRender1();
        }
        case PAINT_LEVEL_pV5: {
            const IPaperPenRender* r = getActivePenRender5();
            return r != nullptr && r->isEnbRender1();
        }
    }
    return false;
}
