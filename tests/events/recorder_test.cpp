// The recorder's life cycle, its answers when not recording, and what a failed write does to
// the stream.

#include <functional>
#include <ostream>

#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "tests/casename.h"
#include "tests/events/recorder_fakes.h"

namespace rectest {
namespace {

const char* const kFaultText =
    "イベント記録中に例外が発生しました!\r以降のイベント記録は停止します...";

// ---- life cycle ----

TEST(RecorderLifeCycle, StartRecordingWritesTheApplicationRecordUncommitted) {
    CEventMngr m(nullptr, 1048576, 65536);
    EXPECT_EQ(m.Status(), esNothing);
    ASSERT_TRUE(m.startRecording(nullptr, nullptr, 8, 8));
    EXPECT_EQ(m.Status(), esRecording);
    EXPECT_TRUE(m.isRecording());
    EXPECT_EQ(m.EventCount(), 0u);
    EXPECT_EQ(m.getTopEventPos(), 0u);
    const std::vector<Packet> all = walkPackets(m, 0, m.getCurLength());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].group, 0);
    EXPECT_EQ(all[0].code, 0);
    // version 5.5, the rest zero
    EXPECT_EQ(all[0].body, (Bytes{5, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(RecorderLifeCycle, StartNeedsAnUndoSideAndASegmentSize) {
    CEventMngr m(nullptr, 1048576, 65536);
    EXPECT_FALSE(m.start(nullptr, nullptr, 0, 8));
    CEventMngr noUnit(nullptr, 0, 0);
    EXPECT_FALSE(noUnit.startRecording(nullptr, nullptr, 8, 8));
    EXPECT_EQ(noUnit.Status(), esNothing);
}

TEST(RecorderLifeCycle, StopRecordingDropsEverything) {
    CEventMngr m(nullptr, 1048576, 65536);
    ASSERT_TRUE(m.startRecording(nullptr, nullptr, 8, 8));
    ASSERT_TRUE(m.pushEventCreatePaper(10, 10, 10, 10));
    m.stopRecording();
    EXPECT_EQ(m.Status(), esNothing);
    EXPECT_EQ(m.getCurLength(), 0u);
    EXPECT_EQ(m.EventCount(), 0u);
}

TEST_F(RecorderTest, NewStreamBeginsWithCreationThenBegin) {
    m.setSystemTimeSource(fixedRecordingTime);
    ASSERT_TRUE(m.pushEventCreatePaperEx(64, 32, 64, 32, 72, false, false));
    const uint32_t mid = m.getCurLength();
    ASSERT_TRUE(m.pushEventBegin());
    EXPECT_EQ(m.EventCount(), 2u);

    const std::vector<Packet> first = walkPackets(m, 0, mid);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].group, 0);  // the application record
    EXPECT_EQ(first[0].code, 0);
    EXPECT_EQ(first[1].group, 2);
    EXPECT_EQ(first[1].code, 8);

    const std::vector<Packet> second = since(mid);
    ASSERT_GE(second.size(), 3u);
    EXPECT_TRUE(hasPacket(second, 0, 8));
    const Packet& info = second[second.size() - 2];
    EXPECT_EQ(info.group, 1);
    EXPECT_EQ(info.code, 17);
    EXPECT_EQ(info.body, (Bytes{0x10, 0,    0,    0,    0xE8, 0x07, 0x02, 0x00, 0x04, 0x00,
                                0x1D, 0x00, 0x0D, 0x00, 0x2D, 0x00, 0x07, 0x00, 0x59, 0x00}));
    EXPECT_EQ(second.back().group, 2);
    EXPECT_EQ(second.back().code, 254);
    EXPECT_TRUE(second.back().body.empty());
}

TEST_F(RecorderTest, FinThenRemoveFinLeavesTheStreamAsItWas) {
    ASSERT_TRUE(m.pushEventPaperColor(0x123456));
    const uint32_t len = m.getCurLength();
    const uint32_t top = m.getTopEventPos();
    const uint32_t events = m.EventCount();
    const int32_t undo = m.getUndoCnt();

    ASSERT_TRUE(m.pushEventFin());
    EXPECT_EQ(m.Status(), esEnd);
    EXPECT_EQ(m.EventCount(), events + 1);
    // The basic records: only the target record, which every basic set writes, changed since
    // the paper colour event; then the end packet.
    const std::vector<Packet> fin = walkPackets(m, len, m.getCurLength());
    ASSERT_EQ(fin.size(), 2u);
    EXPECT_EQ(fin[0].group, 0);
    EXPECT_EQ(fin[0].code, 8);
    EXPECT_EQ(fin[1].group, 2);
    EXPECT_EQ(fin[1].code, 255);
    EXPECT_TRUE(fin[1].body.empty());
    EXPECT_TRUE(m.canSaveStream());

    ASSERT_TRUE(m.removeEventFin());
    EXPECT_EQ(m.Status(), esRecording);
    EXPECT_EQ(m.getCurLength(), len);
    EXPECT_EQ(m.getTopEventPos(), top);
    EXPECT_EQ(m.EventCount(), events);
    EXPECT_EQ(m.getUndoCnt(), undo);
    // Only once, and only in esEnd.
    EXPECT_FALSE(m.removeEventFin());
    EXPECT_TRUE(m.pushEventGlobalCmd(5));
}

TEST_F(RecorderTest, RemoveEventFinNeedsTheEndPacketLast) {
    const uint32_t len = m.getCurLength();
    ASSERT_TRUE(m.pushEventFin());
    // The first event of a stream writes the whole basic set before the end packet.
    const std::vector<Packet> fin = walkPackets(m, len, m.getCurLength());
    EXPECT_TRUE(hasPacket(fin, 0, 2));
    EXPECT_TRUE(hasPacket(fin, 0, 8));
    EXPECT_TRUE(hasPacket(fin, 0, 12));
    ASSERT_TRUE(m.removeEventFin());
    // An empty stream closed and opened again: the records went with the closing event, and
    // so did the application record written at the start, which belonged to that first event.
    EXPECT_EQ(m.EventCount(), 0u);
    EXPECT_EQ(m.getCurLength(), 0u);
    ASSERT_TRUE(m.pushEventGlobalCmd(4));
    EXPECT_EQ(m.EventCount(), 1u);
    EXPECT_FALSE(m.removeEventFin());  // not in esEnd
}

TEST_F(RecorderTest, UndoTakesBackOneRecordedEvent) {
    ASSERT_TRUE(m.pushEventGlobalCmd(4));
    const uint32_t len = m.getCurLength();
    ASSERT_TRUE(m.pushEventGlobalCmd(5));
    ASSERT_TRUE(m.undoEvent());
    EXPECT_EQ(m.getCurLength(), len);
    EXPECT_EQ(m.getRedoCnt(), 1);
    // A new event after the undo writes over the undone one.
    ASSERT_TRUE(m.pushEventGlobalCmd(16));
    EXPECT_EQ(m.getRedoCnt(), 0);
    const std::vector<Packet> ev = eventPackets(since(len));
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].code, 16);
}

