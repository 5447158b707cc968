/*
 * Keeps one program-wide pointer without owning it, so the installer must keep its object alive.
 */
#include "paint/strokepixelfuncs.h"

namespace {
IStrokePixelFuncs* g_funcs = nullptr;
}

IStrokePixelFuncs* strokePixelFuncs() {
    return g_funcs;
}

IStrokePixelFuncs* setStrokePixelFuncs(IStrokePixelFuncs* funcs) {
    IStrokePixelFuncs* const prev = g_funcs;
    g_funcs = funcs;
    return prev;
}
