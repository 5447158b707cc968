/*
 * Pins the tool enumerations and the functions that translate between them, using literal tables
 * as the expected answers. A tool detail leads to a paint mode, a sub kind, a tool mode and a
 * display name; a sub kind in turn splits into a class and a code, which toolSubKindOf joins
 * again. The forward tables come first, then the reverse lookups are checked against them,
 * including the places where the way back is not exact. The last test feeds in values past the
 * enumerations. The tests share no state, so their order does not matter.
 */
#include "foundation/toolkinds.h"

#include <gtest/gtest.h>

#include <string>

TEST(ToolKinds, EnumerationsHaveTheirCountsAndEnds) {
    // Checked at compile time. One byte still holds the 255 of tskNone, and the casts from 255
    // further down depend on that range.
    static_assert(sizeof(TStylusSwitch) == 1 && sizeof(TPaintMode) == 1 &&
                  sizeof(TToolDetail) == 1 && sizeof(TToolSubKind) == 1 &&
                  sizeof(TSubPaintMode) == 1 && sizeof(TToolMode) == 1);
    // The values must run from 0 without a gap at the end: TPaintMode ends at 21, so its count has
    // to be 22. The loops below cast plain indices to these enumerations and rely on it.
    struct Case {
        const char* what;
        int count, first, last, lastWanted;
    };
    const Case cases[] = {
        {"TStylusSwitch", kStylusSwitchCount, ssNib, ssTail, 1},
        {"TPaintMode", kPaintModeCount, pmPencil1, pmAirBrush5, 21},
        {"TToolDetail", kToolDetailCount, tdPencil5, tdZoom, 41},
        {"TToolSubKind", kToolSubKindCount, tskDrawLocus, tskZoomOut, 36},
        {"TSubPaintMode", kSubPaintModeCount, spmDrawLocus, spmDrawPolygon, 6},
        {"TToolMode", TOOL_MAX_NUM + 1, TOOL_PEN, TOOL_MAX_NUM, 21},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.first, 0) << c.what;
        EXPECT_EQ(c.last, c.lastWanted) << c.what;
        EXPECT_EQ(c.count, c.lastWanted + 1) << c.what;
    }
    // The generations of the paint engines begin at 0, 9 and 18.
    EXPECT_EQ(pmDodge1, 8);
    // Checking both sides of a boundary, 8 with 9 and 17 with 18, catches a mode inserted into
    // either neighbouring generation.
    EXPECT_EQ(pmPencil4, 9);
    EXPECT_EQ(pmDodge4, 17);
    EXPECT_EQ(pmPencil5, 18);
    // Lies far outside the real kinds 0 to 36, so a loop up to kToolSubKindCount does not meet it.
    EXPECT_EQ(tskNone, 255);
    EXPECT_EQ(TOOL_CROP, 20);
    // The 22 details before this one, 0 to 21, are the pen tools: 21 with a paint engine plus the
    // seed eraser.
    EXPECT_EQ(tdFillRectangle, 22);
}

