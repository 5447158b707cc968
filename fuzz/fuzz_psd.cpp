// The merged image of PSD files held in memory.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzcheck.h"
#include "platform/psdmerged.h"

// Decodes the input once and holds the outcome to two rules: the bitmap header must match the
// canvas on success, and the canvas must be zeroed on failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::DecodedImage img;
    // Starting from -1 shows that a failed read really wrote the zeros.
    sSize canvas{-1, -1};
    const GDllErr err = platform::psdGetMergedImageFromMemory(data, size, img, canvas);
    fuzzing::checkDecoded(err, img);
    if (err == GDLLERR_NOTHING) {
        fuzzing::check(canvas.x == img.info.biWidth && canvas.y == img.info.biHeight,
                       "the merged image covers the canvas");
    } else {
        fuzzing::check(canvas.x == 0 && canvas.y == 0, "a failed read gives a canvas of 0, 0");
    }
    return 0;
}
