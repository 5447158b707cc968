#pragma once

// The least of some records of other units that the event recorder writes into the stream: the
// layer head of the layered image file, the colour-range selection records and the floor
// filter's parameters, and the 4-byte filter value.  Each is declared here with its fields in
// stream order and written field by field.  When the owning units provide these records, this
// header gives way to them.

#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/bytebuffer.h"
#include "foundation/records.h"

class TMTC;

// A 4-byte filter value, read by the filter as an integer, a single or two 16-bit halves.
struct LDATA {
    uint32_t all = 0;

    static LDATA ofInt(int32_t v) { return {uint32_t(v)}; }
    static LDATA ofWords(uint16_t w0, uint16_t w1) { return {uint32_t(w0) | (uint32_t(w1) << 16)}; }
    static LDATA ofSingle(float v) {
        LDATA d;
        std::memcpy(&d.all, &v, 4);
        return d;
    }
    int32_t asInt() const { return int32_t(all); }
    uint16_t w0() const { return uint16_t(all); }
    uint16_t w1() const { return uint16_t(all >> 16); }
    float asSingle() const {
        float v;
        std::memcpy(&v, &all, 4);
        return v;
    }
};

// The 72-byte layer head of the layered image file.
struct SKlyHeader {
    int32_t index = 0;
    uint16_t flags = 0;  // bit 0 visible, 1 mask protection, 4 dither fields valid, 5 dithering
    uint8_t mode = 0;    // TLayerMode
    uint8_t trans = 0;
    sSize blkSize;
    sSize repSize;
    sSize imgSize;
    sPos viewPos;
    sSize viewSize;
    uint32_t bgCol = 0;  // B, G, R, A from the low byte
    uint16_t nameLength = 0;
    uint16_t version = 0;
    uint8_t dither = 0;
    uint8_t groupLevel = 0;
    uint8_t underLyrClip = 0;
    uint8_t resv1 = 0;
    int32_t dizSeed = 0;
    int32_t resv2 = 0;
    int32_t resv3 = 0;
};
inline constexpr uint32_t cKlyHeaderBytes = 72;
void writeKlyHeader(ByteWriter& w, const SKlyHeader& h);

// One picked colour of a colour-range selection (8 bytes).
struct SPicCol {
    sBGRA col;
    bool sign = false;  // true: matches are added; false: subtracted
    uint8_t range = 0;  // tolerance 1..255
    uint16_t resv2 = 0;
};
inline constexpr uint32_t cPicColBytes = 8;
void writePicCol(ByteWriter& w, const SPicCol& c);

// The head of a colour-range selection (20 bytes).
struct SColorMask {
    int32_t cnt = 0;  // SPicCol entries in the list
    bool isVRAM = false;
    uint8_t resv0 = 0;
    uint16_t resv1 = 0;
    int32_t mode = 0;
    uint32_t resv2 = 0;
    uint32_t resv3 = 0;
};
inline constexpr uint32_t cColorMaskBytes = 20;
void writeColorMask(ByteWriter& w, const SColorMask& m);

// The floor filter's parameters (63 bytes in the stream).
struct SFltFloorParam {
    int32_t x = 0;
    float y = 0;
    int32_t z = 0;
    float head = 0;
    float pitch = 0;
    float bank = 0;
    int32_t eye2scr = 0;
    int32_t skyheight = 0;
    int32_t alpha = 0;
    sBGRA farcol;
    bool useOrgPic = false;
    bool clear = false;
    uint8_t texEnbFlag = 0;   // bit 0 texture 0, bit 1 texture 1
    uint8_t texTypeFlag = 0;  // bit 0 texture 0, bit 1 texture 1
    bool drawfar = false;
    uint8_t version = 0;
    uint8_t maxfar = 0;
    uint16_t tex0w = 0;
    uint16_t tex0h = 0;
    uint16_t tex1w = 0;
    uint16_t tex1h = 0;
    uint32_t resv3 = 0;
    uint32_t resv4 = 0;
};
inline constexpr uint32_t cFltFloorParamBytes = 63;
void writeFltFloorParam(ByteWriter& w, const SFltFloorParam& p);

// One texture of the floor filter.
struct SFltTexture {
    int32_t dpi = 0;
    TMTC* tc = nullptr;  // the texture image; not owned
    std::string path;    // the texture file (UTF-8)
};

struct SFltFloor {
    SFltFloorParam sfloor;
    SFltTexture stex[2];
};
