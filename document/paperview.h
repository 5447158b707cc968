#pragma once

// How a document is shown: the zoom, the drawing offset and scroll position, the rotation and
// mirroring, the canvas display and the grid.  Part of TPaper (document/paper.h); the code is
// in paper.cpp, paper_zoom.cpp and paper_view.cpp.

#include <cstdint>

#include "base/records.h"

struct SPaperView {
    TFraction FDisplayFraction{1, 1};
    int32_t m_dx = 0;
    int32_t m_dy = 0;
    int32_t m_vx = 0;
    int32_t m_vy = 0;
    // The rotation in radians, its centre, in degrees, and its sine and cosine.
    float m_vr = 0;
    float m_vrX = 0;
    float m_vrY = 0;
    float m_degree = 0;
    float m_sin = 0;
    float m_cos = 1.0f;
    bool bVisReverse = false;
    bool bVisCanvasCol = true;
    bool bVisBGPat = false;
    bool m_visGrid = false;
    sSize m_gridSize{25, 25};
};
