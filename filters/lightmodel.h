#pragma once

// The light models of the lighting filter: for a pixel of the filtered area, how much red,
// green and blue one light (SFltLight) adds.  TLight4 is the point light; TDirLight4 the
// directed light with a cone, whose fall-off across the cone its two kinds give: TWarmLight (a
// soft edge) and TSpotLight (a bright core and a short edge).  Positions are pixels of the
// filtered area, relative to its top-left corner; the kinds compute in single precision.
//
// A model is made by createLight4 from a light record; a record whose kind is not a model, or
// whose values would make a model divide by zero (range 0; for the directed kinds a cone width
// whose cosine term is 0, such as 0 or 720 degrees), or that holds a float that is not a finite
// number, makes no model.  The models are read only once set, so one model serves every core.

#include <cstdint>
#include <memory>

#include "base/records.h"
#include "filters/fltobj.h"

class TLight4 {
  public:
    float FR = 0;  // the colour at full strength
    float FG = 0;
    float FB = 0;
    float FX = 0;  // the position in pixels
    float FY = 0;
    float FZ = 0;
    float FRange = 0;  // the inverse reach

    virtual ~TLight4() = default;

    // cos^2(s x pi / 2).
    virtual float Falloff(float s) const;
    // X and Y the width and height of the filtered area, M the larger: the colour times
    // power / 100, FRange := 100 / (M x range), FX := X x posx, FY := Y x posy,
    // FZ := M x posz / 100.
    virtual void SetParam(const SFltLight& ALight, int32_t X, int32_t Y);
    // R, G, B := 0; with d the distance from the pixel (X, Y, 0) to the light and s := d x FRange:
    // false at s >= 1; the colour times Falloff(s) (truncated) for 0 < s < 1, the full colour
    // when s is not above 0; true then.
    virtual bool CalcPixel(int32_t& R, int32_t& G, int32_t& B, int32_t X, int32_t Y) const;
    // The point light's rule whatever the kind (the dialog's previews).
    bool CalcPixelPreview(int32_t& R, int32_t& G, int32_t& B, int32_t X, int32_t Y) const;
};

class TDirLight4 : public TLight4 {
  public:
    float FU = 0;  // the unit direction; straight down at first
    float FV = 0;
    float FW = -1;
    float FWide = 0;  // the cone factor

    // TLight4::SetParam, then the direction (cos theta sin phi, sin theta sin phi, -cos phi)
    // and FWide := 1 / (1 - cos(wide / 2 degrees)).
    void SetParam(const SFltLight& ALight, int32_t X, int32_t Y) override;
    // R, G, B := 0; false when the light sits on the pixel; with d the distance, s := d x FRange
    // and the cone value c := (direction . (light - pixel) / d + 1) x FWide (0 on the axis,
    // 1 at the edge): false when s >= 1 or c >= 1, else the colour times Filter(s, c)
    // (truncated) and true.
    bool CalcPixel(int32_t& R, int32_t& G, int32_t& B, int32_t X, int32_t Y) const override;
    // The share of the light at the reach fraction Distance and the cone value DotProduct.
    virtual float Filter(float Distance, float DotProduct) const = 0;
};

class TWarmLight : public TDirLight4 {
  public:
    // cos(Distance x pi / 2) x (1 - DotProduct^2)^1.2.
    float Filter(float Distance, float DotProduct) const override;
};

class TSpotLight : public TDirLight4 {
  public:
    // cos(Distance x pi / 2) x g, g falling from 1 to 0.8 up to DotProduct 0.9, to 0.2 at 0.95
    // and to 0 at 1, straight in between.
    float Filter(float Distance, float DotProduct) const override;
};

// Whether a model can be made of light: its kind is one of the models, range is not 0, its
// floats are finite numbers, and for the directed kinds the cone factor is a finite number.
bool usableFltLight(const SFltLight& light);
// The model of light's kind over an area of w x h pixels (TLight4, TWarmLight, TSpotLight for
// the kinds 0, 1, 2), set from light; nullptr when the light is not usable (usableFltLight).
std::unique_ptr<TLight4> createLight4(const SFltLight& light, int32_t w, int32_t h);

// The ambient term added to every channel: channel x level / 100 - 255, integer arithmetic
// (white at level 100 adds nothing, level 0 takes 255 away).
struct SLightAmbient {
    int64_t B = 0;
    int64_t G = 0;
    int64_t R = 0;
};
SLightAmbient lightAmbient(sBGRA colour, int32_t level);

// src lit by light at (X, Y) of the filtered area: each of B, G, R := src's channel + what
// CalcPixel adds + the ambient term, limited to 0..255; alpha src's.
sBGRA litPixel(const TLight4& light, const SLightAmbient& ambient, sBGRA src, int32_t X, int32_t Y);
