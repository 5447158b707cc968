#pragma once

// The process-wide run modes set from the command line: batch render ("render") and the
// render mode that writes no event copy and waits before it reports ("viewer").

struct SRunMode {
    bool renderMode = false;
    bool viewerMode = false;
};

// The one run-mode record of the process.  Tests may change it and must restore it.
SRunMode& runMode();

inline bool renderMode() {
    return runMode().renderMode;
}
inline bool viewerMode() {
    return runMode().viewerMode;
}
