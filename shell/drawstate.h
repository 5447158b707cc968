#pragma once

// The input flags of a document window, and the state of its input between a press and the
// release: the press position, the last mouse position on the client and the paper, the tool a
// temporary tool replaced, the auto scroll and the cursor the window shows.

#include <cstdint>

#include "base/records.h"
#include "foundation/toolkinds.h"

// The flags of BDrawState, by bit number.
enum TDrawStateFlag : uint8_t {
    stLBtn,         // the left button is held
    stRBtn,         // the right button is held
    stMBtn,         // the middle button is held
    stFirst,        // between a press and the first handling of the drag
    stDirty,        // the current action changed something
    stIgnore,       // mouse input is ignored
    stMultiSelect,  // a shape of several clicks is in progress
    stKeyOnly,      // cursor-key move mode
    stForceEnd,     // an action is being ended by force
    stHookSysMode,  // a temporary tool replaces the chosen one
    stShowGlyph,    // the shape glyph of the current action is shown
    stSnap,         // snap is on
};

// A 16-bit set of TDrawStateFlag.
class BDrawState {
  public:
    bool has(TDrawStateFlag f) const { return (m_bits & mask(f)) != 0; }
    void include(TDrawStateFlag f) { m_bits = uint16_t(m_bits | mask(f)); }
    void exclude(TDrawStateFlag f) { m_bits = uint16_t(m_bits & ~mask(f)); }
    void set(TDrawStateFlag f, bool on) { on ? include(f) : exclude(f); }
    uint16_t bits() const { return m_bits; }
    void clear() { m_bits = 0; }

  private:
    static uint16_t mask(TDrawStateFlag f) { return uint16_t(1u << f); }
    uint16_t m_bits = 0;
};

struct SEventProcs;

// What the window's input keeps between events.
struct SDrawInput {
    BDrawState drawState;
    // The handler record of the current tool group (nullptr: none selected yet).
    const SEventProcs* eventProcs = nullptr;
    // The record stays the one that takes no input (an event file failed to open).
    bool noInput = false;
    sPos firstPos;
    sPos clientPos;
    sFPos vramPos;
    // The tool to go back to after a temporary tool.
    TToolSubKind FOldToolSubKind = tskDrawLocus;
    // The tablet paints (mouse painting stays off meanwhile).
    bool nowTabletPaint = false;
    // The auto scroll: the view scrolled by itself in this drag, its timer runs, the tablet's
    // offset meanwhile.
    bool autoScrolled = false;
    bool autoScrollTimer = false;
    sPos tabletOfs;
    // The cursor slot the window shows (-1: none, the cursor hidden).
    int32_t cursorSlot = 5;
    // The grabber control's top-left in client pixels while it is shown.
    sPos grabberPos;
    // The warning beeps given.
    int32_t beeps = 0;
};
