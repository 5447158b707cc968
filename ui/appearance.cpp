/*
 * Draws the small images of the user interface once, from one set of system colours, and hands
 * them out through a single shared manager. The constructor does all the drawing: each image is
 * first filled with a background, then gets its frame or disc, and last a mark from a mask or a
 * colour-index map. The manager is built with the classic colours on first use unless
 * setupAppearanceManager has put one there. A later setup replaces the whole object, so references
 * and image pointers taken earlier end with the old one.
 */
#include "ui/appearance.h"

#include "ui/appearancemarks.h"

namespace {

// The colours of one glyph state of the button-like families.
struct TStateColors {
    TColor32 Rim;
    TColor32 Face;       // arrows, menus, eyes
    TColor32 CheckFace;  // check boxes
    TColor32 Symbol;
};

// Face and CheckFace differ only in the default case, where check boxes take the window colour and
// the others the button face.
TStateColors stateColors(const TSysColor32& c, TGlyphState s) {
    switch (s) {
        case gsActive:
            return {c.scHighlight, c.scHighlightText, c.scHighlightText, c.scHighlight};
        case gsDisabled:
            return {c.scBtnShadow, c.scBtnFace, c.scBtnFace, c.scGrayText};
        default:
            return {c.scBtnShadow, c.scBtnFace, c.scWindow, c.scWindowText};
    }
}

TColor32 withAlpha(TColor32 C, uint8_t A) {
    C.A = A;
    return C;
}

// A new surface of W x H filled with Background.
void start(TMemoryGraphic& g, int32_t W, int32_t H, TColor32 Background) {
    // The colour is set before Clear, which fills the resized surface with it.
    g.SetColor(Background);
    g.SetSize(W, H);
    g.Clear();
}

// Each pixel under a mask byte k above 0 gets its colour channels moved toward Color by
// mixByte at the factor k / 255; alpha stays.
void drawMask(TMemoryGraphic& g, int32_t X, int32_t Y, const TMarkPicture& m, TColor32 Color) {
    for (int32_t y = 0; y < m.Height; ++y) {
        for (int32_t x = 0; x < m.Width; ++x) {
            // The mask byte is the strength of the mark: 255 gives the factor 1, 51 gives 0.2, 0
            // skips the pixel. Parts of a mark beyond the surface are skipped too, before Seek is
            // asked for their address.
            const uint8_t k = markMaskByte(m.Rows[y][x]);
            if (k == 0 || !g.GetContains(X + x, Y + y)) continue;
            blendColor32(*g.Seek(X + x, Y + y), Color, float(k / 255.0), 1.0f, mixByte, blendKeep);
        }
    }
}

// The pixels of a colour-index map set to their colours; index 0 leaves the pixel alone.
void drawMap(TMemoryGraphic& g, const TMarkPicture& m, const TSysColor32& c) {
    // The position in this array is the digit in the map: '3' sets scBtnShadow. Entry 0 is only a
    // placeholder, as index 0 is not drawn.
    const TColor32 colors[7] = {cNone32,     c.scWindowFrame, c.sc3DDkShadow,  c.scBtnShadow,
                                c.scBtnFace, c.sc3DLight,     c.scBtnHighlight};
    for (int32_t y = 0; y < m.Height; ++y) {
        for (int32_t x = 0; x < m.Width; ++x) {
            const int32_t i = m.Rows[y][x] - '0';
            // Characters outside '1' to '6' leave the background, which also keeps the array index
            // in range.
            if (i > 0 && i < 7) g.SetPixel(x, y, colors[i]);
        }
    }
}

// The round button of the menu and arrow images: a disc of diameter 11 at At in the rim
// colour, a disc of diameter 9 one pixel in over it in the face colour.
void drawRoundButton(TMemoryGraphic& g, TPoint At, const TStateColors& s) {
    // The callers' background already has the rim colour at alpha 0. The rim disc brings in the
    // alpha; the face disc then mixes colour only and keeps that alpha.
    g.FillCircle(At, 11, s.Rim, blendTake, mixByte);
    g.FillCircle(TPoint{At.X + 1, At.Y + 1}, 9, s.Face, mixByte, blendKeep);
}

void drawPosition0(TMemoryGraphic& g) {
    start(g, 11, 11, cNone32);
    g.DrawCircle(TPoint{0, 0}, 11, 4, cBlack32, blendKeep, mixByte);
    g.DrawCircle(TPoint{1, 1}, 9, 2, cWhite32, mixByte, blendKeep);
}

// A raised box in the face colour of the link and active images, sunken by its frame.
void drawSunkenBox(TMemoryGraphic& g, const TSysColor32& c) {
    start(g, 13, 13, c.scBtnFace);
    g.DrawRectangle(TRect{0, 0, 13, 13}, 1, c.scBtnShadow, c.scBtnHighlight, blendTake, blendTake);
    g.FillRectangle(TRect{1, 1, 12, 12}, c.scBtnFace, blendTake, blendTake);
}

}  // namespace

