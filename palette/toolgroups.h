#pragma once

// The tool groups of the palette: one per tool button, sixteen in all, each remembering the
// tool last chosen in it.

#include <array>
#include <cstdint>

#include "foundation/toolkinds.h"

inline constexpr int32_t kToolGroupCount = 16;
// The groups that matter outside the palette.
inline constexpr int32_t kPencilGroup = 0;
inline constexpr int32_t kEraserGroup = 1;

// The group of a tool: pencils 0, erasers 1, watercolours 2, air brushes 3, blur and finger
// tip 4, burn and dodge 5, figure fills 6, fill and gradient 7, selections 8, magic wand 9,
// layer moves 10, text 11, trim 12, colour picker 13, hand 14, zoom 15; -1 outside the
// enumeration.
int32_t toolDetailGroup(TToolDetail td);
// The tool a group remembers before any is chosen (the first of the group); tdNone outside
// 0..15.
TToolDetail initialGroupTool(int32_t group);
// The remembered tools of all groups before any is chosen.
std::array<TToolDetail, kToolGroupCount> initialGroupTools();
