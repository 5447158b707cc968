#include "foundation/imageload.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/fixedmemstream.h"
#include "foundation/tmtc.h"
#include "platform/datapack.h"
#include "platform/filesystem.h"
#include "platform/imagedecode.h"
#include "tests/platform/pngfixture.h"
#include "tests/platform/psdfixture.h"

namespace {

uint32_t tag(int32_t x, int32_t y) {
    return 0xA0000001u | (uint32_t(y) << 16) | (uint32_t(x) << 8);
}

void setWord(TMTC& img, int32_t x, int32_t y, uint32_t w) {
    std::memcpy(img.seek(x, y), &w, 4);
}

std::vector<uint8_t> readAll(const std::string& path) {
    std::vector<uint8_t> b;
    EXPECT_EQ(platform::readWholeFile(path, b, 1 << 24), platform::ReadFileResult::Ok) << path;
    return b;
}

void writeAll(const std::string& path, const std::vector<uint8_t>& b) {
    ASSERT_TRUE(platform::writeFileAtomic(path, b)) << path;
}

// An RGBA PNG of the image's pixels, top row first, with a resolution of ppm in metres (none
// when 0).
std::vector<uint8_t> pngOf(const TMTC& img, uint32_t ppm) {
    const uint32_t w = uint32_t(img.m_dwWidth), h = uint32_t(img.m_dwHeight);
    pngfix::PngSpec s;
    s.width = w;
    s.height = h;
    s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t c = img.getColor(int32_t(x), int32_t(y));
            s.rows.insert(s.rows.end(),
                          {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)});
        }
    }
    if (ppm != 0) {
        s.physUnit = PNG_RESOLUTION_METER;
        s.physX = s.physY = ppm;
    }
    return pngfix::writePng(s);
}

// An RGB PSD of 8-bit raw planes with a resolution resource of dpi (none when 0).
std::vector<uint8_t> psdOf(const TMTC& img, uint32_t dpi) {
    const uint32_t w = uint32_t(img.m_dwWidth), h = uint32_t(img.m_dwHeight);
    psdfix::PsdSpec s;
    s.width = w;
    s.height = h;
    s.layerSection = false;
    for (int shift : {16, 8, 0}) {
        std::vector<uint8_t>& plane = s.planes.emplace_back();
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                plane.push_back(uint8_t(img.getColor(int32_t(x), int32_t(y)) >> shift));
    }
    if (dpi != 0) s.resources = psdfix::resolutionResource(dpi, dpi);
    return psdfix::makePsd(s);
}

class ImageLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("imageload_test_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    std::filesystem::path m_dir;
};

// A 3 x 2 image with distinct pixels and alphas not all 0.
void fillSample(TMTC& img) {
    ASSERT_TRUE(img.Resize(3, 2));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) setWord(img, x, y, tag(x, y) | 0xFF000000u);
    setWord(img, 1, 0, 0x80102030);
}

void expectSame(const TMTC& want, const TMTC* got, uint32_t mask, const std::string& what) {
    ASSERT_NE(got, nullptr) << what;
    ASSERT_EQ(got->m_dwWidth, want.m_dwWidth) << what;
    ASSERT_EQ(got->m_dwHeight, want.m_dwHeight) << what;
    EXPECT_TRUE(got->isTopDown());
    for (int32_t y = 0; y < want.m_dwHeight; ++y)
        for (int32_t x = 0; x < want.m_dwWidth; ++x)
            EXPECT_EQ(got->getColor(x, y) & mask, want.getColor(x, y) & mask)
                << what << " at " << x << "," << y;
}

}  // namespace

