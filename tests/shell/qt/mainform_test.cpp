/*
 * Drives a complete main window without a user: actions are triggered, key, wheel and drop events
 * are sent by hand, and recorded files are played back by calling the idle step in a loop. Results
 * are read from the document windows, from the cores behind them and from the log that takes the
 * place of the warning boxes. The fixture installs the log and its own key state before it shows
 * the form and undoes this in reverse order. Tests that need another clock, cursor host or file
 * list build a second form of their own.
 */
#include "shell/qt/mainform.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <fstream>
#include <memory>

#include "base/messagelog.h"
#include "docio/layeredfile.h"
#include "document/paper.h"
#include "document/view/viewrotate.h"
#include "platform/cursor.h"
#include "platform/keyboard.h"
#include "platform/qt/qtcursorhost.h"
#include "platform/qt/qtkeystate.h"
#include "shell/drawwindowcore.h"
#include "shell/qt/drawwindow.h"
#include "tests/platform/qt/qtapp.h"
#include "tests/shell/corpusfile.h"
#include "tests/shell/drawwindowfakes.h"
#include "tests/shell/qt/mainformfixture.h"

namespace {

class MainFormTest : public CorpusTest {
  protected:
    void SetUp() override {
        CorpusTest::SetUp();
        setWarningPresenter(&log);
        // The previous key state is kept so that TearDown can put it back. It is replaced before
        // the form exists, so the form never runs with the old one.
        oldKeys = platform::setKeyState(&keys);
        form = showTestMainForm(profile);
    }
    void TearDown() override {
        // The form goes first, while the key state and the log it may still use are in place.
        form.reset();
        platform::setKeyState(oldKeys);
        setWarningPresenter(nullptr);
        CorpusTest::TearDown();
    }
    // Playback run to its end through the idle loop's turns.
    void playToEnd() {
        // fastUpdt() tells whether playback still wants turns. The limit of 200000 turns keeps a
        // stalled playback from hanging the test; the check after the loop then fails.
        for (int i = 0; i < 200000 && form->core().fastUpdt(); ++i) form->idleTick();
        EXPECT_FALSE(form->core().fastUpdt());
    }
    // Binary mode keeps the bytes as given, with no line-end conversion, and an existing file is
    // replaced.
    void write(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    CMessageLog log;
    platform::QtKeyState keys;
    platform::KeyState* oldKeys = nullptr;
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormTest, TheMenuBarHasNineMenusTheHelpMenuNinth) {
    const QList<QAction*> menus = form->menuBar()->actions();
    ASSERT_EQ(menus.size(), 9);
    // Compared with the program's own table. The literals below pin two of the captions
    // independently, so a wrong entry in the table cannot hide there.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(menus[i]->text(), QString::fromUtf8(kMenuCaptions[i]));
    EXPECT_EQ(menus[7]->text(), QString::fromUtf8("ドキュメント(&D)"));
    EXPECT_EQ(menus[8]->text(), QString::fromUtf8("ヘルプ(&H)"));
    // Separators are left out, so only the order of the commands is fixed. A submenu counts as one
    // entry, under its own caption.
    QStringList file;
    for (QAction* a : menus[0]->menu()->actions())
        if (!a->isSeparator()) file << a->text();
    EXPECT_EQ(
        file,
        (QStringList{
            QString::fromUtf8("新規作成(&N)..."),
            QString::fromUtf8("クリップボードから新規作成(&B)"), QString::fromUtf8("開く(&O)..."),
            QString::fromUtf8("閉じる(&C)"), QString::fromUtf8("上書き保存(&S)"),
            QString::fromUtf8("名前をつけて保存(&A)..."), QString::fromUtf8("復帰(&T)"),
            // The event commands, the speed entries in their submenu.
            QString::fromUtf8("イベントを開く(&E)..."), QString::fromUtf8("イベントを保存(&V)..."),
            QString::fromUtf8("保護付きイベントを保存(&G)..."),
            QString::fromUtf8("イベント記録の中止(&Q)..."),
            QString::fromUtf8("イベント再生の中止(&O)..."),
            QString::fromUtf8("イベント再生の一時停止(&P)"), QString::fromUtf8("ステップ再生(&S)"),
            QString::fromUtf8("再生ウェイト(&W)"), QString::fromUtf8("レイヤを保存(&L)..."),
            QString::fromUtf8("年月日番号でBMP保存(&D)"), QString::fromUtf8("終了(&X)")}));
}

TEST_F(MainFormTest, AnOpenedEventFileShowsTheRecordedDocumentAtZoomOne) {
    SCorpusDoc rec;
    const std::string path = at("strokes.pe5");
    ASSERT_NO_FATAL_FAILURE(recordAndSave(corpusRun("strokes"), rec, path));
    CDrawWindowCore* w = form->core().openFile(path);
    ASSERT_NE(w, nullptr);
    // Opening only starts playback; the picture is complete after playToEnd().
    EXPECT_TRUE(form->core().fastUpdt());
    playToEnd();
    TDrawWindow* dw = form->windowOf(*w);
    ASSERT_NE(dw, nullptr);
    const SPaperViewState vs = w->paper().viewState();
    // At zoom 1 one paper pixel is one window pixel, which the comparison below depends on.
    EXPECT_EQ(vs.FDisplayFraction.Numerator, vs.FDisplayFraction.Denominator);
    sBox d;
    // The reference is the picture of the document that made the recording, not a stored image.
    const TTC& want = *rec.doc->viewImage();
    ASSERT_TRUE(viewSTDDestBox(vs, sBox{0, 0, want.size().x, want.size().y}, d));
    const QImage canvas = dw->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The grabbed picture has to contain the whole paper, or the loop would read pixels outside
    // it.
    ASSERT_GE(canvas.width(), d.x + d.w);
    ASSERT_GE(canvas.height(), d.y + d.h);
    // Differences are counted instead of checked one by one, so a broken picture gives a single
    // failure with its size. The mask drops the top byte, which in Format_RGB32 is not colour.
    int64_t differ = 0;
    for (int32_t y = 0; y < d.h; ++y)
        for (int32_t x = 0; x < d.w; ++x)
            differ +=
                (canvas.pixel(d.x + x, d.y + y) & 0xFFFFFFu) != (want.getColor(x, y) & 0xFFFFFFu);
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(log.records().size(), 0u);
}

TEST_F(MainFormTest, EqualCaptionsAreNumberedAndTheModifiedMarkShows) {
    ASSERT_TRUE(form->core().createDocument(30, 20, "same", false, 72));
    ASSERT_TRUE(form->core().createDocument(30, 20, "same", false, 72));
    const std::vector<TDrawWindow*> ws = form->drawWindows();
    ASSERT_EQ(ws.size(), 2u);
    // The newest window has number 1 and the older one moves up to 2.
    EXPECT_EQ(ws[0]->windowTitle(), QString::fromUtf8("same (2)"));
    EXPECT_EQ(ws[1]->windowTitle(), QString::fromUtf8("same (1)"));
    ws[0]->core().setModified(true);
    ws[0]->core().updateCaption(false);
    // The mark stands in place of the number: "same (2)" becomes "same *".
    EXPECT_EQ(ws[0]->windowTitle(), QString::fromUtf8("same *"));
    // The window list: one entry a window, the active one checked.
    form->fillWindowList();
    QMenu* docs = form->menuBar()->actions()[7]->menu();
    ASSERT_EQ(docs->actions().size(), 2);
}

TEST_F(MainFormTest, AWindowListEntryFocusesTheFirstWindowOfItsCaption) {
    ASSERT_TRUE(form->core().createDocument(30, 20, "a", false, 72));
    ASSERT_TRUE(form->core().createDocument(30, 20, "b", false, 72));
    ASSERT_TRUE(form->core().createDocument(30, 20, "b", false, 72));
    const std::vector<TDrawWindow*> ws = form->drawWindows();
    ASSERT_EQ(ws.size(), 3u);
    // Both of the same caption show as one: the entry chosen names the first of them.
    ws[1]->setWindowTitle(QStringLiteral("b"));
    ws[2]->setWindowTitle(QStringLiteral("b"));
    // The capital letter finds "b", so case is ignored, and of the two matches the earlier window,
    // ws[1], is taken.
    form->chooseWindowListEntry(QStringLiteral("B"));
    EXPECT_EQ(form->activeDrawWindow(), ws[1]);
    form->chooseWindowListEntry(QStringLiteral("a"));
    EXPECT_EQ(form->activeDrawWindow(), ws[0]);
}

TEST_F(MainFormTest, TheCloseCommandAsksAboutAModifiedDocument) {
    ASSERT_TRUE(form->core().createDocument(30, 20, "m", false, 72));
    form->activeDrawWindow()->core().setModified(true);
    QAction* close = form->fileActions().Close;
    // The log answers the question in place of a user. Cancel has to keep the window, and the
    // single record is the question itself.
    log.setConfirmAnswer(mrCancel);
    close->trigger();
    EXPECT_EQ(form->drawWindows().size(), 1u);
    ASSERT_EQ(log.records().size(), 1u);
    // No closes the document although it is still marked as modified.
    log.setConfirmAnswer(mrNo);
    close->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->drawWindows().size(), 0u);
}

TEST_F(MainFormTest, PlaybackWaitsOnTheClockTheWindowsAreGiven) {
    SCorpusDoc rec;
    const std::string path = at("wait.pe5");
    ASSERT_NO_FATAL_FAILURE(recordAndSave(corpusRun("strokes"), rec, path));
    // The same amount as the clock step below, so each turn there finds a full wait gone by.
    profile.eventWait = 50;
    // Declared before the form that gets its address, so it is destroyed after that form.
    CStillClock clock;
    clock.now = 1000;
    TMainForm stepped({}, &clock);
    CDrawWindowCore* w = stepped.core().openFile(path);
    ASSERT_NE(w, nullptr);
    // Time stands still: every turn of the idle loop waits.
    for (int i = 0; i < 50; ++i) stepped.idleTick();
    EXPECT_TRUE(w->eventPlaying());
    const uint32_t played = w->played();
    int turns = 0;
    // Time moves only here, by 50 a turn: 1050 on the first, 1100 on the second. The turn limit
    // ends the loop if playback never finishes, and the check after it fails.
    while (w->eventPlaying() && turns < 100000) {
        clock.now += 50;
        stepped.idleTick();
        ++turns;
    }
    EXPECT_FALSE(w->eventPlaying());
    // More than one turn shows that playback was paced by the clock and did not run through at the
    // first chance.
    EXPECT_GT(turns, 1);
    EXPECT_GE(w->played(), played);
    // Nothing is compared afterwards: the tick just has to return with playback finished.
    stepped.timerTick();
}

TEST_F(MainFormTest, ASecondModalDialogIsRefusedWithCancelWhileTheFirstIsUp) {
    QDialog first(form.get());
    QDialog second(form.get());
    int32_t inner = -1;
    bool secondShown = false;
    // finished is emitted when a dialog ends, so the flag stays false for one that was refused.
    // That separates the two mrCancel answers below.
    QObject::connect(&second, &QDialog::finished, [&secondShown] { secondShown = true; });
    // Runs from the loop of the first dialog, so the second is asked for while the first is up.
    QTimer::singleShot(0, &first, [&] {
        inner = form->doShowModal(second);
        first.accept();
    });
    EXPECT_EQ(form->doShowModal(first), mrOk);
    EXPECT_EQ(inner, mrCancel);
    EXPECT_FALSE(secondShown);
    // With the first dialog gone the second one opens. Its mrCancel now comes from reject(), which
    // the flag confirms.
    QTimer::singleShot(0, &second, [&second] { second.reject(); });
    EXPECT_EQ(form->doShowModal(second), mrCancel);
    EXPECT_TRUE(secondShown);
}

TEST_F(MainFormTest, TheProgramsCursorsAreInTheirSlotsAndTheDocumentShowsTheFirst) {
    // The host is installed before a form is made, since the fixture's form was built without it.
    // The inner block destroys the new form before the old host returns.
    platform::QtCursorHost host;
    platform::CursorHost* old = platform::setCursorHost(&host);
    {
        TMainForm withCursors;
        // Slots 5 to 53 are filled, with 38 as the one gap.
        for (int32_t slot = 5; slot <= 53; ++slot)
            EXPECT_EQ(host.hasCursor(slot), slot != 38) << slot;
        EXPECT_EQ(host.cursorFor(12).hotSpot(), QPoint(15, 15));
        EXPECT_FALSE(host.cursorFor(12).pixmap().isNull());
        ASSERT_TRUE(withCursors.core().createDocument(10, 10, "c", false, 72));
        // Compared as images, so the picture of slot 5 has to match pixel for pixel.
        const QPixmap shown = withCursors.drawWindows()[0]->cursor().pixmap();
        EXPECT_EQ(shown.toImage(), host.cursorFor(5).pixmap().toImage());
    }
    platform::setCursorHost(old);
}

TEST_F(MainFormTest, TheEditGateIsClosedWhileTheModalLoopRuns) {
    ASSERT_TRUE(form->core().newDocument());
    CDrawWindowCore* w = form->core().AC();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->canAcceptEditCmd(false, false, false));
    // The flag is set directly, without a dialog, so the gate is tested on the flag alone. It is
    // cleared again before the form is torn down.
    form->core().setModalLoop(true);
    EXPECT_FALSE(w->canAcceptEditCmd(true, true, false));
    form->core().setModalLoop(false);
}

