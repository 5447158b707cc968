/*
 * Gives each tool and option picture a fixed number from 0 to 95, held in one byte. No enumerator
 * sets its own value, so the position in the list is what defines the number, and the order here
 * and the order of the pictures in the strip must change together. The list holds no code and
 * includes just the fixed-width integer types, which keeps it cheap for event code that needs the
 * type alone.
 */
#pragma once

// The icons of the tool and option pictures, in the order of the glyph strip, so the value of
// an icon is its index in the strip.  The event codes need only the type to name the picture
// beside each event in the event log; the icon manager of the user interface, which draws
// them, takes its order from here.

#include <cstdint>

// The enum is unscoped, so its names land in the global scope and an icon converts to an integer
// index without a cast; going from an integer back to an icon needs one. An entry put in the
// middle shifts all the later values by one, and the numbers in the trailing comments are not
// checked by the compiler. A new entry at the end would get 96.
enum TpVGlyphType : uint8_t {
    kgPencil5,                 // 0
    kgPencil4,                 // 1
    kgPencil1,                 // 2
    kgEraser5,                 // 3
    // This entry splits the eraser run, so the steps differ between families: kgPencil4 is
    // kgPencil5 + 1, but kgEraser4 is kgEraser5 + 2. Name the icon instead of computing it from a
    // neighbour.
    kgSeedEraser,              // 4
    kgEraser4,                 // 5
    kgEraser1,                 // 6
    kgWaterColor5,             // 7
    kgWaterColor4,             // 8
    kgWaterColor1,             // 9
    kgAirBrush5,               // 10
    kgAirBrush4,               // 11
    kgAirBrush1,               // 12
    kgBlur4,                   // 13
    kgBlur1,                   // 14
    kgFingertip4,              // 15
    kgFingertip1,              // 16
    kgSpread4,                 // 17
    kgBurn4,                   // 18
    kgBurn1,                   // 19
    kgDodge4,                  // 20
    kgDodge1,                  // 21
    kgDrawLocus,               // 22
    // The four fill shapes from here (29 to 32) and the four select shapes (35 to 38) share one
    // order, 6 apart; the draw shapes (26 to 28) have no lasso.
    kgDrawLine,                // 23
    kgDrawCurve,               // 24
    kgDrawMultiLine,           // 25
    kgDrawRectangle,           // 26
    kgDrawEllipse,             // 27
    kgDrawPolygon,             // 28
    kgFillRectangle,           // 29
    kgFillEllipse,             // 30
    kgFillPolygon,             // 31
    kgFillLasso,               // 32
    kgSeedFill,                // 33
    kgGradient,                // 34
    kgSelectRectangle,         // 35
    kgSelectEllipse,           // 36
    kgSelectPolygon,           // 37
    kgSelectLasso,             // 38
    kgMagicWand,               // 39
    kgMoveLayer,               // 40
    kgMoveLayerWithSelection,  // 41
    kgFillText,                // 42
    kgSelectText,              // 43
    kgCrop,                    // 44
    kgSpuit,                   // 45
    kgGrabber,                 // 46
    kgDegree,                  // 47
    kgZoom,                    // 48
    kgDensity,                 // 49
    // Same order as the three gradient entries before it, 3 higher: kgGradUse is 60, kgToneUse 63.
    kgCreate,                  // 50
    kgDelete,                  // 51
    kgSave,                    // 52
    kgAntiAlias,               // 53
    kgBrushSpace,              // 54
    kgPrsDensity,              // 55
    kgPrsRadius,               // 56
    kgNibRadius,               // 57
    kgNibMinRadius,            // 58
    kgGradNone,                // 59
    kgGradUse,                 // 60
    kgGradUnUse,               // 61
    kgToneNone,                // 62
    kgToneUse,                 // 63
    kgToneUnUse,               // 64
    kgGradLinear,              // 65
    kgGradRadial,              // 66
    kgGradCircular,            // 67
    kgGradReturn,              // 68
    kgGradRepeat,              // 69
    kgGradInfinity,            // 70
    kgGradRemind,              // 71
    kgZoomIn,                  // 72
    kgZoomOut,                 // 73
    kgDisplayGrid,             // 74
    kgColSampAreaS,            // 75
    kgColSampCircleA,          // 76
    kgColSampCircleS,          // 77
    kgColSampSlider,           // 78
    kgFlat,                    // 79
    kgAdd,                     // 80
    kgOffsetX,                 // 81
    kgOffsetY,                 // 82
    kgInvert,                  // 83
    kgProtectAlpha,            // 84
    kgExtend,                  // 85
    kgEventLock,               // 86
    kgPlay,                    // 87
    kgPause,                   // 88
    kgStep,                    // 89
    kgStop,                    // 90
    kgMenu,                    // 91
    kgOptDat,                  // 92
    kgOptScale,                // 93
    kgOptScaleFix,             // 94
    // The last value; there is no count entry after it, so a table indexed by icon needs kgOptDst
    // + 1 = 96 places.
    kgOptDst,                  // 95
};
