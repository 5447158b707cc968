#pragma once

// Plain-value stand-ins for the painting engine state that the recorder reads: the pen, its
// renderers, the tone and gradient managers and the paper.  Shared by the recorder's tests and
// its benchmark, so it must not depend on the test framework.

#include <cstdint>
#include <vector>

#include "events/eventmngr.h"

namespace rectest {

class FakePen : public IEvPenState {
  public:
    int32_t drawLayer = 0;
    bool drawShape = false;
    uint32_t getDrawColor() const override { return 0x00112233; }
    uint32_t getBgColor() const override { return 0x00FFFFFF; }
    uint8_t getDrawMode() const override { return 0; }
    float getOpaque() const override { return 1.0f; }
    bool getPenIfSize() const override { return true; }
    bool getPenIfTrans() const override { return false; }
    bool getPenIfEdge() const override { return false; }
    float getPenWidth() const override { return 4.0f; }
    float getPenMin() const override { return 1.0f; }
    float getPenEffect() const override { return 0; }
    float getPenEnv() const override { return 0; }
    float getPenSpeed() const override { return 0; }
    float getPenGamma() const override { return 1.0f; }
    float getPenSpacing() const override { return 0.1f; }
    uint8_t getAirMapKind() const override { return 0; }
    bool getUseTone() const override { return false; }
    bool getUseGradation() const override { return false; }
    int32_t getDrawLayer() const override { return drawLayer; }
    bool getDrawShape() const override { return drawShape; }
};

class FakeRender : public IEvPenRender {
  public:
    void getGradeParam(SGradeMapParam& p) const override { p = SGradeMapParam{}; }
    void getPenColor(SPenColor& p) const override { p = SPenColor{}; }
    void getPenParam(SPenParam& p) const override { p = SPenParam{}; }
    void getPenAttr(SPenAttr& a) const override { a = SPenAttr{}; }
    void getRenderAttr(SPenRenderAttr& a) const override { a = SPenRenderAttr{}; }
};

class FakeTone : public IEvToneMngr {
  public:
    const IEvTonePattern* getCurPat() const override { return nullptr; }
};

class FakeGrad : public IEvGradMngr {
  public:
    bool getModGrad(std::vector<sCRSlot>& slots, SGradAttr& attr) const override {
        sCRSlot s;
        s.enable = 1;
        slots.assign(2, s);
        attr = SGradAttr{};
        return true;
    }
};

class FakePaper : public IEvPaperState {
  public:
    ePaintLevel level = PAINT_LEVEL_pV5;
    int32_t layer = 0;
    int32_t mask = 0;
    uint32_t canvas = 0x00FFFFFF;
    uint32_t getCanvasColor() const override { return canvas; }
    bool getVisCanvasCol() const override { return true; }
    bool getVisBGPat() const override { return false; }
    bool getEnbMask() const override { return false; }
    void getGradationFX(TPoint& p0, TPoint& p1) const override {
        p0 = TPoint{};
        p1 = TPoint{};
    }
    void getGradType(SGradAttr& a) const override { a = SGradAttr{}; }
    int32_t ActiveLayer() const override { return layer; }
    int32_t getActiveMaskIndex() const override { return mask; }
    const IEvPenShapeObj* GetActivePenShapeObj() const override { return nullptr; }
    ePaintLevel getActPaintLevel() const override { return level; }
    bool switchPaintLevel(ePaintLevel l) override {
        level = l;
        return true;
    }
    bool getStrokeParam(SStrokeParam& p) const override {
        p = SStrokeParam{};
        return level == PAINT_LEVEL_pV4 || level == PAINT_LEVEL_pV5;
    }
};

}  // namespace rectest
