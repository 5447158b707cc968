#pragma once

// The command line of the program: the file paths to open and the switches of the batch
// render.  A switch is an argument that begins with "-" (a "/" begins every absolute path, so
// it begins a file, not a switch).  Switches are compared without regard to case, in this
// order, the first that matches acting:
//
//   render      the whole text: batch render mode (renderMode on, viewerMode off)
//   viewer      the whole text: render mode that writes no event copy and waits before it
//               reports (both on)
//   bmp png txt the first three letters ("-bmpx" is bmp): that output of the render
//   jpg         the first three letters: the JPEG output, and the rest, after one ":" that
//               may follow, the decimal JPEG quality ("-jpg:90", "-jpg90")
//   o           the first letter: the rest after one ":" is the output folder ("-output"
//               gives the folder "utput")
//   t           the first letter: the rest after one ":" is the decimal number of seconds
//               viewer mode waits before it reports, 10 when empty ("txt" is matched first)
//   w           the first letter: the rest after one ":" is the decimal handle of the window
//               that receives the result code
//
// Any other switch is reported with the warning box and ignored.  A number that is not a
// decimal number (or does not fit) leaves the value it had.  A later "render" or "viewer"
// overrides an earlier one.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/runmode.h"

struct SCommandLine {
    // Outputs of the render, each requested when above 0.
    int32_t outputBmp = -1;
    int32_t outputJpeg = -1;
    int32_t outputPng = -1;
    int32_t outputText = -1;
    int32_t jpegOutputQuality = 75;
    std::string outputFolder;
    int32_t viewerWaitSeconds = 0;
    // The window that receives the render's result code; 0 for none.
    int64_t callerWindow = 0;
    // The arguments that are neither empty nor switches, in command-line order.
    std::vector<std::string> files;
};

// True, with the switch without its "-", when arg begins with "-".
bool splitSwitch(std::string_view arg, std::string& sw);

// Acts on one switch sw (without its "-"); arg is the whole argument, for the warning.
void applySwitch(std::string_view sw, std::string_view arg, SCommandLine& line, SRunMode& mode);

// Reads the arguments after the program's name: every switch acts in order, every other
// argument that is not empty becomes a file.
void parseCommandLine(std::span<const std::string> args, SCommandLine& line, SRunMode& mode);

// The run mode that the "render" and "viewer" switches of args give, found without acting on
// any other switch, so that the program knows before any window exists whether it needs one.
SRunMode runModeOf(std::span<const std::string> args);

// The arguments of main() after the program's name.
std::vector<std::string> commandArguments(int argc, const char* const* argv);

// The command line of the process, set once at start.  Tests may change it and must restore it.
SCommandLine& commandLine();
