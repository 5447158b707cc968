#include <QApplication>

#include "base/warningbox.h"
#include "shell/qt/mainform.h"
#include "shell/qt/warningpresenter.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TQtWarningPresenter presenter;
    setWarningPresenter(&presenter);
    StartWindow window;
    window.show();
    const int rc = app.exec();
    setWarningPresenter(nullptr);
    return rc;
}
