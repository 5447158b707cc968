/*
 * Sorts packets into the event kinds shown to the user, from two sources: the group and code of a
 * packet header, or the 16-bit opcode of the oldest stream. For headers, short lists of code and
 * kind pairs are expanded at compile time into full tables, and eventCodeFromHeader picks the
 * table by group and indexes it by code. Opcodes go through one switch instead. Both paths end in
 * ecNop for whatever they do not name, and neither looks at the packet's body, so a kind says
 * nothing about whether the body is valid.
 */
#include "events/eventcode.h"

#include <cstddef>

namespace {

// One entry of a group's list; the order of entries does not matter, since each is stored at its
// own code.
struct CodePair {
    uint8_t code;
    TEventCode value;
};

// One table per packet group: a code byte maps to its event kind, every code not named maps
// to ecNop.  A table spans all 256 code values, so any code byte from a file is in range.
using GroupTable = std::array<TEventCode, 256>;

// N is deduced from the list, so adding an entry needs no count to be updated.
template <size_t N>
constexpr GroupTable makeTable(const CodePair (&pairs)[N]) {
    // ecNop is 0, so t{} already holds it; the loop keeps the fill right should the enum be
    // renumbered.
    GroupTable t{};
    for (auto& v : t) v = ecNop;
    // A later pair would overwrite an earlier one with the same code, which is why the lists go
    // through codesDistinct. The uint8_t code cannot index past entry 255.
    for (const CodePair& p : pairs) t[p.code] = p.value;
    return t;
}

// A code named twice in one group would silently keep only its last kind.
template <size_t N>
constexpr bool codesDistinct(const CodePair (&pairs)[N]) {
    // j starts after i, so each two entries are compared once and none with itself.
    for (size_t i = 0; i < N; ++i)
        for (size_t j = i + 1; j < N; ++j)
            if (pairs[i].code == pairs[j].code) return false;
    return true;
}

// Several codes may share a kind when their packets differ only in form: 0 and 8 are both
// ecImage_Create_New, with bodies of 16 and 28 bytes. Code 11 is not listed and so gives ecNop,
// although getEventBodyRule knows its length.
constexpr CodePair cPaperCodes[] = {
    {0, ecImage_Create_New},
    {1, ecImage_Property_Color},
    {2, ecImage_Property_Size},
    {3, ecImage_Transform_Scale},
    {4, ecImage_Transform_Rotate_90},
    {5, ecImage_Transform_Rotate_270},
    {6, ecImage_Property_Size_Crop},
    {7, ecLayer_Merge_Visible},
    {8, ecImage_Create_New},
    {9, ecImage_Transform_Scale},
    {10, ecLayer_Merge_Visible},
    {12, ecImage_Transform_Scale2},
    {16, ecVisibleLayer_Transform_Flip_Horizontal},
    {17, ecVisibleLayer_Transform_Flip_Vertical},
    {18, ecVisibleLayer_Transform_Rotate_180},
    {19, ecVisibleLayer_Adjustment_Invert},
    {24, ecVisibility_Layer_All},
    {25, ecVisibility_Layer_Only},
    {26, ecVisibility_Layer_Flip},
    {32, ecImage_Transform_Flip_Horizontal},
    {33, ecImage_Transform_Flip_Vertical},
    {34, ecImage_Transform_Rotate_180},
    {35, ecImage_Adjustment_Invert},
    {254, ecEvent_Begin},
    {255, ecEvent_End},
};

// Codes 6, 7, 12 and 13 all count as ecLayer_Property_Offset, so the kind alone cannot tell which
// body layout a packet has: 6 has 12 bytes, 12 has 20.
constexpr CodePair cLayerCodes[] = {
    {0, ecLayer_Create_New},
    {1, ecLayer_Delete},
    {2, ecLayer_Erase_Clear},
    {3, ecLayer_Create_Duplicate},
    {4, ecLayer_Property_Order},
    {5, ecLayer_Merge_Down},
    {6, ecLayer_Property_Offset},
    {7, ecLayer_Property_Offset},
    {8, ecLayer_Property_Crop},
    {9, ecLayer_Erase_Cut},
    {10, ecLayer_Merge_Down},
    {11, ecLayer_Create_New},
    {12, ecLayer_Property_Offset},
    {13, ecLayer_Property_Offset},
    {14, ecLayer_Create_New},
    {16, ecLayer_Property_Blend_Mode},
    {17, ecLayer_Property_Blend_Opacity},
    {18, ecLayer_Property_Visibility},
    {19, ecLayer_Property_Name},
    {20, ecLayer_Property_Protect_Alpha},
    {21, ecLayer_Property_Blend_Mode},
    {24, ecLayer_Alpha_Fill},
    {25, ecLayer_Alpha_Invert},
    {26, ecLayer_Property_Name},
    {32, ecLayer_Transform_Flip_Horizontal_Layer},
    {33, ecLayer_Transform_Flip_Vertical_Layer},
    {34, ecLayer_Transform_Rotate_180_Layer},
    {35, ecLayer_Adjustment_Invert_Layer},
    {36, ecLayer_Transform_Rotate_90_Layer},
    {37, ecLayer_Transform_Rotate_270_Layer},
    {38, ecLayer_Transform_Rotate_Layer},
    {39, ecLayer_Transform_Scale_Layer},
    {40, ecLayer_Transform_Rotate_Layer2},
    {41, ecLayer_Transform_Scale_Layer2},
    {48, ecLayer_Transform_Flip_Horizontal},
    {49, ecLayer_Transform_Flip_Vertical},
    {50, ecLayer_Transform_Rotate_180},
    {51, ecLayer_Adjustment_Invert_Filter},
    {52, ecLayer_Property_Clipping_On},
    {53, ecLayer_Property_Clipping_Off},
    {54, ecLayer_Property_Clipping_GroupRelease},
    {55, ecLayer_Property_Clipping_Groupbind},
    {56, ecLayer_Transform_Free},
    {57, ecLayer_Transform_BothFree},
};

// Some kinds are shared with the single-layer list: code 8 here and code 1 there are both
// ecLayer_Delete, so their counts add up under one entry.
constexpr CodePair cLayerGroupCodes[] = {
    {0, ecLayer_Property_LinkLevel_Down},
    {1, ecLayer_Property_LinkLevel_Up},
    {8, ecLayer_Delete},
    {9, ecLayer_Property_Offset},
    {10, ecLayer_Property_Offset},
    {11, ecLayer_Property_Order},
    {12, ecLayer_Merge_Link},
    {13, ecLayer_Delete_Link},
    {16, ecLayer_Property_Visibility},
};

// Codes 0 and 5 share the colour fill, and 3 and 6 the ellipse.
constexpr CodePair cFillCodes[] = {
    {0, ecLayer_Fill_Color},     {1, ecLayer_Figure_Rectangle}, {2, ecLayer_Fill_Gradient},
    {3, ecLayer_Figure_Ellipse}, {4, ecLayer_Figure_Polygon},   {5, ecLayer_Fill_Color},
    {6, ecLayer_Figure_Ellipse},
};

// Not every entry is an ecMask kind: 11 and 24 split a layer, 21 changes layer alpha and 13 is a
// visibility kind. Code that looks for selection events by kind must allow for these.
constexpr CodePair cMaskCodes[] = {
    {0, ecMask_Create_New},
    {1, ecMask_Fill_None},
    {2, ecMask_Delete},
    {3, ecMask_Adjustment_Invert},
    {4, ecMask_Create_Duplicate},
    {5, ecMask_Property_Activate},
    {6, ecMask_Property_Crop},
    {7, ecMask_Property_Offset},
    {8, ecMask_Property_Order},
    {9, ecMask_Merge},
    {10, ecMask_Filter_Inflate},
    {11, ecLayer_Create_Split},
    {12, ecMask_Property_Name},
    {13, ecVisibility_Selection_Walkants},
    {14, ecMask_Property_Enabled},
    {15, ecMask_Property_Name},
    {16, ecMask_Figure_Rectangle},
    {17, ecMask_Figure_Ellipse},
    {18, ecMask_Figure_Polygon},
    {19, ecMask_Figure_Ellipse},
    {20, ecMask_Fill_All},
    {21, ecLayer_Alpha_ViaSelection},
    {22, ecMask_Create_ViaLayer},
    {24, ecLayer_Create_Split},
    {25, ecMask_Filter_Inflate},
    {26, ecMask_Filter_Deflate},
    {32, ecMask_Transform_Free},
};

// Covers codes 0 to 5, the same range that getEventBodyRule accepts for group 12.
constexpr CodePair cPastedImageCodes[] = {
    {0, ecLayer_Create_Paste}, {1, ecLayer_Create_Paste}, {2, ecImage_Create_Open},
    {3, ecLayer_Create_Paste}, {4, ecLayer_Create_Paste}, {5, ecImage_Create_Open},
};

// The pairs 0 and 2, 1 and 3, and 4 and 5 share a kind but not a body: the first of each has a
// 54-byte fixed part, the second 72.
constexpr CodePair cAlphaImageCodes[] = {
    {0, ecLayer_Fill_Seed},    {1, ecMask_Fill_Seed},    {2, ecLayer_Fill_Seed},
    {3, ecMask_Fill_Seed},     {4, ecLayer_Erase_Seed},  {5, ecLayer_Erase_Seed},
    {16, ecLayer_Figure_Text}, {17, ecMask_Figure_Text}, {32, ecMask_Fill_ColorRange},
};

// Codes are unique across the filter groups, not just within one, because a single table serves
// all of them. The group is therefore not checked: code 2 gives ecLayer_Filter_Blur_MotionBlur in
// group 32 as well as 33, though only group 33 has a body rule for it.
constexpr CodePair cFilterCodes[] = {
    {0, ecLayer_Filter_Blur},
    {1, ecLayer_Filter_Blur_More},
    {2, ecLayer_Filter_Blur_MotionBlur},
    {3, ecLayer_Filter_Blur_RadialBlur},
    {4, ecLayer_Filter_Blur_MotionBlur},
    {8, ecLayer_Filter_Sharpen},
    {9, ecLayer_Filter_Sharpen_More},
    {10, ecLayer_Filter_Sharpen_Custom},
    {12, ecLayer_Filter_Sharpen},
    {13, ecLayer_Filter_Sharpen_More},
    {14, ecLayer_Filter_Sharpen_Custom},
    {16, ecLayer_Adjustment_Levels},
    {17, ecLayer_Adjustment_ColorBalance_Gamma},
    {18, ecLayer_Adjustment_BrightnessContrast},
    {19, ecLayer_Adjustment_HueSaturation},
    {20, ecLayer_Adjustment_Grayscale},
    {21, ecLayer_Adjustment_Posterize},
    {22, ecLayer_Filter_Noise},
    {23, ecLayer_Filter_Mosaic},
    {24, ecLayer_Adjustment_ColorBalance_Color},
    {25, ecLayer_Filter_Noise},
    {26, ecLayer_Filter_Mosaic},
    {27, ecLayer_Adjustment_Posterize},
    {32, ecLayer_Filter_Blur_GaussianBlur},
    {33, ecLayer_Transform_Twist},
    {34, ecLayer_Filter_Emboss},
    {35, ecLayer_Transform_Wave},
    {36, ecLayer_Draw_Tiles},
    {37, ecLayer_Draw_CloudsRocks},
    {38, ecLayer_Draw_CloudsRocks},
    {39, ecLayer_Filter_Lighting},
    {40, ecLayer_Transform_Floor},
    {48, ecLayer_Filter_ColorHalftone},
    {49, ecLayer_Adjustment_Binarize},
    {50, ecLayer_Filter_Emboss},
    {51, ecLayer_Filter_Custom},
    {52, ecLayer_Alpha_ViaDensity},
    {53, ecLayer_Filter_FindEdges},
    {54, ecLayer_Adjustment_GradientMap},
    {55, ecLayer_Transform_PolarCoordinates},
    {56, ecLayer_Adjustment_Solarize},
    {57, ecLayer_Transform_Scale_Filter},
    {58, ecLayer_Transform_Rotate_Filter},
    {59, ecLayer_Filter_Diffuse},
    {60, ecLayer_Adjustment_Levels},
    {61, ecLayer_Adjustment_HueSaturation},
    {62, ecLayer_Adjustment_BrightnessContrast},
    {63, ecLayer_Alpha_ViaDensity},
    {64, ecLayer_Filter_Blur},
    {65, ecLayer_Filter_Blur_More},
    {66, ecLayer_Filter_Blur_RadialBlur},
    {67, ecLayer_Filter_Blur_GaussianBlur},
    {68, ecLayer_Transform_Twirl},
    {69, ecLayer_Transform_Wave},
    {70, ecLayer_Draw_Clouds},
    {71, ecLayer_Draw_Plasma},
    {72, ecLayer_Draw_CloudsRocks},
    {73, ecLayer_Draw_Tiles},
    {74, ecLayer_Filter_Lighting},
    {80, ecLayer_Transform_Wave},
    {81, ecLayer_Adjustment_Invert_Filter},
    {82, ecLayer_Transform_Flip_Horizontal_Filter},
    {83, ecLayer_Transform_Flip_Vertical_Filter},
    {84, ecLayer_Transform_Rotate_180_Filter},
    {85, ecLayer_Transform_Wave},
    {86, ecLayer_Filter_Median},
    {87, ecLayer_Adjustment_Grayscale},
    {96, ecLayer_Transform_Scale_Filter2},
    {97, ecLayer_Transform_Rotate_Filter2},
    {98, ecLayer_Transform_PolarCoordinates2},
    {99, ecLayer_Transform_Floor2},
};

// A repeated code stops the build here. A new list has to be added to this condition by hand to be
// covered.
static_assert(codesDistinct(cPaperCodes) && codesDistinct(cLayerCodes) &&
              codesDistinct(cLayerGroupCodes) && codesDistinct(cFillCodes) &&
              codesDistinct(cMaskCodes) && codesDistinct(cPastedImageCodes) &&
              codesDistinct(cAlphaImageCodes) && codesDistinct(cFilterCodes));

// Being constexpr, the tables are ready before any code runs, so classifying is safe even from the
// constructors of other static objects.
constexpr GroupTable cPaperTable = makeTable(cPaperCodes);
constexpr GroupTable cLayerTable = makeTable(cLayerCodes);
constexpr GroupTable cLayerGroupTable = makeTable(cLayerGroupCodes);
constexpr GroupTable cFillTable = makeTable(cFillCodes);
constexpr GroupTable cMaskTable = makeTable(cMaskCodes);
constexpr GroupTable cPastedImageTable = makeTable(cPastedImageCodes);
constexpr GroupTable cAlphaImageTable = makeTable(cAlphaImageCodes);
constexpr GroupTable cFilterTable = makeTable(cFilterCodes);

}  // namespace

