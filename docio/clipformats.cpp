/*
 * Carries images, layer attributes and a copied rectangle to and from the clipboard, and turns a
 * pasted image into a new layer. Reading a DIB goes in two steps: parseDib checks the header
 * against the block and records where the table and pixels lie, then putRow widens each stored row
 * to 32-bit pixels. Writing goes the other way, through makeDib. When the profile's platformNT is
 * false, a DIB above a threshold goes to a temporary bitmap file instead, and a paste that finds
 * no DIB on the clipboard tries that file. Layer attributes travel as a separate format, whose
 * presence also decides whether a pasted DIB keeps its alpha.
 */
#include "docio/clipformats.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/appprofile.h"
#include "base/bmpinfo.h"
#include "base/bytebuffer.h"
#include "docio/layeredfile.h"
#include "document/layers/layerdata.h"
#include "document/paper.h"
#include "events/chunkio.h"
#include "foundation/fixedmemstream.h"
#include "foundation/tmtc.h"
#include "platform/clipformatname.h"
#include "platform/debugout.h"
#include "platform/filesystem.h"
#include "platform/privatefolder.h"

using platform::ClipFormat;
using platform::HGlobal;
using platform::WindowId;

namespace {

// Longest side accepted from a DIB, in pixels. It also keeps the later casts of width and height
// to int32_t free of loss.
constexpr int64_t kMaxSide = 10000;
// Bit 6 of a layer head's flags: the chunk is a clipboard copy.
constexpr uint16_t kLyrClipCopy = 0x40;
// Bytes in front of the title in a layer chunk: the chunk head, then the fixed layer header.
constexpr size_t kLayerChunkHead = SChunkHead::cBytes + cKlyHeaderBytes;

// What a DIB's header says, checked against the block.
struct DibLayout {
    sBitmapInfoHeader info;
    int64_t width = 0;
    int64_t height = 0;
    bool topDown = false;
    // In the order red, green, blue; filled only when bitFields is set.
    uint32_t masks[3] = {0, 0, 0};
    bool bitFields = false;
    // This and pixels point into the caller's block, so a layout must not outlive that block.
    const uint8_t* table = nullptr;  // colour table entries B, G, R, 0
    uint64_t tableCount = 0;
    const uint8_t* pixels = nullptr;
    uint64_t rowBytes = 0;
};

// Other lengths are refused, because the places of the masks, the table and the pixels are all
// worked out from this one.
bool knownInfoSize(uint32_t n) {
    return n == 40 || n == 52 || n == 56 || n == 108 || n == 124;
}

// Moves pos past the header and then past the masks or the colour table, until it stands on the
// first pixel byte. The layout is filled while the checks still run, so d means something only
// when true comes back.
bool parseDib(const uint8_t* data, size_t size, DibLayout& d) {
    if (data == nullptr) return false;
    ByteReader r(data, size);
    if (!d.info.readFrom(r)) return false;
    const sBitmapInfoHeader& h = d.info;
    if (!knownInfoSize(h.biSize) || h.biSize > size) return false;
    d.width = h.biWidth;
    d.topDown = h.biHeight < 0;
    // Widened to 64 bits before the sign changes, since negating the lowest int32_t would
    // overflow.
    d.height = d.topDown ? -int64_t(h.biHeight) : int64_t(h.biHeight);
    if (d.width < 1 || d.width > kMaxSide || d.height < 1 || d.height > kMaxSide) return false;
    if (h.biPlanes != 1) return false;
    const uint16_t bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    d.bitFields = h.biCompression == kBiBitFields;
    // Run-length and other compressed forms stop here; bit fields pass only at 16 and 32 bits.
    if (h.biCompression != kBiRgb && !(d.bitFields && (bits == 16 || bits == 32))) return false;
    uint64_t pos = h.biSize;
    if (d.bitFields) {
        // Inside a longer header, else the three entries behind it.
        const uint64_t at = h.biSize >= 52 ? 40 : pos;
        if (at + 12 > size) return false;
        for (int i = 0; i < 3; ++i) d.masks[i] = loadLE32(data + at + 4 * i);
        // Behind a 40-byte header the masks take bytes 40 to 51, so the pixels start at 52. Longer
        // headers already contain them and pos stays.
        if (h.biSize < 52) pos += 12;
    } else {
        d.tableCount = h.biClrUsed;
        // A count of 0 stands for the full table at 8 bits or fewer, so 4 bits give 16 entries. At
        // higher depths 0 means no table, while a table that is declared is still stepped over.
        if (d.tableCount == 0 && bits <= 8) d.tableCount = uint64_t(1) << bits;
        if (bits <= 8 && d.tableCount > (uint64_t(1) << bits)) return false;
        if (d.tableCount > 256) return false;
        d.table = data + pos;
        pos += d.tableCount * 4;
        if (pos > size) return false;
    }
    d.rowBytes = bmpRowBytes(d.width, bits);
    // Both branches above leave pos no greater than size, so the subtraction cannot wrap round.
    if (d.rowBytes * uint64_t(d.height) > uint64_t(size) - pos) return false;
    d.pixels = data + pos;
    return true;
}

// A bit-field mask as a shift and a width of its bits, from its lowest set bit to its highest.
struct Field {
    int shift = 0;
    // Largest value the field can hold, such as 31 for five bits; 0 marks an empty mask.
    uint64_t max = 0;
};

// For 0x03E0 the lowest set bit is 5 and top is 10, which gives shift 5 and max 31.
Field fieldOf(uint32_t mask) {
    Field f;
    if (mask == 0) return f;
    f.shift = std::countr_zero(mask);
    const int top = 32 - std::countl_zero(mask);
    // The shift is done in 64 bits because a mask using all 32 bits would shift by 32, which is
    // undefined for a 32-bit value.
    f.max = (uint64_t(1) << (top - f.shift)) - 1;
    return f;
}

// Scales a field to 0..255, rounded to nearest by adding half of max. In a five-bit field 16 gives
// (4080 + 15) / 31 = 132, and 31 gives 255.
uint8_t fieldValue(uint32_t pix, uint32_t mask, const Field& f) {
    // An empty mask gives 0 for its channel and must not reach the division.
    if (f.max == 0) return 0;
    const uint64_t v = (pix & mask) >> f.shift;
    return uint8_t((v * 255 + f.max / 2) / f.max);
}

// Writes d.width pixels as B, G, R, A bytes, so dst needs four bytes for each. Alpha comes from
// the source only at 32 bits with keepAlpha; otherwise it is 255.
void putRow(const DibLayout& d, const uint8_t* src, uint8_t* dst, bool keepAlpha) {
    const uint16_t bits = d.info.biBitCount;
    const int64_t w = d.width;
    if (bits == 32) {
        std::memcpy(dst, src, size_t(w) * 4);
        if (!keepAlpha)
            for (int64_t x = 0; x < w; ++x) dst[4 * x + 3] = 255;
        return;
    }
    if (bits == 24) {
        for (int64_t x = 0; x < w; ++x) {
            dst[4 * x] = src[3 * x];
            dst[4 * x + 1] = src[3 * x + 1];
            dst[4 * x + 2] = src[3 * x + 2];
            dst[4 * x + 3] = 255;
        }
        return;
    }
    if (bits == 16) {
        // Without bit fields a 16-bit pixel has five bits each of red, green and blue, and its top
        // bit is ignored.
        uint32_t m[3] = {0x7C00, 0x03E0, 0x001F};
        if (d.bitFields) std::copy(d.masks, d.masks + 3, m);
        const Field fr = fieldOf(m[0]), fg = fieldOf(m[1]), fb = fieldOf(m[2]);
        for (int64_t x = 0; x < w; ++x) {
            const uint32_t p = loadLE16(src + 2 * x);
            // The masks run red to blue but the output starts with blue, hence the reversed
            // indices.
            dst[4 * x] = fieldValue(p, m[2], fb);
            dst[4 * x + 1] = fieldValue(p, m[1], fg);
            dst[4 * x + 2] = fieldValue(p, m[0], fr);
            dst[4 * x + 3] = 255;
        }
        return;
    }
    // 1, 4 and 8 bits: indices into the colour table; an index past it gives black.
    const int perByte = 8 / bits;
    const uint32_t indexMask = (1u << bits) - 1;
    for (int64_t x = 0; x < w; ++x) {
        const uint8_t byte = src[x / perByte];
        // The leftmost pixel sits in the highest bits of its byte: at 4 bits, x = 0 shifts by 4
        // and x = 1 by 0.
        const int shift = 8 - bits * int(x % perByte + 1);
        const uint32_t i = (byte >> shift) & indexMask;
        uint8_t* p = dst + 4 * x;
        // parseDib accepts a table shorter than the depth allows, so this test keeps the read
        // inside the table. With 16 entries at 8 bits, index 20 would lie past its end.
        if (i < d.tableCount) {
            p[0] = d.table[4 * i];
            p[1] = d.table[4 * i + 1];
            p[2] = d.table[4 * i + 2];
        } else {
            p[0] = p[1] = p[2] = 0;
        }
        p[3] = 255;
    }
}

bool hasData(WindowId wnd, ClipFormat format) {
    return hasClipboardFormat(wnd, format);
}

void removeClipFile() {
    const std::string path = clipTempFilePath();
    // The result is ignored, so having no file to remove is not an error.
    if (!path.empty()) std::remove(path.c_str());
}

// The DIB of the temporary file: the file header must be whole and begin with "BM", and the
// file must be longer than 54 bytes.
std::unique_ptr<TMTC> readClipFile() {
    std::vector<uint8_t> file;
    const uint64_t limit = sBitmapFileHeader::kBytes + kMaxClipDibBytes;
    if (platform::readWholeFile(clipTempFilePath(), file, limit) != platform::ReadFileResult::Ok)
        return nullptr;
    // The length is tested first, so the magic is read only from a file long enough to have it.
    if (file.size() <= 54 || loadLE16(file.data()) != sBitmapFileHeader::kMagic) return nullptr;
    // The DIB is taken from right behind the file header. The pixel offset stored in that header
    // is not used, because parseDib works out the position itself.
    return readClipDib(file.data() + sBitmapFileHeader::kBytes,
                       file.size() - sBitmapFileHeader::kBytes, true);
}

// The 32-bit DIB of box of img, rows bottom-up.
std::vector<uint8_t> makeDib(const TMTC& img, const sBox& box) {
    // box must already lie inside img, as the rows are copied without further checks.
    sBitmapInfoHeader info;
    info.biSize = 40;
    info.biWidth = box.w;
    info.biHeight = box.h;
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = kBiRgb;
    const uint64_t rowBytes = uint64_t(box.w) * 4;
    info.biSizeImage = uint32_t(rowBytes * uint64_t(box.h));
    ByteWriter w;
    info.writeTo(w);
    std::vector<uint8_t> dib = std::move(w.data());
    // The header bytes stay at the front and the growth makes room for the pixels behind them.
    dib.resize(40 + size_t(rowBytes) * size_t(box.h));
    for (int32_t y = 0; y < box.h; ++y) {
        // With box.h = 3, the first stored row (y = 0) comes from image row box.y + 2, the lowest
        // of the box.
        const uint8_t* src = img.seek(box.x, box.y + box.h - 1 - y);
        std::memcpy(dib.data() + 40 + size_t(y) * size_t(rowBytes), src, size_t(rowBytes));
    }
    return dib;
}

bool writeClipFile(const std::vector<uint8_t>& dib) {
    sBitmapFileHeader fh;
    fh.bfType = sBitmapFileHeader::kMagic;
    fh.bfSize = uint32_t(dib.size() + sBitmapFileHeader::kBytes);
    fh.bfOffBits = 54;
    ByteWriter w;
    fh.writeTo(w);
    w.bytes(dib.data(), dib.size());
    const std::string folder =
        platform::privateFolderIn(AppProfile().tmpPath, kClipFolderName, true);
    const bool ok = platform::writePrivateFile(folder, kClipFileName, w.data().data(), w.size());
    // An older or partly written file could otherwise be pasted as if it were this copy.
    if (!ok) removeClipFile();
    return ok;
}

HGlobal blockOf(std::vector<uint8_t> bytes) {
    HGlobal g = std::make_unique<platform::GlobalBlock>();
    g->bytes = std::move(bytes);
    return g;
}

}  // namespace

