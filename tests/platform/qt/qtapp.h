#pragma once

// The one QApplication of a test program (made on first use, offscreen when
// QT_QPA_PLATFORM says so).

#include <QApplication>

inline QApplication& testApp() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
