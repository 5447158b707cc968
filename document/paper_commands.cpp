// The commands that flip, invert or turn one layer or every layer, the one-layer replacements
// (turned by 90 degrees or by any angle, scaled) and the turn of the whole canvas.

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/warningbox.h"
#include "document/geometry/layergeometry.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/layers/layerimagecmd.h"
#include "document/masks/maskdata.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "document/undo/undolayerops.h"
#include "platform/cursor.h"

const char* const kMsgLayerCmdFailed = "Failed to execute layer command!";
const char* const kMsgRotateNoMemory = "メモリ不足により回転の実行に失敗しました！";

namespace {

// The event code of a one-layer command; 0 for a command that is not recorded.
uint8_t layerCmdCode(udCmdName cn) {
    switch (cn) {
        case udcnCmdFlipLR:
            return 32;
        case udcnCmdFlipTB:
            return 33;
        case udcnCmdRot180:
            return 34;
        case udcnCmdNot:
            return 35;
        default:
            // Zero makes eventLayerCmd skip the event, while its undo record is still stocked.
            return 0;
    }
}

// The event code of a whole-document command (the visible layers: base 16, every layer: base
// 32); 0 for a command outside the four.
uint8_t docCmdCode(udCmdName cn, uint8_t base) {
    switch (cn) {
        case udcnCmdVisFlipLR:
            return base;
        case udcnCmdVisFlipTB:
            return uint8_t(base + 1);
        case udcnCmdVisRot180:
            return uint8_t(base + 2);
        case udcnCmdVisNot:
            // With base 16 the four codes run from 16 to 19, with base 32 from 32 to 35. The
            // second range has the same numbers as layerCmdCode, but these go out through
            // pushEventGlobalCmd and those through pushEventLayerCmd.
            return uint8_t(base + 3);
        default:
            return 0;
    }
}

}  // namespace

// ---- one layer ----------------------------------------------------------------------------

bool TPaper::eventLayerCmd(TFlowImage* flow, int32_t index, udCmdName cn, bool undo) {
    // Runs the command on the layer's own image. The event and the undo are recorded only after
    // the command has succeeded, so a failed one leaves no record behind. This is also where
    // eventLayerCmdEx ends up when there is no mask to respect.
    CLayerData* ld = getLayerData(index);
    if (ld == nullptr || !ld->imageTC) return false;
    setFlow(flow, index, false);
    // The command records stock nothing: the command itself is its own undo.
    if (!doLayerImageCmd(ld, cn, *ld->imageTC, undoLayerBox(*ld))) {
        showWarningMsg(kMsgLayerCmdFailed);
        return false;
    }
    if (undo) {
        const uint8_t code = layerCmdCode(cn);
        if (code != 0 && m_lists.eventMngr)
            m_lists.eventMngr->pushEventLayerCmd(index, index, code);
        UndoStock(index, cn);
    }
    markModified(true);
    UpdateVRAM(true, true);
    PreviewRefresh(false, index, m_canvas.m_paperSize);
    RefreshFlow(flow, index, false);
    return true;
}

bool TPaper::orgEventLayerMirror(TFlowImage* flow, int32_t index, bool undo) {
    return eventLayerCmd(flow, index, udcnCmdFlipLR, undo);
}
bool TPaper::orgEventLayerUpsideDown(TFlowImage* flow, int32_t index, bool undo) {
    return eventLayerCmd(flow, index, udcnCmdFlipTB, undo);
}
bool TPaper::orgEventLayerNegaposi(TFlowImage* flow, int32_t index, bool undo) {
    return eventLayerCmd(flow, index, udcnCmdNot, undo);
}
bool TPaper::orgEventLayer180(TFlowImage* flow, int32_t index, bool undo) {
    return eventLayerCmd(flow, index, udcnCmdRot180, undo);
}

// A missing layer counts as unprotected. The callers below then pass noprt as true, and
// eventLayerCmdEx turns the missing layer down itself.
bool TPaper::isLayerMaskProtected(int32_t idx) const {
    const CLayerData* ld = getLayerData(idx);
    return ld != nullptr && ld->maskProtected;
}

