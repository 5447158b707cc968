/*
 * Plays a recorded event stream into the document one step per call, and passes the results to the
 * view and the optional render output. Opening prepares a packet or a player for the stream's
 * kind, then startPlaying resets the counters, times and thumbnails they share. A step checks the
 * wait, plays, counts the event, updates the view and handles a pending stop; a normal end goes
 * through endPlayback, which reports and starts recording again. While m_eventPlaying is false a
 * step does nothing. The remaining functions answer queries on the event state and stop or export
 * the recording.
 */
#include "shell/playbackdriver.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#include "base/appprofile.h"
#include "base/filedialog.h"
#include "base/runmode.h"
#include "docio/eventfile.h"
#include "document/paper.h"
#include "events/eventmngr.h"
#include "events/eventpacket.h"
#include "events/legacyevent.h"
#include "foundation/tmtc.h"
#include "foundation/ttc.h"
#include "paint/stroke.h"
#include "platform/tickclock.h"
#include "shell/playbackview.h"
#include "shell/renderoutput.h"

namespace {

constexpr const char* kAskStopPlay = "イベント再生の途中ですが、再生を終了しますか?";
constexpr const char* kAskStopRecording =
    "イベント記録を終了します。\r一度終了すると、記録を再開することはできません!";
constexpr const char* kAskSaveEvents = "今までのイベントを保存しますか?";
constexpr const char* kMsgQueryFailed = "イベントファイルの保護状態の確認に失敗しました!";
constexpr const char* kMsgAlreadyProtected =
    "このイベントファイルはすでに保護されているため保存できません!";
constexpr const char* kMsgProtectFailed = "イベントファイルの保護に失敗しました!";
constexpr const char* kMsgUnprotectFailed =
    "重大な障害: イベントを非保護状態に戻すのに失敗しました!";
constexpr const char* kTextEvent = "イベント";
constexpr const char* kTextPause = "一時停止";
constexpr const char* kTextPlay = "再生";

// Why a render could not play its file, for the line on standard error.
constexpr const char* kWhyNotAStream = "cannot be played (not a readable event stream)";
constexpr const char* kWhyPlayFailed = "playback failed at an event that does not hold";
constexpr const char* kWhyWarning = "playback stopped by an error while playing";

// The two values without a text of their own leave the switch for the general answer.
std::string startFailureText(eEvStartStat r) {
    switch (r) {
        case ersErrFile:
            return "cannot be played (file error)";
        case ersErrQuery:
            return "cannot be played (packet check error)";
        case ersErrVersion:
            return "cannot be played (unsupported version)";
        case ersErrProtected:
            return "the event file is protected";
        case ersOK:
        case ersErrOther:
            break;
    }
    return "cannot be played";
}

// The longer side of an index thumbnail.
constexpr int32_t kIndexSide = 96;

// Clears a flag on every way out of a scope.
class CFlagGuard {
  public:
    // The destructor sets false rather than the former value, so a flag must not be guarded twice
    // at once; playEventPES tests the flag before it makes a guard.
    explicit CFlagGuard(bool& f) : flag(f) { flag = true; }
    ~CFlagGuard() { flag = false; }
    CFlagGuard(const CFlagGuard&) = delete;
    CFlagGuard& operator=(const CFlagGuard&) = delete;

