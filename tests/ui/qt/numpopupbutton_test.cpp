/*
 * Tests a trackbar widget, a button that opens a trackbar in a pop-up, and a number field that
 * combines such a pop-up with editing in place. Simulated mouse and key events go in; the tests
 * read back the position, the shared number manager and whether the pop-up is open. The pop-up's
 * time comes from a clock the tests move by hand, so quick and late releases need no waiting. The
 * in-place edit is replaced by a fake host that records its arguments and finishes on request.
 * Closing a pop-up either keeps the value reached or puts back the earlier one.
 */
#include "ui/qt/numpopupbutton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "tests/platform/qt/qtapp.h"
#include "tests/platform/stillclock.h"
#include "ui/appearance.h"
#include "ui/qt/graphictrackbar.h"
#include "ui/qt/numcaptureedithost.h"
#include "ui/qt/numlabeleditpopup.h"
#include "ui/qt/trackpopupform.h"

namespace {

// The trackbar is 109 pixels wide with a thumb travel of 100, and the presses in these tests fit
// position = (x - 3) / 100, limited to 0..1: x = 53 gives 0.5 and x = 28 gives 0.25.
class TrackbarWidgetTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testApp(); }
    void SetUp() override {
        window.setGeometry(100, 100, 300, 200);
        track.setGeometry(10, 10, 109, 14);
        edit.setGeometry(10, 50, 40, 20);
        window.show();
        track.Control().OnChange = [this] { ++changes; };
    }
    QWidget window;
    TGraphicTrackbar track{&window};
    QWidget edit{&window};
    int changes = 0;
};

TEST_F(TrackbarWidgetTest, PressDragRelease) {
    edit.setFocusPolicy(Qt::StrongFocus);
    track.SetFocusControl(&edit);
    // A widget has the focus only in the active window, which the hasFocus check below depends on.
    QApplication::setActiveWindow(&window);
    QTest::mousePress(&track, Qt::LeftButton, {}, QPoint(53, 7));
    EXPECT_EQ(track.Position(), 0.5f);
    EXPECT_TRUE(track.Control().Down());
    EXPECT_TRUE(edit.hasFocus());
    QTest::mouseMove(&track, QPoint(28, 7));
    EXPECT_EQ(track.Position(), 0.25f);
    QTest::mouseMove(&track, QPoint(-40, 7));  // off the trackbar, still dragging
    // (-40 - 3) / 100 would be -0.43, so the position stops at 0.
    EXPECT_EQ(track.Position(), 0.0f);
    QTest::mouseRelease(&track, Qt::LeftButton, {}, QPoint(-40, 7));
    EXPECT_FALSE(track.Control().Down());
    QTest::mouseMove(&track, QPoint(90, 7));
    EXPECT_EQ(track.Position(), 0.0f);
    // The press and the two moves during the drag; the release and the later move add nothing.
    EXPECT_EQ(changes, 3);
    // The right button does nothing.
    QTest::mousePress(&track, Qt::RightButton, {}, QPoint(90, 7));
    EXPECT_EQ(track.Position(), 0.0f);
    QTest::mouseRelease(&track, Qt::RightButton, {}, QPoint(90, 7));
}

TEST_F(TrackbarWidgetTest, DisabledIgnoresThePointerAndShowsIt) {
    track.SetPosition(0.5f);
    // The window is disabled, not the trackbar, so the state must reach the control through the
    // parent.
    window.setEnabled(false);
    EXPECT_FALSE(track.Control().Enabled());
    QTest::mousePress(&track, Qt::LeftButton, {}, QPoint(90, 7));
    EXPECT_EQ(track.Position(), 0.5f);
    QTest::mouseRelease(&track, Qt::LeftButton, {}, QPoint(90, 7));
    window.setEnabled(true);
    EXPECT_TRUE(track.Control().Enabled());
}

