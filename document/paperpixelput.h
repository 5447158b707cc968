#pragma once

// The document's pixel-put routines: what a coverage does to a pixel of the layer being painted
// or merged, and the chain of routine slots every stroke, fill and text puts its pixels
// through.  The pens' dab and span routines decide only which pixel gets which coverage; a
// positional put (strokePut8 / strokePut32) applies the selection mask, the screen tone and
// the gradient at the pixel's position, and below it a value put (strokeValuePut8) or colour
// put (strokeColorPut) decides how the value combines with the pixel.  Also here: the airbrush
// profile, the lightness curve of the darken and lighten pens and the current drawing window
// whose mask and tone the puts consult.
//
// Every 32-bit put has the shape fptrPixelPut4core (pixel, colour, coverage); only the low byte
// of the coverage counts.  A is the pixel's alpha byte, Ac the colour's.  All of this state
// belongs to the user-interface thread: a stroke, fill or text prepares the slots at its start
// and nothing resets them at its end.

#include <array>
#include <cstdint>

#include "base/records.h"
#include "foundation/channel.h"
#include "foundation/pixelput.h"
#include "foundation/tmtcglobals.h"
#include "paint/strokepixelfuncs.h"

class CMaskData;
class IStrokeToneMngr;
class TMTC;
class TPaper;
class TStroke;

// ---- the drawing window ----

// The document window whose document is painted (`TDrawWindow`), as the put routines see it.
class IStrokeDrawWindow {
  public:
    virtual ~IStrokeDrawWindow() = default;
    // Its document; nullptr when it has none.
    virtual TPaper* paper() const = 0;
    // The tone manager for the window: the event player's while it plays an event file, else
    // the main window's; nullptr when there is none.
    virtual IStrokeToneMngr* toneMngr() const = 0;
};

// ---- routine slots ----

// A positional put into an 8-bit channel: pixel address, the pixel's target coordinates, the
// value and the coverage.
using fptrStrokePut8 = void (*)(uint8_t* dst, int32_t x, int32_t y, uint32_t v, uint32_t a);
// The same into a 32-bit image with a colour.
using fptrStrokePut32 = void (*)(psBGRA dst, int32_t x, int32_t y, uint32_t col, uint32_t a);

// Start as put8Plain, put32Plain, putMaxScaled and pixelPutBlend.
extern fptrStrokePut8 strokePut8;
extern fptrStrokePut32 strokePut32;
extern fptrPixelPut1 strokeValuePut8;
extern fptrPixelPut4core strokeColorPut;

// ---- globals ----

// The current drawing window (nullptr: none).
IStrokeDrawWindow* activeDrawWindow();
// The selection mask the positional puts apply (nullptr: none), the offset from target to mask
// coordinates and the tone manager they apply.
extern CMaskData* strokeMaskData;
extern TPoint strokeMaskOffset;
extern IStrokeToneMngr* strokeToneMngr;
// While set, setupStrokePixelFuncs keeps the installed routines.
extern bool pixelFuncsLocked;

inline constexpr int32_t kAirProfileSize = 2048;
using TAirProfile = std::array<uint32_t, kAirProfileSize>;
// 16.16 values 0..0xFF0000, entry 0 at the dab centre, entry 2047 at the rim, for the kind
// currentAirMap.
extern TAirProfile airBrushProfile;
extern uint8_t currentAirMap;
// 16.16 values 0..65536, built at the start of a darken or lighten stroke.
extern TAirProfile lightnessCurve;

// ---- set-up ----

