#pragma once

// The event stream of one document: the bytes the recorder writes and the player reads.
//
// - The stream is a list of segments of unitLen bytes each, seen as one contiguous byte
//   stream; position p lies in segment p / unitLen at offset p % unitLen.  Bytes between
//   curLength and limitLen hold no data.  After an undo the bytes behind curLength keep the
//   undone events until they are overwritten, so that redo can bring them back.
// - A packet is a 2-byte header (group, code) and a body whose length follows from the kind
//   (events/eventbodylen.h).  Packets follow each other without padding and may cross segment
//   boundaries.  Multi-byte values are little-endian.
// - An event is the run of packets from topEventPos to the packet that commits it.  The ring
//   evTopTable keeps event start positions: its top is the start of the last committed event,
//   its back side can be stepped over by undo and its fore side by redo.
//
// Everything read from the stream is treated as hostile (a loaded file): every read is checked
// against curLength, every body length against the end of the range walked, and sizes are
// computed in 64 bits.  Positions and lengths stay 32-bit, as in the file format.

#include <cstddef>
#include <cstdint>

#include "base/stream.h"
#include "events/eventhdr.h"
#include "events/memseg.h"
#include "foundation/ringbuf.h"

// One contiguous part of a packet body being written.
struct SEvPacketPart {
    const void* data = nullptr;
    uint32_t len = 0;
};

// Told of each status record (group 0) in a range of the stream that is being taken out
// (invalidateStatus, undoEvent, removeLastEvent), so that what was cached of it can be
// forgotten.
class IEvStatusDrop {
  public:
    virtual ~IEvStatusDrop() = default;
    // The status record of code whose body starts at bodyPos leaves the stream.  False stops
    // the walk: the code is not a status record or the record cannot be read.
    virtual bool dropStatus(uint8_t code, uint32_t bodyPos) = 0;
};

class CEventStream {
  public:
    // The protect flag of the event-flags record.
    static constexpr uint16_t cEvProtectFlag = 0x8000;
    // Version byte of a stream written by this program.
    static constexpr uint8_t cEvFileVersion = 49;

    // usz becomes the segment size; room for (usz + mlen - 1) / usz segments (at least 10) is
    // reserved; the document passes mlen 1048576 and usz 65536.  sink (not owned, may be nullptr)
    // is told of the status records that the walks take out of the stream.
    CEventStream(uint32_t mlen, uint32_t usz, IEvStatusDrop* sink = nullptr);
    ~CEventStream();
    CEventStream(const CEventStream&) = delete;
    CEventStream& operator=(const CEventStream&) = delete;

    // ---- state ----

    // A non-zero unitLen (the ring always exists).
    bool isInitOK() const;
    // isInitOK, a valid ring, limitLen not 0 and at least one segment.
    bool isActive() const;

    // Deletes all segments; limitLen, curLength, topEventPos, eventCnt and the play positions
    // become 0.  False, with nothing changed, when isInitOK or the ring's validity fails.
    bool clearStream();
    // clearStream, the ring emptied, one segment added.
    bool restart();
    // A new, empty ring of bk undo and fr redo entries.  False when bk is 0, either passes
    // INT32_MAX (the ring is then unchanged) or the ring cannot be had (it is then invalid).
    bool newEventRing(uint32_t bk, uint32_t fr);

    // ---- segments ----

    // Appends one segment of unitLen bytes; false when it cannot be had or the stream would
    // pass getMaxStreamLength.
    bool addSegment();
    int32_t getSegCount() const { return segList.Count(); }
    // (topEventPos + unitLen - 1) / unitLen: the segments holding committed data.
    uint32_t getDataSegCount() const;
    // The largest stream this grows to (a multiple of unitLen, at most 4 GB - 1).  Lower it to
    // cap the memory a stream may take.
    uint32_t getMaxStreamLength() const { return maxStreamLen; }
    void setMaxStreamLength(uint64_t len);

    // ---- writing and reading ----

