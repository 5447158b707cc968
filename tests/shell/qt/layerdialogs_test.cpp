// The layer dialogs' windows: what they show, the trackbars following their numbers, Enter
// and Esc, and run on a recording document: OK makes the change (undo gives the document
// back) and Cancel changes nothing, bit for bit.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "document/masks/maskdata.h"
#include "shell/qt/layerdialogs.h"
#include "shell/qt/layeroptionform.h"
#include "shell/qt/newlayerform.h"
#include "shell/qt/rotationform.h"
#include "tests/document/paper_layerevents_fixture.h"
#include "tests/platform/qt/qtapp.h"
#include "ui/qt/graphictrackbar.h"

namespace {

// Checks the layer dialogs in two ways. Some tests build a form directly and show it without a
// modal loop, so its controls can be read and driven in the test body. Others call the exec
// functions, which block until the dialog closes; for these, answering() queues the input before
// the call. The tests that change layers take snap() and undoCount() first, let the dialog work,
// look at the result and then undo back to the saved count to compare snapshots.
std::string text(const QLineEdit* e) {
    return e->text().toStdString();
}

// Typing replaces the old text because it is all selected first. The closing Tab moves the focus
// on, which ends the field's editing and lets the form take over the number; without it the
// trackbar would still stand at the old value.
void typeInto(QLineEdit* e, const char* s) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, QString::fromUtf8(s));
    QTest::keyClick(e, Qt::Key_Tab);
}

// Runs answer on the dialog of type F once it is up, while run() shows it; true when it did.
template <class F>
bool answering(const std::function<void(F&)>& answer, const std::function<void()>& run) {
    // The timer is queued before run() blocks and fires inside the modal loop that run() starts.
    // The lambda holds references to locals of this function, which live on because run() does not
    // return until the dialog has closed. So answer must close the dialog itself, by a button,
    // Enter or Esc; otherwise run() waits on.
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = dynamic_cast<F*>(QApplication::activeModalWidget());
        if (dlg == nullptr) {
            // With no dialog of type F up, nothing would end the modal loop, so the event loops
            // are told to exit. run() can then return, and answered stays false for the caller's
            // ASSERT_TRUE.
            QApplication::exit(1);
            return;
        }
        answered = true;
        // Focus moves (and so a field's editing ends) only in the active window.
        dlg->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
        answer(*dlg);
    });
    run();
    return answered;
}

class LayerDialogsTest : public PaperEventsTest {
  protected:
    // Qt widgets cannot be built without an application object, so testApp() comes before all
    // else.
    void SetUp() override {
        testApp();
        PaperEventsTest::SetUp();
    }
    // Undoes down to a count taken before the dialog ran, so a test need not know how many steps
    // the dialog recorded. The ASSERT leaves the loop when an undo fails; otherwise the count
    // would not fall and the loop would not end.
    void undoAll(int32_t count) {
        while (undoCount() > count) ASSERT_TRUE(undo());
    }
};

TEST_F(LayerDialogsTest, NewLayerFormShowsAndFollows) {
    TFormNewLayer form(nullptr);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.windowTitle().toStdString(), "新規レイヤ");
    EXPECT_EQ(form.CmbDrawMode()->count(), 22);
    EXPECT_EQ(form.CmbDrawMode()->itemText(0).toStdString(), "標準");
    EXPECT_EQ(form.CmbColor()->count(), 3);
    EXPECT_TRUE(form.ChkTransparent()->isChecked());
    EXPECT_EQ(text(form.EdtOpaque()), "100");
    EXPECT_FLOAT_EQ(form.TrackOpaque()->Position(), 1.0f);
    // The name field has the focus as the form opens, so a name can be typed straight away.
    EXPECT_EQ(form.focusWidget(), form.EdtLayerName());
    // A neutral mode marks and selects its colour.
    form.CmbDrawMode()->setCurrentIndex(2);
    EXPECT_EQ(form.CmbColor()->itemText(1).toStdString(), "黒( 中性色 )");
    EXPECT_EQ(form.CmbColor()->currentIndex(), 1);
    // Leaving the neutral mode takes both effects back: the mark goes from the caption and the
    // selection returns to the first entry.
    form.CmbDrawMode()->setCurrentIndex(0);
    EXPECT_EQ(form.CmbColor()->itemText(1).toStdString(), "黒");
    EXPECT_EQ(form.CmbColor()->currentIndex(), 0);
    // The number moves the trackbar, the trackbar the number.
    typeInto(form.EdtOpaque(), "25");
    EXPECT_FLOAT_EQ(form.TrackOpaque()->Position(), 0.25f);
    TGraphicTrackbar* t = form.TrackOpaque();
    // The left end of the groove: (X - 3) / (W - 9) = 0.
    QTest::mousePress(t, Qt::LeftButton, {}, QPoint(3, t->height() / 2));
    QTest::mouseRelease(t, Qt::LeftButton, {}, QPoint(3, t->height() / 2));
    EXPECT_EQ(text(form.EdtOpaque()), "0");
    // Enter in the number field takes its value and ends with OK.
    form.EdtOpaque()->setFocus();
    form.EdtOpaque()->selectAll();
    QTest::keyClicks(form.EdtOpaque(), "50");
    // No Tab comes before Enter here, so Enter itself has to take the typed 50. The result is on
    // the 0 to 255 scale: 50 x 2.55 + 0.5 = 128.
    QTest::keyClick(form.EdtOpaque(), Qt::Key_Return);
    EXPECT_EQ(form.modalResult(), mrOk);
    EXPECT_EQ(form.result().Opaque, 128);
}

