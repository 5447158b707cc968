/*
 * Lights an image by treating each pixel as a point on the plane z = 0, adding the colour of the
 * lights that reach it and an ambient offset, and blending the result into the destination.
 * legacyLighting checks its arguments, then fills a TLighting with the ambient term and the lights
 * before Rendering reads both. TLight::setParam turns relative settings into pixel units, so
 * addLights can measure distances directly against pixel positions. The order of the lights
 * matters, because one light can end the sum for a pixel.
 */
#include "filters/legacylighting.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/masks/maskdata.h"
#include "filters/flt4core.h"
#include "filters/flt4params.h"
#include "filters/fltscan.h"
#include "foundation/pixelput.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The amount of the layer pixel (x, y): the mask's effect at the pixel moved by ofs.
uint32_t legacyAmount(const CMaskData* mask, const sPos* ofs, int32_t x, int32_t y) {
    // Reads mask and ofs without a test, so Rendering chooses this function only when hasMask
    // accepts the mask.
    return mask->effectMask(x + ofs->X, y + ofs->Y, 255);
}

// v limited to 0..255 as a float, truncated; NaN gives 0.
uint8_t limitChannel(double v) {
    const double c = v > 255 ? 255 : (v > 0 ? v : 0);
    return uint8_t(float(c));
}

// The running colour of one pixel.
struct SLit {
    // Starts from the source colour and may pass 255 on the way; limiting waits until the ambient
    // offset has been added.
    double r, g, b;
    void add(const TLight& l, double w) {
        r += w * l.m_r;
        g += w * l.m_g;
        b += w * l.m_b;
    }
};

// The lights of list at the pixel p, in order, into lit; a light that does not reach the pixel
// ends the sum.
void addLights(const std::vector<std::unique_ptr<TLight>>& list, const TVector3& p, SLit& lit) {
    for (const std::unique_ptr<TLight>& lp : list) {
        const TLight& l = *lp;
        const double d = p.Distance(l.m_pos);
        if (l.m_kind == flkPoint) {
            // At the light's own position it counts in full and the lights after it are not added.
            if (!(d > 0)) {
                lit.add(l, 1.0);
                return;
            }
            if (d >= l.m_range) return;
            // The squared cosine falls smoothly from 1 at the light to 0 at its range; at half the
            // range it is 0.5.
            const double c = std::cos(d / l.m_range * kPi / 2.0);
            lit.add(l, c * c);
            continue;
        }
        if (l.m_kind != flkWarm && l.m_kind != flkSpot) continue;
        if (!(d > 0) || d >= l.m_range) return;
        TVector3 u = l.m_pos;
        // u points from the pixel to the light while m_dir points away from the light, so c is -1
        // for a pixel straight ahead of it.
        u.Sub(p);
        u.SetSize(1);
        const double c = l.m_dir.DotProduct(u);
        // m_wide is the cosine of the half angle of the cone, so a pixel outside the cone ends the
        // sum. The second test keeps the divisor below above 0.
        if (c >= -l.m_wide || l.m_wide >= 1) return;
        // t is 0 on the axis and 1 at the edge of the cone: with m_wide 0.5 and c -0.75 it is 0.25
        // / 0.5 = 0.5. A warm light then weighs about 0.71. A spot falls slowly to 0.8 at t = 0.9,
        // steeply to 0.2 at 0.95 and to 0 at 1.
        const double t = (1.0 - std::fabs(c)) / (1.0 - l.m_wide);
        double w;
        if (l.m_kind == flkWarm)
            w = std::pow(1.0 - t * t, 1.2);
        else if (t < 0.9)
            w = 1.0 - (t / 0.9) * 0.2;
        else if (t < 0.95)
            w = 0.8 - ((t - 0.9) / 0.05) * 0.6;
        else
            w = 0.2 - ((t - 0.95) / 0.05) * 0.2;
        const double f = std::cos(d / l.m_range * kPi / 2.0);
        lit.add(l, w * f);
    }
}

}  // namespace

