#pragma once

// The chain of routine slots every stroke, fill and text puts its pixels through.  The pens'
// dab and span routines decide only which pixel gets which coverage; a positional put
// (strokePut8 / strokePut32) applies the selection mask, the screen tone and the gradient at
// the pixel's position, and below it a value put (strokeValuePut8) or colour put
// (strokeColorPut) of document/image/paintputs.h decides how the value combines with the pixel.
// Also here: the document as the chain reads it (IStrokePutDoc, which TPaper implements) and the
// drawing window whose mask and tone the puts consult.  The caller hands both as the target of
// the set-up; the chain keeps the target beside its slots for the pen state's callbacks.
//
// All of this state belongs to the user-interface thread: a stroke, fill or text prepares the
// slots at its start and nothing resets them at its end.

#include <cstdint>

#include "base/records.h"
#include "document/image/paintputs.h"
#include "foundation/channel.h"
#include "foundation/colormath.h"
#include "foundation/pixelput.h"
#include "foundation/tmtcglobals.h"
#include "paint/strokepixelfuncs.h"

class CLayerData;
class CMaskData;
class IStrokeDrawWindow;
class IStrokeToneMngr;
class TMTC;
class TStroke;

// ---- the document and the drawing window ----

// The document painted, as the put routines read it (`TPaper`).
class IStrokePutDoc {
  public:
    virtual ~IStrokePutDoc() = default;
    // The selection applies to what is painted (bEnbMask).
    virtual bool getEnbMask() const = 0;
    // The mask list's current mask; nullptr without one.
    virtual CMaskData* getActiveMaskData() const = 0;
    // The active layer; nullptr without one.
    virtual CLayerData* getActiveLayerData() const = 0;
    // The gradient colour at paper point pos (transparent black without an evaluator).
    virtual sRGBA calcGradColor(TPoint pos) const = 0;
    // Whether the installed draw procedure is a current one (anything but the oldest).
    virtual bool isDrawProcNew() const = 0;
    // The owning window plays an event file.
    virtual bool isEventPlaying() const = 0;
};

// The document window whose document is painted (`TDrawWindow`), as the put routines see it.
class IStrokeDrawWindow {
  public:
    virtual ~IStrokeDrawWindow() = default;
    // Its document; nullptr when it has none.
    virtual IStrokePutDoc* paper() const = 0;
    // The tone manager for the window: the event player's while it plays an event file, else
    // the main window's; nullptr when there is none.
    virtual IStrokeToneMngr* toneMngr() const = 0;
};

// What a stroke, fill or text puts its pixels for: the document painted (its active layer's
// transparency protection, its playback and its draw procedure) and the drawing window whose
// document's selection and gradient and whose tone manager the positional puts apply.  Either
// may be nullptr: no document, no window (no selection, tone or gradient).
struct SStrokePutTarget {
    const IStrokePutDoc* doc = nullptr;
    const IStrokeDrawWindow* window = nullptr;
    bool operator==(const SStrokePutTarget&) const = default;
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

// The target the chain keeps beside its slots: the one last handed to setupStrokePixelFuncs or
// prepareStrokePixelFuncs, or given back by restoreStrokePutTarget (empty at start).  The pen
// state's callbacks work with it: a switch of tone, gradation or protection in mid-stroke sets
// the routines up again for it, and the oldest draw procedure's opacity rule asks its window's
// document.
const SStrokePutTarget& keptStrokePutTarget();
// The selection mask the positional puts apply (nullptr: none), the offset from target to mask
// coordinates and the tone manager they apply.
extern CMaskData* strokeMaskData;
extern TPoint strokeMaskOffset;
extern IStrokeToneMngr* strokeToneMngr;
// While set, setupStrokePixelFuncs keeps the installed routines.
extern bool pixelFuncsLocked;

// ---- set-up ----

// Keeps target (a target other than the kept one also installs these routines as the pen
// state's, strokePixelFuncs), refreshes the mask context from its window (the window's tone
// manager; its document's active mask when that document enables masks, at the mask's view
// position less its active layer's), setAirMap(stroke, its m_abMap, false), then, unless
// pixelFuncsLocked, chooses the positional puts by the stroke's tone and gradation switches
// and the mask, installs the stroke's drawing hooks of channels and images, and sets
// strokeColorPut to pixelPutBlend when the stroke protects the layer's transparency, else
// putAlphaOver.  strokeValuePut8 is not changed here.
void setupStrokePixelFuncs(TStroke& stroke, const SStrokePutTarget& target);
// setupStrokePixelFuncs(stroke, target); then with a document: with layers, the stroke takes the
// active layer's mask protection and the routines are chosen again; while the document's window
// plays an event file under the oldest draw procedure, strokeColorPut := pixelPutBlend.
void prepareStrokePixelFuncs(TStroke& stroke, const SStrokePutTarget& target);
// Gives the chain back a target it kept before, or none: a command that painted for a document
// of its own restores what it found, a document that goes takes itself away.  The kept target
// := target, these routines installed as the pen state's and the mask context refreshed; the
// routine slots stay.
void restoreStrokePutTarget(const SStrokePutTarget& target);
// Once at start with the user's stroke: installs these routines as the pen state's,
// setAirMap(stroke, its m_abMap, true) and setupStrokePixelFuncs(stroke, keptStrokePutTarget()).
void initPaintGlobals(TStroke& stroke);
// setChannelExPut(channelPut) and setTMTCExPut(tmtcPut).
void installStrokeExPuts(fptrChannelExPut channelPut, fptrTMTCExPut tmtcPut);

// ---- positional puts ----
// mask: c := strokeMaskData.effectMask(x + offset x, y + offset y, coverage), stopping at 0;
// tone: c := strokeToneMngr.effectScreenTone(x, y, c), stopping at 0 (without a tone manager c
// passes unchanged); grad: the gradient colour of the kept target's window's document at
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
