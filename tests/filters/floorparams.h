#pragma once

// Floor parameters the command and play tests share: both textures on with one repeat of
// 4 x 4, the eye 40 below the ceiling, the floor at 80, the screen at 30, the far limit from
// maxfar 255 and drawn beyond.

#include <cstdint>

#include "events/eventfltrecords.h"
#include "filters/fltobj.h"

inline void floorTestParams(SFltFloorParam& p, uint8_t version) {
    initFltFloorParam(p);
    p.x = p.z = 50;
    p.y = 40;
    p.skyheight = 80;
    p.eye2scr = 30;
    p.alpha = 50;
    p.maxfar = 255;
    p.drawfar = true;
    p.texEnbFlag = p.texTypeFlag = 3;
    p.version = version;
    p.tex0w = p.tex0h = p.tex1w = p.tex1h = 4;
}
