/*
 * Keeps the recent paths in a vector whose order is the menu order, and reports each change
 * through one function that either calls the listener or, inside an update block, remembers that a
 * call is due. Adding a known path moves it to the front instead of storing it twice. Menu numbers
 * are positions plus one, so a click is resolved against the list as it stands at that moment.
 * Loading and saving turn positions into numbered value names and back.
 */
#include "ui/mrufilelist.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "platform/registry.h"
#include "platform/settingsstore.h"

namespace {

// The longest path the system opens (PATH_MAX); a longer stored value is no path.
constexpr size_t kMaxStoredPathBytes = 4096;

// The size test comes first because std::equal reads as many characters of b as a has. The
// characters are taken as unsigned since std::tolower is undefined for negative values other than
// EOF.
bool samePathNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The position of a value named "path" + decimal digits (compared without regard to case),
// or -1.
int64_t positionOfValueName(const std::string& name) {
    // Four letters and one to five digits, so n is at most 99999 and cannot overflow. Leading
    // zeros are accepted: "path7" and "path007" both give 7.
    if (name.size() < 5 || name.size() > 9) return -1;
    if (!samePathNoCase(name.substr(0, 4), "path")) return -1;
    int64_t n = 0;
    for (size_t i = 4; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (!std::isdigit(c)) return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

// ---- properties ----

void TMRUFileList::setMaximum(uint8_t v) {
    // Stored before trim(), which reads it. Raising the maximum alters no entry, so the listener
    // is called only when entries are dropped; 0 empties the list.
    FMaximum = v;
    if (FMenuItems.size() > FMaximum) {
        trim();
        changed();
    }
}

void TMRUFileList::setUseSubmenu(bool v) {
    if (FUseSubmenu == v) return;
    FUseSubmenu = v;
    changed();
}

void TMRUFileList::setInsertSeparator(bool v) {
    if (FInsertSeparator == v) return;
    FInsertSeparator = v;
    changed();
}

void TMRUFileList::setSubmenuName(const std::string& v) {
    if (FSubmenuName == v) return;
    FSubmenuName = v;
    // While no submenu is used its name does not show; a later setUseSubmenu(true) reports the
    // change anyway.
    if (FUseSubmenu) changed();
}

void TMRUFileList::setMaxCaptionWidth(int32_t v) {
    if (FMaxCaptionWidth == v) return;
    FMaxCaptionWidth = v;
    changed();
}

// ---- the list ----

size_t TMRUFileList::indexOf(const std::string& file) const {
    for (size_t i = 0; i < FMenuItems.size(); ++i) {
        if (samePathNoCase(FMenuItems[i], file)) return i;
    }
    return std::string::npos;
}

void TMRUFileList::trim() {
    if (FMenuItems.size() > FMaximum) FMenuItems.resize(FMaximum);
}

void TMRUFileList::changed() {
    if (FInhibitUpdate > 0) {
        FPendingChange = true;
        return;
    }
    // Cleared before the callback, so a listener that itself uses beginUpdate and endUpdate does
    // not set off another call for the same change.
    FPendingChange = false;
    if (FOnChange) FOnChange();
}

bool TMRUFileList::moveToTop(const std::string& file) {
    const size_t at = indexOf(file);
    if (at == std::string::npos) return false;
    // Rotating just the range up to and including the entry keeps the order of the others: with a,
    // b, c, d and at = 2 the result is c, a, b, d.
    std::rotate(FMenuItems.begin(), FMenuItems.begin() + std::ptrdiff_t(at),
                FMenuItems.begin() + std::ptrdiff_t(at) + 1);
    return true;
}

void TMRUFileList::InsertItem(size_t index, const std::string& file) {
    if (file.empty()) return;
    if (!moveToTop(file)) {
        // index counts only for a new path. Clamping it keeps the insert position within the
        // vector; a new path put at the end of a full list is dropped again by trim().
        index = std::min(index, FMenuItems.size());
        FMenuItems.insert(FMenuItems.begin() + std::ptrdiff_t(index), file);
        trim();
    }
    changed();
}

void TMRUFileList::AddItem(const std::string& file) {
    if (file.empty()) return;
    if (!moveToTop(file)) {
        FMenuItems.push_back(file);
        trim();
    }
    changed();
}

void TMRUFileList::AddStrings(const std::vector<std::string>& files) {
    beginUpdate();
    for (const std::string& f : files) AddItem(f);
    endUpdate();
}

void TMRUFileList::ReplaceItem(const std::string& oldItem, const std::string& newItem) {
    const size_t at = indexOf(oldItem);
    if (at == std::string::npos || newItem.empty()) return;
    FMenuItems[at] = newItem;
    changed();
}

void TMRUFileList::RemoveItem(const std::string& file) {
    const size_t at = indexOf(file);
    if (at == std::string::npos) return;
    FMenuItems.erase(FMenuItems.begin() + std::ptrdiff_t(at));
    changed();
}

void TMRUFileList::Clear() {
    if (FMenuItems.empty()) return;
    FMenuItems.clear();
    changed();
}

// ---- the menu ----

std::vector<SMRUMenuEntry> TMRUFileList::menuEntries() const {
    std::vector<SMRUMenuEntry> out;
    // The list never holds more than FMaximum entries, at most 255, so the numbers fit in uint8_t
    // and "&255 " fits in the buffer.
    for (size_t i = 0; i < FMenuItems.size(); ++i) {
        SMRUMenuEntry e;
        e.ItemNumber = uint8_t(i + 1);
        char number[16];
        std::snprintf(number, sizeof number, "&%u ", unsigned(i + 1));
        e.FullCaption = number;
        e.FullCaption += FMenuItems[i];
        e.path = FMenuItems[i];
        out.push_back(std::move(e));
    }
    return out;
}

void TMRUFileList::click(uint8_t itemNumber) {
    if (itemNumber == 0 || itemNumber > FMenuItems.size()) return;
    // A copy, not a reference: RemoveItem erases the entry and calls the change listener before
    // the click handler gets the path.
    const std::string path = FMenuItems[itemNumber - 1u];
    if (FRemoveOnClick) RemoveItem(path);
    if (FOnMRUClick) FOnMRUClick(path);
}

void TMRUFileList::beginUpdate() {
    ++FInhibitUpdate;
}

void TMRUFileList::endUpdate() {
    // Blocks may nest, and only the outermost end reports the change. A call without a matching
    // beginUpdate leaves the counter at 0.
    if (FInhibitUpdate > 0) --FInhibitUpdate;
    if (FInhibitUpdate == 0 && FPendingChange) changed();
}

// ---- the settings store ----

std::string TMRUFileList::storeKey() const {
    // With the default names this gives "\Software\My Application\MRU Items".
    std::string key = FAutoSaveName;
    key += '\\';
    key += FAutoSaveKey;
    return key;
}

bool TMRUFileList::Load(platform::SettingsStore& store) {
    if (FAutoSaveName.empty() || FAutoSaveKey.empty()) return false;
    platform::Registry reg(store);
    if (!reg.openKey(storeKey(), false)) return false;
    // Keyed by number so that "path10" comes after "path2", whatever order the store lists the
    // names in.
    std::map<int64_t, std::string> byPosition;
    for (const std::string& name : reg.valueNames()) {
        const int64_t pos = positionOfValueName(name);
        std::string value;
        if (pos < 0 || !reg.readString(name, value)) continue;
        if (value.empty() || value.size() > kMaxStoredPathBytes) continue;
        // emplace keeps the first value read for a position, so a second name with the same
        // number, such as "path01" beside "path1", is ignored.
        byPosition.emplace(pos, std::move(value));
    }
    reg.closeKey();
    std::vector<std::string> list;
    for (auto& entry : byPosition) {
        // The limit counts the paths kept, so repeated ones do not use up places.
        if (list.size() >= FMaximum) break;
        std::string& path = entry.second;
        const bool repeated = std::any_of(list.begin(), list.end(), [&path](const std::string& p) {
            return samePathNoCase(p, path);
        });
        if (!repeated) list.push_back(std::move(path));
    }
    // The old list is replaced only here, after all reading is done; the early returns above leave
    // it as it was.
    FMenuItems = std::move(list);
    changed();
    return true;
}

bool TMRUFileList::Save(platform::SettingsStore& store) const {
    if (FAutoSaveName.empty() || FAutoSaveKey.empty()) return false;
    platform::Registry reg(store);
    if (!reg.openKey(storeKey(), true)) return false;
    bool ok = true;
    // Old values go first: after a save of five entries, a save of three would otherwise leave
    // "path3" and "path4" to come back on the next Load. The call stands before "&& ok" so that
    // one failure does not stop the remaining changes.
    for (const std::string& name : reg.valueNames()) ok = reg.deleteValue(name) && ok;
    for (size_t i = 0; i < FMenuItems.size(); ++i)
        ok = reg.writeString(std::string("path").append(std::to_string(i)), FMenuItems[i]) && ok;
    // closeKey comes first in the expression so that the key is closed even when an earlier change
    // failed.
    return reg.closeKey() && ok;
}
