#pragma once

// The filter window of a document that is played: the filters' redraws go through the
// document to its owning window, the modified flag to that window, the palette refreshes to
// the main window's tool palette.  Without an owner or a palette those parts do nothing.

#include <cstdint>

#include "base/records.h"
#include "filters/fltwindow.h"

class CPaperFltWindow final : public IFltWindow {
  public:
    explicit CPaperFltWindow(TPaper& paper) : m_paper(paper) {}

    TPaper* paper() const override { return &m_paper; }
    // The whole paper: playback has no view of its own to limit the previews to.
    sRect viewRect() const override;
    // The owner's flag; false without an owner.
    bool setModified(bool sw) override;
    void dispatchViewFast(int32_t idx, const sRect& rect, bool prv) override;
    // The palette's preview image made again.
    void UpdateNavigatorView() override;
    void UpdateLayerView() override;

  private:
    TPaper& m_paper;
};
