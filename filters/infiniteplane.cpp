/*
 * Projects two horizontal textured planes onto a grid of screen points, then paints them into a
 * layer with distance fog. Initialize makes the grid and the distance limits, a camera setter
 * fixes position and angles, and SetHeadingPitch or SetHeadingBank casts one ray per grid point
 * through fillGrid and setPoint. Rendering reads only the stored results, so a camera change shows
 * only once the grid is filled again. The calls must come in that order, and the textures must
 * outlive the last Rendering.
 */
#include "filters/infiniteplane.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "document/image/blockvmtc.h"
#include "document/image/paintputs.h"
#include "document/masks/maskdata.h"
#include "filters/legacysample.h"
#include "foundation/parallel.h"
#include "foundation/tmtc.h"

namespace {

constexpr uint32_t kTransparentWhite = 0x00FFFFFF;
// The v of a ray parallel to the planes (it never meets one).
constexpr double kParallelV = 1073741824.0;  // 2^30

// The low 32 bits of trunc(v), as a 64-bit truncation would leave them; 0 for a value that is
// not finite.
int32_t truncLow32(double v) {
    // Converting a double outside the integer's range is undefined, so the value is first reduced
    // modulo 2^32. For example -1.5 becomes -1, then 4294967295, which as int32_t is -1 again.
    if (!std::isfinite(v)) return 0;
    double m = std::fmod(std::trunc(v), 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return int32_t(uint32_t(m));
}

}  // namespace

bool CInfinitePlane::Initialize(int32_t width, int32_t height, int32_t maxfar) {
    // The old grid goes before any check, so a failed call leaves m_bx and m_by at 0, which
    // Rendering takes as no grid.
    m_bx = m_by = 0;
    m_texindex = {};
    m_morphu = {};
    m_morphv = {};
    m_morphz = {};
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) return false;
    const int64_t points = (int64_t(width) + 1) * (int64_t(height) + 1);
    try {
        m_texindex.resize(size_t(points));
        m_morphu.resize(size_t(points));
        m_morphv.resize(size_t(points));
        m_morphz.resize(size_t(points));
    } catch (const std::bad_alloc&) {
        m_texindex = {};
        m_morphu = {};
        m_morphv = {};
        m_morphz = {};
        return false;
    }
    m_bx = width + 1;
    m_by = height + 1;
    m_maxnear = uint32_t((width + height) / 4);
    const double far = maxfar < 2 ? 1.0 : double(maxfar);
    // A 640 x 480 image with maxfar 100 gets m_maxnear 280 and m_maxfar 56000; with maxfar 1 the
    // power is 0.001 and m_maxfar 335.
    m_maxfar = uint32_t(
        std::trunc(std::pow(far / 100.0, 1.5) * 199.0 * double(m_maxnear) + double(m_maxnear)));
    return true;
}

void CInfinitePlane::SetCamera(double mx, double my, double mz, double H, double P, double B) {
    m_mx = mx;
    m_my = my;
    m_mz = mz;
    m_H = H;
    m_P = P;
    m_B = B;
}

void CInfinitePlane::SetDistCamera(double px, double py, double pz, double length, double H,
                                   double P) {
    m_H = H;
    m_P = P;
    const double a = H + std::numbers::pi;
    const double b = P + std::numbers::pi;
    const double e = length * std::cos(b);
    m_mx = px - std::sin(a) * e;
    m_my = py - length * std::sin(b);
    m_mz = pz + std::cos(a) * e;
}

