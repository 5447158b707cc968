/*
 * Keeps the size, resolution, units, orientation and list entry of a new document in step with
 * each other. A change of one of them goes to DocumentSizeChange, which loads a preset or takes
 * the edited value, renews the allowed ranges, looks for a matching preset and notifies the
 * listener. FWidth and FHeight with their unit indexes hold the sides as last given, while the
 * number managers hold what is shown. FDocumentSizeChanging keeps the updates made on the way from
 * starting the whole process again.
 */
#include "shell/newdocstate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "docio/clipformats.h"
#include "ui/numformat.h"

namespace {

// Indexed by document size type, in the same order as kNames. A row holds unit, dpi, width and
// height. The fixed sizes have their longer side first, which the portrait swap and the search for
// a preset rely on.
constexpr TDocumentSizePreset kPresets[kDocumentSizeTypeCount] = {
    {utpixel, 72, 512, 512},  // custom: never loaded
    {utpixel, 72, 640, 480},  // user sizes: loaded from their records
    {utpixel, 72, 640, 480},   {utpixel, 72, 640, 480},  {utpixel, 72, 640, 480},
    {utpixel, 72, 640, 480},   {utpixel, 72, 320, 240},  {utpixel, 72, 640, 480},
    {utpixel, 72, 800, 600},   {utpixel, 72, 1024, 768}, {utpixel, 72, 1280, 1024},
    {utpixel, 72, 1600, 1200}, {utmm, 150, 148, 105},    {utmm, 150, 210, 148},
    {utmm, 150, 297, 210},     {utmm, 150, 176, 125},    {utmm, 150, 250, 176},
    {utmm, 150, 353, 250},     {utmm, 150, 182, 128},    {utmm, 150, 257, 182},
    {utmm, 150, 364, 257},     {utmm, 150, 180, 140},    {utmm, 150, 240, 190},
    {utmm, 150, 333, 242},     {utmm, 150, 180, 120},    {utmm, 150, 240, 160},
    {utmm, 150, 333, 220},     {utmm, 150, 180, 100},    {utmm, 150, 240, 140},
    {utmm, 150, 333, 190},     {utmm, 150, 148, 100},    {utinch, 150, 11, 8.5f},
    {utinch, 150, 14, 8.5f},   {utmm, 150, 127, 89},     {utmm, 150, 165, 120},
    {utmm, 150, 178, 127},     {utinch, 150, 8, 6},      {utinch, 150, 10, 8},
    {utinch, 150, 12, 10},     {utinch, 150, 14, 11},
};

const char* const kNames[kDocumentSizeTypeCount] = {
    "カスタム",
    "1",
    "2",
    "3",
    "4",
    "5",
    "QVGA",
    "VGA",
    "SVGA",
    "XGA",
    "SXGA",
    "UXGA",
    "A6",
    "A5",
    "A4",
    "B6",
    "B5",
    "B4",
    "B6 JIS",
    "B5 JIS",
    "B4 JIS",
    "F0",
    "F2",
    "F4",
    "M0",
    "M2",
    "M4",
    "P0",
    "P2",
    "P4",
    "官製はがき",
    "レターサイズ",
    "リーガルサイズ",
    "L判",
    "キャビネ",
    "2L判",
    "八切り",
    "六切り",
    "四切り",
    "大四切り",
};

// The type after the last of each group but the last: custom, the user sizes, the screens,
// A, B, B JIS, F, M, P and postcard to legal end there; L to 11 x 14 end the list.
constexpr int32_t kGroupEnds[] = {1, 6, 12, 15, 18, 21, 24, 27, 30, 33};
// The separator items between the groups.
constexpr int32_t kSeparatorItems[] = {1, 7, 14, 18, 22, 26, 30, 34, 38, 42};

constexpr const char* kFmtImageCaption = "画像サイズ ( %d × %d px )";
constexpr const char* kTimes = "×";
// These are the characters Windows does not allow in a file name.
constexpr const char* kNameRefused = "\\/:*?\"<>|";

// The range [lo, hi] put on m with its value limited to it.
void setRange(TNumMngr& m, float lo, float hi) {
    // SetValues notifies even for an unchanged value, so this is called only while
    // FDocumentSizeChanging is set.
    m.SetValues(nullptr, m.Value(), lo, hi);
}

float limitedTo(float v, float lo, float hi) {
    if (!(v >= lo)) return lo;  // NaN too
    return v > hi ? hi : v;
}

std::string sideText(TUnitType u, float v) {
    // Pixels are shown as whole numbers, other units with up to six significant digits, so 8.5
    // inches stays 8.5.
    return formatNumber(u == utpixel ? "%1.0f" : "%1.6g", v);
}

}  // namespace