  private:
    bool& flag;
};

// Drops the folder and the last extension only: "a/b.c.pve" gives "b.c".
std::string fileStem(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}
// Empty for a bare file name, which exportEventDlg tests for before it uses the folder.
std::string parentFolder(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

}  // namespace

// Only a driver with a render output takes over the warning sink; the former sink is kept for the
// destructor.
CPlaybackDriver::CPlaybackDriver(TPaper& paper, IPlaybackView& v, platform::ITickClock& clock,
                                 CRenderOutput* out)
    : doc(paper), view(v), tick(clock), render(out) {
    if (render != nullptr) oldSink = setRenderWarningSink(this);
}

// Without this the sink would still point at a destroyed driver. Drivers with a render output have
// to go in the reverse order of their making, or a stale sink is put back.
CPlaybackDriver::~CPlaybackDriver() {
    if (render != nullptr) setRenderWarningSink(oldSink);
}

// ---- opening ----

bool CPlaybackDriver::failOpen(const std::string& fname, int32_t code, const std::string& why) {
    // Outside render mode nothing is reported and the caller just gets false. The constant answer
    // lets openYHE report and return in one statement.
    if (renderMode() && render != nullptr) render->renderQuit(fname, code, why);
    return false;
}

// Runs once the stream is loaded, as it overwrites the path, kind and counts of the stream before.
void CPlaybackDriver::startPlaying(const std::string& fname, TEventType type) {
    evPath = fname;
    // Once filled from the first stream's folder the option is no longer empty, so later streams
    // write to that same folder.
    if (render != nullptr && render->options().outputFolder.empty())
        render->options().outputFolder = parentFolder(fname);
    evType = type;
    doc.setFileName(fileStem(fname));
    m_eventPlaying = true;
    m_eventStop = false;
    m_info.fill(0);
    for (auto& img : FIndexImages) img.reset();
    FIndexSlotsPassed = 0;
    // One clock reading serves both the first wait and the playing time of the report.
    m_eventThen = tick.nowMs();
    eventPlayStartTime = m_eventThen;
}

// The packet stays in a local until the file, its protection and the active flow are checked, so a
// refused file leaves the stream, player and recording that were there untouched.
bool CPlaybackDriver::openYHE(const std::string& fname) {
    auto packet = std::make_unique<TEventPacket>();
    TEventChecker check;
    bool protect = false;
    if (!packet->LoadFromFile(fname, check, protect))
        return failOpen(fname, rcRenderPlayFailed, kWhyNotAStream);
    // In viewer mode a protected stream is played even by a render; the document is locked further
    // down instead.
    if (protect && renderMode() && !viewerMode()) {
        failOpen(fname, rcRenderProtected, {});
        return true;
    }
    TFlowImage* flow = doc.getActiveFlow();
    if (flow == nullptr) return failOpen(fname, rcRenderPlayFailed, {});
    evPlayer.reset();
    evPacket = std::move(packet);
    if (eventStroke == nullptr) eventStroke = std::make_unique<TStroke>(0);
    // Stops without a question, before the stream starts to change the document.
    eventStopRecording(false);
    startPlaying(fname, evtYHE);
    yheSteps = 0;
    doc.useDrawProcPV1();
    evPacket->EventReset();
    // Only epsContinue passes, so a stream whose first code is the end code fails to open as well.
    // On success yheSteps is 1 before the first regular step.
    if (analyzeYHE() != epsContinue) {
        m_eventPlaying = false;
        return failOpen(fname, rcRenderPlayFailed, kWhyPlayFailed);
    }
    ++yheSteps;
    if (protect) doc.setLockedMode(true);
    view.fitToPaper();
    view.updateCaption();
    view.setPlayMode(true);
    return true;
}

// The former player is replaced before the file is tried, so it is gone even when the opening
// fails. A packet of an earlier stream stays, which is why evType, not the pointers, tells what is
// playing.
bool CPlaybackDriver::openPES(const std::string& fname) {
    evPlayer = std::make_unique<CEventPlayer>(doc);
    return finishOpen(fname, evPlayer->startPlaying(fname));
}

bool CPlaybackDriver::openLoadedPES(const std::string& fname) {
    evPlayer = std::make_unique<CEventPlayer>(doc);
    return finishOpen(fname, evPlayer->startLoaded());
}

// A failure is told in one place only: the render output in render mode, a warning box otherwise.
bool CPlaybackDriver::finishOpen(const std::string& fname, eEvStartStat r) {
    if (r != ersOK) {
        if (renderMode()) {
            if (render != nullptr)
                render->renderQuit(fname,
                                   r == ersErrProtected ? rcRenderProtected : rcRenderPlayFailed,
                                   startFailureText(r));
        } else {
            std::string text;
            CEventPlayer::getStartStatusText(r, text);
            showWarningMsg(text);
        }
        return false;
    }
    startPlaying(fname, evtPES);
    if (AppProfile().PlayAntiOff) view.switchSmoothZoom(false);
    view.fitToPaper();
    view.updateCaption();
    doc.dispatchDefaultGradType();
    std::string ext;
    if (evPlayer->getPlayFileVersion(ext) >= 32) doc.startPaintModePV5();
    view.setPlayMode(true);
    return true;
}

// ---- stepping ----

bool CPlaybackDriver::checkEventPlayWait(uint32_t time) {
    // A setting of 0 or less turns the wait off for both kinds; a positive one counts in
    // milliseconds for evtPES, while the oldest stream then waits a fixed 8.
    const int32_t w = AppProfile().eventWait;
    if (w <= 0) return false;
    const uint32_t wait = evType == evtPES ? uint32_t(w) : 8u;
    // Elapsed time, so that the wrap of the tick count does not matter.
    const uint32_t elapsed = time - m_eventThen;
    // With a wait of 20, a last step at 4294967286 and a time of 5, the unsigned difference is 15
    // and the step waits; at 10 it is 20 and the step plays.
    if (elapsed < wait) return true;
    // The next wait counts from this step and not from when it was due, so late steps are not
    // caught up in a burst.
    m_eventThen = time;
    return false;
}

// If a view call made during a step leads back here, the inner call answers epsWait instead of
// playing one event inside another.
eEvPlayStat CPlaybackDriver::playEventPES() {
    if (_insideEventPlay) return epsWait;
    CFlagGuard inside(_insideEventPlay);
    return step();
}

eEvPlayStat CPlaybackDriver::analyzeYHE() {
    uint16_t inst = 0;
    bool refresh = false;
    return analyzeYHE(inst, refresh);
}

eEvPlayStat CPlaybackDriver::analyzeYHE(uint16_t& inst, bool& refresh) {
    refresh = false;
    TFlowImage* flow = doc.getActiveFlow();
    if (flow == nullptr) return epsError;
    // A stroke's samples are no codes of their own.
    const bool sample = evPacket->IfStroking();
    // The stroking state and the position are both read before EventAnalyze, which moves the
    // stream on.
    const int32_t at = evPacket->Event().Position();
    uint16_t code = 0;
    const bool goesOn = doc.EventAnalyze(*flow, *evPacket, code, refresh, nullptr, *eventStroke);
    // Within a stroke the code is not looked at, so a refusal there is an error and never the
    // regular end.
    if (sample) return goesOn ? epsContinue : epsError;
    inst = code;
    // A call that goes on without moving the read position has consumed no code and is not
    // counted.
    if (goesOn && evPacket->Event().Position() != at) countCode(eventCodeFromWord(int16_t(code)));
    if (goesOn) return epsContinue;
    return code == EP_END ? epsEnd : epsError;
}

void CPlaybackDriver::playedCounts(uint32_t& played, uint32_t& total) const {
    if (evType == evtYHE) {
        // The oldest stream tells its progress by the bytes read.
        played = uint32_t(std::max(0, evPacket->Event().Position()));
        total = uint32_t(std::max(0, evPacket->Event().Writed()));
        return;
    }
    played = doc.eventMngr()->PlayCount();
    total = doc.eventMngr()->EventCount();
}

// Plays one code or stroke sample of the oldest stream. A refused record ends a render at once,
// but with a window it takes the normal way through endPlayback with rrError.
eEvPlayStat CPlaybackDriver::stepYHE() {
    if (checkEventPlayWait(tick.nowMs())) return epsWait;
    // Taken before the step because endPlayback adds 1: with 41 steps done, a stream that ends on
    // the next reports 42.
    const uint32_t stepCount = yheSteps;
    eEvPlayStat r = analyzeYHE();
    if (r != epsError) ++yheSteps;
    if (r == epsContinue) {
        uint32_t played = 0, total = 0;
        playedCounts(played, total);
        view.updateProgress(tick.nowMs(), played, total, false);
        takeIndexImage(played, total);
        view.refreshAfterEvent(false, false, true);
    }
    TReportReason reason = rrEnd;
    if (m_eventStop) {
        // Cleared before the question, so after a "no" playback goes on and the next step does not
        // ask again.
        m_eventStop = false;
        if (view.askYesNo(kAskStopPlay)) {
            // The stroke in progress is played to its end first.
            while (r == epsContinue && evPacket->IfStroking()) r = analyzeYHE();
            // If the stream ended or failed while the stroke was completed, that result stands and
            // the reason is not rrStop.
            if (r == epsContinue) {
                r = epsEnd;
                reason = rrStop;
            }
        }
    }
    if (r == epsError) {
        if (renderMode()) {
            m_eventPlaying = false;
            if (render != nullptr) render->renderQuit(evPath, rcRenderPlayFailed, kWhyPlayFailed);
            return r;
        }
        // The stream cannot go on past a record that does not hold.
        reason = rrError;
    }
    if (r == epsEnd || r == epsError) endPlayback(r, reason, stepCount);
    return r;
}

// Checks in a fixed order: playing, stream present, render not yet reported, wait over. Only then
// is an event played, so a call that is turned away changes no count.
eEvPlayStat CPlaybackDriver::step() {
    if (!m_eventPlaying) return epsWait;
    if (evType == evtYHE) {
        if (evPacket == nullptr) return epsWait;
        if (render != nullptr && render->reported()) {
            m_eventPlaying = false;
            return epsError;
        }
        return stepYHE();
    }
    if (evPlayer == nullptr) return epsWait;
    // A render that reported already (a warning ended it) plays no further.
    if (render != nullptr && render->reported()) {
        m_eventPlaying = false;
        return epsError;
    }
    if (checkEventPlayWait(tick.nowMs())) return epsWait;
    CEventMngr& mngr = *doc.eventMngr();
    // Read before playing for the same reason as in stepYHE: 99 events played before the last one
    // are reported as step 100.
    const uint32_t stepCount = mngr.PlayCount();
    // Set anew on each step, so a change of the setting takes effect with the next event.
    evPlayer->setPlayWait(AppProfile().eventWait > 0);
    eEvPlayStat r = evPlayer->playEventSingle();
    // A player that waits normally ends the step here, but a pending stop goes on to the question
    // below, so a stream can also be stopped while it waits.
    if (r == epsWait && !m_eventStop) return r;
    if (r != epsWait) countEvent();
    if (r == epsContinue) {
        const uint32_t played = mngr.PlayCount();
        const uint32_t total = mngr.EventCount();
        view.updateProgress(tick.nowMs(), played, total, false);
        takeIndexImage(played, total);
    }
    if (r != epsWait) applyViewUpdates();
    if (render != nullptr && render->reported()) {
        // A warning of this step ended the render.
        m_eventPlaying = false;
        return epsError;
    }
    TReportReason reason = rrEnd;
    if (m_eventStop) {
        m_eventStop = false;
        if (view.askYesNo(kAskStopPlay)) {
            // The document is not left in the middle of a stroke. A stream that ends or fails on
            // the way gives its own result instead of a stop.
            const eEvPlayStat s = evPlayer->playStrokeToEnd();
            if (s == epsContinue) {
                r = epsEnd;
                reason = rrStop;
            } else {
                r = s;
            }
        }
    }
    if (r == epsError && renderMode()) {
        // A render whose playback fails ends there.
        m_eventPlaying = false;
        if (render != nullptr) render->renderQuit(evPath, rcRenderPlayFailed, kWhyPlayFailed);
        return r;
    }
    if (r == epsEnd) endPlayback(r, reason, stepCount);
    return r;
}

void CPlaybackDriver::countEvent() {
    countCode(eventCodeFromHeader(evPlayer->LastPlayEventHdr()));
}

// The code is an index into m_info, so invalid ones are dropped here along with ecNop. A full
// counter stays at its maximum rather than overflowing.
void CPlaybackDriver::countCode(TEventCode code) {
    if (code == ecNop || !isValidEventCode(int(code))) return;
    int32_t& n = m_info[size_t(code)];
    if (n < std::numeric_limits<int32_t>::max()) ++n;
}

int32_t CPlaybackDriver::indexImageSlot(uint32_t played, uint32_t total) {
    if (total == 0) return -1;
    // With 50 events, played 3 gives 400 / 500 = 0 and so slot -1, played 4 gives slot 0 and
    // played 49 gives slot 9. Short streams skip slots: with 3 events only 2, 5 and 9 are reached.
    // The 64-bit product cannot overflow.
    const uint64_t tenth = (uint64_t(played) + 1) * 100 / (uint64_t(total) * 10);
    return int32_t(std::min<uint64_t>(tenth, kIndexImageCount)) - 1;
}

sSize CPlaybackDriver::indexImageSize(const sSize& size) {
    if (size.x <= 0 || size.y <= 0) return sSize{0, 0};
    // 1920 x 1080 becomes 96 x 54, and 3000 x 10 becomes 96 x 1 instead of 96 x 0. Smaller images
    // are enlarged: 48 x 24 gives 96 x 48.
    const int64_t longer = std::max(size.x, size.y);
    return sSize{std::max(1, int32_t(int64_t(size.x) * kIndexSide / longer)),
                 std::max(1, int32_t(int64_t(size.y) * kIndexSide / longer))};
}

// The first step to reach a slot fills it; later steps of the same tenth return early. Where no
// thumbnail could be made the slot stays open, and the next step in that tenth tries again.
void CPlaybackDriver::takeIndexImage(uint32_t played, uint32_t total) {
    const int32_t slot = indexImageSlot(played, total);
    if (slot < 0 || FIndexImages[size_t(slot)] != nullptr || ((FIndexSlotsPassed >> slot) & 1u))
        return;
    const sSize sz = indexImageSize(doc.viewSize());
    if (sz.x <= 0) return;
    if (render != nullptr) {
        // Only the report shows the thumbnails, and a render shows none: the slot is passed,
        // the composed view brought up to date as for a thumbnail.
        FIndexSlotsPassed |= 1u << slot;
        if (doc.isVramDirty()) {
            doc.UpdateVRAM(false, true);
            doc.drawOptionalImage();
        }
        return;
    }
    auto img = std::make_unique<TMTC>(sz.x, sz.y);
    if (img->FPSZ().x != sz.x || img->FPSZ().y != sz.y) return;
    // Remembered because the optional image has to be drawn again only if the view is composed
    // anew here. The thumbnail is taken between the two, without the optional image.
    const bool grid = doc.isVramDirty();
    if (grid) doc.UpdateVRAM(false, true);
    const bool ok = doc.viewImage()->FilterSmallen(*img);
    // Comes before the test of ok, so the view gets its optional image back even when the
    // shrinking failed.
    if (grid) doc.drawOptionalImage();
    if (!ok) return;
    if (!doc.getVisCanvasCol()) img->convert32to24(doc.getCanvasColor());
    FIndexImages[size_t(slot)] = std::move(img);
}

// Turns the player's update flags into view calls. The layer and mask views are updated singly
// only when no full refresh is asked for.
void CPlaybackDriver::applyViewUpdates() {
    const eEvPlayUpdt u = evPlayer->PlayUpdtFlags();
    if (u.contains(updtRefresh)) {
        view.refreshAfterEvent(u.contains(updtSize), false, true);
    } else {
        if (u.contains(updtLayerWin)) view.updateLayerView();
        if (u.contains(updtSelectWin)) view.updateMaskView();
    }
    if (u.contains(updtPreview)) view.makePreview();
    if (u.contains(updtCaption)) view.updateCaption();
    if (evPlayer->isStrokeChanged()) {
        view.showPlayStroke();
        // The player keeps this flag until it is cleared, so without this the same stroke would be
        // shown again on each step.
        evPlayer->setStrokeChanged(false);
    }
    if (u.contains(updtPenShpWin) || u.contains(updtPenMtdWin)) view.showPaintParam();
}

// The report and the render outputs are made while the document is still in the stream's paint
// mode; only afterwards is the mode changed and recording begun. The playing flag falls late, so
// isPlaying() is still true while the report is shown.
void CPlaybackDriver::endPlayback(eEvPlayStat, TReportReason reason, uint32_t stepCount) {
    CEventMngr& mngr = *doc.eventMngr();
    const uint32_t now = tick.nowMs();
    uint32_t played = 0, total = 0;
    playedCounts(played, total);
    view.updateProgress(now, played, total, true);
    view.makePreview();
    TEventReportParam report;
    report.Reason = reason;
    report.FileName = doc.fileName();
    // The time since opening, pauses included; the unsigned difference holds across a wrap of the
    // tick count.
    report.Time = now - eventPlayStartTime;
    report.Step = stepCount + 1;
    if (mngr.isProtected()) mngr.stopRecording();
    report.Continue = false;
    // The report only borrows the driver's thumbnails, which the next startPlaying clears.
    report.Image = &FIndexImages;
    view.switchSmoothZoom(AppProfile().useZoomAntialias);
    if (render != nullptr) {
        if (evType == evtYHE)
            render->renderEventEnd(doc, *evPacket, m_info, evPath);
        else
            render->renderEventEnd(doc, *evPlayer, m_info, evPath, true);
    }
    if (!renderMode()) view.showReport(report);
    if (evType == evtYHE)
        doc.changePaintModePV1toPV2();
    else
        doc.startPaintModePV5();
    doc.eventBeginRecording();
    m_eventPlaying = false;
    m_eventStop = false;
    doc.setActiveObject();
    view.updateNavigator();
    view.updateLayerView();
    view.updateMaskView();
    view.setPlayMode(false);
}

// Only hands the reason to the render output. The playing flag is left for step(), which finds the
// render reported and clears it. A false answer means the warning did not concern a playing
// render.
bool CPlaybackDriver::endRenderOnWarning() {
    if (!m_eventPlaying || render == nullptr) return false;
    render->renderQuit(evPath, rcRenderPlayFailed, kWhyWarning);
    return true;
}

// ---- queries and pause ----

float CPlaybackDriver::getEventPlayProgress() const {
    if (evType == evtYHE) return evPacket == nullptr ? 0.0f : evPacket->Progress();
    if (evPlayer == nullptr) return 0;
    return evPlayer->getPlayProgress();
}

// Also true before a stream was opened, as evType starts as evtPES.
bool CPlaybackDriver::supportEventPlayPause() const {
    return evType == evtPES;
}

bool CPlaybackDriver::isEventPlayPaused() const {
    return m_eventPlaying && evPlayer != nullptr && evPlayer->isPlayPaused();
}

void CPlaybackDriver::pauseEventPlay(bool sw) {
    if (!m_eventPlaying || evType != evtPES || evPlayer == nullptr) return;
    evPlayer->setPlayPause(sw);
    view.showPaused(sw, std::string(kTextEvent) + " - " + (sw ? kTextPause : kTextPlay));
}

bool CPlaybackDriver::isEventProtected() const {
    return doc.eventMngr()->isProtected();
}

bool CPlaybackDriver::isEventRecording() const {
    return !m_eventPlaying && doc.eventMngr()->isRecording();
}

bool CPlaybackDriver::canSaveEvent() const {
    const CEventMngr& mngr = *doc.eventMngr();
    return mngr.isRecording() && !mngr.isProtected() && view.canChangeView();
}

// ---- recording and export ----

bool CPlaybackDriver::eventStopRecording(bool msg) {
    CEventMngr& mngr = *doc.eventMngr();
    if (!mngr.isRecording()) return true;
    if (msg) {
        if (!view.askOkCancel(kAskStopRecording)) return false;
        // The export has to come before stopRecording, since canSaveEvent demands a running
        // recording. Its answer is not used: recording ends even if the save dialog is cancelled.
        if (view.askYesNo(kAskSaveEvents)) exportEventDlg(false);
    }
    mngr.stopRecording();
    return true;
}

bool CPlaybackDriver::exportEventDlg(bool lock) {
    CEventMngr& mngr = *doc.eventMngr();
    if (!canSaveEvent() || mngr.isStroking()) return false;
    CAppProfile& prof = AppProfile();
    const std::string name =
        doc.fileName().empty() ? std::string() : fileStem(doc.fileName()) + ".pve";
    std::string folder;
    std::error_code ec;
    const std::string docFolder = parentFolder(doc.fileName());
    // The error code form of is_directory does not throw; a folder that cannot be checked counts
    // as missing and the setting's folder is used.
    if ((prof.FileIODir & 1) != 0 && !docFolder.empty() &&
        std::filesystem::is_directory(docFolder, ec))
        folder = docFolder;
    else
        folder = (prof.FileIODir & 2) != 0 ? prof.eventPath : prof.loadPath;
    std::string path;
    bool protect = false;
    if (!execSaveEventDialog(path, protect, name, nullptr, &folder)) return false;
    // The protected save asks for protection whatever the box says.
    lock = lock || protect;
    bool ok = false;
    if (!lock) {
        ok = saveEventFile(path, doc, true, -1, -1, true);
    } else {
        bool query = true;
        // This call doubles as the query: query comes back true when the events were protected
        // already. It starts as true, so an answer left unset would refuse the save.
        if (!mngr.setEventProtect(false, query)) {
            showWarningMsg(kMsgQueryFailed);
            return false;
        }
        if (query) {
            showWarningMsg(kMsgAlreadyProtected);
            return false;
        }
        bool dummy = false;
        // The protection is on only while the file is written and is taken off again below, so the
        // open document can still be worked on.
        if (!mngr.setEventProtect(true, dummy)) {
            showWarningMsg(kMsgProtectFailed);
            return false;
        }
        // An exception counts as a failed save here, because the protection must come off on this
        // way too.
        try {
            ok = saveEventFile(path, doc, true, -1, -1, true);
        } catch (...) {
            ok = false;
        }
        if (!mngr.setEventProtect(false, dummy)) showWarningMsg(kMsgUnprotectFailed);
    }
    // The folder is kept only after a successful save, and by bit 1 alone: with FileIODir 3 the
    // dialog may start in the document's folder, yet the choice goes to eventPath.
    if (ok) ((prof.FileIODir & 2) != 0 ? prof.eventPath : prof.loadPath) = folder;
    return ok;
}
