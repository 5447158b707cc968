#pragma once

// What the main window's routing of tablet packets asks of a document window and of the
// window system around it.  The document window answers through CDrawWindowTablet; the window
// system through the main window's widgets.

#include <cstdint>

#include "base/records.h"

class TStroke;

class ITabletTarget {
  public:
    virtual ~ITabletTarget() = default;
    // The document window's stroke input (positions in screen pixels when tb).
    virtual int32_t doPaint(float x, float y, float prs, TStroke& strk, bool tb) = 0;
    virtual void chkStrokeEnd(float x, float y, TStroke& strk, bool tb, bool add) = 0;
    virtual void setAutoScrollTimer(bool on) = 0;
    // In the middle of a stroke; playing an event file; being moved or sized by the user.
    virtual bool isStrokingNow() const = 0;
    virtual bool eventPlaying() const = 0;
    virtual bool sizeMoving() const = 0;
};

class ITabletRouteHost {
  public:
    virtual ~ITabletRouteHost() = default;
    // The active document window (nullptr: none).
    virtual ITabletTarget* activeTarget() = 0;
    // The window under the screen point is w itself (not a control on it nor a window over it).
    virtual bool windowAt(const ITabletTarget& w, sPos screen) const = 0;
    // The active window is one of the program's own.
    virtual bool ownWindowActive() const = 0;
    // The screen point in w's client coordinates, and the size of w's client area.
    virtual sPos screenToClient(const ITabletTarget& w, sPos screen) const = 0;
    virtual sSize clientSize(const ITabletTarget& w) const = 0;
};
