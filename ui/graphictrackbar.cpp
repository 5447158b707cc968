/*
 * Maps between a position in 0..1 and a point on a groove or dial, and draws the result. Positions
 * arrive in two ways: SetPosition limits and filters the value and ignores one already stored,
 * while a mouse drag goes through trackTo, which stores what trackbarPointToPosition answers. Both
 * then redraw before firing OnChange, so a handler finds the position and picture already updated.
 * The mapping and the drawing of each orientation must be changed together, or the thumb or
 * pointer no longer follows the mouse.
 */
#include "ui/graphictrackbar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/appearance.h"
#include "ui/frame3d.h"

namespace {

constexpr double kTurn = 2 * std::numbers::pi;
// The thumbs of the two grooves among the skin's position images.
constexpr int32_t kHorizontalThumb = 1;
constexpr int32_t kVerticalThumb = 7;

}  // namespace

float limitTrackPosition(float v) {
    float p = v > 0 ? v : 0.0f;
    if (p >= 1) p = 1;
    return p;
}

TRect trackbarInnerRect(TGraphicTrackbarOrientation O, int32_t W, int32_t H) {
    switch (O) {
        case gtHorizontal:
            return {3, 0, 3 + (W - 6), 8};
        case gtVertical: {
            const int32_t left = (W - 8) / 2;
            return {left, 2, left + 8, 2 + (H - 4)};
        }
        default: {
            const int32_t side = std::min(W, H) - 2;
            return {1, 1, 1 + side, 1 + side};
        }
    }
}

float trackbarPointToPosition(TGraphicTrackbarOrientation O, int32_t W, int32_t H, int32_t X,
                              int32_t Y) {
    float p = 0;
    switch (O) {
        case gtHorizontal: {
            // For W = 100 the travel w is 91: X = 3 gives 0, X = 48 gives 45 / 91, about 0.49, and
            // X = 94 gives 1. Testing w first keeps a very narrow control from dividing by zero.
            const int32_t x = X - 3, w = W - 9;
            if (w <= 0 || x <= 0)
                p = 0;
            else if (x >= w)
                p = 1;
            else
                p = float(x) / float(w);
            break;
        }
        case gtVertical: {
            // The scale is turned over because Y grows downwards: for H = 100, h is 93, so Y = 3
            // gives 1, Y = 50 gives 46 / 93 and Y = 96 gives 0.
            const int32_t y = Y - 3, h = H - 7;
            if (h <= 0 || y <= 0)
                p = 1;
            else if (y >= h)
                p = 0;
            else
                p = float(h - y) / float(h);
            break;
        }
        default: {
            const double dx = X - W / 2.0, dy = Y - H / 2.0;
            const double a = O == gtClockWise ? std::atan2(-dy, dx) : std::atan2(dy, dx);
            // atan2 answers -pi..pi, so t starts in -1..0 and the loops bring it into 0..1. With
            // gtClockWise a point straight below the centre has a = -pi / 2 and t = -0.75, which
            // becomes 0.25. Straight left may come out as pi or -pi; both end at 0.
            double t = a / kTurn - 0.5;
            while (t < 0) t += 1;
            while (t > 1) t -= 1;
            p = float(t);
            break;
        }
    }
    return limitTrackPosition(p);
}

TCustomGraphicTrackbar::TCustomGraphicTrackbar(const TAppearanceManager& Skin) : FSkin(Skin) {
    FImage.SetColor(Skin.Colors().scBtnFace);
    SetBounds(100, 16);
}

float TCustomGraphicTrackbar::Position() const {
    float p = FPosition;
    if (OnOutFilter) OnOutFilter(p);
    return p;
}

float TCustomGraphicTrackbar::InPosition(float v) const {
    float p = limitTrackPosition(v);
    if (OnInFilter) {
        OnInFilter(p);
        p = limitTrackPosition(p);
    }
    return p;
}

void TCustomGraphicTrackbar::SetPosition(float v) {
    const float p = InPosition(v);
    // Also ends the loop when an OnChange handler sets the same position again.
    if (p == FPosition) return;
    FPosition = p;
    Redraw();
    DoChange();
}

void TCustomGraphicTrackbar::SetOrientation(TGraphicTrackbarOrientation Value) {
    if (Value == FOrientation) return;
    FOrientation = Value;
    FInnerRect = trackbarInnerRect(FOrientation, FWidth, FHeight);
    Redraw();
}

void TCustomGraphicTrackbar::SetCenterLine(bool Value) {
    if (Value == FCenterLine) return;
    FCenterLine = Value;
    Redraw();
}

