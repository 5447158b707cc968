#pragma once

// How a document is shown: the zoom, the drawing offset and scroll position, the rotation and
// mirroring, the canvas display and the grid.  A record of TPaper (document/paper.h), whose
// code in paper.cpp, paper_zoom.cpp and paper_view.cpp sets it; the view pipeline reads it
// through the snapshot of document/view/viewstate.h.

#include <cstdint>

#include "base/records.h"

struct SPaperView {
    // Zoom of the view; the factor is Numerator / Denominator as a float.
    TFraction FDisplayFraction{1, 1};
    // Drawing offset and scroll position of an unrotated view.
    int32_t m_dx = 0;
    int32_t m_dy = 0;
    int32_t m_vx = 0;
    int32_t m_vy = 0;
    // The rotation in radians, its centre, in degrees (kept in (-360, 0]), and its sine and
    // cosine.
    float m_vr = 0;
    float m_vrX = 0;
    float m_vrY = 0;
    float m_degree = 0;
    float m_sin = 0;
    float m_cos = 1.0f;
    // The view is mirrored left to right.
    bool bVisReverse = false;
    // The canvas colour is shown under the layers (else the paper shows transparent).
    bool bVisCanvasCol = true;
    // The background pattern is shown under transparent paper.
    bool bVisBGPat = false;
    bool m_visGrid = false;
    sSize m_gridSize{25, 25};
};
