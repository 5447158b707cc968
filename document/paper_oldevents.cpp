// The replay of the oldest edition's event stream: one code per call of EventAnalyze, a stroke
// spread over one call per sample, and the small operations only that replay uses (rectangle
// and polygon cuts and fills through the old selection table, the straight line, the merge of
// all visible layers and the visibility flip).
//
// The stream is outside input: every record is checked against the bytes left before it is
// read, every layer index against the document's real layers, paper sides against 1..10000,
// and a record that does not hold ends the replay with nothing changed.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <span>

#include "document/image/blockvmtc.h"
#include "document/image/layermodetable.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "document/pen/flowblt12.h"
#include "document/pen/flowimage.h"
#include "events/eventpacket.h"
#include "foundation/tmtc.h"
#include "paint/stroke.h"

namespace {

constexpr int32_t kMaxPaperSide = 10000;
// The layer indexes a record of the oldest edition can name at most.
constexpr int32_t kOldMaxLayer = 23;

// A prefix is a two-byte word in front of the record's real code; EventAnalyze steps over it.
constexpr bool isPrefix(uint16_t code) {
    return code >= 768 && code <= 895;
}

constexpr bool isSideValid(int32_t v) {
    return v >= 1 && v <= kMaxPaperSide;
}

// The bytes a record needs, its code included, read from the stream at offset at (the code's
// own place) without moving it, by the stream's own table of packet sizes: a counted record
// needs its fixed head first, then head + its counted part.  2 for an unknown code, which
// ends the replay.
int64_t recordBytes(const TMyMemory& m, int32_t at, uint16_t code) {
    // Bytes left behind the code: with 10 bytes remaining and at = 2, the two bytes of the prefix
    // and the two of the code leave 6. The clamp keeps a cut-off record from giving a negative
    // span length.
    const int64_t left = std::max<int64_t>(int64_t(m.ReadRemain()) - at - 2, 0);
    // With nothing left the offset is dropped, so the pointer never passes the end of the buffer;
    // the span is then empty.
    const uint8_t* rest = m.BeginBuffer() + m.Position() + (left > 0 ? at + 2 : 0);
    const int64_t bytes = TEventPacket::PacketBytes(code, std::span(rest, size_t(left)));
    return bytes < 0 ? 2 : bytes;
}

// box cut to the w x h image; false when nothing of it is left.  Boxes come from the stream
// (up to 65535 pixels a side), so nothing is stocked or drawn outside the layer.
bool clipToImage(sBox& box, int32_t w, int32_t h) {
    const int64_t x0 = std::max<int64_t>(box.x, 0);
    const int64_t y0 = std::max<int64_t>(box.y, 0);
    // The sum is made in 64 bits so that it cannot overflow. On an image 10 wide, x = -5 and w =
    // 20 give x0 = 0 and x1 = min(15, 10) = 10, so the box becomes x = 0, w = 10.
    const int64_t x1 = std::min<int64_t>(int64_t(box.x) + box.w, w);
    const int64_t y1 = std::min<int64_t>(int64_t(box.y) + box.h, h);
    if (x1 <= x0 || y1 <= y0) return false;
    box = sBox{int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
    return true;
}

}  // namespace

// Cuts to the layer's image, which may be larger than the paper. A missing layer or image gives
// false too, which matters for codes 295, 296, 297 and 304: recordHolds lets them pass without
// looking at their layer.
bool TPaper::clipToLayer(int32_t layer, sBox& box) const {
    const CLayerData* ld = getLayerData(layer);
    if (ld == nullptr || ld->imageTC == nullptr) return false;
    return clipToImage(box, ld->imageTC->width(), ld->imageTC->height());
}

std::string TPaper::makeUntitledName() {
    // One counter serves every paper of the process, and being atomic it gives each call its own
    // number, starting at 1.
    static std::atomic<int32_t> counter{0};
    char buf[64];
    std::snprintf(buf, sizeof(buf), "名称未設定 %d", int(++counter));
    return buf;
}

int32_t TPaper::transposeAnchorPos(int32_t pos) {
    static constexpr int32_t kColumnOrder[9] = {0, 3, 6, 1, 4, 7, 2, 5, 8};
    return pos >= 0 && pos < 9 ? kColumnOrder[pos] : pos;
}

// n comes from the record, so it is checked against the points really held before points[0] is
// read.
bool TPaper::pointsBoundsBox(const std::vector<TPoint>& points, int32_t n, sBox& box) {
    if (n < 1 || size_t(n) > points.size()) return false;
    int32_t x0 = points[0].X, y0 = points[0].Y, x1 = x0, y1 = y0;
    for (int32_t i = 1; i < n; ++i) {
        x0 = std::min(x0, points[size_t(i)].X);
        y0 = std::min(y0, points[size_t(i)].Y);
        x1 = std::max(x1, points[size_t(i)].X);
        y1 = std::max(y1, points[size_t(i)].Y);
    }
    // Adds a margin of two around the points: (10, 10) and (20, 30) give x = 8, y = 8, w = 14, h =
    // 24. The box may start below zero, so callers pass it through clipToLayer before use.
    box = sBox{x0 - 2, y0 - 2, x1 - x0 + 4, y1 - y0 + 4};
    return true;
}

// True when at least two layers are visible and they share one mode; hidden layers do not count.
// firstMode and firstLayer are written only when a visible layer is found, so callers set them
// beforehand.
bool TPaper::CanLayerCombine(TLayerMode& firstMode, int32_t& firstLayer, int32_t& count) const {
    count = 0;
    bool same = true;
    for (int32_t i = 0; i < getLayerCount(); ++i) {
        const CLayerData* ld = getLayerData(i);
        if (ld == nullptr || !ld->visible) continue;
        if (count == 0) {
            firstLayer = i;
            firstMode = ld->mode;
        } else if (ld->mode != firstMode) {
            same = false;
        }
        ++count;
    }
    return count > 1 && same;
}

// Merges the visible layers into the lowest visible one, a pair per round. With layers 0, 2 and 3
// visible and 1 hidden, 2 goes into 0 and is deleted, then the former 3, now at 2, follows; hidden
// layer 1 stays.
bool TPaper::EventLayerCombine(TFlowImage* flow) {
    TLayerMode mode = LM_STD;
    int32_t first = 0;
    int32_t count = 0;
    if (!CanLayerCombine(mode, first, count)) return false;
    const sSize vs = m_images.m_vram->FPSZ();
    TMTC work(vs.x, vs.y);
    if (!work.isEnable()) return false;
    while (count > 1) {
        // Looks for the next visible layer above the target, stepping over hidden ones.
        int32_t idx = first + 1;
        while (idx < getLayerCount() && !getLayerData(idx)->visible) ++idx;
        if (idx >= getLayerCount()) break;
        // work still holds the previous round's picture, so it is reset to the background of the
        // shared mode before the two layers are drawn, lower one first.
        clearToModeBg(work, mode);
        CLayerData* lower = getLayerData(first);
        CLayerData* upper = getLayerData(idx);
        if (isDrawProcNew()) {
            lower->bltTo(work, 0, 0);
            upper->bltTo(work, 0, 0);
            work.maskImage(sBox{0, 0, vs.x, vs.y}, 0xFF000000u, 0xFF000000u);
        } else {
            lower->oldBltTo(work, 0, 0);
            upper->oldBltTo(work, 0, 0);
        }
        bltToLayer(first, work, 0, 0, 255);
        // The former opacity must not stay on the merged pixels, or it would act on them again in
        // the next round.
        lower->trans = 255;
        chkOldMaskMode(first, lower->mode);
        // The deletion is what brings the visible count down, so a failed one has to leave the
        // loop, which would otherwise repeat the same pair without end.
        if (!EventLayerDelete(flow, idx, false)) break;
        count = getVisibleLayerCount();
    }
    PreviewRefresh(false, first, m_canvas.m_paperSize);
    UpdateVRAM(true, true);
    EventLayerActive(flow, 0);
    return true;
}

// Works as a switch between one layer and the rest. If the target is visible, the other layers are
// shown and it is hidden; if it is hidden, the others are hidden and it alone is shown.
void TPaper::orgEventLayerVisibleFlip(int32_t index) {
    CLayerData* target = getLayerData(index);
    if (target == nullptr) return;
    // Kept in a local because the loop below also writes to the target.
    const bool v = target->visible;
    for (int32_t i = 0; i < getLayerCount(); ++i) getLayerData(i)->visible = v;
    target->visible = !v;
    UpdateVRAM(true, true);
    PreviewRefresh(true, index, m_canvas.m_paperSize);
}

// The composed picture is updated before the window is drawn from it. updateViewPart takes right
// and bottom edges instead of a width and height, hence the sums; without a window only the
// picture is updated and the view invalidated.
void TPaper::oldBoxRefresh(platform::DeviceContext* window, const sBox& box) {
    UpdateVRAMPart(box.x, box.y, box.w, box.h, true, true);
    if (window != nullptr) updateViewPart(*window, box.x, box.y, box.x + box.w, box.y + box.h);
    invalidateView(false);
}

// The caller has already cut box to the layer and stocked the undo part, as this writes straight
// into the pixels.
bool TPaper::oldRectFill(TFlowImage& flow, int32_t layer, sBox box, bool cut, uint32_t colour) {
    if (layer < 0 || layer > kOldMaxLayer) return false;
    CLayerData* ld = getLayerData(layer);
    if (ld == nullptr || ld->imageTC == nullptr) return false;
    flow.SetFlow(layer, ld->imageTC.get(), false);
    if (cut) {
        // Cutting means painting with the background colour of the layer's mode at full alpha, so
        // what counts as empty depends on the mode.
        ld->imageTC->maskImage(box, 0xFFFFFFFFu, 0xFF000000u | getLayerModeBgColor(ld->mode));
    } else {
        ld->imageTC->fillImage(box, colour);
    }
    RefreshFlow(&flow, layer, false);
    PreviewRefresh(true, layer, box);
    return true;
}

void TPaper::oldFillThroughSelect(TFlowImage& flow, int32_t layer, uint32_t colour,
                                  const TSelect& entry) {
    CLayerData* ld = getLayerData(layer);
    if (ld == nullptr || ld->imageTC == nullptr) return;
    setFlow(&flow, layer, false);
    // A disabled selection, or one without an image, does not limit the fill: the entire layer
    // takes the colour.
    if (entry.disabled || entry.image == nullptr) {
        ld->imageTC->PixelFill(0xFF000000u | colour);
    } else {
        RefreshFlow(&flow, layer, false);
        // The selection's image serves as the alpha through which the colour is laid into the
        // flow's image, over the full area of the layer.
        bltColorThroughAlpha(flow.Image(), *entry.image, sPos{0, 0}, 255, colour,
                             sBox{0, 0, ld->imageTC->width(), ld->imageTC->height()});
        RefreshFlow(&flow, layer, true);
    }
    RefreshFlow(&flow, layer, false);
    PreviewRefresh(true, layer);
}

// Cut and fill share one path and differ only in the colour. The polygon replaces what the active
// entry of the selection table held, the fill goes through that table, and a selection is disabled
// afterwards.
bool TPaper::oldPolyFill(TFlowImage& flow, int32_t layer, const std::vector<TPoint>& points,
                         int32_t n, bool cut, uint32_t colour) {
    if (layer < 0 || layer > kOldMaxLayer || m_oldest.m_select == nullptr) return false;
    const CLayerData* ld = getLayerData(layer);
    if (ld == nullptr) return false;
    const int32_t entry = int32_t(m_oldest.m_select->ActiveSelect());
    m_oldest.m_select->EventSelectPoly(entry, points.data(), n, BM_EQL);
    const uint32_t c = cut ? getLayerModeBgColor(ld->mode) : colour;
    oldFillThroughSelect(flow, layer, c, m_oldest.m_select->Select());
    m_oldest.m_select->EventSelectDisabled(0);
    return true;
}

// (least form) the line is drawn as a two-sample stroke of the pen state the record set.
void TPaper::oldStraightLine(TFlowImage& flow, TStroke& stroke, int32_t x1, int32_t y1, int32_t x2,
                             int32_t y2, platform::DeviceContext* window) {
    // The draw layer is taken from the stroke, which the record has just set, so it is tested here
    // before the stroke begins.
    if (!isIndexValid(stroke.getDrawLayer())) return;
    // Begin, add and end must follow in this order, as for a replayed stroke. Both samples have
    // pressure 1.0, and EventStrokeEnd fills box with the area whose preview is refreshed.
    EventStrokeBeginOld(flow, stroke, float(x1), float(y1), 1.0f, true);
    EventStrokeAdd(flow, stroke, float(x2), float(y2), 1.0f, window, true);
    sBox box;
    EventStrokeEnd(flow, stroke, window, box, true);
    PreviewRefresh(false, stroke.getDrawLayer(), box);
}

// Does one step of the replay. True with nothing consumed means the bytes for the next step are
// not there yet; false ends the replay. While a stroke is open the stream holds samples and no
// codes, so that state is tested first.
bool TPaper::EventAnalyze(TFlowImage& flow, TEventPacket& packet, uint16_t& inst, bool& refresh,
                          platform::DeviceContext* window, TStroke& stroke) {
    TMyMemory& m = packet.Event();
    refresh = false;
    if (packet.IfStroking()) {
        // A sample needs 6 bytes; a partial one stays in the stream untouched.
        if (m.ReadRemain() < 6) return true;
        float x = 0, y = 0, p = 0;
        const bool last = packet.PopEventStroke(x, y, p);
        EventStrokeAdd(flow, stroke, x, y, p, window, true);
        // The last sample closes the stroke in the same call, so the next call finds a code again.
        if (last) {
            sBox box;
            EventStrokeEnd(flow, stroke, window, box, true);
            PreviewRefresh(false, stroke.getDrawLayer(), box);
        }
        return true;
    }
    if (m.ReadRemain() < 2) return true;
    const int32_t start = m.Position();
    const uint16_t first = m.ReadWORD();
    // The code is only peeked at: the position goes back so that a record which is incomplete or
    // does not hold stays unread.
    m.SetPosition(start);
    // After a prefix, the code it carries is checked for its own record before anything is
    // read.
    const int32_t lead = isPrefix(first) ? 2 : 0;
    if (lead != 0 && m.ReadRemain() < 4) return true;
    const uint16_t code = lead != 0 ? m.ReadWORD(2) : first;
    // A prefix that follows a prefix counts as a bare two-byte code; oldAnalyzeCode does not know
    // it and ends the replay.
    const int64_t need = isPrefix(code) ? 2 : recordBytes(m, lead, code);
    // need covers the record without its prefix, hence the subtraction: a record of 4 bytes behind
    // a prefix needs 6 in the stream.
    if (int64_t(m.ReadRemain()) - lead < need) return true;
    if (!recordHolds(m, lead + 2, code)) return false;
    // inst receives the first word, so for a prefixed record the caller sees the prefix, while the
    // dispatch below uses the code behind it.
    inst = packet.PopInstruction();
    if (lead != 0) packet.PopInstruction();
    // Starts as true; the branches that bring the screen up to date themselves, or need no redraw,
    // set it back to false.
    refresh = true;
    return oldAnalyzeCode(flow, packet, code, refresh, window, stroke);
}

// Looks at the record without moving the stream. at is the offset of the first byte behind the
// code, so 2, or 4 when a prefix comes first.
bool TPaper::recordHolds(TMyMemory& m, int32_t at, uint16_t code) const {
    const auto layerOk = [&](int32_t off) { return isIndexValid(m.ReadBYTE(at + off)); };
    const auto sidesOk = [&]() {
        return isSideValid(m.ReadWORD(at)) && isSideValid(m.ReadWORD(at + 2));
    };
    // Codes 0 to 4 are strokes, whose first byte is the layer.
    if (code <= 4) return layerOk(0);
    switch (code) {
        case 257:
        case 259:
        case 261:
        case 272:
        case 273:
        case 274:
        case 275:
        case 276:
        case 277:
        case 288:
        case 289:
        case 290:
        case 291:
        case 292:
        case 293:
        case 294:
        case 519:
            return layerOk(0);
        case 260:
            // An insert names a source and a target layer, one byte each, and both must exist.
            return layerOk(0) && layerOk(1);
        case 305:
            return layerOk(0);
        case 512:
        case 514:
        case 515:
            return sidesOk();
        // Codes without a check here pass. The rectangle and polygon codes test their layer later
        // through clipToLayer, and unknown codes end the replay in oldAnalyzeCode.
        default:
            return true;
    }
}

// Expects a complete record that recordHolds has accepted, with its code already taken from the
// stream. Each handled code with a payload must pop it even when the operation is not carried out,
// or the next call would read leftover bytes as a code.
bool TPaper::oldAnalyzeCode(TFlowImage& flow, TEventPacket& packet, uint16_t code, bool& refresh,
                            platform::DeviceContext* window, TStroke& stroke) {
    // On a network paper, the operations that add, remove, merge or reorder layers and those on
    // the canvas are read but not applied, while strokes, fills and layer attributes still are.
    const bool net = m_state.m_paperMode == PM_NETWORK;
    const auto displaySize = [&]() {
        if (IPaperToolPalette* tool = toolPalette())
            tool->SetDisplaySize(this, m_canvas.m_paperSize.x, m_canvas.m_paperSize.y);
    };
    int32_t layer = 0;
    uint8_t r = 0, g = 0, b = 0;
    // Captures the three bytes by reference, so it has to be called after the pop has filled them:
    // r = 255, g = 128, b = 0 gives 0xFF8000.
    const auto rgb = [&]() { return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b; };
    if (code <= 4) {
        // For strokes the code is itself the draw mode.
        stroke.SetDrawMode(TDrawMode(code));
        float x = 0, y = 0, p = 0;
        packet.PopEventStrokeBegin(stroke, x, y, p);
        EventStrokeBeginOld(flow, stroke, x, y, p, true);
        // A stroke of one sample hands out no further samples: it ends here.
        if (!packet.IfStroking()) {
            sBox box;
            EventStrokeEnd(flow, stroke, window, box, true);
            PreviewRefresh(false, stroke.getDrawLayer(), box);
        }
        refresh = false;
        return true;
    }
    switch (code) {
        case 256: {
            int32_t lm = LM_STD;
            packet.PopEventLayerAdd(lm);
            // The mode goes on as read; orgEventLayerAdd refuses a value that is not a layer mode,
            // and the replay continues.
            if (!net) orgEventLayerAdd(&flow, TLayerMode(lm));
            return true;
        }
        case 257:
        case 259:
        case 261:
        case 272:
        case 277:
        case 288:
        case 289:
        case 290:
        case 291:
        case 292:
        case 519:
            // These records share one payload, a single layer index, so one pop serves the whole
            // group before the inner switch tells them apart.
            packet.PopEventLayerDelete(layer);
            switch (code) {
                case 257:
                    if (!net) orgEventLayerDelete(&flow, layer);
                    break;
                case 259:
                    if (!net) orgEventLayerCopy(&flow, layer);
                    break;
                case 261:
                    if (!net) EventLayerCombLower(&flow, layer, false);
                    break;
                case 272: {
                    TRect rect;
                    orgEventLayerUndo(&flow, layer, rect);
                    refresh = false;
                    break;
                }
                case 277:
                    orgEventLayerVisibleFlip(layer);
                    break;
                case 519:
                    // The pointer needs no null test, because recordHolds has confirmed this
                    // index.
                    getLayerData(layer)->disposeUndo();
                    displaySize();
                    break;
                default:
                    // Codes 288 to 292 change the entire layer, so its undo is stocked before the
                    // change runs.
                    orgUndoStock(layer);
                    if (code == 288) orgEventLayerUpsideDown(&flow, layer, false);
                    if (code == 289) orgEventLayerMirror(&flow, layer, false);
                    if (code == 290) orgEventLayer180(&flow, layer, false);
                    if (code == 291) orgEventLayerNegaposi(&flow, layer, false);
                    if (code == 292) EventLayerClear(&flow, layer, false);
                    break;
            }
            return true;
        case 258:
            if (!net) EventLayerCombine(&flow);
            return true;
        case 260: {
            int32_t src = 0, dst = 0;
            packet.PopEventLayerInsert(src, dst);
            if (!net) EventLayerInsert(&flow, src, dst, false);
            return true;
        }
        case 273:
            packet.PopEventLayerActive(layer);
            // Only a normal paper changes its active layer. In the other modes the flow alone is
            // pointed at the layer, so the paper's own active layer is left as it is.
            if (m_state.m_paperMode == PM_NORMAL) {
                EventLayerActive(&flow, layer);
            } else {
                setFlow(&flow, layer, false);
            }
            refresh = false;
            return true;
        case 274: {
            bool vis = false;
            packet.PopEventLayerVisible(layer, vis);
            EventLayerVisible(layer, vis, false);
            return true;
        }
        case 275: {
            int32_t trans = 0;
            packet.PopEventLayerTrans(layer, trans);
            EventLayerTrans(layer, uint8_t(trans), false);
            return true;
        }
        case 276: {
            int32_t lm = 0;
            packet.PopEventLayerMode(layer, lm);
            // A value that is not a layer mode is dropped after its record has been read, and the
            // replay goes on.
            if (isValidLayerMode(lm)) EventLayerMode(layer, TLayerMode(lm), false);
            return true;
        }
        case 293:
            packet.PopEventLayerFill(layer, r, g, b);
            orgUndoStock(layer);
            orgEventLayerFill(&flow, layer, rgb());
            return true;
        case 294: {
            int32_t x = 0, y = 0;
            packet.PopEventLayerMove(layer, x, y);
            orgUndoStock(layer);
            orgEventLayerMove(&flow, layer, x, y);
            return true;
        }
        case 295:
        case 296: {
            sBox box;
            if (code == 295) {
                packet.PopEventLayerRectCut(layer, box.x, box.y, box.w, box.h);
            } else {
                packet.PopEventLayerRectFill(layer, box.x, box.y, box.w, box.h, r, g, b);
            }
            // The cut comes before the undo is stocked, so both stay inside the image. A box that
            // lies wholly outside leaves the layer unchanged, yet its record is consumed.
            if (clipToLayer(layer, box)) {
                orgUndoStockPart(layer, box.x, box.y, box.w, box.h);
                oldRectFill(flow, layer, box, code == 295, rgb());
                oldBoxRefresh(window, box);
            }
            refresh = false;
            return true;
        }
        case 297:
        case 304: {
            std::vector<TPoint> points;
            int32_t n = 0;
            if (code == 297) {
                packet.PopEventLayerPolyCut(layer, n, points);
            } else {
                packet.PopEventLayerPolyFill(layer, r, g, b, n, points);
            }
            sBox box;
            // Only the box is cut to the layer, and it serves the undo and the refresh; the points
            // go to oldPolyFill as read. The margin from pointsBoundsBox makes the stocked part a
            // little larger than the polygon.
            if (pointsBoundsBox(points, n, box) && clipToLayer(layer, box)) {
                orgUndoStockPart(layer, box.x, box.y, box.w, box.h);
                oldPolyFill(flow, layer, points, n, code == 297, rgb());
                oldBoxRefresh(window, box);
            }
            refresh = false;
            return true;
        }
        case 305: {
            int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            packet.PopEventLayerLine(stroke, x1, y1, x2, y2);
            oldStraightLine(flow, stroke, x1, y1, x2, y2, window);
            invalidateView(false);
            refresh = false;
            return true;
        }
        case 512: {
            int32_t w = 0, h = 0;
            packet.PopEventEditCreate(w, h);
            if (!net) LayerCreate(makeUntitledName(), &flow, w, h);
            displaySize();
            return true;
        }
        case 513:
            packet.PopEventEditPC(r, g, b);
            if (!net) EventEditPC(rgb(), false);
            return true;
        case 514: {
            int32_t w = 0, h = 0, anchor = 0;
            packet.PopEventEditResize(w, h, anchor);
            // The record numbers its anchor down the columns, so it is converted before the
            // resize.
            if (!net) orgEventEditResize(&flow, w, h, transposeAnchorPos(anchor));
            displaySize();
            return true;
        }
        case 515: {
            int32_t w = 0, h = 0;
            // The pop also runs on a network paper, where the new resolution is then ignored and
            // only the display size is reported again.
            packet.PopEventEditReso(w, h);
            if (!net) orgEventEditResolution(&flow, w, h);
            displaySize();
            return true;
        }
        case 516:
        case 517:
            // The two codes share one call and differ only in the flag, which is true for 516.
            if (!net) EventEditRotate(&flow, code == 516, false);
            displaySize();
            return true;
        case 518:
            if (!net) EventEditUndoDispose();
            displaySize();
            return true;
        case 528:
        case 529:
        case 530:
        case 531:
            if (!net) {
                if (code == 528) EventEditUpsideDown(&flow, false);
                if (code == 529) EventEditMirror(&flow, false);
                if (code == 530) EventEdit180(&flow, false);
                if (code == 531) EventEditNegaPosi(&flow, false);
            }
            return true;
        default:
            // The end code, 520 (its payload is left unread) and unknown codes.
            return false;
    }
}
