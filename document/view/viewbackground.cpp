/*
 * Gives transparent pixels a white or checkered ground, one pixel at a time or over a rectangle
 * split into strips of rows. Both ways share the cell size and colours.
 */
#include "document/view/viewbackground.h"

#include "document/view/viewstate.h"
#include "foundation/parallel.h"
#include "foundation/pixelput.h"
#include "foundation/tmtc.h"

uint32_t checkerColor(int32_t x, int32_t y, sPos origin) {
    // The remainder can be -1, hence the test against 0: x = -9, y = 0 from origin (0, 0) gives
    // cell -1, which is odd.
    const int64_t cell =
        (int64_t(x) - origin.X) / kCheckerCell + (int64_t(y) - origin.Y) / kCheckerCell;
    return cell % 2 != 0 ? kCheckerOdd : kCheckerEven;
}

uint32_t pixelOverBackground(uint32_t pixel, int32_t x, int32_t y, bool pattern) {
    if ((pixel >> 24) == 255) return pixel;
    sBGRA bg = sBGRA::fromWord(pattern ? checkerColor(x, y, sPos{0, 0}) : kPlainBackground);
    pixelPutBlend(&bg, pixel, pixel >> 24);
    return bg.word();
}

bool paintTransparentBackground(TMTC& tc, const sRect& rect, sPos origin,
                                const SPaperViewState& vs) {
    if (vs.bVisCanvasCol) return false;
    sRect r = rect;
    if (!tc.isEnable() || !tc.clipping(r)) return false;
    // Each piece lays the background under its own rows.
    parallelFor(r.y0, r.y1, rowGrain(r.x1 - r.x0), [&](int32_t y0, int32_t y1) {
        const sRect part{r.x0, y0, r.x1, y1};
        if (vs.bVisBGPat) {
            // Every strip passes the same origin, so the cells run on unbroken across strip edges.
            tc.mixInvCheckBoard(part, origin, sSize{kCheckerCell, kCheckerCell}, kCheckerEven,
                                kCheckerOdd);
        } else {
            tc.mixInvFill(part, kPlainBackground);
        }
    });
    return true;
}
