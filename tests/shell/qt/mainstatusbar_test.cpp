/*
 * Drives the main window's status bar with mouse presses and menu choices, and checks both what it
 * shows and what it changes. The fixture shows a real main window and finds the bar in it; a press
 * on a part opens that part's menu, and an entry picked by its caption acts on the active
 * document, the tablet or the profile. The result is read back from the window core's status
 * texts, not from the painted bar. A menu must be open before an entry is chosen, and the zoom,
 * rotation and size parts need a document first.
 */
#include "shell/qt/mainstatusbar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusTipEvent>
#include <memory>
#include <string>

#include "base/messagelog.h"
#include "document/paper.h"
#include "platform/wintab32.h"
#include "shell/drawwindowcore.h"
#include "shell/qt/mainform.h"
#include "tests/document/paper_fixture.h"
#include "tests/platform/qt/qtapp.h"
#include "tests/shell/qt/mainformfixture.h"

namespace {

class MainStatusBarTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        setWarningPresenter(&log);
        // Inside the offscreen screen, so that a menu is not pushed back into it sideways.
        form = showTestMainForm(profile, {760, 460});
        // The cast gives null when the window's bar is of another type. The fatal check in SetUp
        // then keeps the test body from running on a null pointer.
        bar = qobject_cast<TMainStatusBar*>(form->statusBar());
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override {
        // The window goes while the log is still the presenter, so a message raised on closing has
        // somewhere to go. The pointer in bar is dead from here on, as the bar belongs to the
        // window.
        form.reset();
        setWarningPresenter(nullptr);
        PaperTest::TearDown();
    }
    std::string text(int32_t part) { return form->core().statusBar().text(part); }
    // A left click at the middle of a part.
    void click(int32_t part, Qt::MouseButton button = Qt::LeftButton) {
        // The part's rectangle is in the bar's coordinates, while the event also needs the screen
        // position, hence the mapping. No release is sent: the menus open on the press.
        const QPoint at = bar->partRect(part).center();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(bar->mapToGlobal(at)),
                          button, button, Qt::NoModifier);
        // sendEvent delivers before it returns, so the event on the stack is enough. The loop turn
        // after it handles what the press has queued, such as showing the menu.
        QApplication::sendEvent(bar, &press);
        QCoreApplication::processEvents();
    }
    // Chooses the entry of the open menu with that caption.
    void choose(const char* caption) {
        // Needs a menu left open by click(). The caption has to match the entry's whole text, and
        // the first match is taken.
        QMenu* menu = bar->openMenu();
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            if (a->text() == QString::fromUtf8(caption)) {
                a->trigger();
                // Triggering an entry from code does not close its popup, so the menu is hidden by
                // hand, and the loop turn lets the bar notice it.
                menu->hide();
                QCoreApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << "no entry " << caption;
    }
    // Makes a document of the default size and returns the active one, which is the one just made.
    CDrawWindowCore& newDocument() {
        EXPECT_TRUE(form->core().newDocument());
        QCoreApplication::processEvents();
        return *form->core().AC();
    }

    CMessageLog log;
    std::unique_ptr<TMainForm> form;
    TMainStatusBar* bar = nullptr;
};

