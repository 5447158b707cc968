/*
 * Checks, unpacks and rewrites a stream of 16-bit codes and their payloads held in one memory
 * block. Loading and saving both measure packets through PacketBytes, so a new code needs its size
 * in the tables here before either accepts it. Loading fills m_event after the whole walk has
 * passed. From then on PopInstruction takes a code and the caller must call the reader for that
 * code, since the readers share one read position and cannot tell which record they stand on. A
 * stroke is handed out over several calls, with m_strokeCount and m_ifStroking carrying its state.
 */
#include "events/eventpacket.h"

#include <array>
#include <chrono>
#include <random>
#include <utility>

#include "base/bytebuffer.h"
#include "foundation/layermode.h"
#include "paint/stroke.h"
#include "platform/filesystem.h"

namespace {

// What a packet takes after its code.
struct SPacketSize {
    bool known = false;     // the code is one of the stream's
    bool fits = false;      // its whole payload lies in the bytes given
    int64_t payload = 0;    // its payload bytes (valid when it fits)
    bool critical = false;  // it changes the document beyond the view and the pen
};

// The fixed payload of a code, or -1 when the code has a counted payload or is unknown.
int32_t fixedPayload(uint16_t code) {
    switch (code) {
        case EP_LAYER_COMBINE:
        case EP_EDIT_ROTATE_RIGHT:
        case EP_EDIT_ROTATE_LEFT:
        case EP_EDIT_UNDO_DISPOSE:
        case EP_EDIT_UPSIDE_DOWN:
        case EP_EDIT_MIRROR:
        case EP_EDIT_180:
        case EP_EDIT_NEGAPOSI:
        case EP_END:
            return 0;
        case EP_LAYER_ADD:
        case EP_LAYER_DELETE:
        case EP_LAYER_COPY:
        case EP_LAYER_COMB_LOWER:
        case EP_LAYER_UNDO:
        case EP_LAYER_ACTIVE:
        case EP_LAYER_VISIBLE_FLIP:
        case EP_LAYER_UPSIDE_DOWN:
        case EP_LAYER_MIRROR:
        case EP_LAYER_180:
        case EP_LAYER_NEGAPOSI:
        case EP_LAYER_CLEAR:
        case EP_EDIT_UNDO_DISPOSE_INDEX:
            return 1;
        case EP_LAYER_INSERT:
        case EP_LAYER_VISIBLE:
        case EP_LAYER_TRANS:
        case EP_LAYER_MODE:
            return 2;
        case EP_EDIT_PC:
            return 3;
        case EP_LAYER_FILL:
        case EP_EDIT_CREATE:
        case EP_EDIT_RESO:
        case EP_EDIT_CREATE2:
            return 4;
        case EP_LAYER_MOVE:
        case EP_EDIT_RESIZE:
            return 5;
        case EP_LAYER_RECT_CUT:
            return 9;
        case EP_LAYER_RECT_FILL:
            return 12;
        case EP_LAYER_LINE:
            return 27;
        default:
            break;
    }
    // A lock mark is a bare code, so PacketBytes gives 2 for it.
    if (code >= EP_LOCK_FIRST && code <= EP_LOCK_LAST) return 0;
    return -1;
}

// Anything not named here counts as critical, the end code and unknown codes included, so
// measurePacket asks only after PacketBytes has accepted the code.
bool isCritical(uint16_t code) {
    if (code <= EP_STROKE_LAST) return false;
    switch (code) {
        case EP_LAYER_ACTIVE:
        case EP_LAYER_VISIBLE:
        case EP_LAYER_TRANS:
        case EP_LAYER_MODE:
        case EP_LAYER_VISIBLE_FLIP:
        case EP_EDIT_UNDO_DISPOSE:
        case EP_EDIT_UNDO_DISPOSE_INDEX:
            return false;
        default:
            return true;
    }
}

// Counted payloads: the bytes up to and including the count, where the count sits in them,
// and the bytes of each counted item.
struct SCounted {
    int32_t head;
    int32_t countAt;
    int32_t item;
};

bool countedPayload(uint16_t code, SCounted& c) {
    if (code <= EP_STROKE_LAST) {
        // The 25 head bytes are 17 of pen attributes, 6 for the first point and 2 for the count,
        // which puts the count at byte 23. A further point takes 6 bytes: x, y and pressure.
        c = {TEventPacket::kStrokeHeadBytes, TEventPacket::kStrokeHeadBytes - 2, 6};
    } else if (code == EP_LAYER_POLY_CUT) {
        // One layer byte, then the count at byte 1; a point is two 16-bit values.
        c = {3, 1, 4};
    } else if (code == EP_LAYER_POLY_FILL) {
        // Layer, R, G and B come before the count, which therefore sits at byte 4.
        c = {6, 4, 4};
    } else {
        return false;
    }
    return true;
}

// The packet whose payload starts at rest (the code already taken off).
SPacketSize measurePacket(uint16_t code, std::span<const uint8_t> rest) {
    SPacketSize s;
    const int64_t bytes = TEventPacket::PacketBytes(code, rest);
    // An unknown code leaves known and fits false, and the callers stop on either.
    if (bytes < 0) return s;
    s.known = true;
    s.critical = isCritical(code);
    s.payload = bytes - 2;
    // This also catches a head that is cut short: PacketBytes then answers with the full head
    // size, which is more than rest holds.
    s.fits = s.payload <= int64_t(rest.size());
    return s;
}

bool isLockMark(uint16_t code) {
    return code >= EP_LOCK_FIRST && code <= EP_LOCK_LAST;
}

// One bit for each of the sixteen lock marks.
constexpr uint32_t kAllMarks = 0xFFFF;

}  // namespace

