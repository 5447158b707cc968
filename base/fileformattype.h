#pragma once

// The kind of a file by its extension, which decides how the main window opens it.

#include <cstdint>
#include <string_view>

// Values 12 to 16 name preset files; getFileFormatType never answers them.
enum frmtType : uint8_t {
    frmtUnknown = 0,
    frmtYHB = 1,
    frmtYHE = 2,
    frmtPVI = 3,
    frmtPES = 4,
    frmtPE3 = 5,
    frmtPE4 = 6,
    frmtPE5 = 7,
    frmtBMP = 8,
    frmtJPEG = 9,
    frmtPNG = 10,
    frmtPSD = 11,
    frmtPMT = 12,
    frmtPSH = 13,
    frmtPPL = 14,
    frmtPGS = 15,
    frmtPTS = 16,
};

// The kind of path by the extension of its file name (from the last "." of the name, the dot
// included), compared without regard to case: ".yhb", ".yhe", ".pvi", ".pes", ".pe3" and
// ".dl3", ".pe4" and ".dl4", ".pe5" and ".pve", ".bmp", ".jpg", ".jpeg" and ".jpe", ".png",
// ".psd"; frmtUnknown for any other extension or none.
frmtType getFileFormatType(std::string_view path);
