/*
 * Answers the hover guards from Qt's state. hoverSiblingCount must run first: it fills FSiblings,
 * which the two methods taking an Index read without a range check.
 */
#include "ui/qt/qthovercontrol.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

bool TQtHoverControl::hoverMouseCaptured() const {
    return QWidget::mouseGrabber() != nullptr || QGuiApplication::mouseButtons() != Qt::NoButton;
}

bool TQtHoverControl::hoverParentHasWindow() const {
    const QWidget* parent = FWidget.parentWidget();
    return parent != nullptr && parent->testAttribute(Qt::WA_WState_Created);
}

int32_t TQtHoverControl::hoverSiblingCount() const {
    FSiblings.clear();
    if (QWidget* parent = FWidget.parentWidget())
        for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isWindow()) FSiblings.emplace_back(w);
    return int32_t(FSiblings.size());
}

bool TQtHoverControl::hoverSiblingIsSelf(int32_t Index) const {
    return FSiblings[size_t(Index)] == &FWidget;
}

void TQtHoverControl::hoverSendLeave(int32_t Index) {
    // The pointer is null if the sibling was destroyed after the count, for instance while an
    // earlier leave was handled.
    if (QWidget* w = FSiblings[size_t(Index)]) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w, &leave);
    }
}
