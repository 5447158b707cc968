#pragma once

// The gradient list of the tool palette: the user's gradient presets, owned one by one, with
// the current gradient and its working copy (the "modified" gradient that painting uses), the
// attributes shared by gradients without attributes of their own, and the last set file.
// Writing Modified always notifies OnChange; writing LastPath only when the path changes.
//
// Gradients whose enbAttr is false always carry a copy of the common attributes (with enbAttr
// false); SetCommonAttr applies them again.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "paint/gradobj.h"

class CGradMngr {
  public:
    using TNotifyEvent = std::function<void(CGradMngr& sender)>;

    // An empty list; with sp the special two-colour gradient at index 0.  The common
    // attributes come from the settings.
    explicit CGradMngr(bool sp);
    // Drops the handler, then deletes every gradient.
    ~CGradMngr();
    CGradMngr(const CGradMngr&) = delete;
    CGradMngr& operator=(const CGradMngr&) = delete;

    int32_t Count() const { return int32_t(items.size()); }
    // Deletes every gradient and the working copy, no current and no special gradient; how
    // many there were.
    int32_t reset();

    // ---- the special gradient ----
    // sw false: deletes the special gradient (if any).  sw true and none yet: inserts at index 0
    // a gradient from the foreground stop to white, named "** 2色固定 **", with the settings'
    // common attributes; the current gradient stays current at its index plus one.  True.
    bool useSpecialIndex(bool sw);
    int32_t getSpecialIdx() const { return specialIdx; }
    bool isSpecialIdx(int32_t idx) const { return specialIdx >= 0 && idx == specialIdx; }
    bool isUsingSpecialGrad() const { return isSpecialIdx(gradIdx); }
    bool hasSpecialGrad() const { return isValidIndex(specialIdx); }
    CGradObj* getSpecialGrad() const { return hasSpecialGrad() ? getGrad(specialIdx) : nullptr; }

    // ---- list and selection ----
    bool isValidIndex(int32_t idx) const { return idx >= 0 && idx < Count(); }
    bool hasCurGrad() const { return !items.empty() && isValidIndex(gradIdx); }
    // The gradient at idx, nullptr for an invalid index.
    CGradObj* getGrad(int32_t idx) const;
    int32_t getCurIndex() const { return gradIdx; }
    CGradObj* getCurGrad() const { return curGrad; }
    CGradObj* getActiveGrad() const { return curGrad; }
    CGradObj* getCurModGrad() const { return modGrad.get(); }

    // An empty list: no current gradient, no working copy, -1.  Otherwise n clamped to the
    // list becomes current, the working copy is rebuilt and OnChange called; the index.
    int32_t setCurGrad(int32_t n);
    // Adds grad at the end and marks the set modified; its index, -1 when it cannot be added.
    int32_t appendGrad(std::unique_ptr<CGradObj> grad);
    // Adds an unnamed two-stop gradient c0 to c1.
    int32_t appendGrad(sRGBA c0, sRGBA c1);
    // Deletes the gradient at idx; the current gradient stays the same object when it lay
    // after idx, and moves to the gradient now at idx (or the last one) when it was deleted.
    // Marks the set modified.  False for an invalid index.
    bool deleteGrad(int32_t idx);
    // Adds a copy of the gradient at idx; its index, -1 on failure.
    int32_t duplicateGrad(int32_t idx);
    // The working copy (made when missing) takes the current gradient's attributes and ramp
    // and keeps its own id.  Nothing is copied without a current gradient.
    CGradObj* makeModifiedGrad();
    // Foreground stops of every ramp take fore, background stops back; the working copy is
    // rebuilt.  False on an empty list.
    bool setColors(sRGBA fore, sRGBA back);

    // ---- attributes and ramps ----
    // The special gradient's attributes when there is one, else the common ones.
    SGradAttr GetCommonAttr() const;
    // Without a special gradient the common attributes become attr; every gradient without
    // attributes of its own takes attr (enbAttr false); the settings are written.
    void SetCommonAttr(const SGradAttr& attr);
    // The settings' gradType, gradMap, gradRep and gradRepCnt from GetCommonAttr.
    void saveProfile() const;
    // The attributes of the gradient at idx (a new id when newid); the set is marked modified
    // when the gradient now carries attributes of its own.  False for an invalid index.
    bool changeGradAttr(int32_t idx, const SGradAttr& attr, bool newid);
    // The same on the working copy, the set left as it is; false without a working copy.
    bool changeModGradAttr(const SGradAttr& attr, bool newid);
    // The ramp of the gradient at idx becomes a copy of crsg (a new id when newid) and the set
    // is marked modified; the result of the copy, false for an invalid index.
    bool changeGradCrsg(int32_t idx, const CColorSlotGroup& crsg, bool newid);

    bool Modified() const { return FModified; }
    void SetModified(bool value);
    const std::string& LastPath() const { return FLastPath; }
    void SetLastPath(const std::string& value);
    void setOnChange(TNotifyEvent fn) { FOnChange = std::move(fn); }

    // ---- files ----
    // Reads the set file at path (loadGradSet); a failure is shown in the warning box.  True
    // when it read without error.
    bool load(const std::string& path, bool append);
    // The open dialog for gradient sets at the folder and file name of LastPath, then load(path,
    // append) of the chosen file; false when cancelled.
    bool load(bool append);
    // The set file of the settings, else "default.pgs" in the gradient folder, the preset
    // folder's "preset" folder or the program's "preset" folder; without one, the built-in
    // gradients when make.  The settings keep the last file and folder tried.
    bool loadDefault(bool make);
    // The built-in gradients; the first one current when there was no current gradient.
    bool makeDefault();
    // Appends the four built-in gradients; false when they cannot all be made.
    bool createTestGrad();

  private:
    void notify();
    // Takes the gradient at a valid idx out of the list and frees it; the current gradient
    // moves as deleteGrad says.  The set is not marked modified.
    void removeAt(int32_t idx);

    int32_t specialIdx = -1;
    int32_t gradIdx = -1;
    CGradObj* curGrad = nullptr;
    std::unique_ptr<CGradObj> modGrad;
    SGradAttr comAttr;
    bool FModified = false;
    std::string FLastPath;
    TNotifyEvent FOnChange;
    std::vector<std::unique_ptr<CGradObj>> items;
};

// Reads the gradient set file at path into mngr: a plain load replaces the list, an append
// adds to it.  0 or the code of the set-file reader (paint/gradsetfile.h); a file whose header
// fails leaves mngr untouched.  When fewer gradients load than the file announces, the warning
// box says how many are missing.
int32_t loadGradSet(const std::string& path, CGradMngr& mngr, bool append);
