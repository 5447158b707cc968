/*
 * Gives each event kind its display text, report key and list picture by direct array lookup. One
 * compile-time table holds all three, and two static checks tie a kind's value to its row
 * position, so the lookups index with the code itself and need no search. The keys are copied,
 * also at compile time, into EventCodeKeys, which getEventKey reads; names and glyphs come
 * straight from the table. The tables do not change at run time, so the lookups can be called in
 * any order. A code that isValidEventCode turns down gets a neutral answer instead of being used
 * as an index.
 */
#include "events/eventcode.h"

#include <cstddef>
#include <iterator>

// The texts, report keys and list pictures of the event kinds, one row per kind in value
// order.  The report key is the kind's name without "ec", in lower case, with "." for "_",
// except that the second-generation kinds drop their suffix 2 (and so share the key of the
// first generation), the two clipping-group kinds split "group" from the verb, and the free
// transform of the mask reports as "mask.transform".

namespace {

struct EventCodeRow {
    // Takes no part in a lookup, since the index already is the code; rowsInValueOrder reads it to
    // prove that each row stands at its own value.
    TEventCode code;
    // Not unique: ecLayer_Merge_Down and ecLayer_Merge_Link carry the same text, as do
    // ecLayer_Fill_Color and ecLayer_Fill_Seed, so a name cannot be turned back into a code.
    const char* name;
    // A report that stores only this key cannot tell ecImage_Transform_Scale from
    // ecImage_Transform_Scale2, because both rows hold image.transform.scale.
    const char* key;
    // Many rows share kgMenu, which getEventGlyph also answers for an invalid code, so the glyph
    // alone does not show whether a code was valid.
    TpVGlyphType glyph;
};

// The array takes its length from the rows and not from cEventCodeNum; with the length written in,
// the count check below could not notice forgotten rows at the end. A new kind needs its row at
// the position of its value: the fifth row, index 4, belongs to ecImage_Create_New, so that kind
// must have the value 4.
constexpr EventCodeRow cEventCodeRows[] = {
    {ecNop, "", "", kgMenu},
    {ecEvent_Begin, "イベント記録の開始", "event.begin", kgMenu},
    {ecEvent_End, "イベント記録の終了", "event.end", kgMenu},
    {ecEvent_Undo, "アンドゥ", "event.undo", kgMenu},
    {ecImage_Create_New, "新規作成", "image.create.new", kgCreate},
    {ecImage_Create_Open, "開く", "image.create.open", kgCreate},
    {ecImage_Property_Size, "画像サイズ", "image.property.size", kgMenu},
    {ecImage_Property_Size_Crop, "画像の切り抜き", "image.property.size.crop", kgMenu},
    {ecImage_Property_Color, "画像背景色", "image.property.color", kgMenu},
    {ecImage_Transform_Scale, "画像解像度", "image.transform.scale", kgMenu},
    {ecImage_Transform_Scale2, "画像解像度", "image.transform.scale", kgMenu},
    {ecImage_Transform_Rotate_90, "画像の 90°回転(時計回り)", "image.transform.rotate.90", kgMenu},
    {ecImage_Transform_Rotate_180, "画像の 180° 回転", "image.transform.rotate.180", kgMenu},
    {ecImage_Transform_Rotate_270, "画像の 90°回転(反時計回り)", "image.transform.rotate.270",
     kgMenu},
    {ecImage_Transform_Flip_Horizontal, "画像の左右反転", "image.transform.flip.horizontal",
     kgMenu},
    {ecImage_Transform_Flip_Vertical, "画像の上下反転", "image.transform.flip.vertical", kgMenu},
    {ecImage_Adjustment_Invert, "画像の色調反転", "image.adjustment.invert", kgMenu},
    {ecVisibleLayer_Adjustment_Invert, "表示レイヤの色調反転", "visiblelayer.adjustment.invert",
     kgMenu},
    {ecVisibleLayer_Transform_Rotate_180, "表示レイヤの 180°回転",
     "visiblelayer.transform.rotate.180", kgMenu},
    {ecVisibleLayer_Transform_Flip_Horizontal, "表示レイヤの左右反転",
     "visiblelayer.transform.flip.horizontal", kgMenu},
    {ecVisibleLayer_Transform_Flip_Vertical, "表示レイヤの上下反転",
     "visiblelayer.transform.flip.vertical", kgMenu},
    {ecLayer_Create_New, "新規レイヤ", "layer.create.new", kgCreate},
    {ecLayer_Create_Paste, "貼り付け", "layer.create.paste", kgCreate},
    {ecLayer_Create_Duplicate, "レイヤを複製", "layer.create.duplicate", kgCreate},
    {ecLayer_Create_Split, "レイヤの分離", "layer.create.split", kgCreate},
    {ecLayer_Delete, "レイヤを削除", "layer.delete", kgDelete},
    {ecLayer_Delete_Link, "リンクグループの削除", "layer.delete.link", kgDelete},
    {ecLayer_Merge_Down, "下のレイヤと結合", "layer.merge.down", kgMenu},
    {ecLayer_Merge_Link, "下のレイヤと結合", "layer.merge.link", kgMenu},
    {ecLayer_Merge_Visible, "表示レイヤの結合", "layer.merge.visible", kgMenu},
    {ecLayer_Property_Activate, "選択", "layer.property.activate", kgMenu},
    {ecLayer_Property_Offset, "レイヤ移動", "layer.property.offset", kgMoveLayer},
    {ecLayer_Property_Crop, "レイヤの表示範囲外を削除", "layer.property.crop", kgMenu},
    {ecLayer_Property_Order, "レイヤの順序", "layer.property.order", kgMenu},
    {ecLayer_Property_Visibility, "レイヤの表示", "layer.property.visibility", kgMenu},
    {ecLayer_Property_Clipping_On, "下のレイヤでクリッピング", "layer.property.clipping.on",
     kgMenu},
    {ecLayer_Property_Clipping_Off, "クリッピング解除", "layer.property.clipping.off", kgMenu},
    {ecLayer_Property_Clipping_GroupRelease, "クリッピンググループの解除",
     "layer.property.clipping.group.release", kgMenu},
    {ecLayer_Property_Clipping_Groupbind, "クリッピンググループの結合",
     "layer.property.clipping.group.bind", kgMenu},
    {ecLayer_Property_Name, "レイヤの名前", "layer.property.name", kgMenu},
    {ecLayer_Property_Blend_Mode, "レイヤの演算", "layer.property.blend.mode", kgMenu},
    {ecLayer_Property_Blend_Opacity, "レイヤの不透明度", "layer.property.blend.opacity", kgMenu},
    {ecLayer_Property_Protect_Alpha, "透明部分を保護", "layer.property.protect.alpha", kgMenu},
    {ecLayer_Property_LinkLevel_Down, "下のレイヤとリンク", "layer.property.linklevel.down",
     kgDensity},
    {ecLayer_Property_LinkLevel_Up, "リンク解除", "layer.property.linklevel.up", kgProtectAlpha},
    {ecLayer_Transform_Scale_Layer, "レイヤの拡大縮小", "layer.transform.scale.layer", kgMenu},
    {ecLayer_Transform_Scale_Filter, "拡大縮小", "layer.transform.scale.filter", kgMenu},
    {ecLayer_Transform_Rotate_Layer, "レイヤの回転", "layer.transform.rotate.layer", kgMenu},
    {ecLayer_Transform_Rotate_Filter, "回転", "layer.transform.rotate.filter", kgMenu},
    {ecLayer_Transform_Scale_Layer2, "レイヤの拡大縮小", "layer.transform.scale.layer", kgMenu},
    {ecLayer_Transform_Scale_Filter2, "拡大縮小", "layer.transform.scale.filter", kgMenu},
    {ecLayer_Transform_Rotate_Layer2, "レイヤの回転", "layer.transform.rotate.layer", kgMenu},
    {ecLayer_Transform_Rotate_Filter2, "回転", "layer.transform.rotate.filter", kgMenu},
    {ecLayer_Transform_Rotate_90_Layer, "レイヤの 90°回転(時計回り)",
     "layer.transform.rotate.90.layer", kgMenu},
    {ecLayer_Transform_Rotate_180, "180°回転", "layer.transform.rotate.180", kgMenu},
    {ecLayer_Transform_Rotate_180_Layer, "レイヤの 180°回転", "layer.transform.rotate.180.layer",
     kgMenu},
    {ecLayer_Transform_Rotate_180_Filter, "180°回転", "layer.transform.rotate.180.filter", kgMenu},
    {ecLayer_Transform_Rotate_270_Layer, "レイヤの 90°回転(反時計回り)",
     "layer.transform.rotate.270.layer", kgMenu},
    {ecLayer_Transform_Flip_Horizontal, "左右反転", "layer.transform.flip.horizontal", kgMenu},
    {ecLayer_Transform_Flip_Horizontal_Layer, "レイヤの左右反転",
     "layer.transform.flip.horizontal.layer", kgMenu},
    {ecLayer_Transform_Flip_Horizontal_Filter, "左右反転", "layer.transform.flip.horizontal.filter",
     kgMenu},
    {ecLayer_Transform_Flip_Vertical, "上下反転", "layer.transform.flip.vertical", kgMenu},
    {ecLayer_Transform_Flip_Vertical_Layer, "レイヤの上下反転",
     "layer.transform.flip.vertical.layer", kgMenu},
    {ecLayer_Transform_Flip_Vertical_Filter, "上下反転", "layer.transform.flip.vertical.filter",
     kgMenu},
    {ecLayer_Transform_PolarCoordinates, "極座標", "layer.transform.polarcoordinates", kgMenu},
    {ecLayer_Transform_PolarCoordinates2, "極座標", "layer.transform.polarcoordinates", kgMenu},
    {ecLayer_Transform_Twist, "ねじる", "layer.transform.twist", kgMenu},
    {ecLayer_Transform_Twirl, "渦巻き", "layer.transform.twirl", kgMenu},
    {ecLayer_Transform_Wave, "波", "layer.transform.wave", kgMenu},
    {ecLayer_Transform_Floor, "床", "layer.transform.floor", kgMenu},
    {ecLayer_Transform_Floor2, "床", "layer.transform.floor", kgMenu},
    {ecLayer_Transform_Free, "画像の自由変形", "layer.transform.free", kgMenu},
    {ecLayer_Transform_BothFree, "画像と選択範囲の自由変形", "layer.transform.bothfree", kgMenu},
    {ecLayer_Fill_Color, "塗りつぶし", "layer.fill.color", kgMenu},
    {ecLayer_Fill_Gradient, "グラデーション", "layer.fill.gradient", kgGradient},
    {ecLayer_Fill_Seed, "塗りつぶし", "layer.fill.seed", kgSeedFill},
    {ecLayer_Erase_Cut, "レイヤの切り取り", "layer.erase.cut", kgMenu},
    {ecLayer_Erase_Clear, "削除", "layer.erase.clear", kgMenu},
    {ecLayer_Erase_Seed, "マジック消しゴム", "layer.erase.seed", kgSeedEraser},
    {ecLayer_Figure_Rectangle, "矩形塗りつぶし", "layer.figure.rectangle", kgFillRectangle},
    {ecLayer_Figure_Ellipse, "楕円塗りつぶし", "layer.figure.ellipse", kgFillEllipse},
    {ecLayer_Figure_Polygon, "多角形塗りつぶし", "layer.figure.polygon", kgFillPolygon},
    {ecLayer_Figure_Text, "文字描画", "layer.figure.text", kgFillText},
    {ecLayer_Draw_Stroke, "ストローク", "layer.draw.stroke", kgDrawLocus},
    {ecLayer_Draw_Tiles, "タイル", "layer.draw.tiles", kgMenu},
    {ecLayer_Draw_Clouds, "雲模様", "layer.draw.clouds", kgMenu},
    {ecLayer_Draw_CloudsRocks, "雲模様・岩模様", "layer.draw.cloudsrocks", kgMenu},
    {ecLayer_Draw_Plasma, "プラズマ", "layer.draw.plasma", kgMenu},
    {ecLayer_Adjustment_Invert_Layer, "色調反転", "layer.adjustment.invert.layer", kgMenu},
    {ecLayer_Adjustment_Invert_Filter, "色調反転", "layer.adjustment.invert.filter", kgMenu},
    {ecLayer_Adjustment_Levels, "レベル補正", "layer.adjustment.levels", kgMenu},
    {ecLayer_Adjustment_ColorBalance_Gamma, "ガンマ補正", "layer.adjustment.colorbalance.gamma",
     kgMenu},
    {ecLayer_Adjustment_ColorBalance_Color, "カラーバランス", "layer.adjustment.colorbalance.color",
     kgMenu},
    {ecLayer_Adjustment_BrightnessContrast, "明るさ・コントラスト",
     "layer.adjustment.brightnesscontrast", kgMenu},
    {ecLayer_Adjustment_Solarize, "ソラリゼーション", "layer.adjustment.solarize", kgMenu},
    {ecLayer_Adjustment_Posterize, "ポスタリゼーション", "layer.adjustment.posterize", kgMenu},
    {ecLayer_Adjustment_HueSaturation, "色相・彩度", "layer.adjustment.huesaturation", kgMenu},
    {ecLayer_Adjustment_GradientMap, "グラデーションマップ", "layer.adjustment.gradientmap",
     kgMenu},
    {ecLayer_Adjustment_Grayscale, "グレースケール", "layer.adjustment.grayscale", kgMenu},
    {ecLayer_Adjustment_Binarize, "モノクロ2階調", "layer.adjustment.binarize", kgMenu},
    {ecLayer_Filter_Blur, "ぼかし", "layer.filter.blur", kgMenu},
    {ecLayer_Filter_Blur_More, "ぼかし(強)", "layer.filter.blur.more", kgMenu},
    {ecLayer_Filter_Blur_MotionBlur, "ぼかし(移動)", "layer.filter.blur.motionblur", kgMenu},
    {ecLayer_Filter_Blur_RadialBlur, "ぼかし(ズーム)", "layer.filter.blur.radialblur", kgMenu},
    {ecLayer_Filter_Blur_GaussianBlur, "ぼかし(ガウス)", "layer.filter.blur.gaussianblur", kgMenu},
    {ecLayer_Filter_Sharpen, "シャープ", "layer.filter.sharpen", kgMenu},
    {ecLayer_Filter_Sharpen_More, "シャープ(強)", "layer.filter.sharpen.more", kgMenu},
    {ecLayer_Filter_Sharpen_Custom, "シャープ(カスタム)", "layer.filter.sharpen.custom", kgMenu},
    {ecLayer_Filter_Custom, "カスタム", "layer.filter.custom", kgMenu},
    {ecLayer_Filter_FindEdges, "輪郭検出", "layer.filter.findedges", kgMenu},
    {ecLayer_Filter_Noise, "ノイズ", "layer.filter.noise", kgMenu},
    {ecLayer_Filter_Emboss, "エンボス", "layer.filter.emboss", kgMenu},
    {ecLayer_Filter_Diffuse, "拡散", "layer.filter.diffuse", kgMenu},
    {ecLayer_Filter_Mosaic, "モザイク", "layer.filter.mosaic", kgMenu},
    {ecLayer_Filter_Median, "明るさの中間値", "layer.filter.median", kgMenu},
    {ecLayer_Filter_Lighting, "照明", "layer.filter.lighting", kgMenu},
    {ecLayer_Filter_ColorHalftone, "カラーハーフトーン", "layer.filter.colorhalftone", kgMenu},
    {ecLayer_Alpha_Fill, "透明部分の塗りつぶし", "layer.alpha.fill", kgMenu},
    {ecLayer_Alpha_Invert, "透明部分を反転", "layer.alpha.invert", kgMenu},
    {ecLayer_Alpha_ViaSelection, "透明部分を選択範囲で置き換え", "layer.alpha.viaselection",
     kgMenu},
    {ecLayer_Alpha_ViaDensity, "輝度 -> 透明度", "layer.alpha.viadensity", kgMenu},
    {ecMask_Create_New, "新規マスク", "mask.create.new", kgCreate},
    {ecMask_Create_ViaLayer, "レイヤからマスクを作成", "mask.create.vialayer", kgCreate},
    {ecMask_Create_Duplicate, "マスクの複製", "mask.create.duplicate", kgCreate},
    {ecMask_Delete, "マスクの削除", "mask.delete", kgDelete},
    {ecMask_Merge, "マスクの合成", "mask.merge", kgMenu},
    {ecMask_Property_Offset, "マスクの移動", "mask.property.offset", kgMenu},
    {ecMask_Property_Crop, "マスクの表示範囲外を削除", "mask.property.crop", kgMenu},
    {ecMask_Property_Order, "マスクの順序", "mask.property.order", kgMenu},
    {ecMask_Property_Name, "マスクの名前", "mask.property.name", kgMenu},
    {ecMask_Property_Activate, "選択", "mask.property.activate", kgMenu},
    {ecMask_Property_Enabled, "選択範囲を使用", "mask.property.enabled", kgMenu},
    {ecMask_Fill_All, "すべて選択", "mask.fill.all", kgMenu},
    {ecMask_Fill_None, "選択解除", "mask.fill.none", kgMenu},
    {ecMask_Fill_Seed, "自動選択", "mask.fill.seed", kgMagicWand},
    {ecMask_Fill_ColorRange, "色域指定", "mask.fill.colorrange", kgMenu},
    {ecMask_Figure_Rectangle, "矩形選択", "mask.figure.rectangle", kgSelectRectangle},
    {ecMask_Figure_Ellipse, "楕円選択", "mask.figure.ellipse", kgSelectEllipse},
    {ecMask_Figure_Polygon, "多角形選択", "mask.figure.polygon", kgSelectPolygon},
    {ecMask_Figure_Text, "文字選択", "mask.figure.text", kgSelectText},
    {ecMask_Filter_Inflate, "選択範囲の拡張", "mask.filter.inflate", kgMenu},
    {ecMask_Filter_Deflate, "選択範囲の縮小", "mask.filter.deflate", kgMenu},
    {ecMask_Adjustment_Invert, "選択範囲の反転", "mask.adjustment.invert", kgMenu},
    {ecMask_Transform_Free, "選択範囲の自由変形", "mask.transform", kgMenu},
    {ecVisibility_Layer_All, "すべてのレイヤの表示", "visibility.layer.all", kgMenu},
    {ecVisibility_Layer_Only, "指定したレイヤのみ表示", "visibility.layer.only", kgMenu},
    {ecVisibility_Layer_Flip, "レイヤの表示状態の反転", "visibility.layer.flip", kgMenu},
    {ecVisibility_Selection_Walkants, "選択範囲の境界線", "visibility.selection.walkants", kgMenu},
};

// Needed besides the order check: if the last row were left out, the remaining rows would still
// stand at their own values and pass it, while makeKeys would read one row past the end of the
// table.
static_assert(std::size(cEventCodeRows) == cEventCodeNum);

// Compares each row's code with its index, which also rules out gaps and duplicates in the table:
// the values must run 0, 1, 2 and so on from ecNop. Swapping the rows of ecEvent_Begin (1) and
// ecEvent_End (2) gives code 2 at index 1, and the answer is false.
constexpr bool rowsInValueOrder() {
    for (size_t i = 0; i < std::size(cEventCodeRows); ++i)
        if (cEventCodeRows[i].code != i) return false;
    return true;
}
// A row added in the wrong place stops the build here; without the check, kinds would silently
// show another kind's text, key and picture.
static_assert(rowsInValueOrder());

// Takes the key column out of the table into an array of its own, indexed by code like the rows.
// It is constexpr so that EventCodeKeys can be initialised at compile time.
constexpr std::array<const char*, cEventCodeNum> makeKeys() {
    std::array<const char*, cEventCodeNum> keys{};
    // Copies the pointer and not the characters, so a table key and its EventCodeKeys entry are
    // the same literal. Slot 4 gets the key of ecImage_Create_New, image.create.new.
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = cEventCodeRows[i].key;
    return keys;
}

}  // namespace

