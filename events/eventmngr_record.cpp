// The event recorder's life cycle and write protocol: how a packet reaches the stream whole
// or not at all, how an event is committed, and what happens when a write fails.

#include <algorithm>
#include <cstdint>

#include "base/warningbox.h"
#include "events/eventbodylen.h"
#include "events/eventmngr.h"

namespace {

constexpr const char* kRecordFaultMsg =
    "イベント記録中に例外が発生しました!\r以降のイベント記録は停止します...";

// Whether parts make up a body of the length the kind's rule gives.  The length field of a
// variable kind must lie in the first part, the fixed body.
bool bodyFitsRule(const SEventHdr& hdr, const uint8_t* fixed, uint32_t fixedLen, uint64_t total) {
    const SEventBodyRule rule = getEventBodyRule(hdr);
    if (!rule.isValid()) return false;
    uint32_t field = 0;
    if (rule.hasVariablePart() && !readEventBodyField(rule, fixed, fixedLen, field)) return false;
    const int64_t expected = eventBodyLength(rule, field);
    return expected >= 0 && uint64_t(expected) == total;
}

}  // namespace

SEvSystemTime evSystemTimeNow() {
    return platform::systemClock().getSystemTime();
}

// ---- life cycle ----

bool CEventMngr::start(IEvPenState* strk, IEvToneMngr* tone, uint32_t bk, uint32_t fr) {
    if (!isInitOK()) return false;
    // The ring is sized (and emptied) first: a manager that never had one cannot be cleared.
    if (!stream.newEventRing(bk, fr)) return false;
    if (!clearStream()) return false;
    ownerStroke = strk;
    ownerToneMngr = tone;
    strokeCnt = 0;
    strokeTotalCnt = 0;
    strokePacketCnt = 0;
    return stream.addSegment();
}

bool CEventMngr::startRecording(IEvPenState* strk, IEvToneMngr* tone, uint32_t bk, uint32_t fr) {
    if (!start(strk, tone, bk, fr)) return false;
    curStatus = esRecording;
    return guarded([&] { return writeStatusSet(essetControl); });
}

void CEventMngr::stopRecording() {
    clearStream();
}

// ---- write protocol ----

bool CEventMngr::notRecordingAnswer(bool beginLike) const {
    if (isStreamBroken()) return false;
    if (curStatus == esNothing) return true;
    return beginLike;
}

void CEventMngr::recordFault() {
    const bool firstFault = !isStreamBroken();
    // The event being built is dropped whole; what its status records set in the caches is
    // forgotten with it.
    const uint32_t top = stream.getTopEventPos();
    if (stream.getCurLength() > top) {
        invalidateStatus(top, stream.getCurLength() - top);
        stream.restoreStreamEnd(top);
    }
    evEnbStat.exclude(enbStroking);
    strokeCnt = 0;
    strokeTotalCnt = 0;
    strokePacketCnt = 0;
    if (curStatus == esRecording) curStatus = esNothing;
    markStreamBroken();
    if (firstFault) showWarningMsg(kRecordFaultMsg);
}

void CEventMngr::rollbackTo(uint32_t pos) {
    pos = std::max(pos, stream.getTopEventPos());
    const uint32_t end = stream.getCurLength();
    if (end <= pos) return;
    if (!invalidateStatus(pos, end - pos)) {
        // The caches cannot be trusted any more.
        recordFault();
        return;
    }
    stream.restoreStreamEnd(pos);
}

bool CEventMngr::writePacketParts(const SEventHdr& hdr, const SEvPacketPart* parts, size_t count) {
    if (!canRecord()) return !isStreamBroken();
    uint64_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        if (parts[i].len != 0 && parts[i].data == nullptr) return false;
        total += parts[i].len;
    }
    // A packet whose length disagrees with its kind would make the rest of the stream
    // unreadable: such a request is refused and writes nothing.
    const uint8_t* fixed = count > 0 ? static_cast<const uint8_t*>(parts[0].data) : nullptr;
    const uint32_t fixedLen = count > 0 ? parts[0].len : 0;
    if (!bodyFitsRule(hdr, fixed, fixedLen, total)) return false;

    if (stream.appendPacket(hdr, parts, count)) return true;
    recordFault();
    return false;
}

