#pragma once

// How a document shows and applies its selection, and the gradient its fills use.  Part of
// TPaper (document/paper.h); the code is in paper_select.cpp and paper_grad.cpp.

#include <memory>

#include "paint/gradation.h"
#include "paint/gradobj.h"

struct SPaperSelection {
    // The current mask's outline is shown; the current mask limits editing.
    bool bVisMask = false;
    bool bEnbMask = false;
    // The gradient evaluator, bound to the palette's selected colour ramp.
    std::unique_ptr<CGradation> m_grad;
    // The ramp of a playing event file, rebuilt from the recorder's last read ramp whenever
    // the gradient type is set during playback.  (least form)
    std::unique_ptr<CColorSlotGroup> m_playGradGroup;
};
