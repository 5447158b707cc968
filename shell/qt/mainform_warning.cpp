#include <QMetaObject>

#include "base/warningbox.h"
#include "shell/qt/mainform.h"

bool TMainForm::postMsgWarningOut(const std::string& text) {
    if (text.empty()) return false;
    // The copy travels with the queued call and goes with it, also when this window goes
    // before the call is made.
    return QMetaObject::invokeMethod(
        this, [copy = text] { showWarningMsg(copy); }, Qt::QueuedConnection);
}
