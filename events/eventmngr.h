#pragma once

// The event manager of one document: it records every change of the document into its event
// stream (events/eventstream.h) and plays such a stream back.  The manager owns the stream and
// keeps what belongs to recording and playing: the status, the flags (one cache-valid flag per
// status record, the recorder's and the player's state), the caches of the status records and
// the maps of the objects already in the stream.  The stream's operations that others call are
// forwarded; those that take events out of the stream also clear the caches of the status
// records in them.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "base/records.h"
#include "base/stream.h"
#include "events/docstate.h"
#include "events/eventfltrecords.h"
#include "events/eventhdr.h"
#include "events/eventstream.h"
#include "events/layeredimagefile.h"
#include "events/paintstate.h"
#include "events/statusrecords.h"
#include "foundation/layermode.h"
#include "foundation/mapdd.h"
#include "foundation/strokedata.h"
#include "platform/systemtime.h"

class TChannel;
class TMTC;
class TPaper;

// State of the manager.
enum eEvStat : uint8_t { esNothing, esRecording, esPlaying, esEnd };

// One-bit flags of the manager: one cache-valid flag per status record, then the recorder's and
// the player's state flags, then the stream's own.
enum eEvEnbF : uint8_t {
    enbAppStat,
    enbPaperColor,
    enbBgColor,
    enbGradPos,
    enbGradType,
    enbTrgtObj,
    enbEvFlags,
    enbPenFlags,
    enbPenAttr,
    enbPenSize,
    enbPenEffect,
    enbFontAttr,
    enbFontText,
    enbToneObj,
    enbGradGroup,
    enbPen4Map,
    enbPen4Color,
    enbPen4Param,
    enbPen4Attr,
    enbPen4ShapeID,
    enbPen4RenderMode,
    enbPen4RenderParam,
    enbPen4RenderOpt,
    enbPen4StrokeParam,
    enbPen5Map,
    enbPen5Color,
    enbPen5Param,
    enbPen5Attr,
    enbPen5ShapeID,
    enbPen5RenderMode,
    enbPen5RenderParam,
    enbPen5RenderOpt,
    enbPen5StrokeParam,
    // recorder: a stroke is being recorded
    enbStroking,
    // player
    enbPlayWait,
    enbPlayPause,
    enbPlaying,
    enbPlayEnding,
    enbPlayStroke,
    enbPlayStrokeWait,
    enbPlayStrokeEnd,
    enbPlayShape,
    // the stream is broken (a write could not be completed or undone); it must not be added to
    // nor saved as a valid event file until it is cleared
    enbStreamBroken,
};
inline constexpr int cEvEnbFCount = enbStreamBroken + 1;

// A set of eEvEnbF flags.
struct bEvEnbF {
    uint64_t bits = 0;

    constexpr bEvEnbF() = default;
    constexpr bEvEnbF(std::initializer_list<eEvEnbF> flags) {
        for (eEvEnbF f : flags) bits |= bit(f);
    }
    static constexpr uint64_t bit(eEvEnbF f) { return uint64_t(1) << unsigned(f); }

    constexpr bool contains(eEvEnbF f) const { return (bits & bit(f)) != 0; }
    constexpr void include(eEvEnbF f) { bits |= bit(f); }
    constexpr void exclude(eEvEnbF f) { bits &= ~bit(f); }
    constexpr bool empty() const { return bits == 0; }
    constexpr bEvEnbF operator|(bEvEnbF o) const { return fromBits(bits | o.bits); }
    constexpr bEvEnbF operator&(bEvEnbF o) const { return fromBits(bits & o.bits); }
    constexpr bEvEnbF operator-(bEvEnbF o) const { return fromBits(bits & ~o.bits); }
    constexpr bool operator==(const bEvEnbF&) const = default;

  private:
    static constexpr bEvEnbF fromBits(uint64_t b) {
        bEvEnbF s;
        s.bits = b;
        return s;
    }
};

// The cache-valid flag of a status record (group 0) code.  True with hasFlag false for the
// codes that have no cache (128, 129: texture images; 136: colour-range data); false for a code
// that is not a status record.
bool eventStatusCacheFlag(uint8_t code, eEvEnbF& flag, bool& hasFlag);

