#pragma once

// The length units of the document dialogs (new document, image size, resolution, print):
// their names, the conversion of a length between them at a resolution in dots per inch, the
// ranges that keep a document between 8 and 10000 pixels on a side, and the rounding to whole
// pixels.  Percent is no length: the dialogs work it out from the document's own size before
// they convert.

#include <cstdint>

// Stored as one byte wherever a unit is stored (the settings keep it in an integer).
enum TUnitType : uint8_t { utpixel, utinch, utcm, utmm, utpercent };

// The smallest and largest side of a document in pixels, and the resolutions a dialog offers.
constexpr float kUnitPixelMin = 8.0f;
constexpr float kUnitPixelMax = 10000.0f;
constexpr float kUnitResolutionMin = 72.0f;
constexpr float kUnitResolutionMax = 600.0f;
// The resolution a conversion uses in place of one that is not a positive number (a damaged
// setting): the resolution of a new document.
constexpr float kUnitResolutionDefault = 72.0f;

// A stored unit as a TUnitType; utpixel for a value that names no unit.
TUnitType unitTypeOf(int32_t stored);

// "pixel", "inch", "cm", "mm", "%": the label of a unit choice.
const char* unitLongName(TUnitType u);
// "px", "in", "cm", "mm", "%": the name after a number in a compact text ("297 × 210 mm").
const char* unitShortName(TUnitType u);

// Value converted from unit From to unit To at Resolution dots per inch, worked in long double
// in the order v x r / 2.54 (cm to pixels), v x 2.54 / r (pixels to cm), and so on, then rounded
// once to a float.  A conversion from or to percent, or between equal units, gives Value.  A
// result beyond the float range gives the largest float of its sign.
float convUnit(TUnitType From, TUnitType To, float Value, float Resolution);

// Min and Max: 8 and 10000 pixels expressed in AUnit at Resolution.
void getPixelRangeInUnit(float& Min, float& Max, TUnitType AUnit, float Resolution);

// The resolutions at which a length of SizeInInches stays between 8 and 10000 pixels, within
// 72..600: Min 8 / SizeInInches and Max 10000 / SizeInInches, each brought into 72..600.  A
// length too short (or too long) to fit at any of those gives 600..600 (or 72..72); a length
// that is not a positive number gives 72..600.
void getResolutionRange(float& Min, float& Max, float SizeInInches);

// A real value as a whole number: x + 0.5 truncated toward zero (so -0.7 gives 0), saturated
// to the int32 range; NaN gives 0.  The rounding of pixels, dots per inch and levels.
int32_t truncHalfUp(float x);

// A length in a unit as whole pixels at a resolution: truncHalfUp of its conversion.  297 mm
// at 150 dots per inch is 1754 pixels.
int32_t unitToWholePixels(TUnitType u, float Value, float Resolution);
