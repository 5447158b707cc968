/*
 * Holds the constant tables that turn a layer mode into the routines and colours that compose it,
 * with the lookups over them. A mode byte is first cut to its low 7 bits and checked, and the
 * result directly indexes the mode table or, after folding, the four-row table of older part
 * blits. A merge of two layers is instead searched by its pair of modes, among as many rows as the
 * merge version admits. The tables are constant data, so the pointers handed out stay valid for
 * the whole run and need no release.
 */
#include "document/image/layermodetable.h"

#include "document/image/paintputs.h"
#include "foundation/blendmodes.h"
#include "foundation/tmtc.h"

namespace {

// Takes the bytes from the lowest up, so 0x00FFFFFF becomes three colour bytes of 255 and an alpha
// of 0.
constexpr sBGRA rgb(uint32_t w) {
    return sBGRA{uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
}

constexpr bsMixTypeFlag kNeutral = kMtfNeutral;
constexpr bsMixTypeFlag kComplexNeutral = kMtfComplex | kMtfNeutral;
constexpr bsMixTypeFlag kComplexGray = kMtfComplex | kMtfInitGray | kMtfNeutral;
constexpr bsMixTypeFlag kComplexHLS = kMtfComplex | kMtfInitSrc | kMtfHLS;

// The display names are the program's own texts (string table ids in the comments).
constinit const SLayerParam kLayerModeTable[LM_MAX_NUM] = {
    {LM_MUL, "乗算", rgb(0x00FFFFFF), putMulA, pixelPutMultiply, rgb(0x00FFFFFF),
     kNeutral},                                                                          // 65195
    {LM_ADD, "加算", rgb(0x00000000), putAddA, pixelPutAdd, rgb(0x00000000), kNeutral},  // 65196
    {LM_SUB, "減算", rgb(0x00000000), putSubA, pixelPutSub, rgb(0x00FFFFFF),
     kMtfNega | kMtfNeutral},                                                       // 65197
    {LM_STD, "標準", rgb(0x00FFFFFF), putStdA, pixelPutBlend, rgb(0x00000000), 0},  // 65194
    {LM_SCR, "スクリーン", rgb(0x00000000), pixelPutScreenA, pixelPutScreen, rgb(0x00000000),
     kComplexNeutral},  // 65198
    {LM_OVLY, "オーバーレイ", rgb(0x007F7F7F), pixelPutOverlayA, pixelPutOverlay, rgb(0x007F7F7F),
     kComplexGray},  // 65199
    {LM_HARDLIGHT, "ハードライト", rgb(0x007F7F7F), pixelPutHardLightA, pixelPutHardLight,
     rgb(0x007F7F7F), kComplexGray},  // 65168
    {LM_SOFTLIGHT, "ソフトライト", rgb(0x007F7F7F), pixelPutSoftLightA, pixelPutSoftLight,
     rgb(0x007F7F7F), kComplexGray},  // 65169
    {LM_DIF, "差の絶対値", rgb(0x00000000), pixelPutDifferenceA, pixelPutDifference,
     rgb(0x00000000), kComplexNeutral},  // 65170
    {LM_EXCLUSION, "除外", rgb(0x00000000), pixelPutExclusionA, pixelPutExclusion, rgb(0x00000000),
     kComplexNeutral},  // 65171
    {LM_DARK, "比較(暗)", rgb(0x00FFFFFF), pixelPutDarkenA, pixelPutDarken, rgb(0x00FFFFFF),
     kComplexNeutral},  // 65172
    {LM_LIGHT, "比較(明)", rgb(0x00000000), pixelPutLightenA, pixelPutLighten, rgb(0x00000000),
     kComplexNeutral},  // 65173
    {LM_BURN, "焼き込み", rgb(0x00FFFFFF), pixelPutColorBurnA, pixelPutColorBurn, rgb(0x00FFFFFF),
     kComplexNeutral},  // 65174
    {LM_DODGE, "覆い焼き", rgb(0x00000000), pixelPutColorDodgeA, pixelPutColorDodge,
     rgb(0x00000000), kComplexNeutral},  // 65175
    {LM_HUE, "色相", rgb(0x00000000), pixelPutHueA, pixelPutHue, rgb(0x00FFFFFF),
     kComplexHLS},  // 65176
    {LM_SATURATION, "彩度", rgb(0x00000000), pixelPutSaturationA, pixelPutSaturation,
     rgb(0x00FFFFFF), kComplexHLS},  // 65177
    {LM_COLOR, "カラー", rgb(0x00000000), pixelPutColorA, pixelPutColor, rgb(0x00FFFFFF),
     kComplexHLS},  // 65178
    {LM_LUMINOSITY, "輝度", rgb(0x00000000), pixelPutLuminosityA, pixelPutLuminosity,
     rgb(0x00FFFFFF), kComplexHLS},  // 65179
    {LM_SUBNEG, "減算(ネガ)", rgb(0x00FFFFFF), pixelPutLinearBurnA, pixelPutLinearBurn,
     rgb(0x00FFFFFF), kNeutral},  // 65180
    {LM_LINEARLIGHT, "リニアライト", rgb(0x007F7F7F), pixelPutLinearLightA, pixelPutLinearLight,
     rgb(0x007F7F7F), kComplexGray},  // 65181
    {LM_VIVIDLIGHT, "ビビッドライト", rgb(0x00FFFFFF), pixelPutVividLightA, pixelPutVividLight,
     rgb(0x00FFFFFF), kMtfComplex},  // 65182
    {LM_PINLIGHT, "ピンライト", rgb(0x007F7F7F), pixelPutPinLightA, pixelPutPinLight,
     rgb(0x007F7F7F), kComplexGray},  // 65183
};

// Row order matters: a version searches only a leading run of rows, so a row inserted early would
// change what older versions find. Versions 0 and 1 see the first two rows, version 2 adds the two
// mixed pairs of LM_STD and LM_MUL, and version 3 sees all six.
constinit const SModeMixParam kModeMixTable[kModeMixRowCount] = {
    {LM_MUL, LM_MUL, mergeMultiply}, {LM_SUB, LM_SUB, mergeLinear}, {LM_STD, LM_MUL, mergeMultiply},
    {LM_MUL, LM_STD, mergeNormal},   {LM_STD, LM_STD, mergeNormal}, {LM_ADD, LM_ADD, mergeLinear},
};

// The rows each merge version searches.
constexpr int32_t kModeMixRowsOfVersion[kModeMixMaxVersion + 1] = {2, 2, 4, 6};

// Indexed by position, both by the folded mode and by the type given to bltOldPart, so the rows
// must keep this order.
constinit const SOldBltParam kOldBltTable[4] = {
    {0, oldBltMulPart, pixelPutMultiply},
    {1, oldBltAddPart, pixelPutAdd},
    {2, oldBltSubPart, pixelPutSub},
    {3, oldBltStdPart, putStdA},
};

// The mode of a mode byte, or -1 when it names none.
int32_t maskedMode(uint32_t mode) {
    // Bits above the low 7 are dropped: 0x83 is looked up as mode 3.
    const uint32_t m = mode & 0x7F;
    return isValidLayerMode(int32_t(m)) ? int32_t(m) : -1;
}

}  // namespace

const SLayerParam* getLayerModeParam(uint32_t mode) {
    const int32_t m = maskedMode(mode);
    // The mode is the row index, so the table's rows must stand in the order of the LM_ values.
    return m < 0 ? nullptr : &kLayerModeTable[m];
}

bool getLayerModeName(uint32_t mode, std::string& s) {
    // The mode is not masked here: 0x83 fails, though getLayerModeParam takes it as 3. The string
    // is emptied on failure, so no earlier name survives in it.
    if (mode >= uint32_t(LM_MAX_NUM)) {
        s.clear();
        return false;
    }
    s = kLayerModeTable[mode].name;
    return true;
}

uint32_t getLayerModeBgColor(uint32_t mode) {
    const SLayerParam* p = getLayerModeParam(mode);
    // A mode without a row gets white with alpha 0.
    return p != nullptr ? p->bg.word() : 0x00FFFFFF;
}

// The pair is ordered and compared unmasked, so a mode with bits above the low 7 matches no row.
// LM_STD over LM_STD gives nullptr at version 2 and the mergeNormal row at version 3.
const SModeMixParam* findModeMixParam(uint32_t lower, uint32_t upper, uint32_t ver) {
    if (ver > uint32_t(kModeMixMaxVersion)) return nullptr;
    const int32_t rows = kModeMixRowsOfVersion[ver];
    for (int32_t i = 0; i < rows; ++i) {
        const SModeMixParam& r = kModeMixTable[i];
        if (uint32_t(r.lower) == lower && uint32_t(r.upper) == upper) return &r;
    }
    return nullptr;
}

const SOldBltParam* getOldBltParam(uint32_t mode) {
    const int32_t m = maskedMode(mode);
    if (m < 0) return nullptr;
    // Modes 0 to 2 have rows of their own; every other valid mode falls back to the standard row,
    // so mode 5 gives row 3.
    return &kOldBltTable[m < 3 ? m : 3];
}

const SModeMixParam* modeMixTable() {
    return kModeMixTable;
}

bool oldBltMulPart(const TMTC& src, TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h,
                   int32_t x, int32_t y, uint32_t alpha) {
    return src.BltMulPart(target, sx, sy, w, h, x, y, alpha);
}

bool oldBltAddPart(const TMTC& src, TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h,
                   int32_t x, int32_t y, uint32_t alpha) {
    return src.BltAddPart(target, sx, sy, w, h, x, y, alpha);
}

bool oldBltSubPart(const TMTC& src, TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h,
                   int32_t x, int32_t y, uint32_t alpha) {
    return src.BltSubPart(target, sx, sy, w, h, x, y, alpha);
}

bool oldBltStdPart(const TMTC& src, TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h,
                   int32_t x, int32_t y, uint32_t alpha) {
    // The standard blit has its put passed in, where the three above call a dedicated method of
    // the source image.
    return src.bltPartEx2(target, sx, sy, w, h, x, y, alpha, putStdA);
}

bool bltOldPart(TMTC& target, const TMTC& src, const sPos& dpos, const sBox& box, int32_t type,
                uint32_t alpha) {
    // Here a type above 3 is refused, not folded to the standard row as getOldBltParam does with
    // modes.
    if (type < 0 || type > 3) return false;
    // The box is the area read from the source; dpos is where its corner lands in the target.
    return kOldBltTable[type].fnBlt(src, target, box.x, box.y, box.w, box.h, dpos.X, dpos.Y, alpha);
}

bool clearToModeBg(TMTC& tc, uint32_t mode) {
    return tc.maskImage(sBox{0, 0, tc.m_dwWidth, tc.m_dwHeight}, 0x00FFFFFF,
                        getLayerModeBgColor(mode));
}
