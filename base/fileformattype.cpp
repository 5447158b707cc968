/*
 * Finds a file's kind by cutting the last extension from its name, lowering its case and searching
 * a fixed table.
 */
#include "base/fileformattype.h"

#include <string>

namespace {

struct SExtensionKind {
    const char* extension;
    frmtType kind;
};

constexpr SExtensionKind kExtensionKinds[] = {
    {".yhb", frmtYHB},   {".yhe", frmtYHE},  {".pvi", frmtPVI}, {".pes", frmtPES},
    {".pe3", frmtPE3},   {".dl3", frmtPE3},  {".pe4", frmtPE4}, {".dl4", frmtPE4},
    {".pe5", frmtPE5},   {".pve", frmtPE5},  {".bmp", frmtBMP}, {".jpg", frmtJPEG},
    {".jpeg", frmtJPEG}, {".jpe", frmtJPEG}, {".png", frmtPNG}, {".psd", frmtPSD},
};

}  // namespace

frmtType getFileFormatType(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    // Folders go first, so the dot in "a.b/c" isn't taken for an extension.
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) return frmtUnknown;
    std::string ext(name.substr(dot));
    for (char& c : ext) {
        // Only ASCII letters are lowered, so table entries must be lowercase and keep their dot:
        // "X.JPG" is looked up as ".jpg".
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    for (const SExtensionKind& e : kExtensionKinds) {
        if (ext == e.extension) return e.kind;
    }
    return frmtUnknown;
}
