/*
 * Keeps recorded event packets in equal-sized segments and tracks two ends in them: curLength for
 * the bytes written and topEventPos for the events committed. Packets go through writeDataEx to
 * writeAt, which adds segments as needed; commitEvent then puts the old topEventPos into the ring
 * as the event's start and moves it up to curLength. Undo and redo copy no bytes: they step the
 * ring and move both ends together. The walks go from packet to packet with walkStep, which relies
 * on getBodyLength to find the next header.
 */
#include "events/eventstream.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "base/warningbox.h"
#include "events/eventbodylen.h"
#include "foundation/helpers.h"

namespace {

// 64 bits wide on purpose, so that sums compared with it or clipped by it are not cut to 32 bits
// first.
constexpr uint64_t kU32Max = 0xFFFFFFFFu;
// Reserving more list entries than this up front helps nobody.
constexpr uint64_t kMaxReservedSegments = 65536;

}  // namespace

// ---- construction ----

CEventStream::CEventStream(uint32_t mlen, uint32_t usz, IEvStatusDrop* sink)
    : statusSink(sink), unitLen(usz) {
    // Needs unitLen, because the limit is rounded down to whole segments: with 65536 it becomes
    // 0xFFFF0000.
    setMaxStreamLength(kU32Max);
    uint64_t cap = 10;
    // The sum is taken in 64 bits as it can pass 32. With mlen 1048576 and usz 65536 it is 1114111
    // / 65536 = 16 entries.
    if (usz != 0) cap = std::max<uint64_t>((uint64_t(usz) + mlen - 1) / usz, 10);
    segList.setCapacity(uint32_t(std::min(cap, kMaxReservedSegments)));
}

CEventStream::~CEventStream() = default;

// ---- state ----

bool CEventStream::isInitOK() const {
    return unitLen != 0;
}

bool CEventStream::isActive() const {
    return isInitOK() && evTopTable.isValid() && limitLen != 0 && segList.Count() > 0;
}

// The ring keeps its entries here. Either restart empties it, or the next commitEvent finds
// eventCnt 0 and replaces them. maxStreamLen is also kept, so a lowered cap survives.
bool CEventStream::clearStream() {
    if (!isInitOK() || !evTopTable.isValid()) return false;
    segList.clear();
    limitLen = 0;
    curLength = 0;
    topEventPos = 0;
    eventCnt = 0;
    playTopPos = 0;
    playEventTop = 0;
    playEventCnt = 0;
    return true;
}

// When a later step fails the stream has already been cleared, so false does not mean that the old
// content is still there.
bool CEventStream::restart() {
    if (!clearStream()) return false;
    if (!evTopTable.restart()) return false;
    return addSegment();
}

bool CEventStream::newEventRing(uint32_t bk, uint32_t fr) {
    // A larger value would turn negative in the casts to int32_t below.
    if (bk > uint32_t(INT32_MAX) || fr > uint32_t(INT32_MAX)) return false;
    return evTopTable.alloc(int32_t(bk), int32_t(fr));
}

// ---- segments ----

bool CEventStream::addSegment() {
    if (unitLen == 0) return false;
    if (uint64_t(limitLen) + unitLen > maxStreamLen) return false;
    std::unique_ptr<CMemSeg> seg(new (std::nothrow) CMemSeg());
    if (seg == nullptr || !seg->alloc(unitLen)) return false;
    if (!segList.add(std::move(seg))) return false;
    // Counted only once the list has taken the segment, so a failure leaves limitLen equal to
    // unitLen times the segment count.
    limitLen += unitLen;
    return true;
}

uint32_t CEventStream::getDataSegCount() const {
    if (unitLen == 0) return 0;
    // Rounds up: with unitLen 65536, position 65536 gives 1, 65537 gives 2 and 0 gives 0.
    return uint32_t((uint64_t(topEventPos) + unitLen - 1) / unitLen);
}

// A limit below one unitLen rounds to 0 and addSegment then refuses every call. Lowering the limit
// frees no segment, it only stops further growth.
void CEventStream::setMaxStreamLength(uint64_t len) {
    if (unitLen == 0) {
        maxStreamLen = 0;
        return;
    }
    len = std::min(len, kU32Max);
    maxStreamLen = uint32_t(len - len % unitLen);
}

// ---- writing and reading ----

