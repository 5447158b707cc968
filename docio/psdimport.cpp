/*
 * Builds a new document from a PSD file. loadPSD opens the file and hands the reader to
 * loadFromReader, which checks the format, creates the canvas and then adds either the file's
 * layers or its merged image, followed by the extra channels as masks. The loaders share one
 * LoadContext with the reader, the paper, the header and the progress window. Once the canvas
 * exists, codes from the loaders lead to warnings and the load goes on; the final result depends
 * on whether any layer received pixels.
 */
#include "docio/psdimport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/warningbox.h"
#include "document/host/progresswindow.h"
#include "document/image/blockvmtc.h"
#include "document/layers/layerdata.h"
#include "document/layers/layermngr.h"
#include "document/masks/maskdata.h"
#include "document/masks/maskmngr.h"
#include "document/paper.h"
#include "events/chunkio.h"
#include "foundation/blockvch.h"
#include "foundation/layermode.h"
#include "paint/presetsetfile.h"
#include "platform/filesystem.h"
#include "platform/psdlayers.h"
#include "platform/textconv.h"

using platform::PsdChannel;
using platform::PsdHeader;
using platform::PsdLayer;
using platform::PsdLayeredReader;

namespace {

// The resource holding the alpha channel names.
constexpr uint16_t kResAlphaNames = 1006;
// Layer flag bits: transparency protected, hidden, and bits 3 and 4 that together also hide.
constexpr uint8_t kFlagProtected = 0x01;
constexpr uint8_t kFlagHidden = 0x02;
constexpr uint8_t kFlagsHiddenToo = 0x18;

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// format must take a string and then an integer. Text beyond 255 bytes is cut off.
std::string formatted(const char* format, const char* s, int32_t n) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, s, int(n));
    return buf;
}

std::string loadingText(const std::string& what) {
    return what + "をロードしています...";
}

// Holds references and a plain pointer to locals of loadFromReader, so it must not outlive that
// call. progress may be null, which step and say allow for.
struct LoadContext {
    PsdLayeredReader& reader;
    TPaper& paper;
    const PsdHeader& head;
    IProgressWindow* progress;
    void step() {
        if (progress != nullptr) progress->incStep(1);
    }
    void say(const std::string& t) {
        if (progress != nullptr) progress->setMsg2(t);
    }
};

// Takes the Unicode name, then the plain name, then a made-up title. A negative id puts a star in
// the title and the index in place of the id: id -1 with index 3 gives "(*レイヤ 3)", id 7 gives
// "(レイヤ 7)".
std::string layerTitle(const PsdLayer& r) {
    if (r.hasUnicodeName && !r.unicodeName.empty()) return platform::utf16ToUtf8(r.unicodeName);
    if (!r.name.empty()) return platform::utf16ToUtf8(r.name);
    if (r.index == 0) return r.id < 0 ? "(*背景)" : "(背景)";
    return r.id < 0 ? formatted("(*%s %d)", "レイヤ", r.index)
                    : formatted("(%s %d)", "レイヤ", r.id);
}

// The rows of a channel of w pixels a row into byte ch of the image from (x, y): the data's
// rows, at most h of them, and never more than the data holds.
bool copyRows(CBlockVMTC& img, int32_t x, int32_t y, int32_t ch, const PsdChannel& c) {
    const uint64_t w = uint64_t(std::max(c.width, 0));
    // Negative sides count as 0, and short data shortens the copy: 100 x 50 with 4950 bytes gives
    // 49 full rows and a last one of 50 pixels.
    const uint64_t total = std::min<uint64_t>(c.data.size(), w * uint64_t(std::max(c.height, 0)));
    if (w == 0) return false;
    for (uint64_t at = 0, row = 0; at < total; at += w, ++row) {
        const int32_t n = int32_t(std::min<uint64_t>(w, total - at));
        img.copyLine(x, y + int32_t(row), ch, c.data.data() + at, n);
    }
    return total > 0;
}