// No range check is needed on code: a uint8_t reaches 255 at most and each table has 256 entries.
TEventCode eventCodeFromHeader(uint8_t group, uint8_t code) {
    switch (group) {
        case 2:
            return cPaperTable[code];
        case 4:
            return cLayerTable[code];
        case 5:
            return cLayerGroupTable[code];
        case 6:
            return cFillTable[code];
        case 10:
            return cMaskTable[code];
        case 12:
            return cPastedImageTable[code];
        case 13:
            return cAlphaImageTable[code];
        // The filter groups differ only in how many parameters follow; they share one table.
        case 32:
        case 33:
        case 34:
        case 35:
        case 38:
            return cFilterTable[code];
        // A stroke is counted by its point packets; the code is the number of points.
        case 17:
        case 18:
            // The code is not looked at, so a packet counts once whatever its number of points,
            // even 0, and a stroke spread over three point packets counts three times.
            return ecLayer_Draw_Stroke;
        // Status (0), info (1), the stroke starts and every unknown group are no event.
        default:
            return ecNop;
    }
}

TEventCode eventCodeFromWord(int16_t opcode) {
    // The cast is needed for the 0xFFFF label: the opcode arrives as int16_t -1, which would
    // promote to int -1 and never equal 65535.
    switch (static_cast<uint16_t>(opcode)) {
        // Opcodes 0 to 4, and 0x0131 further down, all count as plain strokes.
        case 0x0000:
            return ecLayer_Draw_Stroke;
        case 0x0001:
            return ecLayer_Draw_Stroke;
        case 0x0002:
            return ecLayer_Draw_Stroke;
        case 0x0003:
            return ecLayer_Draw_Stroke;
        case 0x0004:
            return ecLayer_Draw_Stroke;
        // The low byte is not a layer code of the current stream: 0x0102 merges the visible
        // layers, while layer code 2 clears a layer.
        case 0x0100:
            return ecLayer_Create_New;
        case 0x0101:
            return ecLayer_Delete;
        case 0x0102:
            return ecLayer_Merge_Visible;
        case 0x0103:
            return ecLayer_Create_Duplicate;
        case 0x0104:
            return ecLayer_Property_Order;
        case 0x0105:
            return ecLayer_Merge_Down;
        // Undo, and layer activation at 0x0111, come only from this switch; no group table holds
        // either kind.
        case 0x0110:
            return ecEvent_Undo;
        case 0x0111:
            return ecLayer_Property_Activate;
        case 0x0112:
            return ecLayer_Property_Visibility;
        case 0x0113:
            return ecLayer_Property_Blend_Opacity;
        case 0x0114:
            return ecLayer_Property_Blend_Mode;
        case 0x0115:
            return ecLayer_Property_Visibility;
        // Vertical comes before horizontal here, the reverse of layer codes 32 and 33, so the two
        // sets must not be lined up by position. The same holds for 0x0210 and 0x0211 against
        // paper codes 16 and 17.
        case 0x0120:
            return ecLayer_Transform_Flip_Vertical_Layer;
        case 0x0121:
            return ecLayer_Transform_Flip_Horizontal_Layer;
        case 0x0122:
            return ecLayer_Transform_Rotate_180_Layer;
        case 0x0123:
            return ecLayer_Adjustment_Invert_Layer;
        case 0x0124:
            return ecLayer_Erase_Clear;
        case 0x0125:
            return ecLayer_Fill_Color;
        case 0x0126:
            return ecLayer_Property_Offset;
        case 0x0127:
            return ecLayer_Figure_Rectangle;
        case 0x0128:
            return ecLayer_Figure_Rectangle;
        case 0x0129:
            return ecLayer_Figure_Polygon;
        // The numbering jumps from 0x0129 to 0x0130; the values 0x012A to 0x012F between them give
        // ecNop.
        case 0x0130:
            return ecLayer_Figure_Polygon;
        case 0x0131:
            return ecLayer_Draw_Stroke;
        // From 0x0200 to 0x0205, and at 0x0208, the low byte gives the same kind as that paper
        // code in group 2; from 0x0210 on this no longer holds.
        case 0x0200:
            return ecImage_Create_New;
        case 0x0201:
            return ecImage_Property_Color;
        case 0x0202:
            return ecImage_Property_Size;
        case 0x0203:
            return ecImage_Transform_Scale;
        case 0x0204:
            return ecImage_Transform_Rotate_90;
        case 0x0205:
            return ecImage_Transform_Rotate_270;
        case 0x0208:
            return ecImage_Create_New;
        case 0x0210:
            return ecVisibleLayer_Transform_Flip_Vertical;
        case 0x0211:
            return ecVisibleLayer_Transform_Flip_Horizontal;
        case 0x0212:
            return ecVisibleLayer_Transform_Rotate_180;
        case 0x0213:
            return ecVisibleLayer_Adjustment_Invert;
        case 0xFFFF:
            return ecEvent_End;
        default:
            return ecNop;
    }
}
