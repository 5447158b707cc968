#include "shell/documentdialogs.h"

namespace {

CCancelledDocumentDialogs g_cancelled;
IDocumentDialogs* g_dialogs = nullptr;

}  // namespace

IDocumentDialogs& documentDialogs() {
    return g_dialogs != nullptr ? *g_dialogs : g_cancelled;
}

IDocumentDialogs* setDocumentDialogs(IDocumentDialogs* d) {
    IDocumentDialogs* old = g_dialogs;
    g_dialogs = d;
    return old;
}

pgType anchorOfCell(int32_t cell) {
    // The cells run row by row, the anchors column by column.
    static constexpr pgType kPlaces[9] = {pgtTL, pgtT, pgtTR, pgtL, pgtC, pgtR, pgtBL, pgtB, pgtBR};
    if (cell < 0 || cell > 8) return pgtC;
    return kPlaces[cell];
}
