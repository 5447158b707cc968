// Every fixed-layout packet the recorder writes, checked byte for byte against offsets worked
// out by hand, and split off the stream by the body length table.

#include <functional>
#include <ostream>

#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "tests/casename.h"
#include "tests/events/recorder_fakes.h"

namespace rectest {
namespace {

// How many status records an operation puts in front of its packet. In the checks below,
// setControl expects neither the target record (0, 8) nor the pen record (0, 64), setBasic expects
// the first only, and setAll expects both.
enum eSet : uint8_t { setControl, setBasic, setAll };

// One row per operation. The body holds only what follows the two header bytes, group and code, so
// it starts at offset 2 of the packet.
struct PacketCase {
    const char* name;
    std::function<bool(CEventMngr&)> push;
    uint8_t group;
    uint8_t code;
    Bytes body;
    eSet set;
};

// Each coordinate is a sum of a few powers of two, so a single holds it exactly and the bodies can
// be compared byte for byte without rounding. corners() repeats these numbers as literals, so
// change both together.
const sFPos kP0{1.5f, -2.0f};
const sFPos kP1{3.0f, 0.25f};
const sFPos kP2{-1.0f, 8.0f};
const sFPos kP3{0.5f, 1.0f};

// The eight singles of four corners.
Bytes corners() {
    // The order is kP0 to kP3, x before y: 8 singles of 4 bytes, 32 bytes in all. Both free
    // transform rows put two more bytes behind them.
    return B().f32(1.5f).f32(-2.0f).f32(3.0f).f32(0.25f).f32(-1.0f).f32(8.0f).f32(0.5f).f32(1.0f);
}

// The lambdas run long after this function has returned. The arrays are therefore static, which
// also lets a lambda use them without a capture, and the box is captured by copy. A plain local
// array captured by reference would dangle by the time a test runs.
std::vector<PacketCase> packetCases() {
    const sBox box{1, 2, 30, 40};
    const Bytes boxBytes = B().i32(1).i32(2).i32(30).i32(40);
    // GroupIn takes three entries from each table. Its body gives 3 as the entry count and 6 as
    // the byte count of both tables, then lists tbl0 before tbl1. GroupOut passes null tables with
    // a count of 0 and ends after the fixed part.
    static const uint8_t tbl0[3] = {1, 2, 3};
    static const uint8_t tbl1[3] = {0, 1, 1};
    // FillPoly sends all three points, while SelectPoly sends a count of 2. The third point must
    // then stay out of the body, which shows that the count and not the array decides the length.
    static const sFPos poly[3] = {kP0, kP1, kP2};
    static const uint8_t complexData[3] = {9, 8, 7};
    // Numbers of several bytes are expected low byte first: the width 800 is 0x0320 and appears as
    // 20 03 00 00, and -3 appears as FD FF FF FF. Where a push takes a packet code, it is the
    // first or the last argument depending on the operation, and it shows up in the header, not in
    // the body.
    return {
        // ---- group 2 ----
        {"CreatePaper", [](CEventMngr& m) { return m.pushEventCreatePaper(640, 480, 320, 240); }, 2,
         0, B().i32(640).i32(480).i32(320).i32(240), setControl},
        {"CreatePaperEx",
         [](CEventMngr& m) { return m.pushEventCreatePaperEx(640, 480, 64, 48, 350, true, false); },
         2, 8,
         // canvas transparent: alpha 0; layer opaque: alpha 255
         B().i32(640).i32(480).i32(64).i32(48).i32(350).u8(0x00).u8(0xFF).zeros(6), setControl},
        {"PaperColor", [](CEventMngr& m) { return m.pushEventPaperColor(0x00A1B2C3); }, 2, 1,
         Bytes{0xC3, 0xB2, 0xA1, 0x00}, setBasic},
        {"Resize", [](CEventMngr& m) { return m.pushEventResize(800, 600, pgtC, 1); }, 2, 2,
         Bytes{0x04, 0x01, 0x20, 0x03, 0, 0, 0x58, 0x02, 0, 0}, setBasic},
        {"ResolutionOld", [](CEventMngr& m) { return m.pushEventResolutionOld(100, 50, 2); }, 2, 3,
         Bytes{0x02, 0x00, 100, 0, 0, 0, 50, 0, 0, 0}, setBasic},
        {"ResolutionHQ", [](CEventMngr& m) { return m.pushEventResolutionHQ(100, 50, 2); }, 2, 9,
         Bytes{0x02, 0x00, 100, 0, 0, 0, 50, 0, 0, 0}, setBasic},
        {"ResolutionHQ2", [](CEventMngr& m) { return m.pushEventResolutionHQ2(-3, 50, 1); }, 2, 12,
         Bytes{0x01, 0x00, 0xFD, 0xFF, 0xFF, 0xFF, 50, 0, 0, 0}, setBasic},
        {"Crop", [box](CEventMngr& m) { return m.pushEventCrop(2, box); }, 2, 6,
         B().u16(2).raw(boxBytes), setBasic},
        {"CropEx", [box](CEventMngr& m) { return m.pushEventCropEx(2, box, 1); }, 2, 11,
         B().u16(2).u16(1).raw(boxBytes), setBasic},
        {"GlobalCmd4", [](CEventMngr& m) { return m.pushEventGlobalCmd(4); }, 2, 4, Bytes{},
         setBasic},
        {"GlobalCmd35", [](CEventMngr& m) { return m.pushEventGlobalCmd(35); }, 2, 35, Bytes{},
         setBasic},
        {"GlobalData2",
         [](CEventMngr& m) { return m.pushEventGlobalData2(10, 1, 0x0203, 0x0104, 0); }, 2, 10,
         Bytes{0x01, 0x00, 0x03, 0x02, 0x04, 0x01, 0, 0, 0, 0, 0, 0}, setBasic},
        {"GlobalVis", [](CEventMngr& m) { return m.pushEventGlobalVis(-1, -2, 24); }, 2, 24,
         Bytes{0xFF, 0xFF, 0xFE, 0xFF}, setBasic},
        // ---- group 4 ----
        {"LayerCreate",
         [](CEventMngr& m) { return m.pushEventLayerCreate(1, 640, 480, LM_STD, 200, true, true); },
         4, 0, Bytes{0x01, 0x00, 0x80, 0x02, 0, 0, 0xE0, 0x01, 0, 0, 0x03, 0xC8, 0x03, 0x00},
         setBasic},
        {"LayerCreateExJapanese",
         [](CEventMngr& m) {
             // The opacity 0x1FF does not fit the single byte it gets and is expected as 0xFF. The
             // two booleans, true and false, give the flag word 1. The fixed part is 42 bytes with
             // the name's byte count at its end, so this body has 42 + 12 = 54 bytes.
             return m.pushEventLayerCreateEx(2, 64, 32, LM_SCR, 0x1FF, 0x00FF0000, "レイヤー１",
                                             true, false);
         },
         4, 14,
         B().u16(2)
             .i32(64)
             .i32(32)
             .zeros(8)
             .u8(4)
             .u8(0xFF)
             .u16(1)
             .u32(0x00FF0000)
             .zeros(14)
             .u16(12)  // 5 UTF-16 units and the terminator
             .raw({0xEC, 0x30, 0xA4, 0x30, 0xE4, 0x30, 0xFC, 0x30, 0x11, 0xFF, 0x00, 0x00}),
         setBasic},
        {"LayerCreateExEmptyName",
         [](CEventMngr& m) {
             // An empty name still carries its terminator, so the count is 2 and one zero unit
             // follows, 44 bytes in all. The booleans are the reverse of the row above and give 2,
             // so the two rows together pin each flag bit to its argument.
             return m.pushEventLayerCreateEx(0, 8, 8, LM_STD, 255, 0, "", false, true);
         },
         4, 14,
         B().u16(0).i32(8).i32(8).zeros(8).u8(3).u8(0xFF).u16(2).u32(0).zeros(14).u16(2).u16(0),
         setBasic},
        // The fake layer is mode 3, opacity 128, visible and clipped (flags 5).
        {"LayerMode", [](CEventMngr& m) { return m.pushEventLayerMode(1, LM_OVLY); }, 4, 16,
         Bytes{0x01, 0x00, 0x05, 0x80, 0x05, 0x00}, setBasic},
        {"LayerTrans", [](CEventMngr& m) { return m.pushEventLayerTrans(1, 64); }, 4, 17,
         Bytes{0x01, 0x00, 0x03, 0x40, 0x05, 0x00}, setBasic},
        {"LayerVisible", [](CEventMngr& m) { return m.pushEventLayerVisible(1, false); }, 4, 18,
         Bytes{0x01, 0x00, 0x03, 0x80, 0x04, 0x00}, setBasic},
        {"LayerMaskProtected", [](CEventMngr& m) { return m.pushEventLayerMaskProtected(1, true); },
         4, 20, Bytes{0x01, 0x00, 0x03, 0x80, 0x07, 0x00}, setBasic},
        {"LayerClippingOn", [](CEventMngr& m) { return m.pushEventLayerClipping(1, true); }, 4, 52,
         Bytes{0x01, 0x00, 0x03, 0x80, 0x05, 0x00}, setBasic},
        {"LayerClippingOff", [](CEventMngr& m) { return m.pushEventLayerClipping(1, false); }, 4,
         53, Bytes{0x01, 0x00, 0x03, 0x80, 0x01, 0x00}, setBasic},
        {"LayerDither",
         [](CEventMngr& m) { return m.pushEventLayerDither(1, true, 2, 0x12345678); }, 4, 21,
         Bytes{0x01, 0x00, 0x03, 0x80, 0x15, 0x00, 0x02, 0x00, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0,
               0, 0},
         setBasic},
        {"LayerCmd", [](CEventMngr& m) { return m.pushEventLayerCmd(3, 1, 4); }, 4, 4,
         Bytes{0x03, 0x00, 0x01, 0x00}, setBasic},
        {"LayerCmdEx", [](CEventMngr& m) { return m.pushEventLayerCmdEx(0, 1, 7, 8, 38); }, 4, 38,
         Bytes{0, 0, 1, 0, 7, 0, 0, 0, 8, 0, 0, 0}, setBasic},
        {"LayerClippingGroupData",
         [](CEventMngr& m) { return m.pushEventLayerClippingGroupData(55, 2, 3, 4, 5); }, 4, 55,
         Bytes{2, 0, 3, 0, 4, 0, 0, 0, 5, 0, 0, 0}, setBasic},
        {"LayerMove", [](CEventMngr& m) { return m.pushEventLayerMove(1, -5, 7); }, 4, 6,
         Bytes{0x01, 0x00, 0x00, 0x00, 0xFB, 0xFF, 0xFF, 0xFF, 0x07, 0, 0, 0}, setBasic},
        {"LayerMoveEx", [](CEventMngr& m) { return m.pushEventLayerMoveEx(1, 1, 10, -10, 2); }, 4,
         7, Bytes{0x01, 0x00, 0x01, 0x02, 0x0A, 0, 0, 0, 0xF6, 0xFF, 0xFF, 0xFF}, setBasic},
        {"LayerSelectMove",
         [](CEventMngr& m) {
             // The negative coordinate is written as a signed 32-bit number, -4 as FC FF FF FF.
             // Eight zero bytes close the 20-byte body.
             return m.pushEventLayerSelectMove(1, 2, sPos{3, -4});
         },
         4, 12, B().u16(1).u16(2).i32(3).i32(-4).zeros(8), setBasic},
        {"LayerSelectMoveEx",
         [](CEventMngr& m) {
             // The same 20 bytes as LayerSelectMove, except that the extra argument 5 takes the
             // first two of the eight closing bytes, leaving six zeros.
             return m.pushEventLayerSelectMoveEx(1, 2, 5, sPos{3, -4});
         },
         4, 13, B().u16(1).u16(2).i32(3).i32(-4).u16(5).zeros(6), setBasic},
        {"LayerNameSurrogate",
         [](CEventMngr& m) {
             // The literal is split before the letter because a hex escape takes every hex digit
             // that follows it: written in one piece, \xB7a would be read as a single escape and
             // not as a byte and an 'a'.
             return m.pushEventLayerName(1,
                                         "\xF0\xA0\xAE\xB7"
                                         "a");
         },
         4, 26,
         // U+20BB7 is the pair D842 DFB7; then 'a' and the terminator: 8 bytes
         Bytes{0x01, 0x00, 0x08, 0x00, 0x42, 0xD8, 0xB7, 0xDF, 0x61, 0x00, 0x00, 0x00}, setBasic},
        {"LayerFreeTransform",
         [](CEventMngr& m) { return m.pushEventLayerFreeTransform(kP0, kP1, kP2, kP3, true, 57); },
         4, 57, B().raw(corners()).u8(1).u8(0), setBasic},
        // ---- group 5 ----
        {"GroupIn", [](CEventMngr& m) { return m.pushEventGroupIn(2, true, 3, tbl0, tbl1); }, 5, 0,
         B().u16(2).u16(3).u16(0).u8(1).u8(2).u32(0).u32(6).zeros(8).raw({1, 2, 3, 0, 1, 1}),
         setBasic},
        {"GroupOut",
         [](CEventMngr& m) { return m.pushEventGroupIn(2, false, 0, nullptr, nullptr); }, 5, 1,
         B().u16(2).u16(0).u16(0).u8(1).u8(2).u32(0).u32(0).zeros(8), setBasic},
        {"GroupData2", [](CEventMngr& m) { return m.pushEventGroupData2(16, 1, 5, 0x00030001, 0); },
         5, 16, Bytes{1, 0, 5, 0, 0x01, 0x00, 0x03, 0x00, 0, 0, 0, 0}, setBasic},
        {"GroupMovePos",
         [](CEventMngr& m) {
             // The leading 9 is the packet code, and the body starts with the 1 after it. The last
             // argument has all bits set and must arrive as four FF bytes.
             return m.pushEventGroupMovePos(9, 1, 5, sPos{2, 3}, 4, 0xFFFFFFFF);
         },
         5, 9, B().u16(1).u16(5).i32(2).i32(3).u32(4).u32(0xFFFFFFFF), setBasic},
        // ---- group 6 ----
        {"FillCmd", [](CEventMngr& m) { return m.pushEventFillCmd(1, 0x00102030, kP0, kP1, 1); }, 6,
         1, B().u16(1).u32(0x00102030).f32(1.5f).f32(-2.0f).f32(3.0f).f32(0.25f), setAll},
        {"FillPoly", [](CEventMngr& m) { return m.pushEventFillPoly(1, 3, poly); }, 6, 4,
         B().u16(1).u16(3).f32(1.5f).f32(-2.0f).f32(3.0f).f32(0.25f).f32(-1.0f).f32(8.0f), setAll},
        // ---- group 10 ----
        {"SelectCmd", [](CEventMngr& m) { return m.pushEventSelectCmd(1, 2, 5); }, 10, 5,
         Bytes{1, 0, 2, 0}, setBasic},
        {"SelectCmdData2",
         [](CEventMngr& m) { return m.pushEventSelectCmdData2(1, 2, -1, 0x00020003, 25); }, 10, 25,
         Bytes{1, 0, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x02, 0x00}, setBasic},
        {"SelectDrawCmd",
         [](CEventMngr& m) { return m.pushEventSelectDrawCmd(1, 2, kP0, kP1, matSub, 16); }, 10, 16,
         B().u16(1).u16(2).u8(2).u8(0).f32(1.5f).f32(-2.0f).f32(3.0f).f32(0.25f), setBasic},
        {"SelectPoly", [](CEventMngr& m) { return m.pushEventSelectPoly(1, 2, 2, poly, matAdd); },
         10, 18, B().u16(1).u16(2).u8(1).u8(0).u16(2).f32(1.5f).f32(-2.0f).f32(3.0f).f32(0.25f),
         setBasic},
        {"SelectNameJapanese", [](CEventMngr& m) { return m.pushEventSelectName(2, "選択範囲"); },
         10, 15,
         // U+9078 U+629E U+7BC4 U+56F2 and the terminator: 10 bytes
         Bytes{0x02, 0x00, 0x0A, 0x00, 0x78, 0x90, 0x9E, 0x62, 0xC4, 0x7B, 0xF2, 0x56, 0x00, 0x00},
         setBasic},
        {"SelectFreeTransform",
         [](CEventMngr& m) {
             // The flag is false here and true in the LayerFreeTransform row, so the byte behind
             // the corners is seen as both 0 and 1. The body is 32 + 2 = 34 bytes.
             return m.pushEventSelectFreeTransform(kP0, kP1, kP2, kP3, false, 32);
         },
         10, 32, B().raw(corners()).u8(0).u8(0), setBasic},
        // ---- filters ----
        {"Filter0", [](CEventMngr& m) { return m.pushEventFilter0(1, 2, 81); }, 32, 81,
         Bytes{1, 0, 2, 0}, setAll},
        {"Filter2",
         [](CEventMngr& m) {
             // Each LDATA fills four bytes whatever it was made from. The integer -1 gives FF FF
             // FF FF, and the single 0.5 has the bit pattern 0x3F000000, written as 00 00 00 3F.
             return m.pushEventFilter2(1, 2, 4, LDATA(-1), LDATA::fromFloat(0.5f));
         },
         33, 4, Bytes{1, 0, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x3F}, setAll},
        {"Filter4",
         [](CEventMngr& m) {
             // fromWords puts its first word in the low half: (1, 2) becomes 01 00 02 00, and
             // (0xFFFF, 0) becomes FF FF 00 00. Exchanged halves would fail on both.
             return m.pushEventFilter4(0, 0, 17, LDATA::fromWords(1, 2), LDATA(3), LDATA(4),
                                       LDATA::fromWords(0xFFFF, 0));
         },
         34, 17, Bytes{0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0xFF, 0xFF, 0, 0}, setAll},
        {"Filter6",
         [](CEventMngr& m) {
             // Six different values, so that two exchanged arguments show in the body: 4 bytes of
             // indices and 6 x 4 bytes of data make 28.
             return m.pushEventFilter6(3, 1, 72, LDATA(1), LDATA(2), LDATA(3), LDATA(4), LDATA(5),
                                       LDATA(6));
         },
         35, 72, B().u16(3).u16(1).i32(1).i32(2).i32(3).i32(4).i32(5).i32(6), setAll},
        {"FilterComplex",
         [](CEventMngr& m) {
             SEvFilterComplex fc;
             // The last two arguments, 1 and 3, are the count and the length of each item. The
             // expected allLen of 3 is their product.
             initEvFilterComplex(fc, 1, 2, 1, 3);
             // Only the last of the eight values is set. The 28 zero bytes in the body are data0
             // to data6, and this value follows as 04 03 02 01, so a shift of the array by one
             // place would be noticed.
             fc.data[7] = LDATA(0x01020304);
             // No length is passed for complexData, so it has to agree with the lengths in fc:
             // three bytes here. The whole body is 10 + 8 + 32 + 3 = 53 bytes.
             return m.pushEventFilterComplex(51, fc, complexData);
         },
         38, 51,
         // layer, select, allLen 3, count 1, eachLen 3, resv0, resv1, data0..data7, the data
         B().u16(1)
             .u16(2)
             .u16(3)
             .u16(1)
             .u16(3)
             .u32(0)
             .u32(0)
             .zeros(28)
             .u32(0x01020304)
             .raw({9, 8, 7}),
         setAll},
    };
}

// Failure messages show the operation, its packet kind, the body size and the records set.
void PrintTo(const PacketCase& c, std::ostream* os) {
    // Indexed by the value of eSet, so the strings must keep the order of the enumerators, and a
    // new enumerator needs a string here.
    static const char* const kSets[] = {"control", "basic", "all"};
    *os << c.name << ": packet (" << int(c.group) << ", " << int(c.code) << "), " << c.body.size()
        << "-byte body, " << kSets[c.set] << " records";
}

class RecorderPackets : public RecorderTest, public testing::WithParamInterface<PacketCase> {
  protected:
    void SetUp() override {
        RecorderTest::SetUp();
        // The flag word of the layer rows is built from these booleans: visible is 1, protected 2,
        // clipped 4 and dithered 0x10. Visible and clipped give 5. Hiding the layer leaves 4,
        // protecting it gives 7, clearing the clip leaves 1, and dithering gives 0x15. Changing a
        // value here changes the expected bodies of those rows.
        layers.attr = SEvLayerAttr{3, 128, true, false, true, false};
    }
};

// Runs one row on its own recorder: it notes the state, pushes once, then reads back what was
// added. The fresh recorder matters, because pen records written by an earlier row would not be
// written again and the last check would fail.
TEST_P(RecorderPackets, WritesOneCommittedEventWithTheBody) {
    const PacketCase& c = GetParam();
    // The application record written at the start already lies before this position, so it does
    // not appear among the packets read back.
    const uint32_t mark = m.getCurLength();
    const uint32_t events = m.EventCount();
    const int32_t undo = m.getUndoCnt();
    ASSERT_TRUE(c.push(m));
    EXPECT_EQ(m.EventCount(), events + 1);
    EXPECT_EQ(m.getUndoCnt(), undo + 1);
    // Equal positions mean the event is committed. Bytes written but not yet committed would lie
    // beyond the top event position.
    EXPECT_EQ(m.getTopEventPos(), m.getCurLength());

    const std::vector<Packet> all = since(mark);
    // The status records share the stream with the operation's packet. They are filtered out here
    // so that exactly one packet must remain, while the unfiltered list is kept for the checks at
    // the end.
    const std::vector<Packet> ev = eventPackets(all);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].group, c.group);
    EXPECT_EQ(ev[0].code, c.code);
    EXPECT_EQ(ev[0].body, c.body);
    // The packet closes the event.
    EXPECT_EQ(ev[0].pos + 2 + ev[0].body.size(), m.getCurLength());

