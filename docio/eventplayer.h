#pragma once

// The player of a document's event stream.  It plays the stream that the document's event
// manager holds (loaded from an event file or a layered image file) back into the document,
// one event per step, through the same TPaper operations the recorded commands called, with
// undo false: playback makes no undo entries and records nothing (the manager is esPlaying).
//
// The manager keeps what belongs to the stream (the play position, the event-start ring, the
// flags and the caches of the status records); the player keeps the objects of playback: the
// play pen and its renderers of engine generations 4 and 5, the pen shapes and tone patterns
// received from the stream, the texture images and colour-range data of the filters.  The
// document window (or the headless render) makes one player for the document it plays and
// calls playEventSingle from its idle handler.
//
// The packets of each group are played by the file named beside their player below.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "events/eventhdr.h"
#include "events/eventmngr.h"
#include "platform/systemtime.h"

class CColorSlotGroup;
class CPenRender;
class CPenRender5;
class CPenShapeObj;
class CToneMngr;
class IFltWindow;
class TChannel;
class TFlowImage;
class TMTC;
class TPaper;
class TStroke;

// Result of one playback step.
enum eEvPlayStat : uint8_t { epsContinue, epsWait, epsEnd, epsError };
// Result of starting playback.
enum eEvStartStat : uint8_t {
    ersOK,
    ersErrOther,
    ersErrFile,
    ersErrQuery,
    ersErrVersion,
    ersErrProtected,
};

// The view updates the packets of a step ask for (bits 0 to 7).
enum eEvPlayUpdtKind : uint8_t {
    updtRefresh,
    updtPreview,
    updtCaption,
    updtLayerWin,
    updtSelectWin,
    updtPenMtdWin,
    updtPenShpWin,
    updtSize,
};
struct eEvPlayUpdt {
    uint8_t bits = 0;
    constexpr bool contains(eEvPlayUpdtKind k) const { return (bits >> unsigned(k)) & 1u; }
    constexpr void include(eEvPlayUpdtKind k) { bits = uint8_t(bits | (1u << unsigned(k))); }
    constexpr bool empty() const { return bits == 0; }
    constexpr void clear() { bits = 0; }
    constexpr bool operator==(const eEvPlayUpdt&) const = default;
};

class CEventPlayer {
  public:
    // Plays into paper, whose event manager holds the stream; the flow image and the window
    // are those of the paper's owner (TPaper::ownerDrawWindow).  Neither is owned.
    explicit CEventPlayer(TPaper& paper);
    ~CEventPlayer();
    CEventPlayer(const CEventPlayer&) = delete;
    CEventPlayer& operator=(const CEventPlayer&) = delete;

    // ---- starting (eventplayer.cpp) ----

    // Loads the event file into the document's manager and prepares playback.
    eEvStartStat startPlaying(const std::string& path);
    // startPlaying after its loading step, for a stream the manager already holds.
    eEvStartStat startLoaded();
    // The start text of stat.
    static void getStartStatusText(eEvStartStat stat, std::string& text);

    // ---- stepping (eventplayer.cpp) ----

    eEvPlayStat playEventSingle();
    eEvPlayStat playStrokeToEnd();

    bool isPlaying() const;
    bool isPlayPaused() const;
    void setPlayPause(bool sw);
    bool isPlayWait() const;
    void setPlayWait(bool sw);
    // PlayCount x 100 / EventCount, the product in 32 bits unsigned.
    float getPlayProgress() const;
    // The stream version, and ext its event file extension.
    int32_t getPlayFileVersion(std::string& ext) const;
    // verMajor x 100 + verMinor of the played application record; 200 without one.
    int32_t getAppVersion() const;
    bool isStrokeChanged() const;
    // Sets the play pen's changed flag and answers the previous value.
    bool setStrokeChanged(bool sw);

    eEvPlayUpdt PlayUpdtFlags() const { return playUpdt; }
    SEventHdr LastPlayEventHdr() const { return playEventHdr; }
    TStroke* getPlayStroke() const { return playStroke.get(); }
    CPenRender* getPlayPenRender() const { return playPenRender.get(); }
    CPenRender5* getPlayPenRender5() const { return playPenRender5.get(); }
    CToneMngr* getPlayToneMngr() const { return playToneMngr.get(); }
    const SEvSystemTime& getInfoSysTime() const { return infoSysTime; }
    CEventMngr& manager() const { return mngr; }
    TPaper& paper() const { return ownerPaper; }

