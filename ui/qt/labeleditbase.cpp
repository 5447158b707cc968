/*
 * Gives derived labels their painting, hover cursor and edit placement. A derived paintEvent calls
 * paintLook with its text; a press handler creates its edit on editHost() and then calls
 * placeEdit, which counts on that same parent for its coordinates.
 */
#include "ui/qt/labeleditbase.h"

#include <QPainter>

#include "ui/appearance.h"

namespace {

QColor qColor(TColor32 c) {
    return {c.R, c.G, c.B};
}

}  // namespace

TLabelEditBase::TLabelEditBase(QWidget* Parent) : QWidget(Parent), FHover(*this) {
    // Qt no longer clears the background, so paintLook has to fill the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLabelEditBase::enterEvent(QEnterEvent* Event) {
    QWidget::enterEvent(Event);
    if (beginHover(FHover)) setCursor(Qt::IBeamCursor);
}

void TLabelEditBase::leaveEvent(QEvent* Event) {
    QWidget::leaveEvent(Event);
    if (endHover(FHover)) unsetCursor();
}

void TLabelEditBase::paintLook(const std::string& Text, TLabelAlignment Alignment) {
    const TSysColor32& colors = AppearanceManager().Colors();
    QPainter p(this);
    p.fillRect(rect(), qColor(colors.scWindow));
    const TRect r = labelEditTextRect({width(), height()}, Alignment);
    const Qt::Alignment horizontal = Alignment == laLeft    ? Qt::AlignLeft
                                     : Alignment == laRight ? Qt::AlignRight
                                                            : Qt::AlignHCenter;
    p.setFont(font());
    p.setPen(qColor(isEnabled() ? colors.scWindowText : colors.scGrayText));
    p.drawText(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top),
               int(horizontal | Qt::AlignTop | Qt::TextSingleLine), QString::fromStdString(Text));
    p.setPen(qColor(colors.scGrayText));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the given size: at 36 x 16 it covers columns 0 to
    // 35 and rows 0 to 15.
    p.drawRect(0, 0, width() - 1, height() - 1);
}

void TLabelEditBase::placeEdit(QWidget& Edit) {
    // geometry() is in the parent's coordinates, rect() in the label's own: a label at (10, 20)
    // places the edit at (10, 20) on its parent, but at (0, 0) on itself.
    Edit.setGeometry(editHost() == this ? rect() : geometry());
    Edit.setFont(font());
    Edit.show();
    Edit.raise();
    Edit.setFocus(Qt::MouseFocusReason);
}
