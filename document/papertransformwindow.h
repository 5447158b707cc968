#pragma once

// The window a free transform of a document works through: the view's zoom and turn come from
// the document and its window, the transform's values go to the tool palette, and the records
// and refreshes that follow a change go to the document.

#include <array>
#include <cstdint>

#include "base/records.h"
#include "document/transformwindow.h"

class TPaper;

class CPaperTransformWindow final : public ITransformWindow {
  public:
    explicit CPaperTransformWindow(TPaper& paper) : m_paper(paper) {}

    float zoomScale() const override;
    // The difference of the two window points (0, 0) and (dx, dy) taken to the paper.
    sFPos viewDeltaToPaper(float dx, float dy) const override;
    sFPos paperToView(sFPos p) const override;
    sFPos viewToPaper(sFPos p) const override;
    // The frame drawn by the owning window (nothing without one).
    void xorLine(sPos a, sPos b, uint32_t colour) override;
    void xorRect(const sRect& r, uint32_t colour) override;
    void xorEllipse(const sRect& r, uint32_t colour) override;
    void setTransDat(float x, float y) override;
    void setTransScale(float w, float h) override;
    void setTransAngle(float degrees) override;
    void updateOptionView() override;
    // The ants shown and enabled, built for the paper.
    void updateAnts() override;
    // The active layer's box brought into the flow image and the view refreshed.
    void layerChanged(const sBox& box) override;
    // The event of code and the undo record of the active layer and the current mask.
    void recordFreeTransform(int32_t code, const std::array<sFPos, 4>& corners,
                             bool simple) override;

  private:
    TPaper& m_paper;
};
