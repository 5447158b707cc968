// The routine slots, the positional puts and their set-up for a stroke.

#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "document/pen/paperpixelput.h"
#include "foundation/colormath.h"
#include "foundation/geometry.h"
#include "foundation/tmtc.h"
#include "paint/stroke.h"
#include "paint/tonemngrlink.h"

namespace {

// Holds plain pointers and owns neither document nor window, so whoever destroys one of them has
// to replace this target first through restoreStrokePutTarget.
SStrokePutTarget g_target;

// The document of the kept target's window; nullptr without one.
const IStrokePutDoc* activePaper() {
    return g_target.window != nullptr ? g_target.window->paper() : nullptr;
}

// The document's routines as the pen state calls them.
class CStrokePixelFuncs final : public IStrokePixelFuncs {
  public:
    // The pen state knows only its stroke, so the kept target fills in the rest. Being equal to
    // itself, it never triggers a new installation of g_funcs.
    void setupStrokePixelFuncs(TStroke& stroke) override {
        ::setupStrokePixelFuncs(stroke, g_target);
    }
    // The leading :: matters: without it the name would find this method again and the call would
    // recurse without end.
    void setAirMap(TStroke* stroke, uint8_t kind, bool force) override {
        ::setAirMap(stroke, kind, force);
    }
    void makeLightnessCurve(float gamma) override { makeGammaTable(lightnessCurve, gamma); }
    // Without a window or document the answer is false, the same as for a current draw procedure.
    bool activeDrawProcOld() const override {
        const IStrokePutDoc* const paper = activePaper();
        return paper != nullptr && !paper->isDrawProcNew();
    }
};
CStrokePixelFuncs g_funcs;

// A missing mask gives coverage 0, so a masked put left in its slot after the mask went paints
// nothing instead of painting unmasked. The sum is made in 64 bits and clamped, because x plus the
// offset could overflow int32_t.
uint32_t maskCoverage(int32_t x, int32_t y, uint32_t a) {
    if (strokeMaskData == nullptr) return 0;
    return strokeMaskData->effectMask(clampToInt32(int64_t(x) + strokeMaskOffset.X),
                                      clampToInt32(int64_t(y) + strokeMaskOffset.Y), a);
}

uint32_t toneCoverage(int32_t x, int32_t y, uint32_t a) {
    return strokeToneMngr != nullptr ? strokeToneMngr->effectScreenTone(x, y, a) : a;
}

// The gradient colour of the current document at (x, y) as a BGRA word (transparent black
// without a document).
uint32_t gradColor(int32_t x, int32_t y) {
    const IStrokePutDoc* const paper = activePaper();
    return paper != nullptr ? swapRB(paper->calcGradColor(TPoint{x, y}).word()) : 0;
}

void refreshMaskContext() {
    strokeToneMngr = g_target.window != nullptr ? g_target.window->toneMngr() : nullptr;
    const IStrokePutDoc* const paper = activePaper();
    // The offset may stay stale here, since maskCoverage reads it only after finding a mask.
    if (paper == nullptr || !paper->getEnbMask()) {
        strokeMaskData = nullptr;
        return;
    }
    strokeMaskData = paper->getActiveMaskData();
    // The pointer is kept even though it counts as no mask; setupStrokePixelFuncs asks hasMask
    // again and so picks the unmasked puts.
    if (!hasMask(strokeMaskData)) {
        strokeMaskOffset = {0, 0};
        return;
    }
    const CLayerData* const ld = paper->getActiveLayerData();
    const TPoint lp = ld != nullptr ? ld->viewPos : TPoint{0, 0};
    // With the mask's viewPos.X at 30 and the layer's at 10 the offset is 20, so target x 5 reads
    // the mask at 25. Without an active layer the mask's own position is the offset.
    strokeMaskOffset = {clampToInt32(int64_t(strokeMaskData->viewPos.X) - lp.X),
                        clampToInt32(int64_t(strokeMaskData->viewPos.Y) - lp.Y)};
}

}  // namespace

fptrStrokePut8 strokePut8 = put8Plain;
fptrStrokePut32 strokePut32 = put32Plain;
fptrPixelPut1 strokeValuePut8 = putMaxScaled;
fptrPixelPut4core strokeColorPut = pixelPutBlend;

