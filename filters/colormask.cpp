/*
 * Turns a list of picked colours into an 8-bit selection channel and puts that channel in place of
 * one of the document's masks. The command checks the edit gate, the layer and the filter
 * rectangle, asks the dialog for the colours, then renders under the document's guard. The flow
 * image's alpha serves as scratch space: it is zeroed, filled from a source image, handed to the
 * mask replacement and zeroed again. CColorMask borrows its source, channel and mask, and setParam
 * must come before Rendering.
 */
#include "filters/colormask.h"

#include <algorithm>
#include <memory>
#include <new>

#include "base/warningbox.h"

#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "document/paper.h"
#include "document/paperowner.h"
#include "document/pen/flowimage.h"
#include "events/eventmngr.h"
#include "filters/flt4core.h"
#include "filters/maskreplace.h"
#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "platform/cursor.h"

int32_t colorRangeWeight(int32_t d, int32_t t) {
    // A range of 0 gives t = 0; this branch avoids dividing by it and matches just the exact
    // colour.
    if (t <= 0) return d <= t ? 255 : 0;
    // Between the two limits x falls from 0.5 to 0. With range 10, t is 200: d = 200 gives 255, d
    // = 250 gives x = 0.25 and so 128, d = 300 gives 0.
    const float x = float(1.5 - double(d) / double(t));
    if (x <= 0.0f) return 0;
    if (x >= 0.5f) return 255;
    return int32_t(512.0f * x);
}

int32_t colorRangeDistance(sBGRA a, sBGRA b) {
    const int32_t db = int32_t(a.B) - b.B;
    const int32_t dg = int32_t(a.G) - b.G;
    const int32_t dr = int32_t(a.R) - b.R;
    // At most 3 x 255 x 255 = 195075, well within int32_t.
    return db * db + dg * dg + dr * dr;
}

// ---- CColorMask ----------------------------------------------------------------------------

void CColorMask::setParam(const SColorMask& param, const CBlockVMTC* src, TChannel* dest,
                          const CMaskData* mask, const TPoint& ofsPos) {
    m_mode = param.mode;
    m_src = src;
    m_dest = dest;
    m_mask = mask;
    m_mofs = ofsPos;
}

// Rendering and effectAntiAlias index the channel by source coordinates without further bounds
// checks, so both must pass this test first.
bool CColorMask::sizesFit() const {
    if (m_src == nullptr || m_dest == nullptr || !m_dest->isEnable()) return false;
    const sSize d = m_dest->FPSZ();
    return d.x >= m_src->width() && d.y >= m_src->height();
}

namespace {

// The value v after one picked colour, for a pixel of colour c with alpha a (2..255).
uint8_t applyPicked(uint8_t v, const SPicCol& pc, sBGRA c, uint32_t a) {
    const int32_t t = 2 * int32_t(pc.range) * int32_t(pc.range);
    int32_t w = colorRangeWeight(colorRangeDistance(c, pc.col), t);
    // Only partial weights are raised, more so the lower the alpha: w = 128 at a = 128 becomes 128
    // + 63 = 191. A weight of 0 stays 0, so a colour out of range is not pulled in.
    if (w > 0 && w < 255 && a < 255) w = std::min(255, w + w * int32_t(255 - a) / 255);
    if (pc.sign) return uint8_t(std::min(int32_t(v) + w, 255));
    return uint8_t(std::max(int32_t(v) - w, 0));
}

}  // namespace

bool CColorMask::Rendering(const SPicCol* pPicCol, int32_t cnt) {
    // Reset before the checks, so a refused call leaves zero counts and not those of an earlier
    // rendering.
    m_selectCnt = 0;
    m_lowCnt = 0;
    m_highCnt = 0;
    if (!sizesFit() || cnt < 0 || cnt > cColorMaskMaxColors) return false;
    if (cnt > 0 && pPicCol == nullptr) return false;
    const bool masked = ::hasMask(m_mask);
    const int32_t w = m_src->width();
    const int32_t h = m_src->height();
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = m_dest->seek(0, y);
        for (int32_t x = 0; x < w; ++x) {
            // The mask result is only compared with 0, so a partly selected pixel is still
            // rendered at full weight.
            if (masked && m_mask->effectMask(x + m_mofs.X, y + m_mofs.Y, 255) == 0) continue;
            const sBGRA c = sBGRA::fromWord(m_src->getColor(x, y));
            if (c.A <= 1) {
                ++m_lowCnt;
                continue;
            }
            // Starting from the stored byte means a second rendering adds to the first; a fresh
            // selection needs a zeroed channel.
            uint8_t v = row[x];
            // The value is clamped after each colour, so list order matters: from 0, adding 255
            // then taking 255 gives 0, while the reverse order gives 255.
            for (int32_t i = 0; i < cnt; ++i) v = applyPicked(v, pPicCol[i], c, c.A);
            row[x] = v;
            if (v > 1)
                ++m_selectCnt;
            else
                ++m_lowCnt;
            // A byte of 255 counts here and in m_selectCnt as well.
            if (v == 255) ++m_highCnt;
        }
    }
    return true;
}

bool CColorMask::effectAntiAlias() {
    if (!sizesFit()) return false;
    sRect found;
    if (!m_dest->findRect(found)) return false;
    m_dest->makeInflate(255, 128);
    const int32_t w = m_src->width();
    const int32_t h = m_src->height();
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = m_dest->seek(0, y);
        for (int32_t x = 0; x < w; ++x) {
            // After the inflate, 128 serves as the marker of the border pixels, the only ones to
            // be recomputed from the source.
            if (row[x] != 128) continue;
            const sBGRA c = sBGRA::fromWord(m_src->getColor(x, y));
            const uint32_t a = c.A;
            // The colour over white at the pixel's alpha.
            auto over = [a](uint8_t v) { return (uint32_t(v) * a + 255u * (255u - a)) / 255u; };
            // The three weights add up to 65536, so the shift by 16 keeps the range: a fully
            // transparent pixel gives exactly 255, opaque black gives 0.
            row[x] = uint8_t((over(c.R) * 19595u + over(c.G) * 38469u + over(c.B) * 7472u) >> 16);
        }
    }
    return true;
}

