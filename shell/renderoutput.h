#pragma once

// The end of a batch render: the output files written from the played document into the
// output folder under the event file's name (".bmp", ".jpg", ".png", ".txt", and in render
// mode a protected copy of the events), the marker file of a failed or protected render, the
// result code reported to the caller window, and the main window closed.  Outside render and
// viewer mode nothing is written and nothing reported.
//
// One render reports once: the first result wins, later ones are dropped.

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
    // Only the first call of a render has an effect.
    void renderQuit(const std::string& evpath, int32_t code);
    // The same for a played stream of the oldest edition: its copy is packet, closed with the
    // end code and written locked as ".yhe".
    bool renderEventEnd(TPaper& paper, TEventPacket& packet, const TEventCodeCount& counts,
                        const std::string& evpath);

    bool reported() const { return reportedCode >= 0; }
    // The code reported, -1 before.
    int32_t resultCode() const { return reportedCode; }
    SCommandLine& options() const { return opts; }

  private:
    // The composed image of paper, flattened onto its canvas colour when that is hidden.
    static bool flattenedImage(TPaper& paper, TMTC& out);
    bool writeImages(TPaper& paper, const std::string& evpath);
    bool writeEventCopy(TPaper& paper, CEventPlayer& player, const std::string& evpath);
    bool writeStreamCopy(TEventPacket& packet, const std::string& evpath);
    // The images and the text, then the copy (copy false: none), then the report.
    template <class CopyFn>
    bool finishRender(TPaper& paper, const TEventCodeCount& counts, const std::string& evpath,
                      CopyFn copy);

    SCommandLine& opts;
    IRenderReporter& report;
    platform::ITickClock& tick;
    int32_t reportedCode = -1;
};
