#pragma once

// The pen-tip list: the user's pen-tip set, owned tip by tip, with the current tip, the last
// file and whether the list changed.  Writing Modified always notifies OnChange; writing
// LastPath only when the path changes; every tip taken out of the list notifies once.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "paint/penshapeobj.h"

class CPenShapeMngr {
  public:
    using TNotifyEvent = std::function<void(CPenShapeMngr& sender)>;

    CPenShapeMngr() = default;
    // Drops the handler, then deletes every tip.
    ~CPenShapeMngr();
    CPenShapeMngr(const CPenShapeMngr&) = delete;
    CPenShapeMngr& operator=(const CPenShapeMngr&) = delete;

    int32_t Count() const { return int32_t(items.size()); }
    // Deletes every tip (curIndex -1); how many there were.
    int32_t reset();
    // 0 <= idx <= Count - 1.
    bool isValid(int32_t idx) const;
    // Sets curIndex when idx is valid; notifies in either case.  Whether it was set.
    bool setCurIndex(int32_t idx);
    int32_t CurIndex() const { return curIndex; }
    // The tip at idx, or nil.
    CPenShapeObj* getObj(int32_t idx) const;
    CPenShapeObj* getCurObj() const { return getObj(curIndex); }
    // The tip's three records; false for an invalid index.
    bool getData(int32_t idx, SPenShapeData& data) const;
    bool getCurData(SPenShapeData& data) const { return getData(curIndex, data); }

    // A new tip made from data, appended; its position, or -1 (nil data).
    int32_t appendShape(const SPenShapeData* data);
    // insertShape at Count.
    int32_t appendShape(std::unique_ptr<CPenShapeObj> obj);
    // A new tip made by copy of src, appended; -1 (and the copy dropped) when src is nil or
    // the copy fails.
    int32_t appendShapeDup(const CPenShapeObj* src);
    // idx in 0..Count (else -1 and obj dropped): inserts at idx, appends at Count; sets
    // Modified; returns the position.
    int32_t insertShape(int32_t idx, std::unique_ptr<CPenShapeObj> obj);
    // False for an invalid index; else deletes the tip, moves curIndex to Count - 1 when it
    // lies at or beyond Count, sets Modified.
    bool deleteShape(int32_t idx);
    // Appends the seven built-in tips (unnamed), selects index 0; how many were added.
    int32_t appendDefaultShapes();
    // appendDefaultShapes; selects 0 when something was added and curIndex is not valid.
    // Whether something was added.
    bool makeDefault();

    bool Modified() const { return FModified; }
    void setModified(bool m);
    const std::string& LastPath() const { return FLastPath; }
    void setLastPath(const std::string& path);
    void setOnChange(TNotifyEvent fn) { FOnChange = std::move(fn); }

  private:
    void notify();
    // Takes the tip at idx out of the list and frees it, with its notification.
    void removeAt(int32_t idx);

    std::vector<std::unique_ptr<CPenShapeObj>> items;
    int32_t curIndex = -1;
    bool FModified = false;
    std::string FLastPath;
    TNotifyEvent FOnChange;
};

// The seven built-in tips, in list order.
constexpr int32_t kDefaultPenShapes = 7;
SPenShapeData defaultPenShapeData(int32_t i);
