#pragma once

// The drawing target of a document window: a 32-bit image and an 8-bit alpha beside it, never
// smaller than the largest layer once a layer was loaded.  A layer is loaded into it when
// painting starts; strokes, fills and filters paint into it and the result is blended back into
// the layer.  The window owns it; the document's operations borrow it.  It reads its
// document through IFlowDoc (TPaper).
//
// The images' memory is made when it is first read: while the flow image holds no more than
// one colour over a layer's box and kEmptyColor around it (a new size, or a layer of no
// committed block and one fill colour loaded), it only notes that, and Image, Alpha, flowImage
// or flowAlpha make and fill the images first.  So a document nobody paints in (an empty
// document, a headless render of an empty file) holds no flow image; once made, the images
// stay until the size changes.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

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
    // Whether the images' memory is made (false while only noted, see above).
    bool imagesMade() const { return !m_waiting.load(std::memory_order_acquire); }
    // True when the images are only noted and hold blk as it is now: a copy of any part of blk
    // into them would change nothing.
    bool notedHolds(const CBlockVMTC& blk) const;

    IFlowDoc* ownerPaper() const { return m_paper; }
    // The images, made first when only noted (on any thread: one makes them, the others wait).
    TMTC& Image() const {
        makeWaitingImages();
        return *m_image;
    }
    TChannel& Alpha() const {
        makeWaitingImages();
        return *m_alpha;
    }
    int32_t LayerIndex() const { return m_layerIdx; }
    // What the stroke managers paint into.
    TMTC& flowImage() const override { return Image(); }
    TChannel* flowAlpha() const override { return &Alpha(); }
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
    // The whole of blk copied to (0, 0), the alpha cleared (unless it is new, so already 0),
    // the layer noted.
    void loadLayer(int32_t idx, const CBlockVMTC& blk, bool newAlpha);
    // The size the images have, or will have when made.
    sSize heldSize() const;
    // Notes images of w x h that hold colour over (0, 0, fill) and kEmptyColor elsewhere,
    // alpha 0, and lets go of the memory of any made before (made images of w x h keep it, to
    // be filled anew when read).  False when such images could never be had (too large a
    // block).
    bool noteImages(int32_t w, int32_t h, sSize fill, uint32_t colour);
    // The noted images made and filled, when they are only noted.
    void makeWaitingImages() const {
        if (m_waiting.load(std::memory_order_acquire)) makeNotedImages();
    }
    void makeNotedImages() const;

    // What the noted images hold (while m_waiting).
    sSize m_notedSize{0, 0};
    sSize m_notedFill{0, 0};
    uint32_t m_notedColour = kEmptyColor;
    // The noted images kept the memory of made ones, whose alpha is cleared when they are made.
    bool m_notedKept = false;
    mutable std::atomic<bool> m_waiting{false};
    mutable std::mutex m_making;
};
