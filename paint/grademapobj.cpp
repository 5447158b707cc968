/*
 * Keeps an opacity table in step with its fall-off parameters and can draw it as a bar graph. The
 * enable flag is raised only once the array exists, and both rebuilding and drawing test it before
 * they touch the table.
 */
#include "paint/grademapobj.h"

#include "foundation/geometry.h"
#include "foundation/pixelput.h"
#include "foundation/tmtc.h"

bool takeGradeMapParam(SGradeMapParam& dst, const SGradeMapParam* prm) {
    if (prm == nullptr || gradeMapParamEqual(dst, *prm)) return false;
    dst = *prm;
    return true;
}

CGradeMapObj::CGradeMapObj(int32_t max) {
    gradeMapParamInit(mapParam);
    start(max);
}

bool CGradeMapObj::start(int32_t max) {
    enable = false;
    if (max < 1 || !allocDynArray(mapAry, int32_t(sizeof(int32_t)), max)) {
        freeDynArray(mapAry);
        mapMaxIdx = 0;
        return false;
    }
    mapMaxIdx = max - 1;
    // This must come before buildMap, which does nothing while enable is false.
    enable = true;
    buildMap();
    return true;
}

bool CGradeMapObj::buildMap() {
    if (enable) buildGradeTables(getMapTable(), mapMaxIdx + 1, mapParam);
    return enable;
}

bool CGradeMapObj::setParam(const SGradeMapParam* prm) {
    if (!takeGradeMapParam(mapParam, prm)) return false;
    // The result is ignored on purpose of the flow: a disabled object still keeps the new
    // parameters, and a later successful start builds from them.
    buildMap();
    return true;
}

bool CGradeMapObj::makeImage(TMTC& tc, uint32_t col) const {
    const sBox all{0, 0, tc.m_dwWidth, tc.m_dwHeight};
    return makeImage(tc, &all, col);
}

bool CGradeMapObj::makeImage(TMTC& tc, const sBox* box, uint32_t col) const {
    if (!enable || box == nullptr) return false;
    // Clipping works on a copy, so the caller's box is unchanged and the graph is scaled to the
    // visible part.
    sBox b = *box;
    if (!tc.isEnable() || !clipBoxToSize(b, tc.m_dwWidth, tc.m_dwHeight) || b.w <= 2) return false;
    const int32_t* table = getMapTable();
    const int32_t half = b.w / 2 - 1;
    const int32_t bottom = b.y + b.h - 1;
    int32_t left = b.x;
    int32_t right = b.x + b.w - 1;
    for (int32_t n = half; n >= 0; --n) {
        // A box of 3 pixels has no step between rim and centre: its one bar is the centre's.
        const int64_t idx = half > 0 ? int64_t(n) * mapMaxIdx / half : 0;
        // A table entry times the box height can exceed 32 bits, hence the 64-bit product. Full
        // density gives the whole height: 16711680 * 100 / 255 >> 16 = 100.
        const int32_t height = int32_t((int64_t(table[idx]) * b.h / 255) >> 16);
        tc.drawLine(left, bottom, 255, left, bottom - height, 255, col, pixelPutBlend);
        if (b.w % 2 == 0)
            tc.drawLine(right, bottom, 255, right, bottom - height, 255, col, pixelPutBlend);
        ++left;
        --right;
    }
    return true;
}
