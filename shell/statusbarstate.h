#pragma once

// The main window's status bar as its core keeps it: the text of each of the seven parts,
// what the size part shows (FStatusType), and the five pop-up menus: their entries for the
// active document, the tablet and the settings, and what choosing one does.  The widget draws
// the texts and opens the menus; it hears of every change through the listener.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/statustexts.h"

class CDrawWindowCore;
class CMainFormCore;

// The pop-up menu a click on a part opens.
enum EStatusMenu : uint8_t {
    smNone,
    smZoom,        // PopZoom
    smRotate,      // PopRotate
    smReso,        // PopReso
    smTabletType,  // PopTabletType
    smTabletMode,  // PopTabletMode
};

class CStatusBarState {
  public:
    // The tablet type and mode parts written from the settings.
    explicit CStatusBarState(CMainFormCore& main);

    const std::string& text(int32_t part) const;
    TStatusType FStatusType() const { return m_statusType; }
    ~CStatusBarState();
    CStatusBarState(const CStatusBarState&) = delete;
    CStatusBarState& operator=(const CStatusBarState&) = delete;

    // Told the index of each part whose text changed, and -1 when the state goes.
    void setListener(std::function<void(int32_t part)> changed) { m_changed = std::move(changed); }
    // The window the tablet is opened on (nullptr until the widget gives it).
    void setTabletWindow(const void* window) { m_tabletWindow = window; }

    // ---- writing the parts ----
    // A text into a part (a part out of range is ignored).
    void outputStatusText(const std::string& text, int32_t part);
    // The size part for the active document by FStatusType; cleared with no document.
    void outputStatus();
    void outputStatusZoom(float percent);
    void outputStatusRot(float degree);
    void outputStatusReso(int32_t width, int32_t height);
    void outputStatusAllMemory(uint64_t bytes);
    void outputStatusLayerMemory(uint64_t bytes);
    void outputStatusUndoMemory(uint64_t bytes);
    void outputStatusTabletType(int32_t type);
    void outputStatusTabletMode(bool drawToolMode);
    // "On" when the tablet is enabled and open, else "Off".
    void outputStatusTabletEnabled();
    // The zoom, rotation and size parts of the active document, or all three emptied when
    // there is none (the active document changed).
    void showActiveDocument();
    // The tablet type and mode parts from the settings.
    void showSettings();
    // After a playback tick: the size part and the tablet part, when there is an active
    // document with a layer and a mask that plays an event file or is not in a stroke.
    void afterPlaybackTick();

    // ---- the pop-up menus ----
    // A left click on a part: the menu to open (smNone for none).  The tablet part opens none:
    // the tablet is closed and opened again and the palette bound to the active document
    // window, whose paint state goes to its document anew.
    EStatusMenu click(uint8_t part);
    // The entries of a menu as it opens now.
    std::vector<SStatusMenuItem> menuItems(EStatusMenu menu) const;
    // Chooses entry index of a menu; false when there is no such entry or it is disabled now.
    bool choose(EStatusMenu menu, int32_t index);

  private:
    // The active document window whose document exists; nullptr when none.
    CDrawWindowCore* activeDocument() const;
    bool tabletReady() const;
    // The tablet closed and, when enabled, opened again on the main window.
    void reopenTablet();
    void setText(int32_t part, std::string text);

    CMainFormCore& m_main;
    std::array<std::string, kStatusPartCount> m_texts;
    TStatusType m_statusType = stSize;
    std::function<void(int32_t)> m_changed;
    const void* m_tabletWindow = nullptr;
};