TEST_F(MainFormTest, ZoomKeysAndTheWheelStepTheZoomAndTheScrollBarsFollow) {
    profile.showScrollBar = true;
    ASSERT_TRUE(form->core().createDocument(300, 200, "z", false, 72));
    TDrawWindow* dw = form->activeDrawWindow();
    ASSERT_NE(dw, nullptr);
    // Sized so that the 300 x 200 paper fits at zoom 1 but not one step above it.
    dw->parentWidget()->resize(400, 300);
    QCoreApplication::processEvents();
    const auto zoom = [dw] { return dw->core().paper().viewState().FDisplayFraction; };
    EXPECT_EQ(zoom().Numerator, 1);
    EXPECT_EQ(zoom().Denominator, 1);
    // Ctrl with a key, pressed and let go again.
    const auto ctrlKey = [dw](int key, const char* text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, QString::fromUtf8(text));
        QCoreApplication::sendEvent(dw, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromUtf8(text));
        QCoreApplication::sendEvent(dw, &release);
    };
    ctrlKey(Qt::Key_Plus, "+");
    // One step above 1 is 3/2: 450 x 300 no longer fits, both bars show.
    EXPECT_EQ(zoom().Numerator, 3);
    EXPECT_EQ(zoom().Denominator, 2);
    ASSERT_TRUE(dw->core().view().scrollBar1().visible);
    // A reference to the view's own bar, so its fields are read as they stand at each check.
    const SViewScrollBar& b1 = dw->core().view().scrollBar1();
    EXPECT_FALSE(dw->scrollBar1()->isHidden());
    // The view's range includes the page, while Qt's maximum is the last position. With max 449
    // and page 380, Qt's maximum is 449 - 380 + 1 = 70; with page 0 it is max itself.
    EXPECT_EQ(dw->scrollBar1()->maximum(), b1.page > 0 ? b1.max - b1.page + 1 : b1.max);
    EXPECT_EQ(dw->scrollBar1()->value(), b1.position);
    // The wheel turned towards the user with no key held zooms in (negative delta).
    QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(dw, &wheel);
    // The next step after 3/2 is 2, so two steps back lead through 3/2 to 1.
    EXPECT_EQ(zoom().Numerator, 2);
    EXPECT_EQ(zoom().Denominator, 1);
    ctrlKey(Qt::Key_Minus, "-");
    ctrlKey(Qt::Key_Minus, "-");
    EXPECT_EQ(zoom().Numerator, 1);
    EXPECT_EQ(zoom().Denominator, 1);
    // A line step of the horizontal bar moves the view by the bar's small change.
    dw->core().view().ZoomIn(false, 0, 0);
    dw->scrollBarsChanged();
    const int32_t before = dw->core().view().scrollBar1().position;
    dw->scrollBar1()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The step stops at the end of the range; clamping INT32_MAX gives that last position. From 60
    // with a small change of 16 and an end of 70, the result is 70 and not 76.
    EXPECT_EQ(dw->core().view().scrollBar1().position,
              std::min(before + dw->core().view().scrollBar1().smallChange,
                       dw->core().view().scrollBar1().clampPosition(INT32_MAX)));
    EXPECT_EQ(dw->scrollBar1()->value(), dw->core().view().scrollBar1().position);
}

