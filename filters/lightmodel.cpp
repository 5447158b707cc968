/*
 * Turns a light record into a model once, then shades pixels with it. createLight4 refuses
 * unusable records, picks the class by kind and runs SetParam, which works out colour, position,
 * inverse reach and, for the directed kinds, direction and cone factor. After that litPixel calls
 * the virtual CalcPixel and adds its result and the ambient term to the source pixel. CalcPixel is
 * const and keeps nothing between pixels.
 */
#include "filters/lightmodel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/geometry.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The colour of a light times a share, truncated (saturated, NaN 0).
int32_t share(float colour, float e) {
    return saturateToInt32(double(colour) * double(e));
}

// 1 / (1 - cos(wide / 2 degrees)) as a float; false when the cosine term is 0 or the factor is
// not a finite float.
bool coneFactor(int32_t wide, float& out) {
    // wide is the full opening angle, hence the half. For wide 90 the term is 1 - cos 45 = 0.293
    // and the factor 3.414, so a pixel 45 degrees off the axis gets cone value 0.293 x 3.414 = 1,
    // the edge.
    const double den = 1.0 - std::cos(double(wide) / 2.0 * kPi / 180.0);
    if (!(den > 0)) return false;
    const float f = float(1.0 / den);
    if (!std::isfinite(f)) return false;
    out = f;
    return true;
}

uint8_t limitByte(int64_t v) {
    return uint8_t(std::clamp<int64_t>(v, 0, 255));
}

}  // namespace

float TLight4::Falloff(float s) const {
    const double c = std::cos(double(s) * kPi / 2.0);
    return float(c * c);
}

void TLight4::SetParam(const SFltLight& ALight, int32_t X, int32_t Y) {
    const double M = double(std::max(X, Y));
    const double power = double(ALight.power);
    FR = float(double(ALight.color.R) * power / 100.0);
    FG = float(double(ALight.color.G) * power / 100.0);
    FB = float(double(ALight.color.B) * power / 100.0);
    // The larger side scales the reach, so it stays round on an oblong area: 400 x 300 with range
    // 50 gives 100 / (400 x 50) = 0.005, a reach of 200 pixels. createLight4 has already ruled out
    // a zero divisor.
    FRange = float(100.0 / (M * double(ALight.range)));
    FX = float(double(X) * double(ALight.posx));
    FY = float(double(Y) * double(ALight.posy));
    FZ = float(M * double(ALight.posz) / 100.0);
}

bool TLight4::CalcPixel(int32_t& R, int32_t& G, int32_t& B, int32_t X, int32_t Y) const {
    return TLight4::CalcPixelPreview(R, G, B, X, Y);
}

bool TLight4::CalcPixelPreview(int32_t& R, int32_t& G, int32_t& B, int32_t X, int32_t Y) const {
    R = G = B = 0;
    const double dx = double(FX) - X;
    const double dy = double(FY) - Y;
    const double dz = double(FZ);
    const double dxx = dx * dx;
    const double dyy = dy * dy;
    const double dzz = dz * dz;
    const double d = std::sqrt(dxx + dyy + dzz);
    const float s = float(d * double(FRange));
    // Written as a negation so that a NaN s also counts as out of reach.
    if (!(s < 1)) return false;
    if (s > 0) {
        const float e = Falloff(s);
        R = share(FR, e);
        G = share(FG, e);
        B = share(FB, e);
    } else {
        R = share(FR, 1);
        G = share(FG, 1);
        B = share(FB, 1);
    }
    return true;
}

void TDirLight4::SetParam(const SFltLight& ALight, int32_t X, int32_t Y) {
    TLight4::SetParam(ALight, X, Y);
    const double theta = double(ALight.theta);
    const double phi = double(ALight.phi);
    FU = float(std::cos(theta) * std::sin(phi));
    FV = float(std::sin(theta) * std::sin(phi));
    FW = float(-std::cos(phi));
    float wide = 0;
    // On failure FWide keeps its earlier value; createLight4 never gets here with such a width, as
    // usableFltLight runs the same test first.
    if (coneFactor(ALight.wide, wide)) FWide = wide;
}

