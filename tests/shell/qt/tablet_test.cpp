/*
 * Sends Qt tablet events to the main form's widgets and checks which become strokes, which are
 * left to the mouse and how the palette follows the pen's end. A noting host stands in for the
 * form's tablet filter, passes the questions on to it and hands out a noting target, which records
 * paint and stroke-end calls before forwarding them. The fixture installs that host once a
 * document window is active and gives the filter its place back before the form is destroyed. The
 * last test goes without the noting host and looks at the painted pixels instead.
 */
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QPointingDevice>
#include <QTabletEvent>
#include <memory>
#include <vector>

#include "base/messagelog.h"
#include "foundation/ttc.h"
#include "palette/toolformstate.h"
#include "platform/wintab32.h"
#include "shell/drawwindowtablet.h"
#include "shell/qt/drawwindow.h"
#include "shell/qt/mainform.h"
#include "shell/qt/tabletfilter.h"
#include "tests/platform/qt/qtapp.h"
#include "tests/platform/qt/teststylus.h"
#include "tests/shell/corpusfile.h"
#include "tests/shell/qt/mainformfixture.h"

namespace {

// The active document window's stroke input noted on its way to the window.  The window's
// own stroke input decides nothing here, so a sample counts as a stroke begun and the end as
// its end.
class CNotingTarget final : public ITabletTarget {
  public:
    // kind is 'P' for a doPaint call and 'E' for a chkStrokeEnd call; an end carries no pressure,
    // so prs is 0 there. x and y are kept as they were passed, in screen coordinates.
    struct SCall {
        char kind;
        float x, y, prs;
    };
    int32_t doPaint(float x, float y, float prs, TStroke& strk, bool tb) override {
        calls.push_back({'P', x, y, prs});
        // Set whatever the inner target answers, so that the following packets are routed as part
        // of a stroke even if the window itself began none.
        stroking = true;
        return inner->doPaint(x, y, prs, strk, tb);
    }
    void chkStrokeEnd(float x, float y, TStroke& strk, bool tb, bool add) override {
        // An end is noted even when no stroke is under way, which is why a hovering pen leaves an
        // 'E' in the list.
        calls.push_back({'E', x, y, 0});
        stroking = false;
        inner->chkStrokeEnd(x, y, strk, tb, add);
    }
    void setAutoScrollTimer(bool on) override { inner->setAutoScrollTimer(on); }
    bool isStrokingNow() const override { return stroking || inner->isStrokingNow(); }
    bool eventPlaying() const override { return inner->eventPlaying(); }
    bool sizeMoving() const override { return inner->sizeMoving(); }

    // Filled in by CNotingHost::activeTarget; the forwarding calls use it without a check, so that
    // has to have run first and found a window.
    ITabletTarget* inner = nullptr;
    std::vector<SCall> calls;
    bool stroking = false;
};

// The main window's answers, with the document window's input noted.
class CNotingHost final : public ITabletRouteHost {
  public:
    // Only a reference is kept, so the real host has to outlive every call made through this one.
    explicit CNotingHost(ITabletRouteHost& real) : m_real(real) {}
    ITabletTarget* activeTarget() override {
        ++asked;
        // Looked up anew on each call, so the one noting target follows whichever document window
        // is active. With none active the null is passed on, yet the question still counts in
        // asked.
        target.inner = m_real.activeTarget();
        if (target.inner == nullptr) return nullptr;
        // An unchecked cast: it holds as long as the real host hands out CDrawWindowTablet
        // objects.
        window = &static_cast<CDrawWindowTablet*>(target.inner)->window();
        return &target;
    }
    bool windowAt(const ITabletTarget&, sPos p) const override {
        // The target passed in is the noting one, which the real host does not know, so its own
        // target is put in its place. The two conversions below do the same.
        return m_real.windowAt(*target.inner, p);
    }
    bool ownWindowActive() const override { return m_real.ownWindowActive(); }
    sPos screenToClient(const ITabletTarget&, sPos p) const override {
        return m_real.screenToClient(*target.inner, p);
    }
    sSize clientSize(const ITabletTarget&) const override {
        return m_real.clientSize(*target.inner);
    }

    CNotingTarget target;
    CDrawWindowCore* window = nullptr;
    int asked = 0;  // once for each message routed

