#pragma once

// The tables of the layer blend modes: one row per mode with its display name, the fill colour
// of a new layer, its two put routines, its neutral colour and its mix flags; the special puts
// for merging certain pairs of modes; and the blits of documents of the oldest kind.
//
// Modes reach these tables from documents and event files, so every lookup takes the raw value,
// masks it with 0x7F where the mode byte carries a flag in its top bit, and refuses what is then
// not one of the 22 modes.  No table is ever indexed with an unchecked value.
//
// All tables are constant-initialised, so they are valid before any other unit starts.

#include <cstdint>
#include <string>

#include "base/records.h"
#include "foundation/layermode.h"
#include "foundation/pixelputfn.h"
#include "foundation/tcmix.h"

class TMTC;

// The bit values of a bsMixTypeFlag set, as the table gives them.
inline constexpr bsMixTypeFlag kMtfNega = 0x01;
inline constexpr bsMixTypeFlag kMtfComplex = 0x02;
inline constexpr bsMixTypeFlag kMtfInitGray = 0x04;
inline constexpr bsMixTypeFlag kMtfInitSrc = 0x08;
inline constexpr bsMixTypeFlag kMtfHLS = 0x10;
inline constexpr bsMixTypeFlag kMtfNeutral = 0x20;
inline constexpr bsMixTypeFlag kMtfNopSrcTP = 0x40;

// One row of the layer-mode table.
struct SLayerParam {
    TLayerMode mode;
    // The display name (UTF-8).
    const char* name;
    // The fill colour of a new layer of this mode.
    sBGRA bg;
    // The put that composes the layer: its opacity times the pixel's own alpha.
    fptrPixelPut4core fnPutA;
    // The plain put with an opacity.
    fptrPixelPut4core fnPut;
    // The neutral colour a compositing mix starts from.
    sBGRA c0;
    bsMixTypeFlag flags;
};
using pSLayerParam = const SLayerParam*;

// One row of the mode-pair merge table: the put used when a layer of mode upper is merged into
// a layer of mode lower.
struct SModeMixParam {
    TLayerMode lower;
    TLayerMode upper;
    fptrPixelPut4core fnPut;
};

// A part blit of the oldest documents: the box (sx, sy, w, h) of src put into target at (x, y)
// with the opacity alpha.
using fptrOldBltPart = bool (*)(const TMTC& src, TMTC& target, int32_t sx, int32_t sy, int32_t w,
                                int32_t h, int32_t x, int32_t y, uint32_t alpha);

// One entry of the old-blend table.
struct SOldBltParam {
    // 0 multiply, 1 add, 2 subtract, 3 normal (the type of bltOldPart).
    int32_t type;
    fptrOldBltPart fnBlt;
    // The put the part blit uses, for fills of uniform areas.
    fptrPixelPut4core fnPut;
};

// The number of rows of the merge table and the rows each merge version searches.
inline constexpr int32_t kModeMixRowCount = 6;
inline constexpr int32_t kModeMixMaxVersion = 3;

// ---- table access ----

// The row of (mode and 0x7F); nullptr when that is not 0..21.
const SLayerParam* getLayerModeParam(uint32_t mode);
// s := the row's display name; false (s emptied) for a mode outside 0..21.  The top bit is not
// masked here: a display name is asked only for a mode value itself.
bool getLayerModeName(uint32_t mode, std::string& s);
// The row's fill colour for (mode and 0x7F); for anything that names no mode, the fill colour
// of a new layer image (white, alpha 0: 0x00FFFFFF).
uint32_t getLayerModeBgColor(uint32_t mode);
// The first merge row, among the rows the version searches (0 and 1: the first 2, 2: the first
// 4, 3: all 6), whose lower and upper modes are these; nullptr when none matches or ver is not
// 0..3.  ver is the low 16 bits of a merge version.
const SModeMixParam* findModeMixParam(uint32_t lower, uint32_t upper, uint32_t ver);
// The old-blend entry of (mode and 0x7F): multiply, add and subtract for the first three modes,
// the normal part blit for every other mode; nullptr when (mode and 0x7F) is not 0..21.
const SOldBltParam* getOldBltParam(uint32_t mode);

// The whole merge table, for inspection (kModeMixRowCount rows).
const SModeMixParam* modeMixTable();

// ---- part blits of the old-blend table ----
bool oldBltMulPart(const TMTC& src, TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h,
                   int32_t x, int32_t y, uint32_t alpha);
bool oldBltAddPart(const TMTC& src, TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h,
                   int32_t x, int32_t y, uint32_t alpha);
bool oldBltSubPart(const TMTC& src, TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h,
                   int32_t x, int32_t y, uint32_t alpha);
// The normal part blit: bltPartEx2 with putStdA.
bool oldBltStdPart(const TMTC& src, TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h,
                   int32_t x, int32_t y, uint32_t alpha);

// ---- free routines of the layer unit ----

// The box of src put into target at dpos with alpha by the old blit of type 0 (multiply),
// 1 (add), 2 (subtract) or 3 (normal, putStdA); other types do nothing and give false.
bool bltOldPart(TMTC& target, const TMTC& src, const sPos& dpos, const sBox& box, int32_t type,
                uint32_t alpha);
// The whole image's colour set to the mode's fill colour, alpha kept (maskImage with the mask
// 0x00FFFFFF).  A value that names no mode gets getLayerModeBgColor's default.
bool clearToModeBg(TMTC& tc, uint32_t mode);
