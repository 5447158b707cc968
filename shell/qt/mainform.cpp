#include "shell/qt/mainform.h"

#include <QLabel>
#include <QVBoxLayout>

#include "base/version.h"

StartWindow::StartWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromUtf8(kDisplayName));
    auto* label =
        new QLabel(QString::fromUtf8("%1\n\n画像エンジンの基礎部分のみが組み込まれています。\n"
                                     "描画ウィンドウはまだありません。")
                       .arg(QString::fromUtf8(kDisplayName)),
                   this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(640, 400);
}

void StartWindow::bringToFront() {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}
