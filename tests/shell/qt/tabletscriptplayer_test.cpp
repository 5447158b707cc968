/*
 * Checks that the script player turns script events into Qt tablet events for the widget under
 * each point, and that it takes scripts from a file and answers in a second one. A visible pad
 * widget records the tablet events it gets, and a filter on the application records the proximity
 * events, which do not go to a widget. One test hands events straight to play, the other writes a
 * script file and calls poll. Script points are screen positions, so both start from the pad's
 * place on the screen.
 */
#include "shell/qt/tabletscriptplayer.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QTabletEvent>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/platform/qt/qtapp.h"

namespace {

// Holds copies of the values, because the event itself is gone once its handler has returned.
struct SSeen {
    QEvent::Type type;
    QPointF pos;
    QPointF global;
    double pressure;
    QPointingDevice::PointerType pointer;
    Qt::MouseButtons buttons;
};

// A widget that takes every tablet event and keeps what it saw.
class CPad : public QWidget {
  public:
    std::vector<SSeen> seen;

  protected:
    void tabletEvent(QTabletEvent* e) override {
        seen.push_back({e->type(), e->position(), e->globalPosition(), e->pressure(),
                        e->pointerType(), e->buttons()});
        e->accept();
    }
};

// Proximity events go to the application.
class CProximityFilter : public QObject {
  public:
    std::vector<QEvent::Type> seen;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // A filter on the application sees the events of the other objects too, so the receiver is
        // compared to keep just those addressed to the application.
        if (o == qApp && (e->type() == QEvent::TabletEnterProximity ||
                          e->type() == QEvent::TabletLeaveProximity))
            seen.push_back(e->type());
        // False lets the event go on to its receiver; this filter only watches.
        return false;
    }
};

class TabletScriptPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A QApplication must exist before the first widget is made.
        testApp();
        pad = std::make_unique<CPad>();
        pad->setGeometry(100, 80, 200, 150);
        // Hovering moves reach only a widget that tracks the pen.
        pad->setTabletTracking(true);
        pad->show();
        qApp->installEventFilter(&proximity);
        // The process id in the name keeps test processes running side by side out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() /
              ("pv_tabletscript_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        qApp->removeEventFilter(&proximity);
        std::filesystem::remove_all(dir);
    }

    std::unique_ptr<CPad> pad;
    CProximityFilter proximity;
    std::filesystem::path dir;
};

TEST_F(TabletScriptPlayerTest, SendsEachEventToTheWidgetUnderItsPoint) {
    // Asked from the widget and not assumed to be (100, 80), since the window system may place it
    // elsewhere.
    const QPoint origin = pad->mapToGlobal(QPoint(0, 0));
    TTabletScriptPlayer player("");
    // Each entry is kind, x, y, pressure and whether the eraser end is used. Enter and Leave have
    // no point to hit, so of the six events four reach the pad and two the application.
    std::vector<STabletScriptEvent> script = {
        {ETabletScriptKind::Enter, 0, 0, 0, false},
        {ETabletScriptKind::Press, origin.x() + 10.5, origin.y() + 20.25, 0.2, false},
        {ETabletScriptKind::Move, origin.x() + 30.0, origin.y() + 40.0, 1.0, false},
        {ETabletScriptKind::Release, origin.x() + 30.0, origin.y() + 40.0, 0, false},
        {ETabletScriptKind::Move, origin.x() + 31.0, origin.y() + 41.0, 0, true},
        {ETabletScriptKind::Leave, 0, 0, 0, false},
    };
    player.play(script);
    ASSERT_EQ(pad->seen.size(), 4u);
    EXPECT_EQ(pad->seen[0].type, QEvent::TabletPress);
    // The fraction of the screen point is kept in the widget's position.
    EXPECT_DOUBLE_EQ(pad->seen[0].pos.x(), 10.5);
    EXPECT_DOUBLE_EQ(pad->seen[0].pos.y(), 20.25);
    EXPECT_DOUBLE_EQ(pad->seen[0].global.x(), origin.x() + 10.5);
    EXPECT_NEAR(pad->seen[0].pressure, 0.2, 1e-9);
    EXPECT_EQ(pad->seen[0].buttons, Qt::MouseButtons(Qt::LeftButton));
    EXPECT_EQ(pad->seen[1].type, QEvent::TabletMove);
    EXPECT_NEAR(pad->seen[1].pressure, 1.0, 1e-9);
    EXPECT_EQ(pad->seen[2].type, QEvent::TabletRelease);
    EXPECT_EQ(pad->seen[2].pressure, 0.0);
    EXPECT_EQ(pad->seen[2].buttons, Qt::MouseButtons(Qt::NoButton));
    // The fifth entry is a hovering move with the eraser flag set; the flag has to come out as the
    // pointer type.
    EXPECT_EQ(pad->seen[3].pointer, QPointingDevice::PointerType::Eraser);
    EXPECT_EQ(pad->seen[0].pointer, QPointingDevice::PointerType::Pen);
    EXPECT_EQ(proximity.seen, (std::vector<QEvent::Type>{QEvent::TabletEnterProximity,
                                                         QEvent::TabletLeaveProximity}));
}

TEST_F(TabletScriptPlayerTest, TakesTheFileAndAnswersInTheDoneFile) {
    const std::string path = (dir / "pen.txt").string();
    TTabletScriptPlayer player(path);
    // With no script file there, poll has nothing to do and says so.
    EXPECT_FALSE(player.poll());
    const QPoint origin = pad->mapToGlobal(QPoint(5, 5));
    {
        // The block closes the stream, so the whole script is on disk before poll reads it.
        std::ofstream s(path);
        s << "press " << origin.x() << " " << origin.y() << " 0.5\nrelease " << origin.x() << " "
          << origin.y() << "\n";
    }
    EXPECT_TRUE(player.poll());
    // The script is removed once taken, so a later poll cannot play it again.
    EXPECT_FALSE(std::filesystem::exists(path));
    std::ifstream done(path + ".done");
    std::string answer;
    std::getline(done, answer);
    EXPECT_EQ(answer, "ok");
    EXPECT_EQ(pad->seen.size(), 2u);

    // A refused script plays nothing and names its line.
    {
        std::ofstream s(path);
        s << "enter\npress 1 2 7\n";
    }
    EXPECT_TRUE(player.poll());
    // Opened afresh: the first line is now the error, so the new answer has replaced the old "ok"
    // and was not added after it.
    std::ifstream done2(path + ".done");
    std::getline(done2, answer);
    EXPECT_EQ(answer, "error line 2");
    // Still the two events of the first script: the press was not sent.
    EXPECT_EQ(pad->seen.size(), 2u);
}

}  // namespace