    // Writes at most one segment's worth at pos (pos <= curLength; len 1 .. unitLen), adding a
    // segment when the write would end at or behind limitLen.  Returns the count written, 0
    // when refused or when the room cannot be had.  Does not move curLength.
    uint32_t writeAt(uint32_t pos, const void* src, uint32_t len);
    uint32_t writeAtEnd(const void* src, uint32_t len) { return writeAt(curLength, src, len); }
    // Writes any length at dst in parts of at most unitLen, moving curLength up to the end of
    // what was written when that is beyond it.  Returns the total written; a short write puts
    // curLength back where it was, so no partial data is counted as stream.
    uint32_t writeDataEx(uint32_t dst, const void* src, uint32_t len);
    uint32_t writeDataEx(const void* src, uint32_t len) { return writeDataEx(curLength, src, len); }
    // Appends one packet (header, then the count parts of its body) at curLength, whole or not
    // at all: on any short write curLength goes back to where it was.  False, nothing written,
    // when a part with a length has no data.  Not committed.
    bool appendPacket(const SEventHdr& hdr, const SEvPacketPart* parts, size_t count);
    // Puts the stream end back to pos (a value remembered before a failed write); refused
    // outside topEventPos .. limitLen.
    bool restoreStreamEnd(uint32_t pos);

    // Reads len bytes (1 .. unitLen) at pos; 0 unless pos + len <= curLength.
    uint32_t readAt(uint32_t pos, void* dst, uint32_t len) const;
    // Reads any length in parts of at most unitLen; stops at the first short part.
    uint32_t readChunked(uint32_t pos, void* dst, uint32_t len) const;
    // Little-endian values at pos; false when they cannot be read whole.
    bool readU16(uint32_t pos, uint16_t& v) const;
    bool readU32(uint32_t pos, uint32_t& v) const;

    // Writes stream bytes ofs .. ofs + len - 1 (within curLength) to fio, one segment's part at
    // a time; stops at the first short write; returns the count written.
    uint32_t saveData(TStream& fio, uint32_t ofs, uint32_t len) const;
    // Only committed events are saved.
    uint32_t saveDataAll(TStream& fio) const { return saveData(fio, 0, topEventPos); }
    // Restarts, then appends len bytes read from fio.  Returns len and sets up the play
    // positions (setupPlayPos) on success; the count loaded so far on a short read or write;
    // 0 when the restart fails, the length passes getMaxStreamLength or cnt cannot be the
    // event count of len bytes (every event holds at least one 2-byte packet).
    uint32_t loadData(TStream& fio, uint32_t len, uint32_t cnt);
    // curLength = topEventPos = len, eventCnt = cnt, play positions 0.  False, nothing changed,
    // when len passes what was written.
    bool setupPlayPos(uint32_t len, uint32_t cnt);
    // Playback reads from here on.
    void setPlayTopPos(uint32_t pos) { playTopPos = pos; }
    // The end of a played event: its start goes into the ring of event starts (replacing the
    // ring's content for the first event), then one more event is played and the next one
    // begins at the play position.  False, nothing counted, when the ring refuses.
    bool commitPlayEvent();

    // ---- packets ----

    // The body length of the packet whose header is hdr and whose body starts at pos: the
    // kind's fixed length, or its fixed part plus the variable part the fixed part states.  -1
    // for a kind not in the table or when the length field cannot be read.
    int64_t getBodyLength(const SEventHdr& hdr, uint32_t pos) const;

    // One packet of a walk: header at pos, body at pos + 2 of bodyLen bytes.
    struct SWalkStep {
        SEventHdr hdr;
        uint32_t pos = 0;
        int64_t bodyLen = 0;
    };
    enum eWalkResult : uint8_t { ewOK, ewReadFailed, ewInvalid, ewPastEnd };
    // Reads the packet at pos and checks that it lies whole below end (end <= curLength).
    eWalkResult walkStep(uint32_t pos, uint32_t end, SWalkStep& step) const;