// The ray from the camera in direction (j, t, f) is stretched by k until it reaches the plane's
// height. With m_my 100, m_skyheight 300 and t 50, k is 4, so f 200 gives v = m_mz + 800 and j 30
// gives u = m_mx + 120.
void CInfinitePlane::setPoint(size_t at, double t, double f, double j) {
    double u = 0;
    double v = kParallelV;
    if (t != 0) {
        const double k = ((t > 0 ? m_skyheight : 0.0) - m_my) / t;
        u = m_mx + k * j;
        v = m_mz + k * f;
    }
    // The distance is measured along the plane, so the camera's height does not count. It is taken
    // before v is mirrored, and the limits below keep it finite for the fixed-point conversion in
    // Rendering.
    double z = std::sqrt((u - m_mx) * (u - m_mx) + (v - m_mz) * (v - m_mz));
    // A distance that is not a number counts as the far limit.
    if (!(z < double(m_maxfar))) z = double(m_maxfar);
    if (z < double(m_maxnear)) z = double(m_maxnear);
    m_morphu[at] = u;
    m_morphv[at] = t >= 0 ? -v : v;
    m_morphz[at] = z;
    m_texindex[at] = t >= 0 ? 1 : 0;
}

template <class F>
void CInfinitePlane::fillGrid(F&& fn) {
    // Half the grid, not half the image: a 640 pixel wide image has 641 points, so xv runs from
    // -320.5 to 319.5.
    const double hx = double(m_bx) / 2.0;
    const double hy = double(m_by) / 2.0;
    parallelFor(0, m_by, rowGrain(m_bx), [&](int32_t b, int32_t e) {
        for (int32_t j = b; j < e; ++j) {
            const double yv = double(j) - hy;
            for (int32_t i = 0; i < m_bx; ++i) fn(size_t(j) * size_t(m_bx) + size_t(i), i - hx, yv);
        }
    });
}

void CInfinitePlane::setPlanes(double eye2scr, double skyheight, const TMTC* floor,
                               const TMTC* sky) {
    m_eye2scr = eye2scr;
    m_skyheight = skyheight;
    m_texture[0] = floor;
    m_texture[1] = sky;
}

void CInfinitePlane::SetHeadingPitch(double eye2scr, double skyheight, const TMTC* floor,
                                     const TMTC* sky) {
    // Must come before fillGrid, since setPoint reads m_skyheight.
    setPlanes(eye2scr, skyheight, floor, sky);
    const double sP = std::sin(m_P), cP = std::cos(m_P);
    const double sH = std::sin(m_H), cH = std::cos(m_H);
    fillGrid([&](size_t at, double xv, double yv) {
        // Pitch mixes the row offset with the screen distance, and heading then turns the result
        // about the vertical. xv plays no part in t, so the horizon is level, at yv = eye2scr *
        // tan(P).
        const double t = cP * yv - eye2scr * sP;
        const double E = sP * yv + eye2scr * cP;
        setPoint(at, t, sH * xv + cH * E, cH * xv - sH * E);
    });
}

void CInfinitePlane::SetHeadingBank(double eye2scr, double skyheight, const TMTC* floor,
                                    const TMTC* sky) {
    setPlanes(eye2scr, skyheight, floor, sky);
    const double sB = std::sin(m_B), cB = std::cos(m_B);
    const double sH = std::sin(m_H), cH = std::cos(m_H);
    fillGrid([&](size_t at, double xv, double yv) {
        // Bank turns the point within the screen plane, so t changes along a row and one row can
        // show both planes. m_P is not used.
        const double t = sB * xv + cB * yv;
        const double E = cB * xv - sB * yv;
        setPoint(at, t, sH * E + eye2scr * cH, cH * E - eye2scr * sH);
    });
}

