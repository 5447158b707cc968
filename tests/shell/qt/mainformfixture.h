#pragma once

// The main window of a window test: placed at the top left of the offscreen screen, not
// maximized, shown and its first events handled.

#include <QCoreApplication>
#include <memory>

#include "base/appprofile.h"
#include "shell/qt/mainform.h"
#include "tests/platform/qt/qtapp.h"

inline std::unique_ptr<TMainForm> showTestMainForm(CAppProfile& profile, sSize size = {1000, 800}) {
    testApp();
    profile.mainWinMax = false;
    profile.mainWinPos = {0, 0};
    profile.mainWinSize = size;
    auto form = std::make_unique<TMainForm>();
    form->show();
    QCoreApplication::processEvents();
    return form;
}