void TLight::setParam(const SFltLight& param, int32_t w, int32_t h) {
    // Range and height are percentages of the longer side, while posx and posy are fractions of
    // the width and height.
    const double M = double(std::max(w, h));
    m_kind = uint8_t(param.kind);
    const double power = double(param.power);
    // The colour is lifted into the upper half, so at power 100 a channel of 0 still adds 128 and
    // one of 255 adds 255.5.
    m_r = (double(param.color.R) / 2.0 + 128.0) * power / 100.0;
    m_g = (double(param.color.G) / 2.0 + 128.0) * power / 100.0;
    m_b = (double(param.color.B) / 2.0 + 128.0) * power / 100.0;
    m_wide = 1.0 - double(param.wide) / 100.0;
    m_range = M * double(param.range) / 100.0;
    m_x = double(w) * double(param.posx);
    m_y = double(h) * double(param.posy);
    m_z = M * double(param.posz) / 100.0;
    // The starting direction faces from positive z towards the image plane. Only the kinds with a
    // cone are turned from it.
    m_dir.Sets(0, 0, -1);
    if (m_kind != flkPoint) {
        const double phi = double(param.phi);
        const double theta = double(param.theta);
        m_dir.RotateArroundY(phi);
        m_dir.RotateArroundZ(phi < 0 ? theta - kPi : theta);
    }
    m_dir.SetSize(1);
    m_pos.Sets(float(m_x), float(m_y), float(m_z));
}

void TLighting::ClearLight() {
    m_lightnum = 0;
    m_LightList.clear();
}

void TLighting::AddLight(const SFltLight& param, int32_t w, int32_t h) {
    // Lights beyond the limit are dropped without an error.
    if (m_lightnum >= kMaxLights) return;
    auto light = std::make_unique<TLight>();
    light->setParam(param, w, h);
    m_LightList.push_back(std::move(light));
    ++m_lightnum;
}

// The 255 taken off makes white at brightness 100 neutral. At brightness 0 the offset is -255, so
// only what the lights add above that remains visible.
void TLighting::SetAmb(sBGRA color, int32_t bright) {
    m_ambB = double(bright) * double(color.B) / 100.0 - 255.0;
    m_ambG = double(bright) * double(color.G) / 100.0 - 255.0;
    m_ambR = double(bright) * double(color.R) / 100.0 - 255.0;
}

bool TLighting::Rendering(const CBlockVMTC* src, CBlockVMTC* dest, const CMaskData* mask,
                          TPoint ofspos, bool prt, const sRect& rect) const {
    (void)prt;
    (void)rect;
    if (src == nullptr || dest == nullptr) return false;
    // The scan of the current kernels over the whole source, with the older amount.
    sFlt4Params p;
    p.layerTC = dest;
    p.maskData = mask;
    p.layerPos = ofspos;
    p.dstRect = {0, 0, src->width(), src->height()};
    p.maskRect = p.dstRect;
    p.fnEffectMask = hasMask(mask) ? legacyAmount : maskValueFull;
    sRect r;
    // An empty area counts as success, with nothing to draw.
    if (!clipDstRect(p, r)) return true;
    return scanCoveredPixels(p, [&](psBGRA px, int32_t x, int32_t y, uint32_t a) {
        const sBGRA s = sBGRA::fromWord(src->getColor(x, y));
        SLit lit{double(s.R), double(s.G), double(s.B)};
        TVector3 pos;
        pos.Sets(float(x), float(y), 0);
        addLights(m_LightList, pos, lit);
        // The new colour is opaque; a, the mask's amount, decides how far it replaces the old one.
        const sBGRA out{limitChannel(lit.b + m_ambB), limitChannel(lit.g + m_ambG),
                        limitChannel(lit.r + m_ambR), 255};
        pixelPutBlend(px, out.word(), a);
    });
}

bool legacyLighting(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask,
                    int32_t brightness, sBGRA ambient, int32_t count, const SFltLight* lights) {
    sRect r;
    if (!getFilterRect(layer, mask, r) || r.x0 >= r.x1 || r.y0 >= r.y1) return false;
    if (lights == nullptr || count < 0 || layer.imageTC == nullptr) return false;
    TLighting lighting;
    lighting.ClearLight();
    lighting.SetAmb(ambient, brightness);
    const int32_t n = std::min(count, TLighting::kMaxLights);
    for (int32_t i = 0; i < n; ++i) lighting.AddLight(lights[i], source.width(), source.height());
    TPoint ofs;
    // With the mask's viewPos.X at 30 and the layer's at 10, ofs.X is 20 and layer column 5 asks
    // the mask at column 25. Without a mask the offset is not used.
    if (mask != nullptr) {
        ofs.X = mask->viewPos.X - layer.viewPos.X;
        ofs.Y = mask->viewPos.Y - layer.viewPos.Y;
    }
    return lighting.Rendering(&source, layer.imageTC.get(), mask, ofs, layer.maskProtected, r);
}
