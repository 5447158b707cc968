/*
 * Keeps the user's pen tips in order and moves them to and from set files. The append functions
 * all end in insertShape, which places the tip, corrects curIndex and then sets Modified. Removals
 * go through removeAt, which notifies but leaves curIndex to its caller. A default load tries the
 * set files first and falls back on the built-in table.
 */
#include "paint/penshapemngr.h"

#include <new>

#include "base/appprofile.h"
#include "base/filedialog.h"
#include "base/warningbox.h"
#include "paint/pensetfile.h"

namespace {

constexpr const char* cDefaultFile = "default.psh";

// Holds just the values in which the built-in tips differ; penParamInit and penAttrClear supply
// the rest.
struct SDefaultTip {
    eGradeMap mapType;
    int32_t gradeFlat;
    float radius;
    int32_t radiusMin;
};

constexpr SDefaultTip kDefaultTips[kDefaultPenShapes] = {
    {GMAP_LINEAR, 1000, 1.0f, 750},   {GMAP_LINEAR, 1000, 16.0f, 333},
    {GMAP_LINEAR, 1000, 12.0f, 1000}, {GMAP_LINEAR, 0, 12.0f, 1000},
    {GMAP_LINEAR, 0, 30.0f, 600},     {GMAP_LINEAR, 0, 15.0f, 600},
    {GMAP_CIRCLE, 0, 25.0f, 600},
};

}  // namespace

SPenShapeData defaultPenShapeData(int32_t i) {
    SPenShapeData d;
    // An index outside the table gets the record as it was constructed, without an error.
    if (i < 0 || i >= kDefaultPenShapes) return d;
    const SDefaultTip& t = kDefaultTips[i];
    d.map = {t.mapType, t.gradeFlat, 0};
    penParamInit(d.param, t.radius);
    // Has to follow penParamInit, which initialises the whole record and would overwrite it.
    d.param.radiusMin = t.radiusMin;
    penAttrClear(d.attr);
    return d;
}

CPenShapeMngr::~CPenShapeMngr() {
    // reset notifies for each tip it removes; without a handler none of those calls reaches a
    // listener during destruction.
    FOnChange = nullptr;
    reset();
}

void CPenShapeMngr::removeAt(int32_t idx) {
    items.erase(items.begin() + idx);
    notify();
}

int32_t CPenShapeMngr::reset() {
    const int32_t n = Count();
    // Cleared before the removals, so a handler called from removeAt never finds an index to a tip
    // that is gone.
    curIndex = -1;
    while (!items.empty()) removeAt(Count() - 1);
    return n;
}

bool CPenShapeMngr::getData(int32_t idx, SPenShapeData& data) const {
    const CPenShapeObj* obj = getObj(idx);
    return obj != nullptr && obj->getData(data);
}

int32_t CPenShapeMngr::appendShape(const SPenShapeData* data) {
    if (data == nullptr) return -1;
    // A failed allocation gives a null obj, which insertItem refuses, so the caller gets -1.
    std::unique_ptr<CPenShapeObj> obj(new (std::nothrow) CPenShapeObj(data));
    return appendShape(std::move(obj));
}

int32_t CPenShapeMngr::appendShape(std::unique_ptr<CPenShapeObj> obj) {
    return insertShape(Count(), std::move(obj));
}

int32_t CPenShapeMngr::appendShapeDup(const CPenShapeObj* src) {
    return appendShape(copyOf(src));
}

int32_t CPenShapeMngr::insertShape(int32_t idx, std::unique_ptr<CPenShapeObj> obj) {
    if (!insertItem(idx, std::move(obj))) return -1;
    // With tip 2 current, an insertion at 1 or 2 makes it 3, while one at 3 leaves it alone.
    curIndex = indexAfterInsert(curIndex, idx);
    setModified(true);
    return idx;
}

bool CPenShapeMngr::deleteShape(int32_t idx) {
    if (!isValid(idx)) return false;
    removeAt(idx);
    // Count() is already the reduced number here: deleting current tip 4 of five gives min(4, 3) =
    // 3.
    curIndex = indexAfterDelete(curIndex, idx, Count());
    setModified(true);
    return true;
}

int32_t CPenShapeMngr::appendDefaultShapes() {
    int32_t added = 0;
    for (int32_t i = 0; i < kDefaultPenShapes; ++i) {
        const SPenShapeData d = defaultPenShapeData(i);
        if (appendShape(&d) >= 0) ++added;
    }
    setCurIndex(0);
    return added;
}

bool CPenShapeMngr::makeDefault() {
    const int32_t added = appendDefaultShapes();
    if (added > 0 && !isValid(curIndex)) setCurIndex(0);
    return added > 0;
}

bool CPenShapeMngr::load(bool append) {
    return loadThroughDialog(ofPenShapesR, LastPath(),
                             [&](const std::string& path) { return load(path, append); });
}

bool CPenShapeMngr::load(const std::string& path, bool append) {
    const int32_t code = readPenShapeSet(path, *this, append);
    if (code != cGsOK) showWarningMsg(setLoadFailedText(kPenShapeSetKind, code));
    return code == cGsOK;
}

bool CPenShapeMngr::loadDefault(bool make) {
    CAppProfile& p = AppProfile();
    // nibFile and penPath are passed by reference, so the search writes the file and folder it
    // settles on into the profile.
    return loadDefaultSet(
        p.nibFile, p.penPath, cDefaultFile, make,
        [this](const std::string& f) { return load(f, false); }, [this] { return makeDefault(); },
        [this] { FLastPath.clear(); });
}

int32_t CPenShapeMngr::save(const std::string& path) {
    const int32_t code = savePenShapeSet(path, *this);
    // A failed write returns before LastPath and Modified change, so the list still counts as
    // unsaved.
    if (code != cGsOK) return code;
    setLastPath(path);
    setModified(false);
    return code;
}
