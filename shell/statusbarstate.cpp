/*
 * Holds the texts of the status bar's parts and carries out the clicks and menu choices made on
 * them. Every text goes through setText(), which stores it and tells the listener only when it
 * differs. Document parts are read from the active document, tablet parts from the profile and the
 * tablet driver. A click names a menu, menuItems() lists its entries, and choose() applies one of
 * them and refreshes what it affects.
 */
#include "shell/statusbarstate.h"

#include <utility>

#include "base/appprofile.h"
#include "document/paper.h"
#include "palette/toolformstate.h"
#include "platform/wintab32.h"
#include "shell/drawwindowcore.h"
#include "shell/mainformcore.h"

CStatusBarState::CStatusBarState(CMainFormCore& main) : m_main(main) {
    // Fills only the tablet type and mode; zoom, rotation and size wait for showActiveDocument().
    showSettings();
}

CStatusBarState::~CStatusBarState() {
    // -1 is no part's index, so the listener can tell this last call from a changed text.
    if (m_changed) m_changed(-1);
}

const std::string& CStatusBarState::text(int32_t part) const {
    // Static, so the reference returned for a part outside the range stays valid after the call.
    static const std::string none;
    return part >= 0 && part < kStatusPartCount ? m_texts[size_t(part)] : none;
}

void CStatusBarState::setText(int32_t part, std::string text) {
    // An equal text ends here without a notification, which lets the playback tick rewrite its
    // parts freely.
    if (part < 0 || part >= kStatusPartCount || m_texts[size_t(part)] == text) return;
    // Stored before the listener is called, so that text(part) already gives the new text inside
    // the callback.
    m_texts[size_t(part)] = std::move(text);
    if (m_changed) m_changed(part);
}

CDrawWindowCore* CStatusBarState::activeDocument() const {
    CDrawWindowCore* ac = m_main.AC();
    // A document without layers counts as none, so its parts go blank and its menus do not open.
    return ac != nullptr && ac->paper().getLayerCount() > 0 ? ac : nullptr;
}

bool CStatusBarState::tabletReady() const {
    const TWinTab32& t = m_main.tablet();
    return t.isEnable() && t.isOpened();
}

void CStatusBarState::reopenTablet() {
    // The tablet is closed before it is opened again. The status text comes last because it reads
    // the tablet's state, and so shows a failed opening as well.
    m_main.closeTablet();
    m_main.openTablet(m_tabletWindow);
    outputStatusTabletEnabled();
}

// ---- writing the parts ----

void CStatusBarState::outputStatusText(const std::string& text, int32_t part) {
    setText(part, text);
}

void CStatusBarState::outputStatus() {
    CDrawWindowCore* ac = activeDocument();
    if (ac == nullptr) {
        setText(stiReso, std::string());
        return;
    }
    // The size needs no memory count, so this case returns before UsedMemory() is called.
    if (m_statusType == stSize) {
        const sSize s = ac->paper().paperSize();
        outputStatusReso(s.x, s.y);
        return;
    }
    uint64_t layer = 0;
    uint64_t undo = 0;
    // One call gives all three figures: the total as its result, the layer and undo shares through
    // its arguments.
    const uint64_t all = ac->paper().UsedMemory(layer, undo);
    if (m_statusType == stAll) {
        outputStatusAllMemory(all);
    } else if (m_statusType == stLayer) {
        outputStatusLayerMemory(layer);
    } else {
        outputStatusUndoMemory(undo);
    }
}

void CStatusBarState::outputStatusZoom(float percent) {
    setText(stiZoom, statusZoomText(percent));
}

void CStatusBarState::outputStatusRot(float degree) {
    setText(stiRot, statusRotText(degree));
}

void CStatusBarState::outputStatusReso(int32_t width, int32_t height) {
    setText(stiReso, statusResoText(width, height));
}

void CStatusBarState::outputStatusAllMemory(uint64_t bytes) {
    setText(stiReso, statusMemoryText(stAll, bytes));
}

void CStatusBarState::outputStatusLayerMemory(uint64_t bytes) {
    setText(stiReso, statusMemoryText(stLayer, bytes));
}

void CStatusBarState::outputStatusUndoMemory(uint64_t bytes) {
    setText(stiReso, statusMemoryText(stUndo, bytes));
}

void CStatusBarState::outputStatusTabletType(int32_t type) {
    setText(stiTabletType, statusTabletTypeText(type));
}

void CStatusBarState::outputStatusTabletMode(bool drawToolMode) {
    setText(stiTabletMode, statusTabletModeText(drawToolMode));
}

void CStatusBarState::outputStatusTabletEnabled() {
    setText(stiTabletEnabled, statusTabletEnabledText(tabletReady()));
}

