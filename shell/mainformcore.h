#pragma once

// The main window without its widgets: the tool palette's state, the pen renderers of the
// user's strokes, the paint level of new documents, the counter of new documents and the
// documents it opens, creates and closes, with every message of a failed open; the modal
// state of its dialogs; the first activation and the files a later start hands over.  What
// only a window can do (make, focus and close a document window, the wait cursor) it asks of
// its shell.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/paperowner.h"
#include "platform/windowid.h"
#include "ui/mrufilelist.h"

class CDrawWindowCore;
class CPlaybackDriver;
class CPenRender;
class CPenRender5;
class CStatusBarState;
class CToolFormState;
class TStroke;
class ITabletRouteHost;
class ITabletTarget;
class TWinTab32;
struct TNewDocumentValue;
struct TTabletMessage;

namespace platform {
class ITickClock;
}

// The texts of the messages.
extern const char* const kMsgFileNotFound;   // "ファイルが見つかりません！"
extern const char* const kFmtPathLine;       // "%s\r    path = %s"
extern const char* const kFmtNotSupported;   // "%s は未対応の形式です"
extern const char* const kMsgUnknownFormat;  // "未知の形式です！"
extern const char* const kFmtOpenFailed;  // "%s\rのオープンに失敗しました!  (err=%d)"
extern const char* const kMsgNewWindowFailed;  // "新規ウインドウの作成に失敗しました！"
extern const char* const kMsgDropNotOpened;  // "画像ファイルを開くことができませんでした！"
extern const char* const kMsgOldEventsIgnored;  // "pV1.1 のイベントに追記することは..."
extern const char* const kFmtAskReload;  // "%s\rに加えられた変更を破棄して再読込..."
extern const char* const kMsgNotEventFile;  // "イベントファイルとして開くことができません!"
extern const char* const kMsgPlayEnded;    // "イベントの再生が終了しました"
extern const char* const kMsgPlayStopped;  // "イベントの再生を中断しました"
extern const char* const kEventSiteName;   // the event-sharing web site's name
extern const char* const kFmtAskGuard;  // "保護をすると後でイベントに追記できなく..."

// The event commands of the menu, each for the active document window: whether it is
// enabled, and the check marks of the pause entry and of the wait entries.
struct SEventCommands {
    bool open = false;
    bool saveAs = false;  // also the protected save
    bool recStop = false;
    bool stop = false;
    bool pause = false;  // also the step
    bool paused = false;
    bool wait = false;
    // The wait entry marked: 0 "ウェイトなし(&N)" to 5 "&5".
    int32_t waitMark = 0;
};

// What the core asks of the main window's widgets.
class IMainFormShell {
  public:
    virtual ~IMainFormShell() = default;
    // A new empty document window; nullptr when it cannot be made.
    virtual CDrawWindowCore* createChild() = 0;
    // Closes and frees the window without asking.
    virtual void closeChild(CDrawWindowCore& child) = 0;
    // The document windows in the order of the children.
    virtual std::vector<CDrawWindowCore*> children() const = 0;
    virtual CDrawWindowCore* activeChild() const = 0;
    virtual void focusChild(CDrawWindowCore& child) = 0;
    // The wait cursor on (the previous cursor back when off).
    virtual void setWaitCursor(bool on) = 0;
    // The main window comes to the foreground.
    virtual void bringToFront() = 0;
};

class CMainFormCore final : public IPaperMainWindow {
  public:
    explicit CMainFormCore(IMainFormShell& shell);
    ~CMainFormCore() override;
    CMainFormCore(const CMainFormCore&) = delete;
    CMainFormCore& operator=(const CMainFormCore&) = delete;

    CToolFormState& palette() const { return *m_palette; }
    // The pen tablet, made with the settings' tablet type.
    TWinTab32& tablet() const { return *m_tablet; }
    int32_t& untitledCounter() { return m_untitledCounter; }
    // The active document window (AC); nullptr when there is none.
    CDrawWindowCore* AC() const { return m_shell.activeChild(); }

    // ---- IPaperMainWindow ----
    IPaperStroke* GetStroke() override;
    IEvToneMngr* GetToneMngr() override;
    IPaperToolPalette* FTool() override;
    IStrokeRender4* FpenRender() override;
    IStrokeRender5* FPenRender5() override;
    ePaintLevel paintLevel() const override { return m_paintLevel; }
    std::unique_ptr<IPaperStrokeMngr> createStrokeMngr(ePaintLevel level, TStroke* stroke,
                                                       IStrokeRender* render) override;