// ---- formats ----

ClipFormat registerClipboardFormat(const std::string& name) {
    return platform::registerClipFormat(name);
}

const SClipFormats& clipFormats() {
    // Registered at the first call and kept, so later calls return the same ids.
    static const SClipFormats formats = [] {
        SClipFormats f;
        f.layerAttr = registerClipboardFormat("pvLayerAttr");
        f.maskAttr = registerClipboardFormat("pvMaskAttr");
        f.maskData = registerClipboardFormat("pvMaskData");
        f.clipBox = registerClipboardFormat("pvClipBox");
        f.optAttr = registerClipboardFormat("pvOptAttr");
        return f;
    }();
    return formats;
}

std::string clipTempFilePath() {
    const std::string folder =
        platform::privateFolderIn(AppProfile().tmpPath, kClipFolderName, false);
    return folder.empty() ? std::string() : folder + '/' + kClipFileName;
}

// ---- the DIB ----

bool readClipDibInfo(const uint8_t* data, size_t size, int32_t& width, int32_t& height,
                     int32_t& bitCount) {
    // The three results are set only on success, and height is positive for top-down DIBs too.
    DibLayout d;
    if (!parseDib(data, size, d)) return false;
    width = int32_t(d.width);
    height = int32_t(d.height);
    bitCount = d.info.biBitCount;
    return true;
}

