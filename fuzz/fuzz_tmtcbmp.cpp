// The engine's own BMP reader, TMTC::loadBitmap, in both forms: from a byte reader over the
// whole input and from a stream over it, which reads only what the headers ask for.  Both see
// the same bytes, so they must agree; a failure puts the reader or the stream back at the
// start and leaves the image empty.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/bytebuffer.h"
#include "foundation/fixedmemstream.h"
#include "foundation/tmtc.h"
#include "fuzz/fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMTC fromReader;
    ByteReader r(data, size);
    int32_t dpiReader = -1;
    const bool readerOk = fromReader.loadBitmap(r, &dpiReader);

    TMTC fromStream;
    // The stream only reads: the cast does not let anything write the input.
    CFixedMemStream s(const_cast<uint8_t*>(data), int64_t(size));
    int32_t dpiStream = -1;
    const bool streamOk = fromStream.loadBitmap(s, &dpiStream);

    fuzzing::check(readerOk == streamOk, "both forms of loadBitmap agree");
    if (!readerOk) {
        fuzzing::check(r.pos() == 0 && s.Position() == 0, "a failed load puts the input back");
        fuzzing::check(fromReader.m_pBuffer == nullptr && fromStream.m_pBuffer == nullptr,
                       "a failed load leaves the image empty");
        return 0;
    }
    const sSize sz = fromReader.size();
    fuzzing::check(sz.x >= 1 && sz.x <= TMTC::kMaxBmpSide && sz.y >= 1 && sz.y <= TMTC::kMaxBmpSide,
                   "a loaded image has sides 1..kMaxBmpSide");
    fuzzing::check(fromStream.size().x == sz.x && fromStream.size().y == sz.y,
                   "both forms give the same sides");
    fuzzing::check(dpiReader == dpiStream, "both forms give the same resolution");
    fuzzing::check(r.ok() && r.pos() <= size && uint64_t(s.Position()) == r.pos(),
                   "both forms stop after the pixel data");
    fuzzing::check(fromReader.getImageDataBytes() == fromStream.getImageDataBytes() &&
                       std::memcmp(fromReader.m_pBuffer, fromStream.m_pBuffer,
                                   fromReader.getImageDataBytes()) == 0,
                   "both forms give the same pixels");
    return 0;
}
