#pragma once

// The editing runs of the event corpus: one scripted run per family of commands, each made
// through a headless document with recording on, as a user's commands are (undo true).  Every
// run begins with a new paper and ends with the document as the run left it; a run answers
// false at the first command that refused.  The runs need no test framework: the benchmarks
// record and play them as well.

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "document/fontwindowput.h"
#include "document/paper.h"
#include "document/paperheadless.h"
#include "document/pen/flowimage.h"
#include "document/pen/paperstrokemngr.h"
#include "document/pen/penrender.h"
#include "document/pen/penrender5.h"
#include "document/text/textfont.h"
#include "document/undorec/undodata.h"
#include "events/eventmngr.h"
#include "events/layeredimagefile.h"
#include "events/statusrecords.h"
#include "filters/selectowner.h"
#include "foundation/colormath.h"
#include "foundation/strokedata.h"
#include "foundation/tmtc.h"
#include "paint/correct.h"
#include "paint/drawmode.h"
#include "paint/gradobj.h"
#include "paint/stroke.h"
#include "paint/strokeparam.h"
#include "platform/memorydc.h"

// A document in its own headless window, whose main window draws with pen and its renderers.
struct SCorpusDoc {
    SCorpusDoc() : render4(&pen), render5(&pen) {
        pen.SetDrawColor(0xFF2040C0u);
        pen.SetPenWidth(4);
        pen.setOpaque(0.8f);
        app.penState = &pen;
        app.render4 = &render4;
        app.render5 = &render5;
        app.tool.modGrad = &grad;
        doc = std::make_unique<TPaper>(&owner, &app);
        owner.doc = doc.get();
        flow = std::make_unique<TFlowImage>(doc.get());
        owner.flow = flow.get();
    }
    ~SCorpusDoc() {
        owner.flow = nullptr;
        owner.doc = nullptr;
        flow.reset();
        doc.reset();
    }
    SCorpusDoc(const SCorpusDoc&) = delete;
    SCorpusDoc& operator=(const SCorpusDoc&) = delete;

    TFlowImage* f() const { return flow.get(); }
    // Counts the commands of a run and keeps the lines of those that refused; the run goes
    // on behind a refusal, so that a test names them all.
    bool step(bool ok, int line = __builtin_LINE()) {
        ++steps;
        if (!ok) refused.push_back(line);
        return true;
    }
    int steps = 0;
    std::vector<int> refused;
    // False: the run's commands after its new paper are made with the recorder stopped (the
    // benchmarks' unrecorded side).
    bool recording = true;

    TStroke pen{5};
    CGradObj grad{sRGBA{250, 20, 10, 255}, sRGBA{10, 40, 240, 128}, "corpus"};
    CPenRender render4;
    CPenRender5 render5;
    CHeadlessSelectOwner owner;
    CHeadlessMainWindow app;
    std::unique_ptr<TPaper> doc;
    std::unique_ptr<TFlowImage> flow;
};

