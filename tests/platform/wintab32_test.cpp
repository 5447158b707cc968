/*
 * Exercises a tablet context from opening to closing: which conditions let it open, how a message
 * turns into values scaled by the axis maxima, and when queued packets are dropped. Open fixes the
 * window and the maxima, GetPacket stores the packet of a message, and the value methods divide
 * the stored fields by those maxima, so the tests open the context before they read scaled values.
 * Each test makes its own context.
 */
#include "platform/wintab32.h"

#include <gtest/gtest.h>

namespace {

// Counts the packets taken from a queue that holds `queued` of them.
class CCountedQueue final : public ITabletPacketQueue {
  public:
    // Takes at most what is queued and returns the number taken. The call is counted even when
    // nothing is left, so a test can tell an untouched queue from an empty one.
    int32_t removePackets(int32_t count) override {
        ++calls;
        const int32_t n = count < queued ? count : queued;
        queued -= n;
        return n;
    }
    int32_t queued = 0;
    int calls = 0;
};

// Azimuth, twist and buttons are fixed, so the tests can expect 1800 / 3600 = 0.5 and 900 / 3600 =
// 0.25 without passing them.
TTabletMessage packet(float x, float y, int32_t pressure, int32_t altitude) {
    TTabletMessage m;
    m.message = kWtPacket;
    m.hasPacket = true;
    m.x = x;
    m.y = y;
    m.pressure = pressure;
    m.altitude = altitude;
    m.azimuth = 1800;
    m.twist = 900;
    m.buttons = 1;
    return m;
}

// Stands in for a window handle: the tests only pass and compare its address.
const int kWindow = 0;

TEST(WinTab32Test, WithoutTheBindingNothingOpens) {
    TWinTab32 t(false, 0);
    EXPECT_FALSE(t.isEnable());
    EXPECT_FALSE(t.Open(&kWindow));
    EXPECT_FALSE(t.isOpened());
    // A context made without the binding can still get it later. A repeated call succeeds too, so
    // callers need not track whether it was done.
    EXPECT_TRUE(t.initialize());
    EXPECT_TRUE(t.initialize());
    EXPECT_TRUE(t.Open(&kWindow));
    EXPECT_TRUE(t.isOpened());
}

TEST(WinTab32Test, OpenIsTrueAlsoWhenAlreadyOpenAndCloseForgetsTheContext) {
    TWinTab32 t(true, 1);
    EXPECT_EQ(t.type(), 1);
    EXPECT_TRUE(t.Open(&kWindow));
    EXPECT_EQ(t.window(), &kWindow);
    // Has the same value as kWindow, so only the address can show which window the context kept:
    // the second Open succeeds but does not switch windows.
    const int other = 0;
    EXPECT_TRUE(t.Open(&other));
    EXPECT_EQ(t.window(), &kWindow);
    t.Close();
    EXPECT_FALSE(t.isOpened());
    EXPECT_TRUE(t.isEnable());
    EXPECT_EQ(t.window(), nullptr);
}

TEST(WinTab32Test, NoTabletServiceNoContext) {
    TTabletDevice none;
    none.present = false;
    TWinTab32 t(true, 0, none);
    // Being enabled only means that the binding is there; a device that is not present still makes
    // Open fail.
    EXPECT_TRUE(t.isEnable());
    EXPECT_FALSE(t.Open(&kWindow));
    EXPECT_FALSE(t.isOpened());
}

TEST(WinTab32Test, ValuesAreOverTheAxisMaxima) {
    TWinTab32 t(true, 1);
    ASSERT_TRUE(t.Open(&kWindow));
    EXPECT_EQ(t.maxPressure(), 1023);
    EXPECT_TRUE(t.ifAltitude() && t.ifAzimuth() && t.ifTwist());
    bool bget = false;
    ASSERT_TRUE(t.GetPacket(packet(10.5f, 20.25f, 512, 450), bget));
    ASSERT_TRUE(bget);
    // 512 / 1023, 450 / 900 = 0.5, 1800 / 3600 = 0.5, 900 / 3600 = 0.25.
    EXPECT_FLOAT_EQ(t.Pressure(), float(512.0 / 1023.0));
    EXPECT_FLOAT_EQ(t.Altitude(), 0.5f);
    EXPECT_FLOAT_EQ(t.Azimuth(), 0.5f);
    EXPECT_FLOAT_EQ(t.Twist(), 0.25f);
    EXPECT_FLOAT_EQ(t.packet().X, 10.5f);
    EXPECT_FLOAT_EQ(t.packet().Y, 20.25f);
    EXPECT_EQ(t.packet().Buttons, 1u);
    // The eraser end: -900 / 900.
    ASSERT_TRUE(t.GetPacket(packet(0, 0, 0, -900), bget));
    EXPECT_FLOAT_EQ(t.Altitude(), -1.0f);
}

TEST(WinTab32Test, MissingOrientationAxesGetTheMaximum0xFFFF) {
    TTabletDevice flat;
    flat.maxAzimuth = 0;
    flat.maxAltitude = 0;
    flat.maxTwist = 0;
    TWinTab32 t(true, 1, flat);
    ASSERT_TRUE(t.Open(&kWindow));
    EXPECT_EQ(t.maxAltitude(), 0xFFFF);
    EXPECT_EQ(t.maxAzimuth(), 0xFFFF);
    EXPECT_EQ(t.maxTwist(), 0xFFFF);
    EXPECT_FALSE(t.ifAltitude() || t.ifAzimuth() || t.ifTwist());
    bool bget = false;
    t.GetPacket(packet(0, 0, 100, 900), bget);
    // 900 / 65535.
    EXPECT_FLOAT_EQ(t.Altitude(), float(900.0 / 65535.0));
    EXPECT_FLOAT_EQ(t.Twist(), float(900.0 / 65535.0));
}

TEST(WinTab32Test, ADeviceWithoutPressureReadsPressure0) {
    TTabletDevice d;
    d.maxPressure = 0;
    TWinTab32 t(true, 1, d);
    ASSERT_TRUE(t.Open(&kWindow));
    bool bget = false;
    t.GetPacket(packet(0, 0, 300, 900), bget);
    // Unlike the orientation axes, pressure gets no substitute maximum: the packet's 300 reads as
    // 0 instead of being divided by zero.
    EXPECT_EQ(t.Pressure(), 0.0f);
    // Before any open the maxima are unknown: 0 too.
    TWinTab32 closed(true, 1);
    EXPECT_EQ(closed.Pressure(), 0.0f);
    EXPECT_EQ(closed.Altitude(), 0.0f);
}

TEST(WinTab32Test, GetPacketTellsTabletMessagesFromOthers) {
    TWinTab32 t(true, 1);
    ASSERT_TRUE(t.Open(&kWindow));
    // Starts as true so that the false below proves GetPacket cleared it. The return value says
    // whether the message was the tablet's, bget whether a packet was read.
    bool bget = true;
    TTabletMessage lost = packet(50, 60, 700, 900);
    lost.hasPacket = false;
    EXPECT_TRUE(t.GetPacket(lost, bget));
    EXPECT_FALSE(bget);
    // The 700 in the message must not get through: without a packet the stored pressure is 0.
    EXPECT_EQ(t.packet().Pressure, 0);

    EXPECT_TRUE(t.GetPacket(tabletProximityMessage(true, sPos{}), bget));
    EXPECT_FALSE(bget);
    EXPECT_TRUE(t.recognition());
    EXPECT_TRUE(t.GetPacket(tabletProximityMessage(false, sPos{}), bget));
    EXPECT_FALSE(t.recognition());

    bget = true;
    TTabletMessage other;
    other.message = 0x0200;
    EXPECT_FALSE(t.GetPacket(other, bget));
    EXPECT_FALSE(bget);

    // A closed context reads no packet, though the message is still the tablet's.
    t.Close();
    EXPECT_TRUE(t.GetPacket(packet(1, 2, 3, 4), bget));
    EXPECT_FALSE(bget);
}

TEST(WinTab32Test, Type0DropsOneQueuedPacketAfterEveryMessage) {
    CCountedQueue q;
    q.queued = 10;
    TWinTab32 t(true, 0);
    t.setPacketQueue(&q);
    ASSERT_TRUE(t.Open(&kWindow));
    bool bget = false;
    t.GetPacket(packet(0, 0, 1, 1), bget);
    t.GetPacket(tabletProximityMessage(true, sPos{}), bget);
    TTabletMessage other;
    other.message = 0x0200;
    t.GetPacket(other, bget);
    // Three messages take one packet each, 10 - 3 = 7, even the last one, which is not a tablet
    // message.
    EXPECT_EQ(q.queued, 7);
    // Another type leaves the queue to flushPackets, which empties it.
    t.setType(1);
    t.GetPacket(packet(0, 0, 1, 1), bget);
    EXPECT_EQ(q.queued, 7);
    EXPECT_TRUE(t.flushPackets());
    EXPECT_EQ(q.queued, 0);
    // Closed: nothing is taken and the flush says so.
    t.setType(0);
    t.Close();
    q.queued = 3;
    q.calls = 0;
    t.GetPacket(packet(0, 0, 1, 1), bget);
    EXPECT_FALSE(t.flushPackets());
    // The count of calls shows that the closed context never reached the queue, which an unchanged
    // length alone would not prove.
    EXPECT_EQ(q.calls, 0);
    EXPECT_EQ(q.queued, 3);
}

TEST(WinTab32Test, OriginAndTrackingAnswerWhetherOpenAndMoveNothing) {
    TWinTab32 t(true, 1);
    EXPECT_FALSE(t.setSysOrg(100, 200));
    EXPECT_FALSE(t.setTrackingRelative(true));
    ASSERT_TRUE(t.Open(&kWindow));
    EXPECT_TRUE(t.setSysOrg(100, 200));
    // Passing false still returns true, so the result reports the open context and does not echo
    // the argument.
    EXPECT_TRUE(t.setTrackingRelative(false));
    // A packet at x after the origin moved to x is at screen x.
    bool bget = false;
    t.GetPacket(packet(100, 200, 1, 1), bget);
    EXPECT_FLOAT_EQ(t.packet().X, 100.0f);
    EXPECT_FLOAT_EQ(t.packet().Y, 200.0f);
    // No queue was set here: flushing an open context succeeds even with nothing to empty.
    EXPECT_TRUE(t.flushPackets());
}

}  // namespace