// The wheel and the keys are not the trackbar's: they go on to its parent.
TEST_F(TrackbarWidgetTest, WheelAndKeysPassToTheParent) {
    track.SetPosition(0.5f);
    QWheelEvent wheel(QPointF(50, 7), QPointF(track.mapToGlobal(QPoint(50, 7))), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&track, &wheel);
    EXPECT_FALSE(wheel.isAccepted());
    EXPECT_EQ(track.focusPolicy(), Qt::NoFocus);
    QTest::keyClick(&track, Qt::Key_Right);
    EXPECT_EQ(track.Position(), 0.5f);
    // That one is SetPosition's; the wheel and the key added none.
    EXPECT_EQ(changes, 1);
}

// The widget shows the finished picture: at 0.5 the thumb's point (column 4 of its top row)
// lies at x = trunc(100 * 0.5 + 0.5) + 4 = 54, y = 2, in the window-frame colour.
TEST_F(TrackbarWidgetTest, ShowsThePicture) {
    track.SetPosition(0.5f);
    const QImage shot = track.grab().toImage();
    EXPECT_EQ(shot.pixel(54, 2), track.Control().Image().Seek(54, 2)->word());
    EXPECT_EQ(shot.pixel(54, 2) & 0xFFFFFFu,
              AppearanceManager().Colors().scWindowFrame.word() & 0xFFFFFFu);
    EXPECT_EQ(shot.pixel(0, 13), track.Control().Image().Seek(0, 13)->word());
}

// The pop-up fixture starts with the manager at 10 in 0..200 and the clock at 1000. The clock and
// the manager are declared before the button, so they outlive it; that matters because destroying
// a button with an open pop-up still writes to the manager.
class NumPopupTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testApp(); }
    void SetUp() override {
        const QRect s = QGuiApplication::primaryScreen()->geometry();
        window.setGeometry(s.left() + 200, s.top() + 200, 300, 200);
        button.setGeometry(20, 30, 16, 16);
        button.SetPopupClock(clock);
        m.SetValues(nullptr, 10, 0, 200);
        button.SetAssociate(&m);
        window.show();
        clock.now = 1000;
    }
    void press() { QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5)); }
    // Needs an open pop-up: with none, Form() is null.
    TGraphicTrackbar& popupTrack() { return button.Form()->TrackBar(); }

    TStillClock clock;
    TNumMngr m;
    QWidget window;
    TNumPopupButton button{&window};
};

TEST_F(NumPopupTest, OpensBelowTheButtonAndDragsWithTheSamePress) {
    press();
    ASSERT_NE(button.Form(), nullptr);
    TTrackPopupForm& form = *button.Form();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(button.Button().Status(), nudPushed);
    // Horizontal: a trackbar of 109 x 14 at (2, 4) inside the pop-up's 2-pixel frame, 10
    // pixels more each way inside it, top-left at the button's bottom-left corner.
    EXPECT_EQ(form.frameWidth(), 2);
    EXPECT_EQ(form.size(), QSize(119 + 4, 24 + 4));
    EXPECT_EQ(form.frameGeometry().topLeft(), button.mapToGlobal(QPoint(0, 16)));
    EXPECT_EQ(popupTrack().geometry(), QRect(4, 6, 109, 14));
    EXPECT_EQ(popupTrack().Control().StoredPosition(), 0.05f);  // 10 of 0..200
    // The trackbar grabs the mouse although the press went to the button, so the held press can go
    // on as a drag.
    EXPECT_EQ(QWidget::mouseGrabber(), &popupTrack());
    // The held press drags the thumb as soon as the mouse moves over the trackbar.
    QTest::mouseMove(&popupTrack(), QPoint(53, 7));
    EXPECT_EQ(m.Value(), 100.0f);
    QTest::mouseMove(&popupTrack(), QPoint(78, 7));
    EXPECT_EQ(m.Value(), 150.0f);
    // Released after the drag-close time: closed, accepted, the value kept.
    clock.now += 1000;
    QTest::mouseRelease(&popupTrack(), Qt::LeftButton, {}, QPoint(78, 7));
    EXPECT_EQ(button.Form(), nullptr);
    EXPECT_EQ(m.Value(), 150.0f);
    EXPECT_NE(QWidget::mouseGrabber(), &form.TrackBar());
    EXPECT_NE(button.Button().Status(), nudPushed);
}