namespace corpus {

constexpr int32_t kW = 40;
constexpr int32_t kH = 28;

// A curve of 12 points across the paper from (x0, y0); the last one with the pen up.
inline std::vector<SStrokeData> curve(float x0, float y0) {
    std::vector<SStrokeData> v;
    for (int i = 0; i < 12; ++i) {
        const float t = float(i) / 11;
        v.push_back({x0 + 24 * t, y0 + 10 * t * t, i == 11 ? 0.0f : 0.3f + 0.6f * t});
    }
    return v;
}

// A stroke drawn through the document's stroke entries at level; a figure draws its raw
// points without correction, the settings given back afterwards as the figure tools do.
inline bool stroke(SCorpusDoc& d, ePaintLevel level, bool figure,
                   const std::vector<SStrokeData>& pts) {
    TPaper& p = *d.doc;
    if (!p.switchPaintLevel(level)) return false;
    IPaperStrokeMngr* m = p.strokeMngr();
    if (m == nullptr) return false;
    SStrokeParam before;
    m->getParam(before);
    const eCorrectType corBefore = m->getCorrection();
    if (figure) {
        d.pen.m_bRawPoint = true;
        d.pen.m_bDrawShape = true;
        SStrokeParam raw = before;
        raw.interpolateType = iptLinear;
        raw.smooth = 0;
        m->setParam(&raw);
        m->setCorrection(corRaw);
    }
    d.pen.m_drawLayer = p.ActiveLayer();
    TFlowImage& f = *d.flow;
    for (size_t i = 0; i < pts.size(); ++i) {
        const SStrokeData& s = pts[i];
        if (i == 0) {
            if (level == PAINT_LEVEL_pV5) p.eventStrokeBegin5(f, d.pen, s.x, s.y, s.p, true);
            if (level == PAINT_LEVEL_pV4) p.eventStrokeBegin4(f, d.pen, s.x, s.y, s.p, true);
            if (level == PAINT_LEVEL_pV2) p.eventStrokeBegin(f, d.pen, s.x, s.y, s.p, true);
            continue;
        }
        if (level == PAINT_LEVEL_pV5) p.eventStrokeAdd5(f, d.pen, s.x, s.y, s.p, nullptr, true);
        if (level == PAINT_LEVEL_pV4) p.eventStrokeAdd4(f, d.pen, s.x, s.y, s.p, nullptr, true);
        if (level == PAINT_LEVEL_pV2) p.EventStrokeAdd(f, d.pen, s.x, s.y, s.p, nullptr, true);
    }
    sBox box;
    if (level == PAINT_LEVEL_pV5) p.eventStrokeEnd5(f, d.pen, nullptr, box, true);
    if (level == PAINT_LEVEL_pV4) p.eventStrokeEnd4(f, d.pen, nullptr, box, true);
    if (level == PAINT_LEVEL_pV2) p.EventStrokeEnd(f, d.pen, nullptr, box, true);
    if (figure) {
        d.pen.m_bRawPoint = false;
        d.pen.m_bDrawShape = false;
        m->setParam(&before);
        m->setCorrection(corBefore);
    }
    return true;
}

// The new paper every run starts from, at paint level 5, with a second layer drawn on.
inline bool newPaper(SCorpusDoc& d, int32_t w = kW, int32_t h = kH) {
    TPaper& p = *d.doc;
    const bool made = d.step(p.EventEditCreate("corpus", d.f(), w, h, 0, false, false)) &&
                      p.startPaintModePV5() && stroke(d, PAINT_LEVEL_pV5, false, curve(2, 3)) &&
                      d.step(p.eventLayerAdd(d.f(), LM_STD, true)) &&
                      d.step(p.eventFillRect(d.f(), 1, sFPos{6, 5}, sFPos{22, 17}, true, true));
    if (made && !d.recording) p.eventMngr()->stopRecording();
    return made;
}

// Strokes of every paint level, freehand and figure, with every drawing tool.
inline bool runStrokes(SCorpusDoc& d) {
    if (!newPaper(d)) return false;
    const ePaintLevel levels[] = {PAINT_LEVEL_pV5, PAINT_LEVEL_pV4, PAINT_LEVEL_pV2};
    int n = 0;
    for (const ePaintLevel level : levels) {
        for (int mode = 0; mode < kDrawModeCount; ++mode) {
            d.pen.SetDrawMode(TDrawMode(mode));
            d.pen.SetDrawColor(0xFF000000u | uint32_t(0x301050u * uint32_t(n + 1)));
            const float x = float((n * 7) % 20), y = float((n * 5) % 16);
            if (!stroke(d, level, n % 4 == 3, curve(x, y))) return false;
            ++n;
        }
    }
    d.pen.SetDrawMode(DM_PEN);
    return d.doc->switchPaintLevel(PAINT_LEVEL_pV5);
}

// Fills of colour, figures, gradients and seeds, on the layer and through a selection, and a
// stroke of level 2 through the selection.
inline bool runFills(SCorpusDoc& d) {
    if (!newPaper(d)) return false;
    TPaper& p = *d.doc;
    TFlowImage* f = d.f();
    const sFPos tri[3] = {{30, 2}, {38, 20}, {24, 14.5f}};
    return d.step(p.eventFillAll(f, 0, 0x00C08040u, true, true)) &&
           d.step(p.eventFillEllipse(f, 0, 0, sFPos{2, 2}, sFPos{14, 12}, true)) &&
           d.step(p.eventFillEllipse(f, 0, 1, sFPos{-6.5f, 10.25f}, sFPos{16.75f, 27.5f}, true)) &&
           d.step(p.eventFillPolygon(f, 1, tri, 3, true)) &&
           d.step(p.eventLayerGradation(f, 1, sFPos{0, 0}, sFPos{kW, 6}, false, true)) &&
           d.step(p.eventSeedFill(f, 0, sPos{36, 25}, false, false, true)) &&
           d.step(p.eventSeedFill(f, 1, sPos{10, 10}, true, true, true)) &&
           d.step(p.eventSelectRect(f, 0, sFPos{8, 6}, sFPos{30, 20}, matNew, true)) &&
           d.step(p.eventFillRect(f, 0, sFPos{0, 0}, sFPos{kW, kH}, true, true)) &&
           stroke(d, PAINT_LEVEL_pV2, false, curve(2, 4)) &&
           d.step(p.eventSeedFill(f, 1, sPos{12, 12}, false, false, true)) &&
           d.step(p.switchPaintLevel(PAINT_LEVEL_pV5)) &&
           d.step(p.eventMagicWand(f, 0, sPos{3, 3}, matAdd, false, true)) &&
           d.step(p.eventSelectDelete(f, 0, true)) && d.step(p.EventLayerClear(f, 1, true));
}

// Layer commands: making, copying, ordering, merging, attributes, turns and scales, pastes.
inline bool runLayers(SCorpusDoc& d) {
    if (!newPaper(d)) return false;
    TPaper& p = *d.doc;
    TFlowImage* f = d.f();
    TMTC tc(9, 7);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 9; ++x)
            *reinterpret_cast<uint32_t*>(tc.seek(x, y)) =
                0x80000007u + 0x10000u * uint32_t(y * 9) + 0x100u * uint32_t(x * 13);
    SKlyHeader lyr;
    lyr.flags = 1;
    lyr.mode = 2;
    lyr.trans = 128;
    return d.step(p.eventLayerAdd(f, 1, 20, 12, LM_ADD, 128, true, true)) &&
           d.step(
               p.eventLayerAddEx(f, 3, kW, kH, LM_SCR, 200, 0xC0123456u, "名前 b", true, true)) &&
           d.step(p.eventLayerCopy(f, 1, true)) && d.step(p.EventLayerInsert(f, 0, 2, true)) &&
           d.step(p.EventLayerMode(1, LM_OVLY, true)) && d.step(p.EventLayerTrans(2, 77, true)) &&
           d.step(p.EventLayerVisible(3, false, true)) &&
           d.step(p.EventLayerVisible(3, true, true)) &&
           d.step(p.eventLayerMaskProtected(1, 1, true)) &&
           d.step(p.eventLayerDither(2, true, 3, true)) &&
           d.step(p.eventLayerName(f, 0, "下書き", true)) &&
           d.step(p.eventLayerMaskFill(f, 1, 0x80, true)) &&
           d.step(p.eventLayerMaskNega(f, 2, true)) &&
           d.step(p.eventLayerCmd(f, 1, udcnCmdFlipLR, true)) &&
           d.step(p.eventLayerCmd(f, 2, udcnCmdFlipTB, true)) &&
           d.step(p.eventLayerCmd(f, 3, udcnCmdRot180, true)) &&
           d.step(p.eventLayerCmd(f, 0, udcnCmdNot, true)) &&
           d.step(p.eventLayerRotate90(f, 1, true, true)) &&
           d.step(p.eventLayerRotate90(f, 2, false, true)) &&
           d.step(p.eventLayerMove(f, 1, 2, 1, true)) &&
           d.step(p.eventLayerMove(f, 2, -5, 3, true)) &&
           d.step(p.eventLayerRotate(f, 1, 30.0f, true)) &&
           d.step(p.eventLayerRotate2(f, 2, -45.0f, true)) &&
           d.step(p.eventLayerZoom(f, 2, 10, 6, true)) &&
           d.step(p.eventLayerZoom2(f, 1, 40, 30, true)) &&
           d.step(p.eventLayerCutOutside(f, 1, true)) &&
           d.step(p.eventPasteNewLayer(f, tc, nullptr, "", true)) &&
           d.step(p.eventPasteNewLayerA(f, tc, &lyr, "貼り付け", true)) &&
           d.step(p.eventLayerPaste(f, 0, tc, nullptr, "odd", true)) &&
           d.step(p.eventLayerPasteA(f, 1, tc, &lyr, "名前", true)) &&
           d.step(p.EventLayerCombLower(f, 2, true)) &&
           d.step(p.eventLayerBindBelow(f, 2, 1, true)) && d.step(p.EventLayerDelete(f, 1, true));
}

