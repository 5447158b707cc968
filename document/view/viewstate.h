#pragma once

// What the view pipeline reads of a document and its window: the document's view record (zoom,
// rotation, mirror, canvas and background switches, offsets) and beside it the colours, the
// paper and client sizes, the smoothing switch and the point of the paper shown at the
// window's centre.  The document fills one before it composes or shows its view; the view
// routines only read it.

#include <cstdint>

#include "base/records.h"
#include "document/view/paperview.h"
#include "foundation/tmtcglobals.h"

struct SPaperViewState : SPaperView {
    // Canvas colour, 0x00RRGGBB.
    uint32_t m_canvascolor = 0xFFFFFF;
    // The colour of window pixels outside the paper.
    uint32_t rotateBackColor = kRotateBackColorDefault;
    // The window's background colour, 0x00RRGGBB.
    uint32_t m_windowBG = kRotateBackColorDefault;
    // Paper size in pixels (the size of the composed image).
    sSize m_paperSize;
    // Client size of the document window.
    sSize clnSize;
    // The window's smooth-zoom switch.
    bool m_bSmoothZoom = true;
    // The paper point shown at the window's centre (GetViewCenter of the client size).
    sPos viewCenter;
    // The draw procedure installed is not the oldest one: layers compose through the layer
    // image's view composition (else through the oldest blend).
    bool drawProcNew = true;
};
