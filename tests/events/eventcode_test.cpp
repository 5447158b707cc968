/*
 * Checks the list of event kinds and the two ways of classifying recorded data into it. Each kind
 * has a display name, a dotted text key and a glyph, looked up by its value. A packet header
 * (group and code) or a 16-bit opcode word maps to one kind, with ecNop for whatever is no event.
 * Tables of chosen rows cover the borders, while sweeps over whole value ranges count or compare
 * the results, so that a stray entry between the chosen rows is caught as well. The numbers are
 * written out by hand, so a change to the enumeration or the mappings needs a matching change
 * here.
 */
#include "events/eventcode.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Lets loop counters, and numbers beyond the last kind such as 148, be passed where the enumerated
// type is expected.
TEventCode code(int v) {
    return static_cast<TEventCode>(v);
}

// Pins the numeric values. Inserting a kind in the middle shifts the ones after it, and the first
// value of the next family then fails here.
TEST(EventCode, EnumerationSpans148OneByteValues) {
    EXPECT_EQ(cEventCodeNum, 148);
    EXPECT_EQ(sizeof(TEventCode), 1u);
    // The key table needs one entry for each kind, ecNop included, because it is indexed directly
    // by the value.
    EXPECT_EQ(EventCodeKeys.size(), 148u);
    // The first value of each family.
    EXPECT_EQ(ecNop, 0);
    EXPECT_EQ(ecImage_Create_New, 4);
    EXPECT_EQ(ecVisibleLayer_Adjustment_Invert, 17);
    EXPECT_EQ(ecLayer_Create_New, 21);
    EXPECT_EQ(ecLayer_Property_Activate, 30);
    EXPECT_EQ(ecLayer_Transform_Scale_Layer, 45);
    EXPECT_EQ(ecLayer_Fill_Color, 73);
    EXPECT_EQ(ecLayer_Figure_Rectangle, 79);
    EXPECT_EQ(ecLayer_Draw_Stroke, 83);
    EXPECT_EQ(ecLayer_Adjustment_Invert_Layer, 88);
    EXPECT_EQ(ecLayer_Filter_Blur, 100);
    EXPECT_EQ(ecLayer_Alpha_Fill, 117);
    EXPECT_EQ(ecMask_Create_New, 121);
    EXPECT_EQ(ecVisibility_Layer_All, 144);
    EXPECT_EQ(ecVisibility_Selection_Walkants, 147);
}

// Spot checks along the enumeration: a glyph inserted or removed between two of these shifts the
// later numbers and shows up at the next one.
TEST(EventCode, GlyphTypeValuesFollowTheStripOrder) {
    EXPECT_EQ(kgPencil5, 0);
    EXPECT_EQ(kgDrawLocus, 22);
    EXPECT_EQ(kgFillRectangle, 29);
    EXPECT_EQ(kgMagicWand, 39);
    EXPECT_EQ(kgCreate, 50);
    EXPECT_EQ(kgDelete, 51);
    EXPECT_EQ(kgProtectAlpha, 84);
    EXPECT_EQ(kgMenu, 91);
    EXPECT_EQ(kgOptDst, 95);
}

// One expected row of the event table. The key is the enumerator's name without ec, in lower case,
// with dots for underscores and without a final generation 2: ecImage_Transform_Scale2 gives
// image.transform.scale. Exceptions are the two clipping group kinds, whose last word is split
// (group.release, group.bind), and ecMask_Transform_Free, whose key is just mask.transform.
struct RowCase {
    TEventCode code;
    int value;
    const char* name;
    const char* key;
    TpVGlyphType glyph;
};

