#pragma once

// The pen tablet as the document windows read it: the last packet in screen pixels with its
// pressure and pen orientation, whether the pen is in the tablet's proximity, and the open
// state of the one tablet context of the main window.  On this platform the packets come from
// the toolkit's tablet events (already in screen pixels); calls that have no counterpart there
// (moving the context's origin, relative tracking) answer as an open context would and do
// nothing.

#include <cstdint>

#include "platform/tabletmessage.h"

// One converted packet: the position in screen pixels with its fraction (Z is never set), the
// raw pressure and orientation in tablet units, the buttons held.
struct TTabletPacket {
    float X = 0;
    float Y = 0;
    float Z = 0;
    int32_t Pressure = 0;
    int32_t Twist = 0;
    int32_t Altitude = 0;
    int32_t Azimuth = 0;
    uint32_t Buttons = 0;
};

// The device as the tablet service describes it: whether a service is there at all, and the
// maxima of the pressure and orientation axes (0: the device lacks the axis).  The defaults are
// the units of the toolkit's events.
struct TTabletDevice {
    bool present = true;
    int32_t maxPressure = kTabletMaxPressure;
    int32_t maxAzimuth = kTabletMaxAzimuth;
    int32_t maxAltitude = kTabletMaxAltitude;
    int32_t maxTwist = kTabletMaxTwist;
};

// The packets the service keeps queued behind the one being read.
class ITabletPacketQueue {
  public:
    virtual ~ITabletPacketQueue() = default;
    // Removes up to count of the oldest queued packets; the number removed.
    virtual int32_t removePackets(int32_t count) = 0;
};

class TWinTab32 {
  public:
    // tp: the tablet type of the settings; with init the binding is made at once.
    TWinTab32(bool init, int32_t tp, const TTabletDevice& device = TTabletDevice());
    ~TWinTab32();
    TWinTab32(const TWinTab32&) = delete;
    TWinTab32& operator=(const TWinTab32&) = delete;

    // True at once when already enabled; becomes enabled.
    bool initialize();
    bool isEnable() const { return m_enabled; }
    bool isOpened() const { return m_enabled && m_handle != 0; }
    // Opens the context for the window over the virtual screen; true when it is or already was
    // open, false when not enabled or no tablet service is there.  The axis maxima are read
    // from the device: an orientation maximum of 0 (or below) becomes 0xFFFF and the angle is
    // marked as not reported.
    bool Open(const void* window);
    // Closes an open context and forgets it.
    void Close();
    // Reads a message: true for a packet message (bget: its packet was read into packet()) and
    // for a proximity message (bget false; recognition() becomes whether the pen entered);
    // false for any other (bget false).  With tablet type 0 and a context open, every message
    // also removes one queued packet.
    bool GetPacket(const TTabletMessage& Msg, bool& bget);
    // Removes every queued packet; whether a context is open.
    bool flushPackets();
    // Moves the context's output and system origin; the toolkit's positions are in screen
    // pixels already, so nothing moves.  Whether a context is open.
    bool setSysOrg(int32_t x, int32_t y);
    // Relative or absolute tracking of the system cursor, which the toolkit leaves to the
    // system; whether a context is open.
    bool setTrackingRelative(bool sw);
    // The last packet's value over its axis maximum (0 while the maximum is not known or 0).
    float Pressure() const;
    float Twist() const;
    float Altitude() const;
    float Azimuth() const;

    int32_t type() const { return m_type; }
    void setType(int32_t tp) { m_type = tp; }
    // The pen is in the context's proximity.
    bool recognition() const { return m_recognition; }
    const TTabletPacket& packet() const { return m_packet; }
    // The window of the open context (nullptr when closed).
    const void* window() const { return m_hwnd; }
    // The queue the service keeps (nullptr: none, nothing is ever queued); not owned.
    void setPacketQueue(ITabletPacketQueue* queue) { m_queue = queue; }

    int32_t maxPressure() const { return m_maxPressure; }
    int32_t maxTwist() const { return m_maxTwist; }
    int32_t maxAltitude() const { return m_maxAltitude; }
    int32_t maxAzimuth() const { return m_maxAzimuth; }
    uint32_t maxX() const { return m_maxX; }
    uint32_t maxY() const { return m_maxY; }
    bool ifTwist() const { return m_ifTwist; }
    bool ifAltitude() const { return m_ifAltitude; }
    bool ifAzimuth() const { return m_ifAzimuth; }

  private:
    int32_t m_type = 0;
    bool m_enabled = false;
    TTabletDevice m_device;
    const void* m_hwnd = nullptr;
    uint32_t m_handle = 0;
    TTabletPacket m_packet;
    bool m_recognition = false;
    int32_t m_maxPressure = 0;
    int32_t m_maxTwist = 0;
    int32_t m_maxAltitude = 0;
    int32_t m_maxAzimuth = 0;
    uint32_t m_maxX = 0;
    uint32_t m_maxY = 0;
    bool m_ifTwist = false;
    bool m_ifAltitude = false;
    bool m_ifAzimuth = false;
    ITabletPacketQueue* m_queue = nullptr;
};
