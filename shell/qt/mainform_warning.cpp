#include <QMetaObject>
#include <QTimer>

#include "base/warningbox.h"
#include "document/qt/progresspump.h"
#include "shell/qt/mainform.h"

namespace {

// Shown once no operation holds the thread: inside one the box would run its own loop in the
// middle of the operation's work.  A timer waits, since the pump drops timer ticks (one of
// 0 ms would be a queued call, handled at once).
void showWhenFree(const std::string& text) {
    if (TProgressPump::running()) {
        QTimer::singleShot(10, [text] { showWhenFree(text); });
        return;
    }
    showWarningMsg(text);
}

}  // namespace

bool TMainForm::postMsgWarningOut(const std::string& text) {
    if (text.empty()) return false;
    // The copy travels with the queued call and goes with it, also when this window goes
    // before the call is made.
    return QMetaObject::invokeMethod(
        this, [copy = text] { showWhenFree(copy); }, Qt::QueuedConnection);
}
