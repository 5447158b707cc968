/*
 * Saves a paper, or a single layer of it, in the format chosen by the path's extension, and works
 * out the folder and file name to save under. Both writers check the extension and
 * platform::mayWriteOver before they build any pixels, and report failure as false. PNG and JPEG
 * go through a 32-bit block made from a temporary image, while bitmaps are saved by the image
 * itself.
 */
#include "shell/papersave.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/appprofile.h"
#include "base/bmpinfo.h"
#include "docio/eventfile.h"
#include "docio/layeredfile.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "foundation/blockimage.h"
#include "foundation/tmtc.h"
#include "platform/filesystem.h"
#include "platform/imagedecode.h"

namespace {

// Keeps the dot, so "Photo.JPG" gives ".jpg"; a path without an extension gives an empty string,
// which matches no format. The unsigned char parameter matters because std::tolower is undefined
// for negative values other than EOF.
std::string lowerExt(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

template <size_t N>
bool oneOf(const std::string& ext, const std::array<const char*, N>& list) {
    return std::any_of(list.begin(), list.end(), [&ext](const char* e) { return ext == e; });
}

// The whole of img as a bottom-up 32-bit block at dpi.
bool wholeBlock(const TMTC& img, int32_t dpi, sBitmapInfoHeader& info, std::vector<uint8_t>& bits) {
    const sSize sz = img.FPSZ();
    return img.makeBMP32(dpi, sBox{0, 0, sz.x, sz.y}, info, bits);
}

// The composed image, flattened onto the canvas colour when that is hidden.
bool flattened(TPaper& paper, TMTC& out) {
    const TMTC* vram = paper.viewImage();
    if (vram == nullptr) return false;
    const sSize sz = vram->FPSZ();
    if (sz.x <= 0 || sz.y <= 0 || !out.Resize(sz.x, sz.y) || !out.copyArea(0, 0, *vram))
        return false;
    if (!paper.getVisCanvasCol()) out.convert32to24(paper.getCanvasColor());
    return true;
}

// A bitmap is saved straight from the view image, without flattening. Any kind other than Bitmap
// and Png ends as JPEG here, so the caller has to deal with None, Layered and Events first.
bool writeComposed(TPaper& paper, const std::string& path, EPaperFileKind kind) {
    const int32_t dpi = paper.paperDPI();
    if (kind == EPaperFileKind::Bitmap) {
        const TMTC* vram = paper.viewImage();
        return vram != nullptr && vram->saveBitmap(path, dpi);
    }
    TMTC flat;
    sBitmapInfoHeader info;
    std::vector<uint8_t> bits;
    if (!flattened(paper, flat) || !wholeBlock(flat, dpi, info, bits)) return false;
    if (kind == EPaperFileKind::Png)
        return platform::pngSaveImage(path, info, bits.data(), bits.size()) == GDLLERR_NOTHING;
    const CAppProfile& p = AppProfile();
    platform::JpegSaveParam prm;
    prm.quality = p.jpegQuality;
    prm.progressive = p.jpegUseProgressive;
    // With smoothing switched off the encoder gets 0, whatever strength the profile still holds.
    prm.smoothing = p.jpegUseSmooth ? p.jpegValSmooth : 0;
    return platform::jpegSaveImage(path, info, bits.data(), bits.size(), prm) == GDLLERR_NOTHING;
}

}  // namespace

// Only the last extension counts, in any letter case: "a.png.BMP" is a Bitmap.
EPaperFileKind paperFileKind(const std::string& path) {
    static constexpr std::array<const char*, 6> kJpeg = {".jpg", ".jpeg", ".jpe",
                                                         ".jif", ".jfif", ".jfi"};
    static constexpr std::array<const char*, 7> kEvents = {".pve", ".pe5", ".dl4", ".pe4",
                                                           ".dl3", ".pe3", ".pes"};
    const std::string ext = lowerExt(path);
    if (ext == ".pvi") return EPaperFileKind::Layered;
    if (ext == ".bmp") return EPaperFileKind::Bitmap;
    if (ext == ".png") return EPaperFileKind::Png;
    if (oneOf(ext, kJpeg)) return EPaperFileKind::Jpeg;
    if (oneOf(ext, kEvents)) return EPaperFileKind::Events;
    return EPaperFileKind::None;
}

bool writePaperFile(TPaper& paper, const std::string& path) {
    const EPaperFileKind kind = paperFileKind(path);
    if (kind == EPaperFileKind::None || !platform::mayWriteOver(path)) return false;
    try {
        switch (kind) {
            case EPaperFileKind::Layered:
                return saveLayeredImageFile(path, paper) == cChunkOK;
            case EPaperFileKind::Events:
                return saveEventFile(path, paper, true, -1, -1, true);
            default:
                return writeComposed(paper, path, kind);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool writeLayerFile(TPaper& paper, int32_t idx, const std::string& path) {
    const std::string ext = lowerExt(path);
    if ((ext != ".bmp" && ext != ".png") || !platform::mayWriteOver(path)) return false;
    if (idx < 0 || idx >= paper.getLayerCount()) return false;
    const CLayerData* ld = paper.getLayerData(idx);
    if (ld == nullptr || ld->imageTC == nullptr) return false;
    try {
        // The layer's pixels lie viewPos further on than the paper's.
        const sSize whole = ld->imageTC->FPSZ();
        const sSize part = paper.paperSize();
        // With viewPos at (16, 16) and a paper of 640 x 480, the box takes 640 x 480 pixels
        // starting at (16, 16) of the layer, and they land at (0, 0) of out.
        const sBox box{ld->viewPos.X, ld->viewPos.Y, part.x, part.y};
        TMTC image;
        TMTC out;
        // Two images are needed: copyTo fills one of the layer's full size, and the paper-sized
        // part is then cut from it into out.
        if (whole.x <= 0 || whole.y <= 0 || part.x <= 0 || part.y <= 0 ||
            !image.Resize(whole.x, whole.y) || !ld->copyTo(image) || !out.Resize(part.x, part.y))
            return false;
        // Clearing first means that any pixel the copy does not write is 0.
        out.fillAllRGBA(0);
        if (!out.copyArea(image, sPos{0, 0}, box)) return false;
        const int32_t dpi = paper.paperDPI();
        if (ext == ".bmp") return out.saveBitmap32(path, dpi);
        // The .bmp branch has already returned, so only PNG output is converted, with white as the
        // colour.
        out.convert32to24(0xFFFFFFu);
        sBitmapInfoHeader info;
        std::vector<uint8_t> bits;
        return wholeBlock(out, dpi, info, bits) &&
               platform::pngSaveImage(path, info, bits.data(), bits.size()) == GDLLERR_NOTHING;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Bit 0 of FileIODir asks for the document's own folder, bit 1 picks savePath over loadPath as the
// fallback. With the value 3, a document without a path gets savePath; with 1, a document whose
// folder is gone gets loadPath. The error_code overload makes a failed folder check count as no
// folder instead of throwing.
std::string saveDialogFolder(const std::string& docPath, const CAppProfile& p) {
    if ((p.FileIODir & 1) != 0 && !docPath.empty()) {
        const std::string own = std::filesystem::path(docPath).parent_path().string();
        std::error_code ec;
        if (!own.empty() && std::filesystem::is_directory(own, ec)) return own;
    }
    return (p.FileIODir & 2) != 0 ? p.savePath : p.loadPath;
}

// Returns a reference into p, so assigning to it changes the profile, and p must outlive it. It
// follows bit 1 as the fallback in saveDialogFolder does, and ignores bit 0.
std::string& saveFolderSetting(CAppProfile& p) {
    return (p.FileIODir & 2) != 0 ? p.savePath : p.loadPath;
}

SCalendarDate localToday() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    if (localtime_r(&now, &t) == nullptr) return SCalendarDate{1970, 1, 1};
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 become 2024 and 3.
    return SCalendarDate{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
}

// Tries the day's numbers from 001 up and returns the first free one, so gaps are filled: with
// 20240305_001.bmp and 20240305_003.bmp present, the answer is 20240305_002.bmp. An empty folder,
// or 999 taken names, gives an empty string.
std::string autoBmpPath(const std::string& folder, const SCalendarDate& date) {
    if (folder.empty()) return {};
    for (int32_t n = 1; n <= 999; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "%04d%02d%02d_%03d.bmp", int(date.year), int(date.month),
                      int(date.day), int(n));
        const std::string path = (std::filesystem::path(folder) / name).string();
        std::error_code ec;
        // symlink_status looks at the link itself, so a link whose target is missing still counts
        // as a taken name.
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return path;
    }
    return {};
}