bool TPaper::eventLayerFlipLR(TFlowImage* flow, int32_t idx, bool undo) {
    return eventLayerCmdEx(flow, idx, -1, udcnCmdFlipLR, !isLayerMaskProtected(idx), undo);
}
bool TPaper::eventLayerFlipTB(TFlowImage* flow, int32_t idx, bool undo) {
    return eventLayerCmdEx(flow, idx, -1, udcnCmdFlipTB, !isLayerMaskProtected(idx), undo);
}
bool TPaper::eventLayerNega(TFlowImage* flow, int32_t idx, bool undo) {
    return eventLayerCmdEx(flow, idx, -1, udcnCmdNot, !isLayerMaskProtected(idx), undo);
}
bool TPaper::eventLayerRot180(TFlowImage* flow, int32_t idx, bool undo) {
    return eventLayerCmdEx(flow, idx, -1, udcnCmdRot180, !isLayerMaskProtected(idx), undo);
}

// Applies the command inside the enabled rectangle of a mask. The flow's image is changed first
// and is then put into the layer through the mask, with noprt choosing the alpha variant of that
// put. A negative midx means the active mask.
bool TPaper::eventLayerCmdEx(TFlowImage* flow, int32_t idx, int32_t midx, udCmdName cn, bool noprt,
                             bool undo) {
    CLayerData* ld = getLayerData(idx);
    if (ld == nullptr || !ld->imageTC) return false;
    if (midx < 0) midx = getActiveMaskIndex();
    const CMaskData* md = getMaskData(midx);
    sRect er;
    // Without a mask, or with one that has no enabled rectangle, the command falls back to the
    // whole layer.
    if (!hasMask(md) || !md->getMaskEnbRect(er)) return eventLayerCmd(flow, idx, cn, undo);
    // The masked path works in the flow's image, so unlike the fallback above it cannot run
    // without a flow.
    if (flow == nullptr) return false;
    setFlow(flow, idx, false);
    // The enabled rectangle in layer coordinates.
    const sBox box{er.x0 + ld->viewPos.X, er.y0 + ld->viewPos.Y, er.x1 - er.x0, er.y1 - er.y0};
    TMTC& img = flow->Image();
    bool ok = true;
    uint8_t code = 0;
    switch (cn) {
        case udcnCmdFlipLR:
            ok = img.flipLR(box);
            code = 48;
            break;
        case udcnCmdFlipTB:
            ok = img.flipTB(box);
            code = 49;
            break;
        case udcnCmdRot180:
            ok = img.rot180(box);
            code = 50;
            break;
        case udcnCmdNot:
            // The mask value covers the low 24 bits only, so the top byte of a pixel stays as it
            // is: 0x80102030 becomes 0x80EFDFCF.
            ok = img.effectXor(box, 0xFFFFFFu);
            code = 51;
            break;
        default:
            break;
    }
    if (!ok) {
        showWarningMsg(kMsgLayerCmdFailed);
        return false;
    }
    if (undo) {
        if (code != 0 && m_lists.eventMngr)
            m_lists.eventMngr->pushEventLayerCmdEx(idx, midx, noprt ? 1u : 0u, 0, code);
        // Must come before the put below, which is the step that writes the changed pixels into
        // the layer.
        undoStockPart(idx, box, udcnImageBox);
    }
    const sPos at{box.x, box.y};
    const bool put = noprt ? putImageThroughMaskAlpha(*ld, img, at, box, md)
                           : putImageThroughMask(*ld, img, at, box, md);
    // The flow is refreshed with the rectangle in layer coordinates, while the composed picture
    // and the preview below take the same area in paper coordinates. Mixing the two shifts the
    // refreshed area by viewPos.
    const sRect lr{box.x, box.y, box.x + box.w, box.y + box.h};
    RefreshFlow(flow, idx, &lr, false);
    const sBox pbox{er.x0, er.y0, box.w, box.h};
    UpdateVRAMPart(pbox, true, true);
    PreviewRefresh(false, idx, pbox);
    markModified(true);
    return put;
}

