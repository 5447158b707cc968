#pragma once

// Growing and shrinking a selection by a number of pixels: a grey-level dilation (erosion) of
// the mask's image with an octagonal neighbourhood, the result put in place of the mask,
// recorded as a selection event and undone as one mask replacement.  The dialog that asks for
// the count belongs to the windows; the event player calls selectExpand and selectShrink with
// the recorded values and without recording.

#include <cstdint>
#include <functional>

#include "base/records.h"

class CMaskData;
class TChannel;
class TPaper;

// The event codes of the two commands.
inline constexpr uint8_t cSelExpandCode = 25;
inline constexpr uint8_t cSelShrinkCode = 26;

// The titles of the dialog that asks for the count.
inline constexpr const char* cSelExpandTitle = "選択範囲の拡張";
inline constexpr const char* cSelShrinkTitle = "選択範囲の縮小";

// The count the dialog's value gives: rounded to the nearest integer, halves up.
int32_t roundSelExtValue(double value);

// The dialog asking for the count under a title: count holds the value shown and receives the
// one chosen; false when cancelled.
using FnAskSelExtCount = std::function<bool(int32_t& count, const char* title)>;

// The commands: refused (false) unless the document window accepts an edit command; the count
// starts at 1 and is asked for; then selectExpand (selectShrink) with recording and shape 0.
// Exceptions go to the document's memory and standard handlers.
bool execSelectExpand(TPaper& doc, int32_t idx, int32_t midx, const FnAskSelExtCount& ask);
bool execSelectShrink(TPaper& doc, int32_t idx, int32_t midx, const FnAskSelExtCount& ask);

// The half-height of column dx of the neighbourhood of count n >= 1: min(n, n + b - |dx|)
// with b = n / 2 rounded up (a square of side 2n + 1 with its corners cut); -1 beyond |dx| > n.
int32_t octagonHalfHeight(int32_t n, int32_t dx);

// The largest (erode: smallest) value over the neighbourhood of count n of every pixel of a
// w x h image, rows top to bottom; positions outside the image count as 0.  False when a
// working buffer cannot be had.
bool morphOctagon(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t n, bool erode);

// The grown (shrunk) image of the mask computed into result, and ofs := the viewPos the new
// mask takes so that every pixel keeps its place in the document.  False when the mask holds
// no selection, the count is 0 or less, the selection is empty, the grown image would be wider
// or taller than a mask can be, or memory is short.  shape is carried, not read.
bool dilateMask(TChannel& result, const CMaskData* mask, int32_t count, sPos& ofs, int32_t shape);
bool erodeMask(TChannel& result, const CMaskData* mask, int32_t count, sPos& ofs, int32_t shape);

// ch (placed at ofs) put in place of mask midx; with record the event of code (the value
// (shape << 16) | count) and the mask-replacement undo.  Whether the mask was replaced.
bool applySelExtMask(TPaper& doc, const TChannel& ch, int32_t idx, bool record, const sPos& ofs,
                     int32_t shape, int32_t count, int32_t midx, uint8_t code);

// Mask midx (negative: the active one) grown (shrunk) by count pixels and put in place; with
// record the event and the undo.  A count above the paper's longer side is taken as that side.
bool selectExpand(TPaper& doc, int32_t idx, int32_t midx, bool record, int32_t shape,
                  int32_t count);
bool selectShrink(TPaper& doc, int32_t idx, int32_t midx, bool record, int32_t shape,
                  int32_t count);
