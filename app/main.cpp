#include <QApplication>

#include "platform/qt/mainwindow_stub.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::StartWindow window;
    window.show();
    return app.exec();
}
