#pragma once

// The anchor picker of the image size dialog without its widget: the 3 x 3 cells at which the
// old image stays in the new canvas, their places in the control, the cell a click picks, the
// control's picture and the canvas anchor a cell stands for.

#include <array>
#include <cstdint>
#include <optional>

#include "base/records.h"
#include "foundation/docenums.h"
#include "ui/memorygraphic.h"
#include "ui/systemcolors.h"

// Cell index = row x 3 + column, rows top to bottom, columns left to right.
enum TImageSizePosition : uint8_t {
    ispLeftTop,
    ispCenterTop,
    ispRightTop,
    ispLeftMiddle,
    ispCenterMiddle,
    ispRightMiddle,
    ispLeftBottom,
    ispCenterBottom,
    ispRightBottom
};
constexpr int32_t kImageSizePositionCount = 9;

// The canvas anchor of a cell (the canvas counts its anchors column by column).
pgType anchorOfPosition(TImageSizePosition p);

class CSizePosition {
  public:
    using TCells = std::array<TRect, kImageSizePositionCount>;

    // A control of Width x Height: with a := (Height - 4) x 2 / 3 and c := (Width - 4) x 2 / 3
    // (integer division) the column edges are 2, c / 2 + 2, c + 2, Width - 2 and the row edges
    // 2, a / 2 + 2, a + 2, Height - 2.
    void setBounds(int32_t Width, int32_t Height);
    int32_t width() const { return FWidth; }
    int32_t height() const { return FHeight; }
    const TCells& cells() const { return FPositionRect; }

    TImageSizePosition position() const { return FPosition; }
    void setPosition(TImageSizePosition p) { FPosition = p; }
    // A left press at (x, y): the cell that holds it becomes the selection.  True when the
    // selection changed; a press outside every cell (or of another button) changes nothing.
    bool mouseDown(bool leftButton, int32_t x, int32_t y);
    // The cell that holds (x, y), if any.
    std::optional<TImageSizePosition> cellAt(int32_t x, int32_t y) const;

    // The picture: a sunken double frame round the whole control without fill, the selected
    // cell framed in the highlight (top-left) and highlight-text (bottom-right) colours and
    // filled with the highlight colour, every other cell a raised frame on the button face.
    void paint(TMemoryGraphic& G, const TSysColor32& C) const;

  private:
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    TCells FPositionRect{};
    TImageSizePosition FPosition = ispCenterMiddle;
};