// Layer groups and clipping.
inline bool runGroups(SCorpusDoc& d) {
    if (!newPaper(d)) return false;
    TPaper& p = *d.doc;
    TFlowImage* f = d.f();
    const auto layers = [&](int n) {
        for (int i = 0; i < n; ++i)
            if (!d.step(p.eventLayerAdd(f, LM_STD, true)) ||
                !stroke(d, PAINT_LEVEL_pV5, false, curve(float(3 * i), float(4 * i))))
                return false;
        return true;
    };
    // Layer 2 grouped under layer 1, which then heads a group of two.
    const auto group = [&](const char* name) {
        return d.step(p.eventLayerGroup(f, 2, true, true)) &&
               d.step(p.eventLayerName(f, 1, name, true)) && d.step(p.getLayerGroupCount(1) == 2);
    };
    if (!layers(4) || !group("g")) return false;
    d.step(p.eventLayerGroupVisible(1, 2, false, true));
    d.step(p.eventLayerGroupVisible(1, 2, true, true));
    d.step(p.eventLayerGroupMove(f, 1, 2, sPos{3, -2}, true));
    d.step(p.eventSelectAll(f, 1, true));
    d.step(p.eventLayerGroupSelectMove(f, 1, p.getActiveMaskIndex(), 2, sPos{-2, 1}, true));
    d.step(p.eventSelectDelete(f, 1, true));
    d.step(p.eventLayerGroupInsert(f, 1, 2, 0, true));
    d.step(p.eventLayerGroup(f, 1, false, true));
    if (!group("h")) return false;
    d.step(p.eventLayerGroupBind(f, 1, 2, true));
    if (!layers(1) || !group("i")) return false;
    d.step(p.eventGroupDelLayers(f, 1, 2, true));
    if (!layers(2) || !group("j")) return false;
    d.step(p.eventLayerGroupDelete(f, 1, true));
    // Clipping on the top layers: on and off, a clipping group merged, another released.
    if (!layers(3)) return false;
    const int32_t top = p.getLayerCount() - 1;
    d.step(p.eventLayerClipping(top, true));
    d.step(p.eventLayerClipping(top, true));
    d.step(p.eventLayerClipping(top, true));
    d.step(p.eventBindClippingGroup(top, true));
    const int32_t next = p.getLayerCount() - 1;
    d.step(p.eventLayerClipping(next, true));
    d.step(p.eventReleaseClippingGroup(next, true));
    return true;
}

