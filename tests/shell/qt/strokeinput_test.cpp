/*
 * Drives the Qt document window with made-up mouse events and checks what reaches the back buffer,
 * the paper's event list and the tool palette. Strokes are given in paper points, turned into
 * client points through the current view and sent straight to the window, so each handler has
 * finished when the call returns. The first test also saves the painted events, renders them again
 * in batch mode and compares the two pictures pixel for pixel. The key state and the warning
 * presenter are process-wide, so the fixture swaps in its own and puts the others back afterwards.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/appprofile.h"
#include "base/messagelog.h"
#include "base/runmode.h"
#include "docio/eventfile.h"
#include "document/paper.h"
#include "document/view/viewrotate.h"
#include "palette/toolformstate.h"
#include "platform/imagedecode.h"
#include "platform/keyboard.h"
#include "shell/cursortable.h"
#include "shell/drawwindowcore.h"
#include "shell/qt/drawwindow.h"
#include "shell/qt/mainform.h"
#include "tests/platform/qt/qtapp.h"
#include "tests/shell/qt/mainformfixture.h"
#include "tests/shell/render_fixture.h"

namespace {

using namespace platform;

class StrokeInputTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        setWarningPresenter(&log);
        // The key state in use until now is kept, as TearDown has to hand it back.
        oldKeys = setKeyState(&keys);
        profile.childWinMax = false;
        form = showTestMainForm(profile, {800, 600});
        ASSERT_TRUE(form->core().createDocument(64, 48, "strokes", false, 72));
        QCoreApplication::processEvents();
        dw = form->activeDrawWindow();
        ASSERT_NE(dw, nullptr);
        // The picture comparison reads one back buffer pixel for each paper pixel, so it needs a
        // view without magnification.
        dw->core().view().ZoomReset(false);
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // The form goes first, while the key state and the log it may still use are installed.
        form.reset();
        setKeyState(oldKeys);
        setWarningPresenter(nullptr);
        RenderTest::TearDown();
    }
    // The client point that shows paper point (x, y).
    QPoint clientOf(float x, float y) const {
        // convToViewPos overwrites p with the view position. Rounding takes 12.6 to 13, where a
        // plain cast would give 12 and shift the stroke.
        sFPos p{x, y};
        dw->core().paper().convToViewPos(p);
        return QPoint(int(std::lround(p.x)), int(std::lround(p.y)));
    }
    // button is the one that changed and held the ones down after the event: Left and Left for a
    // press, none and Left for a move, Left and none for a release.
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), QPointF(dw->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(dw, &e);
    }
    // A stroke through the paper points: a press, the moves, a release.
    void stroke(const std::vector<QPointF>& pts) {
        // pts must hold at least one point. The release repeats the last one, so a single point
        // gives a press and a release at the same place.
        send(QEvent::MouseButtonPress, clientOf(float(pts[0].x()), float(pts[0].y())),
             Qt::LeftButton, Qt::LeftButton);
        for (size_t i = 1; i < pts.size(); ++i)
            send(QEvent::MouseMove, clientOf(float(pts[i].x()), float(pts[i].y())), Qt::NoButton,
                 Qt::LeftButton);
        send(QEvent::MouseButtonRelease, clientOf(float(pts.back().x()), float(pts.back().y())),
             Qt::LeftButton, Qt::NoButton);
    }

    std::vector<uint32_t> backBufferPixels() const {
        // bb refers to the live buffer, so the pixels are copied out, row by row, to be compared
        // after later events have changed it.
        const TTC& bb = dw->core().backBuffer();
        std::vector<uint32_t> v;
        for (int32_t y = 0; y < bb.size().y; ++y)
            for (int32_t x = 0; x < bb.size().x; ++x) v.push_back(bb.getColor(x, y));
        return v;
    }

    CMessageLog log;
    HeadlessKeyState keys;
    KeyState* oldKeys = nullptr;
    std::unique_ptr<TMainForm> form;
    TDrawWindow* dw = nullptr;
};

TEST_F(StrokeInputTest, MouseStrokesShowAtOnceAndRenderToTheWindowsBackBuffer) {
    form->core().palette().FStroke().SetPenWidth(8);
    const QPoint a = clientOf(6, 6);
    send(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    // The main window's timer waits from the press to the release.
    EXPECT_FALSE(form->timerRunning());
    // A move whose dabs change the back buffer is painted within its mouse event, before the
    // event loop turns again (the smoothing of level 5 holds the first samples back).
    int changedMoves = 0;
    for (int i = 1; i <= 8; ++i) {
        // Both the paint count and the pixels are taken before the move, since sendEvent returns
        // only after the window has handled it.
        const int paints = dw->paintsDone();
        const std::vector<uint32_t> was = backBufferPixels();
        send(QEvent::MouseMove, clientOf(6.0f + 6.0f * float(i), 6.0f + 3.0f * float(i)),
             Qt::NoButton, Qt::LeftButton);
        if (backBufferPixels() == was) continue;
        ++changedMoves;
        EXPECT_GT(dw->paintsDone(), paints) << i;
    }
    // Without this floor the loop would also pass if no move had drawn anything, as unchanged
    // moves are skipped.
    EXPECT_GE(changedMoves, 4);
    send(QEvent::MouseButtonRelease, clientOf(54, 30), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(form->timerRunning());
    form->core().palette().FStroke().SetPenWidth(3);
    stroke({{60, 4}, {50, 14}, {40, 20}, {30, 30}, {20, 40}, {8, 44}});
    QCoreApplication::processEvents();

    const std::string file = at("mouse.pe5");
    ASSERT_TRUE(saveEventFile(file, dw->core().paper(), true, -1, -1, true));
    EXPECT_EQ(renderToOut(file, false), 8);
    // renderToOut leaves the process-wide render mode switched on; both modes are off again before
    // the window is looked at.
    setModes(false, false);

    DecodedImage png;
    ASSERT_EQ(pngGetImage((dir / "out" / "mouse.png").string(), png), GDLLERR_NOTHING);
    ASSERT_EQ(png.info.biWidth, 64);
    ASSERT_EQ(png.info.biHeight, 48);
    sBox d;
    // d receives the place of the paper's 64 x 48 box in the back buffer; its corner is added to
    // each paper position below.
    ASSERT_TRUE(viewSTDDestBox(dw->core().paper().viewState(), sBox{0, 0, 64, 48}, d));
    const TTC& bb = dw->core().backBuffer();
    int64_t differ = 0;
    int64_t painted = 0;
    for (int32_t y = 0; y < 48; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            // The PNG's rows bottom first, each pixel B, G, R, A.
            const uint8_t* px = png.bits.data() + (size_t(47 - y) * 64 + size_t(x)) * 4;
            // B goes into the low byte and alpha is dropped, which gives 0xRRGGBB. The mask on
            // getColor removes its top byte, so only the colours are compared.
            const uint32_t rgb = uint32_t(px[0]) | uint32_t(px[1]) << 8 | uint32_t(px[2]) << 16;
            differ += rgb != (bb.getColor(d.x + x, d.y + y) & 0xFFFFFFu);
            painted += rgb != 0xFFFFFFu;
        }
    }
    EXPECT_EQ(differ, 0);
    // Both strokes are there: well over a few dabs of paint.
    EXPECT_GT(painted, 300);
    EXPECT_EQ(log.records().size(), 0u);
}

TEST_F(StrokeInputTest, SpaceHeldMakesTheDragTheHandAndPaintsNothing) {
    const uint32_t before = dw->core().paper().eventMngr()->EventCount();
    // Space is set in the fixture's key state and no key event is sent, so the mouse press has to
    // find it there.
    keys.press(VK_SPACE);
    send(QEvent::MouseButtonPress, clientOf(10, 10), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(form->core().palette().FToolSubMode(), tskGrabberPosition);
    send(QEvent::MouseMove, clientOf(30, 20), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, clientOf(30, 20), Qt::LeftButton, Qt::NoButton);
    keys.releaseAll();
    // Checked before any key event reaches the window: the tool's return does not depend on one.
    EXPECT_EQ(form->core().palette().FToolSubMode(), tskDrawLocus);
    EXPECT_EQ(dw->core().paper().eventMngr()->EventCount(), before);
    // The cursor follows the tool: the pencil's again once Space is up.
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(dw, &up);
    EXPECT_EQ(std::string(cursorName(dw->core().input().cursorSlot)), "CR_PENCIL");
}

}  // namespace
