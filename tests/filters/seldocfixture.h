#pragma once

// A headless document of one layer as large as its paper, the layer current and the flow image
// sized, for the selection commands: its mask list and a mask put in from a picture without an
// event.  The status records that go ahead of the coverage events read fake sources.

#include <cstdint>
#include <memory>

#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "tests/document/paper_fixture.h"
#include "tests/events/recorder_fakes.h"
#include "tests/filters/selmaskfixture.h"

class SelDocTest : public PaperTest {
  protected:
    SelDocTest(int32_t w, int32_t h) : docW(w), docH(h) {}

    void SetUp() override {
        PaperTest::SetUp();
        sizePaper(docW, docH);
        idx = addLayer(docW, docH);
        paper->layerMngr()->setCurIndex(idx);
        flow->changeSize(false);
        paper->eventMngr()->setPaintSources(&sources.paper, &sources.pen, &sources.render4,
                                            &sources.render5, &sources.tone, &sources.grad);
    }

    CMaskMngr& masks() { return *paper->maskMngr(); }
    // Mask 0 made the picture at viewPos pos, keeping its title (not recorded).
    void setMask(const Picture& p, sPos pos = {}) {
        auto md = maskOf(p, pos);
        md->title = masks().getMask(0)->title;
        masks().replaceAt(0, std::move(md));
        masks().renumberIndex();
    }

    int32_t docW;
    int32_t docH;
    rectest::RecorderSources sources;
    int32_t idx = -1;
};
