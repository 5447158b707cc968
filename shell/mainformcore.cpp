/*
 * Opens, creates and closes the main window's documents, and runs its playback tick and modal
 * guard. Recent files, drops, handed-over paths and the files of the first activation lead to
 * openFile, which picks a loader by file kind. A loader gets a window from newChild, fills its
 * paper and binds the tool palette to it, or closes the window again when the load fails.
 * UpdateEnable recomputes the fast-update flag from the active window, so it has to run after
 * whatever changes that window or its playback.
 */
#include "shell/mainformcore.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>

#include "base/appprofile.h"
#include "base/fileformattype.h"
#include "base/runmode.h"
#include "base/warningbox.h"
#include "docio/layeredfile.h"
#include "docio/psdimport.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "document/pen/paperstrokemngrs.h"
#include "document/pen/penrender.h"
#include "document/pen/penrender5.h"
#include "events/eventmngr.h"
#include "foundation/imageload.h"
#include "palette/toolformstate.h"
#include "platform/registry.h"
#include "platform/wintab32.h"
#include "shell/attachfile.h"
#include "shell/drawwindowcore.h"
#include "shell/newdocstate.h"
#include "shell/statusbarstate.h"

const char* const kMsgFileNotFound = "ファイルが見つかりません！";
const char* const kFmtPathLine = "%s\r    path = %s";
const char* const kFmtNotSupported = "%s は未対応の形式です";
const char* const kMsgUnknownFormat = "未知の形式です！";
const char* const kFmtOpenFailed = "%s\rのオープンに失敗しました!  (err=%d)";
const char* const kMsgNewWindowFailed = "新規ウインドウの作成に失敗しました！";
const char* const kMsgDropNotOpened = "画像ファイルを開くことができませんでした！";
const char* const kMsgOldEventsIgnored =
    "pV1.1 のイベントに追記することは出来ません!\rイベントデータは無視されます...";
const char* const kFmtAskReload = "%s\rに加えられた変更を破棄して再読込していいですか?";

