// The opacity of each tool in the settings record.

#include "shell/toolopacity.h"

#include <gtest/gtest.h>

#include "tests/casename.h"

namespace {

// One row per tool: the mode byte handed to the functions and the settings field expected to hold
// its opacity.
struct OpacityCase {
    const char* name;
    uint8_t mode;
    float CAppProfile::*field;  // nullptr: the tool has none
};

// Area fill and free line share one field, so saving either changes both. 0xFF without bit 7 is
// 0x7F, which still names no tool.
const OpacityCase kOpacityCases[] = {
    {"pen", TOOL_PEN, &CAppProfile::opaquePaint},
    {"fill", TOOL_FILL, &CAppProfile::opaqueSeedFill},
    {"draw", TOOL_DRAW, &CAppProfile::opaqueDraw},
    {"areaFill", TOOL_AREAFILL, &CAppProfile::opaqueAreaFill},
    {"freeLine", TOOL_FREELINE, &CAppProfile::opaqueAreaFill},
    {"line", TOOL_LINE, &CAppProfile::opaqueLine},
    {"text", TOOL_TEXT, &CAppProfile::opaqueFont},
    {"grad", TOOL_GRAD, &CAppProfile::opaqueGradate},
    // bit 7 is not part of the tool
    {"penBit7", uint8_t(TOOL_PEN | 0x80), &CAppProfile::opaquePaint},
    {"gradBit7", uint8_t(TOOL_GRAD | 0x80), &CAppProfile::opaqueGradate},
    {"hand", TOOL_HAND, nullptr},
    {"wand", TOOL_WAND, nullptr},
    {"textSel", TOOL_TEXTSEL, nullptr},
    {"outside", TOOL_MAX_NUM, nullptr},
    {"outsideBit7", 0xFF, nullptr},
};

// Every opacity field of the record.
float CAppProfile::*const kOpacityFields[] = {
    &CAppProfile::opaquePaint,   &CAppProfile::opaqueAreaFill, &CAppProfile::opaqueSeedFill,
    &CAppProfile::opaqueGradate, &CAppProfile::opaqueDraw,     &CAppProfile::opaqueLine,
    &CAppProfile::opaqueFont};

class ToolOpacity : public testing::TestWithParam<OpacityCase> {};

TEST_P(ToolOpacity, IsKeptInTheToolsOwnFieldOnly) {
    const OpacityCase& c = GetParam();
    CAppProfile p;
    // 0.375 and the 0.5 used below are exact in a float, so plain equality is enough.
    saveToolOpaque(p, c.mode, 0.375f);
    const CAppProfile fresh;
    for (float CAppProfile::*f : kOpacityFields) {
        // A null field equals none in the list, so for a tool without opacity each field must keep
        // its fresh value.
        EXPECT_EQ(p.*f, f == c.field ? 0.375f : fresh.*f);
    }
    EXPECT_EQ(loadToolOpaque(p, c.mode), c.field != nullptr ? 0.375f : 1.0f);
}

TEST_P(ToolOpacity, ToolsWithoutAnOpacityLoadOne) {
    const OpacityCase& c = GetParam();
    CAppProfile p;
    for (float CAppProfile::*f : kOpacityFields) {
        // With 0.5 in every field, a tool without opacity that read one by mistake would give 0.5
        // and not 1.
        p.*f = 0.5f;
    }
    EXPECT_EQ(loadToolOpaque(p, c.mode), c.field != nullptr ? 0.5f : 1.0f);
}

// Runs both tests above for each row of the table.
INSTANTIATE_TEST_SUITE_P(Table, ToolOpacity, testing::ValuesIn(kOpacityCases), CaseName());

}  // namespace