// ---- not recording ----

struct NotRecCase {
    const char* name;
    std::function<bool(CEventMngr&)> push;
    bool beginLike;
};

std::vector<NotRecCase> notRecCases() {
    static TChannel ch(4, 4);
    ch.fillBox(1, 1, 2, 2, 200);
    static TMTC img(2, 2);
    static const uint8_t tbl[1] = {0};
    static const sFPos pts[1] = {{1, 1}};
    return {
        {"Begin", [](CEventMngr& m) { return m.pushEventBegin(); }, true},
        {"CreatePaper", [](CEventMngr& m) { return m.pushEventCreatePaper(1, 1, 1, 1); }, true},
        {"CreatePaperEx",
         [](CEventMngr& m) { return m.pushEventCreatePaperEx(1, 1, 1, 1, 72, false, false); },
         true},
        {"Fin", [](CEventMngr& m) { return m.pushEventFin(); }, false},
        {"PaperColor", [](CEventMngr& m) { return m.pushEventPaperColor(0); }, false},
        {"Resize", [](CEventMngr& m) { return m.pushEventResize(1, 1, pgtTL, 0); }, false},
        {"GlobalCmd", [](CEventMngr& m) { return m.pushEventGlobalCmd(4); }, false},
        {"LayerCreate",
         [](CEventMngr& m) { return m.pushEventLayerCreate(0, 1, 1, LM_STD, 255, true, false); },
         false},
        {"LayerCreateEx",
         [](CEventMngr& m) {
             return m.pushEventLayerCreateEx(0, 1, 1, LM_STD, 255, 0, "x", true, false);
         },
         false},
        {"LayerVisible", [](CEventMngr& m) { return m.pushEventLayerVisible(0, true); }, false},
        {"LayerCmd", [](CEventMngr& m) { return m.pushEventLayerCmd(0, 1, 1); }, false},
        {"LayerName", [](CEventMngr& m) { return m.pushEventLayerName(0, "x"); }, false},
        {"GroupIn", [](CEventMngr& m) { return m.pushEventGroupIn(0, true, 1, tbl, tbl); }, false},
        {"FillCmd", [](CEventMngr& m) { return m.pushEventFillCmd(0, 0, {}, {}, 0); }, false},
        {"FillPoly", [](CEventMngr& m) { return m.pushEventFillPoly(0, 1, pts); }, false},
        {"SelectCmd", [](CEventMngr& m) { return m.pushEventSelectCmd(0, 0, 0); }, false},
        {"SelectName", [](CEventMngr& m) { return m.pushEventSelectName(0, "x"); }, false},
        {"Image", [](CEventMngr& m) { return m.pushEventImage(0, img, nullptr, "", 1); }, false},
        {"Alpha",
         [](CEventMngr& m) { return m.pushEventAlpha(0, 0, ch, nullptr, matNew, 0, 0, 0, 0); },
         false},
        {"Filter0", [](CEventMngr& m) { return m.pushEventFilter0(0, 0, 0); }, false},
        {"FilterFloor", [](CEventMngr& m) { return m.pushEventFilterFloor(0, 0, SFltFloor{}); },
         false},
        {"StrokeBegin", [](CEventMngr& m) { return m.pushEventStrokeBegin(1, 1, 1); }, false},
        {"StrokeEnd", [](CEventMngr& m) { return m.pushEventStrokeEnd(); }, false},
    };
}

