/*
 * Drives TEventPacket through memory and file loads, its packet readers and its save. Most tests
 * load a hand-built byte stream, then alternate PopInstruction, which takes the two-byte code,
 * with the reader for that code, which takes the payload. Both move the one position inside the
 * packet memory, so the order of calls must match the order of the bytes. Some tests set that
 * position or the written length themselves to start at a chosen record or to cut one short. The
 * file tests add a temporary folder and compare saved bytes with the stream in memory.
 */
#include "events/eventpacket.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "paint/stroke.h"
#include "platform/filesystem.h"
#include "tests/events/eventpacket_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using eventpacketfix::activations;
using eventpacketfix::kStream;
using eventpacketfix::kStreamBytes;
using eventpacketfix::kTiny;
using eventpacketfix::withMarks;

// Joins byte runs in the order given, so a stream can be written as one row per packet.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Hands the vector over as a span. Both check and protect are outputs the tests read afterwards,
// protect even when the load fails.
bool load(TEventPacket& ev, const Bytes& b, TEventChecker& check, bool& protect) {
    return ev.LoadFromMemory(std::span<const uint8_t>(b), check, protect);
}

// Copies everything written, from the start of the buffer and whatever the read position is, so it
// can be compared in the middle of reading.
Bytes streamBytes(const TEventPacket& ev) {
    const TMyMemory& m = ev.Event();
    return Bytes(m.BeginBuffer(), m.BeginBuffer() + m.Writed());
}

