// The view cache of a layer drag (CDrawWindowCore, shell/drawwindowcore.h): the layers below the
// dragged layer's clip parent composed once, so that each repaint of the drag copies them and
// composes only the layers from the parent up.
//
// The layers are walked as the document's own composition walks them: from the bottom, each
// layer's opacity folded with its groups' through the group table, a layer that shows nothing
// skipped together with the layers that clip to it, a clipping group built in the document's
// clipping image first.  Each put of a pixel takes the pixel below and the layer's pixel only,
// so composing the lower layers once and the upper ones over a copy gives the bytes of one whole
// composition.  A dithering layer below the parent keeps the pattern of the cache's box.

#include <algorithm>
#include <memory>

#include "document/geometry/freetransformer.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/layers/transrestore.h"
#include "document/paper.h"
#include "foundation/geometry.h"
#include "foundation/parallel.h"
#include "shell/drawwindowcore.h"

namespace {

// The merge version of the view's transparent composition.
constexpr uint32_t kViewMixVersion = 0x30003;

bool isEmpty(const sBox& b) {
    return b.w <= 0 || b.h <= 0;
}

// The parts of b outside in (a part of b, or none when hasIn is false) into out, from the top:
// the bands above and below in across the whole of b, then those left and right of in; their
// count.
int32_t bandsOutside(const sBox& b, const sBox& in, bool hasIn, sBox (&out)[4]) {
    if (!hasIn) {
        out[0] = b;
        return 1;
    }
    const sBox all[4] = {
        {b.x, b.y, b.w, in.y - b.y},
        {b.x, in.y + in.h, b.w, b.y + b.h - (in.y + in.h)},
        {b.x, in.y, in.x - b.x, in.h},
        {in.x + in.w, in.y, b.x + b.w - (in.x + in.w), in.h},
    };
    int32_t n = 0;
    for (const sBox& a : all) {
        if (!isEmpty(a)) out[n++] = a;
    }
    return n;
}

// The part in (paper pixels, inside cacheBox) of the cache image copied into the composed
// image.  On the canvas the composition keeps the composed image's alpha, so only the colour
// is copied there.
void copyCachePart(TMTC& vram, const TMTC& cache, const sBox& cacheBox, const sBox& in,
                   bool canvas) {
    const sPos from{in.x - cacheBox.x, in.y - cacheBox.y};
    if (!canvas) {
        vram.copyArea(cache, sPos{in.x, in.y}, sBox{from.X, from.Y, in.w, in.h});
        return;
    }
    parallelFor(0, in.h, rowGrain(in.w), [&](int32_t r0, int32_t r1) {
        for (int32_t r = r0; r < r1; ++r) {
            auto* d = reinterpret_cast<uint32_t*>(vram.seek(in.x, in.y + r));
            const auto* c = reinterpret_cast<const uint32_t*>(cache.seek(from.X, from.Y + r));
            for (int32_t x = 0; x < in.w; ++x) d[x] = (d[x] & 0xFF000000u) | (c[x] & 0x00FFFFFFu);
        }
    });
}

}  // namespace

void CDrawWindowCore::composeViewLayers(TMTC& dst, const sPos& org, const sBox& box, int32_t from,
                                        int32_t to, tblLyrGrpAttr& ltbl) {
    const CLayerMngr* layers = m_paper->layerMngr();
    const TMTC* clipTC = m_paper->images().clipTempTC.get();
    if (layers == nullptr || clipTC == nullptr || isEmpty(box)) return;
    const bool canvas = m_paper->getVisCanvasCol();
    const bool procNew = m_paper->isDrawProcNew();
    const sPos dp{box.x - org.X, box.y - org.Y};
    int32_t next = from;
    while (next < to) {
        const int32_t k = next;
        CLayerData* ld = layers->getLayer(k);
        const int32_t members = layers->countClipMember(k);
        const uint8_t folded = m_paper->updtGrpLyrTbl(k, ltbl);
        next = k + members + 1;
        if (folded == 0 || ld == nullptr) continue;
        // Put with its folded opacity, its own given back afterwards.
        const CTransRestore keep(*ld);
        ld->trans = folded;
        const bool clip = members > 0 && m_paper->updateClippingImage(k, box);
        const sBox lbox{box.x + ld->viewPos.X, box.y + ld->viewPos.Y, box.w, box.h};
        if (!canvas) {
            // Mixed over the transparent background.
            if (clip) {
                mixLayerImageTo(dst, *clipTC, *ld, dp, box, kViewMixVersion);
            } else {
                ld->mixToEx(dst, dp, lbox, kViewMixVersion);
            }
        } else if (clip) {
            bltLayerToTC(dst, *clipTC, dp, box, *ld, true);
        } else if (ld->imageTC == nullptr) {
            continue;
        } else if (procNew) {
            ld->imageTC->layerBltTo(dst, layerBltAttr(*ld), dp, lbox, false);
        } else {
            // The oldest blend reads the layer at the paper's box, as the document's does.
            ld->imageTC->layerOldBltTo(dst, layerBltAttr(*ld), dp, box);
        }
    }
}

