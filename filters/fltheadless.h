#pragma once

// A document window for the filter engine without a window: a document and a visible
// rectangle it is given; it keeps the modified flag and notes every redraw and palette refresh
// it is asked for.

#include <cstdint>
#include <vector>

#include "base/records.h"
#include "filters/fltwindow.h"

class CHeadlessFltWindow : public IFltWindow {
  public:
    struct SRedraw {
        int32_t idx = 0;
        sRect rect;
        bool prv = false;
    };

    explicit CHeadlessFltWindow(TPaper* doc = nullptr) : m_paper(doc) {}

    TPaper* paper() const override { return m_paper; }
    sRect viewRect() const override { return view; }
    // Stores sw and answers the previous flag.
    bool setModified(bool sw) override;
    void dispatchViewFast(int32_t idx, const sRect& rect, bool prv) override;
    void UpdateNavigatorView() override;
    void UpdateLayerView() override;

    sRect view;
    bool modified = false;
    int setModifiedCalls = 0;
    std::vector<SRedraw> redraws;
    int navigatorViewCalls = 0;
    int layerViewCalls = 0;

  private:
    TPaper* m_paper = nullptr;  // not owned
};
