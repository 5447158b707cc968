#include "shell/batchrender.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

#include "base/runmode.h"
#include "docio/eventplayer.h"
#include "docio/headlessplay.h"
#include "document/paper.h"
#include "document/paperheadless.h"
#include "document/pen/flowimage.h"
#include "filters/selectowner.h"
#include "platform/filesystem.h"
#include "platform/tickclock.h"
#include "shell/headlessplaybackview.h"
#include "shell/playbackdriver.h"
#include "shell/renderoutput.h"
#include "shell/renderreporter.h"

namespace {

std::string lowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

EBatchViewComposition g_viewComposition = EBatchViewComposition::WhenRead;

}  // namespace

void setBatchViewComposition(EBatchViewComposition how) {
    g_viewComposition = how;
}

EBatchViewComposition batchViewComposition() {
    return g_viewComposition;
}

std::string inputProblem(const std::string& path) {
    int fd = -1;
    switch (platform::openRegularFileForReading(path, fd)) {
        case platform::OpenFileResult::Ok:
            ::close(fd);
            return {};
        case platform::OpenFileResult::Missing:
            return "no such file (err=4)";
        case platform::OpenFileResult::NotRegular:
            return "cannot open: not a regular file (err=6)";
        case platform::OpenFileResult::CannotOpen:
            break;
    }
    return "cannot open (err=6)";
}

bool isOldEventFileName(const std::string& path) {
    return lowerExtension(path) == ".yhe";
}

bool isEventFileName(const std::string& path) {
    const std::string ext = lowerExtension(path);
    static constexpr std::array<const char*, 7> kKinds = {".pes", ".pe3", ".pe4", ".pe5",
                                                          ".dl3", ".dl4", ".pve"};
    return std::any_of(kKinds.begin(), kKinds.end(), [&](const char* k) { return ext == k; });
}

int32_t runBatchRender(SCommandLine& line, IRenderReporter& reporter, platform::ITickClock& clock) {
    if (!renderMode()) return rcRenderPlayFailed;
    CRenderOutput out(line, reporter, clock);
    const std::string file = line.files.empty() ? std::string() : line.files.front();
    // Also the marker of a file that cannot be opened goes beside it, not into the current
    // folder.
    if (line.outputFolder.empty()) line.outputFolder = std::filesystem::path(file).parent_path();
    const bool old = isOldEventFileName(file);
    if (file.empty() || (!old && !isEventFileName(file))) {
        // No event file, or a picture: nothing to play.
        out.renderQuit(file, rcRenderPlayFailed,
                       file.empty() ? "no event file given" : "not an event file");
        return out.resultCode();
    }
    if (const std::string why = inputProblem(file); !why.empty()) {
        out.renderQuit(file, rcRenderPlayFailed, why);
        return out.resultCode();
    }
    // The deletes inside the selection, the texts, growing, shrinking and the colour-range
    // selection change the document as they play.
    CHeadlessSelectOwner owner;
    CHeadlessMainWindow app;
    auto paper = std::make_unique<TPaper>(&owner, &app);
    // Only the pictures and the copy of the events come out: no thumbnail is read.
    paper->setNoViewer(true);
    // Nor is the view shown after each event: it is composed when the pictures, a colour
    // taken from it or a thumbnail read it.
    paper->setLazyView(g_viewComposition == EBatchViewComposition::WhenRead);
    auto flow = std::make_unique<TFlowImage>(paper.get());
    owner.flow = flow.get();
    owner.doc = paper.get();
    CHeadlessPlaybackView view;
    {
        CPlaybackDriver driver(*paper, view, clock, &out);
        // The headless window plays a current event file as the document window does: once
        // open, it answers that it is playing, and the document paints with the player's pen
        // state and renderers.
        if (old ? driver.openYHE(file) : driver.openPES(file)) {
            if (const CEventPlayer* player = driver.player(); player != nullptr && !old) {
                // Streams of version 32 on paint at level 5, taken anew with the player's
                // renderers: the stroke managers the open made had the main window's.
                std::string ext;
                beginHeadlessPlay(owner, *paper, *player, player->getPlayFileVersion(ext) >= 32);
            }
            while (driver.isPlaying() && !out.reported()) {
                if (driver.playEventPES() == epsWait) clock.sleepMs(1);
            }
        }
        // The player goes with the driver: the stroke managers made with its renderers go
        // first.
        endHeadlessPlay(owner, *paper);
    }
    // An open that failed in a way the driver did not report, or a playback that stopped
    // without its end.
    if (!out.reported()) out.renderQuit(file, rcRenderPlayFailed);
    owner.doc = nullptr;
    owner.flow = nullptr;
    flow.reset();
    paper.reset();
    return out.resultCode();
}

int32_t runBatchRender(SCommandLine& line) {
    CHeadlessRenderReporter reporter;
    return runBatchRender(line, reporter, platform::tickClock());
}
