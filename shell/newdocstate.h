#pragma once

// The new-document dialog ("新規作成") without its widgets: the forty size types with their
// list of items and separators, the five remembered user sizes, the width, height and
// resolution with their units and ranges, the orientation and background, the texts the
// dialog shows and the document it answers.  The window holds the widgets and forwards every
// change here; it shows what this state says.
//
// Every length is kept between 8 and 10000 pixels on a side by the ranges of the number
// managers; the user sizes read from the settings are brought into those ranges (and onto a
// length unit and a resolution of 72 to 600) before they are used, and the document's sides
// are whole pixels in 1..10000 whatever the rounding.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/appprofile.h"
#include "base/records.h"
#include "platform/windowid.h"
#include "shell/unittype.h"
#include "ui/nummngr.h"

// What the dialog is given (the name) and answers.
struct TNewDocumentValue {
    std::string Name;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t DPI = 72;
    bool Transparent = false;
};

enum TDocumentSizeType : uint8_t {
    dstCustom,
    dstUser1,
    dstUser2,
    dstUser3,
    dstUser4,
    dstUser5,
    dstQVGA,
    dstVGA,
    dstSVGA,
    dstXGA,
    dstSXGA,
    dstUXGA,
    dstA6,
    dstA5,
    dstA4,
    dstB6,
    dstB5,
    dstB4,
    dstB6_JIS,
    dstB5_JIS,
    dstB4_JIS,
    dstF0,
    dstF2,
    dstF4,
    dstM0,
    dstM2,
    dstM4,
    dstP0,
    dstP2,
    dstP4,
    dstJP_POSTCARD,
    dstLETTER,
    dstLEGAL,
    dstL,
    dstCABINET,
    dst2L,
    dst6x8,
    dst8x10,
    dst10x12,
    dst11x14
};
constexpr int32_t kDocumentSizeTypeCount = 40;
constexpr int32_t kUserSizeCount = 5;
// The items of the type list: the forty types and the ten separators between their groups.
constexpr int32_t kDocumentSizeItemCount = 50;

// A size of the table: unit, resolution and the sides in that unit, the longer one first.
struct TDocumentSizePreset {
    TUnitType unit;
    int32_t dpi;
    float width;
    float height;
};

// The name the type list shows ("カスタム", "1" .. "5", "A4", "官製はがき", ...).
const char* documentSizeName(TDocumentSizeType t);
// The table's size of a type (custom and user types hold placeholders that are never loaded).
const TDocumentSizePreset& documentSizePreset(TDocumentSizeType t);
inline bool isFixedSizeType(int32_t t) {
    return t >= dstQVGA && t < kDocumentSizeTypeCount;
}
inline bool isUserSizeType(int32_t t) {
    return t >= dstUser1 && t <= dstUser5;
}
// The list item of a type: one more for every group that ends at or before it.
int32_t typeToItemIndex(TDocumentSizeType t);
// The type of a list item; -1 for a separator or an item outside the list.
int32_t itemIndexToType(int32_t item);

// A user size as the dialog uses it: a length unit (pixel for a stored unit that is none, or
// percent), a resolution of 72..600 and sides of 8 to 10000 pixels in that unit at it; a side
// that is not a number becomes the smallest.
TPaperSizeParam sanitizedUserSize(const TPaperSizeParam& stored);

// The size the clipboard offers: the sides (without sign) of the copied rectangle when the
// clipboard holds an image and the copied rectangle, else of the image; nothing when it holds
// no image the program can read (a damaged one, or one with a side above 10000).
std::optional<std::pair<int32_t, int32_t>> clipboardDocumentSize(platform::WindowId wnd);

// The places of the dialog's controls in its client area (OK and "キャンセル" of the dialog
// base sit at the right, 104 pixels in from the side).
struct TFormNewLayout {
    static constexpr sSize ClientSize{392, 256};
    static constexpr TRect LblFileName{8, 12, 80, 28};
    static constexpr TRect EdtFileName{84, 8, 280, 28};
    static constexpr TRect GrpImage{8, 40, 280, 200};
    // Inside GrpImage.
    static constexpr TRect LblType{8, 22, 64, 38};
    static constexpr TRect CmbType{64, 18, 264, 40};
    static constexpr TRect LblWidth{8, 52, 64, 68};
    static constexpr TRect EdtWidth{64, 48, 152, 70};
    static constexpr TRect CmbWidth{160, 48, 232, 70};
    static constexpr TRect LblHeight{8, 80, 64, 96};
    static constexpr TRect EdtHeight{64, 76, 152, 98};
    static constexpr TRect CmbHeight{160, 76, 232, 98};
    static constexpr TRect LblResolution{8, 108, 64, 124};
    static constexpr TRect EdtResolution{64, 104, 152, 126};
    static constexpr TRect LblResolutionUnit{160, 108, 264, 124};
    static constexpr TRect RadHorizontal{8, 132, 132, 152};
    static constexpr TRect RadVertical{136, 132, 264, 152};
    static constexpr TRect GrpBackground{8, 204, 280, 248};
    // Inside GrpBackground.
    static constexpr TRect RadWhite{8, 20, 132, 40};
    static constexpr TRect RadTransparent{136, 20, 264, 40};
    // The type list shows this many items when dropped down, the unit lists all four.
    static constexpr int32_t TypeDropDownCount = 16;
    static constexpr int32_t UnitDropDownCount = 4;
};