bool CEventMngr::writePacket(const SEventHdr& hdr, const void* body, uint32_t bodyLen,
                             const void* varData, uint32_t varLen) {
    if (varData == nullptr) varLen = 0;
    const SEvPacketPart parts[2] = {{body, bodyLen}, {varData, varLen}};
    return writePacketParts(hdr, parts, 2);
}

bool CEventMngr::commitOrFault() {
    if (commitEvent()) return true;
    recordFault();
    return false;
}

bool CEventMngr::pushPacket(uint8_t group, uint8_t code, const void* body, uint32_t bodyLen,
                            const void* varData, uint32_t varLen) {
    if (!canRecord()) return notRecordingAnswer(false);
    if (!putPacket(group, code, body, bodyLen, varData, varLen)) return false;
    return commitOrFault();
}

bool CEventMngr::recordEvent(eEvStatusSet set, uint8_t group, uint8_t code, const ByteWriter& body,
                             const void* varData, uint32_t varLen) {
    if (!writeStatusSet(set)) return false;
    if (!putPacket(group, code, body.data().data(), uint32_t(body.size()), varData, varLen))
        return false;
    return commitOrFault();
}

bool CEventMngr::writeInfoSysTime() {
    if (!canRecord()) return !isStreamBroken();
    const SEvSystemTime t = (fnSystemTime != nullptr ? fnSystemTime : evSystemTimeNow)();
    SEvInfoSysTime rec;
    rec.time = t;
    ByteWriter w;
    rec.put(w);
    return putPacket(1, 17, w.data().data(), uint32_t(w.size()));
}

// ---- status records ----

bool CEventMngr::writeStatusSet(eEvStatusSet set) {
    switch (set) {
        case essetNone:
            return true;
        case essetControl:
            return writeControlStatus();
        case essetBasic:
            return writeBasicStatus();
        case essetAll:
            return writeAllStatus();
    }
    return false;
}

bool CEventMngr::writeGradGroupForFill() {
    return writeGradGroup(true);
}

bool CEventMngr::writeStrokeStatus(ePaintLevel level) {
    switch (level) {
        case PAINT_LEVEL_pV2:
            return writeBasicStatus() && writePenStatus();
        case PAINT_LEVEL_pV4:
            return writeBasicStatus() && writePenAttrStatus() && writePen4Status();
        case PAINT_LEVEL_pV5:
            return writeBasicStatus() && writePenAttrStatus() && writePen5Status();
        case PAINT_LEVEL_pV1:
            break;
    }
    return false;
}

// ---- begin and end ----

bool CEventMngr::pushEventBegin() {
    if (!canRecord()) return notRecordingAnswer(true);
    return guarded([&] {
        return writeStatusSet(essetBasic) && writeInfoSysTime() && putPacket(2, 254, nullptr, 0) &&
               commitOrFault();
    });
}

bool CEventMngr::pushEventFin() {
    if (!canRecord()) return notRecordingAnswer(false);
    // As every paper event, the closing event begins with the basic status records; removing
    // it (removeEventFin) takes them out with it.
    const bool ok = guarded([&] { return recordEvent(essetBasic, 2, 255, ByteWriter{}); });
    if (ok) curStatus = esEnd;
    return ok;
}

bool CEventMngr::removeEventFin() {
    if (curStatus != esEnd || isStreamBroken()) return false;
    SEventHdr hdr;
    if (!findEventHeader(hdr) || hdr.group != 2 || hdr.code != 255) return false;
    if (!removeLastEvent()) return false;
    curStatus = esRecording;
    return true;
}

// ---- records ----

void initEvFilterComplex(SEvFilterComplex& fc, uint16_t layer, uint16_t select, uint16_t count,
                         uint16_t eachLen) {
    fc = SEvFilterComplex{};
    fc.layer = layer;
    fc.select = select;
    fc.count = count;
    fc.eachLen = eachLen;
    fc.allLen = uint16_t(uint32_t(count) * eachLen);
}
