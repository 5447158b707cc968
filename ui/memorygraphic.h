#pragma once

// The off-screen drawing surface of the custom-drawn controls, lists, pickers, tabs and skin
// images: 32-bit pixels (TColor32) stored top-down, rows of Width pixels with no gap.  All
// drawing is done in software here.  Every primitive takes two blend procedures, one for the
// colour channels and one for alpha, so one shape can paint, tint, replace or write only
// alpha.
//
// The blend model, unless a routine says otherwise: a pixel painted with colour C at coverage
// k (0 < k <= 1; 1 where the shape covers it fully) gets each colour channel
// BlendRGB(channel, C's channel, C.a / 255 * k) and alpha BlendA(alpha, C.a, k).  A pixel whose
// coverage is 0 or below is left alone; nothing is written outside the surface.  Anti-aliasing
// is analytic: a coverage is worked out from each pixel's integer coordinates.
//
// Every routine answers false and draws nothing on an empty surface or when its clipped area
// is empty.

#include <array>
#include <cstdint>
#include <memory>

#include "base/records.h"
#include "platform/bitmapsurface.h"
#include "platform/glyphdraw.h"
#include "platform/memorydc.h"
#include "ui/color32.h"

struct TTabAppearance;

class TMemoryGraphic {
  public:
    // Empty (no pixels), background cWhiteClear32 or AColor.
    TMemoryGraphic();
    explicit TMemoryGraphic(TColor32 AColor);
    // SetSize; the background given first.
    TMemoryGraphic(int32_t AWidth, int32_t AHeight);
    TMemoryGraphic(int32_t AWidth, int32_t AHeight, TColor32 AColor);
    virtual ~TMemoryGraphic();

    TMemoryGraphic(const TMemoryGraphic&) = delete;
    TMemoryGraphic& operator=(const TMemoryGraphic&) = delete;

    // ---- size and background ----
    // Sides below 1 become 1.  The current size answers true and keeps the pixels; any other
    // size gets new pixels cleared to Color (ImageCopy has no effect).  False, the surface
    // left empty, when the block would pass 0x7FFFFFFF bytes or cannot be had.
    bool SetSize(int32_t AWidth, int32_t AHeight, bool ImageCopy = false);
    // The whole surface replaced by Color.
    bool Clear();

    TColor32 Color() const { return FColor; }
    void SetColor(TColor32 AColor) { FColor = AColor; }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    // SetSize with the other side kept, only when the value differs.
    void SetWidth(int32_t AWidth);
    void SetHeight(int32_t AHeight);
    // Pixels exist and both sides are positive.
    bool Prepared() const { return GetPrepared(); }
    bool GetPrepared() const;

    // ---- pixel access ----
    // Pixel (X, Y), unchecked.
    PColor32 Seek(int32_t X, int32_t Y) const { return FImage.get() + (size_t(Y) * FWidth + X); }
    PColor32 Image() const { return FImage.get(); }
    bool GetContains(int32_t X, int32_t Y) const;
    // 0 when not prepared; a point off the surface reads the nearest edge pixel.
    TColor32 GetPixel(int32_t X, int32_t Y) const;
    // Writes only inside the surface.
    void SetPixel(int32_t X, int32_t Y, TColor32 C);
    // Row Y; nullptr off the surface.
    PColor32 GetScanLine(int32_t Y) const;

    // A rectangle clipped to the surface: negative starts move to 0 and shorten the sides,
    // which then end at the surface's edge.  True when prepared and both sides are at least 1.
    bool CalcDrawRect(int32_t SX, int32_t SY, int32_t SW, int32_t SH, int32_t& DX, int32_t& DY,
                      int32_t& DW, int32_t& DH) const;
    // (Left, Top, Right - Left, Bottom - Top).
    bool CalcDrawRect(const TRect& ARect, int32_t& DX, int32_t& DY, int32_t& DW, int32_t& DH) const;
    bool CalcDrawRect(const TRect& SRect, TRect& DRect) const;
    // The box from the smaller to the larger coordinates, sides |P1 - P0|.
    bool CalcDrawRect(TPoint P0, TPoint P1, int32_t& DX, int32_t& DY, int32_t& DW,
                      int32_t& DH) const;

