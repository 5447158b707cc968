#include <gtest/gtest.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "platform/filesystem.h"
#include "platform/imagedecode.h"
#include "tests/platform/decodedpixels.h"

// JPEG is lossy: decoded colours are compared within a tolerance, on flat areas away from
// the edges between them (chroma is subsampled and blended across 16-pixel cells).

// The cases name only the fields that matter to them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

constexpr int kTolerance = 6;

struct TestJpegError {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void testErrorExit(j_common_ptr c) {
    longjmp(reinterpret_cast<TestJpegError*>(c->err)->jump, 1);
}

struct WriteSpec {
    int width = 32;
    int height = 32;
    J_COLOR_SPACE space = JCS_RGB;  // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK
    bool progressive = false;
    int quality = 95;
    const uint8_t* samples = nullptr;  // rows top first, components of space
};

// Holds the setjmp; everything it works on lives in the caller.
bool writeCore(jpeg_compress_struct* ci, TestJpegError* err, const WriteSpec* s,
               unsigned char** buf, unsigned long* size) {
    if (setjmp(err->jump)) return false;
    jpeg_create_compress(ci);
    jpeg_mem_dest(ci, buf, size);
    ci->image_width = JDIMENSION(s->width);
    ci->image_height = JDIMENSION(s->height);
    ci->input_components = s->space == JCS_GRAYSCALE ? 1 : s->space == JCS_CMYK ? 4 : 3;
    ci->in_color_space = s->space;
    jpeg_set_defaults(ci);
    jpeg_set_quality(ci, s->quality, TRUE);
    if (s->progressive) jpeg_simple_progression(ci);
    jpeg_start_compress(ci, TRUE);
    const size_t rowBytes = size_t(s->width) * size_t(ci->input_components);
    while (ci->next_scanline < ci->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(s->samples + ci->next_scanline * rowBytes);
        jpeg_write_scanlines(ci, &row, 1);
    }
    jpeg_finish_compress(ci);
    return true;
}

std::vector<uint8_t> writeJpeg(const WriteSpec& s) {
    jpeg_compress_struct ci;
    std::memset(&ci, 0, sizeof ci);
    TestJpegError err;
    ci.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = testErrorExit;
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    const bool ok = writeCore(&ci, &err, &s, &buf, &size);
    jpeg_destroy_compress(&ci);
    std::vector<uint8_t> out;
    if (ok) out.assign(buf, buf + size);
    std::free(buf);
    EXPECT_TRUE(ok);
    return out;
}

// Four flat quadrants of 16 x 16 pixels (one colour each) in a 32 x 32 image.
struct Quadrants {
    uint8_t colour[4][4];  // components per quadrant: top-left, top-right, bottom-left, ...
    int components;
    std::vector<uint8_t> samples() const {
        std::vector<uint8_t> v;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const int q = (y >= 16 ? 2 : 0) + (x >= 16 ? 1 : 0);
                v.insert(v.end(), colour[q], colour[q] + components);
            }
        }
        return v;
    }
};

using decodefix::pixelAt;

// Every pixel of the quadrant centres (4..11 within each) near want (0xAARRGGBB); alpha exact.
void expectQuadrants(const platform::DecodedImage& img, const uint32_t want[4]) {
    for (int q = 0; q < 4; ++q) {
        for (int y = 4; y < 12; ++y) {
            for (int x = 4; x < 12; ++x) {
                const int px = x + (q & 1) * 16, py = y + (q >> 1) * 16;
                const sBGRA got = sBGRA::fromWord(pixelAt(img, px, py));
                const sBGRA exp = sBGRA::fromWord(want[q]);
                EXPECT_NEAR(got.R, exp.R, kTolerance) << q << " " << px << "," << py;
                EXPECT_NEAR(got.G, exp.G, kTolerance) << q << " " << px << "," << py;
                EXPECT_NEAR(got.B, exp.B, kTolerance) << q << " " << px << "," << py;
                EXPECT_EQ(got.A, 255);
            }
        }
    }
}

