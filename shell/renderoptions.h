#pragma once

// The settings of a batch render, from the command line: the outputs, the JPEG quality, the
// output folder ("o"), the seconds viewer mode waits before it reports ("t") and the caller
// window that receives the result code ("w").  The modes themselves are base/runmode.h.

#include <cstdint>
#include <string>

// Result codes of a render.
enum TRenderResult : int32_t {
    rcRenderDone = 8,
    rcRenderCopyFailed = 9,  // an output or the event copy could not be written
    rcRenderPlayFailed = 10,
    rcRenderProtected = 11,
};

struct SRenderOptions {
    int32_t outputBmp = -1;  // each output is written when above 0
    int32_t outputJpeg = -1;
    int32_t outputPng = -1;
    int32_t outputText = -1;
    int32_t jpegOutputQuality = 75;
    std::string outputFolder;
    int32_t viewerWaitSeconds = 0;
    int64_t callerWindow = 0;

    // The longest wait viewer mode makes before it reports.
    static constexpr int32_t kMaxViewerWaitSeconds = 600;
};
