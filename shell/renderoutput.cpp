/*
 * Finishes a batch render by writing the requested outputs and reporting one result code. Both
 * renderEventEnd overloads go through finishRender and differ only in the copy step; finishRender
 * ends in renderQuit, which can also be called directly when there is nothing to write. Failed
 * outputs gather in unwritten, and resultText turns that list into the explanation. One failure
 * does not stop the outputs after it, so the explanation can name several. The list is not cleared
 * and reportedCode is not reset, so an object serves one render.
 */
#include "shell/renderoutput.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/runmode.h"
#include "docio/eventfile.h"
#include "docio/eventplayer.h"
#include "document/paper.h"
#include "events/eventpacket.h"
#include "foundation/tmtc.h"
#include "foundation/ttc.h"
#include "platform/filesystem.h"
#include "platform/imagedecode.h"
#include "platform/tickclock.h"
#include "shell/renderpicture.h"
#include "shell/renderreporter.h"

namespace {

// True when a and b name the same file (also through links or another spelling).
bool samePath(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    // The file system can compare only files that exist, so links are resolved just for those.
    // Otherwise the normalized absolute paths decide: "out/../a.yhe" and "a.yhe" are then the
    // same.
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec) && !ec) return true;
    const fs::path na = fs::absolute(a, ec).lexically_normal();
    const fs::path nb = fs::absolute(b, ec).lexically_normal();
    return na == nb;
}

}  // namespace

std::vector<uint8_t> makeEventCountText(const TEventCodeCount& counts) {
    std::vector<uint8_t> out;
    char line[96];
    for (int code = 0; code < cEventCodeNum; ++code) {
        if (counts[size_t(code)] == 0) continue;
        const int n = std::snprintf(line, sizeof line, "%s\t%d\r\n", getEventKey(TEventCode(code)),
                                    int(counts[size_t(code)]));
        // snprintf returns the length the full line would have had, so the loop below is capped at
        // the 95 characters the buffer can hold. A three-character key with count 12 makes 8
        // characters and so 16 bytes.
        if (n <= 0) continue;
        // The keys are ASCII: each character becomes one UTF-16 unit.
        for (int i = 0; i < std::min(n, int(sizeof line) - 1); ++i) {
            out.push_back(uint8_t(line[i]));
            out.push_back(0);
        }
    }
    return out;
}

std::string renderOutputPath(const std::string& folder, const std::string& evpath,
                             const std::string& ext) {
    // Only the last extension is dropped: "in/a.b.yhe" with ".png" becomes "a.b.png". Without a
    // folder the result is a bare name, relative to the current directory.
    const std::string stem = std::filesystem::path(evpath).stem().string();
    if (folder.empty()) return stem + ext;
    return (std::filesystem::path(folder) / (stem + ext)).string();
}

CRenderOutput::CRenderOutput(SCommandLine& options, IRenderReporter& reporter,
                             platform::ITickClock& clock)
    : opts(options), report(reporter), tick(clock) {}

template <class WriteFn>
bool CRenderOutput::writeOutput(const std::string& path, WriteFn write) {
    // The check comes before write runs, so a refused file is left untouched. The reason
    // "write-protected" is given only when a file is there; otherwise the path is noted alone.
    if (!platform::mayWriteOver(path)) {
        noteUnwritten(path, platform::fileExists(path) ? "write-protected" : nullptr);
        return false;
    }
    if (write(path)) return true;
    noteUnwritten(path);
    return false;
}

void CRenderOutput::noteUnwritten(const std::string& path, const char* why) {
    unwritten.push_back(why != nullptr ? path + " (" + why + ")" : path);
}

bool CRenderOutput::writeImages(TPaper& paper, const std::string& evpath) {
    const int32_t dpi = paper.paperDPI();
    bool ok = true;
    if (opts.outputBmp > 0) {
        // The write stands left of "&& ok" on purpose: with the operands swapped, an earlier
        // failure would skip this output. The later outputs follow the same pattern.
        ok = writeOutput(renderOutputPath(opts.outputFolder, evpath, ".bmp"),
                         [&](const std::string& path) {
                             return paper.viewImage()->saveBitmap(path, dpi);
                         }) &&
             ok;
    }
    if (opts.outputJpeg > 0 || opts.outputPng > 0) {
        // JPEG and PNG share one picture, so any flattening is done once. If it cannot be made,
        // each requested format is noted as unwritten.
        CRenderPicture picture;
        if (!picture.make(paper, dpi)) {
            if (opts.outputJpeg > 0)
                noteUnwritten(renderOutputPath(opts.outputFolder, evpath, ".jpg"));
            if (opts.outputPng > 0)
                noteUnwritten(renderOutputPath(opts.outputFolder, evpath, ".png"));
            return false;
        }
        if (opts.outputJpeg > 0) {
            platform::JpegSaveParam prm;
            prm.quality = opts.jpegOutputQuality;
            prm.progressive = false;
            prm.smoothing = 0;
            ok = writeOutput(renderOutputPath(opts.outputFolder, evpath, ".jpg"),
                             [&](const std::string& path) {
                                 return platform::jpegSaveImage(path, picture.info(),
                                                                picture.bits(), picture.size(),
                                                                prm) == GDLLERR_NOTHING;
                             }) &&
                 ok;
        }
        if (opts.outputPng > 0) {
            ok = writeOutput(renderOutputPath(opts.outputFolder, evpath, ".png"),
                             [&](const std::string& path) {
                                 return platform::pngSaveImage(path, picture.info(), picture.bits(),
                                                               picture.size()) == GDLLERR_NOTHING;
                             }) &&
                 ok;
        }
    }
    return ok;
}

