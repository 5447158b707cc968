#include "docio/eventplayer.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "base/runmode.h"
#include "base/warningbox.h"
#include "docio/eventfile.h"
#include "document/paper.h"
#include "document/paperowner.h"
#include "document/pen/flowimage.h"
#include "document/pen/penrender.h"
#include "document/pen/penrender5.h"
#include "events/chunkio.h"
#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "paint/gradobj.h"
#include "paint/penshapeobj.h"
#include "paint/stroke.h"
#include "paint/tonemngr.h"

namespace {

const char* const kMsgBadPacket = "イベントパケットが不正です!";

// Status and info records: they lead the packet of an event.
bool isStatusGroup(uint8_t g) {
    return g == 0 || g == 1;
}
bool isPointGroup(uint8_t g) {
    return g == 17 || g == 18;
}
// The stroke start groups of engine versions 0, 1, 2, 4 and 5, freehand and figure.
constexpr uint8_t kStrokeStartGroups[] = {16, 20, 21, 22, 23, 24, 48, 49, 80, 81};
bool isStrokeStartGroup(uint8_t g) {
    return std::find(std::begin(kStrokeStartGroups), std::end(kStrokeStartGroups), g) !=
           std::end(kStrokeStartGroups);
}

// The flags of a stroke in progress.
constexpr bEvEnbF kStepFlags{enbPlayStroke, enbPlayStrokeWait, enbPlayStrokeEnd, enbPlayShape,
                             enbStroking};

// The cache-valid flags of the status records (enbAppStat to enbPen5StrokeParam).
constexpr bEvEnbF statusCacheFlags() {
    bEvEnbF s;
    for (int f = enbAppStat; f <= enbPen5StrokeParam; ++f) s.include(eEvEnbF(f));
    return s;
}
constexpr bEvEnbF kStatusCacheFlags = statusCacheFlags();

}  // namespace

CEventPlayer::CEventPlayer(TPaper& paper) : ownerPaper(paper), mngr(*paper.eventMngr()) {}

CEventPlayer::~CEventPlayer() = default;

TFlowImage* CEventPlayer::flowImage() const {
    IPaperOwner* dw = ownerPaper.ownerDrawWindow();
    return dw ? dw->flowImage() : nullptr;
}