std::unique_ptr<TMTC> readClipDib(const uint8_t* data, size_t size, bool keepAlpha) {
    DibLayout d;
    if (!parseDib(data, size, d)) return nullptr;
    auto img = std::make_unique<TMTC>(int32_t(d.width), int32_t(d.height));
    if (!img->isEnable()) return nullptr;
    for (int64_t row = 0; row < d.height; ++row) {
        // Stored row 0 of a bottom-up DIB of height 3 lands in image row 2; a top-down one keeps
        // its order.
        const int64_t y = d.topDown ? row : d.height - 1 - row;
        putRow(d, d.pixels + uint64_t(row) * d.rowBytes, img->seek(0, int32_t(y)), keepAlpha);
    }
    return img;
}

// ---- images ----

bool canPasteImage(WindowId wnd) {
    if (hasData(wnd, kCfDib)) return true;
    // Only the existence of the file is tested, so the paste itself can still fail on its
    // contents.
    return !AppProfile().platformNT && platform::fileExists(clipTempFilePath());
}

// Looks at the clipboard alone; an image held only in the temporary file is not reported.
bool getClipboardDibInfo(WindowId wnd, int32_t& width, int32_t& height, int32_t& bitCount) {
    return readClipboard(wnd, kCfDib, [&](const uint8_t* data, size_t size) {
        return readClipDibInfo(data, size, width, height, bitCount);
    });
}