TEST_F(MainStatusBarTest, ThePartsSpanTheBarTheHintTakingTheRest) {
    const int w = bar->width();
    EXPECT_EQ(bar->partRect(stiZoom), QRect(0, 0, 64, bar->height()));
    EXPECT_EQ(bar->partRect(stiRot).left(), 64);
    EXPECT_EQ(bar->partRect(stiReso).width(), 128);
    // The other parts take 480 pixels together and the hint gets what is left: 280 in a bar 760
    // wide.
    EXPECT_EQ(bar->partRect(stiHint).width(), w - 480);
    // QRect::right() is the last column inside the rectangle, so a part that reaches the edge ends
    // at w - 1.
    EXPECT_EQ(bar->partRect(stiTabletMode).right(), w - 1);
    EXPECT_GT(bar->height(), 0);
    // The bevels: the zoom and rotation parts raised (light top edge), the size part sunken (dark
    // top edge), the hint part none.
    const QImage img = bar->grab().toImage();
    const QPalette& pal = bar->palette();
    EXPECT_EQ(img.pixel(10, 1), pal.light().color().rgb());
    EXPECT_EQ(img.pixel(70, 1), pal.light().color().rgb());
    EXPECT_EQ(img.pixel(10, bar->height() - 2), pal.dark().color().rgb());
    EXPECT_EQ(img.pixel(140, 1), pal.dark().color().rgb());
    EXPECT_EQ(img.pixel(300, 1), pal.window().color().rgb());
}

TEST_F(MainStatusBarTest, EachPartOpensItsMenuCentredAtTheBarsTopEdge) {
    newDocument();
    EXPECT_EQ(text(stiZoom), "100.0 %");
    EXPECT_EQ(text(stiReso), "640 × 480 px");
    struct SCase {
        int32_t part;
        EStatusMenu menu;
        int entries;
    };
    // One row for each part that opens a menu here: the part, the kind of menu and the number of
    // its entries.
    const SCase cases[] = {
        {stiZoom, smZoom, 17},
        {stiRot, smRotate, 4},
        {stiReso, smReso, 4},
        {stiTabletType, smTabletType, 2},
        {stiTabletMode, smTabletMode, 2},
    };
    for (const SCase& c : cases) {
        click(c.part);
        QMenu* menu = bar->openMenu();
        ASSERT_NE(menu, nullptr) << c.part;
        EXPECT_EQ(bar->openMenuKind(), c.menu);
        EXPECT_EQ(menu->actions().size(), c.entries);
        const QRect r = bar->partRect(c.part);
        // The middle of the part on the bar's top edge, in screen coordinates. A part from 0 to 64
        // gives x = 32 in the bar.
        const QPoint want = bar->mapToGlobal(QPoint(r.left() + r.width() / 2, 0));
        EXPECT_EQ(bar->menuPoint(), want) << c.part;
        // The menu's middle on the part's middle, where the screen leaves room for it.
        const QRect g = menu->geometry();
        const QRect screen = menu->screen()->geometry();
        // A menu too near the side of the screen is moved inwards by Qt, so its middle is compared
        // only if it fits on both sides.
        if (want.x() - g.width() / 2 > screen.left() && want.x() + g.width() / 2 < screen.right()) {
            // Halving whole numbers may lose half a pixel, as 101 / 2 = 50, hence the tolerance of
            // 1.
            EXPECT_NEAR(g.left() + g.width() / 2, want.x(), 1) << c.part;
        }
        if (c.menu == smRotate) {
            EXPECT_EQ(g.top(), want.y());
        }
        // Closed before the next press, so that openMenu() speaks of the part just clicked, and of
        // none when the hint part is tried below.
        menu->hide();
        QCoreApplication::processEvents();
    }
    // The hint part opens nothing, nor does the right button.
    click(stiHint);
    EXPECT_EQ(bar->openMenu(), nullptr);
    click(stiZoom, Qt::RightButton);
    EXPECT_EQ(bar->openMenu(), nullptr);
}

// These three parts show values of a document and have nothing to act on without one. The tablet
// parts are left out, as they do not depend on a document.
TEST_F(MainStatusBarTest, WithoutADocumentTheDocumentPartsOpenNoMenu) {
    for (int32_t part : {stiZoom, stiRot, stiReso}) {
        click(part);
        EXPECT_EQ(bar->openMenu(), nullptr) << part;
    }
}

