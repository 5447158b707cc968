#pragma once

// What the document model asks of the tool palette when a document's layers or masks change:
// refresh the layer controls and list, or the mask list.  The palette window implements it and
// installs itself; without one nothing is shown (the headless render).  Tests install the
// recording fake.

#include <cstdint>
#include <vector>

class IPaletteView {
  public:
    virtual ~IPaletteView() = default;
    // Refreshes the layer controls and the layer list.
    virtual void UpdateLayerView() = 0;
    // Shows the layer list again (item AIndex); the controls are left as they are.
    virtual void UpdateLayerView(int32_t AIndex) = 0;
    // Refreshes the mask list and enables the new and delete buttons (delete only with more
    // than one mask).
    virtual void UpdateMaskView() = 0;
    // Shows the mask list again (item AIndex; negative: the active mask).
    virtual void UpdateMaskView(int32_t AIndex) = 0;
};

// The palette in use (never nullptr; the default does nothing).
IPaletteView& paletteView();
// Installs a palette (nullptr restores the default); returns the one installed before, or
// nullptr when that was the default.
IPaletteView* setPaletteView(IPaletteView* p);

// A palette that only records the calls, in order.
class CRecordingPaletteView : public IPaletteView {
  public:
    enum ECall : uint8_t { pvLayerAll, pvLayerIndex, pvMaskAll, pvMaskIndex };
    struct SCall {
        ECall call;
        // The index of the indexed forms; 0 for the others.
        int32_t index;
    };

    void UpdateLayerView() override { calls.push_back({pvLayerAll, 0}); }
    void UpdateLayerView(int32_t AIndex) override { calls.push_back({pvLayerIndex, AIndex}); }
    void UpdateMaskView() override { calls.push_back({pvMaskAll, 0}); }
    void UpdateMaskView(int32_t AIndex) override { calls.push_back({pvMaskIndex, AIndex}); }

    std::vector<SCall> calls;
};
