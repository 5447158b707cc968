#include "palette/toolgroups.h"

namespace {

// The first tool of each group; a group runs up to the first tool of the next.
constexpr TToolDetail kGroupFirst[kToolGroupCount] = {
    tdPencil5,       tdEraser5,  tdWaterColor5,     tdAirBrush5, tdBlur4,     tdBurn4,
    tdFillRectangle, tdSeedFill, tdSelectRectangle, tdMagicWand, tdLayerMove, tdFillText,
    tdTrim,          tdSpuit,    tdGrabberPosition, tdZoom,
};

}  // namespace

int32_t toolDetailGroup(TToolDetail td) {
    if (td >= kToolDetailCount) return -1;
    int32_t g = kToolGroupCount - 1;
    while (g > 0 && td < kGroupFirst[g]) --g;
    return g;
}

TToolDetail initialGroupTool(int32_t group) {
    return group >= 0 && group < kToolGroupCount ? kGroupFirst[group] : tdNone;
}

std::array<TToolDetail, kToolGroupCount> initialGroupTools() {
    std::array<TToolDetail, kToolGroupCount> tools{};
    for (int32_t g = 0; g < kToolGroupCount; ++g) tools[size_t(g)] = kGroupFirst[g];
    return tools;
}
