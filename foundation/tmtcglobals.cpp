/*
 * Holds two replaceable drawing settings in file-local variables behind plain accessors without
 * locking; setTMTCExPut turns nullptr into the default, so what tmtcExPut returns can be called
 * without a null check.
 */
#include "foundation/tmtcglobals.h"

#include "foundation/tmtc.h"

namespace {

uint32_t gRotateBackColor = kRotateBackColorDefault;
fptrTMTCExPut gTMTCExPut = tmtcExPutDefault;

}  // namespace

uint32_t rotateBackColor() {
    return gRotateBackColor;
}

void setRotateBackColor(uint32_t col) {
    gRotateBackColor = col;
}

bool tmtcExPutDefault(TMTC& img, int32_t x, int32_t y, uint32_t col, uint32_t a) {
    return img.setColor(x, y, col, a);
}

fptrTMTCExPut tmtcExPut() {
    return gTMTCExPut;
}

void setTMTCExPut(fptrTMTCExPut fn) {
    gTMTCExPut = fn != nullptr ? fn : tmtcExPutDefault;
}