const char* documentSizeName(TDocumentSizeType t) {
    return t < kDocumentSizeTypeCount ? kNames[t] : "";
}

const TDocumentSizePreset& documentSizePreset(TDocumentSizeType t) {
    // A type past the end falls back to the custom row, so the reference is valid for it too.
    return kPresets[t < kDocumentSizeTypeCount ? t : 0];
}

// Adds one separator for each group that ends at or before the type. Type 6, the first screen
// size, has the ends 1 and 6 behind it and becomes item 8.
int32_t typeToItemIndex(TDocumentSizeType t) {
    int32_t item = t;
    for (int32_t end : kGroupEnds)
        if (end <= t) ++item;
    return item;
}

// The reverse of typeToItemIndex: item 8 has the separators 1 and 7 before it and gives type 6. A
// separator or an item outside the list gives -1.
int32_t itemIndexToType(int32_t item) {
    if (item < 0 || item >= kDocumentSizeItemCount) return -1;
    int32_t before = 0;
    for (int32_t sep : kSeparatorItems) {
        if (sep == item) return -1;
        if (sep < item) ++before;
    }
    return item - before;
}

TPaperSizeParam sanitizedUserSize(const TPaperSizeParam& stored) {
    TPaperSizeParam s = stored;
    TUnitType u = unitTypeOf(stored.unit);
    // A new document has no earlier size that a percentage could refer to, so the number is read
    // as pixels.
    if (u == utpercent) u = utpixel;
    s.unit = u;
    // The resolution is limited before the sides, because their range in inches or millimeters
    // depends on it.
    s.dpi = std::clamp(stored.dpi, int32_t(kUnitResolutionMin), int32_t(kUnitResolutionMax));
    float lo = 0;
    float hi = 0;
    getPixelRangeInUnit(lo, hi, u, float(s.dpi));
    s.w = limitedTo(stored.w, lo, hi);
    s.h = limitedTo(stored.h, lo, hi);
    return s;
}

std::optional<std::pair<int32_t, int32_t>> clipboardDocumentSize(platform::WindowId wnd) {
    int32_t w = 0;
    int32_t h = 0;
    int32_t bits = 0;
    if (!getClipboardDibInfo(wnd, w, h, bits)) return std::nullopt;
    sBox box;
    // A clip box, when there is one, takes the place of the whole image's size.
    if (getClipBox(wnd, box)) {
        // The sides without sign, kept in the int32 range.
        const auto side = [](int32_t v) {
            // Widened to 64 bits first, since -2147483648 has no positive int32_t value; it ends
            // as 2147483647.
            return int32_t(std::min<int64_t>(std::llabs(int64_t(v)), INT32_MAX));
        };
        w = side(box.w);
        h = side(box.h);
    }
    return std::make_pair(w, h);
}

CNewDocState::CNewDocState(const TUserSizes& userSizes,
                           const std::optional<std::pair<int32_t, int32_t>>& clipboardSize) {
    for (size_t i = 0; i < FUserSettings.size(); ++i)
        FUserSettings[i] = sanitizedUserSize(userSizes[i]);
    // What the edits show is the pair of each side from the start: 512 pixels at 72 dpi.
    FNumWidth.SetValues(nullptr, FWidth, kUnitPixelMin, kUnitPixelMax);
    FNumHeight.SetValues(nullptr, FHeight, kUnitPixelMin, kUnitPixelMax);
    FNumResolution.SetValues(nullptr, kUnitResolutionDefault, kUnitResolutionMin,
                             kUnitResolutionMax);
    // The handlers are set only after the first values, so those do not run DocumentSizeChange on
    // a half-built state. They capture this and are therefore bound to this object's address.
    FNumWidth.setOnChange([this](TNumMngr&) { DocumentSizeChange(ESender::Width); });
    FNumHeight.setOnChange([this](TNumMngr&) { DocumentSizeChange(ESender::Height); });
    FNumResolution.setOnChange([this](TNumMngr&) { DocumentSizeChange(ESender::Resolution); });
    if (clipboardSize) {
        // Each notifies even when the value is the one held, so the caption is made.
        FNumWidth.SetValues(nullptr, float(clipboardSize->first), kUnitPixelMin, kUnitPixelMax);
        FNumHeight.SetValues(nullptr, float(clipboardSize->second), kUnitPixelMin, kUnitPixelMax);
    } else {
        // Without a clipboard size the first user size is loaded, in the same way as if it had
        // been picked from the list.
        FTypeIndex = typeToItemIndex(dstUser1);
        DocumentSizeChange(ESender::TypeList);
    }
}

