/*
 * Keeps a row of overlapping tabs as one picture plus a hit map that is painted along with it.
 * Each tab renders its caption once per look when it is added; after that, changes to tabs, active
 * index or size end in Redraw, which lays the tabs out and blends the ready images. A press is
 * answered from the hit map alone, so it follows what was last drawn, overlaps included. Adding
 * and removing tabs, showing or hiding them and resizing all redraw before the call returns.
 */
#include "ui/graphictabcontrol.h"

#include <new>
#include <optional>

#include "ui/appearance.h"
#include "ui/frame3d.h"

TGraphicTabObject::TGraphicTabObject(const std::string& Caption, const TTabAppearance& Look) {
    for (const TTabState state : {tsNone, tsActive}) {
        TMemoryGraphic& image = FImages[state];
        image.SetColor(cNone32);
        image.SetSize(1, 1);
        TRect r{0, 0, 1, 1};
        const bool active = state == tsActive;
        // With DT_CALCRECT the call is made for r, whose Right and Bottom then size the image for
        // the real drawing below. If measuring fails, the image stays 1 x 1.
        if (!image.DrawTabImage(Caption, r,
                                platform::DT_CALCRECT | TCustomGraphicTabControl::CaptionFormat,
                                active, Look))
            continue;
        if (image.SetSize(r.Right, r.Bottom))
            image.DrawTabImage(Caption, r, TCustomGraphicTabControl::CaptionFormat, active, Look);
    }
}

TCustomGraphicTabControl::TCustomGraphicTabControl(const TAppearanceManager& Skin,
                                                   const platform::GlyphFont* Font)
    : FSkin(Skin), FLook(Skin.TabAppearance()) {
    FLook.Font = Font;
    FImage.SetColor(Skin.Colors().scBtnFace);
    // Where no tab was drawn the map is clear, so a press there selects nothing.
    FTabHit.SetColor(cNone32);
    SetBounds(1, 1);
}

TCustomGraphicTabControl::~TCustomGraphicTabControl() = default;

