// The stored record of a paint parameter set.  Fields in order, little-endian:
//   u16 record version (1), u8 mode,
//   u32 name length in UTF-16 units (at most 1024), the units,
//   bool user icon; with it i32 width, i32 height (1..10000 each) and the icon's pixels as
//     B, G, R, A bytes, rows from the top,
//   float density, space, effect 1, 2, 3, pressure gamma,
//   bool pressure density, pressure radius, gradient, tone,
//   u8 interpolation, i32 smooth level (0..kMaxSmoothLevel),
//   float radius, minimum radius, whole-draw radius, high-density radius, aspect, rotation,
//   u8 air map, float flat, add,
//   bool shape image; with it i32 width, i32 height (1..10000 each) and width x height bytes,
//   float shape-image scale, bool smooth edge, digitize, i32 shape id.
// Every float must be finite; the enumerations must name one of their values.

#include <cmath>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "base/bytebuffer.h"
#include "foundation/tmtc.h"
#include "paint/paintmodetables.h"
#include "paint/paintparam.h"
#include "paint/smoother.h"
#include "platform/textconv.h"

namespace {

constexpr uint16_t cRecordVersion = 1;
constexpr uint32_t cMaxNameUnits = 1024;
constexpr int32_t cMaxImageSide = 10000;

void writeName(ByteWriter& w, const std::string& name) {
    std::u16string units = platform::utf8ToUtf16(name);
    if (units.size() > cMaxNameUnits) units.resize(cMaxNameUnits);
    w.u32(uint32_t(units.size()));
    for (char16_t c : units) w.u16(uint16_t(c));
}

bool readName(ByteReader& r, std::string& name) {
    uint32_t n = 0;
    if (!r.u32(n) || n > cMaxNameUnits || uint64_t(n) * 2 > r.remaining()) return false;
    std::u16string units(n, u'\0');
    for (char16_t& c : units) {
        uint16_t v = 0;
        if (!r.u16(v)) return false;
        c = char16_t(v);
    }
    name = platform::utf16ToUtf8(units);
    return true;
}

// Width and height within 1..maxSide whose bytesPerPixel-byte pixels are all still there.
bool readSides(ByteReader& r, int32_t maxSide, uint64_t bytesPerPixel, sSize& sz) {
    if (!r.i32(sz.x) || !r.i32(sz.y)) return false;
    if (sz.x < 1 || sz.y < 1 || sz.x > maxSide || sz.y > maxSide) return false;
    return uint64_t(sz.x) * uint64_t(sz.y) * bytesPerPixel <= r.remaining();
}

bool readFinite(ByteReader& r, float& v) {
    return r.f32(v) && std::isfinite(v);
}

bool readFinite(ByteReader& r, std::initializer_list<float*> fields) {
    for (float* f : fields) {
        if (!readFinite(r, *f)) return false;
    }
    return true;
}

bool readBools(ByteReader& r, std::initializer_list<bool*> fields) {
    for (bool* b : fields) {
        uint8_t v = 0;
        if (!r.u8(v) || v > 1) return false;
        *b = v != 0;
    }
    return true;
}

// The icon's pixels; nullptr when they cannot be read or the image cannot be had.
std::unique_ptr<TMTC> readIcon(ByteReader& r) {
    sSize sz;
    if (!readSides(r, cMaxImageSide, 4, sz)) return nullptr;
    std::unique_ptr<TMTC> icon(new (std::nothrow) TMTC(sz.x, sz.y));
    if (icon == nullptr || !icon->isEnable()) return nullptr;
    for (int32_t y = 0; y < sz.y; ++y) {
        if (!r.bytes(icon->seek(0, y), size_t(sz.x) * 4)) return nullptr;
    }
    return icon;
}

}  // namespace

