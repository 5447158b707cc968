/*
 * Checks the layer mode table and the pixel functions reached through it. The first tests compare
 * rows, flag bits, masked lookups, version-dependent merge pairs and old blits with literal
 * expectations. The later ones run the puts on single pixels: plainRef and colourFn recompute a
 * channel from formulas, and hand-worked numbers check that reference as well as the puts. The
 * four modes that mix all three channels stay out of the reference and have worked pixels of their
 * own.
 */
#include "document/image/layermodetable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "document/image/paintputs.h"
#include "foundation/blendmodes.h"
#include "foundation/tmtc.h"

namespace {

// ---- the rows, as the table gives them -------------------------------------------------------

struct SRowWant {
    TLayerMode mode;
    const char* name;
    uint32_t bg;
    uint32_t c0;
    // Given as plain numbers in kRows, not through the kMtf constants, so a changed constant shows
    // as a mismatch instead of moving both sides.
    uint32_t flags;
};

// The order must follow the numeric mode values, because UncheckedModesAreRefused reads
// kRows[c.want] with the mode as index: entry 3 has to be LM_STD and entry 21 LM_PINLIGHT. A mode
// added without a row here would leave a zero-filled entry with a null name.
constexpr SRowWant kRows[LM_MAX_NUM] = {
    {LM_MUL, "乗算", 0x00FFFFFF, 0x00FFFFFF, 0x20},
    {LM_ADD, "加算", 0x00000000, 0x00000000, 0x20},
    {LM_SUB, "減算", 0x00000000, 0x00FFFFFF, 0x01 | 0x20},
    {LM_STD, "標準", 0x00FFFFFF, 0x00000000, 0x00},
    {LM_SCR, "スクリーン", 0x00000000, 0x00000000, 0x02 | 0x20},
    {LM_OVLY, "オーバーレイ", 0x007F7F7F, 0x007F7F7F, 0x02 | 0x04 | 0x20},
    {LM_HARDLIGHT, "ハードライト", 0x007F7F7F, 0x007F7F7F, 0x02 | 0x04 | 0x20},
    {LM_SOFTLIGHT, "ソフトライト", 0x007F7F7F, 0x007F7F7F, 0x02 | 0x04 | 0x20},
    {LM_DIF, "差の絶対値", 0x00000000, 0x00000000, 0x02 | 0x20},
    {LM_EXCLUSION, "除外", 0x00000000, 0x00000000, 0x02 | 0x20},
    {LM_DARK, "比較(暗)", 0x00FFFFFF, 0x00FFFFFF, 0x02 | 0x20},
    {LM_LIGHT, "比較(明)", 0x00000000, 0x00000000, 0x02 | 0x20},
    {LM_BURN, "焼き込み", 0x00FFFFFF, 0x00FFFFFF, 0x02 | 0x20},
    {LM_DODGE, "覆い焼き", 0x00000000, 0x00000000, 0x02 | 0x20},
    {LM_HUE, "色相", 0x00000000, 0x00FFFFFF, 0x02 | 0x08 | 0x10},
    {LM_SATURATION, "彩度", 0x00000000, 0x00FFFFFF, 0x02 | 0x08 | 0x10},
    {LM_COLOR, "カラー", 0x00000000, 0x00FFFFFF, 0x02 | 0x08 | 0x10},
    {LM_LUMINOSITY, "輝度", 0x00000000, 0x00FFFFFF, 0x02 | 0x08 | 0x10},
    {LM_SUBNEG, "減算(ネガ)", 0x00FFFFFF, 0x00FFFFFF, 0x20},
    {LM_LINEARLIGHT, "リニアライト", 0x007F7F7F, 0x007F7F7F, 0x02 | 0x04 | 0x20},
    {LM_VIVIDLIGHT, "ビビッドライト", 0x00FFFFFF, 0x00FFFFFF, 0x02},
    {LM_PINLIGHT, "ピンライト", 0x007F7F7F, 0x007F7F7F, 0x02 | 0x04 | 0x20},
};

TEST(LayerModeTable, RowsHoldTheirNamesColoursAndFlags) {
    for (const SRowWant& w : kRows) {
        const SLayerParam* p = getLayerModeParam(w.mode);
        ASSERT_NE(p, nullptr) << int(w.mode);
        EXPECT_EQ(p->mode, w.mode);
        EXPECT_EQ(std::string(p->name), w.name) << int(w.mode);
        EXPECT_EQ(p->bg.word(), w.bg) << w.name;
        EXPECT_EQ(p->c0.word(), w.c0) << w.name;
        EXPECT_EQ(p->flags, w.flags) << w.name;
        EXPECT_EQ(getLayerModeBgColor(w.mode), w.bg) << w.name;
        // Starts non-empty, so a lookup that returns true without writing the name fails the
        // comparison.
        std::string s = "old";
        EXPECT_TRUE(getLayerModeName(w.mode, s));
        EXPECT_EQ(s, w.name);
    }
}

TEST(LayerModeTable, FlagBitValues) {
    EXPECT_EQ(kMtfNega, mtfBit(mtfNega));
    EXPECT_EQ(kMtfComplex, mtfBit(mtfComplex));
    EXPECT_EQ(kMtfInitGray, mtfBit(mtfInitGray));
    EXPECT_EQ(kMtfInitSrc, mtfBit(mtfInitSrc));
    EXPECT_EQ(kMtfHLS, mtfBit(mtfHLS));
    EXPECT_EQ(kMtfNeutral, mtfBit(mtfNeutral));
    EXPECT_EQ(kMtfNopSrcTP, mtfBit(mtfNopSrcTP));
    // No row in kRows sets this bit, so the row test would not notice a change of its value.
    EXPECT_EQ(kMtfNopSrcTP, 0x40);
}

// Mode values as they may come from a file: the top bit is ignored by the lookups that mask,
// everything that then names no mode is refused.
TEST(LayerModeTable, UncheckedModesAreRefused) {
    const struct {
        uint32_t mode;
        int want;  // the row's mode, or -1 for none
    } cases[] = {
        {0x80 + 3, LM_STD}, {0x80, LM_MUL},    {21, LM_PINLIGHT},   {0x80 + 21, LM_PINLIGHT},
        {22, -1},           {0x7F, -1},        {0x80 + 22, -1},     {0xFF, -1},
        {200, -1},          {0xFFFFFFFFu, -1}, {0x100 + 3, LM_STD},
    };
    for (const auto& c : cases) {
        // The expectations fit a lookup that keeps the low seven bits: 0x100 + 3 becomes 3 and
        // finds LM_STD, while 200 becomes 72 and 0xFFFFFFFF becomes 127, both past the last mode,
        // 21.
        const SLayerParam* p = getLayerModeParam(c.mode);
        if (c.want < 0) {
            EXPECT_EQ(p, nullptr) << c.mode;
            EXPECT_EQ(getLayerModeBgColor(c.mode), 0x00FFFFFFu) << c.mode;
            EXPECT_EQ(getOldBltParam(c.mode), nullptr) << c.mode;
        } else {
            ASSERT_NE(p, nullptr) << c.mode;
            EXPECT_EQ(int(p->mode), c.want) << c.mode;
            EXPECT_EQ(getLayerModeBgColor(c.mode), kRows[c.want].bg) << c.mode;
            EXPECT_NE(getOldBltParam(c.mode), nullptr) << c.mode;
        }
    }
    // A display name is given for a mode value itself only.
    std::string s = "old";
    // This lookup does not mask: 0x83 finds mode 3 through getLayerModeParam but gets no name
    // here. A failure empties the string, so old text does not survive.
    EXPECT_FALSE(getLayerModeName(22, s));
    EXPECT_TRUE(s.empty());
    EXPECT_FALSE(getLayerModeName(0x83, s));
    EXPECT_FALSE(getLayerModeName(0xFFFFFFFFu, s));
}

// The expected rows fit a search over leading rows whose number grows with the version: LM_STD
// with LM_MUL is absent at version 1 and row 2 at version 2, and LM_STD with itself appears at
// version 3. The order within a pair counts, as LM_MUL with LM_STD is row 3.
TEST(LayerModeTable, MergePairsByVersion) {
    const struct {
        TLayerMode lower, upper;
        uint32_t ver;
        int row;  // -1: none
    } cases[] = {
        {LM_MUL, LM_MUL, 0, 0},
        {LM_SUB, LM_SUB, 0, 1},
        {LM_STD, LM_MUL, 0, -1},
        {LM_STD, LM_STD, 0, -1},
        {LM_MUL, LM_MUL, 1, 0},
        {LM_SUB, LM_SUB, 1, 1},
        {LM_STD, LM_MUL, 1, -1},
        {LM_STD, LM_MUL, 2, 2},
        {LM_MUL, LM_STD, 2, 3},
        {LM_STD, LM_STD, 2, -1},
        {LM_ADD, LM_ADD, 2, -1},
        {LM_STD, LM_STD, 3, 4},
        {LM_ADD, LM_ADD, 3, 5},
        {LM_MUL, LM_MUL, 3, 0},
        {LM_MUL, LM_ADD, 3, -1},
        {LM_SCR, LM_SCR, 3, -1},
        {LM_ADD, LM_SUB, 3, -1},
        // Versions beyond the table search nothing.
        {LM_MUL, LM_MUL, 4, -1},
        {LM_STD, LM_STD, 0xFFFF, -1},
    };
    // Indexed by table row, not by case, so the order must follow modeMixTable(). Rows 0 and 2
    // share a function, so the function alone would not identify the row.
    const fptrPixelPut4core puts[kModeMixRowCount] = {mergeMultiply, mergeLinear, mergeMultiply,
                                                      mergeNormal,   mergeNormal, mergeLinear};
    for (const auto& c : cases) {
        const SModeMixParam* r = findModeMixParam(c.lower, c.upper, c.ver);
        if (c.row < 0) {
            EXPECT_EQ(r, nullptr) << int(c.lower) << "/" << int(c.upper) << " v" << c.ver;
            continue;
        }
        ASSERT_NE(r, nullptr) << int(c.lower) << "/" << int(c.upper) << " v" << c.ver;
        EXPECT_EQ(r - modeMixTable(), c.row);
        EXPECT_EQ(r->lower, c.lower);
        EXPECT_EQ(r->upper, c.upper);
        EXPECT_EQ(r->fnPut, puts[c.row]);
    }
}

TEST(LayerModeTable, OldBlendEntries) {
    for (uint32_t m = 0; m < 22; ++m) {
        for (uint32_t top : {0u, 0x80u}) {
            const SOldBltParam* p = getOldBltParam(m | top);
            ASSERT_NE(p, nullptr) << m;
            // Modes 0, 1 and 2 have an old type of their own and the other 19 share type 3, with
            // or without the 0x80 bit.
            EXPECT_EQ(p->type, m < 3 ? int32_t(m) : 3) << m;
        }
    }
    EXPECT_EQ(getOldBltParam(LM_MUL)->fnPut, pixelPutMultiply);
    EXPECT_EQ(getOldBltParam(LM_ADD)->fnPut, pixelPutAdd);
    EXPECT_EQ(getOldBltParam(LM_SUB)->fnPut, pixelPutSub);
}

// ---- old part blits on one pixel ----------------------------------------------------------

TEST(LayerModeTable, BltOldPartByType) {
    // Destination R 200, G 100, B 0, A 77; source R 128, G 255, B 1, A 128; alpha 255.
    const uint32_t dst = 0x4DC86400;
    const uint32_t src = 0x8080FF01;
    const struct {
        int32_t type;
        bool ok;
        uint32_t want;
    } cases[] = {
        // multiply: mulTable[d][s]: 200*128/255 = 100, 100*255/255 = 100, 0.
        {0, true, 0x4D646400},
        // add: 200+128 -> 255, 100+255 -> 255, 0+1 = 1.
        {1, true, 0x4DFFFF01},
        // subtract: 200-128 = 72, 100-255 -> 0, 0-1 -> 0.
        {2, true, 0x4D480000},
        // normal with the source alpha: blend at 255*128/255 = 128:
        // R (128*128*32897 + 200*(8388735 - 128*32897)) >> 23 = 163, G 177, B 0.
        {3, true, 0x4DA3B100},
        {4, false, dst},
        {-1, false, dst},
    };
    for (const auto& c : cases) {
        TMTC s(1, 1), d(1, 1);
        s.PixelFill(src);
        d.PixelFill(dst);
        EXPECT_EQ(bltOldPart(d, s, sPos{0, 0}, sBox{0, 0, 1, 1}, c.type, 255), c.ok) << c.type;
        // Also checked when the call returns false: types 4 and -1 must leave the destination as
        // filled. For the valid types the top byte stays 0x4D, the destination's own alpha.
        EXPECT_EQ(d.getColor(0, 0), c.want) << c.type;
    }
}

TEST(LayerModeTable, ClearToModeBgKeepsAlpha) {
    TMTC tc(2, 1);
    tc.PixelFill(0x12345678);
    EXPECT_TRUE(clearToModeBg(tc, LM_OVLY));
    EXPECT_EQ(tc.getColor(1, 0), 0x127F7F7Fu);
    EXPECT_TRUE(clearToModeBg(tc, LM_ADD));
    EXPECT_EQ(tc.getColor(0, 0), 0x12000000u);
    // A value that names no mode takes the default fill colour.
    EXPECT_TRUE(clearToModeBg(tc, 99));
    EXPECT_EQ(tc.getColor(0, 0), 0x12FFFFFFu);
}

// ---- every mode's puts on edge values ----------------------------------------------------
//
// The reference below is the per-channel colour functions and puts written out from their
// formulas (integer division truncating toward zero).

constexpr int kEdge[6] = {0, 1, 127, 128, 254, 255};

// Drops the fraction: 254 gives 0 and 255 gives 1. Formulas that divide twice cut twice, and
// merging the divisions would change results.
int div255(int x) {
    return x / 255;
}
int clamp255(int v) {
    return std::clamp(v, 0, 255);
}
// Weighs s by a and d by 255 - a in 23-bit fixed point. 8388735 is 255 * 32897, slightly above
// 2^23, so a 255 returns exactly s and a 0 exactly d. The largest sum, 255 * 8388735 = 2139127425,
// fits 32 bits. Inputs must lie in 0 to 255, as a negative one would wrap in the cast.
int blendRef(int s, int d, int a) {
    return int(
        (uint32_t(s) * uint32_t(a) * 32897u + uint32_t(d) * (8388735u - uint32_t(a) * 32897u)) >>
        23);
}

// F(d, s) of the per-channel modes; -1 for modes with their own put.
int colourFn(TLayerMode m, int d, int s) {
    // The -1 must not reach blendRef: plainRef handles LM_MUL, LM_ADD, LM_SUB and LM_SUBNEG before
    // calling this, and the edge value loop skips the modes isHls names.
    switch (m) {
        case LM_STD:
            return s;
        case LM_SCR:
            return d + s - div255(d * s);
        case LM_DIF:
            return std::abs(d - s);
        case LM_EXCLUSION:
            return d + s - 2 * div255(d * s);
        case LM_DARK:
            return std::min(d, s);
        case LM_LIGHT:
            return std::max(d, s);
        case LM_BURN: {
            // Avoids a zero divisor below; LM_DODGE does the same at s 255.
            if (s == 0) return d == 255 ? 255 : 0;
            const int c = (255 - d) * 255 / s;
            return c < 255 ? 255 - c : 0;
        }
        case LM_DODGE: {
            if (s >= 255) return d != 0 ? 255 : 0;
            const int c = d * 255 / (255 - s);
            return c < 255 ? c : 255;
        }
        case LM_OVLY:
            // The destination picks the branch here, the source in LM_HARDLIGHT; the formulas are
            // the same. With d 200 and s 100 this gives (65025 - 2*55*155) / 255 = 188, hard light
            // 40000 / 255 = 156.
            return d < 128 ? 2 * d * s / 255 : (65025 - 2 * (255 - d) * (255 - s)) / 255;
        case LM_HARDLIGHT:
            return s < 128 ? 2 * d * s / 255 : (65025 - 2 * (255 - d) * (255 - s)) / 255;
        case LM_SOFTLIGHT: {
            if (s < 128) return (d * 255 - (255 - 2 * s) * div255(d * (255 - d))) / 255;
            const int dd = int(softLightCurve(uint32_t(d)));
            // Moves d towards the curve value dd, by 1/255 of the difference at s 128 and by all
            // of it at s 255. The curve itself comes from softLightCurve and is not written out
            // here.
            return (d * 255 + (dd - d) * (2 * s - 255)) / 255;
        }
        case LM_VIVIDLIGHT: {
            // Dodge for the upper half of s and burn for the lower, each at half strength. The
            // ends differ from LM_DODGE and LM_BURN: s 255 gives 255 even for d 0, and s 0 gives 0
            // even for d 255.
            if (s >= 128) {
                if (s >= 255) return 255;
                const int c = d * 255 / (255 - s);
                return c < 510 ? c >> 1 : 255;
            }
            if (s == 0) return 0;
            const int c = (255 - d) * 255 / s;
            return c < 510 ? 255 - c / 2 : 0;
        }
        case LM_LINEARLIGHT:
            // The offset is 256, not 255, so s 128 leaves d as it is and s 255 lifts 0 only to
            // 254.
            return clamp255(d + 2 * s - 256);
        case LM_PINLIGHT: {
            const int t = 2 * s - 255;
            // Up to s 127 t is negative and the lower of d and 2s wins. From 128 on 2s exceeds
            // 255, so only t can change d: with s 200, t is 145, which raises d 100 to 145 and
            // leaves d 180.
            return d < t ? t : std::min(d, 2 * s);
        }
        default:
            return -1;
    }
}

// One channel through the mode's plain put at alpha a.
int plainRef(TLayerMode m, int d, int s, int a) {
    // The four modes named here fold the alpha into the source instead of blending a finished
    // colour. At a 0 they still leave d unchanged: multiply gets the factor 255, the others add or
    // subtract 0.
    switch (m) {
        case LM_MUL:
            return div255(d * (255 - div255(a * (255 - s))));
        case LM_ADD:
            return std::min(255, d + div255(a * s));
        case LM_SUB:
            return std::max(0, d - div255(a * s));
        case LM_SUBNEG:
            return std::max(0, d - div255((255 - s) * a));
        default:
            return blendRef(colourFn(m, d, s), d, a);
    }
}

// Does no masking, so a channel outside 0 to 255 would spill into its neighbours.
uint32_t px(int r, int g, int b, int a) {
    return uint32_t(b) | (uint32_t(g) << 8) | (uint32_t(r) << 16) | (uint32_t(a) << 24);
}

// These modes derive each channel from all three, which a one-channel reference cannot express.
bool isHls(TLayerMode m) {
    return m == LM_HUE || m == LM_SATURATION || m == LM_COLOR || m == LM_LUMINOSITY;
}

TEST(LayerModeTable, PerChannelModesComposeOnEdgeValues) {
    for (int mi = 0; mi < LM_MAX_NUM; ++mi) {
        const TLayerMode m = TLayerMode(mi);
        if (isHls(m)) continue;
        const SLayerParam* p = getLayerModeParam(m);
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < 6; ++i) {
            // Different edge values in the three channels, so a channel mix-up shows.
            const int dB = kEdge[i], dG = kEdge[(i + 1) % 6], dR = kEdge[(i + 3) % 6];
            // i and j vary independently, so each channel meets all 36 pairs of edge values. At i
            // 0 and j 0 the destination is B 0, G 1, R 128 and the source B 0, G 127, R 255.
            for (int j = 0; j < 6; ++j) {
                const int sB = kEdge[j], sG = kEdge[(j + 2) % 6], sR = kEdge[(j + 5) % 6];
                for (int sA : kEdge) {
                    for (int a : kEdge) {
                        const uint32_t col = px(sR, sG, sB, sA);
                        // The composing put honours the colour's alpha, the plain put not.
                        const int ae = div255(a * sA);
                        sBGRA q = sBGRA::fromWord(px(dR, dG, dB, 77));
                        p->fnPutA(&q, col, uint32_t(a));
                        const uint32_t wantA = px(plainRef(m, dR, sR, ae), plainRef(m, dG, sG, ae),
                                                  plainRef(m, dB, sB, ae), 77);
                        ASSERT_EQ(q.word(), wantA) << p->name << " fnPutA d " << dB << " s " << sB
                                                   << " sA " << sA << " a " << a;
                        // A new pixel is needed because the put above changed q in place. Both
                        // expectations keep alpha 77, so neither put may write the destination's
                        // alpha.
                        sBGRA r = sBGRA::fromWord(px(dR, dG, dB, 77));
                        p->fnPut(&r, col, uint32_t(a));
                        const uint32_t want = px(plainRef(m, dR, sR, a), plainRef(m, dG, sG, a),
                                                 plainRef(m, dB, sB, a), 77);
                        ASSERT_EQ(r.word(), want) << p->name << " fnPut d " << dB << " s " << sB
                                                  << " sA " << sA << " a " << a;
                    }
                }
            }
        }
    }
}

