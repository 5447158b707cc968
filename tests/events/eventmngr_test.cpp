#include "events/eventmngr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "events/eventbodylen.h"
#include "foundation/fixedmemstream.h"
#include "tests/events/eventstream_fixture.h"

// The manager's share of its stream: the flags and object maps that clearing, undo, removal and
// loading reset, and the forwarding of the stream's operations.

namespace {

using namespace streamtest;

class EventMngrStream : public StreamFixture<CEventMngr> {};

// ---- status record flags ----

// Exactly the status codes that have a body length are status records.
TEST(EventStatusCacheFlag, CoversTheStatusCodesOfTheLengthTable) {
    for (int code = 0; code < 256; ++code) {
        eEvEnbF f = enbAppStat;
        bool has = false;
        EXPECT_EQ(eventStatusCacheFlag(uint8_t(code), f, has),
                  getEventBodyRule(0, uint8_t(code)).isValid())
            << code;
    }
    struct Case {
        uint8_t code;
        bool has;
        eEvEnbF flag;
    };
    const Case cases[] = {
        {0, true, enbAppStat},      {12, true, enbEvFlags},         {32, true, enbFontAttr},
        {34, true, enbFontAttr},    {36, true, enbToneObj},         {37, true, enbToneObj},
        {44, true, enbPen4ShapeID}, {71, true, enbPen5StrokeParam}, {75, true, enbPen5ShapeID},
        {128, false, enbAppStat},   {136, false, enbAppStat},
    };
    for (const Case& c : cases) {
        eEvEnbF f = enbAppStat;
        bool has = true;
        ASSERT_TRUE(eventStatusCacheFlag(c.code, f, has)) << int(c.code);
        EXPECT_EQ(has, c.has) << int(c.code);
        if (c.has) {
            EXPECT_EQ(f, c.flag) << int(c.code);
        }
    }
}

// ---- construction and state ----

TEST(EventMngrCreate, NewManagerDefaults) {
    CEventMngr m(nullptr, 1048576, 65536);
    EXPECT_TRUE(m.isInitOK());
    EXPECT_FALSE(m.isActive());  // no ring, no segment yet
    EXPECT_EQ(m.Status(), esNothing);
    EXPECT_EQ(m.PaperObj(), nullptr);
    EXPECT_FALSE(m.isLoaded());
    EXPECT_FALSE(m.isProtected());
    EXPECT_FALSE(m.isRecording());
    EXPECT_TRUE(m.getEnbStat().empty());
    // The stream's own defaults, as the manager shows them.
    EXPECT_EQ(m.getUnitLength(), 65536u);
    EXPECT_EQ(m.getFileVersion(), 49);
    EXPECT_EQ(m.FileFlags(), 0);
    EXPECT_EQ(m.EventCount(), 0u);
    // Without a ring the stream cannot be cleared or restarted.
    EXPECT_FALSE(m.clearStream());
    EXPECT_FALSE(m.restart());
    ASSERT_TRUE(m.changeBufSize(4, 4));
    ASSERT_TRUE(m.restart());
    EXPECT_TRUE(m.isActive());
    EXPECT_FALSE(m.isRecording());  // active, but not recording
}

TEST_F(EventMngrStream, ClearStreamResetsPositionsFlagsAndMaps) {
    event6();
    put(evFlags(1));
    m.setEnbStat(enbPaperColor, true);
    m.markStreamBroken();
    m.getMapToneObj().setAt(5, 6);
    m.getMapPenShapeObj().setAt(7, 8);
    ASSERT_TRUE(m.clearStream());
    // The stream is cleared (its own test tells every position) ...
    EXPECT_EQ(m.getSegCount(), 0);
    EXPECT_EQ(m.getCurLength(), 0u);
    EXPECT_EQ(m.EventCount(), 0u);
    EXPECT_FALSE(m.isActive());
    // ... and so is what the manager keeps of it.
    EXPECT_TRUE(m.getEnbStat().empty());
    EXPECT_FALSE(m.isStreamBroken());
    EXPECT_EQ(m.getMapToneObj().getCount(), 0);
    EXPECT_EQ(m.getMapPenShapeObj().getCount(), 0);
    EXPECT_EQ(m.Status(), esNothing);
}

TEST_F(EventMngrStream, FlagHelpers) {
    m.setEnbStat(enbTrgtObj, true);
    m.setEnbStat(enbEvFlags, true);
    const bEvEnbF prev = m.disableEnbStat({enbTrgtObj});
    EXPECT_TRUE(prev.contains(enbTrgtObj));
    EXPECT_FALSE(m.isEnbStat(enbTrgtObj));
    EXPECT_TRUE(m.isEnbStat(enbEvFlags));
    EXPECT_FALSE(m.isStreamBroken());
    m.markStreamBroken();
    EXPECT_TRUE(m.isStreamBroken());
    ASSERT_TRUE(m.restart());
    EXPECT_FALSE(m.isStreamBroken());
}

// ---- events leaving the stream ----

TEST_F(EventMngrStream, RemoveLastEventInvalidatesItsStatusRecords) {
    event({packet(0, 2, {1, 2, 3, 0}), packet(2, 1, {0, 0, 0, 0})});
    event({evFlags(1), packet(2, 255)});
    m.setEnbStat(enbEvFlags, true);
    m.setEnbStat(enbPaperColor, true);
    ASSERT_TRUE(m.removeLastEvent());
    EXPECT_EQ(m.EventCount(), 1u);
    EXPECT_EQ(m.getCurLength(), 12u);
    EXPECT_FALSE(m.isEnbStat(enbEvFlags));
    EXPECT_TRUE(m.isEnbStat(enbPaperColor));  // in the event that stays
    ASSERT_TRUE(m.removeLastEvent());
    EXPECT_FALSE(m.isEnbStat(enbPaperColor));
    EXPECT_FALSE(m.removeLastEvent());
}

TEST_F(EventMngrStream, UndoInvalidatesTheStatusRecordsOfTheEvent) {
    event6();
    event({evFlags(1), toneObj(77), penShapeObj(88), packet(0, 2, {1, 2, 3, 0}), textureImage(),
           packet(2, 255)});
    const eEvEnbF set[] = {enbEvFlags, enbToneObj, enbPen4ShapeID, enbPaperColor, enbBgColor};
    for (eEvEnbF f : set) m.setEnbStat(f, true);
    m.getMapToneObj().setAt(77, 100);
    m.getMapToneObj().setAt(99, 200);
    m.getMapPenShapeObj().setAt(88, 300);

    ASSERT_TRUE(m.undoEvent());
    EXPECT_FALSE(m.isEnbStat(enbEvFlags));
    EXPECT_FALSE(m.isEnbStat(enbToneObj));
    EXPECT_FALSE(m.isEnbStat(enbPen4ShapeID));
    EXPECT_FALSE(m.isEnbStat(enbPaperColor));
    EXPECT_TRUE(m.isEnbStat(enbBgColor));  // not in the undone event
    uint32_t v = 0;
    EXPECT_FALSE(m.getMapToneObj().lookup(77, v));
    EXPECT_TRUE(m.getMapToneObj().lookup(99, v));
    EXPECT_FALSE(m.getMapPenShapeObj().lookup(88, v));
    EXPECT_EQ(m.getCurLength(), 6u);
}

// A packet of group 0 that is not a status record makes the walk fail: nothing is undone or
// removed.  (Invalid packets of other groups fail the stream's own walk.)
TEST_F(EventMngrStream, UndoOfAnEventWithAnUnknownStatusCodeFailsAndKeepsTheEnd) {
    m.setEnbStat(enbBgColor, true);
    expectLastEventStays(packet(0, 1));
    EXPECT_TRUE(m.isEnbStat(enbBgColor));
}

// ---- loading ----

// Loading starts from a cleared manager: no cache claims a record of the stream it replaced.
TEST_F(EventMngrStream, LoadDataClearsTheFlagsAndMapsFirst) {
    Bytes file = evFlags(0x8000);
    m.setEnbStat(enbPaperColor, true);
    m.markStreamBroken();
    m.getMapToneObj().setAt(5, 6);
    CFixedMemStream fio(file.data(), int64_t(file.size()));
    EXPECT_EQ(m.loadData(fio, 4, 1), 4u);
    EXPECT_EQ(m.getCurLength(), 4u);
    EXPECT_EQ(m.EventCount(), 1u);
    EXPECT_TRUE(m.getEnbStat().empty());
    EXPECT_EQ(m.getMapToneObj().getCount(), 0);
    EXPECT_EQ(m.Status(), esNothing);
    bool query = true;
    ASSERT_TRUE(m.setEventProtect(false, query));
    EXPECT_TRUE(query);
}

}  // namespace
