// The decoder of JPEG files held in memory.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzcheck.h"
#include "platform/imagedecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::DecodedImage img;
    const GDllErr err = platform::jpegGetImageFromMemory(data, size, img);
    fuzzing::checkDecoded(err, img);
    return 0;
}
