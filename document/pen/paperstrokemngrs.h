#pragma once

// The stroke managers of paint levels 4 and 5 (paint/strokemngr.h, paint/strokemngr5.h) as the
// document drives them (document/pen/paperstrokemngr.h).

#include <memory>

#include "document/pen/paperstrokemngr.h"
#include "foundation/toolkinds.h"

class IStrokeRender;
class TStroke;

// A new manager of level (`CStrokeMngr` for PAINT_LEVEL_pV4, `CStrokeMngr5` for
// PAINT_LEVEL_pV5) painting with stroke and render; a renderer of the other level's kind counts
// as none.  nullptr for any other level.
std::unique_ptr<IPaperStrokeMngr> makePaperStrokeMngr(ePaintLevel level, TStroke* stroke,
                                                      IStrokeRender* render);
