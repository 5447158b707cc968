#pragma once

// The file kinds the program asks the user for, and the one call through which engine code runs
// a file dialog.  The windows install a host that shows the real dialog of the kind; without
// one (headless runs) every dialog counts as cancelled.

#include <cstdint>
#include <string>

// What a dialog lets the user choose; the kind decides the dialog, its filters and its default
// extension.
enum TOpenFilterType : uint8_t {
    ofAllImagesR = 0,
    ofGeneralImagesR = 1,
    ofEventsR = 2,
    ofPenMethodsR = 3,
    ofPenShapesR = 4,
    ofColorPalettesR = 5,
    ofGradientsR = 6,
    ofScreenTonesR = 7,
    ofAllImagesW = 8,
    ofGeneralImagesW = 9,
    ofEventsW = 10,
    ofPenMethodsW = 11,
    ofPenShapesW = 12,
    ofColorPalettesW = 13,
    ofGradientsW = 14,
    ofScreenTonesW = 15,
    ofDefaultPaletteR = 16,
    ofLayerImagesW = 17,
    ofCursorR = 18,
};

class IFileDialogHost {
  public:
    virtual ~IFileDialogHost() = default;
    // Runs the dialog of kind with the file name name, starting in *folder when given and at the
    // 1-based filter *filterIndex when given; true with the chosen file in path when the user
    // confirmed (the folder and the filter index then updated), false when cancelled.
    virtual bool runFileDialog(std::string& path, TOpenFilterType kind, const std::string& name,
                               int32_t* filterIndex, std::string* folder) = 0;
    // The same dialog with one check box of caption in its preview area, starting with
    // *checked; its state is handed back in *checked when the user confirmed.  A host that has
    // no check box runs the plain dialog and leaves *checked as it is.
    virtual bool runCheckFileDialog(std::string& path, TOpenFilterType kind,
                                    const std::string& name, const char* caption, bool& checked,
                                    int32_t* filterIndex, std::string* folder) {
        (void)caption;
        (void)checked;
        return runFileDialog(path, kind, name, filterIndex, folder);
    }
};

// Installs a host (nullptr: none); returns the previous one.
IFileDialogHost* setFileDialogHost(IFileDialogHost* host);

// The dialog of kind through the host; false without one.
bool execFileDialog(std::string& path, TOpenFilterType kind, const std::string& name,
                    int32_t* filterIndex = nullptr, std::string* folder = nullptr);

// The captions of the event dialogs' check boxes.
inline constexpr const char* kOpenPausedCaption = "停止状態で開く(&A)";
inline constexpr const char* kProtectEventCaption = "保護付きイベント(&V)";

// The event open dialog (ofEventsR) with its check box "open paused", and the event save dialog
// (ofEventsW) with its check box "protected event": the box starts unchecked, the initial name
// loses its extension, and on success openPaused / protect is the box's state (false
// otherwise), the filter index, folder and path handed back as by execFileDialog.
bool execOpenEventDialog(std::string& path, bool& openPaused, const std::string& name,
                         int32_t* filterIndex = nullptr, std::string* folder = nullptr);
bool execSaveEventDialog(std::string& path, bool& protect, const std::string& name,
                         int32_t* filterIndex = nullptr, std::string* folder = nullptr);

// name (a path or a bare file name) less the extension of its file part (from its last ".").
std::string removeNameExt(const std::string& name);
// name with the extension of its file part replaced by ext, or given ext when it has none;
// name itself when ext is empty.
std::string replaceNameExt(const std::string& name, const std::string& ext);

// The dialog of kind started at the folder and file name of lastPath, then load(chosen path);
// false when cancelled.  The open form of the preset lists.
template <class Load>
bool loadThroughDialog(TOpenFilterType kind, const std::string& lastPath, Load&& load) {
    const size_t cut = lastPath.find_last_of('/');
    std::string folder = cut == std::string::npos ? std::string() : lastPath.substr(0, cut);
    const std::string name = cut == std::string::npos ? lastPath : lastPath.substr(cut + 1);
    std::string path;
    if (!execFileDialog(path, kind, name, nullptr, &folder)) return false;
    return load(path);
}