// Returns the item that is really selected, which the list should then show. A separator is
// stepped over in the direction of the move: from item 6 to separator 7 leads to 8, and from 8 to
// 7 leads to 6. The selected item or one outside the list changes nothing.
int32_t CNewDocState::chooseItem(int32_t item) {
    if (item < 0 || item >= kDocumentSizeItemCount || item == FTypeIndex) return FTypeIndex;
    // Separators lie strictly inside the list, so one item on is always a type.
    if (itemIndexToType(item) < 0) item += item < FTypeIndex ? -1 : 1;
    FTypeIndex = item;
    DocumentSizeChange(ESender::TypeList);
    return FTypeIndex;
}

void CNewDocState::setVertical(bool vertical) {
    if (vertical == FVertical) return;
    FVertical = vertical;
    DocumentSizeChange(ESender::Orientation);
}

void CNewDocState::setWidthUnit(TUnitType u) {
    // Units after utmm are refused, so a side cannot be given in percent.
    if (u == FWidthListUnit || u > utmm) return;
    FWidthListUnit = u;
    DocumentSizeChange(ESender::WidthUnit);
}

void CNewDocState::setHeightUnit(TUnitType u) {
    if (u == FHeightListUnit || u > utmm) return;
    FHeightListUnit = u;
    DocumentSizeChange(ESender::HeightUnit);
}

void CNewDocState::setTransparent(bool transparent) {
    FTransparent = transparent;
    // Transparency has no effect on the size, so only the selected user size's record and the
    // listener need to hear of it.
    UpdateUserSettings();
    changed();
}

std::string CNewDocState::filterName(const std::string& name) {
    std::string out;
    // Works byte by byte. In UTF-8 this cannot split a character, because the refused ones are
    // ASCII and the bytes of a longer character are not.
    for (char c : name)
        if (std::string_view(kNameRefused).find(c) == std::string_view::npos) out += c;
    return out;
}

std::string CNewDocState::widthText() const {
    return sideText(FWidthListUnit, FNumWidth.Value());
}

std::string CNewDocState::heightText() const {
    return sideText(FHeightListUnit, FNumHeight.Value());
}

std::string CNewDocState::resolutionText() const {
    return formatNumber("%1.0f", FNumResolution.Value());
}

std::string CNewDocState::itemName(int32_t item) {
    const int32_t t = itemIndexToType(item);
    return t < 0 ? std::string() : std::string(kNames[t]);
}

std::string CNewDocState::itemSizeText(int32_t item) const {
    const int32_t t = itemIndexToType(item);
    // Separators and the custom entry have no size of their own to show.
    if (t <= dstCustom) return {};
    const TDocumentSizePreset r = sizeOf(t);
    return formatNumber("%1.5g", r.width) + " " + kTimes + " " + formatNumber("%1.5g", r.height) +
           " " + unitShortName(r.unit);
}

// The type is used as an index without a check, so callers turn negative ones away first.
TDocumentSizePreset CNewDocState::sizeOf(int32_t type) const {
    if (!isUserSizeType(type)) return kPresets[type];
    const TPaperSizeParam& r = FUserSettings[size_t(type - dstUser1)];
    return {unitTypeOf(r.unit), r.dpi, r.w, r.h};
}

