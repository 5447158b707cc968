/*
 * Passes each dialog request to the one installed host and answers false, as for a cancel, while
 * there is none. Both event dialogs run through one helper and differ only in kind and caption.
 * The host is borrowed: nothing here deletes it, so it must stay alive while installed.
 */
#include "base/filedialog.h"

namespace {

IFileDialogHost* g_host = nullptr;

bool execCheckDialog(std::string& path, bool& checked, TOpenFilterType kind, const char* caption,
                     const std::string& name, int32_t* filterIndex, std::string* folder) {
    // Cleared before the first exit, so a missing host or a cancel never leaves the caller's old
    // value.
    checked = false;
    if (g_host == nullptr) return false;
    // A local takes the host's writes, so a state set before a cancel doesn't reach checked.
    bool box = false;
    if (!g_host->runCheckFileDialog(path, kind, removeNameExt(name), caption, box, filterIndex,
                                    folder)) {
        return false;
    }
    checked = box;
    return true;
}

}  // namespace

IFileDialogHost* setFileDialogHost(IFileDialogHost* host) {
    IFileDialogHost* old = g_host;
    g_host = host;
    return old;
}

bool execFileDialog(std::string& path, TOpenFilterType kind, const std::string& name,
                    int32_t* filterIndex, std::string* folder) {
    return g_host != nullptr && g_host->runFileDialog(path, kind, name, filterIndex, folder);
}

bool execOpenEventDialog(std::string& path, bool& openPaused, const std::string& name,
                         int32_t* filterIndex, std::string* folder) {
    return execCheckDialog(path, openPaused, ofEventsR, kOpenPausedCaption, name, filterIndex,
                           folder);
}

bool execSaveEventDialog(std::string& path, bool& protect, const std::string& name,
                         int32_t* filterIndex, std::string* folder) {
    return execCheckDialog(path, protect, ofEventsW, kProtectEventCaption, name, filterIndex,
                           folder);
}

std::string removeNameExt(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/c" stays whole, "a.b/c.d" becomes
    // "a.b/c".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
    return name.substr(0, dot);
}

std::string replaceNameExt(const std::string& name, const std::string& ext) {
    return ext.empty() ? name : removeNameExt(name) + ext;
}
