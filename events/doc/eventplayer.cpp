/*
 * Plays recorded packets back into a paper, with the paper's event manager holding the bytes, the
 * play position and the status flags. A packet body is read in two steps: readPacketBody gets its
 * length for the header, then readBody copies it and moves the play position past it.
 * makePlayObjects builds the stroke, renderers, pen shape and tone objects that belong to a
 * playback. Pause and wait are kept as flags in the manager, not here.
 */
#include "events/doc/eventplayer.h"

#include <new>

#include "document/flowimage.h"
#include "document/paper.h"
#include "document/paperowner.h"
#include "document/penrender.h"
#include "document/penrender5.h"
#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "paint/gradobj.h"
#include "paint/penshapeobj.h"
#include "paint/stroke.h"
#include "paint/tonemngr.h"

// Binds to *paper.eventMngr, so the paper must already have its event manager, which has to
// outlive this player.
CEventPlayer::CEventPlayer(TPaper& paper) : ownerPaper(paper), mngr(*paper.eventMngr) {}

CEventPlayer::~CEventPlayer() = default;

TFlowImage* CEventPlayer::flowImage() const {
    IPaperOwner* dw = ownerPaper.ownerDrawWindow();
    return dw ? dw->flowImage() : nullptr;
}

bool CEventPlayer::readBody(std::vector<uint8_t>& body, uint32_t len) {
    const uint32_t pos = mngr.getPlayTopPos();
    // The sum is taken in 64 bits: position 4294967290 plus 10 would wrap to 4 in 32 bits and
    // pass.
    if (uint64_t(pos) + len > mngr.getCurLength()) return false;
    try {
        body.resize(len);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A short read returns before setPlayTopPos, so the position stays at the body's start.
    if (len > 0 && mngr.readChunked(pos, body.data(), len) != len) return false;
    mngr.setPlayTopPos(pos + len);
    return true;
}

bool CEventPlayer::readPacketBody(const SEventHdr& hdr, std::vector<uint8_t>& body) {
    // The range is checked before the cast, since a length of 4294967455 would otherwise be cut to
    // 159.
    const int64_t len = mngr.getBodyLength(hdr, mngr.getPlayTopPos());
    if (len < 0 || len > int64_t(UINT32_MAX)) return false;
    return readBody(body, uint32_t(len));
}

bool CEventPlayer::makePlayObjects() {
    try {
        // The stroke is made before the two renderers because both take its raw pointer; replacing
        // it means replacing them too.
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

// ---- to be built ----

eEvStartStat CEventPlayer::startPlaying(const std::string&) {
    return ersErrFile;
}
eEvStartStat CEventPlayer::startLoaded() {
    makePlayObjects();
    return ersErrOther;
}
void CEventPlayer::getStartStatusText(eEvStartStat, std::string& text) {
    text.clear();
}
eEvPlayStat CEventPlayer::playEventSingle() {
    return epsError;
}
eEvPlayStat CEventPlayer::playStrokeToEnd() {
    return epsContinue;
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
    return 0;
}
int32_t CEventPlayer::getPlayFileVersion(std::string& ext) const {
    ext.clear();
    return mngr.getFileVersion();
}
int32_t CEventPlayer::getAppVersion() const {
    return 200;
}
bool CEventPlayer::isStrokeChanged() const {
    return false;
}
bool CEventPlayer::setStrokeChanged(bool) {
    return false;
}
bool CEventPlayer::playPacket(SEventHdr&) {
    return false;
}
bool CEventPlayer::playStatusPackets(SEventHdr&) {
    return false;
}
eEvPlayStat CEventPlayer::playNextEvent(SEventHdr&) {
    return epsError;
}
bool CEventPlayer::commitPlayEvent() {
    return false;
}
eEvPlayStat CEventPlayer::playStrokeStep() {
    return epsError;
}
bool CEventPlayer::playInfo(uint8_t) {
    return false;
}