CMaskData* strokeMaskData = nullptr;
TPoint strokeMaskOffset;
IStrokeToneMngr* strokeToneMngr = nullptr;
bool pixelFuncsLocked = false;

const SStrokePutTarget& keptStrokePutTarget() {
    return g_target;
}

// ---- positional puts ----

void put8Plain(uint8_t* dst, int32_t, int32_t, uint32_t v, uint32_t a) {
    strokeValuePut8(dst, v, a);
}
void put8Mask(uint8_t* dst, int32_t x, int32_t y, uint32_t v, uint32_t a) {
    const uint32_t c = maskCoverage(x, y, a);
    if (c != 0) strokeValuePut8(dst, v, c);
}
void put8Tone(uint8_t* dst, int32_t x, int32_t y, uint32_t v, uint32_t a) {
    const uint32_t c = toneCoverage(x, y, a);
    if (c != 0) strokeValuePut8(dst, v, c);
}
void put8MaskTone(uint8_t* dst, int32_t x, int32_t y, uint32_t v, uint32_t a) {
    // The mask's result becomes the tone's input, so both reduce the coverage, and the tone
    // manager is not asked for pixels the mask rejects.
    const uint32_t c = maskCoverage(x, y, a);
    if (c != 0) put8Tone(dst, x, y, v, c);
}

void put32Plain(psBGRA dst, int32_t, int32_t, uint32_t col, uint32_t a) {
    strokeColorPut(dst, col, a);
}
void put32Mask(psBGRA dst, int32_t x, int32_t y, uint32_t col, uint32_t a) {
    const uint32_t c = maskCoverage(x, y, a);
    if (c != 0) strokeColorPut(dst, col, c);
}
void put32Tone(psBGRA dst, int32_t x, int32_t y, uint32_t col, uint32_t a) {
    const uint32_t c = toneCoverage(x, y, a);
    if (c != 0) strokeColorPut(dst, col, c);
}
void put32MaskTone(psBGRA dst, int32_t x, int32_t y, uint32_t col, uint32_t a) {
    const uint32_t c = maskCoverage(x, y, a);
    if (c != 0) put32Tone(dst, x, y, col, c);
}
void put32Grad(psBGRA dst, int32_t x, int32_t y, uint32_t, uint32_t a) {
    const uint32_t g = gradColor(x, y);
    // The stroke's own colour is ignored. Coverage 128 under a gradient alpha of 128 becomes 64.
    // Only the low byte of a counts, and a result of 0 still goes to strokeColorPut, unlike in the
    // mask and tone puts.
    strokeColorPut(dst, g, mulDiv255(a & 255, g >> 24));
}
void put32MaskGrad(psBGRA dst, int32_t x, int32_t y, uint32_t col, uint32_t a) {
    const uint32_t c = maskCoverage(x, y, a);
    if (c != 0) put32Grad(dst, x, y, col, c);
}
void put32ToneGrad(psBGRA dst, int32_t x, int32_t y, uint32_t, uint32_t a) {
    const uint32_t c = toneCoverage(x, y, a);
    // The gradient is evaluated only where the tone left some coverage, and c goes on unscaled by
    // the gradient's alpha.
    if (c != 0) strokeColorPut(dst, gradColor(x, y), c);
}
void put32MaskToneGrad(psBGRA dst, int32_t x, int32_t y, uint32_t col, uint32_t a) {
    const uint32_t c = maskCoverage(x, y, a);
    if (c != 0) put32ToneGrad(dst, x, y, col, c);
}

void put32SelectDelete(psBGRA dst, int32_t x, int32_t y, uint32_t col, uint32_t a) {
    const uint32_t m = maskCoverage(x, y, a);
    if (m == 0) return;
    // Read before the put, which may raise the alpha: a pixel that was transparent must end
    // transparent, whatever the put made of it.
    const uint8_t before = dst->A;
    strokeColorPut(dst, col, m);
    // With an alpha of 255 after the put, m = 255 gives 0 and m = 128 gives 127. m has to stay
    // within 255, as 255 - m indexes the table.
    dst->A = before == 0 ? 0 : mulTable[dst->A][255 - m];
}

