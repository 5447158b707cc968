#pragma once

// The event stream of the oldest edition (`TEventPacket`): 16-bit codes, each followed by a
// fixed or counted payload, closed by the end code 0xFFFF.  Its event files hold the stream
// unchanged and its image files carry it after the image.  The packet keeps the stream in
// memory, validates it when it is loaded, hands it out record by record to the document's
// replay and writes it back to a file, optionally with the sixteen lock marks that make the
// file open locked.
//
// Layout, little-endian, no alignment.  Pen attributes (17 bytes): layer, R, G, B, flags
// (bit 0 size by pressure, bit 1 opacity by pressure, bit 2 edge), then six words in 8.8 fixed
// point: min, width, gamma, effect, env, speed.  A point is x, y and pressure (signed 16-bit;
// pressure in 1/1024).  Strokes (codes 0..4) carry pen attributes, the first point, a word n
// and n further points; polygons (297, 304) a word n and n points of signed x, y.
//
// The stream is outside input.  LoadFromMemory walks every record against the bytes left
// before taking a stream.  Each reader below first checks that its whole record is there: when
// it is not, nothing is read, the position stays and the out values are left as they were
// (the bool readers answer false), so a stream still being fed can be read on later.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/records.h"
#include "events/legacyevent.h"
#include "foundation/mymemory.h"

class TStroke;

// The codes of the stream.
enum : uint16_t {
    EP_STROKE_PEN = 0,  // strokes: 0..4, one per draw mode DM_PEN .. DM_BLUR2
    EP_STROKE_LAST = 4,
    EP_LAYER_ADD = 256,
    EP_LAYER_DELETE = 257,
    EP_LAYER_COMBINE = 258,
    EP_LAYER_COPY = 259,
    EP_LAYER_INSERT = 260,
    EP_LAYER_COMB_LOWER = 261,
    EP_LAYER_UNDO = 272,
    EP_LAYER_ACTIVE = 273,
    EP_LAYER_VISIBLE = 274,
    EP_LAYER_TRANS = 275,
    EP_LAYER_MODE = 276,
    EP_LAYER_VISIBLE_FLIP = 277,
    EP_LAYER_UPSIDE_DOWN = 288,
    EP_LAYER_MIRROR = 289,
    EP_LAYER_180 = 290,
    EP_LAYER_NEGAPOSI = 291,
    EP_LAYER_CLEAR = 292,
    EP_LAYER_FILL = 293,
    EP_LAYER_MOVE = 294,
    EP_LAYER_RECT_CUT = 295,
    EP_LAYER_RECT_FILL = 296,
    EP_LAYER_POLY_CUT = 297,
    EP_LAYER_POLY_FILL = 304,
    EP_LAYER_LINE = 305,
    EP_EDIT_CREATE = 512,
    EP_EDIT_PC = 513,
    EP_EDIT_RESIZE = 514,
    EP_EDIT_RESO = 515,
    EP_EDIT_ROTATE_RIGHT = 516,
    EP_EDIT_ROTATE_LEFT = 517,
    EP_EDIT_UNDO_DISPOSE = 518,
    EP_EDIT_UNDO_DISPOSE_INDEX = 519,
    EP_EDIT_CREATE2 = 520,
    EP_EDIT_UPSIDE_DOWN = 528,
    EP_EDIT_MIRROR = 529,
    EP_EDIT_180 = 530,
    EP_EDIT_NEGAPOSI = 531,
    EP_LOCK_FIRST = 0x300,  // the sixteen lock marks 0x300..0x30F
    EP_LOCK_LAST = 0x30F,
    EP_END = 0xFFFF,
};

class TEventPacket final : public ILegacyEventPacket {
  public:
    // The stream's room when created.
    static constexpr int32_t kInitialRoom = 256000;
    // Bytes of the pen attributes, and of a stroke record up to and including its count.
    static constexpr int32_t kPenBytes = 17;
    static constexpr int32_t kStrokeHeadBytes = 25;
    // Packets a stream needs before it can be saved with the lock marks.
    static constexpr int32_t kLockMinPackets = 48;

    // The bytes of a packet of code, its code included, rest holding the bytes behind the
    // code: the fixed size, or for a counted packet (strokes, polygons) its head up to and
    // including its count while rest holds less than that head, else the head and its counted
    // items.  -1 for a code the stream does not know.  The one table of packet sizes: the
    // validation, the writer and the document's replay all measure packets by it.
    static int64_t PacketBytes(uint16_t code, std::span<const uint8_t> rest);

    // Empty stream, counters 0, not stroking.
    TEventPacket();
    TEventPacket(const TEventPacket&) = delete;
    TEventPacket& operator=(const TEventPacket&) = delete;

    TMyMemory& Event() { return m_event; }
    const TMyMemory& Event() const { return m_event; }
    bool IfStroking() const { return m_ifStroking; }
    int32_t StrokeCount() const { return m_strokeCount; }
    int32_t EventNum() const { return m_eventNum; }

    // Empties the stream, zeroes the packet count, ends stroking.
    void EventClear() override;
    // Back to the start of the stream; ends stroking.
    void EventReset();