// First, last, every exception of the key rule and rows with notable texts.
const RowCase kRows[] = {
    {ecNop, 0, "", "", kgMenu},
    {ecEvent_Begin, 1, "イベント記録の開始", "event.begin", kgMenu},
    {ecEvent_End, 2, "イベント記録の終了", "event.end", kgMenu},
    {ecEvent_Undo, 3, "アンドゥ", "event.undo", kgMenu},
    {ecImage_Create_New, 4, "新規作成", "image.create.new", kgCreate},
    {ecImage_Transform_Scale, 9, "画像解像度", "image.transform.scale", kgMenu},
    {ecImage_Transform_Scale2, 10, "画像解像度", "image.transform.scale", kgMenu},
    {ecImage_Transform_Rotate_180, 12, "画像の 180° 回転", "image.transform.rotate.180", kgMenu},
    {ecImage_Transform_Rotate_270, 13, "画像の 90°回転(反時計回り)", "image.transform.rotate.270",
     kgMenu},
    {ecVisibleLayer_Transform_Rotate_180, 18, "表示レイヤの 180°回転",
     "visiblelayer.transform.rotate.180", kgMenu},
    {ecLayer_Merge_Down, 27, "下のレイヤと結合", "layer.merge.down", kgMenu},
    {ecLayer_Merge_Link, 28, "下のレイヤと結合", "layer.merge.link", kgMenu},
    {ecLayer_Property_Clipping_GroupRelease, 37, "クリッピンググループの解除",
     "layer.property.clipping.group.release", kgMenu},
    {ecLayer_Property_Clipping_Groupbind, 38, "クリッピンググループの結合",
     "layer.property.clipping.group.bind", kgMenu},
    {ecLayer_Property_LinkLevel_Down, 43, "下のレイヤとリンク", "layer.property.linklevel.down",
     kgDensity},
    {ecLayer_Property_LinkLevel_Up, 44, "リンク解除", "layer.property.linklevel.up",
     kgProtectAlpha},
    {ecLayer_Transform_Scale_Layer, 45, "レイヤの拡大縮小", "layer.transform.scale.layer", kgMenu},
    {ecLayer_Transform_Scale_Layer2, 49, "レイヤの拡大縮小", "layer.transform.scale.layer", kgMenu},
    {ecLayer_Transform_Scale_Filter2, 50, "拡大縮小", "layer.transform.scale.filter", kgMenu},
    {ecLayer_Transform_Rotate_Layer2, 51, "レイヤの回転", "layer.transform.rotate.layer", kgMenu},
    {ecLayer_Transform_Rotate_Filter2, 52, "回転", "layer.transform.rotate.filter", kgMenu},
    {ecLayer_Transform_Rotate_90_Layer, 53, "レイヤの 90°回転(時計回り)",
     "layer.transform.rotate.90.layer", kgMenu},
    {ecLayer_Transform_PolarCoordinates, 64, "極座標", "layer.transform.polarcoordinates", kgMenu},
    {ecLayer_Transform_PolarCoordinates2, 65, "極座標", "layer.transform.polarcoordinates", kgMenu},
    {ecLayer_Transform_Floor, 69, "床", "layer.transform.floor", kgMenu},
    {ecLayer_Transform_Floor2, 70, "床", "layer.transform.floor", kgMenu},
    {ecLayer_Fill_Seed, 75, "塗りつぶし", "layer.fill.seed", kgSeedFill},
    {ecLayer_Draw_Stroke, 83, "ストローク", "layer.draw.stroke", kgDrawLocus},
    {ecLayer_Draw_CloudsRocks, 86, "雲模様・岩模様", "layer.draw.cloudsrocks", kgMenu},
    {ecLayer_Adjustment_ColorBalance_Gamma, 91, "ガンマ補正", "layer.adjustment.colorbalance.gamma",
     kgMenu},
    {ecLayer_Filter_Blur_More, 101, "ぼかし(強)", "layer.filter.blur.more", kgMenu},
    {ecLayer_Alpha_ViaDensity, 120, "輝度 -> 透明度", "layer.alpha.viadensity", kgMenu},
    {ecMask_Create_New, 121, "新規マスク", "mask.create.new", kgCreate},
    {ecMask_Fill_Seed, 134, "自動選択", "mask.fill.seed", kgMagicWand},
    {ecMask_Transform_Free, 143, "選択範囲の自由変形", "mask.transform", kgMenu},
    {ecVisibility_Selection_Walkants, 147, "選択範囲の境界線", "visibility.selection.walkants",
     kgMenu},
};

