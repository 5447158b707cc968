#include "shell/attachfile.h"

#include <algorithm>

#include "docio/clipformats.h"
#include "document/image/layermodetable.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/paper.h"
#include "events/eventmngr.h"
#include "events/layeredimagefile.h"
#include "foundation/blockimage.h"
#include "foundation/tmtc.h"
#include "shell/playbackview.h"

namespace {

// The image event that opens a document with its picture (a wide name).
constexpr uint8_t kOpenImageCode = 5;

bool isSide(int64_t v) {
    return v >= 1 && v <= CBlockImage::kMaxSide;
}

// The head a picture without clipboard attributes gets: a visible standard layer of the
// image's size, fully opaque, on the standard mode's fill colour.
SKlyHeader defaultHeader(const sSize& size) {
    SKlyHeader hdr;
    hdr.flags = 1;
    hdr.mode = LM_STD;
    hdr.trans = 255;
    hdr.imgSize = size;
    hdr.viewSize = size;
    hdr.bgCol = getLayerModeBgColor(LM_STD);
    return hdr;
}

}  // namespace

bool attachFile(TPaper& paper, TFlowImage* flow, IPlaybackView& view, platform::WindowId wnd,
                const std::string& path, const TMTC& tc, int32_t dpi, bool lyr, bool clp) {
    const sSize size = tc.size();
    if (!tc.isEnable() || !isSide(size.x) || !isSide(size.y)) return false;
    const std::string name = path.empty() ? TPaper::makeUntitledName() : path;

    SKlyHeader hdr = defaultHeader(size);
    std::string title;
    bool attrRead = lyr && getClipLayerAttr(wnd, hdr, title);
    if (!attrRead) hdr = defaultHeader(size);
    sSize paperSize = attrRead ? hdr.viewSize : size;
    sPos viewPos = attrRead ? hdr.viewPos : sPos{0, 0};

    sBox box;
    if (clp && getClipBox(wnd, box)) {
        // The copied rectangle, moved by the layer's view position, cut to the image.
        const int64_t x0 = std::max<int64_t>(int64_t(box.x) + viewPos.X, 0);
        const int64_t y0 = std::max<int64_t>(int64_t(box.y) + viewPos.Y, 0);
        const int64_t x1 = std::min<int64_t>(int64_t(box.x) + viewPos.X + box.w, size.x);
        const int64_t y1 = std::min<int64_t>(int64_t(box.y) + viewPos.Y + box.h, size.y);
        if (x1 > x0 && y1 > y0) {
            viewPos = sPos{int32_t(x0), int32_t(y0)};
            paperSize = sSize{int32_t(x1 - x0), int32_t(y1 - y0)};
            attrRead = true;
        }
    }
    // A head from the clipboard is outside input: a paper it cannot size is the image's.
    if (!isSide(paperSize.x) || !isSide(paperSize.y)) {
        paperSize = size;
        viewPos = sPos{0, 0};
    }
    hdr.viewPos = viewPos;
    hdr.viewSize = paperSize;

    if (!paper.eventEditCreate(name, flow, paperSize.x, paperSize.y, size.x, size.y, dpi, false,
                               true))
        return false;
    const int32_t idx = paper.ActiveLayer();
    CLayerData* ld = paper.getLayerData(idx);
    if (ld == nullptr) return false;
    if (paper.eventMngr() != nullptr)
        paper.eventMngr()->pushEventImage(idx, tc, attrRead ? &hdr : nullptr, attrRead ? title : "",
                                          kOpenImageCode);
    paper.bltToLayer(idx, tc, 0, 0, 255);
    paper.ResizePreview(idx);
    paper.layerMngr()->setCurIndex(idx);
    if (attrRead) TPaper::setClipLayerAttr(*ld, hdr, title);

    paper.UpdateVRAM(true, true);
    view.fitToPaper();
    paper.UpdateView(true);
    paper.PreviewRefresh(false, idx);
    view.refreshAfterEvent(false, true, true);
    view.updateCaption();
    return true;
}
