/*
 * Drives the tab strip widget in a shown parent window with the events Qt would send it: grabbing
 * its picture, clicking on tabs and moving the mouse over it. The fixture puts the strip between
 * two sibling widgets, adds three tabs and counts the change reports. An event filter on the
 * siblings gathers the leave events that hovering over the strip sends them. The tests then
 * compare the strip's own state with what the widget shows, selects and reports.
 */
#include "ui/qt/graphictabcontrol.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <string>
#include <vector>

#include "tests/platform/qt/qtapp.h"
#include "ui/qt/qtmemorygraphic.h"

namespace {

// Notes the leave events its widgets get, by their names.
class LeaveRecorder final : public QObject {
  public:
    std::vector<std::string> leaves;
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Leave) leaves.push_back(Watched->objectName().toStdString());
        return false;
    }
};

// The strip is created between the two siblings, so the parent's child order is before, strip,
// after; the hover test expects the leave events from the last child to the first. The parent is
// declared first and so destroyed last: the sibling members take themselves out of it before it
// deletes the strip, which it owns.
class GraphicTabControlWidgetTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testApp(); }
    void SetUp() override {
        const QRect s = QGuiApplication::primaryScreen()->geometry();
        parent.setGeometry(s.left() + 100, s.top() + 100, 500, 100);
        before.setObjectName("before");
        after.setObjectName("after");
        before.setGeometry(0, 50, 20, 20);
        tabs->setGeometry(0, 0, 400, 24);
        after.setGeometry(30, 50, 20, 20);
        before.installEventFilter(&recorder);
        after.installEventFilter(&recorder);
        // Set before the tabs are added, so the count of 1 expected after the first click also
        // means that adding tabs reports no change.
        tabs->OnChange = [this] { ++changes; };
        for (const char* c : {"一", "二つ目", "three"}) ASSERT_GE(tabs->AddTab(c), 0);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }

    QWidget parent;
    QWidget before{&parent};
    TGraphicTabControl* tabs = new TGraphicTabControl(&parent);
    QWidget after{&parent};
    LeaveRecorder recorder;
    int changes = 0;
};

TEST_F(GraphicTabControlWidgetTest, ShowsTheStripsPicture) {
    const QImage shown = tabs->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage strip = wrapMemoryGraphic(tabs->Control().Image());
    ASSERT_EQ(strip.size(), QSize(400, 24));
    ASSERT_EQ(shown.size(), strip.size());
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 400; ++x)
            ASSERT_EQ(shown.pixel(x, y), strip.pixel(x, y)) << x << "," << y;
    // A new size reaches the strip.
    tabs->resize(300, 30);
    EXPECT_EQ(tabs->Control().Width(), 300);
    EXPECT_EQ(tabs->Control().Height(), 30);
}

TEST_F(GraphicTabControlWidgetTest, PressesSelectTabs) {
    // The strip is wide enough for no squeeze: a point 12 in from the right end of tab 2 is
    // its own (tab 1 ends 9 pixels into it).
    const TGraphicTabObject& third = tabs->Control().Tab(2);
    const QPoint onThird(third.FLeft + third.Image(tsNone).Width() - 12, 10);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, onThird);
    EXPECT_EQ(tabs->ActiveIndex(), 2);
    EXPECT_EQ(changes, 1);
    // The right button and a press beside the tabs select nothing.
    QTest::mouseClick(tabs, Qt::RightButton, {}, QPoint(tabs->Control().Tab(0).FLeft + 20, 10));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(395, 10));
    EXPECT_EQ(tabs->ActiveIndex(), 2);
    EXPECT_EQ(changes, 1);
    // Read-only: presses are ignored.
    tabs->Hover().ReadOnly = true;
    // Tab 0 is not the active one here, so a press that got through would show in the index; the
    // same click after ReadOnly is cleared does select it.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(tabs->Control().Tab(0).FLeft + 20, 10));
    EXPECT_EQ(tabs->ActiveIndex(), 2);
    tabs->Hover().ReadOnly = false;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(tabs->Control().Tab(0).FLeft + 20, 10));
    EXPECT_EQ(tabs->ActiveIndex(), 0);
    EXPECT_EQ(changes, 2);
}

TEST_F(GraphicTabControlWidgetTest, HoverTellsTheSiblingsFromTheLast) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(tabs->mapToGlobal(QPoint(5, 5))));
    QCoreApplication::sendEvent(tabs, &enter);
    EXPECT_EQ(recorder.leaves, (std::vector<std::string>{"after", "before"}));
    // A move inside (the first one also enters).
    QTest::mouseMove(tabs, QPoint(20, 10));
    recorder.leaves.clear();
    QTest::mouseMove(tabs, QPoint(30, 10));
    EXPECT_EQ(recorder.leaves, (std::vector<std::string>{"after", "before"}));
    // Disabled: no hover at all.
    recorder.leaves.clear();
    tabs->setEnabled(false);
    // The same enter event as above, so the disabled state alone makes the difference.
    QCoreApplication::sendEvent(tabs, &enter);
    EXPECT_TRUE(recorder.leaves.empty());
}

}  // namespace