    // ---- the steps inside, public for the driver and the tests (eventplayer.cpp) ----

    // Reads and plays the packet at the play position.
    bool playPacket(SEventHdr& hdr);
    bool playStatusPackets(SEventHdr& hdr);
    eEvPlayStat playNextEvent(SEventHdr& hdr);
    bool commitPlayEvent();
    eEvPlayStat playStrokeStep();

    // ---- reading bodies (eventplayer.cpp) ----

    // len bytes at the play position into body; the position moves behind them.  False, the
    // position unchanged, when they cannot be read whole.
    bool readBody(std::vector<uint8_t>& body, uint32_t len);
    // The whole body of the packet hdr (its length from the stream's table) as readBody.
    bool readPacketBody(const SEventHdr& hdr, std::vector<uint8_t>& body);

    // ---- group players: each answers true when the body was read whole and applied ----

    // Group 0 (eventplayer_status.cpp).
    bool playStatus(uint8_t code);
    // Group 1 (eventplayer.cpp).
    bool playInfo(uint8_t code);
    // Group 2 (eventplayer_paper.cpp).
    bool playPaper(uint8_t code);
    // Group 4 (eventplayer_layer.cpp).
    bool playLayer(uint8_t code);
    // Group 5 (eventplayer_group.cpp).
    bool playLayerGroup(uint8_t code);
    // Groups 6, 10, 12, 13 (eventplayer_fill.cpp, eventplayer_select.cpp,
    // eventplayer_image.cpp, eventplayer_alpha.cpp).
    bool playFill(uint8_t code);
    bool playSelect(uint8_t code);
    bool playImage(uint8_t code);
    bool playAlpha(uint8_t code);
    // Groups 32 to 35 and 38 (eventplayer_filter.cpp).
    bool playFilter(uint8_t group, uint8_t code);

    // ---- status records (eventplayer_status.cpp) ----

    // The ramp the fills of the played stream use.
    CColorSlotGroup& getPlayGradGroup();
    // The pen shape the tool palette shows for the played pen.
    const CPenShapeObj* getPlayPenShapeObj() const;

    // ---- strokes (eventplayer_stroke.cpp) ----

    // A stroke start packet of group (16, 20 .. 24, 48, 49, 80, 81).
    bool playStrokeStart(uint8_t group, uint8_t code);
    bool startPlayStroke(uint8_t code, int32_t version);
    bool readStrokeTarget();
    bool playPointPacket(uint8_t n, bool last);
    int32_t drawStrokePoints(uint32_t first, uint32_t count);
    void endPlayStroke();

  private:
    // Makes the play objects anew; false when one cannot be made.
    bool makePlayObjects();
    // The flow image of the document window; nullptr when it has none.  The stroke
    // operations draw into the owning window themselves (their window handle is nullptr).
    TFlowImage* flowImage() const;

    TPaper& ownerPaper;
    CEventMngr& mngr;

    uint32_t playStrokeCnt = 0;  // points of the point packet already drawn
    eEvPlayUpdt playUpdt;
    SEventHdr playEventHdr;
    SEvSystemTime infoSysTime;

    std::unique_ptr<TStroke> playStroke;
    std::unique_ptr<CPenShapeObj> playPenShapeObj;
    std::unique_ptr<CPenShapeObj> playPenShapeImg;
    std::vector<std::unique_ptr<TChannel>> playPenShapeList;
    std::unique_ptr<CPenRender> playPenRender;
    std::unique_ptr<CPenRender5> playPenRender5;
    std::unique_ptr<CToneMngr> playToneMngr;
    std::unique_ptr<CColorSlotGroup> playGradGroup;
    std::unique_ptr<TMTC> playTC0;
    std::unique_ptr<TMTC> playTC1;
    std::vector<uint8_t> playColorRange;

    // ---- state of the group players, one block per file ----
    // eventplayer.cpp
  public:
    // The maps of received tone objects and pen shapes emptied, the pen shape list cleared.
    void clearReceivedObjects();
    // After the end of the played stream (esEnd): the end packet taken out again and
    // recording going on behind the played events (esRecording, isLoaded).  False, nothing
    // changed, in any other state or when the last event is not the end packet.
    bool resumeRecording();