TEST_F(MainFormTest, DroppedFilesOpenAndABadOneIsReported) {
    ASSERT_TRUE(form->core().createDocument(16, 12, "pvi", false, 72));
    const std::string good = at("good.pvi");
    // The good file is saved from a real document, which is then closed so that the window count
    // below comes from the drop alone.
    ASSERT_EQ(saveLayeredImageFile(good, form->core().AC()->paper()), 0);
    ASSERT_TRUE(form->core().closeDocument());
    const std::string bad = at("bad.pvi");
    write(bad, {'P', 'V', 'I', 0, 1, 2, 3});
    // Cleared so that the records counted below belong to the drop.
    log.clear();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(good)),
                  QUrl::fromLocalFile(QString::fromStdString(bad))});
    // The drop goes to the widget the drag entered.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &drop);
    // The bad file does not stop the good one from opening.
    EXPECT_EQ(form->drawWindows().size(), 1u);
    ASSERT_GE(log.records().size(), 2u);
    EXPECT_EQ(log.records().back().text,
              "画像ファイルを開くことができませんでした！\r    path = " + bad);
    // Two records are expected at the end: the last names the path in a general message, the one
    // before it starts with the path and a carriage return. The assertion on the size keeps size()
    // - 2 from wrapping around.
    const std::string failed = log.records()[log.records().size() - 2].text;
    EXPECT_EQ(failed.substr(0, bad.size() + 1), bad + "\r");
}