    // The status records in front of it: the target record comes with every set of basic
    // records, the pen records of generation 5 (written once) only with all records.
    EXPECT_EQ(hasPacket(all, 0, 8), c.set != setControl);
    // Comparing two booleans checks absence as well as presence: a basic row that wrote the pen
    // record would fail too.
    EXPECT_EQ(hasPacket(all, 0, 64), c.set == setAll);
}

// googletest calls packetCases() while it registers the tests and refuses duplicate names within a
// suite, so each row needs a name of its own.
INSTANTIATE_TEST_SUITE_P(AllKinds, RecorderPackets, testing::ValuesIn(packetCases()), CaseName());

// ---- codes outside an operation's table ----

struct BadCodeCase {
    // The number at the end of the name is the code that must be refused.
    const char* name;
    std::function<bool(CEventMngr&)> push;
};

// Many of these codes are valid elsewhere in the same group, where they belong to another body
// layout. Code 6 in group 2 is the crop, which carries a box, so pushEventGlobalCmd must not write
// it with an empty body. Likewise FillCmd must leave code 4 to FillPoly.
std::vector<BadCodeCase> badCodeCases() {
    static const SEvFilterComplex fc{};
    static TChannel ch(4, 4);
    // Some filled pixels keep an empty channel from being a second possible reason for the
    // refusal.
    ch.fillBox(1, 1, 2, 2, 255);
    return {
        {"GlobalCmd6", [](CEventMngr& m) { return m.pushEventGlobalCmd(6); }},
        {"GlobalData2_11", [](CEventMngr& m) { return m.pushEventGlobalData2(11, 0, 0, 0, 0); }},
        {"GlobalVis23", [](CEventMngr& m) { return m.pushEventGlobalVis(0, 0, 23); }},
        {"LayerCmd6", [](CEventMngr& m) { return m.pushEventLayerCmd(0, 1, 6); }},
        {"LayerCmd38", [](CEventMngr& m) { return m.pushEventLayerCmd(0, 1, 38); }},
        {"LayerCmdEx11", [](CEventMngr& m) { return m.pushEventLayerCmdEx(0, 1, 0, 0, 11); }},
        {"LayerClippingGroupData53",
         [](CEventMngr& m) { return m.pushEventLayerClippingGroupData(53, 0, 0, 0, 0); }},
        {"LayerFreeTransform55",
         [](CEventMngr& m) { return m.pushEventLayerFreeTransform({}, {}, {}, {}, false, 55); }},
        {"GroupData2_9", [](CEventMngr& m) { return m.pushEventGroupData2(9, 0, 0, 0, 0); }},
        {"GroupMovePos8",
         [](CEventMngr& m) { return m.pushEventGroupMovePos(8, 0, 0, sPos{}, 0, 0); }},
        {"FillCmd4", [](CEventMngr& m) { return m.pushEventFillCmd(0, 0, {}, {}, 4); }},
        {"SelectCmd7", [](CEventMngr& m) { return m.pushEventSelectCmd(0, 0, 7); }},
        {"SelectCmdData2_11",
         [](CEventMngr& m) { return m.pushEventSelectCmdData2(0, 0, 0, 0, 11); }},
        {"SelectDrawCmd18",
         [](CEventMngr& m) { return m.pushEventSelectDrawCmd(0, 0, {}, {}, matNew, 18); }},
        {"SelectFreeTransform31",
         [](CEventMngr& m) { return m.pushEventSelectFreeTransform({}, {}, {}, {}, false, 31); }},
        {"Filter0_2", [](CEventMngr& m) { return m.pushEventFilter0(0, 0, 2); }},
        {"Filter2_3", [](CEventMngr& m) { return m.pushEventFilter2(0, 0, 3, {}, {}); }},
        {"Filter4_4", [](CEventMngr& m) { return m.pushEventFilter4(0, 0, 4, {}, {}, {}, {}); }},
        {"Filter6_17",
         [](CEventMngr& m) { return m.pushEventFilter6(0, 0, 17, {}, {}, {}, {}, {}, {}); }},
        {"FilterComplex99",
         [](CEventMngr& m) { return m.pushEventFilterComplex(99, fc, nullptr); }},
        {"Alpha2",
         [](CEventMngr& m) { return m.pushEventAlpha(0, 0, ch, nullptr, matNew, 0, 0, 0, 2); }},
        {"AlphaEx0",
         [](CEventMngr& m) {
             return m.pushEventAlphaEx(0, 0, ch, {}, {}, sSize{4, 4}, matNew, 0, 0, 0, 0);
         }},
        {"AlphaFont18",
         [](CEventMngr& m) {
             return m.pushEventAlphaFont(0, 0, ch, nullptr, matNew, "a", platform::LOGFONTW{}, 0, 0,
                                         18);
         }},
        {"Image6",
         [](CEventMngr& m) {
             // The image has a real size because an image without one is refused for that alone,
             // and the row is about the code.
             TMTC tc(2, 2);
             return m.pushEventImage(0, tc, nullptr, "", 6);
         }},
        {"ImagePacket0_130",
         [](CEventMngr& m) {
             TMTC tc(2, 2);
             return m.pushEventImagePacket(0, tc, nullptr, "", 0, 130);
         }},
    };
}