// Layer and mask (selection) a stroke draws on, as its start packet stores them.
struct SEvStrokeTarget {
    uint16_t layer = 0;
    uint16_t select = 0;
};

// The 50-byte head of a filter packet with a parameter block (group 38): allLen bytes of
// parameters follow it.
struct SEvFilterComplex {
    uint16_t layer = 0;
    uint16_t select = 0;
    uint16_t allLen = 0;  // bytes of data that follow
    uint16_t count = 0;
    uint16_t eachLen = 0;
    uint32_t resv0 = 0;
    uint32_t resv1 = 0;
    LDATA data[8];
};
inline constexpr uint32_t cEvFilterComplexBytes = 50;
// Clears fc and sets layer, select, count, eachLen and allLen = count x eachLen (16-bit).
void initEvFilterComplex(SEvFilterComplex& fc, uint16_t layer, uint16_t select, uint16_t count,
                         uint16_t eachLen);

// The recording time in UTC, as the platform clock gives it.
using SEvSystemTime = platform::SYSTEMTIME;
// Where the recorder takes the time of a recording's begin from.
using FnEvSystemTime = SEvSystemTime (*)();
// The system clock's present time in UTC.
SEvSystemTime evSystemTimeNow();

class CEventMngr : private IEvStatusDrop {
  public:
    // owner is not owned.  mlen and usz size the stream (CEventStream).
    CEventMngr(TPaper* owner, uint32_t mlen, uint32_t usz);
    ~CEventMngr() override;
    CEventMngr(const CEventMngr&) = delete;
    CEventMngr& operator=(const CEventMngr&) = delete;

    // ---- state ----

    bool isInitOK() const { return stream.isInitOK(); }
    bool isActive() const { return stream.isActive(); }
    bool canRecord() const { return curStatus == esRecording; }
    bool isRecording() const { return isActive() && canRecord(); }

    // The stream cleared (CEventStream::clearStream); then every flag is cleared (caches
    // invalid, stream no longer broken), the maps of objects in the stream are emptied and the
    // status becomes esNothing.  False, with nothing changed, when the stream refuses.
    bool clearStream();
    // clearStream, then the stream restarted (ring emptied, one segment).
    bool restart();

    // ---- the stream ----

    int32_t getSegCount() const { return stream.getSegCount(); }
    uint32_t getDataSegCount() const { return stream.getDataSegCount(); }
    uint32_t getMaxStreamLength() const { return stream.getMaxStreamLength(); }
    void setMaxStreamLength(uint64_t len) { stream.setMaxStreamLength(len); }

    // Raw writes at the stream; the recorder's own writes go through the write protocol below.
    uint32_t writeDataEx(uint32_t dst, const void* src, uint32_t len) {
        return stream.writeDataEx(dst, src, len);
    }
    uint32_t writeDataEx(const void* src, uint32_t len) { return stream.writeDataEx(src, len); }
    uint32_t readAt(uint32_t pos, void* dst, uint32_t len) const {
        return stream.readAt(pos, dst, len);
    }
    uint32_t readChunked(uint32_t pos, void* dst, uint32_t len) const {
        return stream.readChunked(pos, dst, len);
    }
    uint32_t saveData(TStream& fio, uint32_t ofs, uint32_t len) const {
        return stream.saveData(fio, ofs, len);
    }
    uint32_t saveDataAll(TStream& fio) const { return stream.saveDataAll(fio); }
    // clearStream, then the stream loaded (CEventStream::loadData); 0 when the clearing fails.
    uint32_t loadData(TStream& fio, uint32_t len, uint32_t cnt);
    bool setupPlayPos(uint32_t len, uint32_t cnt) { return stream.setupPlayPos(len, cnt); }
    uint32_t getPlayTopPos() const { return stream.getPlayTopPos(); }
    void setPlayTopPos(uint32_t pos) { stream.setPlayTopPos(pos); }
    uint32_t getPlayEventTop() const { return stream.getPlayEventTop(); }
    bool commitPlayEvent() { return stream.commitPlayEvent(); }

    int64_t getBodyLength(const SEventHdr& hdr, uint32_t pos) const {
        return stream.getBodyLength(hdr, pos);
    }
    bool findEventHeader(SEventHdr& hdr) const { return stream.findEventHeader(hdr); }

    // ---- events, undo and redo ----

