#pragma once

// The document window's playback side: opening an event file for playback, the step with its
// wait, the counting of the played event kinds, the ten index thumbnails and the view updates,
// pause and stop, the end of playback with its report and, in batch render mode, the render
// outputs; also the queries on the event state, the end of recording and the export of the
// recorded events.  It runs with a window (through IPlaybackView) and without one.
//
// Times are the tick clock's milliseconds; only their differences are compared.

#include <cstdint>
#include <memory>
#include <string>

#include "base/records.h"
#include "base/warningbox.h"
#include "docio/eventplayer.h"
#include "events/eventcode.h"
#include "shell/eventreport.h"

class CRenderOutput;
class IPlaybackView;
class TEventPacket;
class TPaper;
class TStroke;

namespace platform {
class ITickClock;
}

// The kind of the played stream.
enum TEventType : uint8_t { evtYHE, evtPES };

class CPlaybackDriver final : public IRenderWarningSink {
  public:
    // None is owned.  render is the batch render's output (nullptr outside render mode).
    CPlaybackDriver(TPaper& paper, IPlaybackView& view, platform::ITickClock& clock,
                    CRenderOutput* render);
    ~CPlaybackDriver() override;
    CPlaybackDriver(const CPlaybackDriver&) = delete;
    CPlaybackDriver& operator=(const CPlaybackDriver&) = delete;

    // Loads the oldest edition's event stream fname and starts playing it: its first packet
    // is played at once.  A protected stream in render mode ends the render with 11 and
    // answers true without playing.
    bool openYHE(const std::string& fname);
    // Loads the event file fname into the document and starts playing it.
    bool openPES(const std::string& fname);
    // The same for a stream the document's manager holds already (loaded from fname).
    bool openLoadedPES(const std::string& fname);

    // One playback step.
    eEvPlayStat playEventPES();
    // True while the next step must wait, at the tick time.
    bool checkEventPlayWait(uint32_t time);

    // 0..100 per cent of the playing stream.
    float getEventPlayProgress() const;
    bool supportEventPlayPause() const;
    bool isEventPlayPaused() const;
    void pauseEventPlay(bool sw);
    bool isEventProtected() const;
    bool isEventRecording() const;
    bool canSaveEvent() const;
    // Stops recording, asking first when msg; false when the user declined.
    bool eventStopRecording(bool msg);
    // Saves the recorded events to a file the user chooses, protected when lock.
    bool exportEventDlg(bool lock);

    // The user asked to stop; the next step asks for confirmation.
    void requestStop() { m_eventStop = true; }

    // A warning in render mode while playing ends the render with 10 and the playback.
    bool endRenderOnWarning() override;

    bool isPlaying() const { return m_eventPlaying; }
    TEventType eventType() const { return evType; }
    const std::string& eventPath() const { return evPath; }
    const TEventCodeCount& info() const { return m_info; }
    // The thumbnails of the played stream; none in a render (nothing shows them there).
    const TIndexImages& indexImages() const { return FIndexImages; }
    // The thumbnail slot of the step that brought the played count to played of total events:
    // (played + 1) x 100 div (total x 10), at most 10, less 1; -1 for none (also total 0).
    static int32_t indexImageSlot(uint32_t played, uint32_t total);
    // A thumbnail's size: 96 on the longer side of size, the other side x 96 div the longer
    // (at least 1); 0 x 0 for an empty size.
    static sSize indexImageSize(const sSize& size);

    // The player of the open stream; nullptr before one was opened.
    CEventPlayer* player() const { return evPlayer.get(); }

    // ---- the oldest stream, stepped by the main window (playbackdriver_legacy.cpp) ----
    // One code of the oldest stream played into the document with the playback pen state:
    // whether playing goes on (it no longer plays when not); inst the code played (left as it
    // was while a stroke hands out its samples), refresh whether the view must be refreshed.
    // The code's event kind is counted.
    bool playLegacyEvent(uint16_t& inst, bool& refresh);
    // The oldest stream played to its end: its last mode closed, the document back in normal
    // mode, every layer's thumbnail renewed, the document moved up from paint level 0 to 1 and
    // the render outputs written (in render mode).
    void endLegacyPlay();
    // A stop: the stream cut at its read position (the events not played are dropped), the
    // playing ended and the document moved up from paint level 0 to 1.
    void cutLegacyPlay();
    TEventPacket* legacyPacket() const { return evPacket.get(); }
    // The playback pen state of the oldest stream; nullptr before one was opened.
    TStroke* legacyStroke() const { return eventStroke.get(); }
    // The steps of the oldest stream played outside strokes.
    uint32_t& legacyCount() { return yheSteps; }
    uint32_t playStartTime() const { return eventPlayStartTime; }
    bool stopRequested() const { return m_eventStop; }

  private:
    bool finishOpen(const std::string& fname, eEvStartStat r);
    eEvPlayStat step();
    eEvPlayStat stepYHE();
    // One code of the oldest stream: continue, end (the end code) or error.  Its event kind
    // is counted; inst the code (left as it was for a stroke's sample).
    eEvPlayStat analyzeYHE();
    eEvPlayStat analyzeYHE(uint16_t& inst, bool& refresh);
    // Played and total of the open stream, for the progress display and the thumbnails.
    void playedCounts(uint32_t& played, uint32_t& total) const;
    // The playback just opened: counters, index images and times started afresh.
    void startPlaying(const std::string& fname, TEventType type);
    // The render ended with code, for the reason why, when there is one; false.
    bool failOpen(const std::string& fname, int32_t code, const std::string& why);
    void countEvent();
    void countCode(TEventCode code);
    void takeIndexImage(uint32_t played, uint32_t total);
    void applyViewUpdates();
    void endPlayback(eEvPlayStat r, TReportReason reason, uint32_t stepCount);

    TPaper& doc;
    IPlaybackView& view;
    platform::ITickClock& tick;
    CRenderOutput* render;
    std::unique_ptr<CEventPlayer> evPlayer;
    std::unique_ptr<TEventPacket> evPacket;
    std::unique_ptr<TStroke> eventStroke;
    uint32_t yheSteps = 0;
    IRenderWarningSink* oldSink = nullptr;

    TEventType evType = evtPES;
    bool m_eventPlaying = false;
    bool m_eventStop = false;
    bool _insideEventPlay = false;
    uint32_t m_eventThen = 0;
    uint32_t eventPlayStartTime = 0;
    TEventCodeCount m_info{};
    TIndexImages FIndexImages;
    // The slots a render passed without a thumbnail (bit n for slot n).
    uint32_t FIndexSlotsPassed = 0;
    std::string evPath;
};
