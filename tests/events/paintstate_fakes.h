/*
 * Answers reads of the painting state straight from public fields, so a test changes a field and
 * the next read sees it. Structures and images are copied out, while the current tone pattern and
 * the active pen shape are handed out as plain pointers that the test must keep alive. FakePaper
 * is the one fake that a call can change: a level switch sets its level, and that level then
 * selects which stroke parameters it gives.
 */
#pragma once

// Plain-value stand-ins for the painting engine state that the recorder reads: the pen, its
// renderers, the tone and gradient managers, the paper, the pen shape and the tone pattern.
// Every value they answer is a field a test may set.  Shared by the recorder's tests, its
// benchmark and the fuzz seed maker, so it must not depend on the test framework.

#include <cstdint>
#include <string>
#include <vector>

#include "events/eventmngr.h"

namespace rectest {

// The defaults give an opaque pen of width 4 with tone, gradient, edge and transparency control
// off, so a test sets just the fields its case is about.
class FakePen : public IEvPenState {
  public:
    uint32_t drawColor = 0x00112233, bgColor = 0x00FFFFFF;
    uint8_t drawMode = 0, airMap = 0;
    float opaque = 1.0f, width = 4.0f, penMin = 1.0f, effect = 0, env = 0, speed = 0, gamma = 1.0f,
          spacing = 0.1f;
    bool ifSize = true, ifTrans = false, ifEdge = false, useTone = false, useGrad = false;
    int32_t drawLayer = 0;
    bool drawShape = false;

    uint32_t getDrawColor() const override { return drawColor; }
    uint32_t getBgColor() const override { return bgColor; }
    uint8_t getDrawMode() const override { return drawMode; }
    float getOpaque() const override { return opaque; }
    bool getPenIfSize() const override { return ifSize; }
    bool getPenIfTrans() const override { return ifTrans; }
    bool getPenIfEdge() const override { return ifEdge; }
    float getPenWidth() const override { return width; }
    float getPenMin() const override { return penMin; }
    float getPenEffect() const override { return effect; }
    float getPenEnv() const override { return env; }
    float getPenSpeed() const override { return speed; }
    float getPenGamma() const override { return gamma; }
    float getPenSpacing() const override { return spacing; }
    uint8_t getAirMapKind() const override { return airMap; }
    bool getUseTone() const override { return useTone; }
    bool getUseGradation() const override { return useGrad; }
    int32_t getDrawLayer() const override { return drawLayer; }
    bool getDrawShape() const override { return drawShape; }
};

// Each getter overwrites the caller's whole structure with a copy, so a field changed later shows
// up only in the next read. Use one object per renderer when a test has to tell which of them was
// read.
class FakeRender : public IEvPenRender {
  public:
    SGradeMapParam map;
    SPenColor color;
    SPenParam param;
    SPenAttr attr;
    SPenRenderAttr render;

    void getGradeParam(SGradeMapParam& p) const override { p = map; }
    void getPenColor(SPenColor& p) const override { p = color; }
    void getPenParam(SPenParam& p) const override { p = param; }
    void getPenAttr(SPenAttr& a) const override { a = attr; }
    void getRenderAttr(SPenRenderAttr& a) const override { a = render; }
};

class FakeTone : public IEvToneMngr {
  public:
    // Not owned. Null, the default, means that no pattern is current.
    const IEvTonePattern* cur = nullptr;
    const IEvTonePattern* getCurPat() const override { return cur; }
};

class FakeGrad : public IEvGradMngr {
  public:
    bool has = true;  // false: there is no working gradient
    // Parentheses matter here: they ask for two copies of an enabled slot. The helper is static
    // because this initializer runs while the object is still being built.
    std::vector<sCRSlot> slots = std::vector<sCRSlot>(2, enabledSlot());
    SGradAttr attr;

    // On false both outputs keep what the caller had in them. On true the caller's vector is
    // replaced as a whole, its size included, so slots from an earlier read cannot linger.
    bool getModGrad(std::vector<sCRSlot>& s, SGradAttr& a) const override {
        if (!has) return false;
        s = slots;
        a = attr;
        return true;
    }

