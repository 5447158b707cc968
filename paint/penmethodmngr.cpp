/*
 * Holds the brush set together while brushes come and go. The append routines here all end in
 * insertMethod, which together with deleteMethod keeps the current index, the secondary index and
 * the shortcut slots in step with the list. Both change the list first and the indices afterwards,
 * because the arithmetic relies on the new Count. Loading reads a file, tests which brush kinds
 * are present and builds the missing ones through the same append path. Saving records the path
 * and clears Modified only once the writer has succeeded.
 */
#include "paint/penmethodmngr.h"

#include <algorithm>
#include <bitset>
#include <new>

#include "base/appprofile.h"
#include "base/filedialog.h"
#include "base/warningbox.h"
#include "paint/brushsetfile.h"

#include "paint/paintmodetables.h"
#include "paint/paintparam.h"

CPenMethodMngr::~CPenMethodMngr() {
    FOnChange = nullptr;
    items.clear();
}

// Modified and LastPath are left alone and nothing is notified, so a caller that wants the handler
// told must do it itself.
int32_t CPenMethodMngr::reset() {
    const int32_t n = Count();
    items.clear();
    curIndex = -1;
    subIndex = -1;
    bEnbShortcut = false;
    shortcutTbl = {};
    return n;
}

bool CPenMethodMngr::setSubIndex(int32_t idx, bool need) {
    if (isValid(idx)) {
        subIndex = idx;
        return true;
    }
    // In an empty list the upper bound is -1; taking the minimum last makes the result -1, where
    // std::clamp would be undefined for 0..-1. Without need, an invalid idx leaves subIndex as it
    // was.
    if (need) subIndex = std::min(std::max(idx, 0), Count() - 1);
    notify();
    return isSubIndexValid();
}

void CPenMethodMngr::setShortcutIdx(int32_t sc0, int32_t sc1, int32_t sc2, int32_t sc3,
                                    int32_t sc4) {
    // The slots are not checked against Count here; the next insertion or deletion brings them
    // into range.
    shortcutTbl = {sc0, sc1, sc2, sc3, sc4};
    bEnbShortcut = true;
}

bool CPenMethodMngr::getShortcutIdx(int32_t& sc0, int32_t& sc1, int32_t& sc2, int32_t& sc3,
                                    int32_t& sc4) const {
    sc0 = shortcutTbl[0];
    sc1 = shortcutTbl[1];
    sc2 = shortcutTbl[2];
    sc3 = shortcutTbl[3];
    sc4 = shortcutTbl[4];
    return bEnbShortcut;
}

int32_t CPenMethodMngr::findIndex(int32_t id) const {
    for (int32_t i = 0; i < Count(); ++i) {
        if (items[size_t(i)]->ID() == id) return i;
    }
    return -1;
}

CPenMethodObj* CPenMethodMngr::getObjFromID(int32_t id, int32_t& idx) const {
    idx = findIndex(id);
    return getObj(idx);
}

int32_t CPenMethodMngr::appendMethod(const SPenMethodData* mtd, const SPenShapeData* shp,
                                     const char* name) {
    std::unique_ptr<CPenMethodObj> obj(new (std::nothrow) CPenMethodObj(mtd));
    // A nullptr mtd shows up here as a brush that is not enabled. Nothing has reached the list
    // yet, so each early return simply frees the brush.
    if (obj == nullptr || !obj->Enable()) return -1;
    if (name != nullptr) obj->setName(name);
    if (shp != nullptr && !obj->setShape(shp)) return -1;
    return appendMethod(std::move(obj));
}

int32_t CPenMethodMngr::appendMethod(std::unique_ptr<CPenMethodObj> obj) {
    return insertMethod(Count(), std::move(obj));
}

int32_t CPenMethodMngr::appendMethodDup(const CPenMethodObj* src) {
    return appendMethod(copyOf(src));
}

int32_t CPenMethodMngr::insertMethod(int32_t idx, std::unique_ptr<CPenMethodObj> obj) {
    // A refused insertion returns before any index moves, so the list and its indices stay
    // consistent.
    if (!insertItem(idx, std::move(obj))) return -1;
    curIndex = indexAfterInsert(curIndex, idx);
    subIndex = indexAfterInsert(subIndex, idx);
    shiftShortcuts(idx, 1);
    setModified(true);
    return idx;
}