void CDrawWindowCore::clearViewCache() {
    m_vramCache.idx = -1;
    m_vramCache.box = sBox{};
    m_vramCache.tc.reset();
    m_vramCache.started = false;
    m_vramCache.cached = false;
    m_vramCache.ltbl = tblLyrGrpAttr{};
    m_vramCache.layerCount = 0;
}

bool CDrawWindowCore::buildViewCache() {
    const CLayerMngr* layers = m_paper->layerMngr();
    if (layers == nullptr) {
        clearViewCache();
        return false;
    }
    const TSelectTransform* ft = m_paper->freeTransformer();
    const SViewCacheBox c =
        m_view->viewCacheBox(layers->getClipParent(m_paper->ActiveLayer()),
                             layers->getFirstVisIndex(), ft != nullptr && ft->isFreeTransform());
    if (!c.use || isEmpty(c.box)) {
        clearViewCache();
        return false;
    }
    SViewCache& vc = m_vramCache;
    vc.started = true;
    vc.cached = false;
    if (vc.tc == nullptr) vc.tc = std::make_unique<TMTC>();
    if (!vc.tc->isEnable() || vc.tc->m_dwWidth != c.box.w || vc.tc->m_dwHeight != c.box.h) {
        if (!vc.tc->Resize(c.box.w, c.box.h)) {
            clearViewCache();
            return false;
        }
    }
    vc.idx = c.idx;
    vc.box = c.box;
    vc.layerCount = layers->getLayerCount();
    vc.ltbl = tblLyrGrpAttr{};
    m_paper->fillCanvasColor(*vc.tc, sBox{0, 0, c.box.w, c.box.h});
    composeViewLayers(*vc.tc, sPos{c.box.x, c.box.y}, c.box, 0, c.idx, vc.ltbl);
    vc.cached = true;
    return true;
}

bool CDrawWindowCore::drawFromViewCache(const sBox& box) {
    const SViewCache& vc = m_vramCache;
    const CLayerMngr* layers = m_paper->layerMngr();
    TTC* vram = m_paper->viewImage();
    if (!vc.cached || vc.tc == nullptr || layers == nullptr || vram == nullptr ||
        layers->getLayerCount() != vc.layerCount)
        return false;
    sBox b = box;
    if (!clipBoxToSize(b, vram->m_dwWidth, vram->m_dwHeight)) return true;
    // The lower layers: from the cache inside it, composed afresh in the bands outside it.
    sBox in = b;
    const bool hasIn = clipBoxToBox(in, vc.box);
    if (hasIn) copyCachePart(*vram, *vc.tc, vc.box, in, m_paper->getVisCanvasCol());
    sBox bands[4];
    const int32_t n = bandsOutside(b, in, hasIn, bands);
    for (int32_t k = 0; k < n; ++k) {
        m_paper->fillCanvasColor(*vram, bands[k]);
        tblLyrGrpAttr lower{};
        composeViewLayers(*vram, sPos{0, 0}, bands[k], 0, vc.idx, lower);
    }
    // The layers from the parent up, over the whole box in one pass each.
    tblLyrGrpAttr ltbl = vc.ltbl;
    composeViewLayers(*vram, sPos{0, 0}, b, vc.idx, layers->getLayerCount(), ltbl);
    m_paper->drawOptionalImage(b);
    return true;
}

void CDrawWindowCore::UpdateAllPartWithVramCache(const sBox& box) {
    CHeadlessPaperOwner::UpdateAllPartWithVramCache(box);
    if (drawFromViewCache(box)) {
        m_paper->updateZoomCache(box);
        updateViewPart(boxToRect(box));
        return;
    }
    m_paper->UpdateVRAMPart(box, true, true);
    m_paper->UpdateView(true);
}
