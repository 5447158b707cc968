#pragma once

// The main window: a frame whose document area holds the document windows, with the menu
// bar, the 250 ms timer and the idle loop that run playback, the drop of files and the
// files a later start hands over.  Every decision is CMainFormCore's; this class makes,
// finds, focuses and closes the windows it asks for.

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/mainformcore.h"

class QDialog;
class QEvent;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class TDrawWindow;
class TModalHookLoop;
class TMRUMenu;
class TTabletFilter;

namespace platform {
class ITickClock;
}

// The captions of the menu bar, in order; the help menu is the ninth.
extern const char* const kMenuCaptions[9];

// The entries of the file menu (mainform_file.cpp).
struct SFileActions {
    QAction* New = nullptr;
    QAction* Open = nullptr;
    QAction* Close = nullptr;
    QAction* Save = nullptr;
    QAction* SaveAs = nullptr;
    QAction* Revert = nullptr;
    QAction* LyrSaveAs = nullptr;
    QAction* SaveAuto = nullptr;
    QAction* Exit = nullptr;
};

// The entries of the edit, image, layer and selection menus that run the document commands
// (mainform_edit.cpp), and the new document from the clipboard of the file menu.
struct SEditActions {
    QAction* NewFromCB = nullptr;
    QAction* Undo = nullptr;
    QAction* Redo = nullptr;
    QAction* UndoClear = nullptr;
    QAction* Cut = nullptr;
    QAction* CopyLayer = nullptr;
    QAction* CopyImage = nullptr;
    QAction* PasteNew = nullptr;
    QAction* Fill = nullptr;
    QAction* Delete = nullptr;
    QAction* ImgSize = nullptr;
    QAction* ImgReso = nullptr;
    QAction* ImgFlipH = nullptr;
    QAction* ImgFlipV = nullptr;
    QAction* ImgRot90 = nullptr;
    QAction* ImgRot180 = nullptr;
    QAction* ImgRot270 = nullptr;
    QAction* ImgInvert = nullptr;
    QAction* LyrNew = nullptr;
    QAction* LyrDup = nullptr;
    QAction* LyrDel = nullptr;
    QAction* LyrMergeD = nullptr;
    QAction* LyrFlipLR = nullptr;
    QAction* LyrFlipTB = nullptr;
    QAction* LyrRot180 = nullptr;
    QAction* LyrRot = nullptr;
    QAction* LyrScale = nullptr;
    QAction* LyrOpt = nullptr;
    QAction* ViewAllLyr = nullptr;
    QAction* ViewNoLyr = nullptr;
    QAction* SelAll = nullptr;
    QAction* SelCancel = nullptr;
};

class TMainForm : public QMainWindow, public IMainFormShell {
    Q_OBJECT
  public:
    // files: the files of the command line, opened at the first activation; clock: the times
    // of playback in the document windows (nullptr: the machine's), so that a test can step
    // time.  The 250 ms timer and the idle loop call timerTick and idleTick, which a test may
    // also call itself.
    explicit TMainForm(std::vector<std::string> files = {}, platform::ITickClock* clock = nullptr,
                       QWidget* parent = nullptr);
    ~TMainForm() override;

    CMainFormCore& core() { return *m_core; }
    // The tablet hook (what the packet routing asks of the windows).
    TTabletFilter& tabletFilter() { return *m_tabletFilter; }
    QMdiArea* mdiArea() const { return m_mdi; }
    // The document windows in child order; the active one (nullptr: none).
    std::vector<TDrawWindow*> drawWindows() const;
    TDrawWindow* activeDrawWindow() const;
    // The window that shows core.
    TDrawWindow* windowOf(const CDrawWindowCore& core) const;

    // The first activation (also run once the window is first shown).
    void activateFirstTime();
    // One tick of the 250 ms timer: a playback step of the active document, then the marching
    // ants of every document window in child order.
    void timerTick();
    // The idle loop's turn: playback steps back to back while an event file plays.
    void idleTick();
    // The 250 ms timer held (stopped) from a press in a document window to its release.
    void holdTimer(bool hold);
    bool timerRunning() const { return m_timer.isActive(); }
    // Comes to the front, restored when minimised.
    void bringToFront() override;
    // The document window sized to its paper and, with mv, moved to its cascade place.
    void placeChild(TDrawWindow& w, bool mv);
    // Fills the document menu with the window list (the active one checked).
    void fillWindowList();
    // Chooses the window-list entry of caption: the first window with that caption (ignoring
    // case) takes the focus, restored when minimised.
    void chooseWindowListEntry(const QString& caption);

