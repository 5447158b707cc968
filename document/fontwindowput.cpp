/*
 * Renders a confirmed text into the flow image's alpha, records it as an event and has the window
 * put it on the layer. The order matters: flow must hold the active layer before the text is
 * rendered, and the event takes the alpha and job.logFont after renderText has run.
 */
#include "document/fontwindowput.h"

#include "document/paper.h"
#include "document/paperowner.h"
#include "document/pen/flowimage.h"
#include "document/pen/paperpixelput.h"
#include "document/text/textrender.h"
#include "events/eventmngr.h"
#include "foundation/channel.h"
#include "foundation/geometry.h"
#include "paint/stroke.h"
#include "platform/textconv.h"

bool putFontText(IPaperOwner& dw, TPaper& paper, TFlowImage& flow, TStroke& pen,
                 platform::MemoryDC& dc, const SFontText& t) {
    const int32_t idx = paper.ActiveLayer();
    // A refused setFlow is accepted when flow already holds this layer.
    if (t.font == nullptr || (!paper.setFlow(&flow, idx, false) && flow.LayerIndex() != idx))
        return false;
    pen.SetDrawLayer(idx);
    prepareStrokePixelFuncs(pen, paper.strokePutTarget());

    const std::u16string text = platform::utf8ToUtf16(t.text);
    STextJob job;
    job.dw = &dw;
    job.dc = &dc;
    job.font = t.font;
    // job.text points into text, which must outlive the renderText call.
    job.text = text.c_str();
    job.channel = &flow.Alpha();
    job.x = t.dstPos.X;
    job.y = t.dstPos.Y;
    job.spacing = t.spacing;
    job.leading = t.leading;
    sRect r;
    // Glyphs that leave every byte 0 draw nothing either.
    if (renderText(job) <= 0 || !flow.Alpha().findRect(r)) {
        flow.clearAlpha();
        return false;
    }
    const sBox box = rectToBox(r);
    // A negative spacing wraps in the cast: -2 is recorded as 65534.
    if (paper.eventMngr() != nullptr)
        paper.eventMngr()->pushEventAlphaFont(
            idx, paper.getActiveMaskIndex(), flow.Alpha(), &t.dstPos, matNew, t.text, job.logFont,
            uint16_t(t.spacing), uint16_t(t.leading), t.trgtMask ? 17 : 16);
    const bool put = dw.doFontDraw(pen, &box, t.trgtMask, true);
    dw.setModified(true);
    paper.setFlow(&flow, idx, true);
    return put;
}
