/*
 * Runs dialogs in the main window's hooked modal loop, which shows them on top but not modal while
 * a handler sees the events. Most of the work happens in a callback queued before the loop starts:
 * it runs inside the loop, stores what it sees in locals and ends the dialog, and the checks
 * follow once the blocking call has returned. The fixture sends warnings to a log and owns the
 * main window, which has to be destroyed before the log is detached. The last two tests need no
 * hooked loop; they cover posted warnings and the new-document command.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "base/messagelog.h"
#include "document/paper.h"
#include "shell/drawwindowcore.h"
#include "shell/modalhook.h"
#include "shell/qt/drawwindow.h"
#include "shell/qt/mainform.h"
#include "shell/qt/modalmessage.h"
#include "shell/qt/warningpresenter.h"
#include "tests/platform/qt/qtapp.h"
#include "tests/shell/corpusfile.h"
#include "tests/shell/qt/mainformfixture.h"

namespace {

using SMessage = std::tuple<uint32_t, uintptr_t, int64_t>;

// A plain dialog with an edit field in place of the font window: it notes the private
// messages it is sent.
class CProbeDialog final : public QDialog {
  public:
    // The edit field is a child of the dialog, so Qt deletes it with the dialog. Its fixed
    // geometry fits the 240 x 60 client area without a layout.
    explicit CProbeDialog(QWidget* parent) : QDialog(parent) {
        edit = new QLineEdit(this);
        edit->setGeometry(10, 10, 200, 24);
        resize(240, 60);
    }
    // The event type is compared before the cast, which is valid for that type only. A private
    // message is noted and reported as handled; other events go on to QDialog, so Esc, closing and
    // typing keep their normal effect.
    bool event(QEvent* e) override {
        if (e->type() == TModalMessageEvent::type()) {
            const auto* m = static_cast<const TModalMessageEvent*>(e);
            messages.emplace_back(m->message(), m->wParam(), m->lParam());
            return true;
        }
        return QDialog::event(e);
    }
    QLineEdit* edit = nullptr;
    // Messages in the order they arrived, as message, wParam and lParam.
    std::vector<SMessage> messages;
};

// Counts the presses and keys that reach a widget.
class CInputProbe final : public QObject {
  public:
    // The answer false passes the event on to the widget, so counting does not change what the
    // widget does.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress) ++presses;
        if (e->type() == QEvent::KeyPress) ++keys;
        return false;
    }
    int presses = 0;
    int keys = 0;
};

class MainFormModalTest : public CorpusTest {
  protected:
    void SetUp() override {
        CorpusTest::SetUp();
        setWarningPresenter(&log);
        // Changed before the form is made from the profile.
        profile.childWinMax = false;
        form = showTestMainForm(profile);
    }
    void TearDown() override {
        // The form is destroyed while the log is still the presenter, so a warning raised on the
        // way out has somewhere to go.
        form.reset();
        setWarningPresenter(nullptr);
        CorpusTest::TearDown();
    }
    // The hooked loop on dialog with the font window's handler; inside runs once the loop
    // turns.  A dialog still up after five seconds is ended with 99, so that a fault fails
    // the test instead of hanging it.
    int32_t runHooked(QDialog& dialog, const std::function<void()>& inside) {
        // Both timers are queued before the blocking call and fire from its event loop. The dialog
        // is their context object, so they are dropped if it is destroyed first, and the reference
        // captured for the time limit cannot dangle.
        QTimer::singleShot(0, &dialog, inside);
        QTimer::singleShot(5000, &dialog, [&dialog] { dialog.done(99); });
        return form->showModalWithHook(
            dialog, [this](QObject* o, QEvent* e) { return form->dlgProcessFont(o, e); });
    }
    // A left click at the widget's point through the main window's window, as the window
    // system gives it.
    void clickAt(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        // mapTo turns the widget's point into one of the form, so the widget has to be a
        // descendant of the form. Sending to the window handle instead of the widget makes Qt
        // choose the receiver, which gives the hook its chance to step in.
        QTest::mouseClick(form->windowHandle(), button, Qt::NoModifier, w->mapTo(form.get(), at));
    }

    CMessageLog log;
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormModalTest, TheLoopRunsWithTheFlagSetAndTheDialogOnTopButNotModal) {
    ASSERT_TRUE(form->core().createDocument(60, 40, "m", false, 72));
    CDrawWindowCore* doc = form->core().AC();
    ASSERT_NE(doc, nullptr);
    CProbeDialog dialog(form.get());
    // Made modal on purpose: the loop has to take this away while it runs and give it back
    // afterwards, which the last checks compare.
    dialog.setModal(true);
    QDialog other(form.get());
    // Each local starts with a value its check rejects, for example gate with true and refused
    // with -1, so a callback that never ran cannot pass.
    bool flag = false;
    bool gate = true;
    int32_t refused = -1;
    bool visible = false;
    bool onTop = false;
    Qt::WindowModality modality = Qt::ApplicationModal;
    QDialog* shown = nullptr;
    const int32_t r = runHooked(dialog, [&] {
        flag = form->core().bModalLoop();
        // The same call with the same arguments is made again after the loop. It is refused here
        // and accepted there, so the loop alone makes the difference.
        gate = doc->canAcceptEditCmd(true, true, false);
        // An ordinary modal dialog is refused while the hooked loop runs: the call returns
        // mrCancel at once and other is never shown.
        refused = form->doShowModal(other);
        visible = dialog.isVisible();
        onTop = dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        modality = dialog.windowModality();
        shown = form->modalDialog();
        // Comes last, since it ends the loop and hides the dialog whose state was just read.
        dialog.accept();
    });
    EXPECT_EQ(r, mrOk);
    EXPECT_TRUE(flag);
    EXPECT_FALSE(gate);
    EXPECT_EQ(refused, mrCancel);
    EXPECT_FALSE(other.isVisible());
    EXPECT_TRUE(visible);
    EXPECT_TRUE(onTop);
    EXPECT_EQ(modality, Qt::NonModal);
    EXPECT_EQ(shown, &dialog);
    // Afterwards: the flag cleared, the dialog hidden as it was made.
    EXPECT_FALSE(form->core().bModalLoop());
    EXPECT_TRUE(doc->canAcceptEditCmd(true, true, false));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(form->modalDialog(), nullptr);
}

TEST_F(MainFormModalTest, TheLoopAnswersTheWayTheDialogEnded) {
    struct SCase {
        const char* what;
        std::function<void(QDialog&)> end;
        int32_t want;
    };
    // Yes shows that a result code comes back unchanged. Closing the window and pressing Esc do
    // not name a code themselves, and both have to arrive as mrCancel.
    const SCase cases[] = {
        {"accepted", [](QDialog& d) { d.accept(); }, mrOk},
        {"rejected", [](QDialog& d) { d.reject(); }, mrCancel},
        {"ended with Yes", [](QDialog& d) { d.done(mrYes); }, mrYes},
        {"closed by its window", [](QDialog& d) { d.windowHandle()->close(); }, mrCancel},
        {"Esc pressed", [](QDialog& d) { QTest::keyClick(d.windowHandle(), Qt::Key_Escape); },
         mrCancel},
    };
    for (const SCase& c : cases) {
        // A new dialog for each case, so no result or window state carries over from the one
        // before.
        CProbeDialog dialog(form.get());
        EXPECT_EQ(runHooked(dialog, [&] { c.end(dialog); }), c.want) << c.what;
        EXPECT_FALSE(form->core().bModalLoop()) << c.what;
    }
}

TEST_F(MainFormModalTest, ADialogDestroyedInTheLoopEndsItWithCancel) {
    // On the heap, because the callback deletes it while the loop is still running on it.
    auto* dialog = new CProbeDialog(form.get());
    bool sent = true;
    // The form is the context here, since the dialog dies inside the callback. sent starts as
    // true, so the false expected below has to come from the call made after the deletion, when no
    // dialog is left to receive anything.
    QTimer::singleShot(0, form.get(), [&] {
        delete dialog;
        sent = form->sendMessageInModal(0x1400, 1, 2);
    });
    const int32_t r = form->showModalWithHook(*dialog, [](QObject*, QEvent*) { return false; });
    EXPECT_EQ(r, mrCancel);
    EXPECT_FALSE(sent);
    EXPECT_FALSE(form->core().bModalLoop());
}

TEST_F(MainFormModalTest, ALeftPressOnTheDocumentReachesTheDialogAsAPaperPoint) {
    ASSERT_TRUE(form->core().createDocument(120, 90, "t", false, 72));
    TDrawWindow* dw = form->activeDrawWindow();
    ASSERT_NE(dw, nullptr);
    QCoreApplication::processEvents();
    CInputProbe probe;
    // The probe sits on the document window itself, so it sees a press only if the hook lets the
    // press through.
    dw->installEventFilter(&probe);
    const SPaperViewState vs = dw->core().paper().viewState();
    // The simple conversion below holds at zoom 1 only, so the test stops here at another zoom.
    ASSERT_EQ(vs.FDisplayFraction.Numerator, vs.FDisplayFraction.Denominator);
    // At zoom 1 upright a client point is the paper point x - dx + vx, y - dy + vy
    // ((x - dx + 0.5) / 1 + vx - 0.5, rounded): 7 and 5 pixels into the paper.
    const QPoint local(vs.m_dx + 7, vs.m_dy + 5);
    // With dx 20 and vx 0, for example, the click is at client x 27 and gives paper x 27 - 20 + 0
    // = 7.
    const sPos want{7 + vs.m_vx, 5 + vs.m_vy};
    CProbeDialog dialog(form.get());
    bool sent = false;
    const int32_t r = runHooked(dialog, [&] {
        clickAt(dw, local);
        // The right click comes between two sends that do arrive. Since exactly two messages are
        // expected, it must produce none.
        clickAt(dw, local, Qt::RightButton);
        // The negative lParam shows that the sign survives the way to the dialog.
        sent = form->sendMessageInModal(0x1400, 5, -9);
        dialog.accept();
    });
    EXPECT_EQ(r, mrOk);
    const std::vector<SMessage> got = dialog.messages;
    ASSERT_EQ(got.size(), 2u);
    // The click arrives with wParam 0 and the paper point packed into lParam, ahead of the message
    // sent after it.
    EXPECT_EQ(got[0], SMessage(kMsgCanvasClick, 0, packCanvasPoint(want)));
    EXPECT_EQ(got[1], SMessage(0x1400, 5, -9));
    EXPECT_TRUE(sent);
    // Neither press reached the document window.
    EXPECT_EQ(probe.presses, 0);
    // With no loop nothing is sent; the document takes its presses again.
    EXPECT_FALSE(form->sendMessageInModal(0x1400, 5, -9));
    // The same click now counts once. This also proves that the point lies on the document and
    // that the probe works, so the zero above means something.
    clickAt(dw, local);
    EXPECT_EQ(probe.presses, 1);
    dw->removeEventFilter(&probe);
}

TEST_F(MainFormModalTest, AClickOnAnotherDocumentDoesNothing) {
    ASSERT_TRUE(form->core().createDocument(120, 90, "first", false, 72));
    ASSERT_TRUE(form->core().createDocument(120, 90, "second", false, 72));
    const std::vector<TDrawWindow*> ws = form->drawWindows();
    ASSERT_EQ(ws.size(), 2u);
    // Side by side, so that a click on the first lands on it.
    ws[0]->parentWidget()->setGeometry(0, 0, 300, 250);
    ws[1]->parentWidget()->setGeometry(400, 0, 300, 250);
    // The second document is made the active one, and with it the target, so the first is the
    // other document that gets clicked.
    form->focusChild(ws[1]->core());
    QCoreApplication::processEvents();
    ASSERT_EQ(form->activeDrawWindow(), ws[1]);
    CInputProbe probe;
    ws[0]->installEventFilter(&probe);
    CInputProbe targetProbe;
    ws[1]->installEventFilter(&targetProbe);
    CProbeDialog dialog(form.get());
    QMdiSubWindow* activeInside = nullptr;
    runHooked(dialog, [&] {
        clickAt(ws[0], QPoint(40, 40));
        // Sent to the main window's handle and not to the dialog's, as if the main window still
        // had the keyboard.
        QTest::keyClick(form->windowHandle(), Qt::Key_Left);
        activeInside = form->mdiArea()->activeSubWindow();
        dialog.accept();
    });
    EXPECT_EQ(probe.presses, 0);
    // A key for the main window (its focus is the target) does nothing either.
    EXPECT_EQ(targetProbe.keys, 0);
    EXPECT_TRUE(dialog.messages.empty());
    // Tested only for not being the first window: QMdiArea may report no active subwindow while a
    // window outside it, such as the dialog, is active. The active document is compared exactly
    // once the loop is over.
    EXPECT_NE(activeInside, ws[0]->parentWidget());
    EXPECT_EQ(form->activeDrawWindow(), ws[1]);
    ws[0]->removeEventFilter(&probe);
    ws[1]->removeEventFilter(&targetProbe);
}

TEST_F(MainFormModalTest, CtrlVAndCtrlXReachTheDialogsEditFieldOnce) {
    CProbeDialog dialog(form.get());
    // Set before the loop, so the paste has a known source, and the cut later has to replace it.
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    QString pasted;
    QString cut;
    QString clipboardAfterCut;
    runHooked(dialog, [&] {
        // Key events sent to the dialog's window go to its focus widget, so the field needs the
        // focus first.
        dialog.edit->setFocus();
        QTest::keyClick(dialog.windowHandle(), Qt::Key_V, Qt::ControlModifier);
        // A key handled by both the hook and the field would paste twice and give "abcabc".
        pasted = dialog.edit->text();
        dialog.edit->setText(QStringLiteral("xyz"));
        dialog.edit->selectAll();
        QTest::keyClick(dialog.windowHandle(), Qt::Key_X, Qt::ControlModifier);
        cut = dialog.edit->text();
        // Read inside the loop straight after the cut. "xyz" in place of "abc" shows that the text
        // was cut to the clipboard and not merely deleted.
        clipboardAfterCut = QGuiApplication::clipboard()->text();
        // Typing reaches it as usual.
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Q, Qt::NoModifier);
        dialog.accept();
    });
    EXPECT_EQ(pasted, QStringLiteral("abc"));
    EXPECT_EQ(cut, QString());
    EXPECT_EQ(clipboardAfterCut, QStringLiteral("xyz"));
    // The cut left the field empty, so one typed key gives exactly "q". The dialog is hidden by
    // now but still exists, so its field can be read.
    EXPECT_EQ(dialog.edit->text(), QStringLiteral("q"));
}

TEST_F(MainFormModalTest, PlaybackAndTheTimerRunOnWhileTheLoopRuns) {
    SCorpusDoc rec;
    const std::string path = at("play.pe5");
    // A fatal failure inside the helper only leaves the helper. The wrapper ends this test too,
    // before it opens a file that may not have been written.
    ASSERT_NO_FATAL_FAILURE(recordAndSave(corpusRun("strokes"), rec, path));
    CDrawWindowCore* w = form->core().openFile(path);
    ASSERT_NE(w, nullptr);
    // Playback has to be unfinished at this point, or the loop would have nothing to carry on.
    ASSERT_TRUE(w->eventPlaying());
    CProbeDialog dialog(form.get());
    QTimer poll;
    poll.setInterval(10);
    // Looks every 10 ms whether playback is over and ends the dialog then. If playback stood
    // still, the time limit of runHooked would end the dialog with 99 and the check for mrOk would
    // fail.
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (!w->eventPlaying()) dialog.accept();
    });
    const int32_t r = runHooked(dialog, [&poll] { poll.start(); });
    // Played to its end by the timer and the idle loop inside the hooked loop.
    EXPECT_EQ(r, mrOk);
    EXPECT_FALSE(w->eventPlaying());
    EXPECT_GT(w->played(), 0u);
}

TEST_F(MainFormModalTest, AWarningBoxRaisedInTheLoopTakesItsOwnInput) {
    // A presenter with real message boxes replaces the log for this test. It is a local, so the
    // log has to be put back before the test returns; TearDown destroys the form while a presenter
    // is still set.
    TQtWarningPresenter boxes;
    setWarningPresenter(&boxes);
    CProbeDialog dialog(form.get());
    bool clicked = false;
    bool forced = false;
    // The box is made elsewhere, so it is looked for among the top-level widgets. Hidden ones are
    // skipped, and null means that none is up.
    const auto visibleBox = []() -> QMessageBox* {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(t); box != nullptr && box->isVisible())
                return box;
        return nullptr;
    };
    const int32_t r = runHooked(dialog, [&] {
        // The posted warning shows from the loop; once its box runs, its OK is clicked and the
        // dialog ends.  A box still up later is closed by force.
        form->postMsgWarningOut("in the loop");
        // Fires while the box runs its own event loop inside the hooked one. The click is a real
        // mouse event on the box's window, so it presses OK only if the hook leaves the box's
        // input alone.
        QTimer::singleShot(50, &dialog, [&] {
            if (QMessageBox* box = visibleBox(); box != nullptr) {
                QAbstractButton* ok = box->button(QMessageBox::Ok);
                // A failed assertion leaves only this lambda. The dialog is then not accepted
                // here, and the later timers end the box and the dialog.
                ASSERT_NE(ok, nullptr);
                QTest::mouseClick(box->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                  ok->mapTo(box, ok->rect().center()));
                clicked = true;
            }
            // Called even when no box was found: the loop then ends at once, and clicked, still
            // false, fails the test.
            dialog.accept();
        });
        // A box that missed its click would keep the outer loop from returning. Closing it here
        // turns that into a failed check on forced.
        QTimer::singleShot(2000, &dialog, [&] {
            if (QMessageBox* box = visibleBox(); box != nullptr) {
                forced = true;
                box->done(QMessageBox::Ok);
            }
        });
    });
    setWarningPresenter(&log);
    EXPECT_EQ(r, mrOk);
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(forced);
    EXPECT_EQ(visibleBox(), nullptr);
}

TEST_F(MainFormModalTest, ALoopInsideALoopHandsBackToTheOuterOne) {
    CProbeDialog outer(form.get());
    CProbeDialog inner(form.get());
    int32_t innerResult = -1;
    int32_t again = -1;
    QDialog* duringInner = nullptr;
    QDialog* afterInner = nullptr;
    bool flagAfterInner = false;
    const int32_t r = runHooked(outer, [&] {
        // The outer dialog is offered to a second loop while its own is running. The call returns
        // at once and has to leave the running loop as it was.
        again = form->showModalWithHook(outer, [](QObject*, QEvent*) { return false; });
        // Blocks inside the outer callback until the inner dialog ends, so the lines after it see
        // the state handed back to the outer loop.
        innerResult = runHooked(inner, [&] {
            duringInner = form->modalDialog();
            inner.done(mrYes);
        });
        afterInner = form->modalDialog();
        // The end of the inner loop must not clear the flag, since the outer loop still runs; it
        // goes only when the outer one ends.
        flagAfterInner = form->core().bModalLoop();
        outer.accept();
    });
    EXPECT_EQ(r, mrOk);
    EXPECT_EQ(again, mrCancel);  // the dialog of a running loop is refused
    EXPECT_EQ(innerResult, mrYes);
    EXPECT_EQ(duringInner, &inner);
    EXPECT_EQ(afterInner, &outer);
    EXPECT_TRUE(flagAfterInner);
    EXPECT_TRUE(outer.isHidden());
    EXPECT_FALSE(form->core().bModalLoop());
}

TEST_F(MainFormModalTest, ADocumentClosedDuringTheLoopLeavesItsPlaceHarmless) {
    ASSERT_TRUE(form->core().createDocument(120, 90, "gone", false, 72));
    TDrawWindow* dw = form->activeDrawWindow();
    ASSERT_NE(dw, nullptr);
    // Worked out before the loop, because the document window can no longer be asked once it is
    // closed.
    const QPoint inMain = dw->mapTo(form.get(), QPoint(30, 30));
    CProbeDialog dialog(form.get());
    const int32_t r = runHooked(dialog, [&] {
        EXPECT_TRUE(form->core().closeDocument());
        // Aimed at the form, at the point where the document stood. With no document there, the
        // press must neither be turned into a canvas message nor touch the closed window.
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, inMain);
        dialog.accept();
    });
    EXPECT_EQ(r, mrOk);
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_TRUE(form->drawWindows().empty());
}

TEST_F(MainFormModalTest, APostedWarningShowsLaterAndOnce) {
    EXPECT_FALSE(form->postMsgWarningOut(""));
    EXPECT_TRUE(form->postMsgWarningOut("later"));
    // Still empty: posting only queues the text, and the next turn of the event loop shows it.
    EXPECT_TRUE(log.records().empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].text, "later");
    // A second turn, to show that the warning was taken from the queue and does not come again.
    QCoreApplication::processEvents();
    EXPECT_EQ(log.records().size(), 1u);
    // Posted to a window that goes before the call: nothing is shown.
    EXPECT_TRUE(form->postMsgWarningOut("never"));
    // Destroys the form with a warning still queued. The reset in TearDown then finds an empty
    // pointer and does nothing.
    form.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(log.records().size(), 1u);
}

TEST_F(MainFormModalTest, TheNewCommandMakesA640By480DocumentAt72Dpi) {
    QAction* actNew = form->menuBar()->actions()[0]->menu()->actions()[0];
    ASSERT_EQ(actNew->text(), QString::fromUtf8("新規作成(&N)..."));
    // The new-document dialog opens on user size 1, 640 x 480 at 72 dpi, and Enter takes it.
    bool answered = false;
    // trigger() blocks in the dialog, so the answer is queued beforehand and runs from the
    // dialog's own loop. The captured local stays valid because trigger() returns only after the
    // dialog has ended.
    QTimer::singleShot(0, [&answered] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("新規作成"));
        // Set before Enter is sent. If the dialog was missing, the assertion above has left the
        // lambda and the check after trigger() fails.
        answered = true;
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    actNew->trigger();
    EXPECT_TRUE(answered);
    ASSERT_EQ(form->drawWindows().size(), 1u);
    const TPaper& paper = form->drawWindows()[0]->core().paper();
    EXPECT_EQ(paper.paperSize().x, 640);
    EXPECT_EQ(paper.paperSize().y, 480);
    EXPECT_EQ(paper.paperDPI(), 72);
    EXPECT_TRUE(log.records().empty());
}

}  // namespace