// Walks the whole fixture stream in order. The expected values follow from its bytes: 16-bit
// numbers are little endian and signed for coordinates, so FD FF reads as -3.
TEST(EventPacket, HandBuiltStreamLoadsAndReadsBackFieldByField) {
    ASSERT_EQ(int32_t(kStream.size()), kStreamBytes);
    TEventPacket ev;
    TEventChecker check;
    // Starts as true so that the check below proves the load itself writes false.
    bool protect = true;
    ASSERT_TRUE(load(ev, kStream, check, protect));
    EXPECT_FALSE(protect);
    // The largest extent is kept per axis, not per paper: 320 x 240 and later 640 x 200 give 640
    // and 240.
    EXPECT_EQ(check.m_maxX, 640);
    EXPECT_EQ(check.m_maxY, 240);
    // 512, 294, 304, 514 and the end code; the strokes, 273 and 274 are not critical.
    EXPECT_EQ(check.m_criticalEvent, 5);
    // The eight packets and the end code, which counts as a packet too.
    EXPECT_EQ(ev.EventNum(), 9);
    // Loading leaves the position at the start, so reading can begin without a reset.
    EXPECT_EQ(ev.Event().Position(), 0);
    EXPECT_EQ(streamBytes(ev), kStream);

    int32_t a = -1, b = -1;
    EXPECT_EQ(ev.PopInstruction(), EP_EDIT_CREATE);
    ASSERT_TRUE(ev.PopEventEditCreate(a, b));
    EXPECT_EQ(a, 320);
    EXPECT_EQ(b, 240);

    EXPECT_EQ(ev.PopInstruction(), EP_LAYER_ACTIVE);
    ASSERT_TRUE(ev.PopEventLayerActive(a));
    EXPECT_EQ(a, 1);

    // For a stroke the code itself is compared as a number. The points that follow carry no code
    // of their own, so they must be drained before the next PopInstruction.
    EXPECT_EQ(ev.PopInstruction(), 1);
    TStroke stroke(0);
    float x = 0, y = 0, p = 0;
    ASSERT_TRUE(ev.PopEventStrokeBegin(stroke, x, y, p));
    EXPECT_EQ(stroke.getDrawLayer(), 1);
    EXPECT_EQ(stroke.getDrawColor(), 0x123456u);
    EXPECT_TRUE(stroke.getPenIfSize());
    EXPECT_FALSE(stroke.getPenIfTrans());
    EXPECT_TRUE(stroke.getPenIfEdge());
    // Pen sizes are fixed point with 8 fraction bits: 80 00 is 128 / 256 = 0.5, and 00 0A is 2560
    // / 256 = 10.
    EXPECT_EQ(stroke.getPenMin(), 0.5f);
    EXPECT_EQ(stroke.getPenWidth(), 10.0f);
    EXPECT_EQ(stroke.getPenGamma(), 1.0f);
    EXPECT_EQ(stroke.getPenEffect(), 0.25f);
    EXPECT_EQ(stroke.getPenEnv(), 0.0f);
    EXPECT_EQ(stroke.getPenSpeed(), 2.0f);
    EXPECT_EQ(x, -3.0f);
    EXPECT_EQ(y, 7.0f);
    // Pressure has 10 fraction bits, unlike the pen fields: 00 02 is 512 / 1024 = 0.5.
    EXPECT_EQ(p, 0.5f);
    EXPECT_TRUE(ev.IfStroking());
    // Counts the points still to come. The first point came with the head and is not among them.
    EXPECT_EQ(ev.StrokeCount(), 2);
    // The result tells whether this was the last point, not whether one was read: here it is false
    // although x, y and p are filled.
    EXPECT_FALSE(ev.PopEventStroke(x, y, p));
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, -20.0f);
    EXPECT_EQ(p, 1.0f);
    EXPECT_TRUE(ev.IfStroking());
    // True with the last point, which also ends the stroking state.
    EXPECT_TRUE(ev.PopEventStroke(x, y, p));
    EXPECT_EQ(x, 11.0f);
    EXPECT_EQ(y, 300.0f);
    EXPECT_EQ(p, -1.0f);
    EXPECT_FALSE(ev.IfStroking());
    EXPECT_EQ(ev.StrokeCount(), 0);

    bool visible = true;
    EXPECT_EQ(ev.PopInstruction(), EP_LAYER_VISIBLE);
    ASSERT_TRUE(ev.PopEventLayerVisible(a, visible));
    EXPECT_EQ(a, 1);
    // The stored byte is 2, and it reads as hidden.
    EXPECT_FALSE(visible);

    int32_t c = 0;
    EXPECT_EQ(ev.PopInstruction(), EP_LAYER_MOVE);
    ASSERT_TRUE(ev.PopEventLayerMove(a, b, c));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, -2);
    // 02 01 is 0x0102 = 258, which shows that the high byte is used as well.
    EXPECT_EQ(c, 258);

    uint8_t r = 0, g = 0, bl = 0;
    // Deliberately longer than the two points of the packet: the reader must resize the array, not
    // just overwrite its front.
    std::vector<TPoint> pts(7);
    EXPECT_EQ(ev.PopInstruction(), EP_LAYER_POLY_FILL);
    ASSERT_TRUE(ev.PopEventLayerPolyFill(a, r, g, bl, b, pts));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(bl, 3);
    EXPECT_EQ(b, 2);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0].X, 5);
    EXPECT_EQ(pts[0].Y, 6);
    EXPECT_EQ(pts[1].X, -1);
    EXPECT_EQ(pts[1].Y, 32767);

    // A stroke of one point hands out no further points: the next code follows at once.
    EXPECT_EQ(ev.PopInstruction(), 0);
    ASSERT_TRUE(ev.PopEventStrokeBegin(stroke, x, y, p));
    EXPECT_EQ(stroke.getDrawLayer(), 2);
    EXPECT_EQ(stroke.getDrawColor(), 0xFF0080u);
    EXPECT_FALSE(stroke.getPenIfSize());
    EXPECT_FALSE(stroke.getPenIfEdge());
    EXPECT_EQ(stroke.getPenWidth(), 1.5f);
    EXPECT_EQ(stroke.getPenGamma(), 2.0f);
    EXPECT_EQ(stroke.getPenEffect(), 1.0f);
    EXPECT_EQ(stroke.getPenEnv(), 0.125f);
    EXPECT_EQ(stroke.getPenSpeed(), 0.0f);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(y, 5.0f);
    EXPECT_EQ(p, 0.0f);
    EXPECT_FALSE(ev.IfStroking());
    EXPECT_EQ(ev.StrokeCount(), 0);
    // With no points left the call returns false as well, so callers need IfStroking or
    // StrokeCount to tell this from a point with more behind it.
    EXPECT_FALSE(ev.PopEventStroke(x, y, p));
    // 6 + 3 + 39 + 4 + 7 + 16 + 27 = 102, the start of the resize packet. The extra PopEventStroke
    // above has taken nothing.
    EXPECT_EQ(ev.Event().Position(), 102);

    EXPECT_EQ(ev.PopInstruction(), EP_EDIT_RESIZE);
    ASSERT_TRUE(ev.PopEventEditResize(a, b, c));
    EXPECT_EQ(a, 640);
    EXPECT_EQ(b, 200);
    EXPECT_EQ(c, 4);
    EXPECT_EQ(ev.PopInstruction(), EP_END);
    EXPECT_EQ(ev.Event().Position(), kStreamBytes);
    EXPECT_EQ(ev.Progress(), 100.0f);
    // Nothing is left: the end code again, nothing read.
    EXPECT_EQ(ev.PopInstruction(), EP_END);
    EXPECT_EQ(ev.Event().Position(), kStreamBytes);
}

