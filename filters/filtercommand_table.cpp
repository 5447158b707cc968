// The table of the filter commands and the run routines that follow it alone.

#include <iterator>

#include "filters/blurkernels.h"
#include "filters/colorkernels.h"
#include "filters/filtercommand.h"
#include "filters/filtercommand_run.h"
#include "filters/floorkernels.h"
#include "filters/geomkernels.h"
#include "filters/lightkernels.h"
#include "filters/texturekernels.h"

namespace {

// Ties each filter command to its action name, captions, dialog, record kind, event group and
// code, kernel and run routine, one constant row per command. fltCommands exposes the rows as a
// read-only view. The exec routines below it pass their own address to runFltCommand, together
// with the window, flow, layer index and repeat flag. That same address is the last field of the
// routine's row, so a row and its routine have to change together. runEditDens2A adapts
// execEditDens2A, which is called without a repeat flag, to the signature the other rows use.
bool runEditDens2A(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool) {
    return execEditDens2A(dw, flow, idx);
}

// clang-format off
const SFltCommand kCommands[] = {
    // Without parameters.
    {"actFilterMono", "グレースケール(&G)", "グレースケール", fdNone, frsNone, 0x20, 87, filterGrayscale, execFilterMono},
    {"actFilterNega", "色調反転(&I)", "色調反転", fdNone, frsNone, 0x20, 81, filterNegative, execFilterNega},
    {"actFilterFlipLR", "左右反転(&H)", "左右反転", fdNone, frsNone, 0x20, 82, filterFlipLR, execFilterFlipLR},
    {"actFilterFlipTB", "上下反転(&V)", "上下反転", fdNone, frsNone, 0x20, 83, filterFlipTB, execFilterFlipTB},
    {"actFilterRot180", "180°回転(&1)", "180°回転", fdNone, frsNone, 0x20, 84, filterRotate180, execFilterRot180},
    {"actFilterBlur", "ぼかし(&B)", "ぼかし", fdNone, frsNone, 0x20, 64, filterBlur, execFilterBlur},
    {"actFilterBlurStrong", "ぼかし(強)(&L)", "ぼかし(強)", fdNone, frsNone, 0x20, 65, filterBlurStrong, execFilterBlurStrong},
    {"actFilterSharp4", "シャープ(&S)", "シャープ", fdNone, frsNone, 0x20, 12, filterSharpen, execFilterSharp4},
    {"actFilterSharpStrong4", "シャープ(強)(&H)", "シャープ(強)", fdNone, frsNone, 0x20, 13, filterSharpenStrong, execFilterSharpStrong4},
    {"actFilterFindEdge", "輪郭検出(&F)", "輪郭検出", fdNone, frsNone, 0x20, 53, filterFindEdge, execFilterFindEdge},
    {"actFilterSolarization", "ソラリゼーション(&S)", "ソラリゼーション", fdNone, frsNone, 0x20, 56, filterSolarization, execFilterSolarization},
    // With a dialog.
    {"actFilterPoster4", "ポスタリゼーション(&P)...", "ポスタリゼーション", fdPosterize4, frsObj2, 0x21, 27, filterPosterize, execFilterPoster4},
    {"actFilterMonotone", "モノクロ2階調(&T)...", "モノクロ2階調", fdThreshold4, frsObj2, 0x21, 49, filterThreshold, execFilterMonotone},
    {"actFilterBlurMove4", "ぼかし(移動)(&M)...", "ぼかし(移動)", fdMotionBlur4, frsObj2, 0x21, 4, filterMotionBlur, execFilterBlurMove4},
    {"actFilterBlurZoom", "ぼかし(ズーム)(&R)...", "ぼかし(ズーム)", fdRadialBlur4, frsObj2, 0x21, 66, filterZoomBlur, execFilterBlurZoom},
    {"actFilterGauss", "ぼかし(ガウス)(&G)...", "ぼかし(ガウス)", fdGaussianBlur4, frsObj2, 0x21, 67, filterGaussianBlur, execFilterGauss},
    {"actFilterPolar", "極座標(&P)...", "極座標", fdPolarCoordinates4, frsObj2, 0x21, 98, filterPolar, execFilterPolar},
    {"actFilterRotate4", "回転(&R)...", "回転", fdRotate4, frsObj2, 0x21, 97, filterRotate, execFilterRotate4},
    {"actFilterMosaic4", "モザイク(&M)...", "モザイク", fdMosaic4, frsObj2, 0x21, 26, filterMosaic, execFilterMosaic4},
    {"actFilterMedian4", "明るさの中間値(&I)...", "明るさの中間値", fdMedian4, frsObj2, 0x21, 86, filterMedian, execFilterMedian4},
    {"actFilterSharpCustom4", "シャープ(詳細)(&C)...", "シャープ(カスタム)", fdSharpenCustom4, frsObj2, 0x21, 14, filterSharpenCustom, execFilterSharpCustom4},
    {"actFilterWave", "波(&W)...", "波", fdWave4, frsObj2, 0x21, 85, filterWave, execFilterWave},
    {"actFilterTwist", "渦巻き(&T)...", "渦巻き", fdTwirl4, frsObj2, 0x21, 68, filterTwirl, execFilterTwist},
    {"actFilterContrast4", "明るさ・コントラスト(&C)...", "明るさ・コントラスト", fdBrightnessContrast4, frsObj4, 0x22, 62, filterBrightnessContrast, execFilterContrast4},
    {"actFilterGamma4", "カラーバランス(&B)...", "カラーバランス", fdGamma4, frsObj4, 0x22, 24, filterColorBalance, execFilterGamma4},
    {"actFilterHLS4", "色相・彩度(&H)...", "色相・彩度", fdHueSaturation4, frsObj4, 0x22, 61, filterHueSaturation, execFilterHLS4},
    {"actFilterZoom4", "拡大・縮小(&S)...", "拡大縮小", fdScale4, frsObj4, 0x22, 96, filterScale, execFilterZoom4},
    {"actFilterNoise4", "ノイズ(&N)...", "ノイズ", fdNoise4, frsObj4, 0x22, 25, filterNoise, execFilterNoise4},
    {"actFilterHalftone", "カラーハーフトーン(&H)...", "カラーハーフトーン", fdColorHalftone4, frsObj4, 0x22, 48, filterColorHalftone, execFilterHalftone},
    {"actFilterDifuse", "拡散(&D)...", "拡散", fdDifuse4, frsObj4, 0x22, 59, filterDiffuse, execFilterDifuse},
    {"actFilterEmboss4", "エンボス(&E)...", "エンボス", fdEmboss4, frsObj4, 0x22, 50, filterEmboss, execFilterEmboss4},
    {"actFilterTile", "タイル(&T)...", "タイル", fdTiles4, frsObj4, 0x22, 73, filterTiles, execFilterTile},
    {"actFilterPlasma", "プラズマ(&P)...", "プラズマ", fdPlasma4, frsObj4, 0x22, 71, filterPlasma, execFilterPlasma},
    {"actFilterLevels4", "レベル補正(&L)...", "レベル補正", fdLevels4, frsObj6, 0x23, 60, filterLevels, execFilterLevels4},
    {"actFilterRock", "雲模様・岩模様(&R)...", "雲模様・岩模様", fdClouds4, frsObj6, 0x23, 72, filterRockClouds, execFilterRock},
    {"actFilterCustom55", "カスタム(&C)...", "カスタム", fdCustom4, frsComplex, 0x26, 51, filterCustom55, execFilterCustom55},
    {"actFilterLighting", "照明(&L)...", "照明", fdLighting4, frsComplex, 0x26, 74, filterLighting, execFilterLighting},
    {"actFilterGradateMap", "グラデーションマップ(&M)...", "グラデーションマップ", fdGradientMap4, frsGradientMap, 0x26, 54, filterGradientMap, execFilterGradateMap},
    {"actFilterFloor", "床(&F)...", "床", fdFloor4, frsFloor, 0x26, 99, filterFloor, execFilterFloor},
    // Without a dialog.
    {"actFilterCloud", "雲模様(&C)", "雲模様", fdNone, frsObj4, 0x22, 70, filterClouds, execFilterCloud},
    {"actFilterCloud2", "雲模様2(&2)", "雲模様2", fdNone, frsObj4, 0x22, 70, filterClouds, execFilterCloud2},
    {"ActEditDens2A", "輝度->透明度(&L)", nullptr, fdNone, frsObj2, 0x21, 63, filterLumToAlpha, runEditDens2A},
};
// clang-format on

}  // namespace

