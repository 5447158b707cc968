#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "events/eventbodylen.h"
#include "events/eventstream.h"
#include "foundation/fixedmemstream.h"
#include "tests/events/eventstream_fixture.h"

namespace {

using namespace streamtest;

class EventStream : public StreamFixture<CEventStream> {};

// ---- construction and state ----

TEST(EventStreamCreate, NewStreamDefaults) {
    CEventStream m(1048576, 65536);
    EXPECT_TRUE(m.isInitOK());
    EXPECT_FALSE(m.isActive());  // no ring, no segment yet
    EXPECT_EQ(m.getUnitLength(), 65536u);
    EXPECT_EQ(m.getFileVersion(), 49);
    EXPECT_EQ(m.FileFlags(), 0);
    EXPECT_EQ(m.EventCount(), 0u);
    EXPECT_EQ(m.DataLength(), 0u);
    EXPECT_EQ(m.PlayCount(), 0u);
    EXPECT_EQ(m.getMaxStreamLength(), 0xFFFF0000u);  // 4 GB - 1 cut to whole segments
    // Without a ring the stream cannot be cleared or restarted.
    EXPECT_FALSE(m.clearStream());
    EXPECT_FALSE(m.restart());
    ASSERT_TRUE(m.changeBufSize(4, 4));
    ASSERT_TRUE(m.restart());
    EXPECT_TRUE(m.isActive());
    EXPECT_EQ(m.getSegCount(), 1);
    EXPECT_EQ(m.getLimitLength(), 65536u);
}

TEST(EventStreamCreate, ZeroUnitLengthIsNotInitialisedAndRefusesEverything) {
    CEventStream m(1048576, 0);
    EXPECT_FALSE(m.isInitOK());
    EXPECT_TRUE(m.changeBufSize(4, 4));
    EXPECT_FALSE(m.clearStream());
    EXPECT_FALSE(m.addSegment());
    const uint8_t b[2] = {1, 2};
    EXPECT_EQ(m.writeAt(0, b, 2), 0u);
    EXPECT_EQ(m.writeDataEx(b, 2), 0u);
    uint8_t r[2];
    EXPECT_EQ(m.readAt(0, r, 2), 0u);
    EXPECT_EQ(m.readChunked(0, r, 2), 0u);
    EXPECT_EQ(m.getDataSegCount(), 0u);
}

TEST_F(EventStream, ClearStreamResetsPositions) {
    event6();
    put(evFlags(1));
    ASSERT_TRUE(m.clearStream());
    EXPECT_EQ(m.getSegCount(), 0);
    EXPECT_EQ(m.getLimitLength(), 0u);
    EXPECT_EQ(m.getCurLength(), 0u);
    EXPECT_EQ(m.getTopEventPos(), 0u);
    EXPECT_EQ(m.EventCount(), 0u);
    EXPECT_EQ(m.PlayCount(), 0u);
    EXPECT_FALSE(m.isActive());
    // The ring keeps its sizes and entries until a restart.
    EXPECT_EQ(m.getUndoCnt(), 1);
    ASSERT_TRUE(m.restart());
    EXPECT_EQ(m.getUndoCnt(), 0);
    EXPECT_TRUE(m.isActive());
}

TEST(EventStreamCreate, NewEventRingRefusesBadSizes) {
    CEventStream m(0, 16);
    EXPECT_FALSE(m.newEventRing(0, 4));
    EXPECT_FALSE(m.newEventRing(0x80000000u, 4));
    EXPECT_FALSE(m.newEventRing(4, 0x80000000u));
    EXPECT_FALSE(m.clearStream());  // still no ring
    ASSERT_TRUE(m.newEventRing(1, 0));
    ASSERT_TRUE(m.restart());
    const uint8_t b[2] = {2, 4};
    ASSERT_EQ(m.writeDataEx(b, 2), 2u);
    ASSERT_TRUE(m.commitEvent());
    EXPECT_EQ(m.getUndoCnt(), 1);
}

// ---- segment boundaries ----

TEST_F(EventStream, HeaderOneByteBeforeABoundaryIsSplitAndReadsBackWhole) {
    put(pattern(15));
    const uint8_t hdr[2] = {0x11, 0x22};
    ASSERT_EQ(m.writeDataEx(hdr, 2), 2u);
    EXPECT_EQ(m.getSegCount(), 2);
    EXPECT_EQ(m.getCurLength(), 17u);
    uint8_t r[2] = {};
    ASSERT_EQ(m.readAt(15, r, 2), 2u);
    EXPECT_EQ(r[0], 0x11);
    EXPECT_EQ(r[1], 0x22);
}

// A write that would end exactly at limitLen adds a segment; one byte less does not.
TEST_F(EventStream, SegmentIsAddedWhenAWriteReachesTheLimit) {
    struct Case {
        uint32_t first, second;  // bytes written one after the other
        int segs;
        uint32_t limit;
    };
    const Case cases[] = {
        {15, 0, 1, 16}, {16, 0, 2, 32},  {10, 5, 1, 16},
        {10, 6, 2, 32}, {16, 15, 2, 32}, {16, 16, 3, 48},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(m.restart());
        put(pattern(c.first));
        if (c.second) put(pattern(c.second));
        EXPECT_EQ(m.getSegCount(), c.segs) << c.first << "+" << c.second;
        EXPECT_EQ(m.getLimitLength(), c.limit) << c.first << "+" << c.second;
        EXPECT_EQ(m.getCurLength(), c.first + c.second);
        EXPECT_EQ(readBack(0, c.first), pattern(c.first));
    }
}

TEST_F(EventStream, ReadCrossingTwoBoundaries) {
    const Bytes data = pattern(64);
    put(data);
    // 14 .. 33 touches segments 0, 1 and 2.
    const Bytes got = readBack(14, 20);
    EXPECT_EQ(got, Bytes(data.begin() + 14, data.begin() + 34));
    // A part running past the end is refused as a whole.
    Bytes r(20);
    EXPECT_EQ(m.readChunked(50, r.data(), 20), 0u);
    EXPECT_EQ(m.readChunked(50, r.data(), 14), 14u);
}

TEST_F(EventStream, WriteAtLimits) {
    Bytes big(kUnit + 1, 1);
    EXPECT_EQ(m.writeAt(0, big.data(), kUnit + 1), 0u);  // more than one segment's worth
    EXPECT_EQ(m.writeAt(0, big.data(), 0), 0u);
    EXPECT_EQ(m.getCurLength(), 0u);
    // writeAt does not move the stream end.
    EXPECT_EQ(m.writeAt(0, big.data(), kUnit), kUnit);
    EXPECT_EQ(m.getCurLength(), 0u);
    // No gap behind the stream end.
    EXPECT_EQ(m.writeAt(1, big.data(), 1), 0u);
}

TEST_F(EventStream, ReadAtLimits) {
    put(pattern(20));
    uint8_t r[kUnit + 1];
    EXPECT_EQ(m.readAt(19, r, 2), 0u);  // curLength - 1 with len 2
    EXPECT_EQ(m.readAt(19, r, 1), 1u);
    EXPECT_EQ(m.readAt(20, r, 1), 0u);
    EXPECT_EQ(m.readAt(0, r, 0), 0u);
    EXPECT_EQ(m.readAt(0, r, kUnit + 1), 0u);
    EXPECT_EQ(m.readAt(0xFFFFFFFFu, r, 2), 0u);
}

TEST(EventStreamLarge, WriteDataExOf200000BytesWritesFourParts) {
    CEventStream m(1048576, 65536);
    ASSERT_TRUE(m.changeBufSize(4, 4));
    ASSERT_TRUE(m.restart());
    const Bytes data = pattern(200000, 11);
    ASSERT_EQ(m.writeDataEx(data.data(), 200000), 200000u);
    EXPECT_EQ(m.getCurLength(), 200000u);
    // 65536 x 3 + 3392: each of the first three parts reaches the limit and adds a segment.
    EXPECT_EQ(m.getSegCount(), 4);
    Bytes back(200000);
    ASSERT_EQ(m.readChunked(0, back.data(), 200000), 200000u);
    EXPECT_EQ(back, data);
    EXPECT_EQ(m.getDataSegCount(), 0u);  // nothing committed yet
    ASSERT_TRUE(m.commitEvent());
    EXPECT_EQ(m.getDataSegCount(), 4u);  // (200000 + 65535) / 65536
}

// ---- failed writes ----

// A write that runs out of room part-way puts the stream end back, so no header stays
// without its body.
TEST_F(EventStream, FailedPacketWriteRestoresTheStreamEnd) {
    m.setMaxStreamLength(32);
    put(pattern(4));
    const Bytes body = pattern(10), var = pattern(20);
    // Header and fixed body fit (to 16), the variable part would end at 36.
    const SEvPacketPart parts[2] = {{body.data(), 10}, {var.data(), 20}};
    EXPECT_FALSE(m.appendPacket({2, 8}, parts, 2));
    EXPECT_EQ(m.getCurLength(), 4u);
    uint8_t r[2];
    EXPECT_EQ(m.readAt(4, r, 2), 0u);
    // A part with a length but no data is refused before anything is written.
    const SEvPacketPart missing[2] = {{body.data(), 2}, {nullptr, 2}};
    EXPECT_FALSE(m.appendPacket({2, 1}, missing, 2));
    EXPECT_EQ(m.getCurLength(), 4u);
    // The stream goes on from where it was.
    const Bytes small = pattern(4, 9);
    const SEvPacketPart one[2] = {{small.data(), 4}, {nullptr, 0}};
    ASSERT_TRUE(m.appendPacket({2, 1}, one, 2));
    EXPECT_EQ(m.getCurLength(), 10u);
    EXPECT_EQ(readBack(4, 6), packet(2, 1, small));
}

TEST_F(EventStream, ShortWriteDataExRestoresTheStreamEnd) {
    m.setMaxStreamLength(32);
    put(pattern(4));
    const Bytes data = pattern(30);
    // The first part (16 bytes) fits, the second would end at 34.
    EXPECT_EQ(m.writeDataEx(data.data(), 30), 16u);
    EXPECT_EQ(m.getCurLength(), 4u);
    EXPECT_EQ(m.getSegCount(), 2);
    // A write that ends exactly at the cap still fits although no segment can be added.
    EXPECT_EQ(m.writeDataEx(data.data(), 28), 28u);
    EXPECT_EQ(m.getCurLength(), 32u);
}

TEST_F(EventStream, RestoreStreamEndStaysWithinTheOpenEvent) {
    event6();
    put(pattern(5));
    EXPECT_FALSE(m.restoreStreamEnd(5));  // inside the committed event
    EXPECT_FALSE(m.restoreStreamEnd(m.getLimitLength() + 1));
    EXPECT_TRUE(m.restoreStreamEnd(6));
    EXPECT_EQ(m.getCurLength(), 6u);
}

// ---- undo and redo ----

// The scripted walk through the event-start ring; positions in bytes, every event 6 bytes.
TEST_F(EventStream, UndoRedoScript) {
    enum Op { C, U, R };
    struct Step {
        Op op;
        bool ok;
        uint32_t cur, cnt;
        int32_t undo, redo;
    };
    const Step steps[] = {
        {C, true, 6, 1, 1, 0},
        {C, true, 12, 2, 2, 0},
        {C, true, 18, 3, 3, 0},
        {U, true, 12, 2, 2, 1},
        {U, true, 6, 1, 1, 2},
        {R, true, 12, 2, 2, 1},
        {R, true, 18, 3, 3, 0},
        {R, false, 18, 3, 3, 0},
        {U, true, 12, 2, 2, 1},
        // A new event drops the redo side.
        {C, true, 18, 3, 3, 0},
        {R, false, 18, 3, 3, 0},
        {U, true, 12, 2, 2, 1},
        {U, true, 6, 1, 1, 2},
        {U, true, 0, 0, 0, 3},
        {U, false, 0, 0, 0, 3},
        // The first event after everything was undone drops the redo side too.
        {C, true, 6, 1, 1, 0},
        {R, false, 6, 1, 1, 0},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        bool ok = true;
        if (s.op == C) {
            event6(uint8_t(i));
        } else {
            ok = s.op == U ? m.undoEvent() : m.redoEvent();
        }
        EXPECT_EQ(ok, s.ok);
        EXPECT_EQ(m.getCurLength(), s.cur);
        EXPECT_EQ(m.getTopEventPos(), s.cur);
        EXPECT_EQ(m.EventCount(), s.cnt);
        EXPECT_EQ(m.getUndoCnt(), s.undo);
        EXPECT_EQ(m.getRedoCnt(), s.redo);
    }
}

// Committing after everything was undone starts the ring anew, without a redo side.
TEST_F(EventStream, FirstCommitAfterUndoingEverythingDropsRedo) {
    event6();
    event6();
    ASSERT_TRUE(m.undoEvent());
    ASSERT_TRUE(m.undoEvent());
    ASSERT_EQ(m.getRedoCnt(), 2);
    ASSERT_TRUE(m.commitEvent());  // an empty event: nothing written behind the end
    EXPECT_EQ(m.getRedoCnt(), 0);
    EXPECT_EQ(m.getUndoCnt(), 1);
    EXPECT_FALSE(m.redoEvent());
    EXPECT_EQ(m.EventCount(), 1u);
}

TEST_F(EventStream, RedoBringsTheUndoneBytesBack) {
    event6(1);
    event6(2);
    ASSERT_TRUE(m.undoEvent());
    ASSERT_TRUE(m.redoEvent());
    EXPECT_EQ(readBack(6, 6), packet(2, 1, {2, 0, 0, 0}));
}

// With 4 undo entries, a full ring lets 3 events be undone (the end of the last event takes
// one entry), and redo brings all three back.
TEST_F(EventStream, RingSizeLimitsUndo) {
    ASSERT_TRUE(m.changeBufSize(4, 8));
    for (int k = 0; k < 6; ++k) event6(uint8_t(k));
    EXPECT_EQ(m.getUndoCnt(), 4);
    const uint32_t curs[] = {30, 24, 18};
    for (uint32_t c : curs) {
        ASSERT_TRUE(m.undoEvent());
        EXPECT_EQ(m.getCurLength(), c);
    }
    EXPECT_EQ(m.getUndoCnt(), 0);
    EXPECT_EQ(m.getRedoCnt(), 3);
    EXPECT_FALSE(m.undoEvent());
    EXPECT_EQ(m.EventCount(), 3u);
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(m.redoEvent());
    EXPECT_FALSE(m.redoEvent());
    EXPECT_EQ(m.getCurLength(), 36u);
    EXPECT_EQ(m.EventCount(), 6u);
}

TEST_F(EventStream, ChangeBufSizeKeepsTheNewestEntries) {
    for (int k = 0; k < 5; ++k) event6(uint8_t(k));
    ASSERT_TRUE(m.changeBufSize(3, 8));
    EXPECT_EQ(m.getUndoCnt(), 3);
    ASSERT_TRUE(m.undoEvent());
    EXPECT_EQ(m.getCurLength(), 24u);  // the start of the fifth event
    EXPECT_FALSE(m.changeBufSize(0, 4));
    EXPECT_FALSE(m.changeBufSize(0x80000000u, 4));
}

TEST_F(EventStream, ClearRedoAndClearUndoEmptyOnlyTheRedoSide) {
    using Clear = bool (CEventStream::*)();
    const Clear clears[] = {&CEventStream::clearRedo, &CEventStream::clearUndo};
    for (Clear clear : clears) {
        ASSERT_TRUE(m.restart());
        event6();
        event6();
        event6();
        ASSERT_TRUE(m.undoEvent());
        ASSERT_EQ(m.getRedoCnt(), 1);
        EXPECT_TRUE((m.*clear)());
        EXPECT_EQ(m.getRedoCnt(), 0);
        EXPECT_EQ(m.getUndoCnt(), 2);
        EXPECT_FALSE(m.redoEvent());
        EXPECT_FALSE((m.*clear)());  // nothing left to clear
        ASSERT_TRUE(m.undoEvent());
        EXPECT_EQ(m.getCurLength(), 6u);
    }
}

// Writing behind the stream end overwrites what an undo kept for redo, so redo is dropped.
TEST_F(EventStream, WritingBehindTheEndDropsTheRedoSide) {
    event6(1);
    event6(2);
    ASSERT_TRUE(m.undoEvent());
    ASSERT_EQ(m.getRedoCnt(), 1);
    put(evFlags(0));
    EXPECT_EQ(m.getRedoCnt(), 0);
    EXPECT_FALSE(m.redoEvent());
    EXPECT_EQ(m.getCurLength(), 10u);
}

TEST_F(EventStream, UndoWithoutEventsFails) {
    EXPECT_FALSE(m.undoEvent());
    EXPECT_FALSE(m.redoEvent());
    EXPECT_FALSE(m.removeLastEvent());
    SEventHdr h;
    EXPECT_FALSE(m.findEventHeader(h));
}

TEST_F(EventStream, RemoveLastEvent) {
    event6(1);
    event({evFlags(1), packet(2, 255)});
    ASSERT_TRUE(m.removeLastEvent());
    EXPECT_EQ(m.EventCount(), 1u);
    EXPECT_EQ(m.getCurLength(), 6u);
    EXPECT_EQ(m.getTopEventPos(), 6u);
    EXPECT_EQ(m.getUndoCnt(), 1);
    EXPECT_EQ(m.getRedoCnt(), 0);
    // The event-flags record's body lies at 8.
    EXPECT_EQ(sink.notes, (std::vector<NoteStatus::Note>{{12, 8}}));
    ASSERT_TRUE(m.removeLastEvent());
    EXPECT_EQ(m.EventCount(), 0u);
    EXPECT_EQ(m.getCurLength(), 0u);
    EXPECT_FALSE(m.removeLastEvent());
}

// ---- status invalidation ----

// The sink hears of each status record of the undone event, in stream order, and of nothing
// else.
TEST_F(EventStream, UndoTellsTheSinkOfTheStatusRecordsOfTheEvent) {
    event({evFlags(0)});
    ByteWriter info;
    info.u32(2);
    info.zeros(2);
    // From 4: flags (4 .. 8; body at 6), tone (8 .. 170; body at 10), shape (170 .. 212; body
    // at 172), info (212 .. 220), paper colour (220 .. 226; body at 222), texture (226 .. 252;
    // body at 228), end (252 .. 254).
    event({evFlags(1), toneObj(77), penShapeObj(88), packet(1, 17, info.data()),
           packet(0, 2, {1, 2, 3, 0}), textureImage(), packet(2, 255)});
    ASSERT_EQ(m.getCurLength(), 254u);

    ASSERT_TRUE(m.undoEvent());
    const std::vector<NoteStatus::Note> second = {
        {12, 6}, {36, 10}, {44, 172}, {2, 222}, {128, 228}};
    EXPECT_EQ(sink.notes, second);
    EXPECT_EQ(m.getCurLength(), 4u);
    // Redo tells nothing; undoing the first event tells of its one record.
    sink.notes.clear();
    ASSERT_TRUE(m.redoEvent());
    EXPECT_TRUE(sink.notes.empty());
    ASSERT_TRUE(m.undoEvent());
    ASSERT_TRUE(m.undoEvent());
    std::vector<NoteStatus::Note> both = second;
    both.push_back({12, 2});
    EXPECT_EQ(sink.notes, both);
}

TEST_F(EventStream, UndoOfAnEventWithABadPacketFailsAndKeepsTheEnd) {
    struct Case {
        const char* what;
        Bytes bad;
        int refuse;  // the code the sink refuses
    };
    ByteWriter longInfo;  // info record claiming more bytes than the event holds
    longInfo.u32(100);
    const Case cases[] = {
        {"record the sink refuses", packet(0, 2, {0, 0, 0, 0}), 2},
        {"unknown group", packet(3, 0), -1},
        {"body past the event", packet(1, 0, longInfo.data()), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m.restart());
        sink.refuse = c.refuse;
        expectLastEventStays(c.bad);
    }
}

TEST_F(EventStream, InvalidateStatusWalksOnlyTheRange) {
    put(evFlags(1));                  // 0 .. 4
    put(packet(0, 2, {0, 0, 0, 0}));  // 4 .. 10
    put(packet(0, 3, {0, 0, 0, 0}));  // 10 .. 16
    EXPECT_TRUE(m.invalidateStatus(4, 6));
    EXPECT_EQ(sink.notes, (std::vector<NoteStatus::Note>{{2, 6}}));
    EXPECT_FALSE(m.invalidateStatus(4, 5));   // the packet runs past the range
    EXPECT_FALSE(m.invalidateStatus(10, 7));  // the range runs past the stream end
    EXPECT_TRUE(m.invalidateStatus(16, 0));
}

// ---- finding the event's header ----

TEST_F(EventStream, FindEventHeaderSkipsStatusAndInfoPackets) {
    ByteWriter info;
    info.u32(3);
    info.zeros(3);
    event({evFlags(1), packet(0, 8, {0, 0, 0, 0}), packet(1, 17, info.data()), packet(2, 255)});
    SEventHdr h;
    ASSERT_TRUE(m.findEventHeader(h));
    EXPECT_EQ(h.group, 2);
    EXPECT_EQ(h.code, 255);

    event({evFlags(1), packet(0, 8, {0, 0, 0, 0})});
    ASSERT_TRUE(m.findEventHeader(h));
    EXPECT_EQ(h.group, 0);
    EXPECT_EQ(h.code, 8);

    event({packet(0, 1)});  // not a valid packet
    EXPECT_FALSE(m.findEventHeader(h));
}

// ---- the protect walk ----

class ProtectWalk : public EventStream {
  protected:
    // App record, flags 0x0001, paper creation, two stroke points, flags 0x0008, end.
    void build() {
        put(packet(0, 0, Bytes(12, 0)));  // 0 .. 14
        put(evFlags(0x0001));             // 14 .. 18 (crosses 16)
        put(packet(2, 8, pattern(28)));   // 18 .. 48
        put(packet(17, 2, pattern(24)));  // 48 .. 74
        put(evFlags(0x0008));             // 74 .. 78
        put(packet(2, 255));              // 78 .. 80
    }
    uint16_t flagsAt(uint32_t pos) {
        const Bytes b = readBack(pos + 2, 2);
        return uint16_t(b[0] | (b[1] << 8));
    }
};

TEST_F(ProtectWalk, SetQueryAndClear) {
    build();
    bool query = true;
    ASSERT_TRUE(m.setEventProtect(false, query));
    EXPECT_FALSE(query);

    query = false;
    ASSERT_TRUE(m.setEventProtect(true, query));
    EXPECT_EQ(flagsAt(14), 0x8001);
    EXPECT_EQ(flagsAt(74), 0x8008);
    query = true;
    ASSERT_TRUE(m.setEventProtect(false, query));
    EXPECT_TRUE(query);

    query = false;
    ASSERT_TRUE(m.setEventProtect(false, query));
    EXPECT_EQ(flagsAt(14), 0x0001);
    EXPECT_EQ(flagsAt(74), 0x0008);
    query = true;
    ASSERT_TRUE(m.setEventProtect(true, query));
    EXPECT_FALSE(query);
    EXPECT_EQ(m.getCurLength(), 80u);
    EXPECT_TRUE(warnings.texts.empty());
}

TEST_F(ProtectWalk, OtherMasksQueryTheirOwnBits) {
    build();
    bool query = true;
    ASSERT_TRUE(m.walkEventFlags(false, query, 0x0008));
    EXPECT_TRUE(query);
    query = true;
    ASSERT_TRUE(m.walkEventFlags(false, query, 0x0004));
    EXPECT_FALSE(query);
}

TEST_F(ProtectWalk, StreamWithoutFlagsRecords) {
    put(packet(2, 8, pattern(28)));
    put(packet(2, 255));
    bool query = true;
    EXPECT_TRUE(m.setEventProtect(true, query));
    EXPECT_FALSE(query);
}

TEST_F(ProtectWalk, EmptyStreamFails) {
    bool query = true;
    EXPECT_FALSE(m.setEventProtect(true, query));
    EXPECT_FALSE(query);
}

TEST_F(ProtectWalk, UnknownPacketStopsTheWalkWithTheMessage) {
    put(evFlags(0x0001));       // 0 .. 4
    put(packet(3, 7, {1, 2}));  // group 3 has no packets
    put(evFlags(0x0002));
    bool query = false;
    EXPECT_FALSE(m.setEventProtect(true, query));
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0], "unknown packet at 0x6(0x3,0x7)\rlast code at 0x4(0x0,0xc)");
    EXPECT_EQ(flagsAt(0), 0x8001);  // the records before it were already set
}