TEST(ToolKinds, ToolTableAndDisplayNames) {
    struct Row {
        TToolDetail td;
        bool painting;
        // Read only where painting is true; the other rows carry pmPencil1 as a filler.
        TPaintMode pm;
        TToolSubKind sk;
        TToolMode mode;
        const char* name;
    };
    // Rows must stand in the order of TToolDetail, because the loop compares each index with td.
    // Names need not be unique: both grabber tools share one.
    const Row rows[] = {
        {tdPencil5, true, pmPencil5, tskDrawLocus, TOOL_PEN, "鉛筆"},
        {tdPencil4, true, pmPencil4, tskDrawLocus, TOOL_PEN, "鉛筆 - 4互換"},
        {tdPencil1, true, pmPencil1, tskDrawLocus, TOOL_PEN, "鉛筆 - 3互換"},
        {tdEraser5, true, pmEraser5, tskDrawLocus, TOOL_PEN, "消しゴム"},
        {tdSeedEraser, false, pmPencil1, tskSeedErase, TOOL_PEN, "マジック消しゴム"},
        {tdEraser4, true, pmEraser4, tskDrawLocus, TOOL_PEN, "消しゴム - 4互換"},
        {tdEraser1, true, pmEraser1, tskDrawLocus, TOOL_PEN, "消しゴム - 3互換"},
        {tdWaterColor5, true, pmWaterColor5, tskDrawLocus, TOOL_PEN, "透明水彩"},
        {tdWaterColor4, true, pmWaterColor4, tskDrawLocus, TOOL_PEN, "透明水彩 - 4互換"},
        {tdWaterColor1, true, pmWaterColor1, tskDrawLocus, TOOL_PEN, "透明水彩 - 3互換"},
        {tdAirBrush5, true, pmAirBrush5, tskDrawLocus, TOOL_PEN, "エアーブラシ"},
        {tdAirBrush4, true, pmAirBrush4, tskDrawLocus, TOOL_PEN, "エアーブラシ - 4互換"},
        {tdAirBrush1, true, pmAirBrush1, tskDrawLocus, TOOL_PEN, "エアーブラシ - 3互換"},
        {tdBlur4, true, pmBlur4, tskDrawLocus, TOOL_PEN, "ぼかし"},
        {tdFingerTip4, true, pmFingerTip4, tskDrawLocus, TOOL_PEN, "指先"},
        {tdSpread4, true, pmSpread4, tskDrawLocus, TOOL_PEN, "のばし"},
        {tdBlur1, true, pmBlur1, tskDrawLocus, TOOL_PEN, "ぼかし - 3互換"},
        {tdFingerTip1, true, pmFingerTip1, tskDrawLocus, TOOL_PEN, "指先 - 3互換"},
        {tdBurn4, true, pmBurn4, tskDrawLocus, TOOL_PEN, "焼き込み"},
        {tdDodge4, true, pmDodge4, tskDrawLocus, TOOL_PEN, "覆い焼き"},
        {tdBurn1, true, pmBurn1, tskDrawLocus, TOOL_PEN, "焼き込み - 3互換"},
        {tdDodge1, true, pmDodge1, tskDrawLocus, TOOL_PEN, "覆い焼き - 3互換"},
        {tdFillRectangle, false, pmPencil1, tskFillRectangle, TOOL_AREAFILL, "矩形塗りつぶし"},
        {tdFillEllipse, false, pmPencil1, tskFillEllipse, TOOL_AREAFILL, "楕円塗りつぶし"},
        {tdFillPolygon, false, pmPencil1, tskFillPolygon, TOOL_AREAFILL, "多角形塗りつぶし"},
        {tdFillLasso, false, pmPencil1, tskFillLasso, TOOL_AREAFILL, "自由塗りつぶし"},
        {tdSeedFill, false, pmPencil1, tskSeedFill, TOOL_FILL, "塗りつぶし"},
        {tdGradient, false, pmPencil1, tskGradient, TOOL_GRAD, "グラデーション"},
        {tdSelectRectangle, false, pmPencil1, tskSelectRectangle, TOOL_SELECT, "矩形選択"},
        {tdSelectEllipse, false, pmPencil1, tskSelectEllipse, TOOL_SELECT, "楕円選択"},
        {tdSelectPolygon, false, pmPencil1, tskSelectPolygon, TOOL_FREESEL, "多角形選択"},
        {tdSelectLasso, false, pmPencil1, tskSelectLasso, TOOL_FREESEL, "自由選択"},
        {tdMagicWand, false, pmPencil1, tskMagicWand, TOOL_WAND, "自動選択"},
        {tdLayerMove, false, pmPencil1, tskLayerDragMove, TOOL_MOVE, "レイヤ移動"},
        {tdLayerMoveWithSelection, false, pmPencil1, tskLayerDragMoveWithSelection, TOOL_MOVE,
         "レイヤ移動(選択範囲追随)"},
        {tdFillText, false, pmPencil1, tskFillText, TOOL_TEXT, "文字描画"},
        {tdSelectText, false, pmPencil1, tskSelectText, TOOL_TEXTSEL, "文字選択"},
        {tdTrim, false, pmPencil1, tskTrim, TOOL_CROP, "切り抜き"},
        {tdSpuit, false, pmPencil1, tskSpuitForeground, TOOL_SPOIT, "スポイト"},
        {tdGrabberPosition, false, pmPencil1, tskGrabberPosition, TOOL_HAND, "手のひら"},
        {tdGrabberRotation, false, pmPencil1, tskGrabberRotation, TOOL_ROT, "手のひら"},
        {tdZoom, false, pmPencil1, tskZoomIn, TOOL_ZOOMIN, "ズーム"},
    };
    // Together with the index check in the loop this proves that each detail has exactly one row,
    // so a new tool fails here until it gets its own.
    ASSERT_EQ(std::size(rows), size_t(kToolDetailCount));
    int painting = 0;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        ASSERT_EQ(int(r.td), int(i));
        // Differs from the filler pmPencil1, so a call that returns false but still writes the
        // filler's value is noticed.
        TPaintMode pm = pmDodge4;
        EXPECT_EQ(toolDetailToPaintMode(pm, r.td), r.painting) << r.name;
        EXPECT_EQ(pm, r.painting ? r.pm : pmDodge4) << r.name;  // untouched when false
        painting += r.painting;
        EXPECT_EQ(toolDetailToToolSubKind(r.td), r.sk) << r.name;
        EXPECT_EQ(toolDetailToToolMode(r.td), r.mode) << r.name;
        // Starts non-empty to show that the name replaces the old text and is not appended to it.
        std::string name = "old";
        EXPECT_TRUE(getToolDetailName(r.td, name));
        EXPECT_EQ(name, r.name);
    }
    // One less than the 22 paint modes, since no detail leads to pmBlur2.
    EXPECT_EQ(painting, 21);
}