// Selections and their masks, the commands on the selected part, the mask transform.
inline bool runSelections(SCorpusDoc& d) {
    if (!newPaper(d)) return false;
    TPaper& p = *d.doc;
    TFlowImage* f = d.f();
    const sFPos tri[3] = {{3, 3}, {30, 6}, {12, 25.5f}};
    const sFPos c[4] = {{4, 3}, {22.5f, 6}, {19, 20}, {3, 15.25f}};
    const auto current = [&p] { return p.getActiveMaskIndex(); };
    bool ok =
        d.step(p.eventSelectRect(f, 0, sFPos{6, 5}, sFPos{17, 14}, matNew, true)) &&
        d.step(p.eventSelectEllipse(f, 0, 1, sFPos{12.5f, -3}, sFPos{36, 21.5f}, matAdd, true)) &&
        d.step(p.eventSelectEllipse(f, 0, 0, sFPos{2, 2}, sFPos{9, 9}, matSub, true)) &&
        d.step(p.eventSelectPolygon(f, 0, tri, 3, matAdd, true)) &&
        d.step(p.eventSelectInvert(f, 0, true)) && d.step(p.eventSelectInsert(f, 0, -1, true)) &&
        d.step(p.eventSelectAll(f, 0, true)) && d.step(p.eventSelectActivate(f, 0, 0, true)) &&
        d.step(p.eventSelectName(f, 0, 1, "選択 2", true)) &&
        d.step(p.eventSelectDuplicate(f, 0, -1, true)) &&
        d.step(p.eventSelectRect(f, 0, sFPos{1, 1}, sFPos{14, 13}, matNew, true)) &&
        d.step(p.eventSelectMove(f, 0, 0, 1, true)) &&
        d.step(p.eventSelectBind(f, 0, 1, 0, matSub, true)) &&
        d.step(p.eventSelectRemove(f, 0, 0, true)) &&
        d.step(p.eventMoveActiveMask(sPos{3, 2}, true)) &&
        d.step(p.eventSelectCutOutside(f, 0, -1, true)) &&
        d.step(p.eventSelectInflate(f, 0, -1, true, true)) &&
        d.step(p.eventSelectInflate2(f, 0, -1, false, true)) &&
        d.step(p.eventSelectInflate2(f, 0, -1, true, true)) &&
        d.step(p.eventLayerSelectMove(f, 1, current(), sPos{-1, -2}, true)) &&
        d.step(p.eventLayerCmdEx(f, 1, current(), udcnCmdFlipLR, false, true)) &&
        d.step(p.eventLayerCmdEx(f, 1, current(), udcnCmdFlipTB, true, true)) &&
        d.step(p.eventLayerCmdEx(f, 0, current(), udcnCmdRot180, false, true)) &&
        d.step(p.eventLayerCmdEx(f, 0, current(), udcnCmdNot, true, true)) &&
        d.step(p.eventSelectFromLayer(f, 1, -1, mlcValue, matNew, true)) &&
        d.step(p.eventSelectSplitLayer(f, 1, -1, 0, false, true)) &&
        d.step(p.eventSelectRect(f, 0, sFPos{5, 4}, sFPos{25, 20}, matNew, true)) &&
        d.step(p.eventSelectSplitLayer(f, 0, -1, 1, true, true)) &&
        d.step(p.eventSelectCopyLayerMask(f, p.ActiveLayer(), -1, true));
    if (!ok) return false;
    // The mask's free transform as the transform window records and applies it.
    ok = d.step(p.eventMngr()->pushEventSelectFreeTransform(c[0], c[1], c[2], c[3], false, 32));
    p.eventFreeTransform(c[0], c[1], c[2], c[3], false, 32);
    // The switches answer their state afterwards.
    d.step(!p.eventMaskVisible(false, true));
    d.step(p.eventMaskVisible(true, true));
    d.step(!p.eventMaskEnable(false, true));
    d.step(p.eventMaskEnable(true, true));
    return ok && d.step(p.eventEditCutLayer(f, 1, -1, true));
}

