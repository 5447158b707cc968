#pragma once

// What the preset lists (pen tips, brushes) share: an owning list of presets with a current
// index (-1 for none), whether the list changed, the last set file and a change handler.
// Writing Modified always notifies OnChange; writing LastPath notifies only when the path
// changes.  Owner is the list class itself, which the handler receives.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

template <class Owner, class Item>
class CPresetList {
  public:
    using TNotifyEvent = std::function<void(Owner& sender)>;

    CPresetList(const CPresetList&) = delete;
    CPresetList& operator=(const CPresetList&) = delete;

    int32_t Count() const { return int32_t(items.size()); }
    // 0 <= idx <= Count - 1.
    bool isValid(int32_t idx) const { return idx >= 0 && idx < Count(); }
    // Sets curIndex only for a valid idx; notifies in either case.  Whether it was set.
    bool setCurIndex(int32_t idx) {
        const bool ok = isValid(idx);
        if (ok) curIndex = idx;
        notify();
        return ok;
    }
    int32_t CurIndex() const { return curIndex; }
    // The preset at idx, or nullptr.
    Item* getObj(int32_t idx) const { return isValid(idx) ? items[size_t(idx)].get() : nullptr; }
    Item* getCurObj() const { return getObj(curIndex); }

    bool Modified() const { return FModified; }
    void setModified(bool m) {
        FModified = m;
        notify();
    }
    const std::string& LastPath() const { return FLastPath; }
    void setLastPath(const std::string& path) {
        if (path == FLastPath) return;
        FLastPath = path;
        notify();
    }
    void setOnChange(TNotifyEvent fn) { FOnChange = std::move(fn); }

  protected:
    CPresetList() = default;
    ~CPresetList() = default;

    void notify() {
        if (FOnChange) FOnChange(static_cast<Owner&>(*this));
    }
    // Inserts obj at idx in 0..Count (Count appends); false, obj dropped, for a null obj, an
    // index outside or a failed allocation.
    bool insertItem(int32_t idx, std::unique_ptr<Item> obj) {
        if (obj == nullptr || idx < 0 || idx > Count()) return false;
        try {
            items.insert(items.begin() + idx, std::move(obj));
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    // The index that item i has after an insertion at p: one further on from p, so that the
    // same item stays named.  -1 (none) stays -1.
    static int32_t indexAfterInsert(int32_t i, int32_t p) { return i >= 0 && i >= p ? i + 1 : i; }
    // The index that item i has after the deletion at p, count items being left: one lower
    // after p; the deleted item gives way to the one now at p (the last one when p was last, -1
    // when none is left).
    static int32_t indexAfterDelete(int32_t i, int32_t p, int32_t count) {
        if (i > p) return i - 1;
        if (i == p) return std::min(p, count - 1);
        return i;
    }
    // A new preset that took src's values through Item::copy; nullptr when src is nullptr or the
    // copy fails.
    static std::unique_ptr<Item> copyOf(const Item* src) {
        if (src == nullptr) return nullptr;
        std::unique_ptr<Item> obj(new (std::nothrow) Item());
        if (obj == nullptr || !obj->copy(src)) return nullptr;
        return obj;
    }

    std::vector<std::unique_ptr<Item>> items;
    int32_t curIndex = -1;
    bool FModified = false;
    std::string FLastPath;
    TNotifyEvent FOnChange;
};
