#pragma once

// The menu entries of a recent-files list: they sit in the menu of an anchor entry, above the
// anchor (or at the end of the anchor's own submenu when it has one), behind a separator when
// the list says so and inside a submenu when it uses one.  Each entry's caption is "&n path",
// the path shortened in the middle to the list's caption width in the menu's font when that
// width is not 0.  The entries are built again whenever the list changes; choosing one hands
// its number back to the list.

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <vector>

class TMRUFileList;

class TMRUMenu : public QObject {
    Q_OBJECT
  public:
    // list must outlive this object, which listens to it from now on; anchor is the entry the
    // list's entries are placed by (nullptr: none, nothing is shown).
    explicit TMRUMenu(TMRUFileList& list, QAction* anchor = nullptr, QObject* parent = nullptr);
    // The list no longer calls this object; its entries leave the menu.
    ~TMRUMenu() override;
    TMRUMenu(const TMRUMenu&) = delete;
    TMRUMenu& operator=(const TMRUMenu&) = delete;

    void setAnchor(QAction* anchor);
    // Removes this object's entries and makes them anew from the list.
    void BuildMenuItems();
    // This object's entries, in order: the separator when there is one, then the numbered
    // entries (inside the submenu when there is one).
    const std::vector<QAction*>& menuActions() const { return m_actions; }
    // The submenu holding the entries; nullptr without one.
    QMenu* submenu() const { return m_submenu; }

  private:
    void RemoveAllItems();
    // The menu the entries go into and the entry they go before (nullptr: the end).
    QMenu* targetMenu(QAction*& before) const;

    TMRUFileList& m_list;
    QPointer<QAction> m_anchor;
    std::vector<QAction*> m_actions;
    QPointer<QMenu> m_submenu;
};
