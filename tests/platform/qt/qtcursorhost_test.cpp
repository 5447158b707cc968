/*
 * Checks how cursor identifiers become the application-wide override cursor of Qt. The fixture
 * installs a host, and setCursorID then reaches it through the platform layer, so the tests
 * observe the result in QGuiApplication rather than in the host alone. Qt keeps override cursors
 * on a stack shared by the whole process, which is why the previous host and an empty stack have
 * to be restored after each fixture test.
 */
#include "platform/qt/qtcursorhost.h"

#include <gtest/gtest.h>

#include <QBitmap>
#include <QGuiApplication>
#include <QPixmap>

#include "qtapp.h"

namespace {

using platform::QtCursorHost;

// The override cursor's shape, or -1 when there is none.
int overrideShape() {
    // Qt answers null when its stack is empty. Zero could not stand for that case, because
    // Qt::ArrowCursor is 0.
    const QCursor* c = QGuiApplication::overrideCursor();
    return c == nullptr ? -1 : int(c->shape());
}

class QtCursorHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The application must exist before a cursor is shown, since the override belongs to it.
        testApp();
        previous = platform::setCursorHost(&host);
    }
    void TearDown() override {
        // The host is a member and dies with the fixture, so the platform layer must stop pointing
        // at it first.
        platform::setCursorHost(previous);
        // Each restore takes one cursor off the stack. The loop empties it even after a failed
        // test, so nothing carries over into the next one.
        while (QGuiApplication::overrideCursor() != nullptr) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
    QtCursorHost host;
    platform::CursorHost* previous = nullptr;
};

TEST(QtCursorHostShapes, StockIdentifiersTakeQtsShapeOfTheSameMeaning) {
    struct Case {
        int32_t id;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        {platform::IDC_ARROW, Qt::ArrowCursor},
        {platform::IDC_IBEAM, Qt::IBeamCursor},
        {platform::IDC_WAIT, Qt::WaitCursor},
        {platform::IDC_CROSS, Qt::CrossCursor},
        {platform::IDC_UPARROW, Qt::UpArrowCursor},
        {platform::IDC_SIZENWSE, Qt::SizeFDiagCursor},
        {platform::IDC_SIZENESW, Qt::SizeBDiagCursor},
        {platform::IDC_SIZEWE, Qt::SizeHorCursor},
        {platform::IDC_SIZENS, Qt::SizeVerCursor},
        {platform::IDC_SIZEALL, Qt::SizeAllCursor},
        {platform::IDC_NO, Qt::ForbiddenCursor},
        {platform::IDC_HAND, Qt::PointingHandCursor},
        {platform::IDC_APPSTARTING, Qt::BusyCursor},
        // Neither stock nor registered: the arrow.
        {5, Qt::ArrowCursor},
        {0, Qt::ArrowCursor},
        {-1, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QtCursorHost::stockShape(c.id), c.shape) << c.id;
    }
}

TEST_F(QtCursorHostTest, ShowsTheCursorAsTheApplicationsOverride) {
    // The return value is the identifier being replaced, here the arrow because nothing else was
    // set before.
    EXPECT_EQ(setCursorID(platform::IDC_CROSS), platform::IDC_ARROW);
    EXPECT_EQ(overrideShape(), int(Qt::CrossCursor));
    // A second cursor replaces the override; it does not stack another one.
    setCursorID(platform::IDC_SIZEWE);
    EXPECT_EQ(overrideShape(), int(Qt::SizeHorCursor));
    // The arrow gives the override up, so the widgets' own cursors show again.
    EXPECT_EQ(setCursorID(platform::IDC_ARROW), platform::IDC_SIZEWE);
    // Null also proves that the cross was not left underneath: had the second cursor been stacked,
    // removing one would have brought the cross back.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(host.overriding());
    // Giving up twice is harmless.
    setCursorID(platform::IDC_ARROW);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(QtCursorHostTest, WaitScopeShowsTheHourglassAndPutsThePreviousBack) {
    setCursorID(platform::IDC_HAND);
    {
        // The inner block sets the lifetime of the scope object; the cursor goes back when it is
        // destroyed at the closing brace.
        platform::WaitCursorScope wait;
        EXPECT_EQ(overrideShape(), int(Qt::WaitCursor));
    }
    EXPECT_EQ(overrideShape(), int(Qt::PointingHandCursor));
    setCursorID(platform::IDC_ARROW);
    {
        platform::WaitCursorScope wait;
        EXPECT_EQ(overrideShape(), int(Qt::WaitCursor));
    }
    // The cursor before the scope was the arrow, so going back to it means no override at all, not
    // an override with the arrow's shape.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(QtCursorHostTest, RegisteredProgramCursorsShowInTheirSlots) {
    QBitmap bits(16, 16);
    bits.fill(Qt::color1);
    // The hot spot (3, 4) is off centre and has unequal coordinates, so a default or swapped one
    // would fail the check below.
    const QCursor own(bits, bits, 3, 4);
    host.registerCursor(5, own);
    EXPECT_TRUE(host.hasCursor(5));
    EXPECT_FALSE(host.hasCursor(6));
    setCursorID(5);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor()->hotSpot(), QPoint(3, 4));
    // An empty slot shows the arrow, still as an override (the identifier is not the arrow's).
    setCursorID(6);
    EXPECT_EQ(overrideShape(), int(Qt::ArrowCursor));
    // The host keeps the identifier it was asked for, although the shape on show is the arrow.
    EXPECT_EQ(host.currentCursor(), 6);
}

TEST_F(QtCursorHostTest, LeavesNoOverrideBehindWhenDestroyed) {
    {
        QtCursorHost local;
        // This host is not the installed one, so it is called directly; its destructor alone has
        // to remove the override.
        local.showCursor(platform::IDC_WAIT);
        EXPECT_EQ(overrideShape(), int(Qt::WaitCursor));
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
