/*
 * Answers what a file dialog asks about a kind from one table, and builds the preview of a
 * selected file. Each query by kind finds its row in kKinds through rowOf; a kind without a row
 * gets an empty or false answer, or fdcNone. The preview is a separate path: makeFilePreview takes
 * the file's time, has loadFilePreviewImage choose a reader by the file's format, scales the image
 * into the fixed square and writes the labels last, from the final state.
 */
#include "docio/filekinds.h"

#include <cstdio>
#include <exception>

#include "base/fileformattype.h"
#include "docio/eventfile.h"
#include "docio/layeredfile.h"
#include "events/chunkio.h"
#include "foundation/geometry.h"
#include "foundation/imageload.h"
#include "foundation/scaleimage.h"
#include "platform/imagedecode.h"

namespace {

// The word the program's own kinds carry in their labels.
constexpr const char* kProduct = "Pensora";
constexpr const char* kEvent = "イベント";

// Only A to Z change, so the locale plays no part and the bytes of a multi-byte UTF-8 character
// pass through untouched.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return out;
}

// "label (*a)|*a" for one extension, "label (*a/*b)|*a;*b" for two.
std::string pair1(const std::string& label, const char* ext) {
    return label + " (*" + ext + ")|*" + ext;
}
std::string pair2(const std::string& label, const char* a, const char* b) {
    return label + " (*" + a + "/*" + b + ")|*" + a + ";*" + b;
}

// The filter entries, in the order of the kinds' lists.
enum EFilter : uint8_t {
    fF1,
    fY,
    fB,
    fJ,
    fP,
    fS,
    fAI,
    fAF,
    fE5,
    fE4,
    fE3,
    fE2,
    fE1,
    fAE,
    fPM,
    fPS,
    fPL,
    fGR,
    fTN,
    fAC,
    fPC,
    fAP,
    fCU,
};

// Gives a label, one bar and a pattern list, so that getFilterString can join entries with further
// bars; neither part may hold a bar itself. Semicolons separate patterns after the bar, but in the
// JPEG label they are plain text.
std::string filterEntry(EFilter f) {
    const std::string product = kProduct;
    const std::string event = kEvent;
    switch (f) {
        case fF1:
            return pair1(product, ".pvi");
        case fY:
            return "Karvel1.1 (*.yhb)|*.YHB";
        case fB:
            return "BMP (*.bmp)|*.BMP";
        case fJ:
            return "JPEG (*.jpg;*.jpeg;*.jpe;*.jif;*.jfif;*.jfi)|"
                   "*.JPG;*.JPEG;*.JPE;*.JIF;*.JFIF;*.JFI";
        case fP:
            return "PNG (*.png)|*.PNG";
        case fS:
            return "Photoshop (*.psd)|*.PSD";
        case fAI:
            return "すべての画像|*.pvi;*.yhb;*.bmp;*.jpg;*.jpeg;*.jpe;*.jif;*.jfif;*.jfi;*.png;"
                   "*.psd";
        case fAF:
            return "すべてのファイル|*.*";
        case fE5:
            return pair2(product + " VEX " + event, ".pve", ".pe5");
        case fE4:
            return pair2(product + "4 " + event, ".dl4", ".pe4");
        case fE3:
            return pair2(product + "3 " + event, ".dl3", ".pe3");
        case fE2:
            return pair1(product + "2.2 " + event, ".pes");
        case fE1:
            return "Karvel1.1 " + event + " (*.yhe)|*.yhe";
        case fAE:
            return "すべてのイベント|*.yhe;*.pes;*.dl3;*.pe3;*.dl4;*.pve;*.pe4;*.pe5";
        case fPM:
            return pair1(product + " ブラシ集", ".pmt");
        case fPS:
            return pair1(product + " ペン先集", ".psh");
        case fPL:
            return pair1(product + " パレット", ".ppl");
        case fGR:
            return pair1(product + " グラデーション集", ".pgs");
        case fTN:
            return pair1(product + " トーン集", ".pts");
        case fAC:
            return pair1("Adobe 色見本", ".aco");
        case fPC:
            return pair2("Painter カラーセット", ".pcs", ".txt");
        case fAP:
            return "すべてのパレット|*.ppl;*.aco;*.pcs;*.txt";
        case fCU:
            return "カーソル (*.cur)|*.CUR";
    }
    return std::string();
}