// constinit makes the build fail if the array would need code at start-up. The keys are therefore
// in place before constructors of static objects in other source files run, whatever the order of
// those.
constinit const std::array<const char*, cEventCodeNum> EventCodeKeys = makeKeys();

// Replaces the whole content of text in either branch, so the caller need not empty it first.
void getEventName(TEventCode code, std::string& text) {
    // ecNop has no text of its own; a value from outside the table gets none either.
    if (code == ecNop || !isValidEventCode(code)) {
        // Without this the caller's string would keep the name from an earlier call, for example
        // when one string is reused in a loop over events.
        text.clear();
        return;
    }
    text = cEventCodeRows[code].name;
}

// Goes through the two-argument overload, so the rule for ecNop and invalid codes is kept in one
// place; both give an empty string here. ecEvent_Undo, value 3, gives アンドゥ.
std::string getEventName(TEventCode code) {
    std::string text;
    getEventName(code, text);
    return text;
}

// ecNop needs no case of its own as in getEventName: its row already holds kgMenu, the same
// picture an invalid code gets. ecLayer_Delete, by contrast, answers kgDelete from its row.
TpVGlyphType getEventGlyph(TEventCode code) {
    if (!isValidEventCode(code)) return kgMenu;
    return cEventCodeRows[code].glyph;
}

// The pointer is to a string literal: the caller must not free or alter it and may keep it for as
// long as the program runs. ecLayer_Transform_Floor2 answers layer.transform.floor, the same as
// ecLayer_Transform_Floor.
const char* getEventKey(TEventCode code) {
    // An empty string and not a null pointer, so the result can go straight into a std::string or
    // a comparison. ecNop's key is empty too, so an empty answer does not by itself mean an
    // invalid code.
    if (!isValidEventCode(code)) return "";
    return EventCodeKeys[code];
}