TNewDocumentValue CNewDocState::result(const std::string& name) const {
    TNewDocumentValue v;
    v.Name = name;
    const float res = resolution();
    // Worked from the sides as given, not from the rounded text in the edits, and kept within 1 to
    // 10000 pixels even if the conversion leaves that range.
    v.Width = std::clamp(unitToWholePixels(FWidthUnitIndex, FWidth, res), 1, 10000);
    v.Height = std::clamp(unitToWholePixels(FHeightUnitIndex, FHeight, res), 1, 10000);
    v.DPI = std::clamp(truncHalfUp(res), int32_t(kUnitResolutionMin), int32_t(kUnitResolutionMax));
    v.Transparent = FTransparent;
    return v;
}

void CNewDocState::DocumentSizeChange(ESender Sender) {
    // The number managers notify when they are set below, and those calls end here.
    if (FDocumentSizeChanging) return;
    const int32_t type = selectedType();
    if (type < 0) return;
    FDocumentSizeChanging = true;
    const bool fixed = isFixedSizeType(type);
    float lo = 0;
    float hi = 0;
    if (Sender == ESender::TypeList || Sender == ESender::Orientation) {
        // Picking custom keeps the present sides and resolution. This early return has to clear
        // the flag itself, or later changes would be ignored.
        if (type == dstCustom) {
            FOrientationEnabled = false;
            FDocumentSizeChanging = false;
            changed();
            return;
        }
        if (isUserSizeType(type)) FTransparent = FUserSettings[size_t(type - dstUser1)].transparent;
        const TDocumentSizePreset r = sizeOf(type);
        const TUnitType unit = r.unit;
        const int32_t dpi = r.dpi;
        float w = r.width;
        float h = r.height;
        // A loaded size sets the shown unit and the unit of the given value together, so both
        // sides start without a pending conversion.
        FWidthListUnit = FHeightListUnit = FWidthUnitIndex = FHeightUnitIndex = unit;
        getPixelRangeInUnit(lo, hi, unit, float(dpi));
        // Only fixed sizes turn: A4 in portrait becomes 210 by 297. A user size keeps its sides as
        // they were stored.
        if (fixed && FVertical) std::swap(w, h);
        FNumWidth.SetValues(nullptr, w, lo, hi);
        FNumHeight.SetValues(nullptr, h, lo, hi);
        // Read back from the managers, because the range may have limited the preset's value.
        FWidth = FNumWidth.Value();
        FHeight = FNumHeight.Value();
        // The whole range first: the one the last size left may not hold the record's.
        FNumResolution.SetValues(nullptr, float(dpi), kUnitResolutionMin, kUnitResolutionMax);
    } else {
        // The side ranges follow from the resolution and the shown unit, so they are renewed
        // before the switch below reads or converts a value.
        getPixelRangeInUnit(lo, hi, FWidthListUnit, resolution());
        setRange(FNumWidth, lo, hi);
        getPixelRangeInUnit(lo, hi, FHeightListUnit, resolution());
        setRange(FNumHeight, lo, hi);
    }
    switch (Sender) {
        case ESender::Resolution:
            // At a new resolution the numbers shown stay and become the given ones. Sides in
            // pixels keep their pixels, while sides in inches or millimeters get a new pixel
            // count.
            FWidth = FNumWidth.Value();
            FWidthUnitIndex = FWidthListUnit;
            FHeight = FNumHeight.Value();
            FHeightUnitIndex = FHeightListUnit;
            break;
        case ESender::Width:
            FWidth = FNumWidth.Value();
            FWidthUnitIndex = FWidthListUnit;
            break;
        case ESender::Height:
            FHeight = FNumHeight.Value();
            FHeightUnitIndex = FHeightListUnit;
            break;
        case ESender::WidthUnit:
            // Converted from the given side, which itself stays as it was, so switching units does
            // not pile up rounding. At 72 dpi, 512 pixels show as 7.11111 inches, and going back
            // shows 512 again.
            FNumWidth.setValue(convUnit(FWidthUnitIndex, FWidthListUnit, FWidth, resolution()));
            break;
        case ESender::HeightUnit:
            FNumHeight.setValue(convUnit(FHeightUnitIndex, FHeightListUnit, FHeight, resolution()));
            break;
        default:
            break;
    }
    // The resolutions that keep the longer side within 8..10000 pixels, worked from the sides
    // the user gave (each in its own unit), which are up to date here whatever changed.
    const float inches = std::max(convUnit(FWidthUnitIndex, utinch, FWidth, resolution()),
                                  convUnit(FHeightUnitIndex, utinch, FHeight, resolution()));
    getResolutionRange(lo, hi, inches);
    setRange(FNumResolution, lo, hi);
    // A choice from the list stands as made, and edits under a user size belong to its record, so
    // neither is replaced by a matching preset.
    if (Sender != ESender::TypeList && !isUserSizeType(type)) {
        bool portrait = false;
        const int32_t found = FindDocumentSize(portrait);
        const int32_t item = typeToItemIndex(TDocumentSizeType(found));
        if (item != FTypeIndex) {
            FTypeIndex = item;
            // The orientation follows a newly found preset but keeps its last value when the size
            // turns custom. It is set directly, since the setter's notification would be stopped
            // by the flag.
            if (found != dstCustom) FVertical = portrait;
        }
    }
    // The type is asked for again, because the search may just have moved the selection.
    FOrientationEnabled = isFixedSizeType(selectedType());
    const float res = resolution();
    char buf[128];
    std::snprintf(buf, sizeof buf, kFmtImageCaption,
                  int(unitToWholePixels(FWidthUnitIndex, FWidth, res)),
                  int(unitToWholePixels(FHeightUnitIndex, FHeight, res)));
    FCaption = buf;
    UpdateUserSettings();
    // Cleared before the listener is told, so that a change the listener makes in turn takes
    // effect.
    FDocumentSizeChanging = false;
    changed();
}