// One layer: 0, 21 when it cannot be made, 57 when none of its channels could be copied.
int32_t loadLayer(LoadContext& cx, int32_t n, bool& loaded) {
    PsdLayer r;
    // loaded stays as it was, so a file whose layers are all skipped ends with cPsdNothingLoaded
    // although each call returns cChunkOK.
    if (cx.reader.layer(n, r) != GDLLERR_NOTHING) return cChunkOK;  // skipped
    const int32_t w = cx.head.width, h = cx.head.height;
    // The layer's image covers both the canvas and the layer's own rectangle, so parts outside the
    // canvas are kept. With a canvas 800 wide and a layer from -50 to 700, ul is -50 and uw is 800
    // + 50 = 850.
    const int32_t ul = std::min(r.left, 0), ut = std::min(r.top, 0);
    const int32_t uw = std::max(r.right, w) - ul, uh = std::max(r.bottom, h) - ut;
    // Dissolve is not a blend mode here: the layer becomes a standard one at full opacity, and the
    // file's opacity becomes the dither strength below.
    const bool dissolve = std::memcmp(r.blendKey, "diss", 4) == 0;
    const auto mode = dissolve ? LM_STD : static_cast<TLayerMode>(psdBlendMode(r.blendKey));
    const int32_t idx = cx.paper.CreateLayer(r.index, uw, uh, mode, dissolve ? 255 : r.opacity,
                                             (r.flags & kFlagHidden) == 0);
    CLayerData* ld = cx.paper.getLayerData(idx);
    if (idx < 0 || ld == nullptr || ld->imageTC == nullptr) return cChunkLayerCreate;
    // Where the canvas corner lies inside the larger image: ul = -50 gives a view position of 50.
    ld->viewPos = sPos{-ul, -ut};
    ld->viewSize = sSize{w, h};
    ld->maskProtected = (r.flags & kFlagProtected) != 0;
    if (dissolve) {
        ld->ditherEnable = true;
        ld->dither = r.opacity;
    }
    // Both bits must be set: 0x10 alone leaves the visibility given to CreateLayer, 0x18 hides the
    // layer.
    if ((r.flags & kFlagsHiddenToo) == kFlagsHiddenToo) ld->visible = false;
    ld->ChangeUnderLyrClip(r.clipping != 0);
    ld->title = layerTitle(r);
    cx.say(loadingText(ld->title));

    const bool grey = cx.head.colourMode == platform::kPsdGrey;
    // The layer's corner in image coordinates, never negative because ul and ut are at most left
    // and top.
    const int32_t x = r.left - ul, y = r.top - ut;
    bool alpha = false, copied = false;
    for (int32_t c = 0; c < r.channels; ++c) {
        PsdChannel ch;
        ch.layer = n;
        ch.number = c;
        if (cx.reader.layerChannel(ch) != GDLLERR_NOTHING) continue;
        int32_t target = -1;
        // Red, green and blue are channels 0, 1 and 2 in the file but bytes 2, 1 and 0 of a pixel;
        // byte 3 is alpha.
        switch (ch.id) {
            case 0:
                target = 2;
                break;
            case 1:
                target = 1;
                break;
            case 2:
                target = 0;
                break;
            case platform::kPsdChannelAlpha:
                target = 3;
                break;
            default:
                break;  // a user mask, or a channel of no colour
        }
        if (target < 0) continue;
        if (grey && ch.id == 0) {
            // copyRows has to stand left of ||. The other way round, the first success would skip
            // the copies into the remaining colour bytes.
            for (int32_t t = 0; t < 3; ++t) copied = copyRows(*ld->imageTC, x, y, t, ch) || copied;
        } else {
            copied = copyRows(*ld->imageTC, x, y, target, ch) || copied;
        }
        alpha = alpha || target == 3;
    }
    // Without a transparency channel the layer's own rectangle is made opaque; the rest of the
    // image, which only pads it to the canvas, is not touched.
    if (!alpha && copied) {
        sBox box{x, y, r.right - r.left, r.bottom - r.top};
        ld->imageTC->setAlpha(box, 255);
    }
    // Comes after the last write of pixels, and before the preview is made from them.
    ld->imageTC->shrinkMemory();
    cx.paper.ResizePreview(idx);
    cx.paper.updatePreview(idx);
    // The layer stays in the document even when nothing was copied; only the code tells the
    // caller.
    if (!copied) return cPsdNothingLoaded;
    loaded = true;
    return cChunkOK;
}

