/*
 * Checks how a tablet sample, with doubles for position, pressure, tilt and rotation, becomes a
 * message with the pixel, scaled integers and flags a packet reader expects. The tests build a
 * sample, convert it and compare the resulting fields, mostly at rounding edges, range limits and
 * values that are not numbers. They share no state, so their order does not matter.
 */
#include "platform/tabletmessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Tilt, rotation, buttons and the eraser flag keep the defaults of TTabletSample. The eraser test
// relies on this: its first altitude of -900 needs an upright pen.
TTabletSample at(double x, double y, double pressure) {
    TTabletSample s;
    s.x = x;
    s.y = y;
    s.pressure = pressure;
    return s;
}

TEST(TabletMessageTest, APacketKeepsTheFractionAndTheCursorIsThePixelHoldingIt) {
    const TTabletMessage m = tabletPacketMessage(at(100.75, -3.25, 0.5));
    EXPECT_EQ(m.message, kWtPacket);
    EXPECT_TRUE(m.hasPacket);
    EXPECT_FLOAT_EQ(m.x, 100.75f);
    EXPECT_FLOAT_EQ(m.y, -3.25f);
    // Rounded down, also below zero: -3.25 lies in pixel -4.
    EXPECT_EQ(m.pt.X, 100);
    EXPECT_EQ(m.pt.Y, -4);
}

TEST(TabletMessageTest, PressureIsRoundedToTheNearestOf1023Steps) {
    struct Case {
        double pressure;
        int32_t raw;
    };
    // 0.2 x 1023 = 204.6 -> 205; 0.4 -> 409.2 -> 409; 0.5 -> 511.5 -> 512 (half away from
    // zero); 0.6 -> 613.8 -> 614; 0.8 -> 818.4 -> 818; above 1 clamps to 1023, below 0 and a
    // value that is not a number to 0.
    const Case cases[] = {{0.2, 205},  {0.4, 409}, {0.5, 512},
                          {0.6, 614},  {0.8, 818}, {1.0, 1023},
                          {1.5, 1023}, {-0.1, 0},  {std::numeric_limits<double>::quiet_NaN(), 0}};
    // The case that is not a number needs its own answer: it compares false with both limits, so a
    // plain clamp may let it through, and converting it to an integer is undefined.
    for (const Case& c : cases) {
        EXPECT_EQ(tabletPacketMessage(at(0, 0, c.pressure)).pressure, c.raw) << c.pressure;
    }
}

TEST(TabletMessageTest, TiltBecomesAltitudeAndAzimuthInTenthsOfADegree) {
    struct Case {
        double xTilt, yTilt;
        int32_t altitude, azimuth;
    };
    // Upright: altitude 90 degrees, azimuth 0.  45 degrees to the right: tan 45 = 1, altitude
    // atan(1 / 1) = 45, azimuth atan2(1, 0) = 90 (clockwise from the top).  Toward the bottom:
    // atan2(0, -1) = 180; toward the left: atan2(-1, 0) = -90 -> 270.  30 right and 30 up:
    // tan 30 = 0.57735, hypot 0.81650, altitude atan(1.22474) = 50.77 -> 508, azimuth
    // atan2(0.57735, 0.57735) = 45.  A tilt of 100 clamps to 89: altitude atan(cot 89) = 1.
    const Case cases[] = {{0, 0, 900, 0},      {45, 0, 450, 900},   {0, 45, 450, 1800},
                          {-45, 0, 450, 2700}, {30, -30, 508, 450}, {100, 0, 10, 900},
                          {0, -45, 450, 0}};
    // For the last case, 45 degrees toward the top, the azimuth is atan2(0, 1) = 0, the same as
    // for an upright pen; only the altitude, 450 against 900, tells the two apart.
    for (const Case& c : cases) {
        TTabletSample s;
        s.xTilt = c.xTilt;
        s.yTilt = c.yTilt;
        const TTabletMessage m = tabletPacketMessage(s);
        EXPECT_EQ(m.altitude, c.altitude) << c.xTilt << " " << c.yTilt;
        EXPECT_EQ(m.azimuth, c.azimuth) << c.xTilt << " " << c.yTilt;
    }
}

TEST(TabletMessageTest, RotationBecomesTwistFrom0To3599) {
    struct Case {
        double rotation;
        int32_t twist;
    };
    // -90 -> 270 degrees; 359.96 -> 3599.6 -> 3600, which is 0 again; 720.5 -> 0.5 -> 5.
    const Case cases[] = {{0, 0},      {90, 900},  {-90, 2700},
                          {359.96, 0}, {720.5, 5}, {std::numeric_limits<double>::infinity(), 0}};
    for (const Case& c : cases) {
        TTabletSample s;
        s.rotation = c.rotation;
        EXPECT_EQ(tabletPacketMessage(s).twist, c.twist) << c.rotation;
    }
}

TEST(TabletMessageTest, TheEraserEndReadsAsThePenTurnedOver) {
    TTabletSample s = at(10, 10, 0);
    s.eraser = true;
    // The sign alone marks the eraser end, while the size still follows the tilt: upright 900
    // becomes -900, and 45 degrees gives 450, so -450.
    EXPECT_EQ(tabletPacketMessage(s).altitude, -900);
    s.xTilt = 45;
    EXPECT_EQ(tabletPacketMessage(s).altitude, -450);
    s.buttons = 5;
    EXPECT_EQ(tabletPacketMessage(s).buttons, 5u);
}

TEST(TabletMessageTest, PositionsThatAreNotNumbersOrTooFarStayOnTheScreen) {
    const TTabletMessage m =
        tabletPacketMessage(at(std::numeric_limits<double>::quiet_NaN(), 1.0e30, 1));
    // The limit must apply before the conversion to a 32-bit pixel, which cannot hold 1.0e30. The
    // float position is limited in the same way, so it and the pixel agree.
    EXPECT_EQ(m.pt.X, 0);
    EXPECT_EQ(m.pt.Y, 1000000000);
    EXPECT_FLOAT_EQ(m.x, 0.0f);
    EXPECT_FLOAT_EQ(m.y, 1.0e9f);
}

TEST(TabletMessageTest, AProximityMessageCarriesNoPacket) {
    const TTabletMessage in = tabletProximityMessage(true, sPos{3, 4});
    EXPECT_EQ(in.message, kWtProximity);
    EXPECT_TRUE(in.entering);
    EXPECT_FALSE(in.hasPacket);
    EXPECT_EQ(in.pt.X, 3);
    EXPECT_FALSE(tabletProximityMessage(false, sPos{}).entering);
}

}  // namespace