std::vector<uint8_t> rgbQuadrantFile(bool progressive) {
    const Quadrants q{{{200, 30, 40}, {20, 180, 60}, {10, 40, 220}, {128, 128, 128}}, 3};
    const auto samples = q.samples();
    return writeJpeg({.progressive = progressive, .samples = samples.data()});
}

const uint32_t kRgbWant[4] = {0xFFC81E28, 0xFF14B43C, 0xFF0A28DC, 0xFF808080};

}  // namespace

TEST(JpegDecode, BaselineAndProgressiveColour) {
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const auto file = rgbQuadrantFile(progressive);
        platform::DecodedImage img;
        ASSERT_EQ(platform::jpegGetImageFromMemory(file.data(), file.size(), img), GDLLERR_NOTHING);
        EXPECT_EQ(img.info.biSize, 40u);
        EXPECT_EQ(img.info.biWidth, 32);
        EXPECT_EQ(img.info.biHeight, 32);
        EXPECT_EQ(img.info.biBitCount, 32);
        // The writer's default JFIF density is 1:1 without a unit: no resolution.
        EXPECT_EQ(img.info.biXPelsPerMeter, 0);
        expectQuadrants(img, kRgbWant);
    }
}

TEST(JpegDecode, GreyAndCmyk) {
    {
        const Quadrants q{{{0}, {90}, {170}, {255}}, 1};
        const auto samples = q.samples();
        const auto file = writeJpeg({.space = JCS_GRAYSCALE, .samples = samples.data()});
        platform::DecodedImage img;
        ASSERT_EQ(platform::jpegGetImageFromMemory(file.data(), file.size(), img), GDLLERR_NOTHING);
        const uint32_t want[4] = {0xFF000000, 0xFF5A5A5A, 0xFFAAAAAA, 0xFFFFFFFF};
        expectQuadrants(img, want);
    }
    {
        // libjpeg marks CMYK files with the Adobe marker, whose inks are stored inverted
        // (255 = no ink): red = c x k / 255 of the stored values.  Stored (255, 0, 0, 255)
        // is red; (255, 255, 255, 128) is a grey of 128; (0, 255, 255, 255) is cyan.
        const Quadrants q{
            {{255, 0, 0, 255}, {255, 255, 255, 128}, {0, 255, 255, 255}, {255, 255, 255, 255}}, 4};
        const auto samples = q.samples();
        const auto file = writeJpeg({.space = JCS_CMYK, .samples = samples.data()});
        platform::DecodedImage img;
        ASSERT_EQ(platform::jpegGetImageFromMemory(file.data(), file.size(), img), GDLLERR_NOTHING);
        const uint32_t want[4] = {0xFFFF0000, 0xFF808080, 0xFF00FFFF, 0xFFFFFFFF};
        expectQuadrants(img, want);
    }
}

TEST(JpegEncode, RoundTripBothRowOrdersAndDensity) {
    // The quadrant picture as B, G, R, A rows, top row first.
    std::vector<uint8_t> topDown;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const sBGRA c = sBGRA::fromWord(kRgbWant[(y >= 16 ? 2 : 0) + (x >= 16 ? 1 : 0)]);
            topDown.insert(topDown.end(), {c.B, c.G, c.R, 7});  // alpha is not written
        }
    }
    std::vector<uint8_t> bottomUp;
    for (int y = 31; y >= 0; --y) {
        bottomUp.insert(bottomUp.end(), topDown.begin() + y * 128, topDown.begin() + y * 128 + 128);
    }
    sBitmapInfoHeader info;
    info.biSize = 40;
    info.biWidth = 32;
    info.biBitCount = 32;
    info.biXPelsPerMeter = info.biYPelsPerMeter = 2834;  // 72 dpi

    struct Case {
        int32_t height;
        const std::vector<uint8_t>* bits;
    } cases[] = {{32, &bottomUp}, {-32, &topDown}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        info.biHeight = c.height;
        std::vector<uint8_t> file;
        ASSERT_EQ(platform::jpegEncodeToMemory(info, c.bits->data(), c.bits->size(),
                                               {.quality = 95}, file),
                  GDLLERR_NOTHING);
        platform::DecodedImage img;
        ASSERT_EQ(platform::jpegGetImageFromMemory(file.data(), file.size(), img), GDLLERR_NOTHING);
        expectQuadrants(img, kRgbWant);
        // 2834 ppm is written as 72 dpi and read back as trunc(72 x 100 / 2.54) = 2834.
        EXPECT_EQ(img.info.biXPelsPerMeter, 2834);
        EXPECT_EQ(img.info.biYPelsPerMeter, 2834);
    }
}