// Slots an initialiser leaves out are zero: nullptr in the two extension lists, but fF1 in
// filters, so filterCount and not a slot's value says where that list ends.
struct SKindRow {
    TFileDialogClass dialog;
    const char* defaultExt;
    EFilter filters[8];
    uint8_t filterCount;
    // The extensions a save dialog gives the name, per 1-based filter index (nullptr: none).
    const char* indexExts[5];
    // The extensions the extension test accepts (nullptr ends the list).
    const char* accepted[12];
};

// Nine entries. With .pvi and .yhb in front they fill 11 of the 12 accepted slots and leave one
// nullptr.
#define PV_IMAGE_EXTS ".bmp", ".jpg", ".jpeg", ".jpe", ".jif", ".jfif", ".jfi", ".png", ".psd"

// A row's position is the numeric value of its kind, so rows can't be reordered. Within a row
// indexExts runs parallel to filters: for kind 8 the third filter is JPEG and the third extension
// .jpg.
constexpr SKindRow kKinds[] = {
    // 0 ofAllImagesR
    {fdcOpenPreview,
     "pvi",
     {fF1, fY, fB, fJ, fP, fS, fAI, fAF},
     8,
     {},
     {".pvi", ".yhb", PV_IMAGE_EXTS}},
    // 1 ofGeneralImagesR
    {fdcOpen, "bmp", {fB, fJ, fP}, 3, {".bmp", ".jpg", ".png"}, {PV_IMAGE_EXTS}},
    // 2 ofEventsR
    {fdcOpenPreview, "dl4", {fE5, fE4, fE3, fE2, fE1, fAE}, 6, {}, {}},
    // 3 ofPenMethodsR
    {fdcOpen, "pmt", {fPM}, 1, {".pmt"}, {".pmt"}},
    // 4 ofPenShapesR
    {fdcOpen, "psh", {fPS}, 1, {".psh"}, {".psh"}},
    // 5 ofColorPalettesR
    {fdcOpen,
     "ppl",
     {fPL, fAC, fPC, fAP},
     4,
     {".ppl", ".aco", ".pcs"},
     {".ppl", ".aco", ".pcs", ".txt"}},
    // 6 ofGradientsR
    {fdcOpen, "pgs", {fGR}, 1, {".pgs"}, {".pgs"}},
    // 7 ofScreenTonesR
    {fdcOpen, "pts", {fTN}, 1, {".pts"}, {".pts"}},
    // 8 ofAllImagesW
    {fdcSavePreview,
     "pvi",
     {fF1, fB, fJ, fP, fS},
     5,
     {".pvi", ".bmp", ".jpg", ".png", ".psd"},
     {".pvi", ".yhb", PV_IMAGE_EXTS}},
    // 9 ofGeneralImagesW
    {fdcSavePreview, "bmp", {fB, fJ, fP}, 3, {".bmp", ".jpg", ".png"}, {PV_IMAGE_EXTS}},
    // 10 ofEventsW
    {fdcSavePreview, "dl4", {fE5}, 1, {}, {}},
    // 11 ofPenMethodsW
    {fdcSave, "pmt", {fPM}, 1, {".pmt"}, {".pmt"}},
    // 12 ofPenShapesW
    {fdcSave, "psh", {fPS}, 1, {".psh"}, {".psh"}},
    // 13 ofColorPalettesW
    {fdcSave,
     "ppl",
     {fPL, fAC, fPC},
     3,
     {".ppl", ".aco", ".pcs"},
     {".ppl", ".aco", ".pcs", ".txt"}},
    // 14 ofGradientsW
    {fdcSave, "pgs", {fGR}, 1, {".pgs"}, {".pgs"}},
    // 15 ofScreenTonesW
    {fdcSave, "pts", {fTN}, 1, {".pts"}, {".pts"}},
    // 16 ofDefaultPaletteR
    {fdcOpen, "ppl", {fPL}, 1, {".ppl"}, {".ppl"}},
    // 17 ofLayerImagesW
    {fdcSavePreview, "bmp", {fB, fP}, 2, {".bmp", ".png"}, {".bmp", ".png"}},
    // 18 ofCursorR
    {fdcOpen, "cur", {fCU}, 1, {".cur"}, {".cur", ".ani"}},
};