// Tries the fixed sizes first, then the counted ones. A stroke whose count is 3 gives 2 + 25 + 3 *
// 6 = 45 bytes.
int64_t TEventPacket::PacketBytes(uint16_t code, std::span<const uint8_t> rest) {
    const int32_t fixed = fixedPayload(code);
    if (fixed >= 0) return 2 + fixed;
    SCounted c{};
    if (!countedPayload(code, c)) return -1;
    // The count may lie beyond the bytes given, so it must not be read yet. The answer is then the
    // least the packet can take, enough for a caller to see that bytes are lacking.
    if (int64_t(rest.size()) < c.head) return 2 + c.head;
    return 2 + c.head + int64_t(loadLE16(rest.data() + c.countAt)) * c.item;
}

TEventPacket::TEventPacket() : m_event(kInitialRoom) {}

void TEventPacket::EventClear() {
    m_event.Clear();
    m_eventNum = 0;
    m_ifStroking = false;
    m_strokeCount = 0;
}

// The packet count stays, since the stream itself does not change; EventClear zeroes it along with
// the bytes.
void TEventPacket::EventReset() {
    m_event.First();
    m_ifStroking = false;
    m_strokeCount = 0;
}

// Walks the given bytes once without touching m_event. The old stream, its read position and the
// stroking state are replaced only after every check on the new bytes has passed.
bool TEventPacket::LoadFromMemory(std::span<const uint8_t> bytes, TEventChecker& check,
                                  bool& protect) {
    protect = false;
    m_eventNum = 0;
    check = TEventChecker{};
    uint32_t marks = 0;
    bool first = true;
    size_t at = 0;
    for (;;) {
        ++check.m_criticalEvent;
        // A stream that runs out before its end code fails here. The subtraction cannot wrap,
        // because at moves only over bytes already found to be there.
        if (bytes.size() - at < 2) return false;
        const uint16_t code = loadLE16(bytes.data() + at);
        at += 2;
        if (isLockMark(code)) {
            // Code 0x305 sets bit 5. The order of the marks does not matter, and a repeated mark
            // sets the same bit again. The continue keeps marks out of m_eventNum and lets them
            // stand before the packet that creates the paper.
            marks |= 1u << (code - EP_LOCK_FIRST);
            continue;
        }
        const SPacketSize s = measurePacket(code, bytes.subspan(at));
        if (!s.known || !s.fits) return false;
        if (first && code != EP_EDIT_CREATE && code != EP_EDIT_CREATE2) return false;
        first = false;
        // The count went up at the start of this pass; a packet that is not critical takes it
        // back.
        if (!s.critical) --check.m_criticalEvent;
        // The payloads of these four codes begin with width and height, and the fit check above
        // guarantees that the four bytes are there.
        if (code == EP_EDIT_CREATE || code == EP_EDIT_RESO || code == EP_EDIT_RESIZE ||
            code == EP_EDIT_CREATE2) {
            const uint16_t w = loadLE16(bytes.data() + at);
            const uint16_t h = loadLE16(bytes.data() + at + 2);
            // Code 520 holds signed sides, as PopEventEditCreate2 reads them: 0xFFFF is -1 there
            // and 65535 for the other three codes.
            const int32_t width = code == EP_EDIT_CREATE2 ? int32_t(int16_t(w)) : int32_t(w);
            const int32_t height = code == EP_EDIT_CREATE2 ? int32_t(int16_t(h)) : int32_t(h);
            if (width > check.m_maxX) check.m_maxX = width;
            if (height > check.m_maxY) check.m_maxY = height;
        }
        ++m_eventNum;
        at += size_t(s.payload);
        if (code == EP_END) break;
    }
    // Either no mark or the full set is accepted; a part of the set makes the stream invalid.
    if (marks != 0 && marks != kAllMarks) return false;
    // The size must be checked before the narrowing to int32_t below, and before Clear so that a
    // stream that is too large leaves the old one in place.
    if (bytes.size() > size_t(TMyMemory::kMaxSize)) return false;
    m_event.Clear();
    if (!bytes.empty() && !m_event.WriteFromBuffer(bytes.data(), int32_t(bytes.size()))) {
        return false;
    }
    m_event.First();
    m_ifStroking = false;
    m_strokeCount = 0;
    protect = marks == kAllMarks;
    return true;
}

