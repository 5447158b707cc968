// Pasting an image as a new layer or into a layer.  A layer head that comes with the image
// (from the clipboard or from a recorded event) is outside input: its sizes and position are
// checked before they size a layer, and its blend mode goes through the layer's checked setter.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "events/layeredimagefile.h"
#include "foundation/blockimage.h"

namespace {

// The parameter is 64 bits wide so that a sum of header values can be tested before it is narrowed
// to int32_t. Zero is refused, since a layer needs at least one pixel on each side.
bool isSide(int64_t v) {
    return v >= 1 && v <= CBlockImage::kMaxSide;
}

// Unlike isSide this accepts 0: a view may sit at the corner, and an image size of 0 in a head is
// harmless because the maximum taken in pastedLayerSize overrules it.
bool isOffset(int64_t v) {
    return v >= 0 && v <= CBlockImage::kMaxSide;
}

}  // namespace

// Finds the size a new layer needs to hold the pasted image and the paper, the latter also when
// the head shifts the view. size is written only on success. Without a head, a 300 x 200 image on
// an 800 x 600 paper gives 800 x 600.
bool TPaper::pastedLayerSize(const TMTC& tc, const SKlyHeader* hdr, sSize& size) const {
    int64_t w = std::max(tc.m_dwWidth, m_canvas.m_paperSize.x);
    int64_t h = std::max(tc.m_dwHeight, m_canvas.m_paperSize.y);
    if (hdr != nullptr) {
        if (!isOffset(hdr->viewPos.X) || !isOffset(hdr->viewPos.Y)) return false;
        // Flag 0x40 makes the head's own image size count. With a paper 800 wide, an image of 300,
        // viewPos.X 100 and imgSize.x 1200 the width is max(800, 1200, 900) = 1200.
        if ((hdr->flags & 0x40) != 0) {
            if (!isOffset(hdr->imgSize.x) || !isOffset(hdr->imgSize.y)) return false;
            w = std::max<int64_t>(w, std::max<int64_t>(hdr->imgSize.x, int64_t(hdr->viewPos.X) +
                                                                           m_canvas.m_paperSize.x));
            h = std::max<int64_t>(h, std::max<int64_t>(hdr->imgSize.y, int64_t(hdr->viewPos.Y) +
                                                                           m_canvas.m_paperSize.y));
        } else {
            // Here the offset is added to the larger of image and paper, so image 1000, paper 800
            // and viewPos.X 100 give 1100.
            w += hdr->viewPos.X;
            h += hdr->viewPos.Y;
        }
    }
    // Each part may have passed its own check while the sum is still past kMaxSide, so the total
    // is tested again before the casts below.
    if (!isSide(w) || !isSide(h)) return false;
    size = sSize{int32_t(w), int32_t(h)};
    return true;
}

// Shared by both paste paths and run after the pixels are in place, so the head's view position
// takes effect only once the blit is done.
bool TPaper::setClipLayerAttr(CLayerData& ld, const SKlyHeader& hdr, const std::string& name) {
    ld.visible = (hdr.flags & 0x01) != 0;
    ld.maskProtected = (hdr.flags & 0x02) != 0;
    // A mode past the last one is taken as the last one.
    ld.setLayerMode(std::min<uint32_t>(hdr.mode, LM_MAX_NUM - 1));
    ld.trans = hdr.trans;
    ld.setGroupLevel(hdr.groupLevel);
    ld.ChangeUnderLyrClip(hdr.underLyrClip != 0);
    ld.viewPos = hdr.viewPos;
    ld.checkViewPos(true);
    // Bit 0x10 says whether the head carries dither settings, and 0x20 holds the switch itself.
    // Without 0x10 the layer keeps the dither it had.
    if ((hdr.flags & 0x10) != 0) {
        ld.ditherEnable = (hdr.flags & 0x20) != 0;
        ld.dither = hdr.dither;
    }
    // An empty name keeps the present title: the default caption set by pasteNewLayer, or the
    // title of the layer pasted into.
    if (!name.empty()) ld.title = name;
    return true;
}

bool TPaper::eventPasteNewLayer(TFlowImage* flow, const TMTC& tc, const SKlyHeader* hdr,
                                const std::string& nam, bool undo) {
    return pasteNewLayer(flow, tc, hdr, nam, false, undo);
}

bool TPaper::eventPasteNewLayerA(TFlowImage* flow, const TMTC& tc, const SKlyHeader* hdr,
                                 const std::string& nam, bool undo) {
    return pasteNewLayer(flow, tc, hdr, nam, true, undo);
}