#undef PV_IMAGE_EXTS

// The table has 19 rows: kinds 0 to 18 get a row, a greater value gets null, which the callers
// test for before they use the row.
const SKindRow* rowOf(TOpenFilterType kind) {
    const size_t i = size_t(kind);
    return i < sizeof(kKinds) / sizeof(kKinds[0]) ? &kKinds[i] : nullptr;
}

// Tries PNG, then JPEG, then BMP, whatever the file's extension; the first decoder that succeeds
// ends the chain, and decoded then holds its result.
std::unique_ptr<TMTC> decodeAnyImage(const std::string& path) {
    platform::DecodedImage decoded;
    if (platform::pngGetImage(path, decoded) != GDLLERR_NOTHING &&
        platform::jpegGetImage(path, decoded) != GDLLERR_NOTHING &&
        platform::bmpGetImage(path, decoded) != GDLLERR_NOTHING) {
        return nullptr;
    }
    return makeTMTCFromDecoded(decoded);
}

// A thumbnail reader's image with the document size it handed back.
template <class Reader>
std::unique_ptr<TMTC> readThumbnail(Reader read, const std::string& path, sSize& size) {
    auto image = std::make_unique<TMTC>();
    sSize doc{0, 0};
    // A reader may report success and still leave no usable image, so both are tested. On failure
    // size keeps the caller's value.
    if (read(path, *image, doc) != cChunkOK || !image->isEnable()) return nullptr;
    size = doc;
    return image;
}

}  // namespace

std::string getFilterString(TOpenFilterType kind) {
    const SKindRow* row = rowOf(kind);
    std::string out;
    if (row == nullptr) return out;
    // Bars go between entries, none at the ends: kind 17 gives "BMP (*.bmp)|*.BMP|PNG
    // (*.png)|*.PNG".
    for (uint8_t i = 0; i < row->filterCount; ++i) {
        if (i > 0) out += '|';
        out += filterEntry(row->filters[i]);
    }
    return out;
}

std::string getFilterDefaultExt(TOpenFilterType kind) {
    const SKindRow* row = rowOf(kind);
    return row == nullptr ? std::string() : std::string(row->defaultExt);
}

bool isFilterTypeExt(std::string_view ext, TOpenFilterType kind) {
    const SKindRow* row = rowOf(kind);
    if (row == nullptr) return false;
    const std::string e = lower(ext);
    // Entries are lower case with a dot, so .JPG matches once lowered while JPG doesn't. An empty
    // list, as for kinds 2 and 10, ends at its first slot.
    for (const char* a : row->accepted) {
        if (a == nullptr) break;
        if (e == a) return true;
    }
    return false;
}

TFileDialogClass fileDialogClass(TOpenFilterType kind) {
    const SKindRow* row = rowOf(kind);
    return row == nullptr ? fdcNone : row->dialog;
}

bool isSaveFilterType(TOpenFilterType kind) {
    const TFileDialogClass c = fileDialogClass(kind);
    return c == fdcSave || c == fdcSavePreview;
}