uint32_t CEventStream::writeAt(uint32_t pos, const void* src, uint32_t len) {
    // The length check also refuses everything when unitLen is 0, which protects the divisions
    // below, and it means that a write touches two segments at most.
    if (src == nullptr || len == 0 || len > unitLen) return 0;
    // Writes never leave a gap of bytes that were not written.
    if (pos > curLength) return 0;
    const uint64_t end = uint64_t(pos) + len;
    // One added segment is always enough, since curLength does not pass limitLen and len does not
    // pass unitLen. Overwriting inside the stream skips this block and so keeps the redo side.
    if (end > curLength) {
        // The bytes behind the stream end are about to be overwritten: what an undo left
        // there for redo is gone.
        if (evTopTable.getForeCnt() > 0) evTopTable.clearForeCnt();
        // A write ending exactly at limitLen also adds a segment; when no segment can be had
        // the write still goes ahead if it fits.
        if (!(uint64_t(curLength) + len < limitLen) && !addSegment() && end > limitLen) return 0;
    }
    if (end > limitLen) return 0;

    const uint8_t* s = static_cast<const uint8_t*>(src);
    const uint32_t index = pos / unitLen;
    const uint32_t ofs = pos % unitLen;
    // With unitLen 65536, 10 bytes at offset 65530 split into 6 here and 4 at the start of the
    // next segment.
    const uint32_t first = std::min(len, unitLen - ofs);
    CMemSeg* seg = segList.get(index);
    if (seg == nullptr) return 0;
    uint32_t n = seg->writeData(s, ofs, first);
    if (n == first && first < len) {
        CMemSeg* nextSeg = segList.get(int64_t(index) + 1);
        if (nextSeg != nullptr) n += nextSeg->writeData(s + first, 0, len - first);
    }
    return n;
}

uint32_t CEventStream::writeDataEx(uint32_t dst, const void* src, uint32_t len) {
    if (src == nullptr || len == 0 || unitLen == 0) return 0;
    // With this bound the 32-bit sums dst + total below cannot wrap.
    if (uint64_t(dst) + len > kU32Max) return 0;
    const uint8_t* s = static_cast<const uint8_t*>(src);
    const uint32_t saved = curLength;
    uint32_t total = 0;
    while (total < len) {
        const uint32_t part = std::min(unitLen, len - total);
        const uint32_t n = writeAt(dst + total, s + total, part);
        total += n;
        // Has to happen after each part, because the next one starts here and writeAt refuses a
        // position beyond curLength.
        if (dst + total > curLength) curLength = dst + total;
        if (n != part) {
            // Only the end goes back; bytes overwritten below it and segments added on the way
            // stay as they are.
            curLength = saved;
            return total;
        }
    }
    return total;
}

bool CEventStream::appendPacket(const SEventHdr& hdr, const SEvPacketPart* parts, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (parts[i].len != 0 && parts[i].data == nullptr) return false;
    // writeDataEx undoes only its own call, so the end before the header is kept here to drop the
    // header and earlier parts as well.
    const uint32_t saved = curLength;
    const uint8_t head[2] = {hdr.group, hdr.code};
    bool ok = writeDataEx(head, 2) == 2;
    for (size_t i = 0; ok && i < count; ++i)
        if (parts[i].len != 0) ok = writeDataEx(parts[i].data, parts[i].len) == parts[i].len;
    if (!ok) curLength = saved;
    return ok;
}

bool CEventStream::restoreStreamEnd(uint32_t pos) {
    // The lower bound keeps the committed events inside the stream.
    if (pos < topEventPos || pos > limitLen) return false;
    curLength = pos;
    return true;
}

uint32_t CEventStream::readAt(uint32_t pos, void* dst, uint32_t len) const {
    if (dst == nullptr || len == 0 || len > unitLen) return 0;
    // Bounded by curLength, not limitLen, so undone events kept for redo cannot be read.
    if (uint64_t(pos) + len > curLength) return 0;
    uint8_t* d = static_cast<uint8_t*>(dst);
    const uint32_t index = pos / unitLen;
    const uint32_t ofs = pos % unitLen;
    const uint32_t first = std::min(len, unitLen - ofs);
    const CMemSeg* seg = segList.get(index);
    if (seg == nullptr) return 0;
    uint32_t n = seg->readData(ofs, d, first);
    if (n == first && first < len) {
        const CMemSeg* nextSeg = segList.get(int64_t(index) + 1);
        if (nextSeg != nullptr) n += nextSeg->readData(0, d + first, len - first);
    }
    return n;
}