    // ---- copies and blends of pixel blocks ----
    // W x H whole pixels from a top-down block of SMaxW x SMaxH at (SX, SY) to (DX, DY);
    // both sides clipped.  False when nothing remains.
    bool Copy(int32_t DX, int32_t DY, int32_t W, int32_t H, const TColor32* Src, int32_t SX,
              int32_t SY, int32_t SMaxW, int32_t SMaxH);
    // The same from the surface at (SX, SY) into a block of DMaxW x DMaxH at (DX, DY).
    bool CopyTo(TColor32* Dst, int32_t DX, int32_t DY, int32_t W, int32_t H, int32_t DMaxW,
                int32_t DMaxH, int32_t SX, int32_t SY) const;
    // Clipped as Copy; the colour channels get BlendRGB(dst, src, src.a / 255), alpha
    // BlendA(dst.a, src.a, 1).
    bool BlendImage(int32_t DX, int32_t DY, int32_t W, int32_t H, const TMemoryGraphic& Src,
                    int32_t SX, int32_t SY, TBlendProc BlendRGB, TBlendProc BlendA);
    bool BlendImage(int32_t DX, int32_t DY, int32_t W, int32_t H, const TColor32* Pixels,
                    int32_t SX, int32_t SY, int32_t SMaxW, int32_t SMaxH, TBlendProc BlendRGB,
                    TBlendProc BlendA);
    // The part (SX, SY, W, H) of the surface (clipped to it) copied to (DX, DY) of DC.
    bool Draw(platform::DeviceContext& DC, int32_t DX, int32_t DY, int32_t W, int32_t H, int32_t SX,
              int32_t SY) const;

    // The part (SX, SY, W, H) of the surface blended onto what DC holds at (DX, DY), as
    // BlendImage does: the DC's pixels are copied into a block of W x H, blended and copied
    // back.  False when DC has no bitmap selected or the block cannot be had.
    bool Draw(platform::MemoryDC& DC, int32_t DX, int32_t DY, int32_t W, int32_t H, int32_t SX,
              int32_t SY, TBlendProc BlendRGB, TBlendProc BlendA) const;

    // ---- text ----
    // With platform::DT_CALCRECT in DTFormat only measures: ARect keeps its top-left corner and
    // gets the size of the text.  Otherwise draws Str (UTF-8) into ARect by the text flags
    // with AFont (nullptr: the device context's default font) in AColor on a transparent
    // background, then sets the alpha of every pixel of ARect to 255.
    bool DrawText(const std::string& Str, TRect& ARect, const platform::GlyphFont* AFont,
                  TColor32 AColor, uint32_t DTFormat);
    // One tab of a tab strip, TabHeight pixels high, drawn at the surface's origin in the
    // colours and tab images of Look; every pixel is replaced, colour and alpha.  With
    // platform::DT_CALCRECT only measures: ARect becomes (0, 0, text width + 21, TabHeight).
    // Otherwise, R the right edge of ARect clipped to the surface: row 0 from x = 9 to R - 2
    // in scWindowFrame, row 1 over those columns in scBtnHighlight (Active) or scBtnFace, the
    // rows below in scBtnFace, the text in scWindowText by DTFormat into the rectangle from
    // x = 11 to R (made opaque as DrawText does); then columns 0..8 of the tab image of the
    // state go to x = 0 and its columns 9..17 to x = R - 9.  An inactive tab at last gets the
    // border of the page below over the whole width: its last row in scBtnHighlight, the one
    // above in scWindowFrame.
    bool DrawTabImage(const std::string& Str, TRect& ARect, uint32_t DTFormat, bool Active,
                      const TTabAppearance& Look);

