/*
 * Keeps one process-wide palette pointer that callers reach through a reference; a do-nothing
 * object answers while none is installed, so no caller has to test for null.
 */
#include "document/host/paletteview.h"

namespace {

class CNullPaletteView : public IPaletteView {
  public:
    void UpdateLayerView() override {}
    void UpdateLayerView(int32_t) override {}
    void UpdateMaskView() override {}
    void UpdateMaskView(int32_t) override {}
};

CNullPaletteView g_nullView;
IPaletteView* g_view = nullptr;

}  // namespace

IPaletteView& paletteView() {
    return g_view != nullptr ? *g_view : g_nullView;
}

IPaletteView* setPaletteView(IPaletteView* p) {
    IPaletteView* old = g_view;
    g_view = p;
    return old;
}
