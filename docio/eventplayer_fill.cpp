// The fill packets (group 6): whole layer, rectangle, gradient, ellipse, polygon and the delete
// inside the selection, each into the layer the packet names.

#include <vector>

#include "base/bytebuffer.h"
#include "docio/eventplayer.h"
#include "docio/packetfields.h"
#include "document/paper.h"
#include "document/paperowner.h"
#include "document/pen/flowimage.h"
#include "paint/gradobj.h"
#include "paint/penshapeobj.h"

// Reads one fill packet whole, then paints through the owner paper into the layer whose index
// opens the body. The body has two shapes: code 4 carries a counted point list, the others a
// colour and two points, so the parsing branches on the code before the drawing switch does.
// Nothing is drawn until the reader has confirmed the fields. After that only the polygon's result
// can make the return value false.
bool CEventPlayer::playFill(uint8_t code) {
    if (code > 6) return false;
    std::vector<uint8_t> body;
    if (!readPacketBody(SEventHdr{6, code}, body)) return false;
    ByteReader r(body.data(), body.size());
    int32_t idx = 0;
    readEvIdx(r, idx);
    uint32_t col = 0;
    sFPos p0, p1;
    std::vector<sFPos> points;
    if (code == 4) {
        uint16_t cnt = 0;
        r.u16(cnt);
        readEvFPosList(r, cnt, points);
    } else {
        r.u32(col);
        readEvFPos(r, p0);
        readEvFPos(r, p1);
    }
    if (!r.ok()) return false;

    TFlowImage* flow = flowImage();
    ownerPaper.setFlow(flow, idx, false);
    bool result = true;
    switch (code) {
        case 0:
            ownerPaper.eventFillAll(flow, idx, col, false, false);
            break;
        case 1:
            ownerPaper.eventFillRect(flow, idx, p0, p1, false, false);
            break;
        case 2:
            if (playGradGroup) getPlayGradGroup();
            ownerPaper.eventLayerGradation(flow, idx, p0, p1, false, false);
            break;
        case 3:
        case 6:
            // Code 6 forces the flag to 1, while code 3 depends on the version: 305 gives 0, 306
            // gives 1.
            ownerPaper.eventFillEllipse(flow, idx, code == 6 || getAppVersion() > 305 ? 1 : 0, p0,
                                        p1, false);
            break;
        case 5:
            if (IPaperOwner* dw = ownerPaper.ownerDrawWindow())
                dw->doSelectDelete(idx, col, false, false);
            break;
        case 4:
            result = ownerPaper.eventFillPolygon(flow, idx, points.data(), int32_t(points.size()),
                                                 false);
            break;
    }
    // Both updates are requested even when the polygon call returned false.
    playUpdt.include(updtRefresh);
    playUpdt.include(updtPreview);
    return result;
}
