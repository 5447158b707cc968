// The main window's side of playback: the event open command, the step of the oldest
// edition's stream, the rate-limited refreshes of the palette's views and progress, and the
// event commands of the menu with their enabling.

#include <cstdio>
#include <memory>

#include "base/appprofile.h"
#include "base/filedialog.h"
#include "base/fileformattype.h"
#include "base/runmode.h"
#include "base/warningbox.h"
#include "docio/eventplayer.h"
#include "document/paper.h"
#include "events/eventpacket.h"
#include "paint/stroke.h"
#include "palette/toolformstate.h"
#include "platform/tickclock.h"
#include "shell/drawwindowcore.h"
#include "shell/mainformcore.h"
#include "shell/playbackdriver.h"

// Also shown when the format is known but the loader returned no window.
const char* const kMsgNotEventFile = "イベントファイルとして開くことができません!";
const char* const kMsgPlayEnded = "イベントの再生が終了しました";
const char* const kMsgPlayStopped = "イベントの再生を中断しました";
const char* const kEventSiteName = "Pensora Gallery";
// The %s takes kEventSiteName. The text warns that a guarded file can neither be appended to nor
// uploaded later, and asks whether to go on.
const char* const kFmtAskGuard =
    "保護をすると後でイベントに追記できなくなります。\rまた %s "
    "にアップロードする事もできません。\rよろしいですか?";

namespace {

// The least time between two refreshes of the palette's views, and since the last stroke
// before they are refreshed; the same in network mode; between two progress reports.
constexpr uint32_t kPreviewMs = 500;
constexpr uint32_t kNetworkMs = 1000;
constexpr uint32_t kCaptionMs = 1000;

// The waits the ten speed entries set.
constexpr int32_t kEventWaits[10] = {0, 1, 4, 8, 16, 32, 64, 128, 256, 512};

}  // namespace

// A clock set in m_clock takes the place of the platform's, and the time limits in this code are
// measured through this method.
platform::ITickClock& CMainFormCore::clock() const {
    return m_clock != nullptr ? *m_clock : platform::tickClock();
}

// ---- opening ----

CDrawWindowCore* CMainFormCore::openEventDialog() {
    if (!canAcceptOpenFile()) return nullptr;
    CAppProfile& p = AppProfile();
    // With separate folders the event files keep a folder of their own.
    std::string& folder = (p.FileIODir & 2) != 0 ? p.eventPath : p.loadPath;
    std::string path;
    bool paused = false;
    // The folder is a reference into the profile, so what the dialog writes through the pointer
    // lands in the setting itself.
    if (!execOpenEventDialog(path, paused, std::string(), &p.eventLoadExtIdx, &folder))
        return nullptr;
    if (!fileExistsOrWarn(path, true)) return nullptr;
    CDrawWindowCore* w = nullptr;
    // The type found for the file, not its name alone, picks the loader. An unknown type leaves w
    // null and ends in the same warning as a failed load.
    switch (getFileFormatType(path)) {
        case frmtYHE:
            w = openLegacyEvent(path);
            break;
        case frmtPES:
        case frmtPE3:
        case frmtPE4:
        case frmtPE5:
            w = openEventFile(path);
            // The paused choice is applied after loading, because the driver that takes it belongs
            // to the new window.
            if (w != nullptr && paused && w->driver() != nullptr) w->driver()->pauseEventPlay(true);
            break;
        default:
            break;
    }
    if (w == nullptr) {
        showWarningMsg(kMsgNotEventFile);
        return nullptr;
    }
    // The first report: nothing of 100 played yet.
    updateEventPlayCaption(*w, clock().nowMs(), 100, 0);
    return w;
}

CDrawWindowCore* CMainFormCore::openLegacyEvent(const std::string& path) {
    return loadEventFile(path, true);
}

CDrawWindowCore* CMainFormCore::openEventFile(const std::string& path) {
    return loadEventFile(path, false);
}

// ---- stepping ----

void CMainFormCore::playbackStep(CDrawWindowCore& w) {
    CPlaybackDriver* d = w.driver();
    if (d == nullptr || !w.eventPlaying()) return;
    // The legacy stream has its own step, which also does its own progress report and ending, so
    // nothing below may run for it.
    if (d->eventType() == evtYHE) {
        playLegacyStep(w);
        return;
    }
    w.playStep();
    // The window's step reports its progress here, at most once a second.
    updateEventPlayCaption(w, clock().nowMs(), w.total(), w.played());
    // The step may have ended the playback, and the player with it.
    d = w.driver();
    if (d != nullptr && d->player() != nullptr && d->player()->getPlayStroke() != nullptr)
        showPlayColor(*d->player()->getPlayStroke());
}

void CMainFormCore::showPlayColor(const TStroke& played) {
    // m_thenColor holds the drawing color last sent to the palette. A step with the same color
    // sends nothing, and the background color goes along only when the drawing color differs.
    if (played.getDrawColor() == m_thenColor) return;
    m_palette->SetPlayColor(played.getDrawColor(), played.getBgColor());
    m_thenColor = played.getDrawColor();
}

