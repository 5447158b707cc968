#include "paint/gradation.h"

#include <algorithm>
#include <cmath>

#include "foundation/fixedpoint.h"
#include "foundation/parallel.h"
#include "foundation/pixelword.h"
#include "foundation/tmtc.h"

namespace {

// x minus its integer part toward zero (keeps the sign of x).
float frac(float x) {
    return x - std::trunc(x);
}

int32_t wrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t clampToInt32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

bool isValidGradType(int32_t gt, int32_t gm, int32_t gr, int32_t rep) {
    return gt >= 0 && gt < gtMaxNum && gm >= 0 && gm < gmMaxNum && gr >= 0 && gr < grMaxNum &&
           rep > 0;
}

}  // namespace

namespace {

// The turn of v in long double, rounded once to float.
float angleOfVectorWide(sFPos v) {
    long double t = std::atan2(static_cast<long double>(v.y), static_cast<long double>(v.x)) /
                    6.283185307179586477L;
    if (t < 0) t += 1.0L;
    return static_cast<float>(t);
}

}  // namespace

float angleOfVector(sFPos v) {
    // A vertical vector is placed by its sign alone, whatever the gradient's other settings.
    if (v.x == 0) return v.y >= 0 ? 0.25f : 0.75f;
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return angleOfVectorWide(v);
    // The same turn in double, and the float it rounds to when that is certain.  Both the long
    // double turn and this one lie within t * 2^-40 of the true turn t (t in [0, 1), 0.5 and
    // over when a turn was added): atan2 is good to a few units in the last place of its
    // mantissa (2^-52 of the double's, 2^-63 of the long double's), the constant and the
    // division add one each, and the sum of a full turn half of one (its sign, that of v.y, is
    // the same in both, as their error is below the value).  So when every value within
    // t * 2^-38 of the double turn rounds to the same float, the long double one does too;
    // float rounding being monotonic, the two ends of that interval deciding is enough.  Near
    // a float's rounding edge (about one vector in 2^13) the long double form decides.
    double t = std::atan2(double(v.y), double(v.x)) / 6.283185307179586;
    if (t < 0) t += 1.0;
    const double margin = t * 0x1p-38;
    const float f = static_cast<float>(t);
    if (static_cast<float>(t - margin) == f && static_cast<float>(t + margin) == f) return f;
    return angleOfVectorWide(v);
}

// ---- set-up -------------------------------------------------------------------------------

CGradation::CGradation(const CColorSlotGroup* crsg) {
    init(gtLinear, crsg);
}

CGradation::CGradation(TPoint p0, TPoint p1, const CColorSlotGroup* crsg) {
    init(gtLinear, p0, p1, crsg);
}

void CGradation::init(eGradType gt, const CColorSlotGroup* crsg) {
    init(gt, TPoint{0, 0}, TPoint{100 * FIX_ONE, 0}, crsg);
}

void CGradation::init(eGradType gt, TPoint p0, TPoint p1, const CColorSlotGroup* crsg) {
    setGradGroup(crsg);
    setPos(p0, p1);
    setGradType(gt, gmNormal, grTimes, 1);
}

bool CGradation::setGradType(int32_t gt, int32_t gm, int32_t gr, int32_t rep) {
    if (!isValidGradType(gt, gm, gr, rep)) return false;
    gradAttr.gradType = eGradType(gt);
    gradAttr.gradMap = eGradMap(gm);
    gradAttr.gradRep = eGradRep(gr);
    gradAttr.gradRepCnt = rep;
    rotUnit = static_cast<float>(1.0 / rep);
    static constexpr fptrGradCalc calcs[] = {calcLinear, calcRot, calcGrade};
    static constexpr fptrGradMap maps[] = {mapNormal, mapReturn};
    static constexpr fptrGradRep reps[] = {repTimes, repEndless};
    fnCalc = calcs[gt];
    fnMap = maps[gm];
    fnRep = gt == gtRot ? repRot : reps[gr];
    return true;
}

void CGradation::setPos(TPoint p0, TPoint p1) {
    fxpos0 = p0;
    fxpos1 = p1;
    fpos0 = fxPosToFPos({p0.X, p0.Y});
    fpos1 = fxPosToFPos({p1.X, p1.Y});
    V = {wrapSub(p1.X, p0.X), wrapSub(p1.Y, p0.Y)};
    FV = fxPosToFPos({V.X, V.Y});
    R2 = FV.x * FV.x + FV.y * FV.y;
    angle = angleOfVector(FV);
    if (gradAttr.gradType == gtGrade) {
        unitSz.x = FV.x != 0 ? FV.x : FV.y;
        unitSz.y = FV.y != 0 ? FV.y : FV.x;
    } else {
        const float m = std::max(std::fabs(FV.x), std::fabs(FV.y));
        unitSz = {m, m};
    }
}