// After a short read dst is partly filled, so callers compare the count with what they asked for.
uint32_t CEventStream::readChunked(uint32_t pos, void* dst, uint32_t len) const {
    if (dst == nullptr || unitLen == 0) return 0;
    uint8_t* d = static_cast<uint8_t*>(dst);
    uint32_t total = 0;
    while (total < len) {
        if (uint64_t(pos) + total > kU32Max) break;
        const uint32_t part = std::min(unitLen, len - total);
        const uint32_t n = readAt(pos + total, d + total, part);
        total += n;
        if (n != part) break;
    }
    return total;
}

uint32_t CEventStream::saveData(TStream& fio, uint32_t ofs, uint32_t len) const {
    if (unitLen == 0 || ofs >= curLength) return 0;
    len = std::min(len, curLength - ofs);
    uint32_t total = 0;
    while (total < len) {
        const uint32_t p = ofs + total;
        const uint32_t o = p % unitLen;
        // Ends each part at the segment boundary, so that it comes from a single buffer.
        const uint32_t part = std::min(len - total, unitLen - o);
        const CMemSeg* seg = segList.get(p / unitLen);
        if (seg == nullptr || !seg->isValid() || uint64_t(o) + part > seg->getLength()) break;
        const int64_t w = fio.Write(seg->getBuffer() + o, part);
        // A negative result counts as nothing written, and a count above part is clipped.
        if (w > 0) total += uint32_t(std::min<int64_t>(w, part));
        if (w != int64_t(part)) break;
    }
    return total;
}

uint32_t CEventStream::loadData(TStream& fio, uint32_t len, uint32_t cnt) {
    if (!restart()) return 0;
    // Checked after the restart, so a refused length also loses the old content. A len of 7 allows
    // a cnt of at most 3.
    if (len > maxStreamLen || cnt > len / 2) return 0;
    std::unique_ptr<uint8_t[]> buf;
    if (len != 0 && !safeGetMem(buf, unitLen)) return 0;
    uint32_t loaded = 0;
    while (loaded < len) {
        const uint32_t part = std::min(unitLen, len - loaded);
        // On this early return topEventPos and eventCnt are still 0, so the bytes loaded so far
        // are in the stream but not committed.
        if (fio.Read(buf.get(), part) != int64_t(part)) return loaded;
        if (writeAtEnd(buf.get(), part) != part) return loaded;
        // writeAtEnd leaves curLength alone, and the next part has to start behind this one.
        curLength += part;
        loaded += part;
    }
    setupPlayPos(len, cnt);
    return len;
}

// Sets eventCnt without touching the ring; the event starts come in later, one by one, through
// commitPlayEvent.
bool CEventStream::setupPlayPos(uint32_t len, uint32_t cnt) {
    // Only what was written can become the stream.
    if (len > curLength) return false;
    curLength = len;
    topEventPos = len;
    eventCnt = cnt;
    playTopPos = 0;
    playEventTop = 0;
    playEventCnt = 0;
    return true;
}

// setPlayTopPos must have moved to the event's end before this call. For events of 12 and 20
// bytes, the calls with playTopPos 12 and 32 put the starts 0 and 12 into the ring.
bool CEventStream::commitPlayEvent() {
    bool ok;
    if (playEventCnt == 0) {
        evTopTable.clearForeCnt();
        ok = evTopTable.setValue(playEventTop);
    } else {
        ok = evTopTable.addValue(playEventTop);
    }
    if (!ok) return false;
    ++playEventCnt;
    playEventTop = playTopPos;
    return true;
}

// ---- packets ----

bool CEventStream::readU16(uint32_t pos, uint16_t& v) const {
    uint8_t b[2];
    if (readChunked(pos, b, 2) != 2) return false;
    v = uint16_t(b[0] | (b[1] << 8));
    return true;
}

bool CEventStream::readU32(uint32_t pos, uint32_t& v) const {
    uint8_t b[4];
    if (readChunked(pos, b, 4) != 4) return false;
    // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit
    // an int.
    v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return true;
}