bool CInfinitePlane::Rendering(CBlockVMTC& dest, uint32_t farColor, int32_t alpha, bool clear,
                               bool useOrgPic, bool /*aa*/, bool drawfar, const CMaskData* mask,
                               TPoint ofspos, bool prt, const sRect& /*rect*/) {
    if (m_bx < 2 || m_by < 2) return false;
    const int32_t w = std::min(m_bx - 1, dest.width());
    const int32_t h = std::min(m_by - 1, dest.height());
    // Only pixels of a non-zero amount are written: the whole image, or the box of the mask's
    // content moved to the layer.
    sRect area{0, 0, w, h};
    const bool masked = hasMask(mask);
    if (masked) {
        sRect r;
        if (!mask->getMaskEnbRect(r)) return true;
        // With r.x0 10, viewPos.X 30 and ofspos.X 5 the area starts at 35. The sums are made in 64
        // bits so that they cannot overflow before the clamp.
        const int64_t dx = int64_t(mask->viewPos.X) - ofspos.X;
        const int64_t dy = int64_t(mask->viewPos.Y) - ofspos.Y;
        area.x0 = int32_t(std::clamp<int64_t>(r.x0 + dx, 0, w));
        area.y0 = int32_t(std::clamp<int64_t>(r.y0 + dy, 0, h));
        area.x1 = int32_t(std::clamp<int64_t>(r.x1 + dx, 0, w));
        area.y1 = int32_t(std::clamp<int64_t>(r.y1 + dy, 0, h));
    }
    if (area.x0 >= area.x1 || area.y0 >= area.y1) return true;
    if (!dest.commitArea({area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0})) return false;

    const double maxfar = double(m_maxfar);
    const int64_t far = m_maxfar;
    parallelFor(area.y0, area.y1, rowGrain(area.x1 - area.x0), [&](int32_t b, int32_t e) {
        for (int32_t y = b; y < e; ++y) {
            const size_t row = size_t(y) * size_t(m_bx);
            // The row's first grid point decides for the whole row, even when area.x0 starts
            // further right.
            const bool farRow = !drawfar && !(m_morphz[row] < maxfar);
            for (int32_t x = area.x0; x < area.x1; ++x) {
                const int32_t a =
                    masked ? int32_t(mask->effectMask(x + ofspos.X, y + ofspos.Y, 255)) : 255;
                // Leaving here also skips the reset to transparent white below, so pixels outside
                // the mask keep their content even without useOrgPic.
                if (a == 0) continue;
                psBGRA px = reinterpret_cast<psBGRA>(dest.seekPixelAddr(x, y, false));
                if (px == nullptr) continue;
                const size_t at = row + size_t(x);
                const int64_t zfix = int64_t(std::trunc(m_morphz[at] * 65536.0));
                const int64_t zi = zfix >> 16;
                // f stays 255 at the far limit; a distance of 28000 out of 56000 gives 127. The
                // division runs only for a distance below far, so it never divides by 0.
                int64_t f = 255;
                if (farRow ? zfix < far : zi < far) f = zi * 255 / far;
                sBGRA K = sBGRA::fromWord(kTransparentWhite);
                int64_t L = 255 - f;
                if (!farRow) {
                    const TMTC* tex = m_texture[m_texindex[at]];
                    if (tex != nullptr)
                        K = sampleBilinear(*tex, truncLow32(m_morphu[at] * 65536.0),
                                           truncLow32(m_morphv[at] * 65536.0), true);
                    L += alpha;
                }
                // Fade and mask are combined by the smaller value, not multiplied: f 127 and alpha
                // 50 give L 178, and a mask amount of 100 then makes c 100.
                const uint32_t c = uint32_t(std::clamp<int64_t>(std::min<int64_t>(L, a), 0, 255));
                sBGRA V = sBGRA::fromWord(kTransparentWhite);
                // farColor enters only in this branch; with clear the distance acts through c
                // alone.
                if (!clear) {
                    V = K;
                    if (!farRow) putAlphaOver(&V, farColor, uint32_t(f));
                    if (prt) {
                        putStdA(px, V.word(), c);
                    } else {
                        if (!useOrgPic) *px = sBGRA::fromWord(kTransparentWhite);
                        putAlphaOver(px, V.word(), c);
                    }
                } else if (!prt && !useOrgPic) {
                    *px = sBGRA::fromWord(kTransparentWhite);
                    putAlphaOver(&V, K.word(), K.A);
                    putAlphaMerge(px, V.word(), c);
                } else if (!prt) {
                    putAlphaMerge(&V, K.word(), c);
                    putAlphaOver(px, V.word(), V.A);
                } else {
                    putAlphaOver(&V, K.word(), K.A);
                    putStdA(px, V.word(), c);
                }
            }
        }
    });
    return true;
}