// The span points straight into kCommands, which has static storage, so it stays valid while the
// program runs and the caller frees nothing. Its length follows from the array, so a new row needs
// no count changed here.
std::span<const SFltCommand> fltCommands() {
    return {std::begin(kCommands), std::end(kCommands)};
}

// ---- the commands run by the table alone ------------------------------------------------------

bool execFilterMono(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // An address names one row, where an event code may not: code 70 with filterClouds stands in
    // two rows that differ in their run routine. This address belongs to the row with
    // filterGrayscale and code 87.
    return runFltCommand(execFilterMono, dw, flow, idx, repeat);
}

bool execFilterNega(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // The row pairs filterNegative with code 81, as playFilterNega does; if one side changed
    // alone, playback would no longer match the run.
    return runFltCommand(execFilterNega, dw, flow, idx, repeat);
}

bool execFilterFlipLR(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // Code 82 has to stay with filterFlipLR, because playback reads 83 as the top-bottom flip.
    return runFltCommand(execFilterFlipLR, dw, flow, idx, repeat);
}

bool execFilterFlipTB(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // Like the other rows of group 0x20, this one has fdNone and frsNone, so the command has no
    // dialog and no parameter record.
    return runFltCommand(execFilterFlipTB, dw, flow, idx, repeat);
}

