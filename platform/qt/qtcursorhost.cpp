/*
 * Turns cursor identifiers into Qt cursors and shows them through the application's override
 * cursor. showCursor keeps m_overriding in step with Qt's override stack, so this host has at most
 * one entry there, and cursorFor looks among the registered cursors before it falls back to
 * stockShape.
 */
#include "platform/qt/qtcursorhost.h"

#include <QGuiApplication>

namespace platform {

QtCursorHost::~QtCursorHost() {
    if (m_overriding && QGuiApplication::instance() != nullptr) {
        QGuiApplication::restoreOverrideCursor();
    }
}

Qt::CursorShape QtCursorHost::stockShape(int32_t id) {
    switch (id) {
        case IDC_IBEAM:
            return Qt::IBeamCursor;
        case IDC_WAIT:
            return Qt::WaitCursor;
        case IDC_CROSS:
            return Qt::CrossCursor;
        case IDC_UPARROW:
            return Qt::UpArrowCursor;
        // Qt's SizeFDiagCursor is the diagonal from top left to bottom right, and SizeBDiagCursor
        // the other one.
        case IDC_SIZENWSE:
            return Qt::SizeFDiagCursor;
        case IDC_SIZENESW:
            return Qt::SizeBDiagCursor;
        case IDC_SIZEWE:
            return Qt::SizeHorCursor;
        case IDC_SIZENS:
            return Qt::SizeVerCursor;
        case IDC_SIZEALL:
            return Qt::SizeAllCursor;
        case IDC_NO:
            return Qt::ForbiddenCursor;
        case IDC_HAND:
            return Qt::PointingHandCursor;
        case IDC_APPSTARTING:
            return Qt::BusyCursor;
        default:
            return Qt::ArrowCursor;
    }
}

QCursor QtCursorHost::cursorFor(int32_t id) const {
    auto it = m_own.find(id);
    if (it != m_own.end()) return it->second;
    return QCursor(stockShape(id));
}

void QtCursorHost::showCursor(int32_t id) {
    m_current = id;
    if (QGuiApplication::instance() == nullptr) return;
    if (id == IDC_ARROW) {
        if (m_overriding) QGuiApplication::restoreOverrideCursor();
        m_overriding = false;
        return;
    }
    // A second setOverrideCursor would push another entry that one restore could not remove. Wait,
    // cross, arrow therefore runs as set, change, restore.
    if (m_overriding) {
        QGuiApplication::changeOverrideCursor(cursorFor(id));
    } else {
        QGuiApplication::setOverrideCursor(cursorFor(id));
        m_overriding = true;
    }
}

}  // namespace platform
