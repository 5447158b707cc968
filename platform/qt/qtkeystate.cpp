/*
 * Keeps a set of the virtual keys that are down, fed by the events the filter sees. Key events
 * pass through virtualKeyOf and mouse buttons through buttonKey, and the code is added on a press
 * and taken out on a release. Pointer events also carry the modifiers held at that moment, which
 * correct the set. asyncKeyState answers from the set together with a live query of modifiers and
 * buttons.
 */
#include "platform/qt/qtkeystate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace platform {

namespace {

// Key symbols of the X window system for the right-hand modifiers.
constexpr quint32 kXkShiftR = 0xFFE2;
constexpr quint32 kXkControlR = 0xFFE4;
constexpr quint32 kXkAltR = 0xFFEA;

int32_t buttonKey(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return VK_LBUTTON;
        case Qt::RightButton:
            return VK_RBUTTON;
        case Qt::MiddleButton:
            return VK_MBUTTON;
        default:
            return 0;
    }
}

// Covers only the digits and operators; 0 sends the caller on to its general table, which is how
// the keypad's Enter and arrows get their codes. Key_7 gives VK_NUMPAD0 + 7.
int32_t keypadKey(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return VK_NUMPAD0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
        case Qt::Key_Asterisk:
            return VK_MULTIPLY;
        case Qt::Key_Plus:
            return VK_ADD;
        case Qt::Key_Minus:
            return VK_SUBTRACT;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return VK_DECIMAL;
        case Qt::Key_Slash:
            return VK_DIVIDE;
        default:
            return 0;
    }
}

}  // namespace

QtKeyState::QtKeyState() {
    if (QCoreApplication* app = QCoreApplication::instance(); app != nullptr) {
        app->installEventFilter(this);
    }
}

QtKeyState::~QtKeyState() {
    // The application may be gone before this object is, so it is looked up again.
    if (QCoreApplication* app = QCoreApplication::instance(); app != nullptr) {
        app->removeEventFilter(this);
    }
}

int32_t QtKeyState::virtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeKey) {
    // The keypad comes first because its digits have the same Qt codes as the top row: without
    // this test a keypad 5 would come out as 0x35.
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (const int32_t k = keypadKey(qtKey); k != 0) return k;
    }
    // Key_C is two past Key_A, so it gives 0x43, the character 'C', whether or not Shift is held.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 0x41 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 0x30 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return VK_F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
        case Qt::Key_Shift:
            // Any symbol but the right-hand one counts as the left key, 0 included.
            return nativeKey == kXkShiftR ? VK_RSHIFT : VK_LSHIFT;
        case Qt::Key_Control:
            return nativeKey == kXkControlR ? VK_RCONTROL : VK_LCONTROL;
        case Qt::Key_Alt:
            return nativeKey == kXkAltR ? VK_RMENU : VK_LMENU;
        case Qt::Key_AltGr:
            return VK_RMENU;
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Key_Backtab, though it is the same physical key.
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Pause:
            return VK_PAUSE;
        case Qt::Key_CapsLock:
            return VK_CAPITAL;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Delete:
            return VK_DELETE;
        default:
            return 0;
    }
}

uint16_t QtKeyState::asyncKeyState(int32_t vk) const {
    const auto held = [this](int32_t k) { return m_down.count(k) != 0; };
    bool down = held(vk);
    Qt::KeyboardModifiers mods;
    Qt::MouseButtons buttons;
    // Without a GUI application both stay empty and the answer rests on the recorded keys alone.
    if (QGuiApplication::instance() != nullptr) {
        mods = QGuiApplication::queryKeyboardModifiers();
        buttons = QGuiApplication::mouseButtons();
    }
    switch (vk) {
        case VK_SHIFT:
            // virtualKeyOf reports Shift by side and never as VK_SHIFT, so the general code is put
            // together from both sides and the live flag. The flag does not tell the sides apart,
            // so a query for VK_LSHIFT itself sees only recorded keys.
            down = held(VK_LSHIFT) || held(VK_RSHIFT) || mods.testFlag(Qt::ShiftModifier);
            break;
        case VK_CONTROL:
            down = held(VK_LCONTROL) || held(VK_RCONTROL) || mods.testFlag(Qt::ControlModifier);
            break;
        case VK_MENU:
            down = held(VK_LMENU) || held(VK_RMENU) || mods.testFlag(Qt::AltModifier);
            break;
        case VK_LBUTTON:
            down = down || buttons.testFlag(Qt::LeftButton);
            break;
        case VK_RBUTTON:
            down = down || buttons.testFlag(Qt::RightButton);
            break;
        case VK_MBUTTON:
            down = down || buttons.testFlag(Qt::MiddleButton);
            break;
        default:
            break;
    }
    // Only the top bit is ever set; callers get no "pressed since the last call" bit.
    return down ? uint16_t(0x8000) : uint16_t(0);
}

