#pragma once

// The containers a document owns: the layer list, the mask list, the document's undo manager
// and the event recorder.  Part of TPaper (document/paper.h); the code is in paper.cpp
// (creation) and paper_lists.cpp (replacement).

#include <memory>

#include "document/layers/layermngr.h"
#include "document/masks/maskmngr.h"
#include "document/undo/undomngrex.h"
#include "events/eventmngr.h"

struct SPaperLists {
    std::unique_ptr<CLayerMngr> layerMngr;
    std::unique_ptr<CMaskMngr> maskMngr;
    std::unique_ptr<CUndoMngrEx> undoMngrEx;
    std::unique_ptr<CEventMngr> eventMngr;
};