std::unique_ptr<TMTC> getClipboardImage(WindowId wnd) {
    if (!hasData(wnd, kCfDib)) return AppProfile().platformNT ? nullptr : readClipFile();
    // A copy made here keeps its alpha: its layer attributes come with it.
    const bool keepAlpha = hasData(wnd, clipFormats().layerAttr);
    std::unique_ptr<TMTC> img;
    readClipboard(wnd, kCfDib, [&](const uint8_t* data, size_t size) {
        DibLayout d;
        if (!parseDib(data, size, d)) return false;
        // This first parse serves to learn the depth, since readClipDib parses again for itself.
        // The image leaves through the captured img, so a failed read shows as nullptr.
        img = readClipDib(data, size, keepAlpha && d.info.biBitCount > 23);
        return img != nullptr;
    });
    return img;
}

bool putClipboardImage(WindowId wnd, const TMTC& img, const sBox& box) {
    // A copy, because clipping works on it in place while the caller's box is const.
    sBox b = box;
    if (!img.isEnable() || !img.clipping(b)) return false;
    std::vector<uint8_t> dib = makeDib(img, b);
    if (!AppProfile().platformNT && dib.size() > kClipFileThreshold) {
        // The format is still announced, but its callback supplies an empty handle; the pixels go
        // to the file.
        setClipboardDelayed(wnd, kCfDib, [](ClipFormat) { return HGlobal(); });
        return writeClipFile(dib);
    }
    const bool ok = setClipboardHandle(wnd, kCfDib, blockOf(std::move(dib)));
    if (!ok) {
        char text[16];
        std::snprintf(text, sizeof text, "%d\n", errno);
        debugOut(text);
    }
    // The DIB went to the clipboard this time, so a file from an earlier large copy would be
    // stale, and a later paste could pick it up once the clipboard has no DIB.
    removeClipFile();
    return ok;
}

