#pragma once

// The filter records the event recorder reads itself: the colour-range selection records and
// the floor filter's parameters and textures.  The other filter records, and the initialisers
// of these, are the filters' own (filters/fltobj.h).  Each record lists its fields once
// (base/fieldlist.h); the list writes it for the recorder and reads it back for the player.
// A read takes the record whole or leaves it untouched.

#include <cstdint>
#include <string>

#include "base/bytebuffer.h"
#include "base/fieldlist.h"
#include "base/records.h"

class TMTC;

// One picked colour of a colour-range selection (8 bytes).
struct SPicCol {
    sBGRA col;
    bool sign = false;  // true: matches are added; false: subtracted
    uint8_t range = 0;  // tolerance 1..255
    uint16_t resv2 = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.col, s.sign, s.range, s.resv2);
    }
};
inline constexpr uint32_t cPicColBytes = 8;
void writePicCol(ByteWriter& w, const SPicCol& c);
bool readPicCol(ByteReader& r, SPicCol& c);

// The head of a colour-range selection (20 bytes).
struct SColorMask {
    int32_t cnt = 0;  // SPicCol entries in the list
    bool isVRAM = false;
    uint8_t resv0 = 0;
    uint16_t resv1 = 0;
    int32_t mode = 0;
    uint32_t resv2 = 0;
    uint32_t resv3 = 0;
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.cnt, s.isVRAM, s.resv0, s.resv1, s.mode, s.resv2, s.resv3);
    }
};
inline constexpr uint32_t cColorMaskBytes = 20;
// A colour list holds at most this many colours.
inline constexpr int32_t cColorMaskMaxColors = 256;
void writeColorMask(ByteWriter& w, const SColorMask& m);
bool readColorMask(ByteReader& r, SColorMask& m);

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
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.x, s.y, s.z, s.head, s.pitch, s.bank, s.eye2scr, s.skyheight, s.alpha, s.farcol,
                 s.useOrgPic, s.clear, s.texEnbFlag, s.texTypeFlag, s.drawfar, s.version, s.maxfar,
                 s.tex0w, s.tex0h, s.tex1w, s.tex1h, s.resv3, s.resv4);
    }
};
inline constexpr uint32_t cFltFloorParamBytes = 63;
void writeFltFloorParam(ByteWriter& w, const SFltFloorParam& p);
bool readFltFloorParam(ByteReader& r, SFltFloorParam& p);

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

// Texture 0 (1) is in use: bit 0 (1) is set in both texEnbFlag and texTypeFlag.
bool hasTexture0(const SFltFloorParam& p);
bool hasTexture1(const SFltFloorParam& p);
