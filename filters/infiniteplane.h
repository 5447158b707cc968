#pragma once

// Two textured infinite planes seen by a camera, with distance fog, drawn into a layer image:
// the renderer of the older floor filter.
//
// World frame: plane 0 lies at height 0 and plane 1 at the sky height, heights growing
// downward as the picture's rows do, so a camera between them sees plane 0 above the horizon
// and plane 1 below it.  World x runs across the screen at heading 0, world z away from the
// camera; a plane's texture is addressed by (u, v) = (world x, world z) of the hit point, in
// texture pixels, and the texture of plane 1 is mirrored in v.
//
// The projection is worked out once per grid point (one more than the image in each
// direction): the plane seen, u, v and the distance, limited to the near and far limits.
// Rendering then reads the grid per pixel and needs nothing else of the camera.  Both passes
// run on every core; each point and each pixel depends only on its own position, so the result
// is the same on any thread count.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/records.h"

class CBlockVMTC;
class CMaskData;
class TMTC;

class CInfinitePlane {
  public:
    // The largest image side the grid is made for.
    static constexpr int32_t kMaxSide = 10000;

    CInfinitePlane() = default;
    virtual ~CInfinitePlane() = default;

    CInfinitePlane(const CInfinitePlane&) = delete;
    CInfinitePlane& operator=(const CInfinitePlane&) = delete;

    // A grid of (width + 1) x (height + 1) points in place of any old one (its size worked out
    // in 64 bits before anything is allocated); maxnear := (width + height) div 4 and maxfar :=
    // trunc((maxfar / 100)^1.5 x 199 x maxnear + maxnear), a maxfar below 2 counting as 1 (so
    // 100 gives 200 x maxnear).  False, and no grid, for sides outside 1..kMaxSide or when the
    // memory cannot be had.
    bool Initialize(int32_t width, int32_t height, int32_t maxfar);

    // The camera at (mx, my, mz) with heading H, pitch P and bank B (radians).
    void SetCamera(double mx, double my, double mz, double H, double P, double B);
    // Heading H and pitch P, the camera placed at length from (px, py, pz): with a = H + pi,
    // b = P + pi and e = length cos b, mx = px - e sin a, my = py - length sin b,
    // mz = pz + e cos a.
    void SetDistCamera(double px, double py, double pz, double length, double H, double P);

    // The textures stored (plane 0 floor, plane 1 sky; not owned) and the grid filled for a
    // camera turned by heading and pitch, or by heading and bank.  Nothing is filled without a
    // grid.
    void SetHeadingPitch(double eye2scr, double skyheight, const TMTC* floor, const TMTC* sky);
    void SetHeadingBank(double eye2scr, double skyheight, const TMTC* floor, const TMTC* sky);

    // The planes drawn into every pixel of dest (at most the grid's size) whose amount is not
    // 0: the amount is the mask's (effectMask at the pixel plus ofspos) when it has content,
    // else 255.  The colour is the plane's texture sampled with wrap at (u, v), faded toward
    // farColor by the distance (f = distance x 255 div maxfar, 255 at the far limit), at
    // coverage min(255 - f + alpha, amount).  Without drawfar a row whose first point lies at
    // the far limit gets no texture: only the fade toward transparency.  clear fades toward
    // transparency instead of farColor; useOrgPic paints over the layer's pixels instead of
    // replacing them; prt keeps the layer's alpha.  aa and rect play no part.  False when there
    // is no grid or a block of dest cannot get memory.
    bool Rendering(CBlockVMTC& dest, uint32_t farColor, int32_t alpha, bool clear, bool useOrgPic,
                   bool aa, bool drawfar, const CMaskData* mask, TPoint ofspos, bool prt,
                   const sRect& rect);

    // ---- fields, in declaration order ----
    int32_t m_bx = 0;  // grid size: image width + 1 and height + 1
    int32_t m_by = 0;
    std::vector<int32_t> m_texindex;  // the plane seen at each grid point (0 or 1), row by row
    std::vector<double> m_morphu;     // u, v and distance of each grid point
    std::vector<double> m_morphv;
    std::vector<double> m_morphz;
    const TMTC* m_texture[3] = {nullptr, nullptr, nullptr};  // by plane index; not owned
    uint32_t m_maxfar = 0;
    uint32_t m_maxnear = 0;
    double m_mx = 0;
    double m_my = 0;
    double m_mz = 0;
    double m_H = 0;
    double m_P = 0;
    double m_B = 0;
    double m_eye2scr = 0;
    double m_skyheight = 0;

  private:
    // The screen distance, the height of plane 1 and the two textures stored.
    void setPlanes(double eye2scr, double skyheight, const TMTC* floor, const TMTC* sky);
    // The grid point (i, j) from the ray's vertical component t and its two plane components
    // f (along world z) and j (along world x).
    void setPoint(size_t at, double t, double f, double j);
    // Every grid point through fn(xv, yv, t, f, j), xv and yv the point's offsets from the
    // grid's centre.
    template <class F>
    void fillGrid(F&& fn);
};
