#pragma once

// The decisions of the program's start: the question asked on a display with too few colours,
// the command line, and one running instance per user between normal starts.
//
// checkStartup answers
//    1  the colour question was refused, or the files were handed to a running instance: the
//       process ends at once (no window, no settings read or written)
//    0  first instance, or render mode
//   -1  the instance lock could not be made: the process goes on as the first instance
//   -2  another instance holds the lock but did not answer as a normal one: likewise

#include <cstdint>
#include <span>
#include <string>

#include "base/runmode.h"
#include "platform/singleinstance.h"
#include "shell/commandline.h"

// The identification values with which a running instance answers the query with parameter
// 0: normal mode, viewer mode, render mode.  A later start takes only the normal one.
inline constexpr uint32_t kInstanceIdNormal = platform::instanceIdValue("pVn5");
inline constexpr uint32_t kInstanceIdViewer = platform::instanceIdValue("pVv5");
inline constexpr uint32_t kInstanceIdRender = platform::instanceIdValue("pVr5");

// The answer of this process (of the run mode mode) to a query: the identification value
// for wParam 0, else 0 (a render result code posted to a caller window is not a query).
uint32_t answerInstanceQuery(uint32_t wParam, const SRunMode& mode);

// The question asked when the display shows fewer than 15 bits of colour.
std::string colorDepthQuestion();

// The start-up decisions in order: when colorBits (the display's bits per pixel times its
// planes; 0 when there is no display to ask) is below 15 and not 0, the question, where any
// answer but Yes gives 1; then the command line args (after the program's name) into line and
// mode; then, unless mode is a render mode, the instance lock: a later start hands its files
// to the running instance and gives 1.
int32_t checkStartup(std::span<const std::string> args, int32_t colorBits, SCommandLine& line,
                     SRunMode& mode, platform::SingleInstance& instance);