    bool commitEvent() { return stream.commitEvent(); }
    int32_t getUndoCnt() const { return stream.getUndoCnt(); }
    int32_t getRedoCnt() const { return stream.getRedoCnt(); }
    // Undo and removal invalidate the status records of the event they take out.
    bool undoEvent() { return stream.undoEvent(); }
    bool redoEvent() { return stream.redoEvent(); }
    bool clearUndo() { return stream.clearUndo(); }
    bool clearRedo() { return stream.clearRedo(); }
    bool changeBufSize(uint32_t bk, uint32_t fr) { return stream.changeBufSize(bk, fr); }
    bool removeLastEvent() { return stream.removeLastEvent(); }

    // ---- walkers ----

    // Clears the cache-valid flag of every status record in pos .. pos + len and forgets the
    // tone and pen shape objects written there.  False at a failed read, an invalid packet, a
    // packet running past the range or an unknown status code.
    bool invalidateStatus(uint32_t pos, uint32_t len) { return stream.invalidateStatus(pos, len); }
    bool walkEventFlags(bool sw, bool& query, uint16_t mask) {
        return stream.walkEventFlags(sw, query, mask);
    }
    bool setEventProtect(bool sw, bool& query) { return stream.setEventProtect(sw, query); }

    // ---- flags ----

    bool isEnbStat(eEvEnbF f) const { return evEnbStat.contains(f); }
    void setEnbStat(eEvEnbF f, bool sw);
    const bEvEnbF& getEnbStat() const { return evEnbStat; }
    // Clears the flags of dis and answers the previous set.
    bEvEnbF disableEnbStat(bEvEnbF dis);
    // A broken stream is never added to nor saved as a valid event file; clearStream mends it.
    void markStreamBroken() { evEnbStat.include(enbStreamBroken); }
    bool isStreamBroken() const { return evEnbStat.contains(enbStreamBroken); }

    // ---- properties ----

    eEvStat Status() const { return curStatus; }
    bool isLoaded() const { return fileLoaded; }
    bool isProtected() const { return fileProtected; }
    uint8_t getFileVersion() const { return stream.getFileVersion(); }
    void setFileVersion(uint8_t v) { stream.setFileVersion(v); }
    uint16_t FileFlags() const { return stream.FileFlags(); }
    void setFileFlags(uint16_t v) { stream.setFileFlags(v); }
    uint32_t EventCount() const { return stream.EventCount(); }
    uint32_t PlayCount() const { return stream.PlayCount(); }
    uint32_t DataLength() const { return stream.DataLength(); }
    TPaper* PaperObj() const { return ownerPaper; }
    uint32_t getUnitLength() const { return stream.getUnitLength(); }
    uint32_t getCurLength() const { return stream.getCurLength(); }
    uint32_t getLimitLength() const { return stream.getLimitLength(); }
    uint32_t getTopEventPos() const { return stream.getTopEventPos(); }
    // Serials of the tone and pen shape objects already in the stream.
    CMapDD& getMapToneObj() { return mapToneObj; }
    CMapDD& getMapPenShapeObj() { return mapPenShapeObj; }

    // ---- recorder ----

    // Recording operations answer true when their packet was written.  While the status is
    // esNothing they write nothing and answer true; while it is esEnd or esPlaying they write
    // nothing and only pushEventBegin, pushEventCreatePaper and pushEventCreatePaperEx answer
    // true.  An operation with a code outside its table writes nothing and answers false in
    // every status.  A write that cannot be completed (memory exhausted, an exception) drops
    // the event being built, shows the warning once, stops recording and marks the stream
    // broken: from then on every operation answers false and the stream cannot be saved
    // (canSaveStream) until it is cleared.

    // ---- life cycle ----

    // Needs isInitOK: the ring sized to bk undo and fr redo entries (bk at least 1), the stream
    // cleared, the pen state and tone manager taken, the first segment added.
    bool start(IEvPenState* strk, IEvToneMngr* tone, uint32_t bk, uint32_t fr);
    // start, then esRecording and the application record; false when that write fails.
    bool startRecording(IEvPenState* strk, IEvToneMngr* tone, uint32_t bk, uint32_t fr);
    // clearStream: every event is dropped, status esNothing.
    void stopRecording();
    // The stroke parameters are read through the paper state at the time they are written, so
    // there is nothing to take again after the paint level changed.
    void updateStrokeMngr() {}
    // The document's layers, read for the layer attribute and alpha image packets; not owned.
    void setDocLayers(IEvDocLayers* layers) { ownerDocLayers = layers; }
    // The clock of pushEventBegin's time record (evSystemTimeNow when nullptr).
    void setSystemTimeSource(FnEvSystemTime fn) { fnSystemTime = fn; }