    // ---- rectangles and frames ----
    // Every pixel at coverage 1.
    bool FillRectangle(const TRect& ARect, TColor32 AColor, TBlendProc BlendRGB, TBlendProc BlendA);
    // A linear gradient from C0 to C1 along Dir (C1 to C0 for adBottomTop and adRightLeft)
    // over the clipped run: pixel i of L gets mixColor32(start, end, i / (L - 1)); a run of one
    // pixel gets the start colour.
    bool FillRectangle(const TRect& ARect, TColor32 C0, TColor32 C1, TAppearanceDirection Dir,
                       TBlendProc BlendRGB, TBlendProc BlendA);
    // A bilinear gradient: C0 top-left, C1 top-right, C2 bottom-right, C3 bottom-left.
    bool FillRectangle(const TRect& ARect, TColor32 C0, TColor32 C1, TColor32 C2, TColor32 C3,
                       TBlendProc BlendRGB, TBlendProc BlendA);
    // Cells of ASize.x x ASize.y counted from the clipped top-left pixel, ACol1 in the first
    // one; a cell side below 1 counts as 1.
    bool FillCheckBoard(const TRect& ARect, sSize ASize, TColor32 ACol1, TColor32 ACol2,
                        TBlendProc BlendRGB, TBlendProc BlendA);
    // A frame of four bands EdgeWidth thick on the clipped rectangle's border, each one pixel
    // shorter than its side so that with EdgeWidth 1 each corner is painted once: the top band
    // holds the top-left corner, the right band the top-right one, the bottom band the
    // bottom-right one and the left band the bottom-left one.  Drawn only when both clipped
    // sides are at least EdgeWidth.
    bool DrawRectangle(const TRect& ARect, int32_t EdgeWidth, TColor32 AColor, TBlendProc BlendRGB,
                       TBlendProc BlendA);
    // The same bands in their own colours, drawn only when both clipped sides are at least
    // 2 x EdgeWidth.
    bool DrawRectangle(const TRect& ARect, int32_t EdgeWidth, TColor32 CLeft, TColor32 CTop,
                       TColor32 CRight, TColor32 CBottom, TBlendProc BlendRGB, TBlendProc BlendA);
    // Left and top in CTopLeft, right and bottom in CBottomRight.
    bool DrawRectangle(const TRect& ARect, int32_t EdgeWidth, TColor32 CTopLeft,
                       TColor32 CBottomRight, TBlendProc BlendRGB, TBlendProc BlendA);
    // Bands that leave two pixels free at each corner (the top and bottom ones only when the
    // width is above 4, the side ones only when the height is above 4), then three pixels at
    // each corner at half colour (whatever the colour's alpha) and full alpha factor.
    bool DrawRoundRectangle(const TRect& ARect, int32_t EdgeWidth, TColor32 AColor,
                            TBlendProc BlendRGB, TBlendProc BlendA);

    // ---- colour-picker fills ----
    // Hue in radians; HSV chooses the HSV conversion, otherwise HSL with V as the lightness.
    // D is the density 0..1: each pixel's colour channels get BlendRGB(dst, colour, D) and its
    // alpha BlendA(dst.a, int(D * 255 + 0.5), 1).  Along a direction the index of a pixel is
    // its column in the clipped rectangle (horizontal directions) or its row (vertical ones),
    // L the clipped length that way.  The hue runs one full turn, H + i * 2 pi / L (the step
    // negated for adBottomTop and adRightLeft); saturation and value run i / (L - 1)
    // (1 - i / (L - 1) reversed; 0 for a run of one pixel).
    bool FillHueRectangle(const TRect& ARect, float H, float S, float V, float D,
                          TAppearanceDirection Dir, TBlendProc BlendRGB, TBlendProc BlendA,
                          bool HSV);
    bool FillSaturationRectangle(const TRect& ARect, float H, float V, float D,
                                 TAppearanceDirection Dir, TBlendProc BlendRGB, TBlendProc BlendA,
                                 bool HSV);
    bool FillValueRectangle(const TRect& ARect, float H, float S, float D, TAppearanceDirection Dir,
                            TBlendProc BlendRGB, TBlendProc BlendA, bool HSV);
    bool FillHueValueRectangle(const TRect& ARect, float H, float S, float D,
                               TAppearanceDirection DirH, TAppearanceDirection DirV,
                               TBlendProc BlendRGB, TBlendProc BlendA, bool HSV);
    bool FillHueSaturationRectangle(const TRect& ARect, float H, float V, float D,
                                    TAppearanceDirection DirH, TAppearanceDirection DirS,
                                    TBlendProc BlendRGB, TBlendProc BlendA, bool HSV);
    bool FillSaturationValueRectangle(const TRect& ARect, float H, float D,
                                      TAppearanceDirection DirS, TAppearanceDirection DirV,
                                      TBlendProc BlendRGB, TBlendProc BlendA, bool HSV);
    // The disc of FillCircle (Pos, Diameter) with the hue H + ArcTan2(N / 2 - row, col - N / 2)
    // (hue H right of the centre, growing counter-clockwise on screen).  The colour channels
    // get the factor D, or D * k at the edge; alpha int(D * 255 + 0.5) at 1, or k.
    bool FillHueCircle(TPoint Pos, int32_t Diameter, float H, float S, float V, float D,
                       TBlendProc BlendRGB, TBlendProc BlendA, bool HSV);
    // The same disc with the saturation (value) d / c, limited to 1, growing from the centre;
    // drawn only when both clipped sides are above 1.
    bool FillHueSaturationCircle(TPoint Pos, int32_t Diameter, float H, float V, float D,
                                 TBlendProc BlendRGB, TBlendProc BlendA, bool HSV);
    bool FillHueValueCircle(TPoint Pos, int32_t Diameter, float H, float S, float D,
                            TBlendProc BlendRGB, TBlendProc BlendA, bool HSV);
    // The ring of DrawCircle in the colours of FillHueCircle; FillHueCircle when the inner
    // radius is not above 0.
    bool DrawHueCircle(TPoint Pos, int32_t Diameter, int32_t EdgeWidth, float H, float S, float V,
                       float D, TBlendProc BlendRGB, TBlendProc BlendA, bool HSV);

