/*
 * Shows a frameless window and closes it in answer to events from the whole program. ShowPopUp
 * starts FCore, announces the opening, installs the filter and places the window. Events then go
 * through eventFilter or AppDeactivate to FCore, whose answer closeBy turns into a ClosePopUp.
 * That stops the watching and stores the result before OnPopupClose runs, so the handler can read
 * PopupResult.
 */
#include "ui/qt/popupbaseform.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/qt/qtkeystate.h"
#include "ui/qt/qtformscreen.h"

TPopupBaseForm::TPopupBaseForm(QWidget* Owner, platform::ITickClock& Clock)
    : QFrame(Owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), FClock(Clock) {
    setObjectName(QStringLiteral("PopupBaseForm"));
    setWindowTitle(QStringLiteral("PopupBaseForm"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    QFont f = font();
    applyUIFont(f);
    setFont(f);
    resize(200, 80);
}

// A virtual call made here no longer reaches a subclass, so one with its own ClosePopUp has to
// close in its own destructor.
TPopupBaseForm::~TPopupBaseForm() {
    // Closed first, so that the program's events are no longer watched.
    if (FCore.Down()) ClosePopUp(mrCancel);
}

bool TPopupBaseForm::someFormIsModal() {
    return QApplication::activeModalWidget() != nullptr;
}

void TPopupBaseForm::ShowPopUp(int X, int Y, const QRect* Exclude) {
    const QPoint cursor = QCursor::pos();
    const QPoint inForm = mapFromGlobal(cursor);
    if (!FCore.beginShow(FClock.nowMs(), {inForm.x(), inForm.y()})) return;
    DoPopupOpen();
    FCore.markShown();
    qApp->installEventFilter(this);
    FStateConnection = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                               [this](Qt::ApplicationState s) {
                                   if (s != Qt::ApplicationActive) AppDeactivate();
                               });
    // Runs before placement because a restored size changes the width and height used there.
    LoadSettings();
    const TRect exclude = Exclude != nullptr ? toTRect(*Exclude) : TRect{};
    const TRect r =
        TPopupCore::placement({X, Y}, {width(), height()}, {cursor.x(), cursor.y()},
                              Exclude != nullptr ? &exclude : nullptr, screenMonitors());
    move(r.Left, r.Top);
    show();
    // Showing may let the window system choose another place, so the position is set again.
    move(r.Left, r.Top);
}

void TPopupBaseForm::ClosePopUp(TModalResult Result) {
    if (!FCore.Down()) return;
    qApp->removeEventFilter(this);
    disconnect(FStateConnection);
    hide();
    FCore.closed(Result);
    DoPopupClose();
}

void TPopupBaseForm::DoPopupOpen() {
    if (OnPopupOpen) OnPopupOpen(*this);
}

void TPopupBaseForm::DoPopupClose() {
    if (OnPopupClose) OnPopupClose(*this);
}

void TPopupBaseForm::AppDeactivate() {
    closeBy(FCore.deactivated(someFormIsModal()));
}

void TPopupBaseForm::closeBy(TModalResult Result) {
    // mrNone means that the event leaves the pop-up open.
    if (Result != mrNone) ClosePopUp(Result);
}

bool TPopupBaseForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (!FCore.Down()) return QFrame::eventFilter(Watched, Event);
    switch (Event->type()) {
        case QEvent::KeyPress: {
            const auto* k = static_cast<QKeyEvent*>(Event);
            const int32_t vk =
                platform::QtKeyState::virtualKeyOf(k->key(), k->modifiers(), k->nativeVirtualKey());
            closeBy(FCore.keyDown(vk, someFormIsModal()));
            break;
        }
        case QEvent::MouseButtonPress:
        // Presses on title bars and window frames count too, not just those inside a window.
        case QEvent::NonClientAreaMouseButtonPress: {
            const auto* m = static_cast<QMouseEvent*>(Event);
            if (m->button() != Qt::LeftButton && m->button() != Qt::RightButton) break;
            const QPoint p = m->globalPosition().toPoint();
            closeBy(FCore.buttonDown({p.x(), p.y()}, toTRect(frameGeometry()), someFormIsModal()));
            break;
        }
        case QEvent::MouseButtonRelease: {
            const auto* m = static_cast<QMouseEvent*>(Event);
            if (m->button() == Qt::LeftButton)
                closeBy(FCore.leftButtonUp(FClock.nowMs(), someFormIsModal()));
            break;
        }
        case QEvent::Shortcut:
            if (FCore.swallowsShortcut(someFormIsModal())) return true;
            break;
        default:
            break;
    }
    // Closing does not consume the event: a press that closed the pop-up still reaches the widget
    // under it. The form is used here after closeBy, so a close handler must put off deleting it,
    // as TNumPopupButton does.
    return QFrame::eventFilter(Watched, Event);
}
