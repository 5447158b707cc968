/*
 * Hosts the document windows in an MDI area and connects them, the menus, the timers and dropped
 * files to a CMainFormCore. Window operations take a CDrawWindowCore, whose frame is found by
 * searching the MDI list. A 250 ms timer drives playback, and a zero-interval timer joins it while
 * the core asks for fast updates. An accepted close and the destructor both set the core's
 * destroying flag and stop the timers, after which the tick handlers do no work.
 */
#include "shell/qt/mainform.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>

#include "base/appprofile.h"
#include "base/filedialog.h"
#include "base/runmode.h"
#include "base/version.h"
#include "base/warningbox.h"
#include "document/paper.h"
#include "palette/toolformstate.h"
#include "platform/cursor.h"
#include "platform/qt/qtcursorhost.h"
#include "platform/settingsstore.h"
#include "shell/qt/drawwindow.h"
#include "shell/qt/mainstatusbar.h"
#include "shell/qt/tabletfilter.h"
#include "shell/qt/toolcursors.h"
#include "ui/qt/mrumenu.h"

// buildMenus() hands the menus out by index, such as 6 to the grid actions and 7 to the window
// list, so a caption moved here would head another menu's entries. The count 9 is repeated there.
const char* const kMenuCaptions[9] = {
    "ファイル(&F)", "編集(&E)", "イメージ(&I)",     "レイヤー(&L)", "選択範囲(&S)",
    "フィルタ(&R)", "表示(&V)", "ドキュメント(&D)", "ヘルプ(&H)",
};

namespace {

QString qs(const char* s) {
    return QString::fromUtf8(s);
}

}  // namespace

TMainForm::TMainForm(std::vector<std::string> files, platform::ITickClock* clock, QWidget* parent)
    : QMainWindow(parent),
      m_core(std::make_unique<CMainFormCore>(*this)),
      m_files(std::move(files)),
      m_clock(clock) {
    setWindowTitle(qs(kDisplayName));
    m_mdi = new QMdiArea(this);
    m_mdi->setBackground(QColor(128, 128, 128));
    setCentralWidget(m_mdi);
    setStatusBar(new TMainStatusBar(*m_core, m_mdi, this));
    buildMenus();
    if (m_core->fileMRU().AutoSave()) m_core->fileMRU().Load(platform::settingsStore());
    setAcceptDrops(true);
    // The program's cursors into their slots.
    if (auto* host = dynamic_cast<platform::QtCursorHost*>(&platform::cursorHost()))
        registerToolCursors(*host);
    // Placement from the settings.
    const CAppProfile& p = AppProfile();
    // A size needs both numbers above 0 and a position both at 0 or more, so a stored position of
    // -1, 40 moves nothing. The maximized state is added last, on top of the normal size and
    // place.
    if (p.mainWinSize.x > 0 && p.mainWinSize.y > 0) resize(p.mainWinSize.x, p.mainWinSize.y);
    if (p.mainWinPos.X >= 0 && p.mainWinPos.Y >= 0) move(p.mainWinPos.X, p.mainWinPos.Y);
    if (p.mainWinMax) setWindowState(windowState() | Qt::WindowMaximized);
    m_timer.setInterval(250);
    connect(&m_timer, &QTimer::timeout, this, &TMainForm::timerTick);
    // A zero interval fires on every turn of the event loop, so this timer is not started here but
    // in activateFirstTime() or timerTick(), when fast updates are wanted.
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, &TMainForm::idleTick);
    m_timer.start();
    m_tabletFilter = std::make_unique<TTabletFilter>(*this);
}

TMainForm::~TMainForm() {
    m_timer.stop();
    m_idle.stop();
    // From here on holdTimer(false) no longer restarts the timer, whatever the deletions below set
    // off.
    m_core->setDestroying();
    // The recent files' entries listen to the core's list.
    delete m_recentMenu;
    m_recentMenu = nullptr;
    // The document windows go before the palette and the renderers they use, also those
    // closed whose frames wait for their deletion.
    for (TDrawWindow* w : findChildren<TDrawWindow*>()) delete w;
    for (QMdiSubWindow* s : m_mdi->subWindowList()) delete s;
}