void CMainFormCore::playLegacyStep(CDrawWindowCore& w) {
    CPlaybackDriver* d = w.driver();
    if (d == nullptr || d->eventType() != evtYHE || !d->isPlaying()) return;
    TEventPacket& packet = *d->legacyPacket();
    TStroke& stroke = *d->legacyStroke();
    const uint32_t now = clock().nowMs();
    // A call that comes during the wait leaves before the count and the caption are touched, so
    // waiting does not look like progress.
    if (d->checkEventPlayWait(now)) return;
    // Counted before the event is played and only outside a stroke, so the packets that continue a
    // stroke add nothing and a long stroke counts once.
    if (!packet.IfStroking()) ++d->legacyCount();
    // A negative event number is raised to 0 before the cast, since -1 would become 4294967295 as
    // an unsigned total.
    updateEventPlayCaption(w, now, uint32_t(std::max(packet.EventNum(), 0)), d->legacyCount());
    uint16_t inst = EP_END;
    bool refresh = false;
    const bool goesOn = d->playLegacyEvent(inst, refresh);
    if (refresh) w.refreshAfterEvent(false, false, true);
    // The codes up to EP_STROKE_PEN + 3 are handled as strokes. The palette takes the stroke's
    // settings only when m_changed is set, and clearing the flag keeps the following packets from
    // sending them again.
    if (inst <= EP_STROKE_PEN + 3) {
        if (stroke.m_changed) {
            m_palette->SetPlayStroke();
            stroke.SetChanged(false);
        }
        showPlayColor(stroke);
    } else if (inst == EP_LAYER_ACTIVE) {
        m_palette->UpdateLayerView();
    }
    // The end of the stream is looked at before a requested stop, so a stop asked for during the
    // last event is still reported as a normal end.
    if (!goesOn) {
        // The driver has to stop playing before endLegacyStep, whose call of playStep relies on
        // that to finish the window's playback.
        d->endLegacyPlay();
        endLegacyStep(w, kMsgPlayEnded);
        return;
    }
    // A stop waits for the stroke in progress to end.
    if (d->stopRequested() && !packet.IfStroking()) {
        d->cutLegacyPlay();
        endLegacyStep(w, kMsgPlayStopped);
    }
}

void CMainFormCore::endLegacyStep(CDrawWindowCore& w, const char* message) {
    // The window finishes its playback (the driver no longer plays) and shows the document.
    w.playStep();
    UpdateEnable();
    // In render mode the playback ends without a message, but the palette still leaves its play
    // mode.
    if (!renderMode()) showInformation(message);
    m_palette->SetPlayMode(false);
}

// ---- the palette's refreshes ----

void CMainFormCore::refreshPreview(CDrawWindowCore* w) {
    const uint32_t now = clock().nowMs();
    // The unsigned difference stays right when the tick count wraps: now = 100 after 4294967000
    // gives 396, which is still too early for a refresh.
    if (now - m_thenPreview <= kPreviewMs) return;
    // The time is noted before the window is looked at, so a call that finds nothing to refresh
    // also starts a new interval.
    m_thenPreview = now;
    if (w == nullptr || !w->canChangeView()) return;
    const TPaperMode mode = w->paper().state().m_paperMode;
    if (mode == PM_NORMAL) {
        // Playback refreshes the views even while it draws. Without playback the user's last
        // stroke must be more than kPreviewMs old, so that the refresh does not disturb drawing.
        if (w->eventPlaying() || now - m_lastStroke > kPreviewMs) {
            m_palette->UpdateNavigator();
            m_palette->UpdateLayerView();
            m_palette->UpdateMaskView();
        }
    } else if (mode == PM_NETWORK) {
        // Here playback makes no exception, the pause after a stroke is longer, and the mask view
        // is not refreshed.
        if (now - m_lastStroke > kNetworkMs) {
            m_palette->UpdateNavigator();
            m_palette->UpdateLayerView();
        }
    }
}

bool CMainFormCore::updateEventPlayCaption(CDrawWindowCore& w, uint32_t time, uint32_t count,
                                           uint32_t position) {
    // A report exactly kCaptionMs after the last one is still too early. False means that nothing
    // was reported and the time was left alone.
    if (time - eventCapTime <= kCaptionMs) return false;
    // During a menu loop the palette is not touched, yet the interval starts again and the result
    // is true, as if it had been reported.
    if (!bMenuLoop) {
        const CPlaybackDriver* d = w.driver();
        m_palette->SetPlayProgress(position, count, d != nullptr ? d->playStartTime() : time);
    }
    eventCapTime = time;
    return true;
}

// ---- the event commands ----

CPlaybackDriver& CMainFormCore::driverOf(CDrawWindowCore& w,
                                         std::unique_ptr<CPlaybackDriver>& scratch) const {
    if (w.driver() != nullptr) return *w.driver();
    // A window without a driver gets a temporary one owned by the caller's scratch pointer, so the
    // returned reference is good only while scratch lives. Callers declare scratch before the call
    // and do not keep the reference.
    scratch = std::make_unique<CPlaybackDriver>(w.paper(), w, clock(), nullptr);
    return *scratch;
}

