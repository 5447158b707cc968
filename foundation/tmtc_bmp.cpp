// BMP reading and writing of the 32-bit image.
//
// Files are hostile input: every size is computed in 64 bits and checked against the bytes
// present (for a stream, the bytes it holds) before anything is allocated or the image is
// touched, and the pixel rows are taken from the data offset the file header names.

#include <algorithm>
#include <cstring>
#include <new>
#include <span>

#include "base/bmpinfo.h"
#include "base/stream.h"
#include "foundation/tmtc.h"
#include "platform/filesystem.h"

namespace {

constexpr uint64_t kFileHeaderBytes = sBitmapFileHeader::kBytes;
constexpr uint64_t kInfoHeaderBytes = sBitmapInfoHeader::kBytes;
constexpr uint64_t kBitFieldMaskBytes = 12;
// The only bit-field masks taken, R, G, B: those of the plain B, G, R (and A) byte order.
constexpr uint32_t kPlainMasks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};

// The parts of a BMP file its headers describe.
struct BmpLayout {
    int32_t width = 0;
    int32_t height = 0;
    bool topDown = false;
    uint16_t bitCount = 0;
    uint64_t rowLen = 0;
    uint64_t dataOffset = 0;  // from the file's first byte
    uint64_t dataBytes = 0;
    uint64_t paletteOffset = 0;
    uint32_t paletteCount = 0;
    bool bitFields = false;  // the three masks follow the information header
};

// Reads and checks both headers from the first bytes of a file (at least 54 are needed).  The
// file's own size is checked by fillFromBmp.  dpi receives the header's resolution as soon as
// the information header has been read.
bool parseBmpHeaders(std::span<const uint8_t> head, int32_t* dpi, BmpLayout& out) {
    // The 40 bytes of an information header are read whatever kind it says it is.
    if (head.size() < kFileHeaderBytes + kInfoHeaderBytes) return false;
    ByteReader r(head);
    BmpHeaders h;
    const BmpHeaderStatus status = readBmpHeaders(r, TMTC::kMaxBmpSide, h);
    if (status == BmpHeaderStatus::NotBmp) return false;
    if (dpi != nullptr) *dpi = dpiFromInfoHeader(h.info);
    if (status != BmpHeaderStatus::Ok) return false;
    const sBitmapInfoHeader& info = h.info;

    // Only the 40-byte header is read; the longer ones are refused.
    if (info.biSize != kInfoHeaderBytes) return false;
    const uint16_t bits = info.biBitCount;
    if (bits != 8 && bits != 24 && bits != 32) return false;

    uint64_t masks = 0;
    if (info.biCompression == kBiBitFields) {
        // Bit fields are taken for 24 and 32-bit pixels with the three masks announced; the
        // masks themselves are checked by fillFromBmp once their bytes are there.
        if ((bits != 24 && bits != 32) || info.biClrUsed != 3) return false;
        masks = kBitFieldMaskBytes;
    } else if (info.biCompression != kBiRgb) {
        return false;
    }

    uint32_t paletteCount = 0;
    if (bits == 8) {
        paletteCount = info.biClrUsed == 0 ? 256 : info.biClrUsed;
        if (paletteCount > 256) return false;
    }

    const uint64_t rowLen = bmpRowBytes(h.width(), bits);
    const uint64_t paletteOffset = kFileHeaderBytes + kInfoHeaderBytes + masks;
    const uint64_t headersEnd = paletteOffset + 4 * uint64_t(paletteCount);
    // The pixels must start after the headers, masks and palette.
    const uint32_t offBits = h.file.bfOffBits;
    if (offBits < headersEnd) return false;

    out.width = int32_t(h.width());
    out.height = int32_t(h.height());
    out.topDown = h.topDown();
    out.bitCount = bits;
    out.rowLen = rowLen;
    out.dataOffset = offBits;
    out.dataBytes = rowLen * uint64_t(out.height);
    out.paletteOffset = paletteOffset;
    out.paletteCount = paletteCount;
    out.bitFields = masks != 0;
    return true;
}

// The bytes from the file's start to the end of its pixels.
uint64_t bytesNeeded(const BmpLayout& lay) {
    return lay.dataOffset + lay.dataBytes;
}