  private:
    // The end packet was played: esEnd, then recording resumes.
    void reachEnd();
    // eventplayer_status.cpp
  public:
    // Hands the played pen method of the document's paint level to the tool palette and
    // copies its render attributes into attr and its stroke parameters into prm; at paint
    // levels other than 4 and 5 nothing happens.  map and shp are not used.
    void GetPaintParam(class CGradeMapObj* map, CPenShapeObj* shp, struct SPenRenderAttr& attr,
                       struct SStrokeParam& prm);
    // The first (0) or second (1) texture image received from the stream; nullptr when none.
    const TMTC* getPlayTexture(int n) const { return (n == 0 ? playTC0 : playTC1).get(); }

  private:
    // The players of the status records; each reads its body whole into the manager's cache
    // (setting the cache-valid flag) and applies it.
    bool playAppStat();
    bool playTargetObj();
    bool playEvFlags();
    bool playGradRamp();
    // The pen shape records (48, 52, 53 of generation 4; 64, 66, 67 of generation 5) and the
    // render records (56, 57; 68, 69).
    bool playPenShapeData(uint8_t code);
    bool playPenRenderRec(uint8_t code);
    // gen is 4 or 5.
    bool playStrokeParam(int gen);
    bool playFontText();
    bool playColorRangeData();
    // The tone and pen shape objects (eventplayer_status_obj.cpp).
    bool playToneObj();
    bool playToneID();
    bool playPenShapeObjRec(int gen);
    bool playPenShapeID(int gen);
    // The play shape image rebuilt from the channel at index of the play shape list, with the
    // stream's serial as its id and the zoom; false when it cannot be made.
    bool rebuildPlayShapeImage(uint32_t index, uint32_t serial, int32_t zoom);
    bool playTexture(uint8_t code);
    // eventplayer_paper.cpp, eventplayer_layer.cpp, eventplayer_group.cpp
    // A layer index of a packet naming a layer of the played document.
    bool packetLayerIndex(uint16_t raw, int32_t& idx) const;
    // A mask index of a packet: 0xFFFF (a recorded -1) the current mask, else a mask of the
    // played document.
    bool packetMaskIndex(uint16_t raw, int32_t& midx) const;
    // The layer of the cached target record made active when it is another one.
    void activateTargetLayer();
    // The play pen's and the active layer's mask protection := sw.
    void setPlayMaskProtection(bool sw);
    // The layer attribute record of codes 16-18, 20, 21, 52, 53 (body as read).
    bool playLayerAttr(uint8_t code, const std::vector<uint8_t>& body);
    // Codes 0, 1 of group 5: the head checked before the position moves, then the tables.
    bool playGroupInOut(uint8_t code);
    // eventplayer_fill.cpp, eventplayer_select.cpp, eventplayer_image.cpp, eventplayer_alpha.cpp
    // eventplayer_filter.cpp
    // Group 38 after its head was checked and its data read.
    bool playFilterComplex(uint8_t code, IFltWindow& window, int32_t idx, bool protect,
                           const SEvFilterComplex& head, const std::vector<uint8_t>& data);
    // The floor filter with the received textures (playFilter frees them afterwards); a
    // texture that was not received is stood in for by a substitute.
    bool playFloorFilter(IFltWindow& window, int32_t idx, const SEvFilterComplex& head,
                         const std::vector<uint8_t>& data);
    // The floor's stand-in texture: with floor version 0 a copy of layer idx, else the filter's
    // rectangle of the flow image scaled to kFloorSubstituteSide squared; nullptr when it
    // cannot be made.
    std::unique_ptr<TMTC> makeFloorSubstitute(int32_t idx, uint8_t version) const;
    static constexpr int32_t kFloorSubstituteSide = 256;
    // eventplayer_stroke.cpp
  public:
    // The paint level and the begin of the old levels that a stroke of engine version plays
    // with: version 5 and above level 5, 4 level 4, below it level 2, where versions below 2
    // and streams of program version 222 and older begin with EventStrokeBeginOld.
    static ePaintLevel strokePaintLevel(int32_t version);
    static bool beginsStrokeOld(int32_t version, int32_t appVersion);

  private:
    // The figure's point correction: the managers' settings kept (unless a figure whose start
    // failed kept them already), then correction off on the manager in use; at the figure's
    // end the kept settings given back.
    void saveShapeSettings();
    void switchShapeCorrection();
    void restoreShapeSettings();
    bool shapeSaved = false;
    uint8_t savedCorrection = 0;   // eCorrectType of the level-4 manager
    uint8_t savedInterpolate = 0;  // eInterpolateType of the level-5 manager
    int32_t savedSmooth = 0;       // smoothing level of the level-5 manager
};