TEST_F(ImageLoad, BmpRoundTripsWithResolution) {
    TMTC img;
    fillSample(img);
    struct Case {
        bool bits32;
        int32_t dpi;
        const char* name;
        uint32_t mask;  // a 24-bit file carries no alpha
    };
    const Case cases[] = {{false, 72, "a.bmp", 0x00FFFFFF},
                          {true, 96, "b.BMP", 0xFFFFFFFF},
                          {true, 350, "c.Bmp", 0xFFFFFFFF}};
    for (const Case& c : cases) {
        const std::string p = path(c.name);
        ASSERT_TRUE(c.bits32 ? img.saveBitmap32(p, c.dpi) : img.saveBitmap(p, c.dpi));
        int32_t dpi = -1;
        GDllErr err = GDLLERR_FAILED;
        auto got = loadImageFile(p, &dpi, &err);
        EXPECT_EQ(err, GDLLERR_NOTHING);
        expectSame(img, got.get(), c.mask, c.name);
        // The file holds trunc(dpi x 100 / 2.54) pixels per metre (72: 2834, 96: 3779,
        // 350: 13779), and trunc(ppm x 2.54 / 100 + 0.41) gives the dpi back.
        EXPECT_EQ(dpi, c.dpi) << c.name;
    }
    // dpi may be nullptr.
    ASSERT_TRUE(img.saveBitmap(path("d.bmp"), 72));
    EXPECT_NE(loadImageFile(path("d.bmp"), nullptr), nullptr);
}

TEST_F(ImageLoad, PngRoundTripWithResolution) {
    TMTC img;
    fillSample(img);
    struct Case {
        const char* name;
        uint32_t ppm;
        int32_t dpi;
    };
    // 2834 ppm: trunc(71.98 + 0.41) = 72; 3780: trunc(96.01 + 0.41) = 96; none: 0.
    const Case cases[] = {{"a.png", 2834, 72}, {"b.PNG", 3780, 96}, {"c.pNg", 0, 0}};
    for (const Case& c : cases) {
        writeAll(path(c.name), pngOf(img, c.ppm));
        int32_t dpi = -1;
        auto got = loadImageFile(path(c.name), &dpi);
        expectSame(img, got.get(), 0xFFFFFFFF, c.name);
        EXPECT_EQ(dpi, c.dpi) << c.name;
    }
}

TEST_F(ImageLoad, JpegRoundTripEveryExtension) {
    // Two flat bands of 16 rows, so each block of the encoder (also of the halved colour
    // planes) is one colour and survives within a few steps; the top band must come out on top.
    TMTC img(16, 32);
    const sBox top{0, 0, 16, 16}, bottom{0, 16, 16, 16};
    img.fillBoxNC(top, 0xFFC86432);
    img.fillBoxNC(bottom, 0xFF3264C8);
    sBitmapInfoHeader info;
    img.setupInfoHeader32(info, 72);
    info.biHeight = -info.biHeight;  // the image's rows are top-down
    const std::string first = path("a.jpg");
    ASSERT_EQ(platform::jpegSaveImage(first, info, img.m_pBuffer, img.getImageDataBytes(),
                                      platform::JpegSaveParam{100, false, 0}),
              GDLLERR_NOTHING);
    const std::vector<uint8_t> bytes = readAll(first);
    for (const char* ext : {".jpg", ".JPG", ".jpeg", ".jpe", ".jif", ".jfif", ".JFIF", ".jfi"}) {
        const std::string p = path(std::string("pic") + ext);
        writeAll(p, bytes);
        int32_t dpi = -1;
        GDllErr err = GDLLERR_FAILED;
        auto got = loadImageFile(p, &dpi, &err);
        ASSERT_NE(got, nullptr) << ext;
        EXPECT_EQ(err, GDLLERR_NOTHING);
        EXPECT_EQ(dpi, 72) << ext;
        ASSERT_EQ(got->m_dwWidth, 16);
        ASSERT_EQ(got->m_dwHeight, 32);
        // Rows away from the band edge, where the halved colour planes are smoothed.
        for (int32_t y : {0, 5, 26, 31}) {
            const uint32_t want = y < 16 ? 0xFFC86432 : 0xFF3264C8;
            const uint32_t c = got->getColor(5, y);
            EXPECT_EQ(c >> 24, 255u);
            for (int sh = 0; sh < 24; sh += 8) {
                EXPECT_NEAR(int((c >> sh) & 0xFF), int((want >> sh) & 0xFF), 3)
                    << ext << " row " << y;
            }
        }
    }
}

