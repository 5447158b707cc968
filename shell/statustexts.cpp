/*
 * Works out what the status bar shows and where, keeping no state: the part widths and the part
 * under a point, the text of a figure, and the entries of the five pop-up menus. Hit testing takes
 * its rectangles from the same width function a layout uses. Fractional figures go through one
 * rounding helper, and the menus other than the zoom menu through one builder that sets the check
 * mark by index.
 */
#include "shell/statustexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {

// The 0 stands at stiHint, whose width statusPartWidths works out; the other six add up to 480.
constexpr int32_t kFixedWidths[kStatusPartCount] = {64, 64, 128, 0, 32, 80, 112};

// v with places decimals (1 or 2), rounded half away from zero (6.25 gives "6.3", as the
// zoom menu's "6.3%"), never "-0.0".
std::string decimals(double v, int places) {
    const double scale = places == 1 ? 10.0 : 100.0;
    // Rounded before printing, since printf commonly settles the exact tie of 6.25 to even, "6.2".
    // Here 6.25 x 10 = 62.5 becomes 63 and prints as "6.3".
    double r = std::round(v * scale);
    if (r == 0) r = 0;  // -0 made +0
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", places, r / scale);
    return n > 0 && n < int(sizeof buf) ? std::string(buf, size_t(n)) : std::string();
}

std::vector<SStatusMenuItem> items(std::initializer_list<const char*> captions, bool enabled,
                                   int32_t checked) {
    std::vector<SStatusMenuItem> out;
    int32_t i = 0;
    for (const char* c : captions) out.push_back(SStatusMenuItem{c, enabled, i++ == checked});
    return out;
}

}  // namespace

const SStatusZoomRatio kStatusZoomRatios[kStatusZoomCount] = {
    {1, 16, "6.3%"},  {1, 12, "8.3%"},  {1, 8, "12.5%"}, {1, 6, "16.7%"}, {1, 4, "25%"},
    {1, 3, "33.3%"},  {1, 2, "50%"},    {2, 3, "66.6%"}, {1, 1, "100%"},  {3, 2, "150%"},
    {2, 1, "200%"},   {3, 1, "300%"},   {4, 1, "400%"},  {6, 1, "600%"},  {8, 1, "800%"},
    {12, 1, "1200%"}, {16, 1, "1600%"},
};

SStatusPartStyle statusPartStyle(int32_t part) {
    switch (part) {
        case stiZoom:
        case stiRot:
            return SStatusPartStyle{true, sbRaised};
        case stiHint:
            return SStatusPartStyle{false, sbNone};
        default:
            return SStatusPartStyle{true, sbSunken};
    }
}

std::array<int32_t, kStatusPartCount> statusPartWidths(int32_t barWidth) {
    std::array<int32_t, kStatusPartCount> w{};
    int32_t fixed = 0;
    for (int32_t i = 0; i < kStatusPartCount; ++i) {
        w[size_t(i)] = kFixedWidths[i];
        fixed += kFixedWidths[i];
    }
    // The table gives this part 0, so fixed leaves it out: a bar 1000 wide gives 520 here, one 400
    // wide gives 0 and the last parts run past its right edge.
    w[stiHint] = std::max(barWidth - fixed, 0);
    return w;
}

uint8_t findStatusPart(sSize bar, sPos pt, TRect* rect) {
    if (pt.Y < 0 || pt.Y >= bar.y) return kNoStatusPart;
    const std::array<int32_t, kStatusPartCount> w = statusPartWidths(bar.x);
    int32_t left = 0;
    for (int32_t i = 0; i < kStatusPartCount; ++i) {
        const int32_t right = left + w[size_t(i)];
        // A border column belongs to the part on its right: X 64 is stiRot, not stiZoom. A hint
        // part of width 0 can never match.
        if (pt.X >= left && pt.X < right) {
            if (rect != nullptr) *rect = TRect{left, 0, right, bar.y};
            return uint8_t(i);
        }
        left = right;
    }
    return kNoStatusPart;
}

// ---- the texts ----

std::string statusZoomText(float percent) {
    return decimals(double(percent), 1) + " %";
}

std::string statusRotText(float degree) {
    return decimals(-double(degree), 1) + " °";
}

std::string statusResoText(int32_t width, int32_t height) {
    return std::to_string(width) + " × " + std::to_string(height) + " px";
}

std::string statusMemoryText(TStatusType kind, uint64_t bytes) {
    const char* label = kind == stLayer ? "レイヤ" : kind == stUndo ? "アンドゥ" : "使用メモリ";
    const std::string head = std::string(label) + " : ";
    // The limits are exclusive, so exactly 1073741824 bytes shows as "1024.00 MB" and 1048576 as
    // "1024.00 KB".
    if (bytes > 1073741824u) return head + decimals(double(bytes) / 1073741824.0, 2) + " GB";
    if (bytes > 1048576u) return head + decimals(double(bytes) / 1048576.0, 2) + " MB";
    if (bytes <= 1024u) return head + std::to_string(bytes) + " Bytes";
    return head + decimals(double(bytes) / 1024.0, 2) + " KB";
}

const char* statusTabletEnabledText(bool on) {
    return on ? "On" : "Off";
}

std::string statusTabletTypeText(int32_t type) {
    // Widened first, so that adding 1 to the largest int32 cannot overflow.
    return "タブレット " + std::to_string(int64_t(type) + 1);
}

const char* statusTabletModeText(bool drawToolMode) {
    return drawToolMode ? "タブレット座標" : "OS 座標";
}

// ---- the pop-up menus ----

std::vector<SStatusMenuItem> zoomMenuItems(bool enabled, float zoom) {
    std::vector<SStatusMenuItem> out;
    for (const SStatusZoomRatio& r : kStatusZoomRatios) {
        const double ratio = double(r.numerator) / double(r.denominator);
        // zoom is a factor here (1.0 is 100%), not the percent statusZoomText takes. A float
        // cannot hold 1/3 exactly, hence the tolerance; the closest ratios, 1/16 and 1/12, lie
        // about 0.02 apart, so at most one entry is checked.
        out.push_back(
            SStatusMenuItem{r.caption, enabled, std::fabs(double(zoom) - ratio) <= 0.0001});
    }
    return out;
}

float rotateMenuAngle(int32_t index) {
    return -90.0f * float(index);
}

std::vector<SStatusMenuItem> rotateMenuItems(bool enabled, float viewDegree) {
    int32_t checked = -1;
    for (int32_t i = 0; i < 4; ++i) {
        // The comparison is exact: 90 or -45 checks nothing. Entry 0 compares with -0.0, which
        // equals 0.
        if (viewDegree == rotateMenuAngle(i)) checked = i;
    }
    return items({"0°", "90°", "180°", "270°"}, enabled, checked);
}

std::vector<SStatusMenuItem> resoMenuItems(bool enabled, TStatusType current) {
    // The captions must stay in the order of TStatusType, since the enum value is the index of the
    // check mark.
    return items({"画像サイズ", "全使用メモリ", "レイヤ使用メモリ", "アンドゥ使用メモリ"}, enabled,
                 int32_t(current));
}

std::vector<SStatusMenuItem> tabletTypeMenuItems(bool enabled, int32_t type) {
    return items({"タブレット 1 ( ワコム )", "タブレット 2 ( その他 )"}, enabled, type);
}

std::vector<SStatusMenuItem> tabletModeMenuItems(bool enabled, bool drawToolMode) {
    return items({"OS 座標モード", "タブレット座標モード( 精細 )"}, enabled, drawToolMode ? 1 : 0);
}
