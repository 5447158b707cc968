#pragma once

// The built program run in render mode, and the PNG it writes compared with a composed view.

#include <cstdint>
#include <filesystem>
#include <string>

#include "foundation/ttc.h"
#include "platform/imagedecode.h"

#ifdef PV_PENSORA_BINARY
// The shell command that renders file with the program into the folder out, writing its PNG
// and count text, with no display server: the environment holds no display or Qt platform
// variable, home (also the runtime folder) is a folder of the test's.
inline std::string programRenderCommand(const std::filesystem::path& home,
                                        const std::filesystem::path& out, const std::string& file) {
    return std::string("env -i PATH=/usr/bin:/bin HOME=") + home.string() +
           " XDG_RUNTIME_DIR=" + home.string() + " '" PV_PENSORA_BINARY "' -render -png -txt -o:'" +
           out.string() + "' '" + file + "' >/dev/null 2>&1";
}
#endif

// The pixels of the PNG at path whose colour (alpha aside) differs from view's; -1 when the
// PNG cannot be read or its sides are not the view's.
inline int64_t pngDifferences(const std::string& path, const TTC& view) {
    platform::DecodedImage png;
    if (platform::pngGetImage(path, png) != GDLLERR_NOTHING) return -1;
    const int32_t w = view.size().x;
    const int32_t h = view.size().y;
    if (png.info.biWidth != w || png.info.biHeight != h) return -1;
    int64_t differ = 0;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // Bottom row first, four bytes B, G, R, A.
            const uint8_t* px = png.bits.data() + (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4;
            const uint32_t rgb = uint32_t(px[0]) | uint32_t(px[1]) << 8 | uint32_t(px[2]) << 16;
            differ += rgb != (view.getColor(x, y) & 0xFFFFFFu);
        }
    }
    return differ;
}