// Whether the masks of a bit-field file are those of the plain byte order (any other order is
// refused rather than read with its colours swapped).
bool plainMasks(std::span<const uint8_t> file, const BmpLayout& lay) {
    if (!lay.bitFields) return true;
    ByteReader r(file.subspan(size_t(kFileHeaderBytes + kInfoHeaderBytes)));
    for (uint32_t want : kPlainMasks) {
        uint32_t mask = 0;
        if (!r.u32(mask) || mask != want) return false;
    }
    return true;
}

// Sizes the image and fills it from a file whose headers gave lay and that holds at least
// bytesNeeded(lay) bytes.
bool fillFromBmp(TMTC& img, std::span<const uint8_t> file, const BmpLayout& lay) {
    if (file.size() < bytesNeeded(lay) || !plainMasks(file, lay) ||
        !img.Resize(lay.width, lay.height))
        return false;

    // 8-bit pixels: the palette as B, G, R (the fourth byte reserved); indices past the
    // palette's end give black.
    uint8_t palette[256][3] = {};
    for (uint32_t i = 0; i < lay.paletteCount; ++i) {
        const uint8_t* e = file.data() + lay.paletteOffset + 4 * size_t(i);
        palette[i][0] = e[0];
        palette[i][1] = e[1];
        palette[i][2] = e[2];
    }

    const uint8_t* data = file.data() + lay.dataOffset;
    for (int32_t i = 0; i < lay.height; ++i) {
        // File rows are stored as they come; a top-down file is turned so that the image
        // holds the rows in the order of a bottom-up file, as every caller expects.
        const int32_t row = lay.topDown ? lay.height - 1 - i : i;
        const uint8_t* s = data + size_t(i) * size_t(lay.rowLen);
        uint8_t* d = img.seek(0, row);
        switch (lay.bitCount) {
            case 32:
                std::memcpy(d, s, 4 * size_t(lay.width));
                break;
            case 24:
                for (int32_t x = 0; x < lay.width; ++x, s += 3, d += 4) {
                    d[0] = s[0];
                    d[1] = s[1];
                    d[2] = s[2];
                    d[3] = 255;
                }
                break;
            default:
                for (int32_t x = 0; x < lay.width; ++x, ++s, d += 4) {
                    d[0] = palette[*s][0];
                    d[1] = palette[*s][1];
                    d[2] = palette[*s][2];
                    d[3] = 255;
                }
                break;
        }
    }
    return true;
}

// The 14-byte file header of a file whose pixels start right after the 40-byte header.
void writeFileHeader(ByteWriter& w, uint32_t fileSize) {
    sBitmapFileHeader file;
    file.bfType = sBitmapFileHeader::kMagic;
    file.bfSize = fileSize;
    file.bfOffBits = uint32_t(kFileHeaderBytes + kInfoHeaderBytes);
    file.writeTo(w);
}

}  // namespace

// ---- reading ------------------------------------------------------------------------------

bool TMTC::loadBitmap(ByteReader& fio, int32_t* dpi) {
    const size_t start = fio.pos();
    const std::span<const uint8_t> file = fio.view(fio.remaining());
    if (!fio.ok()) return false;
    BmpLayout lay;
    // Everything is checked against the bytes present before the image is touched.
    if (!parseBmpHeaders(file, dpi, lay) || !fillFromBmp(*this, file, lay)) {
        fio.seek(start);
        return false;
    }
    fio.seek(start + size_t(bytesNeeded(lay)));
    return true;
}

bool TMTC::loadBitmap(TStream& fio, int32_t* dpi) {
    const int64_t start = fio.Position();
    if (start < 0) return false;
    auto fail = [&] {
        fio.SetPosition(start);
        return false;
    };
    // The bytes the stream holds from here (for a file stream, the rest of the file): what the
    // headers ask for is checked against them before the buffer is sized.
    const int64_t end = fio.Size();
    const uint64_t held = end > start ? uint64_t(end - start) : 0;
    std::vector<uint8_t> file(size_t(std::min(held, kFileHeaderBytes + kInfoHeaderBytes)));
    const int64_t got = fio.Read(file.data(), int64_t(file.size()));
    if (got < 0) return fail();
    file.resize(size_t(got));
    BmpLayout lay;
    if (!parseBmpHeaders(file, dpi, lay)) return fail();
    // Only as many bytes as the headers ask for, and never more than the stream holds or a
    // file may have.
    const uint64_t need = bytesNeeded(lay);
    if (need > held || need > kMaxBmpFileBytes) return fail();
    try {
        file.resize(size_t(need));
    } catch (const std::bad_alloc&) {
        return fail();
    }
    const int64_t rest = int64_t(need) - got;
    if (!fio.ReadBuffer(file.data() + got, rest)) return fail();
    if (!fillFromBmp(*this, file, lay)) return fail();
    return true;
}