void CGradation::getPosFX(TPoint& p0, TPoint& p1) const {
    p0 = fxpos0;
    p1 = fxpos1;
}

// ---- evaluation ---------------------------------------------------------------------------

// A gradient whose end lies on its start has no length: every pixel takes ramp position 0
// (the start's colour) under the linear and the grade types.

float CGradation::calcLinear(const CGradation& g, sFPos d) {
    if (g.R2 == 0) return 0;
    const float dot = d.x * g.FV.x + d.y * g.FV.y;
    return dot / g.R2;
}

float CGradation::calcRot(const CGradation& g, sFPos d) {
    float a = angleOfVector(d) - g.angle;
    while (a < 0) a += 1.0f;
    while (a > 1) a -= 1.0f;
    return a;
}

float CGradation::calcGrade(const CGradation& g, sFPos d) {
    if (g.unitSz.x == 0 || g.unitSz.y == 0) return 0;
    const float x = d.x / g.unitSz.x;
    const float y = d.y / g.unitSz.y;
    return std::sqrt(x * x + y * y);
}

float CGradation::repTimes(const CGradation& g, float t) {
    // Compared exactly: a large count is not rounded to float first.
    if (t > 0 && double(t) < double(g.gradAttr.gradRepCnt)) return frac(t);
    return t;
}

float CGradation::repEndless(const CGradation&, float t) {
    return t >= 0 ? frac(t) : 1.0f - frac(-t);
}

float CGradation::repRot(const CGradation& g, float t) {
    return frac(t / g.rotUnit);
}

float CGradation::mapNormal(float t) {
    return t;
}

float CGradation::mapReturn(float t) {
    if (t > 0 && t <= 0.5f) return 2.0f * t;
    if (t > 0.5f && t < 1.0f) return 2.0f * (1.0f - t);
    return 0;
}

sRGBA CGradation::colorAt(sFPos d) const {
    if (crsGroup == nullptr) return {};
    float t = fnCalc(*this, d);
    t = fnRep(*this, t);
    t = fnMap(t);
    return crsGroup->getColor(floatToFix(t));
}

sRGBA CGradation::getColor(TPoint pos) const {
    return colorAt({float(pos.X) - fpos0.x, float(pos.Y) - fpos0.y});
}

sRGBA CGradation::getColor(sFPos pos) const {
    return colorAt({pos.x - fpos0.x, pos.y - fpos0.y});
}

// ---- rendering ----------------------------------------------------------------------------

bool CGradation::drawGradation(TMTC& tc, sBox box) const {
    if (!tc.isEnable() || !tc.clipping(box)) return false;
    // Each band of rows writes only its own rows; the evaluation reads shared state only.
    parallelFor(box.y, box.y + box.h, rowGrain(box.w), [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            uint8_t* p = tc.seek(box.x, y);
            for (int32_t i = 0; i < box.w; ++i) {
                storeWord(p + 4 * size_t(i), swapRB(getColor(TPoint{box.x + i, y}).word()));
            }
        }
    });
    return true;
}

bool drawGradPreview(TMTC& tc, const CGradObj& grad, const SGradAttr& attr) {
    if (!isValidGradType(attr.gradType, attr.gradMap, attr.gradRep, attr.gradRepCnt)) {
        return false;
    }
    const int64_t w = tc.m_dwWidth;
    const int64_t h = tc.m_dwHeight;
    // The repeat span, 16.16: at most ten periods of a linear or grade gradient.
    int64_t r = int64_t(10) * FIX_ONE;
    if (attr.gradRep == grTimes) {
        const int64_t count =
            attr.gradType == gtRot ? attr.gradRepCnt : std::min<int64_t>(attr.gradRepCnt, 10);
        r = count * FIX_ONE;
    }
    const int32_t span = clampToInt32(r);
    const int32_t cx = clampToInt32((w - 1) * 32768);
    const int32_t cy = clampToInt32((h - 1) * 32768);
    TPoint p0{cx, cy};
    TPoint p1;
    switch (attr.gradType) {
        case gtLinear:
            p0 = {0, 0};
            p1 = {fixDivF(clampToInt32((w - 1) * FIX_ONE), span), 0};
            break;
        case gtRot:
            p1 = {clampToInt32(int64_t(cx) * 2), cy};
            break;
        default:
            p1 = {clampToInt32(int64_t(cx) + fixDivF(std::max(cx, cy), span)), cy};
            break;
    }
    CGradation g(p0, p1, grad.crsg.get());
    g.setGradType(attr.gradType, attr.gradMap, attr.gradRep, attr.gradRepCnt);
    return g.drawGradation(tc, sBox{0, 0, tc.m_dwWidth, tc.m_dwHeight});
}