// ---- one layer replaced ---------------------------------------------------------------------

bool TPaper::replaceLayerWith(
    TFlowImage* flow, int32_t idx, bool undo,
    const std::function<std::unique_ptr<CLayerData>(const CLayerData&)>& make,
    const std::function<void()>& record) {
    // Shared path of the rotations and scalings. The make callback builds a new layer from the old
    // one, which it sees as const, and the record callback pushes the event that belongs to the
    // command. Up to the swap the document is unchanged, so an early return needs no clean-up.
    if (!m_lists.layerMngr || !m_lists.layerMngr->chkIndex(idx)) return false;
    platform::WaitCursorScope wait;
    std::unique_ptr<CLayerData> made = make(*getLayerData(idx));
    if (!made) return false;
    // Takes the pointer by reference and runs before the swap, so the layer that enters the list
    // has already been through the fitting.
    replaceLayerFitted(m_canvas.m_paperSize, made);
    // The list takes ownership of the new layer and hands the old one back. From here on
    // getLayerData(idx) gives the new layer.
    std::unique_ptr<CLayerData> old = m_lists.layerMngr->__replaceLayerData(idx, std::move(made));
    if (!old) return false;
    if (undo) {
        // The event is pushed only once the swap has worked and only when undo is wanted, just
        // before the undo record that pairs with it.
        record();
        CUndoObj obj;
        // Ownership of the old layer goes to the undo object, so that undo can bring back its
        // exact pixels. Turning or scaling back would not restore them in general. The id pushed
        // with it is that of the new layer.
        obj.hold(std::move(old));
        // A record that cannot be pushed leaves the old layer with obj, which frees it.
        pushUndo(obj, udcnComplexReplaceLayer, idx, getLayerData(idx)->uniqueID, 1, 0);
    }
    markModified(true);
    setFlow(flow, idx, true);
    dispatchView(idx);
    return true;
}

bool TPaper::eventLayerRotate90(TFlowImage* flow, int32_t idx, bool right, bool undo) {
    return replaceLayerWith(
        flow, idx, undo,
        [&](const CLayerData& ld) { return rotateLayer90(m_canvas.m_paperSize, ld, right); },
        [&] {
            // Code 36 is the turn to the right and 37 the turn to the left.
            if (m_lists.eventMngr) m_lists.eventMngr->pushEventLayerCmd(idx, 0, right ? 36 : 37);
        });
}

// The current flag selects both the geometry function and the event code, rotateLayer2 with 40 or
// rotateLayer with 38. The two choices must agree, or the event would name a different operation
// from the one that ran.
bool TPaper::rotateLayerBy(TFlowImage* flow, int32_t idx, float deg, bool undo, bool current) {
    return replaceLayerWith(
        flow, idx, undo,
        [&](const CLayerData& ld) {
            return current ? rotateLayer2(m_canvas.m_paperSize, ld, deg)
                           : rotateLayer(m_canvas.m_paperSize, ld, deg);
        },
        [&] {
            // The event field is an unsigned 32-bit integer, so the angle goes in through LDATA. A
            // plain cast would cut 22.5 to 22 and could not carry a negative angle.
            if (m_lists.eventMngr)
                m_lists.eventMngr->pushEventLayerCmdEx(idx, 0, uint32_t(LDATA::fromFloat(deg).all),
                                                       0, current ? 40 : 38);
        });
}

bool TPaper::eventLayerRotate(TFlowImage* flow, int32_t idx, float deg, bool undo) {
    return rotateLayerBy(flow, idx, deg, undo, false);
}
bool TPaper::eventLayerRotate2(TFlowImage* flow, int32_t idx, float deg, bool undo) {
    return rotateLayerBy(flow, idx, deg, undo, true);
}

