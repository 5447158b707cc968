/*
 * Runs table-driven filter commands and keeps the last one for the repeat action. runFltCommand
 * finds the table entry of a run routine, checks the edit gate, builds the core inside the
 * document's guard and picks the record type by shape. The command is remembered in the state
 * g_lastFilter points to, and executeFilterRepeat later calls that same routine with the active
 * flow image and layer.
 */
#include "filters/filtercommand.h"

#include <new>

#include "document/paper.h"
#include "document/paperowner.h"
#include "filters/filtercommand_run.h"
#include "platform/keyboard.h"

namespace {

SLastFilter g_processLastFilter;
SLastFilter* g_lastFilter = &g_processLastFilter;

TPaper* paperOf(IFltWindow* dw) {
    return dw != nullptr ? dw->paper() : nullptr;
}

// The final run of a record of one of the slot shapes.
template <class Rec>
bool runSlots(const SFltCommand& cmd, CFlt4Core& core, bool repeat) {
    Rec rec{};
    if (!askFltParams(cmd.form, core, repeat, rec)) return false;
    // Placed after the parameters and before the run: a cancelled dialog leaves the previous last
    // filter, while a filter that then fails is still remembered.
    rememberFltCommand(cmd);
    return core.EventFilter(cmd.code, &rec);
}

}  // namespace

// ---- shared steps -----------------------------------------------------------------------------

bool fltEditAccepted(IFltWindow* dw) {
    TPaper* paper = paperOf(dw);
    IPaperOwner* owner = paper != nullptr ? paper->ownerDrawWindow() : nullptr;
    return owner != nullptr && owner->canAcceptEditCmd(true, false, true);
}

bool fltGuarded(IFltWindow* dw, const std::function<bool()>& body) {
    TPaper* paper = paperOf(dw);
    if (paper == nullptr) return false;
    return paper->guardedEdit(body);
}

void rememberFltCommand(const SFltCommand& cmd) {
    if (cmd.name != nullptr) rememberLastFilter(cmd.run, cmd.name);
}

const SFltCommand* fltCommandOf(FnFltRun run) {
    for (const SFltCommand& c : fltCommands())
        if (c.run == run) return &c;
    return nullptr;
}

bool runFltCommand(FnFltRun run, IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    const SFltCommand* cmd = fltCommandOf(run);
    if (cmd == nullptr || !fltEditAccepted(dw)) return false;
    return fltGuarded(dw, [&] {
        CFlt4Core core(dw, flow, idx, cmd->kernel, true);
        // Refuses an unusable layer before a dialog is shown.
        if (!core.CheckParams()) return false;
        switch (cmd->shape) {
            case frsNone:
                rememberFltCommand(*cmd);
                return core.EventFilter(cmd->code);
            case frsObj2:
                return runSlots<sFltObj2>(*cmd, core, repeat);
            case frsObj4:
                return runSlots<sFltObj4>(*cmd, core, repeat);
            case frsObj6:
                return runSlots<sFltObj6>(*cmd, core, repeat);
            // The complex, gradient map and floor records need extra data, so their run routines
            // build them without coming through here.
            default:
                return false;
        }
    });
}

// ---- the actions ------------------------------------------------------------------------------

const SFltCommand* findFltCommand(std::string_view action) {
    for (const SFltCommand& c : fltCommands())
        if (action == c.action) return &c;
    return nullptr;
}

bool runFilterAction(const SFltCommand& cmd, IFltWindow* dw) {
    TPaper* paper = paperOf(dw);
    if (paper == nullptr || cmd.run == nullptr) return false;
    return cmd.run(dw, paper->getActiveFlow(), paper->ActiveLayer(), false);
}

// ---- the last filter --------------------------------------------------------------------------

SLastFilter* setLastFilterState(SLastFilter* state) {
    SLastFilter* old = g_lastFilter;
    // The state is borrowed, so it must outlive its installation. Passing the returned pointer
    // back in restores the previous state, nullptr standing for the process-wide one.
    g_lastFilter = state != nullptr ? state : &g_processLastFilter;
    return old == &g_processLastFilter ? nullptr : old;
}

void rememberLastFilter(FnFltRun run, const char* name) {
    g_lastFilter->run = run;
    // A std::string must not be assigned a null pointer, hence the empty name.
    g_lastFilter->name = name != nullptr ? name : "";
}

bool hasLastFilter() {
    return g_lastFilter->run != nullptr;
}

std::string getLastFilterName() {
    return g_lastFilter->name;
}

bool repeatLastFilter(IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat) {
    const FnFltRun run = g_lastFilter->run;
    return run != nullptr && run(dw, flow, idx, repeat);
}

std::string filterRepeatCaption(const std::string& current) {
    const std::string& name = g_lastFilter->name;
    if (name.empty()) return current;
    std::string caption = kFilterRepeatFormat;
    // The format always contains %s, so find succeeds; a filter named Blur gives "Blur(&L)".
    caption.replace(caption.find("%s"), 2, name);
    return caption;
}

bool filterRepeatEnabled(IFltWindow* dw) {
    return paperOf(dw) != nullptr && fltEditAccepted(dw) && hasLastFilter();
}

bool executeFilterRepeat(IFltWindow* dw) {
    TPaper* paper = paperOf(dw);
    if (paper == nullptr || !hasLastFilter()) return false;
    // The key is read at the moment of the call: Alt held down makes repeat false, which brings up
    // the dialog.
    return repeatLastFilter(dw, paper->getActiveFlow(), paper->ActiveLayer(),
                            !isKeyPressed(platform::VK_MENU));
}