// ---- the command's engine part ---------------------------------------------------------------

namespace {

// The composed picture as a block image, every alpha 255.
std::unique_ptr<CBlockVMTC> composedSource(const TMTC& composed) {
    const sSize sz = composed.FPSZ();
    auto img = std::make_unique<CBlockVMTC>(sz.x, sz.y);
    // With every alpha at 255, Rendering neither skips a pixel as transparent nor raises its
    // weight.
    if (!img->isEnable() || !img->bltFrom(composed, 0, 0, 255) || !img->setAlphaAll(255))
        return nullptr;
    return img;
}

}  // namespace

bool renderColorRangeChannel(const CLayerData& ld, const TMTC& composed, TChannel& dest,
                             uint32_t& count, const SPicCol* cols, const SColorMask& head,
                             const CMaskData* mask) {
    count = 0;
    const bool masked = ::hasMask(mask);
    std::unique_ptr<CBlockVMTC> src;
    TPoint mofs;
    try {
        if (head.isVRAM) {
            src = composedSource(composed);
            if (masked) mofs = mask->viewPos;
        } else {
            // The rectangle serves only as a test for emptiness; the rendering below still walks
            // the whole layer image.
            sRect fr;
            if (!getFilterRect(ld, mask, fr) || fr.x1 <= fr.x0 || fr.y1 <= fr.y0) return false;
            src = backupLayerImage(ld);
            if (masked) mofs = {mask->viewPos.X - ld.viewPos.X, mask->viewPos.Y - ld.viewPos.Y};
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (src == nullptr) return false;
    CColorMask cm;
    // cm keeps the raw pointer, so src must stay alive until Rendering has returned.
    cm.setParam(head, src.get(), &dest, mask, mofs);
    if (!cm.Rendering(cols, head.cnt)) return false;
    count = cm.SelectCount();
    return true;
}

bool applySelColorRange(TPaper& doc, TFlowImage& flow, int32_t idx, bool record,
                        const SPicCol* cols, const SColorMask& head, int32_t midx) {
    // Resolved once here, so the mask that limits the rendering is also the one replaced.
    if (midx < 0) midx = doc.getActiveMaskIndex();
    const CLayerData* ld = doc.getLayerData(idx);
    if (ld == nullptr || !doc.viewImage()) return false;
    platform::WaitCursorScope wait;
    TChannel& alpha = flow.Alpha();
    alpha.PixelFill(0);
    doc.UpdateVRAM(false, true);
    uint32_t count = 0;
    bool result = renderColorRangeChannel(*ld, *doc.viewImage(), alpha, count, cols, head,
                                          doc.getMaskData(midx));
    if (result && count > 0)
        result = replaceMaskByChannel(doc, alpha, idx, record, cols, head, midx);
    // Comes after the replacement, which reads this channel, and runs after a failed rendering
    // too.
    alpha.PixelFill(0);
    if (doc.isVramDirty()) doc.drawOptionalImage();
    return result;
}

bool replaceMaskByChannel(TPaper& doc, const TChannel& ch, int32_t idx, bool record,
                          const SPicCol* cols, const SColorMask& head, int32_t midx) {
    // Checked again because a recorded channel can arrive here without passing through Rendering.
    if (head.cnt < 0 || head.cnt > cColorMaskMaxColors || (head.cnt > 0 && cols == nullptr))
        return false;
    if (midx < 0) midx = doc.getActiveMaskIndex();
    sPos pos;
    sSize sz;
    if (head.isVRAM) {
        if (!doc.viewImage()) return false;
        sz = doc.viewImage()->FPSZ();
    } else {
        const CLayerData* ld = doc.getLayerData(idx);
        if (ld == nullptr || !ld->imageTC) return false;
        pos = ld->viewPos;
        sz = {ld->imageTC->width(), ld->imageTC->height()};
    }
    // The callback captures the arguments by reference, so it must be run before this function
    // returns.
    return replaceMaskRecorded(doc, ch, sz, pos, idx, midx, record, [&] {
        if (doc.eventMngr())
            doc.eventMngr()->pushEventAlphaColorRange(idx, midx, head, cols, ch, matNew);
    });
}

bool execSelColorRange(TPaper& doc, TFlowImage& flow, int32_t idx,
                       const FnColorRangeDialog& dialog) {
    IPaperOwner* dw = doc.ownerDrawWindow();
    if (dw == nullptr || !dw->canAcceptEditCmd(true, false, true)) return false;
    const CLayerData* ld = doc.getLayerData(idx);
    if (ld == nullptr) return false;
    sRect fr;
    // Tested before the dialog, so no colours are asked for when nothing could be selected.
    if (!getFilterRect(*ld, doc.getActiveMaskData(), fr) || fr.x1 <= fr.x0 || fr.y1 <= fr.y0) {
        showWarningMsg(cColorRangeNoSelection);
        return false;
    }
    SColorMask head;
    const SPicCol* cols = nullptr;
    if (!dialog || !dialog(head, cols)) return false;
    return doc.guardedEdit([&] {
        return applySelColorRange(doc, flow, idx, true, cols, head, doc.getActiveMaskIndex());
    });
}