// Pairs the functions and codes as rotateLayerBy does, zoomLayer2 with 41 and zoomLayer with 39.
// The target width and height fill the two event fields.
bool TPaper::zoomLayerTo(TFlowImage* flow, int32_t idx, int32_t w, int32_t h, bool undo,
                         bool current) {
    return replaceLayerWith(
        flow, idx, undo,
        [&](const CLayerData& ld) {
            return current ? zoomLayer2(m_canvas.m_paperSize, ld, w, h)
                           : zoomLayer(m_canvas.m_paperSize, ld, w, h);
        },
        [&] {
            if (m_lists.eventMngr)
                m_lists.eventMngr->pushEventLayerCmdEx(idx, 0, uint32_t(w), uint32_t(h),
                                                       current ? 41 : 39);
        });
}

bool TPaper::eventLayerZoom(TFlowImage* flow, int32_t idx, int32_t w, int32_t h, bool undo) {
    return zoomLayerTo(flow, idx, w, h, undo, false);
}
bool TPaper::eventLayerZoom2(TFlowImage* flow, int32_t idx, int32_t w, int32_t h, bool undo) {
    return zoomLayerTo(flow, idx, w, h, undo, true);
}

// ---- several layers -------------------------------------------------------------------------

bool TPaper::runDocCmd(TFlowImage* flow, udCmdName cn, bool undo, bool visibleOnly) {
    // Serves both the visible-only and the every-layer commands. The event and the undo are pushed
    // before the first layer changes. The undo needs no pixels, since a flip, a half turn or an
    // inversion done twice gives the image back.
    if (!m_lists.layerMngr) return false;
    const int32_t n = getLayerCount();
    // The layers the command reaches, by id, so that its undo reaches these and no others.
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < n; ++i) {
        const CLayerData* ld = getLayerData(i);
        // This condition and the skip in the second loop must stay in step. If they differed, undo
        // would change layers the command had left alone, or miss some it had changed.
        if (ld != nullptr && ld->imageTC && (!visibleOnly || ld->visible))
            ids.push_back(ld->uniqueID);
    }
    if (undo) {
        const uint8_t code = docCmdCode(cn, visibleOnly ? 16 : 32);
        // An unknown command is turned down here, before anything is recorded or changed. The
        // check applies only when undo is wanted.
        if (code == 0) return false;
        if (m_lists.eventMngr) m_lists.eventMngr->pushEventGlobalCmd(code);
        pushUndoCmdLayers(getActiveLayerData(), cn, ids);
    }
    for (int32_t i = 0; i < n; ++i) {
        CLayerData* ld = getLayerData(i);
        if (ld == nullptr || !ld->imageTC || (visibleOnly && !ld->visible)) continue;
        doLayerImageCmd(ld, cn, *ld->imageTC, undoLayerBox(*ld));
        ld->updatePreview();
    }
    UpdateVRAM(true, true);
    // The loop worked on the layers' images and did not touch the flow, so the active layer is
    // activated again with it.
    EventLayerActive(flow, ActiveLayer());
    return true;
}

bool TPaper::eventVisLayerCmd(TFlowImage* flow, udCmdName cn, bool undo) {
    return runDocCmd(flow, cn, undo, true);
}
bool TPaper::eventAllLayerCmd(TFlowImage* flow, udCmdName cn, bool undo) {
    return runDocCmd(flow, cn, undo, false);
}

// The menu-style entries record undo each time and drop the result of the command.
void TPaper::EventEditMirror(TFlowImage* flow, bool all) {
    all ? eventAllLayerCmd(flow, udcnCmdVisFlipLR, true)
        : eventVisLayerCmd(flow, udcnCmdVisFlipLR, true);
}
void TPaper::EventEditUpsideDown(TFlowImage* flow, bool all) {
    all ? eventAllLayerCmd(flow, udcnCmdVisFlipTB, true)
        : eventVisLayerCmd(flow, udcnCmdVisFlipTB, true);
}
void TPaper::EventEditNegaPosi(TFlowImage* flow, bool all) {
    all ? eventAllLayerCmd(flow, udcnCmdVisNot, true) : eventVisLayerCmd(flow, udcnCmdVisNot, true);
}
void TPaper::EventEdit180(TFlowImage* flow, bool all) {
    all ? eventAllLayerCmd(flow, udcnCmdVisRot180, true)
        : eventVisLayerCmd(flow, udcnCmdVisRot180, true);
}

