#pragma once

// Image files of every kind the program reads, the merged picture of PSD files, and the
// packing of data blocks into a stream or into memory, through the utility library's decoders
// and packer (platform/imagedecode.h, psdmerged.h, datapack.h).
//
// The wrappers turn every library failure into a null image or a length of 0; the library's
// code is handed back only to callers that ask for it (err), for their own messages.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/records.h"
#include "base/stream.h"
#include "foundation/dibcore.h"
#include "foundation/tmtc.h"
#include "platform/gdllerr.h"
#include "platform/imagedecode.h"

// ---- images ---------------------------------------------------------------------------------

// A new image of info's biWidth x biHeight filled by bmpConv32 from the decoded pixel block
// (bitsSize bytes at bits); nullptr when the sides are not 1..10000, the image cannot be had or the
// conversion fails.  err, when given, receives the code (GDLLERR_NOTHING on success).
std::unique_ptr<TMTC> makeTMTCFromDecoded(const sBitmapInfoHeader& info, const uint8_t* bits,
                                          size_t bitsSize, GDllErr* err = nullptr);
std::unique_ptr<TMTC> makeTMTCFromDecoded(const platform::DecodedImage& img,
                                          GDllErr* err = nullptr);

// The extension of path from its last '.', when no folder separator follows it (".JPG" of
// "a/b.JPG"; empty for "a.b/c").
std::string extractFileExt(const std::string& path);

// The image of an image file, chosen by its extension (compared ignoring case): ".bmp";
// ".jpg", ".jpeg", ".jpe", ".jif", ".jfif", ".jfi"; ".png"; ".psd" (its merged picture).  Any
// other extension gives nullptr and GDLLERR_NO_SUPPORT without reading the file.  On success dpi,
// when given, receives dpiFromInfoHeader of the decoded header (0 when the file holds no
// resolution); on failure it is not touched.  Null when anything failed; err, when given,
// receives the code.
std::unique_ptr<TMTC> loadImageFile(const std::string& path, int32_t* dpi, GDllErr* err = nullptr);

// The merged picture of a ".psd" file (other extensions: nullptr and GDLLERR_NO_SUPPORT at once,
// size untouched); size receives the document's canvas size (0, 0 when the file cannot be read).
std::unique_ptr<TMTC> loadPsdImage(const std::string& path, sSize& size, GDllErr* err = nullptr);

// ---- packing of data blocks -------------------------------------------------------------------

// Blocks the packer may grow: allocated, re-allocated and freed with the C allocator.
struct PackBlockFree {
    void operator()(uint8_t* p) const { std::free(p); }
};
using PackBlock = std::unique_ptr<uint8_t[], PackBlockFree>;

// A new block of capacity bytes for encodeToMemory; empty when capacity is below 1 or the
// memory cannot be had.
PackBlock newPackBlock(int32_t capacity);

// The packer's write routine for a stream (userData): writes size x count bytes and answers
// the bytes written divided by size (0 for a size of 0 or a product beyond 64 bits).
size_t packWriteStream(const void* ptr, size_t size, size_t count, void* userData);
// The packer's re-allocation routine: the block grown (or shrunk) to newSize bytes keeping its
// content; nullptr, the old block untouched, when that fails.
uint8_t* packRealloc(uint8_t* ptr, size_t newSize);

// Packs len bytes at src into the stream, buf (capacity bytes, any allocator; nullptr or 0 for an
// internal one) serving as the work block.  The packed length; 0 when the library reports an
// error or the length passes 0x7FFFFFFF.
int32_t encodeToStream(const void* src, size_t len, uint8_t*& buf, int32_t& capacity,
                       TStream& stream);
// Packs len bytes at src into buf from its start, growing it through packRealloc (buf and
// capacity updated; the block stays the caller's, also on failure).  The packed length; 0 when
// the library reports an error, whatever the context's result holds.
int32_t encodeToMemory(const void* src, size_t len, PackBlock& buf, int32_t& capacity);
