// The real program in a real X server: pensora opens an event file written here, plays it, and
// the canvas in a capture of its window (xwd -id) must be, bit for bit, the picture that
// `pensora -render -png` makes of the same file.  Without Xvfb, xdotool or xwd the check says
// that it skipped and answers CTest's skip code 77.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/imagedecode.h"
#include "tests/shell/corpusfile.h"

namespace {

constexpr int kSkipCode = 77;

bool haveTool(const char* name) {
    const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 |
           uint32_t(b[at + 3]);
}

// A window dump of 32 bits a pixel, read as 0x00RRGGBB words; empty when it is not one.
struct SCapture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> rgb;
};

SCapture readXwd(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    SCapture c;
    if (b.size() < 100) return c;
    const uint32_t headerSize = be32(b, 0);
    const uint32_t format = be32(b, 8);
    const uint32_t width = be32(b, 16);
    const uint32_t height = be32(b, 20);
    const uint32_t byteOrder = be32(b, 28);
    const uint32_t bitsPerPixel = be32(b, 44);
    const uint32_t bytesPerLine = be32(b, 48);
    const uint32_t redMask = be32(b, 56);
    const uint32_t greenMask = be32(b, 60);
    const uint32_t blueMask = be32(b, 64);
    const uint32_t ncolors = be32(b, 76);
    if (format != 2 || bitsPerPixel != 32 || redMask != 0xFF0000u || greenMask != 0xFF00u ||
        blueMask != 0xFFu || width == 0 || height == 0 || width > 10000 || height > 10000)
        return c;
    const uint64_t start = uint64_t(headerSize) + uint64_t(ncolors) * 12;
    if (start + uint64_t(bytesPerLine) * height > b.size() || bytesPerLine < width * 4) return c;
    c.width = int32_t(width);
    c.height = int32_t(height);
    c.rgb.resize(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const size_t p = size_t(start) + size_t(y) * bytesPerLine + size_t(x) * 4;
            const uint32_t v =
                byteOrder == 0
                    ? uint32_t(b[p]) | uint32_t(b[p + 1]) << 8 | uint32_t(b[p + 2]) << 16
                    : uint32_t(b[p + 1]) << 16 | uint32_t(b[p + 2]) << 8 | uint32_t(b[p + 3]);
            c.rgb[size_t(y) * width + x] = v & 0xFFFFFFu;
        }
    }
    return c;
}

// Where the picture lies in the capture pixel for pixel; false when nowhere.
bool findPicture(const SCapture& cap, const platform::DecodedImage& png, int32_t& atX,
                 int32_t& atY) {
    const int32_t w = png.info.biWidth;
    const int32_t h = png.info.biHeight;
    const auto pic = [&png, w, h](int32_t x, int32_t y) {
        // Bottom row first, four bytes B, G, R, A.
        const uint8_t* px = png.bits.data() + (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4;
        return uint32_t(px[0]) | uint32_t(px[1]) << 8 | uint32_t(px[2]) << 16;
    };
    for (int32_t y0 = 0; y0 + h <= cap.height; ++y0) {
        for (int32_t x0 = 0; x0 + w <= cap.width; ++x0) {
            bool same = true;
            for (int32_t y = 0; y < h && same; ++y)
                for (int32_t x = 0; x < w && same; ++x)
                    same = cap.rgb[size_t(y0 + y) * cap.width + size_t(x0 + x)] == pic(x, y);
            if (same) {
                atX = x0;
                atY = y0;
                return true;
            }
        }
    }
    return false;
}

int run(const std::string& cmd) {
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

class PensoraXvfbCheck : public CorpusTest {};

TEST_F(PensoraXvfbCheck, TheCanvasAtZoomOneIsTheRenderedPicture) {
    SCorpusDoc rec;
    const std::string file = at("canvas.pe5");
    ASSERT_NO_FATAL_FAILURE(recordAndSave(corpusRun("strokes"), rec, file));
    const std::filesystem::path home = dir / "home";
    const std::filesystem::path out = dir / "out";
    for (const char* sub : {"home", "home/config", "home/data", "home/run", "out"})
        std::filesystem::create_directories(dir / sub);
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);

    // The picture of the headless render.
    const std::string env = "env -i PATH=/usr/bin:/bin HOME='" + home.string() +
                            "' XDG_CONFIG_HOME='" + (home / "config").string() +
                            "' XDG_DATA_HOME='" + (home / "data").string() + "' XDG_RUNTIME_DIR='" +
                            (home / "run").string() + "' ";
    EXPECT_EQ(run(env + "'" PV_PENSORA_BINARY "' -render -png -o:'" + out.string() + "' '" + file +
                  "' >/dev/null 2>&1"),
              8);
    platform::DecodedImage png;
    ASSERT_EQ(platform::pngGetImage((out / "canvas.png").string(), png), GDLLERR_NOTHING);
    // A picture of one colour would be found in any grey area: the strokes give it several.
    ASSERT_FALSE(std::all_of(png.bits.begin(), png.bits.end(),
                             [&png](uint8_t v) { return v == png.bits[0]; }));

    // The window: started on the file, found by its caption, captured once playback is done.
    const std::filesystem::path script = dir / "session.sh";
    const std::string capture = (dir / "window.xwd").string();
    {
        std::ofstream s(script);
        s << "#!/bin/sh\n"
          << "'" PV_PENSORA_BINARY "' -platform xcb '" << file << "' >/dev/null 2>&1 &\n"
          << "pid=$!\n"
          << "wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^MERVANE Pensora VEX$' "
             "| head -n 1)\n"
          << "if [ -z \"$wid\" ]; then kill $pid; exit 3; fi\n"
          << "sleep 4\n"
          << "xwd -silent -id \"$wid\" -out '" << capture << "'\n"
          << "rc=$?\n"
          << "kill $pid; wait $pid\n"
          << "exit $rc\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    ASSERT_EQ(run(env + "xvfb-run -a -s '-screen 0 1280x1024x24' '" + script.string() + "'"), 0);
    const SCapture cap = readXwd(capture);
    ASSERT_GT(cap.width, 0) << "the capture is not a 32-bit window dump";
    int32_t x = -1;
    int32_t y = -1;
    EXPECT_TRUE(findPicture(cap, png, x, y))
        << "the rendered " << png.info.biWidth << " x " << png.info.biHeight
        << " picture is nowhere in the " << cap.width << " x " << cap.height << " capture";
}

}  // namespace

int main(int argc, char** argv) {
    for (const char* tool : {"xvfb-run", "Xvfb", "xdotool", "xwd"}) {
        if (!haveTool(tool)) {
            std::printf("skipped: %s is not installed, so there is no X server to run in\n", tool);
            return kSkipCode;
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
