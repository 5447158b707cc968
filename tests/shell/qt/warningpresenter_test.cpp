/*
 * Opens the presenter's real modal message boxes and checks their text, icon, buttons, owner and
 * answer. A modal box blocks its caller, so each test first sets a zero timer; it fires inside the
 * box's own event loop, notes what is shown and closes the box, after which the call returns. The
 * presenter is installed process-wide for the length of a test and taken out again before it goes
 * out of scope.
 */
#include "shell/qt/warningpresenter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {

class WarningPresenterTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Qt allows one QApplication in a process, so an existing one is used. The arguments are
        // static because QApplication keeps referring to them for as long as it lives.
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "test";
            static char* argv[] = {name, nullptr};
            app = new QApplication(argc, argv);
        }
    }
    // Stays null when the application existed before this suite.
    static inline QApplication* app = nullptr;
};

TEST_F(WarningPresenterTest, ABoxWithoutOwnerBelongsToTheVisibleMainWindow) {
    EXPECT_EQ(TQtWarningPresenter::defaultOwner(), nullptr);
    auto main = std::make_unique<QWidget>();
    main->show();
    EXPECT_EQ(TQtWarningPresenter::defaultOwner(), main.get());
    // Hiding is enough to lose the role; the widget still exists.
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
            // The main window is among the top-level widgets too; the cast passes over it.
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
    // With null for both, the default caption becomes the title and the visible main window the
    // parent.
    showWarningBox("メモリが足りません", nullptr, nullptr);
    setWarningPresenter(nullptr);
    EXPECT_EQ(seenTitle, QString::fromStdString(defaultWarningCaption()));
    EXPECT_EQ(seenText, QString::fromUtf8("メモリが足りません"));
    EXPECT_EQ(seenParent, &main);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(icon, QMessageBox::Warning);
}

// What a box showed, noted when the loop of the modal box runs, and the button that closed it.
struct SeenBox {
    QString title, text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Serves one box, so it is called before each question. seen must outlive the timer, and the box
// must have the button press, as the pointer to it is used without a check.
void closeNextBoxWith(SeenBox& seen, QMessageBox::StandardButton press) {
    QTimer::singleShot(0, [&seen, press] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
                // Noted before the click, which closes the box.
                seen = {box->windowTitle(), box->text(), box->standardButtons(), box->icon()};
                box->button(press)->click();
            }
        }
    });
}

TEST_F(WarningPresenterTest, TheQuestionShowsItsButtonsAndAnswersThePressedOne) {
    TQtWarningPresenter presenter;
    setWarningPresenter(&presenter);
    SeenBox seen;
    closeNextBoxWith(seen, QMessageBox::No);
    const int32_t no = askConfirm("起動しますか?", mbYes | mbNo);
    // Overwrites seen, so the checks on it below describe the second question.
    closeNextBoxWith(seen, QMessageBox::Yes);
    const int32_t yes = askConfirm("起動しますか?", mbYes | mbNo);
    SeenBox info;
    closeNextBoxWith(info, QMessageBox::Ok);
    showInformation("完了");
    setWarningPresenter(nullptr);
    // The answers are the program's own mr values, not Qt's button values.
    EXPECT_EQ(no, mrNo);
    EXPECT_EQ(yes, mrYes);
    EXPECT_EQ(seen.title, QString::fromUtf8("確認"));
    EXPECT_EQ(seen.text, QString::fromUtf8("起動しますか?"));
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(info.title, QString::fromUtf8("情報"));
    EXPECT_EQ(info.text, QString::fromUtf8("完了"));
    EXPECT_EQ(info.buttons, QMessageBox::Ok);
    EXPECT_EQ(info.icon, QMessageBox::Information);
}

}  // namespace
