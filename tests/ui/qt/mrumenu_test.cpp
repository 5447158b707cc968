/*
 * Tests the object that mirrors a recent-files list into a menu, directly above an anchor entry or
 * inside a submenu there. The tests change the list, or its settings, and compare the menu's
 * entries, flattened to a list of strings, with the expected order. They also trigger an entry to
 * see its path reach the list's handler, and destroy the object to see its entries go.
 */
#include "ui/qt/mrumenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMenu>
#include <string>
#include <vector>

#include "tests/platform/qt/qtapp.h"
#include "ui/mrufilelist.h"

namespace {

// The menu starts with Open and Close, and Close is the anchor. The list is a member while each
// test makes its own TMRUMenu as a local, so the list and the menu outlive the object tied to
// them.
class MRUMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        open = menu.addAction(QStringLiteral("Open"));
        anchor = menu.addAction(QStringLiteral("Close"));
        list.setMaximum(9);
        list.setRemoveOnClick(false);
    }
    // The captions of the menu's entries in order ("-" for a separator, "[name]" for a
    // submenu).
    static QStringList captions(const QMenu& m) {
        QStringList out;
        for (QAction* a : m.actions()) {
            if (a->isSeparator()) {
                out << QStringLiteral("-");
            } else if (a->menu() != nullptr) {
                out << QStringLiteral("[%1]").arg(a->text());
            } else {
                out << a->text();
            }
        }
        return out;
    }

    // The application comes before the menu.
    QApplication& app = testApp();
    QMenu menu;
    QAction* open = nullptr;
    QAction* anchor = nullptr;
    TMRUFileList list;
};

TEST_F(MRUMenuTest, AnEmptyListLeavesNoSeparatorOrSubmenu) {
    list.setUseSubmenu(true);
    TMRUMenu m(list, anchor);
    EXPECT_EQ(captions(menu), (QStringList{"Open", "Close"}));
    // Switched while the object lives, so the menu is checked after a change of mode as well.
    list.setUseSubmenu(false);
    EXPECT_EQ(captions(menu), (QStringList{"Open", "Close"}));
}

TEST_F(MRUMenuTest, TheEntriesStandAboveTheAnchorBehindTheirSeparator) {
    list.setMaxCaptionWidth(0);
    TMRUMenu m(list, anchor);
    list.AddStrings({"/a/one.pvi", "/b/R&D.png"});
    // The "&" of a path is a letter in the caption.
    EXPECT_EQ(captions(menu),
              (QStringList{"Open", "-", "&1 /a/one.pvi", "&2 /b/R&&D.png", "Close"}));
    // The entry left moves up from number 2 to number 1.
    list.RemoveItem("/a/one.pvi");
    EXPECT_EQ(captions(menu), (QStringList{"Open", "-", "&1 /b/R&&D.png", "Close"}));
    list.Clear();
    EXPECT_EQ(captions(menu), (QStringList{"Open", "Close"}));
}

TEST_F(MRUMenuTest, TheRecentFilesGoIntoTheirSubmenuShortenedToTheWidth) {
    list.setUseSubmenu(true);
    list.setInsertSeparator(false);
    list.setSubmenuName("最近使用したファイルを開く(&R)");
    list.setMaxCaptionWidth(200);
    TMRUMenu m(list, anchor);
    const std::string longPath = "/home/user/" + std::string(200, 'd') + "/picture.pvi";
    list.InsertItem(0, "/short.pvi");
    // Inserted at 0 after the short path, so the long one, 223 characters, comes first.
    list.InsertItem(0, longPath);
    EXPECT_EQ(
        captions(menu),
        (QStringList{"Open", QString::fromUtf8("[最近使用したファイルを開く(&R)]"), "Close"}));
    ASSERT_NE(m.submenu(), nullptr);
    const QList<QAction*> entries = m.submenu()->actions();
    ASSERT_EQ(entries.size(), 2);
    const QString shown = entries[0]->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("&1 /home")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("picture.pvi")));
    // The first three characters, the number mark and a space, are left out: the limit of 200
    // pixels is for the path alone.
    EXPECT_LE(QFontMetrics(m.submenu()->font()).horizontalAdvance(shown.mid(3)), 200);
    EXPECT_EQ(entries[1]->text(), QStringLiteral("&2 /short.pvi"));
}

TEST_F(MRUMenuTest, ChoosingAnEntryHandsItsPathToTheList) {
    TMRUMenu m(list, anchor);
    list.AddStrings({"/a.pvi", "/b.pvi"});
    std::vector<std::string> chosen;
    // The handler changes the list, which rebuilds the menu while the entry still delivers.
    list.setOnMRUItemClick([this, &chosen](const std::string& p) {
        chosen.push_back(p);
        list.RemoveItem(p);
    });
    // The separator counts too: index 0 is the separator, 1 is /a.pvi and 2 is /b.pvi.
    ASSERT_EQ(m.menuActions().size(), 3u);
    m.menuActions()[2]->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen, std::vector<std::string>{"/b.pvi"});
    EXPECT_EQ(captions(menu), (QStringList{"Open", "-", "&1 /a.pvi", "Close"}));
}

TEST_F(MRUMenuTest, TheEntriesLeaveTheMenuWithTheirObject) {
    {
        TMRUMenu m(list, anchor);
        list.AddItem("/a.pvi");
        // Open, the separator, the entry and Close.
        EXPECT_EQ(captions(menu).size(), 4);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(captions(menu), (QStringList{"Open", "Close"}));
    // The list no longer calls the object that went.
    list.AddItem("/b.pvi");
    EXPECT_EQ(captions(menu), (QStringList{"Open", "Close"}));
}

}  // namespace
