#include "shell/qt/warningpresenter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {

class WarningPresenterTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "test";
            static char* argv[] = {name, nullptr};
            app = new QApplication(argc, argv);
        }
    }
    static inline QApplication* app = nullptr;
};

TEST_F(WarningPresenterTest, ABoxWithoutOwnerBelongsToTheVisibleMainWindow) {
    EXPECT_EQ(TQtWarningPresenter::defaultOwner(), nullptr);
    auto main = std::make_unique<QWidget>();
    main->show();
    EXPECT_EQ(TQtWarningPresenter::defaultOwner(), main.get());
    main->hide();
    EXPECT_EQ(TQtWarningPresenter::defaultOwner(), nullptr);
}

TEST_F(WarningPresenterTest, ShowsTheCaptionAndTextWithOneOkButton) {
    QWidget main;
    main.show();
    QString seenTitle, seenText;
    QWidget* seenParent = nullptr;
    int buttons = 0;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Closes the box as soon as the loop of the modal box runs, noting what it showed.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
                seenTitle = box->windowTitle();
                seenText = box->text();
                seenParent = box->parentWidget();
                buttons = int(box->buttons().size());
                icon = box->icon();
                box->accept();
            }
        }
    });
    TQtWarningPresenter presenter;
    setWarningPresenter(&presenter);
    showWarningBox("メモリが足りません", nullptr, nullptr);
    setWarningPresenter(nullptr);
    EXPECT_EQ(seenTitle, QString::fromStdString(defaultWarningCaption()));
    EXPECT_EQ(seenText, QString::fromUtf8("メモリが足りません"));
    EXPECT_EQ(seenParent, &main);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(icon, QMessageBox::Warning);
}

}  // namespace
