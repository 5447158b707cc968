#include "base/bmpinfo.h"

namespace {

// The core header: size, then 16-bit width, height, planes and bit count.
bool readCoreInfo(ByteReader& r, sBitmapInfoHeader& info) {
    uint16_t w = 0, h = 0;
    r.u16(w);
    r.u16(h);
    r.u16(info.biPlanes);
    r.u16(info.biBitCount);
    if (!r.ok()) return false;
    info.biWidth = w;
    info.biHeight = h;
    return true;
}

// The 40 bytes from the size field on, then the masks that a longer header holds.
bool readLongInfo(ByteReader& r, size_t infoStart, BmpHeaders& out) {
    if (!r.seek(infoStart) || !out.info.readFrom(r)) return false;
    const int masks = out.info.biSize >= 56 ? 4 : out.info.biSize >= 52 ? 3 : 0;
    for (int i = 0; i < masks; ++i) r.u32(out.masks[i]);
    if (!r.ok()) return false;
    out.maskCount = masks;
    return true;
}

}  // namespace

BmpHeaderStatus readBmpHeaders(ByteReader& r, int64_t maxSide, BmpHeaders& out) {
    sBitmapFileHeader& file = out.file;
    if (!r.u16(file.bfType)) return BmpHeaderStatus::Short;
    if (file.bfType != sBitmapFileHeader::kMagic) return BmpHeaderStatus::NotBmp;
    r.u32(file.bfSize);
    r.u16(file.bfReserved1);
    r.u16(file.bfReserved2);
    r.u32(file.bfOffBits);
    if (!r.ok()) return BmpHeaderStatus::Short;

    sBitmapInfoHeader& info = out.info;
    const size_t infoStart = r.pos();
    if (!r.u32(info.biSize)) return BmpHeaderStatus::Short;
    if (info.biSize == kBmpCoreInfoBytes) {
        if (!readCoreInfo(r, info)) return BmpHeaderStatus::Short;
    } else if (info.biSize == 40 || info.biSize == 52 || info.biSize == 56 || info.biSize == 108 ||
               info.biSize == 124) {
        if (!readLongInfo(r, infoStart, out)) return BmpHeaderStatus::Short;
    } else {
        return BmpHeaderStatus::UnknownKind;
    }
    // Whatever the longer kinds hold past their masks is not read, but must be there.
    if (!r.seek(infoStart + info.biSize)) return BmpHeaderStatus::Short;

    const int64_t w = out.width(), h = out.height();
    if (w < 1 || h < 1 || w > maxSide || h > maxSide) return BmpHeaderStatus::BadSides;
    return BmpHeaderStatus::Ok;
}