// The span covers the written bytes from the start of the buffer, wherever the read position of
// memory stands.
bool TEventPacket::LoadFromMemory(const TMyMemory& memory, TEventChecker& check, bool& protect) {
    return LoadFromMemory(std::span<const uint8_t>(memory.BeginBuffer(), size_t(memory.Writed())),
                          check, protect);
}

// A file that cannot be read returns before check and protect are touched.
bool TEventPacket::LoadFromFile(const std::string& filename, TEventChecker& check, bool& protect) {
    TMyMemory file(0);
    if (!file.LoadFromFile(filename)) return false;
    file.First();
    return LoadFromMemory(file, check, protect);
}

bool TEventPacket::SaveToFile(const std::string& filename, bool ifLock) {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    // The low 32 bits of the clock serve as the seed, so the order of the marks varies from one
    // save to another.
    return SaveToFile(filename, ifLock, uint32_t(uint64_t(now)));
}

bool TEventPacket::SaveToFile(const std::string& filename, bool ifLock, uint32_t seed) {
    std::array<uint16_t, 16> marks{};
    int32_t interval = 0;
    if (ifLock) {
        if (m_eventNum < kLockMinPackets) return false;
        // At the minimum of 48 packets the interval is 2 and the marks go before packets 2, 4, up
        // to 32. With 100 packets it is 5 and the last mark goes before packet 80. Sixteen
        // intervals out of eighteen always end before the stream does, so all the marks find a
        // place.
        interval = m_eventNum / 18;
        for (size_t i = 0; i < marks.size(); ++i) marks[i] = uint16_t(EP_LOCK_FIRST + i);
        std::mt19937 gen(seed);
        std::uniform_int_distribution<size_t> place(0, marks.size() - 1);
        // Swapping only reorders the array, so each mark still occurs exactly once, as
        // LoadFromMemory needs to accept the file.
        for (int i = 0; i < 65536; ++i) std::swap(marks[place(gen)], marks[place(gen)]);
    }
    const std::span<const uint8_t> bytes(m_event.BeginBuffer(), size_t(m_event.Writed()));
    std::vector<uint8_t> out;
    out.reserve(bytes.size() + (ifLock ? 2 * marks.size() : 0));
    size_t marksOut = 0;
    int32_t countdown = interval;
    size_t at = 0;
    for (;;) {
        if (bytes.size() - at < 2) return false;
        const uint16_t code = loadLE16(bytes.data() + at);
        const SPacketSize s = measurePacket(code, bytes.subspan(at + 2));
        if (!s.known || !s.fits) return false;
        // The countdown runs once per packet, and the mark goes ahead of the packet about to be
        // copied. After the sixteenth mark marksOut stops any more.
        if (ifLock && --countdown == 0 && marksOut < marks.size()) {
            // Low byte first, the order in which loadLE16 reads it back.
            out.push_back(uint8_t(marks[marksOut] & 0xFF));
            out.push_back(uint8_t(marks[marksOut] >> 8));
            ++marksOut;
            countdown = interval;
        }
        const size_t len = 2 + size_t(s.payload);
        out.insert(out.end(), bytes.begin() + ptrdiff_t(at), bytes.begin() + ptrdiff_t(at + len));
        at += len;
        if (code == EP_END) break;
    }
    // The output is complete before the file is touched, so a stream that fails the walk writes
    // nothing.
    return platform::writeFileAtomic(filename, out);
}

void TEventPacket::PushEventFin() {
    // The count rises only if the end code was really written.
    if (m_event.WriteWORD(EP_END)) ++m_eventNum;
}

void TEventPacket::AddModeProcedure() {
    // Steps back over two bytes, so the end code must be the last thing written when this is
    // called.
    m_event.WritedSeek(-2);
}

