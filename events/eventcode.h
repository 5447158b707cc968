#pragma once

// The drawing event kinds that the user sees of a recorded event stream: the event log list,
// the playback statistics and the per-kind counts of batch render mode.  Every packet header
// of the stream (and every opcode of the oldest edition's stream) is classified into one of
// these kinds; packets that are not events of their own (status records, stroke starts,
// unknown groups or codes) classify as ecNop.

#include <array>
#include <cstdint>
#include <string>

#include "events/eventhdr.h"
#include "events/glyphtype.h"

enum TEventCode : uint8_t {
    ecNop,                                     // 0
    ecEvent_Begin,                             // 1
    ecEvent_End,                               // 2
    ecEvent_Undo,                              // 3
    ecImage_Create_New,                        // 4
    ecImage_Create_Open,                       // 5
    ecImage_Property_Size,                     // 6
    ecImage_Property_Size_Crop,                // 7
    ecImage_Property_Color,                    // 8
    ecImage_Transform_Scale,                   // 9
    ecImage_Transform_Scale2,                  // 10
    ecImage_Transform_Rotate_90,               // 11
    ecImage_Transform_Rotate_180,              // 12
    ecImage_Transform_Rotate_270,              // 13
    ecImage_Transform_Flip_Horizontal,         // 14
    ecImage_Transform_Flip_Vertical,           // 15
    ecImage_Adjustment_Invert,                 // 16
    ecVisibleLayer_Adjustment_Invert,          // 17
    ecVisibleLayer_Transform_Rotate_180,       // 18
    ecVisibleLayer_Transform_Flip_Horizontal,  // 19
    ecVisibleLayer_Transform_Flip_Vertical,    // 20
    ecLayer_Create_New,                        // 21
    ecLayer_Create_Paste,                      // 22
    ecLayer_Create_Duplicate,                  // 23
    ecLayer_Create_Split,                      // 24
    ecLayer_Delete,                            // 25
    ecLayer_Delete_Link,                       // 26
    ecLayer_Merge_Down,                        // 27
    ecLayer_Merge_Link,                        // 28
    ecLayer_Merge_Visible,                     // 29
    ecLayer_Property_Activate,                 // 30
    ecLayer_Property_Offset,                   // 31
    ecLayer_Property_Crop,                     // 32
    ecLayer_Property_Order,                    // 33
    ecLayer_Property_Visibility,               // 34
    ecLayer_Property_Clipping_On,              // 35
    ecLayer_Property_Clipping_Off,             // 36
    ecLayer_Property_Clipping_GroupRelease,    // 37
    ecLayer_Property_Clipping_Groupbind,       // 38
    ecLayer_Property_Name,                     // 39
    ecLayer_Property_Blend_Mode,               // 40
    ecLayer_Property_Blend_Opacity,            // 41
    ecLayer_Property_Protect_Alpha,            // 42
    ecLayer_Property_LinkLevel_Down,           // 43
    ecLayer_Property_LinkLevel_Up,             // 44
    ecLayer_Transform_Scale_Layer,             // 45
    ecLayer_Transform_Scale_Filter,            // 46
    ecLayer_Transform_Rotate_Layer,            // 47
    ecLayer_Transform_Rotate_Filter,           // 48
    ecLayer_Transform_Scale_Layer2,            // 49
    ecLayer_Transform_Scale_Filter2,           // 50
    ecLayer_Transform_Rotate_Layer2,           // 51
    ecLayer_Transform_Rotate_Filter2,          // 52
    ecLayer_Transform_Rotate_90_Layer,         // 53
    ecLayer_Transform_Rotate_180,              // 54
    ecLayer_Transform_Rotate_180_Layer,        // 55
    ecLayer_Transform_Rotate_180_Filter,       // 56
    ecLayer_Transform_Rotate_270_Layer,        // 57
    ecLayer_Transform_Flip_Horizontal,         // 58
    ecLayer_Transform_Flip_Horizontal_Layer,   // 59
    ecLayer_Transform_Flip_Horizontal_Filter,  // 60
    ecLayer_Transform_Flip_Vertical,           // 61
    ecLayer_Transform_Flip_Vertical_Layer,     // 62
    ecLayer_Transform_Flip_Vertical_Filter,    // 63
    ecLayer_Transform_PolarCoordinates,        // 64
    ecLayer_Transform_PolarCoordinates2,       // 65
    ecLayer_Transform_Twist,                   // 66
    ecLayer_Transform_Twirl,                   // 67
    ecLayer_Transform_Wave,                    // 68
    ecLayer_Transform_Floor,                   // 69
    ecLayer_Transform_Floor2,                  // 70
    ecLayer_Transform_Free,                    // 71
    ecLayer_Transform_BothFree,                // 72
    ecLayer_Fill_Color,                        // 73
    ecLayer_Fill_Gradient,                     // 74
    ecLayer_Fill_Seed,                         // 75
    ecLayer_Erase_Cut,                         // 76
    ecLayer_Erase_Clear,                       // 77
    ecLayer_Erase_Seed,                        // 78
    ecLayer_Figure_Rectangle,                  // 79
    ecLayer_Figure_Ellipse,                    // 80
    ecLayer_Figure_Polygon,                    // 81
    ecLayer_Figure_Text,                       // 82
    ecLayer_Draw_Stroke,                       // 83
    ecLayer_Draw_Tiles,                        // 84
    ecLayer_Draw_Clouds,                       // 85
    ecLayer_Draw_CloudsRocks,                  // 86
    ecLayer_Draw_Plasma,                       // 87
    ecLayer_Adjustment_Invert_Layer,           // 88
    ecLayer_Adjustment_Invert_Filter,          // 89
    ecLayer_Adjustment_Levels,                 // 90
    ecLayer_Adjustment_ColorBalance_Gamma,     // 91
    ecLayer_Adjustment_ColorBalance_Color,     // 92
    ecLayer_Adjustment_BrightnessContrast,     // 93
    ecLayer_Adjustment_Solarize,               // 94
    ecLayer_Adjustment_Posterize,              // 95
    ecLayer_Adjustment_HueSaturation,          // 96
    ecLayer_Adjustment_GradientMap,            // 97
    ecLayer_Adjustment_Grayscale,              // 98
    ecLayer_Adjustment_Binarize,               // 99
    ecLayer_Filter_Blur,                       // 100
    ecLayer_Filter_Blur_More,                  // 101
    ecLayer_Filter_Blur_MotionBlur,            // 102
    ecLayer_Filter_Blur_RadialBlur,            // 103
    ecLayer_Filter_Blur_GaussianBlur,          // 104
    ecLayer_Filter_Sharpen,                    // 105
    ecLayer_Filter_Sharpen_More,               // 106
    ecLayer_Filter_Sharpen_Custom,             // 107
    ecLayer_Filter_Custom,                     // 108
    ecLayer_Filter_FindEdges,                  // 109
    ecLayer_Filter_Noise,                      // 110
    ecLayer_Filter_Emboss,                     // 111
    ecLayer_Filter_Diffuse,                    // 112
    ecLayer_Filter_Mosaic,                     // 113
    ecLayer_Filter_Median,                     // 114
    ecLayer_Filter_Lighting,                   // 115
    ecLayer_Filter_ColorHalftone,              // 116
    ecLayer_Alpha_Fill,                        // 117
    ecLayer_Alpha_Invert,                      // 118
    ecLayer_Alpha_ViaSelection,                // 119
    ecLayer_Alpha_ViaDensity,                  // 120
    ecMask_Create_New,                         // 121
    ecMask_Create_ViaLayer,                    // 122
    ecMask_Create_Duplicate,                   // 123
    ecMask_Delete,                             // 124
    ecMask_Merge,                              // 125
    ecMask_Property_Offset,                    // 126
    ecMask_Property_Crop,                      // 127
    ecMask_Property_Order,                     // 128
    ecMask_Property_Name,                      // 129
    ecMask_Property_Activate,                  // 130
    ecMask_Property_Enabled,                   // 131
    ecMask_Fill_All,                           // 132
    ecMask_Fill_None,                          // 133
    ecMask_Fill_Seed,                          // 134
    ecMask_Fill_ColorRange,                    // 135
    ecMask_Figure_Rectangle,                   // 136
    ecMask_Figure_Ellipse,                     // 137
    ecMask_Figure_Polygon,                     // 138
    ecMask_Figure_Text,                        // 139
    ecMask_Filter_Inflate,                     // 140
    ecMask_Filter_Deflate,                     // 141
    ecMask_Adjustment_Invert,                  // 142
    ecMask_Transform_Free,                     // 143
    ecVisibility_Layer_All,                    // 144
    ecVisibility_Layer_Only,                   // 145
    ecVisibility_Layer_Flip,                   // 146
    ecVisibility_Selection_Walkants,           // 147
};

