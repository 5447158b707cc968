/*
 * Looks the tone up at each call, matching documents by address.
 */
#include "document/paperfillwindow.h"

IStrokeToneMngr* CPaperFillWindow::toneMngr() const {
    if (!m_tones) return nullptr;
    const IStrokeDrawWindow* w = activeDrawWindow();
    return w != nullptr && w->paper() == &m_paper ? w->toneMngr() : nullptr;
}