    // ---- anti-aliased shapes (a pixel is sampled at its integer coordinates) ----
    // A disc: coverage Radius - d + 1 over the box from Floor(Center - Radius - 0.5) with
    // sides Ceil(2 Radius) + 2, d the distance from Center.
    bool FillCircle(TPointSingle Center, float Radius, TColor32 AColor, TBlendProc BlendRGB,
                    TBlendProc BlendA);
    // A disc in the square (Pos, Diameter) clipped: its side N is the smaller clipped side,
    // c = (N - 1) / 2 and the coverage c - d + 1 about (c, c) of the clipped square.
    bool FillCircle(TPoint Pos, int32_t Diameter, TColor32 AColor, TBlendProc BlendRGB,
                    TBlendProc BlendA);
    // A ring EdgeWidth wide inside that square; FillCircle when the inner radius
    // c - EdgeWidth is not above 0.
    bool DrawCircle(TPoint Pos, int32_t Diameter, int32_t EdgeWidth, TColor32 AColor,
                    TBlendProc BlendRGB, TBlendProc BlendA);
    // An ellipse whose long axis lies along the angle Radian whichever radius is the larger
    // (radii below 1 count as 1): coverage (2a - d1 - d2) a / (2b) + 1 over the focal
    // distances d1, d2.
    bool FillEllipse(TPointSingle Center, TPointSingle Radius, float Radian, TColor32 AColor,
                     TBlendProc BlendRGB, TBlendProc BlendA);
    // ACol1 inside the ellipse scaled by MinRad, ACol2 at the rim, mixed between by the inner
    // coverage (BlendRGB and BlendA of ACol2 toward ACol1), then applied at the outer one.
    bool FillEllipse(TPointSingle Center, TPointSingle Radius, float MinRad, float Radian,
                     TColor32 ACol1, TColor32 ACol2, TBlendProc BlendRGB, TBlendProc BlendA);
    // The ellipse with its coverage (at most 1) multiplied by the air-map fall-off at the
    // distance normalised over a + 2 (the short axis stretched by (a + 2) / (b + 2)), unless
    // AFlat or AAdd reaches 1.  Nothing when a radius is not positive.
    bool GradientEllipse(TPointSingle Center, TPointSingle Radius, float Radian, TColor32 AColor,
                         TMapProc Map, float AFlat, float AAdd, TBlendProc BlendRGB,
                         TBlendProc BlendA);
    // A cone: (c - r) / c with c the larger radius and r the distance with the short axis
    // stretched to the long one; 1 at the centre, 0 at the rim.
    bool GradientEllipse(TPointSingle Center, TPointSingle Radius, float Radian, TColor32 AColor,
                         TBlendProc BlendRGB, TBlendProc BlendA);
    // The triangle whose base is one side of the clipped rectangle and whose apex is the
    // middle of the opposite side, pointing in Direction (adLeftRight: base on the left).  A
    // slanted edge covers (d + 1) / 2 of a pixel, d its signed distance inside the edge
    // measured vertically when the edge is less steep than 45 degrees, else horizontally.
    bool FillIsoscelesTriangle(const TRect& ARect, TColor32 AColor, TAppearanceDirection Direction,
                               TBlendProc BlendRGB, TBlendProc BlendA);
    // The same shape in a three-colour gradient: C1 at the apex, C0 at the first base corner
    // (the top one for horizontal directions, the left one for vertical ones), C2 at the
    // other; each colour applied with its own alpha at the coverage.  Drawn only when both
    // clipped sides are above 1.
    bool FillIsoscelesTriangle(const TRect& ARect, TColor32 C0, TColor32 C1, TColor32 C2,
                               TAppearanceDirection Direction, TBlendProc BlendRGB,
                               TBlendProc BlendA);