bool execFilterRot180(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // The half turn has its own kernel and code 84, apart from filterRotate, which sits under code
    // 97 with a dialog.
    return runFltCommand(execFilterRot180, dw, flow, idx, repeat);
}

bool execFilterBlur(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // The row names filterBlur and code 64. Code 0 belongs to filterBlurOld, which no row names,
    // so it matters for playback only.
    return runFltCommand(execFilterBlur, dw, flow, idx, repeat);
}

bool execFilterBlurStrong(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // Code 65 matches playFilterBlurStrong with current true; code 1 stays with the older strong
    // kernel.
    return runFltCommand(execFilterBlurStrong, dw, flow, idx, repeat);
}

bool execFilterSharp4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    return runFltCommand(execFilterSharp4, dw, flow, idx, repeat);
}

bool execFilterSharpStrong4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // The strong variant is a separate kernel and code, 13 instead of 12, not a strength value in
    // a record.
    return runFltCommand(execFilterSharpStrong4, dw, flow, idx, repeat);
}

bool execFilterFindEdge(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // Code 53 must not slip to 52, which in the same group is the older density-to-alpha event.
    return runFltCommand(execFilterFindEdge, dw, flow, idx, repeat);
}

bool execFilterSolarization(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // This is the last row with frsNone; the rows after it in the table all name a parameter
    // record kind.
    return runFltCommand(execFilterSolarization, dw, flow, idx, repeat);
}

bool execFilterPoster4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // From here on the routines belong to rows with a dialog. frsObj2 goes with group 0x21, whose
    // events carry two slots, so record kind and group have to change as a pair.
    return runFltCommand(execFilterPoster4, dw, flow, idx, repeat);
}

bool execFilterMonotone(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // The kernel is filterThreshold with a dialog, not the filterGrayscale that execFilterMono
    // stands for, despite the similar names.
    return runFltCommand(execFilterMonotone, dw, flow, idx, repeat);
}

