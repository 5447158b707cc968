#pragma once

// The end of a batch render: the output files written from the played document into the
// output folder under the event file's name (".bmp", ".jpg", ".png", ".txt", and in render
// mode a protected copy of the events), the marker file of a failed or protected render, the
// result code reported to the caller window, and the main window closed.  Outside render and
// viewer mode nothing is written and nothing reported.
//
// One render reports once: the first result wins, later ones are dropped.  A result other than
// done comes with one line that says why: what could not be played, or which outputs could
// not be written.  An output is never written over a file the user may not write
// (platform::mayWriteOver); it then counts as not written.

#include <cstdint>
#include <string>
#include <vector>

#include "events/eventcode.h"
#include "shell/commandline.h"
#include "shell/renderresult.h"

class CEventPlayer;
class TEventPacket;
class IRenderReporter;
class TMTC;
class TPaper;

namespace platform {
class ITickClock;
}

// The text output: one "%s\t%d\r\n" line (display key, count) for each event code whose
// counter is not 0, in code order, as UTF-16LE without a byte-order mark.
std::vector<uint8_t> makeEventCountText(const TEventCodeCount& counts);

// The path of evpath's file name without folder and extension in folder, with ext behind it.
std::string renderOutputPath(const std::string& folder, const std::string& evpath,
                             const std::string& ext);

class CRenderOutput {
  public:
    // None of the three is owned; all must outlive the object.
    CRenderOutput(SCommandLine& options, IRenderReporter& reporter, platform::ITickClock& clock);

    // The outputs of the played document; player is that of a current event file (pes true),
    // whose kind names the copy.  Ends the render (code 8, or 9 when a file could not be
    // written) in render or viewer mode and answers whether every file was written; false
    // with nothing written in normal mode.
    bool renderEventEnd(TPaper& paper, CEventPlayer& player, const TEventCodeCount& counts,
                        const std::string& evpath, bool pes);
    // Reports code for the event file evpath and closes the main window: code 10 makes the
    // marker ".bad", 11 ".prt" in the output folder; viewer mode waits its seconds first (at
    // most kMaxViewerWaitSeconds); the caller window gets code when it exists and code >= 0.
    // Any code but 8 is explained to the reporter: why (for 10 and 11; a text of the code's
    // own when empty), or for 9 the outputs that were not written.  Only the first call of a
    // render has an effect.
    void renderQuit(const std::string& evpath, int32_t code, const std::string& why = {});
    // The same for a played stream of the oldest edition: its copy is packet, closed with the
    // end code and written locked as ".yhe".
    bool renderEventEnd(TPaper& paper, TEventPacket& packet, const TEventCodeCount& counts,
                        const std::string& evpath);

    bool reported() const { return reportedCode >= 0; }
    // The code reported, -1 before.
    int32_t resultCode() const { return reportedCode; }
    SCommandLine& options() const { return opts; }

  private:
    bool writeImages(TPaper& paper, const std::string& evpath);
    bool writeEventCopy(TPaper& paper, CEventPlayer& player, const std::string& evpath);
    bool writeStreamCopy(TEventPacket& packet, const std::string& evpath);
    // The images and the text, then the copy (copy false: none), then the report.
    template <class CopyFn>
    bool finishRender(TPaper& paper, const TEventCodeCount& counts, const std::string& evpath,
                      CopyFn copy);
    // Writes the output at path with write(path) unless what is there may not be written
    // over; false, and the output noted as not written, when it was not written.
    template <class WriteFn>
    bool writeOutput(const std::string& path, WriteFn write);
    // The output at path was not written; why, when given, is said after it.
    void noteUnwritten(const std::string& path, const char* why = nullptr);
    // The line that explains code.
    std::string resultText(const std::string& evpath, int32_t code, const std::string& why) const;

    SCommandLine& opts;
    IRenderReporter& report;
    platform::ITickClock& tick;
    int32_t reportedCode = -1;
    std::vector<std::string> unwritten;  // the outputs not written, each with its reason
};