bool CEventPlayer::readBody(std::vector<uint8_t>& body, uint32_t len) {
    const uint32_t pos = mngr.getPlayTopPos();
    if (uint64_t(pos) + len > mngr.getCurLength()) return false;
    try {
        body.resize(len);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (len > 0 && mngr.readChunked(pos, body.data(), len) != len) return false;
    mngr.setPlayTopPos(pos + len);
    return true;
}

bool CEventPlayer::readPacketBody(const SEventHdr& hdr, std::vector<uint8_t>& body) {
    const int64_t len = mngr.getBodyLength(hdr, mngr.getPlayTopPos());
    if (len < 0 || len > int64_t(UINT32_MAX)) return false;
    return readBody(body, uint32_t(len));
}

bool CEventPlayer::makePlayObjects() {
    try {
        playStroke.reset();
        playStroke = std::make_unique<TStroke>(0);
        playPenShapeObj = std::make_unique<CPenShapeObj>();
        playPenShapeImg.reset();
        playPenRender = std::make_unique<CPenRender>(playStroke.get());
        playPenRender5 = std::make_unique<CPenRender5>(playStroke.get());
        playPenShapeList.clear();
        playToneMngr = std::make_unique<CToneMngr>();
        playGradGroup = std::make_unique<CColorSlotGroup>();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// ---- starting ----

eEvStartStat CEventPlayer::startPlaying(const std::string& path) {
    const int32_t res = loadEventFile(path, ownerPaper);
    if (res == cChunkVersion) return ersErrVersion;
    if (res != 0) return ersErrFile;
    return startLoaded();
}

eEvStartStat CEventPlayer::startLoaded() {
    if (!makePlayObjects()) return ersErrOther;
    clearReceivedObjects();
    // What an earlier playback or recording left behind goes: the caches of the status records
    // and the player's flags; the driver's wait and pause stay.
    mngr.disableEnbStat(kStatusCacheFlags | kStepFlags | bEvEnbF{enbPlaying, enbPlayEnding});
    mngr.strokeCnt = 0;
    playStrokeCnt = 0;
    playUpdt.clear();
    playEventHdr = SEventHdr{};
    bool query = true;
    if (!mngr.setEventProtect(false, query)) {
        if (!renderMode()) showWarningMsg(kMsgBadPacket);
        return ersErrQuery;
    }
    if (renderMode() && !viewerMode() && query) return ersErrProtected;
    mngr.fileProtected = query;
    mngr.fileLoaded = true;
    ownerPaper.setLockedMode(query);
    mngr.curStatus = esPlaying;
    SEventHdr hdr;
    const eEvPlayStat r = playNextEvent(hdr);
    const bool created = hdr.group == 2 && (hdr.code == 0 || hdr.code == 8);
    if (r != epsContinue || !created || !commitPlayEvent()) return ersErrOther;
    mngr.setEnbStat(enbPlaying, true);
    return ersOK;
}

void CEventPlayer::getStartStatusText(eEvStartStat stat, std::string& text) {
    static constexpr const char* kTexts[] = {
        "イベントファイル再生を開始します",
        "何らかのエラーによりイベント再生の開始に失敗しました!",
        "ファイルエラーによりイベント再生の開始に失敗しました!",
        "パケットチェックエラーによりイベント再生の開始に失敗しました!",
        "バージョンエラーによりイベント再生の開始に失敗しました!",
        "保護エラーによりイベント再生の開始に失敗しました!",
    };
    text = size_t(stat) < std::size(kTexts) ? kTexts[stat] : "";
}

void CEventPlayer::clearReceivedObjects() {
    mngr.mapToneObj.removeAll();
    mngr.mapPenShapeObj.removeAll();
    playPenShapeList.clear();
}

bool CEventPlayer::resumeRecording() {
    if (mngr.curStatus != esEnd || !mngr.removeEventFin()) return false;
    mngr.disableEnbStat(kStepFlags | bEvEnbF{enbPlaying, enbPlayEnding});
    mngr.strokeCnt = 0;
    playStrokeCnt = 0;
    // The caches hold what the stream played: the first recorded event writes every record it
    // needs anew, as this program has them.  The maps stay: they name the tone objects and pen
    // shapes the stream holds already, which must not be written into it once more.
    mngr.disableEnbStat(kStatusCacheFlags);
    mngr.fileLoaded = true;
    return true;
}

// ---- stepping ----

eEvPlayStat CEventPlayer::playEventSingle() {
    if (mngr.isEnbStat(enbPlayPause)) return epsWait;
    if (mngr.curStatus != esPlaying) return epsError;
    if (mngr.isEnbStat(enbPlayStroke)) return playStrokeStep();
    if (mngr.isEnbStat(enbPlayShape)) {
        // A figure stroke whose start failed: its pen settings are applied once more.
        if (playStroke) {
            playStroke->m_bRawPoint = true;
            playStroke->m_bDrawShape = true;
        }
        mngr.setEnbStat(enbPlayShape, false);
    }
    mngr.disableEnbStat(bEvEnbF{enbStroking, enbPlayStroke});
    playUpdt.clear();
    SEventHdr hdr;
    eEvPlayStat r;
    for (;;) {
        r = playNextEvent(hdr);
        if (r != epsContinue || !mngr.isEnbStat(enbPlayStroke)) break;
        if (isStrokeStartGroup(hdr.group)) continue;
        if (isPointGroup(hdr.group)) {
            if (mngr.isEnbStat(enbPlayStrokeWait)) break;
            continue;
        }
        r = epsError;
        break;
    }
    playEventHdr = hdr;
    if (!mngr.isEnbStat(enbPlayStroke) && !commitPlayEvent()) r = epsError;
    if (r == epsEnd) reachEnd();
    return r;
}

eEvPlayStat CEventPlayer::playStrokeStep() {
    if (playStrokeCnt < mngr.strokeCnt) {
        const uint32_t drawn = playStrokeCnt;
        drawStrokePoints(drawn, 1);
        // Counted here unless the drawing counted it already.
        if (playStrokeCnt == drawn) ++playStrokeCnt;
        if (playStrokeCnt >= mngr.strokeCnt && mngr.isEnbStat(enbPlayStrokeEnd)) {
            endPlayStroke();
            if (!commitPlayEvent()) return epsError;
        }
        return epsContinue;
    }
    SEventHdr hdr;
    if (!playPacket(hdr)) return epsError;
    if (hdr.group == 17 || isStatusGroup(hdr.group)) return epsContinue;
    // The last point packet (a single point drawn at once) or a packet of another event, before
    // which the stroke ended: its event is played whole.
    if (mngr.isEnbStat(enbPlayStroke)) return epsContinue;
    if (!commitPlayEvent()) return epsError;
    if (hdr.group == 2 && hdr.code == 255) {
        mngr.setEnbStat(enbPlayEnding, false);
        reachEnd();
        return epsEnd;
    }
    return epsContinue;
}

eEvPlayStat CEventPlayer::playStrokeToEnd() {
    eEvPlayStat r = epsContinue;
    while (mngr.isEnbStat(enbPlayStroke)) {
        r = playStrokeStep();
        if (r == epsError) break;
    }
    return r;
}

void CEventPlayer::reachEnd() {
    mngr.curStatus = esEnd;
    // Recording goes on behind the played stream.
    resumeRecording();
}

bool CEventPlayer::isPlaying() const {
    return mngr.Status() == esPlaying;
}
bool CEventPlayer::isPlayPaused() const {
    return isPlaying() && mngr.isEnbStat(enbPlayPause);
}
void CEventPlayer::setPlayPause(bool sw) {
    mngr.setEnbStat(enbPlayPause, sw);
}
bool CEventPlayer::isPlayWait() const {
    return mngr.isEnbStat(enbPlayWait);
}
void CEventPlayer::setPlayWait(bool sw) {
    mngr.setEnbStat(enbPlayWait, sw);
}

float CEventPlayer::getPlayProgress() const {
    const uint32_t count = mngr.EventCount();
    if (count == 0) return 0;
    // The product wraps in 32 bits as the stream's counters do.
    const uint32_t product = mngr.PlayCount() * 100u;
    // Once recording resumed behind a played stream, its end packet no longer counts among the
    // events although it was played: the percentage stays at most 100.
    return float(std::min(double(product) / double(count), 100.0));
}

int32_t CEventPlayer::getPlayFileVersion(std::string& ext) const {
    const int32_t v = mngr.getFileVersion();
    if (v >= 48)
        ext = ".pve";
    else if (v >= 32)
        ext = ".dl4";
    else if (v >= 16)
        ext = ".dl3";
    else
        ext = ".pes";
    return v;
}

int32_t CEventPlayer::getAppVersion() const {
    if (!mngr.isEnbStat(enbAppStat)) return 200;
    const SEvAppStat& app = mngr.getAppStatCache();
    return int32_t(app.verMajor) * 100 + int32_t(app.verMinor);
}

bool CEventPlayer::isStrokeChanged() const {
    return playStroke != nullptr && playStroke->m_changed;
}
bool CEventPlayer::setStrokeChanged(bool sw) {
    if (playStroke == nullptr) return false;
    const bool prev = playStroke->m_changed;
    playStroke->SetChanged(sw);
    return prev;
}

// ---- packets ----

bool CEventPlayer::playPacket(SEventHdr& hdr) {
    const uint32_t pos = mngr.getPlayTopPos();
    uint8_t head[2];
    if (mngr.readAt(pos, head, 2) != 2) return false;
    hdr = SEventHdr{head[0], head[1]};
    if (mngr.isEnbStat(enbPlayStroke) && !isStatusGroup(hdr.group) && !isPointGroup(hdr.group)) {
        // The stroke in progress ends before the packet of another group.
        endPlayStroke();
        if (!commitPlayEvent()) return false;
    }
    if (!mngr.isEnbStat(enbPlayStroke) && isPointGroup(hdr.group)) {
        // Points without a start packet draw on the active layer with the last version.
        if (playStroke == nullptr || !startPlayStroke(16, playStroke->m_versionID)) return false;
    }
    mngr.setPlayTopPos(pos + 2);
    switch (hdr.group) {
        case 0:
            return playStatus(hdr.code);
        case 1:
            return playInfo(hdr.code);
        case 2:
            return playPaper(hdr.code);
        case 4:
            return playLayer(hdr.code);
        case 5:
            return playLayerGroup(hdr.code);
        case 6:
            return playFill(hdr.code);
        case 10:
            return playSelect(hdr.code);
        case 12:
            return playImage(hdr.code);
        case 13:
            return playAlpha(hdr.code);
        case 17:
        case 18:
            return playPointPacket(hdr.code, hdr.group == 18);
        case 32:
        case 33:
        case 34:
        case 35:
        case 38:
            return playFilter(hdr.group, hdr.code);
        default:
            if (isStrokeStartGroup(hdr.group)) return playStrokeStart(hdr.group, hdr.code);
            return false;
    }
}

bool CEventPlayer::playStatusPackets(SEventHdr& hdr) {
    if (!mngr.isActive() || mngr.curStatus != esPlaying) return false;
    bool ok;
    do {
        ok = playPacket(hdr);
    } while (ok && isStatusGroup(hdr.group));
    return ok;
}

eEvPlayStat CEventPlayer::playNextEvent(SEventHdr& hdr) {
    if (!playStatusPackets(hdr)) return epsError;
    if (mngr.isEnbStat(enbPlayEnding)) {
        mngr.setEnbStat(enbPlayEnding, false);
        return epsEnd;
    }
    return epsContinue;
}

bool CEventPlayer::commitPlayEvent() {
    return mngr.commitPlayEvent();
}

// ---- group 1: info records ----

bool CEventPlayer::playInfo(uint8_t code) {
    std::vector<uint8_t> body;
    if (!readPacketBody(SEventHdr{1, code}, body)) return false;
    if (code == SEvInfoSysTime::cCode && body.size() == 4 + SEvInfoSysTime::cLength) {
        ByteReader r(body.data(), body.size());
        SEvInfoSysTime rec;
        if (rec.get(r)) infoSysTime = rec.time;
    }
    // Other info records are passed over by their length.
    return true;
}
