/*
 * Keeps one host pointer shared by the whole program; replacing it returns the previous host and
 * frees neither, so whoever installs a host must keep it alive.
 */
#include "document/progresswindow.h"

namespace {

IProgressHost* g_host = nullptr;

}  // namespace

IProgressHost* progressHost() {
    return g_host;
}

IProgressHost* setProgressHost(IProgressHost* host) {
    IProgressHost* old = g_host;
    g_host = host;
    return old;
}

std::unique_ptr<IProgressWindow> startProgressDlg(int32_t stp, const std::string& text,
                                                  const std::string& text2) {
    if (g_host == nullptr) return nullptr;
    return g_host->startProgressDlg(stp, text, text2);
}
