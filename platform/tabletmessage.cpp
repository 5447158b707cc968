/*
 * Builds tablet messages from pen samples and proximity changes. Values that are not finite or out
 * of range are caught before each conversion to an integer, since converting such a double would
 * be undefined.
 */
#include "platform/tabletmessage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Angles in tenths of a degree, rounded half away from zero.
int32_t tenths(double radians) {
    return int32_t(std::lround(radians * 1800.0 / std::numbers::pi));
}

// A screen coordinate rounded down, kept inside the range every later sum can take.
int32_t screenPixel(double v) {
    if (!std::isfinite(v)) return 0;
    return int32_t(std::floor(std::clamp(v, -1.0e9, 1.0e9)));
}

float screenCoordinate(double v) {
    return std::isfinite(v) ? float(std::clamp(v, -1.0e9, 1.0e9)) : 0.0f;
}

double tiltTangent(double degrees) {
    // A tilt that is not finite counts as upright; the clamp keeps away from 90 degrees, where the
    // tangent jumps to the other sign.
    if (!std::isfinite(degrees)) return 0;
    return std::tan(std::clamp(degrees, -89.0, 89.0) * std::numbers::pi / 180.0);
}

}  // namespace

TTabletMessage tabletPacketMessage(const TTabletSample& s) {
    TTabletMessage m;
    m.message = kWtPacket;
    m.hasPacket = true;
    m.x = screenCoordinate(s.x);
    m.y = screenCoordinate(s.y);
    m.pt = sPos{screenPixel(s.x), screenPixel(s.y)};
    const double p = s.pressure > 0 ? std::min(s.pressure, 1.0) : 0.0;
    m.pressure = int32_t(std::lround(p * kTabletMaxPressure));
    const double tx = tiltTangent(s.xTilt);
    const double ty = tiltTangent(s.yTilt);
    // A pen tilted 45 degrees to the right has tx = 1 and ty = 0, which gives altitude 450 and
    // azimuth 900.
    m.altitude = tenths(std::atan2(1.0, std::hypot(tx, ty)));
    if (tx != 0 || ty != 0) {
        const int32_t az = tenths(std::atan2(tx, -ty));
        // atan2 gives -1800 to 1800, so a pen leaning left comes as -900 and becomes 2700.
        m.azimuth = (az + kTabletMaxAzimuth) % kTabletMaxAzimuth;
    }
    if (std::isfinite(s.rotation)) {
        double r = std::fmod(s.rotation, 360.0);
        if (r < 0) r += 360.0;
        // The remainder is taken after rounding: 359.96 degrees rounds to 3600 and must wrap to 0.
        m.twist = int32_t(std::lround(r * 10.0)) % kTabletMaxTwist;
    }
    m.buttons = s.buttons;
    if (s.eraser) m.altitude = -m.altitude;
    return m;
}

TTabletMessage tabletProximityMessage(bool entering, sPos pt) {
    TTabletMessage m;
    m.message = kWtProximity;
    m.pt = pt;
    m.entering = entering;
    return m;
}
