#pragma once

// The corpus's runs of the filter commands and of the selections made from colours and by
// growing and shrinking: every command of the filter table run through its action on a layer
// of the document, its dialog answered by fake dialogs with values its kernel accepts.

#include <cstdint>
#include <cstring>

#include "docio/paperfltwindow.h"
#include "filters/colormask.h"
#include "filters/filtercommand.h"
#include "filters/filterplay.h"
#include "filters/fltdialogs.h"
#include "filters/selectext.h"
#include "paint/gradobj.h"
#include "tests/events/corpus/corpus_runs.h"
#include "tests/filters/fakedialogs.h"
#include "tests/filters/floorparams.h"
#include "tests/filters/lightfixture.h"

namespace corpus {

// Valid answers of every dialog form of the filter table, set on the fake dialogs before a
// command of that form runs.
inline void answerDialog(FakeDialogs& dlg, eFltDialogForm form) {
    using L = LDATA;
    const auto two = [&](L a, L b) { dlg.dialog2 = sFltObj2{a, b}; };
    const auto four = [&](L a, L b, L c, L e) { dlg.dialog4 = sFltObj4{a, b, c, e}; };
    switch (form) {
        case fdPosterize4:
            two(L(3), L(0));
            break;
        case fdThreshold4:
            two(L(0x0180), L(0x77));
            break;
        // Length 3, one pass, angle 150 in the upper half.
        case fdMotionBlur4:
            two(L(0x00960103), L(0x12345678));
            break;
        case fdRadialBlur4:
            two(L::fromWords(1, 0xFFFF), L(0x010014));
            break;
        case fdGaussianBlur4:
            two(L::fromFloat(1.5f), L(0));
            break;
        case fdPolarCoordinates4:
            two(L(1), L(0));
            break;
        // 45 degrees, the second byte of the second slot on.
        case fdRotate4:
            two(L::fromFloat(45), L(0x0100));
            break;
        case fdMosaic4:
            two(L(2), L(0));
            break;
        case fdMedian4:
            two(L(1), L(0));
            break;
        case fdSharpenCustom4:
            two(L::fromFloat(0.5f), L(0));
            break;
        case fdWave4:
            two(L(0x01020302), L::fromFloat(0.5f));
            break;
        case fdTwirl4:
            two(L(0x01005A), L(0));
            break;
        case fdBrightnessContrast4:
            four(L(20), L(30), L(1), L(0));
            break;
        case fdGamma4:
            four(L::fromFloat(0.5f), L::fromFloat(1), L::fromFloat(2), L(0));
            break;
        case fdHueSaturation4:
            four(L(30), L(20), L(10), L(0x0101));
            break;
        case fdScale4:
            four(L(3), L(4), L(0x0100), L(0));
            break;
        case fdNoise4:
            four(L(40), L(1), L(1234), L(0));
            break;
        case fdColorHalftone4:
            four(L(4), L(15), L(45), L(75));
            break;
        case fdDifuse4:
            four(L(2), L(1), L(99), L(1));
            break;
        case fdEmboss4:
            four(L(135), L::fromFloat(2), L(100), L(0));
            break;
        case fdTiles4:
            four(L(0x00080001), L(int32_t(0xFF112233u)), L(int32_t(0xFF445566u)),
                 L(int32_t(0xFF778899u)));
            break;
        case fdPlasma4:
            four(L(99), L::fromWords(0, 256), L(0xFF00), L(0));
            break;
        case fdLevels4:
            dlg.dialog6 =
                sFltObj6{L(10), L(0x64646464), L(int32_t(0xFFFFFFC8u)), L(0), L(-1), L(1)};
            break;
        case fdClouds4:
            dlg.dialog6 = sFltObj6{L(int32_t(0xFF0000FFu)), L(int32_t(0xFF00FF00u)), L(42),
                                   L::fromWords(4, 4),      L::fromWords(50, 3),     L(0)};
            break;
        case fdCustom4:
            initFltCustom(dlg.custom);
            dlg.custom.matrix[7] = 1;
            dlg.custom.matrix[12] = 2;
            dlg.custom.scale = 3;
            dlg.custom.offset = 4;
            dlg.head = sFltObjComplex{};
            break;
        case fdLighting4:
            dlg.light = makeLight(flkPoint, sBGRA{200, 220, 240, 255}, 80, 0.25f, 0.5f, 40, 150, 0);
            dlg.head = sFltObjComplex{};
            dlg.head.data0 = L::fromBytes(20, 30, 40, 0);
            dlg.head.data1 = L(25);
            dlg.head.data7 = L(9);
            break;
        case fdFloor4:
            floorTestParams(dlg.floor, 3);
            break;
        default:
            break;
    }
}

// Every filter command through its action: on the top layer, then on the bottom layer within
// a selection, then on a small layer off the corner; the repeat of the last one, with its last
// parameters; then the older filters whose codes only earlier editions record, run and recorded as
// they recorded them.
inline bool runFilters(SCorpusDoc& d) {
    if (!newPaper(d)) return false;
    TPaper& p = *d.doc;
    FakeDialogs dialogs;
    initFltObjGradientMap(dialogs.grad);
    CColorSlotGroup ramp;
    ramp.setColor(0, sRGBA{0, 0, 255, 255}, 0x10000, 255);
    ramp.setColor(1, sRGBA{255, 255, 0, 255}, 0x10000, 255);
    if (!d.step(ramp.refresh())) return false;
    dialogs.grad.crsg = &ramp;
    dialogs.grad.reverse = true;
    dialogs.grad.protect = false;
    SLastFilter last;
    SLastFilter* const oldLast = setLastFilterState(&last);
    IFltDialogs* const oldDialogs = setFltDialogs(&dialogs);
    CPaperFltWindow win(p);
    const auto all = [&] {
        for (const SFltCommand& c : fltCommands()) {
            answerDialog(dialogs, c.form);
            d.step(runFilterAction(c, &win), 10000 + int(&c - fltCommands().data()));
        }
    };
    all();
    d.step(p.setActiveLayer(d.f(), 0));
    d.step(p.eventSelectRect(d.f(), 0, sFPos{5, 3}, sFPos{31, 22}, matNew, true));
    all();
    // A small layer moved off the paper's corner, partly under the selection.
    d.step(p.eventLayerAddEx(d.f(), 2, 20, 12, LM_STD, 255, 0xFF30A050u, "small", true, true));
    d.step(p.setActiveLayer(d.f(), 2));
    d.step(p.eventLayerMove(d.f(), 2, 17, 11, true));
    if (!stroke(d, PAINT_LEVEL_pV5, false, curve(18, 12))) return false;
    all();
    d.step(executeFilterRepeat(&win));
    TFltBackup bkup;
    TFlowImage* const f = d.f();
    const int32_t i = p.ActiveLayer();
    const LDATA half = LDATA::fromFloat(0.5f);
    d.step(playFilterPolarOld(&win, f, i, bkup, true, false, 1));
    d.step(playFilterRotateOld(&win, f, i, bkup, true, false, LDATA::fromFloat(30), 1));
    d.step(playFilterZoomOld(&win, f, i, bkup, true, false, LDATA(4), LDATA(3), 1));
    d.step(playFilterTwistOld(&win, f, i, bkup, true, {half, LDATA(1), half, half}));
    setFltDialogs(oldDialogs);
    setLastFilterState(oldLast);
    return true;
}

// Selections by colour, of a layer, of the composed picture and of a small layer moved off the
// corner, then grown and shrunk.
inline bool runColorMasks(SCorpusDoc& d) {
    if (!newPaper(d)) return false;
    TPaper& p = *d.doc;
    // The filled rectangle's colour, and the paper's white taken away again.
    const SPicCol cols[2] = {SPicCol{sBGRA{0xC0, 0x40, 0x20, 0}, true, 12, 0},
                             SPicCol{sBGRA{0xFF, 0xFF, 0xFF, 0}, false, 30, 0}};
    const auto byColour = [&](int32_t idx, bool composed, int32_t cnt) {
        const FnColorRangeDialog dialog = [&](SColorMask& h, const SPicCol*& list) {
            h = SColorMask{};
            h.cnt = cnt;
            h.isVRAM = composed;
            list = cols;
            return true;
        };
        return execSelColorRange(p, *d.f(), idx, dialog);
    };
    const auto ask = [](int32_t n) {
        return [n](int32_t& count, const char*) { return count = n, true; };
    };
    return d.step(byColour(1, false, 1)) && d.step(execSelectExpand(p, 1, -1, ask(2))) &&
           d.step(execSelectShrink(p, 1, -1, ask(1))) &&
           d.step(p.eventSelectRect(d.f(), 0, sFPos{2, 2}, sFPos{30, 24}, matNew, true)) &&
           d.step(byColour(0, true, 2)) && d.step(execSelectShrink(p, 0, -1, ask(3))) &&
           d.step(execSelectExpand(p, 0, -1, ask(4))) &&
           // A small layer of the picked colour moved off the corner, picked within a selection
           // that covers part of it.
           d.step(p.eventLayerAddEx(d.f(), 2, 20, 12, LM_STD, 255, 0xFF2040C0u, "", true, true)) &&
           d.step(p.eventLayerMove(d.f(), 2, 15, 9, true)) &&
           d.step(p.eventSelectRect(d.f(), 2, sFPos{10, 4}, sFPos{27, 18}, matNew, true)) &&
           d.step(byColour(2, false, 1)) && d.step(execSelectExpand(p, 2, -1, ask(2)));
}

}  // namespace corpus
