/*
 * Keeps one unowned pointer shared by the program; registering swaps it and returns the old one.
 */
#include "filters/fltdialogs.h"

namespace {

IFltDialogs* g_dialogs = nullptr;

}  // namespace

IFltDialogs* fltDialogs() {
    return g_dialogs;
}

IFltDialogs* setFltDialogs(IFltDialogs* dialogs) {
    IFltDialogs* old = g_dialogs;
    g_dialogs = dialogs;
    return old;
}
