/*
 * Mirrors a recent-files list into a menu by dropping its entries and making them again.
 * BuildMenuItems runs at construction, on a new anchor and from the list's change hook; it asks
 * targetMenu for the place and records what it inserts in m_actions and m_submenu, from which
 * RemoveAllItems later takes it out again.
 */
#include "ui/qt/mrumenu.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>

#include "ui/mrufilelist.h"

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The path as a caption shows it: an "&" in it is a letter, not a mnemonic.
QString captionText(const QString& path) {
    QString t = path;
    // "R&D" becomes "R&&D", which the menu shows as "R&D".
    t.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return t;
}

// The first menu the action is in.
QMenu* menuOf(const QAction* a) {
    for (QObject* o : a->associatedObjects()) {
        if (auto* m = qobject_cast<QMenu*>(o)) return m;
    }
    return nullptr;
}

}  // namespace

TMRUMenu::TMRUMenu(TMRUFileList& list, QAction* anchor, QObject* parent)
    : QObject(parent), m_list(list), m_anchor(anchor) {
    m_list.setOnChange([this] { BuildMenuItems(); });
    BuildMenuItems();
}

TMRUMenu::~TMRUMenu() {
    m_list.setOnChange({});
    RemoveAllItems();
}

void TMRUMenu::setAnchor(QAction* anchor) {
    if (m_anchor == anchor) return;
    RemoveAllItems();
    m_anchor = anchor;
    BuildMenuItems();
}

QMenu* TMRUMenu::targetMenu(QAction*& before) const {
    before = nullptr;
    if (m_anchor == nullptr) return nullptr;
    if (QMenu* sub = m_anchor->menu(); sub != nullptr) return sub;
    before = m_anchor;
    return menuOf(m_anchor);
}

void TMRUMenu::RemoveAllItems() {
    // The entries go later: the one chosen may still be delivering its signal.
    for (QAction* a : m_actions) {
        if (a == nullptr) continue;
        for (QObject* o : a->associatedObjects()) {
            if (auto* w = qobject_cast<QWidget*>(o)) w->removeAction(a);
        }
        a->deleteLater();
    }
    m_actions.clear();
    if (m_submenu != nullptr) {
        QAction* subAction = m_submenu->menuAction();
        for (QObject* o : subAction->associatedObjects()) {
            if (auto* w = qobject_cast<QWidget*>(o)) w->removeAction(subAction);
        }
        m_submenu->deleteLater();
    }
    // deleteLater leaves the QPointer set until the menu is really gone, so it is cleared by hand;
    // otherwise submenu() would still return the old one.
    m_submenu = nullptr;
}

void TMRUMenu::BuildMenuItems() {
    RemoveAllItems();
    const std::vector<SMRUMenuEntry> entries = m_list.menuEntries();
    QAction* before = nullptr;
    QMenu* menu = targetMenu(before);
    // An empty list leaves neither a lone separator nor an empty submenu.
    if (menu == nullptr || entries.empty()) return;
    if (m_list.InsertSeparator()) {
        auto* sep = new QAction(menu);
        sep->setSeparator(true);
        // Each insert goes directly before the same anchor, so the order of the calls is the order
        // on screen.
        menu->insertAction(before, sep);
        m_actions.push_back(sep);
    }
    QMenu* into = menu;
    if (m_list.UseSubmenu()) {
        m_submenu = new QMenu(qs(m_list.SubmenuName()), menu);
        QAction* subAction = m_submenu->menuAction();
        menu->insertAction(before, subAction);
        into = m_submenu;
        // The anchor is not in the submenu; a null position appends there.
        before = nullptr;
    }
    const QFontMetrics metrics(into->font());
    const int32_t width = m_list.MaxCaptionWidth();
    for (const SMRUMenuEntry& e : entries) {
        const QString path = qs(e.path);
        // Shortened before the ampersands are doubled, so the width is measured on the text as
        // shown. A width of 0 keeps the whole path; a negative one counts as 1.
        const QString shown =
            width != 0 ? metrics.elidedText(path, Qt::ElideMiddle, std::max(width, 1)) : path;
        // Number 3 with the path "R&D/a.txt" gives "&3 R&&D/a.txt". The path is joined on after
        // arg() has run, so a "%1" inside it stays as it is.
        auto* a = new QAction(QStringLiteral("&%1 ").arg(e.ItemNumber) + captionText(shown), into);
        a->setData(int(e.ItemNumber));
        a->setToolTip(path);
        into->insertAction(before, a);
        const uint8_t number = e.ItemNumber;
        // The number is captured by value because the entries vector ends with this call.
        connect(a, &QAction::triggered, this, [this, number] { m_list.click(number); });
        m_actions.push_back(a);
    }
}