// Commands on the whole paper: colour, size, resolution, turns, crops, visibility, merges,
// the commands of the visible layers and the layer's free transform.
inline bool runPaper(SCorpusDoc& d) {
    if (!newPaper(d)) return false;
    TPaper& p = *d.doc;
    TFlowImage* f = d.f();
    if (!d.step(p.eventLayerAdd(f, LM_MUL, true)) ||
        !stroke(d, PAINT_LEVEL_pV5, false, curve(9, 1)))
        return false;
    p.EventEditPC(0x00336699u, true);
    bool ok = d.step(p.eventEditResize(f, 44, 31, pgtC, 1, true)) &&
              d.step(p.eventEditResize(f, 42, 30, pgtBR, 0, true)) &&
              d.step(p.eventEditResolutionOld(f, 36, 26, 0, true)) &&
              d.step(p.eventEditResolutionHQ(f, 44, 30, 0, true)) &&
              d.step(p.eventEditResolutionHQ2(f, 41, 29, 0, true)) &&
              d.step(p.EventEditRotate(f, true, true)) &&
              d.step(p.EventEditRotate(f, false, true)) &&
              d.step(p.EventLayerVisible(1, false, true));
    for (const udCmdName cn : {udcnCmdVisFlipLR, udcnCmdVisFlipTB, udcnCmdVisNot, udcnCmdVisRot180})
        ok = ok && d.step(p.eventVisLayerCmd(f, cn, true)) &&
             d.step(p.eventAllLayerCmd(f, cn, true));
    ok = ok && d.step(p.eventEditCrop(f, 2, sBox{3, 2, 30, 21}, true, 1)) &&
         d.step(p.eventEditCrop(f, 0, sBox{-2, -1, 36, 26}, true, 0)) &&
         d.step(p.eventLayerVisAll(2, false, true)) && d.step(p.eventLayerVisAll(0, true, true)) &&
         d.step(p.eventLayerVisOnly(1, true));
    // The crop as older recorders wrote it (paper code 6, without a version), applied as its
    // player applies it.
    const sBox crop{1, 1, 32, 23};
    ok = ok && d.step(p.eventMngr()->pushEventCrop(0, crop)) &&
         d.step(p.eventEditCrop(f, 0, crop, false, 0));
    if (!ok) return false;
    p.eventLayerVisFlip(2, true);
    p.eventLayerVisFlip(2, true);
    // The layer's and both free transforms as the transform window records and applies them.
    const sFPos c[4] = {{2, 1}, {30, 3.5f}, {28, 24}, {1, 20}};
    if (!d.step(p.eventSelectRect(f, 1, sFPos{4, 4}, sFPos{20, 16}, matNew, true))) return false;
    for (const uint8_t code : {uint8_t(56), uint8_t(57)}) {
        if (!d.step(p.eventMngr()->pushEventLayerFreeTransform(c[0], c[1], c[2], c[3], code == 56,
                                                               code)))
            return false;
        p.eventFreeTransform(c[0], c[1], c[2], c[3], code == 56, code);
    }
    // The visible layers merged, in both forms; each needs the bottom layer and one more shown.
    d.step(p.eventLayerVisAll(0, true, true));
    d.step(p.eventBindLayerAll(f, 1, 1, true));
    d.step(p.eventLayerAdd(f, LM_STD, true));
    if (!stroke(d, PAINT_LEVEL_pV5, false, curve(4, 12))) return false;
    return d.step(p.eventBindLayerAll(f, 0, 0, true));
}