int64_t CEventStream::getBodyLength(const SEventHdr& hdr, uint32_t pos) const {
    const SEventBodyRule rule = getEventBodyRule(hdr);
    if (!rule.isValid()) return -1;
    if (!rule.hasVariablePart()) return rule.base;
    const uint64_t fieldPos = uint64_t(pos) + rule.fieldOfs;
    if (fieldPos > kU32Max) return -1;
    // Starts as zeros so that a field narrower than four bytes can be put together by the same
    // expression.
    uint8_t b[4] = {0, 0, 0, 0};
    if (readChunked(uint32_t(fieldPos), b, rule.fieldWidth) != rule.fieldWidth) return -1;
    const uint32_t field =
        uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return eventBodyLength(rule, field);
}

CEventStream::eWalkResult CEventStream::walkStep(uint32_t pos, uint32_t end,
                                                 SWalkStep& step) const {
    uint8_t h[2];
    if (readChunked(pos, h, 2) != 2) return ewReadFailed;
    // Filled in before the later checks, so that walkEventFlags can show the header of a packet
    // that is refused.
    step.hdr.group = h[0];
    step.hdr.code = h[1];
    step.pos = pos;
    step.bodyLen = 0;
    // The read above is limited by curLength only, while end may lie below it, so the header is
    // checked against end too.
    if (uint64_t(pos) + 2 > end) return ewPastEnd;
    const int64_t len = getBodyLength(step.hdr, pos + 2);
    if (len < 0) return ewInvalid;
    step.bodyLen = len;
    // Once this holds, pos + 2 + bodyLen fits 32 bits and lies at least 2 further on, so the walks
    // can cast it and are sure to finish.
    if (uint64_t(pos) + 2 + uint64_t(len) > end) return ewPastEnd;
    return ewOK;
}

bool CEventStream::lastEventStart(uint32_t& start) const {
    if (evTopTable.getBackCnt() <= 0) return false;
    const uint32_t s = evTopTable.getTopValue();
    // Callers subtract the start from topEventPos, which would wrap if it were larger.
    if (s > topEventPos) return false;
    start = s;
    return true;
}

bool CEventStream::findEventHeader(SEventHdr& hdr) const {
    if (eventCnt == 0) return false;
    uint32_t p = 0;
    if (!lastEventStart(p)) return false;
    bool found = false;
    while (p < topEventPos) {
        SWalkStep step;
        if (walkStep(p, topEventPos, step) != ewOK) return false;
        // Stored at every step, so hdr may have changed even when a later packet makes the result
        // false.
        hdr = step.hdr;
        found = true;
        if (step.hdr.group != 0 && step.hdr.group != 1) return true;
        p = uint32_t(p + 2 + step.bodyLen);
    }
    return found;
}

// ---- events, undo and redo ----

bool CEventStream::commitEvent() {
    bool ok;
    if (eventCnt == 0) {
        // The first event (or the first after everything was undone) replaces whatever the
        // ring held, and a new event can never be followed by a redo.
        evTopTable.clearForeCnt();
        ok = evTopTable.setValue(topEventPos);
    } else {
        ok = evTopTable.addValue(topEventPos);
    }
    if (!ok) return false;
    ++eventCnt;
    // Must follow the ring entry, which needs the old value as the event's start. Events of 12 and
    // 20 bytes enter 0 and 12 and leave topEventPos at 32.
    topEventPos = curLength;
    return true;
}

int32_t CEventStream::getRedoCnt() const {
    const int32_t n = evTopTable.getForeCnt();
    // A single undo leaves two entries, the event's start and its end. One entry alone is what an
    // undo that failed in its walk leaves, and it counts as no redo.
    return n >= 2 ? n - 1 : 0;
}

bool CEventStream::undoEvent() {
    if (eventCnt == 0 || evTopTable.getBackCnt() <= 0) return false;
    const uint32_t end = topEventPos;
    // With starts 0 and 12 and end 32, the first undo adds 32 and steps back over it, then over
    // 12, which leaves 12 and 32 on the redo side. Later undos find their end there already.
    if (evTopTable.getForeCnt() == 0) {
        // Keep the end of the last event as the redo side's last entry.
        if (!evTopTable.addValue(end)) return false;
        if (!evTopTable.last()) return false;
    }
    const uint32_t s = evTopTable.getTopValue();
    if (s > end) return false;
    // Must run before curLength drops, as the walk can read only below it.
    if (!invalidateStatus(s, end - s)) return false;
    if (!evTopTable.last()) return false;
    takeOutLastEvent(s);
    return true;
}