// The remaining readers, each on its own record behind the paper.
TEST(EventPacket, EachReaderTakesItsPayload) {
    TEventPacket ev;
    TEventChecker check;
    bool protect = false;
    const Bytes s = cat({{0x00, 0x02, 0x10, 0x00, 0x10, 0x00},
                         {0x00, 0x01, 0x02},                               // 256, mode 2
                         {0x00, 0x01, 0x04},                               // 256, mode 4
                         {0x04, 0x01, 0x05, 0x01},                         // 260: 5 -> 1
                         {0x13, 0x01, 0x02, 0x80},                         // 275: layer 2, 128
                         {0x14, 0x01, 0x03, 0x01},                         // 276: layer 3, 1
                         {0x25, 0x01, 0x01, 0x0A, 0x0B, 0x0C},             // 293: layer 1
                         {0x27, 0x01, 0x02, 0xFF, 0xFF, 0x02, 0x00, 0x03,  // 295: layer 2,
                          0x00, 0x04, 0x00},                               // (-1, 2, 3, 4)
                         {0x28, 0x01, 0x04, 0x01, 0x00, 0x02, 0x00, 0x03,  // 296: layer 4,
                          0x00, 0x04, 0x00, 0xAA, 0xBB, 0xCC},             // (1, 2, 3, 4)
                         {0x29, 0x01, 0x06, 0x00, 0x00},                   // 297: no points
                         {0x01, 0x02, 0x0A, 0x0B, 0x0C},                   // 513
                         {0x03, 0x02, 0x00, 0x01, 0x80, 0x00},             // 515: 256 x 128
                         {0x08, 0x02, 0xFE, 0xFF, 0x05, 0x00},             // 520: -2 x 5
                         {0x07, 0x02, 0x07},                               // 519: layer 7
                         {0xFF, 0xFF}});
    ASSERT_TRUE(load(ev, s, check, protect));
    // The 16 x 16 paper is outgrown by the 256 x 128 resolution packet. The later -2 x 5 does not
    // lower either value.
    EXPECT_EQ(check.m_maxX, 256);
    EXPECT_EQ(check.m_maxY, 128);
    // 15 packets; 275, 276 and 519 are not critical.
    EXPECT_EQ(check.m_criticalEvent, 12);
    ASSERT_EQ(ev.PopInstruction(), EP_EDIT_CREATE);
    int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
    ASSERT_TRUE(ev.PopEventEditCreate(a, b));

    // Neither of the two modes in the stream, so the first read visibly changes it.
    int32_t lm = 9;
    ASSERT_EQ(ev.PopInstruction(), EP_LAYER_ADD);
    ASSERT_TRUE(ev.PopEventLayerAdd(lm));
    EXPECT_EQ(lm, 2);
    ASSERT_EQ(ev.PopInstruction(), EP_LAYER_ADD);
    ASSERT_TRUE(ev.PopEventLayerAdd(lm));
    EXPECT_EQ(lm, 2);  // mode 4 leaves it

    ASSERT_EQ(ev.PopInstruction(), EP_LAYER_INSERT);
    ASSERT_TRUE(ev.PopEventLayerInsert(a, b));
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 1);
    ASSERT_EQ(ev.PopInstruction(), EP_LAYER_TRANS);
    ASSERT_TRUE(ev.PopEventLayerTrans(a, b));
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 128);
    ASSERT_EQ(ev.PopInstruction(), EP_LAYER_MODE);
    ASSERT_TRUE(ev.PopEventLayerMode(a, b));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 1);

    uint8_t r = 0, g = 0, bl = 0;
    ASSERT_EQ(ev.PopInstruction(), EP_LAYER_FILL);
    ASSERT_TRUE(ev.PopEventLayerFill(a, r, g, bl));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(r, 0x0A);
    EXPECT_EQ(g, 0x0B);
    EXPECT_EQ(bl, 0x0C);

    ASSERT_EQ(ev.PopInstruction(), EP_LAYER_RECT_CUT);
    ASSERT_TRUE(ev.PopEventLayerRectCut(a, b, c, d, e));
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(e, 4);
    ASSERT_EQ(ev.PopInstruction(), EP_LAYER_RECT_FILL);
    ASSERT_TRUE(ev.PopEventLayerRectFill(a, b, c, d, e, r, g, bl));
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(e, 4);
    EXPECT_EQ(r, 0xAA);
    EXPECT_EQ(g, 0xBB);
    EXPECT_EQ(bl, 0xCC);

    // Starts with three points, so that a count of zero has to empty it.
    std::vector<TPoint> pts(3);
    ASSERT_EQ(ev.PopInstruction(), EP_LAYER_POLY_CUT);
    ASSERT_TRUE(ev.PopEventLayerPolyCut(a, b, pts));
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(pts.empty());

    ASSERT_EQ(ev.PopInstruction(), EP_EDIT_PC);
    ASSERT_TRUE(ev.PopEventEditPC(r, g, bl));
    EXPECT_EQ(r, 0x0A);
    EXPECT_EQ(bl, 0x0C);
    ASSERT_EQ(ev.PopInstruction(), EP_EDIT_RESO);
    ASSERT_TRUE(ev.PopEventEditReso(a, b));
    EXPECT_EQ(a, 256);
    EXPECT_EQ(b, 128);
    ASSERT_EQ(ev.PopInstruction(), EP_EDIT_CREATE2);
    ASSERT_TRUE(ev.PopEventEditCreate2(a, b));
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, 5);
    ASSERT_EQ(ev.PopInstruction(), EP_EDIT_UNDO_DISPOSE_INDEX);
    ASSERT_TRUE(ev.PopEventEditUndoDisposeIndex(a));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(ev.PopInstruction(), EP_END);
    // Every reader has taken exactly its own payload: one byte too many or too few would have
    // shifted the codes after it.
    EXPECT_EQ(ev.Event().Position(), ev.Event().Writed());
}