    // Shows the dialog modally: 2 (cancel) at once, the dialog not shown, while another
    // dialog is shown through here or the hooked modal loop runs; otherwise mrOk when the
    // dialog was accepted, else mrCancel.  The main window is repainted afterwards.
    int32_t doShowModal(QDialog& dialog);

    // ---- the hooked modal loop (mainform_modal.cpp) ----
    // Asked about each input event the window system delivers while the hooked modal loop
    // runs (mouse, wheel, pen, keys, close, activation, painting): true consumes it.
    using ModalHook = std::function<bool(QObject* receiver, QEvent* event)>;
    // Shows the dialog on top, not modal to Qt, so the document windows keep taking input, and
    // runs an event loop until the dialog ends; every input event goes through handler
    // meanwhile, and bModalLoop is set (doShowModal refuses, the documents take no edits).
    // The document window worked on is the active one.  The dialog's result (mrCancel when it
    // was rejected, closed, destroyed or the program quits); the active window is activated
    // again afterwards.
    int32_t showModalWithHook(QDialog& dialog, ModalHook handler);
    // Sends the private message to the dialog of the hooked modal loop (a TModalMessageEvent);
    // whether it did (false when no loop runs or its dialog is gone).
    bool sendMessageInModal(uint32_t message, uintptr_t wParam, int64_t lParam);
    // The handler for the text tool's font window (fontWindowAction decides): a left press on
    // the document window worked on reaches the dialog as a kMsgCanvasClick message with the
    // paper position, Ctrl+C, Ctrl+V and Ctrl+X reach its edit fields, a close cancels it, and
    // other input outside it does nothing.
    bool dlgProcessFont(QObject* receiver, QEvent* event);
    // The dialog of the hooked modal loop (the innermost one); nullptr when none runs.
    QDialog* modalDialog() const;

    // ---- the posted warning (mainform_warning.cpp) ----
    // Shows the warning later, from the event loop, with showWarningMsg (the text copied);
    // false for an empty text, which shows nothing.
    bool postMsgWarningOut(const std::string& text);
    // ---- the file menu (mainform_file.cpp) ----
    const SFileActions& fileActions() const { return m_fileActions; }
    // The recent files' entries in the file menu.
    TMRUMenu* recentMenu() const { return m_recentMenu; }
    // Each entry enabled as its test says now (run when the menu opens and on the timer).
    void updateFileMenu();

    // ---- the document commands (mainform_edit.cpp) ----
    const SEditActions& editActions() const { return m_editActions; }
    // Each entry enabled as its test says now (run when a menu opens, on the timer and after
    // every command).
    void updateEditMenus();

    // ---- IMainFormShell ----
    CDrawWindowCore* createChild() override;
    void closeChild(CDrawWindowCore& child) override;
    std::vector<CDrawWindowCore*> children() const override;
    CDrawWindowCore* activeChild() const override;
    void focusChild(CDrawWindowCore& child) override;
    void setWaitCursor(bool on) override;

  protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    void buildMenus();
    // The event commands of the file menu added to it.
    void buildEventActions(QMenu* file);
    // The grid and snap commands of the view menu added to it.
    void buildGridActions(QMenu* view);
    // The file menu's entries in their order, the recent files and the event entries among
    // them.
    void buildFileMenu(QMenu* file);
    // The document commands into the edit, image, layer and selection menus, the new document
    // from the clipboard into the file menu.
    void buildEditMenus(QMenu* file, QMenu* edit, QMenu* image, QMenu* layer, QMenu* select);
    void openWithDialog();
    // The new-document dialog; OK makes the document it answers and opens its window.
    void newDocumentWithDialog();
    // The captions renumbered where two windows share one, after window updated its own.
    void renumberCaptions(TDrawWindow* updated);
    QMdiSubWindow* subWindowOf(const CDrawWindowCore& core) const;

    std::unique_ptr<CMainFormCore> m_core;
    std::vector<std::string> m_files;
    platform::ITickClock* m_clock;
    QMdiArea* m_mdi = nullptr;
    QMenu* m_documentMenu = nullptr;
    SFileActions m_fileActions;
    SEditActions m_editActions;
    TMRUMenu* m_recentMenu = nullptr;
    QTimer m_timer;
    QTimer m_idle;
    int32_t m_cascadeIndex = 0;
    bool m_renumbering = false;
    // Made with the first hooked modal loop; a child of this window.
    TModalHookLoop* m_modalHook = nullptr;
    std::unique_ptr<TTabletFilter> m_tabletFilter;
};
