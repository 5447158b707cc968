#pragma once

// The filter parameter records: the records of two, four and six 4-byte value slots, the
// record with a variable data block, the custom kernel's item, one light of the lighting
// filter and the gradient map's record, with their initialisers and comparisons.  The dialogs
// use the comparisons to tell whether the values changed since the last preview.
//
// The records the event recorder itself reads (the floor filter's parameters and textures, the
// colour-range records) live below, in events/eventfltrecords.h; their initialisers are here.
//
// Each record that travels in the event stream lists its fields once (base/fieldlist.h); the
// list writes it and reads it back, little-endian, field by field.  Records read from an event
// are outside input: the readers take a record whole or leave it untouched, and refuse one of
// the wrong size or with values no filter can use.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/bytebuffer.h"
#include "base/fieldlist.h"
#include "base/records.h"
#include "events/eventfltrecords.h"
#include "events/eventmngr.h"
#include "paint/gradobj.h"

// ---- slot records -----------------------------------------------------------------------------

struct sFltObj2 {
    LDATA data0, data1;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.data0, s.data1);
    }
};
struct sFltObj4 {
    LDATA data0, data1, data2, data3;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.data0, s.data1, s.data2, s.data3);
    }
};
struct sFltObj6 {
    LDATA data0, data1, data2, data3, data4, data5;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.data0, s.data1, s.data2, s.data3, s.data4, s.data5);
    }
};
static_assert(sizeof(sFltObj2) == 8 && sizeof(sFltObj4) == 16 && sizeof(sFltObj6) == 24);
using psFltObj2 = sFltObj2*;
using psFltObj4 = sFltObj4*;
using psFltObj6 = sFltObj6*;

// All slots zero.
void initFltObj2(sFltObj2& rec);
void initFltObj4(sFltObj4& rec);
void initFltObj6(sFltObj6& rec);
// Every slot bitwise equal.
bool equalFltObj2(const sFltObj2& a, const sFltObj2& b);
bool equalFltObj4(const sFltObj4& a, const sFltObj4& b);
bool equalFltObj6(const sFltObj6& a, const sFltObj6& b);

void writeFltObj2(ByteWriter& w, const sFltObj2& rec);
void writeFltObj4(ByteWriter& w, const sFltObj4& rec);
void writeFltObj6(ByteWriter& w, const sFltObj6& rec);
bool readFltObj2(ByteReader& r, sFltObj2& rec);
bool readFltObj4(ByteReader& r, sFltObj4& rec);
bool readFltObj6(ByteReader& r, sFltObj6& rec);

// ---- the record with a data block -------------------------------------------------------------

// count items of eachLen bytes each (allLen bytes in all) at data, and eight value slots.  The
// block is not owned; in the event its bytes follow the head.
struct sFltObjComplex {
    uint16_t allLen = 0;
    uint16_t count = 0;
    uint16_t eachLen = 0;
    uint32_t resv0 = 0;
    uint32_t resv1 = 0;
    LDATA data0, data1, data2, data3, data4, data5, data6, data7;
    const uint8_t* data = nullptr;
};
using psFltObjComplex = sFltObjComplex*;

// count and eachLen stored, allLen := count x eachLen (16-bit product), the slots and data
// cleared; resv0 and resv1 are left as they were.
void initFltObjComplex(sFltObjComplex& rec, uint16_t count, uint16_t eachLen);

// The event head of rec on layer idx with the active mask midx: all zero but layer, select,
// count, eachLen, allLen := eachLen x count and the eight slots (rec's own allLen and reserved
// words are not copied).
SEvFilterComplex makeEvFilterComplex(const sFltObjComplex& rec, int32_t idx, int32_t midx);

// Whether head is one the player takes back for code: 39 and 74 one 56-byte light, 51 one
// 108-byte custom kernel, 54 one gradient chunk (eachLen = allLen), 40 and 99 a 63-byte floor
// record; any other code is refused.
bool acceptFltComplexHead(uint8_t code, const SEvFilterComplex& head);

// Reads the head of a code's packet and its data block into head and block; false, nothing
// changed, when the head is not accepted (acceptFltComplexHead) or the block is not there whole.
bool readFltComplexEvent(ByteReader& r, uint8_t code, SEvFilterComplex& head,
                         std::vector<uint8_t>& block);