namespace {

// The first snprintf only measures and the second writes; size() + 1 is allowed because the string
// keeps room for the terminating zero. fmt must hold exactly one %s and no other conversion, as
// kFmtNotSupported and kFmtAskReload do.
std::string format1(const char* fmt, const std::string& a) {
    const int n = std::snprintf(nullptr, 0, fmt, a.c_str());
    std::string out(size_t(std::max(n, 0)), '\0');
    std::snprintf(out.data(), out.size() + 1, fmt, a.c_str());
    return out;
}

// Gives the same text as kFmtPathLine but by joining strings, so a change to one has to be made in
// the other too.
std::string pathLine(const std::string& text, const std::string& path) {
    return text + "\r    path = " + path;
}

// The same text as kFmtOpenFailed. In this code err is 1 for a failed legacy image, 3 for lack of
// memory, or the nonzero result of a layered or PSD load.
std::string openFailed(const std::string& path, int32_t err) {
    return path + "\rのオープンに失敗しました!  (err=" + std::to_string(err) + ")";
}

// The sizes are compared first because std::equal takes its length from a alone and would read
// past a shorter b. The bytes go to tolower as unsigned char, since a negative value is undefined
// there. Folding is by byte, not by character.
bool sameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The wait cursor for a scope.
class CWaitCursor {
  public:
    // Scopes can nest: dropFiles holds one while openFile makes its own, so for one opened file
    // the shell is told true, true, false, false. The destructor also restores the cursor when an
    // exception leaves the scope.
    explicit CWaitCursor(IMainFormShell& s) : m_shell(s) { m_shell.setWaitCursor(true); }
    ~CWaitCursor() { m_shell.setWaitCursor(false); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

  private:
    IMainFormShell& m_shell;
};

}  // namespace

// The status bar state receives *this while the renderers are still null and the recent list,
// declared later, is not yet constructed, so its constructor must not reach for them.
CMainFormCore::CMainFormCore(IMainFormShell& shell)
    : m_shell(shell),
      m_palette(std::make_unique<CToolFormState>()),
      m_tablet(std::make_unique<TWinTab32>(!AppProfile().ignoreTablet, AppProfile().tabletType)),
      m_status(std::make_unique<CStatusBarState>(*this)) {
    // Both renderers get the address of the palette's own stroke. m_palette is declared before
    // them and so is destroyed after them; that order has to stay.
    m_penRender = std::make_unique<CPenRender>(&m_palette->FStroke());
    m_penRender5 = std::make_unique<CPenRender5>(&m_palette->FStroke());
    m_fileMRU.setMaximum(9);
    m_fileMRU.setRemoveOnClick(false);
    m_fileMRU.setUseSubmenu(true);
    m_fileMRU.setInsertSeparator(false);
    m_fileMRU.setSubmenuName("最近使用したファイルを開く(&R)");
    m_fileMRU.setAutoSaveName(std::string(platform::kSettingsRoot));
    m_fileMRU.setAutoSaveKey("fileMRU");
    m_fileMRU.setMaxCaptionWidth(200);
    m_fileMRU.setOnMRUItemClick([this](const std::string& path) { openRecent(path); });
}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// deleting them needs the full types.
CMainFormCore::~CMainFormCore() = default;

IPaperStroke* CMainFormCore::GetStroke() {
    return &m_palette->FStroke();
}

IEvToneMngr* CMainFormCore::GetToneMngr() {
    return &m_palette->toneView();
}

IPaperToolPalette* CMainFormCore::FTool() {
    return m_palette.get();
}

IStrokeRender4* CMainFormCore::FpenRender() {
    return m_penRender.get();
}

IStrokeRender5* CMainFormCore::FPenRender5() {
    return m_penRender5.get();
}

std::unique_ptr<IPaperStrokeMngr> CMainFormCore::createStrokeMngr(ePaintLevel level,
                                                                  TStroke* stroke,
                                                                  IStrokeRender* render) {
    return makePaperStrokeMngr(level, stroke, render);
}

// ---- documents ----

bool CMainFormCore::canAcceptFileCmd() const {
    const CDrawWindowCore* ac = AC();
    return ac == nullptr || !ac->isInKeyOnly();
}

bool CMainFormCore::canAcceptOpenFile() const {
    // In render mode a file is accepted only while no document window exists, so there is one
    // document at a time.
    if (renderMode() && !m_shell.children().empty()) return false;
    return canAcceptFileCmd();
}

CDrawWindowCore* CMainFormCore::findDrawWindow(const std::string& path) const {
    for (CDrawWindowCore* w : m_shell.children()) {
        if (sameNoCase(w->filePath(), path)) return w;
    }
    return nullptr;
}

bool CMainFormCore::fileExistsOrWarn(const std::string& path, bool warn) {
    // The error_code overloads make a failed query count as a missing file instead of throwing. An
    // empty path and a directory count as missing too.
    std::error_code ec;
    const bool there = !path.empty() && std::filesystem::exists(path, ec) &&
                       !std::filesystem::is_directory(path, ec);
    if (!there && warn) showWarningMsg(pathLine(kMsgFileNotFound, path));
    return there;
}

CDrawWindowCore* CMainFormCore::openFile(const std::string& path) {
    if (!fileExistsOrWarn(path, true)) return nullptr;
    // Refused without a message, so a caller such as dropFiles has to report it.
    if (!canAcceptOpenFile()) return nullptr;
    // A file already open is brought to focus and not loaded twice. If it is unmodified, or the
    // user does not answer Yes, that window is the result; after Yes it is closed and the load
    // below starts from the file again.
    if (CDrawWindowCore* open = findDrawWindow(path); open != nullptr) {
        insertRecent(path);
        m_shell.focusChild(*open);
        if (!open->isModified()) return open;
        if (askConfirm(format1(kFmtAskReload, path), mbYes | mbNo) != mrYes) return open;
        open->setModified(false);
        m_shell.closeChild(*open);
    }
    CWaitCursor wait(m_shell);
    const auto kind = uint8_t(getFileFormatType(path));
    CDrawWindowCore* w = nullptr;
    try {
        w = loadByKind(path, kind);
    } catch (const std::bad_alloc&) {
        // Running out of memory in any loader ends here as err=3 and a null result, so the
        // exception does not reach the caller.
        showWarningMsg(openFailed(path, 3));
        w = nullptr;
    }
    if (w == nullptr) return nullptr;
    // The two old kinds do not get their path as the window's file path here, so findDrawWindow
    // matches them only if the window got it some other way.
    if (kind != frmtYHB && kind != frmtYHE) w->setFilePath(path);
    w->paper().setFileName(path);
    w->updateCaption(false);
    // loadEventFile does not start the paint mode itself, so it is done here, but not while the
    // window plays events.
    if (!w->eventPlaying()) w->paper().startPaintModePV5();
    insertRecent(path);
    UpdateEnable();
    return w;
}

CDrawWindowCore* CMainFormCore::loadByKind(const std::string& path, uint8_t kind) {
    switch (kind) {
        case frmtYHB:
            return loadLegacyImage(path);
        case frmtYHE:
            return loadEventFile(path, true);
        case frmtPVI:
            return loadLayered(path, false);
        case frmtPES:
        case frmtPE3:
        case frmtPE4:
        case frmtPE5:
            return loadEventFile(path, false);
        case frmtBMP:
        case frmtJPEG:
        case frmtPNG:
            return loadPicture(path);
        case frmtPSD:
            return loadLayered(path, true);
        default:
            showWarningMsg(format1(kFmtNotSupported, path));
            return nullptr;
    }
}

void CMainFormCore::bindLoaded(CDrawWindowCore& w) {
    w.paper().startPaintModePV5();
    m_palette->SetWindow(&w);
}

CDrawWindowCore* CMainFormCore::loadLegacyImage(const std::string& path) {
    char head[4] = {};
    {
        // The inner block closes the stream before the paper opens the same path. A file shorter
        // than four bytes returns null without a message.
        std::ifstream in(path, std::ios::binary);
        if (!in.read(head, 4)) return nullptr;
    }
    // Accepts just "YHB " and "YHB2"; the fourth byte then chooses between LoadFromFile and
    // LoadFromFile2.
    if (head[0] != 'Y' || head[1] != 'H' || head[2] != 'B' || (head[3] != ' ' && head[3] != '2')) {
        showWarningMsg(kMsgUnknownFormat);
        return nullptr;
    }
    CDrawWindowCore* w = newChild();
    if (w == nullptr) return nullptr;
    w->repaintNow();
    // The first version cannot be read (LoadFromFile says so); the event part of the second
    // is not kept, since it cannot be continued.
    const bool ok = head[3] == ' ' ? w->paper().LoadFromFile(&w->flow(), path)
                                   : w->paper().LoadFromFile2(&w->flow(), path, nullptr);
    if (!ok) {
        showWarningMsg(openFailed(path, 1));
        m_shell.closeChild(*w);
        return nullptr;
    }
    showWarningMsg(kMsgOldEventsIgnored);
    if (CEventMngr* em = w->paper().eventMngr(); em != nullptr) em->stopRecording();
    w->afterLoadFile();
    bindLoaded(*w);
    return w;
}

CDrawWindowCore* CMainFormCore::loadEventFile(const std::string& path, bool old) {
    CDrawWindowCore* w = newChild();
    if (w == nullptr) {
        showWarningMsg(kMsgNewWindowFailed);
        return nullptr;
    }
    if (!w->openEventFile(path, old)) {
        // Only the old kind gets a message here; a failed current event file returns null with
        // none from this method.
        m_shell.closeChild(*w);
        if (old) showWarningMsg(kMsgNotEventFile);
        return nullptr;
    }
    m_palette->SetWindow(w);
    m_palette->UpdateNavigator();
    // Remembers the current drawing colour, so that showPlayColor has a value to compare the
    // played colour with.
    m_thenColor = m_palette->FStroke().getDrawColor();
    UpdateEnable();
    return w;
}

CDrawWindowCore* CMainFormCore::loadLayered(const std::string& path, bool psd) {
    CDrawWindowCore* w = newChild();
    if (w == nullptr) return nullptr;
    // Recording is stopped before the load fills the paper, whereas loadLegacyImage stops it only
    // after a successful load.
    if (CEventMngr* em = w->paper().eventMngr(); em != nullptr) em->stopRecording();
    const int32_t r = psd ? loadPSD(path, w->paper()) : loadLayeredImageFile(path, w->paper());
    // Zero means success; another value is shown to the user as the err number.
    if (r != 0) {
        showWarningMsg(openFailed(path, r));
        m_shell.closeChild(*w);
        return nullptr;
    }
    if (!psd) w->paper().EventEditUndoDispose();
    w->afterLoadFile();
    bindLoaded(*w);
    return w;
}

CDrawWindowCore* CMainFormCore::loadPicture(const std::string& path) {
    int32_t dpi = 0;
    // The picture is decoded before a window is made, so an unreadable file leaves no window to
    // close. If the loader sets no resolution, attachFile receives 0.
    std::unique_ptr<TMTC> tc = loadImageFile(path, &dpi);
    if (tc == nullptr) return nullptr;
    CDrawWindowCore* w = newChild();
    if (w == nullptr) return nullptr;
    if (!attachFile(w->paper(), &w->flow(), *w, platform::kNoWindow, path, *tc, dpi, false,
                    false)) {
        m_shell.closeChild(*w);
        return nullptr;
    }
    w->afterLoadFile();
    bindLoaded(*w);
    return w;
}

bool CMainFormCore::createDocument(int32_t width, int32_t height, const std::string& name,
                                   bool transparent, int32_t resolution) {
    CDrawWindowCore* w = newChild();
    if (w == nullptr) {
        showWarningMsg(kMsgNewWindowFailed);
        return false;
    }
    bool ok = false;
    try {
        // The paint mode is started before the document is created, the reverse of the file
        // loaders, which start it once the paper is filled.
        w->paper().startPaintModePV5();
        ok = w->paper().EventEditCreate(name, &w->flow(), width, height, resolution, false,
                                        transparent);
        if (ok) {
            w->paper().EventLayerActive(&w->flow(), 0);
            w->setEnabled(true);
            w->updateCaption(false);
            w->refreshAfterEvent(true, true, true);
            w->UpdateAll();
        }
    } catch (const std::bad_alloc&) {
        // Memory may also run out after EventEditCreate has succeeded, when ok is already true;
        // resetting it sends that case through the same clean-up below.
        ok = false;
    }
    if (!ok) {
        showWarningMsg(kMsgNewWindowFailed);
        m_shell.closeChild(*w);
        return false;
    }
    // Bound only after success, so the palette does not point to the window that the failure path
    // closes.
    m_palette->SetWindow(w);
    UpdateEnable();
    return true;
}

bool CMainFormCore::newDocument() {
    // The new-document dialog comes later: the default name and paper.
    return createDocument(640, 480, makeUntitledName(m_untitledCounter), false, 72);
}

bool CMainFormCore::createNewDocument(const TNewDocumentValue& value,
                                      const std::string& defaultName) {
    // Binds to one of the two strings without a copy; both outlive the call.
    const std::string& name = value.Name.empty() ? defaultName : value.Name;
    // Out-of-range values are corrected, not refused: 0 x 20000 at 50 dpi becomes 1 x 10000 at 72.
    return createDocument(std::clamp(value.Width, 1, 10000), std::clamp(value.Height, 1, 10000),
                          name, value.Transparent, std::clamp(value.DPI, 72, 600));
}

bool CMainFormCore::closeDocument() {
    CDrawWindowCore* ac = AC();
    if (ac == nullptr) return false;
    // The palette lets go of the window first, because closeChild frees it and the palette's
    // pointer would dangle.
    if (m_palette->FWindow() == ac) m_palette->SetWindow(nullptr);
    m_shell.closeChild(*ac);
    UpdateEnable();
    return true;
}

void CMainFormCore::dropFiles(const std::vector<std::string>& paths) {
    CWaitCursor wait(m_shell);
    for (const std::string& p : paths) {
        // A missing file is reported and skipped here, so it does not also get the message below.
        // A file that fails inside openFile with its own message gets this one as well.
        if (!fileExistsOrWarn(p, true)) continue;
        if (openFile(p) == nullptr) showWarningMsg(pathLine(kMsgDropNotOpened, p));
    }
    m_shell.bringToFront();
}

bool CMainFormCore::receiveHandedPath(const std::string& path) {
    if (openFile(path) == nullptr) return false;
    // Comes to the front only on success, unlike dropFiles, which does so in either case.
    m_shell.bringToFront();
    return true;
}

void CMainFormCore::insertRecent(const std::string& path) {
    m_fileMRU.InsertItem(0, path);
}

CDrawWindowCore* CMainFormCore::newChild() {
    CDrawWindowCore* w = m_shell.createChild();
    // The hook holds this, so the core must still exist whenever one of its windows saves.
    if (w != nullptr) w->setSavedHook([this](const std::string& path) { insertRecent(path); });
    return w;
}

// ---- activation, timer and idle ----

bool CMainFormCore::activate(const std::vector<std::string>& files) {
    const bool first = m_firstActivate;
    if (first) {
        // Cleared before the files are opened, because their windows and message boxes can cause
        // another activation, which must not open them a second time.
        m_firstActivate = false;
        for (const std::string& f : files) {
            if (!f.empty()) openFile(f);
        }
    }
    UpdateEnable();
    return first;
}

void CMainFormCore::UpdateEnable() {
    const CDrawWindowCore* ac = AC();
    // With no active window the flag is false.
    m_fastUpdt =
        ac != nullptr && (ac->eventPlaying() || ac->paper().state().m_paperMode == PM_NETWORK);
}

void CMainFormCore::playbackTick() {
    CDrawWindowCore* ac = AC();
    if (ac == nullptr || m_bDestroying) return;
    if (ac->paper().getLayerCount() < 1 || ac->paper().getMaskCount() < 1) return;
    // A stroke in progress holds back the tick unless the window is playing. For an idle window
    // playbackStep does nothing, and the tick just refreshes the palette's views.
    if (!ac->eventPlaying() && ac->isStrokingNow()) return;
    playbackStep(*ac);
    refreshPreview(ac);
    // The step may have ended the playback, so the fast-update flag is computed again.
    UpdateEnable();
}

// ---- modal display ----

int32_t CMainFormCore::doShowModal(const std::function<int32_t()>& show) {
    // A refused call returns the same value as a cancelled dialog, so callers cannot tell the two
    // apart.
    if (m_bModalShow || m_bModalLoop) return mrCancel;
    m_bModalShow = true;
    int32_t r = mrCancel;
    try {
        r = show();
    } catch (...) {
        // Without this reset an exception from show would leave the flag set, and every later
        // dialog would be cancelled at once.
        m_bModalShow = false;
        throw;
    }
    m_bModalShow = false;
    return r;
}

bool CMainFormCore::closeQuery() const {
    // In render mode the palette is not asked at all, so it cannot hold up the closing.
    return renderMode() || m_palette->CanClose();
}
