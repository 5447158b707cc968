#pragma once

// A pen script: tablet input written as text, one event a line, so that a check of the running
// program can draw with a pen where no tablet device exists.  The program plays a script it
// finds at the path of the environment variable PENSORA_TABLET_SCRIPT (see the README).
//
//     enter                   the pen comes into the tablet's proximity
//     press X Y P             the nib touches at screen point (X, Y) with pressure P (0..1)
//     move X Y P              the pen moves (pressure 0: hovering)
//     release X Y             the nib is lifted
//     leave                   the pen leaves the proximity
//
// A line may end with the word "eraser": the event comes from the eraser end.  Empty lines and
// lines starting with '#' are skipped.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class ETabletScriptKind : uint8_t { Enter, Press, Move, Release, Leave };

struct STabletScriptEvent {
    ETabletScriptKind kind = ETabletScriptKind::Move;
    double x = 0;
    double y = 0;
    double pressure = 0;
    bool eraser = false;
};

// The longest script read; a longer one is refused.
inline constexpr size_t kTabletScriptMaxBytes = 4u << 20;

// The events of the script text; false with the 1-based number of the first bad line in
// badLine (0 when the whole text is too long) and no events.  Coordinates must be finite and
// within +-1e6, pressures within 0..1.
bool parseTabletScript(const std::string& text, std::vector<STabletScriptEvent>& out,
                       size_t& badLine);