// Reads two line packets that differ only in their draw mode, 3 and then 9, into the same stroke,
// so the second shows what an unknown mode leaves behind.
TEST(EventPacket, LineSetsThePenAndOnlyKnownDrawModes) {
    // Pen: layer 0, colour 01 02 03, flags 2 (opacity), min 1, width 4, gamma 0.5, effect 0,
    // env 0, speed 0; then the draw mode and (1, -1) to (300, 2).
    const Bytes pen = {0x00, 0x01, 0x02, 0x03, 0x02, 0x00, 0x01, 0x00, 0x04,
                       0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // Four signed words: 1, -1, 0x012C = 300 and 2.
    const Bytes ends = {0x01, 0x00, 0xFF, 0xFF, 0x2C, 0x01, 0x02, 0x00};
    const Bytes s = cat({{0x00, 0x02, 0x10, 0x00, 0x10, 0x00},
                         {0x31, 0x01},
                         pen,
                         {0x03, 0x00},
                         ends,
                         {0x31, 0x01},
                         pen,
                         {0x09, 0x00},
                         ends,
                         {0xFF, 0xFF}});
    TEventPacket ev;
    TEventChecker check;
    bool protect = false;
    ASSERT_TRUE(load(ev, s, check, protect));
    // Skips the six bytes of the paper, code included, and starts at the first line packet.
    ev.Event().SetPosition(6);
    TStroke stroke(0);
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_EQ(ev.PopInstruction(), EP_LAYER_LINE);
    ASSERT_TRUE(ev.PopEventLayerLine(stroke, x1, y1, x2, y2));
    EXPECT_EQ(stroke.getDrawMode(), DM_ERASE);
    EXPECT_EQ(stroke.getDrawColor(), 0x010203u);
    EXPECT_TRUE(stroke.getPenIfTrans());
    EXPECT_EQ(stroke.getPenMin(), 1.0f);
    EXPECT_EQ(stroke.getPenWidth(), 4.0f);
    EXPECT_EQ(stroke.getPenGamma(), 0.5f);
    EXPECT_EQ(x1, 1);
    EXPECT_EQ(y1, -1);
    EXPECT_EQ(x2, 300);
    EXPECT_EQ(y2, 2);
    ASSERT_EQ(ev.PopInstruction(), EP_LAYER_LINE);
    ASSERT_TRUE(ev.PopEventLayerLine(stroke, x1, y1, x2, y2));
    EXPECT_EQ(stroke.getDrawMode(), DM_ERASE);  // mode 9 leaves it
    EXPECT_EQ(ev.PopInstruction(), EP_END);
}

// A polygon of the largest count: every point reaches the caller's array.
TEST(EventPacket, PolygonOfTheLargestCountIsReadWhole) {
    // The paper, then code 297 for layer 1 with FF FF as its count. That is 65535, the most a
    // 16-bit count can announce.
    Bytes s = {0x00, 0x02, 0x10, 0x00, 0x10, 0x00, 0x29, 0x01, 0x01, 0xFF, 0xFF};
    for (int i = 0; i < 65535; ++i) {
        // (i mod 256, -1) for every point but the last, which is (-32768, 32767).
        const bool last = i == 65534;
        // Each point is X and then Y, low byte first. The last one becomes 00 80 and FF 7F, the
        // two ends of the signed 16-bit range.
        s.insert(s.end(), {uint8_t(last ? 0x00 : i & 0xFF), uint8_t(last ? 0x80 : 0x00),
                           uint8_t(last ? 0xFF : 0xFF), uint8_t(last ? 0x7F : 0xFF)});
    }
    s.insert(s.end(), {0xFF, 0xFF});
    TEventPacket ev;
    TEventChecker check;
    bool protect = false;
    ASSERT_TRUE(load(ev, s, check, protect));
    // The paper, the polygon and the end code: the points do not count as packets, whatever their
    // bytes look like.
    EXPECT_EQ(ev.EventNum(), 3);
    ev.Event().SetPosition(6);
    ASSERT_EQ(ev.PopInstruction(), EP_LAYER_POLY_CUT);
    int32_t layer = 0, n = 0;
    std::vector<TPoint> pts;
    ASSERT_TRUE(ev.PopEventLayerPolyCut(layer, n, pts));
    EXPECT_EQ(layer, 1);
    EXPECT_EQ(n, 65535);
    ASSERT_EQ(pts.size(), 65535u);
    EXPECT_EQ(pts[0].X, 0);
    EXPECT_EQ(pts[0].Y, -1);
    // X repeats every 256 points, so point 300 holds 44. A point dropped or read twice on the way
    // would show here.
    EXPECT_EQ(pts[300].X, 300 - 256);
    EXPECT_EQ(pts[65534].X, -32768);
    EXPECT_EQ(pts[65534].Y, 32767);
    EXPECT_EQ(ev.PopInstruction(), EP_END);
}

// Each stream breaks one rule of the load, which has to refuse it, report protect as false and
// leave a new object empty.
TEST(EventPacket, BrokenStreamsAreRefused) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The short records sit one step below a valid length. A stroke head takes 25 bytes: 17 for
    // the pen, 6 for the first point and 2 for the count. A line takes 27: the pen, 2 for the mode
    // and 8 for the ends.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"the end code first", {0xFF, 0xFF}},
        {"the resolution first", {0x03, 0x02, 0x10, 0x00, 0x10, 0x00, 0xFF, 0xFF}},
        {"a layer code first", {0x11, 0x01, 0x00, 0x00, 0x02, 0x10, 0x00, 0x10, 0x00, 0xFF, 0xFF}},
        {"no end code", {0x00, 0x02, 0x10, 0x00, 0x10, 0x00}},
        {"half an end code", {0x00, 0x02, 0x10, 0x00, 0x10, 0x00, 0xFF}},
        {"an unknown code", {0x00, 0x02, 0x10, 0x00, 0x10, 0x00, 0x06, 0x01, 0xFF, 0xFF}},
        {"the code after the lock marks",
         {0x00, 0x02, 0x10, 0x00, 0x10, 0x00, 0x10, 0x03, 0xFF, 0xFF}},
        {"a short paper", {0x00, 0x02, 0x10, 0x00}},
        // three points announced, two there: the end code and 4 bytes more would be needed
        {"a stroke short of points", cat({{0x00, 0x02, 0x10, 0x00, 0x10, 0x00, 0x00, 0x00},
                                          Bytes(23, 0),
                                          {0x03, 0x00},
                                          Bytes(12, 0),
                                          {0xFF, 0xFF}})},
        {"a stroke head of 24 bytes",
         cat({{0x00, 0x02, 0x10, 0x00, 0x10, 0x00, 0x02, 0x00}, Bytes(24, 0)})},
        {"a polygon short of its count",
         {0x00, 0x02, 0x10, 0x00, 0x10, 0x00, 0x29, 0x01, 0x00, 0x05}},
        {"a filled polygon short of points",
         {0x00, 0x02, 0x10, 0x00, 0x10, 0x00, 0x30, 0x01, 0x00, 0x01, 0x02, 0x03, 0x02, 0x00, 0x05,
          0x00, 0xFF, 0xFF}},
        {"a short line", cat({{0x00, 0x02, 0x10, 0x00, 0x10, 0x00, 0x31, 0x01}, Bytes(26, 0)})},
    };
    for (const Case& c : cases) {
        TEventPacket ev;
        TEventChecker check;
        // True beforehand, since a refused load must clear it as well.
        bool protect = true;
        EXPECT_FALSE(load(ev, c.bytes, check, protect)) << c.what;
        EXPECT_FALSE(protect) << c.what;
        EXPECT_EQ(ev.Event().Writed(), 0) << c.what;
    }
}

