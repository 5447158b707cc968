// The main window's save command and the recent files it opens.

#include <string>

#include "base/appprofile.h"
#include "base/warningbox.h"
#include "shell/drawwindowcore.h"
#include "shell/mainformcore.h"
#include "shell/papersave.h"

bool CMainFormCore::saveDocument() {
    CDrawWindowCore* ac = AC();
    if (ac == nullptr || ac->isStrokingNow()) return false;
    const std::string path = ac->filePath();
    // A document opened from a kind no writer makes is saved as something else.
    if (path.empty() || paperFileKind(path) == EPaperFileKind::None) return ac->doSaveAs();
    if (!ac->canSave()) return false;
    const bool silent = AppProfile().silentFileIO;
    if (!silent &&
        askConfirm("上書き保存してよろしいですか？\r    path = " + path, mbYes | mbNo) != mrYes)
        return false;
    if (!ac->savePaper(path, false)) {
        showWarningMsg("上書き保存に失敗しました！");
        return false;
    }
    const std::string done = "上書き保存しました (" + path + ")";
    if (silent) {
        ac->statusHint(done);
    } else {
        showInformation(done);
    }
    return true;
}

CDrawWindowCore* CMainFormCore::openRecent(const std::string& path) {
    // A window that takes no file now leaves the entry alone.
    if (!canAcceptOpenFile()) return nullptr;
    CDrawWindowCore* w = openFile(path);
    if (w == nullptr) m_fileMRU.RemoveItem(path);
    return w;
}
