#pragma once

// The mouse cursor on Qt.  A stock identifier shows Qt's shape of the same meaning; the
// program's own cursors (numbered slots, 5 upwards) are registered by the main window when it
// is made, and an identifier that names neither shows the arrow.
//
// The cursor shown is the application's override cursor: the arrow takes the override away, so
// that the widgets' own cursors show again, as a window shows its class cursor once the cursor
// set by hand is given up.  Without a QGuiApplication only the identifier is remembered.

#include <QCursor>
#include <cstdint>
#include <map>

#include "platform/cursor.h"

namespace platform {

class QtCursorHost : public CursorHost {
  public:
    QtCursorHost() = default;
    // Takes its override cursor away when it still holds one.
    ~QtCursorHost() override;
    QtCursorHost(const QtCursorHost&) = delete;
    QtCursorHost& operator=(const QtCursorHost&) = delete;

    int32_t currentCursor() const override { return m_current; }
    void showCursor(int32_t id) override;

    // The program's cursor of slot id (a registered one replaces the one before); the arrow
    // (IDC_ARROW) always gives the override up and cannot be replaced.
    void registerCursor(int32_t id, const QCursor& cursor) { m_own[id] = cursor; }
    bool hasCursor(int32_t id) const { return m_own.count(id) != 0; }
    // The cursor that stands for id: a registered cursor, else Qt's shape of a stock
    // identifier, else the arrow.
    QCursor cursorFor(int32_t id) const;
    // Qt's shape of a stock identifier; Qt::ArrowCursor for any other value.
    static Qt::CursorShape stockShape(int32_t id);

    // Whether the host holds an override cursor of the application now.
    bool overriding() const { return m_overriding; }

  private:
    int32_t m_current = IDC_ARROW;
    bool m_overriding = false;
    std::map<int32_t, QCursor> m_own;
};

}  // namespace platform
