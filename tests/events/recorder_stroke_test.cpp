// Strokes: the start packet of the paint level, the points packed in sixteens, one event per
// stroke.

#include <ostream>
#include <string>

#include "tests/casename.h"
#include "tests/events/recorder_fakes.h"

namespace rectest {
namespace {

// The i-th point of a test stroke; every coordinate differs.
SStrokeData pointAt(int i) {
    // Point 6, for example, is (6.5, 9, 0.25). x and y grow with i, while the pressure runs
    // through 0, 0.25, 0.5, 0.75 and 1 and starts over. All are exact as singles, so the bytes can
    // be compared.
    return SStrokeData{float(i) + 0.5f, float(2 * i) - 3.0f, float(i % 5) / 4.0f};
}

class RecorderStroke : public RecorderTest {
  protected:
    // Records a stroke of n points; answers the packets of its event.
    std::vector<Packet> stroke(int n) {
        const uint32_t mark = m.getCurLength();
        const SStrokeData p0 = pointAt(0);
        // The begin call carries the first point itself, so a stroke of one point has no add call
        // at all. The checks here are EXPECT because ASSERT would need a function that returns
        // nothing.
        EXPECT_TRUE(m.pushEventStrokeBegin(p0.x, p0.y, p0.p));
        for (int i = 1; i < n; ++i) {
            const SStrokeData p = pointAt(i);
            EXPECT_TRUE(m.pushEventStrokeAdd(p.x, p.y, p.p));
        }
        EXPECT_TRUE(m.isStroking());
        EXPECT_EQ(m.StrokeCount(), uint32_t(n));
        EXPECT_TRUE(m.pushEventStrokeEnd());
        EXPECT_FALSE(m.isStroking());
        EXPECT_EQ(m.StrokeCount(), 0u);
        // The status records written by the begin are included. Callers that want only the
        // stroke's own packets pass this through eventPackets.
        return since(mark);
    }
};

struct PackCase {
    int points;
    std::vector<std::pair<uint8_t, uint8_t>> packets;  // point packets: group, code
};

// Failure messages show the point count and the point packets expected.
void PrintTo(const PackCase& c, std::ostream* os) {
    *os << c.points << " points in";
    // Without the casts the stream would print the two bytes as characters.
    for (const auto& [group, code] : c.packets)
        *os << " (" << int(group) << ", " << int(code) << ")";
}

class RecorderStrokePacking : public RecorderStroke,
                              public testing::WithParamInterface<PackCase> {};

// The code of a point packet is its number of points. Group 17 marks a full packet with more to
// come and group 18 the last one. However many packets there are, the stroke counts as one event
// and one undo step.
TEST_P(RecorderStrokePacking, PointsGoInSixteensAndTheRestLast) {
    const PackCase& c = GetParam();
    const uint32_t events = m.EventCount();
    const int32_t undo = m.getUndoCnt();
    const std::vector<Packet> ev = eventPackets(stroke(c.points));
    EXPECT_EQ(m.EventCount(), events + 1);
    EXPECT_EQ(m.getUndoCnt(), undo + 1);
    EXPECT_EQ(m.getTopEventPos(), m.getCurLength());

    // The extra packet is the start packet in front of the points.
    ASSERT_EQ(ev.size(), c.packets.size() + 1);
    EXPECT_EQ(ev[0].group, 80);  // generation 5
    EXPECT_EQ(ev[0].code, 0);
    Bytes points;
    for (size_t i = 0; i < c.packets.size(); ++i) {
        EXPECT_EQ(ev[i + 1].group, c.packets[i].first);
        EXPECT_EQ(ev[i + 1].code, c.packets[i].second);
        EXPECT_EQ(ev[i + 1].body.size(), 12u * c.packets[i].second);
        // The points are joined across packets before the comparison, so one lost, doubled or
        // exchanged at a packet border shows up.
        points.insert(points.end(), ev[i + 1].body.begin(), ev[i + 1].body.end());
    }
    B expected;
    for (int i = 0; i < c.points; ++i) {
        const SStrokeData p = pointAt(i);
        expected.f32(p.x).f32(p.y).f32(p.p);
    }
    EXPECT_EQ(points, Bytes(expected));
}

// The counts lie around the multiples of sixteen. Sixteen points give a single (18, 16), not a
// (17, 16) with an empty packet behind it, so a full sixteen can only be labelled once it is known
// whether another point follows.
INSTANTIATE_TEST_SUITE_P(Counts, RecorderStrokePacking,
                         testing::Values(PackCase{1, {{18, 1}}}, PackCase{15, {{18, 15}}},
                                         PackCase{16, {{18, 16}}},
                                         PackCase{17, {{17, 16}, {18, 1}}},
                                         PackCase{32, {{17, 16}, {18, 16}}},
                                         PackCase{33, {{17, 16}, {17, 16}, {18, 1}}},
                                         PackCase{40, {{17, 16}, {17, 16}, {18, 8}}}),
                         [](const testing::TestParamInfo<PackCase>& i) {
                             return "Points" + std::to_string(i.param.points);
                         });

struct LevelCase {
    const char* name;
    ePaintLevel level;
    bool shape;
    uint8_t group;
    uint8_t penRecord;    // a pen record the level writes
    uint8_t otherRecord;  // one it does not
};

// Failure messages show the row: the start packet group and the pen records in and out.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name << ": start group " << int(c.group) << ", pen record " << int(c.penRecord)
        << " written, " << int(c.otherRecord) << " not";
}

class RecorderStrokeLevel : public RecorderStroke, public testing::WithParamInterface<LevelCase> {};

// The level and the shape flag must be set before the stroke starts, because the begin picks the
// start packet and the pen records from them. In these rows the shape group is the stroke group
// plus one, as in 80 and 81.
TEST_P(RecorderStrokeLevel, StartPacketAndPenRecordsFollowTheLevel) {
    const LevelCase& c = GetParam();
    paper.level = c.level;
    paper.mask = 3;
    // The layer comes from the pen and the mask from the paper. 2 and 3 differ, so exchanged
    // fields would show in the start packet's body.
    pen.drawLayer = 2;
    pen.drawShape = c.shape;
    const std::vector<Packet> all = stroke(3);
    const std::vector<Packet> ev = eventPackets(all);
    // Three points fit in one packet, which leaves the start packet and one point packet.
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].group, c.group);
    EXPECT_EQ(ev[0].code, 0);
    EXPECT_EQ(ev[0].body, (Bytes{2, 0, 3, 0}));  // drawing layer, active mask
    EXPECT_TRUE(hasPacket(all, 0, 8));
    EXPECT_TRUE(hasPacket(all, 0, c.penRecord));
    EXPECT_FALSE(hasPacket(all, 0, c.otherRecord));
}

