#pragma once

// The mouse cursor shown by the system: set by the identifier of a stock cursor.  Long
// operations show the hourglass through a WaitCursorScope, which restores the cursor that was
// shown before on every way out.

#include <cstdint>

namespace platform {

// Stock cursor identifiers.
constexpr int32_t IDC_ARROW = 32512;
constexpr int32_t IDC_IBEAM = 32513;
constexpr int32_t IDC_WAIT = 32514;
constexpr int32_t IDC_CROSS = 32515;
constexpr int32_t IDC_UPARROW = 32516;
constexpr int32_t IDC_SIZENWSE = 32642;
constexpr int32_t IDC_SIZENESW = 32643;
constexpr int32_t IDC_SIZEWE = 32644;
constexpr int32_t IDC_SIZENS = 32645;
constexpr int32_t IDC_SIZEALL = 32646;
constexpr int32_t IDC_NO = 32648;
constexpr int32_t IDC_HAND = 32649;
constexpr int32_t IDC_APPSTARTING = 32650;

class CursorHost {
  public:
    virtual ~CursorHost() = default;
    virtual int32_t currentCursor() const = 0;
    virtual void showCursor(int32_t id) = 0;
};

// Remembers the identifier only (and how often it was set), for tests and headless runs.
class HeadlessCursorHost : public CursorHost {
  public:
    int32_t currentCursor() const override { return m_current; }
    void showCursor(int32_t id) override {
        m_current = id;
        ++m_changes;
    }
    int changes() const { return m_changes; }

  private:
    int32_t m_current = IDC_ARROW;
    int m_changes = 0;
};

// The cursor host in use (a process-wide HeadlessCursorHost until another is installed).
CursorHost& cursorHost();
// Installs host (nullptr: back to the built-in headless one) and returns the one it replaces.
CursorHost* setCursorHost(CursorHost* host);

// Shows the hourglass while it lives and then the cursor that was shown when it was made.
class WaitCursorScope {
  public:
    WaitCursorScope();
    ~WaitCursorScope();
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

  private:
    int32_t m_previous;
};

}  // namespace platform

// Shows the stock cursor id; returns the identifier that was shown before.
int32_t setCursorID(int32_t id);
// setCursorID with the hourglass.
int32_t setWaitCursor();