bool TDirLight4::CalcPixel(int32_t& R, int32_t& G, int32_t& B, int32_t X, int32_t Y) const {
    R = G = B = 0;
    const float dx = FX - float(X);
    const float dy = FY - float(Y);
    if (dx == 0 && dy == 0 && FZ == 0) return false;
    const double dxx = double(dx) * dx;
    const double dyy = double(dy) * dy;
    const double dzz = double(FZ) * FZ;
    const float d = float(std::sqrt(dxx + dyy + dzz));
    // A distance too small for a float counts as the light on the pixel.
    if (d == 0) return false;
    const float s = float(double(d) * double(FRange));
    // The direction points away from the light while (dx, dy, FZ) points towards it, so on the
    // axis dot / d is -1, and the + 1 below makes the cone value 0 there.
    const double dot = double(dx) * FU + double(dy) * FV + double(FZ) * FW;
    const float c = float((dot / double(d) + 1.0) * double(FWide));
    if (!(s < 1) || !(c < 1)) return false;
    const float e = Filter(s, c);
    R = share(FR, e);
    G = share(FG, e);
    B = share(FB, e);
    return true;
}

float TWarmLight::Filter(float Distance, float DotProduct) const {
    const double dot = double(DotProduct);
    // For cone values in 0..1 the base stays in 0..1, where the fractional power is defined.
    const double edge = std::pow(1.0 - dot * dot, 1.2);
    return float(std::cos(double(Distance) * kPi / 2.0) * edge);
}

float TSpotLight::Filter(float Distance, float DotProduct) const {
    const double dot = double(DotProduct);
    double g;
    // The three lines meet at the joints, so no ring shows: at 0.9 both sides give 0.8 (11.6 -
    // 10.8), at 0.95 both give 0.2 (11.6 - 11.4 and 4 - 3.8).
    if (dot < 0.9)
        g = 1.0 - dot * 0.2222222222;
    else if (dot < 0.95)
        g = 11.6 - 12.0 * dot;
    else
        g = 4.0 - 4.0 * dot;
    return float(std::cos(double(Distance) * kPi / 2.0) * g);
}

bool usableFltLight(const SFltLight& light) {
    if (light.kind < flkPoint || light.kind >= flkMaxNum) return false;
    if (light.range == 0) return false;
    if (!std::isfinite(light.posx) || !std::isfinite(light.posy) || !std::isfinite(light.theta) ||
        !std::isfinite(light.phi))
        return false;
    float wide = 0;
    // The point light never reads wide, so any width is accepted for it.
    return light.kind == flkPoint || coneFactor(light.wide, wide);
}

std::unique_ptr<TLight4> createLight4(const SFltLight& light, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0 || !usableFltLight(light)) return nullptr;
    std::unique_ptr<TLight4> model;
    switch (light.kind) {
        case flkPoint:
            model = std::make_unique<TLight4>();
            break;
        case flkWarm:
            model = std::make_unique<TWarmLight>();
            break;
        default:
            model = std::make_unique<TSpotLight>();
            break;
    }
    model->SetParam(light, w, h);
    return model;
}

SLightAmbient lightAmbient(sBGRA colour, int32_t level) {
    SLightAmbient a;
    a.B = int64_t(colour.B) * level / 100 - 255;
    a.G = int64_t(colour.G) * level / 100 - 255;
    a.R = int64_t(colour.R) * level / 100 - 255;
    return a;
}

sBGRA litPixel(const TLight4& light, const SLightAmbient& ambient, sBGRA src, int32_t X,
               int32_t Y) {
    int32_t r = 0, g = 0, b = 0;
    // The result can be ignored: CalcPixel zeroes r, g and b before it returns false.
    light.CalcPixel(r, g, b, X, Y);
    sBGRA out = src;
    // Limited once, after the whole sum, so light can make up for a dark ambient term: 100 + 80 -
    // 155 gives 25. 64 bits hold the sum even when the light's share is saturated.
    out.B = limitByte(int64_t(src.B) + b + ambient.B);
    out.G = limitByte(int64_t(src.G) + g + ambient.G);
    out.R = limitByte(int64_t(src.R) + r + ambient.R);
    return out;
}
