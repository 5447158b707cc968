#include "shell/qt/warningpresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QWidget>

QWidget* TQtWarningPresenter::defaultOwner() {
    if (QWidget* w = QApplication::activeWindow()) return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isWindow() && w->isVisible()) return w;
    return nullptr;
}

void TQtWarningPresenter::presentWarning(const std::string& text, TWindowHandle* owner,
                                         const std::string& caption) {
    // A window handle is the QWidget of that window.
    QWidget* parent = owner != nullptr ? reinterpret_cast<QWidget*>(owner) : defaultOwner();
    QMessageBox::warning(parent, QString::fromStdString(caption), QString::fromStdString(text),
                         QMessageBox::Ok);
}