// The undo count and the active index are read before the dialog runs, since adding a layer
// changes the document they describe.
TEST_F(LayerDialogsTest, NewLayerOkAddsTheLayerAndUndoTakesItAway) {
    const std::vector<LayerSnap> before = snap();
    const int32_t count = undoCount();
    const int32_t active = paper->ActiveLayer();
    const bool answered = answering<TFormNewLayer>(
        [](TFormNewLayer& d) {
            d.EdtLayerName()->setText(QString::fromUtf8("下塗り"));
            d.CmbColor()->setCurrentIndex(2);
            d.ChkTransparent()->setChecked(false);
            // click() on the button below does not move the focus, so it is the Tab in typeInto
            // that ends this field's editing before OK.
            typeInto(d.EdtOpaque(), "50");
            d.ButtonOK()->click();
        },
        [&] { EXPECT_TRUE(execNewLayerDialog(nullptr, *paper)); });
    ASSERT_TRUE(answered);
    ASSERT_EQ(paper->getLayerCount(), 4);
    // The new layer lies directly above the one that was active. With transparency switched off it
    // starts filled: the third colour gives opaque mid grey, 127 in each channel.
    const CLayerData& ld = layer(active + 1);
    EXPECT_EQ(ld.title, "下塗り");
    EXPECT_EQ(ld.trans, 128);
    EXPECT_EQ(ld.imageTC->getColor(7, 7), 0xFF7F7F7Fu);
    undoAll(count);
    EXPECT_EQ(snap(), before);
}

// Equal snapshots alone would also pass a change that was made and taken back. The mark and the
// undo count are compared too, so a step left in the history fails the test.
TEST_F(LayerDialogsTest, NewLayerCancelChangesNothing) {
    const std::vector<LayerSnap> before = snap();
    const uint32_t from = mark();
    const int32_t count = undoCount();
    const bool answered = answering<TFormNewLayer>(
        [](TFormNewLayer& d) {
            typeInto(d.EdtLayerName(), "x");
            QTest::keyClick(d.EdtLayerName(), Qt::Key_Escape);
        },
        [&] { EXPECT_FALSE(execNewLayerDialog(nullptr, *paper)); });
    ASSERT_TRUE(answered);
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(mark(), from);
    EXPECT_EQ(undoCount(), count);
}