bool CNewDocState::sameLength(float value, TUnitType unit, float fmtLength,
                              const TDocumentSizePreset& fmt) const {
    const int32_t want = unitToWholePixels(fmt.unit, fmtLength, float(fmt.dpi));
    // A pixel preset is compared by the document's real pixels. For the others both lengths become
    // pixels at the preset's own dpi, so the document's resolution does not matter: 11 inches at
    // 300 dpi still compares as 1650, like the preset's 11 at 150.
    if (fmt.unit == utpixel) return unitToWholePixels(unit, value, resolution()) == want;
    const float inFmtUnit = convUnit(unit, fmt.unit, value, resolution());
    return unitToWholePixels(fmt.unit, inFmtUnit, float(fmt.dpi)) == want;
}

// The search starts after the user sizes, and the first match wins. Portrait is tried with the
// sides crossed, so 768 by 1024 finds the 1024 by 768 preset and sets portrait to true. Without a
// match portrait keeps the caller's value.
int32_t CNewDocState::FindDocumentSize(bool& portrait) const {
    for (int32_t t = dstQVGA; t < kDocumentSizeTypeCount; ++t) {
        const TDocumentSizePreset& p = kPresets[t];
        if (sameLength(FHeight, FHeightUnitIndex, p.width, p) &&
            sameLength(FWidth, FWidthUnitIndex, p.height, p)) {
            portrait = true;
            return t;
        }
        if (sameLength(FWidth, FWidthUnitIndex, p.width, p) &&
            sameLength(FHeight, FHeightUnitIndex, p.height, p)) {
            portrait = false;
            return t;
        }
    }
    return dstCustom;
}

void CNewDocState::UpdateUserSettings() {
    const int32_t type = selectedType();
    if (!isUserSizeType(type)) return;
    TPaperSizeParam& r = FUserSettings[size_t(type - dstUser1)];
    const float res = resolution();
    // A record has one unit for both sides, so the height is converted to the width's shown unit
    // even when its own list shows another.
    r.unit = FWidthListUnit;
    r.dpi = truncHalfUp(res);
    r.w = convUnit(FWidthUnitIndex, FWidthListUnit, FWidth, res);
    r.h = convUnit(FHeightUnitIndex, FWidthListUnit, FHeight, res);
    r.transparent = FTransparent;
}

void CNewDocState::changed() {
    if (FOnChanged) FOnChanged();
}

// Copies the records as stored; the constructor of CNewDocState brings them into range.
CNewDocState::TUserSizes userSizesOf(const CAppProfile& p) {
    CNewDocState::TUserSizes s{};
    for (size_t i = 0; i < s.size(); ++i) s[i] = p.paperSizeTbl[i];
    return s;
}

// Writes back all user sizes, including those that were only corrected on loading.
void storeUserSizes(CAppProfile& p, const CNewDocState::TUserSizes& sizes) {
    for (size_t i = 0; i < sizes.size(); ++i) p.paperSizeTbl[i] = sizes[i];
}
