/*
 * Builds, copies and reads out a single brush. Every constructor goes through the default one,
 * which draws a fresh id, and then fills the brush with setData or copy. The enabled flag follows
 * the render attributes alone and decides whether the brush can be read or copied; tip and icons
 * are held separately and may be absent. Nothrow allocations turn a lack of memory for a tip or a
 * copied icon into a false result.
 */
#include "paint/penmethodobj.h"

#include <new>

#include "foundation/scaleimage.h"
#include "foundation/tmtc.h"

namespace {

int32_t g_penMethodID = 1;

}  // namespace

int32_t newPenMethodID() {
    // Each constructed brush uses up a number, even one dropped right after, so ids may have gaps
    // and say nothing about list positions.
    return g_penMethodID++;
}

CPenMethodObj::CPenMethodObj() : Fid(newPenMethodID()) {}

CPenMethodObj::CPenMethodObj(const SPenRenderAttr* ratr, const SPenRenderOpt* ropt,
                             const SStrokeParam* sprm)
    : CPenMethodObj() {
    setData(ratr, ropt, sprm);
}

CPenMethodObj::CPenMethodObj(const SPenMethodData* data) : CPenMethodObj() {
    // The result is lost in a constructor; callers test Enable instead, as appendMethod of the
    // brush list does.
    setData(data);
}

CPenMethodObj::CPenMethodObj(const CPenMethodObj* src) : CPenMethodObj() {
    copy(src);
}

// Defined here, where TMTC is complete, because the header only declares it and unique_ptr needs
// the full type to delete an icon.
CPenMethodObj::~CPenMethodObj() = default;

int32_t CPenMethodObj::setNewID() {
    const int32_t old = Fid;
    Fid = newPenMethodID();
    return old;
}

bool CPenMethodObj::hasShape() const {
    return shapeObj != nullptr && shapeObj->Enable();
}

bool CPenMethodObj::setData(const SPenRenderAttr* ratr, const SPenRenderOpt* ropt,
                            const SStrokeParam* sprm) {
    // Cleared even when the call fails, so a nullptr disables a brush that was in use, though its
    // old data stays stored. Options or stroke parameters not given keep their former values.
    enable = ratr != nullptr;
    if (ratr == nullptr) return false;
    methodData.renderAttr = *ratr;
    if (ropt != nullptr) methodData.renderOpt = *ropt;
    if (sprm != nullptr) methodData.strokeParam = *sprm;
    return true;
}

bool CPenMethodObj::setData(const SPenMethodData* data) {
    if (data == nullptr) return setData(nullptr, nullptr, nullptr);
    return setData(&data->renderAttr, &data->renderOpt, &data->strokeParam);
}

bool CPenMethodObj::copy(const CPenMethodObj* obj) {
    if (obj == nullptr || !obj->enable) return false;
    methodName = obj->methodName;
    // The icon's result is ignored: a copy without its icon still counts as a copy. The id is not
    // copied either, so the brush keeps its own.
    setIcon(obj->orgIconTC.get());
    const bool data = setData(&obj->methodData);
    const bool tip = setShape(obj->shapeObj.get());
    return data && tip;
}

bool CPenMethodObj::getData(SPenMethodData& data) const {
    if (!enable) return false;
    data = methodData;
    return true;
}

bool CPenMethodObj::getShape(SPenShapeData& shp) const {
    return hasShape() && shapeObj->getData(shp);
}

bool CPenMethodObj::attachShape(std::unique_ptr<CPenShapeObj> obj) {
    shapeObj = std::move(obj);
    return true;
}

bool CPenMethodObj::setShape(const CPenShapeObj* obj) {
    if (shapeObj == nullptr) shapeObj.reset(new (std::nothrow) CPenShapeObj());
    return shapeObj != nullptr && shapeObj->copy(obj);
}

bool CPenMethodObj::setShape(const SPenShapeData* shp) {
    if (shp == nullptr) return false;
    if (shapeObj == nullptr) shapeObj.reset(new (std::nothrow) CPenShapeObj());
    return shapeObj != nullptr && shapeObj->setData(shp);
}

bool CPenMethodObj::hasIcon() const {
    return orgIconTC != nullptr && orgIconTC->isEnable() && curIconTC != nullptr &&
           curIconTC->isEnable();
}

bool CPenMethodObj::setIcon(const TMTC* tc) {
    orgIconTC.reset();
    curIconTC.reset();
    if (tc == nullptr || !tc->isEnable()) return true;
    // Both sides must fit: 128 x 128 is copied as it is, while 129 x 40 goes through the scaler.
    if (tc->m_dwWidth <= kPenMethodIconMax && tc->m_dwHeight <= kPenMethodIconMax) {
        std::unique_ptr<TMTC> icon(new (std::nothrow) TMTC(*tc));
        if (icon != nullptr && icon->isEnable()) orgIconTC = std::move(icon);
    } else {
        orgIconTC =
            createScaledTMTC(sSize{kPenMethodIconMax, kPenMethodIconMax}, *tc, true, 0, true);
    }
    if (orgIconTC == nullptr) return false;
    // Made from the stored icon, not from tc. If this fails the stored icon stays, but hasIcon is
    // false because it needs both.
    curIconTC =
        createScaledTMTC(sSize{kPenMethodListIcon, kPenMethodListIcon}, *orgIconTC, false, 0, true);
    return curIconTC != nullptr;
}
