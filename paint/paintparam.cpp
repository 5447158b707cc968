/*
 * Holds the settings of one brush, together with its own copies of an icon and a tip image.
 * SetDefaultParam fixes the mode and what follows from it and resets the settings; Read builds on
 * it by resetting to the source's mode and then copying the values over. The image setters keep
 * the use flags in step with the stored data, and the radius and scale queries depend on the tip
 * flag: without a tip they answer with plain values, with one they work from its size.
 */
#include "paint/paintparam.h"

#include <algorithm>
#include <new>

#include "foundation/channel.h"
#include "foundation/tmtc.h"
#include "paint/paintmodetables.h"

namespace {

constexpr const char* cEffect = "効果";

// The largest side of a tip image the set holds.
constexpr int32_t cMaxShapeSide = 10000;

// Groups the modes whose effects carry the same labels, whatever their generation.
enum EEffectGroup : uint8_t { egOther, egWaterColor, egBlur, egExposure };

EEffectGroup effectGroup(TPaintMode mode) {
    switch (mode) {
        case pmWaterColor1:
        case pmWaterColor4:
        case pmWaterColor5:
            return egWaterColor;
        case pmBlur1:
        case pmBlur2:
        case pmBlur4:
            return egBlur;
        case pmBurn1:
        case pmDodge1:
        case pmBurn4:
        case pmDodge4:
            return egExposure;
        default:
            return egOther;
    }
}

// The label of an effect; palette selects the palette's wording of the watercolour's third.
std::string effectLabel(TPaintMode mode, int32_t index, bool palette) {
    // Out-of-range indexes get the general label, which also keeps the array access below within
    // its three entries.
    if (index < 0 || index > 2) return cEffect;
    switch (effectGroup(mode)) {
        case egWaterColor: {
            static constexpr const char* labels[3] = {"のばし効果", "ぼかし効果", "影響距離"};
            if (index == 2 && palette) return "効果の影響距離";
            return labels[index];
        }
        case egBlur:
            return index == 0 ? "ぼかし強度" : cEffect;
        case egExposure:
            return index == 0 ? "露出量" : cEffect;
        case egOther:
            break;
    }
    return cEffect;
}

}  // namespace

// Limits the scale so that the shorter side keeps at least 4 pixels and the longer side at most
// 512, within 0.01 to 5. A 100 by 200 image gives 4 / 100 = 0.04 and 512 / 200 = 2.56. A side of
// zero or less falls back to the fixed limit, which avoids dividing by it.
void calcShapeImageScaleRange(int32_t a, int32_t b, float& smallest, float& largest) {
    const int32_t lo = std::min(a, b);
    const int32_t hi = std::max(a, b);
    smallest = lo <= 0 ? 0.01f : std::max(0.01f, float(4.0 / lo));
    largest = hi <= 0 ? 5.0f : std::min(5.0f, float(512.0 / hi));
}

std::string getEffectLabel(TPaintMode mode, int32_t index) {
    return effectLabel(mode, index, false);
}

TPaintParam::TPaintParam(TPaintMode AMode) {
    // Set here because SetDefaultParam does not touch the shape id.
    FShapeId = -1;
    SetDefaultParam(AMode);
}

TPaintParam::TPaintParam(const TPaintParam& AParam, bool& Result) : TPaintParam(AParam.FMode) {
    Result = Read(&AParam);
}

TPaintParam::~TPaintParam() = default;