TEST(EventCode, RowsHaveTheirValueNameKeyAndGlyph) {
    for (const RowCase& r : kRows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(static_cast<int>(r.code), r.value);
        EXPECT_EQ(getEventName(r.code), r.name);
        // Keys are C strings, so their text is compared; a plain equality check would compare
        // addresses. The array and the accessor must agree.
        EXPECT_STREQ(EventCodeKeys[r.code], r.key);
        EXPECT_STREQ(getEventKey(r.code), r.key);
        EXPECT_EQ(getEventGlyph(r.code), r.glyph);
    }
}

TEST(EventCode, EveryKindButNopHasANameAndAWellFormedKey) {
    // Starts at 1 because ecNop has an empty name and an empty key by design.
    for (int v = 1; v < cEventCodeNum; ++v) {
        SCOPED_TRACE(v);
        EXPECT_FALSE(getEventName(code(v)).empty());
        const std::string key = EventCodeKeys[v];
        // Stops the test on an empty key, since front() and back() below need at least one
        // character.
        ASSERT_FALSE(key.empty());
        EXPECT_NE(key.front(), '.');
        EXPECT_NE(key.back(), '.');
        // Two dots in a row would mean an empty part inside the key.
        EXPECT_EQ(key.find(".."), std::string::npos);
        // The generation suffix never reaches a key.
        EXPECT_NE(key.back(), '2');
        // Digits are allowed because the rotation kinds carry their angle, as in
        // image.transform.rotate.180.
        for (char c : key)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.') << key;
    }
}

// A key alone does not identify a kind: seven pairs share one, so a lookup from key to value has
// to choose between the two generations.
TEST(EventCode, KeysAreUniqueExceptTheSecondGenerationKinds) {
    std::map<std::string, std::vector<int>> byKey;
    // Values are added in rising order, so each list is sorted and can be compared directly with
    // the expected pairs.
    for (int v = 1; v < cEventCodeNum; ++v) byKey[EventCodeKeys[v]].push_back(v);
    std::set<std::vector<int>> shared;
    for (const auto& [key, values] : byKey)
        if (values.size() > 1) shared.insert(values);
    // Each pair is a kind and its second generation, for example 45 and 49 for scaling a layer. A
    // third kind with the same key would turn a pair into a longer list and fail.
    const std::set<std::vector<int>> expected = {{9, 10},  {45, 49}, {46, 50}, {47, 51},
                                                 {48, 52}, {64, 65}, {69, 70}};
    EXPECT_EQ(shared, expected);
}

TEST(EventCode, GlyphsOtherThanMenuAreExactlyThoseOfTheTable) {
    // Holds only the exceptions; a value missing here is expected to have the menu glyph. A kind
    // given its own glyph therefore needs an entry.
    const std::map<int, TpVGlyphType> special = {
        {4, kgCreate},
        {5, kgCreate},
        {21, kgCreate},
        {22, kgCreate},
        {23, kgCreate},
        {24, kgCreate},
        {25, kgDelete},
        {26, kgDelete},
        {31, kgMoveLayer},
        {43, kgDensity},
        {44, kgProtectAlpha},
        {74, kgGradient},
        {75, kgSeedFill},
        {78, kgSeedEraser},
        {79, kgFillRectangle},
        {80, kgFillEllipse},
        {81, kgFillPolygon},
        {82, kgFillText},
        {83, kgDrawLocus},
        {121, kgCreate},
        {122, kgCreate},
        {123, kgCreate},
        {124, kgDelete},
        {134, kgMagicWand},
        {136, kgSelectRectangle},
        {137, kgSelectEllipse},
        {138, kgSelectPolygon},
        {139, kgSelectText},
    };
    // Begins at 0, as ecNop has a glyph too, the menu one.
    for (int v = 0; v < cEventCodeNum; ++v) {
        auto it = special.find(v);
        EXPECT_EQ(getEventGlyph(code(v)), it == special.end() ? kgMenu : it->second) << v;
    }
}

