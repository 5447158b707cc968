/*
 * Routes cursor changes to the installed host, or to a built-in one when none is set. Setting a
 * cursor returns the one before it, which is what the wait scope keeps and puts back.
 */
#include "platform/cursor.h"

namespace platform {

namespace {

HeadlessCursorHost& builtinCursorHost() {
    static HeadlessCursorHost host;
    return host;
}

CursorHost*& currentCursorHost() {
    static CursorHost* current = nullptr;
    return current;
}

}  // namespace

CursorHost& cursorHost() {
    CursorHost* host = currentCursorHost();
    return host != nullptr ? *host : builtinCursorHost();
}

CursorHost* setCursorHost(CursorHost* host) {
    // Never null: with nothing installed this is the built-in host.
    CursorHost* previous = &cursorHost();
    currentCursorHost() = host;
    return previous;
}

WaitCursorScope::WaitCursorScope() : m_previous(setWaitCursor()) {}
WaitCursorScope::~WaitCursorScope() {
    // Nested scopes restore properly because they end in reverse order: the inner one puts back
    // the hourglass, the outer one the original cursor.
    setCursorID(m_previous);
}

}  // namespace platform

int32_t setCursorID(int32_t id) {
    platform::CursorHost& host = platform::cursorHost();
    const int32_t previous = host.currentCursor();
    host.showCursor(id);
    return previous;
}

int32_t setWaitCursor() {
    return setCursorID(platform::IDC_WAIT);
}
