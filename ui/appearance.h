#pragma once

// The skin of the user interface: the system colours of program start and the small shared
// images the custom-drawn controls blit, drawn once in software when the manager is made and
// never again.  Images in three states are indexed kind * 3 + state (gsNone normal, gsActive
// hovered or pressed, gsDisabled).

#include <array>
#include <cstdint>
#include <memory>

#include "ui/color32.h"
#include "ui/memorygraphic.h"
#include "ui/systemcolors.h"

class TAppearanceManager {
  public:
    static constexpr int32_t PosImageCount = 8;
    static constexpr int32_t ArrowKindCount = 13;

    // The arrow kinds.
    enum : int32_t {
        akUp,
        akDown,
        akLeft,
        akRight,
        akUpDown,
        akLeftRight,
        akClose,
        akDotRight,
        akDotBottom,
        akDotLeft,
        akDotTop,
        akPlus,
        akMinus
    };

    explicit TAppearanceManager(const TSysColor32& Colors);
    ~TAppearanceManager();
    TAppearanceManager(const TAppearanceManager&) = delete;
    TAppearanceManager& operator=(const TAppearanceManager&) = delete;

    const TSysColor32& Colors() const { return FColors; }

    // No range checks: callers pass valid values.
    const TMemoryGraphic& getPosImage(int32_t Index) const { return FPosImages[size_t(Index)]; }
    const TMemoryGraphic& getTabImage(TTabState Active) const { return FTabImages[Active]; }
    const TMemoryGraphic& getMenuImage(TGlyphState State) const { return FMenuImages[State]; }
    const TMemoryGraphic& getArrowImage(int32_t Kind, TGlyphState State) const {
        return FArrowImages[size_t(Kind * 3 + State)];
    }
    const TMemoryGraphic& getCheckBoxImage(int32_t Checked, TGlyphState State) const {
        return FCheckBoxImages[size_t(Checked * 3 + State)];
    }
    const TMemoryGraphic& getEyeImage(int32_t Visible, TGlyphState State) const {
        return FEyeImages[size_t(Visible * 3 + State)];
    }
    // Kind 0 a plain sunken box, kind 1 the chain link.
    const TMemoryGraphic& getLinkImage(int32_t Kind) const { return FLinkImages[size_t(Kind)]; }
    const TMemoryGraphic& ActiveImage() const { return FActiveImage; }
    const TMemoryGraphic& ClippingImage() const { return FClippingImage; }

    // The colours and tab images a tab strip draws with (font: the default one).
    TTabAppearance TabAppearance() const;

  private:
    TSysColor32 FColors;
    std::array<TMemoryGraphic, PosImageCount> FPosImages;
    std::array<TMemoryGraphic, 2> FTabImages;
    std::array<TMemoryGraphic, 3> FMenuImages;
    std::array<TMemoryGraphic, ArrowKindCount * 3> FArrowImages;
    std::array<TMemoryGraphic, 6> FCheckBoxImages;
    std::array<TMemoryGraphic, 6> FEyeImages;
    std::array<TMemoryGraphic, 2> FLinkImages;
    TMemoryGraphic FActiveImage;
    TMemoryGraphic FClippingImage;
};

// The program's one manager: made on first use with the colours of setupAppearanceManager, or
// with the classic table when it was never called.
const TAppearanceManager& AppearanceManager();
// Replaces the one manager by one of these colours.  The window program calls it once at start,
// before any window is made, with the colours of its palette.
void setupAppearanceManager(const TSysColor32& Colors);
