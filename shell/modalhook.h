#pragma once

// The decision of the font window's hook while the main window runs its hooked modal loop: for
// each input event the window system delivers, whether it is consumed or dispatched, and what
// is done with it first.  The document window being written on keeps taking the left-button
// press, which becomes a click on the canvas sent to the modal window; Ctrl+C, Ctrl+V and
// Ctrl+X in an edit field of the modal window reach that field; everything else outside the
// modal window does nothing.

#include <cstdint>

#include "base/records.h"

// What kind of input an event is.
enum class EModalEventKind : uint8_t {
    Activation,      // a window activated or deactivated
    Paint,           // a window to be painted again
    KeyDown,         // a key pressed (also a repeat)
    KeyUp,           // a key released
    Close,           // a window's close button or a close request
    LeftButtonDown,  // the left mouse button pressed
    Other,           // any other input: other buttons, moves, the wheel, the pen
};

// Whom the event is for.
enum class EModalReceiver : uint8_t {
    ModalWindow,   // the modal window or one of its descendants
    TargetWindow,  // the document window being written on
    Elsewhere,
};

// The keys the decision looks at (KeyDown's key): the letters as their upper-case characters.
inline constexpr uint32_t kModalKeyTab = 0x09;

struct SModalEvent {
    EModalEventKind kind = EModalEventKind::Other;
    EModalReceiver receiver = EModalReceiver::Elsewhere;
    uint32_t key = 0;           // KeyDown and KeyUp: 'A' to 'Z', kModalKeyTab, or another code
    bool ctrl = false;          // Ctrl held
    bool focusIsEdit = false;   // the keyboard focus is an edit field (one line or several)
    bool dropDownOpen = false;  // a drop-down list of the modal window is open
};

enum class EModalAction : uint8_t {
    Dispatch,     // delivered as usual
    Consume,      // dropped
    CancelModal,  // delivered, and the modal window ends with cancel unless it ends first
    Copy,         // the focused edit field copies; dropped
    Paste,        // the focused edit field pastes; dropped
    Cut,          // the focused edit field cuts; dropped
    CanvasClick,  // the press turned into a paper position sent to the modal window; dropped
    KeyRouting,   // the key goes the way of the main window's key routing; dropped
};

// The font window's decision, in this order: activation is consumed; painting is dispatched;
// for the modal window a close cancels it, Ctrl+C, Ctrl+V and Ctrl+X pressed while the focus is
// an edit field copy, paste and cut, and the rest is dispatched; while a drop-down list of the
// modal window is open everything else is dispatched; otherwise a left press on the target
// window is a canvas click, a Tab press goes to the key routing, and all else is consumed.
EModalAction fontWindowAction(const SModalEvent& e);

// The private message the modal window gets for a canvas click, its paper position packed into
// the last parameter: y in the high 32 bits, x in the low 32 bits, each as a signed value.
inline constexpr uint32_t kMsgCanvasClick = 0x1315;
int64_t packCanvasPoint(const sPos& p);
sPos unpackCanvasPoint(int64_t packed);
