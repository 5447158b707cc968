#pragma once

// The paint level of a document and what its strokes go through: the draw procedure of levels
// 1 and 2, the stroke managers of levels 4 and 5, and the direction state of the oldest pen.
// Part of TPaper (document/paper.h); the code is in paper_stroke.cpp and paper_draw12.cpp.

#include <cstdint>
#include <memory>

#include "base/records.h"
#include "document/pen/paperstrokemngr.h"
#include "foundation/toolkinds.h"

class TPaper;
class TFlowImage;
class TStroke;

// A draw procedure of paint levels 1 and 2: renders the newest part of the stroke into the flow
// image.
using fptrDraw = void (*)(TPaper& paper, TFlowImage& flow, TStroke& stroke);

struct SPaperStrokes {
    fptrDraw m_fnDraw = nullptr;  // none until a paint level installs its procedure
    ePaintLevel maxPaintLevel = PAINT_LEVEL_pV2;
    ePaintLevel actPaintLevel = PAINT_LEVEL_pV2;
    IPaperStrokeMngr* strokeMngr = nullptr;  // the manager in use, one of the two below
    std::unique_ptr<IPaperStrokeMngr> strokeMngr4;
    std::unique_ptr<IPaperStrokeMngr> strokeMngr5;
    bool m_bDirW = false;
    int32_t m_bDirWold = -1;
    sFPos m_lastPos;
};
