/*
 * Turns tablet messages into strokes on the active document window. AppMessage takes a packet,
 * settles a due return from the automatic eraser, then paints under pressure or ends the stroke
 * without it. isInWindow decides whether a press may paint. beginAutoEraser and endAutoEraser
 * share m_autoerased and m_stopEraser, which carry the switch across messages.
 */
#include <cmath>

#include "base/appprofile.h"
#include "palette/toolformstate.h"
#include "platform/tabletmessage.h"
#include "platform/wintab32.h"
#include "shell/mainformcore.h"
#include "shell/tabletroutehost.h"

namespace {

// A screen coordinate rounded down; false when it is not a number a screen can hold.
bool screenPixel(float v, int32_t& out) {
    // The limit keeps the rounded value inside int32_t, where converting a larger number or NaN
    // would be undefined.
    if (!std::isfinite(v) || std::fabs(v) > 1.0e9f) return false;
    out = int32_t(std::floor(v));
    return true;
}

}  // namespace

bool CMainFormCore::openTablet(const void* window) {
    if (m_bDisableTablet || !m_tablet->isEnable()) return false;
    if (m_tablet->isOpened()) m_tablet->Close();
    return m_tablet->Open(window);
}

void CMainFormCore::closeTablet() {
    if (m_tablet->isEnable()) m_tablet->Close();
}

bool CMainFormCore::AppMessage(const TTabletMessage& msg, bool& Handled) {
    Handled = false;
    if (!m_tablet->isOpened()) return false;
    bool bget = false;
    if (!m_tablet->GetPacket(msg, bget)) return false;
    // Handled tells that a packet was taken, separately from the result, so it stays true on the
    // early returns below.
    Handled = true;
    ITabletTarget* w = m_tabletHost != nullptr ? m_tabletHost->activeTarget() : nullptr;
    if (m_autoerased) {
        if (!m_tablet->recognition()) {
            endAutoEraser(w);
        } else if (m_stopEraser && (w == nullptr || !w->isStrokingNow())) {
            endAutoEraser(w);
        }
    }
    if (!bget || w == nullptr || w->sizeMoving()) return false;
    float x = 0;
    float y = 0;
    if (AppProfile().DrawToolMode) {
        x = m_tablet->packet().X;
        y = m_tablet->packet().Y;
    } else {
        x = float(msg.pt.X);
        y = float(msg.pt.Y);
    }
    TStroke& strk = m_palette->FStroke();
    const float prs = m_tablet->Pressure();
    if (prs != 0) {
        if (!isInWindow(*w, x, y)) return false;
        w->doPaint(x, y, prs, strk, true);
        w->setAutoScrollTimer(true);
        return true;
    }
    bool ended = false;
    if (m_palette->FToolSubMode() == tskDrawLocus) {
        // Read before chkStrokeEnd, which may end the stroke that the result reports.
        ended = w->isStrokingNow();
        w->chkStrokeEnd(x, y, strk, true, true);
    }
    if (m_tablet->Altitude() < 0) beginAutoEraser();
    w->setAutoScrollTimer(false);
    return ended;
}

bool CMainFormCore::isInWindow(const ITabletTarget& w, float x, float y) const {
    if (m_palette->FToolSubMode() != tskDrawLocus) return false;
    // A stroke already begun goes on outside the window; the position checks below are for
    // starting one.
    if (w.isStrokingNow()) return true;
    sPos p;
    if (m_tabletHost == nullptr || !screenPixel(x, p.X) || !screenPixel(y, p.Y)) return false;
    if (!m_tabletHost->windowAt(w, p) || !m_tabletHost->ownWindowActive()) return false;
    const sPos c = m_tabletHost->screenToClient(w, p);
    const sSize s = m_tabletHost->clientSize(w);
    // The far edges are outside: a client width of 100 takes x from 0 to 99.
    return c.X >= 0 && c.Y >= 0 && c.X < s.x && c.Y < s.y;
}

bool CMainFormCore::endAutoEraser(const ITabletTarget* w) {
    // Switching tools during a stroke would change it halfway, so the end is only noted here.
    if (w != nullptr && w->isStrokingNow()) {
        m_stopEraser = true;
        return false;
    }
    m_palette->SetStylusSwitch(ssNib);
    m_autoerased = false;
    m_stopEraser = false;
    return true;
}

bool CMainFormCore::beginAutoEraser() {
    const ITabletTarget* w = m_tabletHost != nullptr ? m_tabletHost->activeTarget() : nullptr;
    if (w == nullptr || w->eventPlaying() || m_autoerased) return false;
    m_autoerased = true;
    m_stopEraser = false;
    m_palette->SetStylusSwitch(ssTail);
    return true;
}
