#pragma once

// The images a document's view is built in: the composed image of the paper, the window
// images, the thumbnail, the clipping work image and the zoom caches (made when a view reads them).
// Part of TPaper (document/paper.h); the code is in paper_view.cpp and paper_flow.cpp.

#include <memory>

#include "document/view/pendingviewarea.h"
#include "document/view/zoomcachestore.h"
#include "foundation/scaleimage.h"
#include "foundation/tmtc.h"
#include "foundation/ttc.h"

struct SPaperImages {
    std::unique_ptr<TTC> m_vram;
    std::unique_ptr<TTC> m_rotation;
    std::unique_ptr<TTC> m_mixTC;
    std::unique_ptr<TMTC> m_preview;
    std::unique_ptr<CScaleImageTMTC> rotScaler;
    // The clipping work image: holds pixels (clipSize) only while a layer clips.
    std::unique_ptr<TMTC> clipTempTC;
    sSize clipSize{0, 0};
    CZoomCacheStore zoomCaches;
    // No window shows the document (the batch render): the thumbnails are not drawn.
    bool noViewer = false;
    // The view is composed when it is read (TPaper::setLazyView); the changed part not
    // composed yet.
    bool lazyView = false;
    CPendingViewArea pendingView;
};