int32_t CMainFormCore::eventWaitOf(int32_t index) {
    // Index 4 gives a wait of 16. An index outside the ten entries gives 0, which is no wait.
    return index >= 0 && index < 10 ? kEventWaits[index] : 0;
}

// Maps a wait back to the menu entry to mark, rounding values between two entries up: 3 gives mark
// 2, the entry for 4. Waits above 16 share mark 5, so 32 and 512 look the same.
int32_t CMainFormCore::eventWaitMark(int32_t wait) {
    if (wait < 1) return 0;
    if (wait == 1) return 1;
    if (wait <= 4) return 2;
    if (wait <= 8) return 3;
    if (wait <= 16) return 4;
    return 5;
}

SEventCommands CMainFormCore::eventCommands() const {
    SEventCommands c;
    CDrawWindowCore* w = AC();
    // No window counts as no transform, so opening and the wait setting stay available without a
    // document.
    const bool noTransform = w == nullptr || w->paper().freeTransformer() == nullptr;
    c.open = canAcceptFileCmd() && noTransform;
    c.wait = noTransform;
    c.waitMark = eventWaitMark(AppProfile().eventWait);
    // A document whose recorder could not be made has no event commands.
    if (w == nullptr || w->paper().eventMngr() == nullptr) return c;
    std::unique_ptr<CPlaybackDriver> scratch;
    const CPlaybackDriver& d = driverOf(*w, scratch);
    // Both the window and its driver must say that they play; the temporary driver of a window
    // without one is asked in the same way.
    const bool plays = w->eventPlaying() && d.isPlaying();
    c.saveAs = d.canSaveEvent();
    c.recStop = d.isEventRecording() && w->canChangeView() && noTransform;
    c.stop = plays && noTransform;
    c.pause = plays && d.supportEventPlayPause() && noTransform;
    c.paused = d.isEventPlayPaused();
    return c;
}

void CMainFormCore::actEventSaveAs() {
    CDrawWindowCore* w = AC();
    // The enabling is worked out again at execution, so the command does nothing when its menu
    // entry would be off, however it was reached.
    if (w == nullptr || !eventCommands().saveAs) return;
    std::unique_ptr<CPlaybackDriver> scratch;
    driverOf(*w, scratch).exportEventDlg(false);
}

void CMainFormCore::actFileSaveEventGuardExecute() {
    CDrawWindowCore* w = AC();
    if (w == nullptr || !eventCommands().saveAs) return;
    char text[512];
    std::snprintf(text, sizeof text, kFmtAskGuard, kEventSiteName);
    // Any answer but yes leaves before a driver is made, so nothing is exported.
    if (askConfirm(text, mbYes | mbNo) != mrYes) return;
    std::unique_ptr<CPlaybackDriver> scratch;
    driverOf(*w, scratch).exportEventDlg(true);
}

void CMainFormCore::actEventRecStop() {
    CDrawWindowCore* w = AC();
    if (w == nullptr || !eventCommands().recStop) return;
    std::unique_ptr<CPlaybackDriver> scratch;
    driverOf(*w, scratch).eventStopRecording(true);
}

void CMainFormCore::actEventStop() {
    CDrawWindowCore* w = AC();
    // This only leaves a request. The legacy step acts on it once no stroke is in progress, so the
    // stop can come some steps later.
    if (w != nullptr && w->driver() != nullptr && eventCommands().stop) w->driver()->requestStop();
}

void CMainFormCore::actEventPause() {
    CDrawWindowCore* w = AC();
    if (w == nullptr || !eventCommands().pause) return;
    // One command both pauses and resumes, by passing the opposite of the present state.
    w->driver()->pauseEventPlay(!w->driver()->isEventPlayPaused());
}

void CMainFormCore::actEventPlayResumeExecute() {
    CDrawWindowCore* w = AC();
    // Unlike the pause command this one never pauses: a playback that is already running is left
    // as it is.
    if (w != nullptr && w->driver() != nullptr && w->driver()->isEventPlayPaused())
        w->driver()->pauseEventPlay(false);
}

void CMainFormCore::actEventStep() {
    CDrawWindowCore* w = AC();
    if (w == nullptr || !eventCommands().pause) return;
    // The pause is lifted for a single step and then put back, which makes the playback advance by
    // one step for each command.
    w->driver()->pauseEventPlay(false);
    playbackStep(*w);
    // The step may have ended the playback (and the window's driver with it).
    if (w->driver() != nullptr && w->driver()->isPlaying()) w->driver()->pauseEventPlay(true);
    UpdateEnable();
}

void CMainFormCore::actEventWait(int32_t index) {
    if (!eventCommands().wait) return;
    // The wait goes into the profile, where eventCommands reads it again for the menu mark.
    AppProfile().eventWait = eventWaitOf(index);
}
