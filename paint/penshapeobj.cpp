/*
 * Holds the values of one pen tip and switches it between the standard and the image form. setData
 * enables the tip and makes it standard; attachImage, reached from copy and both setImage
 * overloads, makes it an image tip and derives its zoom range. For an image tip zoom and radius
 * move together, as attachImage and changeZoom write both. Operations that can fail build their
 * image copy first and change the tip afterwards.
 */
#include "paint/penshapeobj.h"

#include <algorithm>
#include <new>

#include "foundation/channel.h"
#include "foundation/tmtc.h"

namespace {

int32_t g_penShapeID = 1;

}  // namespace

int32_t newPenShapeID() {
    return g_penShapeID++;
}

CPenShapeObj::CPenShapeObj() : Fid(newPenShapeID()) {
    gradeMapParamInit(gradMap);
    penParamInit(penParam, 10.0f);
    penAttrClear(penAttr);
}

// The default constructor runs first, so a record passed as nullptr keeps the initial values from
// there.
CPenShapeObj::CPenShapeObj(const SGradeMapParam* map, const SPenParam* prm, const SPenAttr* atr)
    : CPenShapeObj() {
    setData(map, prm, atr);
}

CPenShapeObj::CPenShapeObj(const SPenShapeData* data) : CPenShapeObj() {
    setData(data);
}

// Defined here because the header only declares TChannel, and unique_ptr needs the complete type
// to delete it.
CPenShapeObj::~CPenShapeObj() = default;

int32_t CPenShapeObj::setNewID() {
    return setID(newPenShapeID());
}

int32_t CPenShapeObj::setID(int32_t n) {
    const int32_t old = Fid;
    Fid = n;
    return old;
}

bool CPenShapeObj::hasImage() const {
    // The type is tested as well as the pointer, since setData makes the tip standard without
    // freeing shapeCH.
    return shapeType == pstImage && shapeCH != nullptr && shapeCH->isEnable();
}

bool CPenShapeObj::setGradeMapType(eGradeMap t) {
    if (gradMap.mapType == t) return false;
    gradMap.mapType = t;
    return true;
}

bool CPenShapeObj::setRadiusSingle(float v) {
    const int32_t old = penParam.radius;
    penParamSetRadius(penParam, v);
    // Compares the stored values, not v, so a change too small to alter the stored radius returns
    // false.
    return penParam.radius != old;
}

bool CPenShapeObj::setAntiOff(bool sw) {
    return penAttrSetAntiOff(penAttr, sw ? 1 : 0) != sw;
}

float CPenShapeObj::RealRadius() const {
    // At zoom 50 an image whose longer side is 200 pixels gives 0.5 x 200 / 2 = 50.
    if (hasImage()) return float(zoomRate) / 100.0f * float(imageRadius) / 2.0f;
    return getRadiusSingle();
}

bool CPenShapeObj::setData(const SGradeMapParam* map, const SPenParam* prm, const SPenAttr* atr) {
    enable = true;
    shapeType = pstStd;
    return setDataOnly(map, prm, atr);
}

bool CPenShapeObj::setData(const SPenShapeData* data) {
    if (data == nullptr) return setData(nullptr, nullptr, nullptr);
    return setData(&data->map, &data->param, &data->attr);
}

bool CPenShapeObj::setDataOnly(const SGradeMapParam* map, const SPenParam* prm,
                               const SPenAttr* atr) {
    if (map != nullptr) gradMap = *map;
    if (prm != nullptr) penParam = *prm;
    if (atr != nullptr) penAttr = *atr;
    return true;
}

bool CPenShapeObj::getData(SPenShapeData& data) const {
    if (!enable) return false;
    data.map = gradMap;
    data.param = penParam;
    data.attr = penAttr;
    return true;
}

bool CPenShapeObj::copy(const CPenShapeObj* obj) {
    if (obj == nullptr || !obj->enable) return false;
    switch (obj->shapeType) {
        case pstStd:
            shapeCH.reset();
            return setData(&obj->gradMap, &obj->penParam, &obj->penAttr);
        case pstImage: {
            if (obj->shapeCH == nullptr) return false;
            // The pixels are copied before any member changes, so a failed copy leaves this tip as
            // it was.
            std::unique_ptr<TChannel> img(new (std::nothrow) TChannel(*obj->shapeCH));
            if (img == nullptr || !img->isEnable()) return false;
            // Must come before attachImage: setData sets the type to pstStd, which would undo the
            // image form.
            setData(&obj->gradMap, &obj->penParam, &obj->penAttr);
            if (!attachImage(std::move(img), false)) return false;
            // attachImage has picked its own starting zoom, so obj's zoom is restored here, and
            // the radius with it. The result is ignored because false also means that the zoom
            // already matches.
            changeZoom(obj->zoomRate);
            return true;
        }
        default:
            return false;
    }
}

bool CPenShapeObj::clearImage() {
    shapeCH.reset();
    SPenParam fresh;
    penParamInit(fresh, 10.0f);
    return setData(nullptr, &fresh, nullptr);
}

bool CPenShapeObj::setImage(const TChannel& src, bool ini) {
    if (!src.isEnable()) return false;
    std::unique_ptr<TChannel> img(new (std::nothrow) TChannel(src));
    if (img == nullptr || !img->isEnable()) return false;
    return attachImage(std::move(img), ini);
}

bool CPenShapeObj::setImage(const TMTC& tc) {
    if (!tc.isEnable()) return false;
    std::unique_ptr<TChannel> img(new (std::nothrow) TChannel(tc.m_dwWidth, tc.m_dwHeight));
    if (img == nullptr || !img->isEnable() || !tc.toGrayChannel(*img)) return false;
    return attachImage(std::move(img), true);
}

bool CPenShapeObj::attachImage(std::unique_ptr<TChannel> ch, bool ini) {
    if (ch == nullptr || !ch->isEnable()) return false;
    const int32_t w = ch->m_dwWidth;
    const int32_t h = ch->m_dwHeight;
    const int32_t s = std::min(w, h);
    const int32_t l = std::max(w, h);
    // Keeps the divisions below from dividing by zero.
    if (s < 1) return false;
    // For 100 x 200 pixels the range is 4..256 and the zoom starts at 100. For 40 x 1000 it is
    // 10..51, so the zoom starts at 51.
    const sRange rng{std::max(1, 400 / s), std::min(500, 51200 / l)};
    // Has to precede std::clamp, whose behaviour is undefined when the lower bound exceeds the
    // upper. For 2 x 300 pixels the bounds are 200 and 170.
    if (rng.min > rng.max) return false;
    shapeType = pstImage;
    shapeCH = std::move(ch);
    imageRadius = l;
    zoomRng = rng;
    zoomRate = std::clamp(100, rng.min, rng.max);
    if (ini)
        penParamInit(penParam, float(zoomRate));
    else
        penParamSetRadius(penParam, float(zoomRate));
    // New pixels mean a new id, whereas changeZoom keeps the id.
    setNewID();
    return true;
}

bool CPenShapeObj::changeZoom(int32_t v) {
    if (!hasImage() || v == zoomRate || v < zoomRng.min || v > zoomRng.max) return false;
    zoomRate = v;
    penParamSetRadius(penParam, float(v));
    return true;
}
