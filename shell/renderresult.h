#pragma once

// The result codes of a batch render, and the limit of the viewer's wait.  The settings of a
// render are the command line's (shell/commandline.h).

#include <cstdint>

enum TRenderResult : int32_t {
    rcRenderDone = 8,
    rcRenderCopyFailed = 9,  // an output or the event copy could not be written
    rcRenderPlayFailed = 10,
    rcRenderProtected = 11,
};

// The longest wait viewer mode makes before it reports.
constexpr int32_t kMaxViewerWaitSeconds = 600;
