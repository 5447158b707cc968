#include "docio/saveproc.h"

#include <utility>

#include "docio/filekinds.h"

TSaveProc::TSaveProc(std::string original, TOpenFilterType kind)
    : FOriginal(std::move(original)), FSave(isSaveFilterType(kind)), FFilter(kind) {}

std::string TSaveProc::filterExt(int32_t filterIndex) const {
    return FSave ? filterIndexExt(FFilter, filterIndex) : std::string();
}

std::string TSaveProc::nameForFilter(const std::string& typed, int32_t filterIndex) const {
    const std::string ext = filterExt(filterIndex);
    // An empty box stays empty: there is no name to give the extension.
    if (typed.empty()) return typed;
    return replaceNameExt(typed, ext);
}
