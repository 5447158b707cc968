#pragma once

// What the view pipeline reads of a document and its window: the zoom, the rotation and its
// sine and cosine, the mirror, the canvas and background switches, the colours, the window's
// client size, the smoothing switch, the point of the paper shown at the window's centre and
// the offsets of an unrotated view.  The document fills one from its fields before it composes
// or shows its view; the view routines only read it.

#include <cstdint>

#include "base/records.h"
#include "foundation/tmtcglobals.h"

struct SPaperViewState {
    // Zoom of the view; the factor is Numerator / Denominator as a single.
    TFraction FDisplayFraction{1, 1};
    // View rotation in radians and in degrees (kept in (-360, 0]), its sine and cosine.
    float m_vr = 0;
    float m_degree = 0;
    float m_sin = 0;
    float m_cos = 1;
    // The view is mirrored left to right.
    bool bVisReverse = false;
    // The canvas colour is shown under the layers (else the paper shows transparent).
    bool bVisCanvasCol = true;
    // The background pattern is shown under transparent paper.
    bool bVisBGPat = false;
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
    // Drawing offset and scroll position of an unrotated view.
    int32_t m_dx = 0;
    int32_t m_dy = 0;
    int32_t m_vx = 0;
    int32_t m_vy = 0;
    // The draw procedure installed is not the oldest one: layers compose through the layer
    // image's view composition (else through the oldest blend).
    bool drawProcNew = true;
};