TEST_F(ProtectWalk, BodiesRunningPastTheEndStopTheWalk) {
    struct Case {
        const char* what;
        Bytes tail;
    };
    ByteWriter info;
    info.u32(0xFFFFFFF0u);  // claims almost 4 GB
    const Case cases[] = {
        {"fixed body cut short", packet(2, 8, pattern(10))},
        {"variable part past the end", packet(1, 0, info.data())},
        {"length field cut off", packet(4, 14, pattern(20))},
        {"header alone", Bytes{0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m.restart());
        put(evFlags(0));
        put(c.tail);
        bool query = true;
        EXPECT_FALSE(m.setEventProtect(true, query));
        EXPECT_FALSE(query);
        EXPECT_EQ(m.getCurLength(), 4 + c.tail.size());
    }
}

// ---- saving and loading ----

TEST_F(EventStream, SaveDataAllWritesOnlyCommittedEvents) {
    event({packet(2, 8, pattern(28))});
    event6(5);
    put(evFlags(3));  // not committed
    Bytes out(100, 0xEE);
    CFixedMemStream fio(out.data(), int64_t(out.size()));
    EXPECT_EQ(m.saveDataAll(fio), 36u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 36), readBack(0, 36));
    EXPECT_EQ(out[36], 0xEE);
}

