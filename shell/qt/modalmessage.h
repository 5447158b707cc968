#pragma once

// A private message for the modal window of the main window's hooked modal loop: its number
// and its two parameters (kMsgCanvasClick of shell/modalhook.h is one).  The modal window
// reads it in its event() as an event of type kModalMessageEvent.

#include <QEvent>
#include <cstdint>

class TModalMessageEvent final : public QEvent {
  public:
    // The event type, registered with Qt on first use.
    static QEvent::Type type();

    TModalMessageEvent(uint32_t message, uintptr_t wParam, int64_t lParam)
        : QEvent(type()), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

    uint32_t message() const { return m_message; }
    uintptr_t wParam() const { return m_wParam; }
    int64_t lParam() const { return m_lParam; }

  private:
    uint32_t m_message;
    uintptr_t m_wParam;
    int64_t m_lParam;
};