// Failure messages show the operation and what it answers after the end.
void PrintTo(const NotRecCase& c, std::ostream* os) {
    *os << c.name << (c.beginLike ? ", begin-like" : "");
}

class RecorderNotRecording : public RecorderTest, public testing::WithParamInterface<NotRecCase> {};

// esNothing: nothing is written and every operation answers true.
TEST_P(RecorderNotRecording, NothingStatusAnswersTrue) {
    CEventMngr idle(nullptr, 1048576, 65536);
    idle.setPaintSources(&paper, &pen, &render4, &render5, &tone, &grad);
    idle.setDocLayers(&layers);
    EXPECT_TRUE(GetParam().push(idle));
    EXPECT_EQ(idle.getCurLength(), 0u);
    EXPECT_EQ(idle.EventCount(), 0u);

    m.stopRecording();
    EXPECT_TRUE(GetParam().push(m));
    EXPECT_EQ(m.getCurLength(), 0u);
}

// esEnd: nothing is written; only the begin and the paper creations answer true.
TEST_P(RecorderNotRecording, EndStatusAnswersTrueOnlyForBeginLike) {
    ASSERT_TRUE(m.pushEventFin());
    const uint32_t len = m.getCurLength();
    EXPECT_EQ(GetParam().push(m), GetParam().beginLike);
    EXPECT_EQ(m.getCurLength(), len);
    EXPECT_EQ(m.Status(), esEnd);
}

INSTANTIATE_TEST_SUITE_P(Pushes, RecorderNotRecording, testing::ValuesIn(notRecCases()),
                         CaseName());

// ---- write protocol ----

TEST_F(RecorderTest, WritePacketRefusesABodyThatDisagreesWithItsKind) {
    const uint32_t len = m.getCurLength();
    const uint8_t body[4] = {1, 2, 3, 4};
    EXPECT_FALSE(m.writePacket(SEventHdr{2, 1}, body, 3));    // (2, 1) has 4 bytes
    EXPECT_FALSE(m.writePacket(SEventHdr{200, 0}, body, 0));  // no such kind
    // (4, 26): 4 + n, n = 6 at offset 2, but only 2 bytes follow.
    const uint8_t name[6] = {1, 0, 6, 0, 0x41, 0};
    EXPECT_FALSE(m.writePacket(SEventHdr{4, 26}, name, 4, name + 4, 2));
    EXPECT_EQ(m.getCurLength(), len);
    EXPECT_FALSE(m.isStreamBroken());
    EXPECT_TRUE(m.writePacket(SEventHdr{2, 1}, body, 4));
    EXPECT_EQ(m.getCurLength(), len + 6);
}

