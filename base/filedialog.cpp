#include "base/filedialog.h"

namespace {

IFileDialogHost* g_host = nullptr;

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
