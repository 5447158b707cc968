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

}  // namespace platform