void TPaintParam::Write(ByteWriter& AWriter) const {
    ByteWriter& w = AWriter;
    w.u16(cRecordVersion);
    w.u8(FMode);
    writeName(w, FItemName);
    const TMTC* icon = FUserIcon ? FIconImage.get() : nullptr;
    const bool hasIcon = icon != nullptr && icon->isEnable() && icon->m_dwWidth <= cMaxImageSide &&
                         icon->m_dwHeight <= cMaxImageSide;
    w.boolean(hasIcon);
    if (hasIcon) {
        w.i32(icon->m_dwWidth);
        w.i32(icon->m_dwHeight);
        for (int32_t y = 0; y < icon->m_dwHeight; ++y)
            w.bytes(icon->seek(0, y), size_t(icon->m_dwWidth) * 4);
    }
    for (float v : {FDensity, FSpace, FEffect1, FEffect2, FEffect3, FPrsGamma}) w.f32(v);
    for (bool v : {FPrsDensity, FPrsRadius, FUseGradient, FUseTone}) w.boolean(v);
    w.u8(FInterpolateType);
    w.i32(FSmoothLevel);
    for (float v : {FRadius, FMinRadius, FWholeDrawRadius, FHiDensityRadius, FAspect, FRotation}) {
        w.f32(v);
    }
    w.u8(FAirMap);
    w.f32(FFlat);
    w.f32(FAdd);
    const bool hasShape = FUseShapeImage && !FShapeImage.empty();
    w.boolean(hasShape);
    if (hasShape) {
        w.i32(FShapeImageSize.x);
        w.i32(FShapeImageSize.y);
        w.bytes(FShapeImage.data(), FShapeImage.size());
    }
    w.f32(FShapeImageScale);
    w.boolean(FSmoothEdge);
    w.boolean(FDigitize);
    w.i32(FShapeId);
}

bool TPaintParam::Read(ByteReader& AReader) {
    ByteReader& r = AReader;
    uint16_t version = 0;
    uint8_t mode = 0;
    if (!r.u16(version) || version != cRecordVersion || !r.u8(mode) || !isPaintMode(mode)) {
        return false;
    }
    // Everything goes into a fresh set first, so that a bad record changes nothing.
    TPaintParam p{TPaintMode(mode)};
    if (!readName(r, p.FItemName)) return false;
    bool userIcon = false;
    if (!readBools(r, {&userIcon})) return false;
    // The icon and the shape image stay outside the set and are moved in at the end.
    std::unique_ptr<TMTC> icon;
    if (userIcon) {
        icon = readIcon(r);
        if (icon == nullptr) return false;
    }
    if (!readFinite(
            r, {&p.FDensity, &p.FSpace, &p.FEffect1, &p.FEffect2, &p.FEffect3, &p.FPrsGamma})) {
        return false;
    }
    if (!readBools(r, {&p.FPrsDensity, &p.FPrsRadius, &p.FUseGradient, &p.FUseTone})) {
        return false;
    }
    uint8_t interpolate = 0;
    if (!r.u8(interpolate) || interpolate >= kInterpolateTypeCount) return false;
    p.FInterpolateType = TInterpolateType(interpolate);
    if (!r.i32(p.FSmoothLevel) || p.FSmoothLevel < 0 || p.FSmoothLevel > kMaxSmoothLevel) {
        return false;
    }
    if (!readFinite(r, {&p.FRadius, &p.FMinRadius, &p.FWholeDrawRadius, &p.FHiDensityRadius,
                        &p.FAspect, &p.FRotation})) {
        return false;
    }
    uint8_t airMap = 0;
    if (!r.u8(airMap) || airMap >= kPaintAirMapCount) return false;
    p.FAirMap = TPaintAirMap(airMap);
    if (!readFinite(r, {&p.FFlat, &p.FAdd})) return false;
    bool useShape = false;
    if (!readBools(r, {&useShape})) return false;
    sSize shapeSize;
    std::vector<uint8_t> shape;
    if (useShape) {
        if (!readSides(r, cMaxImageSide, 1, shapeSize)) return false;
        const std::span<const uint8_t> bytes = r.view(size_t(shapeSize.x) * size_t(shapeSize.y));
        try {
            shape.assign(bytes.begin(), bytes.end());
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    float scale = 1.0f;
    if (!readFinite(r, scale) || !readBools(r, {&p.FSmoothEdge, &p.FDigitize}) ||
        !r.i32(p.FShapeId)) {
        return false;
    }
    Read(&p);
    if (icon != nullptr) {
        FIconImage = std::move(icon);
        FUserIcon = true;
    }
    if (useShape) {
        FShapeImage = std::move(shape);
        FShapeImageSize = shapeSize;
        FUseShapeImage = true;
    }
    FShapeImageScale = scale;
    return true;
}
