#pragma once

// What the text and the number label edits share: their look (the window colour, the text in
// its place, a frame of the grey-text colour), the I-beam cursor while the mouse is over them
// (by the hover guards), and the placing of a capture edit exactly over them.

#include <QWidget>
#include <string>

#include "ui/labeledit.h"
#include "ui/qt/qthovercontrol.h"

class TLabelEditBase : public QWidget {
  public:
    explicit TLabelEditBase(QWidget* Parent);

    TQtHoverControl& Hover() { return FHover; }

  protected:
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    // Paints the look with Text aligned so.
    void paintLook(const std::string& Text, TLabelAlignment Alignment);
    // Where the capture edit goes: the parent, or the label itself when it has none.
    QWidget* editHost() { return parentWidget() != nullptr ? parentWidget() : this; }
    // Edit over the label with its font and at most MaxLength characters (0: no limit),
    // shown, on top and focused.
    void placeEdit(QWidget& Edit);

    TQtHoverControl FHover;
};