    // Basic status, the time record and the begin packet (2, 254), committed.
    bool pushEventBegin();
    // The basic status records and the end packet (2, 255), committed; then status esEnd.
    bool pushEventFin();
    // Only in esEnd: removes the last event when it is the end packet; status esRecording.
    bool removeEventFin();
    bool isStroking() const { return isEnbStat(enbStroking); }
    uint32_t StrokeCount() const { return strokeTotalCnt; }
    // Whether the stream holds only whole, committed events that were written without a fault:
    // the event-file writer saves nothing when this is false.
    bool canSaveStream() const { return isInitOK() && !isStreamBroken(); }

    // ---- write protocol ----

    // Writes one packet at the stream end without committing it, whole or not at all.  True
    // without writing when not recording (false when the stream is broken).  A failed write is
    // a fault (see above).
    bool writePacket(const SEventHdr& hdr, const void* body, uint32_t bodyLen,
                     const void* varData = nullptr, uint32_t varLen = 0);
    bool putPacket(uint8_t group, uint8_t code, const void* body, uint32_t bodyLen,
                   const void* varData = nullptr, uint32_t varLen = 0) {
        return writePacket(SEventHdr{group, code}, body, bodyLen, varData, varLen);
    }
    // writePacket, then the event is committed.  False (nothing committed) when not recording.
    bool pushPacket(uint8_t group, uint8_t code, const void* body, uint32_t bodyLen,
                    const void* varData = nullptr, uint32_t varLen = 0);
    // The info record of the recording time (1, 17), not committed.
    bool writeInfoSysTime();

    // ---- group 2: paper ----

    bool pushEventCreatePaper(int32_t pw, int32_t ph, int32_t lw, int32_t lh);
    bool pushEventCreatePaperEx(int32_t pw, int32_t ph, int32_t lw, int32_t lh, int32_t dpi,
                                bool ctp, bool ltp);
    bool pushEventPaperColor(uint32_t col);
    bool pushEventResize(int32_t w, int32_t h, pgType place, int32_t ver);
    bool pushEventResolutionOld(int32_t w, int32_t h, int32_t ver);
    bool pushEventResolutionHQ(int32_t w, int32_t h, int32_t ver);
    bool pushEventResolutionHQ2(int32_t w, int32_t h, int32_t ver);
    bool pushEventCrop(int32_t idx, const sBox& bx);
    bool pushEventCropEx(int32_t idx, const sBox& bx, int32_t ver);
    // Codes 4, 5, 7, 16-19, 32-35.
    bool pushEventGlobalCmd(uint8_t code);
    // Code 10.
    bool pushEventGlobalData2(uint8_t code, int32_t idx, uint16_t d0, uint32_t d1, uint32_t d2);
    // Codes 24, 25, 26.
    bool pushEventGlobalVis(int32_t idx, int32_t dt, uint8_t code);

    // ---- group 4: layer ----

