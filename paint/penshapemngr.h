#pragma once

// The pen-tip list: the user's pen-tip set, owned tip by tip, with the current tip, the last
// file and whether the list changed.  Writing Modified always notifies OnChange; writing
// LastPath only when the path changes; every tip taken out of the list notifies once.

#include <cstdint>
#include <memory>
#include <string>

#include "paint/penshapeobj.h"
#include "paint/presetlist.h"

class CPenShapeMngr : public CPresetList<CPenShapeMngr, CPenShapeObj> {
  public:
    CPenShapeMngr() = default;
    // Drops the handler, then deletes every tip.
    ~CPenShapeMngr();
    CPenShapeMngr(const CPenShapeMngr&) = delete;
    CPenShapeMngr& operator=(const CPenShapeMngr&) = delete;

    // Deletes every tip (curIndex -1); how many there were.
    int32_t reset();
    // The tip's three records; false for an invalid index.
    bool getData(int32_t idx, SPenShapeData& data) const;
    bool getCurData(SPenShapeData& data) const { return getData(curIndex, data); }

    // A new tip made from data, appended; its position, or -1 (nullptr data).
    int32_t appendShape(const SPenShapeData* data);
    // insertShape at Count.
    int32_t appendShape(std::unique_ptr<CPenShapeObj> obj);
    // A new tip made by copy of src, appended; -1 (and the copy dropped) when src is nullptr or
    // the copy fails.
    int32_t appendShapeDup(const CPenShapeObj* src);
    // idx in 0..Count (else -1 and obj dropped): inserts at idx, appends at Count; the current
    // tip stays the same tip; sets Modified; returns the position.
    int32_t insertShape(int32_t idx, std::unique_ptr<CPenShapeObj> obj);
    // False for an invalid index; else deletes the tip; the current tip stays the same tip, a
    // deleted current tip gives way to the one now at idx (the last one when it was last);
    // sets Modified.
    bool deleteShape(int32_t idx);
    // Appends the seven built-in tips (unnamed), selects index 0; how many were added.
    int32_t appendDefaultShapes();
    // appendDefaultShapes; selects 0 when something was added and curIndex is not valid.
    // Whether something was added.
    bool makeDefault();

    // ---- the set files ----
    // Reads the pen-tip set at path (readPenShapeSet); a failure is shown in the warning box.
    // True when it read without error.
    bool load(const std::string& path, bool append);
    // The open dialog for pen-tip sets at the folder and file name of LastPath, then load(path,
    // append) of the chosen file; false when cancelled.
    bool load(bool append);
    // The settings' pen-tip set file, else "default.psh" in the pen folder, the preset
    // folder's "preset" folder or the program's "preset" folder, loaded replacing the list;
    // without one (or when it fails to load), the built-in tips when make, the settings' file
    // and LastPath emptied.  Whether a set was loaded or built.
    bool loadDefault(bool make);
    // Writes the list as a pen-tip set file at path (savePenShapeSet); on success the file
    // becomes LastPath and Modified is cleared.  The code of the writer.
    int32_t save(const std::string& path);

  private:
    // Takes the tip at idx out of the list and frees it, with its notification.
    void removeAt(int32_t idx);
};

// The seven built-in tips, in list order.
constexpr int32_t kDefaultPenShapes = 7;
SPenShapeData defaultPenShapeData(int32_t i);
