#pragma once

// An image pen tip for the renderer tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "foundation/channel.h"
#include "paint/grademap.h"
#include "paint/penparam.h"
#include "paint/penshapeobj.h"

// A 4 x 4 tip image of value v: zoom range 100..500, zoom 100, image radius 4, no fall-off.
inline std::unique_ptr<CPenShapeObj> imageTip(uint8_t v) {
    auto obj = std::make_unique<CPenShapeObj>();
    SGradeMapParam map;
    gradeMapParamInit(map);
    map.flatRate = 1000;
    SPenParam prm;
    penParamInit(prm, 10.0f);
    prm.flatRate = 1000;
    SPenAttr atr;
    obj->setData(&map, &prm, &atr);
    TChannel img(4, 4);
    img.PixelFill(v);
    EXPECT_TRUE(obj->setImage(img, true));
    return obj;
}