// An AMode outside the modes keeps the current mode, and the settings are still reset for it.
// FMode must be settled first, because the level, the supported sets, the air map and the name are
// all looked up from it.
void TPaintParam::SetDefaultParam(TPaintMode AMode) {
    if (isPaintMode(AMode)) FMode = AMode;
    FPaintLevel = getPaintModeLevel(FMode);
    FSupportParams = getPaintModeParamTypes(FMode);
    FSupportAirMaps = getPaintModeAirMapType(FMode);
    SetIconImage(nullptr);
    SetShapeImage(nullptr);
    FItemName.clear();

    // The default row: equal for every mode except the air map and the joining of generation 5.
    const bool gen5 = FPaintLevel == pl5;
    FUserIcon = false;
    FDensity = 1.0f;
    FSpace = 0.1f;
    FEffect1 = 0;
    FEffect2 = 0;
    FEffect3 = 0;
    FPrsGamma = 1.0f;
    FPrsDensity = false;
    FPrsRadius = false;
    FUseGradient = false;
    FUseTone = false;
    FInterpolateType = gen5 ? itBSpline : itLinear;
    FSmoothLevel = gen5 ? 2 : 0;
    FRadius = 1.0f;
    FMinRadius = 0;
    FWholeDrawRadius = 0;
    FHiDensityRadius = 0;
    FAspect = 1.0f;
    FRotation = 0;
    FAirMap = getPaintModeDefaultAirMap(FMode);
    FFlat = 0;
    FAdd = 0;
    FUseShapeImage = false;
    FShapeImageScale = 1.0f;
    FSmoothEdge = false;
    FDigitize = false;

    FItemName = getPaintModeDefaultName(FMode);
}

// Stores a copy, so the caller keeps its image. The flag is raised last, once the copy is known to
// be usable; on failure IconImage falls back to the built-in icon.
void TPaintParam::SetIconImage(const TMTC* AImage) {
    FIconImage.reset();
    FUserIcon = false;
    if (AImage == nullptr || !AImage->isEnable()) return;
    std::unique_ptr<TMTC> copy(new (std::nothrow) TMTC(*AImage));
    if (copy == nullptr || !copy->isEnable()) return;
    FIconImage = std::move(copy);
    FUserIcon = true;
}

// Stores the channel row by row with its values inverted, so 0 becomes 255 and 255 becomes 0. An
// unusable or oversized image, or a failed allocation, leaves the brush without a tip.
void TPaintParam::SetShapeImage(const TChannel* AImage) {
    SetShapeImage(nullptr, sSize{});
    if (AImage == nullptr || !AImage->isEnable()) return;
    const sSize sz = AImage->size();
    if (sz.x < 1 || sz.y < 1 || sz.x > cMaxShapeSide || sz.y > cMaxShapeSide) return;
    try {
        FShapeImage.resize(size_t(sz.x) * size_t(sz.y));
    } catch (const std::bad_alloc&) {
        FShapeImage.clear();
        return;
    }
    uint8_t* dst = FShapeImage.data();
    for (int32_t y = 0; y < sz.y; ++y) {
        for (int32_t x = 0; x < sz.x; ++x) *dst++ = uint8_t(255 - AImage->getColor(x, y));
    }
    FShapeImageSize = sz;
    FUseShapeImage = true;
}

// Takes bytes already in the stored form, without inversion; AImage must hold ASize.x times
// ASize.y of them.
void TPaintParam::SetShapeImage(const uint8_t* AImage, sSize ASize) {
    // Swapping with an empty vector releases the memory, which clear would keep.
    std::vector<uint8_t>().swap(FShapeImage);
    FUseShapeImage = false;
    FShapeImageSize = sSize{};
    if (AImage == nullptr || ASize.x < 1 || ASize.y < 1 || ASize.x > cMaxShapeSide ||
        ASize.y > cMaxShapeSide) {
        return;
    }
    try {
        FShapeImage.assign(AImage, AImage + size_t(ASize.x) * size_t(ASize.y));
    } catch (const std::bad_alloc&) {
        FShapeImage.clear();
        return;
    }
    FShapeImageSize = ASize;
    FUseShapeImage = true;
}

std::string TPaintParam::GetEffectName(int32_t AIndex) const {
    return effectLabel(FMode, AIndex, true);
}

std::string TPaintParam::GetEffectHint(int32_t AIndex) const {
    const std::string name = GetEffectName(AIndex);
    return name + "|" + name + "の変更";
}

