#include "ui/mrufilelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/settingsstore.h"

namespace {

using Paths = std::vector<std::string>;

// The list of the main window's recent files: 9 entries, kept under "fileMRU".
TMRUFileList recentList() {
    TMRUFileList l;
    l.setMaximum(9);
    l.setRemoveOnClick(false);
    l.setAutoSaveName("Software\\quillfen\\LOOMSTEAD");
    l.setAutoSaveKey("fileMRU");
    return l;
}

Paths numbered(int n) {
    Paths v;
    for (int i = 1; i <= n; ++i) v.push_back("/f/" + std::to_string(i) + ".pvi");
    return v;
}

TEST(MRUFileList, ANewListHasTheComponentsDefaults) {
    const TMRUFileList l;
    EXPECT_EQ(l.Maximum(), 5);
    EXPECT_TRUE(l.RemoveOnClick());
    EXPECT_FALSE(l.UseSubmenu());
    EXPECT_TRUE(l.InsertSeparator());
    EXPECT_EQ(l.SubmenuName(), "Reopen");
    EXPECT_EQ(l.MaxCaptionWidth(), 200);
    EXPECT_TRUE(l.AutoSave());
    EXPECT_EQ(l.AutoSaveName(), "\\Software\\My Application");
    EXPECT_EQ(l.AutoSaveKey(), "MRU Items");
}

TEST(MRUFileList, InsertingAPathThatIsThereMovesItToTheTop) {
    TMRUFileList l = recentList();
    for (const std::string& p : numbered(4)) l.InsertItem(0, p);
    ASSERT_EQ(l.items(), (Paths{"/f/4.pvi", "/f/3.pvi", "/f/2.pvi", "/f/1.pvi"}));
    // The third, spelt in other letters' case, moves up; the length stays.
    l.InsertItem(0, "/F/2.PVI");
    EXPECT_EQ(l.items(), (Paths{"/f/2.pvi", "/f/4.pvi", "/f/3.pvi", "/f/1.pvi"}));
    // At an index beyond the end: appended.
    l.InsertItem(99, "/f/5.pvi");
    EXPECT_EQ(l.items().back(), "/f/5.pvi");
}

TEST(MRUFileList, ATenthPathDropsTheOldestAndIsNotAppendedToAFullList) {
    TMRUFileList l = recentList();
    for (const std::string& p : numbered(9)) l.InsertItem(0, p);
    l.InsertItem(0, "/f/10.pvi");
    ASSERT_EQ(l.items().size(), 9u);
    EXPECT_EQ(l.items().front(), "/f/10.pvi");
    EXPECT_EQ(l.items().back(), "/f/2.pvi");
    const Paths before = l.items();
    l.AddItem("/f/11.pvi");
    EXPECT_EQ(l.items(), before);
    // A path already there moves to the top by AddItem too.
    l.AddItem("/f/5.pvi");
    EXPECT_EQ(l.items().front(), "/f/5.pvi");
    EXPECT_EQ(l.items().size(), 9u);
    // A smaller maximum cuts from the end.
    l.setMaximum(2);
    EXPECT_EQ(l.items(), (Paths{"/f/5.pvi", "/f/10.pvi"}));
}

TEST(MRUFileList, ReplaceAndRemoveWorkInPlace) {
    TMRUFileList l = recentList();
    l.AddStrings({"/a", "/b", "/c"});
    l.ReplaceItem("/b", "/B2");
    EXPECT_EQ(l.items(), (Paths{"/a", "/B2", "/c"}));
    l.ReplaceItem("/none", "/x");
    l.RemoveItem("/A");
    EXPECT_EQ(l.items(), (Paths{"/B2", "/c"}));
}

TEST(MRUFileList, EveryChangeRebuildsTheMenuABatchOnce) {
    TMRUFileList l = recentList();
    int rebuilds = 0;
    l.setOnChange([&rebuilds] { ++rebuilds; });
    l.AddStrings({"/a", "/b", "/c"});
    EXPECT_EQ(rebuilds, 1);
    l.InsertItem(0, "/d");
    l.RemoveItem("/zz");  // not there: no change
    EXPECT_EQ(rebuilds, 2);
    l.setUseSubmenu(true);
    l.setSubmenuName("x");
    l.setMaxCaptionWidth(0);
    l.setInsertSeparator(false);
    EXPECT_EQ(rebuilds, 6);
    // The submenu's name rebuilds only with a submenu.
    l.setUseSubmenu(false);
    l.setSubmenuName("y");
    EXPECT_EQ(rebuilds, 7);
}

TEST(MRUFileList, EntriesAreNumberedFromOneAndAClickGivesThePath) {
    TMRUFileList l = recentList();
    EXPECT_TRUE(l.menuEntries().empty());
    l.AddStrings({"/a b/c.pvi", "/d.png"});
    const std::vector<SMRUMenuEntry> e = l.menuEntries();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].ItemNumber, 1);
    EXPECT_EQ(e[0].FullCaption, "&1 /a b/c.pvi");
    EXPECT_EQ(e[1].FullCaption, "&2 /d.png");
    std::vector<std::string> clicked;
    l.setOnMRUItemClick([&clicked](const std::string& p) { clicked.push_back(p); });
    l.click(2);
    l.click(0);
    l.click(3);
    EXPECT_EQ(clicked, Paths{"/d.png"});
    EXPECT_EQ(l.items().size(), 2u);
    // With RemoveOnClick the entry goes before the click is handed on.
    l.setRemoveOnClick(true);
    l.setOnMRUItemClick([&l, &clicked](const std::string& p) {
        clicked.push_back(p + (l.items().size() == 1 ? " gone" : " kept"));
    });
    l.click(1);
    EXPECT_EQ(clicked.back(), "/a b/c.pvi gone");
    EXPECT_EQ(l.items(), Paths{"/d.png"});
}

