#include "base/bmpinfo.h"

void sBitmapInfoHeader::writeTo(ByteWriter& w) const {
    w.u32(biSize);
    w.i32(biWidth);
    w.i32(biHeight);
    w.u16(biPlanes);
    w.u16(biBitCount);
    w.u32(biCompression);
    w.u32(biSizeImage);
    w.i32(biXPelsPerMeter);
    w.i32(biYPelsPerMeter);
    w.u32(biClrUsed);
    w.u32(biClrImportant);
}

bool sBitmapInfoHeader::readFrom(ByteReader& r) {
    if (r.remaining() < kBytes) return false;
    sBitmapInfoHeader h;
    r.u32(h.biSize);
    r.i32(h.biWidth);
    r.i32(h.biHeight);
    r.u16(h.biPlanes);
    r.u16(h.biBitCount);
    r.u32(h.biCompression);
    r.u32(h.biSizeImage);
    r.i32(h.biXPelsPerMeter);
    r.i32(h.biYPelsPerMeter);
    r.u32(h.biClrUsed);
    r.u32(h.biClrImportant);
    if (!r.ok()) return false;
    *this = h;
    return true;
}
