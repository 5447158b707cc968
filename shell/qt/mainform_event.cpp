// The event commands of the file menu: open, save, the protected save, the end of recording,
// stop, pause and step of playback, and the speed entries in a submenu.  Each entry is named
// after its action (ActEventOpen ...); whether it is enabled and marked is asked of the core
// each time the menu opens.

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <array>

#include "shell/mainformcore.h"
#include "shell/qt/mainform.h"

namespace {

QString qs(const char* s) {
    return QString::fromUtf8(s);
}

// The captions of the speed entries, "eventWait" 0, 1, 4, 8, 16, 32, then the four more.
const char* const kWaitCaptions[10] = {
    "ウェイトなし(&N)", "&1", "&2", "&3", "&4", "&5", "&6", "&7", "&8", "&9"};

}  // namespace

void TMainForm::buildEventActions(QMenu* file) {
    CMainFormCore& core = *m_core;
    // Playback in the windows runs on the windows' clock.
    core.setClock(m_clock);
    const auto add = [this, file](const char* name, const char* caption, auto run) {
        QAction* a = file->addAction(qs(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    QAction* open = add("ActEventOpen", "イベントを開く(&E)...", [this, &core] {
        // The idle loop plays the file from its next turn on.
        if (core.openEventDialog() != nullptr && core.fastUpdt() && !m_idle.isActive())
            m_idle.start();
    });
    QAction* saveAs =
        add("ActEventSaveAs", "イベントを保存(&V)...", [&core] { core.actEventSaveAs(); });
    QAction* guard = add("ActFileSaveEventGuard", "保護付きイベントを保存(&G)...",
                         [&core] { core.actFileSaveEventGuardExecute(); });
    QAction* recStop =
        add("ActEventRecStop", "イベント記録の中止(&Q)...", [&core] { core.actEventRecStop(); });
    QAction* stop =
        add("ActEventStop", "イベント再生の中止(&O)...", [&core] { core.actEventStop(); });
    QAction* pause =
        add("ActEventPause", "イベント再生の一時停止(&P)", [&core] { core.actEventPause(); });
    pause->setCheckable(true);
    QAction* step = add("ActEventStep", "ステップ再生(&S)", [&core] { core.actEventStep(); });
    QMenu* speed = file->addMenu(qs("再生ウェイト(&W)"));
    speed->setObjectName(QStringLiteral("EventWaitMenu"));
    auto* marks = new QActionGroup(speed);
    std::array<QAction*, 10> waits{};
    for (size_t i = 0; i < waits.size(); ++i) {
        waits[i] = speed->addAction(qs(kWaitCaptions[i]));
        waits[i]->setObjectName(QStringLiteral("ActEventWait%1").arg(i));
        waits[i]->setCheckable(true);
        marks->addAction(waits[i]);
    }
    // Only the first six entries are marked, by the stored wait.
    const auto mark = [waits, &core] {
        const auto m = size_t(core.eventCommands().waitMark);
        for (size_t k = 0; k < waits.size(); ++k) waits[k]->setChecked(k == m);
    };
    for (size_t i = 0; i < waits.size(); ++i) {
        connect(waits[i], &QAction::triggered, this, [&core, i, mark] {
            core.actEventWait(int32_t(i));
            mark();
        });
    }
    file->addSeparator();
    const auto refresh = [=, &core] {
        const SEventCommands c = core.eventCommands();
        open->setEnabled(c.open);
        saveAs->setEnabled(c.saveAs);
        guard->setEnabled(c.saveAs);
        recStop->setEnabled(c.recStop);
        stop->setEnabled(c.stop);
        pause->setEnabled(c.pause);
        pause->setChecked(c.paused);
        step->setEnabled(c.pause);
        for (QAction* w : waits) w->setEnabled(c.wait);
        mark();
    };
    connect(file, &QMenu::aboutToShow, this, refresh);
    connect(speed, &QMenu::aboutToShow, this, refresh);
    refresh();
    // While a menu of the menu bar is open the progress is not shown.
    for (QAction* a : menuBar()->actions()) {
        if (QMenu* m = a->menu(); m != nullptr) {
            connect(m, &QMenu::aboutToShow, this, [this] { m_core->setMenuLoop(true); });
            connect(m, &QMenu::aboutToHide, this, [this] { m_core->setMenuLoop(false); });
        }
    }
}