    // Validation.  From the start of the given stream, every record must be known and fit in
    // the bytes left, the first packet (lock marks aside) must create the paper (512 or 520),
    // and the stream must reach the end code; lock marks, when there are any, must be all
    // sixteen (protect := true).  check receives the largest paper sides created or resized
    // to and the count of critical packets; m_eventNum the packets read (the end code
    // included, lock marks not).  On success the whole given stream is copied into m_event,
    // positioned at its start; on failure m_event is left as it was.
    bool LoadFromMemory(std::span<const uint8_t> bytes, TEventChecker& check,
                        bool& protect) override;
    // The written bytes of memory, as above.
    bool LoadFromMemory(const TMyMemory& memory, TEventChecker& check, bool& protect);
    // The whole file, as above; false for a file that cannot be read.
    bool LoadFromFile(const std::string& filename, TEventChecker& check, bool& protect);

    // Writes the stream from its start to its end code.  With ifLock the sixteen lock marks,
    // shuffled, go before packets q, 2q, .., 16q (q = m_eventNum / 18, packets counted from 1);
    // a stream of fewer than kLockMinPackets packets is not written then.  False for a stream
    // that does not reach its end code and for a file that cannot be written (the file that
    // was there is kept).  The read position is not moved.
    bool SaveToFile(const std::string& filename, bool ifLock);
    // The same with the generator of the mark order seeded with seed.
    bool SaveToFile(const std::string& filename, bool ifLock, uint32_t seed);

    // Appends the end code and counts one packet.
    void PushEventFin();
    // Steps the written end back over the end code, so that recording goes on in its place.
    void AddModeProcedure() override;
    // The read position as a percentage of the written length; 100 when empty.
    float Progress() const { return m_event.Progress(); }

    // The next code; EP_END (nothing read) when fewer than 2 bytes are left.
    uint16_t PopInstruction();

    // A stroke's head: the pen attributes into the pen state, the first point and the count
    // of further points.  Stroking starts when that count is above 0 (a stroke of one point
    // has none to hand out).  False when the head is not all there.
    bool PopEventStrokeBegin(TStroke& stroke, float& x, float& y, float& p);
    // One further point.  True for the last one, which ends stroking; false otherwise, also
    // when the point is not all there (nothing read) or when not stroking.
    bool PopEventStroke(float& x, float& y, float& p);
    // Pen attributes, then the draw mode (0..4 set DM_PEN .. DM_BLUR2, other values leave
    // it), then both end points.
    bool PopEventLayerLine(TStroke& stroke, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);

    // A mode above 3 leaves lm as it was (the record is still read).
    bool PopEventLayerAdd(int32_t& lm);
    // One layer byte each.
    bool PopEventLayerDelete(int32_t& layer) { return popLayer(layer); }
    bool PopEventLayerCopy(int32_t& layer) { return popLayer(layer); }
    bool PopEventLayerCombLower(int32_t& layer) { return popLayer(layer); }
    bool PopEventLayerUndo(int32_t& layer) { return popLayer(layer); }
    bool PopEventLayerActive(int32_t& layer) { return popLayer(layer); }
    bool PopEventLayerVisibleFlip(int32_t& layer) { return popLayer(layer); }
    bool PopEventLayerUpsideDown(int32_t& layer) { return popLayer(layer); }
    bool PopEventLayerMirror(int32_t& layer) { return popLayer(layer); }
    bool PopEventLayer180(int32_t& layer) { return popLayer(layer); }
    bool PopEventLayerNegaposi(int32_t& layer) { return popLayer(layer); }
    bool PopEventLayerClear(int32_t& layer) { return popLayer(layer); }
    bool PopEventEditUndoDisposeIndex(int32_t& layer) { return popLayer(layer); }
    bool PopEventLayerInsert(int32_t& src, int32_t& dst);
    // visible: the byte is 1; any other value reads as hidden.
    bool PopEventLayerVisible(int32_t& layer, bool& visible);
    bool PopEventLayerTrans(int32_t& layer, int32_t& trans);
    bool PopEventLayerMode(int32_t& layer, int32_t& lm);
    bool PopEventLayerFill(int32_t& layer, uint8_t& r, uint8_t& g, uint8_t& b);
    bool PopEventLayerMove(int32_t& layer, int32_t& x, int32_t& y);
    bool PopEventLayerRectCut(int32_t& layer, int32_t& x, int32_t& y, int32_t& w, int32_t& h);
    bool PopEventLayerRectFill(int32_t& layer, int32_t& x, int32_t& y, int32_t& w, int32_t& h,
                               uint8_t& r, uint8_t& g, uint8_t& b);
    // points receives exactly n points (n 0..65535).
    bool PopEventLayerPolyCut(int32_t& layer, int32_t& n, std::vector<TPoint>& points);
    bool PopEventLayerPolyFill(int32_t& layer, uint8_t& r, uint8_t& g, uint8_t& b, int32_t& n,
                               std::vector<TPoint>& points);
    // Width and height as words.
    bool PopEventEditCreate(int32_t& w, int32_t& h);
    // Width and height as signed 16-bit values.
    bool PopEventEditCreate2(int32_t& w, int32_t& h);
    bool PopEventEditPC(uint8_t& r, uint8_t& g, uint8_t& b);
    bool PopEventEditResize(int32_t& w, int32_t& h, int32_t& anchor);
    bool PopEventEditReso(int32_t& w, int32_t& h);

  private:
    bool popLayer(int32_t& layer);
    bool popPoints(int32_t count, std::vector<TPoint>& points);
    void popPen(TStroke& stroke);
    bool has(int32_t bytes) const { return m_event.ReadRemain() >= bytes; }

    TMyMemory m_event;
    bool m_ifStroking = false;
    int32_t m_strokeCount = 0;
    int32_t m_eventNum = 0;
};