uint16_t TEventPacket::PopInstruction() {
    // A short stream and a real end code give the same answer, but only the real one moves the
    // read position.
    if (!has(2)) return EP_END;
    return m_event.ReadWORD();
}

// Reads 17 bytes without a check of its own; the callers must have made sure of the whole record
// first. The reads must keep this order, since each one moves the position.
void TEventPacket::popPen(TStroke& stroke) {
    stroke.SetDrawLayer(m_event.ReadBYTE());
    const uint32_t r = m_event.ReadBYTE();
    const uint32_t g = m_event.ReadBYTE();
    const uint32_t b = m_event.ReadBYTE();
    // The bytes 0x12, 0x34, 0x56 become the colour 0x123456.
    stroke.SetDrawColor((r << 16) | (g << 8) | b);
    const uint8_t flags = m_event.ReadBYTE();
    stroke.SetPenIfSize((flags & 1) != 0);
    stroke.SetPenIfTrans((flags & 2) != 0);
    stroke.SetPenIfEdge((flags & 4) != 0);
    // The words are in 8.8 fixed point: 0x0180 is 384, and 384 / 256 gives 1.5.
    stroke.SetPenMin(float(m_event.ReadWORD()) / 256.0f);
    stroke.SetPenWidth(float(m_event.ReadWORD()) / 256.0f);
    stroke.SetPenGamma(float(m_event.ReadWORD()) / 256.0f);
    stroke.SetPenEffect(float(m_event.ReadWORD()) / 256.0f);
    stroke.SetPenEnv(float(m_event.ReadWORD()) / 256.0f);
    stroke.SetPenSpeed(float(m_event.ReadWORD()) / 256.0f);
}

bool TEventPacket::PopEventStrokeBegin(TStroke& stroke, float& x, float& y, float& p) {
    if (!has(kStrokeHeadBytes)) return false;
    popPen(stroke);
    x = float(m_event.ReadSmall());
    y = float(m_event.ReadSmall());
    // A stored pressure of 512 comes out as 0.5.
    p = float(m_event.ReadSmall()) / 1024.0f;
    m_strokeCount = m_event.ReadWORD();
    m_ifStroking = m_strokeCount > 0;
    return true;
}

bool TEventPacket::PopEventStroke(float& x, float& y, float& p) {
    // False also means that more points follow, so a caller has to look at StrokeCount or the
    // bytes left to tell a missing point from an ordinary one.
    if (!m_ifStroking || m_strokeCount <= 0 || !has(6)) return false;
    x = float(m_event.ReadSmall());
    y = float(m_event.ReadSmall());
    p = float(m_event.ReadSmall()) / 1024.0f;
    // With two points left the first call answers false and the second true.
    if (--m_strokeCount > 0) return false;
    m_ifStroking = false;
    return true;
}

bool TEventPacket::PopEventLayerLine(TStroke& stroke, int32_t& x1, int32_t& y1, int32_t& x2,
                                     int32_t& y2) {
    // 17 pen bytes, a mode word and four coordinates make the 27 bytes listed in fixedPayload.
    if (!has(kPenBytes + 10)) return false;
    popPen(stroke);
    const uint16_t dm = m_event.ReadWORD();
    // The word has been read by now, so an unknown mode still leaves the position right for the
    // coordinates.
    if (dm <= DM_BLUR2) stroke.SetDrawMode(TDrawMode(dm));
    x1 = m_event.ReadSmall();
    y1 = m_event.ReadSmall();
    x2 = m_event.ReadSmall();
    y2 = m_event.ReadSmall();
    return true;
}

bool TEventPacket::popLayer(int32_t& layer) {
    if (!has(1)) return false;
    layer = m_event.ReadBYTE();
    return true;
}

bool TEventPacket::PopEventLayerAdd(int32_t& lm) {
    if (!has(1)) return false;
    const uint8_t mode = m_event.ReadBYTE();
    if (mode <= LM_STD) lm = mode;
    return true;
}

bool TEventPacket::PopEventLayerInsert(int32_t& src, int32_t& dst) {
    if (!has(2)) return false;
    src = m_event.ReadBYTE();
    dst = m_event.ReadBYTE();
    return true;
}

bool TEventPacket::PopEventLayerVisible(int32_t& layer, bool& visible) {
    if (!has(2)) return false;
    layer = m_event.ReadBYTE();
    visible = m_event.ReadBYTE() == 1;
    return true;
}