// The form is built from a plain value and two sizes, without the paper, so this checks just how
// the values are shown. An opacity of 51 reads as 20 per cent, since 51 / 255 = 0.2, and the
// trackbar stands at the same 0.2.
TEST_F(LayerDialogsTest, LayerPropertiesShowTheLayer) {
    const int32_t idx = paper->ActiveLayer();
    TLayerOptionValue v;
    v.Name = "レイヤ";
    v.LayerMode = LM_MUL;
    v.Opaque = 51;
    v.Dither = false;
    TFormLayerOption form(nullptr, v, sSize{kW, kH}, sSize{kW, kH});
    form.show();
    QCoreApplication::processEvents();
    (void)idx;
    EXPECT_EQ(form.windowTitle().toStdString(), "レイヤのプロパティ");
    EXPECT_EQ(text(form.EdtLayerName()), "レイヤ");
    EXPECT_EQ(form.CmbDrawMode()->currentIndex(), 6);
    EXPECT_EQ(text(form.EdtOpaque()), "20");
    EXPECT_FLOAT_EQ(form.TrackOpaque()->Position(), 0.2f);
    EXPECT_EQ(form.LblWidth()->text().toStdString(), "64");
    EXPECT_EQ(form.LblHeight()->text().toStdString(), "48");
    EXPECT_FALSE(form.ChkCrop()->isEnabled());
    // The dither controls follow the switch.
    EXPECT_FALSE(form.EdtDither()->isEnabled());
    EXPECT_FALSE(form.TrackDither()->isEnabled());
    // Checking the box enables the number and its trackbar at once, with no event processing in
    // between.
    form.ChkDither()->setChecked(true);
    EXPECT_TRUE(form.EdtDither()->isEnabled());
    EXPECT_TRUE(form.TrackDither()->isEnabled());
    QTest::keyClick(form.EdtLayerName(), Qt::Key_Escape);
    EXPECT_EQ(form.modalResult(), mrCancel);
}

TEST_F(LayerDialogsTest, LayerPropertiesOkChangesAndUndoGivesBack) {
    const int32_t idx = paper->ActiveLayer();
    const std::vector<LayerSnap> before = snap();
    const int32_t count = undoCount();
    const bool answered = answering<TFormLayerOption>(
        [](TFormLayerOption& d) {
            // The box shows the preview drawn before the dialog opened.
            ASSERT_EQ(d.PreviewImage().Width(), 132);
            const QImage shot = d.BoxPreview()->grab().toImage();
            // The points are the first pixel, one close to the left edge, the middle, and (131,
            // 131), the last one at a width of 132. A preview drawn scaled or shifted would differ
            // at some of them. qRgb sets full alpha, so the comparison is of the colour parts
            // against an opaque grab.
            for (QPoint p : {QPoint(0, 0), QPoint(1, 20), QPoint(66, 66), QPoint(131, 131)}) {
                const TColor32 c = d.PreviewImage().GetPixel(p.x(), p.y());
                EXPECT_EQ(shot.pixel(p), qRgb(c.R, c.G, c.B)) << p.x() << "," << p.y();
            }
            d.EdtLayerName()->setText(QString::fromUtf8("光"));
            d.CmbDrawMode()->setCurrentIndex(2);
            typeInto(d.EdtOpaque(), "40");
            d.ChkDither()->setChecked(true);
            typeInto(d.EdtDither(), "60");
            typeInto(d.EdtX(), "3");
            d.ButtonOK()->click();
        },
        [&] { EXPECT_TRUE(execLayerOptionDialog(nullptr, *paper)); });
    ASSERT_TRUE(answered);
    const CLayerData& ld = layer(idx);
    EXPECT_EQ(ld.title, "光");
    EXPECT_EQ(ld.mode, LM_SCR);
    // The half is added before the fraction is cut, which rounds to the nearest step: 102.5 is
    // stored as 102.
    EXPECT_EQ(ld.trans, 102);  // 40 x 2.55 + 0.5 = 102.5
    EXPECT_TRUE(ld.ditherEnable);
    EXPECT_EQ(ld.dither, 153);  // 60 x 2.55 + 0.5 = 153.5
    // Shows that snap() notices these changes; without this the equality after the undo could hold
    // for a dialog that did nothing.
    EXPECT_NE(snap(), before);
    undoAll(count);
    EXPECT_EQ(snap(), before);
}

// Ends with the Cancel button, where the new layer test uses Esc. The mode and the opacity are
// changed first so that there is something to throw away.
TEST_F(LayerDialogsTest, LayerPropertiesCancelChangesNothing) {
    const std::vector<LayerSnap> before = snap();
    const uint32_t from = mark();
    const bool answered = answering<TFormLayerOption>(
        [](TFormLayerOption& d) {
            d.CmbDrawMode()->setCurrentIndex(5);
            typeInto(d.EdtOpaque(), "10");
            d.ButtonCancel()->click();
        },
        [&] { EXPECT_FALSE(execLayerOptionDialog(nullptr, *paper)); });
    ASSERT_TRUE(answered);
    EXPECT_EQ(snap(), before);
    EXPECT_EQ(mark(), from);
}

