#pragma once

// The asynchronous key state on Qt: the keys and mouse buttons are followed through the events
// the application delivers (an event filter on the application), and Shift, Ctrl and Alt are
// also asked of the window system at each query (QGuiApplication::queryKeyboardModifiers), so
// that a modifier held while another program had the focus counts as it does for the
// platform's own key state.  Caps Lock counts while the key is held, not while its light is
// on.  When the application loses the focus every key and button it saw go up: their releases
// go to another program.
//
// Installed with setKeyState while the window-message loop runs.

#include <QObject>
#include <cstdint>
#include <map>
#include <set>

#include "platform/keyboard.h"

class QKeyEvent;

namespace platform {

class QtKeyState : public QObject, public KeyState {
    Q_OBJECT

  public:
    // Watches the events of the running application (nothing before one is made).
    QtKeyState();
    ~QtKeyState() override;

    uint16_t asyncKeyState(int32_t vk) const override;

    // The virtual key of a Qt key: letters and digits as their characters, the keypad's by
    // its own codes (with Qt::KeypadModifier), Shift, Ctrl and Alt by their left or right
    // code (nativeKey: the window system's key symbol, which tells the two apart); 0 for a
    // key without a code here.
    static int32_t virtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeKey);

    // What a key event does to the state (the filter calls it; tests may too).
    void noteKeyEvent(const QKeyEvent& e, bool down);
    // Every key and button seen goes up.
    void releaseAll();
    // Shift, Ctrl and Alt seen down but not held by the pointer event's modifiers go up: a
    // release that reached a window blocked by a modal dialog was dropped before it was seen.
    void noteHeldModifiers(Qt::KeyboardModifiers held);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::set<int32_t> m_down;
    // The key each held physical key (by its scan code) went down as, so that its release
    // lets go of the same key when the modifiers changed in between.
    std::map<quint32, int32_t> m_byScanCode;
};

}  // namespace platform