bool TEventPacket::PopEventLayerTrans(int32_t& layer, int32_t& trans) {
    // The record has the same two-byte form as an insert, so the second byte lands in trans
    // unchanged.
    return PopEventLayerInsert(layer, trans);
}

bool TEventPacket::PopEventLayerMode(int32_t& layer, int32_t& lm) {
    return PopEventLayerInsert(layer, lm);
}

bool TEventPacket::PopEventLayerFill(int32_t& layer, uint8_t& r, uint8_t& g, uint8_t& b) {
    // The whole record is checked before the layer is read; otherwise the check inside
    // PopEventEditPC could fail with the layer byte already gone.
    if (!has(4)) return false;
    layer = m_event.ReadBYTE();
    return PopEventEditPC(r, g, b);
}

bool TEventPacket::PopEventLayerMove(int32_t& layer, int32_t& x, int32_t& y) {
    if (!has(5)) return false;
    layer = m_event.ReadBYTE();
    x = m_event.ReadSmall();
    y = m_event.ReadSmall();
    return true;
}

bool TEventPacket::PopEventLayerRectCut(int32_t& layer, int32_t& x, int32_t& y, int32_t& w,
                                        int32_t& h) {
    if (!has(9)) return false;
    layer = m_event.ReadBYTE();
    x = m_event.ReadSmall();
    y = m_event.ReadSmall();
    w = m_event.ReadSmall();
    h = m_event.ReadSmall();
    return true;
}

bool TEventPacket::PopEventLayerRectFill(int32_t& layer, int32_t& x, int32_t& y, int32_t& w,
                                         int32_t& h, uint8_t& r, uint8_t& g, uint8_t& b) {
    // 9 bytes of rectangle and 3 of colour. After this check neither of the two readers below can
    // fail, so their order alone matters.
    if (!has(12)) return false;
    PopEventLayerRectCut(layer, x, y, w, h);
    return PopEventEditPC(r, g, b);
}

// The callers have checked that 4 * count bytes are there. The vector is resized to count, so
// points from an earlier call do not remain, and 0 leaves it empty.
bool TEventPacket::popPoints(int32_t count, std::vector<TPoint>& points) {
    points.resize(size_t(count));
    for (TPoint& pt : points) {
        pt.X = m_event.ReadSmall();
        pt.Y = m_event.ReadSmall();
    }
    return true;
}

bool TEventPacket::PopEventLayerPolyCut(int32_t& layer, int32_t& n, std::vector<TPoint>& points) {
    if (!has(3)) return false;
    // Looks at the count one byte ahead without moving on, so that a record with missing points
    // can be refused before its layer is read. The largest size, 3 + 4 * 65535 = 262143, fits an
    // int32_t.
    const int32_t count = m_event.ReadWORD(1);
    if (!has(3 + 4 * count)) return false;
    layer = m_event.ReadBYTE();
    n = m_event.ReadWORD();
    return popPoints(n, points);
}

bool TEventPacket::PopEventLayerPolyFill(int32_t& layer, uint8_t& r, uint8_t& g, uint8_t& b,
                                         int32_t& n, std::vector<TPoint>& points) {
    if (!has(6)) return false;
    // The count lies behind layer, R, G and B, hence offset 4.
    const int32_t count = m_event.ReadWORD(4);
    if (!has(6 + 4 * count)) return false;
    layer = m_event.ReadBYTE();
    PopEventEditPC(r, g, b);
    n = m_event.ReadWORD();
    return popPoints(n, points);
}

bool TEventPacket::PopEventEditCreate(int32_t& w, int32_t& h) {
    if (!has(4)) return false;
    w = m_event.ReadWORD();
    h = m_event.ReadWORD();
    return true;
}

bool TEventPacket::PopEventEditCreate2(int32_t& w, int32_t& h) {
    if (!has(4)) return false;
    w = m_event.ReadSmall();
    h = m_event.ReadSmall();
    return true;
}

bool TEventPacket::PopEventEditPC(uint8_t& r, uint8_t& g, uint8_t& b) {
    if (!has(3)) return false;
    r = m_event.ReadBYTE();
    g = m_event.ReadBYTE();
    b = m_event.ReadBYTE();
    return true;
}

bool TEventPacket::PopEventEditResize(int32_t& w, int32_t& h, int32_t& anchor) {
    // All five bytes are checked here, so width and height are not taken when the anchor is still
    // missing.
    if (!has(5)) return false;
    PopEventEditCreate(w, h);
    anchor = m_event.ReadBYTE();
    return true;
}

bool TEventPacket::PopEventEditReso(int32_t& w, int32_t& h) {
    return PopEventEditCreate(w, h);
}