// ---- the custom kernel ------------------------------------------------------------------------

// A 5 x 5 kernel in row order.
using AMatrix = int32_t[25];

// The item of the custom kernel filter (108 bytes).
struct SFltCustom {
    AMatrix matrix{};
    int32_t scale = 0;
    int32_t offset = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.matrix, s.scale, s.offset);
    }
};
inline constexpr uint32_t cFltCustomBytes = 108;

// Every matrix entry 0, scale 1, offset 0.
void initFltCustom(SFltCustom& rec);
void writeFltCustom(ByteWriter& w, const SFltCustom& rec);
bool readFltCustom(ByteReader& r, SFltCustom& rec);

// ---- one light --------------------------------------------------------------------------------

enum eFltLightKind : int32_t { flkPoint, flkWarm, flkSpot, flkMaxNum };

// One light of the lighting filter (56 bytes).
struct SFltLight {
    int32_t kind = flkPoint;
    int32_t power = 0;  // percent
    sBGRA color;
    int32_t range = 0;  // percent of the longer side
    float posx = 0;     // fractions of the filtered area's width and height
    float posy = 0;
    int32_t posz = 0;  // percent of the longer side
    float theta = 0;   // radians
    float phi = 0;     // radians
    int32_t wide = 0;  // degrees
    uint32_t resv1 = 0;
    uint32_t resv2 = 0;
    uint32_t resv3 = 0;
    uint32_t resv4 = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.kind, s.power, s.color, s.range, s.posx, s.posy, s.posz, s.theta, s.phi, s.wide,
                 s.resv1, s.resv2, s.resv3, s.resv4);
    }
};
inline constexpr uint32_t cFltLightBytes = 56;

// All 56 bytes zero.
void initFltLight(SFltLight& rec);
// kind, power, color, range, posx, posy, posz, theta, phi and wide equal (the floats as
// numbers); the reserved words are not compared.
bool equalFltLight(const SFltLight& a, const SFltLight& b);
void writeFltLight(ByteWriter& w, const SFltLight& rec);
// Refused: a kind other than point, warm and spot, or a float that is not a finite number.
bool readFltLight(ByteReader& r, SFltLight& rec);

// ---- the gradient map -------------------------------------------------------------------------

// The gradient map's record (in memory only): the ramp (not owned), the gradient attributes
// (not read by the kernel), run backwards, keep the layer's transparency.
struct sFltObjGradientMap {
    const CColorSlotGroup* crsg = nullptr;
    SGradAttr attr;
    bool reverse = false;
    bool protect = false;
};
// The size the engine passes with a gradient map record: its packed size of 14 bytes
// (a 4-byte ramp reference, 8 bytes of attributes, two flags), whatever the C++ layout is.
inline constexpr int32_t kFltObjGradientMapLen = 14;

// No ramp, the default gradient attributes, not reversed, protected.
void initFltObjGradientMap(sFltObjGradientMap& rec);

// A gradient map record read back from its event, with the ramp it points at.
struct SFltGradientMapPlay {
    std::unique_ptr<CColorSlotGroup> ramp;
    sFltObjGradientMap rec;
};
// The record of a gradient map event (head and block as readFltComplexEvent gives them for
// code 54): the block's gradient chunk read into a ramp made to hold every slot the chunk has,
// refreshed; attr from the chunk, reverse := data1.b0, protect as given.  False, out untouched,
// when the chunk cannot be read or its ramp has no stop widths to run over.
bool readFltGradientMapEvent(const SEvFilterComplex& head, std::span<const uint8_t> block,
                             bool protect, SFltGradientMapPlay& out);

// ---- the floor filter and the colour-range selection ------------------------------------------

// The sizes the engine passes with a complex record and with a floor record: their packed sizes
// (the head without its event fields and a 4-byte block reference; the 63-byte parameters and
// two 12-byte textures).
inline constexpr int32_t kFltObjComplexLen = 50;
inline constexpr int32_t kFltFloorLen = 87;

// All 63 bytes zero, then maxfar 30 and drawfar true.
void initFltFloorParam(SFltFloorParam& p);
// initFltFloorParam, then both textures empty (dpi 0, no image, no path).
void initFltFloor(SFltFloor& f);
// All 20 bytes zero.
void initColorMaskParam(SColorMask& m);