INSTANTIATE_TEST_SUITE_P(Levels, RecorderStrokeLevel,
                         testing::Values(LevelCase{"V2Stroke", PAINT_LEVEL_pV2, false, 23, 13, 48},
                                         LevelCase{"V2Shape", PAINT_LEVEL_pV2, true, 24, 17, 64},
                                         LevelCase{"V4Stroke", PAINT_LEVEL_pV4, false, 48, 48, 64},
                                         LevelCase{"V4Shape", PAINT_LEVEL_pV4, true, 49, 16, 13},
                                         LevelCase{"V5Stroke", PAINT_LEVEL_pV5, false, 80, 64, 48},
                                         LevelCase{"V5Shape", PAINT_LEVEL_pV5, true, 81, 71, 60}),
                         CaseName());

// The oldest level is refused at the begin, before anything is written, and this is not a fault:
// the stream stays usable.
TEST_F(RecorderStroke, OldestLevelRecordsNothing) {
    paper.level = PAINT_LEVEL_pV1;
    const uint32_t len = m.getCurLength();
    EXPECT_FALSE(m.pushEventStrokeBegin(1, 1, 1));
    EXPECT_FALSE(m.isStroking());
    EXPECT_EQ(m.getCurLength(), len);
    EXPECT_FALSE(m.isStreamBroken());
}

TEST_F(RecorderStroke, PointsWithoutABeginAreRefused) {
    const uint32_t len = m.getCurLength();
    EXPECT_FALSE(m.pushEventStrokeAdd(1, 1, 1));
    EXPECT_FALSE(m.pushEventStrokeEnd());
    EXPECT_EQ(m.getCurLength(), len);
}

// The first stroke already wrote the pen records and nothing has changed since, so only the target
// record (0, 8) may come before the second.
TEST_F(RecorderStroke, TheSecondStrokeWritesOnlyTheTargetRecord) {
    stroke(2);
    const std::vector<Packet> all = stroke(2);
    size_t status = 0;
    for (const Packet& p : all) {
        if (p.group == 0) {
            ++status;
            EXPECT_EQ(p.code, 8);
        }
    }
    EXPECT_EQ(status, 1u);
}

TEST_F(RecorderStroke, AnUnfinishedStrokeIsDroppedByTheNextBegin) {
    const uint32_t len = m.getCurLength();
    ASSERT_TRUE(m.pushEventStrokeBegin(1, 1, 1));
    // With the begin this makes 21 points, more than one packet holds, so the drop must also cover
    // points beyond the first sixteen.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(m.pushEventStrokeAdd(2, 2, 1));
    stroke(2);
    // Read from before the abandoned stroke, the stream must hold only the second one: its start
    // packet and one packet of two points.
    const std::vector<Packet> ev = eventPackets(since(len));
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].group, 80);
    EXPECT_EQ(ev[1].group, 18);
    EXPECT_EQ(ev[1].code, 2);
}

}  // namespace
}  // namespace rectest
