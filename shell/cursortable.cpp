/*
 * Translates between cursor slots and resource names through one table, in which a name's position
 * plus the first slot is its slot number.
 */
#include "shell/cursortable.h"

#include <array>

namespace {

// The order is the numbering: CR_TRANSFORMRECT at index 34 is slot 5 + 34 = 39. An entry put in or
// taken out moves the slots of the names after it, and the size follows from the first and last
// slot.
constexpr std::array<std::string_view, kLastCursorSlot - kFirstCursorSlot + 1> kNames = {
    "CR_SELECT",
    "CR_SELECTPLUS",
    "CR_SELECTMINUS",
    "CR_SELECTAND",
    "CR_DRAG",
    "CR_COPY",
    "CR_DELETE",
    "CR_PENCIL",
    "CR_ERASER",
    "CR_BRUSH",
    "CR_AIRBRUSH",
    "CR_BLUR",
    "CR_FINGERTIP",
    "CR_SPREAD",
    "CR_BURN",
    "CR_DODGE",
    "CR_BUCKET",
    "CR_MAGICWAND",
    "CR_MAGICWANDPLUS",
    "CR_MAGICWANDMINUS",
    "CR_MAGICWANDAND",
    "CR_MOVE",
    "CR_TEXT",
    "CR_SPUIT",
    "CR_SPUITPLUS",
    "CR_SPUITMINUS",
    "CR_GRABBER",
    "CR_ZOOMIN",
    "CR_ZOOMOUT",
    "CR_DETAIL",
    "CR_DETAILPLUS",
    "CR_DETAILMINUS",
    "CR_DETAILAND",
    "",
    "CR_TRANSFORMRECT",
    "CR_TRANSFORMSCALE0",
    "CR_TRANSFORMSCALE45",
    "CR_TRANSFORMSCALE90",
    "CR_TRANSFORMSCALE135",
    "CR_TRANSFORMROT0",
    "CR_TRANSFORMROT45",
    "CR_TRANSFORMROT90",
    "CR_TRANSFORMROT135",
    "CR_TRANSFORMROT180",
    "CR_TRANSFORMROT225",
    "CR_TRANSFORMROT270",
    "CR_TRANSFORMROT315",
    "CR_TRANSFORMANCHOR",
    "CR_TRANSFORMCTRL",
};

}  // namespace

std::string_view cursorName(int32_t slot) {
    if (slot < kFirstCursorSlot || slot > kLastCursorSlot) return {};
    return kNames[size_t(slot - kFirstCursorSlot)];
}

int32_t cursorSlot(std::string_view name) {
    // Answered before the search, so an empty name can match no entry.
    if (name.empty()) return -1;
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return kFirstCursorSlot + int32_t(i);
    return -1;
}
