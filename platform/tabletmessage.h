#pragma once

// One message of the pen tablet as the main window's message hook reads it: a packet of the
// open context or a change of the pen's proximity, in the raw units of a tablet device.  The
// window code makes these from the toolkit's tablet events; the conversion from the toolkit's
// terms (degrees of tilt, pressure from 0 to 1) into raw units is here, so that it is the same
// wherever the events come from.

#include <cstdint>

#include "base/records.h"

// The message codes: a packet of the context, and the pen entering or leaving its proximity.
inline constexpr uint32_t kWtPacket = 0x7FF0;
inline constexpr uint32_t kWtProximity = 0x7FF5;

// The axis maxima of the raw units the toolkit's events are turned into: pressure in steps of
// 1/1023, altitude in tenths of a degree above the tablet (900: upright), azimuth and twist in
// tenths of a degree clockwise from the tablet's top (0 to 3599).
inline constexpr int32_t kTabletMaxPressure = 1023;
inline constexpr int32_t kTabletMaxAltitude = 900;
inline constexpr int32_t kTabletMaxAzimuth = 3600;
inline constexpr int32_t kTabletMaxTwist = 3600;

struct TTabletMessage {
    // kWtPacket, kWtProximity, or another code (not a tablet message).
    uint32_t message = 0;
    // The cursor position when the message came, whole screen pixels.
    sPos pt;
    // kWtPacket: whether its packet could be read, and the packet: the position in screen pixels
    // with its fraction, pressure and orientation in raw units (altitude below zero when the
    // pen is held with its eraser end down), the buttons held (bit 0 the tip).
    bool hasPacket = false;
    float x = 0;
    float y = 0;
    int32_t pressure = 0;
    int32_t azimuth = 0;
    int32_t altitude = 0;
    int32_t twist = 0;
    uint32_t buttons = 0;
    // kWtProximity: the pen came into the proximity (false: it left).
    bool entering = false;
};

// A pen event in the toolkit's terms: the position in screen pixels, pressure 0 to 1, tilt in
// degrees from upright toward the tablet's right (x) and bottom (y), rotation in degrees
// clockwise, the buttons held, and whether the eraser end touches.
struct TTabletSample {
    double x = 0;
    double y = 0;
    double pressure = 0;
    double xTilt = 0;
    double yTilt = 0;
    double rotation = 0;
    uint32_t buttons = 0;
    bool eraser = false;
};

// The packet message of a sample: the cursor at the pixel that holds the position (rounded
// down); pressure rounded to the nearest step after clamping to 0..1 (a value that is not a
// number counts as 0); altitude atan(1 / hypot(tan xTilt, tan yTilt)) and azimuth
// atan2(tan xTilt, -tan yTilt) in tenths of a degree, rounded to nearest, with the tilts
// clamped to +-89 degrees and an upright pen at azimuth 0; twist the rotation brought into
// 0..360 degrees; with the eraser end the altitude is negated (the clamped tilts keep it at
// least 7, so the turned-over pen always reads below zero).
TTabletMessage tabletPacketMessage(const TTabletSample& s);
// The proximity message: the pen entered (or left) it with the cursor at pt.
TTabletMessage tabletProximityMessage(bool entering, sPos pt);
