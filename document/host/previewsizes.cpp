/*
 * Holds the installed size provider as a plain pointer it does not own, and answers from constant
 * defaults of 48 while that is null.
 */
#include "document/host/previewsizes.h"

namespace {

const CFixedPreviewSizes kDefaultSizes;
IPreviewSizes* g_sizes = nullptr;

}  // namespace

const IPreviewSizes& previewSizes() {
    return g_sizes != nullptr ? *g_sizes : static_cast<const IPreviewSizes&>(kDefaultSizes);
}

IPreviewSizes* setPreviewSizes(IPreviewSizes* p) {
    IPreviewSizes* old = g_sizes;
    g_sizes = p;
    return old;
}
