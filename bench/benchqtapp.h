#pragma once

// The one QApplication of a window benchmark, on the offscreen platform.

#include <QApplication>

inline QApplication& benchQtApp() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QApplication* a = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *a;
}
