#pragma once

// The asynchronous key state: whether a key or a mouse button is down right now.  Keys are
// virtual-key codes (the values below); the state word has its high bit (0x8000) set while the
// key is down.

#include <cstdint>
#include <set>

namespace platform {

constexpr int32_t VK_LBUTTON = 0x01;
constexpr int32_t VK_RBUTTON = 0x02;
constexpr int32_t VK_CANCEL = 0x03;
constexpr int32_t VK_MBUTTON = 0x04;
constexpr int32_t VK_BACK = 0x08;
constexpr int32_t VK_TAB = 0x09;
constexpr int32_t VK_RETURN = 0x0D;
constexpr int32_t VK_SHIFT = 0x10;
constexpr int32_t VK_CONTROL = 0x11;
constexpr int32_t VK_MENU = 0x12;  // Alt
constexpr int32_t VK_PAUSE = 0x13;
constexpr int32_t VK_CAPITAL = 0x14;
constexpr int32_t VK_ESCAPE = 0x1B;
constexpr int32_t VK_SPACE = 0x20;
constexpr int32_t VK_PRIOR = 0x21;  // Page Up
constexpr int32_t VK_NEXT = 0x22;   // Page Down
constexpr int32_t VK_END = 0x23;
constexpr int32_t VK_HOME = 0x24;
constexpr int32_t VK_LEFT = 0x25;
constexpr int32_t VK_UP = 0x26;
constexpr int32_t VK_RIGHT = 0x27;
constexpr int32_t VK_DOWN = 0x28;
constexpr int32_t VK_INSERT = 0x2D;
constexpr int32_t VK_DELETE = 0x2E;
// '0' .. '9' are 0x30 .. 0x39 and 'A' .. 'Z' are 0x41 .. 0x5A, as their characters.
constexpr int32_t VK_NUMPAD0 = 0x60;
constexpr int32_t VK_MULTIPLY = 0x6A;
constexpr int32_t VK_ADD = 0x6B;
constexpr int32_t VK_SUBTRACT = 0x6D;
constexpr int32_t VK_DECIMAL = 0x6E;
constexpr int32_t VK_DIVIDE = 0x6F;
constexpr int32_t VK_F1 = 0x70;
constexpr int32_t VK_F12 = 0x7B;
constexpr int32_t VK_LSHIFT = 0xA0;
constexpr int32_t VK_RSHIFT = 0xA1;
constexpr int32_t VK_LCONTROL = 0xA2;
constexpr int32_t VK_RCONTROL = 0xA3;
constexpr int32_t VK_LMENU = 0xA4;
constexpr int32_t VK_RMENU = 0xA5;

class KeyState {
  public:
    virtual ~KeyState() = default;
    // The state word of a virtual key: high bit set while it is down.
    virtual uint16_t asyncKeyState(int32_t vk) const = 0;
};

// A key state set by hand, for tests and for runs without a window system: nothing is down
// until press is called.
class HeadlessKeyState : public KeyState {
  public:
    uint16_t asyncKeyState(int32_t vk) const override;
    void press(int32_t vk) { m_down.insert(vk); }
    void release(int32_t vk) { m_down.erase(vk); }
    void releaseAll() { m_down.clear(); }

  private:
    std::set<int32_t> m_down;
};

// The key state in use (a process-wide HeadlessKeyState until another is installed).
KeyState& keyState();
// Installs ks (nullptr: back to the built-in headless one) and returns the one it replaces.
KeyState* setKeyState(KeyState* ks);

}  // namespace platform

// True when the high bit of the asynchronous key state of virtual key vk is set.
bool isKeyPressed(int32_t vk);
