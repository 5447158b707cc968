/*
 * Answers whether a key is down from the installed key state, or from a built-in headless one
 * while none is installed.
 */
#include "platform/keyboard.h"

namespace platform {

uint16_t HeadlessKeyState::asyncKeyState(int32_t vk) const {
    return m_down.count(vk) != 0 ? uint16_t(0x8000) : uint16_t(0);
}

namespace {

HeadlessKeyState& builtinKeyState() {
    static HeadlessKeyState ks;
    return ks;
}

KeyState*& currentKeyState() {
    static KeyState* current = nullptr;
    return current;
}

}  // namespace

KeyState& keyState() {
    KeyState* ks = currentKeyState();
    return ks != nullptr ? *ks : builtinKeyState();
}

// The result is never null, so passing it back later restores the earlier state. ks is not owned
// and must outlive its use here.
KeyState* setKeyState(KeyState* ks) {
    KeyState* previous = &keyState();
    currentKeyState() = ks;
    return previous;
}

}  // namespace platform

bool isKeyPressed(int32_t vk) {
    return (platform::keyState().asyncKeyState(vk) & 0x8000) != 0;
}
