/*
 * Holds what a layer or mask properties dialog is editing, from the record it opens with to the
 * record it answers. The constructors load the numbers and then attach the change handlers; from
 * there on, edits of a number reach the listener through changed(). Opacity and density are levels
 * in the records but percents in here, so they are converted on the way in and on the way out.
 */
#include "shell/layeroptionstate.h"

#include "shell/layerdialogrules.h"
#include "ui/numformat.h"

namespace {

// The limits go in before the value, so the value meets its own range and not the one the manager
// held before.
void setupNumber(TNumMngr& m, float lo, float hi, float value) {
    m.beginLoading();
    m.setValueMin(lo);
    m.setValueMax(hi);
    m.setValueDefault(value);
    m.setValue(value);
    m.endLoading();
}

}  // namespace

CLayerOptionState::CLayerOptionState(const TLayerOptionValue& value, sSize imageSize, sSize docSize)
    : FName(value.Name), FModeItem(layerDialogItemOfMode(value.LayerMode)), FDither(value.Dither) {
    setupNumber(FNumOpaque, 0.0f, 100.0f, levelToPercent(value.Opaque));
    setupNumber(FNumDither, 0.0f, 100.0f, levelToPercent(value.DitherDensity));
    setupPosition(TPoint{value.X, value.Y}, imageSize, docSize);
}

CLayerOptionState::CLayerOptionState(const TMaskOptionValue& value, bool hasImage, sSize imageSize,
                                     sSize docSize)
    : FMask(true), FName(value.Name) {
    // A mask has neither setting; maskResult does not read these two numbers.
    setupNumber(FNumOpaque, 0.0f, 100.0f, 100.0f);
    setupNumber(FNumDither, 0.0f, 100.0f, 100.0f);
    // A size of 0 shrinks each position range to the span between 0 and the present position.
    setupPosition(TPoint{value.X, value.Y}, hasImage ? imageSize : sSize{0, 0}, docSize);
    if (!hasImage) {
        FPositionEnabled = false;
        FCropEnabled = false;
    }
}

void CLayerOptionState::setupPosition(const TPoint& pos, sSize imageSize, sSize docSize) {
    FImageSize = imageSize;
    const TPositionRange rx = positionFieldRange(imageSize.x, pos.X);
    const TPositionRange ry = positionFieldRange(imageSize.y, pos.Y);
    setupNumber(FNumX, float(rx.Min), float(rx.Max), float(pos.X));
    setupNumber(FNumY, float(ry.Min), float(ry.Max), float(pos.Y));
    // Cropping is offered only when the stored image exceeds the document on at least one axis, as
    // 800 x 700 does in a document of 800 x 600. setCrop relies on this flag.
    FCropEnabled = docSize.x < imageSize.x || docSize.y < imageSize.y;
    // Attached after all four numbers are loaded, so loading does not reach changed(). The
    // handlers hold this, so the object must stay where it is; the class forbids copying.
    for (TNumMngr* m : {&FNumOpaque, &FNumDither, &FNumX, &FNumY})
        m->setOnChange([this](TNumMngr&) { changed(); });
}

std::string CLayerOptionState::caption() const {
    return FMask ? std::string("マスク") + "のプロパティ" : std::string("レイヤのプロパティ");
}

void CLayerOptionState::chooseMode(int32_t item) {
    // An item outside the list falls back to the first one, so FModeItem is always a valid index
    // once chosen here.
    FModeItem = item >= 0 && item < kLayerDialogModeCount ? item : 0;
}

void CLayerOptionState::setDither(bool on) {
    FDither = on;
    // Reported because the density controls are enabled by this switch and the window has to show
    // them anew.
    changed();
}

std::string CLayerOptionState::opacityText() const {
    return formatNumber("%1.0f", FNumOpaque.Value());
}
std::string CLayerOptionState::ditherText() const {
    return formatNumber("%1.0f", FNumDither.Value());
}
std::string CLayerOptionState::xText() const {
    return formatNumber("%1.0f", FNumX.Value());
}
std::string CLayerOptionState::yText() const {
    return formatNumber("%1.0f", FNumY.Value());
}
std::string CLayerOptionState::widthText() const {
    return std::to_string(FImageSize.x);
}
std::string CLayerOptionState::heightText() const {
    return std::to_string(FImageSize.y);
}

TLayerOptionValue CLayerOptionState::layerResult() const {
    // Position, crop and name come from maskResult, so both dialogs round and fill them alike.
    const TMaskOptionValue common = maskResult();
    TLayerOptionValue v;
    v.X = common.X;
    v.Y = common.Y;
    v.Crop = common.Crop;
    v.Name = common.Name;
    v.LayerMode = layerDialogModeOfItem(FModeItem);
    // The conversion undoes levelToPercent: level 128 becomes about 50.196 %, which gives 128
    // again, whereas the displayed 50 alone also gives 128 but 51 gives 130.
    v.Opaque = percentToLevel(FNumOpaque.Value());
    v.Dither = FDither;
    v.DitherDensity = percentToLevel(FNumDither.Value());
    return v;
}

TMaskOptionValue CLayerOptionState::maskResult() const {
    TMaskOptionValue v;
    v.X = roundHalfAway(FNumX.Value());
    v.Y = roundHalfAway(FNumY.Value());
    v.Crop = FCrop;
    v.Name = FName;
    return v;
}

void CLayerOptionState::changed() {
    // Calling an empty std::function would throw, and the listener may not be set yet.
    if (FOnChanged) FOnChanged();
}
