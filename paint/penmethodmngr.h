#pragma once

// The brush list of generations 4 and 5: the user's brush set, owned brush by brush, with the
// current brush, a secondary brush (the default eraser), five shortcut slots, the last file and
// whether the list changed.  It always ends up holding a brush of each of the 13 brush kinds:
// missing kinds are filled with built-in brushes.  Writing Modified always notifies OnChange;
// writing LastPath only when the path changes.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "paint/penmethodobj.h"
#include "paint/presetlist.h"

inline constexpr int32_t kPenMethodShortcuts = 5;

class CPenMethodMngr : public CPresetList<CPenMethodMngr, CPenMethodObj> {
  public:
    CPenMethodMngr() = default;
    // Drops the handler, then deletes every brush.
    ~CPenMethodMngr();
    CPenMethodMngr(const CPenMethodMngr&) = delete;
    CPenMethodMngr& operator=(const CPenMethodMngr&) = delete;

    // Deletes every brush, curIndex and subIndex -1, the shortcut table unset and zeroed; how
    // many there were.
    int32_t reset();

    // A valid idx is taken without notification (true).  Otherwise, with need, subIndex = idx
    // held into 0..Count - 1; then OnChange is notified and the answer is whether subIndex is
    // now valid.
    bool setSubIndex(int32_t idx, bool need);
    int32_t SubIndex() const { return subIndex; }
    bool isSubIndexValid() const { return isValid(subIndex); }

    // Sets the five slots and marks the table as set.
    void setShortcutIdx(int32_t sc0, int32_t sc1, int32_t sc2, int32_t sc3, int32_t sc4);
    // Copies the five slots out in any case; whether the table was set.
    bool getShortcutIdx(int32_t& sc0, int32_t& sc1, int32_t& sc2, int32_t& sc3, int32_t& sc4) const;
    bool EnbShortcut() const { return bEnbShortcut; }

    // The first index whose brush has that id, else -1.
    int32_t findIndex(int32_t id) const;
    // The brush with that id or nullptr; idx its index or -1.
    CPenMethodObj* getObjFromID(int32_t id, int32_t& idx) const;

    // A new brush from mtd, named name when given, with a tip from shp when given, appended;
    // its position, or -1 (the brush dropped) on failure.
    int32_t appendMethod(const SPenMethodData* mtd, const SPenShapeData* shp, const char* name);
    // insertMethod at Count.
    int32_t appendMethod(std::unique_ptr<CPenMethodObj> obj);
    // A copy of src (name, icon, tip, a new id) appended; -1 when src is nullptr or the copy or
    // the insertion fails.
    int32_t appendMethodDup(const CPenMethodObj* src);
    // idx in 0..Count (else -1 and obj dropped): inserts at idx, appends at Count; the current
    // and the secondary brush stay the same brushes (their indices at or after idx move up);
    // shifts the shortcut slots; sets Modified; returns the position.
    int32_t insertMethod(int32_t idx, std::unique_ptr<CPenMethodObj> obj);
    // False for an invalid idx; else deletes the brush and shifts the shortcut slots.  The
    // current and the secondary brush stay the same brushes; a deleted current brush gives way
    // to the one now at idx (the last one when it was last), a deleted secondary brush leaves
    // subIndex -1.  Sets Modified.
    bool deleteMethod(int32_t idx);

    // subIndex when valid; else the first brush whose render mode is PRMODE_Erase; else -1.
    int32_t findDefaultEraser() const;
    // The list holds a brush of each of the 13 brush kinds.
    bool check() const;
    // Appends a built-in brush for each missing kind, in the order of the paint modes; selects
    // brush 0 when all kinds are then present and curIndex is not valid.  Whether all 13 kinds
    // are present; false as soon as a brush cannot be made.
    bool makeDefault();

    // ---- the set files ----
    // Reads the brush set at path (readPenMethodSet); a failure is shown in the warning box.
    // Then, unless the list holds every brush kind, makeDefault completes it.  Whether the list
    // holds every kind.
    bool load(const std::string& path, bool append);
    // The open dialog for brush sets at the folder and file name of LastPath, then load(path,
    // append) of the chosen file; false when cancelled.
    bool load(bool append);
    // The settings' brush set file, else "default.pmt" in the pen folder, the preset folder's
    // "preset" folder or the program's "preset" folder, read replacing the list (a failure
    // shown as load shows it, the list not completed); without one, or when it fails to read
    // or leaves a kind missing, makeDefault when make (nothing built without make), the
    // settings' file and LastPath emptied.  Whether a whole set was read or completed.
    bool loadDefault(bool make);
    // Writes the list as a brush set file at path (savePenMethodSet); on success the file
    // becomes LastPath and Modified is cleared.  The code of the writer.
    int32_t save(const std::string& path);

  private:
    // readPenMethodSet, a failure shown in the warning box; its code.
    int32_t readSet(const std::string& path, bool append);
    // Moves the slots after an insertion (+1) or deletion (-1) at position p.
    void shiftShortcuts(int32_t p, int32_t delta);

    int32_t subIndex = -1;
    bool bEnbShortcut = false;
    std::array<int32_t, kPenMethodShortcuts> shortcutTbl{};
};
