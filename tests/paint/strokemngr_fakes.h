/*
 * Records what a stroke manager does so a test can check it afterwards. The fixture builds the
 * manager on its own stroke and renderer, while a test hands over the paper and flow target
 * through reset. Each dab call passes through record(), which turns it into a RecordedDab at the
 * end of dabs, and the tests read that list. Most answers the manager asks for come from plain
 * public fields, so a test sets up a case by writing them before it draws.
 */
#pragma once

// Stand-ins for what the stroke managers drive: renderers of both levels that record every
// call, a document whose layers sit at given offsets, and a flow target.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "paint/stroke.h"
#include "paint/strokeflow.h"
#include "paint/strokepaper.h"
#include "paint/strokerender4.h"
#include "paint/strokerender5.h"

// One dab as a renderer received it.
struct RecordedDab {
    float x = 0;
    float y = 0;
    float p = 0;
    float r = 0;
    uint32_t col = 0;
    bool toAlpha = false;    // painted into the channel
    bool trans = false;      // the pen state's transparency switch during the dab
    bool shapeDirX = false;  // level 4: the real-time tip direction
    float blurR = -1;        // level 4: the radius setBlurParam got before the dab (-1: none)
    // Address of the TChannel or TMTC the dab went to, untyped so that one field serves both; it
    // is there to be compared, not read through.
    const void* target = nullptr;
};

// The x of every dab, in order.
inline std::vector<float> recordedXs(const std::vector<RecordedDab>& dabs) {
    std::vector<float> xs;
    for (const RecordedDab& d : dabs) xs.push_back(d.x);
    return xs;
}

// ASSERT_EQ leaves only this helper, so the calling test runs on after a size mismatch; it also
// keeps the loop from indexing past the end of got.
inline void expectXs(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << i;
}

// What both fake renderers share: the calls of IStrokeRender, recorded.
template <typename Base>
class FakeRenderCommon : public Base {
  public:
    TStroke* setStroke(TStroke* s) override {
        TStroke* old = stroke;
        stroke = s;
        return old;
    }
    IStrokePaper* setPaper(IStrokePaper* p) override {
        IStrokePaper* old = paper;
        paper = p;
        ++paperSets;
        return old;
    }
    void setPenShapeObj(CPenShapeObj* obj, bool map, bool prm, bool atr) override {
        shapeObjs.push_back(obj);
        (void)map;
        (void)prm;
        (void)atr;
    }
    void startRender(const TMTC& dst, float x, float y, float p) override {
        starts.push_back({x, y, p});
        // Only the address is kept, so the target must outlive any look at startTarget.
        startTarget = &dst;
    }
    void endRender() override { ++ends; }
    // Counts the call even when it answers false for want of a stroke.
    bool updatePenColor() override {
        ++colorUpdates;
        return stroke != nullptr;
    }
    bool isEnbRender1() const override { return render1; }
    void getRenderAttr(SPenRenderAttr& attr) const override { attr.renderMode = mode; }
    void getPenColor(SPenColor& col) const override { col.fgCol = fgCol; }

    RecordedDab record(const SStrokeData* locus, float r, uint32_t col, bool alpha,
                       const void* target) const {
        RecordedDab d;
        d.x = locus->x;
        d.y = locus->y;
        d.p = locus->p;
        d.r = r;
        d.col = col;
        d.toAlpha = alpha;
        // Read at the moment of the dab: the manager may switch m_penIfTrans for the dab alone,
        // and DabSetUpByRenderMode expects the pen's own value back after the stroke.
        d.trans = stroke != nullptr && stroke->m_penIfTrans;
        d.target = target;
        return d;
    }

    // The stroke and paper are borrowed, not owned; the setters hand back the previous pointer,
    // null at first.
    TStroke* stroke = nullptr;
    IStrokePaper* paper = nullptr;
    int paperSets = 0;
    std::vector<CPenShapeObj*> shapeObjs;
    std::vector<SStrokeData> starts;
    const TMTC* startTarget = nullptr;
    int ends = 0;
    int colorUpdates = 0;
    bool render1 = false;
    uint8_t mode = PRMODE_Std;
    uint32_t fgCol = 0x123456;
    std::vector<RecordedDab> dabs;
};

class FakeRender5 : public FakeRenderCommon<IStrokeRender5> {
  public:
    void render1chPen(TChannel& ch, const SStrokeData* locus, float r, uint32_t col) override {
        dabs.push_back(record(locus, r, col, true, &ch));
        // getRenderingSize is given no radius, so both dab calls must leave theirs here.
        lastR = r;
    }
    void render4chPen(TMTC& tc, const SStrokeData* locus, float r, uint32_t col) override {
        dabs.push_back(record(locus, r, col, false, &tc));
        lastR = r;
    }
    float getRadius() const override { return radius; }
    float getMinRadius() const override { return minRadius; }
    // Spacing is a plain fraction of the radius: 0.25 of radius 10 gives 2.5 pixels.
    float calcPenSpace(float r, float space) const override { return space * r; }
    // The whole-pixel half size of the last dab: ceil of its radius.
    void getRenderingSize(sSize* sz) const override {
        // A radius of 2.1 gives 3; before the first dab lastR is 0 and so is the size.
        sz->x = int32_t(std::ceil(lastR));
        sz->y = int32_t(std::ceil(lastR));
    }

    float radius = 10;
    float minRadius = 5;
    float lastR = 0;
};

