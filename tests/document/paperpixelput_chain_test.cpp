// The stroke's put chain: routine slots, positional puts, their set-up, the airbrush profiles
// and the lightness curve.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/masks/maskdata.h"
#include "document/pen/paperpixelput.h"
#include "drawwindow_fake.h"
#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "paint/rampfixture.h"
#include "paint/stroke.h"
#include "paint/tonemngr.h"
#include "paint/tonemngrlink.h"
#include "paper_fixture.h"

namespace {

constexpr uint32_t kFull = 0xFF0000;

// Writes what reaches it: the colour's B, G, R and the coverage as the alpha.
void recordPut(psBGRA dst, uint32_t col, uint32_t a) {
    *dst = sBGRA::fromWord(col);
    dst->A = uint8_t(a);
}
// Writes the coverage.
void record8(uint8_t* dst, uint32_t /*v*/, uint32_t a) {
    *dst = uint8_t(a);
}

// Half the coverage, except on row 5, where the tone covers nothing.
class FakeTone : public IStrokeToneMngr {
  public:
    uint32_t effectScreenTone(int32_t, int32_t y, uint32_t a) const override {
        return y == 5 ? 0 : (a & 255) / 2;
    }
};

// Saves and restores every global of the chain around each test.
class StrokeChainTest : public PaperTest {
  protected:
    void SetUp() override {
        PaperTest::SetUp();
        saved = {strokePut8,     strokePut32,      strokeValuePut8, strokeColorPut,
                 strokeMaskData, strokeMaskOffset, strokeToneMngr,  pixelFuncsLocked};
        prevFuncs = strokePixelFuncs();
    }
    void TearDown() override {
        restoreStrokePutTarget({});
        strokePut8 = saved.p8;
        strokePut32 = saved.p32;
        strokeValuePut8 = saved.v8;
        strokeColorPut = saved.c32;
        strokeMaskData = saved.md;
        strokeMaskOffset = saved.ofs;
        strokeToneMngr = saved.tone;
        pixelFuncsLocked = saved.locked;
        installStrokeExPuts(nullptr, nullptr);
        setAirMap(nullptr, ABMAP_LINEAR, true);
        setStrokePixelFuncs(prevFuncs);
        PaperTest::TearDown();
    }

    // A document with one 16 x 16 layer at viewPos (2, 1), the gradient on rampUp, and an
    // active 16 x 16 mask at viewPos (5, 3) holding 128 at (3, 2), 255 at (4, 2) and (4, 5).
    void makeDocument(bool withMask) {
        ramp = rampUp();
        app.tool.colorSlots = ramp.get();
        doc = std::make_unique<TPaper>(&owner, &app);
        ASSERT_GE(doc->layerMngr()->addLayer(16, 16, LM_STD, false, 255, true), 0);
        doc->getLayerData(0)->viewPos = {2, 1};
        doc->layerMngr()->setCurIndex(0);
        doc->setEnbMask(true);
        if (withMask) {
            auto md = std::make_unique<CMaskData>(0, 16, 16);
            md->viewPos = {5, 3};
            md->maskTC->setPixel(3, 2, 128);
            md->maskTC->setPixel(4, 2, 255);
            md->maskTC->setPixel(4, 5, 255);
            const int32_t idx = doc->maskMngr()->insertMask(0, std::move(md));
            ASSERT_GE(idx, 0);
            doc->maskMngr()->curIndex = idx;
        }
        window.doc = doc.get();
        window.tone = &tone;
    }