// Texts and deletes inside the selection as the user makes them: texts put as the text input
// window puts them (IPA P Gothic; into the layer without and through a selection, and as the
// selection), and the Delete key's delete with the canvas colour inside a rectangle and inside
// the text's partly covered selection.
inline bool runText(SCorpusDoc& d) {
    if (!newPaper(d)) return false;
    TPaper& p = *d.doc;
    TFont font;
    font.name = "IPAPGothic";
    font.size = 12;
    platform::MemoryDC dc;
    const auto put = [&](const char* text, sPos at, int32_t spacing, bool mask) {
        SFontText t;
        t.font = &font;
        t.text = text;
        t.dstPos = at;
        t.spacing = spacing;
        t.leading = 1;
        t.trgtMask = mask;
        return d.step(putFontText(d.owner, p, *d.flow, d.pen, dc, t));
    };
    const auto del = [&] {
        return d.step(d.owner.doSelectDelete(p.ActiveLayer(), p.getCanvasColor(), true, true));
    };
    d.pen.SetDrawColor(0xFF30A050u);
    // The first delete at the pen's opacity 0.8, which weighs the selection; the second at 1.
    const bool ok =
        put("文字", sPos{1, 14}, 2, false) &&
        d.step(p.eventSelectRect(d.f(), 1, sFPos{5.5f, 4}, sFPos{25, 20.5f}, matNew, true)) &&
        put("Ab\r\nc", sPos{3, 9}, -1, false) && del() && put("テキスト", sPos{0, 24}, 0, true);
    d.pen.setOpaque(1.0f);
    return ok && del();
}

// The filter commands, and the selections by colour, grown and shrunk
// (tests/events/corpus/corpus_filterruns.h).
inline bool runFilters(SCorpusDoc& d);
inline bool runColorMasks(SCorpusDoc& d);

struct SRun {
    const char* name;
    std::function<bool(SCorpusDoc&)> edit;
};

inline std::ostream& operator<<(std::ostream& os, const SRun& r) {
    return os << r.name;
}

inline const std::vector<SRun>& runs() {
    static const std::vector<SRun> v = {
        {"strokes", runStrokes}, {"fills", runFills},           {"layers", runLayers},
        {"groups", runGroups},   {"selections", runSelections}, {"paper", runPaper},
        {"text", runText},       {"filters", runFilters},       {"colormasks", runColorMasks},
    };
    return v;
}

}  // namespace corpus

#include "tests/events/corpus/corpus_filterruns.h"