// Goes from mode to tool and back. Two modes share tdBlur1, so pmBlur2 returns as pmBlur1 while
// the other 21 return as themselves.
TEST(ToolKinds, PaintModeToToolIsTheInverseWithBlur2Added) {
    for (int i = 0; i < kPaintModeCount; ++i) {
        const auto pm = TPaintMode(i);
        const TToolDetail td = paintModeToToolDetail(pm);
        TPaintMode back = pmAirBrush5;
        // Must stop the test on failure, as back would keep its starting value and the comparison
        // after it would mean nothing.
        ASSERT_TRUE(toolDetailToPaintMode(back, td)) << i;
        EXPECT_EQ(back, pm == pmBlur2 ? pmBlur1 : pm) << i;
    }
    // Literal pairs, because a round trip alone would also pass if both directions were wrong in
    // the same way.
    EXPECT_EQ(paintModeToToolDetail(pmBlur2), tdBlur1);
    EXPECT_EQ(paintModeToToolDetail(pmPencil1), tdPencil1);
    EXPECT_EQ(paintModeToToolDetail(pmAirBrush5), tdAirBrush5);
    EXPECT_EQ(paintModeToToolDetail(pmSpread4), tdSpread4);
    TPaintMode pm = pmDodge4;
    EXPECT_TRUE(toolDetailToPaintMode(pm, tdBlur1));
    EXPECT_EQ(pm, pmBlur1);
    // The seed eraser sits among the pens but has no paint engine.
    EXPECT_EQ(toolDetailToToolMode(tdSeedEraser), TOOL_PEN);
    // Set again because the tdBlur1 call above left pmBlur1 here, and the last check needs a known
    // value to find untouched.
    pm = pmDodge4;
    EXPECT_FALSE(toolDetailToPaintMode(pm, tdSeedEraser));
    EXPECT_EQ(pm, pmDodge4);
}