void TMainForm::buildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* menus[9];
    for (int i = 0; i < 9; ++i) menus[i] = bar->addMenu(qs(kMenuCaptions[i]));
    buildFileMenu(menus[0]);
    buildEditMenus(menus[0], menus[1], menus[2], menus[3], menus[4]);
    buildGridActions(menus[6]);
    m_documentMenu = menus[7];
    connect(m_documentMenu, &QMenu::aboutToShow, this, &TMainForm::fillWindowList);
}

void TMainForm::openWithDialog() {
    if (!m_core->canAcceptOpenFile()) return;
    CAppProfile& p = AppProfile();
    std::string path;
    if (!execFileDialog(path, ofAllImagesR, std::string(), &p.pictLoadExtIdx, &p.loadPath)) return;
    m_core->openFile(path);
}

// ---- windows ----

QMdiSubWindow* TMainForm::subWindowOf(const CDrawWindowCore& core) const {
    for (QMdiSubWindow* s : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        auto* w = qobject_cast<TDrawWindow*>(s->widget());
        // Compared by address, since two windows may have equal captions. A core without a frame
        // in the area gives null, which the callers check.
        if (w != nullptr && &w->core() == &core) return s;
    }
    return nullptr;
}

TDrawWindow* TMainForm::windowOf(const CDrawWindowCore& core) const {
    QMdiSubWindow* s = subWindowOf(core);
    return s != nullptr ? qobject_cast<TDrawWindow*>(s->widget()) : nullptr;
}

// Creation order does not change with activation, so caption numbers and menu entries keep their
// order when another window gets the focus. The result is a copy, separate from the area's own
// list.
std::vector<TDrawWindow*> TMainForm::drawWindows() const {
    std::vector<TDrawWindow*> out;
    for (QMdiSubWindow* s : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* w = qobject_cast<TDrawWindow*>(s->widget()); w != nullptr) out.push_back(w);
    }
    return out;
}

TDrawWindow* TMainForm::activeDrawWindow() const {
    QMdiSubWindow* s = m_mdi->currentSubWindow();
    if (s == nullptr) {
        // Not active: the window activated last.
        const QList<QMdiSubWindow*> order = m_mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (!order.isEmpty()) s = order.last();
    }
    return s != nullptr ? qobject_cast<TDrawWindow*>(s->widget()) : nullptr;
}

CDrawWindowCore* TMainForm::createChild() {
    auto* w = new TDrawWindow(this, m_core.get(), &m_core->palette(), m_clock);
    w->core().setTablet(&m_core->tablet());
    QMdiSubWindow* sub = m_mdi->addSubWindow(w);
    // The frame's own menu binds the close keys too, which would make them ambiguous and
    // close nothing: the file menu's close entry holds them.
    if (QMenu* frameMenu = sub->systemMenu(); frameMenu != nullptr) {
        for (QAction* a : frameMenu->actions()) a->setShortcuts({});
    }
    sub->setAttribute(Qt::WA_DeleteOnClose);
    connect(w, &TDrawWindow::captionUpdated, this, &TMainForm::renumberCaptions);
    // The new frame is already in the list, so a size of 1 means it is the only window.
    if (m_mdi->subWindowList().size() == 1 && AppProfile().childWinMax) {
        sub->showMaximized();
    } else {
        sub->show();
    }
    m_mdi->setActiveSubWindow(sub);
    return &w->core();
}

void TMainForm::closeChild(CDrawWindowCore& child) {
    QMdiSubWindow* s = subWindowOf(child);
    if (s == nullptr) return;
    // The palette must let go of the window before it is deleted below, or it would keep a pointer
    // to a destroyed object.
    if (m_core->palette().FWindow() == &child) m_core->palette().SetWindow(nullptr);
    // Given a frame, removeSubWindow() takes it out of the area and clears its parent but deletes
    // nothing. The delete then destroys the frame with the TDrawWindow inside, so child must not
    // be used after it.
    m_mdi->removeSubWindow(s);
    delete s;
    m_core->UpdateEnable();
}

