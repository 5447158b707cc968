#pragma once

// The merged (composite) image of a PSD file, as the file stores it after its layers, in the
// common decoded form of imagedecode.h (32-bit B, G, R, A, bottom row first, a 40-byte header
// whose resolution comes from the file's resolution resource).
//
// Read: version 1 files of 1..56 channels and sides 1..kMaxDecodeSide, 8 or 16 bits per
// channel (1 bit for bitmap mode); colour modes bitmap, grey, duotone (as grey), indexed, RGB
// and CMYK; image data raw, PackBits, zip or zip with prediction.  Alpha comes from the first
// channel after the colour channels when the file marks it as the merged transparency (a
// negative layer count), else 255.  Every length is checked against the bytes left.

#include <cstddef>
#include <string>

#include "base/records.h"
#include "platform/gdllerr.h"
#include "platform/imagedecode.h"

namespace platform {

GDllErr psdGetMergedImage(const std::string& path, DecodedImage& out);
// The same, canvas receiving the document's width and height (0, 0 on failure).
GDllErr psdGetMergedImage(const std::string& path, DecodedImage& out, sSize& canvas);
GDllErr psdGetMergedImageFromMemory(const void* data, size_t size, DecodedImage& out,
                                    sSize& canvas);
// The same, cost receiving what the decode took from the heap: the pixel block, and the row
// byte counts of PackBits data.  Every kind of data is first checked to be able to fill the
// image (raw data whole, PackBits rows of at least 2 bytes for each 128, zip data of at
// least 1 byte for each kMaxUnpackRatio), so a file that cannot is refused before its pixel
// block is allocated.
GDllErr psdGetMergedImageFromMemory(const void* data, size_t size, DecodedImage& out, sSize& canvas,
                                    DecodeCost& cost);

}  // namespace platform