TEST(ToolKinds, SubKindClassesAndCodes) {
    struct Row {
        TToolSubKind sk;
        uint8_t cls;
        // Signed and wider than the class because toolSubKindShape answers -1 for a kind it does
        // not know.
        int32_t code;
    };
    // In the order of TToolSubKind, but the codes follow their own order: line, curve and
    // multi-line are 3, 5 and 4. No class and code pair occurs twice, which is what makes the
    // reverse lookup unambiguous.
    const Row rows[] = {
        {tskDrawLocus, 0, 0},
        {tskDrawLine, 6, 3},
        {tskDrawCurve, 6, 5},
        {tskDrawMultiLine, 6, 4},
        {tskDrawRectangle, 6, 0},
        {tskDrawEllipse, 6, 2},
        {tskDrawPolygon, 6, 1},
        {tskChangePenSize, 3, 2},
        {tskGradient, 5, 3},
        {tskFillRectangle, 7, 0},
        {tskFillEllipse, 7, 2},
        {tskFillPolygon, 7, 1},
        {tskFillLasso, 7, 3},
        {tskSeedFill, 4, 2},
        {tskSeedErase, 4, 4},
        {tskSelectRectangle, 8, 0},
        {tskSelectEllipse, 8, 2},
        {tskSelectPolygon, 8, 1},
        {tskSelectLasso, 8, 3},
        {tskSelectDragMove, 5, 1},
        {tskSelectKeyMove, 5, 7},
        {tskTransformSelection, 5, 9},
        {tskTransformLayer, 5, 10},
        {tskTransformSelectionWithLayer, 5, 11},
        {tskMagicWand, 4, 3},
        {tskLayerDragMove, 5, 0},
        {tskLayerKeyMove, 5, 6},
        {tskLayerDragMoveWithSelection, 5, 2},
        {tskLayerKeyMoveWithSelection, 5, 8},
        {tskFillText, 9, 0},
        {tskSelectText, 9, 1},
        {tskTrim, 5, 4},
        {tskSpuitForeground, 2, 0},
        {tskGrabberPosition, 3, 0},
        {tskGrabberRotation, 3, 1},
        {tskZoomIn, 1, 0},
        {tskZoomOut, 1, 1},
    };
    ASSERT_EQ(std::size(rows), size_t(kToolSubKindCount));
    struct PerClass {
        uint8_t cls;
        bool (*fn)(uint8_t&, TToolSubKind);
    };
    // Classes 0, 1, 2 and 9 have no function of this form, so for their kinds all six must return
    // false.
    const PerClass perClass[] = {{6, drawSubKindToShape},   {4, clickSubKindToShape},
                                 {5, dragSubKindToShape},   {7, fillSubKindToShape},
                                 {8, selectSubKindToShape}, {3, grabSubKindToShape}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        ASSERT_EQ(int(r.sk), int(i));
        EXPECT_EQ(toolSubKindClass(r.sk), r.cls) << i;
        EXPECT_EQ(toolSubKindShape(r.sk), r.code) << i;
        // These three have codes 9, 10 and 11 in class 5, yet the reverse lookup does not give
        // them back: tskTransformLayer yields (5, 10), and (5, 10) yields tskNone.
        const bool transform = r.sk == tskTransformSelection || r.sk == tskTransformLayer ||
                               r.sk == tskTransformSelectionWithLayer;
        EXPECT_EQ(toolSubKindOf(r.cls, uint8_t(r.code)), transform ? tskNone : r.sk) << i;
        for (const PerClass& pc : perClass) {
            // No row uses 200, so it shows whether a function wrote. For tskSeedFill just the
            // class 4 function returns true and stores 2; the other five leave 200.
            uint8_t code = 200;
            EXPECT_EQ(pc.fn(code, r.sk), pc.cls == r.cls) << i << " class " << int(pc.cls);
            EXPECT_EQ(code, pc.cls == r.cls ? r.code : 200) << i;
        }
    }
}