TEST_F(ImageLoad, UnsupportedExtensionsNeedNoFile) {
    // None of these files exists: a decoder would answer that it cannot open it, so the code 2
    // shows no decoder was asked.
    for (const char* name : {"x.gif", "x.tif", "noext", "dir.bmp/file", "x.bmpx", "x.", "x.jp"}) {
        int32_t dpi = 1234;
        GDllErr err = GDLLERR_NOTHING;
        EXPECT_EQ(loadImageFile(path(name), &dpi, &err), nullptr) << name;
        EXPECT_EQ(err, GDLLERR_NO_SUPPORT) << name;
        EXPECT_EQ(int(err), 2);
        EXPECT_EQ(dpi, 1234) << name;
    }
    GDllErr err = GDLLERR_NOTHING;
    EXPECT_EQ(loadImageFile(path("missing.png"), nullptr, &err), nullptr);
    EXPECT_NE(err, GDLLERR_NOTHING);
    EXPECT_NE(err, GDLLERR_NO_SUPPORT);
}

TEST_F(ImageLoad, ExtractFileExt) {
    EXPECT_EQ(extractFileExt("a/b.JPG"), ".JPG");
    EXPECT_EQ(extractFileExt("a/b.tar.gz"), ".gz");
    EXPECT_EQ(extractFileExt("a.b/c"), "");
    EXPECT_EQ(extractFileExt("c"), "");
    EXPECT_EQ(extractFileExt("c."), ".");
}

TEST_F(ImageLoad, TruncatedFilesGiveNoImage) {
    TMTC img;
    fillSample(img);
    ASSERT_TRUE(img.saveBitmap(path("full.bmp"), 72));
    writeAll(path("full.png"), pngOf(img, 2834));
    sBitmapInfoHeader info;
    img.setupInfoHeader32(info, 72);
    info.biHeight = -info.biHeight;
    ASSERT_EQ(platform::jpegSaveImage(path("full.jpg"), info, img.m_pBuffer,
                                      img.getImageDataBytes(), platform::JpegSaveParam{}),
              GDLLERR_NOTHING);
    writeAll(path("full.psd"), psdOf(img, 72));
    for (const char* ext : {".bmp", ".png", ".jpg", ".psd"}) {
        const std::vector<uint8_t> full = readAll(path(std::string("full") + ext));
        // Cut in the pixel data (13 bytes from the end: before a PNG's end chunk, which follows its
        // last pixel data), in the headers, and to nothing.
        for (size_t keep : {full.size() - 13, full.size() / 2, size_t(20), size_t(0)}) {
            const std::string p = path(std::string("cut") + ext);
            writeAll(p, std::vector<uint8_t>(full.begin(), full.begin() + long(keep)));
            int32_t dpi = -7;
            GDllErr err = GDLLERR_NOTHING;
            EXPECT_EQ(loadImageFile(p, &dpi, &err), nullptr) << ext << " " << keep;
            EXPECT_NE(err, GDLLERR_NOTHING) << ext << " " << keep;
            EXPECT_EQ(dpi, -7) << ext << " " << keep;
        }
    }
}