    // The half of the box CalcDrawRect(P0, P1) cut off by its diagonal from the P0 corner to
    // the P1 corner that holds the box corner following P0 counter-clockwise on screen (P0
    // top-left, P1 bottom-right: the bottom-left half).  The diagonal runs between the
    // outermost pixels of those corners; its edge covers as a slanted edge of
    // FillIsoscelesTriangle.
    bool FillRightTriangle(TPoint P0, TPoint P1, TColor32 AColor, TBlendProc BlendRGB,
                           TBlendProc BlendA);

    // A two-pixel-wide line stepped in 16.16 fixed point along its longer extent, the
    // fraction across it split between the two pixels it falls between; the end pixels get
    // a quarter of the weight.  The colour's alpha times that share is the factor of the
    // colour channels and of alpha alike.  End points are clamped into the surface part of
    // the bounding box.
    bool DrawLine(TPointSingle Pos0, TPointSingle Pos1, TColor32 AColor, TBlendProc BlendRGB,
                  TBlendProc BlendA);
    // DrawLine between consecutive points; stops at the first segment that draws nothing.
    bool DrawPolyLine(const TPointSingle* Pos, int32_t Count, TColor32 AColor, TBlendProc BlendRGB,
                      TBlendProc BlendA);
    // The outline of the six-sided polygon through the points of the ellipse (Center, Radius)
    // at every 60 degrees, turned by Angle degrees about Center and rounded by
    // int(x + 0.5), drawn with plain one-pixel lines (each edge from its start up to but not
    // including its end) by a square pen EdgeWidth wide (1 to 16; an even width has its extra
    // pixels right of and below the line) on a copy of the area.  Only the colour goes back:
    // the lines replace the colour channels and the surface's alpha stays.
    bool DrawEllipseGDI(TPointSingle Center, TPointSingle Radius, float Angle, int32_t EdgeWidth,
                        TColor32 AColor);

    // ---- sums ----
    // Add each channel / 255 of the pixels under a shape into AColor and answer how many were
    // added.  A pixel counts whole or not at all: it counts when its integer coordinates lie
    // inside the shape by the crossing rule (a point on a left or top edge is inside, one on
    // a right or bottom edge outside; for a rectangle Left <= x < Right and
    // Top <= y < Bottom, so none when Right is not above Left or Bottom not above Top).
    // Pixels off the surface never count.
    int32_t GetSumColor(TColorSingle& AColor, const TRectSingle& ARect) const;
    // The triangle of ARect holding the corner ADirection, cut off by the diagonal between
    // the two corners next to it.
    int32_t GetSumColor(TColorSingle& AColor, const TRectSingle& ARect,
                        TSumColorDirection ADirection) const;
    // The quadrilateral Pos0, Pos1, Pos2, Pos3.
    int32_t GetSumColor(TColorSingle& AColor, TPointSingle Pos0, TPointSingle Pos1,
                        TPointSingle Pos2, TPointSingle Pos3) const;

  private:
    void DeleteHandles();
    int32_t SumPolygon(TColorSingle& AColor, const TPointSingle* Pos, int32_t Count) const;

    int32_t FWidth = 0;
    int32_t FHeight = 0;
    TColor32 FColor = cWhiteClear32;
    std::unique_ptr<TColor32[]> FImage;
};

// What a tab takes of the appearance: its system colours, the tab images of the two states
// (TabImageSide square; nullptr: none copied) and the font (nullptr: the default one).
struct TTabAppearance {
    static constexpr int32_t TabHeight = 18;
    static constexpr int32_t TabImageSide = 18;

    TColor32 scWindowFrame = cBlack32;
    TColor32 scBtnHighlight = cWhite32;
    TColor32 scBtnFace = TColor32{192, 192, 192, 255};
    TColor32 scWindowText = cBlack32;
    // Indexed by TTabState.
    std::array<const TMemoryGraphic*, 2> TabImage{nullptr, nullptr};
    const platform::GlyphFont* Font = nullptr;
};

// The coverage of a ring pixel from its outer coverage c - d + 1 and its distance beyond the
// inner radius: the outer one when that distance is above 1, else 0 when the outer one is
// below 0, the distance when the outer one is above 1, and their product between.
double ringCoverage(double outer, double inner);

// One surface for each glyph state.
using TGraphicGlyphSet = std::array<TMemoryGraphic, 3>;