    struct Saved {
        fptrStrokePut8 p8;
        fptrStrokePut32 p32;
        fptrPixelPut1 v8;
        fptrPixelPut4core c32;
        CMaskData* md;
        TPoint ofs;
        IStrokeToneMngr* tone;
        bool locked;
    } saved{};
    IStrokePixelFuncs* prevFuncs = nullptr;
    std::unique_ptr<CColorSlotGroup> ramp;
    std::unique_ptr<TPaper> doc;
    FakeTone tone;
    FakeWindow window;
    // The document painted, its puts reading the window's selection, gradient and tone.
    SStrokePutTarget target() const { return {doc.get(), &window}; }
};

// ---- arithmetic ----

TEST(StrokeChainMath, MulDiv255IsTheShiftedProduct) {
    const struct {
        uint32_t t, v, want;  // t x v x 32897 >> 23
    } cases[] = {{255, 255, 255}, {128, 255, 128}, {1, 254, 0},
                 {200, 100, 78},  {17, 15, 1},     {0, 255, 0}};
    for (const auto& c : cases) EXPECT_EQ(mulDiv255(c.t, c.v), c.want) << c.t << " x " << c.v;
}

TEST(StrokeChainMath, CurveLookupIndexesByTheTopBitsOfTheValue) {
    TAirProfile identity;
    for (int32_t i = 0; i < kAirProfileSize; ++i) identity[size_t(i)] = uint32_t(i);
    const struct {
        int32_t v;
        uint32_t index;  // (v shr 13) x 2047 div 2040
    } cases[] = {
        {0, 0},
        {8191, 0},
        {0x10000, 8},            // 8 x 2047 div 2040 = 8
        {0x7F8000, 1023},        // 1020 x 2047 div 2040
        {int32_t(kFull), 2047},  // 2040 -> 2047
        {-5, 0},
        {0x7FFFFFFF, 2047},  // limited to 0..0xFF0000
    };
    for (const auto& c : cases) EXPECT_EQ(curveLookup(identity, c.v), c.index * 255) << c.v;
}

TEST(StrokeChainMath, GammaTables) {
    TAirProfile t{};
    makeGammaTable(t, 1.0f);
    EXPECT_EQ(t[0], 0u);
    EXPECT_EQ(t[1023], 32752u);  // 1023 / 2047 x 65536 = 32751.99
    EXPECT_EQ(t[2047], 65536u);
    makeGammaTable(t, 2.0f);
    EXPECT_EQ(t[1023], 16368u);  // (1023 / 2047)^2 x 65536 = 16367.98
    EXPECT_EQ(t[2047], 65536u);
    // The identity curve leaves the top of the range where it is.
    EXPECT_EQ(curveLookup(t, int32_t(kFull)), kFull);
}

TEST(StrokeChainMath, AirbrushProfilesAtTheirTurningEntries) {
    const struct {
        uint8_t kind;
        uint32_t at[6];  // entries 0, 1, 1843, 1844, 2046, 2047
    } cases[] = {
        // 0xFF0000 - MulDiv(0xFF0000, i - 1844, 203): 2046 -> 16711680 - 16629356.
        {ABMAP_FLAT90, {kFull, kFull, kFull, kFull, 82324, 0}},
        // trunc(sqrt(1 - x^2) x 0xFF0000), x = i / 2047.
        {ABMAP_CIRCLE, {kFull, 16711678, 7272640, 7255725, 522303, 0}},
        // trunc((2x^3 - 3x^2 + 1) x 0xFF0000).
        {ABMAP_ROUNDTOP, {kFull, 16711668, 464845, 460459, 11, 0}},
        // MulDiv(0xFF0000, 2047 - i, 2047), rounded to nearest.
        {ABMAP_LINEAR, {kFull, 16703516, 1665453, 1657289, 8164, 0}},
        // trunc((1 - sqrt(1 - (1 - x)^2)) x 0xFF0000).
        {ABMAP_PINTOP, {kFull, 16189376, 83194, 82379, 1, 0}},
    };
    const int entries[6] = {0, 1, 1843, 1844, 2046, 2047};
    for (const auto& c : cases) {
        for (uint8_t kind : {c.kind, uint8_t(c.kind | 0x80)}) {  // bit 7 is ignored
            TAirProfile t{};
            ASSERT_TRUE(buildAirProfile(t, kind));
            for (int k = 0; k < 6; ++k) {
                EXPECT_EQ(t[size_t(entries[k])], c.at[k])
                    << "kind " << int(kind) << " entry " << entries[k];
            }
        }
    }
    TAirProfile t{};
    t[7] = 99;
    EXPECT_FALSE(buildAirProfile(t, ABMAP_MAX_NUM));
    EXPECT_FALSE(buildAirProfile(t, 0x7F));
    EXPECT_EQ(t[7], 99u);
}

// ---- value and colour puts ----

TEST(StrokeChainPuts, MaxScaled) {
    const struct {
        uint8_t before;
        uint32_t v, a;
        uint8_t want;
    } cases[] = {
        {50, 200, 128, 100},   // 128 x 200 div 255 = 100 is above 50
        {150, 200, 128, 150},  // not below 100: kept
        {0, 200, 255, 200},   {9, 200, 0, 9}, {0, 0x1C8, 0x1FF, 200},  // only the low bytes count
    };
    for (const auto& c : cases) {
        uint8_t px = c.before;
        putMaxScaled(&px, c.v, c.a);
        EXPECT_EQ(px, c.want) << int(c.before) << " " << c.v << " " << c.a;
    }
}

TEST(StrokeChainPuts, AlphaErase) {
    const struct {
        uint8_t A;
        uint32_t a;
        uint8_t want;
    } cases[] = {
        {255, 128, 127},                 // the mask's 128 on an opaque pixel: 255 - 128
        {255, 255, 0},   {100, 64, 75},  // 100 - 6400 div 255
        {100, 0, 100},   {0, 255, 0},
    };
    for (const auto& c : cases) {
        sBGRA px{10, 20, 30, c.A};
        putAlphaErase(&px, 0xFFFFFFFF, c.a);
        EXPECT_EQ(px.A, c.want) << int(c.A) << " " << c.a;
        EXPECT_EQ(px.B, 10);  // the colour stays
        EXPECT_EQ(px.G, 20);
        EXPECT_EQ(px.R, 30);
    }
}

TEST(StrokeChainPuts, AlphaMerge) {
    // A colour of alpha 0 at full coverage empties the alpha and leaves the colour.
    sBGRA px{10, 20, 30, 200};
    putAlphaMerge(&px, 0x00FFFFFF, 255);
    EXPECT_EQ(px.word(), (sBGRA{10, 20, 30, 0}).word());
    // Alpha 200 over 100 at 128: (200 x 128 x 32897 + 100 x (8388735 - 128 x 32897)) >> 23 =
    // 150, then the colour blends at 128.
    sBGRA q{10, 20, 30, 100};
    sBGRA want{10, 20, 30, 150};
    pixelPutBlend(&want, 0xC8405060, 128);
    putAlphaMerge(&q, 0xC8405060, 128);
    EXPECT_EQ(q.word(), want.word());
    // An opaque colour at full coverage replaces an empty pixel.
    sBGRA e{1, 2, 3, 0};
    putAlphaMerge(&e, 0xFF405060, 255);
    EXPECT_EQ(e.word(), 0xFF405060u);
}

TEST(StrokeChainPuts, LightnessCurveMovesTheLightnessOnly) {
    const TAirProfile saved = lightnessCurve;
    lightnessCurve.fill(0);  // every lightness to 0: black
    sBGRA px{40, 120, 200, 77};
    putLightnessCurve(&px, 0xFFFFFFFF, 255);
    EXPECT_EQ(px.word(), (sBGRA{0, 0, 0, 77}).word());
    lightnessCurve.fill(65536);  // every lightness to 255: white
    sBGRA q{40, 120, 200, 77};
    putLightnessCurve(&q, 0, 255);
    EXPECT_EQ(q.word(), (sBGRA{255, 255, 255, 77}).word());
    sBGRA r{40, 120, 200, 77};
    putLightnessCurve(&r, 0, 0);  // no coverage: unchanged
    EXPECT_EQ(r.word(), (sBGRA{40, 120, 200, 77}).word());
    lightnessCurve = saved;
}

// ---- the chain ----

TEST_F(StrokeChainTest, UnitStartValues) {
    // What the unit starts with, as the suite leaves it after every test.
    EXPECT_EQ(saved.p8, &put8Plain);
    EXPECT_EQ(saved.p32, &put32Plain);
    EXPECT_EQ(saved.v8, &putMaxScaled);
    EXPECT_EQ(saved.c32, &pixelPutBlend);
    EXPECT_FALSE(saved.locked);
    EXPECT_EQ(currentAirMap, ABMAP_LINEAR);
    EXPECT_EQ(airBrushProfile[1], 16703516u);
    EXPECT_EQ(airBrushProfile[2047], 0u);
}

TEST_F(StrokeChainTest, PositionalPutsOnATableOfPixels) {
    makeDocument(true);
    CMaskData* md = doc->getActiveMaskData();
    ASSERT_NE(md, nullptr);
    strokeMaskData = md;
    strokeMaskOffset = {1, 0};  // target (x, y) reads the mask at (x + 1, y)
    strokeToneMngr = &tone;
    strokeColorPut = recordPut;
    strokeValuePut8 = record8;
    restoreStrokePutTarget(target());
    strokeMaskData = md;  // the refresh computed its own offset; the table uses (1, 0)
    strokeMaskOffset = {1, 0};
    strokeToneMngr = &tone;

    const sRGBA g = doc->calcGradColor(TPoint{2, 2});
    ASSERT_GT(g.A, 0);
    ASSERT_LT(g.A, 255);  // a partly transparent gradient
    const uint32_t gw = swapRB(g.word());

    constexpr uint32_t kCol = 0x11223344;
    const struct {
        const char* what;
        fptrStrokePut32 fn;
        int32_t x, y;
        bool put;
        uint32_t col;  // what reaches strokeColorPut
        uint32_t a;
    } cases[] = {
        {"plain", put32Plain, 0, 0, true, kCol, 200},
        {"mask 128", put32Mask, 2, 2, true, kCol, 100},  // 200 x 128 div 255
        {"mask 255", put32Mask, 3, 2, true, kCol, 200},
        {"mask 0 stops", put32Mask, 0, 0, false, 0, 0},
        {"outside the mask stops", put32Mask, -5, 0, false, 0, 0},
        {"tone", put32Tone, 0, 0, true, kCol, 100},
        {"tone 0 stops", put32Tone, 0, 5, false, 0, 0},
        {"mask then tone", put32MaskTone, 2, 2, true, kCol, 50},
        {"mask, tone stops", put32MaskTone, 3, 5, false, 0, 0},
        {"gradient", put32Grad, 2, 2, true, gw, mulDiv255(200, g.A)},
        {"mask then gradient", put32MaskGrad, 2, 2, true, gw, mulDiv255(100, g.A)},
        {"mask stops the gradient", put32MaskGrad, 0, 0, false, 0, 0},
        {"tone, gradient alpha unused", put32ToneGrad, 2, 2, true, gw, 100},
        {"tone stops the gradient", put32ToneGrad, 3, 5, false, 0, 0},
        {"mask, tone, gradient", put32MaskToneGrad, 2, 2, true, gw, 50},
        {"mask 255, tone stops", put32MaskToneGrad, 3, 5, false, 0, 0},
    };
    for (const auto& c : cases) {
        sBGRA px{1, 2, 3, 4};
        c.fn(&px, c.x, c.y, kCol, 200);
        if (!c.put) {
            EXPECT_EQ(px.word(), (sBGRA{1, 2, 3, 4}).word()) << c.what;
            continue;
        }
        sBGRA want = sBGRA::fromWord(c.col);
        want.A = uint8_t(c.a);
        EXPECT_EQ(px.word(), want.word()) << c.what;
    }

    const struct {
        const char* what;
        fptrStrokePut8 fn;
        int32_t x, y;
        int want;  // the coverage that reaches strokeValuePut8; -1: nothing
    } cases8[] = {
        {"plain", put8Plain, 9, 9, 200},
        {"mask", put8Mask, 2, 2, 100},
        {"mask stops", put8Mask, 9, 9, -1},
        {"tone", put8Tone, 9, 9, 100},
        {"tone stops", put8Tone, 9, 5, -1},
        {"mask then tone", put8MaskTone, 2, 2, 50},
        {"mask, tone stops", put8MaskTone, 3, 5, -1},
    };
    for (const auto& c : cases8) {
        uint8_t px = 7;
        c.fn(&px, c.x, c.y, 255, 200);
        EXPECT_EQ(int(px), c.want < 0 ? 7 : c.want) << c.what;
    }
}

// The delete routine: the colour goes in at the selection's weight m, then the alpha left by
// the put becomes A' x (255 - m) div 255, or stays 0 where the pixel was transparent.
TEST_F(StrokeChainTest, TheSelectDeleteTakesTheAlphaAwayByTheSelectionsWeight) {
    makeDocument(true);
    restoreStrokePutTarget(target());
    strokeMaskData = doc->getActiveMaskData();
    ASSERT_NE(strokeMaskData, nullptr);
    strokeMaskOffset = {1, 0};  // as above: (2, 2) weighs 128, (3, 2) 255, (0, 0) 0
    constexpr uint32_t kCol = 0x00406080;
    const struct {
        const char* what;
        fptrPixelPut4core colourPut;
        int32_t x, y;
        uint8_t alphaBefore;
        uint32_t a;
        int wantAlpha;  // -1: the pixel stays as it was
    } cases[] = {
        {"fully selected, opaque", putAlphaOver, 3, 2, 255, 255, 0},     // 255 x 0 div 255
        {"weight 128 over opaque", putAlphaOver, 2, 2, 255, 255, 127},   // 255 x 127 div 255
        {"weight 128 over transparent", putAlphaOver, 2, 2, 0, 255, 0},  // stays 0
        {"fully selected, transparent", putAlphaOver, 3, 2, 0, 255, 0},  // stays 0
        // The put raises 100 to 100 + 128 x 155 div 255 = 177; 177 x 127 div 255 = 88.
        {"weight 128 over alpha 100", putAlphaOver, 2, 2, 100, 255, 88},
        // The protected put keeps 100; 100 x 127 div 255 = 49.
        {"protected, weight 128 over 100", pixelPutBlend, 2, 2, 100, 255, 49},
        // The fill's amount 204 weighs the selection: m = 204, 255 x 51 div 255 = 51.
        {"amount 204, fully selected", putAlphaOver, 3, 2, 255, 204, 51},
        {"unselected", putAlphaOver, 0, 0, 255, 255, -1},
        {"outside the mask", putAlphaOver, -5, 0, 255, 255, -1},
    };
    for (const auto& c : cases) {
        strokeColorPut = c.colourPut;
        const sBGRA before{10, 20, 30, c.alphaBefore};
        sBGRA px = before;
        put32SelectDelete(&px, c.x, c.y, kCol, c.a);
        if (c.wantAlpha < 0) {
            EXPECT_EQ(px.word(), before.word()) << c.what;
            continue;
        }
        // The colour as the colour put leaves it at the weight.
        sBGRA want = before;
        c.colourPut(&want, kCol, mulTable[c.a][strokeMaskData->maskTC->getColor(c.x + 1, c.y)]);
        want.A = uint8_t(c.wantAlpha);
        EXPECT_EQ(px.word(), want.word()) << c.what;
    }
}

// A stroke screened by the tone manager itself: the set-up installs the tone puts for a pen
// that uses tones, and the pattern (0 at even columns, 255 at odd ones) decides per pixel.
TEST_F(StrokeChainTest, TheToneManagerScreensTheStrokesPixels) {
    makeDocument(false);
    CToneMngr tones;
    TChannel pattern(2, 1);
    *pattern.seek(1, 0) = 255;
    ASSERT_EQ(tones.appendPattern(pattern, 100, nullptr), 0);
    tones.setCurPat(0);
    window.tone = &tones;
    TStroke s(2);
    s.m_bUseTone = true;
    setupStrokePixelFuncs(s, target());
    ASSERT_EQ(strokePut32, put32Tone);
    strokeToneMngr = &tones;
    strokeColorPut = recordPut;
    strokeValuePut8 = record8;
    constexpr uint32_t kCol = 0x11223344;
    for (int32_t x = 0; x < 4; ++x) {
        sBGRA px{1, 2, 3, 4};
        strokePut32(&px, x, 0, kCol, 200);
        sBGRA want = sBGRA::fromWord(kCol);
        want.A = 200;
        EXPECT_EQ(px.word(), x % 2 == 1 ? want.word() : (sBGRA{1, 2, 3, 4}).word()) << x;
        uint8_t cov = 7;
        strokePut8(&cov, x, 0, 255, 200);
        EXPECT_EQ(int(cov), x % 2 == 1 ? 200 : 7) << x;
    }
}

TEST_F(StrokeChainTest, SetupChoosesThePutsByToneGradationAndMask) {
    const struct {
        bool tone, grad, mask;
        fptrStrokePut8 p8;
        fptrStrokePut32 p32;
    } cases[] = {
        {false, false, false, put8Plain, put32Plain},
        {false, false, true, put8Mask, put32Mask},
        {false, true, false, put8Plain, put32Grad},
        {false, true, true, put8Mask, put32MaskGrad},
        {true, false, false, put8Tone, put32Tone},
        {true, false, true, put8MaskTone, put32MaskTone},
        {true, true, false, put8Tone, put32ToneGrad},
        {true, true, true, put8MaskTone, put32MaskToneGrad},
    };
    for (const auto& c : cases) {
        const std::string what =
            std::string(c.tone ? "tone " : "") + (c.grad ? "grad " : "") + (c.mask ? "mask" : "");
        makeDocument(c.mask);
        TStroke s(2);
        s.m_bUseTone = c.tone;
        s.m_bUseGradation = c.grad;
        strokeValuePut8 = record8;  // not changed by the set-up
        setupStrokePixelFuncs(s, target());
        EXPECT_EQ(strokePut8, c.p8) << what;
        EXPECT_EQ(strokePut32, c.p32) << what;
        EXPECT_EQ(strokeValuePut8, &record8) << what;
        EXPECT_EQ(strokeColorPut, &putAlphaOver) << what;
        EXPECT_EQ(channelExPut(), &strokeChannelExPut) << what;
        EXPECT_EQ(tmtcExPut(), &strokeTMTCExPut) << what;
        EXPECT_EQ(strokeToneMngr, &tone) << what;
        if (c.mask) {
            EXPECT_EQ(strokeMaskData, doc->getActiveMaskData());
            // The mask's view position minus the layer's: (5, 3) - (2, 1).
            EXPECT_EQ(strokeMaskOffset.X, 3);
            EXPECT_EQ(strokeMaskOffset.Y, 2);
        }
        s.m_bProtectMask = true;
        setupStrokePixelFuncs(s, target());
        EXPECT_EQ(strokeColorPut, &pixelPutBlend) << what;
        setupStrokePixelFuncs(s, {});
        EXPECT_EQ(strokeMaskData, nullptr);
        EXPECT_EQ(strokeToneMngr, nullptr);
    }
}

TEST_F(StrokeChainTest, MasksAreSkippedWhileTheDocumentDisablesThem) {
    makeDocument(true);
    doc->setEnbMask(false);
    restoreStrokePutTarget(target());
    EXPECT_EQ(strokeMaskData, nullptr);
    TStroke s(2);
    setupStrokePixelFuncs(s, target());
    EXPECT_EQ(strokePut32, &put32Plain);
}

TEST_F(StrokeChainTest, ALockKeepsTheRoutinesButRefreshesTheContext) {
    makeDocument(true);
    TStroke s(2);
    s.m_bUseTone = true;
    s.m_abMap = ABMAP_CIRCLE;
    strokePut32 = put32Plain;
    strokeColorPut = pixelPutBlend;
    pixelFuncsLocked = true;
    restoreStrokePutTarget(target());
    strokeMaskData = nullptr;
    setupStrokePixelFuncs(s, target());
    EXPECT_EQ(strokePut32, &put32Plain);
    EXPECT_EQ(strokeColorPut, &pixelPutBlend);
    EXPECT_EQ(strokeMaskData, doc->getActiveMaskData());
    EXPECT_EQ(currentAirMap, ABMAP_CIRCLE);
    EXPECT_EQ(airBrushProfile[1], 16711678u);
}

TEST_F(StrokeChainTest, SetAirMapRebuildsOnlyOnAChangeOrWhenForced) {
    TStroke s(2);
    setAirMap(nullptr, ABMAP_FLAT90, false);
    EXPECT_EQ(currentAirMap, ABMAP_FLAT90);
    EXPECT_EQ(airBrushProfile[2046], 82324u);
    airBrushProfile[5] = 7;
    setAirMap(&s, ABMAP_FLAT90, false);  // the kind held: no rebuild, the stroke still set
    EXPECT_EQ(airBrushProfile[5], 7u);
    EXPECT_EQ(s.m_abMap, ABMAP_FLAT90);
    setAirMap(&s, ABMAP_FLAT90, true);
    EXPECT_EQ(airBrushProfile[5], kFull);
}

TEST_F(StrokeChainTest, PrepareTakesTheLayersMaskProtection) {
    makeDocument(false);
    doc->getLayerData(0)->maskProtected = true;
    TStroke s(2);
    prepareStrokePixelFuncs(s, target());
    EXPECT_TRUE(s.m_bProtectMask);
    EXPECT_EQ(strokeColorPut, &pixelPutBlend);
    doc->getLayerData(0)->maskProtected = false;
    prepareStrokePixelFuncs(s, target());
    EXPECT_FALSE(s.m_bProtectMask);
    EXPECT_EQ(strokeColorPut, &putAlphaOver);
    prepareStrokePixelFuncs(s, {});
    EXPECT_EQ(strokeColorPut, &putAlphaOver);
}

// The pen state's switches in mid-stroke set the routines up again for the target the chain
// kept from the set-up, not for none.
TEST_F(StrokeChainTest, ThePenStatesSwitchesWorkForTheKeptTarget) {
    makeDocument(true);
    TStroke s(2);
    prepareStrokePixelFuncs(s, target());
    EXPECT_EQ(keptStrokePutTarget(), target());
    EXPECT_EQ(strokePut32, &put32Mask);
    EXPECT_TRUE(s.switchScreenTone(true, true));
    EXPECT_EQ(strokePut32, &put32MaskTone);
    EXPECT_EQ(strokeToneMngr, &tone);
    EXPECT_EQ(strokeMaskData, doc->getActiveMaskData());
    // The document goes: the chain keeps no target of it.
    doc.reset();
    EXPECT_EQ(keptStrokePutTarget(), SStrokePutTarget{});
    EXPECT_EQ(strokeMaskData, nullptr);
}

TEST_F(StrokeChainTest, ThePenStateReachesTheChainOnceInstalled) {
    TStroke s(2);
    s.m_abMap = ABMAP_PINTOP;
    initPaintGlobals(s);
    EXPECT_EQ(currentAirMap, ABMAP_PINTOP);
    EXPECT_EQ(airBrushProfile[1], 16189376u);
    EXPECT_EQ(strokeColorPut, &putAlphaOver);
    EXPECT_TRUE(s.switchScreenTone(true, true));
    EXPECT_EQ(strokePut32, &put32Tone);
    s.initPenSetting(DM_DARKEN);  // forces the circle profile, tone off again
    EXPECT_EQ(currentAirMap, ABMAP_CIRCLE);
    EXPECT_EQ(strokePut32, &put32Plain);
    // The darken and lighten strokes build the lightness curve at their begin.
    makeDocument(false);
    TMTC img(4, 4);
    s.SetDrawMode(DM_DARKEN);  // the settings leave the mode as it is
    s.InitBeginStrokeOld(*doc, 1, 1, 1, img);
    EXPECT_EQ(lightnessCurve[0], 0u);
    EXPECT_EQ(lightnessCurve[1023], 30557u);  // (1023 / 2047)^1.1 x 65536 = 30557.2
    EXPECT_EQ(lightnessCurve[2047], 65536u);
    s.SetDrawMode(DM_LIGHTEN);
    s.InitBeginStrokeOld(*doc, 1, 1, 1, img);
    EXPECT_EQ(lightnessCurve[1023], 34884u);  // (1023 / 2047)^(1 / 1.1) x 65536 = 34883.8
    // The document gives the stroke its layer's fill colour (a normal layer: white, alpha 0).
    EXPECT_EQ(s.curLayerBG.word(), 0x00FFFFFFu);
    // No drawing window: the pen's opacity counts.
    s.setOpaque(0.2f);
    EXPECT_EQ(s.OpaqueDWORD(), 51u);  // int(0.2 x 255)
}

TEST_F(StrokeChainTest, DrawingHooksStayInsideTheTarget) {
    strokePut8 = put8Plain;
    strokeValuePut8 = putMaxScaled;
    TChannel ch(4, 3);
    ch.PixelFill(0);
    const struct {
        int32_t x, y;
        bool inside;
    } cases[] = {{0, 0, true},  {3, 2, true},   {4, 0, false},
                 {0, 3, false}, {-1, 1, false}, {1, -1, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(strokeChannelExPut(&ch, c.x, c.y, 200, 255), c.inside) << c.x << "," << c.y;
        if (c.inside) {
            EXPECT_EQ(ch.getColor(c.x, c.y), 200);
        }
    }
    EXPECT_FALSE(strokeChannelExPut(nullptr, 0, 0, 200, 255));
    strokePut32 = put32Plain;
    strokeColorPut = recordPut;
    TMTC img(4, 3);
    for (const auto& c : cases) {
        EXPECT_EQ(strokeTMTCExPut(img, c.x, c.y, 0x00405060, 99), c.inside) << c.x << "," << c.y;
        if (c.inside) {
            EXPECT_EQ(img.getColor(c.x, c.y), 0x63405060u);
        }
    }
}

}  // namespace

namespace {

// The document's own answer to the pen: layer pixel (x, y) reads the mask at
// (x - 2 + 5, y - 1 + 3) = (x + 3, y + 2).
TEST_F(StrokeChainTest, ActiveMaskEffectReadsTheMaskUnderALayerPixel) {
    makeDocument(true);
    const struct {
        int32_t x, y;
        uint32_t a, want;
    } cases[] = {
        {0, 0, 200, 100},  // mask 128: mulTable[200][128]
        {1, 0, 200, 200},  // mask 255
        {1, 3, 77, 77},    // mask 255 at (4, 5)
        {2, 2, 200, 0},    // mask 0
        {-4, 0, 200, 0},   // left of the mask
        {INT32_MAX, 0, 200, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(doc->activeMaskEffect(c.x, c.y, c.a), c.want) << c.x << "," << c.y;
    // Without a mask the coverage passes unchanged.
    makeDocument(false);
    EXPECT_EQ(doc->activeMaskEffect(0, 0, 200), 200u);
}

}  // namespace
