#pragma once

// The main window: a frame whose document area holds the document windows, with the menu
// bar, the 250 ms timer and the idle loop that run playback, the drop of files and the
// files a later start hands over.  Every decision is CMainFormCore's; this class makes,
// finds, focuses and closes the windows it asks for.

#include <QMainWindow>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "shell/mainformcore.h"

class QDialog;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class TDrawWindow;

namespace platform {
class ITickClock;
}

// The captions of the menu bar, in order; the help menu is the ninth.
extern const char* const kMenuCaptions[9];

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
    void openWithDialog();
    // The captions renumbered where two windows share one, after window updated its own.
    void renumberCaptions(TDrawWindow* updated);
    QMdiSubWindow* subWindowOf(const CDrawWindowCore& core) const;

    std::unique_ptr<CMainFormCore> m_core;
    std::vector<std::string> m_files;
    platform::ITickClock* m_clock;
    QMdiArea* m_mdi = nullptr;
    QMenu* m_documentMenu = nullptr;
    QTimer m_timer;
    QTimer m_idle;
    int32_t m_cascadeIndex = 0;
    bool m_renumbering = false;
};