TAppearanceManager::TAppearanceManager(const TSysColor32& Colors) : FColors(Colors) {
    // Refers to the member, the copy that TabAppearance reads later too.
    const TSysColor32& c = FColors;
    drawPosition0(FPosImages[0]);
    // Starts at 1 because image 0 is drawn from circles and has no map here.
    for (int32_t i = 1; i < PosImageCount; ++i) {
        const TMarkPicture& m = positionMap(i);
        start(FPosImages[size_t(i)], m.Width, m.Height, cNone32);
        drawMap(FPosImages[size_t(i)], m, c);
    }
    for (int32_t i = 0; i < 2; ++i) {
        start(FTabImages[size_t(i)], 18, 18, cNone32);
        drawMap(FTabImages[size_t(i)], tabMap(i), c);
    }
    for (int32_t s = 0; s < 3; ++s) {
        const TStateColors sc = stateColors(c, TGlyphState(s));
        TMemoryGraphic& g = FMenuImages[size_t(s)];
        // The disc of 11 at 3, 2 leaves margins of 3 at the sides and 2 above and below: 3 + 11 +
        // 3 = 17, 2 + 11 + 2 = 15.
        start(g, 17, 15, withAlpha(sc.Rim, 0));
        drawRoundButton(g, TPoint{3, 2}, sc);
        drawMask(g, 5, 4, arrowMask(akDown), sc.Symbol);
    }
    for (int32_t k = 0; k < ArrowKindCount; ++k) {
        for (int32_t s = 0; s < 3; ++s) {
            const TStateColors sc = stateColors(c, TGlyphState(s));
            // Three states in a row for each kind: kind 2 in state 1 is image 7. Check boxes and
            // eyes use the same layout.
            TMemoryGraphic& g = FArrowImages[size_t(k * 3 + s)];
            start(g, 11, 11, withAlpha(sc.Rim, 0));
            drawRoundButton(g, TPoint{0, 0}, sc);
            drawMask(g, 2, 2, arrowMask(k), sc.Symbol);
        }
    }
    for (int32_t k = 0; k < 2; ++k) {
        for (int32_t s = 0; s < 3; ++s) {
            const TStateColors sc = stateColors(c, TGlyphState(s));
            TMemoryGraphic& g = FCheckBoxImages[size_t(k * 3 + s)];
            // Opaque from the start, unlike the round buttons, as the square fills the surface to
            // its corners.
            start(g, 11, 11, withAlpha(sc.Rim, 255));
            g.DrawRectangle(TRect{0, 0, 11, 11}, 1, sc.Rim, blendTake, mixByte);
            g.FillRectangle(TRect{1, 1, 10, 10}, sc.CheckFace, mixByte, blendKeep);
            // The second row of three gets the check mark; the first stays empty.
            if (k == 1) drawMask(g, 2, 2, checkMask(), sc.Symbol);
        }
    }
    for (int32_t k = 0; k < 2; ++k) {
        for (int32_t s = 0; s < 3; ++s) {
            const TStateColors sc = stateColors(c, TGlyphState(s));
            // The active eye has one highlight colour for both frame colours, so its frame looks
            // flat; the other states use shadow and highlight.
            const bool active = s == gsActive;
            TMemoryGraphic& g = FEyeImages[size_t(k * 3 + s)];
            start(g, 13, 13, withAlpha(sc.Face, 255));
            g.DrawRectangle(TRect{0, 0, 13, 13}, 1, active ? c.scHighlight : c.scBtnShadow,
                            active ? c.scHighlight : c.scBtnHighlight, blendTake, blendTake);
            g.FillRectangle(TRect{1, 1, 12, 12}, withAlpha(sc.Face, 255), blendTake, blendTake);
            drawMask(g, 2, 3, eyeMask(k), sc.Symbol);
        }
    }
    for (int32_t k = 0; k < 2; ++k) {
        drawSunkenBox(FLinkImages[size_t(k)], c);
        drawMask(FLinkImages[size_t(k)], 2, 0, linkMask(k), c.scWindowText);
    }
    drawSunkenBox(FActiveImage, c);
    drawMask(FActiveImage, 0, 0, penMask(), c.scWindowText);

    const TMarkPicture& clip = clippingMask();
    // The fill is the button face rather than cNone32 because drawMask leaves alpha alone: marks
    // drawn on a clear ground would stay invisible.
    start(FClippingImage, 9, 9, c.scBtnFace);
    drawMask(FClippingImage, 0, 0, clip, c.scWindowText);
    // Only now are the pixels outside the mark cleared. Partly covered pixels keep their mix of
    // text and face colour.
    for (int32_t y = 0; y < clip.Height; ++y)
        for (int32_t x = 0; x < clip.Width; ++x)
            if (markMaskByte(clip.Rows[y][x]) == 0) FClippingImage.SetPixel(x, y, cNone32);
}

TAppearanceManager::~TAppearanceManager() = default;

// The colours are copies, but TabImage points into this manager, so the result must not be used
// after the manager is replaced.
TTabAppearance TAppearanceManager::TabAppearance() const {
    TTabAppearance look;
    look.scWindowFrame = FColors.scWindowFrame;
    look.scBtnHighlight = FColors.scBtnHighlight;
    look.scBtnFace = FColors.scBtnFace;
    look.scWindowText = FColors.scWindowText;
    look.TabImage = {&FTabImages[tsNone], &FTabImages[tsActive]};
    return look;
}

namespace {

std::unique_ptr<TAppearanceManager>& theManager() {
    // Made on the first call and null until one of the two functions below fills it.
    static std::unique_ptr<TAppearanceManager> manager;
    return manager;
}

}  // namespace

const TAppearanceManager& AppearanceManager() {
    std::unique_ptr<TAppearanceManager>& m = theManager();
    if (m == nullptr)
        m = std::make_unique<TAppearanceManager>(sysColor32FromTable(classicSysColorTable()));
    return *m;
}

void setupAppearanceManager(const TSysColor32& Colors) {
    // The new manager is complete before the old one is destroyed, so an exception while drawing
    // leaves the old one in place.
    theManager() = std::make_unique<TAppearanceManager>(Colors);
}
