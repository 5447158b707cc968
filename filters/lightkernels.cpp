#include "filters/lightkernels.h"

#include "base/bytebuffer.h"
#include "filters/filterutil4.h"
#include "filters/fltobj.h"
#include "filters/fltpixel.h"
#include "filters/fltscan.h"
#include "filters/lightmodel.h"
#include "foundation/pixelput.h"
#include "foundation/tmtc.h"

bool filterLighting(psFlt4Params param, const void* obj, int32_t len) {
    if (!checkFlt4Params(param) || obj == nullptr || len != kFltObjComplexLen) return false;
    const sFltObjComplex& rec = *static_cast<const sFltObjComplex*>(obj);
    if (rec.count != 1 || rec.eachLen != cFltLightBytes || rec.allLen != cFltLightBytes ||
        rec.data == nullptr)
        return false;
    // The light is read field by field (readFltLight refuses a kind that is no model and a
    // float that is not a number); createLight4 refuses what would divide by zero.
    ByteReader r(rec.data, rec.allLen);
    SFltLight light;
    if (!readFltLight(r, light)) return false;
    const sRect& m = param->maskRect;
    const std::unique_ptr<TLight4> model = createLight4(light, m.x1 - m.x0, m.y1 - m.y0);
    if (model == nullptr) return false;
    const sBGRA colour{rec.data0.b0(), rec.data0.b1(), rec.data0.b2(), 255};
    const SLightAmbient ambient = lightAmbient(colour, rec.data1.all);
    // The model's pixel (0, 0) is the top-left corner of maskRect, moved by the layer position.
    const int32_t ox = m.x0 - param->layerPos.X;
    const int32_t oy = m.y0 - param->layerPos.Y;
    const TMTC& flow = *param->flowTC;
    const TLight4& lamp = *model;
    return scanCoveredPixels(*param, [&](psBGRA px, int32_t x, int32_t y, uint32_t cov) {
        if (!insideImage(flow, x, y)) return;
        const sBGRA src = sBGRA::fromWord(flow.PixelGet(x, y));
        pixelPutBlend(px, litPixel(lamp, ambient, src, x - ox, y - oy).word(), cov);
    });
}
