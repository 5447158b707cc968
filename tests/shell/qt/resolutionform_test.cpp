// The resolution dialog's window: what it opens on in both modes, Enter and Esc, and OK
// resampling the paper or scaling the layer (undone bit for bit) while Cancel changes nothing.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "shell/qt/docnumberedit.h"
#include "shell/qt/resolutionform.h"
#include "tests/shell/qt/docdialog_fixture.h"

namespace {

std::string text(const QLineEdit* e) {
    return e->text().toStdString();
}

using ResolutionFormTest = DocDialogTest;

TEST_F(ResolutionFormTest, OpensOnTheDocumentAndEscGivesCancel) {
    TFormResolution form(nullptr, TResolutionValue{1000, 500, 72}, rmDocument);
    open(form);
    EXPECT_EQ(form.windowTitle().toStdString(), "画像解像度");
    EXPECT_EQ(form.LblSize()->text().toStdString(), "1000 × 500 pixel");
    EXPECT_EQ(text(form.EdtPixelW()), "1000");
    EXPECT_EQ(text(form.EdtHeight()), "100");
    EXPECT_EQ(text(form.EdtResolution()), "72");
    EXPECT_TRUE(form.EdtResolution()->isVisible());
    EXPECT_TRUE(form.ChkConstraint()->isChecked());
    EXPECT_EQ(form.CmbHeight()->currentText().toStdString(), "%");
    typeInto(form.EdtPixelW(), "500", Qt::Key_Tab);
    // The width fell from 1000 to 500, so the locked height is halved from 500 to 250.
    EXPECT_EQ(text(form.EdtPixelH()), "250");  // locked
    QTest::keyClick(form.EdtPixelH(), Qt::Key_Escape);
    EXPECT_EQ(form.result(), mrCancel);
}

TEST_F(ResolutionFormTest, ScaleModeHidesTheResolutionAndShrinks) {
    // Never opened: it serves as the measure of the form's full height, against which the shorter
    // scale form is compared.
    TFormResolution doc(nullptr, TResolutionValue{1000, 500, 72}, rmDocument);
    TFormResolution form(nullptr, TResolutionValue{1000, 500, 72}, rmLayerScale);
    open(form);
    EXPECT_EQ(form.windowTitle().toStdString(), "拡大縮小");
    EXPECT_FALSE(form.EdtResolution()->isVisible());
    EXPECT_EQ(doc.height() - form.height(), TFormResolutionLayout::ScaleModeShrink);
}

// Inches at 144 dpi on a 40 x 30 document at 72: 40 / 72 in = 80 px, the height locked 60.
TEST_F(ResolutionFormTest, OkResamplesThePaperAndUndoGivesItBack) {
    // The picture's state before the change, for the bit for bit comparison after the undo.
    const std::vector<uint32_t> before = state();
    TFormResolution form(nullptr, TResolutionValue{40, 30, 72}, rmDocument);
    open(form);
    form.CmbWidth()->setFocus();
    QTest::keyClick(form.CmbWidth(), Qt::Key_Down);  // "inch"
    ASSERT_EQ(form.state().widthUnit(), utinch);
    // 40 pixels at 72 dpi are 0.555555... inches, shown rounded to five places.
    EXPECT_EQ(text(form.EdtWidth()), "0.55556");
    // With the side held in inches, a new resolution changes the pixels: 40 / 72 x 144 = 80.
    // Return takes the typed value and closes with OK in one go.
    typeInto(form.EdtResolution(), "144", Qt::Key_Return);
    ASSERT_EQ(form.result(), mrOk);
    EXPECT_EQ(text(form.EdtPixelW()), "80");
    EXPECT_EQ(text(form.EdtPixelH()), "60");
    const uint32_t from = eventMark();
    ASSERT_TRUE(applyResolution(form.state(), *paper, flow.get()));
    // The mark has moved on, so the resampling was also recorded as an event.
    EXPECT_GT(eventMark(), from);
    EXPECT_EQ(paper->paperSize().x, 80);
    EXPECT_EQ(paper->paperSize().y, 60);
    EXPECT_EQ(paper->paperDPI(), 144);
    // The layer's own image is resampled along with the paper, not just the paper's size.
    EXPECT_EQ(layer(0).imageTC->width(), 80);
    // Size, resolution and layers come back together in a single undo step.
    ASSERT_TRUE(undoStep());
    EXPECT_EQ(state(), before);
}

TEST_F(ResolutionFormTest, TheModalDialogResamplesOnEnterAndCancelChangesNothing) {
    const std::vector<uint32_t> before = state();
    const uint32_t from = eventMark();
    const auto press = [](Qt::Key key, const char* typed) {
        // Arranges the answer for the next modal dialog and returns. The key and the text are
        // captured by value because the inner function runs later, when the parameters of press
        // are gone.
        inModal<TFormResolution>([key, typed](TFormResolution& form) {
            if (typed != nullptr) typeInto(form.EdtPixelW(), typed, Qt::Key_Tab);
            QTest::keyClick(form.EdtPixelH(), key);
        });
    };
    press(Qt::Key_Escape, "20");
    EXPECT_FALSE(execResolutionDialog(nullptr, *paper, flow.get()));
    // Return with nothing typed. OK on unchanged values counts as no change: the call answers
    // false and leaves neither an undo step nor an event.
    press(Qt::Key_Return, nullptr);
    EXPECT_FALSE(execResolutionDialog(nullptr, *paper, flow.get()));
    // Covers both rounds above, the cancelled one with a typed width and the confirmed one
    // without.
    EXPECT_EQ(state(), before);
    EXPECT_EQ(eventMark(), from);
    EXPECT_EQ(paper->paperDPI(), 72);
    // 20 wide, locked: 30 x 20 / 40 = 15 high.
    press(Qt::Key_Return, "20");
    ASSERT_TRUE(execResolutionDialog(nullptr, *paper, flow.get()));
    EXPECT_EQ(paper->paperSize().x, 20);
    EXPECT_EQ(paper->paperSize().y, 15);
    // The width was typed in pixels, so the paper shrinks and the resolution stays.
    EXPECT_EQ(paper->paperDPI(), 72);
    ASSERT_TRUE(undoStep());
    EXPECT_EQ(state(), before);
}

TEST_F(ResolutionFormTest, TheLayerScaleDialogScalesTheActiveLayer) {
    const std::vector<uint32_t> before = state();
    const auto press = [](Qt::Key key, const char* typed) {
        inModal<TFormResolution>([key, typed](TFormResolution& form) {
            // The form opens on the active layer's size, which here equals the paper's 40 x 30.
            EXPECT_EQ(form.LblSize()->text().toStdString(), "40 × 30 pixel");
            // The scale is typed into the width field, which is in percent here; the test above
            // used the pixel field.
            if (typed != nullptr) typeInto(form.EdtWidth(), typed, Qt::Key_Tab);
            QTest::keyClick(form.EdtPixelH(), key);
        });
    };
    press(Qt::Key_Escape, "200");
    EXPECT_FALSE(execLayerScaleDialog(nullptr, *paper, flow.get()));
    EXPECT_EQ(state(), before);
    // 200 %, locked: 80 x 60; the paper keeps its size and resolution.
    press(Qt::Key_Return, "200");
    ASSERT_TRUE(execLayerScaleDialog(nullptr, *paper, flow.get()));
    EXPECT_EQ(paper->paperSize().x, 40);
    EXPECT_EQ(paper->paperDPI(), 72);
    // The dot at (3, 5) doubled covers (6..7, 10..11) whole.
    EXPECT_EQ(layer(0).viewPos.X, 0);
    // Two opposite corners of the doubled dot: 3 x 2 = 6 and 5 x 2 = 10, each with one pixel more.
    for (const auto& [x, y] : {std::pair{6, 10}, std::pair{7, 11}})
        EXPECT_EQ(layer(0).imageTC->getColor(x, y), kDot) << x << "," << y;
    // The left neighbour comes from the source pixel at (2, 5), so the dot must not have spread
    // into it.
    EXPECT_NE(layer(0).imageTC->getColor(5, 10), kDot);
    ASSERT_TRUE(undoStep());
    EXPECT_EQ(state(), before);
}

// A value form caller gets the three numbers.
TEST_F(ResolutionFormTest, TheValueFormAnswersSizeAndResolution) {
    TResolutionValue v{1000, 500, 72};
    // This form works on three plain numbers, without a paper, and writes the answer back into the
    // value passed in.
    inModal<TFormResolution>(
        [](TFormResolution& form) { typeInto(form.EdtResolution(), "150", Qt::Key_Return); });
    ASSERT_TRUE(execResolutionDialog(nullptr, v, rmDocument));
    // Both sides in percent keep their pixels.
    EXPECT_EQ(v.Width, 1000);
    // The sides are percentages of the old pixels, so at 100 % the step from 72 to 150 dpi changes
    // neither, unlike the inches above.
    EXPECT_EQ(v.Height, 500);
    EXPECT_EQ(v.DPI, 150);
}

}  // namespace