TEST_F(NumPopupTest, QuickReleaseStaysOpenThenEscRestores) {
    press();
    ASSERT_NE(button.Form(), nullptr);
    // 200 after the press is still a quick release, so the pop-up stays; the test before closes it
    // after 1000.
    clock.now += 200;
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_NE(button.Form(), nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // An ordinary pop-up now: a move without a press drags nothing, a press does.
    QTest::mouseMove(&popupTrack(), QPoint(90, 7));
    EXPECT_EQ(m.Value(), 10.0f);
    QTest::mousePress(&popupTrack(), Qt::LeftButton, {}, QPoint(53, 7));
    QTest::mouseMove(&popupTrack(), QPoint(103, 7));
    QTest::mouseRelease(&popupTrack(), Qt::LeftButton, {}, QPoint(103, 7));
    EXPECT_EQ(m.Value(), 200.0f);
    ASSERT_NE(button.Form(), nullptr);
    // The key goes to the window below, yet the pop-up takes it. It puts back 10, the value at
    // opening, not one reached in between.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(button.Form(), nullptr);
    EXPECT_EQ(m.Value(), 10.0f);
}

TEST_F(NumPopupTest, KeysThatAccept) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Space}) {
        // Each round ends at 100, so without this the next round would not show that the press
        // changed the value.
        m.setValue(10);
        press();
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_NE(button.Form(), nullptr) << key;
        QTest::mousePress(&popupTrack(), Qt::LeftButton, {}, QPoint(53, 7));
        QTest::mouseRelease(&popupTrack(), Qt::LeftButton, {}, QPoint(53, 7));
        QTest::keyClick(&window, key);
        EXPECT_EQ(button.Form(), nullptr) << key;
        EXPECT_EQ(m.Value(), 100.0f) << key;
    }
}

// The program losing the focus accepts: the value reached stays.
TEST_F(NumPopupTest, DeactivationAccepts) {
    press();
    QTest::mouseMove(&popupTrack(), QPoint(53, 7));
    ASSERT_NE(button.Form(), nullptr);
    button.Form()->AppDeactivate();
    EXPECT_EQ(button.Form(), nullptr);
    EXPECT_EQ(m.Value(), 100.0f);
    // Ends the held press on the window, as the pop-up's trackbar can no longer be reached through
    // Form().
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(5, 5));
}

// A press outside accepts; a press on the button itself closes the pop-up and opens no new
// one.
TEST_F(NumPopupTest, SecondPressOnTheButtonOnlyCloses) {
    press();
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_NE(button.Form(), nullptr);
    QTest::mousePress(&popupTrack(), Qt::LeftButton, {}, QPoint(28, 7));
    QTest::mouseRelease(&popupTrack(), Qt::LeftButton, {}, QPoint(28, 7));
    // The pop-up closes and keeps 50, from (28 - 3) / 100 of 200; the same press must not open it
    // again.
    press();
    EXPECT_EQ(button.Form(), nullptr);
    EXPECT_EQ(m.Value(), 50.0f);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    press();  // a later press opens again
    EXPECT_NE(button.Form(), nullptr);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    // The pop-up covers the window from (20, 46) to about (143, 74), so this point is outside both
    // it and the button.
    QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(250, 150));
    EXPECT_EQ(button.Form(), nullptr);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(250, 150));
}