// Refreshes the mask context, setAirMap(stroke, its m_abMap, false), then, unless
// pixelFuncsLocked, chooses the positional puts by the stroke's tone and gradation switches
// and the mask, installs the stroke's drawing hooks of channels and images, and sets
// strokeColorPut to pixelPutBlend when the stroke protects the layer's transparency, else
// putAlphaOver.  strokeValuePut8 is not changed here.
void setupStrokePixelFuncs(TStroke& stroke);
// With a paper that the current drawing window does not show, the paper's own drawing window
// (TPaper::ownDrawWindow) is made current first.  setupStrokePixelFuncs; then with a paper:
// with layers, the stroke takes the active layer's mask protection and the routines are chosen
// again; while the paper's window plays an event file under the oldest draw procedure,
// strokeColorPut := pixelPutBlend.
void prepareStrokePixelFuncs(TStroke& stroke, TPaper* paper);
// The current drawing window := window, then the mask context is refreshed.  Also installs
// these routines as the pen state's (strokePixelFuncs).
void setActiveDrawWindow(IStrokeDrawWindow* window);
// Once at start with the user's stroke: installs these routines as the pen state's,
// setAirMap(stroke, its m_abMap, true) and prepareStrokePixelFuncs(stroke, nullptr).
void initPaintGlobals(TStroke& stroke);
// With a stroke its m_abMap := kind; when force is set or kind differs from currentAirMap,
// currentAirMap := kind and the profile is rebuilt.  Bit 7 of the kind is ignored in the
// build; a kind that names no profile leaves the entries as they are.
void setAirMap(TStroke* stroke, uint8_t kind, bool force);
// Entry i of profile kind (bit 7 ignored): see the table in paperpixelput.cpp.  False for a
// kind that names no profile.
bool buildAirProfile(TAirProfile& table, uint8_t kind);
// Entry i := floatToFix(Power(i / 2047, gamma)).
void makeGammaTable(TAirProfile& table, float gamma);
// table[(v shr 13) x 2047 div 2040] x 255 for a 16.16 value v of 0..0xFF0000 (a value outside
// is limited to that range first).
uint32_t curveLookup(const TAirProfile& table, int32_t v);
// setChannelExPut(channelPut) and setTMTCExPut(tmtcPut).
void installStrokeExPuts(fptrChannelExPut channelPut, fptrTMTCExPut tmtcPut);

// ---- value and colour puts ----

// v := coverage x value div 255 (mulTable); the byte becomes v when it is below.
void putMaxScaled(uint8_t* dst, uint32_t v, uint32_t a);
// putMaxScaled in line, for loops that put many pixels with one routine.
inline void putMaxScaledAt(uint8_t* dst, uint32_t v, uint32_t a) {
    const uint8_t m = mulTable[a & 255][v & 255];
    if (*dst < m) *dst = m;
}

// Paint that builds up alpha: coverage 0 does nothing; coverage 255 stores the colour's B, G, R
// with alpha 255; otherwise an opaque pixel takes pixelPutBlend(colour, coverage), and a pixel
// with less alpha first gains A' = A + coverage x (255 - A) div 255 and then takes the colour
// at coverage x 255 div A', so the colour shows at full strength where the pixel was empty.
void putAlphaOver(psBGRA dst, uint32_t col, uint32_t a);
// Entry d (1..255) is ceil(2^32 / d), so that x / d = (x x entry) >> 32 exactly for x below
// 2^16: the error of the entry, below d, times x stays below 2^32.  Entry 0 is 0.
inline constexpr std::array<uint64_t, 256> kByteReciprocal = [] {
    std::array<uint64_t, 256> t{};
    for (uint64_t d = 1; d < 256; ++d) t[d] = ((uint64_t(1) << 32) + d - 1) / d;
    return t;
}();
// x div d for x below 2^16 and d in 1..255, without a division.
inline uint32_t divByByte(uint32_t x, uint32_t d) {
    return uint32_t((uint64_t(x) * kByteReciprocal[d & 255]) >> 32);
}

// putAlphaOver in line, for loops that put many pixels with one routine.
inline void putAlphaOverAt(psBGRA dst, uint32_t col, uint32_t a) {
    a &= 255;
    if (a == 0) return;
    if (a == 255) {
        const sBGRA c = sBGRA::fromWord(col);
        dst->B = c.B;
        dst->G = c.G;
        dst->R = c.R;
        dst->A = 255;
        return;
    }
    if (dst->A == 255) {
        pixelPutBlendAt(dst, col, a);
        return;
    }
    // A' >= a >= 1, so the division is defined and its quotient is at most 255.
    const uint32_t na = uint32_t(dst->A) + mulTable[a][255 - dst->A];
    dst->A = static_cast<uint8_t>(na);
    pixelPutBlendAt(dst, col, divByByte(a * 255, na));
}

// The merge of a normal layer: putAlphaOver at coverage x Ac div 255.
void mergeNormal(psBGRA dst, uint32_t col, uint32_t a);

// The merge of a multiply layer into a layer with alpha. e = Ac x coverage div 255, f = A,
// g = f x e div 255, h = f + e - g becomes the alpha; h = 0 stops there. Each of R, G, B is
// (d x f + s x e - g x (s + d - d x s div 255)) div h, clamped to 0..255.
void mergeMultiply(psBGRA dst, uint32_t col, uint32_t a);