TEST(ToolKinds, SubKindOfClassAndCodeHasGaps) {
    struct Case {
        uint8_t cls, code;
        TToolSubKind want;
    };
    // Covers gaps inside a class (5 has no code 5, 4 starts at 2), codes past the end and classes
    // past 9. The transform codes 9 to 11 need their own entries here: the sweep below would
    // accept them, since their class and code do match.
    const Case cases[] = {
        {6, 1, tskDrawPolygon}, {6, 2, tskDrawEllipse}, {6, 3, tskDrawLine},
        {6, 6, tskNone},        {5, 9, tskNone},        {5, 10, tskNone},
        {5, 11, tskNone},       {5, 5, tskNone},        {5, 8, tskLayerKeyMoveWithSelection},
        {4, 0, tskNone},        {4, 1, tskNone},        {4, 4, tskSeedErase},
        {0, 0, tskDrawLocus},   {0, 1, tskNone},        {3, 2, tskChangePenSize},
        {1, 1, tskZoomOut},     {9, 1, tskSelectText},  {9, 2, tskNone},
        {10, 0, tskNone},       {255, 0, tskNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toolSubKindOf(c.cls, c.code), c.want) << int(c.cls) << "," << int(c.code);
    // Whatever it answers has exactly the class and code asked for.
    for (int cls = 0; cls < 256; ++cls)
        for (int code = 0; code < 256; ++code) {
            const TToolSubKind sk = toolSubKindOf(uint8_t(cls), uint8_t(code));
            // No answer is not judged here; the tables above say which pairs must have one.
            if (sk == tskNone) continue;
            EXPECT_EQ(toolSubKindClass(sk), cls);
            EXPECT_EQ(toolSubKindShape(sk), code);
        }
}

TEST(ToolKinds, EditingClassesAreBlockedWhilePlaying) {
    // Indexed by class. The three left open are 1 (zoom), 2 (colour pick) and 3 (grabber and pen
    // size).
    const bool blocked[kToolClassCount] = {true, false, false, false, true,
                                           true, true,  true,  true,  true};
    for (int c = 0; c < kToolClassCount; ++c)
        EXPECT_EQ(isEditingToolClass(uint8_t(c)), blocked[c]) << c;
    // A class outside the table counts as editing, so unknown input is blocked. That includes
    // kNoToolClass, which toolSubKindClass returns for tskNone.
    EXPECT_TRUE(isEditingToolClass(10));
    EXPECT_TRUE(isEditingToolClass(kNoToolClass));
}

TEST(ToolKinds, SubPaintModesAndTheirNames) {
    const char* names[kSubPaintModeCount] = {"フリーハンド", "単線描画", "曲線描画",  "複線描画",
                                             "矩形描画",     "楕円描画", "多角形描画"};
    // The sub paint mode gives the kind, not the shape code: mode 4 is tskDrawRectangle, whose
    // code in class 6 is 0.
    const TToolSubKind kinds[kSubPaintModeCount] = {
        tskDrawLocus,     tskDrawLine,    tskDrawCurve,  tskDrawMultiLine,
        tskDrawRectangle, tskDrawEllipse, tskDrawPolygon};
    for (int i = 0; i < kSubPaintModeCount; ++i) {
        const auto spm = TSubPaintMode(i);
        EXPECT_EQ(subPaintModeToToolSubKind(spm), kinds[i]) << i;
        std::string name = "old";
        EXPECT_TRUE(getSubPaintModeName(spm, name));
        EXPECT_EQ(name, names[i]);
    }
    std::string name = "old";
    // 7 is the first value past spmDrawPolygon. Unlike getToolDetailName, this function overwrites
    // the caller's string even when it returns false, so "old" does not survive.
    EXPECT_FALSE(getSubPaintModeName(TSubPaintMode(7), name));
    EXPECT_EQ(name, "");
    EXPECT_EQ(subPaintModeToToolSubKind(TSubPaintMode(7)), tskNone);
}

TEST(ToolKinds, ValuesOutsideTheEnumerationsGetNone) {
    // The first value past the end, 42 for tools and 37 for kinds, tests the upper bound
    // separately from the named none values.
    const auto badTool = TToolDetail(kToolDetailCount);
    const auto badKind = TToolSubKind(kToolSubKindCount);
    std::string name = "kept";
    EXPECT_FALSE(getToolDetailName(badTool, name));
    EXPECT_FALSE(getToolDetailName(tdNone, name));
    // One check serves both failed calls, as neither may touch the string.
    EXPECT_EQ(name, "kept");
    TPaintMode pm = pmBurn4;
    EXPECT_FALSE(toolDetailToPaintMode(pm, tdNone));
    EXPECT_EQ(pm, pmBurn4);
    EXPECT_EQ(toolDetailToToolSubKind(badTool), tskNone);
    // TOOL_MAX_NUM, 21, doubles as the answer for no mode, one above TOOL_CROP.
    EXPECT_EQ(toolDetailToToolMode(tdNone), TOOL_MAX_NUM);
    EXPECT_EQ(paintModeToToolDetail(TPaintMode(kPaintModeCount)), tdNone);
    EXPECT_EQ(paintModeToToolDetail(TPaintMode(255)), tdNone);
    for (TToolSubKind sk : {badKind, tskNone}) {
        EXPECT_EQ(toolSubKindClass(sk), kNoToolClass);
        // Cannot be mistaken for a code, since those start at 0.
        EXPECT_EQ(toolSubKindShape(sk), -1);
        uint8_t code = 9;
        EXPECT_FALSE(drawSubKindToShape(code, sk));
        EXPECT_FALSE(grabSubKindToShape(code, sk));
        EXPECT_EQ(code, 9);
    }
    uint8_t code = 9;
    // A valid kind can fail too. Its code is 0, the same as that of tskDrawRectangle, so a code
    // means nothing without its class.
    EXPECT_FALSE(drawSubKindToShape(code, tskDrawLocus));  // class 0, not a shape
    EXPECT_EQ(code, 9);
}