TEST_F(ImageLoad, PsdMergedImageAndCanvasSize) {
    TMTC img;
    fillSample(img);
    writeAll(path("doc.psd"), psdOf(img, 72));
    sSize size{-1, -1};
    GDllErr err = GDLLERR_FAILED;
    auto got = loadPsdImage(path("doc.psd"), size, &err);
    EXPECT_EQ(err, GDLLERR_NOTHING);
    EXPECT_EQ(size.x, 3);
    EXPECT_EQ(size.y, 2);
    expectSame(img, got.get(), 0x00FFFFFF, "psd");
    EXPECT_EQ(got->getColor(0, 0) >> 24, 255u);
    // Through the general loader with its resolution, also for ".PSD".
    writeAll(path("doc2.PSD"), psdOf(img, 350));
    int32_t dpi = 0;
    auto again = loadImageFile(path("doc2.PSD"), &dpi);
    expectSame(img, again.get(), 0x00FFFFFF, "psd by extension");
    EXPECT_EQ(dpi, 350);

    // Another extension: nullptr at once, the size untouched, even for a PSD's bytes.
    writeAll(path("doc.png"), psdOf(img, 72));
    sSize kept{9, 9};
    EXPECT_EQ(loadPsdImage(path("doc.png"), kept, &err), nullptr);
    EXPECT_EQ(err, GDLLERR_NO_SUPPORT);
    EXPECT_EQ(kept.x, 9);
    EXPECT_EQ(kept.y, 9);
    // A file that cannot be read: nullptr and a code.
    sSize bad{9, 9};
    EXPECT_EQ(loadPsdImage(path("none.psd"), bad, &err), nullptr);
    EXPECT_NE(err, GDLLERR_NOTHING);
}

TEST(MakeTMTCFromDecoded, TurnsTheBottomUpBlockTopDown) {
    platform::DecodedImage d;
    d.info.biSize = 40;
    d.info.biWidth = 2;
    d.info.biHeight = 2;
    d.info.biPlanes = 1;
    d.info.biBitCount = 32;
    d.info.biSizeImage = 16;
    const uint32_t words[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};  // bottom first
    d.bits.resize(16);
    std::memcpy(d.bits.data(), words, 16);
    GDllErr err = GDLLERR_FAILED;
    auto img = makeTMTCFromDecoded(d, &err);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(err, GDLLERR_NOTHING);
    EXPECT_EQ(img->getColor(0, 0), 0x33333333u);
    EXPECT_EQ(img->getColor(1, 0), 0x44444444u);
    EXPECT_EQ(img->getColor(0, 1), 0x11111111u);

    struct Bad {
        int32_t w, h;
        size_t bits;
        GDllErr code;
    };
    const Bad bad[] = {{0, 2, 16, GDLLERR_RANGE},
                       {2, -2, 16, GDLLERR_RANGE},
                       {10001, 1, 16, GDLLERR_RANGE},
                       {2, 2, 15, GDLLERR_PARAM}};
    for (const Bad& b : bad) {
        platform::DecodedImage e = d;
        e.info.biWidth = b.w;
        e.info.biHeight = b.h;
        e.bits.resize(b.bits);
        EXPECT_EQ(makeTMTCFromDecoded(e, &err), nullptr) << b.w << "x" << b.h;
        EXPECT_EQ(err, b.code);
    }
}

// ---- packing ----

namespace {

std::vector<uint8_t> patternData(size_t n) {
    std::vector<uint8_t> v(n);
    uint32_t s = 12345;
    for (size_t i = 0; i < n; ++i) {
        s = s * 1103515245u + 12345u;
        // Runs of repeated bytes with some noise, so the data packs but not to nothing.
        v[i] = (i % 64 < 40) ? uint8_t(i / 64) : uint8_t(s >> 24);
    }
    return v;
}

}  // namespace

