// The document commands' dialogs as installed by the program: each command's question reaches
// its window and the answer comes back in the command's record.

#include <gtest/gtest.h>

#include <QTest>

#include "shell/documentdialogs.h"
#include "shell/qt/docnumberedit.h"
#include "shell/qt/imagesizeform.h"
#include "shell/qt/qtdocumentdialogs.h"
#include "shell/qt/resolutionform.h"
#include "tests/shell/qt/docdialog_fixture.h"

namespace {

class QtDocumentDialogsTest : public DocDialogTest {};

TEST_F(QtDocumentDialogsTest, InstalledWhileItLivesAndThenTheOneBefore) {
    // Kept by reference so that addresses can be compared: the object in force after the scope
    // must be this very one, not an equal one.
    IDocumentDialogs& before = documentDialogs();
    {
        // The inner scope ends the object's life before the last check, as its destructor puts the
        // earlier dialogs back.
        TQtDocumentDialogs dialogs(nullptr);
        dialogs.install();
        EXPECT_EQ(&documentDialogs(), &dialogs);
    }
    EXPECT_EQ(&documentDialogs(), &before);
}

TEST_F(QtDocumentDialogsTest, TheCanvasSizeAnswersItsSizeAndTheAnchorCell) {
    TQtDocumentDialogs dialogs(nullptr);
    dialogs.install();
    SImageSizeValue v{400, 300, 4, 72};
    // Arranged before the dialog runs, because the modal call further down does not return until
    // this answer has closed the form.
    inModal<TFormImageSize>([](TFormImageSize& form) {
        QTest::mouseClick(form.Position(), Qt::LeftButton, {}, QPoint(40, 10));  // centre top
        typeInto(form.EdtHeight(), "50", Qt::Key_Return);
    });
    ASSERT_TRUE(documentDialogs().execImageSizeDialog(v));
    EXPECT_EQ(v.width, 400);
    // The height was typed in percent: 50 % of 300 is 150. The width stays at 400, so the sides
    // are not locked here.
    EXPECT_EQ(v.height, 150);
    EXPECT_EQ(v.anchorCell, 1);  // the top row's middle cell
}

TEST_F(QtDocumentDialogsTest, ACancelledResolutionLeavesTheRecordAlone) {
    TQtDocumentDialogs dialogs(nullptr);
    dialogs.install();
    SResolutionValue v{640, 480, 144, 0};
    inModal<TFormResolution>(
        [](TFormResolution& form) { QTest::keyClick(form.EdtPixelW(), Qt::Key_Escape); });
    EXPECT_FALSE(documentDialogs().execResolutionDialog(v));
    EXPECT_EQ(v.width, 640);
    EXPECT_EQ(v.height, 480);
    EXPECT_EQ(v.dpi, 144);
}

}  // namespace