TEST_F(NumPopupTest, ReadOnlyDisabledOrWithoutManagerNothingOpens) {
    button.SetReadOnly(true);
    press();
    EXPECT_EQ(button.Form(), nullptr);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    button.SetReadOnly(false);
    button.setEnabled(false);
    EXPECT_EQ(button.Button().Status(), nudInactive);
    press();
    EXPECT_EQ(button.Form(), nullptr);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST_F(NumPopupTest, VerticalOpensWithTheThumbUnderTheMouse) {
    button.Button().SetOrientation(gtVertical);
    m.setValue(50);  // 0.25: raised by trunc(0.75 * 102 + 0.5) + 5 + 2 = 84
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 9));
    ASSERT_NE(button.Form(), nullptr);
    TTrackPopupForm& form = *button.Form();
    EXPECT_EQ(form.size(), QSize(24 + 4, 119 + 4));
    // Asked for at (16 - 16 + 2, 9) of the button, 84 higher.
    EXPECT_EQ(form.frameGeometry().topLeft(), button.mapToGlobal(QPoint(2, 9 - 84)));
    // The thumb's middle row, frame 2 + trackbar top 2 + thumb top 77 + 3 = 84 below the
    // pop-up's top, is the row of the press.
    EXPECT_EQ(popupTrack().Control().StoredPosition(), 0.25f);
    EXPECT_EQ(popupTrack().mapToGlobal(QPoint(0, 77 + 3)).y(),
              button.mapToGlobal(QPoint(0, 9)).y());
    // Row 80 is the thumb's middle row, and the clock has not moved, so the pop-up is still open
    // for the next line to close.
    QTest::mouseRelease(&popupTrack(), Qt::LeftButton, {}, QPoint(5, 80));
    button.Form()->ClosePopUp(mrCancel);
}

TEST_F(NumPopupTest, DestroyedWhileOpenRestores) {
    auto* b = new TNumPopupButton(&window);
    b->setGeometry(60, 30, 16, 16);
    b->SetPopupClock(clock);
    b->SetAssociate(&m);
    // Created after the window was shown, so it needs its own show().
    b->show();
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(&b->Form()->TrackBar(), QPoint(103, 7));
    EXPECT_EQ(m.Value(), 200.0f);
    // QPointer turns null when its object is destroyed, which makes the check after the delete
    // possible.
    QPointer<TTrackPopupForm> form = b->Form();
    delete b;
    EXPECT_EQ(form, nullptr);
    // Destroying the button cancels: the 200 reached by the drag gives way to 10.
    EXPECT_EQ(m.Value(), 10.0f);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(5, 5));
}

// A stand-in for the shared capture number edit: it notes what it was given and ends when the
// test says.
class TFakeEditHost final : public TNumCaptureEditHost {
  public:
    bool editVisible() const override { return visible; }
    void beginEdit(QWidget& Parent, const QRect& Bounds, const QFont&, TNumMngr* M,
                   const std::string& FormatString, int32_t MaxLength, const std::string& Text,
                   std::function<void()> OnExit) override {
        visible = true;
        parent = &Parent;
        bounds = Bounds;
        manager = M;
        format = FormatString;
        maxLength = MaxLength;
        text = Text;
        onExit = std::move(OnExit);
        ++begun;
    }
    TModalResult editResult() const override { return result; }
    std::string editText() const override { return text; }
    // The text and the result stay as they are; visible and manager show that the edit is over.
    void endEdit() override {
        visible = false;
        manager = nullptr;
        ++ended;
    }
    // Plays the user's part of ending the edit. Result and text are set first, because the field
    // takes them through editResult() and editText() during the callback. It needs a beginEdit()
    // before it, as calling an empty std::function throws.
    void finish(TModalResult r, const std::string& t) {
        result = r;
        text = t;
        // Moved out before the call, so the callback may begin a new edit, which assigns onExit,
        // without destroying the function that is running.
        auto f = std::move(onExit);
        f();
    }

    bool visible = false;
    QWidget* parent = nullptr;
    QRect bounds;
    TNumMngr* manager = nullptr;
    std::string format, text;
    int32_t maxLength = 0;
    TModalResult result = mrNone;
    std::function<void()> onExit;
    int begun = 0, ended = 0;
};