TEST(EncodeToMemory, RoundTripGrowingTheBlock) {
    const std::vector<uint8_t> data = patternData(200000);
    // A block far too small: the packer grows it through packRealloc.
    int32_t capacity = 16;
    PackBlock buf = newPackBlock(capacity);
    ASSERT_TRUE(buf);
    std::memset(buf.get(), 0xEE, 16);
    const int32_t len = encodeToMemory(data.data(), data.size(), buf, capacity);
    ASSERT_GT(len, 0);
    EXPECT_GE(capacity, len);
    EXPECT_LT(size_t(len), data.size());
    std::vector<uint8_t> out(data.size());
    EXPECT_EQ(platform::unpackData(buf.get(), size_t(len), out.data(), out.size()),
              GDLLERR_NOTHING);
    EXPECT_EQ(out, data);
    // An unpack whose input runs out fails, and so does one expecting more bytes.
    EXPECT_EQ(platform::unpackData(buf.get(), size_t(len) - 5, out.data(), out.size()),
              GDLLERR_NO_DATA);
    std::vector<uint8_t> more(data.size() + 1);
    EXPECT_NE(platform::unpackData(buf.get(), size_t(len), more.data(), more.size()),
              GDLLERR_NOTHING);

    // No block at all: one is made.
    PackBlock none;
    int32_t cap0 = 0;
    const int32_t len0 = encodeToMemory(data.data(), 1000, none, cap0);
    ASSERT_GT(len0, 0);
    ASSERT_TRUE(none);
    std::vector<uint8_t> out0(1000);
    EXPECT_EQ(platform::unpackData(none.get(), size_t(len0), out0.data(), 1000), GDLLERR_NOTHING);
    EXPECT_TRUE(std::equal(out0.begin(), out0.end(), data.begin()));
}

TEST(EncodeToMemory, LibraryErrorGivesZero) {
    int32_t capacity = 64;
    PackBlock buf = newPackBlock(capacity);
    // A null source with a length is refused by the packer.
    EXPECT_EQ(encodeToMemory(nullptr, 10, buf, capacity), 0);
    EXPECT_TRUE(buf);
    EXPECT_EQ(capacity, 64);
    EXPECT_FALSE(newPackBlock(0));
}

TEST(EncodeToStream, RoundTripAndShortWrites) {
    const std::vector<uint8_t> data = patternData(100000);
    std::vector<uint8_t> block(200000);
    CFixedMemStream stream(block.data(), int64_t(block.size()));
    ASSERT_TRUE(stream.SetPosition(7));
    // A small work block: it fills and goes to the stream many times.
    std::vector<uint8_t> work(256);
    uint8_t* w = work.data();
    int32_t cap = 256;
    const int32_t len = encodeToStream(data.data(), data.size(), w, cap, stream);
    ASSERT_GT(len, 0);
    EXPECT_EQ(stream.Position(), 7 + len);
    std::vector<uint8_t> out(data.size());
    EXPECT_EQ(platform::unpackData(block.data() + 7, size_t(len), out.data(), out.size()),
              GDLLERR_NOTHING);
    EXPECT_EQ(out, data);
    // Without a work block the packer takes its own.
    CFixedMemStream stream2(block.data(), int64_t(block.size()));
    uint8_t* none = nullptr;
    int32_t cap0 = 0;
    EXPECT_EQ(encodeToStream(data.data(), data.size(), none, cap0, stream2), len);
    // A stream that takes only part of the bytes: the packing fails.
    std::vector<uint8_t> tiny(10);
    CFixedMemStream small(tiny.data(), int64_t(tiny.size()));
    EXPECT_EQ(encodeToStream(data.data(), data.size(), w, cap, small), 0);
}

TEST(PackWriteStream, AnswersWholeItems) {
    std::vector<uint8_t> block(7);
    const uint8_t src[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    struct Case {
        size_t size, count;
        size_t room;  // bytes the stream can take
        size_t want;
    };
    const Case cases[] = {
        {3, 2, 7, 2},   // 6 bytes written: 2 items
        {3, 4, 7, 2},   // 7 of 12 written: 7 div 3 = 2
        {1, 12, 7, 7},  // byte items
        {4, 1, 0, 0},   // nothing fits
        {0, 5, 7, 0},   // no item size
    };
    for (const Case& c : cases) {
        CFixedMemStream s(block.data(), int64_t(c.room));
        EXPECT_EQ(packWriteStream(src, c.size, c.count, &s), c.want) << c.size << " " << c.count;
    }
    EXPECT_EQ(packWriteStream(src, 1, 1, nullptr), 0u);
    // The bytes go through unchanged.
    CFixedMemStream s(block.data(), 7);
    EXPECT_EQ(packWriteStream(src, 2, 3, &s), 3u);
    EXPECT_EQ(block[5], 6);
}