// Loads a good stream and then every proper prefix of another, 0 to 110 bytes long, into the same
// object. A refused load must not touch what is already there.
TEST(EventPacket, EveryTruncationOfAGoodStreamIsRefusedAndKeepsTheLoadedOne) {
    TEventPacket ev;
    TEventChecker check;
    bool protect = false;
    ASSERT_TRUE(load(ev, kTiny, check, protect));
    for (size_t n = 0; n < kStream.size(); ++n) {
        // Some prefixes contain or end with the FF FF of the polygon's second point. It must not
        // pass for the end code, which counts only where a packet code is due.
        const Bytes part(kStream.begin(), kStream.begin() + ptrdiff_t(n));
        EXPECT_FALSE(load(ev, part, check, protect)) << n;
        EXPECT_EQ(streamBytes(ev), kTiny) << n;
    }
}

TEST(EventPacket, BytesAfterTheEndCodeAreKeptButNotChecked) {
    // The tail begins with 06 01, a code that makes a load fail when it stands before the end
    // code.
    const Bytes s = cat({kTiny, {0x06, 0x01, 0x77}});
    TEventPacket ev;
    TEventChecker check;
    bool protect = false;
    ASSERT_TRUE(load(ev, s, check, protect));
    EXPECT_EQ(streamBytes(ev), s);
    EXPECT_EQ(ev.EventNum(), 2);
    EXPECT_EQ(check.m_criticalEvent, 2);
}

