#include "document/pen/flowimage.h"

#include <algorithm>
#include <new>

#include "document/image/blockvmtc.h"

TFlowImage::TFlowImage(IFlowDoc* paper)
    : m_paper(paper), m_image(std::make_unique<TMTC>()), m_alpha(std::make_unique<TChannel>()) {}

TFlowImage::~TFlowImage() = default;

bool TFlowImage::makeImages(int32_t w, int32_t h) {
    try {
        auto image = std::make_unique<TMTC>();
        auto alpha = std::make_unique<TChannel>();
        if (!image->Resize(w, h) || !alpha->Resize(w, h)) return false;
        m_image = std::move(image);
        m_alpha = std::move(alpha);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void TFlowImage::loadLayer(int32_t idx, const CBlockVMTC& blk) {
    sPos dpos{0, 0};
    sBox box{0, 0, blk.width(), blk.height()};
    blk.bltTo(*m_image, dpos, box, 255, false);
    // Past the layer's right and bottom edges the image is white without alpha, as a new one
    // is, not what an earlier layer left there: the pens and kernels that read past the edges
    // see the same in a replay, which loads other layers before.
    const int32_t fw = m_image->m_dwWidth, fh = m_image->m_dwHeight;
    m_image->fillBox(box.w, 0, fw - box.w, fh, kEmptyColor);
    m_image->fillBox(0, box.h, box.w, fh - box.h, kEmptyColor);
    clearAlpha();
    m_layerIdx = idx;
}

bool TFlowImage::SetFlow(int32_t idx, CBlockVMTC* blk, bool force) {
    TPoint layerPos;
    if (m_paper == nullptr || !m_paper->flowLayerPos(idx, layerPos) || blk == nullptr) return false;
    // The images take the size of the largest layer the document has now, not of one it had:
    // an image left larger (by a layer an undo took away) would make the pens and kernels that
    // read past a smaller layer's edges work otherwise than in a replay.
    sSize most{0, 0};
    m_paper->getMaxSize(most);
    const int32_t w = std::max(most.x, blk->width());
    const int32_t h = std::max(most.y, blk->height());
    bool loaded = false;
    if (m_image->m_dwWidth != w || m_image->m_dwHeight != h) {
        if (!makeImages(w, h)) return false;
        loadLayer(idx, *blk);
        loaded = true;
    } else if (force || idx != m_layerIdx || m_imageType != fitActiveLayer) {
        blk->shrinkMemory();
        loadLayer(idx, *blk);
        loaded = true;
    }
    if (loaded) m_imageType = fitActiveLayer;
    viewPos = layerPos;
    viewSize = m_paper->flowPaperSize();
    m_paper->flowLayerSet(idx);
    return loaded;
}

bool TFlowImage::changeSize(bool shrink) {
    sSize size;
    if (m_paper == nullptr || !m_paper->getMaxSize(size)) return false;
    if (!shrink) {
        size.x = std::max(size.x, m_image->m_dwWidth);
        size.y = std::max(size.y, m_image->m_dwHeight);
    }
    if (m_image->m_dwWidth == size.x && m_image->m_dwHeight == size.y) return false;
    if (!makeImages(size.x, size.y)) return false;
    m_imageType = fitEmpty;
    m_image->fillAll(kEmptyColor);
    viewPos = {0, 0};
    viewSize = m_paper->flowPaperSize();
    return true;
}

void TFlowImage::clearAlpha() {
    m_alpha->PixelFill(0);
}