// A few values of the reference worked out by hand, so the reference itself is anchored.
TEST(LayerModeTable, HandWorkedPerChannelValues) {
    const struct {
        TLayerMode m;
        int d, s, a, want;
    } cases[] = {
        {LM_MUL, 255, 128, 255, 128},  // 255 * 128 / 255
        {LM_MUL, 254, 1, 128, 127},    // inv = 255 - 128*254/255 (127) = 128; 254*128/255 = 127
        {LM_ADD, 128, 128, 255, 255},  // 256 capped
        {LM_ADD, 127, 127, 1, 127},    // 1*127/255 = 0
        {LM_SUB, 1, 254, 255, 0},      // below 0
        {LM_SUB, 255, 128, 127, 192},  // 127*128/255 = 63
        {LM_STD, 0, 255, 128, 128},    // (255*128*32897) >> 23 = 128
        {LM_SCR, 128, 128, 255, 192},  // 256 - 64
        {LM_DIF, 1, 254, 255, 253},
        {LM_EXCLUSION, 255, 255, 255, 0},  // 510 - 2*255
        {LM_DARK, 127, 128, 255, 127},
        {LM_LIGHT, 127, 128, 255, 128},
        {LM_BURN, 254, 0, 255, 0},  // s 0 and d not 255
        {LM_BURN, 255, 0, 255, 255},
        {LM_BURN, 128, 254, 255, 128},        // c = 127*255/254 = 127
        {LM_DODGE, 1, 255, 255, 255},         // s 255 and d not 0
        {LM_DODGE, 127, 128, 255, 255},       // c = 127*255/127 = 255, not below 255
        {LM_OVLY, 127, 255, 255, 254},        // 2*127*255/255
        {LM_OVLY, 128, 1, 255, 1},            // (65025 - 2*127*254)/255 = 509/255
        {LM_HARDLIGHT, 254, 128, 255, 254},   // (65025 - 2*1*127)/255 = 254
        {LM_SOFTLIGHT, 128, 0, 255, 65},      // 128*127/255 = 63; (32640 - 255*63)/255
        {LM_VIVIDLIGHT, 127, 128, 255, 127},  // c = 127*255/127 = 255 -> 127
        {LM_VIVIDLIGHT, 0, 1, 255, 0},        // c = 255*255 -> beyond 510
        {LM_LINEARLIGHT, 0, 255, 255, 254},   // 0 + 510 - 256
        {LM_LINEARLIGHT, 127, 1, 255, 0},
        {LM_PINLIGHT, 1, 255, 255, 255},    // 2s - 255 = 255 above d
        {LM_PINLIGHT, 254, 127, 255, 254},  // min(254, 254)
        {LM_SUBNEG, 255, 0, 255, 0},        // 255 - 255
        {LM_SUBNEG, 128, 128, 128, 65},     // 128 - 127*128/255 (63)
    };
    for (const auto& c : cases) {
        // The hand-worked number is held against the reference and then against the real put, so a
        // mistake shared by the two would still show.
        EXPECT_EQ(plainRef(c.m, c.d, c.s, c.a), c.want) << int(c.m) << " d " << c.d << " s " << c.s;
        sBGRA q = sBGRA::fromWord(px(c.d, c.d, c.d, 255));
        // The colour's alpha of 0 must not matter, since fnPut takes its strength from the last
        // argument. All channels are equal, so reading R is enough.
        getLayerModeParam(c.m)->fnPut(&q, px(c.s, c.s, c.s, 0), uint32_t(c.a));
        EXPECT_EQ(q.R, c.want) << int(c.m) << " d " << c.d << " s " << c.s;
    }
}