  private:
    static sCRSlot enabledSlot() {
        sCRSlot s;
        s.enable = 1;
        return s;
    }
};

class FakePaper : public IEvPaperState {
  public:
    // The current level, changed by switchPaintLevel as well as by the test. It starts at the same
    // level as maxLevel, so by default a switch to either pV4 or pV5 succeeds.
    ePaintLevel level = PAINT_LEVEL_pV5;
    ePaintLevel maxLevel = PAINT_LEVEL_pV5;  // switching above it fails
    int32_t layer = 0;
    int32_t mask = 0;
    uint32_t canvas = 0x00FFFFFF;
    bool visCanvas = true, visBGPat = false, enbMask = false;
    TPoint fx0, fx1;
    SGradAttr grad;
    // Not owned; null means there is no active pen shape.
    const IEvPenShapeObj* shape = nullptr;
    SStrokeParam param4, param5;        // the stroke managers of levels pV4 and pV5
    std::vector<ePaintLevel> switches;  // every level switched to

    uint32_t getCanvasColor() const override { return canvas; }
    bool getVisCanvasCol() const override { return visCanvas; }
    bool getVisBGPat() const override { return visBGPat; }
    bool getEnbMask() const override { return enbMask; }
    void getGradationFX(TPoint& p0, TPoint& p1) const override {
        p0 = fx0;
        p1 = fx1;
    }
    void getGradType(SGradAttr& a) const override { a = grad; }
    int32_t ActiveLayer() const override { return layer; }
    int32_t getActiveMaskIndex() const override { return mask; }
    const IEvPenShapeObj* GetActivePenShapeObj() const override { return shape; }
    ePaintLevel getActPaintLevel() const override { return level; }
    // The comparison needs the enumerators to rise with the level. A refused switch leaves both
    // the level and the log as they were: with maxLevel at pV4, asking for pV5 returns false and
    // getActPaintLevel still gives the old level. A switch to the level already active is logged
    // too, so switches counts calls that succeeded, not changes.
    bool switchPaintLevel(ePaintLevel l) override {
        if (l > maxLevel) return false;
        switches.push_back(l);
        level = l;
        return true;
    }
    // Follows the current level, so a caller must switch first to reach the other manager's
    // values. At a level other than pV4 and pV5 it returns false and leaves p untouched.
    bool getStrokeParam(SStrokeParam& p) const override {
        if (level == PAINT_LEVEL_pV4)
            p = param4;
        else if (level == PAINT_LEVEL_pV5)
            p = param5;
        else
            return false;
        return true;
    }
};

class FakeShape : public IEvPenShapeObj {
  public:
    bool enabled = true;
    uint8_t shapeType = 1;
    uint32_t id = 0;
    int16_t zoom = 100, zoomMin = 0, zoomMax = 0;
    SEvByteImage image;

    bool isEnabled() const override { return enabled; }
    uint8_t getShapeType() const override { return shapeType; }
    uint32_t getId() const override { return id; }
    int16_t getZoomRate() const override { return zoom; }
    int16_t getZoomMin() const override { return zoomMin; }
    int16_t getZoomMax() const override { return zoomMax; }
    // Derived from the pixels rather than kept as a flag, so it cannot disagree with getImage. The
    // size below is read from the width and height fields alone and does not depend on the pixels.
    bool hasImage() const override { return !image.pixels.empty(); }
    sSize getImageSize() const override { return {image.width, image.height}; }
    bool getImage(SEvByteImage& img) const override {
        if (image.pixels.empty()) return false;
        img = image;
        return true;
    }
};

class FakePattern : public IEvTonePattern {
  public:
    uint32_t id = 0;
    uint8_t objType = 0;
    TPoint ofs;
    int32_t zoom = 100;
    std::string name;
    bool negative = false;
    SEvByteImage image;
    SToneAttr attr;
    float d = 0;

    uint32_t getId() const override { return id; }
    uint8_t getObjType() const override { return objType; }
    TPoint getOfs() const override { return ofs; }
    int32_t getZoom() const override { return zoom; }
    std::string getName() const override { return name; }
    bool isNegative() const override { return negative; }
    // Empty pixels mean there is no image: the call fails and img keeps its old contents.
    bool getImage(SEvByteImage& img) const override {
        if (image.pixels.empty()) return false;
        img = image;
        return true;
    }
    SToneAttr getToneAttr() const override { return attr; }
    float getToneD() const override { return d; }
};

}  // namespace rectest
