// The selection packets (group 10): the mask list, the figure selections, the mask switches
// and moves, the names and the transform of the selection.

#include <string>
#include <vector>

#include "base/bytebuffer.h"
#include "docio/eventplayer.h"
#include "docio/packetfields.h"
#include "document/paper.h"
#include "document/paperowner.h"
#include "paint/gradobj.h"
#include "paint/penshapeobj.h"

namespace {

// Plays the selection packets in two steps. parseSelectBody fills an SSelectBody by the layout
// that belongs to the code, and playSelect then chooses by the same code which fields go to the
// paper, or to the draw window for 25 and 26. Fields a layout does not carry keep their defaults.
// The two steps must agree, so a new code needs a layout, a case and a place in the range check at
// the top of playSelect.
int32_t low16(int32_t v) {
    return int32_t(uint32_t(v) & 0xFFFFu);
}
// The shift is done unsigned so that the sign is not dragged down: -65536 gives 65535, not -1.
int32_t high16(int32_t v) {
    return int32_t(uint32_t(v) >> 16);
}

// The fields of a selection body; which of them a code carries depends on its layout.
struct SSelectBody {
    int32_t idx = 0;
    int32_t midx = 0;
    int32_t d0 = 0;
    int32_t d1 = 0;
    eMaskAddType mat = matNew;
    sFPos pt[4];
    bool simple = false;
    std::vector<sFPos> points;
    std::string name;
    uint8_t byte6 = 0;  // the third byte of d0
};

// These bodies have nothing to parse after the two indices.
bool isPlainCode(uint8_t code) {
    return code <= 6 || code == 11 || code == 20 || code == 21;
}
// These bodies carry two 32-bit values after the indices; what they mean is decided by the case in
// playSelect.
bool isData2Code(uint8_t code) {
    return (code >= 7 && code <= 10) || code == 13 || code == 14 || code == 22 ||
           (code >= 24 && code <= 26);
}

bool parseSelectBody(uint8_t code, const std::vector<uint8_t>& body, SSelectBody& b) {
    ByteReader r(body.data(), body.size());
    if (code == 32) {
        // Results of the single reads are not looked at here or below. The parser relies on r.ok()
        // to report at the end that one of them failed.
        for (sFPos& p : b.pt) readEvFPos(r, p);
        r.boolean(b.simple);
        return r.ok();
    }
    readEvIdx(r, b.idx);
    // Name bodies hold one index and then the length, so they must branch off before the second
    // index is read; otherwise the length would be taken for it.
    if (code == 12 || code == 15) {
        uint16_t n = 0;
        r.u16(n);
        return r.ok() && readEvName(r, n, code == 15, b.name);
    }
    readEvIdx(r, b.midx);
    if (isData2Code(code)) {
        r.i32(b.d0);
        r.i32(b.d1);
        // The indices fill bytes 0 to 3 and d0 starts at 4, which puts its third byte at 6. With
        // d0 = 0x00010003, code 24 gets 3 from the low half and a set flag from this byte.
        b.byte6 = body.size() > 6 ? body[6] : 0;
    } else if (code >= 16 && code <= 19) {
        uint8_t mat = 0;
        r.u8(mat);
        r.skip(1);
        b.mat = eMaskAddType(mat);
        if (code == 18) {
            uint16_t cnt = 0;
            r.u16(cnt);
            readEvFPosList(r, cnt, b.points);
        } else {
            readEvFPos(r, b.pt[0]);
            readEvFPos(r, b.pt[1]);
        }
    } else if (!isPlainCode(code)) {
        return false;
    }
    return r.ok();
}

}  // namespace

