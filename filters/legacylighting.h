#pragma once

// The older lighting renderer: up to sixteen coloured lights and an ambient term added to every
// pixel of a layer, for lighting events of older event files.  The lights read the light
// record (SFltLight) in their own way: the colour is pressed into 128..255.5, the reach and
// the cone limit are plain fractions, and a pixel that one light does not reach receives no
// light from the lights after it either.  The work is in doubles through the space vectors of
// filters/vector3.h; the rows run on every core with the same result as on one.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/records.h"
#include "filters/fltobj.h"
#include "filters/vector3.h"

class CBlockVMTC;
class CLayerData;
class CMaskData;

// One light in image space (x right, y down, z toward the viewer; the image lies at z = 0).
class TLight {
  public:
    uint8_t m_kind = flkPoint;  // the low byte of the record's kind
    TVector3 m_pos;             // the position
    TVector3 m_dir;             // the unit direction the light shines in
    double m_r = 0;             // the colour at full strength
    double m_g = 0;
    double m_b = 0;
    double m_range = 0;  // the reach in pixels
    double m_wide = 0;   // the cone limit 1 - wide / 100
    double m_x = 0;      // the position in pixels
    double m_y = 0;
    double m_z = 0;

    // w and h the source image's size, M the larger: each colour channel C becomes
    // (C / 2 + 128) x power / 100, the reach M x range / 100, the position
    // (w x posx, h x posy, M x posz / 100); the direction is (0, 0, -1) turned about Y by phi and
    // then about Z by theta (theta - pi for a negative phi), normalised; a point light keeps
    // (0, 0, -1).
    void setParam(const SFltLight& param, int32_t w, int32_t h);
};

class TLighting {
  public:
    static constexpr int32_t kMaxLights = 16;

    int32_t m_lightnum = 0;
    std::vector<std::unique_ptr<TLight>> m_LightList;
    double m_ambR = 0;  // the ambient offset per channel
    double m_ambG = 0;
    double m_ambB = 0;

    // No lights.
    void ClearLight();
    // A light set from param over a w x h image appended; ignored when sixteen are in use.
    void AddLight(const SFltLight& param, int32_t w, int32_t h);
    // Each offset := bright x channel / 100 - 255 (real arithmetic).
    void SetAmb(sBGRA color, int32_t bright);
    // Every pixel of src (as far as dest reaches) whose amount is not 0: its colour plus the
    // lights in list order, plus the ambient offset, each channel limited to 0..255 and
    // truncated, blended into dest with the amount (dest's alpha stays).  The amount is the
    // mask's effect at the pixel moved by ofspos when the mask has content, else 255.  prt and
    // rect take no part.  False when an image is missing or a block of dest could not get
    // memory.
    bool Rendering(const CBlockVMTC* src, CBlockVMTC* dest, const CMaskData* mask, TPoint ofspos,
                   bool prt, const sRect& rect) const;
};

// The older lighting kernel: source the copy of the layer taken before the run, brightness and
// ambient the ambient level and colour, lights an array of at least min(count, 16) records (the
// lights after the sixteenth are dropped unread).  False, the layer unchanged, when the filter
// rectangle under mask is empty, when no array is given, when count is negative or when the
// layer has no image; otherwise the renderer over the whole layer with the mask offset (the
// mask's view position minus the layer's) and its answer.
bool legacyLighting(const CBlockVMTC& source, CLayerData& layer, const CMaskData* mask,
                    int32_t brightness, sBGRA ambient, int32_t count, const SFltLight* lights);
