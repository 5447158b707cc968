#pragma once

// The program's settings: one record, AppProfile, read directly by every part of the program.
// The shell loads it from the settings store at start and saves it at exit; until then every
// field holds its default.  So far only the fields the document reads are here.

#include <cstdint>

#include "base/records.h"

class CAppProfile {
  public:
    // Undo steps kept (also the size of the event recorder's undo ring).
    int32_t undoMax = 100;
    // The grid cell in pixels.
    sSize gridSize{32, 32};
    // The grid colour, B, G, R, A in a 32-bit word.
    uint32_t GridColor = 0x80000000u;
    // Document captions show the whole path of the file, not only its name.
    bool titleFullpath = false;
};

// The settings of the process.  Tests may install their own record and must restore the one
// before (nullptr restores the process's own).
CAppProfile& AppProfile();
CAppProfile* setAppProfile(CAppProfile* profile);
