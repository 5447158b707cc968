// The save commands of the document window: under a path (the save command and the close
// question), under a path asked in the save dialog, as a bitmap named by the date and a
// number, and one layer as an image file.

#include <filesystem>
#include <system_error>

#include "base/appprofile.h"
#include "base/filedialog.h"
#include "base/runmode.h"
#include "base/warningbox.h"
#include "docio/filekinds.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "shell/drawwindowcore.h"
#include "shell/papersave.h"

namespace {

std::string saved(const std::string& path) {
    return std::string("保存しました (").append(path).append(")");
}

std::string saveFailed(const std::string& path) {
    return std::string("保存に失敗しました！\r    path = ").append(path);
}

std::string fileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// The 1-based filter of kind that writes what path's extension names; 1 when none does.
int32_t filterIndexOf(TOpenFilterType kind, const std::string& path) {
    // Compares file kinds, not extension text, by putting each filter's extension on a dummy name.
    // An empty extension marks the end of the filters, so the loop needs no count.
    const EPaperFileKind k = paperFileKind(path);
    if (k == EPaperFileKind::None) return 1;
    for (int32_t i = 1; !filterIndexExt(kind, i).empty(); ++i) {
        if (paperFileKind(std::string("a").append(filterIndexExt(kind, i))) == k) return i;
    }
    return 1;
}

}  // namespace

bool CDrawWindowCore::closeQuery() {
    // The save step handed to the close question goes through the dialog, and a cancelled dialog
    // makes it return false.
    return closeQuery([this] { return canSave() && doSaveAs(); });
}

bool CDrawWindowCore::canSave() {
    // A save must not catch the paper in the middle of a change, so playback, rendering, a running
    // stroke and a key-only action all refuse it.
    if (!m_bEnabled || !m_paper->isReady() || renderMode() || eventPlaying() || isStrokingNow() ||
        isInKeyOnly())
        return false;
    // A null pointer counts as no modal loop running.
    return m_modalLoop == nullptr || !*m_modalLoop;
}

// dlg only decides whether failures are shown; the result is the same. An empty path fails without
// a message either way.
bool CDrawWindowCore::savePaper(const std::string& path, bool dlg) {
    if (path.empty()) return false;
    if (paperFileKind(path) == EPaperFileKind::None) {
        if (dlg) showWarningMsg(std::string(path).append(" は未対応の形式です"));
        return false;
    }
    if (!writePaperFile(*m_paper, path)) {
        if (dlg) showWarningMsg(saveFailed(path));
        return false;
    }
    // The window takes the new path and drops its modified mark only after the write succeeded; a
    // failed save leaves the old name and the mark.
    m_filePath = path;
    m_paper->setFileName(path);
    setModified(false);
    updateCaption(false);
    if (m_savedHook) m_savedHook(path);
    return true;
}

bool CDrawWindowCore::doSaveAs() {
    if (!canSave()) return false;
    CAppProfile& p = AppProfile();
    const std::string& current = m_filePath.empty() ? m_paper->fileName() : m_filePath;
    std::string folder = saveDialogFolder(m_filePath, p);
    int32_t filter = filterIndexOf(ofAllImagesW, m_filePath);
    std::string path;
    // Cancelling leaves path, name and folder setting untouched.
    if (!execFileDialog(path, ofAllImagesW, removeNameExt(fileNameOf(current)), &filter, &folder))
        return false;
    if (!savePaper(path, true)) return false;
    // The folder is remembered only after a successful save.
    saveFolderSetting(p) = folder;
    statusHint(saved(path));
    return true;
}

bool CDrawWindowCore::saveAutoBmp() {
    return saveAutoBmp(localToday());
}

// Writes a copy: the document keeps its own path and its modified mark.
bool CDrawWindowCore::saveAutoBmp(const SCalendarDate& today) {
    if (!canSave()) return false;
    const std::string folder = saveDialogFolder(m_filePath, AppProfile());
    std::error_code ec;
    // The error_code form does not throw for an unreadable folder; it yields false, and the empty
    // path then leads to the failure message.
    const std::string path = !folder.empty() && std::filesystem::is_directory(folder, ec)
                                 ? autoBmpPath(folder, today)
                                 : std::string();
    if (path.empty() || !writePaperFile(*m_paper, path)) {
        showWarningMsg(saveFailed(path.empty() ? folder : path));
        return false;
    }
    statusHint(saved(path));
    return true;
}

bool CDrawWindowCore::saveLayer(int32_t idx) {
    if (!canAcceptEditCmd(true, false, true)) return false;
    const CLayerData* ld = m_paper->getLayerData(idx);
    if (ld == nullptr) return false;
    CAppProfile& p = AppProfile();
    std::string folder = saveDialogFolder(m_filePath, p);
    // An untitled layer is offered under the document's file name without extension.
    const std::string name = !ld->title.empty() ? ld->title : removeNameExt(fileNameOf(m_filePath));
    std::string path;
    if (!execFileDialog(path, ofLayerImagesW, name, nullptr, &folder)) return false;
    if (!saveLayer(path, idx)) {
        showWarningMsg(saveFailed(path));
        return false;
    }
    saveFolderSetting(p) = folder;
    statusHint(saved(path));
    return true;
}

// Writes without asking or reporting; messages are left to the caller.
bool CDrawWindowCore::saveLayer(const std::string& path, int32_t idx) {
    return writeLayerFile(*m_paper, idx, path);
}
