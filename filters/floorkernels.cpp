/*
 * Draws a textured floor and ceiling in perspective into the covered pixels, fading into a far
 * colour with distance. setUpFloor casts one ray per row at the filter rectangle's left edge and
 * stores where it meets a plane, the texture step per pixel and the fog. The scan in floorKernel
 * then picks each pixel's row, steps along it, samples through floorTexel and writes through
 * putFloorPixel. The setup must be complete before the scan starts, which only reads it, so bands
 * of rows can run in parallel.
 */
#include "filters/floorkernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "document/image/paintputs.h"
#include "filters/filterutil4.h"
#include "filters/fltobj.h"
#include "filters/fltscan.h"
#include "filters/kernelsample.h"
#include "foundation/tmtc.h"

namespace {

constexpr uint32_t kTransparentWhite = 0x00FFFFFF;
constexpr uint32_t kMaxTextureSide = 32768;
// Fixed-point values are kept in 64 bits; a value beyond this is not a position any more.
constexpr double kFixLimit = 4611686018427387904.0;  // 2^62

// v x 65536 rounded half to even, in 64 bits; limited to +-2^62, 0 for a value that is not a
// number.
int64_t toFix(double v) {
    const double f = v * 65536.0;
    if (std::isnan(f)) return 0;
    // The clamp comes before the cast because converting a double outside the range of int64_t is
    // undefined. As an example, 1.5 gives 98304.
    return int64_t(std::nearbyint(std::clamp(f, -kFixLimit, kFixLimit)));
}

bool hasPixels(const TMTC* tex) {
    return tex != nullptr && tex->isEnable() && tex->m_dwWidth > 0 && tex->m_dwHeight > 0;
}

bool isPow2Side(int32_t side) {
    // Powers of two let a bit mask do the wrapping: 64 & 63 is 0 and passes, 96 & 95 is 64 and
    // fails. The upper limit keeps side * 65536 - 1 within 31 bits, so masked positions fit a
    // uint32_t.
    return side > 0 && uint32_t(side) <= kMaxTextureSide && (side & (side - 1)) == 0;
}

uint32_t clampByte64(int64_t v) {
    return uint32_t(std::clamp<int64_t>(v, 0, 255));
}

// One plane's texture as the rows read it; tex nullptr when the plane is off.
struct SFloorTexture {
    const TMTC* tex = nullptr;
    double w = 0;  // sides as numbers
    double h = 0;
    double sx = 0;  // texels per world unit along x and along z
    double sz = 0;
    // Wraps a 16.16 position to the texture; for a side of 256 it is 0xFFFFFF.
    uint64_t maskU = 0;  // side * 65536 - 1
    uint64_t maskV = 0;
};

// The state of one row at the filter rectangle's left edge.
struct SFloorRow {
    // Rows start as kBlank, so setUpFloor can leave a row early without setting anything.
    enum EKind : uint8_t { kHorizon, kTextured, kBlank };
    EKind kind = kBlank;
    // Points into the ceiling or floor member of the same SFloorSetup, so a setup must not be
    // copied or moved once its rows are filled.
    const SFloorTexture* plane = nullptr;
    bool nearRow = false;
    // Distance as a 16.16 fraction of the far limit; set for near rows only.
    int64_t fog16 = 0;
    uint64_t u0 = 0;
    uint64_t v0 = 0;
    uint64_t stepU = 0;
    uint64_t stepV = 0;
};

struct SFloorSetup {
    SFltFloorParam p;
    SFloorTexture ceiling;
    SFloorTexture floor;
    fptrFltSampler sampler = nullptr;
    int64_t base = 0;  // opacity base
    uint32_t farCol = 0;
    std::vector<SFloorRow> rows;  // the clipped dstRect's rows, top first
};

// False when an enabled texture cannot be read (see the header); off stays off.
bool setTexture(SFloorTexture& t, const SFltTexture& src, bool on, uint16_t repeatW,
                uint16_t repeatH, bool mirrorV) {
    // A plane that is off or has no pixels is no error: tex stays null and its rows turn out
    // blank.
    if (!on || !hasPixels(src.tc)) return true;
    const TMTC& tex = *src.tc;
    if (repeatW == 0 || repeatH == 0) return false;
    if (!isPow2Side(tex.m_dwWidth) || !isPow2Side(tex.m_dwHeight)) return false;
    t.tex = &tex;
    t.w = double(tex.m_dwWidth);
    t.h = double(tex.m_dwHeight);
    t.sx = t.w / double(repeatW);
    // The floor's texture runs the opposite way in depth. With a height of 256 and repeatH of 512
    // the scale is -0.5 texels per unit for the floor and 0.5 for the ceiling.
    t.sz = (mirrorV ? -t.h : t.h) / double(repeatH);
    t.maskU = uint64_t(tex.m_dwWidth) * 65536 - 1;
    t.maskV = uint64_t(tex.m_dwHeight) * 65536 - 1;
    return true;
}

fptrFltSampler chooseSampler(const SFltFloorParam& p, bool premul) {
    // Version 0 wins over everything else. The premultiplied sampler needs all three conditions,
    // so both entry points sample alike in clear mode or below version 3.
    if (p.version == 0) return samplePow2Legacy;
    if (premul && !p.clear && p.version >= 3) return samplePow2Premul;
    return samplePow2;
}

// The record read, the textures checked and every row of the clipped dstRect r worked out.
bool setUpFloor(const sFlt4Params& prm, const SFltFloor& rec, bool premul, const sRect& r,
                SFloorSetup& s) {
    const SFltFloorParam& p = rec.sfloor;
    s.p = p;
    // One texture with pixels is enough, even if its enable bit is off.
    if (!hasPixels(rec.stex[0].tc) && !hasPixels(rec.stex[1].tc)) return false;
    if (!std::isfinite(p.y) || !std::isfinite(p.head) || !std::isfinite(p.pitch)) return false;
    if (!setTexture(s.ceiling, rec.stex[0], (p.texEnbFlag & 1) != 0, p.tex0w, p.tex0h, false) ||
        !setTexture(s.floor, rec.stex[1], (p.texEnbFlag & 2) != 0, p.tex1w, p.tex1h, true))
        return false;
    s.sampler = chooseSampler(p, premul);
    // Alpha 0 gives 255, -50 gives 127 and -100 gives 0. A positive alpha goes above 255, and
    // since the fog is subtracted before the clamp, such a picture stays opaque further out.
    s.base = int64_t(std::trunc(double(p.alpha) * 2.55 + 255.0));
    s.farCol = p.farcol.word();

    const sRect& m = prm.maskRect;
    const int32_t w = m.x1 - m.x0;
    const int32_t h = m.y1 - m.y0;
    const double cx = (double(m.x0) + double(m.x1)) / 2.0;
    const double cy = (double(m.y0) + double(m.y1)) / 2.0;
    const double L = double(std::max(w, h)) / 100.0;
    const int64_t Q = (int64_t(w) + h) / 4;
    // For an 800 x 600 rectangle Q is 350, so maxfar 0 puts the far limit at 350 and maxfar 100 at
    // 70000.
    const double F =
        std::trunc(std::pow(double(p.maxfar) / 100.0, 1.5) * 199.0 * double(Q) + double(Q));
    // F can be 0, for instance for a rectangle of 1 x 1 where Q is 0; no row is near then.
    const double fogScale = F > 0 ? 65536.0 / F : 0.0;
    const int64_t hf = toFix((double(p.y) - double(p.skyheight)) * L);
    const int64_t hc = toFix(double(p.y) * L);
    const int64_t ox = toFix(double(p.x) * 2.56 - 0.5);
    const int64_t oz = toFix(double(p.z) * 2.56 - 0.5);
    const double sh = std::sin(-double(p.head)), ch = std::cos(-double(p.head));
    const double sp = std::sin(-double(p.pitch)), cp = std::cos(-double(p.pitch));
    const double G = double(p.eye2scr) * L;

    // The ray of the rectangle's bottom-left pixel, and its change from one row to the next up.
    const double H = double(m.x0) - cx + 0.5;
    const double I = cy - double(m.y1) + 0.5;
    const int64_t rx0 = toFix(ch * H - (I * sp + G * cp) * sh);
    const int64_t rz0 = toFix(sh * H + (I * sp + G * cp) * ch);
    const int64_t ry0 = toFix(cp * I - sp * G);
    const int64_t drx = toFix(sh * sp);
    const int64_t drz = toFix(ch * sp);
    const int64_t dry = toFix(cp);

    s.rows.assign(size_t(r.y1 - r.y0), SFloorRow{});
    for (int32_t y = r.y0; y < r.y1; ++y) {
        SFloorRow& row = s.rows[size_t(y - r.y0)];
        // Rows are counted up from the bottom of maskRect, not of the clipped rectangle, so
        // clipping does not shift the picture.
        const int64_t k = int64_t(m.y1) - 1 - y;
        const int64_t rx = rx0 - k * drx;
        const int64_t rz = rz0 + k * drz;
        const int64_t ry = ry0 + k * dry;
        // A level ray meets neither plane, and the division below would be by zero.
        if (ry == 0) {
            row.kind = SFloorRow::kHorizon;
            continue;
        }
        const SFloorTexture& pl = ry < 0 ? s.floor : s.ceiling;
        // Both numbers are in 16.16, so the scale cancels out. A negative t means the plane lies
        // behind the ray; such a row still gets its texture but counts as far.
        const double t = double(ry < 0 ? hf : hc) / double(ry);
        if (t == 0 || pl.tex == nullptr) continue;
        row.kind = SFloorRow::kTextured;
        row.plane = &pl;
        const double dx = t * double(rx) / 65536.0;
        const double dz = t * double(rz) / 65536.0;
        const double dist = std::sqrt(dx * dx + dz * dz);
        // The distance is measured once, at the row's left edge, so the whole row is either near
        // or far.
        row.nearRow = t > 0 && dist < F;
        if (row.nearRow) row.fog16 = int64_t(std::trunc(dist * fogScale));
        // A step to the left becomes its positive equivalent: at width 256, -1 turns into 255,
        // which lands on the same texel after wrapping.
        row.stepU = uint64_t(toFix(floatModPositive(pl.w, t * ch * pl.sx)));
        row.stepV = uint64_t(toFix(floatModPositive(pl.h, t * sh * pl.sz)));
        // The offset may be negative; the mask on the unsigned sum still wraps it correctly
        // because the side is a power of two.
        row.u0 = uint64_t(toFix(floatModPositive(pl.w, dx * pl.sx)) + ox) & pl.maskU;
        row.v0 = uint64_t(toFix(floatModPositive(pl.h, dz * pl.sz)) + oz) & pl.maskV;
    }
    return true;
}

// The texel of a plane at (u, v) with the far colour painted over it at the fog; a far pixel
// without drawfar reads no texture.  In clear mode the texel alone (transparent white for such
// a far pixel).
uint32_t floorTexel(const SFloorSetup& s, const SFloorTexture& pl, uint32_t u, uint32_t v,
                    uint32_t fog, bool farPixel) {
    sBGRA x = sBGRA::fromWord(kTransparentWhite);
    if (!farPixel || s.p.drawfar) x = sBGRA::fromWord(s.sampler(*pl.tex, u, v));
    // The far colour is applied even when the texture was skipped, so such a pixel shows the far
    // colour at the fog's strength.
    if (!s.p.clear) putAlphaOver(&x, s.farCol, fog);
    return x.word();
}

// X written into the layer pixel at opacity Y.
void putFloorPixel(const SFloorSetup& s, bool layerPrt, psBGRA px, uint32_t X, uint32_t Y) {
    sBGRA v = sBGRA::fromWord(kTransparentWhite);
    if (!s.p.clear) {
        if (layerPrt) {
            putStdA(px, X, Y);
        } else if (s.p.useOrgPic) {
            putAlphaOver(px, X, Y);
        } else {
            // Without useOrgPic the old pixel is dropped: the result is built on transparent white
            // and replaces it.
            putAlphaOver(&v, X, Y);
            *px = v;
        }
        return;
    }
    if (!layerPrt && s.p.useOrgPic) {
        putAlphaMerge(&v, X, Y);
        // The merged pixel's own alpha is its coverage over the original picture.
        putAlphaOver(px, v.word(), v.A);
        return;
    }
    putAlphaOver(&v, X, X >> 24);
    if (layerPrt) {
        putStdA(px, v.word(), Y);
    } else {
        *px = sBGRA::fromWord(kTransparentWhite);
        putAlphaMerge(px, v.word(), Y);
    }
}

// Each byte is averaged by itself so that no carry reaches the next channel; 255 and 0 give 127.
uint32_t averageBytes(uint32_t a, uint32_t b) {
    uint32_t r = 0;
    for (int32_t sh = 0; sh < 32; sh += 8)
        r |= ((((a >> sh) & 0xFF) + ((b >> sh) & 0xFF)) >> 1) << sh;
    return r;
}

bool floorKernel(psFlt4Params param, const void* obj, int32_t len, bool premul) {
    // The length must match exactly before obj is read as an SFltFloor.
    if (!checkFlt4Params(param) || obj == nullptr || len != kFltFloorLen) return false;
    sRect r;
    // Rows are indexed from r.y0, so r has to be the same clipped rectangle that the scan walks
    // over.
    if (!clipDstRect(*param, r)) return false;
    SFloorSetup s;
    if (!setUpFloor(*param, *static_cast<const SFltFloor*>(obj), premul, r, s)) return false;
    const int32_t mx0 = param->maskRect.x0;
    const bool prt = param->layerPrt;
    return scanCoveredPixels(*param, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        const SFloorRow& row = s.rows[size_t(y - r.y0)];
        switch (row.kind) {
            case SFloorRow::kHorizon: {
                // A plane that is off contributes 0 to the average, alpha included, so a single
                // plane comes out at half its value.
                uint32_t c = 0, f = 0;
                if (s.ceiling.tex != nullptr)
                    c = floorTexel(s, s.ceiling, uint32_t(s.ceiling.tex->m_dwWidth) << 8,
                                   uint32_t(s.ceiling.tex->m_dwHeight) << 8, cov, true);
                if (s.floor.tex != nullptr)
                    f = floorTexel(s, s.floor, uint32_t(s.floor.tex->m_dwWidth) << 8,
                                   uint32_t(s.floor.tex->m_dwHeight) << 8, cov, true);
                const uint32_t Y = s.p.drawfar ? clampByte64(s.base - cov) : 0;
                putFloorPixel(s, prt, px, averageBytes(c, f), Y);
                break;
            }
            case SFloorRow::kTextured: {
                const SFloorTexture& pl = *row.plane;
                // Counted from maskRect's left edge, where u0 and v0 were taken. Multiplying
                // instead of adding up lets each pixel be worked out alone.
                const uint64_t n = uint64_t(int64_t(x) - mx0);
                const uint32_t u = uint32_t((row.u0 + n * row.stepU) & pl.maskU);
                const uint32_t v = uint32_t((row.v0 + n * row.stepV) & pl.maskV);
                uint32_t fog = cov, Y = 0;
                if (row.nearRow) {
                    // The strength sets the deepest fog, not the coverage. With strength 255 and a
                    // row halfway to the limit, fog16 is 32768 and the fog 127; a base of 255 then
                    // leaves an opacity of 128.
                    fog = uint32_t(std::min<int64_t>(255, (int64_t(cov) * row.fog16) >> 16));
                    Y = clampByte64(s.base - fog);
                } else if (s.p.drawfar) {
                    Y = clampByte64(s.base - cov);
                }
                putFloorPixel(s, prt, px, floorTexel(s, pl, u, v, fog, !row.nearRow), Y);
                break;
            }
            case SFloorRow::kBlank:
                // Outside clear mode a blank row leaves the layer alone; in clear mode it is
                // written at opacity 0.
                if (s.p.clear) putFloorPixel(s, prt, px, s.farCol & 0x00FFFFFF, 0);
                break;
        }
    });
}

}  // namespace

// Differs from filterFloor only in never choosing the premultiplied sampler.
bool filterFloorV1(psFlt4Params param, const void* obj, int32_t len) {
    return floorKernel(param, obj, len, false);
}

bool filterFloor(psFlt4Params param, const void* obj, int32_t len) {
    return floorKernel(param, obj, len, true);
}
