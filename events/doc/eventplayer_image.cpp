// The pasted-image packets (group 12): an image with an optional layer head and a name, pasted
// into a layer or as a new layer; codes 2 and 5 open an image, the document's bottom layer
// taking the image's size first.

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "document/flowimage.h"
#include "document/layerdata.h"
#include "document/layermngr.h"
#include "document/paper.h"
#include "events/chunkio.h"
#include "events/doc/eventplayer.h"
#include "events/doc/packetfields.h"
#include "events/layeredimagefile.h"
#include "foundation/tmtc.h"
#include "paint/gradobj.h"
#include "paint/penshapeobj.h"

namespace {

// The bytes of the image packet's head in front of the layer head.
constexpr size_t kImageHeadBytes = 22;

struct SPlayImage {
    int32_t idx = 0;
    std::unique_ptr<TMTC> image;
    std::unique_ptr<SKlyHeader> layerHead;
    std::string name;
};

// The image packet whose whole body is body: the head, the layer head when its flag is 1 (a
// flag other than 0 and 1 fails), the name, the pad byte that makes the extension even, and
// the pixels, rows top to bottom.  The sides must be 1 to 10000, the head's pixel count must
// fit the image and be there in the body, and the image is not made larger than the pixels
// the body holds.
bool readImagePacket(const std::vector<uint8_t>& body, SPlayImage& out) {
    ByteReader r(body.data(), body.size());
    int32_t w = 0, h = 0;
    uint8_t bpp = 0, hasHead = 0;
    uint32_t follow = 0, pixelCount = 0;
    uint16_t n = 0;
    readEvIdx(r, out.idx);
    r.i32(w);
    r.i32(h);
    r.u8(bpp);
    r.u8(hasHead);
    r.u32(follow);
    r.u16(n);
    r.u32(pixelCount);
    if (!r.ok() || hasHead > 1) return false;
    if (hasHead == 1) {
        auto head = std::make_unique<SKlyHeader>();
        if (!readKlyHeader(r, *head)) return false;
        out.layerHead = std::move(head);
    }
    if (n != 0 && !readEvName(r, n, true, out.name)) return false;
    if ((r.pos() - kImageHeadBytes) % 2 != 0 && !r.skip(1)) return false;

    if (w < 1 || h < 1 || w > cChunkMaxSide || h > cChunkMaxSide) return false;
    const uint64_t rowBytes = uint64_t(w) * 4;
    const uint64_t imageBytes = rowBytes * uint64_t(h);
    if (pixelCount > imageBytes || pixelCount > r.remaining() || imageBytes > r.remaining())
        return false;
    auto tc = std::make_unique<TMTC>(w, h);
    if (!tc->isEnable()) return false;
    const std::span<const uint8_t> pixels = r.view(pixelCount);
    for (uint64_t done = 0, y = 0; done < pixelCount; ++y) {
        const uint64_t len = std::min<uint64_t>(rowBytes, pixelCount - done);
        std::memcpy(tc->seek(0, int32_t(y)), pixels.data() + done, size_t(len));
        done += len;
    }
    out.image = std::move(tc);
    return true;
}

}  // namespace

bool CEventPlayer::playImage(uint8_t code) {
    if (code > 5) return false;
    std::vector<uint8_t> body;
    if (!readPacketBody(SEventHdr{12, code}, body)) return false;
    SPlayImage img;
    if (!readImagePacket(body, img)) return false;
    body.clear();

    TPaper& p = ownerPaper;
    TFlowImage* flow = flowImage();
    const TMTC& tc = *img.image;
    if (code == 2 || code == 5) {
        const CLayerData* ld = p.getLayerData(img.idx);
        const sSize sz = tc.size();
        if (ld != nullptr && ld->imageTC != nullptr &&
            (ld->imageTC->width() != sz.x || ld->imageTC->height() != sz.y)) {
            if (p.CreateLayer(0, sz.x, sz.y, TLayerMode(3), 255, true) != 0) return false;
            p.layerMngr->deleteAt(1);
        }
        if (flow != nullptr) flow->changeSize(false);
    }
    bool result = false;
    switch (code) {
        case 1:
            result = p.eventPasteNewLayerA(flow, tc, img.layerHead.get(), img.name, false);
            break;
        case 4:
            result = p.eventPasteNewLayer(flow, tc, img.layerHead.get(), img.name, false);
            break;
        case 0:
        case 2:
            result = p.eventLayerPasteA(flow, img.idx, tc, img.layerHead.get(), img.name, false);
            break;
        default:  // 3, 5
            result = p.eventLayerPaste(flow, img.idx, tc, img.layerHead.get(), img.name, false);
            break;
    }
    playUpdt.include(updtRefresh);
    playUpdt.include(updtPreview);
    return result;
}