int32_t TCustomGraphicTabControl::AddTab(const std::string& ACaption) {
    if (Count() >= MaxTabs) return -1;
    try {
        auto tab = std::make_unique<TGraphicTabObject>(ACaption, FLook);
        // Both looks must have their pixels before the tab joins FItems; a failure leaves the
        // strip as it was.
        if (!tab->Image(tsNone).GetPrepared() || !tab->Image(tsActive).GetPrepared()) return -1;
        FItems.push_back(std::move(tab));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    Redraw();
    return Count() - 1;
}

int32_t TCustomGraphicTabControl::RemoveTab(int32_t AIndex) {
    if (!IsValidIndex(AIndex)) return -1;
    FItems.erase(FItems.begin() + AIndex);
    // Taken before the index moves: removing tab 1 while 2 is active makes the active index 1,
    // which would then look like the removed one. Removing the active tab 2 of four leaves the
    // index at 2, now the former tab 3.
    const bool activeGone = AIndex == FActiveIndex;
    if (AIndex < FActiveIndex) --FActiveIndex;
    if (activeGone && FActiveIndex >= Count() && Count() > 0) FActiveIndex = Count() - 1;
    Redraw();
    if (activeGone && OnChange) OnChange();
    return AIndex;
}

void TCustomGraphicTabControl::SetTabDisplay(int32_t AIndex, bool Display) {
    if (!IsValidIndex(AIndex)) return;
    FItems[size_t(AIndex)]->FDisplay = Display;
    Redraw();
}

void TCustomGraphicTabControl::SetActiveIndex(int32_t Value) {
    if (Value == FActiveIndex) return;
    FActiveIndex = Value;
    Redraw();
    if (OnChange) OnChange();
}

void TCustomGraphicTabControl::SetBounds(int32_t AWidth, int32_t AHeight) {
    FImage.SetSize(AWidth, AHeight);
    FTabHit.SetSize(AWidth, AHeight);
    Redraw();
}

void TCustomGraphicTabControl::Layout() {
    // 64 bits: the widths of many long captions could pass 32.
    int64_t x = FirstLeft;
    int64_t n = 0;
    for (const auto& tab : FItems) {
        if (!tab->FDisplay) continue;
        tab->FLeft = int32_t(x);
        // Three tabs 60 wide get 4, 55 and 106, and x ends at 157. In a strip 151 wide the
        // overflow is 157 - 113 = 44, so the tabs move left by 0, 22 and 44 to 4, 33 and 62.
        x += tab->Image(tsNone).Width() - TabOverlap;
        ++n;
    }
    const int64_t overflow = x - (int64_t(Width()) - RightSpace);
    // The squeeze shares the overflow among the displayed tabs, so the last displayed one
    // ends RightSpace - TabOverlap pixels short of the right edge.
    if (overflow < 0 || n <= 1) return;
    int64_t k = 0;
    for (const auto& tab : FItems) {
        if (!tab->FDisplay) continue;
        // The first displayed tab stays put and the last takes the whole overflow. The return
        // above for n <= 1 also keeps n - 1 from being a zero divisor.
        if (k > 0) tab->FLeft -= int32_t(double(k) * double(overflow) / double(n - 1) + 0.5);
        ++k;
    }
}

void TCustomGraphicTabControl::drawTab(int32_t AIndex, TTabState State, int32_t Top) {
    const TGraphicTabObject& tab = *FItems[size_t(AIndex)];
    if (!tab.FDisplay) return;
    const TMemoryGraphic& image = tab.Image(State);
    FImage.BlendImage(tab.FLeft, Top, image.Width(), image.Height(), image, 0, 0, mixByte,
                      blendKeep);
    // The opaque alpha tells tab 0 from a clear pixel, whose colour alone would not; TabAt reads
    // the index back from R.
    const TColor32 hit{uint8_t(AIndex), uint8_t(AIndex), uint8_t(AIndex), 255};
    for (int32_t y = 0; y < image.Height(); ++y) {
        const int32_t hy = Top + y;
        if (hy < 0 || hy >= FTabHit.Height()) continue;
        for (int32_t x = 0; x < image.Width(); ++x) {
            const int32_t hx = tab.FLeft + x;
            // Fully transparent pixels of the tab image claim nothing, so a press there reaches
            // the tab drawn beneath, if there is one.
            if (hx >= 0 && hx < FTabHit.Width() && image.Seek(x, y)->A != 0)
                *FTabHit.Seek(hx, hy) = hit;
        }
    }
}

void TCustomGraphicTabControl::Redraw() {
    FImage.Clear();
    FTabHit.Clear();
    TRect frame{0, 0, Width(), Height()};
    // Tabs start one row below the frame's top, so tabs 20 high fill rows 1 to 20 of a frame 21
    // high and lie over its bottom lines. The first tab sets the height even when it is hidden.
    if (Count() > 0) frame.Bottom = FItems[0]->Image(tsNone).Height() + 1;
    drawSunkenFrame(FImage, frame, FSkin.Colors(), std::nullopt);
    // Without a valid active index, as in an empty strip, only the frame is drawn and the hit map
    // stays clear.
    if (IsValidIndex(FActiveIndex)) {
        Layout();
        const int32_t top = frame.Top + 1;
        // Each tab lies over those farther from the active one, the active tab over all.
        for (int32_t i = 0; i < FActiveIndex; ++i) drawTab(i, tsNone, top);
        for (int32_t i = Count() - 1; i > FActiveIndex; --i) drawTab(i, tsNone, top);
        drawTab(FActiveIndex, tsActive, top);
    }
    if (OnInvalidate) OnInvalidate();
}

int32_t TCustomGraphicTabControl::TabAt(int32_t X, int32_t Y) const {
    if (!FTabHit.GetContains(X, Y)) return -1;
    const TColor32 p = *FTabHit.Seek(X, Y);
    return p.A != 0 ? p.R : -1;
}

void TCustomGraphicTabControl::MouseDown(int32_t X, int32_t Y) {
    const int32_t index = TabAt(X, Y);
    // A miss gives -1, which SetActiveIndex would store, so it is stopped here.
    if (IsValidIndex(index)) SetActiveIndex(index);
}