// Returns false for a null source alone. An image that cannot be copied leaves its use flag off
// and does not change the result.
bool TPaintParam::Read(const TPaintParam* AParam) {
    if (AParam == nullptr) return false;
    // Without this test the reset below would wipe the values about to be copied.
    if (AParam == this) return true;
    const TPaintParam& s = *AParam;
    // Also sets the level and the supported sets from the source's mode, so these are not copied
    // one by one.
    SetDefaultParam(s.FMode);
    FItemName = s.FItemName;
    FDensity = s.FDensity;
    FSpace = s.FSpace;
    FEffect1 = s.FEffect1;
    FEffect2 = s.FEffect2;
    FEffect3 = s.FEffect3;
    FPrsGamma = s.FPrsGamma;
    FPrsDensity = s.FPrsDensity;
    FPrsRadius = s.FPrsRadius;
    FUseGradient = s.FUseGradient;
    FUseTone = s.FUseTone;
    FRadius = s.FRadius;
    FMinRadius = s.FMinRadius;
    FWholeDrawRadius = s.FWholeDrawRadius;
    FHiDensityRadius = s.FHiDensityRadius;
    FAspect = s.FAspect;
    FRotation = s.FRotation;
    FAirMap = s.FAirMap;
    FFlat = s.FFlat;
    FAdd = s.FAdd;
    FSmoothEdge = s.FSmoothEdge;
    FDigitize = s.FDigitize;
    FSmoothLevel = s.FSmoothLevel;
    FInterpolateType = s.FInterpolateType;
    // The setter decides FUserIcon itself, so the flag is not copied from the source.
    SetIconImage(s.FUserIcon ? s.FIconImage.get() : nullptr);
    if (s.FUseShapeImage) {
        SetShapeImage(s.ShapeImage(), s.FShapeImageSize);
        FShapeImageScale = s.FShapeImageScale;
    } else {
        SetShapeImage(nullptr, sSize{});
        FShapeImageScale = 1.0f;
    }
    FShapeId = s.FShapeId;
    return true;
}

// The result belongs to this object or to the shared built-in icons, so the caller must not delete
// it; a user icon is gone after the next SetIconImage, SetDefaultParam or Read.
const TMTC* TPaintParam::IconImage() const {
    if (FUserIcon && FIconImage != nullptr) return FIconImage.get();
    return getPaintModeIcon(FMode);
}

int32_t TPaintParam::shapeImageLongSide() const {
    return std::max(FShapeImageSize.x, FShapeImageSize.y);
}

// With a tip image the radius is half the scaled longer side and FRadius is ignored: a longer side
// of 200 at scale 0.5 gives 50.
float TPaintParam::RealRadius() const {
    if (!FUseShapeImage) return FRadius;
    return float(double(FShapeImageScale) * shapeImageLongSide() * 0.5);
}

float TPaintParam::RealRadiusMin() const {
    if (!FUseShapeImage) return 0.1f;
    return float(double(ScaleMin()) * shapeImageLongSide() * 0.5);
}

// For a 100 by 200 tip the largest scale 2.56 gives 256, and the smallest, 0.04, gives 4 in
// RealRadiusMin.
float TPaintParam::RealRadiusMax() const {
    if (!FUseShapeImage) return 500.0f;
    return float(double(ScaleMax()) * shapeImageLongSide() * 0.5);
}

// The range is computed anew from the tip's size on each call, so it follows a change of image at
// once.
float TPaintParam::ScaleMin() const {
    if (!FUseShapeImage) return 0.01f;
    float lo = 0;
    float hi = 0;
    calcShapeImageScaleRange(FShapeImageSize.x, FShapeImageSize.y, lo, hi);
    return lo;
}

float TPaintParam::ScaleMax() const {
    if (!FUseShapeImage) return 5.0f;
    float lo = 0;
    float hi = 0;
    calcShapeImageScaleRange(FShapeImageSize.x, FShapeImageSize.y, lo, hi);
    return hi;
}