    bool pushEventLayerCreate(int32_t idx, int32_t w, int32_t h, TLayerMode lm, uint8_t trn,
                              bool vis, bool prt);
    // str (UTF-8) is stored as UTF-16 with its terminating zero.
    bool pushEventLayerCreateEx(int32_t idx, int32_t w, int32_t h, TLayerMode lm, uint32_t trn,
                                uint32_t col, const std::string& str, bool vis, bool prt);
    // The layer attribute packets: the layer's current attributes with the one change put in.
    bool pushEventLayerMode(int32_t idx, TLayerMode lm);
    bool pushEventLayerTrans(int32_t idx, uint8_t trans);
    bool pushEventLayerVisible(int32_t idx, bool vis);
    bool pushEventLayerMaskProtected(int32_t idx, bool sw);
    bool pushEventLayerClipping(int32_t idx, bool clip);
    bool pushEventLayerDither(int32_t idx, bool enb, uint8_t diz, uint32_t val);
    // Codes 1-5, 8, 9, 24, 25, 32-37.
    bool pushEventLayerCmd(int32_t idx0, int32_t idx1, uint8_t code);
    // Codes 10, 38-41, 48-51.
    bool pushEventLayerCmdEx(int32_t idx0, int32_t idx1, uint32_t param0, uint32_t param1,
                             uint8_t code);
    // Codes 54, 55.
    bool pushEventLayerClippingGroupData(uint8_t code, int32_t idx, uint16_t d0, uint32_t d1,
                                         uint32_t d2);
    bool pushEventLayerMove(int32_t idx, int32_t dx, int32_t dy);
    bool pushEventLayerMoveEx(int32_t idx, int32_t f, int32_t dx, int32_t dy, int32_t ver);
    bool pushEventLayerSelectMove(int32_t idx, int32_t midx, const sPos& ofs);
    bool pushEventLayerSelectMoveEx(int32_t idx, int32_t midx, int32_t t, const sPos& ofs);
    bool pushEventLayerName(int32_t idx, const std::string& name);
    // Codes 56, 57.
    bool pushEventLayerFreeTransform(const sFPos& toplft, const sFPos& toprht, const sFPos& btmrht,
                                     const sFPos& btmlft, bool simple, uint8_t code);

    // ---- group 5: layer group ----

    // tbl0 and tbl1 hold cnt bytes each (0 .. 65535).
    bool pushEventGroupIn(int32_t idx, bool _in, int32_t cnt, const uint8_t* tbl0,
                          const uint8_t* tbl1);
    // Codes 8, 11, 12, 13, 16.
    bool pushEventGroupData2(uint8_t code, int32_t idx, uint16_t d0, uint32_t d1, uint32_t d2);
    // Codes 9, 10.
    bool pushEventGroupMovePos(uint8_t code, int32_t idx, int32_t midx, const sPos& ofs,
                               uint32_t d0, uint32_t d1);

    // ---- group 6: fill; group 10: selection ----

    // Codes 0-3, 5, 6; code 2 (gradient) also writes the gradient ramp.
    bool pushEventFillCmd(int32_t idx, uint32_t col, const sFPos& p0, const sFPos& p1,
                          uint8_t code);
    // cnt points (0 .. 65535).
    bool pushEventFillPoly(int32_t idx, int32_t cnt, const sFPos* list);
    // Codes 0-6, 11, 20, 21.
    bool pushEventSelectCmd(int32_t idx, int32_t midx, uint8_t code);
    // Codes 7-10, 13, 14, 22, 24-26.
    bool pushEventSelectCmdData2(int32_t idx, int32_t midx, int32_t d0, int32_t d1, uint8_t code);
    // Codes 16, 17, 19.
    bool pushEventSelectDrawCmd(int32_t idx, int32_t midx, const sFPos& p0, const sFPos& p1,
                                eMaskAddType mat, uint8_t code);
    bool pushEventSelectPoly(int32_t idx, int32_t midx, int32_t cnt, const sFPos* list,
                             eMaskAddType mat);
    bool pushEventSelectName(int32_t idx, const std::string& name);
    // Code 32.
    bool pushEventSelectFreeTransform(const sFPos& toplft, const sFPos& toprht, const sFPos& btmrht,
                                      const sFPos& btmlft, bool simple, uint8_t code);

    // ---- group 12: pasted image; group 13: alpha image ----