void PrintTo(const BadCodeCase& c, std::ostream* os) {
    *os << c.name;
}

class RecorderBadCodes : public RecorderTest, public testing::WithParamInterface<BadCodeCase> {};

TEST_P(RecorderBadCodes, WriteNothingAndAnswerFalse) {
    // The length covers status records too, so a refusal that left some of them in front of a
    // missing packet would be caught.
    const uint32_t len = m.getCurLength();
    const uint32_t events = m.EventCount();
    EXPECT_FALSE(GetParam().push(m));
    EXPECT_EQ(m.getCurLength(), len);
    EXPECT_EQ(m.EventCount(), events);
    // A fault also answers false, so the answer alone cannot tell the two apart. This flag and the
    // empty warning list below do.
    EXPECT_FALSE(m.isStreamBroken());
    // Not a fault: recording goes on.
    EXPECT_TRUE(m.pushEventGlobalCmd(4));
    EXPECT_TRUE(warnings.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(OutsideTables, RecorderBadCodes, testing::ValuesIn(badCodeCases()),
                         CaseName());

// ---- status records per set ----

TEST_F(RecorderTest, TargetRecordComesWithEveryBasicSet) {
    // Both values differ from each other and from zero, so the body 02 00 01 00 shows which comes
    // first.
    paper.layer = 2;
    paper.mask = 1;
    // Nothing changes between the passes. Other status records are left out when they have not
    // changed, but this one must come each time.
    for (int i = 0; i < 3; ++i) {
        const uint32_t mark = m.getCurLength();
        ASSERT_TRUE(m.pushEventGlobalCmd(4));
        const std::vector<Packet> all = since(mark);
        // Without this check a missing record would let the loop below pass, since it would find
        // nothing to compare.
        ASSERT_TRUE(hasPacket(all, 0, 8));
        for (const Packet& p : all) {
            if (p.group == 0 && p.code == 8) {
                EXPECT_EQ(p.body, (Bytes{2, 0, 1, 0}));
            }
        }
    }
}

// The last argument of pushEventFillCmd is the packet code and also decides about the ramp: code 2
// must bring record (0, 40), while code 1 is expected without it.
TEST_F(RecorderTest, GradientFillWritesTheRampWithGradationOff) {
    const uint32_t mark = m.getCurLength();
    ASSERT_TRUE(m.pushEventFillCmd(0, 0, kP0, kP1, 2));
    const std::vector<Packet> all = since(mark);
    EXPECT_TRUE(hasPacket(all, 0, 40));
    EXPECT_TRUE(hasPacket(all, 6, 2));

    // A plain fill does not.
    const uint32_t mark2 = m.getCurLength();
    ASSERT_TRUE(m.pushEventFillCmd(0, 0, kP0, kP1, 1));
    EXPECT_FALSE(hasPacket(since(mark2), 0, 40));
}

TEST_F(RecorderTest, LayerAttributePacketsNeedTheLayer) {
    const uint32_t len = m.getCurLength();
    EXPECT_FALSE(m.pushEventLayerVisible(7, true));  // the fake has 4 layers
    // Layer 0 exists in the fake, so with the source taken away the missing source is the only
    // reason left for the second refusal.
    m.setDocLayers(nullptr);
    EXPECT_FALSE(m.pushEventLayerMode(0, LM_STD));
    EXPECT_EQ(m.getCurLength(), len);
    EXPECT_FALSE(m.isStreamBroken());
}

}  // namespace
}  // namespace rectest

