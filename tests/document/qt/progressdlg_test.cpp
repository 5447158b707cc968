// The progress window as a window, offscreen: what it shows at each step, where it appears,
// that it takes no focus, and that painting it inside an operation runs nothing else.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPaintEvent>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <memory>

#include "base/version.h"
#include "document/host/progresswindow.h"
#include "document/qt/progressdlg.h"
#include "document/qt/progresspump.h"
#include "tests/platform/qt/qtapp.h"

namespace {

QString qs(const char* s) {
    return QString::fromUtf8(s);
}

class CountingWidget : public QWidget {
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

class ProgressDlgQt : public testing::Test {
  protected:
    void SetUp() override {
        testApp();
        owner = std::make_unique<QWidget>();
        owner->setGeometry(100, 80, 600, 400);
        owner->show();
        QCoreApplication::processEvents();
        host = std::make_unique<TQtProgressHost>(owner.get());
        old = setProgressHost(nullptr);
        host->install();
    }
    void TearDown() override {
        host.reset();
        setProgressHost(old);
        owner.reset();
    }
    std::unique_ptr<QWidget> owner;
    std::unique_ptr<TQtProgressHost> host;
    IProgressHost* old = nullptr;
};

TEST_F(ProgressDlgQt, ShowsTheLinesAndTheStepsAsTheOperationWritesThem) {
    std::unique_ptr<IProgressWindow> w = startProgressDlg(8, "イベントロード中 (a.pve)", "x");
    ASSERT_NE(w, nullptr);
    auto& dlg = static_cast<TQtProgressDlg&>(*w);
    TProgressForm& f = dlg.form();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.windowTitle(), qs(kDisplayName));
    EXPECT_EQ(f.label1()->text(), qs("イベントロード中 (a.pve)"));
    EXPECT_EQ(f.label2()->text(), qs("x"));
    EXPECT_EQ(f.label3()->text(), qs("0%"));
    // 3 of 8 steps: 300 / 8 = 37 truncated; 7 of 8: 700 / 8 = 87; 8 of 8: 100.
    progressSetStep(w.get(), 3);
    EXPECT_EQ(f.progressBar()->value(), 37);
    EXPECT_EQ(f.label3()->text(), qs("37%"));
    progressIncStep(w.get(), 4);
    EXPECT_EQ(f.label3()->text(), qs("87%"));
    progressIncStep(w.get(), 1);
    EXPECT_EQ(f.progressBar()->value(), 100);
    progressSetMsg2(w.get(), "レイヤをロードしています...");
    EXPECT_EQ(f.label2()->text(), qs("レイヤをロードしています..."));
    progressSetCaption(w.get(), "保存");
    EXPECT_EQ(f.windowTitle(), qs("保存"));
    QWidget* form = &f;
    w.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(owner->findChildren<QWidget*>().contains(form));
}

TEST_F(ProgressDlgQt, HasItsSizeAndPlacesAndAppearsCentredOnTheOwner) {
    std::unique_ptr<IProgressWindow> w = startProgressDlg(1, "a", "b");
    TProgressForm& f = static_cast<TQtProgressDlg&>(*w).form();
    EXPECT_EQ(f.size(), QSize(272, 88));
    EXPECT_EQ(f.label1()->geometry(), QRect(16, 12, 240, 13));
    EXPECT_EQ(f.label2()->geometry(), QRect(16, 36, 240, 13));
    EXPECT_EQ(f.label3()->geometry(), QRect(224, 61, 32, 13));
    EXPECT_TRUE(f.label3()->alignment() & Qt::AlignRight);
    EXPECT_EQ(f.progressBar()->geometry(), QRect(16, 60, 205, 15));
    // The owner's client area 100,80 600 x 400 has its centre at 399,279 (QRect's centre
    // rounds down); the window's 272 x 88 centred on it starts at 399 - 135, 279 - 43.
    EXPECT_EQ(f.geometry().topLeft(), QPoint(264, 236));
}

TEST_F(ProgressDlgQt, TakesNoFocusFromAModalDialog) {
    QDialog dialog(owner.get());
    dialog.setModal(true);
    dialog.show();
    dialog.activateWindow();
    for (int i = 0; i < 100 && !dialog.isActiveWindow(); ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(dialog.isActiveWindow());
    std::unique_ptr<IProgressWindow> w = startProgressDlg(4, "a", "b");
    progressSetStep(w.get(), 2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isActiveWindow());
    EXPECT_EQ(QApplication::activeWindow(), &dialog);
}

// Inside an operation only the progress window paints: another window's repaint and a timer
// wait until the operation gives the thread back, and then happen.
TEST_F(ProgressDlgQt, PaintingItInsideAnOperationRunsNothingElse) {
    CountingWidget other;
    other.setGeometry(0, 0, 50, 50);
    other.show();
    QCoreApplication::processEvents();
    std::unique_ptr<IProgressWindow> w = startProgressDlg(4, "a", "b");
    TProgressForm& f = static_cast<TQtProgressDlg&>(*w).form();
    QCoreApplication::processEvents();
    const int before = other.paints;
    int ticks = 0;
    // Not 0 ms: a single shot of 0 ms is a queued call, not a timer.
    QTimer::singleShot(1, [&ticks] { ++ticks; });
    QTest::qWait(5);
    other.update();
    f.label1()->setText(qs("変更"));
    TProgressPump::pump(&f);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(other.paints, before);
    EXPECT_FALSE(TProgressPump::running());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > 0 && other.paints > before; }, 2000));
    EXPECT_EQ(ticks, 1);
    EXPECT_GT(other.paints, before);
}

TEST(ProgressPumpQt, DoesNothingForNoWindowOrAHiddenOne) {
    testApp();
    int ticks = 0;
    QTimer::singleShot(0, [&ticks] { ++ticks; });
    TProgressPump::pump(nullptr);
    QWidget hidden;
    TProgressPump::pump(&hidden);
    EXPECT_FALSE(TProgressPump::running());
    for (int i = 0; i < 50 && ticks == 0; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1);
}

}  // namespace
