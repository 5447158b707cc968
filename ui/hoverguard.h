#pragma once

// The hover and input guards every custom-drawn control shares.  A control reacts to the
// pointer only while it is visible, enabled and not read-only; a control that takes the hover
// look first tells its siblings to drop theirs, because a sibling may have missed its own
// leave (a fast move across neighbouring controls).

#include <cstdint>

// What the guards ask of a control and its parent.  The window code implements it over its
// widget; the tests over plain fields.
class THoverControl {
  public:
    virtual ~THoverControl() = default;
    virtual bool hoverVisible() const = 0;
    virtual bool hoverEnabled() const = 0;
    // Read-only controls ignore the pointer as if they had no standard events.
    virtual bool hoverReadOnly() const = 0;
    // Some window of the program holds the mouse capture (a button is held down on it).
    virtual bool hoverMouseCaptured() const = 0;
    // The control has a parent and the parent's window exists.
    virtual bool hoverParentHasWindow() const = 0;
    // The parent's child controls in their order, the control itself among them.
    virtual int32_t hoverSiblingCount() const = 0;
    virtual bool hoverSiblingIsSelf(int32_t Index) const = 0;
    // Tells the sibling that the mouse has left it.
    virtual void hoverSendLeave(int32_t Index) = 0;
};

// Visible, enabled and not read-only: the guard of a button press.
bool canHover(const THoverControl& Control);
// Every other child of the parent, from the last to the first, is told that the mouse left it;
// nothing when the parent has no window.
void leaveSiblings(THoverControl& Control);
// canHover, and when true leaveSiblings: the guard of a mouse move.
bool trackHover(THoverControl& Control);
// canHover and no window holds the capture, and when true leaveSiblings: the guard of the
// mouse entering.
bool beginHover(THoverControl& Control);
// canHover and no window holds the capture: the guard of the mouse leaving.
bool endHover(const THoverControl& Control);
