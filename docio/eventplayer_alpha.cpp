// The alpha-image packets (group 13): a packed coverage image put into the flow image's alpha,
// then the seed fill, seed erase, magic wand, text or colour-range selection that made it.

#include <vector>

#include "base/bytebuffer.h"
#include "docio/eventplayer.h"
#include "docio/packetfields.h"
#include "document/paper.h"
#include "document/paperowner.h"
#include "document/pen/flowimage.h"
#include "document/pen/paperpixelput.h"
#include "events/eventfltrecords.h"
#include "foundation/byteimage.h"
#include "foundation/channel.h"
#include "paint/gradobj.h"
#include "paint/penshapeobj.h"
#include "paint/stroke.h"
#include "platform/datapack.h"

namespace {

// The fields of both alpha-image bodies; the short body (codes 0, 1, 4, 16, 17, 32) has no
// offset, its size is that of the layer.
struct SAlphaBody {
    int32_t idx = 0;
    int32_t midx = 0;
    sSize sz;
    sPos ofspos;
    sPos seedpos;
    eMaskAddType mt = matNew;
    uint8_t op2 = 0;
    sBox box;
    uint32_t unpacked = 0;
    uint32_t packed = 0;
    std::span<const uint8_t> data;  // the m packed bytes (pad included)
};

bool isLongBody(uint8_t code) {
    return code == 2 || code == 3 || code == 5;
}

bool parseAlphaBody(uint8_t code, const std::vector<uint8_t>& body, SAlphaBody& b) {
    ByteReader r(body.data(), body.size());
    readEvIdx(r, b.idx);
    readEvIdx(r, b.midx);
    r.i32(b.sz.x);
    r.i32(b.sz.y);
    if (isLongBody(code)) {
        readEvPos(r, b.ofspos);
        readEvPos(r, b.seedpos);
        r.skip(8);
    } else {
        readEvPos(r, b.seedpos);
    }
    uint8_t kind = 0, mt = 0, op0 = 0;
    uint16_t op1 = 0;
    r.u8(kind);
    r.u8(mt);
    r.u8(op0);
    r.u8(b.op2);
    r.u16(op1);
    if (isLongBody(code)) r.skip(2);
    b.mt = eMaskAddType(mt);
    readEvBox(r, b.box);
    uint32_t m = 0;
    r.u32(m);
    r.u32(b.unpacked);
    r.u32(b.packed);
    b.data = r.view(m);
    return r.ok() && b.packed <= m;
}

// The coverage unpacked into an image of the box's size: the unpacked count must be the box's
// bytes, and no more than the packed bytes can give.
bool unpackCoverage(const SAlphaBody& b, SByteImage& img) {
    if (b.box.w < 1 || b.box.h < 1) return false;
    if (uint64_t(b.box.w) * uint64_t(b.box.h) != b.unpacked) return false;
    if (uint64_t(b.unpacked) > uint64_t(b.packed) * platform::kMaxUnpackRatio) return false;
    if (!allocByteImage(img, b.box.w, b.box.h)) return false;
    return platform::unpackData(b.data.data(), b.packed, img.data.get(), b.unpacked) ==
           GDLLERR_NOTHING;
}

// The colour-range data as the status record left it: the head, then its cnt picked colours,
// exactly as many as the record holds and no more than a list can.
bool parseColorRange(const std::vector<uint8_t>& data, SColorMask& mask,
                     std::vector<SPicCol>& cols) {
    ByteReader r(data.data(), data.size());
    if (!readColorMask(r, mask) || mask.cnt < 0 || mask.cnt > cColorMaskMaxColors) return false;
    if (uint64_t(mask.cnt) * cPicColBytes != r.remaining()) return false;
    cols.resize(size_t(mask.cnt));
    for (SPicCol& c : cols) readPicCol(r, c);
    return r.ok();
}

}  // namespace

bool CEventPlayer::playAlpha(uint8_t code) {
    if (!(code <= 5 || code == 16 || code == 17 || code == 32)) return false;
    std::vector<uint8_t> body;
    if (!readPacketBody(SEventHdr{13, code}, body)) return false;
    SAlphaBody b;
    SByteImage img;
    if (!parseAlphaBody(code, body, b) || !unpackCoverage(b, img)) return false;

    TPaper& p = ownerPaper;
    TFlowImage* flow = flowImage();
    if (flow == nullptr) return false;
    p.setFlow(flow, b.idx, false);
    TChannel& alpha = flow->Alpha();
    alpha.PixelFill(0);
    if (playStroke) prepareStrokePixelFuncs(*playStroke, p.strokePutTarget());
    if (!restoreChannelArea(img, alpha, b.box)) return false;
    freeByteImage(img);

    const bool anti = b.op2 != 0;
    const int32_t idx = b.idx;
    switch (code) {
        case 0:
        case 4:
            return p.__eventSeedFill_Old(flow, idx, b.seedpos, anti, code == 4, false);
        case 1:
            return p.__eventMagicWand_Old(flow, idx, b.seedpos, b.mt, anti, false);
        case 2:
        case 5:
            return p.__eventSeedFillEx(flow, idx, b.seedpos, b.ofspos, b.sz, anti, code == 5,
                                       false);
        case 3:
            return p.__eventMagicWandEx(flow, idx, b.seedpos, b.ofspos, b.sz, b.mt, anti, false);
        case 16:
        case 17: {
            IPaperOwner* dw = p.ownerDrawWindow();
            if (!playStroke || dw == nullptr) return false;
            playStroke->SetDrawLayer(p.ActiveLayer());
            dw->doFontDraw(*playStroke, &b.box, code == 17, false);
            return true;
        }
        default: {  // 32
            SColorMask mask;
            std::vector<SPicCol> cols;
            IPaperOwner* dw = p.ownerDrawWindow();
            bool result = false;
            if (dw != nullptr && !playColorRange.empty() &&
                parseColorRange(playColorRange, mask, cols))
                result = dw->replaceMaskByChannel(alpha, idx, false, cols.data(), mask, b.midx);
            playColorRange.clear();
            playColorRange.shrink_to_fit();
            alpha.PixelFill(0);
            return result;
        }
    }
}