// Refuses bad input before the layer list is touched. The ansi variant lets addLayer choose the
// place, while the other inserts directly above the active layer; the recorded event carries 1 or
// 4 to tell them apart.
bool TPaper::pasteNewLayer(TFlowImage* flow, const TMTC& tc, const SKlyHeader* hdr,
                           const std::string& nam, bool ansi, bool undo) {
    sSize size;
    if (m_lists.layerMngr == nullptr || !tc.isEnable() || !pastedLayerSize(tc, hdr, size))
        return false;
    // Read before the insertion, because both the event and the undo record name the layer that
    // was active before the paste.
    const int32_t prevActive = ActiveLayer();
    const int32_t idx = ansi ? m_lists.layerMngr->addLayer(size.x, size.y, LM_STD, false, 255, true)
                             : m_lists.layerMngr->addLayerAt(prevActive + 1, size.x, size.y, LM_STD,
                                                             false, 255, true);
    CLayerData* ld = getLayerData(idx);
    if (ld == nullptr) return false;
    m_lists.layerMngr->setDefaultCaption(idx, 1);
    // The view starts at the corner with the paper's size for the blit; a head's position replaces
    // it afterwards in setClipLayerAttr.
    ld->viewPos = sPos{0, 0};
    ld->viewSize = m_canvas.m_paperSize;
    ResizePreview(idx);
    sBox box{0, 0, tc.m_dwWidth, tc.m_dwHeight};
    sPos dpos{0, 0};
    if (flow != nullptr) flow->changeSize(false);
    bltToLayer(idx, tc, dpos, box, 255);
    if (hdr != nullptr) setClipLayerAttr(*ld, *hdr, nam);
    if (undo) {
        if (m_lists.eventMngr != nullptr)
            m_lists.eventMngr->pushEventImage(prevActive, tc, hdr, nam, ansi ? 1 : 4);
        // The layer is new, so there are no old pixels to keep: the record holds only the indexes
        // and ids of the new and the previously active layer.
        CUndoObj none;
        pushUndo(none, udcnComplexPasteLayer, idx, m_lists.layerMngr->index2id(idx), prevActive,
                 m_lists.layerMngr->index2id(prevActive));
    }
    m_lists.layerMngr->setCurIndex(idx);
    if (flow != nullptr) flow->SetFlow(idx, ld->imageTC.get(), true);
    RefreshFlow(flow, idx, false);
    markModified(true);
    UpdateVRAM(true, true);
    PreviewRefresh(false, idx, box);
    UpdateView();
    if (IPaperToolPalette* tool = toolPalette()) tool->UpdateLayerView();
    return true;
}

bool TPaper::eventLayerPaste(TFlowImage* flow, int32_t idx, const TMTC& tc, const SKlyHeader* hdr,
                             const std::string& name, bool undo) {
    return pasteIntoLayer(flow, idx, tc, hdr, name, 3, undo);
}

bool TPaper::eventLayerPasteA(TFlowImage* flow, int32_t idx, const TMTC& tc, const SKlyHeader* hdr,
                              const std::string& name, bool undo) {
    return pasteIntoLayer(flow, idx, tc, hdr, name, 0, undo);
}

// Runs the attribute, undo and refresh steps whatever the blit gives, and returns the blit's
// result. code only marks the recorded event, 3 or 0 by entry point.
bool TPaper::pasteIntoLayer(TFlowImage* flow, int32_t idx, const TMTC& tc, const SKlyHeader* hdr,
                            const std::string& name, uint8_t code, bool undo) {
    CLayerData* ld = getLayerData(idx);
    if (ld == nullptr || ld->imageTC == nullptr || !tc.isEnable()) return false;
    sBox box{0, 0, std::min(tc.m_dwWidth, ld->imageTC->width()),
             std::min(tc.m_dwHeight, ld->imageTC->height())};
    if (box.w <= 0 || box.h <= 0) return false;
    // A head changes the layer's attributes and place as well as its pixels: then the paste
    // goes into a copy of the layer, which takes the layer's place, and the record keeps the
    // layer as it was.
    std::unique_ptr<CLayerData> old;
    if (undo && hdr != nullptr) {
        // The copy is filled before it is swapped in, so a failed createLayer leaves the document
        // as it was.
        auto copy = std::make_unique<CLayerData>(ld->index, false);
        if (!copy->createLayer(*ld)) return false;
        old = m_lists.layerMngr->__replaceLayerData(idx, std::move(copy));
        if (!old) return false;
        // The earlier pointer now refers to the layer held by old, so it is fetched again;
        // otherwise the paste would alter the state kept for undo.
        ld = getLayerData(idx);
    }
    if (undo) {
        if (m_lists.eventMngr != nullptr)
            m_lists.eventMngr->pushEventImage(idx, tc, hdr, name, code);
        // Without a head only pixels inside box change, so stocking that part is enough. It must
        // happen before the blit overwrites them.
        if (hdr == nullptr) undoStockPart(idx, box, udcnImagePaste);
    }
    sPos dpos{0, 0};
    sBox b = box;
    const bool result = bltToLayer(idx, tc, dpos, b, 255);
    if (hdr != nullptr) setClipLayerAttr(*ld, *hdr, name);
    if (old) {
        CUndoObj obj;
        obj.hold(std::move(old));
        // A record that cannot be pushed leaves the old layer with obj, which frees it.
        pushUndo(obj, udcnComplexReplaceLayer, idx, ld->uniqueID, 1, 0);
    }
    markModified(true);
    UpdateVRAM(true, true);
    PreviewRefresh(false, idx, box);
    RefreshFlow(flow, idx, false);
    return result;
}
