#pragma once

// The PNG encoder: 8-bit RGB rows written on every core.
//
// The rows are cut into bands of a fixed number of rows (set by the width alone, so the file's
// bytes are the same on one thread and on many).  Each band is filtered and packed by itself
// (libdeflate); the bands' raw deflate streams are joined into the one zlib stream of the
// image data, with one header and the Adler-32 of all the filtered rows combined from the
// bands' sums, one IDAT chunk a band.  Each row takes the filter libpng's writer picks for it
// by default: of None, Sub, Up, Average and Paeth the first whose filtered bytes, each taken
// as a signed byte, have the least sum of magnitudes (an image of one row tries None and Sub
// only, one a pixel wide None and Up only).

#include <cstdint>
#include <vector>

#include "platform/blockpack.h"
#include "platform/gdllerr.h"

namespace platform {

// The compression level of the image data (libdeflate's, 1..12; zlib's default is 6 too): the
// packer of the layered file's blocks serves.
inline constexpr int kPngDeflateLevel = kBlockPackLevel;

// The rows of one band for an image of the given width: about 256 KiB of filtered rows, at
// least one row.
uint32_t pngBandRows(uint32_t width);

// Encodes h rows of w pixels, 3 x w bytes each (R, G, B), top row first, as a PNG in out: the
// IHDR chunk, a pHYs chunk of ppm pixels per metre on both axes when ppm is above 0, the IDAT
// chunks and IEND.  GDLLERR_PARAM for no rows, a side of 0, a width above 2^24 or a height
// above 2^31 - 1,
// GDLLERR_NO_MEMORY when memory runs out, GDLLERR_FAILED when packing fails (out is then
// empty: a file is never written from a band that did not pack).
GDllErr encodePngRgb(const uint8_t* rows, uint32_t w, uint32_t h, uint32_t ppm,
                     std::vector<uint8_t>& out);

}  // namespace platform