    // Codes 0-5; lyr may be nullptr.
    bool pushEventImage(int32_t idx, const TMTC& tc, const SKlyHeader* lyr, const std::string& nam,
                        uint8_t code);
    // An image packet (group 12 codes 0-5 or group 0 codes 128, 129), not committed and
    // without status records.
    bool pushEventImagePacket(int32_t idx, const TMTC& tc, const SKlyHeader* lyr,
                              const std::string& nam, uint8_t grp, uint8_t code);
    // Codes 0, 1, 4, 16, 17, 32; seedpos may be nullptr.  False, nothing written, when ch has no
    // non-zero pixel.
    bool pushEventAlpha(int32_t idx, int32_t midx, const TChannel& ch, const sPos* seedpos,
                        eMaskAddType mt, uint8_t op0, uint16_t op1, uint8_t op2, uint8_t code);
    // Codes 2, 3, 5.
    bool pushEventAlphaEx(int32_t idx, int32_t midx, const TChannel& ch, const sPos& seedpos,
                          const sPos& ofspos, const sSize& sz, eMaskAddType mt, uint8_t op0,
                          uint16_t op1, uint8_t op2, uint8_t code);
    // Codes 16, 17: the font record (34) of lf, spac and lead and the text record (33) of text
    // (UTF-8), then the alpha image.
    bool pushEventAlphaFont(int32_t idx, int32_t midx, const TChannel& ch, const sPos* seedpos,
                            eMaskAddType mt, const std::string& text, const platform::LOGFONTW& lf,
                            uint16_t spac, uint16_t lead, uint8_t code);
    // The colour-range record (0, 136) of cm and its cm.cnt colours, then the alpha image of
    // code 32.
    bool pushEventAlphaColorRange(int32_t idx, int32_t midx, const SColorMask& cm,
                                  const SPicCol* col, const TChannel& ch, eMaskAddType mt);

    // ---- groups 32-35, 38: filters ----

    bool pushEventFilter0(int32_t idx, int32_t midx, uint8_t code);
    bool pushEventFilter2(int32_t idx, int32_t midx, uint8_t code, LDATA d0, LDATA d1);
    bool pushEventFilter4(int32_t idx, int32_t midx, uint8_t code, LDATA d0, LDATA d1, LDATA d2,
                          LDATA d3);
    bool pushEventFilter6(int32_t idx, int32_t midx, uint8_t code, LDATA d0, LDATA d1, LDATA d2,
                          LDATA d3, LDATA d4, LDATA d5);
    // Codes 39, 51, 54, 74; data holds fc.allLen bytes.
    bool pushEventFilterComplex(uint8_t code, const SEvFilterComplex& fc, const uint8_t* data);
    // The texture images that have one, then the packet (38, 99).
    bool pushEventFilterFloor(int32_t idx, int32_t midx, const SFltFloor& param);

    // ---- strokes ----

    bool pushEventStrokeBegin(float x, float y, float p);
    bool pushEventStrokeAdd(float x, float y, float p);
    bool pushEventStrokeEnd();

    // ---- status records ----

    // The sources the status records are read from; none is owned.  Without a source the
    // records it feeds are not written (their sets answer false).
    void setPaintSources(IEvPaperState* paper, IEvPenState* strk, IEvPenRender* render4,
                         IEvPenRender* render5, IEvToneMngr* tone, IEvGradMngr* grad);

    // Each set writes, at the stream end and not committed, the records of its list whose
    // value changed since they were last written, and answers true; when the manager is not
    // recording it writes nothing and answers true (false when the stream is broken).  A set
    // stops at the first record that fails and answers false; the stream end then goes back to
    // where the set began and the records it wrote count as not written.  A packet that cannot
    // be stored is a write fault of the recorder (writePacket).
    //
    // The application record (0).
    bool writeControlStatus();
    // writeControlStatus, then 2, 3, 4, 5, 8 (always written), 12, the tone record (36 or 37)
    // and the gradient ramp (40).
    bool writeBasicStatus();
    // writeBasicStatus, writePenStatus, writePen4Status and writePen5Status.
    bool writeAllStatus();
    // The pen records of engine generations 1 and 2: 13, 16, 17, 18.
    bool writePenStatus();
    // The pen attribute record (16).
    bool writePenAttrStatus();
    // Generation 4: 48, 50, 52, 53, 45 or 44, 56, 57, 58, 60.
    bool writePen4Status();
    // Generation 5: 64, 65, 66, 67, 75 or 74, 68, 69, 70, 71.
    bool writePen5Status();
    // A stroke writes writeBasicStatus and then, at PAINT_LEVEL_pV2, writePenStatus; at
    // PAINT_LEVEL_pV4 writePenAttrStatus and writePen4Status; at PAINT_LEVEL_pV5
    // writePenAttrStatus and writePen5Status.
    // The gradient ramp (40) alone; with force also when the event flags do not have the
    // gradation in use (a gradient fill needs the ramp either way).
    bool writeGradGroup(bool force);
    // Always write their record (34, 33) and cache it.
    bool writeFontAttr(const platform::LOGFONTW& lf, uint16_t spac, uint16_t lead);
    bool writeFontText(const std::string& text);
    // The last record written (recording) or read (playing) of each kind; valid while its
    // cache-valid flag is set.
    const SEvAppStat& getAppStatCache() const { return evAppStat; }
    const SEvFlags& getEvFlagsCache() const { return evFlags; }
    const SEvPen4Param& getPen4ParamCache() const { return evPen4Param; }
    const SEvPen5Param& getPen5ParamCache() const { return evPen5Param; }
    const std::vector<sCRSlot>& getCurGradGroup() const { return curGradGroup; }
    const std::string& getFontText() const { return fontText; }

