/*
 * Passes the calls of a filter on to the document being played. The owner and the tool palette are
 * asked for at each call and not kept, so a later change of either is followed.
 */
#include "docio/paperfltwindow.h"

#include "document/paper.h"
#include "document/paperowner.h"

sRect CPaperFltWindow::viewRect() const {
    return sRect{0, 0, m_paper.paperSize().x, m_paper.paperSize().y};
}

bool CPaperFltWindow::setModified(bool sw) {
    IPaperOwner* owner = m_paper.ownerDrawWindow();
    return owner != nullptr && owner->setModified(sw);
}

void CPaperFltWindow::dispatchViewFast(int32_t idx, const sRect& rect, bool prv) {
    m_paper.dispatchViewFast(idx, &rect, prv);
}

void CPaperFltWindow::UpdateNavigatorView() {
    if (IPaperToolPalette* tool = m_paper.toolPalette()) tool->FPreviewMakeImage(m_paper);
}

void CPaperFltWindow::UpdateLayerView() {
    if (IPaperToolPalette* tool = m_paper.toolPalette()) tool->UpdateLayerView();
}