void CStatusBarState::showActiveDocument() {
    CDrawWindowCore* ac = activeDocument();
    if (ac == nullptr) {
        setText(stiZoom, std::string());
        setText(stiRot, std::string());
    } else {
        // The paper keeps the zoom as a factor and the text wants percent: 0.5 is shown from 50.
        outputStatusZoom(ac->paper().GetZoomScale() * 100.0f);
        outputStatusRot(ac->paper().view().m_degree);
    }
    outputStatus();
}

void CStatusBarState::showSettings() {
    outputStatusTabletType(AppProfile().tabletType);
    outputStatusTabletMode(AppProfile().DrawToolMode);
}

void CStatusBarState::afterPlaybackTick() {
    CDrawWindowCore* ac = m_main.AC();
    if (ac == nullptr || m_main.destroying()) return;
    if (ac->paper().getLayerCount() < 1 || ac->paper().getMaskCount() < 1) return;
    // A stroke in progress puts the refresh off, unless events are being played back, when strokes
    // are part of the playback.
    if (!ac->eventPlaying() && ac->isStrokingNow()) return;
    outputStatus();
    outputStatusTabletEnabled();
}

// ---- the pop-up menus ----

EStatusMenu CStatusBarState::click(uint8_t part) {
    const bool doc = activeDocument() != nullptr;
    switch (part) {
        case stiZoom:
            return doc ? smZoom : smNone;
        case stiRot:
            return doc ? smRotate : smNone;
        case stiReso:
            return doc ? smReso : smNone;
        // This part acts as a button: it reopens the tablet, hands the active window to the
        // palette again and syncs the document's objects, and no menu follows. It works without a
        // document too.
        case stiTabletEnabled: {
            reopenTablet();
            m_main.palette().SetWindow(m_main.AC());
            if (CDrawWindowCore* doc = activeDocument()) doc->syncObjects();
            return smNone;
        }
        case stiTabletType:
            return smTabletType;
        case stiTabletMode:
            return smTabletMode;
        default:
            return smNone;
    }
}

std::vector<SStatusMenuItem> CStatusBarState::menuItems(EStatusMenu menu) const {
    const CDrawWindowCore* ac = activeDocument();
    switch (menu) {
        case smZoom:
            return zoomMenuItems(ac != nullptr && ac->canChangeView(),
                                 ac != nullptr ? ac->paper().GetZoomScale() : 0.0f);
        case smRotate:
            return rotateMenuItems(ac != nullptr,
                                   ac != nullptr ? ac->paper().view().m_degree : 1.0f);
        case smReso:
            return resoMenuItems(ac != nullptr, m_statusType);
        case smTabletType:
            return tabletTypeMenuItems(tabletReady(), AppProfile().tabletType);
        case smTabletMode:
            return tabletModeMenuItems(tabletReady(), AppProfile().DrawToolMode);
        default:
            return {};
    }
}

bool CStatusBarState::choose(EStatusMenu menu, int32_t index) {
    // The entries are built again from the present state, so one that became disabled after the
    // menu opened is refused. smNone has no entries and also ends here.
    const std::vector<SStatusMenuItem> entries = menuItems(menu);
    if (index < 0 || size_t(index) >= entries.size() || !entries[size_t(index)].enabled)
        return false;
    CDrawWindowCore* ac = activeDocument();
    switch (menu) {
        case smZoom:
            if (index == kStatusZoomResetIndex) {
                ac->view().ZoomReset(false);
            } else {
                // The entry's index is also the index into the ratio table, so menu and table must
                // keep the same order.
                const SStatusZoomRatio& r = kStatusZoomRatios[index];
                ac->view().changeZoom(r.numerator, r.denominator, false);
            }
            // The scale is read back from the paper after the change rather than worked out from
            // the chosen ratio.
            outputStatusZoom(ac->paper().GetZoomScale() * 100.0f);
            return true;
        case smRotate:
            ac->view().dispatchRotate(rotateMenuAngle(index), true);
            return true;
        case smReso:
            // The index is cast straight to the type, so the entries must follow the order of
            // TStatusType. The choice stays in force for later outputStatus() calls.
            m_statusType = TStatusType(index);
            outputStatus();
            return true;
        case smTabletType:
            AppProfile().tabletType = index;
            // Profile and tablet both take the new type before the reopening, so that the tablet
            // is opened with it.
            m_main.tablet().setType(index);
            reopenTablet();
            outputStatusTabletType(index);
            return true;
        case smTabletMode:
            // Entry 1 turns draw tool mode on and entry 0 turns it off; the profile is set before
            // the tablet is reopened.
            AppProfile().DrawToolMode = index == 1;
            reopenTablet();
            outputStatusTabletMode(index == 1);
            return true;
        default:
            return false;
    }
}