// The marks 0x300 to 0x30F protect a stream only as a full set. Their order does not matter, and
// one may even stand before the paper.
TEST(EventPacket, AllSixteenLockMarksSetProtect) {
    TEventPacket ev;
    TEventChecker check;
    bool protect = false;
    ASSERT_TRUE(load(ev, withMarks(16), check, protect));
    EXPECT_TRUE(protect);
    // The paper, eight activations and the end code.
    EXPECT_EQ(ev.EventNum(), 10);  // the marks are not packets
    // The paper, the end code and the sixteen marks; the activations are not critical.
    EXPECT_EQ(check.m_criticalEvent, 18);
    EXPECT_EQ(check.m_maxX, 16);

    TEventPacket other;
    protect = true;
    // An incomplete set is refused outright; it does not load as an unprotected stream.
    EXPECT_FALSE(load(other, withMarks(15), check, protect));
    EXPECT_FALSE(protect);
}

// Lowers the written length to cut records short. A reader that lacks bytes must leave the
// position and its outputs alone, so that it can be called again once the rest has arrived.
TEST(EventPacket, ReadersLeaveAnIncompleteRecordInPlace) {
    TEventPacket ev;
    TEventChecker check;
    bool protect = false;
    ASSERT_TRUE(load(ev, kStream, check, protect));
    TMyMemory& m = ev.Event();
    TStroke stroke(0);
    float x = 9, y = 9, p = 9;
    // The watercolour stroke's head with its last byte cut off.
    m.SetPosition(11);
    // One byte less than the 25 of the head. The bytes beyond the written length stay in the
    // buffer, which lets the test bring them back later.
    m.SetWrited(11 + 24);
    EXPECT_FALSE(ev.PopEventStrokeBegin(stroke, x, y, p));
    EXPECT_EQ(m.Position(), 11);
    EXPECT_FALSE(ev.IfStroking());
    EXPECT_EQ(x, 9.0f);
    // The whole head, but only five bytes of its first point.
    m.SetWrited(11 + 25 + 5);
    ASSERT_TRUE(ev.PopEventStrokeBegin(stroke, x, y, p));
    // False here means that nothing was read, as the unchanged position and count show; the return
    // value alone does not tell.
    EXPECT_FALSE(ev.PopEventStroke(x, y, p));
    EXPECT_EQ(m.Position(), 36);
    EXPECT_EQ(ev.StrokeCount(), 2);
    EXPECT_EQ(x, -3.0f);
    // The point completes: it is read.
    m.SetWrited(kStreamBytes);
    // Also false, but now because one more point follows: the point was read and the count went
    // from 2 to 1.
    EXPECT_FALSE(ev.PopEventStroke(x, y, p));
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(ev.StrokeCount(), 1);

    // The filled polygon announces two points; one and a half are there.
    m.SetPosition(61);
    // Six bytes for layer, colour and count, then six of the eight bytes that two points take. The
    // reader must check the whole length before it changes the layer or the array.
    m.SetWrited(61 + 6 + 6);
    int32_t layer = -1, n = -1;
    uint8_t r = 0, g = 0, b = 0;
    std::vector<TPoint> pts(4);
    EXPECT_FALSE(ev.PopEventLayerPolyFill(layer, r, g, b, n, pts));
    EXPECT_EQ(m.Position(), 61);
    EXPECT_EQ(layer, -1);
    EXPECT_EQ(pts.size(), 4u);
    // The move of layer 0 with its last byte missing.
    m.SetPosition(54);
    // The payload of a move has five bytes, one for the layer and two for each offset.
    m.SetWrited(54 + 4);
    int32_t mx = 7, my = 7;
    EXPECT_FALSE(ev.PopEventLayerMove(layer, mx, my));
    EXPECT_EQ(m.Position(), 54);
    EXPECT_EQ(mx, 7);
    // Half a code.
    m.SetPosition(57);
    // The written length is 58, so one byte is left. EP_END is returned without moving, which
    // means the result alone does not prove that an end code was read.
    EXPECT_EQ(ev.PopInstruction(), EP_END);
    EXPECT_EQ(m.Position(), 57);
}