TEST(EventCode, ValuesOutsideTheTableGiveTheNoneAnswers) {
    // 148 is the first value past the table and 255 the largest that fits the one-byte type.
    for (int v : {148, 149, 200, 255}) {
        SCOPED_TRACE(v);
        // Filled beforehand, so that a call which leaves the string untouched is noticed.
        std::string text = "previous";
        getEventName(code(v), text);
        EXPECT_EQ(text, "");
        // Many valid kinds have the menu glyph as well, so the glyph cannot tell whether a value
        // is in the table; isValidEventCode can.
        EXPECT_EQ(getEventGlyph(code(v)), kgMenu);
        EXPECT_STREQ(getEventKey(code(v)), "");
        EXPECT_FALSE(isValidEventCode(v));
    }
    EXPECT_FALSE(isValidEventCode(-1));
    // ecNop counts as valid although it stands for no event, so code looking for real events must
    // compare with ecNop as well.
    EXPECT_TRUE(isValidEventCode(0));
    EXPECT_TRUE(isValidEventCode(147));
}

TEST(EventCode, NameOfNopClearsTheText) {
    std::string text = "previous";
    getEventName(ecNop, text);
    EXPECT_EQ(text, "");
    // The same string is used again, now empty, to show that a real name is written into it.
    getEventName(ecLayer_Erase_Clear, text);
    EXPECT_EQ(text, "削除");
}

// A packet header and the kind it must map to. Group and code are ints here and are narrowed to
// bytes at the call.
struct HeaderCase {
    int group;
    int code;
    TEventCode expected;
};

// The first and last code of each group's table, the code one past, gaps, and the headers of
// the edge cases.
const HeaderCase kHeaders[] = {
    // paper
    {2, 0, ecImage_Create_New},
    {2, 8, ecImage_Create_New},
    {2, 10, ecLayer_Merge_Visible},
    {2, 11, ecNop},
    {2, 12, ecImage_Transform_Scale2},
    {2, 13, ecNop},
    {2, 19, ecVisibleLayer_Adjustment_Invert},
    {2, 26, ecVisibility_Layer_Flip},
    {2, 27, ecNop},
    {2, 35, ecImage_Adjustment_Invert},
    {2, 36, ecNop},
    {2, 253, ecNop},
    {2, 254, ecEvent_Begin},
    {2, 255, ecEvent_End},
    // layer
    {4, 0, ecLayer_Create_New},
    {4, 11, ecLayer_Create_New},
    {4, 14, ecLayer_Create_New},
    {4, 15, ecNop},
    {4, 19, ecLayer_Property_Name},
    {4, 26, ecLayer_Property_Name},
    {4, 27, ecNop},
    {4, 41, ecLayer_Transform_Scale_Layer2},
    {4, 42, ecNop},
    {4, 57, ecLayer_Transform_BothFree},
    {4, 58, ecNop},
    {4, 255, ecNop},
    // layer group
    {5, 0, ecLayer_Property_LinkLevel_Down},
    {5, 1, ecLayer_Property_LinkLevel_Up},
    {5, 2, ecNop},
    {5, 7, ecNop},
    {5, 8, ecLayer_Delete},
    {5, 13, ecLayer_Delete_Link},
    {5, 16, ecLayer_Property_Visibility},
    {5, 17, ecNop},
    // fill
    {6, 0, ecLayer_Fill_Color},
    {6, 4, ecLayer_Figure_Polygon},
    {6, 6, ecLayer_Figure_Ellipse},
    {6, 7, ecNop},
    // mask
    {10, 0, ecMask_Create_New},
    {10, 11, ecLayer_Create_Split},
    {10, 22, ecMask_Create_ViaLayer},
    {10, 23, ecNop},
    {10, 24, ecLayer_Create_Split},
    {10, 26, ecMask_Filter_Deflate},
    {10, 27, ecNop},
    {10, 32, ecMask_Transform_Free},
    {10, 33, ecNop},
    // pasted image
    {12, 0, ecLayer_Create_Paste},
    {12, 1, ecLayer_Create_Paste},
    {12, 2, ecImage_Create_Open},
    {12, 3, ecLayer_Create_Paste},
    {12, 4, ecLayer_Create_Paste},
    {12, 5, ecImage_Create_Open},
    {12, 6, ecNop},
    // alpha image
    {13, 0, ecLayer_Fill_Seed},
    {13, 5, ecLayer_Erase_Seed},
    {13, 6, ecNop},
    {13, 16, ecLayer_Figure_Text},
    {13, 17, ecMask_Figure_Text},
    {13, 18, ecNop},
    {13, 32, ecMask_Fill_ColorRange},
    {13, 33, ecNop},
    // filters
    {32, 0, ecLayer_Filter_Blur},
    {32, 5, ecNop},
    {33, 40, ecLayer_Transform_Floor},
    {33, 41, ecNop},
    {34, 74, ecLayer_Filter_Lighting},
    {34, 75, ecNop},
    {35, 87, ecLayer_Adjustment_Grayscale},
    {35, 88, ecNop},
    {38, 96, ecLayer_Transform_Scale_Filter2},
    {38, 99, ecLayer_Transform_Floor2},
    {38, 100, ecNop},
    {38, 255, ecNop},
    {36, 0, ecNop},
    {37, 0, ecNop},
    {39, 0, ecNop},
    // stroke points count, stroke starts do not
    {17, 0, ecLayer_Draw_Stroke},
    {17, 5, ecLayer_Draw_Stroke},
    {18, 0, ecLayer_Draw_Stroke},
    {18, 255, ecLayer_Draw_Stroke},
    {16, 0, ecNop},
    {19, 0, ecNop},
    {80, 0, ecNop},
    {81, 0, ecNop},
    // status, info and groups of no table
    {0, 0, ecNop},
    {0, 12, ecNop},
    {0, 255, ecNop},
    {1, 0, ecNop},
    {3, 0, ecNop},
    {255, 255, ecNop},
};