void TCustomGraphicTrackbar::SetEnabled(bool Value) {
    FEnabled = Value;
    Redraw();
}

void TCustomGraphicTrackbar::SetBounds(int32_t AWidth, int32_t AHeight) {
    FWidth = AWidth;
    FHeight = AHeight;
    FInnerRect = trackbarInnerRect(FOrientation, FWidth, FHeight);
    // Only the picture is held to the minimum; FWidth and FHeight keep the control's real size,
    // which the mouse mapping and the thumb placement use.
    FImage.SetSize(std::max(AWidth, MinImageSide), std::max(AHeight, MinImageSide));
    Redraw();
}

void TCustomGraphicTrackbar::MouseDown(int32_t X, int32_t Y) {
    FDown = true;
    trackTo(X, Y);
}

void TCustomGraphicTrackbar::MouseMove(int32_t X, int32_t Y) {
    if (FDown) trackTo(X, Y);
}

void TCustomGraphicTrackbar::trackTo(int32_t X, int32_t Y) {
    // There is no comparison with the old position here, so each tracked point redraws and fires
    // OnChange even when the position stays the same.
    FPosition = trackbarPointToPosition(FOrientation, FWidth, FHeight, X, Y);
    Redraw();
    DoChange();
}

void TCustomGraphicTrackbar::DoChange() {
    if (OnChange) OnChange();
}

void TCustomGraphicTrackbar::Redraw() {
    // Without pixels this returns before OnInvalidate, though SetPosition and trackTo still fire
    // OnChange.
    if (!FImage.GetPrepared()) return;
    const TSysColor32& c = FSkin.Colors();
    FImage.Clear();
    const TRect& r = FInnerRect;
    if (FOrientation == gtHorizontal || FOrientation == gtVertical) {
        drawSunkenFrame(FImage, r, c, std::nullopt);
        const bool horizontal = FOrientation == gtHorizontal;
        if (FCenterLine) {
            if (horizontal) {
                const int32_t x = r.Left + (r.Right - r.Left) / 2;
                FImage.FillRectangle({x, r.Top, x + 1, r.Bottom}, c.scWindowFrame, mixByte,
                                     blendKeep);
            } else {
                const int32_t y = r.Top + (r.Bottom - r.Top) / 2;
                FImage.FillRectangle({r.Left, y, r.Right, y + 1}, c.scWindowFrame, mixByte,
                                     blendKeep);
            }
        }
        // Blended after the frame and the centre line, so the thumb lies over both.
        const TMemoryGraphic& thumb =
            FSkin.getPosImage(horizontal ? kHorizontalThumb : kVerticalThumb);
        const int32_t tw = thumb.Width(), th = thumb.Height();
        int32_t x, y;
        if (horizontal) {
            // The thumb travels the width left over beside it, so it touches the edges at 0 and 1.
            // Adding 0.5 rounds to the nearest pixel: 100 wide with a thumb of 10 at 0.25 gives
            // 22.5 + 0.5 = 23.
            x = int32_t(float(FWidth - tw) * FPosition + 0.5f);
            y = 2;
        } else {
            x = (FWidth - 10) / 2;
            y = int32_t((1 - FPosition) * float(FHeight - th) + 0.5f);
        }
        FImage.BlendImage(x, y, tw, th, thumb, 0, 0, mixByte, blendKeep);
    } else {
        const int32_t diameter = std::min(r.Right - r.Left, r.Bottom - r.Top);
        FImage.DrawCircle({r.Left, r.Top}, diameter, 1, c.scWindowFrame, mixByte, blendKeep);
        const float cx = float(FImage.Width()) / 2, cy = float(FImage.Height()) / 2;
        const double radius = std::min(cx, cy) - 2.0;
        // The inverse of the dial mapping in trackbarPointToPosition: 0 points left, and 0.25 with
        // gtClockWise puts the tip straight below the centre.
        const double a = kTurn * FPosition;
        const double dy = radius * std::sin(a);
        const TPointSingle tip{float(cx - radius * std::cos(a)),
                               float(FOrientation == gtClockWise ? cy + dy : cy - dy)};
        FImage.DrawLine({cx, cy}, tip, c.scWindowFrame, mixByte, blendKeep);
    }
    // Drawn last and blended, so it dims the finished picture instead of replacing it.
    if (!FEnabled)
        FImage.FillRectangle({0, 0, FWidth, FHeight}, c.scBtnFaceTwoThirds, mixByte, blendKeep);
    if (OnInvalidate) OnInvalidate();
}