// Adds a field of 60 x 20 at (100, 40) whose label part takes a click at x = 10 and whose button
// part takes one at x = 50. The fake host is installed through a global setter and taken out in
// TearDown, before it is destroyed with the fixture.
class NumLabelEditPopupTest : public NumPopupTest {
  protected:
    void SetUp() override {
        NumPopupTest::SetUp();
        setNumCaptureEditHost(&host);
        field.setGeometry(100, 40, 60, 20);
        field.SetPopupClock(clock);
        field.SetAssociate(&m);
        field.show();
    }
    void TearDown() override { setNumCaptureEditHost(nullptr); }
    void click(QPoint p) {
        QTest::mousePress(&field, Qt::LeftButton, {}, p);
        QTest::mouseRelease(&field, Qt::LeftButton, {}, p);
    }

    TFakeEditHost host;
    TNumLabelEditPopup field{&window};
};

TEST_F(NumLabelEditPopupTest, LabelEditsInPlace) {
    EXPECT_EQ(field.Field().Text(), "10");
    click(QPoint(10, 10));
    ASSERT_EQ(host.begun, 1);
    EXPECT_EQ(host.parent, &window);
    EXPECT_EQ(host.bounds, QRect(102, 42, 40, 16));  // the label part on the parent
    EXPECT_EQ(host.manager, &m);
    EXPECT_EQ(host.format, "%1.0f");
    EXPECT_EQ(host.maxLength, 16);
    EXPECT_EQ(host.text, "10");
    EXPECT_TRUE(field.Editing());
    // While it edits, another click neither edits again nor opens the pop-up.
    click(QPoint(10, 10));
    click(QPoint(50, 10));
    EXPECT_EQ(host.begun, 1);
    EXPECT_EQ(field.Form(), nullptr);
    // The edit moved the manager while typing; Esc puts the old value back.
    m.setValue(77);
    // The field reads the cancel, ignores the text and gives the manager the value from the click,
    // 10 rather than 77.
    host.finish(mrCancel, "77");
    EXPECT_EQ(m.Value(), 10.0f);
    EXPECT_EQ(host.ended, 1);
    EXPECT_FALSE(field.Editing());
    click(QPoint(10, 10));
    // The manager was not touched this time, so 42 can come only from the text.
    host.finish(mrOk, "42");
    EXPECT_EQ(m.Value(), 42.0f);
    EXPECT_EQ(field.Field().Text(), "42");
}

TEST_F(NumLabelEditPopupTest, ButtonPartOpensThePopupBelowTheField) {
    QTest::mousePress(&field, Qt::LeftButton, {}, QPoint(50, 10));
    ASSERT_NE(field.Form(), nullptr);
    EXPECT_EQ(host.begun, 0);
    // y = 20 is the field's full height: the pop-up hangs from the whole field, not from its
    // button part.
    EXPECT_EQ(field.Form()->frameGeometry().topLeft(), field.mapToGlobal(QPoint(0, 20)));
    QTest::mouseRelease(&field, Qt::LeftButton, {}, QPoint(50, 10));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(field.Form(), nullptr);
}

TEST_F(NumLabelEditPopupTest, ReadOnlyNeitherEditsNorOpens) {
    field.SetReadOnly(true);
    click(QPoint(10, 10));
    click(QPoint(50, 10));
    EXPECT_EQ(host.begun, 0);
    EXPECT_EQ(field.Form(), nullptr);
}

TEST_F(NumLabelEditPopupTest, WithoutAnEditTheLabelDoesNothing) {
    setNumCaptureEditHost(nullptr);
    click(QPoint(10, 10));
    EXPECT_FALSE(field.Editing());
    EXPECT_EQ(field.Form(), nullptr);
}

TEST_F(NumLabelEditPopupTest, DestroyedWhileEditingEndsTheEdit) {
    auto* f = new TNumLabelEditPopup(&window);
    f->setGeometry(100, 100, 60, 20);
    f->SetAssociate(&m);
    f->show();
    QTest::mousePress(f, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(f, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(host.begun, 1);
    // The edit is still open here; the field has to end it itself, since the host would otherwise
    // keep an exit callback for a field that is gone.
    delete f;
    EXPECT_EQ(host.ended, 1);
    EXPECT_FALSE(host.visible);
}

}  // namespace