// Number of event kinds; every value of TEventCode lies below it.
constexpr int cEventCodeNum = 148;

// One counter per event kind, indexed by TEventCode.
using TEventCodeCount = std::array<int32_t, cEventCodeNum>;

// The key under which batch render mode reports the count of each kind; entry 0 is empty.
// Index it only with a valid TEventCode; getEventKey checks the range.
extern const std::array<const char*, cEventCodeNum> EventCodeKeys;

// True for the values 0..147.  A TEventCode made from a byte of a file may lie above.
inline bool isValidEventCode(int code) {
    return code >= 0 && code < cEventCodeNum;
}

// Classifies the header of a packet of the current stream.  Any group or code that is not an
// event of its own gives ecNop.
TEventCode eventCodeFromHeader(uint8_t group, uint8_t code);
inline TEventCode eventCodeFromHeader(const SEventHdr& hdr) {
    return eventCodeFromHeader(hdr.group, hdr.code);
}

// Classifies an opcode of the oldest edition's event stream; unknown opcodes give ecNop.
TEventCode eventCodeFromWord(int16_t opcode);

// The display name of an event kind; empty for ecNop and for any value outside 1..147.
void getEventName(TEventCode code, std::string& text);
std::string getEventName(TEventCode code);

// The picture shown beside an event in the event log; kgMenu for a value outside 0..147.
TpVGlyphType getEventGlyph(TEventCode code);

// EventCodeKeys[code] with a range check: empty for a value outside 0..147.
const char* getEventKey(TEventCode code);