// Does not touch the ring; the caller has already stepped back over the entry or deleted it.
void CEventStream::takeOutLastEvent(uint32_t start) {
    topEventPos = start;
    curLength = start;
    --eventCnt;
}

bool CEventStream::redoEvent() {
    if (evTopTable.getForeCnt() <= 1) return false;
    if (!evTopTable.next()) return false;
    uint32_t e = 0;
    // After the step the top is the event's start and the next entry its end, so both ends can be
    // set from the ring alone.
    if (!evTopTable.getValue(1, e) || e > limitLen || e < evTopTable.getTopValue()) {
        // Steps back again so that the ring still agrees with eventCnt.
        evTopTable.last();
        return false;
    }
    topEventPos = e;
    curLength = e;
    ++eventCnt;
    return true;
}

bool CEventStream::clearUndo() {
    return evTopTable.clearForeCnt() > 0;
}

bool CEventStream::clearRedo() {
    return evTopTable.clearForeCnt() > 0;
}

bool CEventStream::changeBufSize(uint32_t bk, uint32_t fr) {
    if (bk > uint32_t(INT32_MAX) || fr > uint32_t(INT32_MAX)) return false;
    return evTopTable.realloc(int32_t(bk), int32_t(fr));
}

bool CEventStream::removeLastEvent() {
    if (eventCnt == 0) return false;
    uint32_t s = 0;
    if (!lastEventStart(s)) return false;
    // Comes before the ring entry is deleted, so a refusal leaves the event committed.
    if (!invalidateStatus(s, topEventPos - s)) return false;
    if (!evTopTable.delValue()) return false;
    takeOutLastEvent(s);
    return true;
}

// ---- walkers ----

bool CEventStream::invalidateStatus(uint32_t pos, uint32_t len) {
    const uint64_t end = uint64_t(pos) + len;
    if (end > curLength) return false;
    uint32_t p = pos;
    while (p < end) {
        SWalkStep step;
        if (walkStep(p, uint32_t(end), step) != ewOK) return false;
        if (step.hdr.group == 0 && statusSink != nullptr &&
            !statusSink->dropStatus(step.hdr.code, p + 2))
            return false;
        p = uint32_t(p + 2 + step.bodyLen);
    }
    return true;
}

// Runs to curLength, so packets not yet committed are included.
bool CEventStream::walkEventFlags(bool sw, bool& query, uint16_t mask) {
    // query is both the request and the answer, so the request is saved before the reset; after a
    // set or clear pass it is false.
    const bool querying = query;
    query = false;
    if (curLength == 0) return false;
    SEventHdr prev;
    uint32_t p = 0;
    while (p < curLength) {
        SWalkStep step;
        const eWalkResult r = walkStep(p, curLength, step);
        if (r == ewReadFailed) return false;
        if (r != ewOK) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "unknown packet at 0x%x(0x%x,0x%x)\rlast code at 0x%x(0x%x,0x%x)",
                          unsigned(p + 2), unsigned(step.hdr.group), unsigned(step.hdr.code),
                          unsigned(p), unsigned(prev.group), unsigned(prev.code));
            showWarningMsg(text);
            return false;
        }
        if (step.hdr.group == 0 && step.hdr.code == 12) {
            uint16_t flags = 0;
            if (!readU16(p + 2, flags)) return false;
            if (querying) {
                if ((flags & mask) != 0) query = true;
            } else {
                // With mask 0x8000, flags 0x0003 become 0x8003 when set and 0x0003 again when
                // cleared.
                const uint16_t changed = sw ? uint16_t(flags | mask) : uint16_t(flags & ~mask);
                if (changed != flags) {
                    const uint8_t b[2] = {uint8_t(changed), uint8_t(changed >> 8)};
                    // The two bytes were just read, so they lie below curLength: this write
                    // neither grows the stream nor empties the redo side.
                    if (writeDataEx(p + 2, b, 2) != 2) return false;
                }
            }
        }
        prev = step.hdr;
        p = uint32_t(p + 2 + step.bodyLen);
    }
    return true;
}
