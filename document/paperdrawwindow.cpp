/*
 * Asks the owner afresh at each call, so the tone follows playback as it starts and stops.
 */
#include "document/paperdrawwindow.h"

#include "document/paper.h"
#include "document/paperowner.h"

IStrokePutDoc* CPaperDrawWindow::paper() const {
    return &m_paper;
}

IStrokeToneMngr* CPaperDrawWindow::toneMngr() const {
    const IPaperOwner* const owner = m_paper.ownerDrawWindow();
    return owner != nullptr && owner->eventPlaying() ? owner->playToneMngr() : nullptr;
}
