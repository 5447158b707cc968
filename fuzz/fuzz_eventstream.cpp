// The event stream: loaded from the bytes of an event file, then walked by every walker.
//
// Input: one byte of options (bit 0: 16-byte segments, so that packets cross segment
// boundaries, else 64 KB ones; bit 1: claim one byte more than the file holds), the event
// count (u32, little-endian), then the stream's bytes.
//
// First a CEventStream loads them and walks them packet by packet (walkStep), through the
// protect walk (query, set, clear) and through invalidateStatus; then a CEventMngr, the path
// the document takes, loads them, and the same bytes are written to it again as events, split
// after each packet that is neither status nor info, to be walked by findEventHeader, undo,
// redo and removal.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytebuffer.h"
#include "events/eventhdr.h"
#include "events/eventmngr.h"
#include "events/eventstream.h"
#include "foundation/fixedmemstream.h"
#include "fuzz/fuzzcheck.h"

namespace {

using fuzzing::check;

constexpr size_t kHeadBytes = 5;
// Undo and redo entries of the ring.
constexpr uint32_t kRingSize = 8;

// Notes the status records the walks tell of.
class NoteSink : public IEvStatusDrop {
  public:
    explicit NoteSink(const CEventStream*& s) : stream(s) {}
    bool dropStatus(uint8_t, uint32_t bodyPos) override {
        check(bodyPos <= stream->getCurLength(), "a status record lies inside the stream");
        ++count;
        return true;
    }
    const CEventStream*& stream;
    uint32_t count = 0;
};

struct Walked {
    std::vector<CEventStream::SWalkStep> steps;  // the whole packets from the start
    bool whole = false;                          // they cover the stream
    uint32_t statusCount = 0;                    // packets of group 0
    bool statusKnown = true;                     // each of them a known status record
};

Walked walkAll(const CEventStream& st) {
    Walked w;
    uint32_t p = 0;
    const uint32_t end = st.getCurLength();
    while (p < end) {
        CEventStream::SWalkStep step;
        if (st.walkStep(p, end, step) != CEventStream::ewOK) break;
        check(step.pos == p && step.bodyLen >= 0 && uint64_t(p) + 2 + uint64_t(step.bodyLen) <= end,
              "a walked packet lies inside the range");
        if (step.hdr.group == 0) {
            ++w.statusCount;
            eEvEnbF flag;
            bool hasFlag = false;
            if (!eventStatusCacheFlag(step.hdr.code, flag, hasFlag)) w.statusKnown = false;
        }
        w.steps.push_back(step);
        p = uint32_t(p + 2 + step.bodyLen);
    }
    w.whole = p == end;
    return w;
}

bool isFlagsRecord(const SEventHdr& h) {
    return h.group == 0 && h.code == 12;
}

// The protect walk: set, query, clear, query.  Only the protect bit of the flags records may
// change, and clearing it leaves every other byte as it came.
template <class Store>
void protectWalk(Store& st, const Walked& w, const uint8_t* bytes, uint32_t len) {
    const bool walkable = w.whole && len > 0;
    bool hasFlags = false;
    for (const auto& s : w.steps) hasFlags = hasFlags || isFlagsRecord(s.hdr);

    bool query = true;
    check(st.walkEventFlags(false, query, 0x0001) == walkable, "a query walks the whole stream");
    query = false;
    check(st.setEventProtect(true, query) == walkable, "the protect walk walks the whole stream");
    if (!walkable) return;
    query = true;
    check(st.setEventProtect(false, query) && query == hasFlags,
          "the protect flag is set in every flags record");
    query = false;
    check(st.setEventProtect(false, query), "the protect flag is cleared");
    query = true;
    check(st.setEventProtect(false, query) && !query, "no flags record keeps the protect flag");

    std::vector<uint8_t> back(len);
    check(st.readChunked(0, back.data(), len) == len, "the walked stream reads back");
    std::vector<uint8_t> expected(bytes, bytes + len);
    for (const auto& s : w.steps) {
        if (isFlagsRecord(s.hdr)) expected[s.pos + 3] &= 0x7F;
    }
    check(back == expected, "the protect walk changes only the protect flags");
}

void loadAndWalkStream(uint32_t unit, const uint8_t* bytes, uint32_t n, uint32_t len,
                       uint32_t cnt) {
    const CEventStream* self = nullptr;
    NoteSink sink(self);
    CEventStream st(0, unit, &sink);
    self = &st;
    check(st.changeBufSize(kRingSize, kRingSize) && st.restart(), "an empty stream starts");
    CFixedMemStream fio(const_cast<uint8_t*>(bytes), n);
    const uint32_t loaded = st.loadData(fio, len, cnt);
    if (cnt > len / 2) {
        check(loaded == 0, "an event count beyond the bytes is refused");
    } else if (len > n) {
        check(loaded < len, "a short file loads short");
    } else {
        check(loaded == len && st.DataLength() == len && st.EventCount() == cnt,
              "a whole file loads");
    }
    if (loaded != len) return;

    const Walked w = walkAll(st);
    SEventHdr hdr;
    check(!st.findEventHeader(hdr), "a loaded stream has no event in the ring");
    check(st.invalidateStatus(0, len) == w.whole, "invalidateStatus walks the whole stream");
    if (w.whole) check(sink.count == w.statusCount, "every status record is told of once");
    protectWalk(st, w, bytes, len);
}

// The same bytes through the manager: loaded, then written again as events.
void loadAndWalkManager(uint32_t unit, const uint8_t* bytes, uint32_t n, uint32_t len,
                        uint32_t cnt) {
    CEventMngr m(nullptr, 0, unit);
    check(m.changeBufSize(kRingSize, kRingSize) && m.restart(), "an empty manager starts");
    CFixedMemStream fio(const_cast<uint8_t*>(bytes), n);
    if (m.loadData(fio, len, cnt) != len) return;
    if (len == 0) return;

    // The stream walker of the manager's own bytes: a stream loaded alike.
    CEventStream mirror(0, unit);
    check(mirror.changeBufSize(kRingSize, kRingSize) && mirror.restart(), "a mirror starts");
    CFixedMemStream again(const_cast<uint8_t*>(bytes), n);
    check(mirror.loadData(again, len, cnt) == len, "the mirror loads");
    const Walked w = walkAll(mirror);
    check(m.invalidateStatus(0, len) == (w.whole && w.statusKnown),
          "the manager drops every known status record");
    protectWalk(m, w, bytes, len);

    // Events: each ends after a packet that is neither status nor info; what cannot be walked
    // is the last one.
    check(m.restart(), "the manager restarts");
    uint32_t from = 0;
    uint32_t events = 0;
    auto commit = [&](uint32_t to, bool walkable, const SEventHdr& last) {
        check(m.writeDataEx(bytes + from, to - from) == to - from && m.commitEvent(),
              "an event is written and committed");
        ++events;
        SEventHdr h;
        const bool found = m.findEventHeader(h);
        if (walkable) {
            check(found && h.group == last.group && h.code == last.code,
                  "findEventHeader finds the event's packet");
        }
        from = to;
    };
    for (const auto& s : w.steps) {
        if (s.hdr.group == 0 || s.hdr.group == 1) continue;
        commit(uint32_t(s.pos + 2 + s.bodyLen), true, s.hdr);
    }
    if (from < len) {
        const bool walkable = w.whole;
        commit(len, walkable, walkable ? w.steps.back().hdr : SEventHdr{});
    }

    uint32_t top = m.getTopEventPos();
    uint32_t undone = 0;
    while (m.undoEvent()) {
        check(m.getTopEventPos() < top, "undo takes the stream back");
        check(m.getCurLength() == m.getTopEventPos(), "undo ends the stream at the event");
        top = m.getTopEventPos();
        ++undone;
        check(undone <= kRingSize, "undo stops at the ring's size");
    }
    uint32_t redone = 0;
    while (m.redoEvent()) {
        ++redone;
        check(redone <= undone, "redo brings back only what was undone");
    }
    check(m.getTopEventPos() <= len, "redo stays inside the written bytes");
    uint32_t removed = 0;
    while (m.removeLastEvent()) {
        ++removed;
        check(removed <= events, "removal stops at the events written");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::quietWarnings();
    if (size < kHeadBytes || size - kHeadBytes > UINT32_MAX - 1) return 0;
    const uint8_t options = data[0];
    const uint32_t unit = (options & 1) != 0 ? 16 : 65536;
    const uint32_t cnt = loadLE32(data + 1);
    const uint8_t* bytes = data + kHeadBytes;
    const uint32_t n = uint32_t(size - kHeadBytes);
    const uint32_t len = n + ((options & 2) != 0 ? 1 : 0);
    loadAndWalkStream(unit, bytes, n, len, cnt);
    loadAndWalkManager(unit, bytes, n, len, cnt);
    return 0;
}