TEST(EventPacket, ClearResetFinAndAddMode) {
    TEventPacket ev;
    // An empty stream counts as fully played, so the progress needs no division by a zero length.
    EXPECT_EQ(ev.Progress(), 100.0f);
    TEventChecker check;
    bool protect = false;
    ASSERT_TRUE(load(ev, kTiny, check, protect));
    EXPECT_EQ(ev.PopInstruction(), EP_EDIT_CREATE);
    EXPECT_EQ(ev.Progress(), 25.0f);  // 2 of 8 bytes
    ev.EventReset();
    EXPECT_EQ(ev.Event().Position(), 0);

    // Recording goes on in place of the end code, then the stream is closed again.
    ev.AddModeProcedure();
    // The two bytes of the end code are dropped and only the paper remains.
    EXPECT_EQ(ev.Event().Writed(), 6);
    // Lands directly behind the paper, at offset 6, although the position had just been reset to
    // 0.
    ASSERT_TRUE(ev.Event().WriteWORD(EP_EDIT_ROTATE_LEFT));
    ev.PushEventFin();
    // The paper, the rotation and the new end code.
    EXPECT_EQ(ev.EventNum(), 3);
    EXPECT_EQ(streamBytes(ev), cat({{0x00, 0x02, 0x10, 0x00, 0x10, 0x00, 0x05, 0x02, 0xFF, 0xFF}}));

    ev.EventClear();
    EXPECT_EQ(ev.EventNum(), 0);
    EXPECT_EQ(ev.Event().Writed(), 0);
    EXPECT_FALSE(ev.IfStroking());
}

// Gives each file test a new folder of its own and removes it with all its contents afterwards, so
// tests neither see nor leave each other's files.
class EventPacketFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Has to be a writable array: mkdtemp replaces the six X characters in place, and the
        // folder's name is then read from it.
        char tmpl[] = "/tmp/eventpacket_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    Bytes read(const std::string& path) {
        TMyMemory m(0);
        // A file that cannot be loaded gives the same empty result as an empty one, so tests that
        // care about absence ask the file system instead.
        if (!m.LoadFromFile(path)) return {};
        return Bytes(m.BeginBuffer(), m.BeginBuffer() + m.Writed());
    }
    std::string dir;
};

TEST_F(EventPacketFileTest, SaveWritesTheStreamUpToItsEndCode) {
    TEventPacket ev;
    TEventChecker check;
    bool protect = false;
    // Two bytes follow the end code. Loading keeps them in memory, but the saved file must stop
    // before them.
    ASSERT_TRUE(load(ev, cat({kStream, {0x01, 0x02}}), check, protect));
    ev.Event().SetPosition(9);
    const std::string path = dir + "/a.yhe";
    ASSERT_TRUE(ev.SaveToFile(path, false));
    EXPECT_EQ(read(path), kStream);
    // Saving must not disturb a reader that is in the middle of the stream.
    EXPECT_EQ(ev.Event().Position(), 9);

    TEventPacket back;
    ASSERT_TRUE(back.LoadFromFile(path, check, protect));
    EXPECT_EQ(streamBytes(back), kStream);
    EXPECT_EQ(back.EventNum(), 9);
    EXPECT_FALSE(back.LoadFromFile(dir + "/missing.yhe", check, protect));
}