  private:
    ITabletRouteHost& m_real;
};

class TabletWindowTest : public CorpusTest {
  protected:
    void SetUp() override {
        CorpusTest::SetUp();
        setWarningPresenter(&log);
        // Has to be set before the form is built from the profile.
        profile.DrawToolMode = true;
        form = showTestMainForm(profile);
        form->activateWindow();
        // Activation arrives through the event loop, so up to 100 rounds are given to it; the
        // assertion after the loop catches a window that never became active.
        for (int i = 0; i < 100 && !form->isActiveWindow(); ++i) QCoreApplication::processEvents();
        ASSERT_TRUE(form->isActiveWindow());
        ASSERT_TRUE(form->core().newDocument());
        QCoreApplication::processEvents();
        window = form->activeDrawWindow();
        ASSERT_NE(window, nullptr);
        // The form's filter is itself a route host, and the noting host wraps it.
        host = std::make_unique<CNotingHost>(form->tabletFilter());
        form->core().setTabletHost(host.get());
    }
    void TearDown() override {
        // The noting host refers to a filter that belongs to the form, so the filter takes its
        // place back before the form goes.
        form->core().setTabletHost(&form->tabletFilter());
        form.reset();
        setWarningPresenter(nullptr);
        CorpusTest::TearDown();
    }
    // A pen event sent to the widget at its pixel local and the fraction of it; whether it
    // was accepted.
    bool send(QWidget* to, QEvent::Type type, QPoint local, qreal pressure,
              Qt::MouseButtons buttons, const QPointingDevice& dev, QPointF fraction = {}) {
        // mapToGlobal works on whole pixels here, so the fraction is added afterwards, to the
        // screen point and to the local point alike.
        const QPointF global = QPointF(to->mapToGlobal(local)) + fraction;
        QTabletEvent e(type, &dev, QPointF(local) + fraction, global, pressure, 0, 0, 0, 0, 0,
                       Qt::NoModifier, Qt::LeftButton, buttons);
        // A QEvent starts out accepted; cleared here, a true result means that a handler took the
        // event.
        e.setAccepted(false);
        QCoreApplication::sendEvent(to, &e);
        return e.isAccepted();
    }
    void proximity(QEvent::Type type) {
        // Sent for the pen device in every case, also when the eraser end was used in between.
        QTabletEvent e(type, &pen, QPointF(), QPointF(), 0, 0, 0, 0, 0, 0, Qt::NoModifier,
                       Qt::NoButton, Qt::NoButton);
        QCoreApplication::sendEvent(qApp, &e);
    }
    const std::vector<CNotingTarget::SCall>& calls() const { return host->target.calls; }

    std::unique_ptr<QPointingDevice> penEnd =
        makeTestStylus(QPointingDevice::PointerType::Pen, 2001);
    std::unique_ptr<QPointingDevice> eraserEnd =
        makeTestStylus(QPointingDevice::PointerType::Eraser, 2002);
    // These references are bound through the two pointers above, so they must stay declared after
    // them: members are initialised in the order of declaration.
    const QPointingDevice& pen = *penEnd;
    const QPointingDevice& eraser = *eraserEnd;
    CMessageLog log;
    std::unique_ptr<TMainForm> form;
    TDrawWindow* window = nullptr;
    std::unique_ptr<CNotingHost> host;
};

TEST_F(TabletWindowTest, TheTabletIsOpenWhileTheProgramIsActive) {
    EXPECT_TRUE(form->core().tablet().isOpened());
    EXPECT_EQ(form->core().tablet().window(), form.get());
    // The filter is told directly, while the window itself stays active.
    form->tabletFilter().applicationActive(false);
    EXPECT_FALSE(form->core().tablet().isOpened());
    form->tabletFilter().applicationActive(true);
    EXPECT_TRUE(form->core().tablet().isOpened());
}

TEST_F(TabletWindowTest, AStrokeOnTheCanvasIsTakenWithItsPressureAndPosition) {
    const QPoint at(30, 20);
    // No child widget may cover the point, or the canvas would not be what lies under the pen.
    ASSERT_EQ(window->childAt(at), nullptr);
    const QPoint screen = window->mapToGlobal(at);
    proximity(QEvent::TabletEnterProximity);
    EXPECT_TRUE(form->core().tablet().recognition());
    EXPECT_TRUE(
        send(window, QEvent::TabletPress, at, 0.6, Qt::LeftButton, pen, QPointF(0.25, 0.5)));
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(host->window, &window->core());
    EXPECT_EQ(calls()[0].kind, 'P');
    // The screen position with its fraction; 0.6 x 1023 = 613.8 -> 614 steps.
    EXPECT_FLOAT_EQ(calls()[0].x, float(screen.x()) + 0.25f);
    EXPECT_FLOAT_EQ(calls()[0].y, float(screen.y()) + 0.5f);
    EXPECT_FLOAT_EQ(calls()[0].prs, float(614.0 / 1023.0));
    EXPECT_EQ(form->core().tablet().packet().Pressure, 614);
    EXPECT_TRUE(send(window, QEvent::TabletMove, QPoint(40, 25), 1.0, Qt::LeftButton, pen));
    ASSERT_EQ(calls().size(), 2u);
    // Full pressure is 1023 of 1023 steps, so it arrives as exactly 1.
    EXPECT_FLOAT_EQ(calls()[1].prs, 1.0f);
    EXPECT_TRUE(send(window, QEvent::TabletRelease, QPoint(40, 25), 0, Qt::NoButton, pen));
    ASSERT_EQ(calls().size(), 3u);
    EXPECT_EQ(calls()[2].kind, 'E');
}

TEST_F(TabletWindowTest, HoveringIsLeftToTheMouseAndReadOnce) {
    // Not taken: it goes on to the window's parents as the same packet, read only once.
    EXPECT_FALSE(send(window, QEvent::TabletMove, QPoint(30, 20), 0, Qt::NoButton, pen));
    // A second reading by a parent would show up here as a second call.
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].kind, 'E');
    // The next packet at the same place is read again.
    EXPECT_FALSE(send(window, QEvent::TabletMove, QPoint(30, 20), 0, Qt::NoButton, pen));
    EXPECT_EQ(calls().size(), 2u);
}

