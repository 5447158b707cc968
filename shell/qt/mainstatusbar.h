#pragma once

// The main window's status bar: the seven parts of CStatusBarState laid from the left and
// drawn with their bevels and texts, the toolkit's status tips written into the hint part, and
// the pop-up menu of a part opened by a left click, centred on the part's middle at the bar's
// top edge.  The texts are repainted whenever the core changes one; the zoom, rotation and
// size parts follow the active document window.

#include <QPoint>
#include <QStatusBar>
#include <cstdint>

#include "shell/statusbarstate.h"

class CMainFormCore;
class QMdiArea;
class QMenu;

class TMainStatusBar : public QStatusBar {
    Q_OBJECT
  public:
    // mdi: the document area whose active window the bar shows (nullptr: none); parent: the
    // main window, on which the tablet is opened.
    TMainStatusBar(CMainFormCore& core, QMdiArea* mdi, QWidget* parent);
    ~TMainStatusBar() override;

    // A part's rectangle in the bar's coordinates.
    QRect partRect(int32_t part) const;
    // What a left click on the part does: its pop-up menu opened (or the tablet reopened).
    void clickPart(uint8_t part);
    // The pop-up menu shown now, or nullptr; which one it is, and the screen point it was
    // opened at (the menu's top edge, at the middle of its width).
    QMenu* openMenu() const;
    EStatusMenu openMenuKind() const { return m_menuKind; }
    QPoint menuPoint() const { return m_menuPoint; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    // nullptr once the main window's core has gone (the bar may outlive it by a little).
    CMainFormCore* m_core;
    QMenu* m_menu = nullptr;
    EStatusMenu m_menuKind = smNone;
    QPoint m_menuPoint;
};
