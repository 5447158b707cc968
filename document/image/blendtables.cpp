/*
 * Builds the mode-to-routine tables at compile time. One builder fills the layer table; the other
 * runs twice, with a different standard put each time, so the two filter rows cannot drift apart
 * elsewhere. Callers index the tables directly and call the pointer they find.
 */
#include "document/image/blendtables.h"

#include "document/image/paintputs.h"
#include "foundation/blendmodes.h"

namespace {

constexpr std::array<fptrPixelPut4core, LM_MAX_NUM> buildLayerMixTable() {
    // Value initialisation makes any entry not assigned below a null pointer, so a new mode needs
    // its own line here before it can be called.
    std::array<fptrPixelPut4core, LM_MAX_NUM> t{};
    t[LM_MUL] = mergeMultiply;
    // Add and subtract share one routine, so the table entry alone does not tell these two modes
    // apart.
    t[LM_ADD] = mergeLinear;
    t[LM_SUB] = mergeLinear;
    t[LM_STD] = mergeNormal;
    t[LM_SCR] = mixScreen;
    t[LM_OVLY] = mixOverlay;
    t[LM_HARDLIGHT] = mixHardLight;
    t[LM_SOFTLIGHT] = mixSoftLight;
    t[LM_DIF] = mixDifference;
    t[LM_EXCLUSION] = mixExclusion;
    t[LM_DARK] = mixDarken;
    t[LM_LIGHT] = mixLighten;
    t[LM_BURN] = mixColorBurn;
    t[LM_DODGE] = mixColorDodge;
    t[LM_HUE] = mixHue;
    t[LM_SATURATION] = mixSaturation;
    t[LM_COLOR] = mixColor;
    t[LM_LUMINOSITY] = mixLuminosity;
    t[LM_SUBNEG] = mixLinearBurn;
    t[LM_LINEARLIGHT] = mixLinearLight;
    t[LM_VIVIDLIGHT] = mixVividLight;
    t[LM_PINLIGHT] = mixPinLight;
    return t;
}

constexpr TBlendRow buildBlendRow(fptrPixelPut4core standard) {
    TBlendRow t{};
    t[bmStandard] = standard;
    t[bmLighten] = pixelPutLighten;
    t[bmScreen] = pixelPutScreen;
    t[bmDodge] = pixelPutColorDodge;
    t[bmDodgeLinear] = pixelPutAdd;
    t[bmDarken] = pixelPutDarken;
    t[bmMultiple] = pixelPutMultiply;
    t[bmBurn] = pixelPutColorBurn;
    t[bmBurnLinear] = pixelPutSub;
    t[bmBurnLinearNega] = pixelPutLinearBurn;
    t[bmOverlay] = pixelPutOverlay;
    t[bmSoftlight] = pixelPutSoftLight;
    t[bmHardlight] = pixelPutHardLight;
    t[bmVividlight] = pixelPutVividLight;
    t[bmLinearlight] = pixelPutLinearLight;
    t[bmPinlight] = pixelPutPinLight;
    t[bmDifference] = pixelPutDifference;
    t[bmExclusion] = pixelPutExclusion;
    t[bmHue] = pixelPutHue;
    t[bmSaturation] = pixelPutSaturation;
    t[bmColor] = pixelPutColor;
    t[bmLuminosity] = pixelPutLuminosity;
    return t;
}

}  // namespace

// constinit forces initialisation at compile time, so start-up code in other files can already use
// the tables. The extern declarations in the header give these const objects external linkage.
constinit const std::array<fptrPixelPut4core, LM_MAX_NUM> layerMixTable = buildLayerMixTable();
constinit const std::array<TBlendRow, 2> fltBlendTable = {buildBlendRow(mergeNormal),
                                                          buildBlendRow(pixelPutBlend)};