std::string filterIndexExt(TOpenFilterType kind, int32_t filterIndex) {
    const SKindRow* row = rowOf(kind);
    // 5 is the size of indexExts, not of filters: kind 0 has 8 filters, and index 6 must not reach
    // the array. An index in range can still have no extension, such as index 4 of kind 5.
    if (row == nullptr || filterIndex < 1 || filterIndex > 5) return std::string();
    const char* e = row->indexExts[filterIndex - 1];
    return e == nullptr ? std::string() : std::string(e);
}

// The thumbnail formats return at once with the document size their reader gave; the decoded ones
// go on to the shared test below the switch, where the size is the image's own.
std::unique_ptr<TMTC> loadFilePreviewImage(const std::string& path, sSize& size) {
    std::unique_ptr<TMTC> image;
    switch (getFileFormatType(path)) {
        case frmtPVI:
            return readThumbnail(readImageFileThumbnail, path, size);
        case frmtYHE:
        case frmtPES:
        case frmtPE3:
        case frmtPE4:
        case frmtPE5:
            return readThumbnail(readEventFileThumbnail, path, size);
        case frmtBMP:
        case frmtJPEG:
        case frmtPNG:
            image = loadImageFile(path, nullptr);
            break;
        case frmtPSD: {
            sSize canvas{0, 0};
            image = loadPsdImage(path, canvas);
            if (image == nullptr) image = decodeAnyImage(path);
            break;
        }
        default:
            return nullptr;
    }
    if (image == nullptr || !image->isEnable()) return nullptr;
    size = image->size();
    return image;
}

sBox filePreviewBox(sSize s) {
    sBox box{0, 0, kFilePreviewSide, kFilePreviewSide};
    centreBox(box, sSize{kFilePreviewSide, kFilePreviewSide}, s);
    return box;
}

std::string filePreviewSizeLabel(bool on, sSize s) {
    if (!on) return "大きさ:";
    char buf[64];
    std::snprintf(buf, sizeof buf, "大きさ: %d × %d", int(s.x), int(s.y));
    return buf;
}

std::string filePreviewTimeLabel(bool on, const platform::SLocalFileTime& t) {
    if (!on) return "更新日:";
    char buf[80];
    // Fields are padded with zeros: 5 March 2024, 9:07 becomes 2024/03/05 09:07.
    std::snprintf(buf, sizeof buf, "更新日: %4.4d/%2.2d/%2.2d %2.2d:%2.2d", int(t.year),
                  int(t.month), int(t.day), int(t.hour), int(t.minute));
    return buf;
}

// Starts from the off state and turns on once an image has loaded, so a failed load ends in a
// black picture, zero size and bare labels. The time label reads out.time only when on.
void makeFilePreview(const std::string& path, bool show, SFilePreview& out) {
    out.on = false;
    out.imgSize = sSize{0, 0};
    out.picture.Resize(kFilePreviewSide, kFilePreviewSide);
    try {
        if (platform::fileLastWriteLocalTime(path, out.time)) {
            sSize size{0, 0};
            // Loaded even without show, since on and the size label depend on it; only the drawing
            // is left out.
            std::unique_ptr<TMTC> image = loadFilePreviewImage(path, size);
            if (image != nullptr) {
                out.on = true;
                out.imgSize = size;
                if (show) {
                    out.picture.fillAll(0);
                    // A failed scaling takes back the on state, and the lines at the end then
                    // clear the size set above.
                    if (!scaleImageToImage(out.picture, *image, true, 0)) out.on = false;
                }
            }
        }
    } catch (const std::exception&) {
        // A throw from a reader, such as std::bad_alloc, still goes on to the lines below, so
        // picture and labels agree.
        out.on = false;
    }
    // Opaque black, unlike the transparent zero the image is drawn over; it also covers what a
    // failed scaling may have drawn.
    if (!out.on || !show) out.picture.fillAll(0xFF000000u);
    if (!out.on) out.imgSize = sSize{0, 0};
    out.sizeLabel = filePreviewSizeLabel(out.on, out.imgSize);
    out.timeLabel = filePreviewTimeLabel(out.on, out.time);
}