TEST_F(MainStatusBarTest, ChoicesChangeTheActiveDocumentsZoomRotationAndSizePart) {
    CDrawWindowCore& w = newDocument();
    click(stiZoom);
    choose("200%");
    EXPECT_FLOAT_EQ(w.paper().GetZoomScale(), 2.0f);
    EXPECT_EQ(text(stiZoom), "200.0 %");
    click(stiZoom);
    ASSERT_NE(bar->openMenu(), nullptr);
    // The mark is set from the zoom in force when the menu opens. The menu stays open here, and
    // the next choice is made from it.
    EXPECT_TRUE(bar->openMenu()->actions()[10]->isChecked());  // "200%"
    choose("100%");
    EXPECT_FLOAT_EQ(w.paper().GetZoomScale(), 1.0f);

    click(stiRot);
    choose("180°");
    // The view keeps the half turn as -180, while the bar shows it without the sign.
    EXPECT_FLOAT_EQ(w.paper().view().m_degree, -180.0f);
    EXPECT_EQ(text(stiRot), "180.0 °");

    click(stiReso);
    choose("レイヤ使用メモリ");
    // This choice leaves the document alone and switches what the size part reports, from the
    // picture's size to the memory of the layers.
    EXPECT_EQ(form->core().statusBar().FStatusType(), stLayer);
    // rfind from position 0 finds the text only at the very start, so this tests the prefix and
    // leaves the amount after it open.
    EXPECT_EQ(text(stiReso).rfind("レイヤ : ", 0), 0u) << text(stiReso);
}

TEST_F(MainStatusBarTest, PartFourWithNoDocumentReopensTheTablet) {
    // Closed first, so that the press has something to do whatever state the window started in.
    form->core().tablet().Close();
    click(stiTabletEnabled);
    EXPECT_EQ(bar->openMenu(), nullptr);
    EXPECT_TRUE(form->core().tablet().isOpened());
    EXPECT_EQ(text(stiTabletEnabled), "On");
    // Now the tablet menus act.
    click(stiTabletType);
    choose("タブレット 2 ( その他 )");
    // The setting counts from 0 and the captions from 1, so tablet 2 is stored as 1.
    EXPECT_EQ(profile.tabletType, 1);
    EXPECT_EQ(text(stiTabletType), "タブレット 2");
    click(stiTabletMode);
    choose("タブレット座標モード( 精細 )");
    EXPECT_TRUE(profile.DrawToolMode);
    EXPECT_EQ(text(stiTabletMode), "タブレット座標");
}

TEST_F(MainStatusBarTest, TheBarFollowsTheActiveDocumentAndTheStatusTips) {
    CDrawWindowCore& first = newDocument();
    // A zoom of 3 to 1, made on the view and not through the bar, still has to reach the bar's
    // text.
    first.view().changeZoom(3, 1, false);
    EXPECT_EQ(text(stiZoom), "300.0 %");
    // The new document becomes the active one, so the bar changes to its size and to its own zoom
    // of 100 %.
    ASSERT_TRUE(form->core().createDocument(320, 200, "second", false, 72));
    QCoreApplication::processEvents();
    EXPECT_EQ(text(stiZoom), "100.0 %");
    EXPECT_EQ(text(stiReso), "320 × 200 px");
    form->focusChild(first);
    QCoreApplication::processEvents();
    // The zoom belongs to the document: going back to the first brings its 300 % again.
    EXPECT_EQ(text(stiZoom), "300.0 %");
    EXPECT_EQ(text(stiReso), "640 × 480 px");

    QStatusTipEvent tip(QString::fromUtf8("新しい文書を作ります"));
    // Sent to the window, as Qt does when the mouse rests on a menu entry, and the window passes
    // the text to the hint part.
    QApplication::sendEvent(form.get(), &tip);
    EXPECT_EQ(text(stiHint), "新しい文書を作ります");

    // The last document closed: the document parts emptied.
    form->mdiArea()->closeAllSubWindows();
    QCoreApplication::processEvents();
    EXPECT_EQ(text(stiZoom), "");
    EXPECT_EQ(text(stiReso), "");
}

}  // namespace
