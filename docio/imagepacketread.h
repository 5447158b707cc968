#pragma once

// The reader of an image packet body: the pasted images (group 12) and the texture records of
// the floor filter (group 0, codes 128 and 129) carry a 32-bit image this way.
//
// The body: a 22-byte head (u16 layer index, i32 width, i32 height, u8 bits, u8 layer-head
// flag, u32 count of the bytes that follow the head, u16 name bytes, u32 pixel bytes), then the
// 72-byte layer head when the flag is 1, the name (UTF-16, name bytes), a pad byte making that
// part even, and the pixel rows from the top, four bytes a pixel.

#include <cstdint>
#include <memory>
#include <string>

#include "base/bytebuffer.h"
#include "events/layeredimagefile.h"

class TMTC;

struct SEvImagePacket {
    SEvImagePacket();
    ~SEvImagePacket();
    SEvImagePacket(SEvImagePacket&&) noexcept;
    SEvImagePacket& operator=(SEvImagePacket&&) noexcept;

    int32_t idx = 0;
    std::unique_ptr<TMTC> image;
    bool hasLayerHead = false;
    SKlyHeader layerHead;
    std::string name;  // UTF-8
};

// The image packet body that r holds, whole: false for a layer-head flag other than 0 and 1,
// sides outside 1 .. 10000, counts that run past the body, pixel bytes other than the image's
// (width x height x 4), or an image that cannot be made.  out is filled only on success.
bool readImagePacket(ByteReader& r, SEvImagePacket& out);