// The four modes on hue, saturation and luminance, worked by hand from setLumSat:
// destination R 255, G 0, B 128 (grey (255*19595 + 128*7472) >> 16 = 90, range 255), alpha 200;
// colour R 1, G 254, B 127 (grey 163, range 253), alpha 128.
TEST(LayerModeTable, HlsModesComposeByHand) {
    const uint32_t dst = px(255, 0, 128, 200);
    const uint32_t col = px(1, 254, 127, 128);
    const struct {
        TLayerMode m;
        uint32_t plain;  // fnPut at 255: the colour function itself
        // The plain result blended with the destination at 128, with the arithmetic of blendRef.
        // In the saturation row, R 253 over 255 comes out just under 254 and is cut to 253, which
        // is why both columns are equal there.
        uint32_t half;   // fnPutA at 255 (alpha 255 x 128 / 255 = 128)
    } cases[] = {
        // Hue: the colour rescaled to (0, 255, 126), grey 164, diff -74: scaled by 90/164.
        {LM_HUE, px(0, 139, 69, 200), px(127, 69, 98, 200)},
        // Saturation: the destination rescaled to range 253: (253, 0, 126), grey 90, diff 0.
        {LM_SATURATION, px(253, 0, 126, 200), px(253, 0, 126, 200)},
        // Colour: the colour at the destination's grey 90: (0, 140, 70).
        {LM_COLOR, px(0, 140, 70, 200), px(127, 70, 98, 200)},
        // Luminosity: the destination at grey 163: diff 73 overflows, gaps (0, 255, 127),
        // u 164, X = 255 - g*92/164: (255, 112, 184).
        {LM_LUMINOSITY, px(255, 112, 184, 200), px(255, 56, 156, 200)},
    };
    for (const auto& c : cases) {
        const SLayerParam* p = getLayerModeParam(c.m);
        sBGRA q = sBGRA::fromWord(dst);
        p->fnPut(&q, col, 255);
        EXPECT_EQ(q.word(), c.plain) << p->name;
        sBGRA r = sBGRA::fromWord(dst);
        p->fnPutA(&r, col, 255);
        EXPECT_EQ(r.word(), c.half) << p->name;
        // A colour of alpha 0 composes to nothing.
        sBGRA z = sBGRA::fromWord(dst);
        p->fnPutA(&z, col & 0x00FFFFFF, 255);
        EXPECT_EQ(z.word(), dst) << p->name;
    }
}

}  // namespace
