#pragma once

// The steps the filter run routines share.

#include <cstdint>
#include <functional>

#include "filters/filtercommand.h"
#include "filters/flt4core.h"
#include "filters/fltdialogs.h"

// The document window's edit gate for a filter (network edits allowed, not while playing,
// pausing a playback).
bool fltEditAccepted(IFltWindow* dw);
// body inside the document's handlers: out of memory and any other exception reported and
// false; false without a document.
bool fltGuarded(IFltWindow* dw, const std::function<bool()>& body);

// The parameters of a run: with repeat the form's last ones, otherwise its dialog; false
// without registered dialogs.
template <class... Rec>
bool askFltParams(eFltDialogForm form, CFlt4Core& core, bool repeat, Rec&... rec) {
    IFltDialogs* d = fltDialogs();
    if (d == nullptr) return false;
    return repeat ? d->getLastParam(form, core, rec...) : d->execDialog(form, core, rec...);
}

// Remembers cmd as the last filter (nothing for a command without a name).
void rememberFltCommand(const SFltCommand& cmd);

// The table's entry of run; nullptr when it has none.
const SFltCommand* fltCommandOf(FnFltRun run);
// The common run of the table's command of run (shapes none, two, four and six slots); false
// for a run routine the table does not hold.
bool runFltCommand(FnFltRun run, IFltWindow* dw, TFlowImage* flow, int32_t idx, bool repeat);