    // ---- documents ----
    bool canAcceptFileCmd() const;
    bool canAcceptOpenFile() const;
    // The first window, in child order, whose file path equals path ignoring case.
    CDrawWindowCore* findDrawWindow(const std::string& path) const;
    // Whether the file exists; when not and warn, "ファイルが見つかりません！" with the path.
    static bool fileExistsOrWarn(const std::string& path, bool warn);
    // Opens the file by its kind; the window that shows it, or nullptr (its message shown).
    CDrawWindowCore* openFile(const std::string& path);
    // A new document of the size without the dialog; whether it was made.
    bool createDocument(int32_t width, int32_t height, const std::string& name, bool transparent,
                        int32_t resolution);
    // A new document under the next default name.
    bool newDocument();
    // The document the new-document dialog answered, under defaultName when its name is
    // empty, its sides brought into 1..10000 and its resolution into 72..600.
    bool createNewDocument(const TNewDocumentValue& value, const std::string& defaultName);
    // Closes the active document window; whether there was one.
    bool closeDocument();
    // Dropped files, each opened in order; one that did not open is reported.
    void dropFiles(const std::vector<std::string>& paths);
    // A path handed over by a later start; true when it opened.
    bool receiveHandedPath(const std::string& path);
    // The recent files, newest first (at most 9, kept in the settings under "fileMRU").
    const std::vector<std::string>& recentFiles() const { return m_fileMRU.items(); }
    TMRUFileList& fileMRU() { return m_fileMRU; }
    // An entry of the recent files chosen: opened, and dropped from the list when it did not
    // open (a missing file is reported as missing).
    CDrawWindowCore* openRecent(const std::string& path);
    // ---- the clipboard (mainformcore_clip.cpp) ----
    // The window the clipboard is opened for (the document windows open it for theirs too).
    platform::WindowId clipboardWindow() const;
    // A new document of the clipboard image under the next default name, with the clipboard's
    // layer attributes and copied box; false (nothing made) when the clipboard holds no image.
    bool newFromClipboard();
    // The save command (mainformcore_save.cpp): a document without a file name, or with one
    // of a kind the program does not write, goes to save-as; otherwise, unless silentFileIO,
    // the question "上書き保存してよろしいですか？" first, then the save under its file name,
    // reported with "上書き保存しました (%s)" (in the status hint when silentFileIO, else in an
    // information box) or "上書き保存に失敗しました！".  Whether it was saved.
    bool saveDocument();

    // ---- activation, timer and idle ----
    // The first activation opens the files of the command line (once); later calls do nothing.
    // Whether this was the first.
    bool activate(const std::vector<std::string>& files);
    bool firstActivate() const { return m_firstActivate; }
    // fastUpdt := the active document plays an event file or is in network mode.
    void UpdateEnable();
    bool fastUpdt() const { return m_fastUpdt; }
    // The playback tick: one step of the active document when it plays.
    void playbackTick();
    void setDestroying() { m_bDestroying = true; }
    bool destroying() const { return m_bDestroying; }

    // ---- playback (mainformcore_playback.cpp) ----
    // The times of playback (nullptr: the machine's clock); not owned.
    void setClock(platform::ITickClock* clock) { m_clock = clock; }
    platform::ITickClock& clock() const;
    // The event open command: the event file dialog, then the file opened to play (paused
    // when the dialog says so).  The window that plays it, or nullptr.
    CDrawWindowCore* openEventDialog();
    // A new document window playing the oldest edition's event file, or a current one.
    CDrawWindowCore* openLegacyEvent(const std::string& path);
    CDrawWindowCore* openEventFile(const std::string& path);
    // One playback step of the window by the kind of its file; nothing unless it plays.
    void playbackStep(CDrawWindowCore& w);
    // One step of the oldest edition's stream.
    void playLegacyStep(CDrawWindowCore& w);
    // The palette's views refreshed, at most every 500 ms (w: the active window or nullptr).
    void refreshPreview(CDrawWindowCore* w);
    // The progress (position of count) shown in the palette when more than 1000 ms have passed
    // since the last time it was; whether it was.
    bool updateEventPlayCaption(CDrawWindowCore& w, uint32_t time, uint32_t count,
                                uint32_t position);
    // The pause of the active document's playback ended.
    void actEventPlayResumeExecute();
    // The event commands' states.
    SEventCommands eventCommands() const;
    void actEventSaveAs();
    // The protected save, after its question.
    void actFileSaveEventGuardExecute();
    void actEventRecStop();
    void actEventStop();
    void actEventPause();
    void actEventStep();
    // "eventWait" set by the wait entry index 0..9.
    void actEventWait(int32_t index);
    // The wait of the entries 0..9 (0, 1, 4, 8, 16, 32, then 64, 128, 256, 512 ms).
    static int32_t eventWaitOf(int32_t index);
    // The entry 0..5 marked for a stored wait.
    static int32_t eventWaitMark(int32_t wait);
    // A menu of the menu bar is open (no progress shown meanwhile).
    void setMenuLoop(bool v) { bMenuLoop = v; }
    // The time of the last stroke, set by the document window.
    void setLastStroke(uint32_t t) { m_lastStroke = t; }
    uint32_t thenColor() const { return m_thenColor; }

