#pragma once

// A strip of tabs drawn with the skin's tab images: the tabs overlap by 9 pixels and squeeze
// together when the strip is too narrow for them, the active one lies over its neighbours, and
// a hit map of the same size as the strip tells which tab a point falls on.  The window only
// copies Image() and forwards the presses.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/records.h"
#include "ui/memorygraphic.h"
#include "ui/systemcolors.h"

class TAppearanceManager;

// One tab: its caption drawn once in both looks, each image exactly as large as the tab.
class TGraphicTabObject {
  public:
    TGraphicTabObject(const std::string& Caption, const TTabAppearance& Look);

    const TMemoryGraphic& Image(TTabState State) const { return FImages[State]; }
    // Only displayed tabs are laid out and drawn.
    bool FDisplay = true;
    // The tab's x in the strip, set by the layout.
    int32_t FLeft = 0;

  private:
    std::array<TMemoryGraphic, 2> FImages;
};

class TCustomGraphicTabControl {
  public:
    // The hit map holds a tab's index in one byte.
    static constexpr int32_t MaxTabs = 256;
    // Neighbouring tabs overlap by this much.
    static constexpr int32_t TabOverlap = 9;
    // The first tab's x, and the room the layout leaves on the right.
    static constexpr int32_t FirstLeft = 4;
    static constexpr int32_t RightSpace = 38;
    static constexpr uint32_t CaptionFormat =
        platform::DT_LEFT | platform::DT_SINGLELINE | platform::DT_VCENTER;

    // The colours and tab images of Skin, the captions in Font (nullptr: the default font);
    // both must outlive the control.  The strip starts 1 x 1.
    explicit TCustomGraphicTabControl(const TAppearanceManager& Skin,
                                      const platform::GlyphFont* Font = nullptr);
    virtual ~TCustomGraphicTabControl();
    TCustomGraphicTabControl(const TCustomGraphicTabControl&) = delete;
    TCustomGraphicTabControl& operator=(const TCustomGraphicTabControl&) = delete;

    // Appends a tab for the caption and redraws; its index, or -1 when the strip holds
    // MaxTabs already or the tab cannot be had.
    virtual int32_t AddTab(const std::string& ACaption);
    // Deletes the tab and redraws; -1 for an invalid index, else AIndex.  A tab before the
    // active one moves the active index down with it; when the active tab itself goes, the
    // index stays (kept below the count) and OnChange fires.
    int32_t RemoveTab(int32_t AIndex);
    bool IsValidIndex(int32_t AIndex) const { return AIndex >= 0 && AIndex < Count(); }
    int32_t Count() const { return int32_t(FItems.size()); }
    const TGraphicTabObject& Tab(int32_t AIndex) const { return *FItems[size_t(AIndex)]; }
    // Shows or hides a tab and redraws; nothing for an invalid index.
    void SetTabDisplay(int32_t AIndex, bool Display);

    int32_t ActiveIndex() const { return FActiveIndex; }
    // When different: stored, redrawn, then OnChange.
    void SetActiveIndex(int32_t Value);
    std::function<void()> OnChange;
    // The strip's picture changed (the window repaints).
    std::function<void()> OnInvalidate;

    // Both images take the control's size; then the strip is redrawn.
    void SetBounds(int32_t AWidth, int32_t AHeight);
    int32_t Width() const { return FImage.Width(); }
    int32_t Height() const { return FImage.Height(); }

    // Places the displayed tabs (FLeft), squeezing them into the strip's width.
    void Layout();
    void Redraw();
    const TMemoryGraphic& Image() const { return FImage; }
    const TMemoryGraphic& TabHit() const { return FTabHit; }

    // The tab under (X, Y), or -1 where no tab was drawn (off the strip too).
    int32_t TabAt(int32_t X, int32_t Y) const;
    // A left button press at (X, Y) of a control that passes canHover: the tab under it
    // becomes active.
    void MouseDown(int32_t X, int32_t Y);

  private:
    void drawTab(int32_t AIndex, TTabState State, int32_t Top);

    const TAppearanceManager& FSkin;
    TTabAppearance FLook;
    std::vector<std::unique_ptr<TGraphicTabObject>> FItems;
    TMemoryGraphic FImage;
    TMemoryGraphic FTabHit;
    int32_t FActiveIndex = 0;
};
