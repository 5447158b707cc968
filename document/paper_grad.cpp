/*
 * Manages the document's gradient and the shift between view and layer coordinates. Gradient
 * points given as integers or floats are both turned into 16.16 fixed point and end in one setter.
 * The type and its colour ramp come from the tool palette, or from the recorded events while a
 * recording plays. The coordinate helpers add or subtract a layer's view offset and leave the
 * point alone when the layer does not exist.
 */
#include <cstddef>
#include <span>
#include <vector>

#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "foundation/fixedpoint.h"
#include "foundation/geometry.h"
#include "paint/gradobj.h"

// ---- the recorder's gradient ----

bool TPaper::getModGrad(std::vector<sCRSlot>& slots, SGradAttr& attr) const {
    const IPaperToolPalette* tool = toolPalette();
    const CGradObj* grad = tool != nullptr ? tool->GetModGrad() : nullptr;
    // On failure neither output is touched. On success the slots are copied, so the caller's list
    // does not depend on the palette's gradient.
    if (grad == nullptr || grad->crsg == nullptr) return false;
    const std::span<const sCRSlot> ramp = grad->crsg->slots();
    slots.assign(ramp.begin(), ramp.end());
    attr = grad->attr;
    return true;
}

// ---- gradient points ----

void TPaper::setGradation(TPoint p0, TPoint p1) {
    // The shift is done on the unsigned value, so a negative coordinate keeps its 16.16 form.
    const auto fx = [](int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) << 16); };
    // A coordinate of 3 becomes 196608, and -1 becomes -65536.
    setGradationFX({fx(p0.X), fx(p0.Y)}, {fx(p1.X), fx(p1.Y)});
}

void TPaper::setGradation(sFPos p0, sFPos p1) {
    setGradationFX({floatToFix(p0.x), floatToFix(p0.y)}, {floatToFix(p1.x), floatToFix(p1.y)});
}

void TPaper::setGradationFX(TPoint p0, TPoint p1) {
    // Without a gradient object the points are dropped silently.
    if (m_selection.m_grad != nullptr) m_selection.m_grad->setPos(p0, p1);
}

// ---- gradient type and ramp ----

bool TPaper::setGradType(int32_t gt, int32_t gm, int32_t gr, int32_t rep) {
    if (m_selection.m_grad == nullptr) return false;
    // The colour group is renewed each time the type is set, so the ramp matches the source in use
    // at that moment.
    m_selection.m_grad->setGradGroup(getCurGradColorGroup());
    return m_selection.m_grad->setGradType(gt, gm, gr, rep);
}

bool TPaper::dispatchGradType() {
    const IPaperToolPalette* tool = toolPalette();
    const CGradObj* grad = tool != nullptr ? tool->GetModGrad() : nullptr;
    if (grad == nullptr) return false;
    const SGradAttr& a = grad->attr;
    return setGradType(a.gradType, a.gradMap, a.gradRep, a.gradRepCnt);
}

// Applies the values initGradAttr fills in, without asking the palette.
bool TPaper::dispatchDefaultGradType() {
    SGradAttr a;
    initGradAttr(a);
    return setGradType(a.gradType, a.gradMap, a.gradRep, a.gradRepCnt);
}

const CColorSlotGroup* TPaper::getCurGradColorGroup() {
    // During playback the ramp must come from the recording, because the palette shows the user's
    // present choice.
    if (m_ownerDW != nullptr && m_ownerDW->eventPlaying() && m_lists.eventMngr != nullptr) {
        // The group is created once and belongs to the document. The returned pointer refers to
        // that object, and the next call during playback overwrites its contents.
        if (m_selection.m_playGradGroup == nullptr)
            m_selection.m_playGradGroup = std::make_unique<CColorSlotGroup>();
        CColorSlotGroup& g = *m_selection.m_playGradGroup;
        // Clears what an earlier recorded ramp left, which matters when the new one has fewer
        // slots.
        g.reset(0);
        const std::vector<sCRSlot>& slots = m_lists.eventMngr->getCurGradGroup();
        for (size_t i = 0; i < slots.size(); ++i) {
            // The first refused slot ends the copy, and the ones before it stay.
            if (!g.setColor(static_cast<int32_t>(i), slots[i])) break;
        }
        g.refresh();
        return &g;
    }
    const IPaperToolPalette* tool = toolPalette();
    return tool != nullptr ? tool->GetSelectColorSlotGroupRef() : nullptr;
}

// ---- coordinates and layers ----

void TPaper::getLayerOfs(int32_t idx, TPoint& pos) const {
    const CLayerData* ld = getLayerData(idx);
    pos = ld != nullptr ? ld->viewPos : TPoint{};
}

void TPaper::convLayerPosToVramPos(int32_t idx, TPoint& pos) const {
    const CLayerData* ld = getLayerData(idx);
    if (ld == nullptr) return;
    // The subtraction is done in 64 bits and then clamped, so extreme coordinates stop at the
    // limit and do not wrap.
    pos.X = clampToInt32(int64_t(pos.X) - ld->viewPos.X);
    pos.Y = clampToInt32(int64_t(pos.Y) - ld->viewPos.Y);
}

// The inverse of convLayerPosToVramPos, except where a result was clamped. With a view offset of
// 20, view position 5 is layer position 25.
void TPaper::convVramPosToLayerPos(int32_t idx, TPoint& pos) const {
    const CLayerData* ld = getLayerData(idx);
    if (ld == nullptr) return;
    pos.X = clampToInt32(int64_t(pos.X) + ld->viewPos.X);
    pos.Y = clampToInt32(int64_t(pos.Y) + ld->viewPos.Y);
}

void TPaper::convVramPosToLayerPos(int32_t idx, float& x, float& y) const {
    const CLayerData* ld = getLayerData(idx);
    if (ld == nullptr) return;
    x += static_cast<float>(ld->viewPos.X);
    y += static_cast<float>(ld->viewPos.Y);
}

TLayerMode TPaper::getStrokeLM(const IPaperStroke& stroke) const {
    const CLayerData* ld = getLayerData(stroke.getDrawLayer());
    // A missing layer is treated as a standard-mode one, so callers need no check.
    return ld != nullptr ? ld->mode : LM_STD;
}