bool CEventPlayer::playSelect(uint8_t code) {
    // Codes without a layout are turned away before the body is read.
    if (code == 23 || (code > 26 && code != 32)) return false;
    std::vector<uint8_t> body;
    if (!readPacketBody(SEventHdr{10, code}, body)) return false;
    SSelectBody b;
    if (!parseSelectBody(code, body, b)) return false;

    TPaper& p = ownerPaper;
    TFlowImage* flow = flowImage();
    IPaperOwner* dw = p.ownerDrawWindow();
    const int32_t idx = b.idx;
    const int32_t midx = b.midx;
    switch (code) {
        case 0:
            p.eventSelectInsert(flow, idx, midx, false);
            break;
        case 1:
            p.eventSelectDelete(flow, idx, false);
            break;
        case 2:
            // A mask that is not the active one is activated first, so the removal runs with it
            // active.
            if (midx != p.getActiveMaskIndex()) p.eventSelectActivate(flow, idx, midx, false);
            p.eventSelectRemove(flow, idx, midx, false);
            break;
        case 3:
            p.eventSelectInvert(flow, idx, false);
            break;
        case 4:
            p.eventSelectDuplicate(flow, idx, midx, false);
            break;
        case 5:
            p.eventSelectActivate(flow, idx, midx, false);
            break;
        case 6:
            p.eventSelectCutOutside(flow, idx, midx, false);
            break;
        case 11:
            // The same split as code 24, with its two extra arguments fixed at 0 and false.
            p.eventSelectSplitLayer(flow, idx, midx, 0, false, false);
            break;
        case 20:
            p.eventSelectAll(flow, idx, false);
            break;
        case 21:
            p.eventSelectCopyLayerMask(flow, idx, midx, false);
            break;
        case 7:
            p.eventSelectMove(flow, idx, b.d0, midx, false);
            break;
        case 8:
            p.eventMoveActiveMask(sPos{b.d0, b.d1}, false);
            break;
        case 9:
            p.eventSelectBind(flow, idx, b.d0, midx, eMaskAddType(b.d1), false);
            break;
        case 10:
            if (b.d1 != 0)
                p.eventSelectInflate2(flow, idx, midx, b.d0 != 0, false);
            else
                p.eventSelectInflate(flow, idx, midx, b.d0 != 0, false);
            break;
        case 13:
            // Codes 13 and 14 look at different halves of d1: 0x00010000 means hidden to 13 but
            // enabled to 14.
            p.eventMaskVisible(low16(b.d1) != 0, false);
            break;
        case 14:
            p.eventMaskEnable(high16(b.d1) != 0, false);
            break;
        case 22:
            p.eventSelectFromLayer(flow, idx, midx, eMaskLayerConv(b.d0), eMaskAddType(b.d1),
                                   false);
            break;
        case 24:
            p.eventSelectSplitLayer(flow, idx, midx, low16(b.d0), b.byte6 != 0, false);
            break;
        case 25:
        case 26:
            // Without a draw window the packet is passed over and still counts as played.
            if (dw != nullptr) {
                // The shape in the high half, the count in the low half.
                if (code == 25)
                    dw->selectExpand(idx, midx, false, high16(b.d0), low16(b.d0));
                else
                    dw->selectShrink(idx, midx, false, high16(b.d0), low16(b.d0));
            }
            break;
        case 16:
            p.eventSelectRect(flow, idx, b.pt[0], b.pt[1], b.mat, false);
            break;
        case 17:
        case 19:
            // Code 19 passes 1 for every version; code 17 does so only above 305, so a stream of
            // version 305 itself gets 0.
            p.eventSelectEllipse(flow, idx, code == 19 || getAppVersion() > 305 ? 1 : 0, b.pt[0],
                                 b.pt[1], b.mat, false);
            break;
        case 18:
            // Polygons and names hand back the paper's own answer, whereas the other cases report
            // true once their call is made.
            return p.eventSelectPolygon(flow, idx, b.points.data(), int32_t(b.points.size()), b.mat,
                                        false);
        case 12:
        case 15:
            // The body's first field is the mask here.
            return p.eventSelectName(flow, p.ActiveLayer(), idx, b.name, false);
        case 32:
            p.eventFreeTransform(b.pt[0], b.pt[1], b.pt[2], b.pt[3], b.simple, 32);
            playUpdt.include(updtRefresh);
            break;
        default:
            return false;
    }
    return true;
}