TEST_F(MainFormTest, AHandedOverPathOpensInTheRunningWindow) {
    SCorpusDoc rec;
    const std::string path = at("handed.pe5");
    ASSERT_NO_FATAL_FAILURE(recordAndSave(corpusRun("fills"), rec, path));
    // The answer tells whether the file was opened. The missing file below gives false and adds no
    // window.
    EXPECT_TRUE(form->core().receiveHandedPath(path));
    ASSERT_EQ(form->drawWindows().size(), 1u);
    EXPECT_EQ(form->drawWindows()[0]->core().filePath(), path);
    playToEnd();
    EXPECT_FALSE(form->core().receiveHandedPath(at("missing.pe5")));
    EXPECT_EQ(form->drawWindows().size(), 1u);
}

TEST_F(MainFormTest, TheCommandLineFilesOpenOnceAtTheFirstActivation) {
    const std::string path = at("first.pvi");
    ASSERT_TRUE(form->core().createDocument(8, 8, "x", false, 72));
    ASSERT_EQ(saveLayeredImageFile(path, form->core().AC()->paper()), 0);
    ASSERT_TRUE(form->core().closeDocument());
    // A form of its own, because the file list is handed over in the constructor. The activation
    // is called by hand, and a second call must not open the file again, which would make two
    // windows.
    TMainForm second({path});
    second.activateFirstTime();
    EXPECT_EQ(second.drawWindows().size(), 1u);
    second.activateFirstTime();
    EXPECT_EQ(second.drawWindows().size(), 1u);
}

}  // namespace
