#include <QMenu>

#include "shell/qt/mainform.h"

// The event commands come with playback in the window.
void TMainForm::buildEventActions(QMenu*) {}
