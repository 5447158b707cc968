// The layered reading of PSD files held in memory: the header, every layer record and
// channel, every channel of the merged image and the alpha channel names.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzzcheck.h"
#include "platform/psdlayers.h"

// Opens the input with one reader, then asks it for what its records count: the header's layer
// count and each layer's channel count drive the nested loops, and the header's channel count
// drives the loop after them. A refused open ends the run, but a channel that fails does not stop
// the others.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::PsdLayeredReader r;
    if (r.openMemory(data, size) != GDLLERR_NOTHING) {
        fuzzing::check(!r.check(), "a refused file is not open");
        return 0;
    }
    platform::PsdHeader h;
    fuzzing::check(r.header(h) == GDLLERR_NOTHING, "an open file has its header");
    fuzzing::check(h.width >= 1 && h.width <= 10000 && h.height >= 1 && h.height <= 10000,
                   "the sides are 1 to 10000");
    for (int32_t n = 0; n < h.layers; ++n) {
        platform::PsdLayer l;
        fuzzing::check(r.layer(n, l) == GDLLERR_NOTHING, "every counted layer has its record");
        // The bound is on the differences, not the positions: left -20 and right 30 pass as a
        // width of 50, and equal edges pass as an empty rectangle.
        fuzzing::check(l.right - l.left <= 10000 && l.bottom - l.top <= 10000 &&
                           l.right >= l.left && l.bottom >= l.top,
                       "a layer's rectangle is 0 to 10000 a side");
        for (int32_t c = 0; c < l.channels; ++c) {
            platform::PsdChannel ch;
            ch.layer = n;
            ch.number = c;
            if (r.layerChannel(ch) == GDLLERR_NOTHING) {
                // The size comes from the channel's own width and height, not from the layer's
                // rectangle.
                fuzzing::check(ch.data.size() == size_t(ch.width) * size_t(ch.height),
                               "a layer channel holds its box");
            } else {
                fuzzing::check(ch.data.empty(), "a failed channel holds nothing");
            }
        }
    }
    for (int32_t c = 0; c < h.channels; ++c) {
        platform::PsdChannel ch;
        ch.number = c;
        if (r.imageChannel(ch) != GDLLERR_NOTHING) {
            fuzzing::check(ch.data.empty(), "a failed channel holds nothing");
        }
    }
    // The first call, without a buffer, gives the byte count that sizes the second.
    std::vector<uint8_t> names(r.imageResource(1006, nullptr, 0));
    fuzzing::check(r.imageResource(1006, names.data(), names.size()) == names.size(),
                   "a resource gives the bytes it counts");
    return 0;
}