class CNewDocState {
  public:
    using TUserSizes = std::array<TPaperSizeParam, kUserSizeCount>;

    // The dialog as it opens: the user sizes (each sanitized), and then either the
    // clipboard's size in pixels with the custom type, or user size 1 loaded.
    CNewDocState(const TUserSizes& userSizes,
                 const std::optional<std::pair<int32_t, int32_t>>& clipboardSize);
    CNewDocState(const CNewDocState&) = delete;
    CNewDocState& operator=(const CNewDocState&) = delete;

    // ---- what the user does ----
    // An item of the type list chosen; a separator moves one item on in the direction of
    // travel.  The item shown afterwards.
    int32_t chooseItem(int32_t item);
    void setVertical(bool vertical);
    void setWidthUnit(TUnitType u);
    void setHeightUnit(TUnitType u);
    void setTransparent(bool transparent);
    // A typed text (the number managers' parsing; a text that is no number is refused with the
    // managers' warning and changes nothing).
    void typeWidth(const std::string& text) { FNumWidth.SetString(nullptr, text); }
    void typeHeight(const std::string& text) { FNumHeight.SetString(nullptr, text); }
    void typeResolution(const std::string& text) { FNumResolution.SetString(nullptr, text); }
    // The name with every character a file name cannot hold (\ / : * ? " < > |) dropped.
    static std::string filterName(const std::string& name);

    // ---- what the dialog shows ----
    int32_t selectedItem() const { return FTypeIndex; }
    // The selected type (a separator is never left selected).
    int32_t selectedType() const { return itemIndexToType(FTypeIndex); }
    bool vertical() const { return FVertical; }
    bool orientationEnabled() const { return FOrientationEnabled; }
    bool transparent() const { return FTransparent; }
    TUnitType widthUnit() const { return FWidthListUnit; }
    TUnitType heightUnit() const { return FHeightListUnit; }
    // The numbers in their edits: "%1.0f" for pixels, "%1.6g" for the other units, and
    // "%1.0f" for the resolution.
    std::string widthText() const;
    std::string heightText() const;
    std::string resolutionText() const;
    // "画像サイズ ( %d × %d px )".
    const std::string& imageCaption() const { return FCaption; }
    // An item's name ("" for a separator) and its size text, right-aligned in the list:
    // "%0.5g × %0.5g <unit>" of a user or fixed size, "" for custom and separators.
    static std::string itemName(int32_t item);
    std::string itemSizeText(int32_t item) const;

    TNumMngr& NumWidth() { return FNumWidth; }
    TNumMngr& NumHeight() { return FNumHeight; }
    TNumMngr& NumResolution() { return FNumResolution; }
    // The user sizes to write back to the settings (whether the dialog ends with OK or not).
    const TUserSizes& userSizes() const { return FUserSettings; }

    // The document OK makes, under the name: each side in whole pixels (x + 0.5 truncated)
    // within 1..10000, the resolution likewise within 72..600.
    TNewDocumentValue result(const std::string& name) const;

    // Called after every change the state made, for the window to show it again.
    void setOnChanged(std::function<void()> fn) { FOnChanged = std::move(fn); }

  private:
    enum class ESender : uint8_t {
        TypeList,
        Orientation,
        WidthUnit,
        HeightUnit,
        Width,
        Height,
        Resolution
    };
    void DocumentSizeChange(ESender Sender);
    // The size a user or fixed type loads: its record or its row of the table.
    TDocumentSizePreset sizeOf(int32_t type) const;
    void UpdateUserSettings();
    // The first fixed type whose size is the current one (portrait tested before landscape),
    // with portrait set for a portrait match; dstCustom when none is.
    int32_t FindDocumentSize(bool& portrait) const;
    bool sameLength(float value, TUnitType unit, float fmtLength,
                    const TDocumentSizePreset& fmt) const;
    float resolution() const { return FNumResolution.Value(); }
    void changed();

    TUserSizes FUserSettings{};
    TNumMngr FNumWidth;
    TNumMngr FNumHeight;
    TNumMngr FNumResolution;
    // The item the type list shows, whether the user chose it or a typed size matched it.
    int32_t FTypeIndex = 0;
    float FWidth = 512.0f;
    TUnitType FWidthUnitIndex = utpixel;
    float FHeight = 512.0f;
    TUnitType FHeightUnitIndex = utpixel;
    TUnitType FWidthListUnit = utpixel;
    TUnitType FHeightListUnit = utpixel;
    bool FVertical = false;
    bool FOrientationEnabled = false;
    bool FTransparent = false;
    bool FDocumentSizeChanging = false;
    std::string FCaption;
    std::function<void()> FOnChanged;
};

// The five user sizes kept in the settings (the first five size presets of the profile), and
// their writing back.
CNewDocState::TUserSizes userSizesOf(const CAppProfile& p);
void storeUserSizes(CAppProfile& p, const CNewDocState::TUserSizes& sizes);
