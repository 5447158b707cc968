/*
 * Connects a drop-down button's state and image to Qt: events go into FButton, which asks for
 * repaints through OnInvalidate, and paintEvent draws its image. Enter and leave pass through the
 * hover guards first. A left press runs Popup, which blocks in exec until the menu closes, so the
 * button can be gone when exec returns.
 */
#include "ui/qt/dropdownmenu.h"

#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "ui/appearance.h"
#include "ui/qt/qtmemorygraphic.h"

TDropDownMenu::TDropDownMenu(QWidget* Parent)
    : QWidget(Parent), FButton(AppearanceManager()), FHover(*this) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(TCustomDropDownMenu::DefaultSide, TCustomDropDownMenu::DefaultSide);
    FButton.OnInvalidate = [this] { update(); };
}

TDropDownMenu::~TDropDownMenu() {
    // The callback captures this, so it is cleared before the widget's parts are destroyed.
    FButton.OnInvalidate = nullptr;
}

void TDropDownMenu::Popup() {
    if (!FButton.BeginPopup(FPopupMenu != nullptr)) return;
    // A command of the menu may delete this button (or the menu) before exec returns.
    const QPointer<TDropDownMenu> self(this);
    FPopupMenu->exec(mapToGlobal(QPoint(0, height())));
    if (self != nullptr) FButton.EndPopup();
}

void TDropDownMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, wrapMemoryGraphic(FButton.Image()));
}

void TDropDownMenu::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    FButton.SetBounds(width(), height());
}

void TDropDownMenu::mousePressEvent(QMouseEvent* Event) {
    Event->accept();
    if (Event->button() == Qt::LeftButton && canHover(FHover)) Popup();
}

void TDropDownMenu::enterEvent(QEnterEvent* Event) {
    QWidget::enterEvent(Event);
    FButton.MouseEnter(beginHover(FHover));
}

void TDropDownMenu::leaveEvent(QEvent* Event) {
    QWidget::leaveEvent(Event);
    FButton.MouseLeave(endHover(FHover));
}

void TDropDownMenu::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    // The mouse may already be over the button when it is enabled, so its position is passed along
    // with the state.
    if (Event->type() == QEvent::EnabledChange)
        FButton.SetEnabled(isEnabled(), rect().contains(mapFromGlobal(QCursor::pos())));
}