TEST_F(RecorderTest, AFailedOperationForgetsTheStatusRecordsItWrote) {
    // A fresh stream: the first basic event writes the whole basic set.
    const uint32_t len = m.getCurLength();
    TMTC empty;
    EXPECT_FALSE(m.pushEventImage(0, empty, nullptr, "", 1));  // status written, then refused
    EXPECT_EQ(m.getCurLength(), len);
    EXPECT_FALSE(m.isStreamBroken());
    // The records taken back are written again by the next event.
    ASSERT_TRUE(m.pushEventGlobalCmd(4));
    const std::vector<Packet> all = since(len);
    EXPECT_TRUE(hasPacket(all, 0, 2));
    EXPECT_TRUE(hasPacket(all, 0, 12));
}

// ---- faults ----

// 64-byte segments and a stream capped at 256 bytes: a write that would pass the cap fails.
class RecorderFault : public RecorderTest {
  protected:
    RecorderFault() : RecorderTest(64) {}
    void SetUp() override {
        RecorderTest::SetUp();
        ASSERT_TRUE(m.pushEventGlobalCmd(4));
        m.setMaxStreamLength(256);
        committed = m.getCurLength();
        events = m.EventCount();
        ASSERT_LT(committed, 200u);
    }
    // A layer creation whose name runs past the cap: its header and fixed part fit, the name
    // does not.
    bool pushTooLong() {
        return m.pushEventLayerCreateEx(0, 1, 1, LM_STD, 255, 0, longName, true, false);
    }
    void expectBroken() {
        EXPECT_TRUE(m.isStreamBroken());
        EXPECT_FALSE(m.canSaveStream());
        EXPECT_EQ(m.Status(), esNothing);
        EXPECT_FALSE(m.isStroking());
        EXPECT_EQ(m.getCurLength(), committed);
        EXPECT_EQ(m.getTopEventPos(), committed);
        EXPECT_EQ(m.EventCount(), events);
        ASSERT_EQ(warnings.texts.size(), 1u);
        EXPECT_EQ(warnings.texts[0], kFaultText);
        // What is left is whole packets only.
        walkPackets(m, 0, m.getCurLength());
    }

    const std::string longName = std::string(100, 'n');
    uint32_t committed = 0;
    uint32_t events = 0;
};

TEST_F(RecorderFault, AWriteFailingPartWayRestoresTheStreamEnd) {
    // The target record, the header and the 42-byte fixed part fit; the 202-byte name does not.
    ASSERT_LE(committed + 6 + 2 + 42, 256u);
    ASSERT_GT(committed + 6 + 2 + 42 + 202, 256u);
    EXPECT_FALSE(pushTooLong());
    expectBroken();
}

TEST_F(RecorderFault, ABrokenStreamAnswersFalseAndWarnsOnce) {
    EXPECT_FALSE(pushTooLong());
    // Every later operation answers false and writes nothing, also those that answer true
    // when recording is merely off.
    EXPECT_FALSE(m.pushEventGlobalCmd(4));
    EXPECT_FALSE(m.pushEventBegin());
    EXPECT_FALSE(m.pushEventCreatePaper(1, 1, 1, 1));
    EXPECT_FALSE(m.pushEventStrokeBegin(1, 1, 1));
    EXPECT_FALSE(m.pushEventFin());
    EXPECT_FALSE(m.removeEventFin());
    const uint8_t b[4] = {};
    EXPECT_FALSE(m.writePacket(SEventHdr{2, 1}, b, 4));
    EXPECT_FALSE(pushTooLong());
    expectBroken();
}

TEST_F(RecorderFault, AFaultInsideAStrokeDropsTheWholeStroke) {
    ASSERT_TRUE(m.pushEventStrokeBegin(0, 0, 1));
    for (int i = 1; i < 40 && m.isStroking(); ++i) m.pushEventStrokeAdd(float(i), 0, 1);
    m.pushEventStrokeEnd();
    expectBroken();
    EXPECT_EQ(m.StrokeCount(), 0u);
}

TEST_F(RecorderFault, StartingAgainMendsTheStream) {
    EXPECT_FALSE(pushTooLong());
    m.setMaxStreamLength(1 << 20);
    ASSERT_TRUE(m.startRecording(&pen, &tone, 16, 16));
    EXPECT_FALSE(m.isStreamBroken());
    EXPECT_TRUE(m.canSaveStream());
    EXPECT_TRUE(pushTooLong());
    EXPECT_EQ(warnings.texts.size(), 1u);
}

}  // namespace
}  // namespace rectest
