/*
 * Checks the table that links cursor slots and CR_ names, in both directions. The first test
 * probes the ends of the two runs of names and the empty slots around them. The second walks the
 * whole slot range.
 */
#include "shell/cursortable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(CursorTable, TheSlotsRunFromFiveWithThirtyEightEmpty) {
    struct Case {
        int32_t slot;
        const char* name;
    };
    // 5 + 32 = 37 is the 33rd name; 38 stays empty; 39 + 14 = 53 is the 15th after it.
    const Case cases[] = {{5, "CR_SELECT"},
                          {12, "CR_PENCIL"},
                          {37, "CR_DETAILAND"},
                          {38, ""},
                          {39, "CR_TRANSFORMRECT"},
                          {53, "CR_TRANSFORMCTRL"},
                          {4, ""},
                          {54, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(cursorName(c.slot), c.name) << c.slot;
        // The empty name has no way back: cursorSlot("") is -1, not 38.
        if (*c.name != 0) {
            EXPECT_EQ(cursorSlot(c.name), c.slot);
        }
    }
    EXPECT_EQ(cursorSlot(""), -1);
    EXPECT_EQ(cursorSlot("CR_UNKNOWN"), -1);
}

TEST(CursorTable, EveryNameIsOneSlots) {
    std::set<std::string> names;
    for (int32_t s = kFirstCursorSlot; s <= kLastCursorSlot; ++s)
        if (!cursorName(s).empty()) names.insert(std::string(cursorName(s)));
    // 33 names in slots 5 to 37 and 15 in 39 to 53 make 48; a repeated name would shrink the set.
    EXPECT_EQ(names.size(), 48u);
}

}  // namespace
