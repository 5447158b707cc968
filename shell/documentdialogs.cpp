/*
 * Holds the installed dialogs, falling back to cancelling ones, and maps anchor cells.
 */
#include "shell/documentdialogs.h"
#include "shell/sizeposition.h"

namespace {

CCancelledDocumentDialogs g_cancelled;
IDocumentDialogs* g_dialogs = nullptr;

}  // namespace

IDocumentDialogs& documentDialogs() {
    return g_dialogs != nullptr ? *g_dialogs : g_cancelled;
}

// Nothing here deletes d or the replaced object; d must outlive its installation.
IDocumentDialogs* setDocumentDialogs(IDocumentDialogs* d) {
    IDocumentDialogs* old = g_dialogs;
    g_dialogs = d;
    return old;
}

pgType anchorOfCell(int32_t cell) {
    if (cell < 0 || cell >= kImageSizePositionCount) return pgtC;
    return anchorOfPosition(TImageSizePosition(cell));
}