// ---- the canvas turned ----------------------------------------------------------------------

bool TPaper::doRot90(bool right) {
    // Turns every layer image and then the paper by 90 degrees, in two passes: the first only
    // allocates and turns, the second only swaps the results in.
    if (!m_lists.layerMngr) return false;
    const int32_t W = m_canvas.m_paperSize.x;
    const int32_t H = m_canvas.m_paperSize.y;
    const int32_t n = getLayerCount();
    // Every turned image is made before any layer changes, so that a failure leaves the
    // document as it was.
    std::vector<std::unique_ptr<CBlockVMTC>> turned;
    try {
        turned.reserve(size_t(n));
        for (int32_t i = 0; i < n; ++i) {
            const CLayerData* ld = getLayerData(i);
            if (ld == nullptr || !ld->imageTC) {
                // An empty entry keeps turned[i] lined up with layer i, and the second pass skips
                // it.
                turned.emplace_back();
                continue;
            }
            const CBlockVMTC& src = *ld->imageTC;
            // Width and height trade places, so a 300 by 200 image is turned into one of 200 by
            // 300.
            auto img = std::make_unique<CBlockVMTC>(src.height(), src.width());
            // A disabled image or a failed turn is thrown as bad_alloc, so that it shares the
            // handler with a real allocation failure.
            if (!img->isEnable() || !src.rot90(sPos{0, 0}, *img, right)) throw std::bad_alloc();
            img->shrinkMemory();
            turned.push_back(std::move(img));
        }
    } catch (const std::bad_alloc&) {
        showWarningMsg(kMsgRotateNoMemory);
        return false;
    }
    for (int32_t i = 0; i < n; ++i) {
        CLayerData* ld = getLayerData(i);
        if (ld == nullptr || !turned[size_t(i)]) continue;
        // The old width, height and view must be read before replaceImage, because the formulas
        // below are based on the image before the turn.
        const int32_t w = ld->imageTC->width();
        const int32_t h = ld->imageTC->height();
        const TPoint vp = ld->viewPos;
        const int32_t R = vp.X + ld->viewSize.x;
        const int32_t B = vp.Y + ld->viewSize.y;
        ld->replaceImage(std::move(turned[size_t(i)]));
        // Keeps the view over the same pixels. Take a 300 by 200 image with a 100 by 50 view at
        // (10,20), so R is 110 and B is 70. Turned right, the view starts at (200-70, 10), that is
        // (130,10); turned left, at (20, 300-110), that is (20,190).
        ld->viewPos = right ? TPoint{h - B, vp.X} : TPoint{vp.Y, w - R};
        ld->viewSize = sSize{H, W};
        ResizePreview(i);
        ld->updatePreview();
    }
    changePaperSize(getActiveFlow(), H, W);
    // Success is judged by the composed picture, which must exist and have the swapped paper size.
    return m_images.m_vram != nullptr && m_images.m_vram->FPSZ().x == H &&
           m_images.m_vram->FPSZ().y == W;
}

bool TPaper::EventEditRotate(TFlowImage* flow, bool right, bool undo) {
    if (!doRot90(right)) return false;
    if (undo) {
        if (m_lists.eventMngr) m_lists.eventMngr->pushEventGlobalCmd(right ? 4 : 5);
        CUndoObj self;
        // The paper itself is the undo object here. The record stores just the direction, 1 for
        // right and 0 for left, because a quarter turn is reversed by the opposite one.
        self.refer<IUndoPaper>(this);
        pushUndo(self, udcnComplexRot90All, ActiveLayer(), right ? 1 : 0, 0, 0);
    }
    UpdateVRAM(true, true);
    EventLayerActive(flow, ActiveLayer());
    return true;
}
