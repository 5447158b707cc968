#pragma once

// The batch render without a window system: the event file played into a document with
// headless window objects from start to end, the outputs written, the result code answered
// (8 done, 9 an output or the event copy could not be written, 10 the file could not be opened
// or played, 11 it is protected).  Call it in render or viewer mode (base/runmode.h); outside
// them nothing is done and the answer is 10.

#include <cstdint>
#include <string>

#include "shell/renderoptions.h"

class IRenderReporter;

namespace platform {
class ITickClock;
}

struct SBatchRenderJob {
    std::string eventFile;  // the file named on the command line; empty when none was
    SRenderOptions options;
};

// True for the extensions of current event files (".pes", ".pe3", ".pe4", ".pe5", ".dl3",
// ".dl4", ".pve"), in any case.
bool isEventFileName(const std::string& path);

int32_t runBatchRender(SBatchRenderJob& job, IRenderReporter& reporter,
                       platform::ITickClock& clock);
// The same reporting to nobody, on the machine's clock.
int32_t runBatchRender(SBatchRenderJob& job);
