/*
 * Passes the tablet's stroke calls and state queries straight to the window core it was built
 * with, arguments and results unchanged, so the adapter holds no stroke state itself.
 */
#include "shell/drawwindowtablet.h"

#include "shell/drawwindowcore.h"

int32_t CDrawWindowTablet::doPaint(float x, float y, float prs, TStroke& strk, bool tb) {
    return m_window.doPaint(x, y, prs, strk, tb);
}

void CDrawWindowTablet::chkStrokeEnd(float x, float y, TStroke& strk, bool tb, bool add) {
    m_window.chkStrokeEnd(x, y, strk, tb, add);
}

void CDrawWindowTablet::setAutoScrollTimer(bool on) {
    m_window.setAutoScrollTimer(on);
}

bool CDrawWindowTablet::isStrokingNow() const {
    return m_window.isStrokingNow();
}

bool CDrawWindowTablet::eventPlaying() const {
    return m_window.eventPlaying();
}