// The merged image as the background layer: 0, 21, 15 for a colour mode without planes, 56
// when no plane could be read.
int32_t loadBackground(LoadContext& cx) {
    const int32_t w = cx.head.width, h = cx.head.height;
    const int32_t idx = cx.paper.CreateLayer(0, w, h, LM_STD, 255, true);
    CLayerData* ld = cx.paper.getLayerData(idx);
    if (idx < 0 || ld == nullptr || ld->imageTC == nullptr) return cChunkLayerCreate;
    CBlockVMTC& img = *ld->imageTC;
    bool any = false;
    // Planes past the third are not colour and are left to loadMasks.
    for (int32_t j = 0; j < cx.head.planes && j < 3; ++j) {
        PsdChannel ch;
        ch.number = j;
        if (cx.reader.imageChannel(ch) != GDLLERR_NOTHING) continue;
        switch (cx.head.colourMode) {
            case platform::kPsdGrey:
                for (int32_t t = 0; t < 3; ++t) copyRows(img, 0, 0, t, ch);
                break;
            case platform::kPsdRGB:
                // Plane 0 is red and goes to byte 2, plane 2 is blue and goes to byte 0.
                copyRows(img, 0, 0, 2 - j, ch);
                break;
            case platform::kPsdBitmap: {
                // Rows hold 8 pixels a byte, rounded up to whole bytes: a width of 10 takes 2
                // bytes.
                const size_t rb = (size_t(w) + 7) / 8;
                // Stops before the first row that the data does not hold in full.
                for (int32_t y = 0; y < h && (size_t(y) + 1) * rb <= ch.data.size(); ++y)
                    img.copyLine1(0, y, ch.data.data() + size_t(y) * rb, int32_t(rb));
                break;
            }
            default:
                return cChunkUnsupported;
        }
        any = true;
    }
    if (!any) return cPsdNoPlane;
    // Only the colour bytes were written above, so the background is made opaque as a whole.
    img.setAlphaAll(255);
    ld->title = "(背景)";
    img.shrinkMemory();
    cx.paper.ResizePreview(idx);
    cx.paper.updatePreview(idx);
    return cChunkOK;
}

// The extra channels as masks: 0, 29, 35, 58 when none was made.
int32_t loadMasks(LoadContext& cx) {
    CMaskMngr* list = cx.paper.maskMngr();
    if (list == nullptr) return cChunkNoMaskList;
    // The first call, without a buffer, gives the size to allocate; the second fills the buffer,
    // and its result sets the final length.
    std::vector<uint8_t> names(cx.reader.imageResource(kResAlphaNames, nullptr, 0));
    names.resize(cx.reader.imageResource(kResAlphaNames, names.data(), names.size()));
    size_t at = 0;
    const int32_t w = cx.head.width, h = cx.head.height;
    int32_t made = 0;
    for (int32_t c = cx.head.planes; c < cx.head.channels; ++c) {
        std::string name;
        if (at < names.size()) {
            // Each name is a length byte followed by its characters. The length is limited to the
            // bytes left, so a length of 200 with 9 bytes after it takes 9.
            const size_t n = std::min<size_t>(names[at], names.size() - at - 1);
            name = platform::ansiToUtf8(
                std::string(reinterpret_cast<const char*>(names.data() + at + 1), n));
            at += 1 + n;
        }
        // The first channel after the colour planes is then the transparency of the merged image,
        // not a mask. Its name was already taken above, which keeps names and channels in step;
        // the same holds for a channel that cannot be read.
        if (cx.head.mergedAlpha && c == cx.head.planes) continue;
        PsdChannel ch;
        ch.number = c;
        if (cx.reader.imageChannel(ch) != GDLLERR_NOTHING) continue;
        // Counts the masks already in the list from 0, while the made-up title counts from 1: the
        // first unnamed mask is "(マスク 1)".
        const int32_t number = list->getMaskCount();
        auto md = std::make_unique<CMaskData>(number, w, h);
        if (!md->hasMask()) return cChunkMaskCreate;
        const uint64_t total = std::min<uint64_t>(ch.data.size(), uint64_t(w) * uint64_t(h));
        for (uint64_t p = 0, y = 0; p < total; p += uint64_t(w), ++y) {
            md->maskTC->copyLine(0, int32_t(y), ch.data.data() + p,
                                 int32_t(std::min<uint64_t>(uint64_t(w), total - p)));
        }
        md->title = name.empty() ? formatted("(%s %d)", "マスク", number + 1) : name;
        cx.say(loadingText(md->title));
        md->maskTC->shrinkMemory();
        // The preview is made while md still owns the mask, since the insertion takes it away.
        list->updatePreview(md.get());
        // Masks inserted before a failure stay in the list.
        if (list->insertAt(list->getMaskCount(), std::move(md)) < 0) return cChunkMaskInsert;
        list->renumberIndex();
        ++made;
        cx.step();
    }
    return made > 0 ? cChunkOK : cPsdNoMask;
}