    // ---- modal display ----
    // 2 (cancel) at once while another form is shown through it or the hooked modal loop runs;
    // otherwise show's answer, the form recorded as the modal one meanwhile.
    int32_t doShowModal(const std::function<int32_t()>& show);
    bool bModalShow() const { return m_bModalShow; }
    // The hooked modal loop (no editing while it runs).
    const bool& bModalLoop() const { return m_bModalLoop; }
    void setModalLoop(bool v) { m_bModalLoop = v; }

    // ---- closing ----
    // Render mode or the palette allows it.
    bool closeQuery() const;

    // ---- the status bar ----
    CStatusBarState& statusBar() const { return *m_status; }
    // A text into a part of the status bar (stiHint: the hint and save reports).
    void outputStatusText(const std::string& text, int32_t part);
    // ---- the pen's last place ----
    // The paper position of the last stroke sample, truncated toward zero, and the time of
    // the last stroke's begin or end (ms of the document window's clock).
    sPos csrPos;
    uint32_t m_lastStroke = 0;
    // ---- the tablet ----
    // The window system the packet routing asks (nullptr: none, packets reach no window); not
    // owned.
    void setTabletHost(ITabletRouteHost* host) { m_tabletHost = host; }
    // Unless the tablet may not be opened or is not enabled: closed when open, then opened on
    // the window; the result of the open.
    bool openTablet(const void* window);
    // Closed when enabled.
    void closeTablet();
    bool bDisableTablet() const { return m_bDisableTablet; }
    void setDisableTablet(bool v) { m_bDisableTablet = v; }
    // The message hook's tablet part: Handled for a packet message and a proximity message
    // while the tablet is open.  A packet with pressure paints into the active document window
    // where the pen may paint; a packet without ends its freehand stroke and, with the eraser
    // end down, switches the palette to the eraser end.  Returns whether the packet went to
    // the window (it painted, or ended the window's stroke).
    bool AppMessage(const TTabletMessage& msg, bool& Handled);
    // A pressed pen at the screen point may paint into w.
    bool isInWindow(const ITabletTarget& w, float x, float y) const;
    // Back to the nib, unless w (nullptr: none) is in the middle of a stroke: then the switch
    // waits for its end.  Whether the pen went back.
    bool endAutoEraser(const ITabletTarget* w);
    // Switched to the eraser end when there is an active document window that does not play
    // and the pen was not switched already.
    bool beginAutoEraser();
    bool autoerased() const { return m_autoerased; }
    bool stopEraser() const { return m_stopEraser; }

  private:
    CDrawWindowCore* loadByKind(const std::string& path, uint8_t kind);
    CDrawWindowCore* loadLegacyImage(const std::string& path);
    CDrawWindowCore* loadEventFile(const std::string& path, bool old);
    CDrawWindowCore* loadLayered(const std::string& path, bool psd);
    CDrawWindowCore* loadPicture(const std::string& path);
    // The palette bound to the window and its paint mode started.
    void bindLoaded(CDrawWindowCore& w);
    void insertRecent(const std::string& path);
    // A new document window from the shell, its saves noted in the recent files.
    CDrawWindowCore* newChild();
    // The driver of w's playback, or one made for its queries (kept in scratch).
    CPlaybackDriver& driverOf(CDrawWindowCore& w, std::unique_ptr<CPlaybackDriver>& scratch) const;
    // The end of a legacy playback: palette out of play mode, the box unless rendering.
    void endLegacyStep(CDrawWindowCore& w, const char* message);
    // The played pen state's colours shown when its drawing colour is not m_thenColor.
    void showPlayColor(const TStroke& played);

    IMainFormShell& m_shell;
    std::unique_ptr<CToolFormState> m_palette;
    std::unique_ptr<TWinTab32> m_tablet;
    std::unique_ptr<CStatusBarState> m_status;
    std::unique_ptr<CPenRender> m_penRender;
    std::unique_ptr<CPenRender5> m_penRender5;
    ePaintLevel m_paintLevel = PAINT_LEVEL_pV5;
    int32_t m_untitledCounter = 0;
    bool m_firstActivate = true;
    bool m_fastUpdt = false;
    bool m_bDestroying = false;
    bool m_bModalShow = false;
    bool m_bModalLoop = false;
    TMRUFileList m_fileMRU;
    platform::ITickClock* m_clock = nullptr;
    uint32_t m_thenColor = 0;
    uint32_t m_thenPreview = 0;
    uint32_t eventCapTime = 0;
    bool bMenuLoop = false;
    ITabletRouteHost* m_tabletHost = nullptr;
    bool m_bDisableTablet = false;
    bool m_autoerased = false;
    bool m_stopEraser = false;
};
