#pragma once

// The process-wide state of the 32-bit image's drawing: the colour the rotated blits write
// where the destination falls outside the source, and the put routine exDrawCircle writes
// every pixel through.  Both belong to the user-interface thread; each is reached through one
// accessor so that a test (or the document's pixel-put set-up) can replace it.

#include <cstdint>

class TMTC;

// The shape of TMTC::setColor: put col at alpha a into pixel (x, y) of img; whether inside.
using fptrTMTCExPut = bool (*)(TMTC& img, int32_t x, int32_t y, uint32_t col, uint32_t a);

// The colour shown outside the source in the rotated blits, 0x00RRGGBB; starts as
// kRotateBackColorDefault.
inline constexpr uint32_t kRotateBackColorDefault = 0x00808080;
uint32_t rotateBackColor();
void setRotateBackColor(uint32_t col);

// img.setColor(x, y, col, a) (pixelPutBlend when inside).
bool tmtcExPutDefault(TMTC& img, int32_t x, int32_t y, uint32_t col, uint32_t a);
// The routine exDrawCircle puts through; starts as tmtcExPutDefault.
fptrTMTCExPut tmtcExPut();
// Installs fn; nullptr brings back tmtcExPutDefault.
void setTMTCExPut(fptrTMTCExPut fn);
