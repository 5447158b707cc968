#pragma once

// The drop-down arrow button as a widget, 11 x 11: it lights while the mouse is over it (by
// the hover guards), shows the disabled look while disabled, and on a left press drops its
// menu down with the menu's top-left corner at its own bottom-left one, waiting until the
// menu closes.

#include <QPointer>
#include <QWidget>

#include "ui/dropdownmenu.h"
#include "ui/qt/qthovercontrol.h"

class QMenu;

class TDropDownMenu : public QWidget {
  public:
    explicit TDropDownMenu(QWidget* Parent = nullptr);
    ~TDropDownMenu() override;

    TGlyphState GlyphState() const { return FButton.GlyphState(); }
    bool Down() const { return FButton.Down(); }
    QMenu* PopupMenu() const { return FPopupMenu; }
    // Not owned.
    void SetPopupMenu(QMenu* Menu) { FPopupMenu = Menu; }
    void Popup();

    const TCustomDropDownMenu& Button() const { return FButton; }
    TQtHoverControl& Hover() { return FHover; }

  protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void changeEvent(QEvent* Event) override;

  private:
    TCustomDropDownMenu FButton;
    TQtHoverControl FHover;
    QPointer<QMenu> FPopupMenu;
};
