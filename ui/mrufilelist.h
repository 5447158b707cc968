#pragma once

// A short list of file paths, newest first, that a menu shows as numbered entries ("&1 path",
// "&2 path", ...) and that is kept in the settings store: the recently opened files of the main
// window.  The list is plain logic; the menu that shows it (ui/qt/mrumenu.h) listens to its
// changes and rebuilds its entries from menuEntries(), and hands a chosen entry back to
// click().
//
// Paths are compared as the main window finds its documents, without regard to the case of
// ASCII letters.  In the store the list is one key, AutoSaveName + "\" + AutoSaveKey, with one
// string value per entry named "path" and its position from 0 (position 0 the newest).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {
class SettingsStore;
}

// One entry of the menu: its number from 1 and its caption before any shortening.
struct SMRUMenuEntry {
    uint8_t ItemNumber = 0;
    std::string FullCaption;  // "&" + number + " " + path
    std::string path;
};

class TMRUFileList {
  public:
    using TMRUClick = std::function<void(const std::string& fileName)>;

    TMRUFileList() = default;

    // ---- properties (the defaults of a new list) ----
    uint8_t Maximum() const { return FMaximum; }
    // A smaller maximum drops the entries beyond it from the end.
    void setMaximum(uint8_t v);
    bool RemoveOnClick() const { return FRemoveOnClick; }
    void setRemoveOnClick(bool v) { FRemoveOnClick = v; }
    bool UseSubmenu() const { return FUseSubmenu; }
    void setUseSubmenu(bool v);
    bool InsertSeparator() const { return FInsertSeparator; }
    void setInsertSeparator(bool v);
    const std::string& SubmenuName() const { return FSubmenuName; }
    void setSubmenuName(const std::string& v);
    bool AutoSave() const { return FAutoSave; }
    void setAutoSave(bool v) { FAutoSave = v; }
    // The key below the current user's top and its section; see the file comment.
    const std::string& AutoSaveName() const { return FAutoSaveName; }
    void setAutoSaveName(const std::string& v) { FAutoSaveName = v; }
    const std::string& AutoSaveKey() const { return FAutoSaveKey; }
    void setAutoSaveKey(const std::string& v) { FAutoSaveKey = v; }
    // The width in pixels the menu shortens a caption to; 0: the whole path.
    int32_t MaxCaptionWidth() const { return FMaxCaptionWidth; }
    void setMaxCaptionWidth(int32_t v);
    void setOnMRUItemClick(TMRUClick click) { FOnMRUClick = std::move(click); }
    // Called whenever the menu is to be rebuilt (every change of the list or of how it shows).
    void setOnChange(std::function<void()> change) { FOnChange = std::move(change); }

    // ---- the list ----
    const std::vector<std::string>& items() const { return FMenuItems; }
    // file moves to the top when it is in the list; otherwise it goes in at index (the end
    // when beyond it) and the entries beyond Maximum are dropped from the end.
    void InsertItem(size_t index, const std::string& file);
    // file moves to the top when it is in the list; otherwise it is appended and the entries
    // beyond Maximum are dropped from the end (so a new path added to a full list does not
    // stay).
    void AddItem(const std::string& file);
    // Every file through AddItem, the menu rebuilt once at the end.
    void AddStrings(const std::vector<std::string>& files);
    // oldItem replaced in place by newItem; nothing when oldItem is not in the list.
    void ReplaceItem(const std::string& oldItem, const std::string& newItem);
    void RemoveItem(const std::string& file);
    void Clear();

    // ---- the menu ----
    // The entries the menu shows, in order; none for an empty list (no separator, no
    // submenu).
    std::vector<SMRUMenuEntry> menuEntries() const;
    // The entry of number itemNumber was chosen: with RemoveOnClick it leaves the list; then
    // OnMRUItemClick gets its path.  Nothing for a number without an entry.
    void click(uint8_t itemNumber);
    // Changes between the two make one rebuild at the end.
    void beginUpdate();
    void endUpdate();

    // ---- the settings store ----
    // Reads the list: the string values "path0", "path1", ... in the order of their
    // positions; values of other names or kinds, empty or repeated paths and those beyond
    // Maximum are left out.  False (the list as it was) while AutoSaveName or AutoSaveKey is
    // empty or the key cannot be opened.
    bool Load(platform::SettingsStore& store);
    // Erases the section and writes each entry as "path" + position.  False while
    // AutoSaveName or AutoSaveKey is empty or when the store refused a change.
    bool Save(platform::SettingsStore& store) const;

  private:
    // The position of file in the list, or npos.
    size_t indexOf(const std::string& file) const;
    // file, when in the list, moved to the top (keeping its spelling); whether it was there.
    bool moveToTop(const std::string& file);
    void trim();
    void changed();
    std::string storeKey() const;

    uint8_t FMaximum = 5;
    bool FRemoveOnClick = true;
    bool FUseSubmenu = false;
    bool FInsertSeparator = true;
    std::string FSubmenuName = "Reopen";
    std::vector<std::string> FMenuItems;
    bool FAutoSave = true;
    std::string FAutoSaveName = "\\Software\\My Application";
    std::string FAutoSaveKey = "MRU Items";
    int32_t FMaxCaptionWidth = 200;
    TMRUClick FOnMRUClick;
    std::function<void()> FOnChange;
    int32_t FInhibitUpdate = 0;
    bool FPendingChange = false;
};
