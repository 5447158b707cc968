#pragma once

// The layer head of the layered image file, which the recorder also writes into image packets
// that paste a layer.  It lists its fields once (base/fieldlist.h); the list
// writes it and reads it back.

#include <cstdint>

#include "base/bytebuffer.h"
#include "base/fieldlist.h"
#include "base/records.h"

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
    template <class S, class F>
    static auto fields(S& s, F&& f) {
        return f(s.index, s.flags, s.mode, s.trans, s.blkSize, s.repSize, s.imgSize, s.viewPos,
                 s.viewSize, s.bgCol, s.nameLength, s.version, s.dither, s.groupLevel,
                 s.underLyrClip, s.resv1, s.dizSeed, s.resv2, s.resv3);
    }
};
inline constexpr uint32_t cKlyHeaderBytes = 72;
void writeKlyHeader(ByteWriter& w, const SKlyHeader& h);
// The head whole or not at all: a short read leaves the reader failed and h untouched.
bool readKlyHeader(ByteReader& r, SKlyHeader& h);