// Checks the edges of each run of codes: (6,6) is still an ellipse, (6,7) is no event.
TEST(EventCodeFromHeader, BoundaryCodesOfEachGroup) {
    for (const HeaderCase& c : kHeaders) {
        EXPECT_EQ(eventCodeFromHeader(static_cast<uint8_t>(c.group), static_cast<uint8_t>(c.code)),
                  c.expected)
            << "(" << c.group << ", " << c.code << ")";
    }
}

// Complements the boundary rows by counting, which reveals a code wrongly mapped inside a gap.
// Group 13, for instance, has codes 0 to 5, 16, 17 and 32, which makes 9.
TEST(EventCodeFromHeader, NumberOfClassifiedCodesPerGroup) {
    // Counted from the mapping lists: every code not listed is no event.
    const std::map<int, int> listed = {{2, 25},  {4, 44},  {5, 9},    {6, 7},    {10, 27},
                                       {12, 6},  {13, 9},  {17, 256}, {18, 256}, {32, 71},
                                       {33, 71}, {34, 71}, {35, 71},  {38, 71}};
    for (int g = 0; g < 256; ++g) {
        int n = 0;
        for (int c = 0; c < 256; ++c) {
            const TEventCode e =
                eventCodeFromHeader(static_cast<uint8_t>(g), static_cast<uint8_t>(c));
            // Whatever the header, the result must lie inside the table, so it can index the keys
            // or the counters without a further check.
            EXPECT_TRUE(isValidEventCode(e));
            if (e != ecNop) ++n;
        }
        // A group not listed must classify nothing, which covers the stroke starts (16, 81) and
        // the status and info groups.
        auto it = listed.find(g);
        EXPECT_EQ(n, it == listed.end() ? 0 : it->second) << "group " << g;
    }
}

// The group does not affect the kind of a filter, and classifying does not show that a packet is
// well formed: (33,0) maps to a blur, while the body length table has no valid body for that
// header.
TEST(EventCodeFromHeader, FilterGroupsShareOneTable) {
    for (int c = 0; c < 256; ++c) {
        const TEventCode e = eventCodeFromHeader(32, static_cast<uint8_t>(c));
        for (uint8_t g : {33, 34, 35, 38}) EXPECT_EQ(eventCodeFromHeader(g, c), e) << g << "," << c;
    }
}

