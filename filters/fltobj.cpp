/*
 * Initialises, compares and serialises the filter parameter records, and rebuilds complex ones
 * from event packets. A record is written and read through the one field list it carries, so both
 * directions keep the same order. A complex event goes first through readFltComplexEvent, which
 * accepts the head before it allocates the block; a gradient map's head and block then go to
 * readFltGradientMapEvent. Readers that check values fill locals first and copy out last.
 */
#include "filters/fltobj.h"

#include <cmath>
#include <new>

#include "paint/gradsetfile.h"

static_assert(cRecordBytes<sFltObj2> == 8 && cRecordBytes<sFltObj4> == 16 &&
              cRecordBytes<sFltObj6> == 24);
// 25 matrix entries, scale and offset, 4 bytes each: 27 x 4 = 108. Changing the field list stops
// the build here instead of shifting the event layout.
static_assert(cRecordBytes<SFltCustom> == cFltCustomBytes);
static_assert(cRecordBytes<SFltLight> == cFltLightBytes);

namespace {

// Every field of a and b bitwise equal (the slot records hold nothing but slots).
template <class R>
bool slotsEqual(const R& a, const R& b) {
    // The outer call unpacks a's slots, the inner one b's, and the fold compares them pairwise.
    // Since the integer view is compared, a slot holding a float counts as changed between 0.0 and
    // -0.0.
    return R::fields(a, [&](const auto&... fa) {
        return R::fields(b, [&](const auto&... fb) { return ((fa.all == fb.all) && ...); });
    });
}

bool finite(float v) {
    return std::isfinite(v);
}

}  // namespace

// ---- slot records -----------------------------------------------------------------------------

void initFltObj2(sFltObj2& rec) {
    rec = sFltObj2{};
}

void initFltObj4(sFltObj4& rec) {
    rec = sFltObj4{};
}

void initFltObj6(sFltObj6& rec) {
    rec = sFltObj6{};
}

bool equalFltObj2(const sFltObj2& a, const sFltObj2& b) {
    return slotsEqual(a, b);
}

bool equalFltObj4(const sFltObj4& a, const sFltObj4& b) {
    return slotsEqual(a, b);
}

bool equalFltObj6(const sFltObj6& a, const sFltObj6& b) {
    return slotsEqual(a, b);
}

void writeFltObj2(ByteWriter& w, const sFltObj2& rec) {
    putRecord(w, rec);
}

void writeFltObj4(ByteWriter& w, const sFltObj4& rec) {
    putRecord(w, rec);
}

void writeFltObj6(ByteWriter& w, const sFltObj6& rec) {
    putRecord(w, rec);
}

bool readFltObj2(ByteReader& r, sFltObj2& rec) {
    return getRecord(r, rec);
}

bool readFltObj4(ByteReader& r, sFltObj4& rec) {
    return getRecord(r, rec);
}

bool readFltObj6(ByteReader& r, sFltObj6& rec) {
    return getRecord(r, rec);
}

// ---- the record with a data block -------------------------------------------------------------

void initFltObjComplex(sFltObjComplex& rec, uint16_t count, uint16_t eachLen) {
    rec.count = count;
    rec.eachLen = eachLen;
    // Multiplied as unsigned 32-bit, because two 16-bit values promoted to int could overflow. The
    // low 16 bits are kept: 300 x 300 = 90000 is stored as 24464.
    rec.allLen = uint16_t(uint32_t(count) * uint32_t(eachLen));
    rec.data0 = rec.data1 = rec.data2 = rec.data3 = LDATA();
    rec.data4 = rec.data5 = rec.data6 = rec.data7 = LDATA();
    rec.data = nullptr;
}

SEvFilterComplex makeEvFilterComplex(const sFltObjComplex& rec, int32_t idx, int32_t midx) {
    SEvFilterComplex head;
    // Both indexes are cut to 16 bits, so -1 travels as 65535.
    initEvFilterComplex(head, uint16_t(idx), uint16_t(midx), rec.count, rec.eachLen);
    const LDATA slots[8] = {rec.data0, rec.data1, rec.data2, rec.data3,
                            rec.data4, rec.data5, rec.data6, rec.data7};
    for (int i = 0; i < 8; ++i) head.data[i] = slots[i];
    return head;
}

bool acceptFltComplexHead(uint8_t code, const SEvFilterComplex& head) {
    // With a single item, the item length and the block length must agree.
    const bool one = head.count == 1 && head.eachLen == head.allLen;
    switch (code) {
        case 39:
        case 74:
            return one && head.allLen == cFltLightBytes;
        case 51:
            return one && head.allLen == cFltCustomBytes;
        case 54:
            // A gradient chunk has no fixed length, so its size is judged later from its contents.
            return one;
        case 40:
        case 99:
            return head.eachLen == head.allLen && head.allLen == cFltFloorParamBytes;
        default:
            return false;
    }
}