void QtKeyState::noteKeyEvent(const QKeyEvent& e, bool down) {
    const quint32 scan = e.nativeScanCode();
    if (down) {
        const int32_t vk = virtualKeyOf(e.key(), e.modifiers(), e.nativeVirtualKey());
        if (vk == 0) return;
        m_down.insert(vk);
        // 0 means the event carried no scan code; storing it would make unrelated keys share one
        // entry.
        if (scan != 0) m_byScanCode[scan] = vk;
        return;
    }
    // A held key repeats as releases and presses marked as repeats: it stays down.
    if (e.isAutoRepeat()) return;
    // Worked out afresh only as a fallback, for a release whose press left no scan code entry.
    int32_t vk = virtualKeyOf(e.key(), e.modifiers(), e.nativeVirtualKey());
    if (scan != 0) {
        if (auto it = m_byScanCode.find(scan); it != m_byScanCode.end()) {
            // Press 1, then Shift, then let go of 1: on a US layout the release may arrive as
            // Key_Exclam, which has no code here. The entry still says 0x31, so the right key goes
            // up.
            vk = it->second;
            m_byScanCode.erase(it);
        }
    }
    if (vk != 0) m_down.erase(vk);
}

void QtKeyState::noteHeldModifiers(Qt::KeyboardModifiers held) {
    const struct {
        Qt::KeyboardModifier flag;
        int32_t left;
        int32_t right;
    } kModifiers[] = {{Qt::ShiftModifier, VK_LSHIFT, VK_RSHIFT},
                      {Qt::ControlModifier, VK_LCONTROL, VK_RCONTROL},
                      {Qt::AltModifier, VK_LMENU, VK_RMENU}};
    for (const auto& m : kModifiers) {
        // A flag that is set proves nothing about which side is down, so both entries stay as they
        // are; a clear flag means that both are up.
        if (held.testFlag(m.flag)) continue;
        m_down.erase(m.left);
        m_down.erase(m.right);
    }
}

void QtKeyState::releaseAll() {
    m_down.clear();
    // An entry left here would outlive the press it was made for.
    m_byScanCode.clear();
}

// An event passed on from a widget to its parent comes through here again. That does no harm,
// since adding a key twice or removing an absent one leaves the set unchanged. The base class's
// answer lets the event go on to its receiver.
bool QtKeyState::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            noteKeyEvent(static_cast<const QKeyEvent&>(*event), event->type() == QEvent::KeyPress);
            break;
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::MouseMove:
            // Read as a QInputEvent because tablet events are not QMouseEvents; the modifiers
            // belong to their common base.
            noteHeldModifiers(static_cast<const QInputEvent*>(event)->modifiers());
            break;
        case QEvent::MouseButtonPress:
        // Qt sends this in place of the second press of a double click, so without it the button
        // would read as up during that hold.
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            noteHeldModifiers(static_cast<const QMouseEvent*>(event)->modifiers());
            const int32_t vk = buttonKey(static_cast<const QMouseEvent*>(event)->button());
            if (vk == 0) break;
            if (event->type() == QEvent::MouseButtonRelease) {
                m_down.erase(vk);
            } else {
                m_down.insert(vk);
            }
            break;
        }
        case QEvent::ApplicationDeactivate:
            releaseAll();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
