#pragma once

// One run of a file dialog as plain logic: what the dialog of a kind shows (its filters as
// label and patterns, default extension, options, the initial name, filter index and folder,
// the check box of the event dialogs), the name kept in step with the chosen filter, the
// preview of the selected file, and what the dialog hands back when the user confirms.  The
// windows build their dialog from it.

#include <cstdint>
#include <string>
#include <vector>

#include "base/filedialog.h"
#include "docio/filekinds.h"
#include "docio/saveproc.h"

// One filter of a dialog: its label as shown ("BMP (*.bmp)") and its patterns ("*.BMP").
struct SFileDialogFilter {
    std::string label;
    std::vector<std::string> patterns;
};

// The filter text of a kind ("label|patterns|label|patterns...", patterns split at ";") as
// its filters; a label without patterns is left out.
std::vector<SFileDialogFilter> splitFilterString(const std::string& text);

class CFileDialogState {
  public:
    // The dialog of kind with the initial name name, at the 1-based filter *filterIndex and in
    // *folder when given; checkCaption, when given, is the caption of the check box the
    // preview area carries.  The preview starts shown as the settings say.
    CFileDialogState(TOpenFilterType kind, const std::string& name,
                     const int32_t* filterIndex = nullptr, const std::string* folder = nullptr,
                     const char* checkCaption = nullptr);

    // False for a kind that has no dialog.
    bool valid() const { return FDialog != fdcNone; }
    TOpenFilterType kind() const { return FKind; }
    TFileDialogClass dialogClass() const { return FDialog; }
    bool isSave() const { return FDialog == fdcSave || FDialog == fdcSavePreview; }
    bool hasPreview() const { return FDialog == fdcOpenPreview || FDialog == fdcSavePreview; }

    const std::vector<SFileDialogFilter>& filters() const { return FFilters; }
    const std::string& defaultExt() const { return FDefaultExt; }
    // Save dialogs ask before they write over a file; open dialogs take only a file that
    // exists in a folder that exists.
    bool overwritePrompt() const { return isSave(); }
    bool fileMustExist() const { return valid() && !isSave(); }

    // The name the file-name box starts with: for save kinds with the extension of the
    // starting filter.
    const std::string& initialName() const { return FInitialName; }
    // The 1-based filter the dialog starts at (1 when none or no such filter was given).
    int32_t initialFilterIndex() const { return FFilterIndex; }
    // The folder the dialog starts in; empty: the dialog's own choice.
    const std::string& initialFolder() const { return FFolder; }
    const TSaveProc& saveProc() const { return FSaveProc; }
    // The file-name box after the user picked the 1-based filter index.
    std::string nameForFilter(const std::string& typed, int32_t filterIndex) const {
        return FSaveProc.nameForFilter(typed, filterIndex);
    }

    bool hasCheckBox() const { return !FCheckCaption.empty() && hasPreview(); }
    const std::string& checkCaption() const { return FCheckCaption; }

    // ---- the preview ----
    // Whether the preview check box is ticked; changing it loads the preview again.
    bool previewChecked() const { return FPreviewChecked; }
    void setPreviewChecked(bool checked);
    // The user selected path (a file, a folder or nothing); the preview follows.
    void selectPath(const std::string& path);
    const std::string& selectedPath() const { return FPathPrev; }
    const SFilePreview& preview() const { return FPreview; }
    // The dialog closes: the settings keep whether the preview was ticked.
    void storePreviewChoice() const;

    // The user confirmed chosen at the 1-based filter chosenIndex: false when an open kind's
    // file does not exist; else path is chosen and the filter index and the chosen file's
    // folder are handed back where given.
    bool finish(const std::string& chosen, int32_t chosenIndex, std::string& path,
                int32_t* filterIndex, std::string* folder) const;

  private:
    void loadPreview();

    TOpenFilterType FKind;
    TFileDialogClass FDialog;
    std::vector<SFileDialogFilter> FFilters;
    std::string FDefaultExt;
    TSaveProc FSaveProc;
    std::string FInitialName;
    int32_t FFilterIndex = 1;
    std::string FFolder;
    std::string FCheckCaption;
    bool FPreviewChecked = true;
    std::string FPathPrev;
    SFilePreview FPreview;
};