TEST_F(EventStream, SaveDataStopsAtAShortWrite) {
    event({packet(2, 8, pattern(28))});
    Bytes out(10, 0);
    CFixedMemStream fio(out.data(), 10);
    EXPECT_EQ(m.saveData(fio, 3, 20), 10u);
    EXPECT_EQ(out, readBack(3, 10));
    Bytes big(64);
    CFixedMemStream all(big.data(), 64);
    EXPECT_EQ(m.saveData(all, 20, 100), 10u);  // only up to the stream end
    EXPECT_EQ(m.saveData(all, 30, 1), 0u);
}

TEST_F(EventStream, LoadDataReadsAWholeStream) {
    Bytes file;
    for (const Bytes& p :
         {packet(0, 0, Bytes(12, 0)), evFlags(0x8000), packet(2, 8, pattern(28)), packet(2, 255)}) {
        file.insert(file.end(), p.begin(), p.end());
    }
    ASSERT_EQ(file.size(), 50u);
    CFixedMemStream fio(file.data(), int64_t(file.size()));
    EXPECT_EQ(m.loadData(fio, 50, 2), 50u);
    EXPECT_EQ(m.getCurLength(), 50u);
    EXPECT_EQ(m.DataLength(), 50u);
    EXPECT_EQ(m.EventCount(), 2u);
    EXPECT_EQ(m.PlayCount(), 0u);
    EXPECT_EQ(m.getSegCount(), 4);
    EXPECT_EQ(readBack(0, 50), file);
    bool query = true;
    ASSERT_TRUE(m.setEventProtect(false, query));
    EXPECT_TRUE(query);
    // The loaded events are not in the ring: they cannot be undone.
    EXPECT_FALSE(m.undoEvent());
}