bool TMTC::loadBitmap(const std::string& path, int32_t* dpi) {
    std::vector<uint8_t> file;
    try {
        if (platform::readWholeFile(path, file, kMaxBmpFileBytes) != platform::ReadFileResult::Ok)
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    ByteReader r(file.data(), file.size());
    return loadBitmap(r, dpi);
}

bool TMTC::loadBitmap(const void* ptr, size_t len, int32_t* dpi) {
    if (ptr == nullptr) return false;
    ByteReader r(ptr, len);
    return loadBitmap(r, dpi);
}

// ---- writing ------------------------------------------------------------------------------

bool TMTC::makeBMP24(int32_t dpi, sBitmapInfoHeader& info, std::vector<uint8_t>& ptr) const {
    ptr.clear();
    if (!isEnable()) return false;
    const size_t rowLen = size_t(setupInfoHeader24(info, dpi));
    try {
        ptr.assign(rowLen * size_t(m_dwHeight), uint8_t(0));
    } catch (const std::bad_alloc&) {
        ptr.clear();
        return false;
    }
    // Rows from the bottom image row up; the pad bytes stay zero.
    for (int32_t r = 0; r < m_dwHeight; ++r) {
        const uint8_t* s = seek(0, m_dwHeight - 1 - r);
        uint8_t* d = ptr.data() + size_t(r) * rowLen;
        for (int32_t x = 0; x < m_dwWidth; ++x, s += 4, d += 3) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
    return true;
}

bool TMTC::makeBMP32(int32_t dpi, sBox box, sBitmapInfoHeader& info,
                     std::vector<uint8_t>& ptr) const {
    ptr.clear();
    if (!isEnable() || !clipping(box)) return false;
    setupInfoHeader32(info, dpi);
    const size_t rowLen = 4 * size_t(box.w);
    info.biWidth = box.w;
    info.biHeight = box.h;
    info.biSizeImage = uint32_t(rowLen * size_t(box.h));
    try {
        ptr.resize(rowLen * size_t(box.h));
    } catch (const std::bad_alloc&) {
        ptr.clear();
        return false;
    }
    for (int32_t r = 0; r < box.h; ++r)
        std::memcpy(ptr.data() + size_t(r) * rowLen, seek(box.x, box.y + box.h - 1 - r), rowLen);
    return true;
}

bool TMTC::makeBitmapFile24(int32_t dpi, std::vector<uint8_t>& out) const {
    out.clear();
    sBitmapInfoHeader info;
    std::vector<uint8_t> pixels;
    if (!makeBMP24(dpi, info, pixels)) return false;
    const uint64_t fileSize = kFileHeaderBytes + kInfoHeaderBytes + pixels.size();
    if (fileSize > UINT32_MAX) return false;
    try {
        ByteWriter w;
        w.data().reserve(size_t(fileSize));
        writeFileHeader(w, uint32_t(fileSize));
        info.writeTo(w);
        w.bytes(pixels.data(), pixels.size());
        out = std::move(w.data());
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
    return true;
}

bool TMTC::makeBitmapFile32(int32_t dpi, std::vector<uint8_t>& out) const {
    out.clear();
    if (!isEnable()) return false;
    sBitmapInfoHeader info;
    const size_t rowLen = size_t(setupInfoHeader32(info, dpi));
    const uint64_t fileSize =
        kFileHeaderBytes + kInfoHeaderBytes + uint64_t(rowLen) * uint64_t(m_dwHeight);
    if (fileSize > UINT32_MAX) return false;
    try {
        ByteWriter w;
        w.data().reserve(size_t(fileSize));
        writeFileHeader(w, uint32_t(fileSize));
        info.writeTo(w);
        // Each image row unchanged, the bottom row first.
        for (int32_t r = m_dwHeight - 1; r >= 0; --r) w.bytes(seek(0, r), rowLen);
        out = std::move(w.data());
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
    return true;
}

bool TMTC::saveBitmap(const std::string& path, int32_t dpi) const {
    std::vector<uint8_t> file;
    return makeBitmapFile24(dpi, file) && platform::writeFileAtomic(path, file);
}

bool TMTC::saveBitmap32(const std::string& path, int32_t dpi) const {
    std::vector<uint8_t> file;
    return makeBitmapFile32(dpi, file) && platform::writeFileAtomic(path, file);
}