std::vector<CDrawWindowCore*> TMainForm::children() const {
    std::vector<CDrawWindowCore*> out;
    for (TDrawWindow* w : drawWindows()) out.push_back(&w->core());
    return out;
}

CDrawWindowCore* TMainForm::activeChild() const {
    TDrawWindow* w = activeDrawWindow();
    return w != nullptr ? &w->core() : nullptr;
}

void TMainForm::focusChild(CDrawWindowCore& child) {
    QMdiSubWindow* s = subWindowOf(child);
    if (s == nullptr) return;
    if (s->isMinimized()) s->showNormal();
    m_mdi->setActiveSubWindow(s);
    s->widget()->setFocus();
}

// Qt stacks override cursors, so each call with true needs one with false: two of the first and
// one of the second leave the wait cursor on.
void TMainForm::setWaitCursor(bool on) {
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void TMainForm::bringToFront() {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

// Sizes the frame to its paper at the current display fraction, and with mv also gives it a
// cascade position. Maximized and minimized frames are left as they are.
void TMainForm::placeChild(TDrawWindow& w, bool mv) {
    auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget());
    if (sub == nullptr || sub->isMaximized() || sub->isMinimized()) return;
    // The frame around the client area: as wide on both sides, the caption on top.
    const QSize deco = sub->size() - w.size();
    // A frame of 416 by 339 around a client area of 400 by 300 gives a deco of 16 by 39: fx is 8,
    // and captionHeight is 39 - 16 = 23, what remains after two borders of 8.
    const int fx = std::max(deco.width() / 2, 0);
    const sSize frame{fx, fx};
    const int32_t captionHeight = std::max(deco.height() - deco.width(), 0);
    const QSize area = m_mdi->viewport()->size();
    const sSize size = fittedWindowSize(w.core().paper().paperSize(),
                                        w.core().paper().viewState().FDisplayFraction,
                                        sSize{area.width(), area.height()}, frame, captionHeight);
    QPoint at = sub->pos();
    if (mv) {
        const sPos c = cascadePlace(m_cascadeIndex, int32_t(m_mdi->subWindowList().size()), 0);
        at = QPoint(c.X, c.Y);
    }
    sub->setGeometry(at.x(), at.y(), size.x, size.y);
    // Inside the workspace: moved left or up by the excess, never past 0.
    const int dx = sub->geometry().right() + 1 - area.width();
    const int dy = sub->geometry().bottom() + 1 - area.height();
    if (dx > 0 || dy > 0)
        sub->move(std::max(0, sub->x() - std::max(dx, 0)), std::max(0, sub->y() - std::max(dy, 0)));
}

void TMainForm::renumberCaptions(TDrawWindow* updated) {
    // A captionUpdated signal raised while the captions are being set ends here instead of
    // starting another round.
    if (m_renumbering) return;
    m_renumbering = true;
    const std::vector<TDrawWindow*> ws = drawWindows();
    std::vector<std::string> base;
    // One past the last index, which stays when updated is not in the list. Numbering starts from
    // caption(), not from the shown caption written below, so numbers do not pile up.
    size_t me = ws.size();
    for (size_t i = 0; i < ws.size(); ++i) {
        base.push_back(ws[i]->core().caption());
        if (ws[i] == updated) me = i;
    }
    const std::vector<std::string> shown = numberEqualCaptions(base, me);
    for (size_t i = 0; i < ws.size(); ++i) {
        ws[i]->core().setShownCaption(shown[i]);
        ws[i]->setWindowTitle(QString::fromStdString(shown[i]));
    }
    m_renumbering = false;
}

void TMainForm::fillWindowList() {
    m_documentMenu->clear();
    const TDrawWindow* active = activeDrawWindow();
    for (TDrawWindow* w : drawWindows()) {
        QAction* a = m_documentMenu->addAction(w->windowTitle());
        a->setCheckable(true);
        a->setChecked(w == active);
        const QString caption = w->windowTitle();
        // The entry holds the caption, not the window pointer, so choosing it cannot reach a
        // deleted window; without a match nothing happens.
        connect(a, &QAction::triggered, this, [this, caption] { chooseWindowListEntry(caption); });
    }
}

void TMainForm::chooseWindowListEntry(const QString& caption) {
    for (TDrawWindow* w : drawWindows()) {
        if (w->windowTitle().compare(caption, Qt::CaseInsensitive) == 0) {
            focusChild(w->core());
            return;
        }
    }
}

int32_t TMainForm::doShowModal(QDialog& dialog) {
    // The dialog runs inside the core's own modal call. Any answer but Accepted becomes mrCancel,
    // so callers deal with mrOk and mrCancel and not with Qt's codes.
    const int32_t r = m_core->doShowModal([&dialog] {
        return dialog.exec() == QDialog::Accepted ? int32_t(mrOk) : int32_t(mrCancel);
    });
    update();
    return r;
}

// ---- activation, timer and idle ----

void TMainForm::activateFirstTime() {
    // Both changeEvent() and the single shot from showEvent() lead here, and this check lets the
    // later one return without opening the files again.
    if (!m_core->firstActivate()) return;
    m_core->activate(m_files);
    setWindowTitle(qs(kDisplayName));
    if (m_core->fastUpdt()) m_idle.start();
}

// Holds only the 250 ms timer; m_idle is not touched. A release while the program is closing is
// ignored.
void TMainForm::holdTimer(bool hold) {
    if (hold) {
        m_timer.stop();
    } else if (!m_core->destroying()) {
        m_timer.start();
    }
}

void TMainForm::timerTick() {
    if (m_core->destroying()) return;
    m_core->playbackTick();
    m_core->statusBar().afterPlaybackTick();
    for (TDrawWindow* w : drawWindows()) {
        // walkAnts() is not even called for a disabled window, and a repaint is requested only
        // when it answers true.
        if (w->core().enabled() && w->core().paper().walkAnts()) w->update();
    }
    // Picks up fast updates that began after the first activation, at the next 250 ms tick.
    if (m_core->fastUpdt() && !m_idle.isActive()) m_idle.start();
    updateFileMenu();
}

void TMainForm::idleTick() {
    if (m_core->destroying() || !m_core->fastUpdt()) {
        m_idle.stop();
        return;
    }
    m_core->playbackTick();
    m_core->statusBar().afterPlaybackTick();
    // Asked again because the mode may have ended during playbackTick(), which saves one more
    // turn.
    if (!m_core->fastUpdt()) m_idle.stop();
}

void TMainForm::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // ActivationChange comes on losing activation as well as on gaining it, hence the second test.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        activateFirstTime();
        m_core->UpdateEnable();
    }
}

void TMainForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Without a window manager a window may never be activated: the first activation also
    // follows the first show.
    if (m_core->firstActivate()) QTimer::singleShot(0, this, &TMainForm::activateFirstTime);
}

// ---- closing ----

void TMainForm::closeEvent(QCloseEvent* e) {
    // The core is asked first, then the windows in creation order, and the first refusal ends the
    // close. No window is closed in this loop, so those that already agreed stay open.
    if (!m_core->closeQuery()) {
        e->ignore();
        return;
    }
    for (TDrawWindow* w : drawWindows()) {
        // Brought forward before closeQuery(), so the user sees which document is concerned.
        if (w->core().isModified()) focusChild(w->core());
        // A document to be saved keeps the program open unless it was saved.
        if (!w->core().closeQuery()) {
            e->ignore();
            return;
        }
    }
    // Reached only when all have agreed. Set earlier, the flag would leave a form that stays open
    // with its ticks doing nothing.
    m_core->setDestroying();
    m_timer.stop();
    m_idle.stop();
    if (m_core->fileMRU().AutoSave()) m_core->fileMRU().Save(platform::settingsStore());
    e->accept();
}

// ---- dropped files ----

void TMainForm::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* e) {
    std::vector<std::string> paths;
    for (const QUrl& u : e->mimeData()->urls()) {
        // dragEnterEvent() accepts any URL, so the local files are picked out here. A drop of
        // remote links alone leaves paths empty and the core is not called.
        if (u.isLocalFile()) paths.push_back(u.toLocalFile().toStdString());
    }
    e->acceptProposedAction();
    if (!paths.empty()) m_core->dropFiles(paths);
}