  private:
    // The player of the stream (docio/eventplayer.h) reads the status records into the
    // caches below, uses the point buffer and turns the manager into a player.
    friend class CEventPlayer;

    // ---- the stream ----

    // The cache-valid flag of the record goes, and a tone or pen shape object is forgotten so
    // that its next use writes it again.
    bool dropStatus(uint8_t code, uint32_t bodyPos) override;
    // For the status-record writers, which take back a set that failed.
    bool restoreStreamEnd(uint32_t pos) { return stream.restoreStreamEnd(pos); }

    TPaper* ownerPaper = nullptr;  // not owned
    CEventStream stream;
    eEvStat curStatus = esNothing;
    bool fileLoaded = false;     // loaded from a file, recording goes on behind it
    bool fileProtected = false;  // the played stream carries the protect flag
    bEvEnbF evEnbStat;
    // Serials of the tone and pen shape objects already in the stream (recording: to their
    // stream positions; playing: to their indices).  Undoing an event forgets the ones in it.
    CMapDD mapToneObj{16};
    CMapDD mapPenShapeObj{16};

    // ---- recorder ----

    // Which status records an event needs before its packet.
    enum eEvStatusSet : uint8_t { essetNone, essetControl, essetBasic, essetAll };

    // The answer of a recording operation that writes nothing because the manager is not
    // recording; beginLike for pushEventBegin and the paper creations.
    bool notRecordingAnswer(bool beginLike) const;
    // A write could not be completed: the event being built is dropped, the warning shown (once
    // per break), recording stops, the stream is marked broken.
    void recordFault();
    // Puts the stream end back to pos (not before the event being built), forgetting the status
    // records written behind it.
    void rollbackTo(uint32_t pos);
    // Writes a packet of several parts whole or not at all; a short write is a fault.
    bool writePacketParts(const SEventHdr& hdr, const SEvPacketPart* parts, size_t count);
    bool commitOrFault();
    bool writeStatusSet(eEvStatusSet set);
    // The gradient ramp record of a gradient fill, written whatever the event flags say.
    bool writeGradGroupForFill();
    // The status records of a stroke at the paint level.
    bool writeStrokeStatus(ePaintLevel level);
    // Status records of the set, then the packet, committed.  Runs inside guarded, which takes
    // back whatever was written when it fails.
    bool recordEvent(eEvStatusSet set, uint8_t group, uint8_t code, const ByteWriter& body,
                     const void* varData = nullptr, uint32_t varLen = 0);
    // A layer attribute packet (codes 16-21): the layer's current attributes with change(attr,
    // value) put in; with dither the dither kind diz and seed val follow.
    using FnEvLayerChange = void (*)(SEvLayerAttr& attr, uint32_t value);
    bool recordLayerAttr(int32_t idx, uint8_t code, FnEvLayerChange change, uint32_t value,
                         bool dither = false, uint8_t diz = 0, uint32_t val = 0);
    // A name packet: idx and n, then the n bytes of the name as UTF-16 with its terminator.
    bool recordName(uint8_t group, uint8_t code, int32_t idx, const std::string& name);
    bool recordFreeTransform(uint8_t group, uint8_t code, const sFPos& toplft, const sFPos& toprht,
                             const sFPos& btmrht, const sFPos& btmlft, bool simple);
    bool recordPoly(uint8_t group, uint8_t code, const ByteWriter& head, int32_t cnt,
                    const sFPos* list, eEvStatusSet set);
    // The image packet put at the stream end (no status, not committed).
    bool writeImagePacket(int32_t idx, const TMTC& tc, const SKlyHeader* lyr,
                          const std::string& nam, uint8_t grp, uint8_t code);
    // The alpha image packet of either layout (head: the body up to its packed counts), the
    // box r of ch packed, after all status records.
    bool recordAlpha(const ByteWriter& head, const TChannel& ch, const sRect& r, uint8_t code);
    // Puts the filled stroke list as a point packet.
    bool putStrokePoints(uint8_t group);

