#include "document/pen/flowimage.h"

#include <algorithm>
#include <new>

#include "document/image/blockvmtc.h"
#include "foundation/parallel.h"

namespace {

// True, colour set, when every pixel of blk is one fill colour: no block is committed and all
// blocks have the same bgCol.
bool uniformColour(const CBlockVMTC& blk, uint32_t& colour) {
    if (!blk.isEnable() || blk.getCommitCount() != 0) return false;
    const int32_t cols = (blk.width() + CBlockVMTC::kUnitMask) >> CBlockVMTC::kUnitShift;
    const int32_t rows = (blk.height() + CBlockVMTC::kUnitMask) >> CBlockVMTC::kUnitShift;
    if (cols <= 0 || rows <= 0 || int64_t(cols) * rows != blk.getBlockCount()) return false;
    const SBlockPack* first = blk.getBlockPack(0, 0);
    if (first == nullptr) return false;
    const uint32_t c = first->bgCol.word();
    for (int32_t by = 0; by < rows; ++by) {
        for (int32_t bx = 0; bx < cols; ++bx) {
            const SBlockPack* p = blk.getBlockPack(bx, by);
            if (p == nullptr || p->commit || p->bgCol.word() != c) return false;
        }
    }
    colour = c;
    return true;
}

}  // namespace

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
        m_waiting.store(false, std::memory_order_release);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

sSize TFlowImage::heldSize() const {
    if (!imagesMade()) return m_notedSize;
    return sSize{m_image->m_dwWidth, m_image->m_dwHeight};
}

bool TFlowImage::noteImages(int32_t w, int32_t h, sSize fill, uint32_t colour) {
    uint64_t bytes = 0;
    if (w < 0 || h < 0 || (bytes = uint64_t(w) * uint64_t(h) * 4) > CDibCore::kMaxImageBytes)
        return false;
    // Made images of the same size keep their memory, to be filled anew when read.
    const bool keep = imagesMade() && m_image->isEnable() && m_alpha->isEnable() &&
                      m_image->m_dwWidth == w && m_image->m_dwHeight == h &&
                      m_alpha->m_dwWidth == w && m_alpha->m_dwHeight == h;
    if (!keep) {
        m_image = std::make_unique<TMTC>();
        m_alpha = std::make_unique<TChannel>();
    }
    m_notedKept = keep;
    m_notedSize = sSize{w, h};
    m_notedFill = sSize{std::min(fill.x, w), std::min(fill.y, h)};
    m_notedColour = colour;
    m_waiting.store(true, std::memory_order_release);
    return true;
}

void TFlowImage::makeNotedImages() const {
    const std::lock_guard<std::mutex> lock(m_making);
    if (!m_waiting.load(std::memory_order_relaxed)) return;
    const int32_t w = m_notedSize.x, h = m_notedSize.y;
    // New images are zero-filled, so their alpha is ready as it is; kept ones have theirs
    // cleared with the image's rows.  Images that cannot be had stay empty, as a failed resize
    // leaves them.
    if (m_image->Resize(w, h) && m_alpha->Resize(w, h) && m_image->isEnable()) {
        const sSize fill = m_notedFill;
        const uint32_t colour = m_notedColour;
        TMTC& img = *m_image;
        TChannel* const alpha = m_notedKept ? m_alpha.get() : nullptr;
        auto rows = [&](int32_t b, int32_t e) {
            if (alpha != nullptr) alpha->fillBox(0, b, w, e - b, 0);
            const int32_t filled = std::clamp(fill.y, b, e);
            if (filled > b && fill.x > 0) img.fillBoxNC(sBox{0, b, fill.x, filled - b}, colour);
            if (filled > b && fill.x < w)
                img.fillBoxNC(sBox{fill.x, b, w - fill.x, filled - b}, kEmptyColor);
            if (e > filled) img.fillBoxNC(sBox{0, filled, w, e - filled}, kEmptyColor);
        };
        // Inside a loop's body the rows are filled on this thread: a thread waiting in a
        // nested loop may run a piece of the outer one, which could ask for these images
        // while the lock is held.
        if (insideParallelBody()) {
            rows(0, h);
        } else {
            parallelFor(0, h, rowGrain(w), rows);
        }
    }
    m_waiting.store(false, std::memory_order_release);
}

void TFlowImage::loadLayer(int32_t idx, const CBlockVMTC& blk, bool newAlpha) {
    sPos dpos{0, 0};
    sBox box{0, 0, blk.width(), blk.height()};
    blk.bltTo(*m_image, dpos, box, 255, false);
    // Past the layer's right and bottom edges the image is white without alpha, as a new one
    // is, not what an earlier layer left there: the pens and kernels that read past the edges
    // see the same in a replay, which loads other layers before.
    const int32_t fw = m_image->m_dwWidth, fh = m_image->m_dwHeight;
    m_image->fillBox(box.w, 0, fw - box.w, fh, kEmptyColor);
    m_image->fillBox(0, box.h, box.w, fh - box.h, kEmptyColor);
    if (!newAlpha) clearAlpha();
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
    const sSize held = heldSize();
    bool loaded = false;
    uint32_t colour = 0;
    if (held.x != w || held.y != h) {
        // A layer of one colour is only noted; any other is copied into new images.
        if (uniformColour(*blk, colour)) {
            if (!noteImages(w, h, sSize{blk->width(), blk->height()}, colour)) return false;
            m_layerIdx = idx;
        } else {
            if (!makeImages(w, h)) return false;
            loadLayer(idx, *blk, true);
        }
        loaded = true;
    } else if (force || idx != m_layerIdx || m_imageType != fitActiveLayer) {
        blk->shrinkMemory();
        if (uniformColour(*blk, colour)) {
            // Noted, made images keeping their memory: the copy goes on every core when read.
            noteImages(w, h, sSize{blk->width(), blk->height()}, colour);
            m_layerIdx = idx;
        } else if (!imagesMade()) {
            if (!makeImages(w, h)) return false;
            loadLayer(idx, *blk, true);
        } else {
            loadLayer(idx, *blk, false);
        }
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
    const sSize held = heldSize();
    if (!shrink) {
        size.x = std::max(size.x, held.x);
        size.y = std::max(size.y, held.y);
    }
    if (held.x == size.x && held.y == size.y) return false;
    // New images of kEmptyColor, noted until read.
    if (!noteImages(size.x, size.y, sSize{0, 0}, kEmptyColor)) return false;
    m_imageType = fitEmpty;
    viewPos = {0, 0};
    viewSize = m_paper->flowPaperSize();
    return true;
}

bool TFlowImage::notedHolds(const CBlockVMTC& blk) const {
    uint32_t colour = 0;
    return !imagesMade() && m_notedFill.x == blk.width() && m_notedFill.y == blk.height() &&
           uniformColour(blk, colour) && colour == m_notedColour;
}

void TFlowImage::clearAlpha() {
    // Noted images have an alpha of 0 already.
    if (imagesMade()) m_alpha->PixelFill(0);
}