class FakeRender4 : public FakeRenderCommon<IStrokeRender4> {
  public:
    bool render(TMTC& tc, const SStrokeData* locus, float r, uint32_t col) override {
        dabs.push_back(withLevel4(record(locus, r, col, false, &tc)));
        return true;
    }
    bool renderPen1(TChannel& ch, const SStrokeData* locus, float r, uint32_t col) override {
        dabs.push_back(withLevel4(record(locus, r, col, true, &ch)));
        return true;
    }
    float getPenRadius() const override { return radius; }
    // A fraction of the radius passed in, unlike level 5's fixed minRadius: 0.2 of radius 3 gives
    // 0.6.
    float getPenMinRadius(float r) const override { return minFraction * r; }
    float calcPenSpacing(float r, float spc) const override { return spc * r; }
    void calcEffectivePenSize(float r, sSize* sz) const override {
        sz->x = int32_t(std::ceil(r));
        sz->y = int32_t(std::ceil(r));
    }
    // Held until the next dab, when withLevel4 moves the radius into the record.
    void setBlurParam(float r, CBlockVMTC* img) override {
        blurR = r;
        blurImg = img;
    }
    void setShapeDirX(bool dirX) override { shapeDirX = dirX; }

    RecordedDab withLevel4(RecordedDab d) {
        d.shapeDirX = shapeDirX;
        d.blurR = blurR;
        // Used up by this dab, so a later one without its own setBlurParam call records -1.
        // shapeDirX is not cleared and holds until it is set again.
        blurR = -1;
        return d;
    }

    float radius = 10;
    float minFraction = 0.5f;
    bool shapeDirX = false;
    float blurR = -1;
    CBlockVMTC* blurImg = nullptr;
};

// A document whose layer i has its image's origin at offsets[i] (a layer pixel is the
// document pixel plus the offset).
class FakeStrokePaper : public IStrokePaper {
  public:
    uint32_t layerModeBgColor(int32_t) const override { return 0; }
    ePaintLevel getActPaintLevel() const override { return PAINT_LEVEL_pV5; }
    // Hands the value back unchanged, as if no mask covered the pixel.
    uint32_t activeMaskEffect(int32_t, int32_t, uint32_t a) const override { return a; }
    int32_t ActiveLayer() const override { return active; }
    // The highest valid index, not the count: two offsets give 1, none gives -1.
    int32_t MaxLayer() const override { return int32_t(offsets.size()) - 1; }
    void convVramPosToLayerPos(int32_t idx, TPoint& pos) const override {
        const TPoint o = offset(idx);
        pos.X += o.X;
        pos.Y += o.Y;
    }
    void convVramPosToLayerPos(int32_t idx, float& x, float& y) const override {
        const TPoint o = offset(idx);
        x += float(o.X);
        y += float(o.Y);
    }
    // Inverse of the conversions above: with offset (4, 6), layer pixel (4, 6) is document pixel
    // (0, 0).
    void convLayerPosToVramPos(int32_t idx, TPoint& pos) const override {
        const TPoint o = offset(idx);
        pos.X -= o.X;
        pos.Y -= o.Y;
    }
    bool isEventPlaying() const override { return playing; }
    CPenShapeObj* getPlayPenShapeObj() const override { return playTip; }
    int32_t getEventFileVersion() const override { return fileVersion; }

    TPoint offset(int32_t idx) const {
        // An index outside the list, such as -1, gets a zero offset, so the conversions leave the
        // position as it is.
        return idx >= 0 && idx < int32_t(offsets.size()) ? offsets[size_t(idx)] : TPoint{};
    }

    std::vector<TPoint> offsets{TPoint{0, 0}, TPoint{0, 0}};
    int32_t active = 0;
    bool playing = false;
    CPenShapeObj* playTip = nullptr;
    // Tests lower this together with playing; DabSetUpByRenderMode expects different transparency
    // switches for 34 and 33.
    int32_t fileVersion = 49;
};

class FakeStrokeFlow : public IStrokeFlow {
  public:
    FakeStrokeFlow(int32_t w, int32_t h) {
        image.Resize(w, h);
        alpha.Resize(w, h);
    }
    // The interface returns a writable image from a const method, hence the cast. Writing through
    // it is defined only while the FakeStrokeFlow itself is not a const object, as in the fixture.
    TMTC& flowImage() const override { return const_cast<TMTC&>(image); }
    TChannel* flowAlpha() const override {
        return withAlpha ? const_cast<TChannel*>(&alpha) : nullptr;
    }
    TPoint flowViewPos() const override { return viewPos; }

    TMTC image;
    TChannel alpha;
    TPoint viewPos;
    // Set to false to make flowAlpha() answer null, a target without an alpha channel.
    bool withAlpha = true;
};

// A manager of either level with its pen state, recording renderer, document and a 64 x 64
// target.
template <typename Mngr, typename Render>
class StrokeMngrFixture : public testing::Test {
  protected:
    std::vector<float> dabXs() const { return recordedXs(render.dabs); }
    // One dab, of coverage: colour 255 into the target's alpha.
    void expectOneCoverageDab() const {
        // Must be an ASSERT, since the lines below index the first dab.
        ASSERT_EQ(render.dabs.size(), 1u);
        EXPECT_TRUE(render.dabs[0].toAlpha);
        EXPECT_EQ(render.dabs[0].col, 255u);
        EXPECT_EQ(render.dabs[0].target, &flow.alpha);
    }

    // The stroke and renderer must stay declared before mngr, which takes their addresses: members
    // are built in this order and destroyed in reverse, so the manager goes first.
    TStroke stroke{2};
    Render render;
    FakeStrokePaper paper;
    FakeStrokeFlow flow{64, 64};
    Mngr mngr{&stroke, &render};
};
