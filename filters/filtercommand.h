#pragma once

// The filter commands of the main window: one run routine per filter of the current set, the
// table of the commands (action, caption, remembered name, dialog, record, event code and
// kernel), the last filter and the repeat command's logic.  The windows own the actions; their
// handlers only call what is here.
//
// A run routine checks the edit gate of the document window, sets up a filter engine core over
// layer idx, takes the parameters from the filter's dialog (or, with repeat, its last-used
// ones, showing nothing), remembers itself as the last filter and makes the final run: the
// layer filtered and refreshed, the event recorded, one undo step pushed.  It answers false,
// doing nothing, when the edit is not accepted, the layer cannot be filtered, no dialogs are
// registered for a filter that needs parameters, or the dialog is cancelled.  Out of memory and
// other exceptions go to the document's handlers (and answer false).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "filters/flt4params.h"
#include "filters/fltdialogs.h"
#include "filters/fltwindow.h"

class TFlowImage;

// A run routine: layer idx of the window's document; repeat: the last parameters, no dialog.
using FnFltRun = bool (*)(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);

// The record a filter takes.
enum eFltRecordShape : int32_t {
    frsNone,         // group 0x20, no record
    frsObj2,         // sFltObj2, group 0x21
    frsObj4,         // sFltObj4, group 0x22
    frsObj6,         // sFltObj6, group 0x23
    frsComplex,      // sFltObjComplex and its item, group 0x26
    frsGradientMap,  // sFltObjGradientMap, recorded as group 0x26
    frsFloor,        // SFltFloor, group 0x26
};

struct SFltCommand {
    const char* action;   // the main window's action
    const char* caption;  // the action's caption
    const char* name;     // the name remembered for the repeat; nullptr: not remembered
    eFltDialogForm form;
    eFltRecordShape shape;
    uint8_t group;
    uint8_t code;
    fptrFilter4 kernel;
    FnFltRun run;
};

// Every filter command: those without parameters, those with a dialog, those without one.
std::span<const SFltCommand> fltCommands();
// The command of an action; nullptr when there is none.
const SFltCommand* findFltCommand(std::string_view action);

// The action's handler: with a window, the command's run on the document's active layer, its
// flow image and repeat false; false without a window.
bool runFilterAction(const SFltCommand& cmd, IFltWindow* dw);

// ---- the run routines ----

// Without parameters (repeat has no effect).
bool execFilterMono(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterNega(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterFlipLR(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterFlipTB(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterRot180(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterBlur(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterBlurStrong(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterSharp4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterSharpStrong4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterFindEdge(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterSolarization(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
// With a dialog.
bool execFilterPoster4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterMonotone(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterBlurMove4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterBlurZoom(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterGauss(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterPolar(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterRotate4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterMosaic4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterMedian4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterSharpCustom4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterWave(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterTwist(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterContrast4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterGamma4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterHLS4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterZoom4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterNoise4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterHalftone(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterDifuse(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterEmboss4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterTile(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterPlasma(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterLevels4(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterRock(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterCustom55(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterLighting(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterGradateMap(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterFloor(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
// The clouds from the pen's two colours and a fresh seed (no dialog; repeat has no effect).
bool execFilterCloud(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
bool execFilterCloud2(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
// The layer's brightness into transparency with the main window's draw colour; not
// remembered as the last filter.
bool execEditDens2A(IFltWindow* dw, TFlowImage* flow, int32_t idx);

// ---- the last filter and the repeat ----

// The last filter: its run routine (nullptr until one is remembered) and its name.
struct SLastFilter {
    FnFltRun run = nullptr;
    std::string name;
};
// Installs the last-filter state (nullptr: back to the process-wide one) and returns the one
// it replaces (nullptr for the process-wide one).
SLastFilter* setLastFilterState(SLastFilter* state);
// The run routine and name remembered as the last filter.
void rememberLastFilter(FnFltRun run, const char* name);

bool hasLastFilter();
std::string getLastFilterName();
// The last run routine with these arguments; false when none is remembered.
bool repeatLastFilter(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);

inline constexpr const char* kFilterRepeatCaption = "フィルタの再実行(&L)";
inline constexpr const char* kFilterRepeatFormat = "%s(&L)";
// The repeat action's caption: kFilterRepeatFormat with the last name when there is one,
// otherwise current unchanged.
std::string filterRepeatCaption(const std::string& current);
// The repeat action is enabled: a window whose edit gate accepts, and a last filter.
bool filterRepeatEnabled(IFltWindow* dw);
// The repeat action's handler: with a window and a last filter, the last filter on the active
// layer, with its last parameters unless the Alt key is down now (then its dialog).
bool executeFilterRepeat(IFltWindow* dw);
