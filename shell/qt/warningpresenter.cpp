/*
 * Shows modal Qt message boxes, so each call returns only after the user has closed the box.
 * Button bits are translated into Qt buttons on the way in and the pressed button into a result
 * code on the way out. A box without an owner of its own takes its parent from defaultOwner.
 */
#include "shell/qt/warningpresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QWidget>

QWidget* TQtWarningPresenter::defaultOwner() {
    if (QWidget* w = QApplication::activeWindow()) return w;
    // Qt's list also holds hidden widgets, so visibility is tested before one becomes a parent.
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

void TQtWarningPresenter::presentInformation(const std::string& text, const std::string& caption) {
    QMessageBox::information(defaultOwner(), QString::fromStdString(caption),
                             QString::fromStdString(text), QMessageBox::Ok);
}

int32_t TQtWarningPresenter::presentConfirm(const std::string& text, uint32_t buttons,
                                            const std::string& caption) {
    // Each requested bit adds one button: mbYes and mbNo together show Yes and No, and pressing No
    // returns mrNo. Bits other than these four are ignored.
    QMessageBox::StandardButtons shown;
    if (buttons & mbYes) shown |= QMessageBox::Yes;
    if (buttons & mbNo) shown |= QMessageBox::No;
    if (buttons & mbOK) shown |= QMessageBox::Ok;
    if (buttons & mbCancel) shown |= QMessageBox::Cancel;
    switch (QMessageBox::question(defaultOwner(), QString::fromStdString(caption),
                                  QString::fromStdString(text), shown)) {
        case QMessageBox::Yes:
            return mrYes;
        case QMessageBox::No:
            return mrNo;
        case QMessageBox::Ok:
            return mrOk;
        case QMessageBox::Cancel:
            return mrCancel;
        default:
            return mrNone;
    }
}