// ---- layer attributes ----

bool putClipLayerAttr(WindowId wnd, const CLayerData& ld) {
    uint32_t total = 0;
    // The chunk is written twice: first to a stream with no memory, only to learn its total
    // length, then into a block of exactly that size.
    CFixedMemStream probe(nullptr, 0);
    if (writeLayerChunk(probe, ld, &total) != cChunkOK || total < kLayerChunkHead) return false;
    std::vector<uint8_t> bytes(total, 0);
    CFixedMemStream s(bytes.data(), int64_t(bytes.size()));
    if (writeLayerChunk(s, ld) != cChunkOK) return false;
    const uint16_t flags = loadLE16(bytes.data() + 12);
    // The flag is set in the finished bytes, which leaves the layer itself unchanged.
    storeLE16(bytes.data() + 12, uint16_t(flags | kLyrClipCopy));
    return setClipboardHandle(wnd, clipFormats().layerAttr, blockOf(std::move(bytes)));
}

bool getClipLayerAttr(WindowId wnd, SKlyHeader& hdr, std::string& title) {
    return readClipboard(wnd, clipFormats().layerAttr, [&](const uint8_t* data, size_t size) {
        if (size < kLayerChunkHead || loadLE32(data) != cTagPLYR) return false;
        const uint32_t chunkSize = loadLE32(data + 4);
        if (chunkSize <= 71) return false;
        ByteReader r(data + SChunkHead::cBytes, cKlyHeaderBytes);
        SKlyHeader h;
        if (!readKlyHeader(r, h)) return false;
        // The title ends with the block or with the chunk, whichever comes first.
        const uint64_t n = std::min<uint64_t>(size - kLayerChunkHead, chunkSize - cKlyHeaderBytes);
        // The stream reads the title from this copy rather than from the clipboard's const block.
        std::vector<uint8_t> field(data + kLayerChunkHead, data + kLayerChunkHead + n);
        CFixedMemStream s(field.data(), int64_t(field.size()));
        std::string t;
        if (readWideString(s, uint32_t(n), t) != cChunkOK) return false;
        // Assigned only after the header and title were both read, so a failure leaves the
        // caller's values alone.
        hdr = h;
        title = std::move(t);
        return true;
    });
}

bool setClipLayerAttr(CLayerData& ld, const SKlyHeader& hdr, const std::string& title) {
    return TPaper::setClipLayerAttr(ld, hdr, title);
}

// ---- the copied rectangle ----

bool putClipBox(WindowId wnd, const sBox& box) {
    // The order x, y, w, h is the whole format; getClipBox must read it the same way.
    ByteWriter w;
    w.i32(box.x);
    w.i32(box.y);
    w.i32(box.w);
    w.i32(box.h);
    return setClipboardHandle(wnd, clipFormats().clipBox, blockOf(std::move(w.data())));
}

bool getClipBox(WindowId wnd, sBox& box) {
    return readClipboard(wnd, clipFormats().clipBox, [&](const uint8_t* data, size_t size) {
        ByteReader r(data, size);
        sBox b;
        // A block that is too short fails at the first missing value, and box keeps what it had.
        if (!(r.i32(b.x) && r.i32(b.y) && r.i32(b.w) && r.i32(b.h))) return false;
        box = b;
        return true;
    });
}

bool markClipBox(WindowId wnd) {
    // Announces the rectangle's format without any coordinates, as the callback gives an empty
    // handle.
    return setClipboardDelayed(wnd, clipFormats().clipBox, [](ClipFormat) { return HGlobal(); });
}

// ---- the document's paste ----

bool eventPasteNewLayerFromClipboard(TPaper& paper, WindowId wnd, TFlowImage* flow, bool undo) {
    const std::unique_ptr<TMTC> img = getClipboardImage(wnd);
    if (img == nullptr) return false;
    SKlyHeader hdr;
    std::string title;
    // Missing attributes do not stop the paste: the layer is then made with a null header and an
    // empty title.
    const bool withAttr = getClipLayerAttr(wnd, hdr, title);
    return paper.eventPasteNewLayer(flow, *img, withAttr ? &hdr : nullptr, title, undo);
}