bool strokeChannelExPut(TChannel* ch, int32_t x, int32_t y, uint32_t v, uint32_t a) {
    if (ch == nullptr) return false;
    const sSize sz = ch->FPSZ();
    // The check must come before seek, which is then asked only for pixels inside; x equal to the
    // width is already outside.
    if (x < 0 || x >= sz.x || y < 0 || y >= sz.y) return false;
    strokePut8(ch->seek(x, y), x, y, v, a);
    return true;
}

bool strokeTMTCExPut(TMTC& img, int32_t x, int32_t y, uint32_t col, uint32_t a) {
    const sSize sz = img.FPSZ();
    if (x < 0 || x >= sz.x || y < 0 || y >= sz.y) return false;
    // The slot is read anew for each pixel, so another routine such as put32SelectDelete takes
    // effect without installing the hooks again. The result is true even when mask or tone let
    // nothing through.
    strokePut32(reinterpret_cast<psBGRA>(img.seek(x, y)), x, y, col, a);
    return true;
}

// ---- set-up ----

void installStrokeExPuts(fptrChannelExPut channelPut, fptrTMTCExPut tmtcPut) {
    setChannelExPut(channelPut);
    setTMTCExPut(tmtcPut);
}

void setupStrokePixelFuncs(TStroke& stroke, const SStrokePutTarget& target) {
    // An equal target skips the installation, which is why initPaintGlobals, passing the kept
    // target itself, has to install g_funcs on its own. The target must be stored before
    // refreshMaskContext, which reads it.
    if (!(target == g_target)) {
        setStrokePixelFuncs(&g_funcs);
        g_target = target;
    }
    refreshMaskContext();
    setAirMap(&stroke, stroke.m_abMap, false);
    // The lock holds back only the slots and hooks; target, mask context and air map have already
    // followed the new stroke.
    if (pixelFuncsLocked) return;
    const bool m = hasMask(strokeMaskData);
    if (stroke.m_bUseTone) {
        strokePut8 = m ? put8MaskTone : put8Tone;
        if (stroke.m_bUseGradation) {
            strokePut32 = m ? put32MaskToneGrad : put32ToneGrad;
        } else {
            strokePut32 = m ? put32MaskTone : put32Tone;
        }
    } else {
        strokePut8 = m ? put8Mask : put8Plain;
        if (stroke.m_bUseGradation) {
            strokePut32 = m ? put32MaskGrad : put32Grad;
        } else {
            strokePut32 = m ? put32Mask : put32Plain;
        }
    }
    installStrokeExPuts(strokeChannelExPut, strokeTMTCExPut);
    strokeColorPut = stroke.m_bProtectMask ? pixelPutBlend : putAlphaOver;
}

void prepareStrokePixelFuncs(TStroke& stroke, const SStrokePutTarget& target) {
    setupStrokePixelFuncs(stroke, target);
    const IStrokePutDoc* const doc = target.doc;
    if (doc == nullptr) return;
    if (const CLayerData* ld = doc->getActiveLayerData()) {
        // strokeColorPut was chosen by the stroke's old protection, so the set-up runs a second
        // time once the layer's setting is in.
        stroke.switchMaskProtection(ld->maskProtected, false);
        setupStrokePixelFuncs(stroke, target);
    }
    // This has to come last, because each set-up that is not locked assigns strokeColorPut again.
    // It also applies while pixelFuncsLocked is set.
    if (doc->isEventPlaying() && !doc->isDrawProcNew()) {
        strokeColorPut = pixelPutBlend;
    }
}

void restoreStrokePutTarget(const SStrokePutTarget& target) {
    setStrokePixelFuncs(&g_funcs);
    g_target = target;
    // An empty target clears the mask and tone manager pointers here, so none of a departing
    // document's stay behind.
    refreshMaskContext();
}

void initPaintGlobals(TStroke& stroke) {
    setStrokePixelFuncs(&g_funcs);
    // Forced here, since the set-up that follows passes force as false.
    setAirMap(&stroke, stroke.m_abMap, true);
    setupStrokePixelFuncs(stroke, g_target);
}
