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
    bool arithmetic = false;           // arithmetic coding instead of Huffman codes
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
    ci->arith_code = s->arithmetic ? TRUE : FALSE;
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

namespace {

using Bytes = std::vector<uint8_t>;

// The offsets of the file's scans (their SOS markers) and of its EOI.
struct ScanMap {
    std::vector<size_t> sos;
    size_t eoi = 0;
};

ScanMap mapScans(const Bytes& f) {
    ScanMap m;
    for (size_t at = findMarker(f, 0xDA); at != 0; at = findMarker(f, 0xDA, at + 2)) {
        m.sos.push_back(at);
    }
    m.eoi = f.size() - 2;
    return m;
}

// The file with its scans numbered in `scans` (from 0) put again, in that order, `copies`
// times before EOI.
Bytes repeatScans(const Bytes& f, const std::vector<size_t>& scans, int copies) {
    const ScanMap m = mapScans(f);
    Bytes out(f.begin(), f.begin() + long(m.eoi));
    for (int i = 0; i < copies; ++i) {
        for (size_t scan : scans) {
            const size_t from = m.sos.at(scan);
            const size_t to = scan + 1 < m.sos.size() ? m.sos[scan + 1] : m.eoi;
            out.insert(out.end(), f.begin() + long(from), f.begin() + long(to));
        }
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// Decodes f expecting want, with the cost counted; the image goes to out when given.
platform::DecodeCost decodeCost(const Bytes& f, GDllErr want,
                                platform::DecodedImage* out = nullptr) {
    platform::DecodedImage local;
    platform::DecodedImage& img = out != nullptr ? *out : local;
    platform::DecodeCost cost;
    EXPECT_EQ(int(platform::jpegGetImageFromMemory(f.data(), f.size(), img, cost)), int(want));
    EXPECT_EQ(img.bits.empty(), want != GDLLERR_NOTHING);
    EXPECT_LE(cost.peakBytes, cost.budgetBytes);
    return cost;
}

// What libjpeg needs for a picture of 32 x 32, its pixel block included, is far less.
constexpr uint64_t kSmallImageCost = uint64_t(3) << 20;

}  // namespace

TEST(JpegDecode, RepeatedScansAreRefused) {
    // Scans of the encoder's simple progression given again.  Each refinement scan takes its
    // coefficients from one bit to the next, so one given again goes back in the progression
    // and decoding stops right there; so does a first scan given again after the bit it left
    // was refined.  The DC scans in turn (scan 0 gives the DC coefficients but their last bit,
    // scan 6 that bit) never go back, and such a file is held to 100 scans.
    const auto simple = rgbQuadrantFile(true);
    ASSERT_EQ(mapScans(simple).sos.size(), 10u);
    const Bytes hundred = repeatScans(simple, {0, 6}, 45);
    struct Case {
        const char* name;
        Bytes file;
        GDllErr want;
    };
    const Case cases[] = {
        {"last scan 1100 times more", repeatScans(simple, {9}, 1100), GDLLERR_EXTRACT},
        {"first AC scan twice more", repeatScans(simple, {1}, 2), GDLLERR_EXTRACT},
        {"DC scans in turn, 100 scans", hundred, GDLLERR_NOTHING},
        {"DC scans in turn, 101 scans", repeatScans(hundred, {0}, 1), GDLLERR_RANGE},
        {"DC scans in turn, 1010 scans", repeatScans(simple, {0, 6}, 500), GDLLERR_RANGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::DecodeCost cost = decodeCost(c.file, c.want);
        EXPECT_LT(cost.peakBytes, kSmallImageCost);
    }
    // Ending on a refinement of the DC bit, the hundred scans give the same picture.
    platform::DecodedImage img;
    ASSERT_EQ(platform::jpegGetImageFromMemory(hundred.data(), hundred.size(), img),
              GDLLERR_NOTHING);
    expectQuadrants(img, kRgbWant);
}

namespace {

void putBE16(Bytes& f, unsigned v) {
    f.push_back(uint8_t(v >> 8));
    f.push_back(uint8_t(v));
}

// A grey JPEG made by hand with the smallest Huffman tables there are: one code, the single
// bit 0, for a DC difference of 0, and one, also 0, for the end of a block.  Every block of
// a sequential scan then costs exactly 2 bits, of a DC scan 1 bit, and zero bits decode to
// a flat grey of 128.  sof is 0xC0 (baseline: one full scan) or 0xC2 (progressive: the DC
// scan alone); the scan has scanBytes zero bytes and EOI follows when eoi is set.
Bytes minimalGrey(uint8_t sof, unsigned width, unsigned height, size_t scanBytes, bool eoi) {
    Bytes f = {0xFF, 0xD8};
    f.insert(f.end(), {0xFF, 0xDB, 0x00, 0x43, 0x00});  // DQT: table 0, all steps 1
    f.insert(f.end(), 64, 1);
    f.insert(f.end(), {0xFF, sof, 0x00, 0x0B, 0x08});  // 8-bit samples
    putBE16(f, height);
    putBE16(f, width);
    f.insert(f.end(), {0x01, 0x01, 0x11, 0x00});  // one component, 1 x 1, table 0
    // DHT: a DC and an AC table of one 1-bit code each, for symbol 0.
    f.insert(f.end(), {0xFF, 0xC4, 0x00, 0x26});
    for (uint8_t tableClass : {0x00, 0x10}) {
        f.push_back(tableClass);
        f.push_back(1);
        f.insert(f.end(), 15, 0);
        f.push_back(0);
    }
    const uint8_t se = sof == 0xC0 ? 63 : 0;
    f.insert(f.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, se, 0x00});
    f.insert(f.end(), scanBytes, 0);
    if (eoi) f.insert(f.end(), {0xFF, 0xD9});
    return f;
}

}  // namespace

TEST(JpegDecode, FilesTooShortForTheirBlocksAreRefusedUnallocated) {
    // 10000 x 10000 has 1250 x 1250 = 1,562,500 blocks: a baseline scan needs 390,625 bytes
    // (2 bits a block), a progressive DC scan 195,313.  256 x 256 has 32 x 32 = 1024 blocks:
    // 256 bytes of baseline scan, 128 of DC scan; the EOI marker counts among the bytes after
    // the scan header.  A file under the floor is refused before its pixel block (of 400 MB,
    // or 262,144 bytes) is allocated; at the floor the decoder itself finds any fault.
    ASSERT_EQ(minimalGrey(0xC0, 10000, 10000, 16, false).size(), 150u);
    struct Case {
        const char* name;
        Bytes file;
        GDllErr want;
        bool underFloor;
    };
    const Case cases[] = {
        {"10000 x 10000 baseline in 150 bytes", minimalGrey(0xC0, 10000, 10000, 16, false),
         GDLLERR_NO_DATA, true},
        {"10000 x 10000 progressive", minimalGrey(0xC2, 10000, 10000, 16, false), GDLLERR_NO_DATA,
         true},
        {"baseline, 2 bits a block", minimalGrey(0xC0, 256, 256, 256, true), GDLLERR_NOTHING,
         false},
        {"progressive, 1 bit a block", minimalGrey(0xC2, 256, 256, 128, true), GDLLERR_NOTHING,
         false},
        {"baseline, a byte short", minimalGrey(0xC0, 256, 256, 255, false), GDLLERR_NO_DATA, true},
        {"progressive, a byte short", minimalGrey(0xC2, 256, 256, 127, false), GDLLERR_NO_DATA,
         true},
        {"baseline at the floor without EOI", minimalGrey(0xC0, 256, 256, 256, false),
         GDLLERR_NO_DATA, false},
        {"baseline at the floor, EOI too early", minimalGrey(0xC0, 256, 256, 254, true),
         GDLLERR_EXTRACT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::DecodedImage img;
        const platform::DecodeCost cost = decodeCost(c.file, c.want, &img);
        if (c.underFloor) {
            EXPECT_LT(cost.peakBytes, uint64_t(64) << 10);
        }
        if (c.want != GDLLERR_NOTHING) continue;
        ASSERT_EQ(img.info.biWidth, 256);
        EXPECT_EQ(pixelAt(img, 0, 0), 0xFF808080u);
        EXPECT_EQ(pixelAt(img, 255, 255), 0xFF808080u);
        EXPECT_GE(cost.peakBytes, 256u * 256 * 4);
    }
}

namespace {

// The file with the sides of its frame (marker sof) set to w x h.
Bytes withSides(Bytes f, uint8_t sof, unsigned w, unsigned h) {
    const size_t at = findMarker(f, sof);
    EXPECT_GT(at, 0u);
    f[at + 5] = uint8_t(h >> 8);
    f[at + 6] = uint8_t(h & 0xFF);
    f[at + 7] = uint8_t(w >> 8);
    f[at + 8] = uint8_t(w & 0xFF);
    return f;
}

// The file up to its first scan header and n bytes of that scan's data.
Bytes cutInFirstScan(const Bytes& f, size_t n) {
    const size_t sos = findMarker(f, 0xDA);
    const size_t data = sos + 2 + ((size_t(f[sos + 2]) << 8) | f[sos + 3]);
    return Bytes(f.begin(), f.begin() + long(data + n));
}

}  // namespace

TEST(JpegDecode, ArithmeticFilesHaveNoFloorButMustBeWhole) {
    // A flat 512 x 512 grey picture arithmetic-coded: 4096 blocks in fewer bytes than the
    // 1024 a Huffman-coded one would need.
    std::vector<uint8_t> flat(512 * 512, 90);
    WriteSpec spec{.width = 512,
                   .height = 512,
                   .space = JCS_GRAYSCALE,
                   .samples = flat.data(),
                   .arithmetic = true};
    const auto file = writeJpeg(spec);
    ASSERT_LT(file.size(), 1024u);
    spec.progressive = true;
    const auto progressive = writeJpeg(spec);
    for (const Bytes* f : {&file, &progressive}) {
        platform::DecodedImage img;
        ASSERT_EQ(platform::jpegGetImageFromMemory(f->data(), f->size(), img), GDLLERR_NOTHING);
        EXPECT_NEAR(pixelAt(img, 300, 200) & 0xFF, 90u, 1u);
    }
    const Bytes big = withSides(file, 0xC9, 2000, 2000);
    const Bytes bigProgressive = withSides(progressive, 0xCA, 2000, 2000);
    // The same file claiming 2000 x 2000 is still whole: its data ends at the end marker,
    // and arithmetic decoding goes on with zero bits from there, a picture of those sides.
    // It is held to what such a picture takes: its 16,000,000-byte pixel block and the
    // decoder's rows.
    {
        const platform::DecodeCost cost = decodeCost(big, GDLLERR_NOTHING);
        EXPECT_GE(cost.peakBytes, 16000000u);
        EXPECT_LE(cost.budgetBytes, 16000000u + (uint64_t(4) << 20));
    }
    // Cut, the same files end before their end marker: refused before their pixel block
    // (16,000,000 bytes) or the coefficients of their scans (2000 x 2000 samples of 2 bytes)
    // are allocated.  An end marker inside a comment segment is no end of the image.
    Bytes comment = cutInFirstScan(big, 6);
    comment.insert(comment.end(), {0xFF, 0xFE, 0x00, 0x04, 0xFF, 0xD9});
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"cut in the scan", cutInFirstScan(big, 4)},
        {"cut before the end marker", Bytes(big.begin(), big.end() - 2)},
        {"cut where the scan's data begins", cutInFirstScan(big, 0)},
        {"an end marker in a comment", comment},
        {"progressive, cut in its first scan", cutInFirstScan(bigProgressive, 4)},
        {"progressive, cut in a later scan's header",
         Bytes(bigProgressive.begin(),
               bigProgressive.begin() + long(mapScans(progressive).sos.back() + 6))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::DecodeCost cost = decodeCost(c.file, GDLLERR_NO_DATA);
        EXPECT_LT(cost.peakBytes, uint64_t(1) << 20);
    }
}

TEST(JpegDecode, CostCountsThePixelBlockWithinTheBudget) {
    // Of every kind of file the pixel block (32 x 32 x 4 = 4096 bytes) and libjpeg's work
    // are counted, and stay within the budget.
    const auto cmykSamples =
        Quadrants{{{255, 0, 0, 255}, {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 9, 9, 9}}, 4}.samples();
    const Bytes files[] = {
        rgbQuadrantFile(false), rgbQuadrantFile(true),
        writeJpeg({.space = JCS_CMYK, .samples = cmykSamples.data()}),
        writeJpeg({.space = JCS_CMYK, .progressive = true, .samples = cmykSamples.data()})};
    for (const Bytes& f : files) {
        const platform::DecodeCost cost = decodeCost(f, GDLLERR_NOTHING);
        EXPECT_GT(cost.peakBytes, 4096u);
        EXPECT_LT(cost.budgetBytes, kSmallImageCost);
    }
}
