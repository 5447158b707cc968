#pragma once

// The drawing target of a document window: a 32-bit image and an 8-bit alpha beside it, never
// smaller than the largest layer once a layer was loaded.  A layer is loaded into it when
// painting starts; strokes, fills and filters paint into it and the result is blended back into
// the layer.  The window owns it; the document's operations borrow it.  It reads its
// document through IFlowDoc (TPaper).

#include <cstdint>
#include <memory>

#include "base/records.h"
#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "paint/strokeflow.h"

class CBlockVMTC;

// The document a flow image loads its layers from, as the flow image reads it (`TPaper`).
class IFlowDoc {
  public:
    virtual ~IFlowDoc() = default;
    // The view position of layer idx; false, pos unchanged, for an invalid index.
    virtual bool flowLayerPos(int32_t idx, TPoint& pos) const = 0;
    // The paper's size.
    virtual sSize flowPaperSize() const = 0;
    // The largest width and the largest height over the layers' images, taken separately;
    // false, size unchanged, when there is no layer.
    virtual bool getMaxSize(sSize& size) const = 0;
    // The active stroke, when there is one, is told that it draws into layer idx.
    virtual void flowLayerSet(int32_t idx) = 0;
};

// What the flow image holds.
enum eFlowImageType : uint8_t {
    fitEmpty,        // nothing
    fitActiveLayer,  // a copy of layer m_layerIdx
    fitVramCache,    // a copy of the composed view
};

class TFlowImage final : public IStrokeFlow {
  public:
    // Empty images, no layer loaded.
    explicit TFlowImage(IFlowDoc* paper);
    ~TFlowImage() override;

    TFlowImage(const TFlowImage&) = delete;
    TFlowImage& operator=(const TFlowImage&) = delete;

    // What a new image holds, and the image past a loaded layer's edges: white, alpha 0.
    static constexpr uint32_t kEmptyColor = 0x00FFFFFFu;

    // Loads layer idx of the document, whose block image is blk.  The images take the size of
    // the document's largest layer now (when they cannot, false and nothing changes); the layer
    // is copied unless it is already loaded and force is false, the image past its edges made
    // kEmptyColor; the alpha is cleared with every copy.  True when the image was
    // (re)loaded.  Whenever blk and the layer exist, viewPos and viewSize follow the layer and
    // the paper and the active stroke is told the layer, loaded or not.
    bool SetFlow(int32_t idx, CBlockVMTC* blk, bool force);
    // Sizes both images to the largest layer (without shrink: never below their present size);
    // when that changed the size: white without alpha, alpha 0, nothing loaded, true.  False
    // when the size stays or the document has no layer.
    bool changeSize(bool shrink);
    // Every alpha byte 0.
    void clearAlpha();

    IFlowDoc* ownerPaper() const { return m_paper; }
    TMTC& Image() const { return *m_image; }
    TChannel& Alpha() const { return *m_alpha; }
    int32_t LayerIndex() const { return m_layerIdx; }
    // What the stroke managers paint into.
    TMTC& flowImage() const override { return *m_image; }
    TChannel* flowAlpha() const override { return m_alpha.get(); }
    TPoint flowViewPos() const override { return viewPos; }
    eFlowImageType ImageType() const { return m_imageType; }
    void setImageType(eFlowImageType t) { m_imageType = t; }

    // ---- fields, in declaration order ----
    IFlowDoc* m_paper = nullptr;  // not owned
    std::unique_ptr<TMTC> m_image;
    std::unique_ptr<TChannel> m_alpha;
    int32_t m_layerIdx = -1;
    eFlowImageType m_imageType = fitEmpty;
    TPoint viewPos;
    sSize viewSize;

  private:
    // Both images replaced by new ones of w x h (zero-filled); false, nothing changed, when
    // either cannot be had.
    bool makeImages(int32_t w, int32_t h);
    // The whole of blk copied to (0, 0), the alpha cleared, the layer noted.
    void loadLayer(int32_t idx, const CBlockVMTC& blk);
};