    // Reads the packets of the last committed event from its start: status and info packets are
    // skipped; hdr receives the first header of any other group (true).  When the event holds
    // only status and info packets hdr is the last header read (true).  False when eventCnt is
    // 0, the event is empty, a read fails or a packet is invalid or runs past the event.
    bool findEventHeader(SEventHdr& hdr) const;

    // ---- events, undo and redo ----

    // Commits the event that ends at curLength; false when the ring refuses.
    bool commitEvent();
    int32_t getUndoCnt() const { return evTopTable.getBackCnt(); }
    // The ring's redo side holds the end of the last undone event as its last entry, so one
    // entry less than it holds.
    int32_t getRedoCnt() const;
    // Takes the last event back; its status records are walked out first (invalidateStatus),
    // and when that walk fails the stream end stays.
    bool undoEvent();
    // Brings the last undone event back (its bytes are still behind the stream end).
    bool redoEvent();
    // Both empty the redo side of the ring and answer whether it held any entry.
    bool clearUndo();
    bool clearRedo();
    // Resizes the ring to bk undo and fr redo entries, keeping the newest; false (old sizes
    // kept) when that fails.
    bool changeBufSize(uint32_t bk, uint32_t fr);
    // Takes the last committed event out of the stream (it cannot be redone); its status
    // records are walked out first, as for undoEvent.
    bool removeLastEvent();

    // ---- walkers ----

    // Walks pos .. pos + len and tells the sink of every status record in it.  False at a
    // failed read, an invalid packet, a packet running past the range or a record the sink
    // refuses.
    bool invalidateStatus(uint32_t pos, uint32_t len);
    // Walks the whole stream; at each event-flags record (0, 12) it either queries (query true
    // on entry: query becomes true when flags & mask is not 0) or sets or clears the mask bits
    // (sw) in place.  False when the stream is empty, a read fails, or a packet is invalid or
    // runs past the end (that case also shows the warning box).
    bool walkEventFlags(bool sw, bool& query, uint16_t mask);
    bool setEventProtect(bool sw, bool& query) { return walkEventFlags(sw, query, cEvProtectFlag); }

    // ---- properties ----

    uint8_t getFileVersion() const { return fileVersion; }
    void setFileVersion(uint8_t v) { fileVersion = v; }
    uint16_t FileFlags() const { return fileExtFlags; }
    void setFileFlags(uint16_t v) { fileExtFlags = v; }
    uint32_t EventCount() const { return eventCnt; }
    uint32_t DataLength() const { return topEventPos; }
    uint32_t getUnitLength() const { return unitLen; }
    uint32_t getCurLength() const { return curLength; }
    uint32_t getLimitLength() const { return limitLen; }
    uint32_t getTopEventPos() const { return topEventPos; }
    uint32_t getPlayTopPos() const { return playTopPos; }
    uint32_t getPlayEventTop() const { return playEventTop; }
    uint32_t PlayCount() const { return playEventCnt; }

  private:
    // The start of the last committed event (the ring's top), checked against topEventPos.
    bool lastEventStart(uint32_t& start) const;
    // The stream ends at start, where the last committed event began; one event less.
    void takeOutLastEvent(uint32_t start);

    IEvStatusDrop* statusSink = nullptr;  // not owned
    uint32_t unitLen = 0;                 // segment size
    uint32_t limitLen = 0;                // unitLen x segment count
    uint32_t curLength = 0;               // end of the written data
    uint32_t topEventPos = 0;             // end of the last committed event
    uint32_t eventCnt = 0;                // committed events
    uint32_t maxStreamLen = 0;            // the stream never grows beyond this
    CMemSegList segList;                  // the segments, in stream order
    CRingBufDWORD evTopTable;             // event start positions
    uint8_t fileVersion = cEvFileVersion;
    uint16_t fileExtFlags = 0;
    uint32_t playTopPos = 0;    // read position of playback
    uint32_t playEventTop = 0;  // start of the event being played
    uint32_t playEventCnt = 0;  // events played
};
