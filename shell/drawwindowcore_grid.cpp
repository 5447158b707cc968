#include "shell/drawwindowcore.h"

// No grid is drawn yet, so nothing snaps.
bool CDrawWindowCore::canSnap() const {
    return false;
}

bool CDrawWindowCore::canSnapWithBrush() const {
    return false;
}

bool CDrawWindowCore::canSnapWithTool() const {
    return false;
}

void CDrawWindowCore::changeSnap() {
    m_bSnap = !m_bSnap;
}

void CDrawWindowCore::getNearGrid(const sPos&) {
    clearSnapLines();
}

void CDrawWindowCore::getPosNearGrid(sPos& dpos, const sPos& spos) const {
    dpos = spos;
}

void CDrawWindowCore::setSnapPos(sPos&, const sPos&) {}

void CDrawWindowCore::drawNearGrid(const sPos&) {}

void CDrawWindowCore::resetGridColor() {}
