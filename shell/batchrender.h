#pragma once

// The batch render without a window system: the event file played into a document with
// headless window objects from start to end, the outputs written, the result code answered
// (8 done, 9 an output or the event copy could not be written, 10 the file could not be opened
// or played, 11 it is protected); current event files and the oldest edition's streams.  A
// render that does not end with 8 says why to its reporter, in one line.  Call it in
// render or viewer mode (base/runmode.h); outside them nothing is done and the answer is 10.

#include <cstdint>
#include <string>

#include "shell/commandline.h"
#include "shell/renderresult.h"

class IRenderReporter;

namespace platform {
class ITickClock;
}

// True for the extensions of current event files (".pes", ".pe3", ".pe4", ".pe5", ".dl3",
// ".dl4", ".pve"), in any case.
bool isEventFileName(const std::string& path);

// True for the oldest edition's event stream (".yhe"), in any case.
bool isOldEventFileName(const std::string& path);

// Why the event file at path cannot be read, in words for the line on standard error with the
// file error's code (4 missing, 6 cannot open: also a folder or a FIFO, which is never waited
// on); empty when it can be opened.
std::string inputProblem(const std::string& path);

// When a batch render composes the document's view: when something reads it (the default: no
// window shows it), or after every change as a document window does (for the comparisons of
// the two).  The pictures are the same bytes either way.
enum class EBatchViewComposition { WhenRead, AtOnce };
void setBatchViewComposition(EBatchViewComposition how);
EBatchViewComposition batchViewComposition();

// Plays the first file of line (none: code 10) with line's outputs; without an output folder
// in line, the event file's folder becomes it.
int32_t runBatchRender(SCommandLine& line, IRenderReporter& reporter, platform::ITickClock& clock);
// The same reporting to nobody, on the machine's clock.
int32_t runBatchRender(SCommandLine& line);