int32_t loadFromReader(PsdLayeredReader& reader, const std::string& path, TPaper& paper) {
    PsdHeader head;
    if (!reader.check()) return cPsdRefused;
    if (reader.header(head) != GDLLERR_NOTHING) return cPsdNoHeader;
    // Eight bits for each plane: RGB with 24 bits in 3 planes passes, 48 bits in 3 planes does
    // not. Testing planes first keeps the division from a zero.
    const bool eight =
        (head.colourMode == platform::kPsdGrey || head.colourMode == platform::kPsdRGB) &&
        head.planes > 0 && head.bitsPerPixel / head.planes == 8;
    const bool bitmap = head.colourMode == platform::kPsdBitmap && head.bitsPerPixel == 1;
    if (!eight && !bitmap) return cChunkUnsupported;
    // RGB with 5 channels and a merged alpha leaves 5 - 3 - 1 = 1 extra channel.
    const int32_t extra = std::max(head.channels - head.planes - (head.mergedAlpha ? 1 : 0), 0);
    // One step for each layer, or one for the merged image when there are none, plus one for each
    // extra channel: 4 layers and 1 extra make 5.
    const std::unique_ptr<IProgressWindow> dlg = startProgressDlg(
        std::max(head.layers, 1) + extra, "画像ロード中 (" + fileNameOf(path) + ")", "");
    LoadContext cx{reader, paper, head, dlg.get()};

    // The document is changed from here on; the refusals above leave it as it was.
    if (paper.maskMngr() != nullptr) paper.maskMngr()->deleteAll();
    TFlowImage* flow = paper.getActiveFlow();
    if (!paper.EventEditCreate(path, flow, head.width, head.height, head.dpi, true, true))
        return cChunkLayerCreate;
    paper.DeleteLayer(0);

    bool loaded = false;
    int32_t code = cChunkOK;
    if (head.layers == 0) {
        cx.say(loadingText("画像"));
        code = loadBackground(cx);
        loaded = code == cChunkOK;
        cx.step();
    } else {
        cx.say(loadingText("レイヤ"));
        for (int32_t n = 0; n < head.layers; ++n) {
            code = loadLayer(cx, n, loaded);
            cx.step();
        }
    }
    if (code != cChunkOK) showWarningMsg(setLoadFailedText("レイヤ", code));

    // Set once the layers exist, and only if the index is valid in the paper, since skipped layers
    // can leave fewer than the file lists.
    if (paper.isIndexValid(head.activeLayer)) paper.EventLayerActive(flow, head.activeLayer);
    if (paper.layerMngr() != nullptr) {
        // A caption number of 7 gives 6; without one, 4 layers give 3.
        paper.layerMngr()->resetTotalNum(head.captionNumber >= 1 ? head.captionNumber - 1
                                                                 : head.layers - 1);
    }
    if (extra > 0) {
        cx.say(loadingText("チャンネル"));
        // A failure here only warns: a document with its layers but no masks still counts as
        // loaded.
        const int32_t m = loadMasks(cx);
        if (m != cChunkOK) showWarningMsg(setLoadFailedText("マスク", m));
    }
    if (CMaskMngr* masks = paper.maskMngr()) {
        const int32_t count = masks->getMaskCount();
        masks->resetTotalNum(count);
        masks->setCurIndex(count);  // appends one empty mask and makes it current
        paper.setVisMask(true);
        paper.setEnbMask(true);
    }
    paper.UpdateVRAM(false, true);
    // One layer with pixels is enough for success, whatever became of the others.
    return loaded ? cChunkOK : cPsdNothingLoaded;
}

}  // namespace

uint8_t psdBlendMode(const char key[4]) {
    static const struct {
        char key[5];
        TLayerMode mode;
    } kModes[] = {
        {"norm", LM_STD},        {"mul ", LM_MUL},         {"lddg", LM_ADD},
        {"fsub", LM_SUB},        {"scrn", LM_SCR},         {"over", LM_OVLY},
        {"hLit", LM_HARDLIGHT},  {"sLit", LM_SOFTLIGHT},   {"diff", LM_DIF},
        {"smud", LM_EXCLUSION},  {"dark", LM_DARK},        {"lite", LM_LIGHT},
        {"idiv", LM_BURN},       {"div ", LM_DODGE},       {"hue ", LM_HUE},
        {"sat ", LM_SATURATION}, {"colr", LM_COLOR},       {"lum ", LM_LUMINOSITY},
        {"lbrn", LM_SUBNEG},     {"lLit", LM_LINEARLIGHT}, {"vLit", LM_VIVIDLIGHT},
        {"pLit", LM_PINLIGHT},
    };
    // Compares exactly four bytes, so key needs no terminator and the trailing blank in keys such
    // as "mul " counts.
    for (const auto& m : kModes) {
        if (std::memcmp(m.key, key, 4) == 0) return m.mode;
    }
    return LM_STD;
}

int32_t loadPSD(const std::string& path, TPaper& paper) {
    if (!platform::fileExists(path)) return cChunkNoFile;
    // An exception from the reader or the loaders ends as a result code; the paper may then be
    // partly filled.
    try {
        PsdLayeredReader reader;
        // A file that opens but whose structure the reader refuses gives 52.
        if (const GDllErr e = reader.open(path); e != GDLLERR_NOTHING)
            return e == GDLLERR_FILE_OPEN ? cPsdCannotOpen : cPsdRefused;
        return loadFromReader(reader, path, paper);
    } catch (...) {
        return cChunkException;
    }
}