TEST(JpegEncode, QualityProgressiveAndRefusals) {
    std::vector<uint8_t> bits(64 * 64 * 4);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = uint8_t((i * 37) ^ (i >> 7));
    sBitmapInfoHeader info;
    info.biWidth = 64;
    info.biHeight = 64;
    info.biBitCount = 32;
    std::vector<uint8_t> q10, q100, q150, prog;
    ASSERT_EQ(platform::jpegEncodeToMemory(info, bits.data(), bits.size(), {.quality = 10}, q10),
              GDLLERR_NOTHING);
    ASSERT_EQ(platform::jpegEncodeToMemory(info, bits.data(), bits.size(), {.quality = 100}, q100),
              GDLLERR_NOTHING);
    ASSERT_EQ(platform::jpegEncodeToMemory(info, bits.data(), bits.size(), {.quality = 150}, q150),
              GDLLERR_NOTHING);
    EXPECT_LT(q10.size(), q100.size());
    EXPECT_EQ(q150, q100);  // clamped to 100
    ASSERT_EQ(platform::jpegEncodeToMemory(info, bits.data(), bits.size(),
                                           {.quality = 75, .progressive = true}, prog),
              GDLLERR_NOTHING);
    // A progressive frame is marked by SOF2.
    bool sof2 = false;
    for (size_t i = 0; i + 1 < prog.size(); ++i)
        sof2 = sof2 || (prog[i] == 0xFF && prog[i + 1] == 0xC2);
    EXPECT_TRUE(sof2);
    platform::DecodedImage img;
    EXPECT_EQ(platform::jpegGetImageFromMemory(prog.data(), prog.size(), img), GDLLERR_NOTHING);

    std::vector<uint8_t> out;
    EXPECT_EQ(platform::jpegEncodeToMemory(info, bits.data(), bits.size() - 1, {}, out),
              GDLLERR_PARAM);
    EXPECT_EQ(platform::jpegEncodeToMemory(info, nullptr, bits.size(), {}, out), GDLLERR_PARAM);
    sBitmapInfoHeader bad = info;
    bad.biBitCount = 24;
    EXPECT_EQ(platform::jpegEncodeToMemory(bad, bits.data(), bits.size(), {}, out), GDLLERR_PARAM);
    bad = info;
    bad.biWidth = 0;
    EXPECT_EQ(platform::jpegEncodeToMemory(bad, bits.data(), bits.size(), {}, out), GDLLERR_PARAM);
    EXPECT_TRUE(out.empty());
}

TEST(JpegEncode, SaveToFile) {
    char tmpl[] = "/tmp/pvjpgXXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    const std::string path = dir + "/a.jpg";
    std::vector<uint8_t> bits(16 * 16 * 4, 200);
    sBitmapInfoHeader info;
    info.biWidth = 16;
    info.biHeight = 16;
    info.biBitCount = 32;
    ASSERT_EQ(platform::jpegSaveImage(path, info, bits.data(), bits.size(), {}), GDLLERR_NOTHING);
    platform::DecodedImage img;
    ASSERT_EQ(platform::jpegGetImage(path, img), GDLLERR_NOTHING);
    EXPECT_NEAR(img.bits[0], 200, kTolerance);
    EXPECT_EQ(
        platform::jpegSaveImage(dir + "/no/such/folder.jpg", info, bits.data(), bits.size(), {}),
        GDLLERR_FILE_WRITE);
    EXPECT_EQ(platform::jpegGetImage(dir + "/none.jpg", img), GDLLERR_FILE_OPEN);
    ::unlink(path.c_str());
    ::rmdir(dir.c_str());
}