bool CRenderOutput::writeEventCopy(TPaper& paper, CEventPlayer& player, const std::string& evpath) {
    std::string ext;
    // This call also fills ext, so it has to come before the path is built.
    const int32_t version = player.getPlayFileVersion(ext);
    const std::string path = renderOutputPath(opts.outputFolder, evpath, ext);
    // The played file is never written over: without an output folder of its own the copy
    // would land on it.
    if (samePath(path, evpath)) {
        noteUnwritten(path, "the played file");
        return false;
    }
    return writeOutput(path, [&](const std::string& to) {
        // Protection is switched on just for the save and off again whether or not the save
        // worked. If it cannot be switched on, nothing is saved and the copy counts as unwritten.
        bool query = false;
        if (!paper.eventMngr()->setEventProtect(true, query)) return false;
        const bool ok = saveEventFile(to, paper, true, -1, version, true);
        paper.eventMngr()->setEventProtect(false, query);
        return ok;
    });
}

bool CRenderOutput::writeStreamCopy(TEventPacket& packet, const std::string& evpath) {
    const std::string path = renderOutputPath(opts.outputFolder, evpath, ".yhe");
    if (samePath(path, evpath)) {
        noteUnwritten(path, "the played file");
        return false;
    }
    return writeOutput(path, [&](const std::string& to) {
        // The end code goes into the caller's own packet, not into a duplicate. The reported()
        // test in finishRender keeps a finished render from coming here again.
        packet.PushEventFin();
        return packet.SaveToFile(to, true);
    });
}

template <class CopyFn>
bool CRenderOutput::finishRender(TPaper& paper, const TEventCodeCount& counts,
                                 const std::string& evpath, CopyFn copy) {
    // The false returned here means that nothing was attempted, so no output is noted and no
    // result is reported.
    if (!renderMode() || reported()) return false;
    // This runs before writeImages, which reads the paper's view image.
    paper.UpdateVRAM(false, true);
    bool ok = writeImages(paper, evpath);
    if (opts.outputText > 0) {
        ok = writeOutput(renderOutputPath(opts.outputFolder, evpath, ".txt"),
                         [&](const std::string& path) {
                             return platform::writeFileAtomic(path, makeEventCountText(counts));
                         }) &&
             ok;
    }
    // Viewer mode writes no copy.
    if (!viewerMode()) ok = copy() && ok;
    renderQuit(evpath, ok ? rcRenderDone : rcRenderCopyFailed);
    return ok;
}

bool CRenderOutput::renderEventEnd(TPaper& paper, CEventPlayer& player,
                                   const TEventCodeCount& counts, const std::string& evpath,
                                   bool pes) {
    // With pes false the copy step answers true without writing, so the missing copy does not turn
    // the result into a failure.
    return finishRender(paper, counts, evpath,
                        [&] { return !pes || writeEventCopy(paper, player, evpath); });
}

bool CRenderOutput::renderEventEnd(TPaper& paper, TEventPacket& packet,
                                   const TEventCodeCount& counts, const std::string& evpath) {
    return finishRender(paper, counts, evpath, [&] { return writeStreamCopy(packet, evpath); });
}

// Builds the explanation from the most specific source there is. For "a.yhe" with code 9, no why,
// and "a.bmp" and "a.png (write-protected)" in the list, the text is "a.yhe: cannot write a.bmp,
// a.png (write-protected)".
std::string CRenderOutput::resultText(const std::string& evpath, int32_t code,
                                      const std::string& why) const {
    std::string text;
    if (code == rcRenderCopyFailed && why.empty()) {
        text = "cannot write ";
        for (size_t i = 0; i < unwritten.size(); ++i) text += (i > 0 ? ", " : "") + unwritten[i];
        if (unwritten.empty()) text += "the outputs";
    } else if (!why.empty()) {
        text = why;
    } else if (code == rcRenderProtected) {
        text = "the event file is protected";
    } else {
        text = "cannot be played";
    }
    return evpath.empty() ? text : evpath + ": " + text;
}

void CRenderOutput::renderQuit(const std::string& evpath, int32_t code, const std::string& why) {
    if (reported()) return;
    // Set before anything else, so that a further call returns at once. A negative code is stored
    // as 0 because reported() takes values below 0 as not yet reported; code itself stays negative
    // and is therefore not posted below.
    reportedCode = code < 0 ? 0 : code;
    if (code == rcRenderPlayFailed || code == rcRenderProtected) {
        const char* ext = code == rcRenderPlayFailed ? ".bad" : ".prt";
        const std::string marker = renderOutputPath(opts.outputFolder, evpath, ext);
        // The marker is an empty file whose extension carries the message. Whether it gets written
        // does not change the code reported.
        if (platform::mayWriteOver(marker)) platform::writeFileAtomic(marker, nullptr, 0);
    }
    if (code != rcRenderDone) report.explainResult(resultText(evpath, code, why));
    if (viewerMode()) {
        // A negative wait becomes 0 and skips the sleep; the upper limit keeps the product at
        // 600000 ms or less. The sleep comes before the post, so the caller window hears of the
        // result only after the wait.
        const int32_t secs = std::clamp(opts.viewerWaitSeconds, 0, kMaxViewerWaitSeconds);
        if (secs > 0) tick.sleepMs(uint32_t(secs) * 1000u);
    }
    if (code >= 0 && report.callerExists(opts.callerWindow))
        report.postResult(opts.callerWindow, code);
    report.closeMainWindow();
}
