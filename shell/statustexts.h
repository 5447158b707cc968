#pragma once

// The main window's status bar without its widget: the seven parts with their widths, the
// texts each part shows, which part lies under a point, and the entries of the five pop-up
// menus with their enabling and check marks.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/records.h"

// The parts, by index.
enum eStatusItem : uint8_t {
    stiZoom = 0,
    stiRot = 1,
    stiReso = 2,
    stiHint = 3,
    stiTabletEnabled = 4,
    stiTabletType = 5,
    stiTabletMode = 6,
};
inline constexpr int32_t kStatusPartCount = 7;
// findStatusPart's answer for a point on no part.
inline constexpr uint8_t kNoStatusPart = 255;

// What the size part shows: the document's size, or the memory it uses in all, in its layers
// or in its undo records.
enum TStatusType : uint8_t { stSize, stAll, stLayer, stUndo };

// How a part is drawn: its text centred or from the left, a raised, sunken or no bevel.
enum EStatusBevel : uint8_t { sbSunken, sbRaised, sbNone };
struct SStatusPartStyle {
    bool centred = true;
    EStatusBevel bevel = sbSunken;
};
SStatusPartStyle statusPartStyle(int32_t part);

// The widths of the parts for a bar barWidth pixels wide: 64, 64, 128, the hint part the rest
// (barWidth - 480, none when the bar is narrower), 32, 80 and 112.
std::array<int32_t, kStatusPartCount> statusPartWidths(int32_t barWidth);

// The part under point pt of a bar of that size: the parts are laid from the left edge, each
// as wide as its width and as high as the bar, and the first whose rectangle holds the point
// (right column and bottom row excluded) is the answer, its rectangle in rect when not
// nullptr; kNoStatusPart when none holds it.
uint8_t findStatusPart(sSize bar, sPos pt, TRect* rect);

// ---- the texts ----
// The decimals of these texts are rounded half away from zero (6.25 shows as "6.3"), and a
// value that rounds to 0 shows as "0.0", never "-0.0".
// "%.1f %%" of the zoom in percent.
std::string statusZoomText(float percent);
// "%.1f %s" of the negated view angle and "°".
std::string statusRotText(float degree);
// "%d %s %d px" of the width, "×" and the height.
std::string statusResoText(int32_t width, int32_t height);
// The label of a memory figure, "使用メモリ", "レイヤ" or "アンドゥ" (kind stAll, stLayer,
// stUndo), then " : " and the bytes: "%.2f GB" above 1073741824 bytes, "%.2f MB" above
// 1048576, "%d Bytes" at most 1024, "%.2f KB" between.
std::string statusMemoryText(TStatusType kind, uint64_t bytes);
// "On" or "Off".
const char* statusTabletEnabledText(bool on);
// "タブレット %d" of the tablet type plus 1.
std::string statusTabletTypeText(int32_t type);
// "タブレット座標" in tablet coordinates (DrawToolMode), else "OS 座標".
const char* statusTabletModeText(bool drawToolMode);

// ---- the pop-up menus ----
struct SStatusMenuItem {
    std::string caption;
    bool enabled = false;
    bool checked = false;
};

// The zoom menu's ratios, numerator to denominator, with their captions, from "6.3%" 1:16 to
// "1600%" 16:1; the ninth ("100%") resets the zoom.
struct SStatusZoomRatio {
    int32_t numerator;
    int32_t denominator;
    const char* caption;
};
inline constexpr int32_t kStatusZoomCount = 17;
inline constexpr int32_t kStatusZoomResetIndex = 8;
extern const SStatusZoomRatio kStatusZoomRatios[kStatusZoomCount];

// Every entry enabled when enabled; an entry checked when zoom lies within 0.0001 of its
// ratio.
std::vector<SStatusMenuItem> zoomMenuItems(bool enabled, float zoom);
// "0°", "90°", "180°", "270°": enabled when enabled, checked when the view angle equals the
// angle negated (0, -90, -180, -270); rotateMenuAngle gives that negated angle.
std::vector<SStatusMenuItem> rotateMenuItems(bool enabled, float viewDegree);
float rotateMenuAngle(int32_t index);
// "画像サイズ", "全使用メモリ", "レイヤ使用メモリ", "アンドゥ使用メモリ" for stSize, stAll,
// stLayer, stUndo: enabled when enabled, the current kind checked.
std::vector<SStatusMenuItem> resoMenuItems(bool enabled, TStatusType current);
// "タブレット 1 ( ワコム )" (type 0) and "タブレット 2 ( その他 )" (type 1).
std::vector<SStatusMenuItem> tabletTypeMenuItems(bool enabled, int32_t type);
// "OS 座標モード" (screen coordinates) and "タブレット座標モード( 精細 )" (tablet
// coordinates).
std::vector<SStatusMenuItem> tabletModeMenuItems(bool enabled, bool drawToolMode);