TEST(EventCodeFromHeader, HeaderRecordGivesTheSameAnswer) {
    // The braces fill group first and code second; the two checks below fail if the members change
    // places, which would otherwise turn (2,254) into a different header.
    const SEventHdr begin{2, 254};
    EXPECT_EQ(begin.group, 2);
    EXPECT_EQ(begin.code, 254);
    EXPECT_EQ(eventCodeFromHeader(begin), ecEvent_Begin);
    EXPECT_EQ(eventCodeFromHeader(SEventHdr{4, 26}), ecLayer_Property_Name);
    EXPECT_EQ(eventCodeFromHeader(SEventHdr{}), ecNop);
}

// An opcode word and its expected kind. The opcode is an int, so that values can be written in
// hexadecimal or as negatives, and is cast to the signed 16-bit type at the call.
struct WordCase {
    int opcode;
    TEventCode expected;
};

// Mostly pairs of the last opcode of a run and the one after it, such as 0x0105 and 0x0106. Opcode
// 0x0208 stands alone, with no event on either side.
const WordCase kWords[] = {
    {0x0000, ecLayer_Draw_Stroke},
    {0x0004, ecLayer_Draw_Stroke},
    {0x0005, ecNop},
    {0x00FF, ecNop},
    {0x0100, ecLayer_Create_New},
    {0x0105, ecLayer_Merge_Down},
    {0x0106, ecNop},
    {0x010F, ecNop},
    {0x0110, ecEvent_Undo},
    {0x0115, ecLayer_Property_Visibility},
    {0x0116, ecNop},
    {0x0120, ecLayer_Transform_Flip_Vertical_Layer},
    {0x0129, ecLayer_Figure_Polygon},
    {0x012A, ecNop},
    {0x0130, ecLayer_Figure_Polygon},
    {0x0131, ecLayer_Draw_Stroke},
    {0x0132, ecNop},
    {0x0200, ecImage_Create_New},
    {0x0205, ecImage_Transform_Rotate_270},
    {0x0206, ecNop},
    {0x0207, ecNop},
    {0x0208, ecImage_Create_New},
    {0x0209, ecNop},
    {0x0210, ecVisibleLayer_Transform_Flip_Vertical},
    {0x0213, ecVisibleLayer_Adjustment_Invert},
    {0x0214, ecNop},
    {0x0300, ecNop},
    {-1, ecEvent_End},  // 0xFFFF, the end of the stream
    {-2, ecNop},
    {INT16_MIN, ecNop},
    {INT16_MAX, ecNop},
};

TEST(EventCodeFromWord, BoundaryOpcodes) {
    for (const WordCase& c : kWords)
        EXPECT_EQ(eventCodeFromWord(static_cast<int16_t>(c.opcode)), c.expected) << c.opcode;
}

// Tries all 65536 words, so an opcode accepted by mistake far from the listed ranges is still
// found.
TEST(EventCodeFromWord, OnlyTheListedOpcodesClassify) {
    int n = 0;
    // The counter must be wider than 16 bits: an int16_t can never exceed INT16_MAX, so the loop
    // would not end.
    for (int w = INT16_MIN; w <= INT16_MAX; ++w) {
        const TEventCode e = eventCodeFromWord(static_cast<int16_t>(w));
        if (e != ecNop) ++n;
    }
    // Runs from 0x0000 (5), 0x0100 (6), 0x0110 (6), 0x0120 (10), 0x0130 (2), 0x0200 (6) and 0x0210
    // (4), plus 0x0208 and the end word, add up to 41.
    EXPECT_EQ(n, 41);
}

TEST(EventCodeCount, HoldsOneCounterPerKind) {
    // The braces set all counters to zero; without them the count checked below would be
    // undefined.
    TEventCodeCount counts{};
    EXPECT_EQ(counts.size(), 148u);
    // The last kind is used because it would fall outside an array that is one element too short.
    ++counts[ecVisibility_Selection_Walkants];
    EXPECT_EQ(counts[147], 1);
    EXPECT_EQ(sizeof(counts[0]), 4u);
}

}  // namespace
