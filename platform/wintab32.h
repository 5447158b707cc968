#pragma once

// The pen tablet as the document windows read it: the last packet in screen pixels with its
// pressure and pen orientation, whether the pen is in the tablet's proximity, and the open
// state of the one tablet context of the main window.  On this platform the packets come from
// the toolkit's tablet events; calls that have no counterpart there (moving the context's
// origin, flushing the packet queue, relative tracking) answer as an open context would and do
// nothing.

#include <cstdint>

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

class TWinTab32 {
  public:
    // tp: the tablet type of the settings; with init the binding is made at once.
    TWinTab32(bool init, int32_t tp) : m_type(tp) {
        if (init) initialize();
    }
    bool initialize() {
        m_enabled = true;
        return true;
    }
    bool isEnable() const { return m_enabled; }
    bool isOpened() const { return m_enabled && m_handle != 0; }
    // Opens the context for the window; true when it is or already was open.
    bool Open(const void* window) {
        if (!m_enabled) return false;
        m_hwnd = window;
        m_handle = 1;
        return true;
    }
    void Close() { m_handle = 0; }
    int32_t type() const { return m_type; }
    void setType(int32_t tp) { m_type = tp; }
    // The pen is in the context's proximity.
    bool recognition() const { return m_recognition; }
    const TTabletPacket& packet() const { return m_packet; }

  private:
    int32_t m_type = 0;
    bool m_enabled = false;
    const void* m_hwnd = nullptr;
    uint32_t m_handle = 0;
    TTabletPacket m_packet;
    bool m_recognition = false;
};