bool execFilterBlurMove4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // Playback of code 4 takes the first slot apart into two bytes and a 16-bit angle, so a change
    // to the record layout affects playFilterBlurMove4 too.
    return runFltCommand(execFilterBlurMove4, dw, flow, idx, repeat);
}

bool execFilterBlurZoom(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // The dialog constant says radial blur, yet the kernel is filterZoomBlur; code 66 is what
    // connects the event to playFilterBlurZoom.
    return runFltCommand(execFilterBlurZoom, dw, flow, idx, repeat);
}

bool execFilterGauss(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    return runFltCommand(execFilterGauss, dw, flow, idx, repeat);
}

bool execFilterPolar(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // Code 98 stands for the current polar kernel. Old events with code 55 have their own play
    // routine and no row here.
    return runFltCommand(execFilterPolar, dw, flow, idx, repeat);
}

bool execFilterRotate4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // Code 97 marks the current rotation; 58 is kept for playback with the older kernel.
    return runFltCommand(execFilterRotate4, dw, flow, idx, repeat);
}

bool execFilterMosaic4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // The mosaic record has two slots, but playFilterMosaic4 receives only the first and fills the
    // second from protect.
    return runFltCommand(execFilterMosaic4, dw, flow, idx, repeat);
}

bool execFilterMedian4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    return runFltCommand(execFilterMedian4, dw, flow, idx, repeat);
}

bool execFilterSharpCustom4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    return runFltCommand(execFilterSharpCustom4, dw, flow, idx, repeat);
}

bool execFilterWave(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // Three wave kernels exist for playback, under codes 69, 80 and 85. The row names 85, so the
    // command runs the current one.
    return runFltCommand(execFilterWave, dw, flow, idx, repeat);
}

bool execFilterTwist(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    return runFltCommand(execFilterTwist, dw, flow, idx, repeat);
}

bool execFilterContrast4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // The rows change here to frsObj4 and group 0x22, the events with four slots.
    return runFltCommand(execFilterContrast4, dw, flow, idx, repeat);
}

bool execFilterGamma4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // The gamma name covers filterColorBalance. Playback accepts codes 17 and 24 for it and
    // records 24, the code in this row.
    return runFltCommand(execFilterGamma4, dw, flow, idx, repeat);
}

bool execFilterHLS4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    return runFltCommand(execFilterHLS4, dw, flow, idx, repeat);
}

bool execFilterZoom4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // Code 96 selects the current scale kernel, while 57 remains for playback of older events.
    return runFltCommand(execFilterZoom4, dw, flow, idx, repeat);
}

bool execFilterNoise4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    return runFltCommand(execFilterNoise4, dw, flow, idx, repeat);
}

bool execFilterHalftone(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    return runFltCommand(execFilterHalftone, dw, flow, idx, repeat);
}

bool execFilterDifuse(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // Playback puts protect into byte 2 of the fourth slot, behind the two flags in bytes 0 and 1,
    // so those positions are taken.
    return runFltCommand(execFilterDifuse, dw, flow, idx, repeat);
}

bool execFilterEmboss4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    return runFltCommand(execFilterEmboss4, dw, flow, idx, repeat);
}

bool execFilterTile(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    return runFltCommand(execFilterTile, dw, flow, idx, repeat);
}

bool execFilterPlasma(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // Neighbouring codes do not imply one record size: 71 here and 70 for the clouds have four
    // slots, 72 has six.
    return runFltCommand(execFilterPlasma, dw, flow, idx, repeat);
}

bool execFilterLevels4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // frsObj6 goes with group 0x23, the six-slot events; this row and the one for execFilterRock
    // are the two that use it.
    return runFltCommand(execFilterLevels4, dw, flow, idx, repeat);
}

bool execFilterRock(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    // filterRockClouds with code 72 is a different kernel from the filterClouds of the two cloud
    // commands, which have no dialog.
    return runFltCommand(execFilterRock, dw, flow, idx, repeat);
}
