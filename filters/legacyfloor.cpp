/*
 * Turns a recorded floor event into one CInfinitePlane rendering over the layer. The refusals come
 * first, then the texture check, and only then is the plane set up in the order size, camera,
 * screen and textures, drawing. Lengths in the record are percentages of the layer's longer side.
 */
#include "filters/legacyfloor.h"

#include <algorithm>
#include <cmath>

#include "filters/flt4core.h"
#include "filters/infiniteplane.h"
#include "foundation/tmtc.h"

namespace {

bool hasPixels(const TMTC* tex) {
    return tex != nullptr && tex->isEnable() && tex->m_dwWidth > 0 && tex->m_dwHeight > 0;
}

}  // namespace

bool legacyFloor(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask,
                 const SFltFloor& rec) {
    if (!layer.imageTC) return false;
    sRect rect;
    if (!getFilterRect(layer, mask, rect) || rect.x0 >= rect.x1 || rect.y0 >= rect.y1) return false;
    const SFltFloorParam& p = rec.sfloor;
    if (!std::isfinite(p.y) || !std::isfinite(p.head) || !std::isfinite(p.pitch)) return false;
    CBlockVMTC& image = *layer.imageTC;
    const TMTC* tex0 = rec.stex[0].tc;
    const TMTC* tex1 = rec.stex[1].tc;
    // With either texture absent nothing is rendered: the source is copied back, and the result of
    // that copy is the answer.
    if (!hasPixels(tex0) || !hasPixels(tex1)) return image.copyArea(source);

    const int32_t W = image.width();
    const int32_t H = image.height();
    // On an 800 x 600 layer M is 800, so a recorded x of 25 puts the camera at 200.
    const double M = double(std::max(W, H));
    CInfinitePlane plane;
    if (!plane.Initialize(W, H, p.maxfar)) return false;
    plane.SetCamera(double(p.x) * M / 100.0, double(p.y) * M / 100.0, double(p.z) * M / 100.0,
                    p.head, p.pitch, p.bank);
    plane.SetHeadingPitch(double(p.eye2scr) * M / 100.0, double(p.skyheight) * M / 100.0, tex0,
                          tex1);
    TPoint ofs;
    if (mask != nullptr) {
        ofs.X = mask->viewPos.X - layer.viewPos.X;
        ofs.Y = mask->viewPos.Y - layer.viewPos.Y;
    }
    // An opacity of 50 gives 127.5, truncated to 127. The clamp keeps large recorded values within
    // what the int32 cast can hold.
    const double a = std::trunc(double(p.alpha) * 255.0 / 100.0);
    const int32_t alpha = int32_t(std::clamp(a, -2147483648.0, 2147483647.0));
    return plane.Rendering(image, p.farcol.word(), alpha, p.clear, p.useOrgPic, true, p.drawfar,
                           mask, ofs, layer.maskProtected, rect);
}