// Parts of 16 bytes: the second part gets only 14 of them, so 16 bytes were loaded.
TEST_F(EventStream, LoadDataOfATruncatedStreamAnswersTheCountLoaded) {
    Bytes file = pattern(30);
    CFixedMemStream fio(file.data(), int64_t(file.size()));
    EXPECT_EQ(m.loadData(fio, 50, 1), 16u);
    EXPECT_EQ(m.getCurLength(), 16u);
    EXPECT_EQ(m.getTopEventPos(), 0u);
    EXPECT_EQ(m.EventCount(), 0u);
    EXPECT_EQ(readBack(0, 16), Bytes(file.begin(), file.begin() + 16));
}

TEST_F(EventStream, LoadDataRefusesImpossibleCountsAndLengths) {
    Bytes file = pattern(64);
    {
        CFixedMemStream fio(file.data(), 64);
        EXPECT_EQ(m.loadData(fio, 10, 6), 0u);  // 10 bytes hold at most 5 events
        EXPECT_EQ(m.getCurLength(), 0u);
    }
    {
        CFixedMemStream fio(file.data(), 64);
        EXPECT_EQ(m.loadData(fio, 10, 5), 10u);
    }
    m.setMaxStreamLength(32);
    {
        CFixedMemStream fio(file.data(), 64);
        EXPECT_EQ(m.loadData(fio, 48, 1), 0u);
        EXPECT_EQ(m.getSegCount(), 1);
    }
}

TEST_F(EventStream, SetupPlayPosNeverPassesTheWrittenData) {
    put(pattern(20));
    EXPECT_FALSE(m.setupPlayPos(21, 1));
    EXPECT_EQ(m.getCurLength(), 20u);
    EXPECT_TRUE(m.setupPlayPos(12, 1));
    EXPECT_EQ(m.getCurLength(), 12u);
    EXPECT_EQ(m.getTopEventPos(), 12u);
    EXPECT_EQ(m.EventCount(), 1u);
}

TEST_F(EventStream, BodyLengthReadsTheFieldAcrossASegmentBoundary) {
    put(pattern(12));
    // Group 4 code 26: u16 at body offset 2; the body starts at 14, the field at 16 .. 17.
    put(packet(4, 26, {0, 0, 6, 0}));
    EXPECT_EQ(m.getBodyLength({4, 26}, 14), 10);
    EXPECT_EQ(m.getBodyLength({4, 0}, 14), 14);
    EXPECT_EQ(m.getBodyLength({3, 0}, 14), -1);
    EXPECT_EQ(m.getBodyLength({4, 26}, 17), -1);  // field runs past the end
}

}  // namespace