// These calls must return false at once. They are made without answering(), so a dialog that did
// open would wait with nothing to close it.
TEST_F(LayerDialogsTest, EmptyLayerImageShowsNothing) {
    TLayerOptionValue v;
    EXPECT_FALSE(execLayerOptionDialog(nullptr, v, nullptr, sSize{kW, kH}));
    TMaskOptionValue m;
    EXPECT_FALSE(execMaskOptionDialog(nullptr, m, nullptr, sSize{0, 0}));
}

TEST_F(LayerDialogsTest, MaskPropertiesWithoutImage) {
    TMaskOptionValue v;
    v.Name = "選択";
    TFormLayerOption form(nullptr, v, false, sSize{0, 0}, sSize{kW, kH});
    // isVisible() is false for every child of a form that is not shown, so without show() the
    // visibility checks below would pass whatever the form did.
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.windowTitle().toStdString(), "マスクのプロパティ");
    EXPECT_EQ(form.BoxGeneral()->height(), 60);
    EXPECT_FALSE(form.CmbDrawMode()->isVisible());
    EXPECT_FALSE(form.ChkDither()->isVisible());
    EXPECT_FALSE(form.EdtX()->isEnabled());
    EXPECT_FALSE(form.ChkCrop()->isEnabled());
    // With the draw mode and dither controls hidden, the position group sits higher, yet it must
    // still begin below the shortened general box.
    EXPECT_LE(form.GrpPositionSize()->geometry().bottom(), 230);
    EXPECT_GT(form.GrpPositionSize()->geometry().top(), form.BoxGeneral()->geometry().bottom());
}

// Selecting all first gives the document an active mask with an image, so the X field is enabled
// here, unlike in the test without an image.
TEST_F(LayerDialogsTest, MaskPropertiesOkRenamesAndMoves) {
    const int32_t idx = paper->ActiveLayer();
    ASSERT_TRUE(paper->eventSelectAll(flow.get(), idx, true));
    const int32_t x0 = paper->getActiveMaskData()->viewPos.X;
    const bool answered = answering<TFormLayerOption>(
        [](TFormLayerOption& d) {
            EXPECT_TRUE(d.EdtX()->isEnabled());
            d.EdtLayerName()->setText(QString::fromUtf8("髪"));
            typeInto(d.EdtX(), "-2.5");
            QTest::keyClick(d.EdtX(), Qt::Key_Return);
        },
        [&] { EXPECT_TRUE(execMaskOptionDialog(nullptr, *paper)); });
    ASSERT_TRUE(answered);
    const CMaskData* md = paper->getActiveMaskData();
    EXPECT_EQ(md->title, "髪");
    // The typed -2.5 is rounded to -3; cutting the fraction would give -2.
    EXPECT_EQ(md->viewPos.X, -3);
    // Makes sure the mask did not already stand at -3, in which case the check above would prove
    // no move.
    EXPECT_NE(x0, -3);
}

// The dialog opens at 0 although the variable holds 12, so the passed angle is not its starting
// value. After Esc the variable must be untouched, which is why the floats are compared exactly.
TEST_F(LayerDialogsTest, RotationCancelLeavesTheAngle) {
    float angle = 12.0f;
    const bool answered = answering<TFormRotation>(
        [](TFormRotation& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), "回転");
            EXPECT_EQ(text(d.EdtValue()), "0");
            EXPECT_EQ(d.TrackValue()->Orientation(), gtCounterClockWise);
            QTest::keyClick(d.EdtValue(), Qt::Key_Escape);
        },
        [&] { EXPECT_FALSE(execRotationDialog(nullptr, angle)); });
    ASSERT_TRUE(answered);
    EXPECT_EQ(angle, 12.0f);
}

TEST_F(LayerDialogsTest, RotationOkTurnsTheLayerAndUndoGivesBack) {
    const std::vector<LayerSnap> before = snap();
    const int32_t count = undoCount();
    const bool answered = answering<TFormRotation>(
        [](TFormRotation& d) {
            d.EdtValue()->selectAll();
            // The number replaces the selected 0 and no Tab follows, so Enter has to take the
            // value and close the dialog in one go.
            QTest::keyClicks(d.EdtValue(), "270");
            QTest::keyClick(d.EdtValue(), Qt::Key_Return);
        },
        [&] { EXPECT_TRUE(execRotationDialog(nullptr, *paper)); });
    ASSERT_TRUE(answered);
    // A turn that left the layer as it was would make the undo comparison below meaningless.
    EXPECT_NE(snap(), before);
    undoAll(count);
    EXPECT_EQ(snap(), before);
}

}  // namespace