// Saving walks the stream first, so a failed save leaves the earlier file byte for byte as it was.
TEST_F(EventPacketFileTest, SaveRefusesAStreamItCannotWalkAndKeepsTheOldFile) {
    const std::string path = dir + "/a.yhe";
    ASSERT_TRUE(platform::writeFileAtomic(path, kTiny));
    const std::vector<Bytes> bad = {
        {0x00, 0x02, 0x10, 0x00, 0x10, 0x00},                          // no end code
        {0x00, 0x02, 0x10, 0x00, 0x10, 0x00, 0x06, 0x01, 0xFF, 0xFF},  // unknown code
        {0x00, 0x02, 0x10, 0x00, 0x10, 0x00, 0x29, 0x01, 0x00, 0x02, 0x00, 0xFF, 0xFF},
    };
    for (const Bytes& b : bad) {
        TEventPacket ev;
        // Writes into the memory directly, because the checked load would refuse these streams
        // before they could be saved.
        ASSERT_TRUE(ev.Event().WriteFromBuffer(b.data(), int32_t(b.size())));
        EXPECT_FALSE(ev.SaveToFile(path, false));
        EXPECT_EQ(read(path), kTiny);
    }
    // A good stream into a folder that is not there.
    TEventPacket ev;
    TEventChecker check;
    bool protect = false;
    ASSERT_TRUE(load(ev, kTiny, check, protect));
    // The folder is not created on the way; the save just fails.
    EXPECT_FALSE(ev.SaveToFile(dir + "/none/a.yhe", false));
    EXPECT_FALSE(std::filesystem::exists(dir + "/none"));
}

// One packet below the minimum for a locked save. The refusal comes before the file appears, so
// nothing is left at the path.
TEST_F(EventPacketFileTest, LockedSaveNeedsFortyEightPackets) {
    TEventPacket ev;
    TEventChecker check;
    bool protect = false;
    ASSERT_TRUE(load(ev, activations(47), check, protect));
    ASSERT_EQ(ev.EventNum(), 47);
    const std::string path = dir + "/a.yhe";
    EXPECT_FALSE(ev.SaveToFile(path, true, 1));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Saves with the lock marks, takes them out again by position and expects the plain stream back.
TEST_F(EventPacketFileTest, LockedSavePutsTheMarksBeforeEverySecondPacket) {
    const Bytes plain = activations(48);
    TEventPacket ev;
    TEventChecker check;
    bool protect = false;
    ASSERT_TRUE(load(ev, plain, check, protect));
    ASSERT_EQ(ev.EventNum(), 48);
    const std::string path = dir + "/a.yhe";
    ASSERT_TRUE(ev.SaveToFile(path, true, 7));
    const Bytes got = read(path);
    // Sixteen marks of two bytes each: 146 bytes grow to 178.
    ASSERT_EQ(got.size(), plain.size() + 32);

    // q = 48 / 18 = 2: a mark before packets 2, 4, .., 32.  Packet 1 is the paper (6 bytes),
    // packets 2..47 activations (3 bytes), packet 48 the end code.
    Bytes expected(plain.begin(), plain.begin() + 6);
    uint32_t seen = 0;
    size_t at = 6;
    for (int packet = 2; packet <= 48; ++packet) {
        const size_t len = packet == 48 ? 2 : 3;
        if (packet % 2 == 0 && packet <= 32) {
            // Checked before indexing, so that a file that is too short fails the test and is not
            // read past its end.
            ASSERT_LE(at + 2, got.size());
            const uint16_t mark = uint16_t(got[at] | (got[at + 1] << 8));
            ASSERT_GE(mark, 0x300) << packet;
            ASSERT_LE(mark, 0x30F) << packet;
            // One bit per mark. The loop meets exactly sixteen marks, so all sixteen bits set
            // means that none is missing and none occurs twice.
            seen |= 1u << (mark - 0x300);
            at += 2;
        }
        ASSERT_LE(at + len, got.size());
        expected.insert(expected.end(), got.begin() + ptrdiff_t(at),
                        got.begin() + ptrdiff_t(at + len));
        at += len;
    }
    EXPECT_EQ(at, got.size());
    EXPECT_EQ(seen, 0xFFFFu);  // each mark once
    EXPECT_EQ(expected, plain);

    // The same seed gives the same order; the file opens locked.
    const std::string again = dir + "/b.yhe";
    ASSERT_TRUE(ev.SaveToFile(again, true, 7));
    EXPECT_EQ(read(again), got);
    TEventPacket back;
    ASSERT_TRUE(back.LoadFromFile(path, check, protect));
    EXPECT_TRUE(protect);
    // The marks are in the file but not in the count, which equals that of the plain stream.
    EXPECT_EQ(back.EventNum(), 48);
}

}  // namespace