bool CPenMethodMngr::deleteMethod(int32_t idx) {
    if (!isValid(idx)) return false;
    items.erase(items.begin() + idx);
    // Runs after the erase because the slots are held to the new last index.
    shiftShortcuts(idx, -1);
    curIndex = indexAfterDelete(curIndex, idx, Count());
    // The secondary brush itself deleted: none, so that the default eraser is sought again.
    subIndex = subIndex == idx ? -1 : indexAfterDelete(subIndex, idx, Count());
    setModified(true);
    return true;
}

// Expects the list to be changed already. Deleting at 2 turns slot 5 into 4, while slot 1 stays.
// Emptying the list leaves every slot at -1, and the next insertion lifts them to 0. A table that
// was never set is not touched.
void CPenMethodMngr::shiftShortcuts(int32_t p, int32_t delta) {
    if (!bEnbShortcut) return;
    const int32_t last = Count() - 1;
    for (int32_t& v : shortcutTbl) {
        if (p < v) v += delta;
        v = std::min(std::max(v, 0), last);
    }
}

int32_t CPenMethodMngr::findDefaultEraser() const {
    if (isSubIndexValid()) return subIndex;
    for (int32_t i = 0; i < Count(); ++i) {
        if (items[size_t(i)]->RenderAttr().renderMode == PRMODE_Erase) return i;
    }
    return -1;
}

namespace {

// The brush kinds the list holds, bit n for kind n.
std::bitset<kPenMethodTypeCount> presentKinds(const CPenMethodMngr& m) {
    std::bitset<kPenMethodTypeCount> kinds;
    for (int32_t i = 0; i < m.Count(); ++i) {
        const uint8_t t = getMethodTypeOfMethod(m.getObj(i));
        // bitset::set throws for a position out of range, so a kind beyond the table is skipped.
        if (t < kPenMethodTypeCount) kinds.set(t);
    }
    return kinds;
}

}  // namespace

bool CPenMethodMngr::check() const {
    return presentKinds(*this).all();
}

bool CPenMethodMngr::makeDefault() {
    // The kinds are taken once, before the loop; each turn adds only its own kind, so the snapshot
    // stays good. Brushes appended before a failure remain in the list.
    const std::bitset<kPenMethodTypeCount> kinds = presentKinds(*this);
    for (int32_t t = 0; t < kPenMethodTypeCount; ++t) {
        if (kinds.test(size_t(t))) continue;
        const TPaintParam param{TPaintMode(methodTypeToPaintMode(uint8_t(t)))};
        std::unique_ptr<CPenMethodObj> obj(new (std::nothrow) CPenMethodObj());
        std::unique_ptr<CPenShapeObj> tip(new (std::nothrow) CPenShapeObj());
        if (obj == nullptr || tip == nullptr) return false;
        // The tip is attached before Write so that the brush already holds one when the parameters
        // are written into it.
        obj->attachShape(std::move(tip));
        if (!param.Write(obj.get())) return false;
        if (appendMethod(std::move(obj)) < 0) return false;
    }
    // Counted afresh from the finished brushes, since a successful append alone does not prove
    // that the brush is of the wanted kind.
    if (!check()) return false;
    if (!isValid(curIndex)) setCurIndex(0);
    return true;
}

namespace {

constexpr const char* cDefaultFile = "default.pmt";

}  // namespace

int32_t CPenMethodMngr::readSet(const std::string& path, bool append) {
    const int32_t code = readPenMethodSet(path, *this, append);
    if (code != cGsOK) showWarningMsg(setLoadFailedText(kPenMethodSetKind, code));
    return code;
}

bool CPenMethodMngr::load(bool append) {
    return loadThroughDialog(ofPenMethodsR, LastPath(),
                             [&](const std::string& path) { return load(path, append); });
}

bool CPenMethodMngr::load(const std::string& path, bool append) {
    // The code is dropped on purpose: after a failed read the list is still completed, so the
    // result can be true although the file was not read.
    readSet(path, append);
    return check() || makeDefault();
}

bool CPenMethodMngr::loadDefault(bool make) {
    CAppProfile& p = AppProfile();
    return loadDefaultSet(
        p.brushFile, p.penPath, cDefaultFile, make,
        [this](const std::string& f) { return readSet(f, false) == cGsOK && check(); },
        [this] { return makeDefault(); }, [this] { FLastPath.clear(); });
}

int32_t CPenMethodMngr::save(const std::string& path) {
    const int32_t code = savePenMethodSet(path, *this);
    if (code != cGsOK) return code;
    // The path is set before Modified, whose write always notifies, so a handler called by it
    // already sees the new path. A failed save returns earlier and leaves both unchanged.
    setLastPath(path);
    setModified(false);
    return code;
}
