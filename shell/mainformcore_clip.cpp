// The main window's clipboard: the window it is opened for and the new document of its image.

#include <memory>
#include <string>

#include "docio/clipformats.h"
#include "document/paper.h"
#include "document/pen/flowimage.h"
#include "foundation/tmtc.h"
#include "shell/attachfile.h"
#include "shell/drawwindowcore.h"
#include "shell/mainformcore.h"

// The upcast comes first so that the id holds the address of the IPaperMainWindow base, which can
// differ from that of the whole object. Code that turns the id back into a pointer has to go
// through the same base.
platform::WindowId CMainFormCore::clipboardWindow() const {
    return reinterpret_cast<platform::WindowId>(static_cast<const IPaperMainWindow*>(this));
}

bool CMainFormCore::newFromClipboard() {
    const platform::WindowId wnd = clipboardWindow();
    std::unique_ptr<TMTC> tc = getClipboardImage(wnd);
    if (tc == nullptr) return false;
    CDrawWindowCore* w = newChild();
    if (w == nullptr) return false;
    if (!attachFile(w->paper(), &w->flow(), *w, wnd, makeUntitledName(m_untitledCounter), *tc, 0,
                    true, true)) {
        // The child window already exists when the attach fails, so it is closed here instead of
        // staying behind without a document.
        m_shell.closeChild(*w);
        return false;
    }
    w->afterLoadFile();
    bindLoaded(*w);
    UpdateEnable();
    return true;
}
