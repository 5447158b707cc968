/*
 * Sends zoom, rotation and hint text to the main form's status bar. Zoom and rotation go out only
 * when main->AC() is null or this window, so another window's values are not overwritten; the hint
 * goes out regardless.
 */
#include "shell/drawwindowcore.h"

#include <string>

#include "document/paper.h"
#include "shell/mainformcore.h"
#include "shell/statusbarstate.h"

CMainFormCore* CDrawWindowCore::statusOwner() const {
    auto* main = dynamic_cast<CMainFormCore*>(m_app);
    if (main == nullptr) return nullptr;
    const CDrawWindowCore* ac = main->AC();
    return ac == nullptr || ac == this ? main : nullptr;
}

void CDrawWindowCore::outputStatusParts(bool clr) {
    CMainFormCore* main = statusOwner();
    if (main == nullptr) return;
    CStatusBarState& bar = main->statusBar();
    if (clr) {
        for (int32_t part : {stiZoom, stiRot, stiReso}) bar.outputStatusText(std::string(), part);
        return;
    }
    bar.outputStatusZoom(m_paper->GetZoomScale() * 100.0f);
    bar.outputStatus();
}

void CDrawWindowCore::statusRotation(float degree) {
    // Stored before the owner test, so the value is kept even when it is not shown.
    m_statusRotation = degree;
    if (CMainFormCore* main = statusOwner()) main->statusBar().outputStatusRot(degree);
}

void CDrawWindowCore::statusHint(const std::string& text) {
    m_statusHint = text;
    if (auto* main = dynamic_cast<CMainFormCore*>(m_app)) main->outputStatusText(text, stiHint);
}
