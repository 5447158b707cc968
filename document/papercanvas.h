#pragma once

// The paper of a document: its size, its resolution and its colour.  Part of TPaper
// (document/paper.h); the code is in paper_create.cpp and paper_canvas.cpp.

#include <cstdint>

#include "base/records.h"

struct SPaperCanvas {
    sSize m_paperSize;
    int32_t m_paperDPI = 0;
    uint32_t m_canvascolor = 0xFFFFFFu;
};
