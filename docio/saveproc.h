#pragma once

// What keeps the typed name of a file dialog in step with its chosen filter: a save dialog
// gives the file part of the name the extension of the filter the user picks; an open dialog
// leaves the name as it is.

#include <string>

#include "base/filedialog.h"

class TSaveProc {
  public:
    // original: the initial name without its extension.
    TSaveProc(std::string original, TOpenFilterType kind);

    const std::string& original() const { return FOriginal; }
    bool isSave() const { return FSave; }
    TOpenFilterType filter() const { return FFilter; }

    // The extension (with its dot) the 1-based filter index gives the name; empty for an open
    // kind and for an index that has none.
    std::string filterExt(int32_t filterIndex) const;
    // The text of the file-name box after the user picked filterIndex: typed with the
    // extension of its file part replaced by filterExt, or typed unchanged when there is none.
    std::string nameForFilter(const std::string& typed, int32_t filterIndex) const;

  private:
    std::string FOriginal;
    bool FSave;
    TOpenFilterType FFilter;
};
