// The pasted-image packets (group 12): an image with an optional layer head and a name, pasted
// into a layer or as a new layer; codes 2 and 5 open an image, the document's bottom layer
// taking the image's size first.

#include <vector>

#include "base/bytebuffer.h"
#include "docio/eventplayer.h"
#include "docio/imagepacketread.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "foundation/tmtc.h"
#include "paint/gradobj.h"
#include "paint/penshapeobj.h"

// Plays one image packet by reading its body whole, parsing it into an image, an optional layer
// header and a name, and handing these to a paste method of the paper. The document is touched
// after the parsing has succeeded, so a malformed packet changes nothing in it. Codes 2 and 5 may
// first replace the bottom layer, then paste through the same methods as 0 and 3.
bool CEventPlayer::playImage(uint8_t code) {
    if (code > 5) return false;
    std::vector<uint8_t> body;
    if (!readPacketBody(SEventHdr{12, code}, body)) return false;
    SEvImagePacket img;
    ByteReader r(body.data(), body.size());
    if (!readImagePacket(r, img)) return false;
    body.clear();
    const SKlyHeader* head = img.hasLayerHead ? &img.layerHead : nullptr;

    TPaper& p = ownerPaper;
    TFlowImage* flow = flowImage();
    const TMTC& tc = *img.image;
    if (code == 2 || code == 5) {
        const CLayerData* ld = p.getLayerData(img.idx);
        const sSize sz = tc.size();
        if (ld != nullptr && ld->imageTC != nullptr &&
            (ld->imageTC->width() != sz.x || ld->imageTC->height() != sz.y)) {
            // The replacement is created before the old layer, then at position 1, is deleted, so
            // a failed creation returns with no layer deleted.
            if (p.CreateLayer(0, sz.x, sz.y, TLayerMode(3), 255, true) != 0) return false;
            p.layerMngr()->deleteAt(1);
        }
        if (flow != nullptr) flow->changeSize(false);
    }
    bool result = false;
    switch (code) {
        case 1:
            result = p.eventPasteNewLayerA(flow, tc, head, img.name, false);
            break;
        case 4:
            result = p.eventPasteNewLayer(flow, tc, head, img.name, false);
            break;
        case 0:
        case 2:
            result = p.eventLayerPasteA(flow, img.idx, tc, head, img.name, false);
            break;
        default:  // 3, 5
            result = p.eventLayerPaste(flow, img.idx, tc, head, img.name, false);
            break;
    }
    // Marked even when the paste fails, because codes 2 and 5 may have replaced a layer by then.
    playUpdt.include(updtRefresh);
    playUpdt.include(updtPreview);
    return result;
}
