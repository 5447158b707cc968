/*
 * Checks the translation of Qt tablet events into TTabletMessage values. The fixture supplies a
 * pen end and an eraser end of a stylus, and each test builds an event from one of them and
 * inspects the message made from it. Pressure is scaled to 0 to 1023, and angles are in tenths of
 * a degree.
 */
#include "platform/qt/qttabletevent.h"

#include <gtest/gtest.h>

#include <QPointingDevice>
#include <QTabletEvent>

#include "tests/platform/qt/qtapp.h"
#include "tests/platform/qt/teststylus.h"

namespace {

class QtTabletEventTest : public ::testing::Test {
  protected:
    void SetUp() override { testApp(); }

    // The local position is fixed at (5, 6), different from the global ones the tests pass, so a
    // message built from the wrong position shows up.
    QTabletEvent event(QEvent::Type type, const QPointingDevice& dev, QPointF global, qreal p,
                       float xTilt, float yTilt, qreal rotation, Qt::MouseButtons buttons) {
        return QTabletEvent(type, &dev, QPointF(5, 6), global, p, xTilt, yTilt, 0, rotation, 0,
                            Qt::NoModifier, Qt::LeftButton, buttons);
    }

    std::unique_ptr<QPointingDevice> penEnd =
        makeTestStylus(QPointingDevice::PointerType::Pen, 1001);
    std::unique_ptr<QPointingDevice> eraserEnd =
        makeTestStylus(QPointingDevice::PointerType::Eraser, 1002);
    // These references are bound during construction, so the owning pointers must stay declared
    // above them.
    const QPointingDevice& pen = *penEnd;
    const QPointingDevice& eraser = *eraserEnd;
};

TEST_F(QtTabletEventTest, APressIsAPacketAtTheScreenPositionWithItsFraction) {
    QTabletEvent e = event(QEvent::TabletPress, pen, QPointF(321.75, 123.5), 0.6, 45, 0, -90,
                           Qt::LeftButton | Qt::RightButton);
    const TTabletMessage m = platform::tabletMessageOf(e);
    EXPECT_EQ(m.message, kWtPacket);
    EXPECT_TRUE(m.hasPacket);
    EXPECT_FLOAT_EQ(m.x, 321.75f);
    EXPECT_FLOAT_EQ(m.y, 123.5f);
    // The integer point drops the fraction, 321.75 giving 321, while x and y keep it.
    EXPECT_EQ(m.pt.X, 321);
    EXPECT_EQ(m.pt.Y, 123);
    // 0.6 x 1023 = 613.8; 45 degrees right: altitude 45, azimuth 90; -90 degrees: 270.
    EXPECT_EQ(m.pressure, 614);
    EXPECT_EQ(m.altitude, 450);
    EXPECT_EQ(m.azimuth, 900);
    EXPECT_EQ(m.twist, 2700);
    // Qt's left button is 1 and its right button 2, together 3.
    EXPECT_EQ(m.buttons, 3u);
}

TEST_F(QtTabletEventTest, TheEraserEndIsThePenTurnedOver) {
    QTabletEvent e = event(QEvent::TabletMove, eraser, QPointF(10, 10), 0, 0, 0, 0, {});
    const TTabletMessage m = platform::tabletMessageOf(e);
    // An upright pen has an altitude of 90 degrees; the eraser end turns the sign, giving -900.
    EXPECT_EQ(m.altitude, -900);
    EXPECT_EQ(m.pressure, 0);
}

TEST_F(QtTabletEventTest, AReleaseOfTheTipHasNoPressure) {
    // No button remains down, so the tip has left the surface and the 0.4 carried by the event is
    // ignored.
    QTabletEvent up = event(QEvent::TabletRelease, pen, QPointF(10, 10), 0.4, 0, 0, 0, {});
    EXPECT_EQ(platform::tabletMessageOf(up).pressure, 0);
    // A barrel button let go while the tip still presses keeps the pressure.
    QTabletEvent button =
        event(QEvent::TabletRelease, pen, QPointF(10, 10), 0.4, 0, 0, 0, Qt::LeftButton);
    // 0.4 x 1023 = 409.2, rounded to 409.
    EXPECT_EQ(platform::tabletMessageOf(button).pressure, 409);
}

TEST_F(QtTabletEventTest, ProximityEventsAreProximityMessages) {
    QTabletEvent in = event(QEvent::TabletEnterProximity, pen, QPointF(), 0, 0, 0, 0, {});
    QTabletEvent out = event(QEvent::TabletLeaveProximity, pen, QPointF(), 0, 0, 0, 0, {});
    EXPECT_EQ(platform::tabletMessageOf(in).message, kWtProximity);
    // Both directions share one message number, so only this flag tells arriving from leaving.
    EXPECT_TRUE(platform::tabletMessageOf(in).entering);
    EXPECT_EQ(platform::tabletMessageOf(out).message, kWtProximity);
    EXPECT_FALSE(platform::tabletMessageOf(out).entering);
}

}  // namespace