namespace rectest {
namespace {

TEST_F(RecorderTest, NamesAreCutToWhatTheirCountHolds) {
    // 32766 units and the terminator: n = 65534, the largest even 16-bit count.
    const uint32_t mark = m.getCurLength();
    // In full this name would need 40001 units, or 80002 bytes, more than a 16-bit count can hold.
    // The push must shorten it and still answer true.
    ASSERT_TRUE(m.pushEventLayerName(0, std::string(40000, 'a')));
    std::vector<Packet> ev = eventPackets(since(mark));
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].body.size(), 4u + 65534u);
    // The count sits behind the 2-byte layer index, low byte first: FE FF is 0xFFFE, or 65534.
    EXPECT_EQ(ev[0].body[2], 0xFE);
    EXPECT_EQ(ev[0].body[3], 0xFF);

    // A pair that would pass the limit is left out whole.
    const uint32_t mark2 = m.getCurLength();
    // These 32765 units leave room for one more before the terminator, but the character added
    // next needs two. It is dropped, and 32765 units plus the terminator make 65532 bytes.
    std::string text(32765, 'a');
    text += "\xF0\xA0\xAE\xB7";
    ASSERT_TRUE(m.pushEventLayerName(0, text));
    ev = eventPackets(since(mark2));
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].body.size(), 4u + 2u * 32766u);
    const size_t last = ev[0].body.size() - 4;  // the last unit before the terminator
    // Half a pair left behind would end in the unit D842, whose low byte is 0x42 and not 'a'.
    EXPECT_EQ(ev[0].body[last], 'a');
}

TEST_F(RecorderTest, MalformedUtf8BecomesReplacementCharacters) {
    const uint32_t mark = m.getCurLength();
    // 0xFF can begin no UTF-8 sequence, and 0xE3 announces three bytes of which only two are
    // there. Five units result, hence the count of 10.
    ASSERT_TRUE(m.pushEventSelectName(1, "a\xFF\xE3\x81"));
    const std::vector<Packet> ev = eventPackets(since(mark));
    ASSERT_EQ(ev.size(), 1u);
    // 'a', U+FFFD for 0xFF, U+FFFD for each byte of the cut sequence, the terminator
    EXPECT_EQ(ev[0].body, (Bytes{1, 0, 10, 0, 0x61, 0, 0xFD, 0xFF, 0xFD, 0xFF, 0xFD, 0xFF, 0, 0}));
}

}  // namespace
}  // namespace rectest
