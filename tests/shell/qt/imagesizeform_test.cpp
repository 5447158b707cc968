// The image size dialog's window: what it opens on, Enter and Esc, the anchor picked with the
// mouse, and OK running the canvas resize on a paper (undone bit for bit) while Cancel
// changes nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

#include "document/paper.h"
#include "shell/qt/docnumberedit.h"
#include "shell/qt/imagesizeform.h"
#include "tests/shell/qt/docdialog_fixture.h"

namespace {

std::string text(const QLineEdit* e) {
    return e->text().toStdString();
}

class ImageSizeFormTest : public DocDialogTest {
  protected:
    // Types into the pixel width (when typed is given) and presses key in the modal dialog.
    static void pressInModal(Qt::Key key, const char* typed = nullptr) {
        inModal<TFormImageSize>([key, typed](TFormImageSize& form) {
            if (typed != nullptr) typeInto(form.EdtPixelW(), typed, Qt::Key_Tab);
            QTest::keyClick(form.EdtPixelH(), key);
        });
    }
};

TEST_F(ImageSizeFormTest, OpensOnTheDocumentAndEnterInAFieldGivesOk) {
    TFormImageSize form(nullptr, 400, 300, 72);
    open(form);
    EXPECT_EQ(form.windowTitle().toStdString(), "画像サイズ");
    EXPECT_EQ(form.LblSize()->text().toStdString(), "400 × 300 pixel");
    EXPECT_EQ(form.GrpPixel()->title().toStdString(), "ピクセル ( 400 × 300 px )");
    EXPECT_EQ(text(form.EdtPixelW()), "400");
    EXPECT_EQ(text(form.EdtWidth()), "100");
    EXPECT_EQ(form.CmbWidth()->currentText().toStdString(), "%");
    EXPECT_EQ(form.CmbWidth()->count(), 4);
    EXPECT_EQ(form.CmbWidth()->itemText(1).toStdString(), "inch");
    EXPECT_FALSE(form.ChkRelation()->isChecked());
    // 150 % of 400 is 600; Enter takes the value and ends with OK.
    typeInto(form.EdtWidth(), "150", Qt::Key_Return);
    EXPECT_EQ(form.result(), mrOk);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(text(form.EdtPixelW()), "600");
    EXPECT_EQ(form.GrpPixel()->title().toStdString(), "ピクセル ( 600 × 300 px )");
    int32_t w = 0;
    int32_t h = 0;
    TImageSizePosition p = ispLeftTop;
    ASSERT_TRUE(form.state().result(w, h, p));
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(p, ispCenterMiddle);
}

// Clicking OK while a field still holds a typed text takes that text first.
TEST_F(ImageSizeFormTest, OkTakesTheTextOfTheFieldBeingEdited) {
    TFormImageSize form(nullptr, 400, 300, 72);
    open(form);
    form.EdtPixelH()->setFocus();
    form.EdtPixelH()->selectAll();
    QTest::keyClicks(form.EdtPixelH(), "320");
    QTest::mouseClick(form.ButtonOK(), Qt::LeftButton);
    EXPECT_EQ(form.result(), mrOk);
    EXPECT_EQ(form.state().newHeight(), 320);
}

TEST_F(ImageSizeFormTest, EscGivesCancel) {
    TFormImageSize form(nullptr, 400, 300, 72);
    open(form);
    typeInto(form.EdtPixelW(), "500", Qt::Key_Tab);
    QTest::keyClick(form.EdtPixelH(), Qt::Key_Escape);
    EXPECT_EQ(form.result(), mrCancel);
}

TEST_F(ImageSizeFormTest, TheRelativeBoxAndTheUnitListsGoToTheState) {
    TFormImageSize form(nullptr, 400, 300, 72);
    open(form);
    QTest::mouseClick(form.ChkRelation(), Qt::LeftButton, {}, QPoint(6, 10));
    EXPECT_TRUE(form.state().relative());
    EXPECT_EQ(text(form.EdtPixelW()), "0");
    typeInto(form.EdtPixelW(), "10", Qt::Key_Tab);
    EXPECT_EQ(form.state().newWidth(), 410);
    EXPECT_EQ(text(form.EdtWidth()), "2.5");
    form.CmbWidth()->setFocus();
    QTest::keyClick(form.CmbWidth(), Qt::Key_Down);  // "inch"
    EXPECT_EQ(form.state().widthUnit(), utinch);
    // Relative inches: 410 / 72 - 400 / 72 = 0.13889.
    EXPECT_EQ(text(form.EdtWidth()), "0.13889");
}

TEST_F(ImageSizeFormTest, OkResizesTheCanvasAtTheClickedAnchorAndUndoGivesItBack) {
    const std::vector<uint32_t> before = state();
    TFormImageSize form(nullptr, paper->paperSize().x, paper->paperSize().y, paper->paperDPI());
    open(form);
    // The top-left cell of the 84 x 84 picker spans 2..27.
    QTest::mouseClick(form.Position(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(form.state().anchor().position(), ispLeftTop);
    // Outside the cells nothing changes.
    QTest::mouseClick(form.Position(), Qt::LeftButton, {}, QPoint(1, 40));
    EXPECT_EQ(form.state().anchor().position(), ispLeftTop);
    typeInto(form.EdtPixelW(), "50", Qt::Key_Tab);
    typeInto(form.EdtPixelH(), "36", Qt::Key_Return);
    ASSERT_EQ(form.result(), mrOk);
    const uint32_t from = eventMark();
    ASSERT_TRUE(applyImageSize(form.state(), *paper, flow.get()));
    EXPECT_GT(eventMark(), from);
    EXPECT_EQ(paper->paperSize().x, 50);
    EXPECT_EQ(paper->paperSize().y, 36);
    // Anchored top left: the dot stays at (3, 5).
    EXPECT_EQ(layer(0).imageTC->getColor(3, 5), kDot);
    const std::vector<uint32_t> after = state();
    ASSERT_TRUE(undoStep());
    EXPECT_EQ(state(), before);
    ASSERT_TRUE(redoStep());
    EXPECT_EQ(state(), after);
}

TEST_F(ImageSizeFormTest, TheModalDialogResizesOnEnterAndCancelChangesNothing) {
    const std::vector<uint32_t> before = state();
    const uint32_t from = eventMark();
    pressInModal(Qt::Key_Escape, "80");
    EXPECT_FALSE(execImageSizeDialog(nullptr, *paper, flow.get()));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(eventMark(), from);
    // OK on an unchanged size does nothing either.
    pressInModal(Qt::Key_Return);
    EXPECT_FALSE(execImageSizeDialog(nullptr, *paper, flow.get()));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(eventMark(), from);
    // 80 wide, centred: the dot moves by (80 - 40) / 2 = 20 to (23, 5).
    pressInModal(Qt::Key_Return, "80");
    ASSERT_TRUE(execImageSizeDialog(nullptr, *paper, flow.get()));
    EXPECT_EQ(paper->paperSize().x, 80);
    EXPECT_EQ(paper->paperSize().y, 30);
    EXPECT_EQ(layer(0).imageTC->getColor(23, 5), kDot);
    EXPECT_GT(eventMark(), from);
    ASSERT_TRUE(undoStep());
    EXPECT_EQ(state(), before);
}

TEST_F(ImageSizeFormTest, TheValueFormAnswersTheSizeAndTheAnchor) {
    int32_t w = 400;
    int32_t h = 300;
    TImageSizePosition p = ispRightBottom;
    inModal<TFormImageSize>([](TFormImageSize& form) {
        QTest::mouseClick(form.Position(), Qt::LeftButton, {}, QPoint(40, 10));  // centre top
        typeInto(form.EdtHeight(), "50", Qt::Key_Return);
    });
    ASSERT_TRUE(execImageSizeDialog(nullptr, w, h, p, 72));
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 150);
    EXPECT_EQ(p, ispCenterTop);
}

}  // namespace
