// The ranges of the stored settings, applied after each group is read.

#include "base/appprofile.h"

#include <initializer_list>

namespace {

// The lower bound first, then the upper one: when the bounds cross, the upper one wins.
void ensureRange(int32_t& value, int32_t lo, int32_t hi) {
    if (value < lo) value = lo;
    if (value > hi) value = hi;
}

// A negative side means nothing stored and stays as it is.
void ensureStoredSide(int32_t& side, int32_t screenSide) {
    if (side >= 0) ensureRange(side, 200, screenSide);
}

}  // namespace

void CAppProfile::clampFileIO() {
    for (int32_t* percent :
         {&jpegValSmooth, &jpegQuality, &jpegQVHigh, &jpegQHigh, &jpegQStd, &jpegQLow}) {
        ensureRange(*percent, 0, 100);
    }
    ensureRange(jpegQType, 0, 4);
    ensureRange(psdSaveVer, 3, 7);
}

void CAppProfile::clampConfig() {
    ensureRange(mouseMBtnFunc, 0, 10);
    // The ranges the preferences dialog offers; a stored value outside them would make cells
    // of no size or undo buffers without end.
    ensureRange(gridSize.x, 2, 500);
    ensureRange(gridSize.y, 2, 500);
    ensureRange(undoMax, 1, 200);
    // 0 is the default share of physical memory; up to a terabyte beyond it.
    ensureRange(undoMemoryMB, 0, 1 << 20);
    // A wait of its own for each step, up to one second.
    ensureRange(eventWait, 0, 1000);
    ensureRange(tabletType, 0, 1);
}

void CAppProfile::clampWindow(sSize screen) {
    ensureStoredSide(mainWinSize.x, screen.x);
    ensureStoredSide(mainWinSize.y, screen.y);
    ensureRange(FloatFormCount, 0, kFloatFormMax);
}

void CAppProfile::clampValues(sSize screen) {
    clampFileIO();
    clampConfig();
    clampWindow(screen);
}