TEST(MRUFileList, TheListRoundTripsThroughTheStoreNewestAsPathZero) {
    platform::MemorySettingsStore store;
    TMRUFileList l = recentList();
    l.AddStrings(numbered(3));
    ASSERT_TRUE(l.Save(store));
    const std::string key = "fileMRU";
    const platform::SettingValue* v = store.findValue(key, "path0");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->text, "/f/1.pvi");
    ASSERT_NE(store.findValue(key, "path2"), nullptr);
    // Saving a shorter list erases the section first.
    l.RemoveItem("/f/3.pvi");
    ASSERT_TRUE(l.Save(store));
    EXPECT_EQ(store.findValue(key, "path2"), nullptr);
    TMRUFileList back = recentList();
    ASSERT_TRUE(back.Load(store));
    EXPECT_EQ(back.items(), (Paths{"/f/1.pvi", "/f/2.pvi"}));
}

TEST(MRUFileList, LoadingTakesThePositionsInOrderAndLeavesOutWhatIsNoEntry) {
    platform::MemorySettingsStore store;
    {
        platform::Registry reg(store);
        ASSERT_TRUE(reg.openKey("Software\\quillfen\\LOOMSTEAD\\fileMRU", true));
        // "path10" sorts before "path2" by name, but comes after it by position.
        reg.writeString("path10", "/ten");
        reg.writeString("path2", "/two");
        reg.writeString("PATH0", "/zero");
        reg.writeString("path1", "/ZERO");  // the same path again
        reg.writeInteger("path3", 7);       // no string
        reg.writeString("path4", "");
        reg.writeString("path5", std::string(5000, 'x'));
        reg.writeString("other", "/other");
        reg.writeString("path6x", "/six");
        reg.closeKey();
    }
    TMRUFileList l = recentList();
    l.setMaximum(12);
    ASSERT_TRUE(l.Load(store));
    EXPECT_EQ(l.items(), (Paths{"/zero", "/two", "/ten"}));
    // No more than the maximum.
    TMRUFileList two = recentList();
    two.setMaximum(2);
    ASSERT_TRUE(two.Load(store));
    EXPECT_EQ(two.items(), (Paths{"/zero", "/two"}));
}

TEST(MRUFileList, WithoutAKeyNameOrStoredKeyNothingLoadsOrSaves) {
    platform::MemorySettingsStore store;
    TMRUFileList l = recentList();
    l.AddItem("/a");
    // A key that is not there leaves the list as it was.
    EXPECT_FALSE(l.Load(store));
    EXPECT_EQ(l.items(), Paths{"/a"});
    l.setAutoSaveKey("");
    EXPECT_FALSE(l.Save(store));
    EXPECT_FALSE(l.Load(store));
    // Outside the settings root there is no key to open.
    TMRUFileList outside;
    outside.AddItem("/a");
    EXPECT_FALSE(outside.Save(store));
    // A store that takes no change.
    TMRUFileList refused = recentList();
    refused.AddItem("/a");
    store.setChangesFail(true);
    EXPECT_FALSE(refused.Save(store));
}

}  // namespace
