/*
 * Keeps the state of one pen tablet context and turns its messages into a last packet that can be
 * read as fractions of each axis. A context must be enabled before Open succeeds, and Open copies
 * the axis maxima that the fractions divide by. GetPacket then replaces the packet message by
 * message, while an optional queue owned elsewhere is drained alongside.
 */
#include "platform/wintab32.h"

#include "platform/screen.h"

namespace {

// The maximum an orientation axis gets when the device does not report it.
constexpr int32_t kMissingAxisMax = 0xFFFF;
// A queue that never empties is not followed for ever.
constexpr int32_t kMaxFlushedPackets = 1 << 20;

// The result is not limited to 1: 512 of 1024 gives 0.5, 2048 of 1024 gives 2. Before the first
// Open the maxima are 0, so it gives 0.
float overMaximum(int32_t value, int32_t maximum) {
    return maximum > 0 ? float(double(value) / double(maximum)) : 0.0f;
}

// The axis maximum and whether the device reports the axis.
int32_t orientationMax(int32_t reported, bool& has) {
    has = reported > 0;
    return has ? reported : kMissingAxisMax;
}

}  // namespace

TWinTab32::TWinTab32(bool init, int32_t tp, const TTabletDevice& device)
    : m_type(tp), m_device(device) {
    if (init) initialize();
}

TWinTab32::~TWinTab32() {
    Close();
}

bool TWinTab32::initialize() {
    m_enabled = true;
    return true;
}

bool TWinTab32::Open(const void* window) {
    // A second Open keeps the first window and maxima, even when given another window.
    if (isOpened()) return true;
    if (!m_enabled || !m_device.present) return false;
    m_hwnd = window;
    const sBox screen = platform::screen().virtualScreenBox();
    m_maxX = screen.w > 0 ? uint32_t(screen.w) : 0;
    m_maxY = screen.h > 0 ? uint32_t(screen.h) : 0;
    m_maxPressure = m_device.maxPressure > 0 ? m_device.maxPressure : 0;
    m_maxAzimuth = orientationMax(m_device.maxAzimuth, m_ifAzimuth);
    m_maxAltitude = orientationMax(m_device.maxAltitude, m_ifAltitude);
    m_maxTwist = orientationMax(m_device.maxTwist, m_ifTwist);
    // Any nonzero value serves; isOpened only tests for 0.
    m_handle = 1;
    return true;
}

void TWinTab32::Close() {
    // The enabled flag, maxima and last packet stay, so Open can follow without initialize.
    m_handle = 0;
    m_hwnd = nullptr;
}

bool TWinTab32::GetPacket(const TTabletMessage& Msg, bool& bget) {
    bget = false;
    bool handled = false;
    if (Msg.message == kWtPacket) {
        handled = true;
        // A packet message without a packet, or while closed, still counts as handled but leaves
        // the old packet in place.
        bget = Msg.hasPacket && isOpened();
        if (bget) {
            m_packet.X = Msg.x;
            m_packet.Y = Msg.y;
            m_packet.Pressure = Msg.pressure;
            m_packet.Twist = Msg.twist;
            m_packet.Altitude = Msg.altitude;
            m_packet.Azimuth = Msg.azimuth;
            m_packet.Buttons = Msg.buttons;
        }
    } else if (Msg.message == kWtProximity) {
        handled = true;
        m_recognition = Msg.entering;
    }
    if (m_type == 0 && isOpened() && m_queue != nullptr) m_queue->removePackets(1);
    return handled;
}

bool TWinTab32::flushPackets() {
    if (!isOpened()) return false;
    if (m_queue != nullptr) {
        // Stops at the first call that removes nothing, or after 1048576 calls.
        for (int32_t i = 0; i < kMaxFlushedPackets && m_queue->removePackets(1) != 0; ++i) {
        }
    }
    return true;
}

bool TWinTab32::setSysOrg(int32_t, int32_t) {
    return isOpened();
}

bool TWinTab32::setTrackingRelative(bool) {
    return isOpened();
}

float TWinTab32::Pressure() const {
    return overMaximum(m_packet.Pressure, m_maxPressure);
}

float TWinTab32::Twist() const {
    return overMaximum(m_packet.Twist, m_maxTwist);
}

float TWinTab32::Altitude() const {
    return overMaximum(m_packet.Altitude, m_maxAltitude);
}

float TWinTab32::Azimuth() const {
    return overMaximum(m_packet.Azimuth, m_maxAzimuth);
}