namespace {

// Offset of the first marker 0xFF, code at or after from; 0 when there is none.
size_t findMarker(const std::vector<uint8_t>& f, uint8_t code, size_t from = 2) {
    for (size_t i = from; i + 1 < f.size(); ++i) {
        if (f[i] == 0xFF && f[i + 1] == code) return i;
    }
    return 0;
}

}  // namespace

TEST(JpegDecode, HostileFilesGiveCodes) {
    const auto good = rgbQuadrantFile(false);
    const size_t sof = findMarker(good, 0xC0);
    const size_t sos = findMarker(good, 0xDA);
    ASSERT_GT(sof, 0u);
    ASSERT_GT(sos, 0u);
    auto sides = [&](uint16_t w, uint16_t h) {
        auto f = good;
        f[sof + 5] = uint8_t(h >> 8);
        f[sof + 6] = uint8_t(h);
        f[sof + 7] = uint8_t(w >> 8);
        f[sof + 8] = uint8_t(w);
        return f;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        GDllErr want;
    };
    std::vector<Case> cases;
    cases.push_back({"too wide", sides(20000, 32), GDLLERR_RANGE});
    cases.push_back({"too tall", sides(32, 10001), GDLLERR_RANGE});
    cases.push_back({"zero width", sides(0, 32), GDLLERR_FAILED});
    cases.push_back(
        {"cut in the scan", {good.begin(), good.begin() + long(sos + 40)}, GDLLERR_NO_DATA});
    cases.push_back({"headers only", {good.begin(), good.begin() + long(sos)}, GDLLERR_NO_DATA});
    {
        // A marker in the middle of the entropy data.
        auto f = good;
        const size_t mid = sos + (good.size() - sos) / 2;
        f[mid] = 0xFF;
        f[mid + 1] = 0xD3;
        cases.push_back({"stray marker", f, GDLLERR_EXTRACT});
    }
    {
        auto f = good;
        f[sof + 9] = 0;  // no components
        cases.push_back({"no components", f, GDLLERR_FAILED});
    }
    cases.push_back({"not a jpeg", {0x89, 'P', 'N', 'G'}, GDLLERR_NO_SUPPORT});
    cases.push_back({"one byte", {0xFF}, GDLLERR_NO_DATA});
    cases.push_back({"soi only", {0xFF, 0xD8}, GDLLERR_NO_DATA});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::DecodedImage img;
        EXPECT_EQ(int(platform::jpegGetImageFromMemory(c.file.data(), c.file.size(), img)),
                  int(c.want));
        EXPECT_TRUE(img.bits.empty());
        EXPECT_EQ(img.info.biWidth, 0);
    }
}

TEST(JpegDecode, EveryTruncationFailsCleanly) {
    const auto file = rgbQuadrantFile(true);
    for (size_t n = 0; n < file.size(); n += (n < 700 ? 1 : 13)) {
        platform::DecodedImage img;
        EXPECT_NE(platform::jpegGetImageFromMemory(file.data(), n, img), GDLLERR_NOTHING) << n;
        EXPECT_TRUE(img.bits.empty());
    }
}

TEST(JpegDecode, EndlessScansAreRefused) {
    // A progressive file whose last scan is repeated far beyond any sensible count.
    const auto good = rgbQuadrantFile(true);
    size_t last = 0;
    for (size_t at = findMarker(good, 0xDA); at != 0; at = findMarker(good, 0xDA, at + 2)) {
        last = at;
    }
    const size_t eoi = good.size() - 2;
    ASSERT_GT(last, 0u);
    std::vector<uint8_t> f(good.begin(), good.begin() + long(eoi));
    for (int i = 0; i < 1100; ++i)
        f.insert(f.end(), good.begin() + long(last), good.begin() + long(eoi));
    f.insert(f.end(), {0xFF, 0xD9});
    platform::DecodedImage img;
    EXPECT_EQ(platform::jpegGetImageFromMemory(f.data(), f.size(), img), GDLLERR_RANGE);
    EXPECT_TRUE(img.bits.empty());
}
