/*
 * Holds the process's current screen as one pointer, with null standing for the built-in headless
 * screen.
 */
#include "platform/screen.h"

namespace platform {

bool HeadlessScreen::windowRect(WindowId window, TRect& rect) const {
    auto it = m_windows.find(window);
    if (it == m_windows.end()) return false;
    rect = it->second;
    return true;
}

namespace {

HeadlessScreen& builtinScreen() {
    static HeadlessScreen s;
    return s;
}

Screen*& currentScreen() {
    static Screen* current = nullptr;
    return current;
}

}  // namespace

Screen& screen() {
    Screen* s = currentScreen();
    return s != nullptr ? *s : builtinScreen();
}

Screen* setScreen(Screen* s) {
    // Taken before the change. With none installed this is the built-in screen, never null, so it
    // can be handed back to setScreen later.
    Screen* previous = &screen();
    currentScreen() = s;
    return previous;
}

}  // namespace platform