// The merge of an add or subtract layer. c = coverage x Ac div 255, e = A; when both are 0
// nothing changes. The new alpha g is 255 when both are non-zero, else the one that is not;
// each of R, G, B is (d x e + s x c) div g, clamped to 0..255.
void mergeLinear(psBGRA dst, uint32_t col, uint32_t a);

// The four basic puts with the opacity multiplied by the colour's own alpha, as the layer-mode
// table and the old blits compose with them.  putStdA is pixelPutBlend(colour, a x Ac div 255),
// the others likewise with their own put.
inline void putStdA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutBlend(dst, col, mulDiv255(a & 255, col >> 24));
}
inline void putMulA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutMultiply(dst, col, mulDiv255(a & 255, col >> 24));
}
inline void putAddA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutAdd(dst, col, mulDiv255(a & 255, col >> 24));
}
inline void putSubA(psBGRA dst, uint32_t col, uint32_t a) {
    pixelPutSub(dst, col, mulDiv255(a & 255, col >> 24));
}

// Erasing: coverage 0 does nothing; else A := A - coverage x A div 255.  The colour is
// ignored.
void putAlphaErase(psBGRA dst, uint32_t col, uint32_t a);
// A := blend255(Ac, A, coverage) (the alpha moves toward the colour's by the coverage); when
// that is not 0, pixelPutBlend(colour, coverage).
void putAlphaMerge(psBGRA dst, uint32_t col, uint32_t a);
// The pixel's lightness through curveLookup(lightnessCurve), then pixelPutBlend of that colour
// at the coverage; the colour passed is ignored.
void putLightnessCurve(psBGRA dst, uint32_t col, uint32_t a);

// ---- positional puts ----
// mask: c := strokeMaskData.effectMask(x + offset x, y + offset y, coverage), stopping at 0;
// tone: c := strokeToneMngr.effectScreenTone(x, y, c), stopping at 0 (without a tone manager c
// passes unchanged); grad: the gradient colour of the current drawing window's document at
// (x, y), red and blue exchanged, replaces the colour (its alpha scales the coverage except
// after a tone).

void put8Plain(uint8_t* dst, int32_t x, int32_t y, uint32_t v, uint32_t a);
void put8Mask(uint8_t* dst, int32_t x, int32_t y, uint32_t v, uint32_t a);
void put8Tone(uint8_t* dst, int32_t x, int32_t y, uint32_t v, uint32_t a);
void put8MaskTone(uint8_t* dst, int32_t x, int32_t y, uint32_t v, uint32_t a);
void put32Plain(psBGRA dst, int32_t x, int32_t y, uint32_t col, uint32_t a);
void put32Mask(psBGRA dst, int32_t x, int32_t y, uint32_t col, uint32_t a);
void put32Tone(psBGRA dst, int32_t x, int32_t y, uint32_t col, uint32_t a);
void put32MaskTone(psBGRA dst, int32_t x, int32_t y, uint32_t col, uint32_t a);
void put32Grad(psBGRA dst, int32_t x, int32_t y, uint32_t col, uint32_t a);
void put32MaskGrad(psBGRA dst, int32_t x, int32_t y, uint32_t col, uint32_t a);
void put32ToneGrad(psBGRA dst, int32_t x, int32_t y, uint32_t col, uint32_t a);
void put32MaskToneGrad(psBGRA dst, int32_t x, int32_t y, uint32_t col, uint32_t a);
// The delete inside the selection, installed in strokePut32 while it fills: m := the mask
// coverage as above; nothing when m is 0; else the colour goes in through strokeColorPut at m,
// and then the alpha becomes 0 where it was 0 before the put, else the put's alpha x (255 - m)
// div 255 (mulTable): a fully selected pixel becomes transparent, a partly selected one keeps
// part of its opacity.
void put32SelectDelete(psBGRA dst, int32_t x, int32_t y, uint32_t col, uint32_t a);

// The drawing hooks of channels and images: nothing outside the target, else strokePut8 /
// strokePut32 at the pixel.  True when the pixel was inside.
bool strokeChannelExPut(TChannel* ch, int32_t x, int32_t y, uint32_t v, uint32_t a);
bool strokeTMTCExPut(TMTC& img, int32_t x, int32_t y, uint32_t col, uint32_t a);
