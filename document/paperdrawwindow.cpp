#include "document/paperdrawwindow.h"

#include "document/paper.h"
#include "document/paperowner.h"

IStrokeToneMngr* CPaperDrawWindow::toneMngr() const {
    const IPaperOwner* const owner = m_paper.ownerDrawWindow();
    return owner != nullptr && owner->eventPlaying() ? owner->playToneMngr() : nullptr;
}