TEST_F(TabletWindowTest, APressOutsideTheDocumentWindowIsLeftToTheMouse) {
    QWidget* area = form->mdiArea()->viewport();
    // The window's top left corner in the viewport's coordinates, moved by the window's size and
    // then 150 and 100 pixels more, which clears its frame as well.
    const QPoint outside = area->mapFromGlobal(window->mapToGlobal(QPoint(0, 0))) +
                           QPoint(window->width() + 150, window->height() + 100);
    ASSERT_TRUE(area->rect().contains(outside));
    EXPECT_FALSE(send(area, QEvent::TabletPress, outside, 0.5, Qt::LeftButton, pen));
    EXPECT_TRUE(calls().empty());
    // The packet was read although no target was called: 0.5 x 1023 = 511.5 -> 512 steps.
    EXPECT_EQ(form->core().tablet().packet().Pressure, 512);
}

TEST_F(TabletWindowTest, TheEraserEndSwitchesThePaletteUntilThePenLeaves) {
    proximity(QEvent::TabletEnterProximity);
    // Entering proximity is itself routed, so the host has been asked once before any move.
    EXPECT_EQ(host->asked, 1);
    // Pressure 0 and no button: hovering with the eraser end is enough to switch the palette, and
    // the move is still not taken.
    EXPECT_FALSE(send(window, QEvent::TabletMove, QPoint(30, 20), 0, Qt::NoButton, eraser));
    EXPECT_EQ(form->core().palette().FStylus(), ssTail);
    EXPECT_EQ(form->core().palette().FToolMode(), tdEraser5);
    proximity(QEvent::TabletLeaveProximity);
    EXPECT_FALSE(form->core().tablet().recognition());
    EXPECT_EQ(form->core().palette().FStylus(), ssNib);
    EXPECT_EQ(form->core().palette().FToolMode(), tdPencil4);
}

// The pen's screen points are turned into client points with where the window is when the
// packet comes, not where it was at the last mouse event.
TEST_F(TabletWindowTest, AStrokeLandsUnderThePenAfterTheWindowMoved) {
    // The form's own filter routes this stroke, so calls() stays empty and the result is read from
    // the back buffer.
    form->core().setTabletHost(&form->tabletFilter());
    QWidget* frame = window->parentWidget();
    // No mouse event follows the move, so a position remembered from one would now be off by 37
    // and 23.
    frame->move(frame->x() + 37, frame->y() + 23);
    QCoreApplication::processEvents();
    proximity(QEvent::TabletEnterProximity);
    EXPECT_TRUE(send(window, QEvent::TabletPress, QPoint(60, 50), 1.0, Qt::LeftButton, pen));
    // Thirty moves along row 50, from 62 to 120; with the press at 60 the middle of the stroke is
    // at 90, the column tested below.
    for (int x = 62; x <= 120; x += 2)
        EXPECT_TRUE(send(window, QEvent::TabletMove, QPoint(x, 50), 1.0, Qt::LeftButton, pen));
    EXPECT_TRUE(send(window, QEvent::TabletRelease, QPoint(120, 50), 0, Qt::NoButton, pen));
    proximity(QEvent::TabletLeaveProximity);
    const TTC& bb = window->core().backBuffer();
    // The pen's default width is a few pixels: under the middle of the stroke it is dark,
    // where the move would have put it (23 rows lower, 37 columns to the right) it is not.
    EXPECT_NE(bb.getColor(90, 50) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(bb.getColor(90 + 37, 50 + 23) & 0xFFFFFFu, 0xFFFFFFu);
}

}  // namespace