    template <class Fn>
    bool guarded(Fn&& fn) {
        // Any exception inside a recording operation (an allocation that failed) is a fault; any
        // failure takes back what the operation wrote.
        const uint32_t start = stream.getCurLength();
        try {
            if (fn()) return true;
        } catch (...) {
            recordFault();
        }
        rollbackTo(start);
        return false;
    }

    IEvDocLayers* ownerDocLayers = nullptr;  // not owned
    FnEvSystemTime fnSystemTime = nullptr;
    SEvStrokeTarget strokeTarget;
    SStrokeData strokeList[16];
    uint32_t strokeCnt = 0;        // points in strokeList
    uint32_t strokeTotalCnt = 0;   // points of the current stroke
    uint32_t strokePacketCnt = 0;  // point packets written for the current stroke

    // ---- status records ----

    // One record: its builder's value now is compared with the cache (unless always); when
    // equal and the cache is valid nothing is written.  Otherwise the cache takes the value
    // and the record is written; a failed write leaves the cache invalid.
    template <class R>
    eEvStatusResult writeStatus(uint8_t code, R& cache, eEvEnbF flag, const R& now,
                                bool always = false);
    // Writes a status packet (group 0) of body and varData through writePacket.
    bool putStatusPacket(uint8_t code, const ByteWriter& body, const ByteWriter* varData);
    // Runs a set: on failure the records it wrote are taken out of the stream again.
    template <class F>
    bool runStatusSet(F&& body);
    bool writeBasicStatusBody();
    bool writePenStatusBody();
    bool writePen4StatusBody();
    bool writePen5StatusBody();
    eEvStatusResult writeToneStatus();
    eEvStatusResult writeGradStatus(bool force);
    // gen is 4 or 5.
    eEvStatusResult writePenShapeStatus(int gen);
    // The stroke parameters of the document's stroke manager of level (switched to for the
    // reading and back afterwards); false when there is none.
    bool readStrokeParam(ePaintLevel level, SStrokeParam& prm);

    IEvPaperState* ownerPaperState = nullptr;  // not owned
    IEvPenState* ownerStroke = nullptr;        // not owned
    IEvPenRender* ownerPenRender = nullptr;    // generation 4; not owned
    IEvPenRender* ownerPenRender5 = nullptr;   // generation 5; not owned
    IEvToneMngr* ownerToneMngr = nullptr;      // not owned
    IEvGradMngr* ownerGradMngr = nullptr;      // not owned

    SEvAppStat evAppStat;
    SEvPaperColor evPaperColor;
    SEvBgColor evBgColor;
    SEvGradPos evGradPos;
    SEvGradType evGradType;
    SEvTrgtObj evTrgtObj;
    SEvFlags evFlags;
    SEvPenFlags evPenFlags;
    SEvPenAttr evPenAttr;
    SEvPenSize evPenSize;
    SEvPenEffect evPenEffect;
    SEvFontAttr evFontAttr;
    std::string fontText;  // UTF-8
    SEvToneID evToneID;
    std::vector<sCRSlot> curGradGroup;  // the gradient ramp last written or read
    SEvPen4Map evPen4Map;
    SEvPen4Color evPen4Color;
    SEvPen4Param evPen4Param;
    SEvPen4Attr evPen4Attr;
    SEvPen4ShapeID evPen4ShapeID;
    SEvPen4RenderMode evPen4RenderMode;
    SEvPen4RenderParam evPen4RenderParam;
    SEvPen4RenderOpt evPen4RenderOpt;
    SEvPen4StrokeParam evPen4StrokeParam;
    SEvPen5Map evPen5Map;
    SEvPen5Color evPen5Color;
    SEvPen5Param evPen5Param;
    SEvPen5Attr evPen5Attr;
    SEvPen5ShapeID evPen5ShapeID;
    SEvPen5RenderMode evPen5RenderMode;
    SEvPen5RenderParam evPen5RenderParam;
    SEvPen5RenderOpt evPen5RenderOpt;
    SEvPen5StrokeParam evPen5StrokeParam;
};
