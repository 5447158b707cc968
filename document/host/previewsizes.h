#pragma once

// The thumbnail sizes the document model reads from the tool palette: the edge length of a
// layer thumbnail in the palette's layer list view and the largest side of a mask thumbnail in
// its mask list view.  The palette window implements the provider and installs it; without one
// a fixed default serves (the headless render and tests).  The values are read whenever a
// thumbnail is made or resized.

#include <cstdint>

class IPreviewSizes {
  public:
    virtual ~IPreviewSizes() = default;
    // The layer list view's PreviewMax.
    virtual int32_t layerPreviewMax() const = 0;
    // The mask list view's PreviewMax.
    virtual int32_t maskPreviewMax() const = 0;
};

// A provider of two fixed values; the default one and the tests' fake.
class CFixedPreviewSizes : public IPreviewSizes {
  public:
    static constexpr int32_t kDefaultPreviewMax = 48;

    CFixedPreviewSizes() = default;
    CFixedPreviewSizes(int32_t layer, int32_t mask) : m_layer(layer), m_mask(mask) {}

    int32_t layerPreviewMax() const override { return m_layer; }
    int32_t maskPreviewMax() const override { return m_mask; }
    void setLayerPreviewMax(int32_t v) { m_layer = v; }
    void setMaskPreviewMax(int32_t v) { m_mask = v; }

  private:
    int32_t m_layer = kDefaultPreviewMax;
    int32_t m_mask = kDefaultPreviewMax;
};

// The provider in use (never nullptr).
const IPreviewSizes& previewSizes();
// Installs a provider (nullptr restores the default); returns the one installed before, or
// nullptr when that was the default.
IPreviewSizes* setPreviewSizes(IPreviewSizes* p);

// The layer list view's PreviewMax (TLayerListView.GetPreviewMax).
inline int32_t layerPreviewMax() {
    return previewSizes().layerPreviewMax();
}
// The mask list view's PreviewMax.
inline int32_t maskPreviewMax() {
    return previewSizes().maskPreviewMax();
}
