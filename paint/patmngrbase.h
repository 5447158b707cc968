#pragma once

// The generic half of a pattern list: the patterns, owned one by one, the current index and
// pattern, a working copy of the current pattern (what painting reads, at the current zoom),
// the offset added to paper positions before the working copy is read, and, as for the other
// preset lists, Modified, LastPath and OnChange.  Writing Modified always notifies OnChange;
// writing LastPath only when the path changes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/records.h"
#include "paint/patternobj.h"

class CPatMngrBase {
  public:
    using TNotifyEvent = std::function<void(CPatMngrBase& sender)>;

    // An empty list, no current pattern or working copy, offset (0, 0).
    CPatMngrBase() = default;
    // Drops the handler, then deletes every pattern and the working copy.
    virtual ~CPatMngrBase();
    CPatMngrBase(const CPatMngrBase&) = delete;
    CPatMngrBase& operator=(const CPatMngrBase&) = delete;

    // ---- virtual operations, in slot order ----
    // The list is not empty and the current index is valid.
    virtual bool hasCurPat() const;
    // Deletes every pattern and frees the working copy (current -1, notified once); how many
    // there were.
    virtual int32_t reset();
    // Frees the working copy and notifies.
    virtual void releaseModifiedPattern();
    // Rebuilds the working copy from the current pattern; the working copy.
    virtual CPatObj* makeModifiedPattern() = 0;
    // The working copy takes the current pattern's name and offset and zoom 100; notifies.
    // nullptr without a working copy.
    virtual CPatObj* updateModifiedPatParam();

    // ---- the list ----
    int32_t Count() const { return int32_t(items.size()); }
    bool isValidIndex(int32_t idx) const { return idx >= 0 && idx < Count(); }
    // The pattern at idx, nullptr for an invalid index.
    CPatObj* getPattern(int32_t idx) const;
    // Renames the pattern at idx (and the working copy when idx is current) and marks the
    // list modified; false for an invalid index.
    bool changeName(int32_t idx, const std::string& str);
    // An empty list: no current pattern, the working copy released, -1.  Otherwise n clamped
    // into the list becomes current and the working copy is rebuilt; the index.
    int32_t setCurPat(int32_t n);
    // Appends pat and marks the list modified; its index, -1 for nullptr or when it cannot be kept.
    int32_t appendPattern(std::unique_ptr<CPatObj> pat);
    // Deletes the pattern at idx and marks the list modified; false for an invalid index.  The
    // current pattern stays the same object when another one is deleted; when it is the one
    // deleted, the pattern now at idx (the last one) becomes current.
    bool deletePattern(int32_t idx);

    int32_t CurIndex() const { return patIdx; }
    CPatObj* CurPat() const { return curPat; }
    CPatObj* CurModPat() const { return modPat.get(); }
    const TPoint& OfsPos() const { return ofsPos; }
    void setOfsPos(const TPoint& p) { ofsPos = p; }

    bool Modified() const { return FModified; }
    void SetModified(bool value);
    const std::string& LastPath() const { return FLastPath; }
    void SetLastPath(const std::string& value);
    void setOnChange(TNotifyEvent fn) { FOnChange = std::move(fn); }

  protected:
    void notify();
    // The working copy, for the kinds that build it.
    std::unique_ptr<CPatObj>& modifiedPattern() { return modPat; }

  private:
    TPoint ofsPos;
    int32_t patIdx = -1;
    CPatObj* curPat = nullptr;  // one of items
    std::unique_ptr<CPatObj> modPat;
    bool FModified = false;
    std::string FLastPath;
    TNotifyEvent FOnChange;
    std::vector<std::unique_ptr<CPatObj>> items;
};