bool readFltComplexEvent(ByteReader& r, uint8_t code, SEvFilterComplex& head,
                         std::vector<uint8_t>& block) {
    if (r.remaining() < cEvFilterComplexBytes) return false;
    SEvFilterComplex h;
    // Read in stream order, with the total length ahead of count and item length. The first failed
    // read stops the rest.
    bool ok = r.u16(h.layer) && r.u16(h.select) && r.u16(h.allLen) && r.u16(h.count) &&
              r.u16(h.eachLen) && r.u32(h.resv0) && r.u32(h.resv1);
    for (LDATA& d : h.data) ok = ok && r.i32(d.all);
    // The head is judged before the block is allocated, and the 16-bit length caps that at 65535
    // bytes. A refusal here leaves head and block alone, but the reader has already moved past the
    // head.
    if (!ok || !acceptFltComplexHead(code, h) || r.remaining() < h.allLen) return false;
    std::vector<uint8_t> b(h.allLen);
    if (!r.bytes(b.data(), b.size())) return false;
    head = h;
    block = std::move(b);
    return true;
}

// ---- the custom kernel ------------------------------------------------------------------------

void initFltCustom(SFltCustom& rec) {
    rec = SFltCustom{};
    // The scale is a divisor, and convolveRect refuses 0, so the neutral value is 1.
    rec.scale = 1;
}

void writeFltCustom(ByteWriter& w, const SFltCustom& rec) {
    putRecord(w, rec);
}

bool readFltCustom(ByteReader& r, SFltCustom& rec) {
    return getRecord(r, rec);
}

// ---- one light --------------------------------------------------------------------------------

void initFltLight(SFltLight& rec) {
    rec = SFltLight{};
}

bool equalFltLight(const SFltLight& a, const SFltLight& b) {
    // Floats are compared as numbers, unlike the slot records: 0.0 equals -0.0, and a NaN makes a
    // light differ even from itself.
    return a.kind == b.kind && a.power == b.power && a.color.word() == b.color.word() &&
           a.range == b.range && a.posx == b.posx && a.posy == b.posy && a.posz == b.posz &&
           a.theta == b.theta && a.phi == b.phi && a.wide == b.wide;
}

void writeFltLight(ByteWriter& w, const SFltLight& rec) {
    putRecord(w, rec);
}

bool readFltLight(ByteReader& r, SFltLight& rec) {
    SFltLight l;
    if (!getRecord(r, l)) return false;
    // kind is a signed number from the stream, so both ends are checked: -1 and 3 (flkMaxNum) are
    // refused.
    if (l.kind < flkPoint || l.kind >= flkMaxNum) return false;
    if (!finite(l.posx) || !finite(l.posy) || !finite(l.theta) || !finite(l.phi)) return false;
    rec = l;
    return true;
}

// ---- the gradient map -------------------------------------------------------------------------

void initFltObjGradientMap(sFltObjGradientMap& rec) {
    rec.crsg = nullptr;
    initGradAttr(rec.attr);
    rec.reverse = false;
    rec.protect = true;
}

bool readFltGradientMapEvent(const SEvFilterComplex& head, std::span<const uint8_t> block,
                             bool protect, SFltGradientMapPlay& out) {
    const int32_t slots = gradChunkSlotCount(block);
    // The slot count comes from the block itself and sizes the ramp, so it is bounded before
    // anything is allocated. A count equal to kMaxSlots is already refused.
    if (slots < 2 || slots >= CColorSlotGroup::kMaxSlots) return false;
    try {
        // One growth step that holds every slot: the ramp is allocated once.
        auto ramp = std::make_unique<CColorSlotGroup>(slots);
        ByteReader r(block.data(), block.size());
        SGradAttr attr;
        // refresh runs only on a chunk that was read whole; out has not been touched yet if either
        // step fails.
        if (readGradChunk(r, *ramp, attr) != cGsOK || !ramp->refresh()) return false;
        // The raw pointer must be taken before the move below empties ramp. Moving the owner does
        // not move the ramp, so rec.crsg stays valid as long as out.ramp holds it; a copy of rec
        // alone does not keep it alive.
        out.rec.crsg = ramp.get();
        out.rec.attr = attr;
        out.rec.reverse = head.data[1].b0() != 0;
        out.rec.protect = protect;
        out.ramp = std::move(ramp);
        return true;
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes an ordinary refusal.
        return false;
    }
}

// ---- the floor filter and the colour-range selection ------------------------------------------

void initFltFloorParam(SFltFloorParam& p) {
    p = SFltFloorParam{};
    // The assignment above clears the whole record, so the non-zero defaults have to follow it.
    p.maxfar = 30;
    p.drawfar = true;
}

void initFltFloor(SFltFloor& f) {
    initFltFloorParam(f.sfloor);
    for (SFltTexture& t : f.stex) {
        t.dpi = 0;
        t.tc = nullptr;
        t.path.clear();
    }
}

void initColorMaskParam(SColorMask& m) {
    m = SColorMask{};
}
