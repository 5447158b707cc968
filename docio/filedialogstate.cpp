/*
 * Keeps the state behind an open or save dialog, apart from the dialog itself. The constructor
 * turns the kind's filter string into a list and settles the starting filter, folder and name.
 * Selecting a path or toggling the preview then rebuilds FPreview from both values, and finish
 * turns the final choice into the caller's results.
 */
#include "docio/filedialogstate.h"

#include "base/appprofile.h"
#include "platform/filesystem.h"

namespace {

// Empty pieces are kept, so the result has at least one element, even for empty text.
std::vector<std::string> splitAt(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t cut = text.find(sep, start);
        out.push_back(
            text.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    return out;
}

}  // namespace

std::vector<SFileDialogFilter> splitFilterString(const std::string& text) {
    std::vector<SFileDialogFilter> out;
    if (text.empty()) return out;
    const std::vector<std::string> parts = splitAt(text, '|');
    // Parts go in label and pattern pairs; "A|*.x;;*.y|B" gives one filter, A with *.x and *.y, as
    // B has no partner.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        SFileDialogFilter f;
        f.label = parts[i];
        for (std::string& p : splitAt(parts[i + 1], ';')) {
            if (!p.empty()) f.patterns.push_back(std::move(p));
        }
        if (!f.patterns.empty()) out.push_back(std::move(f));
    }
    return out;
}

CFileDialogState::CFileDialogState(TOpenFilterType kind, const std::string& name,
                                   const int32_t* filterIndex, const std::string* folder,
                                   const char* checkCaption)
    : FKind(kind),
      FDialog(fileDialogClass(kind)),
      FFilters(splitFilterString(getFilterString(kind))),
      FDefaultExt(getFilterDefaultExt(kind)),
      FSaveProc(removeNameExt(name), kind),
      FInitialName(name),
      FCheckCaption(checkCaption == nullptr ? "" : checkCaption),
      FPreviewChecked(AppProfile().useFilePreview) {
    // The index counts from 1. Testing the lower bound first keeps a negative value from becoming
    // a huge size_t.
    if (filterIndex != nullptr && *filterIndex >= 1 && size_t(*filterIndex) <= FFilters.size()) {
        FFilterIndex = *filterIndex;
    }
    if (folder != nullptr) FFolder = *folder;
    // A save dialog's name carries the extension of the filter it starts at.
    if (isSave()) FInitialName = FSaveProc.nameForFilter(name, FFilterIndex);
    makeFilePreview(std::string(), false, FPreview);
}

void CFileDialogState::setPreviewChecked(bool checked) {
    FPreviewChecked = checked;
    loadPreview();
}

void CFileDialogState::selectPath(const std::string& path) {
    FPathPrev = path;
    loadPreview();
}

void CFileDialogState::loadPreview() {
    makeFilePreview(FPathPrev, FPreviewChecked, FPreview);
}

void CFileDialogState::storePreviewChoice() const {
    AppProfile().useFilePreview = FPreviewChecked;
}

// On false, none of the outputs has been touched.
bool CFileDialogState::finish(const std::string& chosen, int32_t chosenIndex, std::string& path,
                              int32_t* filterIndex, std::string* folder) const {
    if (!valid() || chosen.empty()) return false;
    // A save may name a new file, so only opening needs an existing one.
    if (!isSave() && !platform::fileExists(chosen)) return false;
    if (filterIndex != nullptr) *filterIndex = chosenIndex;
    if (folder != nullptr) {
        // A cut at 0 keeps the slash: "/a.png" gives "/", not an empty folder.
        const size_t cut = chosen.find_last_of('/');
        *folder = cut == std::string::npos ? std::string() : chosen.substr(0, cut == 0 ? 1 : cut);
    }
    path = chosen;
    return true;
}
